/*
 * Describes user input as gestures and plays them into Qt. A gesture is a list of actions;
 * perform() asks each one until it answers ready, then runs its deliver function, and turns the
 * event loop while the answer is wait. Builders store finders instead of positions, because a
 * later target, such as a submenu item, may exist only once an earlier action has been delivered.
 * Actions of one gesture share small state objects held by shared pointers. Mouse and key events
 * go in through the platform's entry, with one pointer state and clock for the mouse, while
 * non-ASCII text is committed to the focus object directly.
 */
#include "forms/ui/input.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QAbstractButton>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QThread>
#include <QWindow>
#include <algorithm>

#include "forms/core/object.h"
#include "forms/core/text.h"
#include "forms/ui/control.h"
#include "forms/ui/runtime_p.h"
#include "forms/ui/window.h"
#include "forms/ui/window_frame_p.h"

// The entry of the window-system interface that a platform plugin's input goes through (QtGui
// exports it for synthesized input; Qt's own test library uses the same two).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace forms::input {

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// ---- The pointer's state and the event clock ----

struct pointer_state {
  // The buttons down after the latest mouse event. It goes out with each one, so a move between
  // press and release reads as a drag.
  Qt::MouseButtons held;
  // The latest timestamp given out, in milliseconds. It may run ahead of the clock, see
  // end_click().
  int last = 0;
  QElapsedTimer clock;
};

pointer_state& pointer() {
  static pointer_state p;
  if (!p.clock.isValid()) p.clock.start();
  return p;
}

// Timestamps strictly increase even when events follow within one millisecond: with last at 100, a
// clock of 100 gives 101 and a clock of 250 gives 250.
int next_timestamp() {
  auto& p = pointer();
  p.last = std::max(p.last + 1, static_cast<int>(p.clock.elapsed()));
  return p.last;
}

bool is_popup(const QWindow* w) { return w && (w->flags() & Qt::WindowType_Mask) == Qt::Popup; }

// A pop-up never keeps the keyboard: once it has closed, the window that was active before it is
// active again. The headless platform lets a pop-up take the activation and leaves it on the
// hidden pop-up, where no key or shortcut would arrive; this gives it back, as a desktop does.
class popup_activation : public QObject {
 public:
  popup_activation() {
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
      // Pop-ups are left out, so last_ stays on the window to go back to.
      if (now && !is_popup(now)) last_ = now;
      // Covers activation that arrives at a pop-up already hidden; the event filter below covers a
      // pop-up that hides while it is active.
      if (is_popup(now) && !now->isVisible()) give_back();
    });
    // A filter on the application sees the events of all its widgets, so pop-ups need no
    // registration.
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Hide && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      if (w->isWindow() && w->windowHandle() && w->windowHandle() == QGuiApplication::focusWindow() &&
          is_popup(w->windowHandle())) {
        give_back();
      }
    }
    // The event is only observed; returning true would keep the widget from getting it.
    return false;
  }

 private:
  void give_back() {
    // A window that has closed or been hidden in the meantime is not brought back.
    if (last_ && last_->isVisible()) last_->requestActivate();
  }
  // Guarded, since the window may be destroyed while a pop-up is open.
  QPointer<QWindow> last_;
};

// Called ahead of each mouse and key event, so the watcher exists before the input that could open
// a pop-up. Later calls find it and do nothing.
void watch_popup_activation() {
  static popup_activation* watcher = nullptr;
  if (!watcher && qApp) {
    watcher = new popup_activation();
    watcher->setParent(qApp);
    // Seeds last_ with the window that is already active: its own change signal came before the
    // watcher was connected.
    if (QWindow* now = QGuiApplication::focusWindow(); now && !is_popup(now)) emit qApp->focusWindowChanged(now);
  }
}

// After a click the next press must not count as the second half of a double click.
void end_click() {
  const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  // Moves the event clock on instead of sleeping. With an interval of 400 and a last timestamp of
  // 1000, last becomes 1401 and the next press gets at least 1402, too late to pair with the
  // earlier one.
  pointer().last += interval + 1;
}

// Null for a null widget, and for a window that has no native window yet because it was never
// shown.
QWindow* window_of(const QWidget* w) {
  if (!w) return nullptr;
  const QWidget* top = w->window();
  return top ? top->windowHandle() : nullptr;
}

void send_mouse(const spot& s, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  // The widget is looked at again here, since it can go between the check and the delivery; the
  // event is then dropped.
  QWidget* w = s.widget.data();
  if (!w) return;
  QWidget* top = w->window();
  QWindow* win = top->windowHandle();
  if (!win) return;
  // The entry takes window coordinates, so the widget's point is mapped to its top-level window
  // first and from there to the screen.
  const QPoint local = w->mapTo(top, s.at);
  const QPointF global = top->mapToGlobal(QPointF(local));
  watch_popup_activation();
  auto& p = pointer();
  // The held set is updated before the call because Qt expects the state after the change: a press
  // includes its own button, a release no longer does.
  if (type == QEvent::MouseButtonPress) p.held |= button;
  if (type == QEvent::MouseButtonRelease) p.held &= ~Qt::MouseButtons(button);
  // A move changes no button, so it reports none and leaves the held ones to the state argument.
  qt_handleMouseEvent(win, QPointF(local), global, p.held, type == QEvent::MouseMove ? Qt::NoButton : button, type,
                      mods, next_timestamp());
}

