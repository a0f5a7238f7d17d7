// QZUIQuillmarkModel: the board session's model. The scene controller hands it every request
// and query of the views; it acts on the board-control API, the control unit, the client
// configuration, the file-sending node and the two board nodes, and reports view updates and
// board events to the controller (the receiver). Threads: the main thread, except
// onNotifyUIEvent (control unit's or engine's event thread) and notifyFileCommunicatorResult
// (file-sending worker), which only queue the item and post its dispatch to the main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIModelIF.h"
#include "Classes/Common/QZUIModelQuillmarkControlIF.h"
#include "Classes/Model/QZUIBottomMenuModel.h"
#include "Classes/Model/QZUIQuillmarkUIFrameModel.h"
#include "Classes/Model/QZUITopMenuModel.h"
#include "client/QZCCUListener.h"
#include "filecomm/FileCommunicatorNode.h"
#include "filecomm/FileCommunicatorNodeListener.h"

namespace cocos2d {
class QZNode;
class StrokeNode;
}  // namespace cocos2d

namespace qz_client_ui {

class QZUIQuillmarkModel : public QZUIModelIF, public FileCommunicatorNodeListener {
 public:
  // Creates the board-control API, registers with the control unit and starts file sending.
  QZUIQuillmarkModel();
  ~QZUIQuillmarkModel() override;
  QZUIQuillmarkModel(const QZUIQuillmarkModel&) = delete;
  QZUIQuillmarkModel& operator=(const QZUIQuillmarkModel&) = delete;

  // The controller that gets every view update and board event (not owned; process-wide, so
  // events posted before a model is gone still find it). Set by the controller's start.
  static void setReceiver(QZUIModelQuillmarkControlIF* receiver);

  // A request (E_QZUI_CONTROL_PARAM_REQUEST_TYPE) and a query (E_QZUI_CONTROL_PARAM_GET_TYPE,
  // answered in the parameter). A missing parameter or one of another class is refused.
  bool update(int requestCode, QZUIControlParam* param);
  bool get(int queryCode, QZUIControlParam* param);

  // QZUIModelIF: a view update passed on to the receiver; false without one.
  bool updateView(int viewUpdateCode, QZUIViewParam* param) override;
  // Type 0 with a QZUIQZControlParamBottomMenu sets the board's pen state. Always false.
  bool updateQZController(int type, QZUIQZControlParam* param) override;

  // The reconnection time limit of the running connection, in seconds.
  void setNetworkLimitTime(uint16_t seconds);

  // The two board nodes, held (retained) from create to remove; a create replaces a node
  // still held. The board scene adds the held nodes to itself.
  void createQZNode();
  void createStrokeNode();
  void removeQZNode();
  void removeStrokeNode();
  cocos2d::QZNode* getQZNode() const { return videoNode_; }
  cocos2d::StrokeNode* getStrokeNode() const { return strokeNode_; }

  // Whether the control unit is casting.
  bool isConnectedQZServer() const;

  // The controller's start makes the model the owner of the three sub-models through it.
  QZUIQuillmarkUIFrameModel& getUIFrameModel() { return uiFrameModel_; }

  // The control unit's UI notification as a board event, queued for dispatchEvent.
  void onNotifyUIEvent(const qz_client::QZCCUUINotifyEvent* event);
  // FileCommunicatorNodeListener: one send's FCResult, queued for
  // dispatchFileCommunicationResult.
  void notifyFileCommunicatorResult(int result) override;

  // Main thread, one posted call per queued item: the front board event to the receiver's
  // notifyKrtEvent, and the front file result as view update 10.
  static void dispatchEvent();
  static void dispatchFileCommunicationResult();

 private:
  bool setInitConfig(QZUIControlParam* param);
  bool setMode(QZUIControlParam* param);
  bool setPenColor(QZUIControlParam* param);
  bool setPenWidth(QZUIControlParam* param);
  bool setTopMenu(QZUIControlParam* param);
  bool setFrameAction(QZUIControlParam* param);
  bool pinchFrame(const QZUIControlParamFrameActionPinch& pinch);
  bool panFrame(const QZUIControlParamFrameActionPan& pan);
  bool setTouch(QZUIControlParam* param);
  bool setIPAddress(QZUIControlParam* param);
  bool setPasscode(QZUIControlParam* param);
  bool setMenuChange(QZUIControlParam* param);
  bool uploadFiles(QZUIControlParam* param);
  bool setSetting(QZUIControlParam* param);
  void updateIPHistory();

  static bool getConfig(QZUIControlParam* param);
  static bool getIPAddress(QZUIControlParam* param);
  static bool getLoginState(QZUIControlParam* param);
  static bool getOperationState(QZUIControlParam* param);
  bool getDrawRect(QZUIControlParam* param);
  bool getStrokeState(QZUIControlParam* param);
  static void readConfig(QZUIControlParamConfig* config);
  static void readOperationState(QZUIControlParamOperationState* state);

  void refreshBottomMenu();
  void refreshTopMenu();

  cocos2d::QZNode* videoNode_ = nullptr;
  cocos2d::StrokeNode* strokeNode_ = nullptr;
  std::unique_ptr<FileCommunicatorNode> fileCommunicator_;
  std::unique_ptr<qz_client::QZCCUListener> listener_;
  QZUITopMenuModel topMenuModel_;
  QZUIBottomMenuModel bottomMenuModel_;
  QZUIQuillmarkUIFrameModel uiFrameModel_{bottomMenuModel_, topMenuModel_};
};

}  // namespace qz_client_ui
