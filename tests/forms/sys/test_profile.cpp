// Profile files: reads with defaults, and writes that leave every other byte of the file alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/sys/ini_document.h"
#include "forms/sys/profile.h"
#include "forms/testing/testing.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::install_dir;
using forms::testing::read_file;
using forms::testing::write_file;

// "汽车" and "修理" in GBK.
const std::string gbk_car = "\xC6\xFB\xB3\xB5";
const std::string gbk_repair = "\xD0\xDE\xC0\xED";

// Sample file with the cases a reader can get wrong: a key before any section, a repeated key, a
// section that appears twice, a commented-out key, a tab around the = sign, and quotes that do or
// do not enclose the whole value.
const std::string config =
    "; update settings\r\n"
    "stray=before any section\r\n"
    "[Update]\r\n"
    "UpdateURL = http://update.example/ \r\n"
    "localver=8.0\r\n"
    "empty=\r\n"
    "quoted=\"  padded  \"\r\n"
    "#hidden=1\r\n"
    "command=viewer \"a b\" --x\r\n"
    "both=\"a\" \"b\"\r\n"
    "localver=9.9\r\n"
    "\r\n"
    "[web]\r\n"
    "webURL\t=\thttp://web.example/\r\n"
    "[Update]\r\n"
    "autoUpdate=1\r\n";

TEST(profile, reads_values_with_defaults) {
  write_file("hktconfiguration.dll", config);
  struct row {
    std::string file, section, key, expected;
  };
  // Names match without regard to case or outer blanks, and the first match counts for sections as
  // well as keys. That is why autoUpdate, which stands only in the second [Update], is not found.
  // One pair of quotes around the whole value is removed and keeps the blanks inside it. The value
  // "a" "b" also starts and ends with a quote, but those belong to two different pairs, so it
  // stays as written.
  const row rows[] = {
      {"hktconfiguration.dll", "Update", "UpdateURL", "http://update.example/"},
      {"hktconfiguration.dll", "update", "updateurl", "http://update.example/"},
      {"HKTConfiguration.DLL", " UPDATE ", "LocalVer", "8.0"},  // the first of two keys counts
      {"hktconfiguration.dll", "Update", "empty", ""},
      {"hktconfiguration.dll", "Update", "quoted", "  padded  "},
      {"hktconfiguration.dll", "Update", "command", "viewer \"a b\" --x"},
      {"hktconfiguration.dll", "Update", "both", "\"a\" \"b\""},
      {"hktconfiguration.dll", "web", "webURL", "http://web.example/"},
      {"hktconfiguration.dll", "web", "localver", "<default>"},      // a key of another section
      {"hktconfiguration.dll", "Update", "autoUpdate", "<default>"},  // in the second [Update]
      {"hktconfiguration.dll", "Update", "hidden", "<default>"},      // commented out
      {"hktconfiguration.dll", "Update", "stray", "<default>"},
      {"hktconfiguration.dll", "Nothing", "UpdateURL", "<default>"},
      {"missing.dll", "Update", "UpdateURL", "<default>"},
      {"", "Update", "UpdateURL", "<default>"},
  };
  // The default is a text that no value in the file has, so a key with an empty value, which gives
  // "", can be told from a missing one.
  for (const auto& r : rows)
    EXPECT_EQ(forms::profile_string(r.file, r.section, r.key, "<default>"), r.expected)
        << r.file << " [" << r.section << "] " << r.key;
}