void send_key(QWindow* win, QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text) {
  watch_popup_activation();
  if (win) qt_handleKeyEvent(win, type, key, mods, text, false, 1);
}

// Whether the spot can take a pointer event now.
outcome check_spot(const spot& s) {
  QWidget* w = s.widget.data();
  // A widget that is gone cannot come back, so this fails and ends the gesture at once. The
  // conditions below can still change and are answered with wait.
  if (!w) return outcome::fail("the widget has gone");
  if (!w->isVisible()) return outcome::wait("it is hidden");
  if (!window_of(w)) return outcome::wait("its window is not shown");
  if (const QWidget* b = blocker(w)) return outcome::wait("its window is blocked by " + describe_blocker(b));
  // The pointer lands on what is there: a spot outside the window, or under another widget, would
  // not reach w.
  QWidget* top = w->window();
  const QPoint local = w->mapTo(top, s.at);
  if (!w->rect().contains(s.at)) return outcome::wait("the place lies outside its visible area");
  if (!top->rect().contains(local)) return outcome::wait("it lies outside its window's area");
  // childAt() gives null where no child lies, which means the window's own surface takes the
  // event.
  QWidget* hit = top->childAt(local);
  if (!hit) hit = top;
  // A hit on a descendant of w counts as reaching it, for example the viewport inside a scrolling
  // view. A sibling or an overlay does not.
  if (hit != w && !w->isAncestorOf(hit)) {
    std::string by = hit->metaObject()->className();
    // The control's qualified name replaces the Qt class name in the message where the widget
    // belongs to a control.
    if (forms::control* c = detail::control_of_widget(hit)) by = c->qualified_name();
    return outcome::wait("it is covered by " + by);
  }
  return outcome::ready({});
}

// A finder that always answers the same spot (checked at each turn).
spot_finder fixed(spot s) {
  return [s](outcome&) -> std::optional<spot> { return s; };
}

// One pointer event at the spot the shared finder found for the gesture's first action.
struct click_state {
  spot_finder find;
  // Kept for the whole gesture, so that press and release land on the same spot even if the layout
  // moves after the press.
  std::optional<spot> found;
  std::optional<QElapsedTimer> activating;  // since the click asked for its window to be active
};

// A click into a window that is not the active one activates it first, as the window manager of a
// desktop does; the click goes in once it is active (or, where nothing activates windows, after a
// moment). Pop-ups take the click as they are.
bool activated_for_click(click_state& st, QWidget* w) {
  QWidget* top = w->window();
  // Activating another window while a pop-up is open could close it, so the click goes in without
  // that step.
  if (top->windowType() == Qt::Popup || QApplication::activePopupWidget()) return true;
  if (QGuiApplication::focusWindow() == top->windowHandle()) return true;
  // Activation is requested once. Later turns only look whether it has happened, and the timer
  // measures from that request.
  if (!st.activating) {
    st.activating.emplace();
    st.activating->start();
    top->activateWindow();
  }
  // After more than 500 ms the click goes in regardless. A perform() timeout shorter than that
  // ends the gesture with the activation message first.
  return st.activating->elapsed() > 500;
}

// Builds one step of a gesture. The step marked first looks the spot up anew on each turn and
// checks that it can be reached; the later ones reuse the stored spot and skip the checks, since
// the press may have opened something over it and the release still has to follow.
action pointer_action(std::shared_ptr<click_state> st, QEvent::Type type, Qt::MouseButton button,
                      Qt::KeyboardModifiers mods, bool first, bool ends_click) {
  return [st, type, button, mods, first, ends_click]() -> outcome {
    if (first || !st->found) {
      outcome why{outcome::state::wait, {}, "the place to click is not there"};
      std::optional<spot> s = st->find(why);
      // A finder may return nothing without giving a reason. Passing on a ready outcome would let
      // perform() go on without a spot, so it is turned into a wait.
      if (!s) return why.st == outcome::state::ready ? outcome::wait("the place to click is not there") : why;
      st->found = s;
    }
    const spot s = *st->found;
    if (first) {
      outcome c = check_spot(s);
      if (c.st != outcome::state::ready) return c;
      // Activation comes after the reachability check, so a window that is blocked or hidden is
      // not activated for nothing.
      if (!activated_for_click(*st, s.widget)) return outcome::wait("its window does not become active");
    } else if (!s.widget) {
      return outcome::ready({});  // the press closed what it pressed: nothing to release on
    }
    // The event is sent from the deliver function, not during the check, so waiting turns have no
    // effect on the target.
    return outcome::ready([s, type, button, mods, ends_click] {
      send_mouse(s, type, button, mods);
      if (ends_click) end_click();
    });
  };
}

