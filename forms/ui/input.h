#pragma once
// A person's input, as the window system hands it to Qt. Mouse and key events enter through Qt's
// window-system interface, the way the platform plugin delivers a real mouse and keyboard, so Qt
// treats them as it treats a person's hands: a window blocked by a response window or a message
// box gets nothing, a click first moves the pointer there (enter, hover), presses and releases,
// and moves the focus; keys go to the focus widget of their window; text in a script other than
// Latin letters arrives as an input method's committed text.
//
// A gesture (a click, a key, a menu choice ...) is a list of actions. Each action is prepared when
// its turn comes (the widget it needs may only appear after the previous one, a menu after the
// press that opens it) and then delivered as one input event. The scripted runs (FORMS_SCRIPT)
// deliver one action per turn of the event loop; the tests' helpers run a gesture at once with
// perform(). Both build their gestures here: there is one input path.
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <Qt>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMenu;

namespace forms::input {

// ---- One action of a gesture ----
struct outcome {
  enum class state { ready, wait, fail };
  state st = state::ready;
  // ready: delivers the input event (it may run a modal loop before it returns); may be empty.
  std::function<void()> deliver;
  // wait, fail: what is missing or wrong ("w_login_mr is blocked by the message box “提示”").
  std::string reason;

  static outcome ready(std::function<void()> deliver) { return {state::ready, std::move(deliver), {}}; }
  static outcome wait(std::string reason) { return {state::wait, {}, std::move(reason)}; }
  static outcome fail(std::string reason) { return {state::fail, {}, std::move(reason)}; }
};
// Prepares the action: whether it can be delivered now. Never blocks.
using action = std::function<outcome()>;
using gesture = std::vector<action>;

// Appends the actions of b to a.
void append(gesture& a, gesture b);

// Runs a gesture at once: each action is prepared until it is ready (the events processed in
// between) and delivered; false with the reason when one fails or is not ready within timeout_ms.
bool perform(const gesture& g, int timeout_ms = 5000, std::string* error = nullptr);

// ---- Where input can go ----
// What blocks input to the window of w now: the modal window (a response window, a message box)
// or the open pop-up that takes all input; nullptr when w's window takes input. A window owned by
// (transient for) the modal window is not blocked by it.
QWidget* blocker(const QWidget* w);
// "the message box “提示”", "the window “系统登录”", "a pop-up menu": a blocker for messages.
std::string describe_blocker(const QWidget* w);

// ---- Mouse ----
// Where a click lands: a widget and a point in its pixels, found when the click's turn comes.
struct spot {
  QPointer<QWidget> widget;
  QPoint at;
};
// Finds the spot, or says why not (wait: it may come; fail: it never will).
using spot_finder = std::function<std::optional<spot>(outcome& why_not)>;
spot fixed_spot(QWidget* w, QPoint at);
spot centre_of(QWidget* w);

// A click: the pointer moves there, the button is pressed and released. The spot must be in a
// visible window that takes input.
gesture click(spot_finder where, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {});
gesture click(spot s, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {});
// Two clicks within the double-click interval (Qt makes the second press a double click).
gesture double_click(spot s);
gesture double_click(spot_finder where);
// The button held down from one spot to another (a column edge dragged).
gesture drag(spot from, QPoint to);
// The pointer moved to the spot (no button).
gesture hover(spot s);

// ---- Keyboard ----
struct key_stroke {
  int key = 0;  // Qt::Key
  Qt::KeyboardModifiers modifiers;
};
// Enter, Tab, Esc, F1 … F12, Delete, Backspace, Up, Down and Ctrl+<a letter, a digit or one of
// these>; nullopt for any other name. Names ignore case.
std::optional<key_stroke> key_named(std::string_view name);
// A key pressed and released in the window of w, taken by the focus widget of that window; the
// window is made the active one first (as a person clicks into it), and Ctrl is held around it.
gesture key(QWidget* w, key_stroke k);
// Brings the keyboard focus to w, as Tab would (the text of an edit is then selected, so typing
// replaces it); nothing when the focus is on w or inside it already.
gesture focus(QWidget* w);
// Types text into the focus widget of the window of w: ASCII characters key by key (a tab as the
// Tab key, a line feed as Enter), every run of other characters as the committed text of an input
// method.
gesture type(QWidget* w, const QString& text);

// ---- Menus, lists, tabs, message boxes ----
// A caption as a script writes it matches a menu item or button caption with its "&" access
// marks dropped, also with a trailing "(&X)" dropped; the shortcut text after a tab is ignored.
bool caption_matches(const QString& caption, std::string_view written);
// Chooses a menu-bar item of the top-level widget w by its captions ("系统/退出"): the menu bar's
// item is clicked, then each item down the path in its open menu.
gesture menu_bar(QWidget* w, std::vector<std::string> captions);
// Chooses from the pop-up menu that is open now by its captions.
gesture popup(std::vector<std::string> captions);
// Chooses the item with exactly this text from a drop-down list (QComboBox): its arrow is clicked,
// then the item in the open list, a person's moment after the list opened.
gesture select_item(QWidget* combo, std::string text);
// Clicks the tab of a QTabWidget whose text matches (as captions do).
gesture select_tab(QWidget* tabs, std::string text);
// Clicks the button of the message box that is open now whose caption matches.
gesture answer(std::string button_text);

// Splits "a/b/c" into captions.
std::vector<std::string> split_path(std::string_view path);

}  // namespace forms::input
