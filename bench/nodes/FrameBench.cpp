// frame: what one frame of the board screen costs the main thread on the software rasteriser
// (llvmpipe) -- the director's step and visit plus the GL work up to glFinish -- with the video
// node showing a 1080p picture, a new one each frame, under a screenful of labels and sprites;
// with still labels, with every label's text changing each frame (texts of the same area as the
// still ones), and the labels and sprites alone.
// Each of these cases draws its frames alternately through the engine layer and through bare
// GL drawing the same quads from the same pictures with the same uploads (the frame's vertices
// in one buffer, one draw per texture), and prints the ratio of the two, and each side's own
// CPU time on the main thread.
// Then the video node as the board screen runs it: a 720p and a 1080p stream of board-like
// pictures from the tools' encoder at 30 pictures/s, handed to the node from a thread as the
// engine's player thread does, with the screen rendered every 16.7 ms; from each picture's
// decode to the end of the render that shows it, the renders' own time, the pictures never
// shown, the main thread's longest wait on the picture hand-over and the allocations per frame.
// Needs a display (run it under xvfb-run). Prints `name: value unit` lines.
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/AllocationCount.h"
#include "client/QZCCUClientConfig.h"
#include "cocos2d.h"
#include "nodes/QZNode.h"
#include "nodes/QZVideoPictureHandOver.h"
#include "tools/h264-encoder/BoardPicture.h"
#include "tools/h264-encoder/H264Encoder.h"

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
const int kIconSide = 64;
const float kFontSize = 32.0f;
const GLubyte kSpriteOpacity = 200;
const Color4B kTextColour(255, 255, 255, 230);

// The board's picture as a decoder hands it over: three I420 planes. One luma sample changes
// from picture to picture, so no upload can be skipped.
struct YuvPicture {
  std::vector<unsigned char> planes[3];

  YuvPicture() {
    planes[0].assign(static_cast<size_t>(kWidth) * kHeight, 200);
    planes[1].assign(static_cast<size_t>(kWidth / 2) * (kHeight / 2), 120);
    planes[2].assign(static_cast<size_t>(kWidth / 2) * (kHeight / 2), 136);
  }
  void next(size_t frame) { ++planes[0][frame % planes[0].size()]; }
  static int planeWidth(int plane) { return plane == 0 ? kWidth : kWidth / 2; }
  static int planeHeight(int plane) { return plane == 0 ? kHeight : kHeight / 2; }
};

// Each plane into its texture on units 1 to 3, as the video node does: the texture is
// specified with the first picture, and later pictures replace its pixels.
void uploadPlanes(const GLuint textures[3], const YuvPicture& picture, bool specify,
                  const std::function<void(GLuint unit, GLuint texture)>& bind) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int plane = 0; plane < 3; ++plane) {
    bind(static_cast<GLuint>(plane + 1), textures[plane]);
    const int width = YuvPicture::planeWidth(plane), height = YuvPicture::planeHeight(plane);
    if (!specify) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RED, GL_UNSIGNED_BYTE, picture.planes[plane].data());
      continue;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, picture.planes[plane].data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// The bare program's colour conversion (the video node's own differs by under one level).
const char* const kVideoFragmentBody =
    "  float y = 1.164 * (texture2D(u_y, v_texCoord).r - 0.0625);\n"
    "  float u = texture2D(u_u, v_texCoord).r - 0.5;\n"
    "  float v = texture2D(u_v, v_texCoord).r - 0.5;\n"
    "  gl_FragColor = vec4(y + 1.596 * v, y - 0.391 * u - 0.813 * v, y + 2.018 * u, 1.0);\n"
    "}\n";
const char* const kVideoFragmentHead =
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_y;\n"
    "uniform sampler2D u_u;\n"
    "uniform sampler2D u_v;\n"
    "void main() {\n";

// One frame handed to the node as the control unit hands it over.
void hand(QZNode* node, const std::vector<uint8_t>& unit, int32_t sequenceNo) {
  const CM_VideoPushData frame = {unit.data(), static_cast<int32_t>(unit.size()), 0, sequenceNo, 0};
  const qz_client::QZCCUVideoFrameEvent event(&frame);
  node->onVideoFrameReceived(&event);
}

