#pragma once
// The main frame: the MDI frame the sign-in opens. It carries the menu bar m_main (the main menu), the MDI client
// mdi_1, the status bar uo_statusbar and the socket control ole_winsock of the online check. When
// it opens it maximizes itself, opens the home sheet w_back_splash_mr, fills the status bar, walks
// the menu by the operator's grants, starts its one-minute clock, records the sign-in date in
// gd_sysdate, opens the reminders window when a reminder switch is on, and last runs the online
// update and message check (w_main_navig_mr_update.cpp). Closing it ends the program.
#include <string>

#include "baselib/uo_comctl_statusbar.h"
#include "forms/ui/controls.h"
#include "forms/ui/socket.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/home_sheet.h"

class w_main_navig_mr : public forms::window, public repairdesk::home_sheet_frame {
  FORMS_CLASS(w_main_navig_mr, forms::window)

 public:
  forms::mdiclient* mdi_1 = nullptr;
  forms::tcp_socket* ole_winsock = nullptr;
  uo_comctl_statusbar* uo_statusbar = nullptr;

  // True while the reachability test waits for the connection.
  bool ib_socket_connecting = false;

  w_main_navig_mr();

  // The permission walk of the menu bar (its policy: "0000" disables every item; a failure closes
  // the frame through its exit check).
  FORMS_EVENT(void, ue_purview);
  // The reachability test: 1 when a TCP connection to port 80 of the host (the update port of the
  // settings) is up, -1 otherwise; waits a little over five seconds at most.
  int of_connect_sock_web(const std::string& as_url);
  // The news and the message check: 1 when the pop-up is to be shown, 0 otherwise.
  int ue_miniweb();
  int ue_minimessage();

  // The clock text of part 3 of the status bar.
  static std::string clock_text();

  // The home sheet w_back_splash_mr while it is open in this frame.
  forms::window* home_sheet() const override;

  void on_open() override;
  long on_closequery() override;
  void on_close() override;
  long on_resize(unsigned long sizetype, int newwidth, int newheight) override;
  void on_timer() override;

 private:
  // Step 9 of the open event: the online update check, then the news and message checks.
  void of_update_check();
  // The news and message checks share one algorithm.
  struct news_kind;
  int check_news(const news_kind& k);
};
