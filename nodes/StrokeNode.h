// StrokeNode: the user's pen strokes on the board screen. Each piece of a stroke is drawn at
// once as local ink (one DrawNode per stroke, tagged with the stroke id) and its point is
// sent to the board 0.2 s later through the board-control API; the ink is removed 5 s after
// the stroke ended, or 2 s after the board acknowledged the stroke, whichever comes first.
// Thread contract: everything on the main thread, except the listener slot onNotifyUIEvent
// (control unit's or engine's event thread), which only hands the stroke id over.
#pragma once

#include <map>
#include <memory>
#include <thread>

#include "client/QZCCUListener.h"
#include "cocos2d.h"
#include "nodes/SNStroke.h"
#include "nodes/SNStrokeNodeIF.h"

namespace qz_client {
class QZCCUKRTControl;
}

namespace cocos2d {

class StrokeNode : public Node, public SNStrokeNodeIF {
 public:
  static constexpr float kInkRemovalSeconds = 5.0f;
  static constexpr float kAcknowledgedInkRemovalSeconds = 2.0f;

  // A node over the board-control API (autoreleased); none, with an ERROR line, without one.
  static StrokeNode* createWithKrtControl();
  ~StrokeNode() override;

  // The session model's requests; points in window coordinates, y upwards.
  void beginStroke(int strokeId, const Vec2& point);
  void moveStroke(int strokeId, const Vec2& previous, const Vec2& current);
  void endStroke(int strokeId, const Vec2& previous, const Vec2& last);
  void cancelStroke(int strokeId);
  // Whether some stroke is still being drawn or sent.
  bool isStrokeInProgress() const { return !strokes_.empty(); }

  // SNStrokeNodeIF.
  void sendStroke(int kind, const Rect& place, int strokeId) override;
  void drawLocal(int kind, const Vec2& start, const Vec2& dest, int strokeId) override;
  // Removes the child tagged with the stroke id, if there is one.
  void removeInk(int strokeId) override;
  // Holds a reference on the node until the posted function has run or is dropped.
  void post(std::unique_ptr<StrokeNodeEventData> event) override;
  void postDelayed(std::unique_ptr<StrokeNodeEventData> event, float seconds) override;

  // Handles one event and deletes it.
  void dispatchMessage(std::unique_ptr<StrokeNodeEventData> event);

  // The local ink of a pen state: the colour, and the radius at a zoom, truncated to whole
  // points (0 for a width without a radius).
  static Color4F getInkColor(int mode, int colorNumber);
  static int getInkRadius(int mode, int boardWidth, float zoom);

 private:
  // Cleared by the destructor; a hand-over from another thread checks it on the main thread.
  struct Liveness {};

  explicit StrokeNode(qz_client::QZCCUKRTControl* control);

  void postLine(int type, int strokeId, const Vec2& start, const Vec2& dest);
  SNStroke* findStroke(int strokeId) const;
  void beginStrokeEvent(const StrokeNodeEventData& event);
  void dispatchToStroke(SNStroke* stroke, const StrokeNodeEventData& event);
  void cancelAll(StrokeNodeEventData* event);
  void takePenSnapshot();
  bool isErasing() const;
  bool createInk(SNStroke* stroke);
  void drawLFB(const Vec2& start, const Vec2& dest, int strokeId);
  void scheduleInkRemoval(int strokeId);
  void removeInkAfter(int strokeId, float seconds);
  void onNotifyUIEvent(const qz_client::QZCCUUINotifyEvent* event);

  const std::thread::id mainThread_;
  std::shared_ptr<Liveness> liveness_;
  qz_client::QZCCUKRTControl* const control_;
  qz_client::QZCCUListener listener_;
  int penMode_;
  int penColor_ = 0;
  int penWidth_ = 0;
  std::map<int, std::unique_ptr<SNStroke>> strokes_;
};

}  // namespace cocos2d
