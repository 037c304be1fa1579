// Start-up of an installation whose data is on a PostgreSQL server ([database] server): the
// address, the driver check, the server's data source, the account from the settings or a password
// file, and every failure with its message and a clean end, in this process and in the program.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "appcore/app/database_server.h"
#include "appcore/globals/globals.h"
#include "db/dbinit/dbinit_lib.h"
#include "forms/core/object.h"
#include "forms/sql/transaction.h"
#include "forms/sys/registry.h"
#include "forms/sys/settings.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "tests/appcore/test_appcore_fixture.h"
#include "toolbar/qdx_nvo_api.h"

namespace {

namespace fs = std::filesystem;
using appcore_db::database_server;
using appcore_db::parse_database_server;

// ---- The address ----

struct address_case {
  const char* text;
  std::optional<database_server> expected;
};

TEST(DatabaseServer, AddressesAreReadAsHostPortAndDatabase) {
  const address_case cases[] = {
      {"postgresql://db.shop.lan/repairdesk", database_server{"db.shop.lan", 5432, "repairdesk"}},
      {"  postgresql://192.168.1.20:5433/shop_2  ", database_server{"192.168.1.20", 5433, "shop_2"}},
      {"POSTGRES://Server-1/repairdesk", database_server{"Server-1", 5432, "repairdesk"}},
      {"postgresql://[fd00::20]/repairdesk", database_server{"fd00::20", 5432, "repairdesk"}},
      {"postgresql://[::1]:6000/repairdesk", database_server{"::1", 6000, "repairdesk"}},
      {"postgresql:///var/run/postgresql/repairdesk", database_server{"/var/run/postgresql", 5432, "repairdesk"}},
      {"postgresql:///var/run/postgresql:5433/repairdesk", database_server{"/var/run/postgresql", 5433, "repairdesk"}},
      {"postgresql://%2Fvar%2Frun%2Fpostgresql:5433/repairdesk",
       database_server{"/var/run/postgresql", 5433, "repairdesk"}},
      {"postgresql://host/%E6%B1%BD%E4%BF%AE", database_server{"host", 5432, "汽修"}},
      // Not addresses: no scheme, no database, no host, a bad port, an account or options in the
      // address, characters that would end a value of the data source.
      {"", std::nullopt},
      {"db.shop.lan/repairdesk", std::nullopt},
      {"mysql://host/repairdesk", std::nullopt},
      {"postgresql://host", std::nullopt},
      {"postgresql://host/", std::nullopt},
      {"postgresql:///repairdesk", std::nullopt},
      {"postgresql://host:0/repairdesk", std::nullopt},
      {"postgresql://host:65536/repairdesk", std::nullopt},
      {"postgresql://host:54x2/repairdesk", std::nullopt},
      {"postgresql://host:/repairdesk", std::nullopt},
      {"postgresql://clerk:secret@host/repairdesk", std::nullopt},
      {"postgresql://host/repairdesk?sslmode=disable", std::nullopt},
      {"postgresql://ho;st/repairdesk", std::nullopt},
      {"postgresql://host/repair;desk", std::nullopt},
      {"postgresql://host/repair%3Bdesk", std::nullopt},
      {"postgresql://%2Ftmp%2Fa%3Bb/repairdesk", std::nullopt},
      {"postgresql://host/bad%2", std::nullopt},
      {"postgresql://[fd00::20/repairdesk", std::nullopt},
  };
  for (const address_case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = parse_database_server(c.text);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) continue;
    EXPECT_EQ(got->host, c.expected->host);
    EXPECT_EQ(got->port, c.expected->port);
    EXPECT_EQ(got->database, c.expected->database);
  }
}

// ---- Start-up against the test cluster ----

using appcore_test::contact;
using appcore_test::key_a;
using appcore_test::key_bc;
using appcore_test::key_d;
using appcore_test::key_e;
using appcore_test::key_fj;
const std::string connect_head = "数据库连接失败！\r\n请配置数据库连接\n";

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void write_private(const fs::path& file, const std::string& text, fs::perms mode = fs::perms::owner_read |
                                                                                       fs::perms::owner_write) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  fs::permissions(file, mode);
}