// Menu captions carry their shortcut after a tab: "Open\tCtrl+O" gives "Open".
QString without_shortcut(const QString& caption) {
  const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
  return tab < 0 ? caption : caption.left(tab);
}

// A doubled mark stands for a literal one: "&Save && Close" gives "Save & Close". A single mark at
// the end is dropped.
QString without_access_marks(const QString& s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('&')) {
      if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += s[i];
  }
  return out;
}

// "保存(&S)" without its access key: "保存".
QString without_access_suffix(const QString& s) {
  // Matches one character behind the mark, in parentheses, at the end of the caption. Parentheses
  // without a mark, as in "Zoom (x)", are part of the caption and stay.
  static const QRegularExpression suffix(QStringLiteral("\\(&[^&()]\\)\\s*$"));
  QString out = s;
  out.remove(suffix);
  return out;
}

// The first match wins. Disabled items are returned too, so that the caller can say why it waits
// instead of reporting the item as missing.
QAction* action_by_caption(const QList<QAction*>& actions, std::string_view caption) {
  for (QAction* a : actions) {
    if (a->isSeparator() || !a->isVisible()) continue;
    if (caption_matches(a->text(), caption)) return a;
  }
  return nullptr;
}

// The item of one level of a menu path, in the menu that shows it.
struct menu_path_state {
  std::vector<std::string> captions;
  // Guarded pointers, because a menu may be rebuilt between two levels; a lost action reads as
  // null in menu_levels().
  std::vector<QPointer<QAction>> chosen;  // per level, once found
};

// Finds item `level` of the path in `m` (the open menu of that level).
std::optional<spot> menu_item_spot(menu_path_state& st, std::size_t level, QWidget* holder,
                                   const QList<QAction*>& actions, outcome& why) {
  const std::string& caption = st.captions[level];
  QAction* a = action_by_caption(actions, caption);
  // Waits instead of failing, since a program may fill or enable its menu shortly after it opens.
  if (!a) {
    why = outcome::wait("no menu item “" + caption + "”");
    return std::nullopt;
  }
  if (!a->isEnabled()) {
    why = outcome::wait("the menu item “" + caption + "” is disabled");
    return std::nullopt;
  }
  if (st.chosen.size() <= level) st.chosen.resize(level + 1);
  // Remembered for the next level, which finds its menu through this action.
  st.chosen[level] = a;
  QRect r;
  // An action has no position of its own; the bar or menu that shows it knows its rectangle. For
  // another kind of holder r stays empty and the item counts as not laid out.
  if (auto* bar = qobject_cast<QMenuBar*>(holder)) r = bar->actionGeometry(a);
  if (auto* m = qobject_cast<QMenu*>(holder)) r = m->actionGeometry(a);
  if (r.isEmpty()) {
    why = outcome::wait("the menu item “" + caption + "” is not laid out");
    return std::nullopt;
  }
  return spot{holder, r.center()};
}

// The gesture of the levels from `from` on: each item clicked in the menu its parent item opened.
gesture menu_levels(std::shared_ptr<menu_path_state> st, std::size_t from) {
  gesture g;
  // All the clicks are put together up front, but each finder runs only when its turn comes, after
  // the click that opens its menu.
  for (std::size_t level = from; level < st->captions.size(); ++level) {
    append(g, click([st, level](outcome& why) -> std::optional<spot> {
      // Level 2 needs two entries in chosen and reads chosen[1]. A level not yet reached or an
      // action since deleted gives null and so a wait.
      QAction* parent = level > 0 && st->chosen.size() >= level ? st->chosen[level - 1].data() : nullptr;
      QMenu* m = parent ? parent->menu() : nullptr;
      if (!m || !m->isVisible()) {
        why = outcome::wait("the menu “" + (level > 0 ? st->captions[level - 1] : std::string()) + "” is not open");
        return std::nullopt;
      }
      return menu_item_spot(*st, level, m, m->actions(), why);
    }));
  }
  return g;
}

}  // namespace

// ---- gestures ---------------------------------------------------------------------------------

std::size_t acting_index(const gesture& g) {
  // Searches from the end for the action that does the work: a left click gives index 2, its
  // release, a right click index 1, its press. Comparing before the decrement keeps the unsigned
  // index from wrapping. An empty gesture gives 0.
  for (std::size_t i = g.size(); i-- > 0;) {
    if (!g[i].trailing) return i;
  }
  return 0;
}

void append(gesture& a, gesture b) {
  for (auto& x : b) a.push_back(std::move(x));
}

