#include "filecomm/FileCommunicatorNode.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client/QZLogger.h"
#include "filecomm/FCTempFolder.h"
#include "platform/cocos/CCDirector.h"
#include "tests/filecomm/FCTestPictures.h"
#include "tests/support/TestSupport.h"
#include "tools/board-sim/FileApiServer.h"

using boardsim::FileApiConfig;
using boardsim::FileApiRequest;
using boardsim::FileApiServer;
using boardsim::FileApiStep;
using qz_client_ui::QZUIFilePickerFile;

namespace {

const char kPasscode[] = "pass-1234";

class ResultSink : public FileCommunicatorNodeListener {
 public:
  void notifyFileCommunicatorResult(int result) override {
    std::lock_guard<std::mutex> guard(lock_);
    results_.push_back(result);
  }
  std::vector<int> results() const {
    std::lock_guard<std::mutex> guard(lock_);
    return results_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<int> results_;
};

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

void makeSparseFile(const std::string& path, off_t size) {
  int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "%PDF-1.4\n", 9), 9);
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
}

class FileCommunicatorNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cocos2d::Director::getInstance();
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    node.init();
  }
  void TearDown() override { cocos2d::network::HttpClient::destroyInstance(); }

  std::string host() const { return "127.0.0.1:" + std::to_string(server.port()); }

  std::string makePictureFile(const std::string& name, unsigned char red) {
    std::string path = folder.file(name);
    fctest::Picture picture = fctest::makePicture(64, 48, {red, 40, 200});
    EXPECT_TRUE(FCJpegEncoder::writeFile(picture.pixels(), 90, path));
    return path;
  }

  // Sends and runs frames until the one result arrives, then a little longer for a second one.
  std::vector<int> sendAndWait(const std::vector<QZUIFilePickerFile>& files, bool untilDeleted = true) {
    node.send(files, host(), kPasscode);
    size_t expectedRequests = 0;
    bool done = qztest::waitUntil(
        [&] {
          cocos2d::Director::getInstance()->mainLoop(0.016f);
          if (sink.results().empty()) return false;
          std::vector<FileApiRequest> requests = server.requests();
          expectedRequests = requests.size();
          return !untilDeleted || requests.empty() || requests.back().step == FileApiStep::kDelete ||
                 requests.back().step == FileApiStep::kCapability || requests.back().step == FileApiStep::kServices;
        },
        std::chrono::milliseconds(20000));
    EXPECT_TRUE(done);
    qztest::waitUntil(
        [&] {
          cocos2d::Director::getInstance()->mainLoop(0.016f);
          return false;
        },
        std::chrono::milliseconds(400));
    EXPECT_EQ(server.requests().size(), expectedRequests);
    return sink.results();
  }

  const FileApiRequest* putRequest() {
    puts_ = server.requests();
    for (const FileApiRequest& request : puts_) {
      if (request.step == FileApiStep::kPut) return &request;
    }
    return nullptr;
  }

  qztest::TempDir folder;
  FileApiConfig config;
  FileApiServer server{config};
  ResultSink sink;
  FileCommunicatorNode node{&sink};
  std::vector<FileApiRequest> puts_;
};

TEST_F(FileCommunicatorNodeTest, APickedPdfIsSentUnchangedAndKept) {
  std::string pdf = folder.file("Minutes.PDF");
  qztest::writeFile(pdf, "%PDF-1.4\npicked document\n%%EOF\n");
  EXPECT_EQ(sendAndWait({{pdf, 0}, {folder.file("ignored.png"), 0}}), std::vector<int>{FC_RESULT_SENT});
  const FileApiRequest* put = putRequest();
  ASSERT_NE(put, nullptr);
  EXPECT_EQ(put->body, qztest::readFile(pdf));
  EXPECT_EQ(server.requests().size(), 5u);
  EXPECT_TRUE(qztest::fileExists(pdf));
}

