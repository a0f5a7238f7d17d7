/*
 * Hands out parts of one GL buffer: reserve finds an aligned place, upload writes the bytes there
 * and pointAttributes aims the attributes at them. copy stops after the upload and returns a
 * Place, which a later call can point at. beginFrame has to run before each frame's first copy; it
 * deletes the retired buffers and rewinds the offset, after which older places no longer hold.
 */
#include "platform/cocos/CCStreamingVertexBuffer.h"

#include <algorithm>
#include <cstddef>

#include "platform/cocos/CCGLProgram.h"
#include "platform/cocos/CCGLStateCache.h"
#include "platform/cocos/CCLog.h"

namespace cocos2d {

namespace {

constexpr size_t kInitialCapacity = 256 * 1024;
constexpr size_t kAlignment = 16;

// The 0 for an unknown type carries through attributeBytes, and callers take it as the sign to
// refuse. A known one multiplies out: three GL_SHORT values are 6 bytes.
size_t componentBytes(GLenum type) {
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
      return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
      return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
      return 4;
    default:
      return 0;
  }
}

// Bytes of one attribute's value; 0 for one GL does not take.
size_t attributeBytes(GLenum type, GLint size) {
  return size < 1 || size > 4 ? 0 : componentBytes(type) * static_cast<size_t>(size);
}

void refuse(GLuint index, GLenum type, GLint size, GLsizei vertexCount) {
  log("StreamingVertexBuffer: refused attribute %u (type 0x%x, size %d, %d vertices)", index, type, size, vertexCount);
}

}  // namespace

StreamingVertexBuffer* StreamingVertexBuffer::getInstance() {
  // Never deleted, so it stays valid while other static objects are destroyed at exit.
  static StreamingVertexBuffer* instance = new StreamingVertexBuffer();
  return instance;
}

bool StreamingVertexBuffer::vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                                GLsizei stride, const void* data, GLsizei vertexCount) {
  size_t element = attributeBytes(type, size);
  if (element == 0 || stride < 0 || vertexCount < 1 || data == nullptr) {
    refuse(index, type, size, vertexCount);
    return false;
  }
  size_t step = stride == 0 ? element : static_cast<size_t>(stride);
  // The last vertex counts only its own value, not a full stride: 3 vertices of two floats at
  // stride 32 take 2 * 32 + 8 = 72 bytes. Copying 96 could read past the caller's array when the
  // data starts inside an interleaved vertex.
  size_t offset = upload(data, step * static_cast<size_t>(vertexCount - 1) + element);
  pointAttributes(offset, static_cast<GLsizei>(step), {{index, size, type, normalized, 0}});
  return true;
}

bool StreamingVertexBuffer::vertexAttribPointers(const void* data, GLsizei vertexCount, GLsizei stride,
                                                 std::initializer_list<Attribute> attributes) {
  for (const Attribute& attribute : attributes) {
    size_t element = attributeBytes(attribute.type, attribute.size);
    if (element == 0 || stride < 1 || attribute.offset + element > static_cast<size_t>(stride) || vertexCount < 1 ||
        data == nullptr) {
      refuse(attribute.index, attribute.type, attribute.size, vertexCount);
      return false;
    }
  }
  // Here the last vertex is copied in full, so the caller's array must hold vertexCount whole
  // strides.
  pointAttributes(upload(data, static_cast<size_t>(stride) * static_cast<size_t>(vertexCount)), stride, attributes);
  return true;
}

bool StreamingVertexBuffer::vertexAttribPointers(const V2F_C4F_T2F* vertices, GLsizei vertexCount) {
  if (vertices == nullptr || vertexCount < 1) {
    refuse(GLProgram::VERTEX_ATTRIB_POSITION, GL_FLOAT, 2, vertexCount);
    return false;
  }
  vertexAttribPointers(copy(vertices, static_cast<size_t>(vertexCount)));
  return true;
}

StreamingVertexBuffer::Place StreamingVertexBuffer::copy(const V2F_C4F_T2F* vertices, size_t vertexCount) {
  if (vertices == nullptr || vertexCount == 0) return Place();
  Place place;
  place.offset = upload(vertices, vertexCount * sizeof(V2F_C4F_T2F));
  // Read after the upload, which may have moved on to a fresh buffer.
  place.buffer = _buffer;
  // upload leaves the buffer bound, and no pointAttributes call follows here to unbind it.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return place;
}

void StreamingVertexBuffer::vertexAttribPointers(const Place& place) {
  // The empty Place that copy returns for no vertices leaves the attributes as they were.
  if (place.buffer == 0) return;
  GL::bindSharedVertexArray();
  glBindBuffer(GL_ARRAY_BUFFER, place.buffer);
  pointAttributes(place.offset, sizeof(V2F_C4F_T2F),
                  {{GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, offsetof(V2F_C4F_T2F, position)},
                   {GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, offsetof(V2F_C4F_T2F, color)},
                   {GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, offsetof(V2F_C4F_T2F, texCoord)}});
}

void StreamingVertexBuffer::pointAttributes(size_t offset, GLsizei stride,
                                            std::initializer_list<Attribute> attributes) {
  for (const Attribute& attribute : attributes) {
    // With a buffer bound, GL takes the pointer as a byte offset into it and the attribute
    // remembers that buffer, so the unbinding below does not disturb it.
    glVertexAttribPointer(attribute.index, attribute.size, attribute.type, attribute.normalized, stride,
                          reinterpret_cast<const void*>(offset + attribute.offset));
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

size_t StreamingVertexBuffer::upload(const void* data, size_t bytes) {
  // The core profile accepts attribute pointers only while a vertex array object is bound.
  GL::bindSharedVertexArray();
  size_t offset = reserve(bytes);
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
  return offset;
}

size_t StreamingVertexBuffer::reserve(size_t bytes) {
  // Rounds up to the next multiple of 16: 20 becomes 32, and 32 stays 32.
  size_t offset = (_offset + kAlignment - 1) / kAlignment * kAlignment;
  if (_buffer == 0 || offset + bytes > _capacity) {
    if (_buffer != 0) _retired.push_back(_buffer);
    // Capacity never shrinks here: a copy larger than the current capacity gets a buffer of its
    // own size, and later buffers keep that size.
    startBuffer(std::max({_capacity, kInitialCapacity, bytes}));
    offset = 0;
  } else {
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
  }
  _offset = offset + bytes;
  return offset;
}

void StreamingVertexBuffer::startBuffer(size_t capacity) {
  glGenBuffers(1, &_buffer);
  glBindBuffer(GL_ARRAY_BUFFER, _buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  _capacity = capacity;
}

void StreamingVertexBuffer::beginFrame() {
  if (!_retired.empty()) glDeleteBuffers(static_cast<GLsizei>(_retired.size()), _retired.data());
  _retired.clear();
  // With nothing copied since the last rewind, the storage is still unused and can stay.
  if (_buffer == 0 || _offset == 0) return;
  // Fresh storage for the same buffer: the last frame's draws keep the old one, no waiting.
  glBindBuffer(GL_ARRAY_BUFFER, _buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  _offset = 0;
}

// Drops the names without deleting them: they died with their context, and in a new one the same
// numbers could belong to other buffers. The zeros make the next upload start a buffer.
void StreamingVertexBuffer::forgetContext() {
  _retired.clear();
  _buffer = 0;
  _capacity = 0;
  _offset = 0;
}

}  // namespace cocos2d
