#pragma once
// The Qt application object of the program. Halting unwinds the running scripts with an exception;
// it must never travel through Qt's own event dispatch, so event delivery stops it here (the loops
// have already been told to quit, and the script that waits in one goes on unwinding when it
// returns). Qt's own dialogs (print, print preview, file, colour) speak Chinese like the rest: Qt's
// Chinese catalogue is installed with the application object.
#include <QApplication>

namespace forms {

class qt_application : public QApplication {
 public:
  qt_application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Installs Qt's Chinese catalogue (from Qt's translations folder) once; false when it is not
// there or no application object exists yet.
bool install_qt_translations();

}  // namespace forms