std::vector<std::vector<uint8_t>> encode(int width, int height, int count, int bitrate,
                                         const std::function<qztool::I420Picture(int)>& pictureAt) {
  std::vector<std::vector<uint8_t>> units;
  qztool::H264Encoder encoder;
  if (!encoder.initialize({width, height, 30.0f, bitrate})) return units;
  for (int n = 0; n < count; ++n) {
    qztool::H264AccessUnit unit;
    if (!encoder.encode(pictureAt(n), unit) || unit.bytes.empty()) return {};
    units.push_back(std::move(unit.bytes));
  }
  return units;
}

// The bare side's picture as a stream: flat 1080p pictures of the same colour, an IDR first.
// The node decodes one before each of its frames, off the clock, so it uploads a new picture
// every frame as the bare side does.
class FlatFeed {
 public:
  bool init() {
    _units = encode(kWidth, kHeight, kFlatPictures, 4000000,
                    [](int) { return qztool::I420Picture::filled(kWidth, kHeight, 200, 120, 136); });
    return !_units.empty();
  }
  void next(QZNode* node) {
    ++_sequenceNo;
    hand(node, _units[static_cast<size_t>(_sequenceNo - 1) % _units.size()], _sequenceNo);
  }

 private:
  static constexpr int kFlatPictures = 30;
  std::vector<std::vector<uint8_t>> _units;
  int32_t _sequenceNo = 0;
};

// A white disc on transparent, premultiplied.
std::vector<unsigned char> iconPixels() {
  std::vector<unsigned char> rgba(static_cast<size_t>(kIconSide) * kIconSide * 4);
  const int half = kIconSide / 2;
  for (int i = 0; i < kIconSide * kIconSide; ++i) {
    int dx = i % kIconSide - half, dy = i / kIconSide - half;
    unsigned char alpha = dx * dx + dy * dy < half * half ? 255 : 0;
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = rgba[i * 4 + 3] = alpha;
  }
  return rgba;
}

// The same digits each frame, or the frame's number: both texts cover the same area.
std::string labelText(bool changing, int frame) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06d", changing ? frame % 1000000 : 0);
  return std::string("ボードに接続しています ") + digits;
}

const char* fontOf(int row) { return row % 2 ? "Meiryo UI-Bold" : "Meiryo UI"; }

Vec2 spritePosition(int row, int column) { return Vec2(80.0f + column * 150.0f, 100.0f + row * 160.0f); }
Vec2 labelPosition(int row, int column) { return Vec2(240.0f + column * 480.0f, 45.0f + row * 88.0f); }

struct EngineScreen {
  QZNode* video = nullptr;
  FlatFeed* feed = nullptr;
  std::vector<Label*> labels;
};

EngineScreen buildEngineScreen(Scene* scene, FlatFeed* feed) {
  EngineScreen screen;
  screen.video = QZNode::create();
  screen.feed = feed;
  scene->addChild(screen.video);

  std::vector<unsigned char> rgba = iconPixels();
  auto* icon = new Texture2D();
  icon->initWithData(rgba.data(), static_cast<ssize_t>(rgba.size()), Texture2D::PixelFormat::RGBA8888, kIconSide,
                     kIconSide, Size(kIconSide, kIconSide));
  for (int row = 0; row < kSpriteRows; ++row) {
    for (int column = 0; column < kSpriteColumns; ++column) {
      Sprite* sprite = Sprite::createWithTexture(icon);
      sprite->setPosition(spritePosition(row, column));
      sprite->setOpacity(kSpriteOpacity);
      scene->addChild(sprite);
    }
  }
  icon->release();
  for (int row = 0; row < kLabelRows; ++row) {
    for (int column = 0; column < kLabelColumns; ++column) {
      Label* label = Label::createWithSystemFont(labelText(false, 0), fontOf(row), kFontSize);
      label->setTextColor(kTextColour);
      label->setPosition(labelPosition(row, column));
      scene->addChild(label);
      screen.labels.push_back(label);
    }
  }
  return screen;
}