// Runs the actions in order and stops at the first that fails or times out. What earlier actions
// delivered stays done, so a failed drag or stroke can end half way.
bool perform(const gesture& g, int timeout_ms, std::string* error) {
  for (const action& a : g) {
    // The timer starts again for each action, so the timeout bounds one action and not the whole
    // gesture.
    QElapsedTimer t;
    t.start();
    for (;;) {
      outcome o = a();
      if (o.st == outcome::state::ready) {
        // A ready outcome may have nothing to deliver, as when the window is already active.
        if (o.deliver) o.deliver();
        break;
      }
      // The time is tested after the attempt, so each action reached is tried at least once even
      // with a timeout of 0. The error is the reason given by the last attempt.
      if (o.st == outcome::state::fail || t.elapsed() > timeout_ms) {
        if (error) *error = o.reason;
        return false;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      // Posted events are drained only outside a running dispatch, so that a gesture played from
      // within a handler does not run them nested in it.
      if (forms::posted_count() > 0 && forms::dispatch_depth() == 0) forms::drain_posted();
      // Gives up the processor briefly, as processEvents() returns at once when nothing is
      // pending.
      QThread::msleep(2);
    }
  }
  return true;
}

// ---- where input can go -------------------------------------------------------------------------

QWidget* blocker(const QWidget* w) {
  if (!w) return nullptr;
  const QWidget* top = w->window();
  // An open pop-up takes the input ahead of a modal window, so it is tested first. A menu below
  // its open submenu counts as blocked too, because the submenu is then the active pop-up.
  if (QWidget* popup = QApplication::activePopupWidget()) return popup == top ? nullptr : popup;
  QWindow* modal = QGuiApplication::modalWindow();
  if (!modal) return nullptr;
  QWindow* win = top->windowHandle();
  // Windows that are children or transients of the modal one stay usable, such as a dialog opened
  // from it.
  if (win && (win == modal || modal->isAncestorOf(win, QWindow::IncludeTransients))) return nullptr;
  // Qt names the modal window as a QWindow; the caller needs the widget that owns it.
  for (QWidget* t : QApplication::topLevelWidgets()) {
    if (t->windowHandle() == modal) return t;
  }
  return QApplication::activeModalWidget();
}

std::string describe_blocker(const QWidget* w) {
  if (!w) return "nothing";
  // The specific kinds come first: a menu is also of the pop-up window type and would otherwise be
  // described as an open list.
  if (auto* box = qobject_cast<const QMessageBox*>(w)) return "the message box “" + utf8(box->windowTitle()) + "”";
  if (qobject_cast<const QMenu*>(w)) return "a pop-up menu";
  if (w->windowType() == Qt::Popup) return "an open list";
  if (forms::window* fw = detail::window_runtime::window_of_widget(w)) return "the window " + fw->classname();
  return "the window “" + utf8(w->windowTitle()) + "”";
}

// ---- mouse ------------------------------------------------------------------------------------

spot fixed_spot(QWidget* w, QPoint at) { return spot{w, at}; }
// A null widget gives a spot without a widget, which the check reports as gone when the gesture
// runs.
spot centre_of(QWidget* w) { return spot{w, w ? w->rect().center() : QPoint()}; }

gesture click(spot_finder where, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  // The three steps share this state: the move finds and checks the spot, press and release reuse
  // it. The second argument of the last action marks it as trailing for acting_index().
  auto st = std::make_shared<click_state>();
  st->find = std::move(where);
  // A right click does its work on the press (a pop-up menu opens there).
  return {pointer_action(st, QEvent::MouseMove, Qt::NoButton, mods, true, false),
          pointer_action(st, QEvent::MouseButtonPress, button, mods, false, false),
          action(pointer_action(st, QEvent::MouseButtonRelease, button, mods, false, true), button == Qt::RightButton)};
}

gesture click(spot s, Qt::MouseButton button, Qt::KeyboardModifiers mods) { return click(fixed(s), button, mods); }

gesture double_click(spot_finder where) {
  // The click ends only after the second release. Ending it after the first would push the second
  // press beyond the double-click interval and make two single clicks. Only the last release is
  // trailing, so the second press is the acting step.
  auto st = std::make_shared<click_state>();
  st->find = std::move(where);
  return {pointer_action(st, QEvent::MouseMove, Qt::NoButton, {}, true, false),
          pointer_action(st, QEvent::MouseButtonPress, Qt::LeftButton, {}, false, false),
          pointer_action(st, QEvent::MouseButtonRelease, Qt::LeftButton, {}, false, false),
          pointer_action(st, QEvent::MouseButtonPress, Qt::LeftButton, {}, false, false),
          action(pointer_action(st, QEvent::MouseButtonRelease, Qt::LeftButton, {}, false, true), true)};
}

gesture double_click(spot s) { return double_click(fixed(s)); }

gesture drag(spot from, QPoint to) {
  auto st = std::make_shared<click_state>();
  st->find = fixed(from);
  auto mid = std::make_shared<click_state>();
  // The button is down while the pointer passes the middle and then the end: from (0,0) to
  // (100,40) it stops at (50,20). These two spots go without the reachability check, so the end
  // may lie outside the widget.
  mid->find = fixed(spot{from.widget, (from.at + to) / 2});
  auto end = std::make_shared<click_state>();
  end->find = fixed(spot{from.widget, to});
  return {pointer_action(st, QEvent::MouseMove, Qt::NoButton, {}, true, false),
          pointer_action(st, QEvent::MouseButtonPress, Qt::LeftButton, {}, false, false),
          pointer_action(mid, QEvent::MouseMove, Qt::NoButton, {}, false, false),
          pointer_action(end, QEvent::MouseMove, Qt::NoButton, {}, false, false),
          pointer_action(end, QEvent::MouseButtonRelease, Qt::LeftButton, {}, false, true)};
}

gesture hover(spot s) {
  // The single move is a first step, so hovering also activates the window where needed.
  auto st = std::make_shared<click_state>();
  st->find = fixed(s);
  return {pointer_action(st, QEvent::MouseMove, Qt::NoButton, {}, true, false)};
}

// ---- keyboard -----------------------------------------------------------------------------------

std::optional<key_stroke> key_named(std::string_view name) {
  const std::string n = forms::lower(std::string(name));
  // "ctrl+" with nothing after it does not enter here and ends as an unknown name.
  if (n.rfind("ctrl+", 0) == 0 && n.size() > 5) {
    const std::string rest = n.substr(5);
    // Letters and digits are accepted only behind "ctrl+", as "ctrl+c". Other names go through
    // this function again, so "ctrl+f5" gives F5 with Control, while a second "ctrl+" is refused.
    std::optional<key_stroke> k;
    if (rest.size() == 1 && rest[0] >= 'a' && rest[0] <= 'z') k = key_stroke{Qt::Key_A + (rest[0] - 'a'), {}};
    else if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9') k = key_stroke{Qt::Key_0 + (rest[0] - '0'), {}};
    else if (rest.rfind("ctrl+", 0) != 0) k = key_named(rest);
    if (!k) return std::nullopt;
    k->modifiers |= Qt::ControlModifier;
    return k;
  }
  static const std::pair<const char*, int> names[] = {
      {"enter", Qt::Key_Return},     {"tab", Qt::Key_Tab}, {"esc", Qt::Key_Escape}, {"delete", Qt::Key_Delete},
      {"backspace", Qt::Key_Backspace}, {"up", Qt::Key_Up}, {"down", Qt::Key_Down},
  };
  for (const auto& [s, key] : names) {
    if (n == s) return key_stroke{key, {}};
  }
  // "f12" gives 12 and so Key_F1 + 11. "f13" is out of range, and "f05" is refused for its leading
  // zero.
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
    int f = 0;
    for (std::size_t i = 1; i < n.size(); ++i) {
      if (n[i] < '0' || n[i] > '9') return std::nullopt;
      f = f * 10 + (n[i] - '0');
    }
    if (f >= 1 && f <= 12 && n[1] != '0') return key_stroke{Qt::Key_F1 + (f - 1), {}};
  }
  return std::nullopt;
}

