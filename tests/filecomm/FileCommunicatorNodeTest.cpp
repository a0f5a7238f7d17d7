/*
 * Exercises the whole sending path, from a list of picked files through the node and its worker to
 * a simulated board, and checks the result given to the sink, the requests the board received and
 * the files left on disk. sendAndWait is the usual route: it sends, runs Director frames until the
 * outcome is settled and returns the results of that send. Tests that must step in halfway, or
 * need a node of their own, call send or pushMsg directly and wait by themselves. The HTTP client,
 * the client configuration and the temporary folder are shared by the whole process, so tests have
 * to leave them as they found them.
 */
#include "filecomm/FileCommunicatorNode.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/QZCCUClientConfig.h"
#include "client/QZLogger.h"
#include "filecomm/FCTempFolder.h"
#include "platform/cocos/CCDirector.h"
#include "tests/filecomm/FCResultSink.h"
#include "tests/filecomm/FCTestPictures.h"
#include "tests/support/TestSupport.h"
#include "tools/board-sim/FileApiServer.h"

using boardsim::FileApiConfig;
using boardsim::FileApiRequest;
using boardsim::FileApiServer;
using boardsim::FileApiStep;
using qz_client_ui::QZUIFilePickerFile;

namespace {

using fctest::ResultSink;

// The log test searches the log for this text, so it must not be a string that a log line could
// contain for another reason.
const char kPasscode[] = "pass-1234";

// Returns bare names, including those of subfolders. A folder that cannot be opened also gives an
// empty list, so the checks for leftovers pass when the folder does not exist.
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

// Writes the 9 header bytes and lets ftruncate extend the file to `size` with zeros, so a 100 MiB
// file needs hardly any disk writes. A failed ASSERT ends only this helper; the calling test goes
// on.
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
    startBoard(FileApiConfig());
    node.init();
  }
  // Runs before the fixture's members are destroyed, so the client is gone by the time the node's
  // destructor runs.
  void TearDown() override { cocos2d::network::HttpClient::destroyInstance(); }

  std::string host() const { return "127.0.0.1:" + std::to_string(server_->port()); }

  // Pictures differ only in their red value, which lets a test recognise them later. They are
  // saved at quality 90, unlike the qualities expected of pictures in a sent PDF.
  std::string makePictureFile(const std::string& name, unsigned char red) {
    std::string path = folder.file(name);
    fctest::Picture picture = fctest::makePicture(64, 48, {red, 40, 200});
    EXPECT_TRUE(FCJpegEncoder::writeFile(picture.pixels(), 90, path));
    return path;
  }

  // Sends and runs frames until the send's one result arrives, then a little longer for a second
  // one; answers the results of this send.
  std::vector<int> sendAndWait(const std::vector<QZUIFilePickerFile>& files, bool untilDeleted = true) {
    // Both counts are taken before the send because sink and board may hold entries from earlier
    // sends of the same test.
    const size_t resultsBefore = sink.results().size();
    const size_t requestsBefore = board().requests().size();
    node.send(files, host(), kPasscode);
    size_t expectedRequests = 0;
    bool done = qztest::waitUntil(
        [&] {
          cocos2d::Director::getInstance()->mainLoop(0.016f);
          if (sink.results().size() == resultsBefore) return false;
          std::vector<FileApiRequest> requests = board().requests();
          expectedRequests = requests.size();
          // Without new requests the send failed before reaching the board, and there is nothing
          // more to wait for.
          if (!untilDeleted || requests.size() == requestsBefore) return true;
          const FileApiStep last = requests.back().step;
          // A result can come before the last request. After a successful send the newest request
          // may still be the PUT, so the wait goes on until the DELETE is there. When the
          // capability or services step fails no service is deleted, so those steps count as final
          // too.
          return last == FileApiStep::kDelete || last == FileApiStep::kCapability || last == FileApiStep::kServices;
        },
        std::chrono::milliseconds(20000));
    EXPECT_TRUE(done);
    // The predicate never becomes true, so frames run for the full 400 ms. A late request then
    // breaks the count below, and a late result appears as an extra element in the returned list.
    qztest::waitUntil(
        [&] {
          cocos2d::Director::getInstance()->mainLoop(0.016f);
          return false;
        },
        std::chrono::milliseconds(400));
    EXPECT_EQ(board().requests().size(), expectedRequests);
    std::vector<int> results = sink.results();
    return std::vector<int>(results.begin() + static_cast<long>(resultsBefore), results.end());
  }

  // Finds the first PUT, or returns null. The pointer refers into `puts_`, so it stays valid until
  // the next call replaces that list; a pointer into a local copy would dangle.
  const FileApiRequest* putRequest() {
    puts_ = board().requests();
    for (const FileApiRequest& request : puts_) {
      if (request.step == FileApiStep::kPut) return &request;
    }
    return nullptr;
  }

  // Replaces the simulated board by one that answers as `config` says.
  void startBoard(const FileApiConfig& config) {
    // The new server is built before the old one is released. Its port may differ, so host() has
    // to be called after this and its value not kept.
    server_ = std::make_unique<FileApiServer>(config);
    std::string error;
    ASSERT_TRUE(server_->start(error)) << error;
  }
  FileApiServer& board() { return *server_; }

  qztest::TempDir folder;
  std::unique_ptr<FileApiServer> server_;
  ResultSink sink;
  // Declared after `sink` and `server_`, so the node is destroyed before both and the sink it
  // reports to outlives it.
  FileCommunicatorNode node{&sink};
  std::vector<FileApiRequest> puts_;
};

