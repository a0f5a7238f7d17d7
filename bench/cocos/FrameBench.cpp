// frame: what one frame costs the main thread on the software rasteriser (llvmpipe) — the
// director's step and visit plus the GL work up to glFinish — for a board screen: a
// full-window 1080p video picture uploaded every frame, under a screenful of labels and
// sprites; once with still labels and once with every label's text changing each frame, and
// the labels and sprites alone for comparison.
// Needs a display (run it under xvfb-run). Prints `name: value unit` lines.
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cocos2d.h"

using namespace cocos2d;

namespace {

using Clock = std::chrono::steady_clock;

const int kWidth = 1920;
const int kHeight = 1080;
const int kWarmUpFrames = 10;
const int kTimedFrames = 120;
const int kLabelRows = 12;
const int kLabelColumns = 4;
const int kSpriteRows = 6;
const int kSpriteColumns = 12;

// CC_MVPMatrix is not declared here because cocos2d puts its built-in uniforms in front of the
// source when it compiles the shader.
const char* const kVideoVertex =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "  gl_Position = CC_MVPMatrix * a_position;\n"
    "  v_texCoord = a_texCoord;\n"
    "}\n";
// Turns limited-range YUV into RGB. The planes' start values 200, 120 and 136 give y = 0.840, u =
// -0.029 and v = 0.033, so the picture is about (0.89, 0.82, 0.78), a light warm grey.
const char* const kVideoFragment =
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_y;\n"
    "uniform sampler2D u_u;\n"
    "uniform sampler2D u_v;\n"
    "void main() {\n"
    "  float y = 1.164 * (texture2D(u_y, v_texCoord).r - 0.0625);\n"
    "  float u = texture2D(u_u, v_texCoord).r - 0.5;\n"
    "  float v = texture2D(u_v, v_texCoord).r - 0.5;\n"
    "  gl_FragColor = vec4(y + 1.596 * v, y - 0.391 * u - 0.813 * v, y + 2.018 * u, 1.0);\n"
    "}\n";

// The board's picture: three planes uploaded and drawn over the whole design area each frame,
// as the video node does with every decoded picture.
class VideoQuad : public Node {
 public:
  static VideoQuad* create() {
    auto* node = new VideoQuad();
    node->init();
    node->autorelease();
    return node;
  }

  bool init() override {
    if (!Node::init()) return false;
    setGLProgram(GLProgram::createWithByteArrays(kVideoVertex, kVideoFragment));
    // Chroma is halved in both directions: 2,073,600 luma bytes, then 518,400 bytes for each of
    // the other two planes.
    _planes[0].assign(static_cast<size_t>(kWidth) * kHeight, 200);
    _planes[1].assign(static_cast<size_t>(kWidth / 2) * (kHeight / 2), 120);
    _planes[2].assign(static_cast<size_t>(kWidth / 2) * (kHeight / 2), 136);
    return true;
  }

  // The textures are made at the first draw, so a node that was never drawn has none to delete.
  ~VideoQuad() override {
    if (_textures[0] != 0) glDeleteTextures(3, _textures);
  }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
    // The renderer keeps only a pointer to the command until it renders, so the command is a
    // member; a local one would be gone by then.
    _command.init(_globalZOrder, transform, flags);
    _command.func = [this] { onDraw(); };
    renderer->addCommand(&_command);
  }

 private:
  void upload(int plane, int width, int height) {
    // Planes 0, 1 and 2 go to texture units 1, 2 and 3, the same numbers the sampler uniforms are
    // given in onDraw.
    GL::bindTexture2DN(plane + 1, _textures[plane]);
    // Rows are packed without padding, so they are read right at widths that are not a multiple of
    // four too.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // There are no mipmaps, and the default minifying filter needs them; without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, _planes[plane].data());
  }

