#pragma once
// Opening a function by the class name of its window, for the home sheet and the navigation map.
// Every function a list offers is a row of the catalogue sys_purview_list (permission code, name,
// class name vch_window, open type ch_open_type); grants are rows of sys_oper_purview.
//
// The open-function routine: a class name "NONE" only shows "此功能还没提供，请与软件商联系!!";
// otherwise the open type, compared exactly as stored, decides: "SHEE" opens the class as a sheet
// of the frame that holds the window on whose behalf the routine runs (listed under bar position
// 8, in its own size and place); "ADD" opens it as a window with a copy of that window's
// str_bw_open (model "NEW", code "", organ gs_organ); "EDIT" and every other value open it as a
// window without a parameter.
#include <string_view>

#include "appcore/globals/structures.h"

namespace forms {
class datawindow;
class window;
}  // namespace forms

namespace repairdesk {

// The grant test: whether gs_operid holds the permission code in sys_oper_purview; a refusal shows
// the caller's text (title gs_appname). A failed statement counts as no grant.
bool grant_test(std::string_view permission_code, std::string_view refusal_text);

// The open-function routine on behalf of `host` (whose frame receives sheets) with `host_parm` as
// the window's str_bw_open: 0 for a function marked "NONE", else 1 (the open itself is not tested).
int open_function(std::string_view window_class, std::string_view open_type, forms::window& host,
                  str_bw_open& host_parm);
// The routine for the function of a list's row: its columns window and open_type (null read as "").
int open_row_function(const forms::datawindow& list, long row, forms::window& host, str_bw_open& host_parm);

// of_select_menufunction_center: the catalogue row of the code, its grant test ("您没有权限，不能
// 打开!"), then the routine. Clears message's string parameter first. 1 when an open was reached,
// 0 when refused or marked "NONE".
int select_menufunction_center(std::string_view as_menunameid, forms::window& host, str_bw_open& host_parm);

}  // namespace repairdesk
