// A session request as the client sends it, for the simulator's tests.
#pragma once

#include <string>

namespace simtest {

// Builds compact JSON with numbers and booleans written as strings, in a member order that the
// check insists on. The passcode is pasted in as it is, so a caller must escape it for JSON first.
inline std::string goldenSessionBody(const std::string& passcode = "1234") {
  return "[{\"qztp\":\"qztp/1.1\",\"data\":{\"language\":\"ja\",\"locale\":\"ja_JP\","
         "\"qzDeviceId\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"modelNumber\":\"PC\",\"qzServiceId\":\"KRT\","
         "\"qzHostName\":\"host\",\"qzAppPassword\":\"" +
         passcode +
         "\",\"qzAppClientExtCmdVer\":\"1.2\",\"groupCastId\":\"\",\"capability\":{\"outVideo\":{\"wantOutVideo\":"
         "\"true\",\"resolution\":{\"width\":\"1280\",\"height\":\"720\"},\"targetBitRate\":\"0\",\"frameRate\":"
         "\"30\"},\"inOperate\":{\"wantOperate\":\"true\"}}}}]";
}

// Ends without a line break, because checkSessionRequest takes the head without the blank line;
// sessionRequest adds it. The size is a parameter, so a test can announce a wrong one.
inline std::string sessionHead(size_t bodySize) {
  return "POST /qz_terminal/session/init_device HTTP/1.1\r\nContent-Type: application/json; charset=UTF-8\r\n"
         "Cache-Control: no-cache\r\nHost: 127.0.0.1\r\nUser-Agent: QueloZanth/1.0(QUILL_MARK/1.3; Windows)\r\n"
         "Content-Length: " +
         std::to_string(bodySize);
}

inline std::string sessionRequest(const std::string& body) { return sessionHead(body.size()) + "\r\n\r\n" + body; }

}  // namespace simtest