  // Runs when the renderer reaches the queued command, not during the visit, so the upload cost
  // falls in the render part of the frame.
  void onDraw() {
    GLProgram* program = getGLProgram();
    if (_textures[0] == 0) glGenTextures(3, _textures);
    // A new picture each frame: one luma sample changes so no upload can be skipped.
    ++_planes[0][_frame++ % _planes[0].size()];
    program->use();
    program->setUniformsForBuiltins(_command.getModelView());
    upload(0, kWidth, kHeight);
    upload(1, kWidth / 2, kHeight / 2);
    upload(2, kWidth / 2, kHeight / 2);
    program->setUniformLocationWith1i(program->getUniformLocation("u_y"), 1);
    program->setUniformLocationWith1i(program->getUniformLocation("u_u"), 2);
    program->setUniformLocationWith1i(program->getUniformLocation("u_v"), 3);
    // The picture is opaque and replaces what is under it, so nothing is blended.
    GL::blendFunc(GL_ONE, GL_ZERO);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION | GL::VERTEX_ATTRIB_FLAG_TEX_COORD);
    const auto w = static_cast<GLfloat>(kWidth), h = static_cast<GLfloat>(kHeight);
    // The strip runs top left, bottom left, top right, bottom right. Texture row 0 is paired with
    // y = h, which puts the first row of each plane at the top of the screen.
    const GLfloat positions[] = {0.0f, h, 0.0f, 0.0f, w, h, w, 0.0f};
    const GLfloat texCoords[] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    StreamingVertexBuffer* stream = StreamingVertexBuffer::getInstance();
    stream->vertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, positions, 4);
    stream->vertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, texCoords, 4);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

  std::vector<unsigned char> _planes[3];
  GLuint _textures[3] = {};
  size_t _frame = 0;
  CustomCommand _command;
};

Texture2D* iconTexture() {
  const int side = 64;
  std::vector<unsigned char> rgba(static_cast<size_t>(side) * side * 4);
  for (int i = 0; i < side * side; ++i) {
    // A disc of radius 32 around pixel (32, 32). Pixel (1, 32) gives 961 < 1024 and is inside;
    // pixel (0, 32) gives 1024 and is left transparent.
    bool inside = (i % side - side / 2) * (i % side - side / 2) + (i / side - side / 2) * (i / side - side / 2) <
                  (side / 2) * (side / 2);
    unsigned char alpha = inside ? 255 : 0;
    // Colour equals alpha, so the pixels are the same whether read as premultiplied or not: opaque
    // white or fully clear.
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = alpha;
    rgba[i * 4 + 3] = alpha;
  }
  auto* texture = new Texture2D();
  texture->initWithData(rgba.data(), static_cast<ssize_t>(rgba.size()), Texture2D::PixelFormat::RGBA8888, side, side,
                        Size(side, side));
  return texture;
}

// The video is added first, so at equal z order the sprites and labels are drawn over it. The
// returned pointers are not retained; the scene keeps the labels alive.
std::vector<Label*> buildScreen(Scene* scene, Node* video) {
  scene->addChild(video);
  Texture2D* icon = iconTexture();
  for (int row = 0; row < kSpriteRows; ++row) {
    for (int column = 0; column < kSpriteColumns; ++column) {
      Sprite* sprite = Sprite::createWithTexture(icon);
      sprite->setPosition(80.0f + column * 150.0f, 100.0f + row * 160.0f);
      sprite->setOpacity(200);
      scene->addChild(sprite);
    }
  }
  // Drops the reference from iconTexture; the sprites hold their own.
  icon->release();
  std::vector<Label*> labels;
  for (int row = 0; row < kLabelRows; ++row) {
    for (int column = 0; column < kLabelColumns; ++column) {
      // Alternate rows use the bold face, so two fonts are in play. The last label sits at (1680,
      // 1013), still inside the 1920 x 1080 design area.
      Label* label = Label::createWithSystemFont("ボードに接続しています Connecting",
                                                 row % 2 ? "Meiryo UI-Bold" : "Meiryo UI", 32.0f);
      label->setTextColor(Color4B(255, 255, 255, 230));
      label->setPosition(240.0f + column * 480.0f, 45.0f + row * 88.0f);
      scene->addChild(label);
      labels.push_back(label);
    }
  }
  return labels;
}

