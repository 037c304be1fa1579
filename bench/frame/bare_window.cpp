// The yardstick of start-up: a Qt program that shows one window, writes a line to the file named
// by its argument once the window is shown, and ends.
#include <QApplication>
#include <QWidget>
#include <fstream>

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QWidget w;
  w.resize(640, 360);
  w.show();
  if (argc > 1) std::ofstream(argv[1], std::ios::app) << "open\tbare_window\n";
  return 0;
}