// The same screen in plain GL calls: each frame's vertices go up in one buffer, the video
// quad and the icons are one draw each, each label one draw of its own texture.
class BareScreen {
 public:
  bool init() {
    _videoProgram =
        link(std::string(kBareVideoVertex), std::string(kBareFragmentHead) + kVideoFragmentHead + kVideoFragmentBody);
    _quadProgram = link(kBareVertex, std::string(kBareFragmentHead) + kBareQuadFragment);
    if (_videoProgram == 0 || _quadProgram == 0) return false;
    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_buffer);
    glGenTextures(3, _planeTextures);
    glGenTextures(1, &_iconTexture);
    std::vector<unsigned char> icon = iconPixels();
    uploadRgba(_iconTexture, kIconSide, kIconSide, icon.data());
    for (int row = 0; row < kLabelRows; ++row) {
      for (int column = 0; column < kLabelColumns; ++column) _labels.push_back(BareLabel{row, column, 0, {}});
    }
    for (BareLabel& label : _labels) glGenTextures(1, &label.texture);
    setTexts(false, 0);
    return true;
  }

  void setTexts(bool changing, int frame) {
    for (BareLabel& label : _labels) {
      TextLayout layout(labelText(changing, frame), fontOf(label.row), kFontSize, TextHAlignment::LEFT, 0.0f);
      Size size = layout.getSize();
      int width = static_cast<int>(std::ceil(size.width)), height = static_cast<int>(std::ceil(size.height));
      std::vector<unsigned char> pixels = layout.renderWhite(width, height, 0.0f);
      uploadRgba(label.texture, width, height, pixels.data());
      Vec2 centre = labelPosition(label.row, label.column);
      label.box = Rect(std::round(centre.x - size.width / 2), std::round(centre.y + size.height / 2) - height,
                       static_cast<float>(width), static_cast<float>(height));
    }
  }

  void draw(bool withVideo) {
    std::vector<Vertex> vertices;
    appendQuad(vertices, Rect(0, 0, kWidth, kHeight), Color4F(1, 1, 1, 1));
    float spriteAlpha = kSpriteOpacity / 255.0f, textAlpha = kTextColour.a / 255.0f;
    for (int row = 0; row < kSpriteRows; ++row) {
      for (int column = 0; column < kSpriteColumns; ++column) {
        Vec2 centre = spritePosition(row, column);
        appendQuad(vertices, Rect(centre.x - kIconSide / 2, centre.y - kIconSide / 2, kIconSide, kIconSide),
                   Color4F(spriteAlpha, spriteAlpha, spriteAlpha, spriteAlpha));
      }
    }
    for (const BareLabel& label : _labels) {
      appendQuad(vertices, label.box, Color4F(textAlpha, textAlpha, textAlpha, textAlpha));
    }
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    pointAttributes();
    if (withVideo) drawVideo();
    glUseProgram(_quadProgram);
    setProjection(_quadProgram);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _iconTexture);
    const GLsizei spriteVertices = kSpriteRows * kSpriteColumns * 6;
    glDrawArrays(GL_TRIANGLES, 6, spriteVertices);
    for (size_t n = 0; n < _labels.size(); ++n) {
      glBindTexture(GL_TEXTURE_2D, _labels[n].texture);
      glDrawArrays(GL_TRIANGLES, 6 + spriteVertices + static_cast<GLint>(n) * 6, 6);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
  }

 private:
  struct Vertex {
    GLfloat x, y, r, g, b, a, u, v;
  };
  struct BareLabel {
    int row, column;
    GLuint texture;
    Rect box;
  };

  static constexpr const char* kBareVertex =
      "#version 330 core\n"
      "layout(location = 0) in vec4 a_position;\n"
      "layout(location = 1) in vec4 a_color;\n"
      "layout(location = 2) in vec2 a_texCoord;\n"
      "uniform mat4 u_projection;\n"
      "out vec4 v_color;\n"
      "out vec2 v_texCoord;\n"
      "void main() {\n"
      "  gl_Position = u_projection * a_position;\n"
      "  v_color = a_color;\n"
      "  v_texCoord = a_texCoord;\n"
      "}\n";
  static constexpr const char* kBareVideoVertex =
      "#version 330 core\n"
      "layout(location = 0) in vec4 a_position;\n"
      "layout(location = 2) in vec2 a_texCoord;\n"
      "uniform mat4 u_projection;\n"
      "out vec2 v_texCoord;\n"
      "void main() {\n"
      "  gl_Position = u_projection * a_position;\n"
      "  v_texCoord = a_texCoord;\n"
      "}\n";
  static constexpr const char* kBareFragmentHead =
      "#version 330 core\n"
      "#define varying in\n"
      "#define texture2D texture\n"
      "out vec4 fragColor;\n"
      "#define gl_FragColor fragColor\n";
  static constexpr const char* kBareQuadFragment =
      "varying vec4 v_color;\n"
      "varying vec2 v_texCoord;\n"
      "uniform sampler2D u_texture;\n"
      "void main() {\n"
      "  gl_FragColor = v_color * texture2D(u_texture, v_texCoord);\n"
      "}\n";

  static GLuint compile(GLenum type, const std::string& text) {
    GLuint shader = glCreateShader(type);
    const GLchar* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    return compiled == GL_TRUE ? shader : 0;
  }

  static GLuint link(const std::string& vertexText, const std::string& fragmentText) {
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexText), fragment = compile(GL_FRAGMENT_SHADER, fragmentText);
    if (vertex == 0 || fragment == 0) return 0;
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE ? program : 0;
  }

  static void uploadRgba(GLuint texture, int width, int height, const unsigned char* pixels) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  // Two triangles; texture rows run top down.
  static void appendQuad(std::vector<Vertex>& out, const Rect& box, const Color4F& c) {
    float left = box.getMinX(), right = box.getMaxX(), bottom = box.getMinY(), top = box.getMaxY();
    const Vertex topLeft{left, top, c.r, c.g, c.b, c.a, 0, 0}, bottomLeft{left, bottom, c.r, c.g, c.b, c.a, 0, 1};
    const Vertex topRight{right, top, c.r, c.g, c.b, c.a, 1, 0}, bottomRight{right, bottom, c.r, c.g, c.b, c.a, 1, 1};
    out.insert(out.end(), {topLeft, bottomLeft, topRight, topRight, bottomLeft, bottomRight});
  }

  static void pointAttributes() {
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(GLfloat)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(GLfloat)));
  }

  static void setProjection(GLuint program) {
    Mat4 projection = GLProgram::getDesignProjection();
    glUniformMatrix4fv(glGetUniformLocation(program, "u_projection"), 1, GL_FALSE, projection.m);
  }

  void drawVideo() {
    _picture.next(_frame++);
    glUseProgram(_videoProgram);
    setProjection(_videoProgram);
    uploadPlanes(_planeTextures, _picture, _frame == 1, [](GLuint unit, GLuint texture) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, texture);
    });
    glUniform1i(glGetUniformLocation(_videoProgram, "u_y"), 1);
    glUniform1i(glGetUniformLocation(_videoProgram, "u_u"), 2);
    glUniform1i(glGetUniformLocation(_videoProgram, "u_v"), 3);
    glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }

  GLuint _videoProgram = 0, _quadProgram = 0, _vertexArray = 0, _buffer = 0, _iconTexture = 0;
  GLuint _planeTextures[3] = {};
  std::vector<BareLabel> _labels;
  YuvPicture _picture;
  size_t _frame = 0;
};