TEST_F(FileCommunicatorNodeTest, APickedPdfIsSentUnchangedAndKept) {
  std::string pdf = folder.file("Minutes.PDF");
  qztest::writeFile(pdf, "%PDF-1.4\npicked document\n%%EOF\n");
  // The second file does not exist, yet the send succeeds: with a PDF first in the list, the rest
  // is not used. The upper-case extension is accepted as well.
  EXPECT_EQ(sendAndWait({{pdf, 0}, {folder.file("ignored.png"), 0}}), std::vector<int>{FC_RESULT_SENT});
  const FileApiRequest* put = putRequest();
  ASSERT_NE(put, nullptr);
  EXPECT_EQ(put->body, qztest::readFile(pdf));
  EXPECT_EQ(board().requests().size(), 5u);
  EXPECT_TRUE(qztest::fileExists(pdf));
}

TEST_F(FileCommunicatorNodeTest, AMissingPdfIsAFileErrorWithoutAnyRequest) {
  EXPECT_EQ(sendAndWait({{folder.file("gone.pdf"), 0}}), std::vector<int>{FC_RESULT_FILE_ERROR});
  EXPECT_TRUE(board().requests().empty());
}

TEST_F(FileCommunicatorNodeTest, TenPicturesBecomeOneTenPagePdfInListOrderAndNoTemporaryFileRemains) {
  std::vector<QZUIFilePickerFile> pictures;
  // Page i gets a red value of 20 * i, so 0 to 180, which fits in an unsigned char and identifies
  // the page.
  for (int i = 0; i < 10; ++i) pictures.push_back({makePictureFile("p" + std::to_string(i) + ".jpg", 20 * i), 0});
  EXPECT_EQ(sendAndWait(pictures), std::vector<int>{FC_RESULT_SENT});
  const FileApiRequest* put = putRequest();
  ASSERT_NE(put, nullptr);
  qztest::writeFile(folder.file("received.pdf"), put->body);
  std::string info = fctest::runCommand("pdfinfo " + folder.file("received.pdf"));
  EXPECT_NE(info.find("Pages:           10"), std::string::npos) << info;
  std::vector<fctest::DecodedJpeg> pages = fctest::decodePdfPictures(folder.file("received.pdf"));
  ASSERT_EQ(pages.size(), 10u);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const unsigned char red = static_cast<unsigned char>(20 * i);
    // The tolerance of 8 absorbs the loss from JPEG coding but is less than half the step of 20.
    // Page 2 may have red from 12 to 28 and page 3 from 32 to 48, so swapped pages cannot pass.
    EXPECT_TRUE(fctest::isNear(pages[i].upper, {red, 40, 200}, 8));
  }
  EXPECT_TRUE(filesIn(FCTempFolder::path()).empty());
  for (const QZUIFilePickerFile& picture : pictures) EXPECT_TRUE(qztest::fileExists(picture.path));
}

