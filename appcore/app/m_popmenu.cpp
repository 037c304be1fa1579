/*
 * Builds one top item whose commands do no work themselves but post an event by name.
 */
#include "appcore/app/m_popmenu.h"

#include "forms/ui/window.h"

FORMS_REGISTER(m_popmenu, menu);

void m_popmenu::on_create() {
  super::on_create();
  m_file = create_item("m_file");
  m_file->set_text("文件");
  auto command = [this](const char* name, const char* caption, const char* event_name) {
    forms::menu* item = m_file->add_item(name, caption);
    // The window is looked up at the click, not while the menu is built.
    item->script("clicked", [item, event_name] { item->parentwindow()->post_event(event_name); });
    return item;
  };
  m_i = command("m_i", "新增(&I)", "ue_insertpop");
  m_d = command("m_d", "删除(&D)", "ue_delete");
  m_e = command("m_e", "编辑(&E)", "ue_modify");
  append(m_file);
}
