// QZCCUKRTControl: what the client uses to act on the board (pen state, stroke points, pages,
// input switching) and to learn the board's state from its info commands. Thread contract:
// everything on the main thread, except processExtCommand, which runs on the engine's event
// thread; the operation state and the input count it writes are read race-free.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "client/QZCCUListener.h"

namespace qz_client {

class QZCCUCommandParser;
class QZCCUQZControl;

enum QZCCUKRTMode {
  QZCCU_KRT_MODE_PEN = 0,
  QZCCU_KRT_MODE_MARKER = 1,
  QZCCU_KRT_MODE_ERASER = 2,
  QZCCU_KRT_MODE_MOVE = 3,  // moving the picture (the session model's own)
  QZCCU_KRT_MODE_NONE = 4,  // the session model's own
};

// The board's eight operation bytes, each 1 (allowed) or 0; the file-upload bytes always agree.
struct QZCCUKRTOperationState {
  uint8_t pageAddition = 1;
  uint8_t pageSwitching = 1;
  uint8_t marker = 1;
  uint8_t pen = 1;
  uint8_t externalInputSwitching = 1;
  uint8_t fileUpload[3] = {1, 1, 1};
};

struct QZCCUKRTColor {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t alpha;
};

class QZCCUKRTControl {
 public:
  static constexpr int kBoardWidth = 1920;
  static constexpr int kBoardHeight = 1080;

  static QZCCUKRTControl* getInstance();

  void setMode(uint8_t mode);
  void setPenColor(uint8_t colorNumber);
  void setPenWidth(uint8_t width);
  uint8_t getMode() const { return mode_; }
  uint8_t getPenColor() const { return penColor_; }
  uint8_t getPenWidth() const { return penWidth_; }

  // One point of a stroke, (x, y) in a picture of viewWidth x viewHeight on screen. Negative
  // coordinates count as 0; a view size of 0 or less sends nothing.
  void sendMouseEvent(int x, int y, int viewWidth, int viewHeight, bool down, int lfbId);
  // The draw command sendMouseEvent sends for the current pen state; empty when it sends none.
  std::string buildMouseEventCommand(int x, int y, int viewWidth, int viewHeight, bool down, int lfbId) const;

  void gotoNextPage();
  void gotoPreviousPage();
  void createNewPage();
  void switchDisplayInput();

  void getOperationState(QZCCUKRTOperationState* state);
  int getConnectedInputNumber() const { return connectedInputNumber_.load(); }
  bool isConnected() const;

  // Listener slot 2: the board's info commands (engine's event thread).
  void processExtCommand(const QZCCUExtCommandEvent* event);

  // "#AARRGGBB" in upper-case hexadecimal.
  static std::string formatColor(const QZCCUKRTColor& color);
  // The colour of a board colour number 1-5; all bytes 0 for any other number.
  static QZCCUKRTColor getBoardColor(int colorNumber);
  // The board width 0, 2, 5 or 10 itself; 0 for any other value.
  static int getBoardWidth(int width);

 private:
  QZCCUKRTControl();
  QZCCUKRTControl(const QZCCUKRTControl&) = delete;
  QZCCUKRTControl& operator=(const QZCCUKRTControl&) = delete;

  struct StrokePoint {
    const char* tool;
    int width;
    std::string color;
    const char* event;
    int x;  // in the board's space
    int y;
  };
  // False when the mode draws nothing or the view has no area (logged).
  bool toStrokePoint(int x, int y, int viewWidth, int viewHeight, bool down, StrokePoint* point) const;
  static std::string serialize(const StrokePoint& point, int lfbId);
  void sendPageCommand(const char* type);
  void send(const std::string& text);
  void readDisplayInput(int connectedInputs);
  void readOperationCondition(const QZCCUCommandParser& parser);

  QZCCUListener listener_;
  QZCCUQZControl* control_ = nullptr;

  uint8_t mode_ = QZCCU_KRT_MODE_MARKER;
  uint8_t penColor_ = 1;
  uint8_t penWidth_ = 2;
  std::mutex operationStateLock_;
  QZCCUKRTOperationState operationState_;
  std::atomic<int> connectedInputNumber_{0};
};

}  // namespace qz_client
