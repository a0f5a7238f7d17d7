/*
 * Keeps the GLSL texts of the engine's programs in a constant table and turns an entry into a
 * GLProgram when its name is looked up. A lookup tries the map of programs already made, then
 * scans the table, so a repeated request returns the same object. The vertex stages place
 * a_position through CC_MVPMatrix and pass the colour on to the fragment stage.
 */
#include "platform/cocos/CCGLProgramCache.h"

#include "platform/cocos/CCGLProgram.h"
#include "platform/cocos/CCLog.h"

namespace cocos2d {

namespace {

struct ProgramText {
  const char* name;
  const char* vertex;
  const char* fragment;
};

// Position, colour and texture coordinates passed on (sprites and lines).
const char* const kTexturedVertex =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    "varying vec4 v_color;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "  gl_Position = CC_MVPMatrix * a_position;\n"
    "  v_color = a_color;\n"
    "  v_texCoord = a_texCoord;\n"
    "}\n";

// In the round-ended line program, a straight edge with a radius of 4 pixels has distance growing
// by 0.25 per pixel, so a fragment at 0.875 gets (1 - 0.875) / 0.25 = 0.5 coverage. The 1e-6 floor
// avoids dividing by zero where distance does not change.
const ProgramText kPrograms[] = {
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, kTexturedVertex,
     "varying vec4 v_color;\n"
     "varying vec2 v_texCoord;\n"
     "void main() {\n"
     "  gl_FragColor = v_color * texture2D(CC_Texture0, v_texCoord);\n"
     "}\n"},
    {GLProgram::SHADER_NAME_POSITION_COLOR,
     "attribute vec4 a_position;\n"
     "attribute vec4 a_color;\n"
     "varying vec4 v_color;\n"
     "void main() {\n"
     "  gl_Position = CC_MVPMatrix * a_position;\n"
     "  v_color = a_color;\n"
     "}\n",
     "varying vec4 v_color;\n"
     "void main() {\n"
     "  gl_FragColor = v_color;\n"
     "}\n"},
    // Coverage falls from 1 to 0 over the last pixel before the radius, so edges and round
    // ends are smooth; the colour is premultiplied, and so is every faded fragment.
    {GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, kTexturedVertex,
     "varying vec4 v_color;\n"
     "varying vec2 v_texCoord;\n"
     "void main() {\n"
     "  float distance = length(v_texCoord);\n"
     "  float pixel = max(fwidth(distance), 1e-6);\n"
     "  gl_FragColor = v_color * clamp((1.0 - distance) / pixel, 0.0, 1.0);\n"
     "}\n"},
};

}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
  static GLProgramCache* instance = new GLProgramCache();
  return instance;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& programName) {
  auto found = _programs.find(programName);
  if (found != _programs.end()) return found->second;
  for (const ProgramText& text : kPrograms) {
    if (programName != text.name) continue;
    GLProgram* program = GLProgram::createWithByteArrays(text.vertex, text.fragment);
    // A failure is not stored, so the next request for the name tries again.
    if (program == nullptr) return nullptr;
    // The map holds plain pointers; this reference keeps the program alive for later lookups.
    program->retain();
    _programs[programName] = program;
    return program;
  }
  log("GLProgramCache: no program named %s", programName.c_str());
  return nullptr;
}

}  // namespace cocos2d
