#pragma once
// The Qt application object of the program. Halting unwinds the running scripts with an exception;
// it must never travel through Qt's own event dispatch, so event delivery stops it here (the loops
// have already been told to quit, and the script that waits in one goes on unwinding when it
// returns).
#include <QApplication>

namespace forms {

class qt_application : public QApplication {
 public:
  qt_application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace forms
