// The program itself, run headless as acceptance runs do: FORMS_LOG and FORMS_ANSWERS.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <string>

#include "forms/testing/testing.h"

namespace {

TEST(Headless, TheProgramLogsItsMessageBoxesAndWaitsForNobody) {
  const std::filesystem::path exe = REPAIRDESK_EXECUTABLE;
  ASSERT_TRUE(std::filesystem::exists(exe)) << exe << " (build it with the tests)";
  const auto dir = forms::testing::install_dir();
  forms::testing::write_file("answers.txt", "");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("FORMS_LOG", QString::fromStdString((dir / "run.log").string()));
  env.insert("FORMS_ANSWERS", QString::fromStdString((dir / "answers.txt").string()));
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QString::fromStdString(dir.string()));
  p.start(QString::fromStdString(exe.string()), {});
  ASSERT_TRUE(p.waitForFinished(60000));
  // No application object is linked into the program yet: it says so in a box and ends.
  EXPECT_EQ(p.exitCode(), 1);
  const std::string log = forms::testing::read_file(dir / "run.log");
  EXPECT_EQ(log.rfind("messagebox\t系统错误\t", 0), 0u) << log;
  EXPECT_NE(log.find("appcore"), std::string::npos) << log;
  EXPECT_NE(log.find("\tstop\tok\t"), std::string::npos) << log;
  EXPECT_EQ(log.back(), '\n');
}

}  // namespace