// A role of its own with a password, and a database it owns that holds the schema.
class ServerStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    FORMS_REQUIRE_POSTGRESQL();
    role = forms::testing::unique_name("rd_clerk_");
    database = forms::testing::unique_name("rd_shop_");
    password = forms::testing::unique_name("Pw7-") + "-x";
    forms::testing::postgresql_admin("CREATE ROLE " + role + " LOGIN PASSWORD '" + password + "'");
    made_role = true;
    make_database(database, true);
    dir = forms::testing::install_dir();
    socket = env("REPAIRDESK_PG_SOCKET");
    driver = env("REPAIRDESK_PG_DRIVER");
  }
  void TearDown() override {
    forms::testing::close_all_windows();
    forms::set_registry_write_failure({});
    if (g_api) forms::destroy_object(g_api.get());
    forms::sqlca().disconnect();
    for (const std::string& db : databases) {
      try {
        forms::testing::postgresql_admin("DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
      } catch (...) {
      }
    }
    if (made_role) {
      try {
        forms::testing::postgresql_admin("DROP ROLE IF EXISTS " + role);
      } catch (...) {
      }
    }
  }

  // A database owned by the role, as the server's set-up makes it; with the schema when asked.
  void make_database(const std::string& name, bool schema) {
    forms::testing::postgresql_admin("CREATE DATABASE " + name + " OWNER " + role +
                                     " ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0");
    databases.push_back(name);
    if (!schema) return;
    forms::transaction t;
    t.dbms = "odbc";
    t.dbparm = "connectstring='" + forms::testing::postgresql_connection_string(name, role) + ";PWD=" + password + "'";
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext();
    std::string error;
    ASSERT_EQ(dbinit::build_database(t, {true, true}, &error), 0) << error;
    t.disconnect();
  }

  std::string server_address(const std::string& db) const { return "postgresql://" + socket + "/" + db; }

  // repairdesk.ini for the server; `extra` lines go into [database].
  void settings(const std::string& server, const std::string& extra) {
    appcore_test::write_settings(dir, "[database]\nserver = " + server + "\nodbc_driver = " + driver +
                                          "\nuid = " + role + "\npwd = not-this-one\n" + extra +
                                          "[text]\nsupport_contact = " + contact + "\n");
    forms::settings().reload();
  }
  void standard_settings() {
    write_private(dir / "private" / "db.password", password + "\n");
    settings(server_address(database), "password_file = private/db.password\n");
  }

  std::string role, database, password, socket, driver;
  std::vector<std::string> databases;
  bool made_role = false;
  fs::path dir;
};

TEST_F(ServerStartup, ConnectsThroughTheServersDataSource) {
  standard_settings();
  const appcore_test::start_outcome r = appcore_test::start();
  ASSERT_TRUE(r.boxes.empty()) << r.boxes[0].title << ": " << r.boxes[0].text;
  EXPECT_TRUE(r.splash);
  EXPECT_TRUE(r.connected);
  EXPECT_EQ(r.db_engine, forms::engine::postgresql);
  EXPECT_TRUE(r.api);

  // The same steps as for the file, with the server's values in the user's data source.
  const std::vector<std::string> writes = {
      key_a + "|Adaptive Server Anywhere 8.0", key_bc + "|Driver", key_bc + "|Setup", key_d + "|vnkqxmr80demo",
      key_e + "|Path", key_fj + "|driver", key_fj + "|Servername", key_fj + "|Port", key_fj + "|Database",
      key_fj + "|Protocol", key_fj + "|ConnSettings", key_fj + "|pqopt", key_fj + "|CommLog", key_fj + "|Debug"};
  EXPECT_EQ(r.writes, writes);
  const auto reg = [](const std::string& k, const std::string& n) { return forms::registry_get(k, n); };
  EXPECT_EQ(reg(key_bc, "Driver"), driver);
  EXPECT_EQ(reg(key_fj, "driver"), driver);
  EXPECT_EQ(reg(key_fj, "Servername"), socket);
  EXPECT_EQ(reg(key_fj, "Port"), "5432");
  EXPECT_EQ(reg(key_fj, "Database"), database);
  EXPECT_EQ(reg(key_fj, "Protocol"), "7.4-2");
  EXPECT_EQ(reg(key_fj, "ConnSettings"), "SET client_encoding TO 'UTF8'");
  EXPECT_EQ(reg(key_fj, "pqopt"), "connect_timeout=15");
  // The driver's own logs stay off, whatever its package's template turns on.
  EXPECT_EQ(reg(key_fj, "CommLog"), "0");
  EXPECT_EQ(reg(key_fj, "Debug"), "0");
  // No engine file is asked for, and no file database is named.
  EXPECT_FALSE(fs::exists(dir / "win32"));
  EXPECT_EQ(reg(key_fj, "DataBaseFile"), std::nullopt);

  // The account is in the connection parameters only, never in the data source.
  EXPECT_EQ(forms::sqlca().dbparm, "connectstring='dsn=vnkqxmr80demo;uid=" + role + ";pwd=" + password + "'");
  const std::string odbc_ini =
      forms::testing::read_file(forms::registry_store_file(forms::registry_store::odbc_user_sources));
  EXPECT_EQ(odbc_ini.find(password), std::string::npos);

  // The data source alone, with the account, reaches the server in UTF-8.
  forms::transaction t;
  t.dbms = "odbc";
  t.dbparm = "connectstring='DSN=vnkqxmr80demo;UID=" + role + ";PWD=" + password + "'";
  ASSERT_EQ(t.connect(), 0) << t.sqlerrtext();
  std::string encoding;
  EXPECT_EQ(t.select_into("SHOW client_encoding", {forms::into(encoding)}), 0) << t.sqlerrtext();
  EXPECT_EQ(encoding, "UTF8");
  t.disconnect();
}

