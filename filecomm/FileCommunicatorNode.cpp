/*
 * Turns picked files into one PDF and keeps an uploader alive until its last request is answered.
 * Callers and answer handlers only append to a locked queue. A single worker takes one message per
 * turn, and while it runs it alone builds PDFs, changes the list of uploaders and runs their
 * steps, so these need no lock. Answers are matched to an uploader by id, and a delete message
 * ends that uploader's life. Results reach the listener on the worker, except when send finds no
 * worker and reports on its caller's thread. init has to come before send.
 */
#include "filecomm/FileCommunicatorNode.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <new>

#include "Classes/Common/QZUICommon.h"
#include "client/QZCCUClientConfig.h"
#include "client/QZLogger.h"
#include "client/QZStringUtil.h"
#include "client/QZTime.h"
#include "filecomm/FCTempFolder.h"
#include "platform/cocos/CCFileUtils.h"

using qz_client_ui::QZUIFilePickerFile;

#define FC_LOG(level, ...)                                                                                    \
  QZLogger::getInstance()->logAt(level, (std::string("FileCommunicatorNode::") + __func__).c_str(), __LINE__, \
                                 __VA_ARGS__)

namespace {

constexpr int kWakeMs = 100;
constexpr int kLastFileCounter = 0xFFFA;
const char kCameraFolder[] = "MardoKRTCamImage";
int g_fileCounter = 0;

bool isPdf(const std::string& path) { return qz_client_ui::QZUICommon::getExtension(path, 1) == "pdf"; }

// The picked path as the file utilities take it: a network-share "\\" prefix becomes "//".
std::string checkingForm(const std::string& path) {
  // Only the two leading characters change: "\\server\a.pdf" becomes "//server\a.pdf". The result
  // serves the existence check; the upload opens the path as picked.
  std::string form = path;
  if (form.compare(0, 2, "\\\\") == 0) form.replace(0, 2, "//");
  return qz::convertAnsiToUtf8(form);
}

// The file's size, or -1 when it cannot be read (such a file passes the size guard).
long long fileSize(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

}  // namespace

FileCommunicatorNode::FileCommunicatorNode(FileCommunicatorNodeListener* listener)
    : _listener(listener), _stopRequested(1, 0), _workerEnded(1, 0) {}

FileCommunicatorNode::~FileCommunicatorNode() {
  // The wait happens only if a worker was started, since one that did not start would never signal
  // its end. The worker uses the uploaders without a lock, so it must have finished before they
  // are cleared.
  if (_running.exchange(false)) {
    _stopRequested.set();
    _workerEnded.wait(-1);
  }
  _worker.reset();
  // Uploaders go before the queue is emptied: until its destructor has cut the link, an answer
  // handler on the main thread can still push a message, which would then leak.
  _uploaders.clear();
  std::lock_guard<qz::QZMutex> guard(_queueLock);
  for (FCMsg* message : _queue) delete message;
  _queue.clear();
}

void FileCommunicatorNode::init() {
  try {
    _worker = std::make_unique<QZThread>(&FileCommunicatorNode::threadMain);
  } catch (const std::exception& error) {
    FC_LOG(QZ_LOG_ERROR, "%s", error.what());
    return;
  }
  _worker->setName("qz-filesend");
  // The worker reads the flag on entry, so it is set before the start; a worker that did not
  // start clears it again, and sends are then answered at once.
  _running = true;
  _worker->start(this);
  if (!_worker->hasHandle()) {
    _running = false;
    FC_LOG(QZ_LOG_ERROR, "[FC] file-sending worker not started");
  }
}

void FileCommunicatorNode::send(const std::vector<QZUIFilePickerFile>& files, const std::string& destination,
                                const std::string& passcode) {
  FC_LOG(QZ_LOG_DEBUG, "[FC] file send:dst=%s", destination.c_str());
  // Without a worker nothing would take the message from the queue, so the caller gets its result
  // at once.
  if (!_running) {
    FC_LOG(QZ_LOG_ERROR, "[FC] file send without worker");
    report(FC_RESULT_FILE_ERROR);
    return;
  }
  auto* message = new FCMsgSendFile();
  message->files = files;
  message->destination = destination;
  message->passcode = passcode;
  pushMsg(message);
}

// Takes ownership of the message. The worker deletes it after handling, or the destructor does if
// it is still queued.
void FileCommunicatorNode::pushMsg(FCMsg* message) {
  std::lock_guard<qz::QZMutex> guard(_queueLock);
  _queue.push_back(message);
}

// The step and the HTTP code are dropped here; the listener learns only the result number.
void FileCommunicatorNode::notifyUploadResult(int result, int, int) { report(result); }

void FileCommunicatorNode::report(int result) {
  if (_listener != nullptr) _listener->notifyFileCommunicatorResult(result);
}

// ---- worker ----

unsigned FileCommunicatorNode::threadMain(void* argument) {
  auto* node = static_cast<FileCommunicatorNode*>(argument);
  node->runWorker();
  return 0;
}

void FileCommunicatorNode::runWorker() {
  while (_running) {
    // Pushing a message does not signal this event, so a message can wait for a full kWakeMs, and
    // ten queued ones need about ten such waits.
    _stopRequested.wait(kWakeMs);
    if (!_running) break;
    FCMsg* message = takeMsg();
    if (message == nullptr) continue;
    popMsg(message);
    delete message;
  }
  // Has to be the worker's last use of the node, because the destructor goes on to tear it down
  // after this signal.
  _workerEnded.set();
}

FCMsg* FileCommunicatorNode::takeMsg() {
  std::lock_guard<qz::QZMutex> guard(_queueLock);
  if (_queue.empty()) return nullptr;
  FCMsg* message = _queue.front();
  _queue.pop_front();
  return message;
}

void FileCommunicatorNode::popMsg(FCMsg* message) {
  if (message == nullptr) {
    FC_LOG(QZ_LOG_ERROR, "FileCommunicatorNode::popMsg Msg Null");
    return;
  }
  // The kind and the real type must agree; a message where they differ ends in the error log below
  // and is dropped.
  FCMsgSendFile* sendFile = message->kind == FC_MSG_SEND_FILE ? dynamic_cast<FCMsgSendFile*>(message) : nullptr;
  FCMsgResponse* response = message->kind == FC_MSG_RESPONSE ? dynamic_cast<FCMsgResponse*>(message) : nullptr;
  FCMsgDeleteInstance* deletion =
      message->kind == FC_MSG_DELETE_INSTANCE ? dynamic_cast<FCMsgDeleteInstance*>(message) : nullptr;
  if (sendFile != nullptr) return actSendFile(sendFile);
  if (response != nullptr) return actReceiveHttpResponse(response);
  if (deletion != nullptr) return actDeleteInstance(deletion);
  FC_LOG(QZ_LOG_ERROR, "FileCommunicatorNode::popMsg default");
}

void FileCommunicatorNode::actSendFile(FCMsgSendFile* message) {
  const std::vector<QZUIFilePickerFile> files = message->files;
  std::string pdfPath;
  // The first file decides for the whole list: a PDF is sent alone and later entries are ignored,
  // otherwise every entry is treated as a picture. An empty list takes the picture path and fails
  // in compressImages.
  const bool temporary = files.empty() || !isPdf(files.front().path);
  if (!temporary) {
    if (!cocos2d::FileUtils::getInstance()->isFileExist(checkingForm(files.front().path))) {
      FC_LOG(QZ_LOG_ERROR, "[FC] file not found");
      return report(FC_RESULT_FILE_ERROR);
    }
    pdfPath = files.front().path;
  } else if (!preparePicturesPdf(files, pdfPath)) {
    return report(FC_RESULT_FILE_ERROR);
  }
  if (fileSize(pdfPath) > kMaxFileSize) {
    FC_LOG(QZ_LOG_ERROR, "[FC] file too large:%lld", fileSize(pdfPath));
    // No uploader owns the PDF yet, so an assembled one has to be removed here; a picked PDF
    // stays.
    if (temporary) std::remove(pdfPath.c_str());
    return report(FC_RESULT_TOO_LARGE);
  }
  auto uploader = std::make_unique<FCUploader>(this, temporary, message->destination, message->passcode, pdfPath);
  uploader->setUpUserAgent();
  // The raw pointer is taken before the move, which leaves the unique_ptr empty.
  FCUploader* started = uploader.get();
  _uploaders.push_back(std::move(uploader));
  started->send();
}

bool FileCommunicatorNode::preparePicturesPdf(const std::vector<QZUIFilePickerFile>& files, std::string& pdfPath) {
  std::vector<QZUIFilePickerFile> copies;
  const bool compressed = compressImages(files, copies);
  // The camera originals go as soon as compression has ended, even if it failed, so a failed send
  // cannot be repeated from them.
  actDeleteTempImageFiles(files);
  if (!compressed) {
    actDeleteCompressedImageFiles(copies);
    return false;
  }
  pdfPath = makeTempFileName(FCTempFolder::path(), "pdf");
  const bool converted = _pdfConverter.convertPDF(copies, pdfPath);
  actDeleteCompressedImageFiles(copies);
  if (!converted) std::remove(pdfPath.c_str());
  return converted;
}

bool FileCommunicatorNode::compressImages(const std::vector<QZUIFilePickerFile>& files,
                                          std::vector<QZUIFilePickerFile>& copies) {
  std::string quality;
  qz_client::QZCCUClientConfig::getInstance()->copyValue(QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY, &quality);
  // Only the exact text "ON" selects JPEG quality 30; an empty or any other value gives 70.
  _jpegQuality = quality == "ON" ? 30 : 70;
  const std::string& folder = FCTempFolder::path();
  if (folder.empty() || files.empty()) return false;
  for (const QZUIFilePickerFile& file : files) {
    std::string name = makeTempFileName(folder, "jpg");
    if (!_jpgCompressor.compressJpg(_jpegQuality, file.path, name)) {
      // The failed copy is not in the list yet, so it is removed here; the caller removes those
      // finished before it.
      removeFailedCopy(name);
      return false;
    }
    copies.push_back({name, file.orientation});
  }
  return true;
}

// A re-encoding that failed part-way may have left some of the picture's bytes behind.
void FileCommunicatorNode::removeFailedCopy(const std::string& name) {
  // A missing file is no error, as the compressor may have failed before creating it.
  if (std::remove(name.c_str()) == 0) {
    FC_LOG(QZ_LOG_DEBUG, "[FC] Delete compressed jpeg:%s", name.c_str());
  } else if (errno != ENOENT) {
    FC_LOG(QZ_LOG_ERROR, "[FC] Delete compressed jpeg error:%s", name.c_str());
  }
}

// The counter keeps names made in the same millisecond apart. Time 1700000000000 and counter 7
// give "17000000000007.jpg" after the prefix. The counter has no lock and relies on being used by
// the worker only.
std::string FileCommunicatorNode::makeTempFileName(const std::string& prefix, const std::string& extension) {
  int counter = g_fileCounter;
  g_fileCounter = counter >= kLastFileCounter ? 0 : counter + 1;
  return prefix + std::to_string(qz::getCurrentTimeMillis()) + std::to_string(counter) + "." + extension;
}

void FileCommunicatorNode::actReceiveHttpResponse(FCMsgResponse* message) {
  for (const std::unique_ptr<FCUploader>& uploader : _uploaders) {
    // Handling a message may queue an uploader's removal but does not erase it here, so the loop's
    // reference stays valid during the call.
    if (uploader->getUploaderId() == message->uploaderId) return uploader->processResponseMsg(message);
  }
  FC_LOG(QZ_LOG_ERROR, "actReceiveHttpResponse Uploader None");
  report(FC_RESULT_HTTP_ERROR);
}

void FileCommunicatorNode::actDeleteInstance(FCMsgDeleteInstance* message) {
  for (auto it = _uploaders.begin(); it != _uploaders.end(); ++it) {
    if ((*it)->getUploaderId() == message->uploaderId) {
      // Erasing runs the uploader's destructor, which also deletes an assembled PDF.
      _uploaders.erase(it);
      return;
    }
  }
}

// Only camera pictures the client itself left in its private folder are removed; a picture
// picked from anywhere else is never touched.
void FileCommunicatorNode::actDeleteTempImageFiles(const std::vector<QZUIFilePickerFile>& files) {
  const std::string& folder = FCTempFolder::path();
  if (folder.empty()) return;
  const std::string cameraFolder = folder + kCameraFolder + "/";
  for (const QZUIFilePickerFile& file : files) {
    if (!FCTempFolder::isDirectlyInside(file.path, cameraFolder)) continue;
    // The first failure ends the loop, so later camera pictures stay where they are.
    if (std::remove(file.path.c_str()) != 0) {
      FC_LOG(QZ_LOG_ERROR, "[FC] Delete temp image error");
      return;
    }
    FC_LOG(QZ_LOG_DEBUG, "[FC] Delete temp image:%s", file.path.c_str());
  }
}

void FileCommunicatorNode::actDeleteCompressedImageFiles(const std::vector<QZUIFilePickerFile>& copies) {
  const std::string& folder = FCTempFolder::path();
  for (const QZUIFilePickerFile& copy : copies) {
    // A path outside the private folder is not deleted but treated as an error, and either error
    // leaves the remaining copies in place.
    if (!FCTempFolder::isDirectlyInside(copy.path, folder) || std::remove(copy.path.c_str()) != 0) {
      FC_LOG(QZ_LOG_ERROR, "[FC] Delete compressed jpeg error:%s", copy.path.c_str());
      return;
    }
    FC_LOG(QZ_LOG_DEBUG, "[FC] Delete compressed jpeg:%s", copy.path.c_str());
  }
}
