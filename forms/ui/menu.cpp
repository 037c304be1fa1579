/*
 * Keeps a tree of menu objects in step with the Qt actions and menus that display it. Each object
 * builds its QAction and QMenu on first request, and every later property change is copied over by
 * update_action(). The root holds the window reference and, when attached, the bar; items find
 * their window by climbing to it. A choice in a menu bar comes back through the action's triggered
 * signal, while a tracked pop-up returns its choice from exec() and popmenu() raises clicked
 * itself.
 */
#include "forms/ui/menu.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>

#include "forms/core/text.h"
#include "forms/ui/automation_p.h"
#include "forms/ui/runtime_p.h"
#include "forms/ui/units.h"
#include "forms/ui/window.h"

namespace forms {

namespace {

using detail::ui;

// The pop-up being tracked: its actions only record the choice.
bool g_tracking = false;

// Letters, digits and function keys map by offset because both numberings run consecutively: 0x73
// gives Qt::Key_F1 + 3, which is F4. Any code outside the ranges and the table gives Key_unknown,
// which sequence_of() turns into no shortcut.
Qt::Key qt_key_of(int vk) {
  if (vk >= 0x70 && vk <= 0x87) return static_cast<Qt::Key>(Qt::Key_F1 + (vk - 0x70));
  if (vk >= 'A' && vk <= 'Z') return static_cast<Qt::Key>(Qt::Key_A + (vk - 'A'));
  if (vk >= '0' && vk <= '9') return static_cast<Qt::Key>(Qt::Key_0 + (vk - '0'));
  switch (vk) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    default: return Qt::Key_unknown;
  }
}

// 627 is 0x273: the low byte 0x73 is F4 and the high byte 2 is Alt. Code 0 has no key, so the
// empty sequence returned for it also clears an earlier shortcut.
QKeySequence sequence_of(int code) {
  const int vk = code & 0xFF, mods = (code >> 8) & 0xFF;
  const Qt::Key key = qt_key_of(vk);
  if (key == Qt::Key_unknown) return {};
  Qt::KeyboardModifiers m;
  if (mods & 1) m |= Qt::ControlModifier;
  if (mods & 2) m |= Qt::AltModifier;
  if (mods & 4) m |= Qt::ShiftModifier;
  return QKeySequence(QKeyCombination(m, key));
}

// Depth-first search that turns the action returned by QMenu::exec() back into its menu object. A
// null action, meaning the pop-up closed without a choice, gives nullptr.
menu* menu_of_action(menu* root, QAction* a) {
  if (!a || !root) return nullptr;
  if (root->action() == a) return root;
  for (menu* m : root->item()) {
    if (menu* found = menu_of_action(m, a)) return found;
  }
  return nullptr;
}

// Puts the actions on the window itself, so a key works without its menu having been opened. Items
// without a shortcut are still descended into, as their children may have one.
void add_shortcuts(menu* m, QWidget* w) {
  for (menu* c : m->item()) {
    if (c->shortcut() != 0) w->addAction(c->action());
    add_shortcuts(c, w);
  }
}

}  // namespace

menu::menu() {
  detail::ensure_runtime();
  event("create", &menu::on_create);
  event("destroy", &menu::on_destroy);
  event("clicked", &menu::on_clicked);
  event("selected", &menu::on_selected);
}

// Children go first, in creation order, while this object's action and submenu still exist. The
// action is disconnected at once but deleted later, since it may be the sender of the signal being
// handled.
menu::~menu() {
  detach();
  for (auto& c : owned_) c.reset();
  owned_.clear();
  items_.clear();
  if (action_) {
    action_->disconnect();
    action_->deleteLater();
  }
  if (submenu_) submenu_->deleteLater();
}

// The root contributes its class name and each level below it its own name, as in
// "m_frame.m_system.m_s_exit" for a root of class m_frame.
std::string menu::qualified_name() const {
  std::string r = name_.empty() ? classname() : name_;
  for (const menu* p = parent_; p; p = p->parent_) r = (p->parent_ ? p->name_ : p->classname()) + "." + r;
  return r;
}

void menu::constructor() { detail::raise_event(this, "create"); }

void menu::destructor() {
  detail::raise_event(this, "destroy");
  // A child that is no longer alive is skipped, so its destroy does not run twice.
  for (auto& c : owned_) {
    if (c && c->alive()) c->destructor();
  }
}

// Name, parent and ownership are set before the create event runs, so its script can already use
// qualified_name() and parentwindow().
void menu::adopt(std::unique_ptr<menu> m, std::string name) {
  menu* p = m.get();
  p->name_ = std::move(name);
  p->parent_ = this;
  owned_.push_back(std::move(m));
  p->constructor();
}

// Null and an already appended child are ignored. An existing submenu gets the child directly;
// otherwise update_action() builds one from items_, which by then holds the child. The first child
// thus turns a plain command into an entry that opens a submenu.
void menu::append(menu* child) {
  if (!child) return;
  if (std::find(items_.begin(), items_.end(), child) != items_.end()) return;
  items_.push_back(child);
  if (submenu_) submenu_->addAction(child->action());
  if (action_) update_action();
  if (bar_) bar_->addAction(child->action());
}

menu* menu::item(int i) const { return i >= 1 && i <= upper_bound() ? items_[i - 1] : nullptr; }

