#pragma once
// Tab controls and their pages. A tab page is a container: its controls are reached as
// tab_1->page(2)->find<...>("dw_3"), or from the window by the dotted path "tab_1.tabpage_2.dw_3".
// The parent of a page is the tab, the parent of the tab its window.
#include <string>

#include "forms/ui/control.h"

class QTabWidget;

namespace forms {

class tab;

class tabpage : public control, public container {
  FORMS_CLASS(tabpage, control)

 public:
  tabpage();
  const std::string& text() const { return text_; }
  void set_text(std::string t);
  // A hidden page loses its tab; it keeps its number.
  void set_visible(bool v) override;

  QWidget* client_widget() const override { return widget(); }
  object* container_object() override { return this; }
  window* container_window() const override { return parent_window(); }

 protected:
  void apply_appearance() override;

 private:
  friend class tab;
  tab* tab_ = nullptr;
  std::string text_;
};

class tab : public control, public container {
  FORMS_CLASS(tab, control)

 public:
  tab();
  // Adds a page of class P (tabpage or a descendant) at the end, with its tab text.
  template <class P = tabpage>
  P* add_page(std::string name, std::string text = {}) {
    P* p = add<P>(std::move(name));
    p->set_text(text);
    attach_page(p);
    return p;
  }
  int page_count() const { return static_cast<int>(pages_.size()); }
  // Page i (1 = the first); nullptr when there is none.
  tabpage* page(int i) const;
  // The selected page's number (1 = the first; 0 when no page is visible).
  int selectedtab() const;
  // Selects page i; 1, or -1 when there is no such visible page. The change raises
  // selectionchanged, as a page the user picks does.
  int selecttab(int i);
  int resize(int width, int height) override;

  // Raised when the selected page changes (the user's pick or selecttab), with the page numbers.
  virtual void on_selectionchanged(int oldindex, int newindex) {}

  QWidget* client_widget() const override { return widget(); }
  object* container_object() override { return this; }
  window* container_window() const override { return parent_window(); }

 private:
  friend class tabpage;
  QTabWidget* tabs() const;
  // Gives every page the place the tab control lays its pages out at (below the tabs), so that a
  // page's x, y, width and height say where it is; run whenever that area moves or changes size.
  void store_page_places();
  void attach_page(tabpage* p);
  void page_visibility_changed(tabpage* p);
  std::vector<tabpage*> pages_;
  int selected_ = 0;
  bool quiet_ = false;
};

}  // namespace forms
