/*
 * Opens real GTK windows, draws a white quad over the whole viewport and reads the frame back, so
 * the border between white and black shows exactly where the viewport lies. The scene is handed to
 * the director, and captureFrame or the main loop makes it render. Further tests cover resizing,
 * the frame clock, scaled screens and the exit when no OpenGL context can be had.
 */
#include "platform/cocos/CCGLViewImpl.h"

#include <gtest/gtest.h>

#include "DisplayHarness.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

// The 2 x 2 quad of the video node: drawn through the model-view matrix alone, so at scale 1
// it covers the viewport exactly.
const char* const kQuadVertexShader =
    "attribute vec4 attr_pos;\n"
    "void main() {\n"
    "  gl_Position = CC_MVMatrix * attr_pos;\n"
    "}\n";
const char* const kQuadFragmentShader =
    "void main() {\n"
    "  gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0);\n"
    "}\n";

class ViewportQuad : public Node {
 public:
  CREATE_FUNC(ViewportQuad);

  bool init() override {
    GLProgram* program = GLProgram::createWithByteArrays(kQuadVertexShader, kQuadFragmentShader);
    // CREATE_FUNC then deletes the node and returns null.
    if (program == nullptr) return false;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program));
    return Node::init();
  }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
    // The renderer keeps a pointer to the command until it runs it, so the command is a member and
    // the callback takes its own copy of the matrix.
    _command.init(_globalZOrder, transform, flags);
    _command.func = [this, transform] { onDraw(transform); };
    renderer->addCommand(&_command);
  }

 private:
  void onDraw(const Mat4& transform) {
    GLProgram* program = getGLProgramState()->getGLProgram();
    program->use();
    program->setUniformsForBuiltins(transform);
    GLint position = program->getAttribLocation("attr_pos");
    // Strip order: top left, bottom left, top right, bottom right, two floats each.
    static const GLfloat quad[] = {-1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f};
    glEnableVertexAttribArray(position);
    StreamingVertexBuffer::getInstance()->vertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, quad, 4);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

  CustomCommand _command;
};

const Color4B kBlack(0, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);

GLViewImpl* openWithQuad(int width, int height, float designWidth, float designHeight) {
  GLViewImpl* view = qztest::openWindow(width, height, designWidth, designHeight);
  Scene* scene = Scene::create();
  scene->addChild(ViewportQuad::create());
  Director::getInstance()->runWithScene(scene);
  return view;
}

}  // namespace

TEST(CCGLViewImplTest, ShowAllDrawsTheDesignAreaBetweenBlackBands) {
  GLViewImpl* view = openWithQuad(1024, 576, 2048, 1536);
  // The scale is the smaller of 1024 / 2048 and 576 / 1536, which is 0.375; the design is then 768
  // wide, leaving (1024 - 768) / 2 = 128 on each side.
  EXPECT_EQ(view->getViewport().origin.x, 128.0f);
  EXPECT_EQ(view->getViewport().size.width, 768.0f);
  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  ASSERT_EQ(frame->width, 1024);
  ASSERT_EQ(frame->height, 576);
  // The pairs 127/128 and 895/896 pin both edges to the pixel: 128 + 768 = 896 is the first black
  // column on the right.
  qztest::expectPixels(*frame, {{0, 288, kBlack},
                                {127, 288, kBlack},
                                {128, 288, kWhite},
                                {512, 0, kWhite},
                                {512, 575, kWhite},
                                {895, 288, kWhite},
                                {896, 288, kBlack},
                                {1023, 288, kBlack},
                                {127, 0, kBlack},
                                {896, 575, kBlack}});
  // No alpha channel: the window is never see-through.
  EXPECT_EQ(frame->at(0, 288).a, 255);
  EXPECT_EQ(frame->at(512, 288).a, 255);
}

