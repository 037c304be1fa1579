// The network module: what needs Qt Network, behind the calls of forms/sys/net.h.
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include "forms/net/net_calls.h"
#include "forms/sys/shared_library.h"

namespace {

using forms::net::get_reply;
using forms::net::tcp_client;

// Connecting is asynchronous: connect_to() returns at once and current() follows the socket as
// events arrive. A failed connection and one never opened both read as closed, so failed_ is kept
// to tell them apart.
class qt_tcp_client final : public tcp_client {
 public:
  qt_tcp_client() {
    // Qt reports a close by the other side as an error too, so that also counts as failed.
    QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_, [this](QAbstractSocket::SocketError) {
      failed_ = true;
    });
  }
  ~qt_tcp_client() override {
    // failed_ is destroyed before socket_, so the handler that writes it is cut off before the
    // socket is torn down.
    socket_.disconnect();
    socket_.abort();
  }
  void connect_to(const std::string& host, int port) override {
    // Dropping the old connection comes before clearing the flag, so that an error from it is not
    // held against the new one. The port must fit in 16 bits.
    socket_.abort();
    failed_ = false;
    socket_.connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
  }
  void abort() override {
    socket_.abort();
    failed_ = false;
  }
  state current() const override {
    switch (socket_.state()) {
      case QAbstractSocket::HostLookupState: return state::resolving;
      case QAbstractSocket::ConnectingState: return state::connecting;
      case QAbstractSocket::ConnectedState: return state::connected;
      case QAbstractSocket::ClosingState: return state::closing;
      // Unconnected, bound and listening sockets all count as closed.
      default: return state::closed;
    }
  }
  bool failed() const override { return failed_; }

 private:
  QTcpSocket socket_;
  bool failed_ = false;
};

std::unique_ptr<tcp_client> make_tcp_client() { return std::make_unique<qt_tcp_client>(); }

get_reply http_get(const std::string& url, int timeout_ms, long long max_bytes) {
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  get_reply out;
  // The request runs on a thread of its own with its own event loop, so that the caller's windows
  // get no events while it waits: the request blocks them.
  std::unique_ptr<QThread> worker(QThread::create([&] {
    // Made inside the worker because network objects belong to the thread that creates them.
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setTransferTimeout(timeout_ms);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), [&reply, max_bytes](qint64 received, qint64) {
      // Aborting ends the reply with an error, so ok stays false. With a limit of 1000, a body of
      // 1000 bytes passes and 1001 is dropped.
      if (received > max_bytes) reply->abort();
    });
    // A reply that has already finished will not signal again, and the loop would never quit.
    if (!reply->isFinished()) loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
      const QByteArray body = reply->read(max_bytes);
      out.body.assign(body.constData(), static_cast<std::size_t>(body.size()));
      out.ok = true;
    }
  }));
  worker->start();
  // The lambda writes to locals of this function by reference, so it must be over before they are
  // returned.
  worker->wait();
  return out;
}

const forms::net::calls the_calls{&make_tcp_client, &http_get};

}  // namespace

FORMS_MODULE_ENTRY const forms::net::calls* forms_net_calls() { return &the_calls; }