void beginFrame(GLViewImpl* view) {
  view->makeContextCurrent();
  gtk_gl_area_attach_buffers(GTK_GL_AREA(view->getGLArea()));
}

void clearWindow() {
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A frame's wall time, and the main thread's own CPU time in it (what the layer itself adds
// shows there even when the rasteriser's threads make the wall time).
struct FrameCost {
  double wallMs, cpuMs;
};

FrameCost timed(const std::function<void()>& frame) {
  Clock::time_point start = Clock::now();
  double cpuStart = threadCpuMs();
  frame();
  return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), threadCpuMs() - cpuStart};
}

// One frame as the window draws it, ending when the GL work is done.
FrameCost engineFrame(GLViewImpl* view, const EngineScreen& screen, bool changeTexts, int frame) {
  return timed([&] {
    if (changeTexts) {
      for (Label* label : screen.labels) label->setString(labelText(true, frame));
    }
    beginFrame(view);
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->clean();
    Director::getInstance()->mainLoop(1.0f / 60.0f);
    clearWindow();
    renderer->render();
    glFinish();
  });
}

FrameCost bareFrame(GLViewImpl* view, BareScreen& bare, bool withVideo, bool changeTexts, int frame) {
  return timed([&] {
    if (changeTexts) bare.setTexts(true, frame);
    beginFrame(view);
    clearWindow();
    bare.draw(withVideo);
    glFinish();
  });
}

