/*
 * Turns a pair of shader texts into a linked OpenGL program and feeds it matrices and other
 * uniforms. Creation stores the texts and builds at once if a context exists; otherwise the first
 * method that needs the program builds it through link. That method is the gate for lookups,
 * binding and uniform calls, and it remembers a failed build. Uniform setters bind the program
 * first, since glUniform calls write to the program in use.
 */
#include "platform/cocos/CCGLProgram.h"

#include <vector>

#include "platform/cocos/CCDirector.h"
#include "platform/cocos/CCGLContext.h"
#include "platform/cocos/CCGLStateCache.h"
#include "platform/cocos/CCLog.h"
#include "platform/cocos/CCSize.h"

namespace cocos2d {

const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
// These four names must match the declarations in kBuiltinUniforms; a mismatch makes the lookup
// after linking return -1, and the uniform is then skipped.
const char* const GLProgram::UNIFORM_NAME_P_MATRIX = "CC_PMatrix";
const char* const GLProgram::UNIFORM_NAME_MV_MATRIX = "CC_MVMatrix";
const char* const GLProgram::UNIFORM_NAME_MVP_MATRIX = "CC_MVPMatrix";
const char* const GLProgram::UNIFORM_NAME_SAMPLER0 = "CC_Texture0";

namespace {

// Shared by both stages: the built-in uniforms. Precision qualifiers are legal (and ignored)
// in core GLSL, so texts that carry them need no help.
const char* const kBuiltinUniforms =
    "uniform mat4 CC_PMatrix;\n"
    "uniform mat4 CC_MVMatrix;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "uniform sampler2D CC_Texture0;\n";

// The macros let vertex texts written with attribute and varying compile as core GLSL, which uses
// in and out instead.
const char* const kVertexDialect =
    "#version 330 core\n"
    "#define attribute in\n"
    "#define varying out\n";

// Here varying is an input, and core GLSL has no gl_FragColor, so writes to it are redirected to a
// declared output.
const char* const kFragmentDialect =
    "#version 330 core\n"
    "#define varying in\n"
    "#define texture2D texture\n"
    "out vec4 cc_FragColor;\n"
    "#define gl_FragColor cc_FragColor\n";

// GLSL wants the version line before everything but comments and blanks, so the dialect goes first
// and a source must not bring its own #version.
std::string withDialectHeader(GLenum type, const std::string& source) {
  std::string text = type == GL_VERTEX_SHADER ? kVertexDialect : kFragmentDialect;
  text += kBuiltinUniforms;
  // Compiler messages then count lines from the start of the engine-dialect text.
  text += "#line 1\n";
  return text + source;
}

std::string shaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // GL counts the closing zero in the length and reports 0 when there is no log. The minimum of
  // one byte then yields an empty string.
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

std::string programLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

}  // namespace

// Null means a missing text or, with a context present, a failed build. Without a context a broken
// shader still gives an object, and the error shows at first use.
GLProgram* GLProgram::createWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray) {
  GLProgram* program = new GLProgram();
  if (!program->initWithByteArrays(vShaderByteArray, fShaderByteArray)) {
    delete program;
    return nullptr;
  }
  program->autorelease();
  return program;
}

GLProgram::~GLProgram() {
  // With no context to make current, no GL call is possible and the deletion is skipped.
  if (_program != 0 && GLContext::makeCurrent()) GL::deleteProgram(_program);
}

bool GLProgram::initWithByteArrays(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray) {
  if (vShaderByteArray == nullptr || fShaderByteArray == nullptr) {
    log("GLProgram: a shader text is missing");
    return false;
  }
  _vertexSource = vShaderByteArray;
  _fragmentSource = fShaderByteArray;
  return !GLContext::exists() || link();
}

bool GLProgram::link() {
  if (_program != 0) return true;
  // A missing context is not recorded as a failure, so a later call tries again. A compile or link
  // error is final, which also keeps it from being logged on every use.
  if (_failed || !GLContext::makeCurrent()) return false;
  _failed = !compileAndLink();
  return !_failed;
}

