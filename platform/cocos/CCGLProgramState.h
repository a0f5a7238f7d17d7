// GLProgramState: a program together with the uniform values one node draws with. `apply`
// puts the program in use, sets the built-in matrices from the node's transform and then the
// node's own values. Main thread only.
#pragma once

#include <map>
#include <string>

#include "platform/cocos/CCGL.h"
#include "platform/cocos/CCMat4.h"
#include "platform/cocos/CCRef.h"

namespace cocos2d {

class GLProgram;

class GLProgramState : public Ref {
 public:
  // Null for a null program.
  static GLProgramState* create(GLProgram* program);
  // A fresh state for the program; states are small and each node keeps its own values.
  static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
  // The state of one of the engine's own programs (GLProgramCache), or null for an unknown name.
  static GLProgramState* getOrCreateWithGLProgramName(const std::string& programName);

  ~GLProgramState() override;

  GLProgram* getGLProgram() const { return _program; }

  void setUniformInt(const std::string& uniformName, int value);
  void setUniformFloat(const std::string& uniformName, float value);
  // True when both set the same uniforms to the same values (the program aside).
  bool hasSameUniformValues(const GLProgramState& other) const;

  // use + built-ins from `modelView` + the values set here.
  void apply(const Mat4& modelView);
  void applyGLProgram(const Mat4& modelView);
  void applyUniforms();

 private:
  explicit GLProgramState(GLProgram* program);

  GLProgram* const _program;
  std::map<std::string, int> _intUniforms;
  std::map<std::string, float> _floatUniforms;
};

}  // namespace cocos2d
