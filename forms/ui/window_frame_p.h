#pragma once
// Internal: the Qt widgets of a window: the top-level widget (or the widget inside a sheet's MDI
// sub-window) with its menu bar and client area, and what the runtime keeps per window.
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "forms/core/object.h"
#include "forms/ui/window.h"

class QMenuBar;
class QTimer;

namespace forms {
class menu;
class mdiclient;
}  // namespace forms

namespace forms::detail {

class window_frame;

// The MDI sub-window of a sheet: a close request goes through the runtime's close.
class sheet_window : public QMdiSubWindow {
 public:
  explicit sheet_window(window_frame* f) : frame_(f) {}
  void detach() { frame_ = nullptr; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  window_frame* frame_;
};

class window_frame : public QWidget {
 public:
  explicit window_frame(forms::window* owner);
  void detach() { owner_ = nullptr; }
  forms::window* owner() const { return owner_; }
  // Places the menu bar and the client area (and an MDI client the runtime made).
  void layout_children();

  QWidget* client = nullptr;
  QMenuBar* bar = nullptr;
  QPointer<sheet_window> sub;
  owned<menu> bar_menu;
  QTimer* timer = nullptr;
  QEventLoop* loop = nullptr;
  bool logged_open = false;
  bool shown_once = false;
  bool centred = false;
  int list_position = 0;
  arrange_open arrangement = arrange_open::original;
  std::vector<forms::window*> sheets;  // an MDI frame's sheets, in the order they opened
  ref<forms::window> active_sheet;
  mdiclient* implicit_mdi = nullptr;
  std::vector<QAction*> list_actions;  // the window list in the menu bar
  int cascade = 0;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  forms::window* owner_;
};

// The runtime's operations on windows that need their insides.
struct window_runtime {
  static ref<window> open(std::unique_ptr<window> w, const open_request& r);
  static int close(forms::window* w);
  static int close_with_return(forms::window* w, value v);
  static void finish_close(forms::window* w, bool run_events);
  static void discard_all();
  static void sheet_activated(forms::window* frame, QMdiSubWindow* sub);
  static void activate_sheet(forms::window* frame, forms::window* sheet);
  static void update_window_list(forms::window* frame);
  static void raise_resize(forms::window* w);
  static void focus_next(forms::window* w, control* from);
  static void click_default(forms::window* w, bool cancel);
  static forms::window* window_of_widget(const QWidget* w);
  static void apply_tab_order(container* c);
  static void invalidate_tree(container* c);
  // A layered sheet fills its frame's MDI client.
  static void fit_layered(forms::window* sheet);
  // Qt moved the focus (a click, Tab): the runtime's focus follows with its events.
  static void qt_focus_changed(QWidget* now);
  // A top-level window opened while a response window is open belongs to (is transient for) the
  // newest such window, so that window's modality does not block it (window_owner.cpp).
  static void own_by_response(forms::window* w);
  // The windows that belong to w, which closes, go to w's own owner (none for a main window).
  static void hand_over_owned(forms::window* w);
};

// An MDI frame (with or without a help line under its sheets).
inline bool is_mdi(const window* w) {
  return w->windowtype() == window_type::mdi || w->windowtype() == window_type::mdihelp;
}

}  // namespace forms::detail
