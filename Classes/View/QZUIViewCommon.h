// QZUIViewCommon: the face every widget and screen shares with its parent view. Requests and
// queries climb the chain of parent views until one handles them; the screens override notify
// and get to consume their own, and the top of the chain (a screen without a parent view)
// talks to the controller. Main thread only.
#pragma once

namespace qz_client_ui {

class QZUIControlParam;

class QZUIViewCommon {
 public:
  // `parent` is kept, never released: a parent view owns its children as nodes.
  explicit QZUIViewCommon(QZUIViewCommon* parent) : parent_(parent) {}
  QZUIViewCommon(const QZUIViewCommon&) = delete;
  QZUIViewCommon& operator=(const QZUIViewCommon&) = delete;
  virtual ~QZUIViewCommon() = default;

  // A notification without result; a widget ignores it.
  virtual void relayQZUI(int code, void* param);
  // A request: passed unchanged to the parent view, whose answer it gives; false at the top.
  virtual bool notifyQZUI(int requestCode, QZUIControlParam* param);
  // A query: the same as a request.
  virtual bool notifyGetQZUI(int queryCode, QZUIControlParam* param);

  QZUIViewCommon* getParentView() const { return parent_; }

 private:
  QZUIViewCommon* parent_;
};

}  // namespace qz_client_ui