double median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

void report(const std::string& name, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  double sum = 0.0;
  for (double value : ms) sum += value;
  std::printf("%s_mean: %.2f ms\n", name.c_str(), sum / static_cast<double>(ms.size()));
  std::printf("%s_p50: %.2f ms\n", name.c_str(), ms[ms.size() / 2]);
  std::printf("%s_p95: %.2f ms\n", name.c_str(), ms[ms.size() * 95 / 100]);
}

// Engine and bare frames take turns, so whatever else the machine does weighs on both alike.
void run(const std::string& name, GLViewImpl* view, const EngineScreen& screen, BareScreen& bare, bool withVideo,
         bool changeTexts) {
  screen.video->setVisible(withVideo);
  std::vector<double> engineMs, bareMs, engineCpuMs, bareCpuMs;
  size_t engineAllocations = 0;
  for (int frame = 0; frame < kWarmUpFrames + kTimedFrames; ++frame) {
    if (withVideo) screen.feed->next(screen.video);
    const size_t allocationsBefore = qzbench::processAllocations();
    FrameCost engine = engineFrame(view, screen, changeTexts, frame);
    const size_t allocations = qzbench::processAllocations() - allocationsBefore;
    FrameCost plain = bareFrame(view, bare, withVideo, changeTexts, frame);
    if (frame < kWarmUpFrames) continue;
    engineAllocations += allocations;
    engineMs.push_back(engine.wallMs);
    bareMs.push_back(plain.wallMs);
    engineCpuMs.push_back(engine.cpuMs);
    bareCpuMs.push_back(plain.cpuMs);
  }
  report(name, engineMs);
  report(name + "_bare", bareMs);
  std::printf("%s_ratio: %.2f x bare GL (p50)\n", name.c_str(), median(engineMs) / median(bareMs));
  std::printf("%s_main_thread_cpu_p50: %.2f ms (bare GL %.2f ms)\n", name.c_str(), median(engineCpuMs),
              median(bareCpuMs));
  if (qzbench::allocationsCounted()) {
    std::printf("%s_allocations_per_frame: %.2f (process-wide, the GL driver's included)\n", name.c_str(),
                static_cast<double>(engineAllocations) / kTimedFrames);
  }
  std::fflush(stdout);
}

