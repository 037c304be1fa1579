#pragma once
// The base of every visual control and the containers that hold controls.
//
// A control is a runtime object holding one Qt widget. Its position and size are in layout units
// relative to the client area of its parent (a window, a tab page or a user object); its events
// are scripts (see script.h). Every control has the events constructor and destructor (run in
// creation order when its window opens and closes), getfocus and losefocus (raised by the runtime
// whenever the focus moves to or from it, also when a script moves it with setfocus, even before
// the window is shown), rbuttondown(flags, xpos, ypos), and any event a script binds to a window
// message with bind_message (erase background, non-client paint, left button down/up, mouse move).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/ui/appearance.h"
#include "forms/ui/native.h"
#include "forms/ui/script.h"

class QEvent;
class QObject;
class QRect;
class QWidget;

namespace forms {

class control;
class window;

// SetPosition: ToTop!, ToBottom!, Behind! (another control).
enum class position { to_top, to_bottom, behind };

namespace detail {
class control_bridge;
struct window_runtime;
}

// Something that holds controls: a window's client area, a tab page, a user object.
class container {
 public:
  container() = default;
  container(const container&) = delete;
  container& operator=(const container&) = delete;
  virtual ~container();

  // Creates a control of class C named `name` in this container. The class's own size and place are
  // kept unless given here (layout units, relative to this container's client area). Controls added
  // before the window opens get their constructor event when it opens; later ones at once.
  template <class C>
  C* add(std::string name) {
    auto c = std::make_unique<C>();
    C* p = c.get();
    adopt(std::move(c), std::move(name));
    return p;
  }
  template <class C>
  C* add(std::string name, int x, int y, int width, int height) {
    C* p = add<C>(std::move(name));
    place_control(p, x, y, width, height);
    return p;
  }

  // The controls in creation order (the runtime's control[] list of this container).
  const std::vector<control*>& control_list() const { return list_; }
  // A control by its name, or by a dotted path through tab pages, tabs and user objects
  // ("tab_1.tabpage_2.dw_3"), names compared without regard to case; nullptr when there is none.
  control* find_control(std::string_view path) const;
  template <class C>
  C* find(std::string_view path) const {
    return dynamic_cast<C*>(find_control(path));
  }

  // The widget whose area the controls are placed in.
  virtual QWidget* client_widget() const = 0;
  // The runtime object that is the parent of these controls.
  virtual object* container_object() = 0;
  // The window this container belongs to (itself for a window); nullptr while it is on none.
  virtual window* container_window() const = 0;

 protected:
  friend struct detail::window_runtime;
  friend class window;
  void adopt(std::unique_ptr<control> c, std::string name);
  // Takes a control out (closing a user object); nullptr when it is not here.
  std::unique_ptr<control> take(control* c);
  // Runs the destructor events of the controls (and of theirs) in creation order.
  void run_destructors();
  // Runs the constructor events of the controls (and of theirs) in creation order.
  void run_constructors();
  void free_controls();

 private:
  static void place_control(control* c, int x, int y, int width, int height);
  std::vector<std::unique_ptr<control>> owned_;
  std::vector<control*> list_;
};

class control : public scripted_object {
  FORMS_CLASS(control, scripted_object)

 public:
  ~control() override;
  class_kind kind() const override { return class_kind::control; }
  std::string qualified_name() const override;

  // The control's name in its parent ("sle_password").
  const std::string& name() const { return name_; }

