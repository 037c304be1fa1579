#include "forms/testing/ui_ports.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace forms::testing {

namespace {

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Starts a connection to the port without waiting: whether it came up within `wait_ms`.
bool connects_within(int fd, int port, int wait_ms) {
  const sockaddr_in a = loopback(port);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return true;
  if (errno != EINPROGRESS) throw std::runtime_error("held_port: cannot connect to its own port");
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, wait_ms) != 1) return false;
  int err = 0;
  socklen_t len = sizeof err;
  ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
  return err == 0;
}

}  // namespace

held_port::held_port(kind k) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loopback(0);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
    throw std::runtime_error("held_port: cannot bind a local port");
  socklen_t len = sizeof a;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  if (k == kind::refusing) return;

  // A backlog of 0 takes one connection into its queue; the ones after it are never answered.
  if (::listen(listener_, 0) != 0) throw std::runtime_error("held_port: cannot listen");
  for (int& filler : fillers_) {
    filler = ::socket(AF_INET, SOCK_STREAM, 0);
    if (!connects_within(filler, port_, 300)) return;  // the queue is full
  }
  throw std::runtime_error("held_port: the queue of its own port never filled");
}

held_port::~held_port() {
  for (int fd : fillers_)
    if (fd >= 0) ::close(fd);
  if (listener_ >= 0) ::close(listener_);
}

}  // namespace forms::testing
