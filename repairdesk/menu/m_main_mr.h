#pragma once
// The main menu bar of the frames: fourteen entries (系统管理 … 系统帮助), their items and, under
// 客户管理, three nested submenus. Every object of the tree is built from one table of rows
// (m_main_mr.cpp): name, caption, permission code (tag), created hidden or disabled, shortcut, and
// the command a click runs:
//   - window: the target class through its global reference (an open window of it comes to the top);
//   - sheet: the target as a sheet of the frame that holds the menu, list position 8 and
//     arrangement 2 unless its row says otherwise;
//   - re-login: w_login, unless a work sheet is the frame's active sheet (the frame's home sheet
//     does not count), which the message names;
//   - exit: closes the frame, whose exit check decides;
//   - help: the help topic index.htm of main.chm; missing help shows nothing;
//   - web site: the browser on the address of the setting [web] site (web addresses only).
// No command tests a permission, passes a parameter or reads a result: the frame's permission walk
// enables and disables the items when the frame opens, and nothing else changes the menu.
//
// Creating the root stores it in the global reference m_main_mr (forms::last_instance<m_main_mr>():
// the bar created last, whatever the descendant); a frame walks its own menuid(), never the global.
#include "forms/ui/menu.h"

class m_main_mr : public forms::menu {
  FORMS_CLASS(m_main_mr, forms::menu)

 public:
  void on_create() override;
};