std::vector<unsigned char> readWindow() {
  std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// How far the bare side's picture is from the engine's: the share of pixels with a channel
// more than a few levels off (labels may sit up to half a pixel apart).
void compareOnce(GLViewImpl* view, const EngineScreen& screen, BareScreen& bare) {
  // The first picture of a stream is shown from the frame after it.
  screen.feed->next(screen.video);
  engineFrame(view, screen, false, 0);
  screen.feed->next(screen.video);
  engineFrame(view, screen, false, 0);
  std::vector<unsigned char> engine = readWindow();
  bareFrame(view, bare, true, false, 0);
  std::vector<unsigned char> plain = readWindow();
  size_t differing = 0;
  for (size_t pixel = 0; pixel < engine.size(); pixel += 4) {
    for (size_t channel = 0; channel < 3; ++channel) {
      if (std::abs(engine[pixel + channel] - plain[pixel + channel]) > 8) {
        ++differing;
        break;
      }
    }
  }
  std::printf("frame_bare_pixels_differing: %.2f %%\n", 100.0 * differing / (engine.size() / 4.0));
}

float labelArea(const EngineScreen& screen) {
  float area = 0.0f;
  for (Label* label : screen.labels) area += label->getContentSize().width * label->getContentSize().height;
  return area;
}

// ---- The video node on a stream ----

constexpr int kStreamPictures = 180;  // 6 s at 30 pictures/s
constexpr int kSideRunPictures = 90;
constexpr auto kPictureInterval = std::chrono::microseconds(33333);
constexpr auto kRenderInterval = std::chrono::microseconds(16667);
constexpr int kWarmUpRenders = 30;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The engine's player thread: the stream at 30 pictures/s through the node's frame slot,
// keeping for each frame that gave a picture when its call returned, without allocating.
class StreamFeeder {
 public:
  StreamFeeder(QZNode* node, const std::vector<std::vector<uint8_t>>& units, int32_t firstSequenceNo)
      : _node(node),
        _units(units),
        _first(firstSequenceNo),
        _readyNs(new std::atomic<int64_t>[units.size()]()),
        _receiveMs(units.size()),
        _thread([this] { feed(); }) {}
  ~StreamFeeder() { _thread.join(); }

  bool done() const { return _done.load(); }
  // When the picture of frame `sequenceNo` was ready; 0 for none.
  int64_t readyNs(int32_t sequenceNo) const {
    const int64_t index = static_cast<int64_t>(sequenceNo) - _first;
    if (index < 0 || index >= static_cast<int64_t>(_units.size())) return 0;
    return _readyNs[index].load(std::memory_order_acquire);
  }
  bool isOurs(int32_t sequenceNo) const {
    return sequenceNo >= _first && sequenceNo < _first + static_cast<int32_t>(_units.size());
  }
  // Call only once done.
  int pictures() const {
    int count = 0;
    for (size_t n = 0; n < _units.size(); ++n) count += _readyNs[n].load() != 0 ? 1 : 0;
    return count;
  }
  const std::vector<double>& receiveMs() const { return _receiveMs; }
  // Allocations on this thread inside the node's frame slot (decoding included).
  size_t allocations() const { return _allocations; }

 private:
  void feed() {
    Clock::time_point due = Clock::now();
    for (size_t n = 0; n < _units.size(); ++n) {
      std::this_thread::sleep_until(due);
      due += kPictureInterval;
      const int64_t before = _node->getPictureHandOver().getPictureCount();
      const size_t allocationsBefore = qzbench::threadAllocations();
      const Clock::time_point start = Clock::now();
      hand(_node, _units[n], _first + static_cast<int32_t>(n));
      _receiveMs[n] = millisecondsSince(start);
      // The first picture of a new size lets the decoder reallocate its buffers.
      if (n > 0) _allocations += qzbench::threadAllocations() - allocationsBefore;
      if (_node->getPictureHandOver().getPictureCount() > before) _readyNs[n].store(nowNs(), std::memory_order_release);
    }
    _done = true;
  }

  QZNode* const _node;
  const std::vector<std::vector<uint8_t>>& _units;
  const int32_t _first;
  std::unique_ptr<std::atomic<int64_t>[]> _readyNs;
  std::vector<double> _receiveMs;
  size_t _allocations = 0;
  std::atomic<bool> _done{false};
  std::thread _thread;
};

double percentile(std::vector<double> values, int percent) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * static_cast<size_t>(percent) / 100)];
}

void printPercentiles(const std::string& name, const std::vector<double>& ms) {
  std::printf("%s_p50: %.2f ms\n", name.c_str(), percentile(ms, 50));
  std::printf("%s_p99: %.2f ms\n", name.c_str(), percentile(ms, 99));
  std::printf("%s_max: %.2f ms\n", name.c_str(), percentile(ms, 100));
}

