#include "client_common/cm_sessionreq.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "client/QZCCUClientConfig.h"
#include "client_common/cm_env.h"
#include "client_common/cm_result.h"

namespace {

void setConfig(const char* name, const char* value) {
  qz_client::QZCCUClientConfig::getInstance()->setValue(name, value);
}

class cm_sessionreqTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(cm_env_initialize(), CM_RESULT_OK);
    CM_EnvVideoDecoderCapability video{1280, 720, 30, 0, 0};
    cm_env_setVideoDecoderCapability(&video);
    cm_env_setRequestedCastId(nullptr);
    setConfig("QZ_DEVICE_ID", "dev-1");
    setConfig("QZ_HOST_NAME", "desk");
    setConfig("QZ_APP_PASSWORD", "1234");
  }
};

const char kDefaultBody[] =
    "[{\"qztp\":\"qztp/1.1\",\"data\":{\"language\":\"en\",\"locale\":\"JP\",\"qzDeviceId\":\"dev-1\","
    "\"modelNumber\":\"000\",\"qzServiceId\":\"\",\"qzHostName\":\"desk\",\"qzAppPassword\":\"1234\","
    "\"qzAppClientExtCmdVer\":\"1.2\",\"groupCastId\":\"\",\"capability\":{\"outVideo\":{\"wantOutVideo\":\"true\","
    "\"resolution\":{\"width\":\"1280\",\"height\":\"720\"},\"targetBitRate\":\"0\",\"frameRate\":\"30\"},"
    "\"inOperate\":{\"wantOperate\":\"true\"}}}}]";

TEST_F(cm_sessionreqTest, DefaultBodyIsCompactInMemberOrderWithEmptyServiceAndGroupIds) {
  EXPECT_EQ(cm_sessionreq_buildBody(), kDefaultBody);
}

TEST_F(cm_sessionreqTest, RequestLineHeadersAndUserAgentFrameTheBody) {
  const std::string body = "[{}]";
  EXPECT_EQ(cm_sessionreq_buildRequest("127.0.0.1", false, body),
            "POST /qz_terminal/session/init_device HTTP/1.1\r\n"
            "Content-Type: application/json; charset=UTF-8\r\n"
            "Cache-Control: no-cache\r\n"
            "Host: 127.0.0.1\r\n"
            "User-Agent: QueloZanth/1.0(QUILL_MARK/1.3; Windows)\r\n"
            "Content-Length: 4\r\n\r\n[{}]");
  EXPECT_EQ(cm_sessionreq_buildRequest("board", true, body)
                .rfind("POST /qzs/qz_terminal/session/init_device HTTP/1.1\r\n", 0),
            0u);
}

TEST_F(cm_sessionreqTest, RequestedCastIdIsSentOnlyWhenThereIsOne) {
  EXPECT_EQ(cm_sessionreq_buildBody().find("qzCastId"), std::string::npos);
  cm_env_setRequestedCastId("ca57000000000000000000000000c001");
  EXPECT_NE(cm_sessionreq_buildBody().find("\"locale\":\"JP\",\"qzCastId\":\"ca57000000000000000000000000c001\","
                                           "\"qzDeviceId\""),
            std::string::npos);
}

TEST_F(cm_sessionreqTest, AudioCapabilityOnlyWhenWanted) {
  CM_EnvAudioDecoderCapability audio{2, 48000, 128000, 16, 0};
  cm_env_setAudioDecoderCapability(&audio);
  const struct {
    const char* want;
    bool sent;
  } cases[] = {{"false", false}, {"TRUE", false}, {"true", true}};
  for (const auto& c : cases) {
    setConfig("QZ_WANT_OUT_AUDIO", c.want);
    const std::string body = cm_sessionreq_buildBody();
    EXPECT_EQ(body.find("\"outAudio\":{\"wantOutAudio\":\"true\",\"targetBitRate\":\"128000\",\"samplingRate\":"
                        "\"48000\",\"samplingSize\":\"16\",\"channelCount\":\"2\"}}}}]") != std::string::npos,
              c.sent)
        << c.want << ": " << body;
  }
  setConfig("QZ_WANT_OUT_AUDIO", "false");
}

TEST_F(cm_sessionreqTest, TextValuesAreEscapedAndReadInFull) {
  const struct {
    const char* key;
    const char* member;
    std::string value;
  } cases[] = {
      {"QZ_APP_PASSWORD", "qzAppPassword", "a\"b\\c"},
      {"QZ_HOST_NAME", "qzHostName", std::string(200, 'h') + "\t/"},
      {"QZ_GROUP_CAST_ID", "groupCastId", "gr\xc3\xbcppe"},
  };
  for (const auto& c : cases) {
    setConfig(c.key, c.value.c_str());
    const std::string body = cm_sessionreq_buildBody();
    rapidjson::Document document;
    document.Parse(body.c_str(), body.size());
    ASSERT_FALSE(document.HasParseError()) << body;
    ASSERT_TRUE(document.IsArray() && document.Size() == 1u);
    EXPECT_EQ(std::string(document[0]["data"][c.member].GetString()), c.value) << c.key;
    setConfig(c.key, "");
  }
}

}  // namespace