// Returns 0 on failure, a value GL never gives to a valid shader.
GLuint GLProgram::compileShader(GLenum type, const std::string& source) {
  GLuint shader = glCreateShader(type);
  std::string text = withDialectHeader(type, source);
  const GLchar* texts[] = {text.c_str()};
  glShaderSource(shader, 1, texts, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    log("GLProgram: the %s shader does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
        shaderLog(shader).c_str());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool GLProgram::compileAndLink() {
  GLuint vertex = compileShader(GL_VERTEX_SHADER, _vertexSource);
  GLuint fragment = vertex != 0 ? compileShader(GL_FRAGMENT_SHADER, _fragmentSource) : 0;
  // A zero here covers both failures, since the fragment stage is not compiled after a failed
  // vertex stage.
  if (fragment == 0) {
    if (vertex != 0) glDeleteShader(vertex);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // Bindings take effect only at link time, so they must precede glLinkProgram. The fixed slots
  // let vertex data be laid out without asking each program.
  glBindAttribLocation(program, VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
  glBindAttribLocation(program, VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
  glBindAttribLocation(program, VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here; GL frees them once the program is deleted.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    log("GLProgram: the program does not link: %s", programLog(program).c_str());
    glDeleteProgram(program);
    return false;
  }
  _program = program;
  // A location is -1 when the linked program does not use the uniform, and setUniformsForBuiltins
  // skips it then.
  _pMatrixLocation = glGetUniformLocation(program, UNIFORM_NAME_P_MATRIX);
  _mvMatrixLocation = glGetUniformLocation(program, UNIFORM_NAME_MV_MATRIX);
  _mvpMatrixLocation = glGetUniformLocation(program, UNIFORM_NAME_MVP_MATRIX);
  _sampler0Location = glGetUniformLocation(program, UNIFORM_NAME_SAMPLER0);
  // The sampler reads texture unit 0. A program keeps its uniform values, so setting this once
  // after linking is enough.
  if (_sampler0Location != -1) {
    GL::useProgram(program);
    glUniform1i(_sampler0Location, 0);
  }
  return true;
}

GLuint GLProgram::getProgram() { return link() ? _program : 0; }

GLint GLProgram::getAttribLocation(const std::string& attributeName) {
  // GL also answers -1 for an unknown name, so callers cannot tell that from a program that failed
  // to build.
  return link() ? glGetAttribLocation(_program, attributeName.c_str()) : -1;
}

GLint GLProgram::getUniformLocation(const std::string& uniformName) {
  return link() ? glGetUniformLocation(_program, uniformName.c_str()) : -1;
}

void GLProgram::use() {
  if (link()) GL::useProgram(_program);
}

// Maps design coordinates, origin at the bottom left, to clip space. At width 960, x = 0 gives -1,
// 480 gives 0 and 960 gives 1; z = 512 gives -0.5. Entries not set here keep the values of a
// default Mat4.
Mat4 GLProgram::getDesignProjection() {
  Size design = Director::getInstance()->getWinSize();
  Mat4 projection;
  if (design.width <= 0.0f || design.height <= 0.0f) return projection;
  constexpr float kNear = -1024.0f, kFar = 1024.0f;
  projection.m[0] = 2.0f / design.width;
  projection.m[5] = 2.0f / design.height;
  projection.m[10] = -2.0f / (kFar - kNear);
  projection.m[12] = -1.0f;
  projection.m[13] = -1.0f;
  projection.m[14] = -(kFar + kNear) / (kFar - kNear);
  return projection;
}

void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
  if (!link()) return;
  GL::useProgram(_program);
  Mat4 projection = getDesignProjection();
  Mat4 modelViewProjection = projection * modelView;
  if (_pMatrixLocation != -1) glUniformMatrix4fv(_pMatrixLocation, 1, GL_FALSE, projection.m);
  if (_mvMatrixLocation != -1) glUniformMatrix4fv(_mvMatrixLocation, 1, GL_FALSE, modelView.m);
  if (_mvpMatrixLocation != -1) glUniformMatrix4fv(_mvpMatrixLocation, 1, GL_FALSE, modelViewProjection.m);
}

void GLProgram::setUniformsForBuiltins() { setUniformsForBuiltins(Mat4::IDENTITY); }

// A location of -1 is ignored, so the result of a failed lookup can be passed straight in. Other
// locations must come from this program, as they mean nothing in another.
void GLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
  if (location == -1 || !link()) return;
  GL::useProgram(_program);
  glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
  if (location == -1 || !link()) return;
  GL::useProgram(_program);
  glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
  if (location == -1 || !link()) return;
  GL::useProgram(_program);
  glUniform4f(location, f1, f2, f3, f4);
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                unsigned int numberOfMatrices) {
  if (location == -1 || !link()) return;
  GL::useProgram(_program);
  // Reads 16 floats per matrix, so two matrices need 32. GL_FALSE means they are taken column by
  // column, with the translation in elements 12 to 14.
  glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

}  // namespace cocos2d
