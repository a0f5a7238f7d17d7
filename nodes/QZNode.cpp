/*
 * Shows a video stream as one textured quad, letterboxed in the visible area and converted from
 * YUV to RGB in the fragment shader. Frames enter through the control's listener and go to the
 * hand-over for decoding, while draw only queues a custom command. When the renderer runs that
 * command, onDraw uploads a fresh picture into three plane textures, refits scale and position,
 * clears to black and draws. Scale and position are in clip units, not points, and the textures
 * are created during a draw, not in init.
 */
#include "nodes/QZNode.h"

#include <algorithm>

#include "client/QZLogger.h"
#include "platform/cocos/CCScissorStack.h"

namespace cocos2d {

namespace {

// The quad in the node's own coordinates, which the model-view matrix alone takes to clip
// space: at scale 1 and position 0 it covers the whole viewport. Triangle-strip order.
const GLfloat kQuadPositions[8] = {-1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f};

const char* const kVertexShader =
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

// BT.601 limited range, the coefficients scaled by 256.
const char* const kFragmentShader =
    "#ifdef GL_ES\n"
    "varying lowp vec2 vary_uv;\n"
    "uniform highp sampler2D unif_texture_y;\n"
    "uniform highp sampler2D unif_texture_u;\n"
    "uniform highp sampler2D unif_texture_v;\n"
    "#else\n"
    "varying vec2 vary_uv;\n"
    "uniform sampler2D unif_texture_y;\n"
    "uniform sampler2D unif_texture_u;\n"
    "uniform sampler2D unif_texture_v;\n"
    "#endif\n"
    "void main() {\n"
    "  float y = texture2D(unif_texture_y, vary_uv).r - 0.0625;\n"
    "  float u = texture2D(unif_texture_u, vary_uv).r - 0.5;\n"
    "  float v = texture2D(unif_texture_v, vary_uv).r - 0.5;\n"
    "  float y0 = 298.0 * y;\n"
    "  float r0 = y0 + 409.0 * v;\n"
    "  float g0 = y0 - 100.0 * u - 208.0 * v;\n"
    "  float b0 = y0 + 516.0 * u;\n"
    "#ifdef GL_ES\n"
    "  r0 += 0.5;\n"
    "  g0 += 0.5;\n"
    "  b0 += 0.5;\n"
    "#endif\n"
    "  gl_FragColor = vec4(clamp(r0, 0.0, 255.0) / 255.0, clamp(g0, 0.0, 255.0) / 255.0,\n"
    "                      clamp(b0, 0.0, 255.0) / 255.0, 1.0);\n"
    "}\n";

// Indexed by plane: the order Y, U, V must match the upload calls, since plane n is sampled from
// texture unit n + 1.
const char* const kSamplerNames[3] = {"unif_texture_y", "unif_texture_u", "unif_texture_v"};

// Larger than any picture a board sends (4K), small enough for every texture limit.
constexpr int kMaxPictureSide = 4096;
// planUpload may use a whole stride as the texture width, so this also bounds the luma texture's
// width.
constexpr int kMaxStride = 8192;

QZLogger* logger() { return QZLogger::getInstance(); }

// Rectangles that do not meet give a zero size, not a negative one, which glScissor would reject:
// spans 0..100 and 150..200 give left 150, right 100 and width 0.
Rect overlap(const Rect& a, const Rect& b) {
  const float left = std::max(a.getMinX(), b.getMinX());
  const float bottom = std::max(a.getMinY(), b.getMinY());
  const float right = std::min(a.getMaxX(), b.getMaxX());
  const float top = std::min(a.getMaxY(), b.getMaxY());
  return Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
}

}  // namespace

QZNode* QZNode::create() {
  auto* node = new QZNode(qz_client::QZCCUQZControl::getInstance());
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  logger()->logAt(QZ_LOG_DEBUG, "cocos2d::QZNode::create", __LINE__, "QZNode created");
  return node;
}

QZNode::QZNode(qz_client::QZCCUQZControl* control) : control_(control) {
  command_.func = [this] { onDraw(drawTransform_, drawFlags_); };
  listener_.onVideoFrameReceived = [this](const qz_client::QZCCUVideoFrameEvent* event) {
    onVideoFrameReceived(event);
  };
}

// listening_ is still false when init failed early, so a listener that was never added is not
// removed.
QZNode::~QZNode() {
  // Once the listener is gone no decode can run, so the decoder may go.
  if (listening_) control_->removeListener(&listener_);
  handOver_.close();
  deleteTextures();
}

bool QZNode::init() {
  if (!Node::init()) return false;
  blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
  // The quad runs from -1 to 1 on both axes, hence a size of 2 by 2 clip units whatever the
  // picture's size.
  setContentSize(Size(2.0f, 2.0f));
  setGLProgram(GLProgram::createWithByteArrays(kVertexShader, kFragmentShader));
  // A decoder failure is only logged: init still succeeds, and the node stays black as long as no
  // picture comes.
  if (!handOver_.initialize()) {
    logger()->logAt(QZ_LOG_ERROR, "cocos2d::QZNode::init", __LINE__, "OpenH264 initialize failed");
  }
  // Frames may already arrive from a cast that is still stopping: listen only now that the
  // decoder exists.
  control_->addListener(&listener_);
  listening_ = true;
  return true;
}

// Measures the anchor from the quad's centre, because the quad is centred on the origin instead of
// starting there. With the 2 by 2 size, anchor (0.5, 0.5) gives offset (0, 0) and anchor (0, 0)
// gives (-1, -1), the lower left corner.
void QZNode::setAnchorPoint(const Vec2& anchorPoint) {
  if (anchorPoint == _anchorPoint) return;
  _anchorPoint = anchorPoint;
  _anchorPointInPoints.set((anchorPoint.x - 0.5f) * _contentSize.width, (anchorPoint.y - 0.5f) * _contentSize.height);
  markTransformDirty();
}

const Vec2& QZNode::getAnchorPoint() const { return _anchorPoint; }

// The renderer runs the command after this returns and its callback takes no arguments, so
// transform and flags are kept in members for onDraw.
void QZNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  drawTransform_ = transform;
  drawFlags_ = flags;
  command_.init(_globalZOrder, transform, flags);
  renderer->addCommand(&command_);
}

