// Starts the forms runtime with the application object "appcore"; FORMS_SCRIPT runs a script of
// steps in it (forms/ui/script_runner.h), and a failed script ends the program with status 3.
#include "forms/ui/application.h"
#include "forms/ui/qt_application.h"
#include "forms/ui/script_runner.h"

int main(int argc, char** argv) {
  forms::qt_application qt(argc, argv);
  if (!forms::scripted::start_from_environment()) return 3;
  const int status = forms::run_application("appcore", argc, argv);
  return forms::scripted::exit_status(status);
}
