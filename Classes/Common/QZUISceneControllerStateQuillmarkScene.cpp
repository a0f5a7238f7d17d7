/*
 * Runs the board screen's part of the flow, from the nodes a successful attempt left in the model
 * to the return to the connect screen. entry() switches the design canvas, builds the screen from
 * those nodes and passes the screen's network limit to the model; exit() has the screen drop the
 * nodes and puts the normal canvas back. Nearly every ending goes through leaveBoard. The one
 * value kept here allows a single video delay notice per visit.
 */
#include "Classes/Common/QZUISceneControllerStateQuillmarkScene.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Classes/Common/QZUIDesignParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/Common/QZUISceneController.h"
#include "Classes/Common/QZUISceneControllerStateConnectScene.h"
#include "Classes/Common/QZUISceneFactory.h"
#include "Classes/Common/QZUIViewParam.h"
#include "Classes/Model/QZUIQuillmarkModel.h"
#include "Classes/OSSpecific/QZUIStatusBar.h"
#include "client/QZLogger.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLView.h"

namespace qz_client_ui {

namespace {

constexpr int kNormalFrameTag = 1;
constexpr int kBoardFrameTag = 53;

// The design canvas becomes the size of colour frame `tag`.
void useDesignFrame(int tag) {
  const QZUIDesignParam::ColorFrameParam* frame = QZUIDesignParam::getInstance()->getColorFrameParam(tag);
  cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
  // Without a frame or a view the present canvas simply stays. SHOW_ALL below scales the canvas to
  // fit whole, keeping its proportions.
  if (frame == nullptr || view == nullptr) return;
  view->setDesignResolutionSize(frame->size.width, frame->size.height, cocos2d::ResolutionPolicy::SHOW_ALL);
}

uint16_t limitSeconds(int seconds) {
  // Clamped before narrowing: 70000 becomes 65535 and -5 becomes 0, whereas a bare cast would wrap
  // 70000 round to 4464.
  return uint16_t(std::clamp(seconds, 0, int(std::numeric_limits<uint16_t>::max())));
}

}  // namespace

QZUISceneControllerStateQuillmarkScene* QZUISceneControllerStateQuillmarkScene::getInstance() {
  static QZUISceneControllerStateQuillmarkScene* const instance = new QZUISceneControllerStateQuillmarkScene();
  return instance;
}

void QZUISceneControllerStateQuillmarkScene::leaveBoard(QZUISceneController* controller) {
  // The model gives up its nodes first; the change of state then runs exit(), which tells the
  // board screen to remove them too.
  releaseNodes(controller);
  controller->changeState(this, QZUISceneControllerStateConnectScene::getInstance(),
                          E_QZUI_SCENE_TRANSITION_SLIDE_IN_LEFT);
}

void QZUISceneControllerStateQuillmarkScene::receiveUserStop(QZUISceneController* controller) {
  // The connect screen is already current when this returns; only then does notifyUpdateEvent pass
  // the stop or log-out request to the model.
  leaveBoard(controller);
}

void QZUISceneControllerStateQuillmarkScene::receiveKrtConnectFail(QZUISceneController* controller) {
  // On the board a failure, a full session and a normal finish are treated alike: each just leads
  // back to the connect screen.
  leaveBoard(controller);
}

void QZUISceneControllerStateQuillmarkScene::receiveKrtAuthenticationFail(QZUISceneController* controller) {
  leaveBoard(controller);
}

void QZUISceneControllerStateQuillmarkScene::receiveKrtFinished(QZUISceneController* controller) {
  leaveBoard(controller);
}

// The board UI layer then asks for the operation state and refreshes its menus.
void QZUISceneControllerStateQuillmarkScene::receiveKrtConfigUpdated(QZUISceneController*) {
  QZUIScene* scene = QZUISceneFactory::getCurrentScene();
  // Same path as notifyViewEvent with no parameter, taken without the controller.
  if (scene != nullptr) scene->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CONFIG_UPDATED, nullptr);
}

void QZUISceneControllerStateQuillmarkScene::receiveKrtSessionError(QZUISceneController* controller) {
  leaveBoard(controller);
}

void QZUISceneControllerStateQuillmarkScene::receiveKrtMaxParticipant(QZUISceneController* controller) {
  leaveBoard(controller);
}

