/*
 * Draws sprites in a real 400 x 300 window and checks the pixels that come out, together with what
 * the texture cache and the renderer report. A test writes a small picture or makes a plain
 * texture, opens the window, builds a scene, hands it to the director and then captures a frame.
 * The design resolution equals the window size, so one design unit is one pixel and an edge can be
 * probed on its last covered and first uncovered pixel.
 */
#include "platform/cocos/CCSprite.h"

#include <gtest/gtest.h>
#include <png.h>

#include "DisplayHarness.h"
#include "ImageFixtures.h"
#include "cocos2d.h"
#include "tests/support/TestSupport.h"

using namespace cocos2d;

namespace {

// What a frame shows where nothing has been drawn.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);

// `rgba` is a single pixel's four bytes, repeated for the whole square: side 80 gives 6400 pixels
// and 25600 bytes. Returns the full path, which is also the key the texture cache is asked for.
std::string writeSquare(const qztest::TempDir& dir, const std::string& name, int side,
                        const std::vector<unsigned char>& rgba) {
  qztest::PngFixture png{side, side, PNG_COLOR_TYPE_RGBA, 8, {}, {}, {}};
  for (int i = 0; i < side * side; ++i) png.samples.insert(png.samples.end(), rgba.begin(), rgba.end());
  std::string path = dir.file(name);
  qztest::writePng(path, png);
  return path;
}

// A probe at a design point: the design's y counts from the bottom of the 300-high window.
qztest::PixelProbe atDesign(int x, int y, const Color4B& expected) { return {x, 299 - y, expected}; }

}  // namespace

// The content size is larger than the 80-pixel picture on both axes, so stretching or centring the
// picture inside its box would move an edge and fail a probe.
TEST(CCSpriteTest, APictureDrawsAtItsOwnSizeFromTheBoxsBottomLeft) {
  qztest::TempDir dir;
  std::string path = writeSquare(dir, "square.png", 80, {255, 0, 0, 255});
  GLViewImpl* view = qztest::openWindow(400, 300, 400, 300);
  Scene* scene = Scene::create();
  Sprite* cornerAnchored = Sprite::create(path);
  ASSERT_NE(cornerAnchored, nullptr);
  // With the anchor in the corner the box starts at (20, 20), so the picture covers 20 to 99 on
  // both axes.
  cornerAnchored->setAnchorPoint(Vec2(0.0f, 0.0f));
  cornerAnchored->setPosition(20, 20);
  cornerAnchored->setContentSize(Size(92, 140));
  // Centre-anchored: the anchor is the centre of the 92 x 140 box, not of the picture.
  Sprite* centreAnchored = Sprite::create(path);
  // The box's bottom left is (250 - 46, 150 - 70) = (204, 80), so the picture covers x 204 to 283
  // and y 80 to 159.
  centreAnchored->setPosition(250, 150);
  centreAnchored->setContentSize(Size(92, 140));
  scene->addChild(cornerAnchored);
  scene->addChild(centreAnchored);
  Director::getInstance()->runWithScene(scene);

  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  // Pairs of probes straddle the edges: 99 is red and 100 black for the first sprite, 283 red and
  // 284 black for the second. The tolerance is left at zero because opaque, unscaled pixels must
  // come out exact.
  qztest::expectPixels(
      *frame, {atDesign(20, 20, kRed), atDesign(99, 99, kRed), atDesign(19, 20, kBlack), atDesign(100, 50, kBlack),
               atDesign(50, 100, kBlack), atDesign(204, 80, kRed), atDesign(283, 159, kRed), atDesign(203, 80, kBlack),
               atDesign(284, 100, kBlack), atDesign(250, 160, kBlack), atDesign(250, 79, kBlack)});
  // Both sprites name the same path, so the second must share the first one's texture, not load
  // another.
  EXPECT_EQ(cornerAnchored->getTexture(), centreAnchored->getTexture());
}

// The stored pixel (255, 255, 0) with alpha 128 becomes (128, 128, 0) once multiplied by 128/255.
// Over black the background adds nothing, so that is also the colour on screen. Multiplying a
// second time would give about 64, and not at all with premultiplied blending would give 255.
TEST(CCSpriteTest, TranslucentPicturesArePremultipliedBeforeBlending) {
  qztest::TempDir dir;
  std::string path = writeSquare(dir, "half.png", 8, {255, 255, 0, 128});
  GLViewImpl* view = qztest::openWindow(400, 300, 400, 300);
  Scene* scene = Scene::create();
  Sprite* sprite = Sprite::create(path);
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(sprite->getTexture()->hasPremultipliedAlpha());
  sprite->setPosition(200, 150);
  scene->addChild(sprite);
  Director::getInstance()->runWithScene(scene);

  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  // A tolerance of 2 leaves room for rounding in the multiplication and the blend.
  qztest::expectPixels(*frame, {atDesign(200, 150, Color4B(128, 128, 0, 255))}, 2);
}

// After the scene change no sprite in a running scene uses the picture, so the cache's own hold on
// the texture is what is tested.
TEST(CCSpriteTest, TheTextureCacheKeepsTexturesAcrossScenes) {
  qztest::TempDir dir;
  std::string path = writeSquare(dir, "kept.png", 4, {0, 0, 255, 255});
  GLViewImpl* view = qztest::openWindow(400, 300, 400, 300);
  Scene* first = Scene::create();
  Sprite* sprite = Sprite::create(path);
  first->addChild(sprite);
  Texture2D* texture = sprite->getTexture();
  Director::getInstance()->runWithScene(first);
  // Draws the first scene once, so the texture has been in use before its scene is replaced.
  ASSERT_TRUE(qztest::captureFrame(view).has_value());
  Director::getInstance()->replaceScene(Scene::create());
  // Two frames let the switch and the release of the old scene finish before the cache is asked.
  ASSERT_TRUE(qztest::captureFrame(view).has_value());
  ASSERT_TRUE(qztest::captureFrame(view).has_value());

  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(path), texture);
  // Adding the same path again must hand back the cached object, not a second texture.
  EXPECT_EQ(TextureCache::getInstance()->addImage(path), texture);
  // A non-zero name means the GL texture still exists, not just the object around it.
  EXPECT_NE(texture->getName(), 0u);
}