TEST_F(FileCommunicatorNodeTest, AMissingPdfIsAFileErrorWithoutAnyRequest) {
  EXPECT_EQ(sendAndWait({{folder.file("gone.pdf"), 0}}), std::vector<int>{FC_RESULT_FILE_ERROR});
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(FileCommunicatorNodeTest, TenPicturesBecomeOneTenPagePdfAndNoTemporaryFileRemains) {
  std::vector<QZUIFilePickerFile> pictures;
  for (int i = 0; i < 10; ++i) pictures.push_back({makePictureFile("p" + std::to_string(i) + ".jpg", 20 * i), 0});
  EXPECT_EQ(sendAndWait(pictures), std::vector<int>{FC_RESULT_SENT});
  const FileApiRequest* put = putRequest();
  ASSERT_NE(put, nullptr);
  qztest::writeFile(folder.file("received.pdf"), put->body);
  std::string info = fctest::runCommand("pdfinfo " + folder.file("received.pdf"));
  EXPECT_NE(info.find("Pages:           10"), std::string::npos) << info;
  EXPECT_TRUE(filesIn(FCTempFolder::path()).empty());
  for (const QZUIFilePickerFile& picture : pictures) EXPECT_TRUE(qztest::fileExists(picture.path));
}

TEST_F(FileCommunicatorNodeTest, AnUndecodablePictureStopsTheSendAndRemovesTheCopies) {
  std::vector<QZUIFilePickerFile> pictures = {{makePictureFile("a.jpg", 10), 0}, {makePictureFile("b.jpg", 90), 0}};
  qztest::writeFile(folder.file("c.jpg"), "not a picture");
  pictures.push_back({folder.file("c.jpg"), 0});
  EXPECT_EQ(sendAndWait(pictures), std::vector<int>{FC_RESULT_FILE_ERROR});
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(filesIn(FCTempFolder::path()).empty());
}

TEST_F(FileCommunicatorNodeTest, AnEmptyListIsAFileError) {
  EXPECT_EQ(sendAndWait({}), std::vector<int>{FC_RESULT_FILE_ERROR});
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(FileCommunicatorNodeTest, TheSizeGuardPasses100MiBAndRefusesOneByteMore) {
  std::string largest = folder.file("largest.pdf");
  makeSparseFile(largest, FileCommunicatorNode::kMaxFileSize + 1);
  EXPECT_EQ(sendAndWait({{largest, 0}}), std::vector<int>{FC_RESULT_TOO_LARGE});
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(qztest::fileExists(largest));
}

TEST(FileCommunicatorNodeSizeTest, AFileOfExactly100MiBIsAnnouncedToTheBoard) {
  cocos2d::Director::getInstance();
  qztest::TempDir folder;
  FileApiConfig config;
  config.remainingPages = 0;  // the board refuses before the PUT: no 100 MiB are moved
  FileApiServer server(config);
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  ResultSink sink;
  FileCommunicatorNode node(&sink);
  node.init();
  std::string pdf = folder.file("exact.pdf");
  makeSparseFile(pdf, FileCommunicatorNode::kMaxFileSize);
  node.send({{pdf, 0}}, "127.0.0.1:" + std::to_string(server.port()), kPasscode);
  ASSERT_TRUE(qztest::waitUntil(
      [&] {
        cocos2d::Director::getInstance()->mainLoop(0.016f);
        return server.requests().size() == 4;
      },
      std::chrono::milliseconds(10000)));
  EXPECT_EQ(server.requests()[2].body, "{\"type\":\"pdf\",\"size\":104857600}");
  EXPECT_EQ(sink.results(), std::vector<int>{FC_RESULT_HTTP_ERROR});
  cocos2d::network::HttpClient::destroyInstance();
}

TEST_F(FileCommunicatorNodeTest, TheQualitySettingOnGives30AndAnythingElse70) {
  struct Case {
    const char* setting;
    int quality;
  };
  const Case cases[] = {{"ON", 30}, {"on", 70}, {"OFF", 70}, {"", 70}};
  std::string picture = makePictureFile("q.jpg", 120);
  auto* configuration = qz_client::QZCCUClientConfig::getInstance();
  for (const Case& item : cases) {
    SCOPED_TRACE(item.setting);
    configuration->setValue(QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY, item.setting);
    size_t before = sink.results().size();
    node.send({{picture, 0}}, host(), kPasscode);
    ASSERT_TRUE(qztest::waitUntil(
        [&] {
          cocos2d::Director::getInstance()->mainLoop(0.016f);
          return sink.results().size() > before;
        },
        std::chrono::milliseconds(10000)));
    EXPECT_EQ(node.getJpegQuality(), item.quality);
  }
}

TEST_F(FileCommunicatorNodeTest, AnAnswerForAnUnknownUploaderIsAnHttpError) {
  auto* answer = new FCMsgResponse();
  answer->uploaderId = 4242;
  node.pushMsg(answer);
  ASSERT_TRUE(qztest::waitUntil([&] { return !sink.results().empty(); }));
  EXPECT_EQ(sink.results(), std::vector<int>{FC_RESULT_HTTP_ERROR});
}

// Records when each result arrived.
class TimedSink : public FileCommunicatorNodeListener {
 public:
  void notifyFileCommunicatorResult(int) override {
    std::lock_guard<std::mutex> guard(lock);
    times.push_back(std::chrono::steady_clock::now());
  }
  std::mutex lock;
  std::vector<std::chrono::steady_clock::time_point> times;
};

TEST(FileCommunicatorNodeWorkerTest, TwoMessagesQueuedTogetherAreHandledOneWakeApart) {
  TimedSink sink;
  FileCommunicatorNode node(&sink);
  node.init();
  for (int id : {5001, 5002}) {
    auto* answer = new FCMsgResponse();
    answer->uploaderId = id;
    node.pushMsg(answer);
  }
  ASSERT_TRUE(qztest::waitUntil([&] {
    std::lock_guard<std::mutex> guard(sink.lock);
    return sink.times.size() == 2;
  }));
  std::lock_guard<std::mutex> guard(sink.lock);
  EXPECT_GE(sink.times[1] - sink.times[0], std::chrono::milliseconds(90));
}

TEST(FileCommunicatorNodeWorkerTest, ANodeWithoutWorkerAnswersAtOnce) {
  ResultSink sink;
  FileCommunicatorNode node(&sink);
  node.send({{"/nonexistent.pdf", 0}}, "127.0.0.1", kPasscode);
  EXPECT_EQ(sink.results(), std::vector<int>{FC_RESULT_FILE_ERROR});
}

TEST_F(FileCommunicatorNodeTest, OnlyCameraPicturesInThePrivateFolderAreRemoved) {
  std::string cameraFolder = FCTempFolder::path() + "MardoKRTCamImage";
  ASSERT_EQ(mkdir(cameraFolder.c_str(), 0700), 0);
  std::string camera = cameraFolder + "/shot.jpg";
  fctest::Picture picture = fctest::makePicture(32, 32, {1, 2, 3});
  ASSERT_TRUE(FCJpegEncoder::writeFile(picture.pixels(), 90, camera));
  // A picked picture whose path merely contains the camera folder's name is left alone.
  ASSERT_EQ(mkdir(folder.file("MardoKRTCamImage").c_str(), 0700), 0);
  std::string lookalike = folder.file("MardoKRTCamImage/shot.jpg");
  ASSERT_TRUE(FCJpegEncoder::writeFile(picture.pixels(), 90, lookalike));
  EXPECT_EQ(sendAndWait({{camera, 0}, {lookalike, 0}}), std::vector<int>{FC_RESULT_SENT});
  EXPECT_FALSE(qztest::fileExists(camera));
  EXPECT_TRUE(qztest::fileExists(lookalike));
  rmdir(cameraFolder.c_str());
}

}  // namespace

namespace {

TEST(FileCommunicatorNodeLogTest, NoLogLineCarriesThePasscode) {
  qztest::TempDir data;
  qztest::useDataFolder(data.path());
  QZLogger::getInstance()->open();
  cocos2d::Director::getInstance();
  FileApiServer server{FileApiConfig()};
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  ResultSink sink;
  FileCommunicatorNode node(&sink);
  node.init();
  std::string pdf = data.file("doc.pdf");
  qztest::writeFile(pdf, "%PDF-1.4\n%%EOF\n");
  node.send({{pdf, 0}}, "127.0.0.1:" + std::to_string(server.port()), kPasscode);
  std::string logPath = QZLogger::getInstance()->getLogPath();
  ASSERT_FALSE(logPath.empty());
  ASSERT_TRUE(qztest::waitUntil(
      [&] {
        cocos2d::Director::getInstance()->mainLoop(0.016f);
        return qztest::readFile(logPath).find("[FC] ResponseDeleteServices:1 code[200]") != std::string::npos;
      },
      std::chrono::milliseconds(10000)));
  std::string log = qztest::readFile(logPath);
  EXPECT_NE(log.find("[FC] PUT Uri:"), std::string::npos);
  EXPECT_EQ(log.find(kPasscode), std::string::npos);
  EXPECT_EQ(sink.results(), std::vector<int>{FC_RESULT_SENT});
  cocos2d::network::HttpClient::destroyInstance();
}

}  // namespace
