// QZUISceneController: the hub between the screens, the session model and the scene flow. The
// views send every request and query up to it; the model sends it view updates and board
// events. It owns the model and keeps the current state (connect, settings or board), which
// reacts to a request first; then the request goes to the model. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Classes/Common/QZUIModelQuillmarkControlIF.h"
#include "Classes/Common/QZUIViewQuillmarkControlIF.h"

namespace qz_client_ui {

class QZUIQuillmarkModel;
class QZUISceneControllerState;

class QZUISceneController : public QZUIViewQuillmarkControlIF, public QZUIModelQuillmarkControlIF {
 public:
  // Creates the session model.
  QZUISceneController();
  ~QZUISceneController() override;
  QZUISceneController(const QZUISceneController&) = delete;
  QZUISceneController& operator=(const QZUISceneController&) = delete;

  // Makes the connect screen, enters the connect state, becomes the model's receiver and the
  // sub-models' owner becomes the model; then runs the connect screen. False, with nothing
  // run, when the connect screen cannot be made.
  bool start();

  // Leaves `from`, makes `to` current and enters it with `transition`
  // (E_QZUI_SCENE_TRANSITION). A null state is refused with the error line.
  void changeState(QZUISceneControllerState* from, QZUISceneControllerState* to, int transition);
  // Makes `state` current without leaving or entering anything: a state whose screen could
  // not be made hands the flow back to the one whose screen is still on display.
  void restoreState(QZUISceneControllerState* state);

  bool notifyUpdateEvent(int requestCode, QZUIControlParam* param) override;
  bool notifyGetEvent(int queryCode, QZUIControlParam* param) override;
  void notifyViewEvent(int viewUpdateCode, QZUIViewParam* param) override;
  void notifyKrtEvent(int event) override;

  // A file handed to the program from outside, for the current state.
  void receiveOpenFile(const std::string& path);

  QZUIQuillmarkModel* getModel() const { return model_.get(); }
  QZUISceneControllerState* getCurrentState() const { return state_; }

 private:
  void dispatchRequest(int requestCode);

  std::unique_ptr<QZUIQuillmarkModel> model_;
  QZUISceneControllerState* state_ = nullptr;
};

}  // namespace qz_client_ui
