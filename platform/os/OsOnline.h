// Whether the PC is on a network: some interface is up, is not the loopback and holds an IPv4
// or IPv6 address. The decision is a pure function over interface entries; isOnline() feeds
// it the system's list (getifaddrs). Any thread.
#pragma once

#include <vector>

namespace qzos {

// One address entry of an interface, as the system lists it: an interface appears once per
// address it holds (and once for its link layer).
struct InterfaceEntry {
  bool up = false;
  bool loopback = false;
  int family = 0;  // AF_INET, AF_INET6, AF_PACKET; AF_UNSPEC (0) for an entry without address
};

bool isOnline(const std::vector<InterfaceEntry>& entries);

// The decision over the system's interfaces; false when they cannot be listed.
bool isOnline();

}  // namespace qzos
