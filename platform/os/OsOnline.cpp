/*
 * Flattens the getifaddrs list into plain entries and asks whether a single entry meets all three
 * conditions at once. The entries copy what they need, so the list can be freed before the answer
 * is returned.
 */
#include "platform/os/OsOnline.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>

namespace qzos {

namespace {

std::vector<InterfaceEntry> systemEntries(const ifaddrs* list) {
  std::vector<InterfaceEntry> entries;
  for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
    InterfaceEntry entry;
    entry.up = (item->ifa_flags & IFF_UP) != 0;
    entry.loopback = (item->ifa_flags & IFF_LOOPBACK) != 0;
    // The system may list an interface with a null address; AF_UNSPEC then fails the family test
    // in isOnline.
    entry.family = item->ifa_addr != nullptr ? item->ifa_addr->sa_family : AF_UNSPEC;
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace

bool isOnline(const std::vector<InterfaceEntry>& entries) {
  return std::any_of(entries.begin(), entries.end(), [](const InterfaceEntry& entry) {
    return entry.up && !entry.loopback && (entry.family == AF_INET || entry.family == AF_INET6);
  });
}

bool isOnline() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  const bool online = isOnline(systemEntries(list));
  freeifaddrs(list);
  return online;
}

}  // namespace qzos
