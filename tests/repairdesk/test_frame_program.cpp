// The program itself, headless, in a demo installation folder as scripts/install-demo fills it:
// it connects, shows the splash for its two seconds and goes on to the sign-in window.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/testing/testing.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

namespace fs = std::filesystem;

// Splits each line at its tabs and keeps empty fields: "open", "w_splash_mr", "" and "12" joined
// by tabs come back as the first three. Even an empty line yields one field, so the pop_back below
// always has something to remove.
std::vector<std::vector<std::string>> read_log(const fs::path& file) {
  std::vector<std::vector<std::string>> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    for (std::size_t i = 0;;) {
      const std::size_t j = line.find('\t', i);
      fields.push_back(line.substr(i, j == std::string::npos ? std::string::npos : j - i));
      if (j == std::string::npos) break;
      i = j + 1;
    }
    // Timings differ from run to run and would spoil an exact comparison.
    fields.pop_back();  // the milliseconds
    lines.push_back(fields);
  }
  return lines;
}

TEST(Program, InADemoInstallationGoesFromTheSplashToTheSignIn) {
  const fs::path shop = forms::testing::install_dir() / "shop";
  fs::create_directories(shop);
  frame_test::copy_assets(shop);
  frame_test::link_database_files(shop);
  ASSERT_NO_FATAL_FAILURE(frame_test::build_database(shop / "vnkqxmr80demo.db"));
  const fs::path log = forms::testing::home_dir() / "program.log";
  const fs::path home = forms::testing::home_dir() / "program_home";
  fs::create_directories(home);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The child would otherwise inherit the test process's ODBC settings instead of working from its
  // own folder.
  env.remove("ODBCSYSINI");
  env.remove("ODBCINI");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // A home of its own keeps the program's user files apart from those of the test process.
  env.insert("HOME", QString::fromStdString(home.string()));
  env.insert("FORMS_LOG", QString::fromStdString(log.string()));
  // Makes the program end by itself once the sign-in window opens; without it the wait below would
  // run into its time limit.
  env.insert("FORMS_EXIT_ON", "open:w_login_mr");
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QString::fromStdString(shop.string()));
  p.start(QString::fromStdString((forms::testing::binary_dir() / "bin" / "repairdesk").string()), {});
  // False after 60 seconds or if the program never started; the exit code means something only
  // once it has finished.
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0);

  auto lines = read_log(log);
  // Checked before the resize, which would pad a shorter log with empty entries.
  ASSERT_GE(lines.size(), 3u);
  lines.resize(3);  // then the exit closes what is open
  EXPECT_EQ(lines, (std::vector<std::vector<std::string>>{
                       {"open", "w_splash_mr", ""},
                       {"close", "w_splash_mr", ""},
                       {"open", "w_login_mr", "睿岱川汽车美容快修系统V8.0-系统登录"},
                   }));
}

}  // namespace
