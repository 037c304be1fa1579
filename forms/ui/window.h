#pragma once
// Windows: main windows, response (modal) windows, MDI frames and their sheets.
//
// A window class derives from forms::window, sets its design properties and adds its controls in
// its constructor, and overrides the on_<event> functions it scripts (see README.md):
//
//     class w_login_mr : public forms::window {
//       FORMS_CLASS(w_login_mr, forms::window)
//      public:
//       forms::commandbutton* cb_1;
//       w_login_mr() {
//         set_windowtype(forms::window_type::response);
//         set_title("系统登录");
//         resize(1966, 1112);
//         cb_1 = add<forms::commandbutton>("cb_1", 1001, 884, 320, 92);
//         cb_1->set_text("确定(&D)");
//         cb_1->script("clicked", [this] { sign_in(); });
//       }
//       void on_open() override { ... }
//     };
//     FORMS_REGISTER(w_login_mr, window);   // in the .cpp: opened by name
//
// Opening: forms::open<w_login_mr>() opens the class (a response window returns when it has
// closed); forms::open("w_login_mr") opens it by its registered name. Opening runs, in order: the
// menu bar's creation (menuname), the controls' constructor events in creation order, the window's
// open event; then the window is shown. Closing runs closequery (1 keeps the window open), close,
// destroy, the controls' destructor events; the window's references turn invalid then and it is freed
// when no event that may still use it is running, so closing a window from its own event is safe.
//
// A response window is modal: input to the other windows is blocked while it is open. A top-level
// window opened while a response window is open (from its events, also from its open event) belongs
// to the newest one (is transient for it): it takes input, and it stays open when the response
// window closes first.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/value.h"
#include "forms/ui/control.h"
#include "forms/ui/native.h"
#include "forms/ui/script.h"

class QWidget;

namespace forms {

class menu;
class mdiclient;
class user_object;

// Only mdi = 4 is a code the scripts rely on.
enum class window_type { main = 0, child = 1, popup = 2, response = 3, mdi = 4, mdihelp = 5 };
enum class window_state { normal = 0, maximized = 1, minimized = 2 };
// Sheet arrangements, by the codes the scripts pass: 0 cascaded, 1 layered (fills the MDI client),
// 2 original (the class's own size and position).
enum class arrange_open { cascaded = 0, layered = 1, original = 2 };

namespace detail {
class window_frame;
struct window_runtime;
}  // namespace detail

class window : public scripted_object, public container {
  FORMS_CLASS(window, scripted_object)

 public:
  window();
  ~window() override;
  class_kind kind() const override { return class_kind::window; }

  // ---- Properties ----
  // windowtype, titlebar, controlmenu, minbox, maxbox, resizable, center and menuname are the
  // window's design: they take effect when it opens (set them in the constructor or before the
  // open). Set while the window is open, they read back the new value but change nothing on the
  // screen: the window keeps the frame, modality and menu bar it opened with. title, icon,
  // backcolor, bringtotop, windowstate, the position and size, and the timer apply at once, and so
  // does a control's taborder. toolbarvisible is kept for the scripts that read it.
  const std::string& title() const { return title_; }
  void set_title(std::string t);
  window_type windowtype() const { return type_; }
  void set_windowtype(window_type t) { type_ = t; }
  window_state windowstate() const;
  void set_windowstate(window_state s);
  bool titlebar() const { return titlebar_; }
  void set_titlebar(bool b);
  bool controlmenu() const { return controlmenu_; }
  void set_controlmenu(bool b);
  bool minbox() const { return minbox_; }
  void set_minbox(bool b);
  bool maxbox() const { return maxbox_; }
  void set_maxbox(bool b);
  bool resizable() const { return resizable_; }
  void set_resizable(bool b);
  // Centred on the screen when it opens.
  bool center() const { return center_; }
  void set_center(bool b) { center_ = b; }
  bool toolbarvisible() const { return toolbarvisible_; }
  void set_toolbarvisible(bool b) { toolbarvisible_ = b; }
  long backcolor() const { return backcolor_; }
  void set_backcolor(long c);
  // "AppIcon!" (forms::app_icon) is the application's icon.
  const std::string& icon() const { return icon_; }
  void set_icon(std::string i);
  // The menu class created as the window's menu bar when it opens ("m_main").
  const std::string& menuname() const { return menuname_; }
  void set_menuname(std::string m) { menuname_ = std::move(m); }
  menu* menuid() const;
  // A sheet whose bringtotop is false stays behind the other sheets, also when it is activated.
  bool bringtotop() const { return bringtotop_; }
  void set_bringtotop(bool b);

