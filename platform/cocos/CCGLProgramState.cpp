/*
 * Collects named int and float values for a retained program and writes them to GL when applied.
 * The setters only touch the maps, so they need no GL context; locations are looked up by name at
 * each apply.
 */
#include "platform/cocos/CCGLProgramState.h"

#include "platform/cocos/CCGLProgram.h"
#include "platform/cocos/CCGLProgramCache.h"

namespace cocos2d {

GLProgramState* GLProgramState::create(GLProgram* program) {
  if (program == nullptr) return nullptr;
  GLProgramState* state = new GLProgramState(program);
  state->autorelease();
  return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) { return create(program); }

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& programName) {
  return create(GLProgramCache::getInstance()->getGLProgram(programName));
}

// The constructor needs a non-null program; create filters null out before calling it.
GLProgramState::GLProgramState(GLProgram* program) : _program(program) { _program->retain(); }

GLProgramState::~GLProgramState() { _program->release(); }

void GLProgramState::setUniformInt(const std::string& uniformName, int value) { _intUniforms[uniformName] = value; }

void GLProgramState::setUniformFloat(const std::string& uniformName, float value) {
  _floatUniforms[uniformName] = value;
}

bool GLProgramState::hasSameUniformValues(const GLProgramState& other) const {
  return _intUniforms == other._intUniforms && _floatUniforms == other._floatUniforms;
}

// The program must be in use before its uniforms are set, as glUniform calls act on the current
// program. The node's values go last, so they win over a built-in of the same name.
void GLProgramState::apply(const Mat4& modelView) {
  applyGLProgram(modelView);
  applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
  _program->use();
  _program->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyUniforms() {
  for (const auto& [name, value] : _intUniforms) {
    _program->setUniformLocationWith1i(_program->getUniformLocation(name), value);
  }
  // A name set both as int and as float ends up with the float call made last.
  for (const auto& [name, value] : _floatUniforms) {
    _program->setUniformLocationWith1f(_program->getUniformLocation(name), value);
  }
}

}  // namespace cocos2d
