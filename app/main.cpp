// Starts the forms runtime with the application object "appcore".
#include "forms/ui/application.h"
#include "forms/ui/qt_application.h"

int main(int argc, char** argv) {
  forms::qt_application qt(argc, argv);
  return forms::run_application("appcore", argc, argv);
}
