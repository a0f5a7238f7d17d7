// The alignments of text inside a label's box: horizontal (of each line) and vertical (of the
// whole text). Plain values, any thread.
#pragma once

namespace cocos2d {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

}  // namespace cocos2d
