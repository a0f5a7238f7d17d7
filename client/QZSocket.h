// qz::QZSocket: one IPv4 TCP socket for the engine, over POSIX sockets. Every operation
// answers a result code (0 or a count; -1 a kind outside the table; -1001 any failure;
// -1003 a non-blocking connect in progress) and logs its failures; nothing is thrown.
// No lock of its own: the owner serialises the operations on one instance.
#pragma once

#include <cstdint>

namespace qz {

class QZSocket {
 public:
  static constexpr int kResultOk = 0;
  static constexpr int kResultBadKind = -1;
  static constexpr int kResultFailed = -1001;
  static constexpr int kResultInProgress = -1003;

  enum OptionKind { kOptionSendBuffer = 0, kOptionReceiveBuffer = 1, kOptionNoDelay = 2, kOptionReuseAddress = 3 };
  enum SelectKind { kSelectWrite = 0, kSelectRead = 1, kSelectAll = 2 };

  // The arguments are ignored: the socket is always IPv4, stream, TCP. When the system
  // socket cannot be made, the instance has no handle and fails its operations.
  QZSocket(int family = 2, int type = 1, int protocol = 6);
  ~QZSocket();
  QZSocket(const QZSocket&) = delete;
  QZSocket& operator=(const QZSocket&) = delete;

  // `address` is dotted IPv4 text; `port` in host order.
  int connect(const char* address, uint16_t port);
  // Bytes accepted (maybe fewer than `length`), or -1001. A reset peer gives -1001.
  int send(const char* data, int length);
  // Bytes received, 0 when the peer closed, or -1001.
  int recv(char* buffer, int size);
  int close();
  int shutdown();
  int setOption(int kind, const int32_t* value);
  // Waits up to `timeoutMillis` (negative: no limit) for the socket to be ready: the
  // number of ready kinds, 0 on time-out, -1 for an unknown kind, -1001 on failure. Waiting
  // for writing answers -1001 when the socket holds an error (a refused connect).
  int select(int kind, int timeoutMillis);
  // 0 non-blocking, anything else blocking.
  int setBlockingMode(uint8_t mode);
  bool hasHandle() const { return handle_ != -1; }
  bool isBlocking() const { return blocking_ != 0; }

  // Resolves `host` to its first IPv4 address as dotted text in `buffer`; `size` holds the
  // buffer's capacity on entry and the text's length (without terminator) on return.
  // -1001 when resolution fails or the text does not fit.
  static int getHostByName(const char* host, char* buffer, int16_t* size);

 private:
  bool checkHandle(const char* function, int line) const;
  int pendingError() const;

  int handle_ = -1;
  uint8_t blocking_ = 1;
};

}  // namespace qz
