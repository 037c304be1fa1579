#pragma once
// Throw-away certificates for the TLS tests, made with the openssl command: a certificate
// authority, a server certificate for 127.0.0.1 and localhost, and one for another host.
#include <filesystem>

#include "smsapi/testing/gateway.h"

namespace smsapi_testing {

struct certificates {
  std::filesystem::path ca;  // the authority's certificate
  tls_files server;          // for 127.0.0.1 and localhost
  tls_files other_host;      // for other.example only
};

// Makes them in `dir` (created when missing). Throws std::runtime_error when openssl fails.
certificates make_certificates(const std::filesystem::path& dir);

}  // namespace smsapi_testing
