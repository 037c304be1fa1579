/*
 * Drives a QTabWidget whose pages are controls, translating between the callers' numbers from 1
 * and Qt's indexes from 0. pages_ keeps the order of the Qt tabs, hidden ones included, so a
 * position in one is valid in the other. Qt's currentChanged signal updates selected_ and raises
 * selectionchanged, and a filter on the page area stores the pages' new place when that area
 * moves, resizes or is shown.
 */
#include "forms/ui/tab.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <functional>

#include "forms/core/ref.h"
#include "forms/ui/bridge_p.h"
#include "forms/ui/runtime_p.h"
#include "forms/ui/units.h"

namespace forms {

namespace {

// Watches the area the tab control shows its pages in.
class page_area_watch : public QObject {
 public:
  page_area_watch(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
        changed_();
        break;
      default:
        break;
    }
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> changed_;
};

}  // namespace

// ---- tabpage --------------------------------------------------------------------------------------

tabpage::tabpage() {
  auto* w = new QWidget();
  w->setAutoFillBackground(true);
  set_widget(w);
}

void tabpage::set_text(std::string t) {
  text_ = std::move(t);
  // Before the page is attached only text_ changes; attach_page then passes it to Qt.
  if (tab_) {
    auto it = std::find(tab_->pages_.begin(), tab_->pages_.end(), this);
    if (it != tab_->pages_.end()) tab_->tabs()->setTabText(static_cast<int>(it - tab_->pages_.begin()),
                                                           QString::fromStdString(text_));
  }
}

void tabpage::set_visible(bool v) {
  // Uses store_visible because the QTabWidget itself shows and hides page widgets as the selection
  // moves; only the tab button is switched here.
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
    // Updated even while quiet_ holds the event back. Going from the first page to the third gives
    // index 2 and raises the event with 1 and 3; Qt's -1 for no page becomes 0.
    selected_ = index + 1;
    if (quiet_ || old == selected_) return;
    raise("selectionchanged", {value(old), value(selected_)});
  });
  event("selectionchanged", &tab::on_selectionchanged);
}

QTabWidget* tab::tabs() const { return static_cast<QTabWidget*>(widget()); }

void tab::attach_page(tabpage* p) {
  p->tab_ = this;
  // Adding the first tab makes Qt select it and emit currentChanged, which must not reach the
  // program as a selection.
  quiet_ = true;
  tabs()->addTab(p->widget(), QString::fromStdString(p->text()));
  if (pages_.empty()) {
    // Qt puts all pages in one parent widget, so a single filter, installed with the first page,
    // is enough. The area owns the filter, and the callback tests its ref before using the tab.
    if (QWidget* area = p->widget()->parentWidget())
      area->installEventFilter(new page_area_watch(area, [t = ref<tab>(this)] {
        if (t) t->store_page_places();
      }));
  }
  pages_.push_back(p);
  if (selected_ == 0) selected_ = tabs()->currentIndex() + 1;
  quiet_ = false;
  // Has to follow push_back, because the page is looked up in pages_.
  page_visibility_changed(p);
}

void tab::store_page_places() {
  QWidget* t = widget();
  if (!t || pages_.empty()) return;
  QWidget* area = pages_.front()->widget()->parentWidget();
  // mapTo needs the tab widget to be an ancestor of the area.
  if (!area || !t->isAncestorOf(area)) return;
  const QRect r = area->contentsRect();
  const QPoint at = area->mapTo(t, r.topLeft());
  for (tabpage* p : pages_)
    p->store_place(pixel_to_unit_x(at.x()), pixel_to_unit_y(at.y()), pixel_to_unit_x(r.width()),
                   pixel_to_unit_y(r.height()));
}

tabpage* tab::page(int i) const { return i >= 1 && i <= page_count() ? pages_[i - 1] : nullptr; }

int tab::selectedtab() const { return selected_; }

int tab::selecttab(int i) {
  tabpage* p = page(i);
  // Selecting the page that is already current returns 1 without an event, as Qt emits no change.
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
