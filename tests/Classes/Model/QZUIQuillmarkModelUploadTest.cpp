// Request 19 end to end: the session model hands the picked files to the file-sending node,
// which sends them to the simulated board's file API; the result comes back as view update 10.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/Model/QZUIQuillmarkModel.h"
#include "client/QZStringUtil.h"
#include "platform/cocos/network/HttpClient.h"
#include "tests/Classes/Model/ModelFixture.h"
#include "tests/client/standin/QZCCMStandIn.h"
#include "tools/board-sim/FileApiServer.h"

using namespace qz_client_ui;
using boardsim::FileApiRequest;
using boardsim::FileApiStep;

namespace {

const char kPasscode[] = "Secret-Passcode-7781";

class QZUIQuillmarkModelUploadTest : public qztest::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    std::string error;
    // A fatal failure here makes the test framework skip the test body, so no test runs against a
    // board that failed to start.
    ASSERT_TRUE(server_.start(error)) << error;
  }
  void TearDown() override {
    ModelFixture::TearDown();
    // The HTTP client is a process-wide singleton, so it is dropped after each test and the next
    // one starts with a new instance.
    cocos2d::network::HttpClient::destroyInstance();
  }

  // The board listens on its own port here, which request 8 refuses: written directly.
  std::string useSimulatedBoard() {
    const std::string address = "127.0.0.1:" + std::to_string(server_.port());
    config_->setValue(QZ_CONFIG_KEY_SERVER_ADDRESS, address.c_str());
    return address;
  }

  bool setPasscode(const std::string& passcode) {
    QZUIControlParamPasscode param;
    param.passcode = passcode;
    return model_->update(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PASSCODE, &param);
  }

  // Request 19 with the files, then frames until its one result has arrived.
  std::vector<int> upload(const std::vector<QZUIFilePickerFile>& files) {
    QZUIControlParamFileUpload param;
    param.files = files;
    EXPECT_TRUE(model_->update(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_FILE_UPLOAD, &param));
    // The wait ends at the first recorded result. Nothing clears the list here, so a second upload
    // in the same test would be satisfied by the earlier result. On a timeout the returned list is
    // empty and the caller's comparison fails too.
    EXPECT_TRUE(runFramesUntil([&] { return !controller_.fileResults.empty(); }, std::chrono::milliseconds(30000)));
    return controller_.fileResults;
  }

  // Returns the first recorded request of the given step, or null if there was none. The pointer
  // refers into requests_, so the next call invalidates it.
  const FileApiRequest* request(FileApiStep step) {
    requests_ = server_.requests();
    auto found = std::find_if(requests_.begin(), requests_.end(),
                              [step](const FileApiRequest& request) { return request.step == step; });
    return found == requests_.end() ? nullptr : &*found;
  }

  qztest::TempDir folder_;
  boardsim::FileApiConfig apiConfig_;
  // Declared after apiConfig_ because members are initialised in declaration order and the server
  // is constructed from that configuration.
  boardsim::FileApiServer server_{apiConfig_};
  std::vector<FileApiRequest> requests_;
};

TEST_F(QZUIQuillmarkModelUploadTest, APickedPdfReachesTheBoardWithThePasscodeAndTheResultIsViewUpdateTen) {
  const std::string pdf = folder_.file("Minutes.pdf");
  qztest::writeFile(pdf, "%PDF-1.4\nminutes of the meeting\n%%EOF\n");
  useSimulatedBoard();
  ASSERT_TRUE(setPasscode(kPasscode));

  EXPECT_EQ(upload({{pdf, 0}}), std::vector<int>{E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_OK});
  // The exact comparison also shows that neither setting the passcode nor the upload caused
  // another view update.
  EXPECT_EQ(controller_.viewCodes, std::vector<int>{E_QZUI_VIEW_PARAM_UPDATE_TYPE_FILE_COMMUNICATION_RESULT});
  const FileApiRequest* put = request(FileApiStep::kPut);
  ASSERT_NE(put, nullptr);
  EXPECT_EQ(put->body, qztest::readFile(pdf));
  // The header value is the bare passcode with no scheme word before it, and the search below
  // matches the whole header line.
  const std::string authorization = std::string("Authorization: ") + kPasscode;
  EXPECT_NE(std::find(put->headers.begin(), put->headers.end(), authorization), put->headers.end());
}

TEST_F(QZUIQuillmarkModelUploadTest, AFileThatCannotBeReadIsAReadErrorWithoutAnyRequest) {
  useSimulatedBoard();
  EXPECT_EQ(upload({{folder_.file("gone.pdf"), 0}}),
            std::vector<int>{E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_READ_ERROR});
  // The board is running and configured, so an empty list means the upload ended before anything
  // was sent.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(QZUIQuillmarkModelUploadTest, NoLineOfAConnectAnUploadAndALogoutHoldsThePasscodeOrTheModelsTheAddress) {
  QZUIControlParamIPAddress address;
  address.ip = "board-17.example";
  ASSERT_TRUE(model_->update(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_IP, &address));
  ASSERT_TRUE(setPasscode(kPasscode));
  qzstandin::setOnConnect({qzstandin::notification(QZ_CAST_NOTIFY_STATUS_SERVER_CONNECTED, 200),
                           qzstandin::notificationWithText(QZ_CAST_NOTIFY_STATUS_STARTED, 0, "CAST-A")});
  ASSERT_TRUE(model_->update(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_START, nullptr));
  ASSERT_TRUE(runFramesUntil([&] { return !controller_.krtEvents.empty(); }));
  EXPECT_EQ(controller_.krtEvents, std::vector<int>{E_QZUI_KRT_EVENT_CONNECT_OK});

  const std::string pdf = folder_.file("Plan.pdf");
  qztest::writeFile(pdf, "%PDF-1.4\nplan\n%%EOF\n");
  // The address changes only after the connect, so the log can hold two addresses and both are
  // checked below.
  const std::string boardAddress = useSimulatedBoard();
  EXPECT_EQ(upload({{pdf, 0}}), std::vector<int>{E_QZUI_VIEW_PARAM_FILE_COMMUNICATION_RESULT_OK});

  ASSERT_TRUE(model_->update(E_QZUI_CONTROL_PARAM_REQUEST_TYPE_LOGOUT, nullptr));
  // Waiting for the disconnect lets the logout write its lines before the log is taken.
  ASSERT_TRUE(qztest::waitUntil([] { return !qzstandin::connected(); }));

  const std::string lines = log_.takeLines();
  // Shows that the log was captured up to the logout; an empty log would pass the passcode check
  // below.
  EXPECT_NE(lines.find("[Internal] Call CCU::stop()"), std::string::npos);
  EXPECT_EQ(lines.find(kPasscode), std::string::npos) << lines;
  size_t modelLines = 0;
  for (const std::string& line : qz::splitLines(lines)) {
    // The passcode is barred from every line, but the addresses only from lines that name the
    // model.
    if (line.find("QZUIQuillmarkModel") == std::string::npos) continue;
    ++modelLines;
    EXPECT_EQ(line.find("board-17.example"), std::string::npos) << line;
    EXPECT_EQ(line.find(boardAddress), std::string::npos) << line;
  }
  // Without a matching line the loop would check nothing and still pass.
  EXPECT_GT(modelLines, 0u);
}

}  // namespace
