// StreamingVertexBuffer: hands vertex arrays that live in client memory to GL, which the core
// profile cannot read from directly. Each call copies the vertices into one shared buffer
// object that is refilled frame after frame, and points the attribute at the copy; the
// caller then draws as it would from a client-side array. The array buffer binding is left
// at 0 afterwards, so a plain client pointer fails loudly in GL instead of reading the buffer.
// Main thread only, with the window's context current.
#pragma once

#include <cstddef>

#include "platform/cocos/CCGL.h"

namespace cocos2d {

class StreamingVertexBuffer {
 public:
  static StreamingVertexBuffer* getInstance();

  // As glVertexAttribPointer over `vertexCount` vertices at `data`; `stride` 0 means tightly
  // packed. False (logged) for a type it does not know or a failed copy.
  bool vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                           const void* data, GLsizei vertexCount);
  // Forgets the buffer after the context that owned it is gone.
  void forgetContext();

 private:
  StreamingVertexBuffer() = default;
  // Room for `bytes` more, orphaning the buffer's storage when it is full; the offset to use.
  size_t reserve(size_t bytes);

  GLuint _buffer = 0;
  size_t _capacity = 0;
  size_t _offset = 0;
};

}  // namespace cocos2d
