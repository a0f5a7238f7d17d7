/*
 * Formats a random libuuid value through a 37-byte buffer: 36 characters plus the terminating
 * null.
 */
#include "platform/os/OsGuid.h"

#include <uuid/uuid.h>

namespace qzos {

std::string newGuidText() {
  uuid_t guid;
  uuid_generate_random(guid);
  char text[37] = {};
  uuid_unparse_upper(guid, text);
  return text;
}

}  // namespace qzos
