/*
 * Keeps a field's committed text in step between a label and a native edit box that is made on the
 * first tap. A tap copies the committed text into the box and shows it; the box then calls back as
 * its listener, and each callback commits the text before an event goes to the parent view, where
 * one is sent for text. commit is the single place that writes the label, so it needs a successful
 * initWithParam first. In secret mode the label holds only bullets and _secretText holds the real
 * text.
 */
#include "Classes/OSSpecific/Win/QZUIInputBoxImpl.h"

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/OSSpecific/Win/QZUIWindowResize.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

namespace {

const char kBullet[] = "\u2022";

// Adds one bullet per byte, so "abc" gives three; for ASCII text that is also one per character.
std::string bulletsFor(const std::string& text) {
  std::string bullets;
  for (size_t i = 0; i < text.size(); ++i) bullets += kBullet;
  return bullets;
}

}  // namespace

QZUIInputBoxImpl* QZUIInputBoxImpl::create(int tag, cocos2d::Node* owner, QZUIViewCommon* parentView) {
  auto initialise = [&](QZUIInputBoxImpl* impl) { return impl->initWithParam(tag, owner); };
  return QZUI_FINISH_CREATE(new QZUIInputBoxImpl(parentView), initialise, "qz_client_ui::QZUIInputBoxImpl::create");
}

QZUIInputBoxImpl::~QZUIInputBoxImpl() {
  // The window holds a raw pointer to this field, so it is taken out before the members, the
  // window among them, are destroyed.
  if (_window != nullptr) _window->removeListener(this);
}

bool QZUIInputBoxImpl::initWithParam(int tag, cocos2d::Node* owner) {
  static const char* const kFunction = "qz_client_ui::QZUIInputBoxImpl::initWithParam";
  QZLogger::getInstance()->log(QZ_LOG_DEBUG, "QZUIInputBoxImpl::initWithParam");
  _editBoxTag = tag;
  const QZUIDesignParam::EditBoxParam* record = QZUIDesignParam::getInstance()->getEditBoxParam(tag);
  const QZUIDesignParam::Vec2 origin{0.0f, 0.0f};
  // The null test comes first because the second operand already reads record->size.
  if (record == nullptr || !initWithColorFrameParam(&origin, &record->size, {0, 0, 0, 0}, owner)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  _menu = QZUIMenu::createWithParam(origin, record->size, this, this);
  if (_menu == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(_menu);
  _label = QZUIInputLabel::create(tag, _menu, _menu);
  if (_label == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  // The lambda holds a raw `this`, so the callback must not run once the field is gone.
  _label->setCallback([this](cocos2d::Ref* sender) { onLabelTapped(sender); });
  _menu->addChild(_label);
  return true;
}

void QZUIInputBoxImpl::onLabelTapped(cocos2d::Ref* sender) {
  if (sender != _label) return;
  // The window is kept after the first tap. If making it fails, _window stays null and the next
  // tap tries again.
  if (_window == nullptr && !createInputWindow()) return;
  // The text goes in before show, which selects the whole content.
  _window->setText(getText());
  _window->show();
}

bool QZUIInputBoxImpl::createInputWindow() {
  static const char* const kFunction = "qz_client_ui::QZUIInputBoxImpl::createInputWindow";
  const QZUIDesignParam::EditBoxParam* record = QZUIDesignParam::getInstance()->getEditBoxParam(_editBoxTag);
  QZUIWindowResize* service = QZUIWindowResize::getInstance();
  if (record == nullptr || service == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  // The label's anchor is its top-left corner; the box is placed from the design area's top.
  cocos2d::Size size = _label->getContentSize();
  cocos2d::Vec2 world = _label->getParent()->convertToWorldSpace(_label->getPosition());
  // World y grows upwards from the bottom while the box is placed downwards from the top: with a
  // design height of 1536, a world y of 1000 becomes 536.
  cocos2d::Vec2 topLeft(world.x, service->getDesignHeight() - world.y);
  _window = QZUIInputWindow::createWithParam(topLeft, size, record->textFont.fontName, record->textLimit);
  if (_window == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  _window->setSecret(_secret);
  _window->addListener(this);
  _window->setText(getText());
  return true;
}

void QZUIInputBoxImpl::setText(const std::string& text) {
  commit(text);
  if (_window != nullptr) _window->setText(text);
}

std::string QZUIInputBoxImpl::getText() const { return _secret ? _secretText : _label->getText(); }

void QZUIInputBoxImpl::setSecret(bool secret) {
  // Must be read before _secret changes, because getText uses that flag to choose between
  // _secretText and the label. Read afterwards, switching to secret would return the still empty
  // _secretText.
  std::string text = getText();
  _secret = secret;
  _secretText.clear();
  commit(text);
  if (_window != nullptr) _window->setSecret(secret);
}

// Stores the real text only in secret mode, then refreshes the label. The placeholder update must
// come last, as it tests the label's new string.
void QZUIInputBoxImpl::commit(const std::string& text) {
  if (_secret) _secretText = text;
  _label->setText(_secret ? bulletsFor(text) : text);
  _label->updatePlaceholder();
}

void QZUIInputBoxImpl::closeInputWindow() {
  if (_window == nullptr) return;
  // Saved first because the steps below empty the box, and hide makes onEditingDidEnd commit that
  // empty text.
  std::string saved = _window->getText();
  _window->show();
  _window->setLocked(true);
  _window->setText("");
  _window->hide();
  // Has to follow hide: this commit replaces the empty text just committed by the callback. The
  // box then gets the same text back and stays locked.
  commit(saved);
  _window->setText(saved);
}

void QZUIInputBoxImpl::setLocked(bool locked) {
  if (_window != nullptr) _window->setLocked(locked);
}

void QZUIInputBoxImpl::sendTextEvent(int event) {
  // The parameter lives on the stack, so the pointer passed on is good only during the call.
  QZUIControlParamTextEvent param;
  param.event = event;
  QZUIViewCommon::notifyQZUI(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_TEXT_EVENT, &param);
}

void QZUIInputBoxImpl::onEditingDidBegin() { sendTextEvent(QZUIControlParamTextEvent::kWindowShown); }

void QZUIInputBoxImpl::onTextChanged(const std::string& text) {
  // Committed before the event is sent, so that a receiver calling getText already sees the new
  // text.
  commit(text);
  sendTextEvent(QZUIControlParamTextEvent::kTextChanged);
}

void QZUIInputBoxImpl::onEditingDidEnd() {
  // hide reports an end even for a box that was already hidden, so this can run repeatedly; it
  // then just commits the box's current text again.
  commit(_window->getText());
  sendTextEvent(QZUIControlParamTextEvent::kWindowHidden);
}

}  // namespace qz_client_ui
