// QZUIQuillmarkUILayer: the board screen's transparent layer over the picture and the ink. It
// holds the menu panels, the tool menu and the board's dialogs; it turns the first finger's
// touches into numbered strokes sent up as touch requests, pinch and pan gestures into frame
// actions, and applies the menu view updates. It opens the picker for the upload buttons and
// shows what the picker and the upload report. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Classes/Common/QZUIViewParam.h"
#include "Classes/OSSpecific/QZUIFilePickerCommonListener.h"
#include "Classes/OSSpecific/QZUIGestureRecognizerCommonListener.h"
#include "Classes/View/QZUILayerColor.h"
#include "Classes/View/QZUIModalLayerCallback.h"

namespace cocos2d {
class Event;
class Touch;
}  // namespace cocos2d

namespace qz_client_ui {

class QZUIBottomMenuLayer;
class QZUIControlParamTopMenu;
class QZUIFilePickerCommon;
class QZUIGestureRecognizerCommon;
class QZUIModalLayer;
class QZUIModalLayerFileCommunication;
class QZUIModalLayerOneButton;
class QZUIToolMenu;
class QZUITopMenuLayer;

class QZUIQuillmarkUILayer : public QZUILayerColor,
                             public QZUIGestureRecognizerCommonListener,
                             public QZUIModalLayerOneButtonCallback,
                             public QZUIFilePickerCommonListener {
 public:
  // Colour frame 54 with both panels and the tool menu, placed in `parentNode`, listening to
  // touches, gestures and picker results; null (logged) when it cannot be built.
  static QZUIQuillmarkUILayer* create(cocos2d::Node* parentNode, QZUIViewCommon* parentView);
  ~QZUIQuillmarkUILayer() override;

  virtual bool initWithParam(int tag, cocos2d::Node* parentNode);

  bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
  void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
  void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;
  void onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event* event) override;

  // The upload buttons open the picker here; every other request goes to the parent.
  bool notifyQZUI(int requestCode, QZUIControlParam* param) override;
  // Query 5 (whether the menus slide) is answered here; every other query goes to the parent.
  bool notifyGetQZUI(int queryCode, QZUIControlParam* param) override;
  // A view update (E_QZUI_VIEW_PARAM_UPDATE_TYPE) from the board scene.
  void updateView(int viewUpdateCode, QZUIViewParam* param);

  void notifyGesture(int type, QZUIGestureEventParam* param) override;
  void onButtonPressed(QZUIViewCommon* dialog) override;
  void notifyImage(int checkCode, const std::vector<QZUIFilePickerFile>& files) override;
  void notifyDocument(int checkCode, const std::vector<QZUIFilePickerFile>& files) override;

  QZUITopMenuLayer* getTopMenu() const { return topMenu_; }
  QZUIBottomMenuLayer* getBottomMenu() const { return bottomMenu_; }
  QZUIToolMenu* getToolMenu() const { return toolMenu_; }
  QZUIModalLayerOneButton* getDelayDialog() const { return delayDialog_; }
  QZUIModalLayer* getPickerCover() const { return pickerCover_; }
  QZUIModalLayerFileCommunication* getUploadingIndicator() const { return uploadingIndicator_; }
  QZUIModalLayerOneButton* getResultDialog() const { return resultDialog_; }
  bool isDrawingBlocked() const { return drawingBlocked_; }
  int getStrokeId() const { return strokeId_; }

 protected:
  explicit QZUIQuillmarkUILayer(QZUIViewCommon* parentView) : QZUILayerColor(parentView) {}

 private:
  enum StrokeState {
    kInside = 0,   // the last touch position was drawable, or there was no touch yet
    kOutside = 1,  // the finger is off the picture or over a menu
  };

  bool addPanelsAndMenu();
  bool addTouchEventListener();
  // Request 0: every visit starts with the marker, black, width 30.
  void initViewConfig();

  // The tool mode through query 0; false (logged) when the query is refused.
  bool readToolMode(int* mode);
  void beganStroke(cocos2d::Touch* touch);
  void movedStroke(cocos2d::Touch* touch);
  void endedStroke(cocos2d::Touch* touch);
  bool isDrawablePoint(const cocos2d::Vec2& point);
  bool isInDrawRect(const cocos2d::Vec2& point);
  bool isOnMenuOrDialog(const cocos2d::Vec2& point) const;
  // Where the step from the drawable `inside` to `outside` crosses the picture's edge;
  // `inside` itself when it crosses none.
  cocos2d::Vec2 getDrawRectEdgePoint(const cocos2d::Vec2& inside, const cocos2d::Vec2& outside);
  void notifyStrokeEvent(int type, int strokeId, const cocos2d::Vec2& from, const cocos2d::Vec2& to);

  bool overlayBlocksGestures() const;
  void updateBottomMenu(QZUIViewParam* param);
  void updateTopMenu(QZUIViewParam* param);
  void updateViewMode(QZUIViewParam* param);
  void showVideoDelayDialog();

  bool openPicker(QZUIControlParamTopMenu* request);
  // Shows the cover, or keeps the one shown.
  void showPickerCover();
  void removePickerCover();
  void takePickerResult(int checkCode, const std::vector<QZUIFilePickerFile>& files, int limit,
                        const std::string& formats);
  void requestFileUpload(const std::vector<QZUIFilePickerFile>& files);
  void displayFilePickerError(int checkCode, int limit, const std::string& formats);
  void displayFileCommunicationResult(QZUIViewParam* param);
  void displayResultDialog(int labelTag, const std::string& text);
  void closeFilePicker();

  QZUITopMenuLayer* topMenu_ = nullptr;
  QZUIBottomMenuLayer* bottomMenu_ = nullptr;
  QZUIToolMenu* toolMenu_ = nullptr;
  QZUIGestureRecognizerCommon* gestureRecognizer_ = nullptr;
  QZUIModalLayerOneButton* delayDialog_ = nullptr;
  QZUIFilePickerCommon* filePicker_ = nullptr;
  QZUIModalLayer* pickerCover_ = nullptr;
  QZUIModalLayerFileCommunication* uploadingIndicator_ = nullptr;
  QZUIModalLayerOneButton* resultDialog_ = nullptr;
  StrokeState strokeState_ = kInside;
  bool drawingBlocked_ = true;
  int strokeId_ = 0;
};

}  // namespace qz_client_ui
