/*
 * Wraps the platform's text field in a transparent frame taken from an edit-box record.
 * initWithParam looks up the record, sizes the frame and creates the platform field inside it; the
 * text methods then hand straight over to that field. They do not check for null, so they may be
 * called only on a box that create has returned.
 */
#include "Classes/View/QZUIInputBox.h"

#include "Classes/Common/QZUIParamCheck.h"
#include "Classes/View/QZUIWidgetCreate.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

QZUIInputBox* QZUIInputBox::create(int tag, cocos2d::Node* parentNode, QZUIViewCommon* parentView) {
  QZLogger::getInstance()->log(QZ_LOG_DEBUG, "QZUIInputBox::create");
  auto initialise = [&](QZUIInputBox* box) { return box->initWithParam(tag, parentNode); };
  return QZUI_FINISH_CREATE(new QZUIInputBox(parentView), initialise, "qz_client_ui::QZUIInputBox::create");
}

bool QZUIInputBox::initWithParam(int tag, cocos2d::Node* parentNode) {
  static const char* const kFunction = "qz_client_ui::QZUIInputBox::initWithParam";
  QZLogger::getInstance()->log(QZ_LOG_DEBUG, "QZUIInputBox::initWithParam");
  const QZUIDesignParam::EditBoxParam* record = QZUIDesignParam::getInstance()->getEditBoxParam(tag);
  // The record supplies place and size but the colour is fixed here: alpha 0 keeps the frame
  // itself invisible.
  if (record == nullptr || !initWithColorFrameParam(&record->position, &record->size, {0, 0, 0, 0}, parentNode)) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  setTag(tag);
  // The field gets this box as both its parent node and its parent view, so its events come here
  // before they go further up.
  _impl = QZUIInputBoxImpl::create(tag, this, this);
  if (_impl == nullptr) {
    QZUI_LOG_ERROR(kFunction);
    return false;
  }
  addChild(_impl);
  return true;
}

std::string QZUIInputBox::getText() const { return _impl->getText(); }

void QZUIInputBox::setText(const std::string& text) { _impl->setText(text); }

void QZUIInputBox::setSecret(bool secret) { _impl->setSecret(secret); }

}  // namespace qz_client_ui
