#include "forms/ui/qt_application.h"

#include "forms/ui/runtime_p.h"

namespace forms {

qt_application::qt_application(int& argc, char** argv) : QApplication(argc, argv) {}

bool qt_application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const detail::halt_signal&) {
    return true;
  }
}

}  // namespace forms
