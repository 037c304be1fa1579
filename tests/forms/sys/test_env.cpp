// The workstation: starting programs, opening web addresses, environment variables.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "forms/sys/env.h"
#include "forms/sys/settings.h"
#include "forms/testing/testing.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::install_dir;
using forms::testing::read_file;
using forms::testing::write_file;

// A program that writes its arguments, each ended by a NUL byte, to the file named by its first one.
void write_argv_script(const std::string& relative) {
  // The script takes the output name off with shift, so that name is not among the recorded
  // arguments. It writes to a .part file and renames it when done, so once the output file exists
  // it is complete. The wait in arguments_written relies on this.
  write_file(relative,
             "#!/bin/sh\n"
             "out=\"$1\"; shift\n"
             "printf '%s\\0' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
  // The script is started as a program, so it needs the execute permission.
  fs::permissions(install_dir() / relative, fs::perms::owner_all);
}

// The arguments the script received; waits for the detached program to finish writing.
std::vector<std::string> arguments_written(const fs::path& file) {
  // Polls for at most 1000 times 10 ms, about 10 seconds, so a program that never starts cannot
  // hang the test.
  for (int i = 0; i < 1000 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::vector<std::string> args;
  std::string all = read_file(file);
  size_t start = 0;
  // Splitting at the NUL that ends each argument keeps empty ones: the bytes a, NUL, NUL, b, NUL
  // give "a", "" and "b". Splitting at blanks would lose the empty one and break up arguments with
  // spaces.
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == '\0') {
      args.push_back(all.substr(start, i - start));
      start = i + 1;
    }
  return args;
}

TEST(env, run_program_passes_each_argument_whole) {
  write_argv_script("tools/argv.sh");
  const fs::path out = install_dir() / "argv.out";
  // These values would change if the call went through a shell or were joined into one line and
  // split again: double spaces, both kinds of quotes, shell operators, an empty argument and text
  // outside ASCII.
  const std::vector<std::string> args = {"plain", "with  spaces", "double \" and 'single' quotes",
                                         "$HOME; rm -rf / `x` | y", "", "中文 参数"};
  // The output path goes first because the script uses it up. What it records is therefore
  // compared with args, not with call.
  std::vector<std::string> call = {out.string()};
  call.insert(call.end(), args.begin(), args.end());
  // Named the Windows way, with another letter case.
  ASSERT_TRUE(forms::run_program("TOOLS\\ARGV.sh", call));
  EXPECT_EQ(arguments_written(out), args);

  // A program that cannot be found has to show in the result, whether it is given with a folder,
  // as a bare name or as an empty string.
  EXPECT_FALSE(forms::run_program("tools\\missing.sh", {}));
  EXPECT_FALSE(forms::run_program("no-such-program-anywhere", {}));
  EXPECT_FALSE(forms::run_program("", {}));
}

// Fixture that makes the recording script the configured browser. A test opens an address, the
// script writes down the arguments it got, and the test reads them back from out.
class browser : public ::testing::Test {
 protected:
  void SetUp() override {
    write_argv_script("tools/browser.sh");
    // The output path is quoted so that a space in the installation folder does not split it. The
    // script takes that path off, so the recorded arguments start with --new-window and the
    // address follows.
    write_file("repairdesk.ini", "[desktop]\nbrowser = tools/browser.sh \"" + out.string() + "\" --new-window\n");
    // The settings have to be read again after the file is written, or an earlier configuration
    // could still be in use.
    forms::settings().reload();
  }
  // Set while the fixture is constructed, so it is ready when SetUp puts it into the ini file.
  const fs::path out = install_dir() / "browser.out";
};

TEST_F(browser, opens_http_and_https_addresses_as_one_argument) {
  for (std::string url : {"https://example.com/service.asp?keyno=119&x=1", "HTTP://example.com/product.asp"}) {
    // arguments_written returns as soon as the file exists, so a file left by the previous address
    // would be taken for this one's result.
    fs::remove(out);
    ASSERT_TRUE(forms::open_url(url)) << url;
    // The ? and & stay inside one argument, and the upper-case HTTP is accepted and passed on as
    // written.
    EXPECT_EQ(arguments_written(out), (std::vector<std::string>{"--new-window", url}));
  }
}

TEST_F(browser, refuses_what_is_not_a_web_address) {
  // Several of these are near misses: no host, a single slash, a blank in or before the address, a
  // leading dash, and a line break followed by something that looks like an option.
  for (std::string url : {"", "ftp://example.com/", "file:///etc/passwd", "javascript:alert(1)", "http://",
                          "http:/example.com", "https:// example.com", "http://exa mple.com/", " http://example.com",
                          "-http://example.com", "mailto:a@example.com", "http://example.com/\n--flag",
                          "C:\\Windows\\notepad.exe"}) {
    EXPECT_FALSE(forms::open_url(url)) << url;
  }
  // Programs run detached, so one started by mistake would write its file only after open_url
  // returned. The pause gives it time to show up.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(browser, a_handler_that_cannot_start_is_reported) {
  write_file("repairdesk.ini", "[desktop]\nbrowser=/nonexistent/browser\n");
  forms::settings().reload();
  EXPECT_FALSE(forms::open_url("https://example.com/"));
}

TEST_F(browser, the_windows_browser_command_line_opens_the_address) {
  struct row {
    std::string line;
    std::string address;  // "" when nothing may start
  };
  // The program name must be iexplore.exe in any letter case, with or without quotes around its
  // path, and the rest of the line must be a web address. The configured browser then gets that
  // address, with the trailing blank removed. A name that merely ends the same way, such as
  // myiexplore.exe, starts nothing.
  const row rows[] = {
      {"C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE http://example.com/product.asp",
       "http://example.com/product.asp"},
      {"\"c:\\program files\\internet explorer\\iexplore.exe\" https://example.com/contact_form.asp ",
       "https://example.com/contact_form.asp"},
      {"C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE ", ""},
      {"C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE file:///etc/passwd", ""},
      {"notepad.exe http://example.com/", ""},
      {"C:\\Tools\\myiexplore.exe http://example.com/", ""},
  };
  for (const auto& r : rows) {
    fs::remove(out);
    EXPECT_EQ(forms::run_command_line(r.line), !r.address.empty()) << r.line;
    if (!r.address.empty()) {
      EXPECT_EQ(arguments_written(out), (std::vector<std::string>{"--new-window", r.address}));
    }
  }
}

TEST(env, environment_variables) {
  EXPECT_TRUE(forms::set_environment_variable("REPAIRDESK_TEST_VAR", "值 1"));
  EXPECT_EQ(forms::environment_variable("REPAIRDESK_TEST_VAR"), "值 1");
  // A variable that is not set gives no value at all, which callers can tell from one set to an
  // empty string.
  EXPECT_FALSE(forms::environment_variable("REPAIRDESK_TEST_UNSET"));
  // An empty name or one with = in it cannot name an environment variable, so setting it fails.
  EXPECT_FALSE(forms::set_environment_variable("", "x"));
  EXPECT_FALSE(forms::set_environment_variable("A=B", "x"));
}

}  // namespace
