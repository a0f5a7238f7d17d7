/*
 * Sets up the board screen: a plain scene holding the video node, the stroke node and this root
 * layer with its menus. Requests and queries from the children go up to the controller, and view
 * updates come down through updateView to the UI layer. An open-file update also raises a
 * confirmation dialog, whose right button hands the remembered file name to the file picker. The
 * board nodes and the dialog are held as plain pointers and cleared when they are removed.
 */
#include "Classes/View/QZUIQuillmarkScene.h"

#include <vector>

#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/OSSpecific/QZUIFilePickerCommon.h"
#include "Classes/OSSpecific/QZUIFilePickerEnumeration.h"
#include "Classes/View/QZUIModalLayerTwoButton.h"
#include "Classes/View/QZUIQuillmarkUILayer.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "nodes/QZNode.h"
#include "nodes/StrokeNode.h"
#include "platform/cocos/CCScene.h"

namespace qz_client_ui {

namespace {

constexpr int kRootFrame = 53;
constexpr int kOpenFileConfirmation = 118;

// `node` off `scene` with clean-up, when `scene` still holds it.
void detachBoardNode(cocos2d::Node* scene, cocos2d::Node* node) {
  // The membership test makes this harmless for a node that was never added or has already left
  // the scene. Passing true also stops the node's actions and scheduled callbacks.
  if (scene != nullptr && node != nullptr && scene->getChildren().contains(node)) scene->removeChild(node, true);
}

}  // namespace

// Returns the scene and hands the root layer out through `scene`, which is written only on success
// and may be null. Either board node may be null and is then left out.
cocos2d::Scene* QZUIQuillmarkScene::createScene(QZUIViewQuillmarkControlIF* controller, QZUIScene** scene,
                                                cocos2d::QZNode* videoNode, cocos2d::StrokeNode* strokeNode) {
  static const char* const kFunction = "qz_client_ui::QZUIQuillmarkScene::createScene";
  cocos2d::Scene* board = cocos2d::Scene::create();
  if (board == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return nullptr;
  }
  QZUIQuillmarkScene* root = create(controller);
  if (root == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return nullptr;
  }
  // Remembered so that removeBoardNodes can find them later; the scene's child list is what keeps
  // them alive.
  root->videoNode_ = videoNode;
  root->strokeNode_ = strokeNode;
  // Drawn in the order added: the picture, the local ink, the menus and dialogs.
  if (videoNode != nullptr) board->addChild(videoNode);
  if (strokeNode != nullptr) board->addChild(strokeNode);
  board->addChild(root);
  if (scene != nullptr) *scene = root;
  return board;
}

QZUIQuillmarkScene* QZUIQuillmarkScene::create(QZUIViewQuillmarkControlIF* controller) {
  static const char* const kFunction = "qz_client_ui::QZUIQuillmarkScene::create";
  const QZUIDesignParam::ColorFrameParam* frame = QZUIDesignParam::getInstance()->getColorFrameParam(kRootFrame);
  // Checked before the layer is constructed, because the initialiser reads the colour through this
  // pointer.
  if (frame == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return nullptr;
  }
  auto initialise = [frame](QZUIQuillmarkScene* root) { return root->initWithColor(frame->color); };
  return QZUI_FINISH_CREATE(new QZUIQuillmarkScene(controller), initialise, kFunction);
}

bool QZUIQuillmarkScene::initWithColor(const QZUIDesignParam::Color& color) {
  static const char* const kFunction = "qz_client_ui::QZUIQuillmarkScene::initWithColor";
  if (!QZUILayerColor::initWithColor(color)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(kRootFrame);
  // updateView and openFile use this layer without a test, so the build fails when it cannot be
  // created.
  uiLayer_ = QZUIQuillmarkUILayer::create(this, this);
  if (uiLayer_ == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(uiLayer_);
  return true;
}

// Without a controller the request counts as not handled and gives false.
bool QZUIQuillmarkScene::notifyQZUI(int requestCode, QZUIControlParam* param) {
  return controller_ != nullptr && controller_->notifyUpdateEvent(requestCode, param);
}

bool QZUIQuillmarkScene::notifyGetQZUI(int queryCode, QZUIControlParam* param) {
  return controller_ != nullptr && controller_->notifyGetEvent(queryCode, param);
}

// Removing the board nodes is handled here and then passed on to the UI layer as well. Opening a
// file returns early because openFile forwards the update itself, and a break would deliver it
// twice. Other codes go straight to the UI layer.
void QZUIQuillmarkScene::updateView(int viewUpdateCode, QZUIViewParam* param) {
  switch (viewUpdateCode) {
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_REMOVE_BOARD_NODES:
      removeBoardNodes();
      break;
    case E_QZUI_VIEW_PARAM_UPDATE_TYPE_OPEN_FILE:
      openFile(param);
      return;
    default:
      break;
  }
  uiLayer_->updateView(viewUpdateCode, param);
}

// The parent is the scene built by createScene. Removal can destroy the nodes, so both pointers
// are cleared, and a second call then does nothing.
void QZUIQuillmarkScene::removeBoardNodes() {
  detachBoardNode(getParent(), videoNode_);
  detachBoardNode(getParent(), strokeNode_);
  videoNode_ = nullptr;
  strokeNode_ = nullptr;
}

void QZUIQuillmarkScene::openFile(QZUIViewParam* param) {
  displayUploadConfirmation();
  auto* file = QZUI_PARAM_CAST(QZUIViewParamFileName, param, "qz_client_ui::QZUIQuillmarkScene::updateView");
  if (file == nullptr) return;
  // Kept as a copy because the upload happens later, when the right button is pressed.
  fileName_ = file->fileName;
  uiLayer_->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_OPEN_FILE, param);
}

void QZUIQuillmarkScene::displayUploadConfirmation() {
  // One dialog serves at a time. If a second file arrives while it is open, only fileName_
  // changes, and the right button then uploads the newer file.
  if (confirmationDialog_ != nullptr) return;
  confirmationDialog_ = QZUIModalLayerTwoButton::create(kOpenFileConfirmation, this, this);
  if (confirmationDialog_ == nullptr) return;
  // The button presses come back to this object, which compares the sender with
  // confirmationDialog_.
  confirmationDialog_->setCallback(this);
  addChild(confirmationDialog_);
}

// Needs a dialog; both button handlers test for one first. The pointer is cleared so that the next
// open-file update can create a new dialog.
void QZUIQuillmarkScene::removeConfirmationDialog() {
  confirmationDialog_->removeFromParentAndCleanup(true);
  confirmationDialog_ = nullptr;
}

void QZUIQuillmarkScene::onLeftButtonPressed(QZUIViewCommon* dialog) {
  // The cast brings the dialog to the same base type as the argument before the pointers are
  // compared. A press from anything but the current dialog is logged and ignored.
  if (confirmationDialog_ == nullptr || dialog != static_cast<QZUIViewCommon*>(confirmationDialog_)) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkScene::onLeftButtonPressed");
    return;
  }
  removeConfirmationDialog();
}

void QZUIQuillmarkScene::onRightButtonPressed(QZUIViewCommon* dialog) {
  // An empty file name is refused as well, and in that case the dialog stays up.
  if (confirmationDialog_ == nullptr || dialog != static_cast<QZUIViewCommon*>(confirmationDialog_) ||
      fileName_.empty()) {
    QZUI_LOG_ERROR("qz_client_ui::QZUIQuillmarkScene::onRightButtonPressed");
    return;
  }
  // The dialog goes first, so it is already gone when the file picker is notified.
  removeConfirmationDialog();
  uploadFile(fileName_);
}

void QZUIQuillmarkScene::uploadFile(const std::string& path) {
  // Passes the path as a list of one file with an OK result and upright orientation; the file
  // itself is not read here.
  QZUIFilePickerCommon::getInstance()->notifyDocument(RESULT_OK,
                                                      std::vector<QZUIFilePickerFile>{{path, ORIENTATION_UP}});
}

}  // namespace qz_client_ui