struct account_case {
  const char* what;
  const char* pwd;            // [database] pwd; "*" for the role's password
  const char* file;           // the password file's content; nullptr for no password_file
  bool connects;
};

TEST_F(ServerStartup, ThePasswordComesFromTheSettingsOrItsFile) {
  const account_case cases[] = {
      {"pwd in the settings", "*", nullptr, true},
      {"the file wins over pwd", "wrong", "*\n", true},
      {"a file with a Windows line end", "wrong", "*\r\nsecond line\n", true},
      {"a wrong file is not saved by a right pwd", "*", "wrong\n", false},
  };
  for (const account_case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto fill = [&](std::string v) {
      for (std::size_t at; (at = v.find('*')) != std::string::npos;) v.replace(at, 1, password);
      return v;
    };
    std::string extra = "pwd = " + fill(c.pwd) + "\n";
    if (c.file) {
      write_private(dir / "db.pw", fill(c.file));
      extra += "password_file = db.pw\n";
    }
    appcore_test::write_settings(dir, "[database]\nserver = " + server_address(database) + "\nodbc_driver = " +
                                          driver + "\nuid = " + role + "\n" + extra);
    forms::settings().reload();
    const appcore_test::start_outcome r = appcore_test::start();
    EXPECT_EQ(r.splash, c.connects);
    if (c.connects) {
      EXPECT_TRUE(r.boxes.empty());
    } else {
      ASSERT_EQ(r.boxes.size(), 1u);
      EXPECT_EQ(r.boxes[0].title, "系统错误！");
      EXPECT_EQ(r.boxes[0].text.find(password), std::string::npos);
    }
    fs::remove(dir / "db.pw");
  }
}

struct failure_case {
  const char* what;
  std::string server;       // [database] server
  std::string extra;        // further [database] lines
  fs::perms file_mode;      // of private/db.password
  std::string title, text;  // text: the whole text, or for the connection failure what follows its head
  bool text_is_prefix;
  std::vector<std::string> reason;  // what the driver's text must hold
  bool writes;              // the registration was written
};

