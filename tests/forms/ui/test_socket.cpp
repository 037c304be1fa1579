// The TCP socket control of the frame's reachability test, against a real local server.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QHostAddress>
#include <QTcpServer>

#include "forms/testing/ui_ports.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace {

class w_net : public forms::window {
  FORMS_CLASS(w_net, forms::window)
 public:
  forms::tcp_socket* ole_winsock;
  w_net() { ole_winsock = add<forms::tcp_socket>("ole_winsock"); }
};

// Waits while the state is `state`, yielding, for at most two seconds.
void wait_while(forms::tcp_socket& s, int state) {
  const qint64 until = QDateTime::currentMSecsSinceEpoch() + 2000;
  while (s.state() == state && QDateTime::currentMSecsSinceEpoch() < until) forms::yield();
}

TEST(Socket, ConnectsAndCloses) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  auto w = forms::open<w_net>();
  forms::tcp_socket& s = *w->ole_winsock;
  EXPECT_FALSE(s.visible());
  EXPECT_EQ(s.state(), 0);
  s.set_remotehost("127.0.0.1");
  s.set_remoteport(server.serverPort());
  s.connect();
  EXPECT_TRUE(s.state() == 6 || s.state() == 4 || s.state() == 7) << s.state();
  wait_while(s, 6);
  EXPECT_EQ(s.state(), 7);
  s.close();
  EXPECT_EQ(s.state(), 0);
  forms::close(w);
}

TEST(Socket, ARefusedConnectionEndsInTheErrorStateAndAnUnansweredOneStaysConnecting) {
  // Ports of the test's own, held while it runs: no other test's server can take them meanwhile.
  using kind = forms::testing::held_port::kind;
  struct port_case {
    const char* name;
    kind port;
    int state;
  };
  for (const port_case c : {port_case{"refusing", kind::refusing, 9}, port_case{"never answering", kind::never_answering, 6}}) {
    SCOPED_TRACE(c.name);
    forms::testing::held_port held(c.port);
    auto w = forms::open<w_net>();
    forms::tcp_socket& s = *w->ole_winsock;
    s.set_remotehost("127.0.0.1");
    s.set_remoteport(held.port());
    s.connect();
    wait_while(s, 4);
    wait_while(s, 6);  // two seconds without an answer keep it connecting
    EXPECT_EQ(s.state(), c.state);
    s.close();
    EXPECT_EQ(s.state(), 0);
    forms::close(w);
  }
}

}  // namespace
