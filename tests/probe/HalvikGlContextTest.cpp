// gtest first: the X headers define names such as None that gtest uses too.
#include <gtest/gtest.h>

#include "probe/HalvikGlContext.h"

#include <map>
#include <vector>

namespace {

// The list holds name, value pairs and ends with None in a name's place. Only the names are tested
// against None, because a value may equal it: the 0 of GLX_LEVEL would otherwise end the walk
// early. A name listed twice keeps its last value.
std::map<int, int> attributeMap(const int* attributes) {
  std::map<int, int> map;
  for (const int* a = attributes; *a != None; a += 2) map[a[0]] = a[1];
  return map;
}

// The number becomes a pointer value that the tests compare and do not follow. 0 would give null,
// which here stands for no config found.
GLXFBConfig fakeConfig(int n) { return reinterpret_cast<GLXFBConfig>(static_cast<intptr_t>(n)); }

}  // namespace

TEST(HalvikGlContextTest, WantsRgba8888DoubleBufferedWithDepth24AndStencil8OnAWindow) {
  const std::map<int, int> wanted = attributeMap(HalvikGlContext::kWantedAttributes);
  const std::map<int, int> expected = {{GLX_X_RENDERABLE, True},
                                       {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT},
                                       {GLX_RENDER_TYPE, GLX_RGBA_BIT},
                                       {GLX_DOUBLEBUFFER, True},
                                       {GLX_LEVEL, 0},
                                       {GLX_RED_SIZE, 8},
                                       {GLX_GREEN_SIZE, 8},
                                       {GLX_BLUE_SIZE, 8},
                                       {GLX_ALPHA_SIZE, 8},
                                       {GLX_DEPTH_SIZE, 24},
                                       {GLX_STENCIL_SIZE, 8}};
  EXPECT_EQ(wanted, expected);
}

TEST(HalvikGlContextTest, RetriesOnceWithRgbaDoubleBufferAndWindowOnly) {
  struct Case {
    std::vector<GLXFBConfig> answers;  // what the finder answers, call by call
    GLXFBConfig expected;
    size_t calls;
  };
  const Case cases[] = {
      {{fakeConfig(7)}, fakeConfig(7), 1},
      {{nullptr, fakeConfig(9)}, fakeConfig(9), 2},
      {{nullptr, nullptr}, nullptr, 2},
  };
  const std::map<int, int> fallback = {
      {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT}, {GLX_RENDER_TYPE, GLX_RGBA_BIT}, {GLX_DOUBLEBUFFER, True}};
  for (const Case& c : cases) {
    std::vector<std::map<int, int>> asked;
    const GLXFBConfig chosen = HalvikGlContext::closestConfig([&](const int* attributes) {
      asked.push_back(attributeMap(attributes));
      // A call beyond the scripted answers gets config 99 instead of null. With two null answers,
      // a third call would return 99, so both the result and the call count would fail.
      return asked.size() <= c.answers.size() ? c.answers[asked.size() - 1] : fakeConfig(99);
    });
    EXPECT_EQ(chosen, c.expected);
    // This has to stop the test on a mismatch, because the lines below index asked[0] and, for two
    // calls, asked[1].
    ASSERT_EQ(asked.size(), c.calls);
    EXPECT_EQ(asked[0], attributeMap(HalvikGlContext::kWantedAttributes));
    if (c.calls == 2) {
      EXPECT_EQ(asked[1], fallback);
    }
  }
}
