#pragma once
// Gateway addresses, checked as an open checks them (README.md): http:// or https://, a host, an
// optional port and a path; plain http only for a loopback host; no user name or password, no
// query, no fragment.
#include <string>
#include <string_view>

namespace smsapi {

// What is wrong with the address, as the text a failed open gives ("" when it can be used).
std::string address_error(std::string_view address);

}  // namespace smsapi
