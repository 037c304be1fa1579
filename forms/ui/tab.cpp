#include "forms/ui/tab.h"

#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "forms/ui/bridge_p.h"
#include "forms/ui/runtime_p.h"
#include "forms/ui/units.h"

namespace forms {

// ---- tabpage --------------------------------------------------------------------------------------

tabpage::tabpage() {
  auto* w = new QWidget();
  w->setAutoFillBackground(true);
  set_widget(w);
}

void tabpage::set_text(std::string t) {
  text_ = std::move(t);
  if (tab_) {
    auto it = std::find(tab_->pages_.begin(), tab_->pages_.end(), this);
    if (it != tab_->pages_.end()) tab_->tabs()->setTabText(static_cast<int>(it - tab_->pages_.begin()),
                                                           QString::fromStdString(text_));
  }
}

void tabpage::set_visible(bool v) {
  store_visible(v);
  if (tab_) tab_->page_visibility_changed(this);
}

void tabpage::apply_appearance() {
  control::apply_appearance();
  if (QWidget* w = widget()) w->setAutoFillBackground(true);
}

// ---- tab ------------------------------------------------------------------------------------------

tab::tab() {
  auto* t = new QTabWidget();
  t->setUsesScrollButtons(true);
  t->setFocusPolicy(Qt::ClickFocus);
  set_widget(t);
  add_event_target(t->tabBar());
  QObject::connect(t, &QTabWidget::currentChanged, bridge_of(), [this](int index) {
    const int old = selected_;
    selected_ = index + 1;
    if (quiet_ || old == selected_) return;
    raise("selectionchanged", {value(old), value(selected_)});
  });
  event("selectionchanged", &tab::on_selectionchanged);
}

QTabWidget* tab::tabs() const { return static_cast<QTabWidget*>(widget()); }

void tab::attach_page(tabpage* p) {
  p->tab_ = this;
  quiet_ = true;
  tabs()->addTab(p->widget(), QString::fromStdString(p->text()));
  pages_.push_back(p);
  if (selected_ == 0) selected_ = tabs()->currentIndex() + 1;
  quiet_ = false;
  page_visibility_changed(p);
}

tabpage* tab::page(int i) const { return i >= 1 && i <= page_count() ? pages_[i - 1] : nullptr; }

int tab::selectedtab() const { return selected_; }

int tab::selecttab(int i) {
  tabpage* p = page(i);
  if (!p || !p->visible()) return -1;
  tabs()->setCurrentIndex(i - 1);
  return 1;
}

int tab::resize(int width, int height) {
  control::resize(width, height);
  return 1;
}

void tab::page_visibility_changed(tabpage* p) {
  auto it = std::find(pages_.begin(), pages_.end(), p);
  if (it == pages_.end()) return;
  const int index = static_cast<int>(it - pages_.begin());
  tabs()->setTabVisible(index, p->visible());
}


}  // namespace forms