TEST_F(ServerStartup, EachFailureShowsItsMessageAndEndsTheStart) {
  const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
  make_database(database + "_empty", false);
  const std::string no_schema = "数据库中没有本系统的数据表，请先建立数据库。\n";
  const std::string pw_file = (dir / "private" / "db.password").string();
  const std::string bad_address =
      "设置文件repairdesk.ini中[database] server的值无效，应为postgresql://主机[:端口]/数据库名，系统将终止运行！\r\n" + contact;
  const failure_case cases[] = {
      {"a wrong password", server_address(database), "password_file = private/wrong.password\n", owner, "系统错误！",
       connect_head, true, {"password authentication failed"}, true},
      {"a host that does not answer", "postgresql://127.0.0.1:1/" + database, "password_file = private/db.password\n",
       owner, "系统错误！", connect_head, true, {"127.0.0.1"}, true},
      {"a socket folder without a server", "postgresql:///nonexistent/folder/" + database,
       "password_file = private/db.password\n", owner, "系统错误！", connect_head, true, {"/nonexistent/folder"}, true},
      {"a database that does not exist", server_address(database + "_none"), "password_file = private/db.password\n",
       owner, "系统错误！", connect_head, true, {"does not exist"}, true},
      {"a database without the schema", server_address(database + "_empty"), "password_file = private/db.password\n",
       owner, "系统错误！", connect_head + no_schema, true, {"ac_operator"}, true},
      {"a password file others can read", server_address(database), "password_file = private/db.password\n",
       owner | fs::perms::group_read, "错误",
       "数据库密码文件" + pw_file + "可被其他用户读取，系统将终止运行！请将它设为只有本人可读（chmod 600）。\r\n" + contact,
       false, {}, true},
      {"a password file others can write", server_address(database), "password_file = private/db.password\n",
       owner | fs::perms::others_write, "错误",
       "数据库密码文件" + pw_file + "可被其他用户读取，系统将终止运行！请将它设为只有本人可读（chmod 600）。\r\n" + contact,
       false, {}, true},
      {"a password file that is not there", server_address(database), "password_file = private/none.password\n", owner,
       "错误", "找不到数据库密码文件" + (dir / "private" / "none.password").string() + "，系统将终止运行！\r\n" + contact,
       false, {}, true},
      {"an address that is none", "postgresql://clerk:secret@host/" + database, "", owner, "错误", bad_address, false,
       {}, false},
      {"no driver", server_address(database), "odbc_driver = /nonexistent/psqlodbcw.so\n", owner, "错误",
       "系统中没有安装SQL Anywhere的驱动程序，系统将终止运行！", false, {}, false},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.what);
    write_private(dir / "private" / "db.password", password + "\n", c.file_mode);
    write_private(dir / "private" / "wrong.password", password + "x\n");
    // `extra` may name a driver of its own.
    const std::string driver_line = c.extra.rfind("odbc_driver", 0) == 0 ? "" : "odbc_driver = " + driver + "\n";
    appcore_test::write_settings(dir, "[database]\nserver = " + c.server + "\n" + driver_line + "uid = " + role +
                                          "\n" + c.extra + "[text]\nsupport_contact = " + contact + "\n");
    forms::settings().reload();
    const appcore_test::start_outcome r = appcore_test::start();
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_EQ(r.boxes[0].title, c.title);
    const std::string& expected = c.text;
    if (c.text_is_prefix) {
      EXPECT_EQ(r.boxes[0].text.substr(0, expected.size()), expected) << r.boxes[0].text;
      EXPECT_GT(r.boxes[0].text.size(), expected.size());
      EXPECT_EQ(r.boxes[0].box_icon, forms::icon::none);
    } else {
      EXPECT_EQ(r.boxes[0].text, expected);
      EXPECT_EQ(r.boxes[0].box_icon, forms::icon::stop);
    }
    for (const std::string& part : c.reason) EXPECT_NE(r.boxes[0].text.find(part), std::string::npos) << r.boxes[0].text;
    EXPECT_EQ(r.boxes[0].text.find(password), std::string::npos);
    EXPECT_EQ(r.boxes[0].text.find(role), std::string::npos) << "the account is never shown: " << r.boxes[0].text;
    EXPECT_EQ(r.writes.empty(), !c.writes);
    EXPECT_FALSE(r.splash);
    EXPECT_FALSE(g_api.valid());
    EXPECT_FALSE(forms::sqlca().connected());
  }
}

