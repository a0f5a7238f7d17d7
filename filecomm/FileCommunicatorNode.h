// FileCommunicatorNode: the file-sending service. `send` queues a list of picked files; its
// worker thread (one message per 100 ms wake) sends a picked PDF unchanged or turns up to ten
// pictures into JPEG copies and one PDF in the run's private folder, drives the uploaders and
// reports one result per send. send: main thread; pushMsg: any thread; the rest: the worker.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "client/QZEventWaitHandle.h"
#include "client/QZMutex.h"
#include "client/QZThread.h"
#include "filecomm/FCHttpFileUploaderListener.h"
#include "filecomm/FCJpgCompressor.h"
#include "filecomm/FCPDFConverter.h"
#include "filecomm/FCUploader.h"
#include "filecomm/FileCommunicatorNodeListener.h"

class FileCommunicatorNode : public FCHttpFileUploaderListener {
 public:
  static constexpr long long kMaxFileSize = FCUploader::kMaxFileSize;

  explicit FileCommunicatorNode(FileCommunicatorNodeListener* listener);
  // Stops the worker after the message in hand and waits for it.
  ~FileCommunicatorNode() override;
  FileCommunicatorNode(const FileCommunicatorNode&) = delete;
  FileCommunicatorNode& operator=(const FileCommunicatorNode&) = delete;

  void init();
  // Without a worker the listener hears a file error at once.
  void send(const std::vector<qz_client_ui::QZUIFilePickerFile>& files, const std::string& destination,
            const std::string& passcode);
  void pushMsg(FCMsg* message) override;
  void notifyUploadResult(int result, int responseType, int httpCode) override;

 private:
  static unsigned threadMain(void* argument);
  void runWorker();
  FCMsg* takeMsg();
  void popMsg(FCMsg* message);
  void actSendFile(FCMsgSendFile* message);
  bool preparePicturesPdf(const std::vector<qz_client_ui::QZUIFilePickerFile>& files, std::string& pdfPath);
  bool compressImages(const std::vector<qz_client_ui::QZUIFilePickerFile>& files,
                      std::vector<qz_client_ui::QZUIFilePickerFile>& copies);
  static void removeFailedCopy(const std::string& name);
  static std::string makeTempFileName(const std::string& prefix, const std::string& extension);
  void actReceiveHttpResponse(FCMsgResponse* message);
  void actDeleteTempImageFiles(const std::vector<qz_client_ui::QZUIFilePickerFile>& files);
  void actDeleteCompressedImageFiles(const std::vector<qz_client_ui::QZUIFilePickerFile>& copies);
  void actDeleteInstance(FCMsgDeleteInstance* message);
  void report(int result);

  FileCommunicatorNodeListener* const _listener;
  FCJpgCompressor _jpgCompressor;
  FCPDFConverter _pdfConverter;
  std::vector<std::unique_ptr<FCUploader>> _uploaders;
  std::unique_ptr<QZThread> _worker;
  std::atomic<bool> _running{false};
  int _jpegQuality = 70;

  qz::QZMutex _queueLock;
  std::deque<FCMsg*> _queue;
  // Wakes the worker's 100 ms sleep early at shutdown; set by the worker when it has ended.
  qz::QZEventWaitHandle _stopRequested;
  qz::QZEventWaitHandle _workerEnded;
};
