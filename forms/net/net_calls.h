#pragma once
// The calls of the network module (libforms_net.so, opened at the first call): what needs Qt
// Network, TCP connections and HTTP GETs.
#include <memory>
#include <string>

namespace forms::net {

// A TCP client connection. Its state follows the network while the event loop of the thread that
// made it runs.
class tcp_client {
 public:
  enum class state { closed, resolving, connecting, connected, closing };
  virtual ~tcp_client() = default;
  // Starts connecting (a connection that is open is dropped first).
  virtual void connect_to(const std::string& host, int port) = 0;
  virtual void abort() = 0;
  virtual state current() const = 0;
  // Whether the connection failed since the last connect_to or abort.
  virtual bool failed() const = 0;
};

struct get_reply {
  bool ok = false;   // a reply with a 2xx status
  std::string body;  // its first max_bytes bytes
};

struct calls {
  std::unique_ptr<tcp_client> (*make_tcp_client)();
  // A GET of an http or https address, on a thread of its own so that no event of the caller's
  // runs meanwhile; it gives up after timeout_ms without progress, and on a reply longer than
  // max_bytes. Redirects are followed unless they go from https to http.
  get_reply (*http_get)(const std::string& url, int timeout_ms, long long max_bytes);
};

}  // namespace forms::net
