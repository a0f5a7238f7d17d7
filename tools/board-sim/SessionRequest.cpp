/*
 * Judges a session request and builds the HTTP text that answers one. The head check and the body
 * check append to the same problem list, so a faulty head does not hide faults in the body. The
 * body is parsed first; nested objects are then compared name by name in order, and their values
 * are tested for being strings. The answer side writes a JSON body from the configuration and
 * wraps a given body in a status line and headers. No state is kept between calls.
 */
#include "tools/board-sim/SessionRequest.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cctype>

namespace boardsim {

namespace {

using rapidjson::Value;

const char* const kRequestLine = "POST /qz_terminal/session/init_device HTTP/1.1";

// Empty pieces are kept: "A\r\nB" gives two lines and an empty head gives one empty line, so the
// result has at least one entry.
std::vector<std::string> splitHead(const std::string& head) {
  std::vector<std::string> lines;
  size_t from = 0;
  // The `<=` matters for a head that ends in CR LF: `from` then equals the size, substr gives "",
  // and that empty last line is counted too.
  while (from <= head.size()) {
    const size_t end = head.find("\r\n", from);
    lines.push_back(head.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) break;
    from = end + 2;
  }
  return lines;
}

bool startsWith(const std::string& text, const std::string& prefix) {
  // compare() clamps the count to the text's length, so a text shorter than the prefix is simply
  // unequal.
  return text.compare(0, prefix.size(), prefix) == 0;
}

void checkHead(const std::string& head, size_t bodySize, std::vector<std::string>& problems) {
  const std::vector<std::string> lines = splitHead(head);
  struct Expected {
    const char* prefix;
    bool exact;
  };
  // Entry i is held against head line i, so the order of this table is the required order of the
  // headers. The checks of lines[3] and lines[5] below rely on Host and Content-Length keeping
  // their places, and the "expected 6" text on the number of entries.
  const Expected expected[] = {{kRequestLine, true},
                               {"Content-Type: application/json; charset=UTF-8", true},
                               {"Cache-Control: no-cache", true},
                               {"Host: ", false},
                               {"User-Agent: QueloZanth/1.0(", false},
                               {"Content-Length: ", false}};
  const size_t count = sizeof expected / sizeof expected[0];
  if (lines.size() != count) problems.push_back("head has " + std::to_string(lines.size()) + " lines, expected 6");
  // Stops at the shorter of the two lists. One inserted header shifts the lines after it, so a
  // single mistake can be reported several times.
  for (size_t i = 0; i < count && i < lines.size(); ++i) {
    const bool ok = expected[i].exact ? lines[i] == expected[i].prefix : startsWith(lines[i], expected[i].prefix);
    if (!ok) problems.push_back("head line " + std::to_string(i + 1) + " is not \"" + expected[i].prefix + "\"");
  }
  // "Host: " is 6 characters long, so a line of at most 6 carries no host name.
  if (lines.size() >= count && lines[3].size() <= 6) problems.push_back("empty Host");
  // Compares text, not numbers: for a body of 42 bytes "Content-Length: 042" is a problem as well.
  if (lines.size() >= count && lines[5] != "Content-Length: " + std::to_string(bodySize))
    problems.push_back("Content-Length does not match the body of " + std::to_string(bodySize) + " bytes");
}

// Compact: no whitespace outside strings.
bool isCompact(const std::string& body) {
  bool inString = false;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (inString) {
      // Skips the character after a backslash, so the quote in "a\" b" does not end the string and
      // the space behind it is not taken for whitespace between tokens.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      // The cast is needed because isspace is undefined for negative values, which a plain char
      // can hold for bytes above 127.
      return false;
    }
  }
  return true;
}

// A member list to compare against: names in order; a name ending in '?' may be absent.
void checkMembers(const Value& object, const std::vector<std::string>& names, const std::string& where,
                  std::vector<std::string>& problems) {
  if (!object.IsObject()) {
    problems.push_back(where + " is not an object");
    return;
  }
  auto member = object.MemberBegin();
  for (const std::string& entry : names) {
    // Reads the last character, so a name in the list must not be empty.
    const bool optional = entry.back() == '?';
    const std::string name = optional ? entry.substr(0, entry.size() - 1) : entry;
    // `member` moves on only when a name matches, while the list moves on each time. An absent
    // optional name is thus passed over and the same member is tried against the next name.
    if (member != object.MemberEnd() && name == member->name.GetString()) {
      ++member;
    } else if (!optional) {
      // Stops at the first mismatch, since what follows would mostly repeat it. A foreign member
      // in the middle is reported through the name it displaced: with a, b expected and a, x, b
      // received, the message is that "b" is missing or out of order.
      problems.push_back(where + ": member \"" + name + "\" missing or out of order");
      return;
    }
  }
  // Reached when the required names have all matched, so whatever is left follows the last match.
  // The first leftover alone is named.
  if (member != object.MemberEnd())
    problems.push_back(where + ": unexpected member \"" + member->name.GetString() + "\"");
}

// Descends into nested objects and extends the path on the way, giving names such as
// "data.capability.outVideo". `object` must be a JSON object. An array is not descended into; it
// is reported as not a string.
void checkStrings(const Value& object, const std::string& where, std::vector<std::string>& problems) {
  for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
    const std::string name = where + "." + member->name.GetString();
    if (member->value.IsObject())
      checkStrings(member->value, name, problems);
    else if (!member->value.IsString())
      problems.push_back(name + " is not a string");
  }
}