TEST_F(FileCommunicatorNodeTest, AnUndecodablePictureStopsTheSendAndRemovesTheCopies) {
  std::vector<QZUIFilePickerFile> pictures = {{makePictureFile("a.jpg", 10), 0}, {makePictureFile("b.jpg", 90), 0}};
  qztest::writeFile(folder.file("c.jpg"), "not a picture");
  // The bad file comes last, so the send fails with two good pictures ahead of it, and whatever
  // was made from those must be gone too.
  pictures.push_back({folder.file("c.jpg"), 0});
  EXPECT_EQ(sendAndWait(pictures), std::vector<int>{FC_RESULT_FILE_ERROR});
  EXPECT_TRUE(board().requests().empty());
  EXPECT_TRUE(filesIn(FCTempFolder::path()).empty());
}

// A file-size limit stands in for a full disk: the copy being written is cut short.
TEST_F(FileCommunicatorNodeTest, ACopyCutShortByAFullDiskIsRemoved) {
  const std::string path = folder.file("noise.jpg");
  // Written before the limit is set, because the limit applies to the whole process and would cut
  // this file short as well.
  ASSERT_TRUE(FCJpegEncoder::writeFile(fctest::makeNoisePicture(512, 512, 3).pixels(), 90, path));
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit fails with an
  // error that the code under test can handle.
  void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = previous;
  // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
  // restored without extra rights.
  limited.rlim_cur = 16 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::vector<int> results = sendAndWait({{path, 0}});
  // Restored before the checks, so that neither their output nor a later test runs under the 16
  // KiB limit.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(results, std::vector<int>{FC_RESULT_FILE_ERROR});
  EXPECT_TRUE(board().requests().empty());
  EXPECT_TRUE(filesIn(FCTempFolder::path()).empty());
}

// The PDF assembled from pictures goes when its upload ends, whichever step failed.
TEST_F(FileCommunicatorNodeTest, AnAssembledPdfIsRemovedAfterAFailedUploadStep) {
  struct Case {
    const char* name;
    std::function<void(FileApiConfig&)> script;
  };
  const Case cases[] = {
      {"capability refused", [](FileApiConfig& c) { c.answer(FileApiStep::kCapability).status = 404; }},
      {"no remaining pages", [](FileApiConfig& c) { c.remainingPages = 0; }},
      {"PUT refused", [](FileApiConfig& c) { c.answer(FileApiStep::kPut).status = 500; }},
  };
  const std::string picture = makePictureFile("sent.jpg", 30);
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    FileApiConfig config;
    item.script(config);
    // Each case gets a new board, whose request list starts empty, while node and sink stay the
    // same. sendAndWait copes because it reads both counts at the start of each send.
    startBoard(config);
    EXPECT_EQ(sendAndWait({{picture, 0}}), std::vector<int>{FC_RESULT_HTTP_ERROR});
    // The result can arrive before the PDF is removed, so its absence is waited for and not
    // checked once.
    EXPECT_TRUE(qztest::waitUntil([] { return filesIn(FCTempFolder::path()).empty(); }));
  }
}

