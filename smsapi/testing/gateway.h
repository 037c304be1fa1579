#pragma once
// Gateways for tests and benchmarks, speaking protocol v1 of smsapi/README.md on 127.0.0.1: the
// in-process test_gateway with fault switches and the reference server reference/sms_gateway.py.
// Both keep accounts with a password and a balance and write every accepted message to a
// JSON-lines log (never a password).
#include <filesystem>
#include <string>
#include <vector>

namespace smsapi_testing {

struct account {
  std::string user, password;
  long balance = 0;
};

// One line of a gateway's message log.
struct sent_message {
  std::string user;
  std::vector<std::string> mobiles;
  std::string text;
  std::string ctx;
};

// A certificate and its key (PEM files).
struct tls_files {
  std::filesystem::path certificate, key;
};

class gateway {
 public:
  virtual ~gateway() = default;
  virtual int port() const = 0;
  virtual bool tls() const = 0;
  virtual const std::filesystem::path& log_file() const = 0;
  // The address of the gateway as the SMS windows pass it: "http://127.0.0.1:<port>/cgi/".
  std::string base() const;
  // The messages logged so far, in order.
  std::vector<sent_message> log() const;
  // The log file's bytes (to look for what must never be in it).
  std::string log_bytes() const;
};

}  // namespace smsapi_testing