// One frame as the window draws it, ending when the GL work is done.
double frameMs(GLViewImpl* view, const std::vector<Label*>& labels, bool changeTexts, int frame) {
  // The clock starts before the texts change, so the cost of setting them counts as part of the
  // frame.
  Clock::time_point start = Clock::now();
  if (changeTexts) {
    // The frame number makes each string differ from the last, so no label can keep its old text
    // image.
    for (Label* label : labels) label->setString("送信中 " + std::to_string(frame) + " files");
  }
  view->makeContextCurrent();
  // Binds the GL area's own framebuffer, since this drawing happens outside GTK's render signal.
  // The context must be current first.
  gtk_gl_area_attach_buffers(GTK_GL_AREA(view->getGLArea()));
  Renderer* renderer = Director::getInstance()->getRenderer();
  // Empties the queue so that only commands from this frame's visit are rendered below.
  renderer->clean();
  Director::getInstance()->mainLoop(1.0f / 60.0f);
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  renderer->render();
  // Waits for the GL work to end; without it the clock could stop while drawing is still under
  // way.
  glFinish();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The list is taken by value, so sorting leaves the caller's order alone. With 120 samples p50
// reads index 60 and p95 index 114. The list must not be empty.
void report(const char* name, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  double sum = 0.0;
  for (double value : ms) sum += value;
  std::printf("%s_mean: %.2f ms\n", name, sum / static_cast<double>(ms.size()));
  std::printf("%s_p50: %.2f ms\n", name, ms[ms.size() / 2]);
  std::printf("%s_p95: %.2f ms\n", name, ms[ms.size() * 95 / 100]);
}

void run(const char* name, GLViewImpl* view, const std::vector<Label*>& labels, bool changeTexts) {
  std::vector<double> ms;
  for (int frame = 0; frame < kWarmUpFrames + kTimedFrames; ++frame) {
    double cost = frameMs(view, labels, changeTexts, frame);
    // The first 10 of 130 frames are drawn but not counted, which keeps one-off costs such as
    // creating the textures out of the figures.
    if (frame >= kWarmUpFrames) ms.push_back(cost);
  }
  report(name, ms);
}

}  // namespace

int main() {
  GLViewImpl* view = GLViewImpl::createWithRect("frame bench", Rect(0, 0, kWidth, kHeight));
  view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::SHOW_ALL);
  Director* director = Director::getInstance();
  director->setOpenGLView(view);
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  // The area gets its size only as GTK handles events, so they are pumped here without blocking,
  // for ten seconds at most.
  while (gtk_widget_get_allocated_width(view->getGLArea()) != kWidth && Clock::now() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
  }
  if (!view->makeContextCurrent()) {
    std::fprintf(stderr, "frame: no GL context\n");
    return 1;
  }
  Scene* scene = Scene::create();
  VideoQuad* video = VideoQuad::create();
  std::vector<Label*> labels = buildScreen(scene, video);
  // The main loop does not run while timing, so the window's own frame clock draws nothing.
  director->runWithScene(scene);
  std::printf("frame_labels: %zu count\n", labels.size());
  std::printf("frame_sprites: %d count\n", kSpriteRows * kSpriteColumns);
  // A hidden node is skipped by the visit, so neither its upload nor its drawing is in this run.
  video->setVisible(false);
  run("frame_overlay_only", view, labels, false);
  video->setVisible(true);
  run("frame_still", view, labels, false);
  // Comes last because it overwrites the label texts that the two runs before it share.
  run("frame_changing_labels", view, labels, true);
  return 0;
}
