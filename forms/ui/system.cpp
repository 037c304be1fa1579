#include "forms/ui/system.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>

#include "forms/core/text.h"
#include "forms/ui/control.h"
#include "forms/ui/runtime.h"

namespace forms {

std::string set_pointer(std::string_view shape) {
  detail::ensure_runtime();
  auto& s = detail::ui();
  std::string old = s.pointer_shape;
  s.pointer_shape = std::string(shape);
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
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
  if (!c || !c->alive()) return 0;
  return c->handle_message(message, wparam, lparam);
}

bool yield() {
  detail::ensure_runtime();
  if (!QCoreApplication::instance()) return false;
  event_loop_level level;
  const bool pending = QCoreApplication::instance()->eventDispatcher() &&
                       QCoreApplication::instance()->eventDispatcher()->processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents();
  detail::throw_if_halting();
  return pending;
}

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
