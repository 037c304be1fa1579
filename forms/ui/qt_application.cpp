/*
 * Builds the application object with Qt's Chinese texts and ends a halt at the edge of each event
 * delivery.
 */
#include "forms/ui/qt_application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "forms/ui/runtime_p.h"

namespace forms {

// The base class is complete when this body runs, so the application instance the translator needs
// exists.
qt_application::qt_application(int& argc, char** argv) : QApplication(argc, argv) { install_qt_translations(); }

bool qt_application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const detail::halt_signal&) {
    // The event counts as handled; other exceptions pass on.
    return true;
  }
}

bool install_qt_translations() {
  static QTranslator* installed = nullptr;
  // Set on success alone, so a call that failed can be repeated later.
  if (installed) return true;
  if (!QCoreApplication::instance()) return false;
  auto* t = new QTranslator(QCoreApplication::instance());
  // The catalogue of all Qt's modules, in the Chinese of the mainland whatever the machine's locale.
  if (!t->load(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China), QStringLiteral("qt"),
               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(t)) {
    delete t;
    return false;
  }
  installed = t;
  return true;
}

}  // namespace forms
