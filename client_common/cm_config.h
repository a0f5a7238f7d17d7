// Configuration readers every engine module shares: decimal and switch values by key name or by
// key index (QZConfigKey), through the platform interface. No state of their own; any thread.
#pragma once

// Decimal value of the entry with that key name (at most 32 characters): 0, or -1 with *value 0
// when the entry is absent, empty or not a number.
int cm_config_getIntValueByName(const char* keyName, int* value);
// Decimal value of the value with that key index: 0, or -1 with *value 0.
int cm_config_getIntValue(int keyIndex, int* value);
// True only when the value (at most 8 characters) is exactly "ON".
bool cm_config_isSwitchOnByName(const char* keyName);
bool cm_config_isSwitchOn(int keyIndex);
