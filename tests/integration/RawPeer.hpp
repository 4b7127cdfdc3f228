#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/ErrorMsg.hpp"
#include "net/LoginMsg.hpp"
#include "net/LoginSuccessMsg.hpp"
#include "netcode/MessageId.hpp"
#include "netcode/NetworkPingMessage.hpp"
#include "netcode/NetworkPongMessage.hpp"
#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera::test {

// A hand-driven TCP peer of the game protocol for probes that no well-behaved client would make:
// it can connect from any loopback address, send batches of any size, and stop reading.
class RawPeer {
 public:
  RawPeer(std::uint16_t port, const char* from = "127.0.0.1") {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    int yes = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~RawPeer() {
    if (fd_ >= 0) close(fd_);
  }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  bool ok() const { return fd_ >= 0; }

  // One frame holding one batch: the timestamp, then whatever `write` puts in.
  static std::vector<std::uint8_t> Frame(const std::function<void(NetworkWriter&)>& write) {
    NetworkWriter w;
    w.WriteDouble(0.0);
    write(w);
    std::vector<std::uint8_t> out(4);
    const auto size = static_cast<std::uint32_t>(w.position());
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(size >> (8 * i));
    out.insert(out.end(), w.data().begin(), w.data().end());
    return out;
  }
  template <class M>
  static void Put(NetworkWriter& w, const M& message) {
    w.WriteUShort(NetworkMessageId<M>());
    message.Write(w);
  }
  // A frame of pings filling `bytes` of batch.
  static std::vector<std::uint8_t> Pings(std::size_t bytes) {
    return Frame([bytes](NetworkWriter& w) {
      while (w.position() + 10 <= bytes) Put(w, NetworkPingMessage{1.0});
    });
  }

  // Blocking send of all of it; false once the server has closed.
  bool Send(const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Sends what the socket takes without waiting; returns the bytes taken, -1 once closed.
  long SendSome(const std::vector<std::uint8_t>& bytes) {
    ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    return n;
  }

  struct Answers {
    std::vector<std::string> errors;
    std::vector<std::string> tokens;  // LoginSuccessMsg
    int pongs = 0;
    bool closed = false;
  };
  // Reads and parses what arrives within `seconds` (until `enough` holds, or the server closes).
  void Read(double seconds, const std::function<bool(const Answers&)>& enough = nullptr) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!answers.closed && !(enough && enough(answers))) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) return;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      std::uint8_t chunk[65536];
      ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) {
        answers.closed = true;
        return;
      }
      buffer_.insert(buffer_.end(), chunk, chunk + n);
      ParseFrames();
    }
  }

  Answers answers;
  NetworkPongMessage lastPong{};

 private:
  void ParseFrames() {
    std::size_t pos = 0;
    while (buffer_.size() - pos >= 4) {
      std::uint32_t length = buffer_[pos] | (buffer_[pos + 1] << 8) | (buffer_[pos + 2] << 16) |
                             (static_cast<std::uint32_t>(buffer_[pos + 3]) << 24);
      if (buffer_.size() - pos - 4 < length) break;
      ParseBatch(std::span(buffer_).subspan(pos + 4, length));
      pos += 4 + length;
    }
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
  }
  void ParseBatch(std::span<const std::uint8_t> batch) {
    NetworkReader r(batch);
    r.ReadDouble();
    while (r.remaining() > 0) {
      std::uint16_t id = r.ReadUShort();
      if (id == NetworkMessageId<ErrorMsg>()) {
        answers.errors.push_back(ErrorMsg::Read(r).text);
      } else if (id == NetworkMessageId<LoginSuccessMsg>()) {
        answers.tokens.push_back(LoginSuccessMsg::Read(r).token);
      } else if (id == NetworkMessageId<NetworkPongMessage>()) {
        lastPong = NetworkPongMessage::Read(r);
        ++answers.pongs;
      } else {
        return;  // something a signed-in client would read further; the probes do not need it
      }
    }
  }

  int fd_ = -1;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace tessera::test
