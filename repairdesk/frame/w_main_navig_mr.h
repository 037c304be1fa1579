#pragma once
// The main frame: the MDI frame the sign-in opens. It carries the menu bar m_main, the MDI client
// mdi_1, the status bar uo_statusbar and the socket control ole_winsock of the online check. When
// it opens it maximizes itself, opens the home sheet w_back_splash_mr, fills the status bar, walks
// the menu by the operator's grants, starts its one-minute clock, records the sign-in date in
// gd_sysdate, opens the reminders window when a reminder switch is on, and last runs the online
// update and message check (w_main_navig_mr_update.cpp). Closing it ends the program.
#include <string>

#include "forms/ui/socket.h"
#include "repairdesk/frame/mdi_frame.h"

class w_main_navig_mr : public repairdesk::mdi_frame {
  FORMS_CLASS(w_main_navig_mr, repairdesk::mdi_frame)

 public:
  forms::tcp_socket* ole_winsock = nullptr;

  // True while the reachability test waits for the connection.
  bool ib_socket_connecting = false;

  w_main_navig_mr();

  // The reachability test: 1 when a TCP connection to port 80 of the host (the update port of the
  // settings) is up, -1 otherwise; waits a little over five seconds at most.
  int of_connect_sock_web(const std::string& as_url);
  // The news and the message check: 1 when the pop-up is to be shown, 0 otherwise.
  int ue_miniweb();
  int ue_minimessage();

 protected:
  // After the walk: the reminders window w_xxtx when a switch is on, then the online check.
  bool of_open_last() override;

 private:
  // Step 9 of the open event: the online update check, then the news and message checks.
  void of_update_check();
  // The news and message checks share one algorithm.
  struct news_kind;
  int check_news(const news_kind& k);
};
