#pragma once
// Menus: a tree of menu objects. The root is a window's menu bar or a pop-up menu; its items are
// the entries, theirs the commands. A menu class derives from forms::menu, registers with
// FORMS_REGISTER(cls, menu), and builds its items in on_create (see README.md):
//
//     void on_create() override {
//       super::on_create();
//       auto* m_system = create_item("m_system");      // created (its create runs), not yet shown
//       m_system->set_text("系统管理(&S)");
//       auto* m_s_exit = m_system->add_item("m_s_exit", "退出系统\tAlt+F4");
//       m_s_exit->set_shortcut(627);
//       m_s_exit->script("clicked", [m_s_exit] { forms::close(m_s_exit->parentwindow()); });
//       append(m_system);                               // item[UpperBound + 1]
//     }
//
// Items are owned by their parent and destroyed with it: destroy runs the menu's own destroy, then
// its children's in creation order. Captions: "&" marks the access key, "-" is a separator, a TAB
// splits the caption from the right-aligned shortcut text. Separators are shown as they are (two
// adjacent ones are not merged); a hidden item keeps its place in item().
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/ui/script.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace forms {

class window;

class menu : public scripted_object {
  FORMS_CLASS(menu, scripted_object)

 public:
  menu();
  ~menu() override;
  class_kind kind() const override { return class_kind::menu; }
  std::string qualified_name() const override;
  // create runs as the constructor event, destroy as the destructor event.
  void constructor() override;
  void destructor() override;

  // ---- Properties ----
  const std::string& name() const { return name_; }
  const std::string& text() const { return text_; }
  void set_text(std::string t);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool enabled() const { return enabled_; }
  void set_enabled(bool b);
  bool visible() const { return visible_; }
  void set_visible(bool b);
  bool checked() const { return checked_; }
  void set_checked(bool b);
  // Low byte: the Windows virtual-key code; high byte: modifiers 1 Ctrl, 2 Alt, 4 Shift
  // (627 = Alt+F4, 1136 = Shift+F1). 0: none.
  int shortcut() const { return shortcut_; }
  void set_shortcut(int code);
  bool is_separator() const { return text_ == "-"; }
  // Toolbar values read by the toolbar library.
  const std::string& toolbaritemname() const { return tb_name_; }
  void set_toolbaritemname(std::string s) { tb_name_ = std::move(s); }
  const std::string& toolbaritemtext() const { return tb_text_; }
  void set_toolbaritemtext(std::string s) { tb_text_ = std::move(s); }
  int toolbaritemorder() const { return tb_order_; }
  void set_toolbaritemorder(int v) { tb_order_ = v; }
  int toolbaritemspace() const { return tb_space_; }
  void set_toolbaritemspace(int v) { tb_space_ = v; }

  // The children in display order (item[1] is item()[0]); item(i) is 1-based, nullptr outside.
  const std::vector<menu*>& item() const { return items_; }
  menu* item(int i) const;
  int upper_bound() const { return static_cast<int>(items_.size()); }
  menu* parent_menu() const { return parent_; }
  // The window whose menu bar holds this menu, or the window a pop-up was shown over; an invalid
  // reference (using it is the null-object error) for a menu never shown. Read only.
  ref<window> parentwindow() const;

  // ---- Building ----
  // Creates a child of class M (its create event runs) without appending it to item().
  template <class M = menu>
  M* create_item(std::string name) {
    auto m = std::make_unique<M>();
    M* p = m.get();
    adopt(std::move(m), std::move(name));
    return p;
  }
  // Appends a child created with create_item at item[UpperBound + 1].
  void append(menu* child);
  // create_item, set_text and append in one.
  template <class M = menu>
  M* add_item(std::string name, std::string text) {
    M* p = create_item<M>(std::move(name));
    p->set_text(std::move(text));
    append(p);
    return p;
  }
  // A child by name at any depth (without regard to case); nullptr when none.
  menu* find_item(std::string_view name) const;

  // ---- Functions ----
  // PopMenu: shows this menu's items as a pop-up at (x, y), layout units of the reference window
  // (the parent window, else the window of the running event, else the active window), and returns
  // once it has closed and the chosen item's clicked has run. That clicked runs inside the calling
  // event, so what it posts runs after that event, behind what was posted before. No posted call
  // runs while the menu is open. 1, or -1 when there is no window to show it over.
  int popmenu(int x, int y);
  // Chooses the item as the user does: raises clicked as an event of its own. Nothing happens for
  // a disabled item.
  void click();

  // ---- Class events ----
  virtual void on_create() {}
  virtual void on_destroy() {}
  virtual void on_clicked() {}
  virtual void on_selected() {}

  // ---- Qt side (the runtime's windows use these) ----
  QAction* action();
  QMenu* submenu();
  // Fills a menu bar with this menu's items and shows it over `w`.
  void attach_to(QMenuBar* bar, window* w);
  void detach();

 private:
  void adopt(std::unique_ptr<menu> m, std::string name);
  void update_action();
  menu* root();
  std::string name_, text_, tag_, tb_name_, tb_text_;
  bool enabled_ = true, visible_ = true, checked_ = false;
  int shortcut_ = 0, tb_order_ = 0, tb_space_ = 0;
  menu* parent_ = nullptr;
  std::vector<std::unique_ptr<menu>> owned_;
  std::vector<menu*> items_;
  ref<window> window_ref_;
  QMenuBar* bar_ = nullptr;
  QAction* action_ = nullptr;
  QMenu* submenu_ = nullptr;
};

}  // namespace forms
