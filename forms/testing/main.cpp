// The main of every test program: the program's own Qt application class, offscreen; an
// installation folder and HOME of this process's own, which is also the current directory (tests
// run in parallel); a unit of work that an event leaves open fails the test; a fresh runtime after
// every test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "forms/testing/testing.h"
#include "forms/ui/qt_application.h"

namespace {
class reset_after_each_test : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { forms::testing::reset_runtime(); }
};
}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  forms::testing::make_process_folders();
  forms::qt_application app(argc, argv);
  forms::testing::watch_reports();
  ::testing::UnitTest::GetInstance()->listeners().Append(new reset_after_each_test);
  int rc = RUN_ALL_TESTS();
  forms::testing::remove_process_folders();
  return rc;
}
