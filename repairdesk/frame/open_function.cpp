/*
 * Opens program functions by the window class and open type stored in the database.
 * select_menufunction_center starts from a permission code: it reads the catalogue row, runs
 * grant_test and hands the row's class and type to open_function. open_row_function takes both
 * values from a list row and tests no grant, so its caller must do so where one is needed. The
 * host window supplies the frame for sheets and the structure for "ADD" opens.
 */
#include "repairdesk/frame/open_function.h"

#include <string>

#include "appcore/globals/globals.h"
#include "forms/core/message.h"
#include "forms/dwui/datawindow.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"

namespace repairdesk {

bool grant_test(std::string_view permission_code, std::string_view refusal_text) {
  long ll_count = 0;
  // count(*) yields a number even when nothing matches, so a missing grant arrives as 0, and a
  // code granted twice (2) still passes the test below.
  forms::sqlca().select_into(
      "SELECT count(*) FROM sys_oper_purview WHERE vch_operID = :operid AND ch_purviewno = :code",
      {{"operid", forms::value(gs_operid)}, {"code", forms::value(std::string(permission_code))}}, {ll_count});
  if (ll_count < 1) {
    forms::messagebox(gs_appname, refusal_text);
    return false;
  }
  return true;
}

int open_function(std::string_view window_class, std::string_view open_type, forms::window& host,
                  str_bw_open& host_parm) {
  if (window_class == "NONE") {
    forms::messagebox(gs_appname, "此功能还没提供，请与软件商联系!!");
    return 0;
  }
  if (open_type == "SHEE") {
    // The frame is dereferenced at once, so a host that opens sheets must itself have a parent
    // window.
    forms::ref<forms::window> frame = host.parentwindow();
    forms::open_sheet(window_class, *frame, 8, forms::arrange_open::original);
  } else if (open_type == "ADD") {
    // host_parm is the host's own structure: the three values set here stay in it after the open.
    host_parm.model = "NEW";
    host_parm.code = "";
    host_parm.organ = gs_organ;
    forms::open_with_parm(window_class, forms::value::structure_of(host_parm));
  } else {
    forms::open(window_class);
  }
  return 1;
}

int open_row_function(const forms::datawindow& list, long row, forms::window& host, str_bw_open& host_parm) {
  // A null open type becomes "" and so takes the last branch, a plain open.
  return open_function(list.get_item_string(row, "window").value_or(std::string()),
                       list.get_item_string(row, "open_type").value_or(std::string()), host, host_parm);
}

int select_menufunction_center(std::string_view as_menunameid, forms::window& host, str_bw_open& host_parm) {
  forms::message().stringparm.clear();
  std::string ls_purviewno, ls_purviewname, ls_open_type, ls_window, ls_typename;
  forms::sqlca().select_into(
      "SELECT ch_purviewno, vch_purviewname, ch_open_type, vch_window, vch_purview_typename "
      "FROM sys_purview_list WHERE ch_purviewno = :code",
      {{"code", forms::value(std::string(as_menunameid))}},
      {ls_purviewno, ls_purviewname, ls_open_type, ls_window, ls_typename});
  // The code tested is the one read from the catalogue, not the argument, and the test runs before
  // any window opens.
  if (!grant_test(ls_purviewno, "您没有权限，不能打开!")) return 0;
  return open_function(ls_window, ls_open_type, host, host_parm);
}

}  // namespace repairdesk
