#include "tools/h264-encoder/BoardPicture.h"

#include <gtest/gtest.h>

using qztool::BoardPictures;
using qztool::I420Picture;

// Streams of any length and size: every picture is whole, differs from the one before (so no
// encoder can skip it) and comes out the same when asked again.
TEST(BoardPictureTest, PicturesAreWholeChangingAndRepeatable) {
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{64, 64}, {66, 100}, {1280, 720}};
  const int numbers[] = {0, 1, 59, 500, 100000};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const BoardPictures board(size.width, size.height);
    for (int n : numbers) {
      SCOPED_TRACE(n);
      const I420Picture picture = board.picture(n);
      ASSERT_TRUE(picture.isValid());
      EXPECT_EQ(picture.width, size.width);
      EXPECT_EQ(picture.height, size.height);
      EXPECT_NE(picture.y, board.picture(n + 1).y);
      EXPECT_EQ(picture.y, board.picture(n).y);
    }
  }
}

TEST(BoardPictureTest, SizesItCannotPaintGiveEmptyPictures) {
  for (const auto& [width, height] : {std::pair{62, 64}, std::pair{64, 63}, std::pair{0, 0}, std::pair{-64, 64}}) {
    EXPECT_EQ(BoardPictures(width, height).picture(3).width, 0) << width << "x" << height;
  }
}
