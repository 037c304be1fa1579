// Windows-style paths against the installation folder: separators, ".\", letter case, missing parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "forms/sys/paths.h"
#include "forms/testing/testing.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::install_dir;
using forms::testing::write_file;

// Fixture that fills the installation folder with files in mixed letter case. The tests ask for
// them by Windows spellings and compare the answer with the spelling on disk, so they need a file
// system that tells upper from lower case.
class paths : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file("resvnpic/win/Splash_MR.jpg", "jpg");
    write_file("resvnpic/win/oper.gif", "gif");
    write_file("win32/dbeng8.exe", "engine");
    write_file("bmp/u_close.bmp", "bmp");
    write_file("pics/wtb_new.bmp", "bmp");
    // Two names that differ only in case. In name order A.txt comes before a.txt, because A is the
    // smaller byte, and that decides the result for dup\a.TXT.
    write_file("dup/A.txt", "upper");
    write_file("dup/a.txt", "lower");
    write_file("图片/logo.png", "png");
  }
};

TEST_F(paths, resolves_windows_paths_without_regard_to_case) {
  struct row {
    std::string in;
    std::string expected;  // relative to the installation folder
  };
  // Doubled separators and "." parts drop out and ".." removes the part before it, even one that
  // does not exist: missing\..\PICS\wtb_new.bmp becomes PICS\wtb_new.bmp and then matches
  // pics/wtb_new.bmp. In Resvnpic\Missing\X.jpg the first part takes its spelling from the disk,
  // while the rest stays as given.
  const row rows[] = {
      {"resvnpic\\win\\splash_mr.jpg", "resvnpic/win/Splash_MR.jpg"},
      {"win32\\dbeng8.EXE", "win32/dbeng8.exe"},
      {"resvnpic\\win\\oper.GIF", "resvnpic/win/oper.gif"},
      {".\\bmp\\u_close.bmp", "bmp/u_close.bmp"},
      {"PICS/WTB_NEW.BMP", "pics/wtb_new.bmp"},
      {"resvnpic\\\\win\\.\\splash_mr.jpg", "resvnpic/win/Splash_MR.jpg"},
      {"resvnpic\\..\\WIN32\\dbeng8.exe", "win32/dbeng8.exe"},
      {"bmp\\", "bmp"},
      {"图片\\LOGO.PNG", "图片/logo.png"},
      // An exact spelling wins over a match that differs in case; otherwise the first in name order.
      {"dup\\a.txt", "dup/a.txt"},
      {"dup\\A.txt", "dup/A.txt"},
      {"dup\\a.TXT", "dup/A.txt"},
      // From the first missing part on, the path is kept as written: that is where a write goes.
      {"hktconfiguration.dll", "hktconfiguration.dll"},
      {"Resvnpic\\Missing\\X.jpg", "resvnpic/Missing/X.jpg"},
      {"newdir\\Sub\\File.TXT", "newdir/Sub/File.TXT"},
      {"missing\\..\\PICS\\wtb_new.bmp", "pics/wtb_new.bmp"},
  };
  for (const auto& r : rows) {
    // No base is passed, so the current directory is used. The expected values hold only while
    // that is the installation folder.
    auto got = forms::resolve_path(r.in);
    // The result may be empty, so it has to be checked before it is dereferenced below.
    ASSERT_TRUE(got) << r.in;
    EXPECT_EQ(*got, install_dir() / r.expected) << r.in;
  }
}

TEST_F(paths, absolute_paths_and_the_current_directory_prefix) {
  const std::string cwd = forms::current_directory();
  EXPECT_EQ(fs::path(cwd), fs::current_path());
  // Callers append a tail that starts with its own separator, so the directory must not end in
  // one.
  EXPECT_NE(cwd.back(), '/');

  // As start-up builds it: the current directory, then a Windows tail.
  auto engine = forms::resolve_path(cwd + "\\win32\\dbeng8.EXE");
  ASSERT_TRUE(engine);
  EXPECT_EQ(*engine, install_dir() / "win32/dbeng8.exe");
  EXPECT_TRUE(forms::file_exists(cwd + "\\win32\\dbeng8.EXE"));
  EXPECT_FALSE(forms::file_exists(cwd + "\\win32\\dbodbc8.dll"));

  // An absolute path with forward slashes gets the same treatment: the parts below the
  // installation folder match without regard to case.
  auto upper = forms::resolve_path(install_dir().string() + "/RESVNPIC/win/SPLASH_mr.jpg");
  ASSERT_TRUE(upper);
  EXPECT_EQ(*upper, install_dir() / "resvnpic/win/Splash_MR.jpg");

  // A base other than the current directory.
  auto from_base = forms::resolve_path("WIN\\OPER.gif", install_dir() / "resvnpic");
  ASSERT_TRUE(from_base);
  EXPECT_EQ(*from_base, install_dir() / "resvnpic/win/oper.gif");
}

TEST_F(paths, what_cannot_name_a_file_here) {
  // Drive letters, with or without a backslash after them, and network shares have no counterpart
  // here. The last string needs its length of 6: built from the literal alone it would stop at the
  // NUL and become "pics", which is a real folder.
  for (std::string in : {std::string(), std::string("C:\\My Documents"), std::string("c:pics"),
                         std::string("\\\\server\\share\\x.jpg"), std::string("pics\0x", 6)}) {
    EXPECT_FALSE(forms::resolve_path(in)) << in;
    EXPECT_FALSE(forms::file_exists(in)) << in;
  }
}

TEST_F(paths, file_exists_means_a_regular_file) {
  // A link counts by what it points to: link.so leads to a regular file and exists, while
  // dangling.so leads nowhere and does not.
  fs::create_symlink(install_dir() / "win32/dbeng8.exe", install_dir() / "win32/link.so");
  fs::create_symlink(install_dir() / "win32/nothing", install_dir() / "win32/dangling.so");
  struct row {
    std::string in;
    bool exists;
  };
  const row rows[] = {
      {"win32\\dbeng8.exe", true}, {"WIN32\\DBENG8.EXE", true},  {"win32\\LINK.SO", true},
      {"win32\\dangling.so", false}, {"win32", false},          {"win32\\dbodbc8.dll", false},
  };
  for (const auto& r : rows) EXPECT_EQ(forms::file_exists(r.in), r.exists) << r.in;
}

TEST_F(paths, the_current_directory_decides) {
  write_file("other/win32/dbeng8.exe", "engine");
  // The same relative file exists under both folders, so the resolved path shows which directory
  // was used. The change has to take effect on the very next call.
  fs::current_path(install_dir() / "other");
  EXPECT_EQ(forms::current_directory(), (install_dir() / "other").string());
  EXPECT_EQ(*forms::resolve_path("win32\\dbeng8.exe"), install_dir() / "other/win32/dbeng8.exe");
  // This file is in the installation folder but not in other, so finding it would mean a fallback
  // to the installation folder.
  EXPECT_FALSE(forms::file_exists("pics\\wtb_new.bmp"));
  // The current directory belongs to the whole process, so it is put back for the tests that run
  // after this one.
  fs::current_path(install_dir());
}

}  // namespace