// Touches no GL state; the picture waits in the hand-over until onDraw takes it.
void QZNode::onVideoFrameReceived(const qz_client::QZCCUVideoFrameEvent* event) {
  if (event == nullptr || event->frame == nullptr) return;
  const CM_VideoPushData* frame = event->frame;
  logger()->logAt(QZ_LOG_DEBUG, "cocos2d::QZNode::onVideoFrameReceived", __LINE__, "onVideoFrameReceived (size: %d)",
                  frame->size);
  handOver_.receive(frame->data, frame->size, frame->sequenceNo);
}

// The parents' part must be worked out before adjustLayout runs: the inverse cancels the node's
// own transform only while scale and position are those of the visit.
void QZNode::onDraw(const Mat4& transform, uint32_t) {
  // The transform was taken with the layout of the visit; the parents' part stays.
  const Mat4 parents = transform * getNodeToParentTransform().getInversed();
  GLProgram* program = getGLProgram();
  if (program == nullptr || !prepareGL()) {
    clearToBlack(parents);
    return;
  }
  program->use();
  handOver_.takeFresh([this](const QZVideoPictureHandOver::Picture& picture) { upload(picture); });
  // shown_ outlives the frame, so a draw without a fresh picture repeats the last one. upload
  // fills it only with positive sizes, which keeps the division below valid.
  if (!shown_.ready) {
    clearToBlack(parents);
    return;
  }
  // The first picture of a stream is shown from the next frame on, once it is laid out.
  if (adjustLayout(static_cast<float>(shown_.width) / static_cast<float>(shown_.height)) && shown_.sequenceNo == 1) {
    clearToBlack(parents);
    return;
  }
  // Taken after adjustLayout, so a new zoom, pan or window size applies in this same frame. The
  // clear comes before the quad and leaves black bars around it.
  program->setUniformsForBuiltins(clipTransform(parents));
  clearToBlack(parents);
  drawPicture(program);
}

// Carries over only the parents' translation, turned from points into clip units: 100 points in an
// 800 point wide area become 100 * 2 / 800 = 0.25. Being the left factor, the shift is not scaled
// by the node's own zoom. With an empty visible area it stays the identity.
Mat4 QZNode::clipTransform(const Mat4& parents) const {
  const Size visible = Director::getInstance()->getVisibleSize();
  Mat4 follow;
  if (visible.width > 0.0f && visible.height > 0.0f) {
    Mat4::createTranslation(parents.m[12] * 2.0f / visible.width, parents.m[13] * 2.0f / visible.height, 0.0f, &follow);
  }
  return follow * getNodeToParentTransform();
}