TEST(profile, writes_change_only_what_they_must) {
  struct row {
    const char* what;
    std::string before, section, key, value, after;
  };
  // A new key goes right after the last key of its section, or after the header if there is none,
  // so comments and blank lines before the next section stay with that section. New lines take the
  // ending the file already uses. For "[a]\r\nk=v" plus a section b, the open last line first gets
  // \r\n, and then [b] and x=1 are added with \r\n too. Without that step the header would run on
  // behind v.
  const row rows[] = {
      {"replace in place, CRLF and the blanks around = kept",
       "[Update]\r\nUpdateURL = http://a/  \r\nlocalver=1.0\r\n", "update", "UPDATEURL", "http://b/",
       "[Update]\r\nUpdateURL = http://b/\r\nlocalver=1.0\r\n"},
      {"missing key after the last key of its section, before a comment and the next section",
       "[Update]\r\na=1\r\n; web\r\n\r\n[web]\r\nwebURL=x\r\n", "Update", "b", "2",
       "[Update]\r\na=1\r\nb=2\r\n; web\r\n\r\n[web]\r\nwebURL=x\r\n"},
      {"missing section at the end", "[Update]\na=1\n", "web", "miniweblocalver", "3",
       "[Update]\na=1\n[web]\nminiweblocalver=3\n"},
      {"last line without a line ending, new section", "[a]\r\nk=v", "b", "x", "1", "[a]\r\nk=v\r\n[b]\r\nx=1\r\n"},
      {"last line without a line ending, new key", "[a]\nk=v", "a", "m", "2", "[a]\nk=v\nm=2\n"},
      {"section with no keys yet", "; c\n[a]\n\n[b]\nx=1\n", "a", "k", "v", "; c\n[a]\nk=v\n\n[b]\nx=1\n"},
      {"the first of two sections", "[a]\nk=1\n[a]\nk=2\n", "A", "k", "3", "[a]\nk=3\n[a]\nk=2\n"},
      {"empty value", "[a]\nk=1\n", "a", "k", "", "[a]\nk=\n"},
      {"a value with blanks at its ends is quoted", "[a]\n", "a", "k", " x ", "[a]\nk=\" x \"\n"},
      {"quotes around a value are kept by other quotes", "[a]\n", "a", "k", "\"x\"", "[a]\nk='\"x\"'\n"},
      {"byte-order mark kept", "\xEF\xBB\xBF[a]\nk=1\n", "a", "k", "2", "\xEF\xBB\xBF[a]\nk=2\n"},
      {"GBK file: other lines kept, the new value written in GBK",
       "; " + gbk_car + "\r\n[a]\r\nname=" + gbk_car + "\r\nk=1\r\n", "a", "k", "修理",
       "; " + gbk_car + "\r\n[a]\r\nname=" + gbk_car + "\r\nk=" + gbk_repair + "\r\n"},
      {"empty file", "", "s", "k", "v", "[s]\nk=v\n"},
  };
  for (const auto& r : rows) {
    write_file("cfg.ini", r.before);
    EXPECT_EQ(forms::set_profile_string("cfg.ini", r.section, r.key, r.value), 1) << r.what;
    // The whole file is compared byte by byte, so a change to any other line or line ending shows.
    EXPECT_EQ(read_file(install_dir() / "cfg.ini"), r.after) << r.what;
    // Reading back checks the quoting. The value " x " would lose its blanks without quotes, and
    // "x" would lose its own quotes if they were not wrapped in single ones.
    EXPECT_EQ(forms::profile_string("cfg.ini", r.section, r.key, "<default>"), r.value) << r.what;
  }
}

TEST(profile, gbk_values_read_as_utf8) {
  // The section and key names are in GBK as well as the value, so a lookup with UTF-8 names
  // succeeds only if the names are converted too.
  write_file("old.ini", "[" + gbk_car + "]\r\n" + gbk_repair + "=" + gbk_car + gbk_repair + "\r\n");
  EXPECT_EQ(forms::profile_string("old.ini", "汽车", "修理", ""), "汽车修理");
  // The encoding is found from the bytes alone. C6 followed by FB cannot be UTF-8, where C6 needs
  // a next byte from 80 to BF.
  EXPECT_TRUE(forms::ini_document(read_file(install_dir() / "old.ini")).is_gbk());
}

TEST(profile, a_missing_file_is_made_and_found_again_by_another_spelling) {
  // With no file to take a line ending from, the new one is written with plain \n.
  EXPECT_EQ(forms::set_profile_string("hktconfiguration.dll", "web", "miniweblocalver", "2.5"), 1);
  EXPECT_EQ(read_file(install_dir() / "hktconfiguration.dll"), "[web]\nminiweblocalver=2.5\n");
  // Both the file name and the section differ in case from what the first call wrote. The key must
  // still land in the same file and under the existing [web], not in a second file or section.
  EXPECT_EQ(forms::set_profile_string(".\\HKTConfiguration.DLL", "WEB", "minimesagelocalver", "7"), 1);
  EXPECT_EQ(read_file(install_dir() / "hktconfiguration.dll"), "[web]\nminiweblocalver=2.5\nminimesagelocalver=7\n");
  EXPECT_FALSE(fs::exists(install_dir() / "HKTConfiguration.DLL"));
}

