#pragma once
// The calls of the module smsapi_client, which holds the sessions with the gateway and everything
// that needs Qt Network (the address, TLS, the connection). smsapi.cpp opens it at the first call
// of smsapi.h, so that a start of the program does not load Qt Network and the libraries it needs.
// The module links none of our libraries: what it needs of the installation's settings comes with
// the calls. The calls are those of smsapi.h; their results and texts are as README.md tables them.
#include <string>
#include <string_view>

namespace smsapi::client {

// [sms] of the installation as an open uses it.
struct open_settings {
  int connect_seconds = 5;
  int call_seconds = 20;
  std::string ca_file;  // certificates trusted instead of the system's; "" for the system's
};

struct calls {
  long (*open)(std::string_view server, std::string_view user, std::string_view pass, const open_settings& settings);
  long (*send)(long h, std::string_view mobile, std::string_view text, long flag);
  long (*query_account)(long h);
  std::string (*error_text)(long h);
  long (*close)(long h);
  // What is wrong with a gateway address ("" when it can be used).
  std::string (*address_error)(std::string_view address);
};

// The module's file and its entry, which returns its calls.
inline constexpr const char* module_file = "libsmsapi_client.so";
inline constexpr const char* entry_name = "smsapi_client_calls";

}  // namespace smsapi::client
