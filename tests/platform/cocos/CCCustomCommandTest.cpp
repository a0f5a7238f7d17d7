/*
 * Checks custom draw commands, from bare callbacks in a renderer to a complete three-plane video
 * picture drawn in a window. For the picture tests, stripes converts RGB colours to I420,
 * PlanesNode uploads the planes and queues a command, and the fragment shader converts back to
 * RGB, so a captured frame can be compared with the original colours. The node's draw only queues;
 * GL work happens later, when the renderer calls the command's func. A window has to be open
 * before a node or program is made, since both need a GL context.
 */
#include "platform/cocos/CCCustomCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DisplayHarness.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

// The video node's shaders, as written for the engine (its GL ES variant included).
const char* const kVideoVertexShader =
    "attribute vec4 attr_pos;\n"
    "attribute vec2 attr_uv;\n"
    "#ifdef GL_ES\n"
    "varying lowp vec2 vary_uv;\n"
    "#else\n"
    "varying vec2 vary_uv;\n"
    "#endif\n"
    "void main() {\n"
    "  gl_Position = CC_MVMatrix * attr_pos;\n"
    "  vary_uv = attr_uv;\n"
    "}\n";
// Texture samples arrive as 0 to 1, and the factors bring them to a scale of 0 to 255, hence the
// final division. Y = 58, U = 203, V = 116 gives y0 of about 49.2, so red is about 30.7, green
// 28.9 and blue 201.9: the colour (30, 30, 200) within rounding.
const char* const kVideoFragmentShader =
    "#ifdef GL_ES\n"
    "precision highp float;\n"
    "varying lowp vec2 vary_uv;\n"
    "#else\n"
    "varying vec2 vary_uv;\n"
    "#endif\n"
    "uniform sampler2D unif_texture_y;\n"
    "uniform sampler2D unif_texture_u;\n"
    "uniform sampler2D unif_texture_v;\n"
    "void main() {\n"
    "  float y = texture2D(unif_texture_y, vary_uv).r - 0.0625;\n"
    "  float u = texture2D(unif_texture_u, vary_uv).r - 0.5;\n"
    "  float v = texture2D(unif_texture_v, vary_uv).r - 0.5;\n"
    "  float y0 = 298.0 * y;\n"
    "  float r0 = y0 + 409.0 * v;\n"
    "  float g0 = y0 - 100.0 * u - 208.0 * v;\n"
    "  float b0 = y0 + 516.0 * u;\n"
    "  gl_FragColor = vec4(clamp(r0, 0.0, 255.0) / 255.0, clamp(g0, 0.0, 255.0) / 255.0,\n"
    "                      clamp(b0, 0.0, 255.0) / 255.0, 1.0);\n"
    "}\n";

// An I420 picture with Y stride wider than the picture, as decoders hand it over.
struct I420Picture {
  // The strides count bytes per row and include the padding; width counts only the visible pixels.
  // The u and v planes have half as many rows as y.
  int width, height, yStride, uvStride;
  std::vector<unsigned char> y, u, v;
};

// Rounds first and clamps before the cast, so a value just outside the byte range cannot wrap
// round.
unsigned char clampByte(double value) { return static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L)); }

// Vertical stripes of the given colours, in BT.601 limited range.
I420Picture stripes(const std::vector<Color3B>& colours, int stripeWidth, int height, int padding) {
  // Four colours with stripes of 16, a height of 32 and a padding of 16 give a width of 64, a
  // yStride of 80 and a uvStride of 40.
  I420Picture picture{stripeWidth * static_cast<int>(colours.size()), height, 0, 0, {}, {}, {}};
  picture.yStride = picture.width + padding;
  picture.uvStride = picture.yStride / 2;
  // Bright padding, which must never show.
  picture.y.assign(static_cast<size_t>(picture.yStride * height), 255);
  // 128 is neutral chroma, so together with a luma of 255 the padding is white.
  picture.u.assign(static_cast<size_t>(picture.uvStride * height / 2), 128);
  picture.v.assign(picture.u.size(), 128);
  for (int x = 0; x < picture.width; ++x) {
    const Color3B& c = colours[static_cast<size_t>(x / stripeWidth)];
    // For (30, 30, 200) luma is 16 + 10856.7 / 256 = 58.4, cb is 202.7 and cr is 115.9, stored as
    // 58, 203 and 116.
    double luma = 16 + (65.738 * c.r + 129.057 * c.g + 25.064 * c.b) / 256;
    double cb = 128 + (-37.945 * c.r - 74.494 * c.g + 112.439 * c.b) / 256;
    double cr = 128 + (112.439 * c.r - 94.154 * c.g - 18.285 * c.b) / 256;
    for (int row = 0; row < height; ++row) picture.y[static_cast<size_t>(row * picture.yStride + x)] = clampByte(luma);
    // Two neighbouring columns share a chroma sample and the later one overwrites the earlier.
    // With an even stripe width both belong to the same stripe, so nothing is lost.
    for (int row = 0; row < height / 2; ++row) {
      picture.u[static_cast<size_t>(row * picture.uvStride + x / 2)] = clampByte(cb);
      picture.v[static_cast<size_t>(row * picture.uvStride + x / 2)] = clampByte(cr);
    }
  }
  return picture;
}

