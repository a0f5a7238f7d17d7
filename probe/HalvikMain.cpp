// Halvik: records under the current user's registry key whether OpenGL 2 or later is
// available, and the OpenGL version. No options, no output besides the record.
#include "probe/HalvikProbe.h"
#include "probe/HalvikRegistryKey.h"

int main() { return HalvikProbe(HalvikRegistryKey::currentUserRoot()).run(); }
