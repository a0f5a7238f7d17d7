/*
 * Takes picks from the platform picker, checks them and carries them to the main thread, where the
 * result listener hears of them. queuePick logs, checks and appends a pick, then posts one call;
 * deliverFront, run by that call, takes one item from the front, so picks of a kind arrive in the
 * order they were queued. Pictures and documents share this path and differ only in their
 * PickKind, each with its own queue.
 */
#include "Classes/OSSpecific/QZUIFilePickerCommon.h"

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "Classes/Common/QZUIFileType.h"
#include "Classes/OSSpecific/QZUIFilePickerEnumeration.h"
#include "Classes/OSSpecific/Win/QZUIFilePickerImplWin.h"
#include "client/QZLogger.h"
#include "client/QZMutex.h"
#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCScheduler.h"

namespace qz_client_ui {

namespace {

// The files travel along even when the check failed, so the listener has to look at checkCode
// first.
struct CheckedPick {
  int checkCode;
  std::vector<QZUIFilePickerFile> files;
};

// One kind's hand-over to the main thread; the lock is held only to append or take one item.
struct PickQueue {
  qz::QZMutex lock;
  std::deque<CheckedPick> items;
};

PickQueue g_imageQueue;
PickQueue g_documentQueue;
QZUIFilePickerCommonListener* g_resultListener = nullptr;

using Delivery = void (QZUIFilePickerCommonListener::*)(int, const std::vector<QZUIFilePickerFile>&);

// What differs between pictures and documents.
struct PickKind {
  const char* noun;
  const char* notifyFunction;
  const char* deliverFunction;
  size_t maximumFiles;
  std::vector<const char*> extensions;
  PickQueue& queue;
  Delivery delivery;
};

const PickKind kImages = {"Image",
                          "qz_client_ui::QZUIFilePickerCommon::notifyImage",
                          "qz_client_ui::QZUIFilePickerCommon::notifyImageInCocosThread",
                          QZUIFilePickerCommon::kMaximumImages,
                          {QZUI_IMAGE_FILE_EXTENSIONS.begin(), QZUI_IMAGE_FILE_EXTENSIONS.end()},
                          g_imageQueue,
                          &QZUIFilePickerCommonListener::notifyImage};
const PickKind kDocuments = {"Document",
                             "qz_client_ui::QZUIFilePickerCommon::notifyDocument",
                             "qz_client_ui::QZUIFilePickerCommon::notifyDocumentInCocosThread",
                             QZUIFilePickerCommon::kMaximumDocuments,
                             {QZUI_DOCUMENT_FILE_EXTENSIONS.begin(), QZUI_DOCUMENT_FILE_EXTENSIONS.end()},
                             g_documentQueue,
                             &QZUIFilePickerCommonListener::notifyDocument};

// The value is the index, so the names must keep the enumeration's order; 4 or -1 gives "RESULT
// DEFAULT" instead of reading outside the table.
const char* resultName(int result) {
  static const char* const names[] = {"RESULT_OK", "RESULT_FAIL", "RESULT_CANCEL", "RESULT_NONE"};
  return result >= 0 && result < int(std::size(names)) ? names[result] : "RESULT DEFAULT";
}

const char* orientationName(int orientation) {
  static const char* const names[] = {
      "ORIENTAION_UP",           "ORIENTATION_DOWN",          "ORIENTATION_LEFT",          "ORIENTATION_RIGHT",
      "ORIENTATION_UP_MIRRORED", "ORIENTATION_DOWN_MIRRORED", "ORIENTATION_LEFT_MIRRORED", "ORIENTATIN_RIGHT_MIRRORED",
      "ORIENTATION_NONE"};
  return orientation >= 0 && orientation < int(std::size(names)) ? names[orientation] : "ORIENTATION DEFAULT";
}

// The lines carry the public notify function's name from the kind, and show the result as the
// picker gave it, before it is checked.
void logPick(const PickKind& kind, int result, const std::vector<QZUIFilePickerFile>& files) {
  QZLogger* logger = QZLogger::getInstance();
  logger->logAt(QZ_LOG_INFO, kind.notifyFunction, __LINE__, "[Internal] Notify %s from OS::FilePicker : %s", kind.noun,
                resultName(result));
  for (size_t i = 0; i < files.size(); ++i) {
    logger->logAt(QZ_LOG_INFO, kind.notifyFunction, __LINE__,
                  "[Internal] Notify %s from OS::FilePicker : file[%d]: path = %s, orientation = %s", kind.noun, int(i),
                  files[i].path.c_str(), orientationName(files[i].orientation));
  }
}

int checkPick(const PickKind& kind, int result, const std::vector<QZUIFilePickerFile>& files) {
  switch (result) {
    case RESULT_OK:
      break;
    case RESULT_FAIL:
      return CHECK_CODE_READ_ERROR;
    case RESULT_CANCEL:
      return CHECK_CODE_CANCEL;
    default:
      // RESULT_NONE and unknown values end here.
      return CHECK_CODE_OTHER;
  }
  // The count comes before the extensions: one file over the limit is reported as too many even if
  // its extension is unsupported too. Exactly maximumFiles passes.
  if (files.size() > kind.maximumFiles) return CHECK_CODE_TOO_MANY_FILES;
  return QZUIFilePickerCommon::checkExtensions(files, kind.extensions) ? CHECK_CODE_OK
                                                                       : CHECK_CODE_UNSUPPORTED_EXTENSION;
}

// Main thread: one posted call takes exactly one item.
void deliverFront(const PickKind& kind) {
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, kind.deliverFunction, __LINE__,
                                 "[QZUI_IF] QZUIFilePickerCommon::notify%sCocosThread", kind.noun);
  std::optional<CheckedPick> pick;
  {
    std::lock_guard<qz::QZMutex> hold(kind.queue.lock);
    if (kind.queue.items.empty()) return;
    pick = std::move(kind.queue.items.front());
    kind.queue.items.pop_front();
  }
  // The lock is already released here, so a listener that leads to another pick can queue it.
  // Without a listener the pick is dropped, as it has left the queue.
  if (g_resultListener != nullptr) (g_resultListener->*kind.delivery)(pick->checkCode, pick->files);
}

void queuePick(const PickKind& kind, int result, const std::vector<QZUIFilePickerFile>& files) {
  logPick(kind, result, files);
  CheckedPick pick{checkPick(kind, result, files), files};
  {
    std::lock_guard<qz::QZMutex> hold(kind.queue.lock);
    kind.queue.items.push_back(std::move(pick));
  }
  // Posted after the append, so the call finds its item. The lambda keeps only a reference, so
  // kind has to be one of the two program-long constants, never a local.
  cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread([&kind] { deliverFront(kind); });
}

}  // namespace

QZUIFilePickerCommon* QZUIFilePickerCommon::getInstance() {
  static QZUIFilePickerCommon* instance = new QZUIFilePickerCommon();
  return instance;
}

QZUIFilePickerCommon::QZUIFilePickerCommon() : _picker(std::make_unique<QZUIFilePickerImplWin>(this)) {
  // This runs while getInstance is still initialising its static, so init must not lead back into
  // getInstance.
  _picker->init();
}

void QZUIFilePickerCommon::notifyImage(int result, const std::vector<QZUIFilePickerFile>& files) {
  queuePick(kImages, result, files);
}

void QZUIFilePickerCommon::notifyDocument(int result, const std::vector<QZUIFilePickerFile>& files) {
  queuePick(kDocuments, result, files);
}

// The listener is read at delivery, so a change also applies to picks already queued, and those
// delivered while it is null are discarded.
void QZUIFilePickerCommon::setResultListener(QZUIFilePickerCommonListener* listener) { g_resultListener = listener; }

QZUIFilePickerCommonListener* QZUIFilePickerCommon::getResultListener() const { return g_resultListener; }

}  // namespace qz_client_ui
