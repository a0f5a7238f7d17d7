// GLProgram: a shader program written in the engine's GLSL dialect (attribute, varying,
// texture2D, gl_FragColor and the built-in CC_ matrix uniforms). Each stage is compiled with a
// "#version 330 core" header that maps the dialect onto core GLSL and declares the built-in
// uniforms, so shader texts written for the engine compile unchanged. Compiling waits until
// the window's GL context exists; every accessor that needs the program links it first.
// Main thread only.
#pragma once

#include <string>

#include "platform/cocos/CCGL.h"
#include "platform/cocos/CCMat4.h"
#include "platform/cocos/CCRef.h"

namespace cocos2d {

class GLProgram : public Ref {
 public:
  enum { VERTEX_ATTRIB_POSITION, VERTEX_ATTRIB_COLOR, VERTEX_ATTRIB_TEX_COORD, VERTEX_ATTRIB_MAX };

  // The engine's own programs (GLProgramCache), drawing in node space through CC_MVPMatrix.
  static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;
  static const char* const SHADER_NAME_POSITION_COLOR;
  // Round-ended lines (DrawNode): a_texCoord is the place inside the line in units of its
  // radius, so the fragment's distance from the centre line is the length of it.
  static const char* const SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR;

  static const char* const ATTRIBUTE_NAME_POSITION;   // "a_position", attribute 0
  static const char* const ATTRIBUTE_NAME_COLOR;      // "a_color", attribute 1
  static const char* const ATTRIBUTE_NAME_TEX_COORD;  // "a_texCoord", attribute 2
  static const char* const UNIFORM_NAME_P_MATRIX;     // "CC_PMatrix"
  static const char* const UNIFORM_NAME_MV_MATRIX;    // "CC_MVMatrix"
  static const char* const UNIFORM_NAME_MVP_MATRIX;   // "CC_MVPMatrix"
  static const char* const UNIFORM_NAME_SAMPLER0;     // "CC_Texture0"

  // Null (logged) when a context exists and the texts do not compile or link.
  static GLProgram* createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);

  GLProgram() = default;
  ~GLProgram() override;

  // Keeps the texts; compiles and links at once when a context exists, else on first use.
  bool initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
  // Compiles and links now if not done yet; false when that is impossible or failed.
  bool link();
  // Nothing left to do after link (the built-in locations are looked up there); kept for callers.
  void updateUniforms() {}

  // The GL program name, linking it first; 0 without a context or after a failure.
  GLuint getProgram();
  GLint getAttribLocation(const std::string& attributeName);
  GLint getUniformLocation(const std::string& uniformName);

  void use();
  // The built-in matrices: CC_MVMatrix := modelView (node to world), CC_PMatrix := the
  // orthographic projection of the current design size, CC_MVPMatrix := their product.
  void setUniformsForBuiltins(const Mat4& modelView);
  void setUniformsForBuiltins();

  void setUniformLocationWith1i(GLint location, GLint i1);
  void setUniformLocationWith1f(GLint location, GLfloat f1);
  void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
  void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray, unsigned int numberOfMatrices);

  // The projection the built-ins use: design points to clip space.
  static Mat4 getDesignProjection();

 private:
  bool compileAndLink();
  GLuint compileShader(GLenum type, const std::string& source);

  std::string _vertexSource;
  std::string _fragmentSource;
  GLuint _program = 0;
  bool _failed = false;
  GLint _pMatrixLocation = -1;
  GLint _mvMatrixLocation = -1;
  GLint _mvpMatrixLocation = -1;
  GLint _sampler0Location = -1;
};

}  // namespace cocos2d
