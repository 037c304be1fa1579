/*
 * Serves canned HTTP answers from an event loop in run(), while the test thread fills in replies
 * and reads back what was asked. The maps and records that both threads use are guarded by m_.
 * port_ is set under the lock before ready_, and the constructor waits for ready_, so port() can
 * read it without locking.
 */
#include "tests/repairdesk/update_server.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace frame_test {

update_server::update_server() {
  start();
  std::unique_lock lock(m_);
  // Waits until run() has called listen and stored the port; the predicate also covers a
  // notification sent before the wait began.
  started_.wait(lock, [this] { return ready_; });
}

update_server::~update_server() {
  // quit() ends exec(), and wait() then keeps the members alive until run() has returned.
  quit();
  wait();
}

void update_server::reply(const std::string& target, const std::string& body) {
  std::lock_guard lock(m_);
  replies_[target] = body;
}

void update_server::hang(const std::string& target) {
  std::lock_guard lock(m_);
  hanging_.insert(target);
}

std::vector<std::string> update_server::requests() const {
  std::lock_guard lock(m_);
  return requests_;
}

int update_server::connections() const {
  std::lock_guard lock(m_);
  return connections_;
}

void update_server::run() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      {
        std::lock_guard lock(m_);
        ++connections_;
      }
      QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
        // Peeking leaves a partial head in the buffer, to be looked at again when more bytes come;
        // it is consumed only once the blank line is there.
        const QByteArray head = s->peek(8192);
        if (!head.contains("\r\n\r\n")) return;
        s->readAll();
        const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
        const std::string target = words.size() > 1 ? words[1].toStdString() : std::string();
        std::string body;
        bool found = false, hangs = false;
        {
          std::lock_guard lock(m_);
          requests_.push_back(target);
          hangs = hanging_.count(target) > 0;
          auto it = replies_.find(target);
          if (it != replies_.end()) {
            found = true;
            body = it->second;
          }
        }
        // The request has been recorded by now, and the open socket simply gets no answer.
        if (hangs) return;
        const std::string status = found ? "200 OK" : "404 Not Found";
        const std::string answer = "HTTP/1.0 " + status + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        s->write(answer.data(), static_cast<qint64>(answer.size()));
        s->disconnectFromHost();
      });
    }
  });
  {
    std::lock_guard lock(m_);
    port_ = server.serverPort();
    ready_ = true;
  }
  started_.notify_all();
  exec();
}

}  // namespace frame_test