void QZUISceneControllerStateQuillmarkScene::receiveKrtVideoDelayed(QZUISceneController* controller) {
  // One notice per visit: entry() sets the allowance to 1, the first delay uses it up, and later
  // delays are ignored until the board is entered again.
  if (videoDelayAllowance_ != 1) return;
  videoDelayAllowance_ = 0;
  sendViewUpdates(controller, {E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIDEO_DELAYED});
}

void QZUISceneControllerStateQuillmarkScene::receiveUserBack(QZUISceneController* controller) {
  leaveBoard(controller);
}

void QZUISceneControllerStateQuillmarkScene::receiveOpenFile(QZUISceneController* controller, const std::string& path) {
  // Lives on the stack, so the pointer handed to the screen is valid only during the call. The
  // connect state sends the same code without a path.
  QZUIViewParamFileName fileName;
  fileName.fileName = path;
  controller->notifyViewEvent(E_QZUI_VIEW_PARAM_UPDATE_TYPE_OPEN_FILE, &fileName);
}

bool QZUISceneControllerStateQuillmarkScene::updateModel(QZUISceneController* controller, int requestCode,
                                                         QZUIControlParam* param) {
  // Start is not in the list, as a session is already running on this screen.
  return passToModel(controller, requestCode, param,
                     {E_QZUI_CONTROL_PARAM_REQUEST_TYPE_INIT_CONFIG, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_MODE,
                      E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PEN_COLOR, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PEN_WIDTH,
                      E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_TOP_MENU,
                      E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_FRAME_ACTION, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_TOUCH,
                      E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_IP, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_STOP,
                      E_QZUI_CONTROL_PARAM_REQUEST_TYPE_LOGOUT, E_QZUI_CONTROL_PARAM_REQUEST_TYPE_NONE},
                     QZ_LOG_WARN, "[QZUI] Invalid Event QuillmarkScene :");
}

void QZUISceneControllerStateQuillmarkScene::entry(QZUISceneController* controller, int transition, bool initial) {
  // start() enters only the connect state this way, so there is nothing to show.
  if (initial) return;
  // In force before the screen is built. If building fails, the change of state in
  // leaveWithoutBoardScreen still runs exit(), which restores the normal canvas.
  useDesignFrame(kBoardFrameTag);
  QZUIQuillmarkModel* model = controller->getModel();
  cocos2d::Scene* scene =
      QZUISceneFactory::createQuillmarkScene(controller, model->getQZNode(), model->getStrokeNode());
  if (scene == nullptr) {
    QZUI_LOG_ERROR("qz_client_ui::QZUISceneControllerStateQuillmarkScene::entry");
    leaveWithoutBoardScreen(controller);
    return;
  }
  showScene(scene, transition);
  // Read after the factory has succeeded, so the current scene is the new board screen and not the
  // one being replaced.
  model->setNetworkLimitTime(limitSeconds(QZUISceneFactory::getCurrentScene()->getNetworkLimitTime()));
  videoDelayAllowance_ = 1;
  QZUIStatusBar::getInstance()->setVisible(false);
}

// No session runs without its board screen: it stops, and a new connect screen shows the
// connection failure.
void QZUISceneControllerStateQuillmarkScene::leaveWithoutBoardScreen(QZUISceneController* controller) {
  stopSession(controller);
  releaseNodes(controller);
  // Called from within entry(), so one changeState runs inside another; this works because the
  // outer one does nothing after entry(). No slide is used, as no board screen was shown.
  controller->changeState(this, QZUISceneControllerStateConnectScene::getInstance(), E_QZUI_SCENE_TRANSITION_NONE);
  // Must follow the change of state: sent earlier, the failure would go to the old screen and not
  // to the new connect screen.
  sendViewUpdates(controller, {E_QZUI_VIEW_PARAM_UPDATE_TYPE_CONNECT_FAIL});
}

void QZUISceneControllerStateQuillmarkScene::exit(QZUISceneController* controller) {
  // The nodes are removed before the screen gets its general exit update.
  sendViewUpdates(controller,
                  {E_QZUI_VIEW_PARAM_UPDATE_TYPE_REMOVE_BOARD_NODES, E_QZUI_VIEW_PARAM_UPDATE_TYPE_EXIT_SCENE});
  useDesignFrame(kNormalFrameTag);
}

}  // namespace qz_client_ui