// The program itself: the same start against the server, and each failure as its only message,
// the program then ending by itself.
TEST_F(ServerStartup, TheProgramStartsOrEndsCleanlyWithItsMessage) {
  make_database(database + "_empty", false);
  struct program_case {
    const char* what;
    std::string server, password_file_text;
    fs::perms mode;
    std::vector<std::string> first_line;  // the first log line's leading fields after the start's notice
    bool asks_the_server;                 // the start's notice comes first
  };
  const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
  const program_case cases[] = {
      {"a good start", server_address(database), password, owner, {"open", "w_splash_mr"}, true},
      {"a wrong password", server_address(database), password + "x", owner, {"messagebox", "系统错误！"}, true},
      {"a host that does not answer", "postgresql://127.0.0.1:1/" + database, password, owner,
       {"messagebox", "系统错误！"}, true},
      {"a database without the schema", server_address(database + "_empty"), password, owner,
       {"messagebox", "系统错误！"}, true},
      {"a password file others can read", server_address(database), password, owner | fs::perms::others_read,
       {"messagebox", "错误"}, false},
  };
  for (const program_case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path shop = dir / ("shop_" + std::to_string(&c - cases));
    write_private(shop / "private" / "db.password", c.password_file_text + "\n", c.mode);
    appcore_test::write_settings(shop, "[database]\nserver = " + c.server + "\nodbc_driver = " + driver +
                                           "\nuid = " + role + "\npassword_file = private/db.password\n");
    appcore_test::run_result r = appcore_test::run_program(shop, {"FORMS_EXIT_ON=open:w_splash_mr"});
    EXPECT_EQ(r.exit_code, 0);
    ASSERT_FALSE(r.log.empty());
    const std::vector<std::string> notice = {"wait", "正在连接数据库服务器，请稍候……"};
    EXPECT_EQ(r.log[0] == notice, c.asks_the_server) << r.log[0][0];
    if (r.log[0] == notice) r.log.erase(r.log.begin());
    ASSERT_FALSE(r.log.empty());
    ASSERT_GE(r.log[0].size(), c.first_line.size());
    EXPECT_EQ(std::vector<std::string>(r.log[0].begin(), r.log[0].begin() + long(c.first_line.size())), c.first_line);
    if (c.first_line[0] == "messagebox") {
      EXPECT_EQ(r.log.size(), 1u);  // nothing after it: no window opened
      EXPECT_EQ(r.log[0][2].find(password), std::string::npos);
      EXPECT_EQ(r.log[0][2].find(role), std::string::npos);
    }
  }
}

// [database] connect_timeout reaches the server's data source; what is no number of seconds is the
// default.
TEST_F(ServerStartup, TheConnectTimeoutComesFromTheSettings) {
  write_private(dir / "private" / "db.password", password + "\n");
  const std::pair<const char*, const char*> cases[] = {
      {"", "15"}, {"connect_timeout = 4\n", "4"}, {"connect_timeout = 0\n", "15"},
      {"connect_timeout = -3\n", "15"}, {"connect_timeout = soon\n", "15"},
  };
  for (const auto& [line, seconds] : cases) {
    SCOPED_TRACE(line);
    settings(server_address(database), std::string("password_file = private/db.password\n") + line);
    const appcore_test::start_outcome r = appcore_test::start();
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(forms::registry_get(key_fj, "pqopt"), std::string("connect_timeout=") + seconds);
    forms::sqlca().disconnect();
  }
}

// A server that takes the connection and never answers: the program says at once that it is
// connecting, and after [database] connect_timeout shows the connection failure.
TEST_F(ServerStartup, AServerThatNeverAnswersShowsTheWaitThenTheTimeout) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 8), 0);  // the kernel accepts; nothing ever answers
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const fs::path shop = dir / "silent";
  write_private(shop / "private" / "db.password", password + "\n");
  appcore_test::write_settings(shop, "[database]\nserver = postgresql://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) +
                                         "/" + database + "\nodbc_driver = " + driver + "\nuid = " + role +
                                         "\npassword_file = private/db.password\nconnect_timeout = 2\n");
  const auto started = std::chrono::steady_clock::now();
  const appcore_test::run_result r = appcore_test::run_program(shop, {"FORMS_EXIT_ON=open:w_splash_mr"});
  const auto took = std::chrono::steady_clock::now() - started;
  ::close(listener);
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_EQ(r.log.size(), 2u);
  EXPECT_EQ(r.log[0], (std::vector<std::string>{"wait", "正在连接数据库服务器，请稍候……"}));
  ASSERT_GE(r.log[1].size(), 3u);
  EXPECT_EQ(r.log[1][0], "messagebox");
  EXPECT_EQ(r.log[1][1], "系统错误！");
  EXPECT_NE(r.log[1][2].find("timeout expired"), std::string::npos) << r.log[1][2];
  ASSERT_EQ(r.ms.size(), 2u);
  EXPECT_LT(r.ms[0], 1000) << "the notice shows within a second";
  EXPECT_GE(r.ms[1] - r.ms[0], 1500) << "the box comes after the timeout";
  EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(took).count(), 12) << "not the driver's default wait";
}

}  // namespace
