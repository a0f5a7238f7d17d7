#include "platform/cocos/CCGLStateCache.h"

#include <gtest/gtest.h>

#include "DisplayHarness.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

// Runs `body` as a command of the next frame, with the window's context current.
void duringAFrame(GLViewImpl* view, const std::function<void()>& body) {
  class Queuer : public Node {
   public:
    explicit Queuer(CustomCommand* queued) : _queued(queued) {}
    void draw(Renderer* renderer, const Mat4&, uint32_t) override { renderer->addCommand(_queued); }

   private:
    CustomCommand* _queued;
  };
  CustomCommand command;
  command.init(0.0f);
  command.func = body;
  Scene* scene = Scene::create();
  auto* queuer = new Queuer(&command);
  scene->addChild(queuer);
  queuer->release();
  Director::getInstance()->runWithScene(scene);
  ASSERT_TRUE(qztest::captureFrame(view).has_value());
}

// A node that uploads into its texture after binding it (the video node, every frame) must reach
// that texture although the binding is cached and a sprite has made unit 0 active since; else the
// upload goes to the sprite's texture and the node keeps showing its first picture.
TEST(CCGLStateCacheTest, BindingATextureItsUnitAlreadyHoldsMakesThatUnitActive) {
  GLViewImpl* view = qztest::openWindow(64, 64, 64, 64);
  GLint active = 0;
  GLint bound = 0;
  GLuint textures[2] = {};
  duringAFrame(view, [&] {
    glGenTextures(2, textures);
    GL::bindTexture2DN(1, textures[0]);
    GL::bindTexture2D(textures[1]);
    GL::bindTexture2DN(1, textures[0]);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GL::bindTexture2D(0);
    GL::deleteTexture(textures[0]);
    GL::deleteTexture(textures[1]);
  });
  EXPECT_EQ(active, GL_TEXTURE1);
  EXPECT_EQ(bound, static_cast<GLint>(textures[0]));
}

}  // namespace