TEST(CCSpriteTest, AMissingPictureMakesNoSprite) {
  qztest::TempDir dir;
  qztest::openWindow(400, 300, 400, 300);
  EXPECT_EQ(Sprite::create(dir.file("missing.png")), nullptr);
}

// Sprites of one texture in a row are drawn as one batch; a sprite of another texture between
// them splits it, and each sprite still covers the ones added before it.
TEST(CCSpriteTest, BatchingKeepsWhatCoversWhat) {
  // Sprites start at x 20, 60 and 100, so they cover 20 to 99, 60 to 139 and 100 to 179. A later
  // sprite must win in each overlap.
  struct Case {
    const char* name;
    // Texture of each sprite from left to right ('W' white, 'G' green), each 80 wide and
    // overlapping the one before by 40.
    std::string textures;
    // The tint multiplies the texture: white takes on the tint, while green with a white tint
    // stays green.
    std::vector<Color3B> tints;
    size_t batches;
    // Expected colour in the middle of each overlap and of the last sprite's own part.
    std::vector<Color4B> visible;
  };
  const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
  // In "WGW" the two white sprites share a texture but may not be merged across the green one, or
  // the pixel at x 120 would show green where blue belongs. That costs three batches; "WWG" needs
  // two.
  const Case cases[] = {
      {"one texture split by another", "WGW", {Color3B::RED, Color3B::WHITE, Color3B::BLUE}, 3, {green, blue, blue}},
      {"one texture in a row", "WWG", {Color3B::RED, Color3B::BLUE, Color3B::WHITE}, 2, {blue, green, green}},
  };
  GLViewImpl* view = qztest::openWindow(400, 300, 400, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture2D* white = qztest::solidTexture(80, Color4B(255, 255, 255, 255));
    Texture2D* greenTexture = qztest::solidTexture(80, green);
    Scene* scene = Scene::create();
    for (size_t n = 0; n < c.textures.size(); ++n) {
      Sprite* sprite = Sprite::createWithTexture(c.textures[n] == 'W' ? white : greenTexture);
      sprite->setAnchorPoint(Vec2::ZERO);
      sprite->setPosition(20.0f + 40.0f * n, 100.0f);
      sprite->setColor(c.tints[n]);
      scene->addChild(sprite);
    }
    // The second case finds the first case's scene still running, so the scene is replaced, not
    // started.
    Director::getInstance()->replaceScene(scene);

    auto frame = qztest::captureFrame(view);
    ASSERT_TRUE(frame.has_value());
    // x 40 lies in the part of the first sprite that no other covers. The loop adds x 80 and 120,
    // the overlaps, and x 160, the last sprite's own part.
    std::vector<qztest::PixelProbe> probes = {atDesign(40, 140, Color4B(c.tints[0], 255))};
    for (size_t n = 0; n < c.visible.size(); ++n) probes.push_back(atDesign(80 + 40 * n, 140, c.visible[n]));
    qztest::expectPixels(*frame, probes);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getQuadBatchCount(), c.batches);
  }
}

// A command of another kind between sprites of one texture ends their batch; the sprites after
// it still draw their own vertices, not the ones that command pointed GL at.
TEST(CCSpriteTest, SpritesAfterInkDrawTheirOwnQuads) {
  GLViewImpl* view = qztest::openWindow(400, 300, 400, 300);
  // Sprites keep their default centre anchor here, so each reaches 30 pixels to either side of its
  // position.
  Texture2D* white = qztest::solidTexture(60, Color4B(255, 255, 255, 255));
  Scene* scene = Scene::create();
  auto addSprite = [&](float x, const Color3B& tint) {
    Sprite* sprite = Sprite::createWithTexture(white);
    sprite->setPosition(x, 150.0f);
    sprite->setColor(tint);
    scene->addChild(sprite);
  };
  addSprite(60.0f, Color3B::RED);
  DrawNode* ink = DrawNode::create();
  // The segment's middle is (200, 150), which is where its blue is probed; it stays clear of the
  // sprites on both sides.
  ink->drawSegment(Vec2(180.0f, 120.0f), Vec2(220.0f, 180.0f), 8.0f, Color4F(0.0f, 0.0f, 1.0f, 1.0f));
  scene->addChild(ink);
  addSprite(340.0f, Color3B::GREEN);
  // Blue covers x 270 to 329 and green 310 to 369. The probes at 300 and 360 avoid the overlap, so
  // each one identifies a single quad.
  addSprite(300.0f, Color3B::BLUE);
  Director::getInstance()->runWithScene(scene);

  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  qztest::expectPixels(*frame, {atDesign(60, 150, kRed), atDesign(200, 150, Color4B(0, 0, 255, 255)),
                                atDesign(360, 150, Color4B(0, 255, 0, 255)),
                                atDesign(300, 150, Color4B(0, 0, 255, 255)), atDesign(200, 60, kBlack)});
  // Red is one batch, green and blue together the other; the ink is not counted as a quad batch.
  EXPECT_EQ(Director::getInstance()->getRenderer()->getQuadBatchCount(), 2u);
}