namespace {

// The text a keyboard gives with a key (what a line edit inserts, a control character for Ctrl).
QString text_of(int key, Qt::KeyboardModifiers mods) {
  // Ctrl with a letter gives its control character: C is the third letter, so the text is the
  // character 3. Ctrl with another key gives no text.
  if (mods & Qt::ControlModifier) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar(key - Qt::Key_A + 1));
    return {};
  }
  switch (key) {
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Escape: return QString(QChar(0x1b));
    case Qt::Key_Backspace: return QString(QChar(0x08));
    case Qt::Key_Delete: return QString(QChar(0x7f));
    default: return {};
  }
}

// The window of w active, as a person makes it by clicking into it.
action activate(QPointer<QWidget> w) {
  // Shared by the copies of this action, so the window is asked to activate once, however often
  // the action is tried.
  auto asked = std::make_shared<bool>(false);
  return [w, asked]() -> outcome {
    if (!w) return outcome::fail("the widget has gone");
    QWidget* top = w->window();
    if (!top->isVisible() || !top->windowHandle()) return outcome::wait("its window is not shown");
    if (const QWidget* b = blocker(w)) return outcome::wait("its window is blocked by " + describe_blocker(b));
    // Keys go to the active window, so unlike a click this step has no fallback: it waits until
    // perform() gives up.
    if (QGuiApplication::focusWindow() == top->windowHandle()) return outcome::ready({});
    if (!*asked) {
      *asked = true;
      top->activateWindow();
    }
    return outcome::wait("its window does not become the active window");
  };
}

