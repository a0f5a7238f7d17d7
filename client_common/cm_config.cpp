#include "client_common/cm_config.h"

#include <climits>
#include <cstring>

#include "client_common/cm_result.h"
#include "client_common/qzpi.h"

namespace {

constexpr int kIntValueCapacity = 33;    // at most 32 characters
constexpr int kSwitchValueCapacity = 9;  // at most 8 characters
constexpr char kSwitchOn[] = "ON";

// Leading decimal number of text (optional sign); false when there is none or it overflows an int.
bool parseDecimal(const char* text, int* value) {
  const char* p = text;
  bool negative = (*p == '-');
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') return false;
  long long number = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    number = number * 10 + (*p - '0');
    if (number > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) number = -number;
  if (number > INT_MAX || number < INT_MIN) return false;
  *value = static_cast<int>(number);
  return true;
}

int decimalOrFailure(bool read, const char* text, int* value) {
  *value = 0;
  if (!read || !parseDecimal(text, value)) {
    *value = 0;
    return CM_RESULT_FAILURE;
  }
  return CM_RESULT_OK;
}

bool readByName(const char* keyName, char* buffer, int capacity) {
  buffer[0] = '\0';
  if (keyName == nullptr) return false;
  int length = 0;
  return qzpi_config_get_value_by_name(keyName, buffer, capacity, &length) == 0;
}

bool readByIndex(int keyIndex, char* buffer, int capacity) {
  buffer[0] = '\0';
  int size = capacity;
  return qzpi_config_get_value(keyIndex, buffer, &size) == 0;
}

}  // namespace

int cm_config_getIntValueByName(const char* keyName, int* value) {
  if (value == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  char text[kIntValueCapacity];
  return decimalOrFailure(readByName(keyName, text, kIntValueCapacity), text, value);
}

int cm_config_getIntValue(int keyIndex, int* value) {
  if (value == nullptr) return CM_RESULT_INVALID_ARGUMENT;
  char text[kIntValueCapacity];
  return decimalOrFailure(readByIndex(keyIndex, text, kIntValueCapacity), text, value);
}

bool cm_config_isSwitchOnByName(const char* keyName) {
  char text[kSwitchValueCapacity];
  return readByName(keyName, text, kSwitchValueCapacity) && std::strcmp(text, kSwitchOn) == 0;
}

bool cm_config_isSwitchOn(int keyIndex) {
  char text[kSwitchValueCapacity];
  return readByIndex(keyIndex, text, kSwitchValueCapacity) && std::strcmp(text, kSwitchOn) == 0;
}
