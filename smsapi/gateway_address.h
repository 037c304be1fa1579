#pragma once
// Gateway addresses as the client uses them. An address is http:// or https://, a host, an
// optional port and a path, the base of the protocol's requests ("https://sms.example.com/cgi/").
// Plain http carries the password in the clear, so it is taken only for a loopback host
// (127.0.0.0/8, ::1, localhost). No user name or password in the address, no query, no fragment.
#include <optional>
#include <string>
#include <string_view>

#include <QUrl>

namespace smsapi::detail {

struct gateway_address {
  QUrl base;        // with a path that ends in "/"
  bool tls = false;
  std::string host;
  int port = 0;
};

// The address parsed; nullopt with the failure's text in `error`.
std::optional<gateway_address> parse_address(std::string_view address, std::string* error);

}  // namespace smsapi::detail
