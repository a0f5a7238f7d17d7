// The race detector's suppressions for tests that use the system fonts. Pango hands font
// loading and matching to threads of its own ("[pango] FcInit", "[pango] FcFontSetMatch")
// and takes their results back through GLib's futex-based locks and fontconfig's atomic
// lists, none of which the uninstrumented libraries show the detector; every access it then
// reports has fontconfig on one side. Our code calls Pango from the UI thread only. Compiled
// into each test that links qz_cocos_race_suppressions (see LeakSuppressions.cpp).
extern "C" const char* __tsan_default_suppressions() { return "race:libfontconfig.so\n"; }
