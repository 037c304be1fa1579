#pragma once
// A TCP client socket control (the frame's reachability test). state(): 0 closed, 4 resolving the
// host, 6 connecting, 7 connected, 8 closing, 9 error. The state follows the network only while
// the event loop runs (yield() in a waiting script). The connection comes from the network module,
// opened at the first connect; a module that cannot be opened is an error (9).
#include <memory>
#include <string>

#include "forms/ui/control.h"

namespace forms {

namespace net {
class tcp_client;
}

class tcp_socket : public control {
  FORMS_CLASS(tcp_socket, control)

 public:
  tcp_socket();
  ~tcp_socket() override;
  const std::string& remotehost() const { return host_; }
  void set_remotehost(std::string h) { host_ = std::move(h); }
  int remoteport() const { return port_; }
  void set_remoteport(int p) { port_ = p; }
  int state() const;
  // Starts connecting to remotehost:remoteport (closing a connection that is open).
  void connect();
  void close();

 private:
  std::unique_ptr<net::tcp_client> client_;
  std::string host_;
  int port_ = 0;
  bool failed_ = false;
};

}  // namespace forms