// Does its work once. A program not yet linked leaves glPrepared_ unset, so the next draw tries
// again; a missing attribute is remembered and keeps the node black.
bool QZNode::prepareGL() {
  if (glPrepared_) return positionLocation_ >= 0 && texCoordLocation_ >= 0;
  GLProgram* program = getGLProgram();
  if (program->getProgram() == 0) return false;
  glPrepared_ = true;
  positionLocation_ = program->getAttribLocation("attr_pos");
  texCoordLocation_ = program->getAttribLocation("attr_uv");
  for (int plane = 0; plane < 3; ++plane) samplerLocations_[plane] = program->getUniformLocation(kSamplerNames[plane]);
  glGenTextures(3, textures_);
  return positionLocation_ >= 0 && texCoordLocation_ >= 0;
}

// Chooses texture sizes for the planes. If the luma stride is exactly twice the chroma stride,
// whole rows are uploaded with their padding and the right edge is cropped by texture coordinate;
// one edge fits all planes because their ratios agree. Width 1900 with strides 2000 and 1000 gives
// an edge of 0.95. Otherwise only the visible width is uploaded and the row length skips the
// padding.
QZNode::UploadPlan QZNode::planUpload(const qz_client::QZCCUDecodedPicture& picture) {
  UploadPlan plan;
  // Chroma has half the luma size, rounded up so that an odd last column keeps its sample: width 5
  // gives 3.
  const int chromaWidth = (picture.width + 1) / 2;
  const bool planesPresent = picture.y != nullptr && picture.u != nullptr && picture.v != nullptr;
  const bool sizeSane =
      picture.width > 0 && picture.height > 0 && picture.width <= kMaxPictureSide && picture.height <= kMaxPictureSide;
  // A stride shorter than the row would make GL read into the following rows and past the plane's
  // end.
  const bool stridesSane = picture.yStride >= picture.width && picture.uvStride >= chromaWidth &&
                           picture.yStride <= kMaxStride && picture.uvStride <= kMaxStride;
  if (!planesPresent || !sizeSane || !stridesSane) return plan;
  plan.drawable = true;
  plan.yHeight = picture.height;
  plan.uvHeight = (picture.height + 1) / 2;
  if (picture.uvStride * 2 == picture.yStride) {
    plan.yWidth = picture.yStride;
    plan.uvWidth = picture.uvStride;
    plan.rightEdge = static_cast<float>(picture.width) / static_cast<float>(picture.yStride);
  } else {
    plan.yWidth = picture.width;
    plan.uvWidth = chromaWidth;
    plan.yRowLength = picture.yStride;
    plan.uvRowLength = picture.uvStride;
  }
  return plan;
}

void QZNode::upload(const QZVideoPictureHandOver::Picture& picture) {
  const qz_client::QZCCUDecodedPicture& planes = picture.planes;
  const UploadPlan plan = planUpload(planes);
  if (!plan.drawable) return;
  // Rows are single bytes per texel and may have any length; with GL's default alignment of 4, a 5
  // byte row would be stepped over as 8 and the picture would skew.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  uploadPlane(0, planes.y, plan.yWidth, plan.yHeight, plan.yRowLength);
  uploadPlane(1, planes.u, plan.uvWidth, plan.uvHeight, plan.uvRowLength);
  uploadPlane(2, planes.v, plan.uvWidth, plan.uvHeight, plan.uvRowLength);
  // Pixel-store state is global to the context, so GL's defaults are put back for other texture
  // uploads.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Entries 4 and 6 are the horizontal coordinates of the strip's last two vertices, the
  // right-hand ones.
  texCoords_[4] = plan.rightEdge;
  texCoords_[6] = plan.rightEdge;
  shown_ = Shown{true, planes.width, planes.height, picture.sequenceNo};
}