  // ---- Position and size: layout units, relative to the parent's client area ----
  int x() const { return x_; }
  int y() const { return y_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void set_x(int v) { move(v, y_); }
  void set_y(int v) { move(x_, v); }
  void set_width(int v) { resize(v, height_); }
  void set_height(int v) { resize(width_, v); }
  int move(int x, int y);
  virtual int resize(int width, int height);

  // ---- Common properties ----
  bool visible() const { return visible_; }
  virtual void set_visible(bool v);
  int show() {
    set_visible(true);
    return 1;
  }
  int hide() {
    set_visible(false);
    return 1;
  }
  bool enabled() const { return enabled_; }
  virtual void set_enabled(bool v);
  // 0: the Tab key skips the control.
  // The order of Tab among the window's controls (0: not reached by Tab); a change while the
  // window is open applies at once.
  int taborder() const { return taborder_; }
  void set_taborder(int v);
  const std::string& tag() const { return tag_; }
  void set_tag(std::string v) { tag_ = std::move(v); }
  const font_spec& font() const { return font_; }
  void set_font(font_spec f);
  long textcolor() const { return textcolor_; }
  void set_textcolor(long c);
  long backcolor() const { return backcolor_; }
  void set_backcolor(long c);
  bool border() const { return border_; }
  void set_border(bool b);
  // 0 box, 1 shadow box, 2 raised... the codes of the scripts: 1, 2, 5 (lowered), 6 (raised).
  int borderstyle() const { return borderstyle_; }
  void set_borderstyle(int s);
  // Brought to the top of its siblings (at design time and whenever set true).
  bool bringtotop() const { return bringtotop_; }
  void set_bringtotop(bool b);
  // The pointer shape over the control (forms::pointer::arrow, pointer::size_we …; appearance.h).
  const std::string& pointer() const { return pointer_; }
  void set_pointer(std::string name);

  // ---- Functions ----
  // Moves the focus here: losefocus of the control that had it, then getfocus here, both at once.
  // 1, or -1 when the control is hidden, disabled or not on a window.
  int setfocus();
  bool has_focus() const;
  int setposition(position p, const control* other = nullptr);
  int setredraw(bool on);
  // Where the pointer is, relative to this control's client area, in layout units.
  int pointerx() const;
  int pointery() const;
  // The parent object: a window, a tab page, a tab or a user object; nullptr while on none.
  object* parent() const { return parent_; }
  object* getparent() const { return parent_; }
  // The window the control is on (through tab pages, tabs and user objects).
  window* parent_window() const;
  native::handle handle() const { return handle_; }
  QWidget* widget() const;

  // Binds the event `event_name` of this control to a window message (native::wm_erasebkgnd,
  // wm_ncpaint, wm_lbuttondown, wm_lbuttonup, wm_mousemove, wm_rbuttondown). Mouse events receive
  // (unsigned long flags, int xpos, int ypos) with the position in layout units relative to the
  // client area; the erase-background event receives the device context (long); the event's long
  // result is the message's result. While it runs, native::current_message() holds the message.
  void bind_message(std::uint32_t message, std::string event_name);
  std::string bound_event(std::uint32_t message) const;

  // ---- Class events (override and call super to extend) ----
  virtual void on_getfocus() {}
  virtual void on_losefocus() {}
  virtual long on_rbuttondown(unsigned long flags, int xpos, int ypos) { return 0; }

  // Raises an event of this control as the runtime raises one for a window message: in a dispatch
  // of its own (a runtime error ends only this event), with the message long value reset.
  // The event's result; -1 when it is not declared or the dispatch failed.
  value raise(std::string_view event_name, args a = {});
  // Raises a message-bound event (if one is bound) with the message record set.
  value raise_message(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam, args a);

  // The frame width in pixels kept around the client area of the control (see custom_visual).
  virtual int frame_width() const { return 0; }

  // A window message sent to the control with forms::send(). The runtime's own handling: a key
  // down of Tab (256, 9) moves the focus to the next control in tab order (a grid overrides this to
  // move to its next column). The message result.
  virtual long handle_message(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam);

 protected:
  control();
  // Subclasses make their widget and hand it over once, in their constructor.
  void set_widget(QWidget* w);
  // Further widgets whose mouse events are the control's (the edit field inside a drop-down list),
  // and the end of that (a widget the control lets go before the control goes).
  void add_event_target(QWidget* w);
  void remove_event_target(QWidget* w);
  // Events of the widget (and of the added targets) before Qt handles them; true eats the event.
  virtual bool widget_event(QWidget* target, QEvent* e);
  // Applies font and colours to the widget (called whenever one changes).
  virtual void apply_appearance();
  // Called once the control's constructor event has run, when its window has opened.
  virtual void opened() {}
  // The widget that shows the control's client area (usually widget()).
  virtual QWidget* client_area() const { return widget(); }
  // The widget's place in pixels for the control's place and size (a drop-down list is one line
  // high; its height is that of the open list).
  virtual QRect pixel_geometry() const;
  // The context object of the control's signal connections (gone with the control).
  QObject* bridge_of() const;
  // Raises the event of a right-button press (rbuttondown with flags and the position in layout
  // units); a grid raises its own with the row and the object under the pointer.
  virtual void raise_right_button(std::uint32_t flags, int xpos, int ypos);
  // Sets the visible flag alone (a tab page hides its tab instead of its widget).
  void store_visible(bool v) { visible_ = v; }
  // Sets the place and size alone, in layout units, without moving the widget (a tab page is
  // placed by its tab control and reports where that put it).
  void store_place(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
  }

 private:
  friend class container;
  friend class window;
  friend class detail::control_bridge;
  friend struct detail::window_runtime;
  void attach(container* owner, std::string name);
  void invalidate_refs() { invalidate(); }
  void apply_geometry();
  bool handle_widget_event(QWidget* target, QEvent* e);
  std::unique_ptr<detail::control_bridge> bridge_;
  container* owner_ = nullptr;
  object* parent_ = nullptr;
  std::string name_;
  native::handle handle_ = 0;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true, enabled_ = true, border_ = false, bringtotop_ = false;
  int taborder_ = 0, borderstyle_ = 0;
  std::string tag_, pointer_ = pointer::arrow;
  font_spec font_;
  long textcolor_ = 33554432, backcolor_ = 67108864;
  std::vector<std::pair<std::uint32_t, std::string>> bound_;
  bool constructed_ = false;
};

}  // namespace forms
