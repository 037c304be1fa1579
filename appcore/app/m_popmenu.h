#pragma once
// A pop-up menu for list windows: 文件 with 新增(&I), 删除(&D) and 编辑(&E), which post the user
// events ue_insertpop, ue_delete and ue_modify to the window the menu was shown over. A window
// that does not declare one gets nothing; a menu that was never shown over a window has no parent
// window, and choosing a command is then the null-object error.
#include "forms/ui/menu.h"

class m_popmenu : public forms::menu {
  FORMS_CLASS(m_popmenu, forms::menu)

 public:
  forms::menu* m_file = nullptr;
  forms::menu* m_i = nullptr;
  forms::menu* m_d = nullptr;
  forms::menu* m_e = nullptr;

  void on_create() override;
};