// The services answer is held until the assembled PDF has grown past the limit: the uploader
// measures it again for the display request, refuses it, and the PDF still goes.
TEST_F(FileCommunicatorNodeTest, AnAssembledPdfGrownPastTheLimitIsRefusedAndRemoved) {
  FileApiConfig config;
  config.answer(FileApiStep::kServices).held = true;
  startBoard(config);
  node.send({{makePictureFile("grows.jpg", 60), 0}}, host(), kPasscode);
  ASSERT_TRUE(qztest::waitUntil(
      [&] {
        cocos2d::Director::getInstance()->mainLoop(0.016f);
        // Two requests mean that capability is done and that the services request has reached the
        // board, where its answer is held. The uploader cannot go on while the file is changed.
        return board().requests().size() == 2;
      },
      std::chrono::milliseconds(10000)));
  const std::vector<std::string> assembled = filesIn(FCTempFolder::path());
  ASSERT_EQ(assembled.size(), 1u);
  // Joining path and name directly relies on FCTempFolder::path() ending with a separator. The PDF
  // is the only file in the folder by now, as the check above makes sure.
  ASSERT_EQ(truncate((FCTempFolder::path() + assembled[0]).c_str(), FileCommunicatorNode::kMaxFileSize + 1), 0);
  board().releaseHeld();
  ASSERT_TRUE(qztest::waitUntil(
      [&] {
        cocos2d::Director::getInstance()->mainLoop(0.016f);
        return !sink.results().empty() && board().requests().size() == 3;
      },
      std::chrono::milliseconds(10000)));
  // The size is refused during the upload, so the sender sees FC_RESULT_HTTP_ERROR.
  // FC_RESULT_TOO_LARGE comes from the node's own check before any request.
  EXPECT_EQ(sink.results(), std::vector<int>{FC_RESULT_HTTP_ERROR});
  EXPECT_EQ(board().requests().back().step, FileApiStep::kDelete);
  EXPECT_TRUE(qztest::waitUntil(
      [] {
        cocos2d::Director::getInstance()->mainLoop(0.016f);
        return filesIn(FCTempFolder::path()).empty();
      },
      std::chrono::milliseconds(10000)));
}

TEST_F(FileCommunicatorNodeTest, AnEmptyListIsAFileError) {
  EXPECT_EQ(sendAndWait({}), std::vector<int>{FC_RESULT_FILE_ERROR});
  EXPECT_TRUE(board().requests().empty());
}

TEST_F(FileCommunicatorNodeTest, TheSizeGuardPasses100MiBAndRefusesOneByteMore) {
  std::string largest = folder.file("largest.pdf");
  // This gives 104857601 bytes. The other side of the limit, a file of exactly kMaxFileSize, has
  // its own test below.
  makeSparseFile(largest, FileCommunicatorNode::kMaxFileSize + 1);
  EXPECT_EQ(sendAndWait({{largest, 0}}), std::vector<int>{FC_RESULT_TOO_LARGE});
  EXPECT_TRUE(board().requests().empty());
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
        // The four are capability, services, display and the deletion that follows the refusal, so
        // index 2 below is the display request.
        return server.requests().size() == 4;
      },
      std::chrono::milliseconds(10000)));
  EXPECT_EQ(server.requests()[2].body, "{\"type\":\"pdf\",\"size\":104857600}");
  // An HTTP error and not FC_RESULT_TOO_LARGE: the file passed the size check and it was the board
  // that refused it.
  EXPECT_EQ(sink.results(), std::vector<int>{FC_RESULT_HTTP_ERROR});
  cocos2d::network::HttpClient::destroyInstance();
}

// The quality is read back from the quantisation table of the picture that reached the board.
TEST_F(FileCommunicatorNodeTest, TheQualitySettingOnGives30AndAnythingElse70) {
  struct Case {
    const char* setting;
    int quality;
  };
  // Only the exact text "ON" selects 30; the lower-case row shows that the comparison respects
  // case.
  const Case cases[] = {{"ON", 30}, {"on", 70}, {"OFF", 70}, {"", 70}};
  std::string picture = makePictureFile("q.jpg", 120);
  auto* configuration = qz_client::QZCCUClientConfig::getInstance();
  for (const Case& item : cases) {
    SCOPED_TRACE(item.setting);
    configuration->setValue(QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY, item.setting);
    size_t before = board().requests().size();
    ASSERT_EQ(sendAndWait({{picture, 0}}), std::vector<int>{FC_RESULT_SENT});
    std::vector<FileApiRequest> requests = board().requests();
    ASSERT_EQ(requests.size(), before + 5);
    const std::string received = folder.file(std::string("quality-") + item.setting + ".pdf");
    // A full send makes five requests with the PUT fourth, hence the offset of 3. `before` grows
    // by five with each case, so the PUTs are at 3, 8, 13 and 18.
    qztest::writeFile(received, requests[before + 3].body);
    std::vector<fctest::DecodedJpeg> pages = fctest::decodePdfPictures(received);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(fctest::libjpegQualityOf(pages[0]), item.quality);
  }
  // The configuration is shared by the process; the empty value brings back the quality of 70 for
  // later tests.
  configuration->setValue(QZ_CONFIG_KEY_SETTING_UPLOAD_QUALITY, "");
}