// Draws a picture the way the video node does: three single-channel planes on units 1 to 3,
// the 2 x 2 quad from client-side arrays, the stride's padding cut off by the texture coordinate.
class PlanesNode : public Node {
 public:
  // The node is handed to the autorelease pool, so the caller must add it to a parent or retain it
  // to keep it.
  static PlanesNode* create(const I420Picture& picture) {
    auto* node = new PlanesNode(picture);
    node->init();
    node->autorelease();
    return node;
  }

  bool init() override {
    GLProgram* program = GLProgram::createWithByteArrays(kVideoVertexShader, kVideoFragmentShader);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program));
    glGenTextures(3, _textures);
    return Node::init();
  }

  ~PlanesNode() override { glDeleteTextures(3, _textures); }

  // The command is a member because the renderer is given its address and uses it after draw has
  // returned. The transform is captured by value for the same reason: the reference may no longer
  // be valid when func runs.
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
    _command.init(_globalZOrder, transform, flags);
    _command.func = [this, transform] { onDraw(transform); };
    renderer->addCommand(&_command);
  }

 private:
  explicit PlanesNode(const I420Picture& picture) : _picture(picture) {}

  // Units 1 to 3 map to _textures[0] to _textures[2]. The width passed in is the stride, so the
  // padding is uploaded too and is cut off later by the texture coordinates.
  void upload(int unit, const std::vector<unsigned char>& plane, int width, int height) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, _textures[unit - 1]);
    // GL assumes rows aligned to 4 bytes by default; 1 lets a plane of any stride be read without
    // skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A single-channel texture delivers its value in red, which is the component the shader reads.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, plane.data());
  }

  void onDraw(const Mat4& transform) {
    GLProgram* program = getGLProgramState()->getGLProgram();
    program->use();
    // Supplies CC_MVMatrix, the only matrix the vertex shader uses. With no projection applied,
    // the quad's corners at -1 and 1 are already clip coordinates and span the window.
    program->setUniformsForBuiltins(transform);
    GLint position = program->getAttribLocation("attr_pos");
    GLint uv = program->getAttribLocation("attr_uv");
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnableVertexAttribArray(position);
    glEnableVertexAttribArray(uv);
    upload(1, _picture.y, _picture.yStride, _picture.height);
    upload(2, _picture.u, _picture.uvStride, _picture.height / 2);
    upload(3, _picture.v, _picture.uvStride, _picture.height / 2);
    glUniform1i(program->getUniformLocation("unif_texture_y"), 1);
    glUniform1i(program->getUniformLocation("unif_texture_u"), 2);
    glUniform1i(program->getUniformLocation("unif_texture_v"), 3);
    // Unit 3 is still active after the uploads. Code that follows binds its pictures on unit 0, so
    // that unit has to be made active again.
    glActiveTexture(GL_TEXTURE0);
    static const GLfloat quad[] = {-1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f};
    // The visible share of each row: 64 / 80 = 0.8 with padding, 1 without.
    float right = static_cast<float>(_picture.width) / static_cast<float>(_picture.yStride);
    // The corners follow the quad's order: top left, bottom left, top right, bottom right. The top
    // gets coordinate 0 because the first row uploaded is the picture's top row, which keeps it
    // upright.
    const GLfloat texCoords[] = {0.0f, 0.0f, 0.0f, 1.0f, right, 0.0f, right, 1.0f};
    StreamingVertexBuffer* stream = StreamingVertexBuffer::getInstance();
    stream->vertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, quad, 4);
    stream->vertexAttribPointer(uv, 2, GL_FLOAT, GL_FALSE, 0, texCoords, 4);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

  I420Picture _picture;
  // Zero until init has run; glDeleteTextures ignores zero names.
  GLuint _textures[3] = {};
  CustomCommand _command;
};

}  // namespace

TEST(CCCustomCommandTest, AnI420PictureDrawsThroughTheEnginesShaderDialect) {
  const std::vector<Color3B> colours = {Color3B(200, 30, 30), Color3B(30, 200, 30), Color3B(30, 30, 200),
                                        Color3B(128, 128, 128)};
  GLViewImpl* view = qztest::openWindow(256, 128, 256, 128);
  Scene* scene = Scene::create();
  scene->addChild(PlanesNode::create(stripes(colours, 16, 32, 16)));
  Director::getInstance()->runWithScene(scene);

  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  std::vector<qztest::PixelProbe> probes;
  for (size_t stripe = 0; stripe < colours.size(); ++stripe) {
    // The 64 visible columns are stretched over 256 pixels, so a stripe is 64 pixels wide and the
    // probes hit the stripe centres at 32, 96, 160 and 224.
    probes.push_back({32 + 64 * static_cast<int>(stripe), 64, Color4B(colours[stripe], 255)});
  }
  // The stride's padding is cut off: the last stripe reaches the right edge (the last pixels
  // blend with the padding through the linear filter).
  probes.push_back({250, 64, Color4B(colours.back(), 255)});
  qztest::expectPixels(*frame, probes, 6);
}