  // ---- Position and size (layout units): a top-level window on the screen, a sheet in its MDI
  // client. width and height are the whole window's; workspacewidth/height its client area's ----
  int x() const;
  int y() const;
  int width() const;
  int height() const;
  void set_x(int v) { move(v, y()); }
  void set_y(int v) { move(x(), v); }
  void set_width(int v) { resize(v, height()); }
  void set_height(int v) { resize(width(), v); }
  int move(int x, int y);
  int resize(int width, int height);
  int workspacewidth() const;
  int workspaceheight() const;
  // Where the pointer is, relative to the client area, in layout units.
  int pointerx() const;
  int pointery() const;

  // ---- Functions ----
  int show();
  int hide();
  bool visible() const;
  int setredraw(bool on);
  int setfocus();
  // The active sheet of an MDI frame; invalid when it has none (or this is no frame).
  ref<window> getactivesheet() const;
  // A sheet's frame; for another window the window that was active when it opened (invalid: none).
  ref<window> parentwindow() const;
  // The MDI client of a frame (its mdiclient control, or one the runtime made to fill it).
  mdiclient* mdi_client() const;
  // The sheets of an MDI frame, in the order they were opened.
  std::vector<window*> sheets() const;
  // Starts the window's timer: the timer event every `seconds` (fractions allowed); 0 stops it.
  // One timer per window; it stops when the window closes.
  int timer(double seconds);
  double timer_interval() const { return timer_seconds_; }
  bool is_open() const { return open_; }
  // Between the start of its close and its end.
  bool is_closing() const { return closing_; }
  bool is_sheet() const { return sheet_frame_ != nullptr; }
  native::handle handle() const { return handle_; }
  // The window's own widget (a top-level widget, or the frame's MDI sub-window for a sheet).
  QWidget* widget() const;
  QWidget* client_widget() const override;
  object* container_object() override { return this; }
  window* container_window() const override { return const_cast<window*>(this); }
  // The control with the runtime's focus; nullptr when none.
  control* focused_control() const { return focus_; }

  // ---- User objects opened at run time (x, y in the window's client area, layout units) ----
  template <class U>
  U* open_user_object(int x, int y) {
    return static_cast<U*>(open_user_object_impl(std::make_unique<U>(), value(), false, x, y));
  }
  template <class U>
  U* open_user_object_with_parm(value parm, int x, int y) {
    return static_cast<U*>(open_user_object_impl(std::make_unique<U>(), std::move(parm), true, x, y));
  }
  user_object* open_user_object(std::string_view class_name, int x, int y);
  user_object* open_user_object_with_parm(std::string_view class_name, value parm, int x, int y);
  // Closes a user object opened on this window (or on another: it is closed where it lives);
  // 1, or -1 when it is not open.
  int close_user_object(user_object* uo);

  // ---- Class events (override; call super first to extend) ----
  virtual void on_open() {}
  virtual void on_close() {}
  // After close, before the controls' destructor events and the menu bar's destroy: the window and
  // its controls are still there. Not raised when closequery keeps the window, nor on a halt.
  virtual void on_destroy() {}
  // 0 lets the window close, 1 keeps it open.
  virtual long on_closequery() { return 0; }
  virtual void on_activate() {}
  virtual void on_deactivate() {}
  // sizetype 0 restored, 1 minimized, 2 maximized; the new size of the client area.
  virtual long on_resize(unsigned long sizetype, int newwidth, int newheight) { return 0; }
  virtual void on_timer() {}
  // A key that no control took: the Windows key code and flags (1 Shift, 2 Ctrl).
  virtual long on_key(int key, unsigned long keyflags) { return 0; }
  virtual long on_rbuttondown(unsigned long flags, int xpos, int ypos) { return 0; }
  // A click of the left button on the window's own area (not on a control).
  virtual long on_clicked(unsigned long flags, int xpos, int ypos) { return 0; }

 private:
  friend struct detail::window_runtime;
  friend class detail::window_frame;
  friend class control;
  user_object* open_user_object_impl(std::unique_ptr<user_object> uo, value parm, bool with_parm, int x, int y);
  void move_focus(control* to);
  void focus_changed_by_user(control* to);
  bool focusing_ = false;
  unsigned focus_serial_ = 0;    // each move of the focus; a move made inside another decides
  control* losing_ = nullptr;    // the control whose losefocus runs now

