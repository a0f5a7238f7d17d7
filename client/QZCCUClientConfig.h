// qz_client::QZCCUClientConfig: the client's configuration, the one table of settings the
// UI, the control unit and the engine read, addressed by QZConfigKey index or by name.
// Created by the first getInstance on the main thread; lives until the process ends. The
// main thread writes; other threads read through copyValue (see qz::QZConfig).
#pragma once

#include <string>

#include "client/QZConfig.h"
#include "client/QZConfigKey.h"

namespace qz_client {

class QZCCUClientConfig : public qz::QZConfig {
 public:
  static QZCCUClientConfig* getInstance();

  // The key text of an index 0 to 36, null for 21. Callers check the range first.
  static const char* getKeyName(int index);
  // The entry's value buffer (main thread; callers copy it), or null for an index without
  // an entry (logged for an index without a name).
  const char* getValue(int index);
  void setValue(int index, const char* text);
  // Any thread: the value copied under the store lock; false (nothing logged) for an index
  // without an entry.
  bool copyValue(int index, std::string* value) const;
  using qz::QZConfig::copyValue;
  using qz::QZConfig::setValue;

  // Writes a new device id (36 characters, 8-4-4-4-12 upper-case hexadecimal) into
  // `destination` of 256 bytes.
  static void createDeviceId(char* destination);

 private:
  QZCCUClientConfig();
  void addClientEntries(const char* osVersion);
};

}  // namespace qz_client