// The GL state cache is kept from the picture's command to the sprites over it: their
// pictures, not a plane, are bound on unit 0 when they draw.
TEST(CCCustomCommandTest, SpritesOverAPictureDrawTheirOwnTextures) {
  // Both stripes have the same colour, so the probe at x = 128, on their seam between the sprites,
  // still sees a plain blue.
  const std::vector<Color3B> colours = {Color3B(30, 30, 200), Color3B(30, 30, 200)};
  GLViewImpl* view = qztest::openWindow(256, 128, 256, 128);
  Scene* scene = Scene::create();
  scene->addChild(PlanesNode::create(stripes(colours, 16, 32, 0)));
  const Color4B red(255, 0, 0, 255), yellow(255, 255, 0, 255);
  Sprite* first = Sprite::createWithTexture(qztest::solidTexture(32, red));
  first->setPosition(64, 64);
  scene->addChild(first);
  // A different texture from the first sprite's, so that a binding left over from that sprite
  // would show as well.
  Sprite* second = Sprite::createWithTexture(qztest::solidTexture(32, yellow));
  second->setPosition(192, 64);
  scene->addChild(second);
  Director::getInstance()->runWithScene(scene);

  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  qztest::expectPixels(*frame, {{64, 64, red}, {192, 64, yellow}, {128, 64, Color4B(colours[0], 255)}}, 6);
}

TEST(CCCustomCommandTest, CommandsRunInVisitOrderWithinAGlobalZOrder) {
  qztest::openWindow(64, 64, 64, 64);
  std::vector<int> order;
  CustomCommand first, second, behind;
  first.init(0.0f);
  second.init(0.0f);
  // Added last but with a lower global order, so it must run first. The other two share an order
  // and keep the sequence in which they were added.
  behind.init(-1.0f);
  first.func = [&order] { order.push_back(1); };
  second.func = [&order] { order.push_back(2); };
  behind.func = [&order] { order.push_back(0); };
  Renderer renderer;
  renderer.addCommand(&first);
  renderer.addCommand(&second);
  renderer.addCommand(&behind);
  // render is called here outside the director's frame, so the test makes the context current
  // itself.
  ASSERT_TRUE(GLContext::makeCurrent());
  renderer.render();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(renderer.getCommandCount(), 0u);
}

TEST(CCCustomCommandTest, AShaderThatDoesNotCompileMakesNoProgram) {
  qztest::openWindow(64, 64, 64, 64);
  // The undeclared name breaks only the vertex shader; the fragment shader is the one that
  // compiles in the picture tests.
  EXPECT_EQ(GLProgram::createWithByteArrays("void main() { gl_Position = nonsense; }\n", kVideoFragmentShader),
            nullptr);
}

TEST(CCCustomCommandTest, ArraysThatOverflowTheStreamingBufferStillDrawTogether) {
  GLViewImpl* view = qztest::openWindow(64, 64, 64, 64);
  // Far more vertices than the buffer holds; only the first four are drawn.
  constexpr int kVertices = 40000;
  // The arrays take 320000 and 640000 bytes. The single draw call reads from both, so placing the
  // colours must leave the positions usable.
  std::vector<GLfloat> positions(kVertices * 2, 0.0f), colours(kVertices * 4, 0.0f);
  // A triangle strip in window points that covers the full 64 by 64 view.
  const GLfloat quad[] = {0.0f, 64.0f, 0.0f, 0.0f, 64.0f, 64.0f, 64.0f, 0.0f};
  std::copy(std::begin(quad), std::end(quad), positions.begin());
  for (int vertex = 0; vertex < 4; ++vertex) {
    // Sets green and alpha for the four drawn vertices; the rest stay fully transparent black.
    colours[vertex * 4 + 1] = 1.0f;
    colours[vertex * 4 + 3] = 1.0f;
  }
  CustomCommand command;
  command.init(0.0f);
  // The lambda refers to the local arrays, and the scene reaches the command by pointer, so all of
  // them must outlive the captured frame.
  command.func = [&] {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    program->use();
    program->setUniformsForBuiltins();
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_COLOR);
    StreamingVertexBuffer* stream = StreamingVertexBuffer::getInstance();
    stream->vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, positions.data(),
                                kVertices);
    stream->vertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, colours.data(), kVertices);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  };
  // A node-less scene: the command goes in through a node that queues it.
  class Queuer : public Node {
   public:
    explicit Queuer(CustomCommand* queued) : _queued(queued) {}
    void draw(Renderer* renderer, const Mat4&, uint32_t) override { renderer->addCommand(_queued); }

   private:
    // Borrowed from the test function, not owned.
    CustomCommand* _queued;
  };
  Scene* scene = Scene::create();
  auto* queuer = new Queuer(&command);
  scene->addChild(queuer);
  // Gives up the reference from new, leaving the scene as the node's owner.
  queuer->release();
  Director::getInstance()->runWithScene(scene);

  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  // Green near two opposite corners shows that positions and colours both reached the draw.
  qztest::expectPixels(*frame, {{1, 1, Color4B(0, 255, 0, 255)}, {62, 62, Color4B(0, 255, 0, 255)}});
}