menu* menu::find_item(std::string_view name) const {
  for (menu* m : items_) {
    if (equals_ignoring_case(m->name_, name)) return m;
    if (menu* found = m->find_item(name)) return found;
  }
  // Reaches children that were created but not yet appended.
  for (const auto& m : owned_) {
    if (equals_ignoring_case(m->name_, name)) return m.get();
  }
  return nullptr;
}

menu* menu::root() {
  menu* m = this;
  while (m->parent_) m = m->parent_;
  return m;
}

ref<window> menu::parentwindow() const {
  const menu* m = this;
  while (m->parent_) m = m->parent_;
  return m->window_ref_.get();
}

void menu::set_text(std::string t) {
  text_ = std::move(t);
  update_action();
}

void menu::set_enabled(bool b) {
  enabled_ = b;
  update_action();
}

void menu::set_visible(bool b) {
  visible_ = b;
  update_action();
}

void menu::set_checked(bool b) {
  checked_ = b;
  update_action();
}

void menu::set_shortcut(int code) {
  shortcut_ = code;
  update_action();
}

QAction* menu::action() {
  if (!action_) {
    // The action has no Qt parent, so the destructor has to dispose of it. The lambda holds a ref
    // instead of a bare pointer and does nothing once the menu is gone.
    action_ = new QAction();
    ref<menu> self(this);
    QObject::connect(action_, &QAction::triggered, action_, [self] {
      if (g_tracking) return;  // the pop-up's loop returns the choice
      if (menu* m = self.get()) m->click();
    });
    update_action();
  }
  return action_;
}

void menu::update_action() {
  if (!action_) return;
  action_->setSeparator(is_separator());
  // A separator's "-" is no caption: styles draw a separator's text as a section title.
  action_->setText(is_separator() ? QString() : QString::fromStdString(text_));
  action_->setEnabled(enabled_);
  action_->setVisible(visible_);
  // Checkable follows the mark, so an unmarked item is a plain command that a click cannot tick.
  action_->setCheckable(checked_);
  action_->setChecked(checked_);
  action_->setShortcut(sequence_of(shortcut_));
  action_->setShortcutContext(Qt::WindowShortcut);
  if (!items_.empty()) action_->setMenu(submenu());
}

QMenu* menu::submenu() {
  if (!submenu_) {
    submenu_ = new QMenu();
    submenu_->setSeparatorsCollapsible(false);
    submenu_->setTitle(QString::fromStdString(text_));
    // Asking each child for its action builds that child's own submenu in turn, so one call
    // creates the whole branch.
    for (menu* m : items_) submenu_->addAction(m->action());
    if (action_) action_->setMenu(submenu_);
  }
  return submenu_;
}

// The bar is kept as a plain pointer, so detach() must run before the bar is destroyed.
void menu::attach_to(QMenuBar* bar, window* w) {
  bar_ = bar;
  window_ref_ = w;
  bar->clear();
  for (menu* m : items_) bar->addAction(m->action());
  if (QWidget* top = bar->parentWidget()) add_shortcuts(this, top);
}

void menu::detach() {
  if (bar_) {
    bar_->clear();
    bar_ = nullptr;
  }
  window_ref_.reset();
}

void menu::click() {
  if (!enabled_ || !alive()) return;
  detail::raise_event(this, "clicked");
}

int menu::popmenu(int x, int y) {
  detail::ensure_runtime();
  detail::throw_if_halting();
  menu* r = root();
  window* ref_window = parentwindow().get();
  if (!ref_window) ref_window = active_window();
  if (!ref_window) return -1;
  // Stored at the root, so the scripts of all items in the tree can reach the window through
  // parentwindow().
  if (!r->window_ref_) r->window_ref_ = ref_window;
  menu* chosen = nullptr;
  {
    forms::no_drain hold;
    // An automated answer comes first and fills chosen without opening anything. Otherwise the
    // menu is either left closed with no choice or really shown.
    if (!detail::answer_popup(*this, x, y, chosen)) {
      if (!detail::popups_close_unanswered()) {
        QWidget* area = ref_window->client_widget();
        const QPoint at = area->mapToGlobal(QPoint(unit_to_pixel_x(x), unit_to_pixel_y(y)));
        ref<menu> self(this);
        g_tracking = true;
        QAction* a = submenu()->exec(at);
        g_tracking = false;
        // exec() runs an event loop in which a script may destroy this menu, so self is tested
        // before the tree is searched.
        if (self) chosen = menu_of_action(this, a);
      }
    }
  }
  // The chosen item's clicked is part of the pop-up call: it runs in the event that popped the menu
  // up, so what it posts queues behind what that event posted before.
  if (chosen && chosen->alive() && chosen->enabled() && chosen->visible() && !chosen->is_separator()) {
    // Inside a running event clicked is raised as part of it; with none running, click() raises it
    // as an event of its own.
    if (dispatch_depth() > 0) {
      chosen->trigger_event("clicked");
    } else {
      chosen->click();
    }
  }
  // Calls held back while the menu was open run here when no outer event is left to run them.
  // Closing without a choice still returns 1.
  if (dispatch_depth() == 0 && posted_count() > 0) forms::drain_posted();
  detail::throw_if_halting();
  return 1;
}

}  // namespace forms
