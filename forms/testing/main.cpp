// The main of every test program: an offscreen QApplication, and an installation folder and HOME
// of this process's own, which is also the current directory (tests run in parallel).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "forms/testing/testing.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  forms::testing::make_process_folders();
  QApplication app(argc, argv);
  int rc = RUN_ALL_TESTS();
  forms::testing::remove_process_folders();
  return rc;
}