// The board screen rendered every 16.7 ms while the stream arrives.
void runStream(const std::string& name, GLViewImpl* view, const EngineScreen& screen,
               const std::vector<std::vector<uint8_t>>& units, int32_t firstSequenceNo) {
  QZNode* node = screen.video;
  std::vector<double> renderMs, latencyMs;
  renderMs.reserve(4096);
  latencyMs.reserve(units.size());
  int32_t lastShown = node->getShownSequenceNo();
  int shownPictures = 0, measuredRenders = 0, rendersAfterDone = 0;
  size_t allocationsBefore = 0;
  StreamFeeder feeder(node, units, firstSequenceNo);
  Clock::time_point due = Clock::now();
  for (int render = 0; rendersAfterDone < 2; ++render) {
    if (feeder.done()) ++rendersAfterDone;
    std::this_thread::sleep_until(due);
    due = std::max(due + kRenderInterval, Clock::now());
    if (render == kWarmUpRenders) allocationsBefore = qzbench::processAllocations();
    const double ms = engineFrame(view, screen, false, render).wallMs;
    const int64_t shownAt = nowNs();
    if (render >= kWarmUpRenders && !feeder.done()) {
      renderMs.push_back(ms);
      ++measuredRenders;
    }
    const int32_t shown = node->getShownSequenceNo();
    if (shown == lastShown || !feeder.isOurs(shown)) continue;
    lastShown = shown;
    ++shownPictures;
    const int64_t ready = feeder.readyNs(shown);
    if (ready > 0) latencyMs.push_back(static_cast<double>(shownAt - ready) / 1e6);
  }
  const size_t allocations = qzbench::processAllocations() - allocationsBefore;
  printPercentiles(name + "_ready_to_shown", latencyMs);
  printPercentiles(name + "_render", renderMs);
  printPercentiles(name + "_receive_call", feeder.receiveMs());
  std::printf("%s_pictures: %d count\n", name.c_str(), feeder.pictures());
  std::printf("%s_pictures_never_shown: %d count\n", name.c_str(), feeder.pictures() - shownPictures);
  if (qzbench::allocationsCounted()) {
    std::printf("%s_allocations_per_frame: %.2f (process-wide, the GL driver's included; %zu in %d renders)\n",
                name.c_str(), static_cast<double>(allocations) / std::max(measuredRenders, 1), allocations,
                measuredRenders);
    std::printf("%s_player_thread_allocations_per_picture: %.2f (decoding and hand-over, after the first)\n",
                name.c_str(), static_cast<double>(feeder.allocations()) / static_cast<double>(units.size() - 1));
  }
  std::fflush(stdout);
}

// The hand-over on its own, as the node uses it: the stream decoded on a thread at 30/s, the
// main thread taking at 60/s. Its take never waits for a decode; the copy is what a mailbox
// of picture copies would add to every picture instead.
void runHandOverAlone(const std::string& name, const std::vector<std::vector<uint8_t>>& units) {
  QZVideoPictureHandOver handOver;
  if (!handOver.initialize()) return;
  std::vector<uint8_t> copy(16u << 20);
  std::vector<double> waitUs, copyMs;
  waitUs.reserve(4096);
  copyMs.reserve(units.size());
  std::atomic<bool> done{false};
  std::thread feeder([&] {
    Clock::time_point due = Clock::now();
    for (int n = 0; n < kSideRunPictures && n < static_cast<int>(units.size()); ++n) {
      std::this_thread::sleep_until(due);
      due += kPictureInterval;
      handOver.receive(units[n].data(), static_cast<int>(units[n].size()), n + 1);
    }
    done = true;
  });
  Clock::time_point due = Clock::now();
  while (!done) {
    std::this_thread::sleep_until(due);
    due += kRenderInterval;
    Clock::time_point taken{};
    const Clock::time_point start = Clock::now();
    handOver.takeFresh([&](const QZVideoPictureHandOver::Picture& picture) {
      taken = Clock::now();
      const qz_client::QZCCUDecodedPicture& planes = picture.planes;
      const size_t y = static_cast<size_t>(planes.yStride) * planes.height;
      const size_t uv = static_cast<size_t>(planes.uvStride) * (planes.height / 2);
      if (y + 2 * uv > copy.size()) return;
      std::memcpy(copy.data(), planes.y, y);
      std::memcpy(copy.data() + y, planes.u, uv);
      std::memcpy(copy.data() + y + uv, planes.v, uv);
      copyMs.push_back(millisecondsSince(taken));
    });
    const Clock::time_point waited = taken != Clock::time_point{} ? taken : Clock::now();
    waitUs.push_back(std::chrono::duration<double, std::micro>(waited - start).count());
  }
  feeder.join();
  std::printf("%s_handover_wait_max: %.1f us\n", name.c_str(), percentile(waitUs, 100));
  std::printf("%s_picture_copy_p50: %.2f ms\n", name.c_str(), percentile(copyMs, 50));
  std::fflush(stdout);
}

