// The one place the engine layer takes its OpenGL declarations from (GLEW, core profile).
// Include this before any other GL or GDK GL header.
#pragma once

#include <GL/glew.h>
