#pragma once
// The reference gateway (smsapi/reference/sms_gateway.py) run as a child process on 127.0.0.1.
#include <memory>
#include <optional>

#include "smsapi/testing/gateway.h"

class QProcess;

namespace smsapi_testing {

class reference_gateway : public gateway {
 public:
  // Starts the server with these accounts, logging to `log`; throws std::runtime_error when it
  // does not come up.
  reference_gateway(const std::vector<account>& accounts, std::filesystem::path log,
                    std::optional<tls_files> tls = std::nullopt);
  ~reference_gateway() override;
  int port() const override { return port_; }
  bool tls() const override { return tls_; }
  const std::filesystem::path& log_file() const override { return log_; }
  // Ends the server (it answers nothing any more).
  void stop();

  // The script, from the source folder.
  static std::filesystem::path script();

 private:
  std::unique_ptr<QProcess> process_;
  std::filesystem::path log_;
  int port_ = 0;
  bool tls_ = false;
};

}  // namespace smsapi_testing