void runStreams(GLViewImpl* view, const EngineScreen& screen) {
  struct Stream {
    const char* name;
    int width, height, bitrate;
  } streams[] = {{"frame_stream_720p", 1280, 720, 2000000}, {"frame_stream_1080p", 1920, 1080, 4000000}};
  int32_t firstSequenceNo = 1000000;
  screen.video->setVisible(true);
  for (const Stream& stream : streams) {
    const qztool::BoardPictures pictures(stream.width, stream.height);
    const std::vector<std::vector<uint8_t>> units = encode(stream.width, stream.height, kStreamPictures, stream.bitrate,
                                                           [&](int n) { return pictures.picture(n); });
    if (units.empty()) {
      std::fprintf(stderr, "frame: the %dx%d stream cannot be encoded\n", stream.width, stream.height);
      continue;
    }
    size_t bytes = 0;
    for (const std::vector<uint8_t>& unit : units) bytes += unit.size();
    std::printf("%s_stream_bitrate: %.2f Mbit/s\n", stream.name, bytes * 8.0 / (kStreamPictures / 30.0) / 1e6);
    runStream(stream.name, view, screen, units, firstSequenceNo);
    firstSequenceNo += kStreamPictures + 1;
    runHandOverAlone(stream.name, units);
  }
}

}  // namespace

int main() {
  GLViewImpl* view = GLViewImpl::createWithRect("frame bench", Rect(0, 0, kWidth, kHeight));
  view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::SHOW_ALL);
  Director* director = Director::getInstance();
  director->setOpenGLView(view);
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  while (gtk_widget_get_allocated_width(view->getGLArea()) != kWidth && Clock::now() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
  }
  if (!view->makeContextCurrent()) {
    std::fprintf(stderr, "frame: no GL context\n");
    return 1;
  }
  // Like the program, the main thread creates the configuration before the control unit.
  qz_client::QZCCUClientConfig::getInstance();
  FlatFeed feed;
  if (!feed.init()) {
    std::fprintf(stderr, "frame: the flat stream cannot be encoded\n");
    return 1;
  }
  Scene* scene = Scene::create();
  EngineScreen screen = buildEngineScreen(scene, &feed);

  BareScreen bare;
  if (!bare.init()) {
    std::fprintf(stderr, "frame: the bare GL programs do not build\n");
    return 1;
  }
  // The main loop does not run while timing, so the window's own frame clock draws nothing.
  director->runWithScene(scene);
  std::printf("frame_labels: %zu count\n", screen.labels.size());
  std::printf("frame_sprites: %d count\n", kSpriteRows * kSpriteColumns);
  std::printf("frame_label_area_still: %.0f square points\n", labelArea(screen));
  compareOnce(view, screen, bare);
  run("frame_overlay_only", view, screen, bare, false, false);
  run("frame_still", view, screen, bare, true, false);
  run("frame_changing_labels", view, screen, bare, true, true);
  std::printf("frame_label_area_changing: %.0f square points\n", labelArea(screen));
  runStreams(view, screen);
  return 0;
}
