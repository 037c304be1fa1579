/*
 * Wraps a network client, made at the first connect and kept for later ones, and translates its
 * phases into numeric states.
 */
#include "forms/ui/socket.h"

#include <QWidget>

#include "forms/sys/net.h"

namespace forms {

tcp_socket::tcp_socket() {
  set_widget(new QWidget());
  set_visible(false);
}

// Defined here because unique_ptr needs the complete tcp_client to delete it.
tcp_socket::~tcp_socket() = default;

int tcp_socket::state() const {
  // Without a client, failed_ tells a missing network module from a closed socket.
  if (!client_) return failed_ ? 9 : 0;
  switch (client_->current()) {
    case net::tcp_client::state::resolving: return 4;
    case net::tcp_client::state::connecting: return 6;
    case net::tcp_client::state::connected: return 7;
    case net::tcp_client::state::closing: return 8;
    case net::tcp_client::state::closed:
    default: return client_->failed() ? 9 : 0;
  }
}

void tcp_socket::connect() {
  failed_ = false;
  if (!client_) {
    const net::calls* calls = net::module();
    if (!calls) {
      failed_ = true;
      return;
    }
    client_ = calls->make_tcp_client();
  }
  client_->connect_to(host_, port_);
}

void tcp_socket::close() {
  if (client_) client_->abort();
  failed_ = false;
}

}  // namespace forms