// One key event to the active window of w.
action key_event(QPointer<QWidget> w, QEvent::Type type, int key, Qt::KeyboardModifiers mods, QString text) {
  return [w, type, key, mods, text]() -> outcome {
    if (type == QEvent::KeyRelease) {
      // A release goes where the keyboard's focus is now: the press may have opened a window.
      QWindow* now = QGuiApplication::focusWindow();
      // Without an active window the release goes to the window of w; if that is gone as well,
      // send_key() drops it.
      if (!now) now = window_of(w);
      return outcome::ready([win = QPointer<QWindow>(now), type, key, mods, text] { send_key(win, type, key, mods, text); });
    }
    if (!w) return outcome::ready({});  // the window went (a key closed it): nothing takes the rest
    QWindow* win = window_of(w);
    if (!win || !w->window()->isVisible()) return outcome::wait("its window is not shown");
    if (const QWidget* b = blocker(w)) return outcome::wait("its window is blocked by " + describe_blocker(b));
    return outcome::ready([win = QPointer<QWindow>(win), type, key, mods, text] { send_key(win, type, key, mods, text); });
  };
}

// Plays a stroke as hands do, modifiers down first and up last: Ctrl+Shift+A sends Ctrl, Shift and
// A down, then A, Shift and Ctrl up. A modifier's own event carries the modifiers that held before
// it. The releases are trailing, so the press of the key itself is the acting step.
void add_stroke(gesture& g, QPointer<QWidget> w, int key, Qt::KeyboardModifiers mods, const QString& text) {
  if (mods & Qt::ControlModifier) g.push_back(key_event(w, QEvent::KeyPress, Qt::Key_Control, {}, {}));
  if (mods & Qt::ShiftModifier) {
    g.push_back(key_event(w, QEvent::KeyPress, Qt::Key_Shift, mods & Qt::ControlModifier, {}));
  }
  g.push_back(key_event(w, QEvent::KeyPress, key, mods, text));
  g.push_back(action(key_event(w, QEvent::KeyRelease, key, mods, text), true));
  if (mods & Qt::ShiftModifier) g.push_back(action(key_event(w, QEvent::KeyRelease, Qt::Key_Shift, mods, {}), true));
  if (mods & Qt::ControlModifier) {
    g.push_back(action(
        key_event(w, QEvent::KeyRelease, Qt::Key_Control, mods & ~Qt::KeyboardModifiers(Qt::ShiftModifier), {}), true));
  }
}

// Text an input method commits to the focus widget of w's window.
action commit(QPointer<QWidget> w, QString text) {
  return [w, text]() -> outcome {
    if (!w) return outcome::fail("the widget has gone");
    if (const QWidget* b = blocker(w)) return outcome::wait("its window is blocked by " + describe_blocker(b));
    QObject* target = QGuiApplication::focusObject();
    QWidget* focus = QApplication::focusWidget();
    // The text goes to whatever holds the focus, so focus in another window has to be ruled out or
    // the text would land there.
    if (!target || !focus || focus->window() != w->window()) return outcome::wait("nothing in its window has the focus");
    QInputMethodQueryEvent q(Qt::ImEnabled);
    QCoreApplication::sendEvent(target, &q);
    // Asks the focus object whether it takes input-method text. A button would ignore the commit
    // without a sign, so a no becomes a failure here.
    if (!q.value(Qt::ImEnabled).toBool()) return outcome::fail("the focus widget takes no typed text");
    return outcome::ready([t = QPointer<QObject>(target), text] {
      // The target may be deleted between the check and the delivery.
      if (!t) return;
      QInputMethodEvent e;
      e.setCommitString(text);
      QCoreApplication::sendEvent(t, &e);
    });
  };
}

}  // namespace

gesture key(QWidget* w, key_stroke k) {
  QPointer<QWidget> pw(w);
  gesture g{activate(pw)};
  // The stroke goes to what has the focus in that window, which need not be w; put focus() before
  // it to be sure of the widget.
  add_stroke(g, pw, k.key, k.modifiers, text_of(k.key, k.modifiers));
  return g;
}

gesture focus(QWidget* w) {
  QPointer<QWidget> pw(w);
  gesture g{activate(pw)};
  auto given = std::make_shared<bool>(false);
  g.push_back([pw, given]() -> outcome {
    if (!pw) return outcome::fail("the widget has gone");
    if (!pw->isVisible()) return outcome::wait("it is hidden");
    if (!pw->isEnabled()) return outcome::wait("it is disabled");
    QWidget* f = QApplication::focusWidget();
    // Focus on a descendant is enough, since a compound control gives it to an inner editor.
    if (f && (f == pw || pw->isAncestorOf(f))) return outcome::ready({});
    // No waiting helps a widget that refuses focus and has no proxy to take it.
    if (pw->focusPolicy() == Qt::NoFocus && !pw->focusProxy()) return outcome::fail("it takes no keyboard focus");
    if (!*given) {
      *given = true;
      // The focus is given during the check and confirmed on a later turn, because a widget or
      // handler may pass it on.
      pw->setFocus(Qt::TabFocusReason);
      return outcome::wait("it does not take the focus");
    }
    return outcome::wait("it does not take the focus");
  });
  return g;
}