void checkCapability(const Value& capability, std::vector<std::string>& problems) {
  checkMembers(capability, {"outVideo", "inOperate", "outAudio?"}, "capability", problems);
  // checkMembers has already reported the wrong type; the return keeps the lookups below from
  // running on a value that is not an object.
  if (!capability.IsObject()) return;
  // Each lookup is guarded because RapidJSON asserts when operator[] is given an absent name. The
  // absence itself needs no message here, as checkMembers has reported it.
  if (capability.HasMember("outVideo")) {
    const Value& video = capability["outVideo"];
    checkMembers(video, {"wantOutVideo", "resolution", "targetBitRate", "frameRate"}, "outVideo", problems);
    if (video.IsObject() && video.HasMember("resolution"))
      checkMembers(video["resolution"], {"width", "height"}, "resolution", problems);
  }
  if (capability.HasMember("inOperate")) checkMembers(capability["inOperate"], {"wantOperate"}, "inOperate", problems);
  if (capability.HasMember("outAudio"))
    checkMembers(capability["outAudio"],
                 {"wantOutAudio", "targetBitRate", "samplingRate", "samplingSize", "channelCount"}, "outAudio",
                 problems);
}

void checkBody(const std::string& body, const std::string& passcode, SessionRequestCheck& check) {
  auto& problems = check.problems;
  rapidjson::Document document;
  document.Parse(body.data(), body.size());
  if (document.HasParseError()) {
    problems.push_back("body is not JSON");
    return;
  }
  // Runs after a successful parse, so isCompact can count on strings being closed. A body with
  // stray whitespace is still checked further.
  if (!isCompact(body)) problems.push_back("body is not compact");
  if (!document.IsArray() || document.Size() != 1) {
    problems.push_back("body is not an array of one object");
    return;
  }
  const Value& request = document[0];
  checkMembers(request, {"qztp", "data"}, "request", problems);
  // Leaves without a passcode comparison, so passcodeMatches stays false when there is no usable
  // "data".
  if (!request.IsObject() || !request.HasMember("data") || !request["data"].IsObject()) return;
  if (!request.HasMember("qztp") || !request["qztp"].IsString() || !startsWith(request["qztp"].GetString(), "qztp/"))
    problems.push_back("qztp is not \"qztp/...\"");
  const Value& data = request["data"];
  checkMembers(data,
               {"language", "locale", "qzCastId?", "qzDeviceId", "modelNumber", "qzServiceId", "qzHostName",
                "qzAppPassword", "qzAppClientExtCmdVer", "groupCastId", "capability"},
               "data", problems);
  checkStrings(data, "data", problems);
  if (data.HasMember("capability")) checkCapability(data["capability"], problems);
  // A missing password, or one that is not a string, leaves passcodeMatches false. A mismatch is
  // not added to the problems; the caller reads the flag.
  if (data.HasMember("qzAppPassword") && data["qzAppPassword"].IsString())
    check.passcodeMatches = passcode == data["qzAppPassword"].GetString();
  // Presence is kept apart from the text, so an empty "qzCastId" still counts as a requested one.
  if (data.HasMember("qzCastId") && data["qzCastId"].IsString()) {
    check.hasRequestedCastId = true;
    check.requestedCastId = data["qzCastId"].GetString();
  }
}

const char* reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 202:
      return "Accepted";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 406:
      return "Not Acceptable";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    default:
      // Codes without a case still get a phrase, so the status line keeps its three parts.
      return "Status";
  }
}

}  // namespace

SessionRequestCheck checkSessionRequest(const std::string& head, const std::string& body, const std::string& passcode) {
  SessionRequestCheck check;
  checkHead(head, body.size(), check.problems);
  checkBody(body, passcode, check);
  return check;
}

std::string sessionAnswerBody(const BoardSimConfig& config) {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> out(text);
  // Drops the key named by missingKey, wherever it occurs: "requestSpan" disappears from both
  // parameter objects. Numbers arrive here already as text, which is why they end up quoted.
  const auto member = [&](const char* name, const std::string& value) {
    if (config.sessionFaults.missingKey == name) return;
    out.Key(name);
    out.String(value.c_str());
  };
  // When the object's own name is the missing key, the whole object is left out, not just emptied.
  // Its two members go through `member` and can be dropped singly.
  const auto params = [&](const char* name, int span, int continueTime) {
    if (config.sessionFaults.missingKey == name) return;
    out.Key(name);
    out.StartObject();
    member("requestSpan", std::to_string(span));
    member("sessionContinueTime", std::to_string(continueTime));
    out.EndObject();
  };
  out.StartObject();
  member("qztp", config.qztpVersion);
  member("qzSessionId", config.sessionId);
  member("qzCastId", config.castId);
  member("qzAppServerExtCmdVer", config.serverExtCmdVersion);
  member("castType", std::to_string(config.sessionCastType));
  member("qzEngineServerIp", config.engineAddress);
  member("networkQualityRepostSpanSec", std::to_string(config.networkQualityReportSpanSec));
  params("qztpDownParams", config.downRequestSpanSec, config.downSessionContinueSec);
  params("qztpUpParams", config.upRequestSpanSec, config.upSessionContinueSec);
  member("timeSyncCount", std::to_string(config.timeSyncCount));
  member("timeSyncSpanSec", std::to_string(config.timeSyncSpanSec));
  out.EndObject();
  return text.GetString();
}

std::string httpAnswer(int status, const std::string& body) {
  // Content-Length counts the bytes of exactly this body, and "Connection: close" fits a server
  // that closes after one answer.
  return "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
         "\r\nContent-Type: application/json; charset=UTF-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace boardsim
