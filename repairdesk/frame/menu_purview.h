#pragma once
// The permission walk of the MDI frames (their user event ue_purview), written once for every
// frame class. It writes the operator into part 2 of the frame's status bar ("name(code)", both
// trimmed), then enables or disables the items of the frame's menu bar by the permission codes in
// their tags against the operator's grants in sys_oper_purview:
//   - an item of the second level (below the bar's entries) is enabled when its tag, trimmed, is
//     empty, or when a grant's ch_purviewno equals the tag exactly as stored; else disabled;
//   - items of nested submenus are checked the same way when they carry a code; those without a
//     code keep the state they were created with; the bar's entries are never touched;
//   - the operator code "0000" (exactly) reads no grants: the policy says whether every item of
//     the second level (and every coded nested one) is disabled or enabled.
// When the grants cannot be read (the presentation or the data store cannot be made), the walk
// shows "数据异常,提取权限失败!" with the reported error, disables every coded item (so nothing
// stays open if the frame stays open) and closes the frame: through its exit check, or bypassing
// it, as the policy says.
namespace forms {
class menu;
class window;
}  // namespace forms
class uo_comctl_statusbar;

namespace repairdesk {

struct purview_policy {
  // "0000": true enables every item of the second level, false disables them all.
  bool operator_0000_enables_all = false;
  // A failed walk closes the frame without its exit check (true) or through it (false).
  bool failure_bypasses_exit_check = false;
};

// The walk for `frame` with its menu bar `bar` (nothing is walked without one) and status bar.
void ue_purview(forms::window& frame, forms::menu* bar, uo_comctl_statusbar* statusbar, const purview_policy& policy);

}  // namespace repairdesk
