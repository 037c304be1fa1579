// The program itself, run headless as acceptance runs do: FORMS_LOG and FORMS_ANSWERS.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "forms/testing/testing.h"

namespace {

// Starts the real executable as a child process, waits for it to end, then splits its log into
// lines and tab-separated fields and checks their shape. The log is read only after the process
// has finished, so it is complete.
std::vector<std::vector<std::string>> fields_of(const std::string& log) {
  std::vector<std::vector<std::string>> lines;
  std::stringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ls(line);
    std::string x;
    while (std::getline(ls, x, '\t')) f.push_back(x);
    lines.push_back(f);
  }
  return lines;
}

TEST(Headless, TheProgramLogsWhatItShowsAndWaitsForNobody) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the AddressSanitizer build holds the runtime's tests only; the program runs in the other";
#endif
  const std::filesystem::path exe = REPAIRDESK_EXECUTABLE;
  ASSERT_TRUE(std::filesystem::exists(exe)) << exe << " (build it with the tests)";
  const auto dir = forms::testing::install_dir();
  forms::testing::write_file("answers.txt", "");
  // Starts from the parent's environment, so the child keeps its search paths, and then adds the
  // three variables that make it headless.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("FORMS_LOG", QString::fromStdString((dir / "run.log").string()));
  env.insert("FORMS_ANSWERS", QString::fromStdString((dir / "answers.txt").string()));
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QString::fromStdString(dir.string()));
  p.start(QString::fromStdString(exe.string()), {});
  // Gives the child 60000 ms, one minute. A box waiting for a click would run into this limit and
  // fail the test here instead of hanging it.
  ASSERT_TRUE(p.waitForFinished(60000)) << "the program waited for somebody";
  const std::string log = forms::testing::read_file(dir / "run.log");
  const auto lines = fields_of(log);
  ASSERT_FALSE(lines.empty());
  for (const auto& f : lines) {
    // Must stop the test on failure: the checks below read f[0] and f.back(), which need a line
    // that has fields.
    ASSERT_GE(f.size(), 3u) << log;
    const std::set<std::string> kinds{"messagebox", "open", "close", "print"};
    EXPECT_TRUE(kinds.count(f[0])) << f[0];
    // A message box line has six fields, the other kinds four; in both the last one is the
    // milliseconds.
    EXPECT_EQ(f.size(), f[0] == "messagebox" ? 6u : 4u) << log;
    EXPECT_FALSE(f.back().empty());
    // An empty string would pass this digit test too, hence the separate check for empty before
    // it.
    EXPECT_EQ(f.back().find_first_not_of("0123456789"), std::string::npos) << "milliseconds: " << f.back();
  }
  if (!REPAIRDESK_HAS_APPCORE) {
    // No application object is linked into the program yet: it says so in a box and ends.
    EXPECT_EQ(p.exitCode(), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0][1], "系统错误");
    EXPECT_NE(lines[0][2].find("appcore"), std::string::npos);
    EXPECT_EQ(lines[0][3], "stop");
    EXPECT_EQ(lines[0][4], "ok");
  }
}

}  // namespace
