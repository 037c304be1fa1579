// Starts the forms runtime with the application object "appcore".
#include <QApplication>

#include "forms/ui/application.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  return forms::run_application("appcore", argc, argv);
}
