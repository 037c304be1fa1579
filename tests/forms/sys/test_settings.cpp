// The installation's settings: defaults, overrides from repairdesk.ini, paths, secrets, and the
// settings file of the demo installation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/sys/settings.h"
#include "forms/testing/testing.h"

namespace {

namespace fs = std::filesystem;
using forms::settings;
using forms::testing::install_dir;
using forms::testing::write_file;

// Checks how a setting gets its value: from repairdesk.ini in the installation folder, else from a
// built-in default, else from the caller's fallback. The settings() object is shared by the tests
// and keeps what it read, so they write the file first, then call reload, then look. The table
// below serves two tests, once with no file present and once against the settings file among the
// assets, which ties that file to the defaults.
struct listed {
  const char* section;
  const char* key;
  std::string value;
};
// A changed default has to be changed here and in assets/repairdesk.ini as well, or one of the two
// tests that walk this table fails.
const listed built_in[] = {
    {"database", "odbc_driver", "win32/libsqlite3odbc.so"},
    {"database", "db_engine", "win32/libsqlite3.so.0"},
    {"database", "uid", "pakvnoxqu3m827913"},
    {"database", "pwd", "mwqsoczaakp88bnrb2iii0kkk619b06"},
    {"update", "host", ""},
    {"update", "port", "80"},
    {"sms", "gateway", ""},
    {"desktop", "browser", "xdg-open"},
    {"desktop", "help_viewer", "xdg-open"},
    {"web", "site", ""},
    {"text", "support_address", ""},
};

TEST(settings, defaults_without_a_file) {
  // Drops whatever an earlier test in the same process had loaded.
  settings().reload();
  EXPECT_FALSE(settings().file_found());
  EXPECT_EQ(settings().installation_folder(), install_dir());
  for (const auto& d : built_in) EXPECT_EQ(settings().get(d.section, d.key), d.value) << d.section << "." << d.key;
  EXPECT_EQ(settings().uid(), "pakvnoxqu3m827913");
  EXPECT_EQ(settings().pwd(), "mwqsoczaakp88bnrb2iii0kkk619b06");
  EXPECT_EQ(settings().update_port(), 80);
  EXPECT_EQ(settings().browser(), "xdg-open");
  EXPECT_FALSE(settings().support_contact().empty());
  // A key with no default gives an empty string, or the caller's fallback when there is one.
  EXPECT_EQ(settings().get("text", "nothing"), "");
  EXPECT_EQ(settings().get("text", "nothing", "fallback"), "fallback");
  // A relative value is joined to the installation folder; the library need not exist for that.
  EXPECT_EQ(*settings().path("database", "odbc_driver"), install_dir() / "win32/libsqlite3odbc.so");
}

TEST(settings, the_file_overrides_and_reload_reads_it_again) {
  // The text mixes spellings on purpose: "[Database]" and "UID" in other case, spaces around the
  // equals sign, a comment line, and a section with no built-in defaults.
  write_file("repairdesk.ini",
             "; shop settings\n"
             "[Database]\nUID = shop01\npwd=s3cret\nodbc_driver=/opt/odbc/driver.so\n"
             "[update]\nhost=update.example\nport=8080\n"
             "[desktop]\nbrowser=\nhelp_viewer = viewer --topic\n"
             "[sms]\ngateway=http://127.0.0.1:9/cgi/\n"
             "[text]\nsupport_contact=请致电服务商。\n"
             "[later]\nfeature=on\n");
  settings().reload();
  EXPECT_TRUE(settings().file_found());
  EXPECT_EQ(settings().uid(), "shop01");
  EXPECT_EQ(settings().pwd(), "s3cret");
  EXPECT_EQ(settings().update_host(), "update.example");
  EXPECT_EQ(settings().update_port(), 8080);
  EXPECT_EQ(settings().sms_gateway(), "http://127.0.0.1:9/cgi/");
  EXPECT_EQ(settings().browser(), "xdg-open");  // empty gives the default
  EXPECT_EQ(settings().help_viewer(), "viewer --topic");
  EXPECT_EQ(settings().support_contact(), "请致电服务商。");
  EXPECT_EQ(settings().get("later", "feature", "off"), "on");
  EXPECT_EQ(settings().db_engine(), "win32/libsqlite3.so.0");  // not in the file
  // An absolute path is taken as it stands, without the installation folder in front.
  EXPECT_EQ(*settings().path("database", "odbc_driver"), fs::path("/opt/odbc/driver.so"));

  write_file("repairdesk.ini", "[update]\nhost=\n");
  EXPECT_EQ(settings().update_host(), "update.example");  // read once, until reload
  settings().reload();
  EXPECT_EQ(settings().update_host(), "");
  // The new file has no [database] section, so uid falls back to its default; nothing of the
  // former file survives the reload.
  EXPECT_EQ(settings().uid(), "pakvnoxqu3m827913");
}

TEST(settings, numbers_that_are_not_ports_give_the_default) {
  // Port 0 and negative numbers are out of range, and 70000 lies above 65535, the highest port
  // number.
  for (std::string port : {"abc", "0", "-1", "70000", "80x", ""}) {
    write_file("repairdesk.ini", "[update]\nport=" + port + "\n");
    settings().reload();
    EXPECT_EQ(settings().update_port(), 80) << port;
  }
  // Blanks around the number do not count against it.
  write_file("repairdesk.ini", "[update]\nport= 443 \n");
  settings().reload();
  EXPECT_EQ(settings().update_port(), 443);
  EXPECT_EQ(settings().get_long("update", "port", 0), 443);
}

TEST(settings, paths_are_taken_from_the_installation_folder) {
  // The names on disk differ in case from the setting, which also uses a backslash. The path
  // returned must carry the spelling found on disk, since a case-sensitive file system would not
  // open the other.
  write_file("WIN32/LibSqlite3Odbc.so", "driver");
  write_file("Repairdesk.INI", "[database]\nodbc_driver=win32\\libsqlite3odbc.so\ndb_engine=\n");
  settings().reload();
  EXPECT_TRUE(settings().file_found());
  fs::create_directories(install_dir() / "elsewhere");
  // Leaves the installation folder, so a path resolved against the working directory would come
  // out wrong.
  fs::current_path(install_dir() / "elsewhere");
  EXPECT_EQ(*settings().path("database", "odbc_driver"), install_dir() / "WIN32/LibSqlite3Odbc.so");
  // An entry left empty in the file gives no path, although db_engine has a built-in default.
  EXPECT_FALSE(settings().path("database", "db_engine"));
  // The working directory belongs to the process and would otherwise stay changed for later tests.
  fs::current_path(install_dir());
}

TEST(settings, secrets_by_name) {
  struct row {
    const char* key;
    bool secret;
  };
  // Case does not matter, and password, passwd and secret also count inside a longer name, as in
  // "smspassword". In contrast, "uidx" shows that uid does not count as a mere beginning.
  const row rows[] = {
      {"uid", true},         {"UID", true},           {"pwd", true},         {"password", true},
      {"smspassword", true}, {"DB_Passwd", true},     {"client_secret", true}, {"host", false},
      {"odbc_driver", false}, {"support_contact", false}, {"uidx", false},
  };
  for (const auto& r : rows) EXPECT_EQ(forms::is_secret(r.key), r.secret) << r.key;
}

TEST(settings, the_demo_settings_file_holds_every_default) {
  auto asset = forms::testing::source_dir() / "assets/repairdesk.ini";
  ASSERT_TRUE(fs::exists(asset));
  // Without options, copy_file fails if the target exists, so the installation must not have a
  // settings file yet.
  fs::copy_file(asset, install_dir() / "repairdesk.ini");
  settings().reload();
  ASSERT_TRUE(settings().file_found());
  for (const auto& d : built_in) {
    // Present in the file (not only the built-in default) and equal to it.
    EXPECT_EQ(settings().get(d.section, d.key, "<missing>"), d.value) << d.section << "." << d.key;
  }
  // Compared apart from the table because the expected text comes from settings_default and is not
  // written out in this test.
  EXPECT_EQ(settings().get("text", "support_contact", "<missing>"), std::string(forms::settings_default("text", "support_contact")));
}

}  // namespace