void QZNode::uploadPlane(int plane, const uint8_t* pixels, int width, int height, int rowLength) {
  GL::bindTexture2DN(plane + 1, textures_[plane]);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  TextureSize& size = textureSizes_[plane];
  // An unchanged size reuses the texture's storage; only a new size allocates again.
  if (size.width == width && size.height == height) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RED, GL_UNSIGNED_BYTE, pixels);
    return;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // No mipmaps are uploaded, so GL's default minifying filter would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  size = TextureSize{width, height};
}

void QZNode::drawPicture(GLProgram* program) {
  GL::blendFunc(blendFunc_.src, blendFunc_.dst);
  // The shifts need non-negative locations, which onDraw ensures by stopping when prepareGL fails.
  GL::enableVertexAttribs((1u << positionLocation_) | (1u << texCoordLocation_));
  for (int plane = 0; plane < 3; ++plane) {
    GL::bindTexture2DN(plane + 1, textures_[plane]);
    program->setUniformLocationWith1i(samplerLocations_[plane], plane + 1);
  }
  StreamingVertexBuffer* stream = StreamingVertexBuffer::getInstance();
  stream->vertexAttribPointer(positionLocation_, 2, GL_FLOAT, GL_FALSE, 0, kQuadPositions, 4);
  stream->vertexAttribPointer(texCoordLocation_, 2, GL_FLOAT, GL_FALSE, 0, texCoords_, 4);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void QZNode::clearToBlack(const Mat4& parents) {
  const Size visible = Director::getInstance()->getVisibleSize();
  GLView* view = Director::getInstance()->getOpenGLView();
  auto* window = dynamic_cast<GLViewImpl*>(view);
  const float pixelsPerPoint = window != nullptr ? static_cast<float>(window->getScaleFactor()) : 1.0f;
  Rect area = ScissorStack::toFrameBuffer(Rect(parents.m[12], parents.m[13], visible.width, visible.height), view,
                                          pixelsPerPoint);
  // Keeps the clear inside an enclosing clip, so that it does not blacken neighbouring content.
  if (ScissorStack::isActive()) area = overlap(area, ScissorStack::current());
  // glClear ignores matrices and obeys the scissor box, so the box alone limits the black area.
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(area.origin.x), static_cast<GLint>(area.origin.y),
            static_cast<GLsizei>(std::max(0.0f, area.size.width)),
            static_cast<GLsizei>(std::max(0.0f, area.size.height)));
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ScissorStack::apply();
}

// Fits the picture into the visible area and tells whether anything moved. At zoom 1, an aspect of
// 1.6 in a 1000 by 500 window gives scaleX 500 * 1.6 / 1000 = 0.8, leaving 100 points black on
// either side; in an 800 by 800 window scaleY is 0.625.
bool QZNode::adjustLayout(float pictureAspect) {
  const Size visible = Director::getInstance()->getVisibleSize();
  const int width = static_cast<int>(visible.width);
  const int height = static_cast<int>(visible.height);
  // The negated comparison also turns away a NaN aspect.
  if (width <= 0 || height <= 0 || !(pictureAspect > 0.0f)) return false;
  bool changed = false;
  const Vec2 centre(0.5f, 0.5f);
  if (getAnchorPoint() != centre) {
    setAnchorPoint(centre);
    changed = true;
  }
  const float zoom = QZViewState::getZoom();
  const Vec2 pan = QZViewState::getPanOffset();
  float scaleX = zoom;
  float scaleY = zoom;
  if (static_cast<float>(width) / static_cast<float>(height) > pictureAspect) {
    // The window is wider than the picture: the picture fills the height.
    scaleX = zoom * (static_cast<float>(height) * pictureAspect / static_cast<float>(width));
  } else {
    scaleY = zoom * (static_cast<float>(width) / pictureAspect / static_cast<float>(height));
  }
  const Vec2 position(pan.x * 2.0f / static_cast<float>(width), pan.y * 2.0f / static_cast<float>(height));
  // Returns changed, not false, so that a moved anchor alone still counts as a new layout.
  if (getScaleX() == scaleX && getScaleY() == scaleY && getPosition() == position) return changed;
  setScale(scaleX, scaleY);
  setPosition(position);
  return true;
}

void QZNode::deleteTextures() {
  // A zero name means prepareGL never generated textures. Deleting needs a current context, which
  // is not given when the destructor runs outside a draw.
  if (textures_[0] == 0 || !GLContext::makeCurrent()) return;
  for (GLuint texture : textures_) GL::deleteTexture(texture);
}

}  // namespace cocos2d
