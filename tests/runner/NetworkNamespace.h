// A private network for a test, a benchmark or the demo: the calling process moves into a fresh
// network namespace with its own loopback (127.0.0.0/8 and every port its own), optionally with
// an interface that is up with an address (the bridge qzdemo0, 192.0.2.1/24, from a range
// nothing sends to), so the client's online check passes. As root the namespace is made
// directly; otherwise inside a new user namespace where the caller is root (uid and gid mapped).
// Call before any thread starts: a namespace holds only the thread that enters it.
#pragma once

#include <string>

namespace qztest {

constexpr const char* kBridgeName = "qzdemo0";
constexpr const char* kBridgeAddress = "192.0.2.1";

enum class NamespaceNetwork { kLoopbackOnly, kWithBridge };

// False with the reason when the namespace or its interfaces cannot be made; the process may
// then be in a namespace already (an interface failed) or still in its own.
bool enterNetworkNamespace(NamespaceNetwork network, std::string& reason);

}  // namespace qztest
