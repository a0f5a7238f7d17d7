// The leak checker's suppressions for tests that use the display or the system fonts: GTK,
// GLib, fontconfig and the GL driver keep process-long allocations they never free. Compiled
// into each test that links qz_cocos_leak_suppressions (an archive member would be left out,
// since nothing calls it).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libfontconfig.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libgallium\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libX11.so\n";
}
