// Starts the forms runtime with the application object.
#include <QApplication>

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  return 0;
}
