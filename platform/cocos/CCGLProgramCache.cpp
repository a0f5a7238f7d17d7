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

const ProgramText kPrograms[] = {
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
     "attribute vec4 a_position;\n"
     "attribute vec2 a_texCoord;\n"
     "attribute vec4 a_color;\n"
     "varying vec4 v_color;\n"
     "varying vec2 v_texCoord;\n"
     "void main() {\n"
     "  gl_Position = CC_MVPMatrix * a_position;\n"
     "  v_color = a_color;\n"
     "  v_texCoord = a_texCoord;\n"
     "}\n",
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
    if (program == nullptr) return nullptr;
    program->retain();
    _programs[programName] = program;
    return program;
  }
  log("GLProgramCache: no program named %s", programName.c_str());
  return nullptr;
}

}  // namespace cocos2d