  std::unique_ptr<detail::window_frame> frame_;
  std::string title_, icon_, menuname_;
  window_type type_ = window_type::main;
  window_state state_ = window_state::normal;
  bool titlebar_ = true, controlmenu_ = true, minbox_ = true, maxbox_ = true, resizable_ = true;
  bool center_ = false, toolbarvisible_ = true, bringtotop_ = true;
  long backcolor_ = 67108864;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  double timer_seconds_ = 0;
  bool open_ = false, closing_ = false;
  native::handle handle_ = 0;
  control* focus_ = nullptr;
  window* sheet_frame_ = nullptr;
  window* opener_ = nullptr;
  ref<window> opener_ref_;
  std::optional<value> return_value_;  // close_with_return's value, handed over once it closes
};

// ---- Opening and closing ----

namespace detail {
struct open_request {
  value parm;
  bool with_parm = false;
  window* frame = nullptr;  // a sheet of this frame
  int position = 0;
  arrange_open arrangement = arrange_open::original;
};
// Opens `w` (already created) as the request says; the reference is invalid when it did not open
// or, for a response window, once it has closed again.
ref<window> open_window(std::unique_ptr<window> w, const open_request& r);
// The open instance of a class opened through its global reference, activated; nullptr when none.
window* reopen_existing(std::string_view class_name, const open_request& r);
std::unique_ptr<window> make_window(std::string_view class_name);
}  // namespace detail

// Open(w_class): opens a window of class W. When the window that the class's global reference
// holds is still open, that one is brought to the top instead.
template <class W>
ref<W> open() {
  detail::open_request r;
  if (window* w = detail::reopen_existing(W::static_class_name(), r)) return ref<window>(w).template cast<W>();
  return detail::open_window(std::make_unique<W>(), r).template cast<W>();
}
// The message object's three parameters (stringparm, doubleparm, powerobjectparm):
//   - every open (open, open_with_parm, the sheets, a user object's) clears all three, then puts the
//     opener's value, if any, into the one its type goes to: a string in stringparm, a number in
//     doubleparm, an object or structure (also a null one) in powerobjectparm;
//   - close_with_return(w, v) clears all three and puts v the same way, but only once w has really
//     closed (its closequery let it, its close and destroy have run), just before the opener's
//     open returns; when closequery keeps w open nothing changes;
//   - a plain close of a response window leaves all three empty, so a picker cancelled without a
//     value hands back nothing ("nothing chosen"), never the opener's own parameter;
//   - read the answer right after the open returns: the next open clears it.
// OpenWithParm: the parameter lands in `message` before the window's open event runs.
template <class W>
ref<W> open_with_parm(value parm) {
  detail::open_request r{std::move(parm), true};
  if (window* w = detail::reopen_existing(W::static_class_name(), r)) return ref<window>(w).template cast<W>();
  return detail::open_window(std::make_unique<W>(), r).template cast<W>();
}
// Open(w_var, "classname"): a new window of the registered class. An unknown name is the runtime
// error "window not found", which ends the running event.
ref<window> open(std::string_view class_name);
ref<window> open_with_parm(std::string_view class_name, value parm);

// Open(w_x) and OpenSheet(w_x, frame, position, arrangement) for a class known by its name, as
// open<W>() and open_sheet<W>() do: a window of the class that its global reference holds and that
// is still open (for a sheet: a sheet of that frame) is brought to the top instead of opening a
// second one. An unknown name is the runtime error "window not found". The window, or an invalid
// reference as open() gives. The arrangement by the scripts' codes, as arrange_open.
ref<window> open_class(std::string_view class_name);
ref<window> open_class_sheet(std::string_view class_name, window& frame, int position, arrange_open arrangement);
ref<window> open_class_sheet(std::string_view class_name, window& frame, int position, int arrangement);

// OpenSheet: a window of class W as a sheet of `frame` (an MDI frame), its title listed in the
// window list under the menu-bar item number `position` (0: not listed; beyond the last item: under
// the last).
template <class W>
ref<W> open_sheet(window& frame, int position = 0, arrange_open a = arrange_open::original) {
  detail::open_request r{value(), false, &frame, position, a};
  if (window* w = detail::reopen_existing(W::static_class_name(), r)) return ref<window>(w).template cast<W>();
  return detail::open_window(std::make_unique<W>(), r).template cast<W>();
}
template <class W>
ref<W> open_sheet_with_parm(value parm, window& frame, int position = 0, arrange_open a = arrange_open::original) {
  detail::open_request r{std::move(parm), true, &frame, position, a};
  if (window* w = detail::reopen_existing(W::static_class_name(), r)) return ref<window>(w).template cast<W>();
  return detail::open_window(std::make_unique<W>(), r).template cast<W>();
}
ref<window> open_sheet(std::string_view class_name, window& frame, int position = 0,
                       arrange_open a = arrange_open::original);
ref<window> open_sheet_with_parm(std::string_view class_name, value parm, window& frame, int position = 0,
                                 arrange_open a = arrange_open::original);

// Close(w): closequery, close, destroy. 1 when it closed, -1 when it stays open or is not open (an
// invalid reference does nothing).
int close(window* w);
template <class W>
int close(const ref<W>& w) {
  return close(static_cast<window*>(w.get()));
}
// CloseWithReturn: closes w and hands `v` to the opener in `message` (see above). 1 when it closed,
// -1 when closequery kept it open or it is not open.
int close_with_return(window* w, value v);
template <class W>
int close_with_return(const ref<W>& w, value v) {
  return close_with_return(static_cast<window*>(w.get()), std::move(v));
}

// The open windows (sheets included) in the order they were opened.
std::vector<window*> open_windows();
// The window the user works in: the active top-level window, or the last opened one.
window* active_window();

}  // namespace forms