gesture type(QWidget* w, const QString& text) {
  QPointer<QWidget> pw(w);
  gesture g{activate(pw)};
  // Collects neighbouring non-ASCII characters into one commit: "ab保存c" becomes strokes for a and
  // b, one commit of "保存" and a stroke for c.
  QString run;
  auto flush = [&] {
    if (!run.isEmpty()) g.push_back(commit(pw, run));
    run.clear();
  };
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Both halves of a surrogate pair are above this limit, so a pair stays together in one run.
    if (u >= 0x80) {
      run += c;
      continue;
    }
    // The collected text goes ahead of the next stroke, which keeps the characters in order.
    flush();
    // Skipped so that "\r\n" gives one Return, from the "\n".
    if (u == '\r') continue;
    int key = 0;
    Qt::KeyboardModifiers mods;
    QString t(c);
    if (u >= 'a' && u <= 'z') {
      key = Qt::Key_A + (u - 'a');
    } else if (u >= 'A' && u <= 'Z') {
      key = Qt::Key_A + (u - 'A');
      // A capital has the key code of its small letter; Shift and the text t make the difference.
      mods = Qt::ShiftModifier;
    } else if (u == '\t') {
      key = Qt::Key_Tab;
    } else if (u == '\n') {
      key = Qt::Key_Return;
      // The Return key gives a carriage return as its text, the same as in text_of().
      t = QStringLiteral("\r");
    } else if (u == ' ') {
      key = Qt::Key_Space;
    } else {
      key = u;  // digits and punctuation: Qt's key codes are the characters
    }
    add_stroke(g, pw, key, mods, t);
  }
  // Commits a run that the text ends with.
  flush();
  return g;
}

// ---- menus, lists, tabs, message boxes ------------------------------------------------------------

bool caption_matches(const QString& caption, std::string_view written) {
  // The written caption is reduced the same way, so it can be given with or without access marks
  // and shortcut.
  const QString want = without_access_marks(without_shortcut(qs(written))).trimmed();
  const QString c = without_shortcut(caption);
  // A caption "保存(&S)" matches both "保存(S)" and "保存". The suffix has to be removed before the
  // marks, as it is recognised by its mark.
  return without_access_marks(c).trimmed() == want || without_access_marks(without_access_suffix(c)).trimmed() == want;
}