TEST(profile, a_write_the_files_encoding_cannot_hold_is_refused) {
  // A GBK file (written by the Windows installations) and a UTF-8 one.
  const std::string gbk_file = "[" + gbk_car + "]\r\n" + gbk_repair + "=1\r\n";
  const std::string utf8_file = "[汽车]\nmode=1\n";
  struct row {
    const char* what;
    const char* file;
    std::string section, key, value;
    int result;
  };
  // One character that cannot be stored refuses the whole write: GBK can hold the first character
  // of the emoji value but not the second, so neither is written. The key is checked like the
  // value. A UTF-8 file takes the emoji but refuses FF FE, which is not valid UTF-8.
  const row rows[] = {
      {"Chinese text into a GBK file", "gbk.ini", "汽车", "修理", "汽车修理", 1},
      {"an emoji into a GBK file", "gbk.ini", "汽车", "修理", "好😀", -1},
      {"Thai text into a GBK file", "gbk.ini", "汽车", "修理", "กข", -1},
      {"a key GBK cannot hold", "gbk.ini", "汽车", "😀", "1", -1},
      {"an emoji into a UTF-8 file", "utf8.ini", "汽车", "mode", "好😀", 1},
      {"bytes that are not UTF-8", "utf8.ini", "汽车", "mode", std::string("\xFF\xFE"), -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Both files are written afresh for each row, so a write that succeeds does not change what
    // the next row starts from.
    write_file("gbk.ini", gbk_file);
    write_file("utf8.ini", utf8_file);
    const std::string before = read_file(install_dir() / r.file);
    EXPECT_EQ(forms::set_profile_string(r.file, r.section, r.key, r.value), r.result);
    if (r.result == 1) {
      EXPECT_EQ(forms::profile_string(r.file, r.section, r.key, "<none>"), r.value) << "reads back the same";
    } else {
      EXPECT_EQ(read_file(install_dir() / r.file), before) << "nothing written in another character's place";
    }
  }
}

TEST(profile, failed_writes_change_nothing) {
  const std::string before = "[a]\r\nk=1\r\n";
  struct row {
    const char* what;
    std::string file, section, key, value;
  };
  // Some of these texts would change the structure of the file if written as they are: k=x would
  // read back as key k, and a value with a line break could open a section [b]. A section name of
  // blanks counts as empty, because outer blanks are not part of a name.
  const row rows[] = {
      {"folder does not exist", "nofolder\\cfg.ini", "a", "k", "2"},
      {"no file name", "", "a", "k", "2"},
      {"] in a section name", "cfg.ini", "a]b", "k", "2"},
      {"empty section", "cfg.ini", " ", "k", "2"},
      {"= in a key", "cfg.ini", "a", "k=x", "2"},
      {"empty key", "cfg.ini", "a", "", "2"},
      {"line break in a value", "cfg.ini", "a", "k", "2\r\n[b]"},
      {"the file is a folder", "dir.ini", "a", "k", "2"},
  };
  write_file("cfg.ini", before);
  // A folder stands where the last row expects a file, so the name resolves but cannot be written.
  fs::create_directories(install_dir() / "dir.ini");
  for (const auto& r : rows) {
    EXPECT_EQ(forms::set_profile_string(r.file, r.section, r.key, r.value), -1) << r.what;
    // cfg.ini is checked even for rows that name another target, so a write that goes astray shows
    // as well.
    EXPECT_EQ(read_file(install_dir() / "cfg.ini"), before) << r.what;
  }
  // A write may create a missing file but not a missing folder.
  EXPECT_FALSE(fs::exists(install_dir() / "nofolder"));
}

TEST(profile, the_failure_hook_refuses_chosen_writes) {
  write_file("hktconfiguration.dll", "[web]\nminiweblocalver=1\nminimesagelocalver=1\n");
  // The hook is asked with the key as its last argument, and a true result makes that write fail.
  // The other key is still written, so the refusal applies to a single write, not to the whole
  // file.
  forms::set_profile_write_failure([](std::string_view, std::string_view, std::string_view key) {
    return key == "minimesagelocalver";
  });
  EXPECT_EQ(forms::set_profile_string("hktconfiguration.dll", "web", "miniweblocalver", "2"), 1);
  EXPECT_EQ(forms::set_profile_string("hktconfiguration.dll", "web", "minimesagelocalver", "2"), -1);
  EXPECT_EQ(read_file(install_dir() / "hktconfiguration.dll"), "[web]\nminiweblocalver=2\nminimesagelocalver=1\n");
  // The hook stays in place until it is replaced, so it is removed here before the last check and
  // before other tests write profiles.
  forms::set_profile_write_failure(nullptr);
  EXPECT_EQ(forms::set_profile_string("hktconfiguration.dll", "web", "minimesagelocalver", "2"), 1);
}

TEST(profile, a_write_keeps_the_permissions_and_follows_a_link) {
  write_file("real/cfg.ini", "[a]\nk=1\n");
  // Mode 640, so that a file created anew with default permissions is likely to differ.
  fs::permissions(install_dir() / "real/cfg.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(install_dir() / "real/cfg.ini", install_dir() / "link.ini");
  EXPECT_EQ(forms::set_profile_string("link.ini", "a", "k", "2"), 1);
  // Renaming a new file over the name link.ini would replace the link and leave the real file
  // unchanged. This check and the next one rule that out.
  EXPECT_TRUE(fs::is_symlink(install_dir() / "link.ini"));
  EXPECT_EQ(read_file(install_dir() / "real/cfg.ini"), "[a]\nk=2\n");
  // The mask keeps only the read, write and execute bits for owner, group and others.
  EXPECT_EQ(fs::status(install_dir() / "real/cfg.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
