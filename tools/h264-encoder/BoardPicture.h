// A picture like the board's screen as a cast shows it, for streams that must cost what real
// ones do: a page with paper grain, ruled lines and lines of dark text-like marks, a window
// of moving picture (fresh detail each picture, as a video or an animation on the board
// would be), a box that moves across the page and a stroke that grows picture by picture.
// Picture `n` of a stream of any length; the same size and number always give the same
// picture. The page is painted once, when made; const calls from any thread.
#pragma once

#include "tools/h264-encoder/I420Picture.h"

namespace qztool {

class BoardPictures {
 public:
  // Even width and height of at least 64; else every picture is empty (width 0).
  BoardPictures(int width, int height);
  I420Picture picture(int n) const;

 private:
  I420Picture page_;
};

}  // namespace qztool