// Empty parts are kept: "a//b" gives three parts and an empty path gives one empty part.
std::vector<std::string> split_path(std::string_view path) {
  std::vector<std::string> out;
  std::size_t i = 0;
  for (;;) {
    const std::size_t j = path.find('/', i);
    out.emplace_back(path.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
    if (j == std::string_view::npos) break;
    i = j + 1;
  }
  return out;
}

gesture menu_bar(QWidget* w, std::vector<std::string> captions) {
  auto st = std::make_shared<menu_path_state>();
  st->captions = std::move(captions);
  // A gesture of one failing action, so the mistake shows as an error from perform() instead of a
  // gesture that does nothing.
  if (st->captions.empty()) return {[] { return outcome::fail("no menu caption"); }};
  QPointer<QWidget> top(w);
  gesture g = click([st, top](outcome& why) -> std::optional<spot> {
    if (!top) {
      why = outcome::fail("the window has gone");
      return std::nullopt;
    }
    QMenuBar* bar = nullptr;
    for (QMenuBar* b : top->findChildren<QMenuBar*>()) {
      // The search also finds bars in windows that are children of this one; the comparison leaves
      // them out.
      if (b->window() == top->window() && b->isVisible()) bar = b;
    }
    if (!bar) {
      why = outcome::fail("the window has no menu bar");
      return std::nullopt;
    }
    return menu_item_spot(*st, 0, bar, bar->actions(), why);
  });
  // The item on the bar is level 0; the rest open from one another.
  append(g, menu_levels(st, 1));
  return g;
}

gesture popup(std::vector<std::string> captions) {
  auto st = std::make_shared<menu_path_state>();
  st->captions = std::move(captions);
  if (st->captions.empty()) return {[] { return outcome::fail("no menu caption"); }};
  gesture g = click([st](outcome& why) -> std::optional<spot> {
    // A drop-down list is an active pop-up as well, but no QMenu, and gives null here.
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // The pop-up itself, not a submenu of it that a hover opened.
    while (m && m->parentWidget() && qobject_cast<QMenu*>(m->parentWidget())) m = qobject_cast<QMenu*>(m->parentWidget());
    if (!m || !m->isVisible()) {
      why = outcome::wait("no pop-up menu is open");
      return std::nullopt;
    }
    return menu_item_spot(*st, 0, m, m->actions(), why);
  });
  append(g, menu_levels(st, 1));
  return g;
}

gesture select_item(QWidget* combo_widget, std::string text) {
  QPointer<QComboBox> combo(qobject_cast<QComboBox*>(combo_widget));
  if (!combo) return {[] { return outcome::fail("it is no drop-down list"); }};
  // Stays invalid until the list is first seen open, so the pause counts from that moment and not
  // from when the gesture was built.
  auto opened = std::make_shared<QElapsedTimer>();
  gesture g;
  // The list opens from its arrow (also when the box takes typing).
  append(g, click([combo, text](outcome& why) -> std::optional<spot> {
    if (!combo) {
      why = outcome::fail("the drop-down list has gone");
      return std::nullopt;
    }
    // Looked up before the list opens, so a missing item leaves it closed. It waits because the
    // items may still be filled in.
    if (combo->findText(qs(text), Qt::MatchExactly) < 0) {
      why = outcome::wait("no item “" + text + "”");
      return std::nullopt;
    }
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.subControls = QStyle::SC_All;
    // The style decides where the arrow lies, so its rectangle is asked for; the middle of the box
    // serves when there is none.
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo);
    return spot{combo.data(), arrow.isValid() ? arrow.center() : combo->rect().center()};
  }));
  // A person's moment after the list opened: the list ignores the release of the opening click.
  g.push_back([combo, opened]() -> outcome {
    if (!combo) return outcome::fail("the drop-down list has gone");
    if (!combo->view()->isVisible()) return outcome::wait("its list does not open");
    if (!opened->isValid()) opened->start();
    // Returns wait instead of sleeping, so the event loop keeps turning while the list settles.
    // With an interval of 400 ms the item is clicked after more than 400 ms.
    if (opened->elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
      return outcome::wait("its list is opening");
    }
    return outcome::ready({});
  });
  append(g, click([combo, text](outcome& why) -> std::optional<spot> {
    if (!combo || !combo->view()->isVisible()) {
      why = outcome::wait("its list is not open");
      return std::nullopt;
    }
    const int row = combo->findText(qs(text), Qt::MatchExactly);
    if (row < 0) {
      // The item was there when the list opened, so its absence now is a failure and not a wait.
      why = outcome::fail("no item “" + text + "”");
      return std::nullopt;
    }
    QAbstractItemView* view = combo->view();
    const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    // Has to come before visualRect(), which gives the place at the current scroll position.
    view->scrollTo(index);  // the list scrolled as its scroll bar would
    const QRect r = view->visualRect(index);
    if (r.isEmpty()) {
      why = outcome::wait("the item “" + text + "” is not laid out");
      return std::nullopt;
    }
    // The rectangle is in viewport coordinates, so the spot names the viewport and not the view.
    return spot{view->viewport(), r.center()};
  }));
  return g;
}

gesture select_tab(QWidget* tabs_widget, std::string text) {
  QPointer<QTabWidget> tabs(qobject_cast<QTabWidget*>(tabs_widget));
  if (!tabs) return {[] { return outcome::fail("it is no tab control"); }};
  return click([tabs, text](outcome& why) -> std::optional<spot> {
    if (!tabs) {
      why = outcome::fail("the tab control has gone");
      return std::nullopt;
    }
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
      if (!caption_matches(bar->tabText(i), text)) continue;
      if (!bar->isTabEnabled(i)) {
        why = outcome::wait("the tab “" + text + "” is disabled");
        return std::nullopt;
      }
      const QRect r = bar->tabRect(i);
      // A tab wholly outside the bar cannot be clicked, and this gesture does not scroll the bar.
      if (!bar->rect().intersects(r)) {
        why = outcome::fail("the tab “" + text + "” is scrolled out of view");
        return std::nullopt;
      }
      // Aims at the visible part of a cut-off tab: one from x = 90 to 129 in a bar 100 wide shows
      // 90 to 99 and is clicked at 94.
      return spot{bar, r.intersected(bar->rect()).center()};
    }
    why = outcome::wait("no tab “" + text + "”");
    return std::nullopt;
  });
}

gesture answer(std::string button_text) {
  return click([button_text](outcome& why) -> std::optional<spot> {
    // Looked up on each turn, so the gesture can be started before the box appears.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      why = outcome::wait("no message box is open");
      return std::nullopt;
    }
    for (QAbstractButton* b : box->buttons()) {
      if (b->isVisible() && caption_matches(b->text(), button_text)) return centre_of(b);
    }
    // An open box without that button fails at once, with its title in the message to show which
    // box came up.
    why = outcome::fail("the message box “" + utf8(box->windowTitle()) + "” has no button “" + button_text + "”");
    return std::nullopt;
  });
}

}  // namespace forms::input