TEST_F(FileCommunicatorNodeTest, AnAnswerForAnUnknownUploaderIsAnHttpError) {
  auto* answer = new FCMsgResponse();
  // No uploader of this node has the id 4242, since nothing was sent. The message is made with new
  // and not deleted here, as ownership passes to pushMsg.
  answer->uploaderId = 4242;
  node.pushMsg(answer);
  // No frames are run while waiting: the node's worker handles the message without the main loop.
  ASSERT_TRUE(qztest::waitUntil([&] { return !sink.results().empty(); }));
  EXPECT_EQ(sink.results(), std::vector<int>{FC_RESULT_HTTP_ERROR});
}

// Records when each result arrived.
class TimedSink : public FileCommunicatorNodeListener {
 public:
  // Called from the node's worker while the test reads `times`, so both sides take the lock.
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
  // Neither id belongs to an uploader, so each message leads to one result, and the time between
  // results is the time between the two messages being handled.
  for (int id : {5001, 5002}) {
    auto* answer = new FCMsgResponse();
    answer->uploaderId = id;
    node.pushMsg(answer);
  }
  ASSERT_TRUE(qztest::waitUntil([&] {
    std::lock_guard<std::mutex> guard(sink.lock);
    return sink.times.size() == 2;
  }));
  // Declared after the node, so the lock is released before the node's destructor runs and cannot
  // hold up a worker that is still reporting.
  std::lock_guard<std::mutex> guard(sink.lock);
  // A worker that emptied its queue in one go would give two nearly equal times and fail here.
  EXPECT_GE(sink.times[1] - sink.times[0], std::chrono::milliseconds(90));
}

TEST(FileCommunicatorNodeWorkerTest, ANodeWithoutWorkerAnswersAtOnce) {
  ResultSink sink;
  FileCommunicatorNode node(&sink);
  // init() is not called, so there is no worker. The result must already be in the sink when send
  // returns, which is why the check does not wait.
  node.send({{"/nonexistent.pdf", 0}}, "127.0.0.1", kPasscode);
  EXPECT_EQ(sink.results(), std::vector<int>{FC_RESULT_FILE_ERROR});
}

TEST_F(FileCommunicatorNodeTest, OnlyCameraPicturesInThePrivateFolderAreRemoved) {
  std::string cameraFolder = FCTempFolder::path() + "MardoKRTCamImage";
  // mkdir must succeed, so the folder must not exist yet. The rmdir at the end therefore matters
  // to later runs, and to tests that expect the temporary folder to be empty.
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
  // Has to come before open(), so that the log is written in this test's own folder.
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
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  node.send({{pdf, 0}}, host, kPasscode);
  std::string logPath = QZLogger::getInstance()->getLogPath();
  ASSERT_FALSE(logPath.empty());
  // Lines of earlier sends in this process wait in the queue until open: only this send's
  // deletion, named by its server's address, ends the wait.
  auto answeredDeletion = [&] {
    // Looks for the deletion request first and then for its answer only behind that position, so
    // an answer logged for an earlier send cannot end the wait.
    const std::string log = qztest::readFile(logPath);
    const size_t deletion = log.find("[FC] DELETE Services:http://" + host);
    return deletion != std::string::npos &&
           log.find("[FC] ResponseDeleteServices:1 code[200]", deletion) != std::string::npos;
  };
  ASSERT_TRUE(qztest::waitUntil(
      [&] {
        cocos2d::Director::getInstance()->mainLoop(0.016f);
        return answeredDeletion();
      },
      std::chrono::milliseconds(10000)));
  std::string log = qztest::readFile(logPath);
  // Shows that the log covers the PUT, one of the requests that carry the passcode. Without it,
  // the next check would also pass on a log that recorded none of them.
  EXPECT_NE(log.find("[FC] PUT Uri:http://" + host), std::string::npos);
  EXPECT_EQ(log.find(kPasscode), std::string::npos);
  EXPECT_EQ(sink.results(), std::vector<int>{FC_RESULT_SENT});
  cocos2d::network::HttpClient::destroyInstance();
}

}  // namespace
