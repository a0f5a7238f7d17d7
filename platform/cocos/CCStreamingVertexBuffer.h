// StreamingVertexBuffer: hands vertex arrays that live in client memory to GL, which the core
// profile cannot read from directly. Each call copies the vertices into a shared buffer
// object and points the attribute at the copy; the caller then draws as it would from a
// client-side array. A full buffer is never refilled within a frame (attributes already set
// for the draw still point into it): a fresh one takes over, and the renderer recycles them
// at the start of the next frame. The array buffer binding is left
// at 0 afterwards, so a plain client pointer fails loudly in GL instead of reading the buffer.
// Interleaved vertices go up in one copy for all their attributes.
// Main thread only, with the window's context current.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "platform/cocos/CCGL.h"
#include "platform/cocos/CCVertex.h"

namespace cocos2d {

class StreamingVertexBuffer {
 public:
  static StreamingVertexBuffer* getInstance();

  // As glVertexAttribPointer over `vertexCount` vertices at `data`; `stride` 0 means tightly
  // packed. False (logged) for a type it does not know or a failed copy.
  bool vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                           const void* data, GLsizei vertexCount);
  // One attribute inside an interleaved vertex, as glVertexAttribPointer's, `offset` bytes
  // from the start of the vertex.
  struct Attribute {
    GLuint index;
    GLint size;
    GLenum type;
    GLboolean normalized;
    size_t offset;
  };
  // Copies `vertexCount` interleaved vertices of `stride` bytes each in one upload and points
  // every attribute at its part of them. False (logged), with nothing copied, for an
  // attribute it refuses (as above, or one that does not fit in the stride).
  bool vertexAttribPointers(const void* data, GLsizei vertexCount, GLsizei stride,
                            std::initializer_list<Attribute> attributes);
  // The engine's own vertices: position, colour and texture coordinate on the attributes of
  // those names (GLProgram::VERTEX_ATTRIB_*).
  bool vertexAttribPointers(const V2F_C4F_T2F* vertices, GLsizei vertexCount);

  // Where a copy went. It stays there until the next frame begins.
  struct Place {
    GLuint buffer = 0;
    size_t offset = 0;
  };
  // Copies engine vertices in one upload without pointing anything at them, so that several
  // draws of the frame can take their parts of one copy; none for no vertices.
  Place copy(const V2F_C4F_T2F* vertices, size_t vertexCount);
  // Points the engine's attributes at vertices copied earlier in this frame; vertex n of the
  // copy is then vertex n of a draw.
  void vertexAttribPointers(const Place& place);
  // Called by the renderer before a frame: the space of the last frame is free again.
  void beginFrame();
  // Forgets the buffers after the context that owned them is gone.
  void forgetContext();

 private:
  StreamingVertexBuffer() = default;
  // Copies `bytes` at `data` into the current buffer, left bound; the offset of the copy.
  size_t upload(const void* data, size_t bytes);
  // glVertexAttribPointer for each attribute of vertices at `offset` in the bound buffer, which
  // is unbound afterwards.
  static void pointAttributes(size_t offset, GLsizei stride, std::initializer_list<Attribute> attributes);
  // Room for `bytes` more in the bound current buffer, moving to a fresh one when it is full;
  // the offset to use.
  size_t reserve(size_t bytes);
  void startBuffer(size_t capacity);

  GLuint _buffer = 0;
  // Full buffers of this frame, deleted when the next one begins.
  std::vector<GLuint> _retired;
  size_t _capacity = 0;
  size_t _offset = 0;
};

}  // namespace cocos2d
