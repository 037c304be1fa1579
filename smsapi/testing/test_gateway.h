#pragma once
// The in-process gateway: protocol v1 on 127.0.0.1 (plain or TLS), on a thread of its own, with
// switches that make it fail the way real gateways and networks fail.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "smsapi/testing/gateway.h"

namespace smsapi_testing {

class test_gateway : public gateway {
 public:
  enum class fault {
    none,
    refuse,               // nothing listens on the port: connections are refused
    hang,                 // requests are read and never answered
    drop,                 // the connection is closed when a request has arrived
    status_500,           // 500 with a plain-text body
    malformed,            // 200 with a body that is not JSON
    oversized,            // 200 with 64 MiB of body, no length announced
    oversized_announced,  // the same with its Content-Length
    slow,                 // the right answer, after `delay_ms`
    redirect,             // 302 to another address
    error_reply,          // the protocol's error object with the code and message set by error_reply()
  };

  test_gateway(std::vector<account> accounts, std::filesystem::path log, std::optional<tls_files> tls = std::nullopt);
  ~test_gateway() override;
  int port() const override;
  bool tls() const override;
  const std::filesystem::path& log_file() const override;

  // From the next request on.
  void set_fault(fault f, int delay_ms = 0);
  void error_reply(int status, std::string code, std::string message);
  // Forgets every session: the next call of an open session gets SESSION.
  void expire_sessions();

  // Connections accepted so far (with TLS each is one handshake).
  int connections() const;
  // The endpoints asked for so far ("v1/session", "v1/send" ...), in order.
  std::vector<std::string> requests() const;
  // The decoded form of the last request to an endpoint ("v1/send"); empty when none came.
  std::map<std::string, std::string> last_form(const std::string& endpoint) const;
  long balance(const std::string& user) const;

  struct impl;

 private:
  std::unique_ptr<impl> d_;
};

}  // namespace smsapi_testing
