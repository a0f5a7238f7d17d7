// QZNode: the board's live picture on the board screen. It receives the board's H.264 frames
// from the control unit on the engine's player thread and decodes them there (through its
// picture hand-over); on the main thread it uploads the newest picture as three one-channel
// textures and draws them through a YUV-to-RGB shader, fitted into the window at the
// process-wide zoom and pan, which its view part changes with the pinch and pan gestures. It
// draws in the viewport's clip space and of its parents' transform follows the translation (a
// scene sliding in or out moves the picture with it); black, where there is no picture, goes
// only where the node lies, never over what was drawn beside it.
// Threads: onVideoFrameReceived on the player thread; everything else on the main thread. GL
// work waits for the first draw, so a node may be made and released without a window.
#pragma once

#include <cstdint>

#include "client/QZCCUListener.h"
#include "client/QZCCUQZControl.h"
#include "cocos2d.h"
#include "nodes/QZNodeView.h"
#include "nodes/QZVideoPictureHandOver.h"
#include "nodes/QZViewState.h"

namespace cocos2d {

class QZNode : public Node {
 public:
  // A node on the control unit's instance, initialised and autoreleased; null on failure.
  static QZNode* create();

  explicit QZNode(qz_client::QZCCUQZControl* control);
  ~QZNode() override;

  // The anchor in points is measured from the content's centre.
  void setAnchorPoint(const Vec2& anchorPoint) override;
  const Vec2& getAnchorPoint() const override;
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  // Makes the program (compiled at the first draw) and the decoder, then starts listening for
  // frames. Always true; without a decoder the node stays black.
  bool init() override;

  // Runs during rendering: uploads a fresh picture and draws the latest one, or black.
  void onDraw(const Mat4& transform, uint32_t flags);
  // Fits a picture of width / height `pictureAspect` into the visible size at the current zoom
  // and pan; true when the layout changed.
  bool adjustLayout(float pictureAspect);

  // One frame from the control unit; the frame is the engine's, valid only during the call.
  void onVideoFrameReceived(const qz_client::QZCCUVideoFrameEvent* event);

  void pinchBegan(float x, float y) { view_.pinchBegan(x, y); }
  void pinchMoved(float factor) { view_.pinchMoved(factor); }
  void pinchEnded() { view_.pinchEnded(); }
  void panBegan(float x, float y) { view_.panBegan(x, y); }
  void panMoved(float x, float y) { view_.panMoved(x, y); }
  void panEnded() { view_.panEnded(); }
  // The layout's vertical offset of the picture centre, set by the session model.
  void setLayoutOffsetY(float offset) { view_.setLayoutOffsetY(offset); }
  Rect convertToDrawRect(const Vec2& screenPoint) const { return QZViewState::convertToDrawRect(screenPoint); }
  Rect getDrawRect() const { return view_.getDrawRect(); }

  // How a picture's planes go into the textures. When the chroma stride is half the luma
  // stride, rows go up whole strides wide and the right-edge texture coordinate cuts the
  // padding; otherwise each plane goes up at its own width, its stride as the row length.
  struct UploadPlan {
    bool drawable = false;  // false for a picture that cannot be shown
    int yWidth = 0;
    int yHeight = 0;
    int uvWidth = 0;
    int uvHeight = 0;
    int yRowLength = 0;  // GL_UNPACK_ROW_LENGTH; 0 for rows as wide as the texture
    int uvRowLength = 0;
    float rightEdge = 1.0f;  // texture coordinate u of the quad's right edge
  };
  static UploadPlan planUpload(const qz_client::QZCCUDecodedPicture& picture);

  const QZVideoPictureHandOver& getPictureHandOver() const { return handOver_; }
  // The sequence number of the frame whose picture the textures hold; 0 before the first.
  int32_t getShownSequenceNo() const { return shown_.sequenceNo; }
  // The right-edge texture coordinate the quad is drawn with.
  float getRightEdge() const { return texCoords_[4]; }

 private:
  // What the textures hold: the main thread's own record of the last upload.
  struct Shown {
    bool ready = false;
    int width = 0;
    int height = 0;
    int32_t sequenceNo = 0;
  };
  struct TextureSize {
    int width = 0;
    int height = 0;
  };

  bool prepareGL();
  void upload(const QZVideoPictureHandOver::Picture& picture);
  void uploadPlane(int plane, const uint8_t* pixels, int width, int height, int rowLength);
  // The clip-space matrix for the node at its current layout, `parents` being the rest of the
  // model-view transform it was given.
  Mat4 clipTransform(const Mat4& parents) const;
  void drawPicture(GLProgram* program);
  // Black over the viewport moved by the parents' translation.
  static void clearToBlack(const Mat4& parents);
  void deleteTextures();

  BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
  CustomCommand command_;
  Mat4 drawTransform_;
  uint32_t drawFlags_ = 0;
  GLint positionLocation_ = -1;
  GLint texCoordLocation_ = -1;
  GLint samplerLocations_[3] = {-1, -1, -1};
  GLuint textures_[3] = {};
  TextureSize textureSizes_[3];
  bool glPrepared_ = false;
  GLfloat texCoords_[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
  qz_client::QZCCUQZControl* const control_;
  qz_client::QZCCUListener listener_;
  bool listening_ = false;
  QZVideoPictureHandOver handOver_;
  Shown shown_;
  QZNodeView view_;
};

}  // namespace cocos2d
