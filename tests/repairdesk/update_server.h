#pragma once
// A small HTTP server on 127.0.0.1 for the online-update tests, on a thread of its own (the
// program blocks its own thread while it waits for a reply). Replies are set per request target
// ("/index.asp?action=Auto"); an unknown target gets 404. A target can be made to hang: the
// connection is accepted and never answered.
#include <QThread>
#include <map>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class QTcpServer;

namespace frame_test {

class update_server : public QThread {
 public:
  update_server();
  ~update_server() override;
  int port() const { return port_; }
  void reply(const std::string& target, const std::string& body);
  void hang(const std::string& target);
  // The targets asked for so far, in order; the number of connections accepted.
  std::vector<std::string> requests() const;
  int connections() const;

 protected:
  void run() override;

 private:
  mutable std::mutex m_;
  std::map<std::string, std::string> replies_;
  std::set<std::string> hanging_;
  std::vector<std::string> requests_;
  int connections_ = 0;
  int port_ = 0;
  bool ready_ = false;
  std::condition_variable started_;
};

}  // namespace frame_test
