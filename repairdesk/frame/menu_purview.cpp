/*
 * Sets the enabled state of a frame's menu items from the operator's grants. The codes are read
 * into a set in one query, and two callbacks are then run over the menu, one for the second level
 * and one for everything nested below it. Operator "0000" is settled before the database is
 * touched, and a failure to set up the query disables the coded items and asks for the frame to be
 * closed.
 */
#include "repairdesk/frame/menu_purview.h"

#include <functional>
#include <string>
#include <unordered_set>

#include "appcore/globals/globals.h"
#include "baselib/uo_comctl_statusbar.h"
#include "forms/core/text.h"
#include "forms/dw/datastore.h"
#include "forms/sql/transaction.h"
#include "forms/ui/menu.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/frame_close.h"

namespace repairdesk {

namespace {

// Trimming serves only this blank test; the grant lookup uses the tag as it stands.
bool has_code(const forms::menu& item) { return !forms::trim(item.tag()).empty(); }

// Every item below the second level, depth first.
void for_each_nested(forms::menu& item, const std::function<void(forms::menu&)>& f) {
  for (forms::menu* child : item.item()) {
    f(*child);
    for_each_nested(*child, f);
  }
}

// The second-level items in order, then what lies below each of them.
void walk_items(forms::menu& bar, const std::function<void(forms::menu&)>& second,
                const std::function<void(forms::menu&)>& nested) {
  for (forms::menu* entry : bar.item()) {
    for (forms::menu* item : entry->item()) {
      second(*item);
      for_each_nested(*item, nested);
    }
  }
}

}  // namespace

void ue_purview(forms::window& frame, forms::menu* bar, uo_comctl_statusbar* statusbar, const purview_policy& policy) {
  // Written before the menu test, so a frame without a menu bar still shows its operator.
  if (statusbar) statusbar->of_settext(2, forms::trim(gs_opername) + "(" + forms::trim(gs_operid) + ")");
  if (!bar) return;

  if (gs_operid == "0000") {
    const bool on = policy.operator_0000_enables_all;
    walk_items(*bar, [on](forms::menu& m) { m.set_enabled(on); },
               [on](forms::menu& m) {
                 // Nested items without a code keep their state here too, unlike those of the
                 // second level, which are all set.
                 if (has_code(m)) m.set_enabled(on);
               });
    return;
  }

  forms::transaction& t = forms::sqlca();
  const std::string sql =
      "SELECT ch_purviewno FROM sys_oper_purview WHERE vch_operID = :gs_operid";
  std::string err;
  const std::string syntax = forms::syntax_from_sql(t, sql, "style(type=grid)", err);
  forms::owned<forms::datastore> lds_purview;
  // The data store is created only from valid syntax, and both steps report through err, so one
  // branch below handles either failure.
  if (err.empty()) {
    lds_purview = forms::create<forms::datastore>();
    lds_purview->create(syntax, err);
  }
  if (!err.empty()) {
    forms::messagebox(gs_appname, "数据异常,提取权限失败!" + err);
    // Fail closed: a frame the operator keeps open offers nothing that needs a grant.
    auto close_coded = [](forms::menu& m) {
      if (has_code(m)) m.set_enabled(false);
    };
    walk_items(*bar, close_coded, close_coded);
    // With frame_close_kind::none this is an ordinary close, which the exit check may refuse;
    // walk_failed gets past that check. The frame may be gone on return, so nothing may touch it
    // or its menu afterwards.
    close_frame_quietly(frame, policy.failure_bypasses_exit_check ? frame_close_kind::walk_failed
                                                                   : frame_close_kind::none);
    return;
  }
  lds_purview->settransobject(t);
  lds_purview->retrieve({forms::value(gs_operid)});
  // Read once; every item is then looked up in memory.
  std::unordered_set<std::string> codes;
  // Rows count from 1. A null code is skipped, and repeated grants collapse in the set.
  for (long row = 1; row <= lds_purview->row_count(); ++row)
    if (auto code = lds_purview->get_item_string(row, 1)) codes.insert(std::move(*code));  // ch_purviewno
  lds_purview.reset();

  // Compares whole strings without trimming, so a tag "12 " with a trailing blank does not match
  // the grant "12".
  auto granted = [&codes](const std::string& code) { return codes.count(code) > 0; };
  walk_items(
      *bar, [&](forms::menu& m) { m.set_enabled(!has_code(m) || granted(m.tag())); },
      [&](forms::menu& m) {
        if (has_code(m)) m.set_enabled(granted(m.tag()));
      });
}

}  // namespace repairdesk
