/*
 * Builds the four pop-up submenus from tables that pair an item with an event name. A click finds
 * the window the menu is shown on and triggers the event there by name, so the menu needs no
 * knowledge of the window's class.
 */
#include "baselib/m_operate.h"

#include <string_view>

#include "forms/ui/window.h"

FORMS_REGISTER(m_operate, menu);

namespace {

struct command {
  const char* name;
  const char* caption;
  const char* event_name;
};

forms::menu* add_submenu(m_operate& m, const char* name, const char* caption, std::initializer_list<command> commands) {
  forms::menu* sub = m.create_item(name);
  sub->set_text(caption);
  for (const command& c : commands) {
    forms::menu* item = sub->add_item(c.name, c.caption);
    // The captured event name is a bare pointer; it stays valid because the tables hold string
    // literals. A name built at run time would need a copy. Without a window the click does
    // nothing.
    item->script("clicked", [item, event_name = c.event_name] {
      forms::ref<forms::window> w = item->parentwindow();
      if (!w) return;
      // A line added from the menu is a new line that the next save writes.
      if (std::string_view(event_name).starts_with("ue_insertdw"))
        w->trigger_event(event_name, {forms::value(false)});
      else
        w->trigger_event(event_name);
    });
  }
  m.append(sub);
  return sub;
}

}  // namespace

void m_operate::on_create() {
  super::on_create();
  m_repair_wxxm = add_submenu(*this, "m_repair_wxxm", "修理项目",
                          {{"m_wxxm_add", "添加(&A)", "ue_insertdw2"}, {"m_wxxm_del", "删除(&D)", "ue_deletedw2"}});
  m_kx = add_submenu(*this, "m_kx", "材料项目",
                 {{"m_kx_select", "选择配件(&S)", "ue_wxpjadd"},
                  {"m_kx_add", "添加(&A)", "ue_insertdw3"},
                  {"m_kx_del", "删除(&D)", "ue_deletedw3"}});
  // Triggers the same three events as m_kx; the two differ in their names and in the caption.
  m_repair_wxpj = add_submenu(*this, "m_repair_wxpj", "配件项目",
                          {{"m_wxpj_select", "选择配件(&S)", "ue_wxpjadd"},
                           {"m_wxpj_add", "添加(&A)", "ue_insertdw3"},
                           {"m_wxpj_del", "删除(&D)", "ue_deletedw3"}});
  m_repair_qtfy = add_submenu(*this, "m_repair_qtfy", "其它费用",
                          {{"m_qtfy_add", "添加(&A)", "ue_insertdw4"}, {"m_qtfy_del", "删除(&D)", "ue_deletedw4"}});
}
