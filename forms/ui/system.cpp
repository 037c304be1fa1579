/*
 * Connects the program to the screen, beeper, pointer, keyboard and event queue. The pointer shape
 * and the held keys are kept in the runtime's shared state, reached through detail::ui(), while
 * the screen override and the beep counter belong to this code. set_pointer and yield call
 * ensure_runtime first; get_screen_size and beep instead look at which kind of application object
 * exists.
 */
#include "forms/ui/system.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QScreen>
#include <atomic>

#include "forms/core/text.h"
#include "forms/ui/control.h"
#include "forms/ui/runtime_p.h"

namespace forms {

namespace {
struct screen_override {
  bool active = false;
  int width = 0, height = 0, status = 1;
};
screen_override g_screen_override;  // the UI thread's only
std::atomic<long> g_beeps{0};
}  // namespace

int get_screen_size(int& width, int& height) {
  if (g_screen_override.active) {
    // A simulated failure returns before the sizes are written, so the caller's variables keep
    // their values.
    if (g_screen_override.status != 1) return g_screen_override.status;
    width = g_screen_override.width;
    height = g_screen_override.height;
    return 1;
  }
  // A plain QCoreApplication has no screens, so the type of the instance is tested and not just
  // its presence.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return -1;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return -1;
  const QSize size = screen->geometry().size();
  if (size.width() <= 0 || size.height() <= 0) return -1;
  width = size.width();
  height = size.height();
  return 1;
}

void set_screen_size_override(int width, int height, int status) { g_screen_override = {true, width, height, status}; }
void clear_screen_size_override() { g_screen_override = {}; }

void beep(int n) {
  // Sounding needs a QApplication, but the count goes up without one too.
  const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  for (int i = 0; i < n; ++i) {
    if (widgets) QApplication::beep();
    ++g_beeps;
  }
}

long beep_count() { return g_beeps.load(); }
void reset_beep_count() { g_beeps = 0; }

std::string set_pointer(std::string_view shape) {
  detail::ensure_runtime();
  auto& s = detail::ui();
  std::string old = s.pointer_shape;
  s.pointer_shape = std::string(shape);
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  // The loop above has emptied Qt's stack of override cursors, so repeated calls do not pile up
  // and the arrow needs no cursor of its own. Only the beginning is compared, so "Arrow!" counts
  // as well.
  if (starts_with_ignoring_case(shape, "arrow")) {
    s.pointer_overridden = false;
  } else {
    QApplication::setOverrideCursor(to_qcursor(shape));
    s.pointer_overridden = true;
  }
  return old;
}

bool key_down(int vk) { return detail::ui().keys_down.count(vk) != 0; }

void reset_key_state() { detail::ui().keys_down.clear(); }

long send(native::handle h, std::uint32_t message, std::uint32_t wparam, std::int32_t lparam) {
  auto* c = dynamic_cast<control*>(detail::owner_of(h));
  // The 0 returned here cannot be told from a handled message whose result is 0.
  if (!c || !c->alive()) return 0;
  return c->handle_message(message, wparam, lparam);
}

bool yield() {
  detail::ensure_runtime();
  if (!QCoreApplication::instance()) return false;
  event_loop_level level;
  const bool pending = QCoreApplication::instance()->eventDispatcher() &&
                       QCoreApplication::instance()->eventDispatcher()->processEvents(QEventLoop::AllEvents);
  // Delivers what the events just handled have posted; this does not change the result, which
  // comes from processEvents alone.
  QCoreApplication::sendPostedEvents();
  detail::throw_if_halting();
  return pending;
}

// Letters, digits and function keys are consecutive in both numberings, so an offset is enough: F5
// is four after F1 and gives 0x70 + 4 = 116.
int virtual_key_of(int k) {
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 0x70 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

}  // namespace forms
