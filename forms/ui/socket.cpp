#include "forms/ui/socket.h"

#include <QTcpSocket>
#include <QWidget>

#include "forms/ui/bridge_p.h"

namespace forms {

tcp_socket::tcp_socket() {
  set_widget(new QWidget());
  set_visible(false);
  socket_ = new QTcpSocket(bridge_of());
  QObject::connect(socket_, &QTcpSocket::errorOccurred, bridge_of(), [this](QAbstractSocket::SocketError) {
    failed_ = true;
  });
}

tcp_socket::~tcp_socket() {
  if (socket_) {
    socket_->disconnect();
    socket_->abort();
  }
}

int tcp_socket::state() const {
  switch (socket_->state()) {
    case QAbstractSocket::HostLookupState: return 4;
    case QAbstractSocket::ConnectingState: return 6;
    case QAbstractSocket::ConnectedState: return 7;
    case QAbstractSocket::ClosingState: return 8;
    case QAbstractSocket::UnconnectedState:
    default: return failed_ ? 9 : 0;
  }
}

void tcp_socket::connect() {
  socket_->abort();
  failed_ = false;
  socket_->connectToHost(QString::fromStdString(host_), static_cast<quint16>(port_));
}

void tcp_socket::close() {
  socket_->abort();
  failed_ = false;
}

}  // namespace forms