TEST(CCGLViewImplTest, TheViewFollowsTheWindowButNeverResizesIt) {
  GLViewImpl* view = openWithQuad(1024, 576, 2048, 1536);
  gtk_window_resize(view->getWindow(), 800, 700);
  // The resize takes effect only as GTK events are handled, so the main loop has to run before the
  // new size can be seen.
  ASSERT_TRUE(qztest::runMainLoopUntil([view] { return view->getFrameSize().equals(Size(800, 700)); }));
  // 800 / 2048 is the smaller scale: bands above and below.
  EXPECT_EQ(view->getViewport().origin.x, 0.0f);
  // The design is 1536 * 800 / 2048 = 600 high, so (700 - 600) / 2 = 50 is left above and below.
  EXPECT_EQ(view->getViewport().origin.y, 50.0f);
  EXPECT_EQ(view->getViewport().size.height, 600.0f);
  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  qztest::expectPixels(*frame, {{400, 49, kBlack}, {400, 50, kWhite}, {400, 649, kWhite}, {400, 650, kBlack}});

  // The area must keep the 800 x 700 that the window gave it, even after another frame.
  view->setFrameSize(300, 200);
  qztest::captureFrame(view);
  EXPECT_EQ(gtk_widget_get_allocated_width(view->getGLArea()), 800);
  EXPECT_EQ(gtk_widget_get_allocated_height(view->getGLArea()), 700);
}

TEST(CCGLViewImplTest, ADesignSetAfterTheViewIsInstalledMovesTheViewport) {
  // The start-up order: the view goes to the director first, the design resolution follows.
  GLViewImpl* view = GLViewImpl::createWithRect("engine test", Rect(0, 0, 1024, 576));
  Director::getInstance()->setOpenGLView(view);
  Scene* scene = Scene::create();
  scene->addChild(ViewportQuad::create());
  Director::getInstance()->runWithScene(scene);
  view->setDesignResolutionSize(2048, 1536, ResolutionPolicy::SHOW_ALL);
  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  qztest::expectPixels(*frame, {{127, 288, kBlack}, {128, 288, kWhite}, {895, 288, kWhite}, {896, 288, kBlack}});
}

TEST(CCGLViewImplTest, DrawSceneStepsInTheNextRenderNotOutsideIt) {
  GLViewImpl* view = openWithQuad(320, 240, 320, 240);
  ASSERT_TRUE(qztest::captureFrame(view).has_value());
  Director* director = Director::getInstance();
  unsigned int before = director->getTotalFrames();
  // Outside a render this only asks for a frame, so the count moves once the main loop runs.
  director->drawScene();
  EXPECT_EQ(director->getTotalFrames(), before);
  EXPECT_TRUE(qztest::runMainLoopUntil([director, before] { return director->getTotalFrames() > before; }));
}

TEST(CCGLViewImplTest, TheDirectorStepsFromTheFrameClock) {
  GLViewImpl* view = openWithQuad(320, 240, 320, 240);
  unsigned int start = Director::getInstance()->getTotalFrames();
  EXPECT_TRUE(qztest::runMainLoopUntil([start] { return Director::getInstance()->getTotalFrames() >= start + 10; }));
  Director::getInstance()->stopAnimation();
  qztest::captureFrame(view);
  unsigned int stopped = Director::getInstance()->getTotalFrames();
  // The condition is never met, so the loop runs to its limit and would show any further step.
  qztest::runMainLoopUntil([] { return false; }, 100);
  EXPECT_EQ(Director::getInstance()->getTotalFrames(), stopped);
}

TEST(CCGLViewImplTest, OnAScaledScreenTheFrameBufferIsInDevicePixels) {
  // GDK reads this when it opens the display, so it has to be set before the window is made.
  setenv("GDK_SCALE", "2", 1);
  GLViewImpl* view = openWithQuad(400, 300, 800, 300);
  ASSERT_EQ(view->getScaleFactor(), 2);
  // Frame size and viewport stay in logical pixels: scale 0.5, bands of 75 above and below.
  EXPECT_EQ(view->getFrameSize(), Size(400, 300));
  EXPECT_EQ(view->getViewport().origin.y, 75.0f);
  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->width, 800);
  EXPECT_EQ(frame->height, 600);
  // Device rows are twice the logical ones: the upper band of 75 ends at 150, and the viewport,
  // 150 logical pixels high, ends at 450.
  qztest::expectPixels(*frame, {{400, 149, kBlack}, {400, 150, kWhite}, {799, 449, kWhite}, {400, 450, kBlack}});
}

TEST(CCGLViewImplTest, WithoutAGlContextTheProgramEndsWithOne) {
  // The statement runs in a child process, so neither the changed environment nor the exit touches
  // the other tests; the message is matched against stderr.
  EXPECT_EXIT(
      {
        setenv("GDK_GL", "disable", 1);
        GLViewImpl::createWithRect("no context", Rect(0, 0, 320, 240));
      },
      testing::ExitedWithCode(1), "no OpenGL context");
}
