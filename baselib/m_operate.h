#pragma once
// The line grids' pop-up menu. Each grid creates one per right click and pops up one submenu:
//   m_repair_wxxm (service items)  添加 → ue_insertdw2, 删除 → ue_deletedw2
//   m_kx, m_repair_wxpj (parts)    选择配件 → ue_wxpjadd, 添加 → ue_insertdw3, 删除 → ue_deletedw3
//   m_repair_qtfy (other fees)     添加 → ue_insertdw4, 删除 → ue_deletedw4
// A command triggers its event on the window the menu was shown over (the insertions with abswitch
// false: a new line that the next save writes); a window that does not declare the event gets
// nothing.
#include "forms/ui/menu.h"

class m_operate : public forms::menu {
  FORMS_CLASS(m_operate, forms::menu)

 public:
  forms::menu* m_repair_wxxm = nullptr;
  forms::menu* m_kx = nullptr;
  forms::menu* m_repair_wxpj = nullptr;
  forms::menu* m_repair_qtfy = nullptr;

  void on_create() override;
};
