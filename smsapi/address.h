#pragma once
// Gateway addresses. An address is http:// or https://, a host, an optional port and a path, the
// base of the protocol's requests ("https://sms.example.com/cgi/"). Plain http carries the
// password in the clear, so it is taken only for a loopback host (127.0.0.0/8, ::1, localhost).
// No user name or password in the address, no query, no fragment.
#include <optional>
#include <string>
#include <string_view>

#include <QUrl>

namespace smsapi {

// What is wrong with the address, as the text a failed open gives ("" when it can be used).
std::string address_error(std::string_view address);

namespace detail {

struct gateway_address {
  QUrl base;        // with a path that ends in "/"
  bool tls = false;
  std::string host;
  int port = 0;
};

// The address parsed; nullopt with the failure's text in `error`.
std::optional<gateway_address> parse_address(std::string_view address, std::string* error);

}  // namespace detail
}  // namespace smsapi
