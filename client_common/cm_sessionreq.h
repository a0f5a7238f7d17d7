// The session request to the QZ server: the compact JSON body describing this device, its
// passcode and its capabilities, and the HTTP POST around it. Reads the configuration and the
// runtime store; no state of its own; any thread. Every copy of the passcode made on the way is
// wiped before it is freed; the caller wipes the body and the request it gets.
#pragma once

#include <string>

// The JSON body (an array of one object); every value is a JSON string, escaped as needed.
std::string cm_sessionreq_buildBody(void);

// The whole request: request line (with "/qzs" before the path for a reverse proxy), headers
// for `host`, user agent, Content-Length, the blank line and the body.
std::string cm_sessionreq_buildRequest(const std::string& host, bool reverseProxy, const std::string& body);
