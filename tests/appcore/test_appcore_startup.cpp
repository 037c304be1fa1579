// Start-up of the application object in a real installation folder: the driver and engine
// check, the ODBC registration through unixODBC's files, the connection, the drawing wrapper and
// the splash window; every failure with its own message and nothing after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "appcore/app/appcore.h"
#include "appcore/globals/globals.h"
#include "forms/core/object.h"
#include "forms/sql/transaction.h"
#include "forms/sys/paths.h"
#include "forms/sys/registry.h"
#include "forms/sys/settings.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/application.h"
#include "forms/ui/automation.h"
#include "forms/ui/window.h"
#include "tests/appcore/test_appcore_fixture.h"
#include "toolbar/qdx_nvo_api.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::message_script;

using appcore_test::contact;
using appcore_test::key_a;
using appcore_test::key_bc;
using appcore_test::key_d;
using appcore_test::key_e;
using appcore_test::key_fj;

const std::string hint = "如果你的系统是Windwos7,Windwos8,windows10系统，请点本软件桌面快捷方式，选择以管理员身份运行即可";
const std::string uid = "clerk7";
const std::string pwd = "s3cret-pass-77";

// Every write start-up makes, in order, as "key|value name".
const std::vector<std::string> all_writes = {
    key_a + "|Adaptive Server Anywhere 8.0", key_bc + "|Driver",      key_bc + "|Setup",
    key_d + "|vnkqxmr80demo",                key_e + "|Path",         key_fj + "|driver",
    key_fj + "|start",                       key_fj + "|autostop",    key_fj + "|DataBaseFile",
    key_fj + "|DataBaseName",                key_fj + "|Database",    key_fj + "|NoCreat",
};
std::vector<std::string> first_writes(std::size_t n) { return {all_writes.begin(), all_writes.begin() + long(n)}; }

std::string settings_text() {
  return "[database]\nuid = " + uid + "\npwd = " + pwd + "\n[text]\nsupport_contact = " + contact + "\n";
}

using appcore_test::start;
using appcore_test::start_outcome;

// The program's own icon, compiled in from the picture the picture script drew.
QImage drawn_icon() {
  return QImage((forms::testing::source_dir() / "assets/icon/repairdesk.png").c_str())
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
QImage as_drawn(const QImage& shown) { return shown.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

std::optional<std::string> reg(const std::string& key, const std::string& name) { return forms::registry_get(key, name); }

class Startup : public ::testing::Test {
 protected:
  void SetUp() override { dir = forms::testing::install_dir(); }
  void TearDown() override {
    forms::testing::close_all_windows();
    forms::set_registry_write_failure({});
    if (g_api) forms::destroy_object(g_api.get());
  }
  fs::path dir;
};

TEST_F(Startup, ClassIsRegisteredAsAppcoreWithItsNames) {
  const forms::class_info* ci = forms::find_class("appcore");
  ASSERT_NE(ci, nullptr);
  auto made = ci->make();
  auto* app = dynamic_cast<appcore*>(made.get());
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->appname(), "appcore");
  EXPECT_EQ(app->displayname(), "睿岱川汽车美容快修系统V8.0");
  EXPECT_EQ(app->dwmessagetitle(), "睿岱川汽车美容快修系统V8.0");
}

TEST_F(Startup, SucceedsConnectsCreatesTheWrapperAndOpensTheSplash) {
  appcore_test::write_settings(dir, settings_text());
  forms::settings().reload();
  appcore_test::make_installation(dir);
  const start_outcome r = start();
  EXPECT_TRUE(r.boxes.empty()) << (r.boxes.empty() ? "" : r.boxes[0].title + ": " + r.boxes[0].text);
  EXPECT_TRUE(r.splash);
  EXPECT_TRUE(r.connected);
  EXPECT_TRUE(r.api);
  EXPECT_TRUE(r.engine_object);
  EXPECT_EQ(r.system_objects, (std::vector<std::string>{"message", "sqlca", "sqlda", "sqlsa", "error"}));
  EXPECT_EQ(r.writes, all_writes);
  // The icon is decoded once the splash is on the screen, and the splash takes it.
  EXPECT_EQ(as_drawn(r.splash_icon), drawn_icon());
  EXPECT_EQ(as_drawn(QApplication::windowIcon().pixmap(256, 256).toImage()), drawn_icon());
  // Closing released the engine object and disconnected; destroy took the system objects.
  EXPECT_FALSE(engine.valid());
  EXPECT_FALSE(forms::sqlca().connected());

  const std::string cwd = forms::current_directory();
  EXPECT_EQ(reg(key_a, "Adaptive Server Anywhere 8.0"), "Installed");
  EXPECT_EQ(reg(key_bc, "Driver"), cwd + "/win32/libsqlite3odbc.so");
  EXPECT_EQ(reg(key_bc, "Setup"), cwd + "/win32/libsqlite3odbc.so");
  EXPECT_EQ(reg(key_d, "vnkqxmr80demo"), "Adaptive Server Anywhere 8.0");
  EXPECT_EQ(reg(key_e, "Path"), cwd);
  EXPECT_EQ(reg(key_fj, "driver"), cwd + "/win32/libsqlite3odbc.so");
  EXPECT_EQ(reg(key_fj, "start"), cwd + "/win32/libsqlite3.so.0 -Q -c 8m");
  EXPECT_EQ(reg(key_fj, "autostop"), "yes");
  EXPECT_EQ(reg(key_fj, "DataBaseFile"), cwd + "/vnkqxmr80demo.db");
  EXPECT_EQ(reg(key_fj, "DataBaseName"), "vnkqxmr80demo");
  EXPECT_EQ(reg(key_fj, "Database"), cwd + "/vnkqxmr80demo.db");
  EXPECT_EQ(reg(key_fj, "NoCreat"), "1");

  // The connection parameters come from the settings; the account is in them, nowhere else.
  const std::string dbparm = forms::sqlca().dbparm;
  EXPECT_EQ(forms::sqlca().dbms, "odbc");
  EXPECT_EQ(forms::sqlca().database, "vnkqxmr80demo");
  EXPECT_EQ(dbparm, "connectstring='dsn=vnkqxmr80demo;databasename=vnkqxmr80demo;databasefile=" + cwd +
                        "/vnkqxmr80demo.db;uid=" + uid + ";pwd=" + pwd + "'");

  // The registered data source works through the driver manager by its name alone.
  forms::transaction t;
  t.dbms = "odbc";
  t.database = "vnkqxmr80demo";
  ASSERT_EQ(t.connect(), 0) << t.sqlerrtext();
  long tables = 0;
  EXPECT_EQ(t.select_into("select count(*) from VN_qxqp_qipei_KC_kucun_main", {forms::into(tables)}), 0)
      << t.sqlerrtext();
  t.disconnect();
}

TEST_F(Startup, SecondStartWritesTheSameAndSucceedsAgain) {
  appcore_test::make_installation(dir);
  const start_outcome first = start();
  ASSERT_TRUE(first.splash);
  const std::string odbc_ini = forms::testing::read_file(forms::registry_store_file(forms::registry_store::odbc_user_sources));
  const std::string odbcinst = forms::testing::read_file(forms::registry_store_file(forms::registry_store::odbc_drivers));
  const start_outcome second = start();
  EXPECT_TRUE(second.boxes.empty());
  EXPECT_TRUE(second.splash);
  EXPECT_TRUE(second.connected);
  EXPECT_EQ(second.writes, all_writes);
  EXPECT_EQ(forms::testing::read_file(forms::registry_store_file(forms::registry_store::odbc_user_sources)), odbc_ini);
  EXPECT_EQ(forms::testing::read_file(forms::registry_store_file(forms::registry_store::odbc_drivers)), odbcinst);
}

struct failure_case {
  const char* what;
  bool driver, engine, database;
  std::function<bool(const std::string&, const std::string&)> fail;
  std::string title, text;
  std::vector<std::string> attempted;
};

TEST_F(Startup, EachFailureShowsItsMessageAndNothingAfterIt) {
  const std::string tail = hint + "\r\n" + contact;
  auto key_is = [](std::string k) { return [k](const std::string& key, const std::string&) { return key == k; }; };
  const failure_case cases[] = {
      {"driver missing", false, true, true, {}, "错误", "系统中没有安装SQL Anywhere的驱动程序，系统将终止运行！", {}},
      {"engine missing", true, false, true, {}, "错误", "系统中没有安装SQL Anywhere的驱动程序，系统将终止运行！", {}},
      {"both missing", false, false, true, {}, "错误", "系统中没有安装SQL Anywhere的驱动程序，系统将终止运行！", {}},
      {"driver list refused", true, true, true, key_is(key_a), "错误", "应用程序无法设置ODBC DRIVERS，系统将终止运行！",
       first_writes(1)},
      {"Driver refused: Setup is still tried", true, true, true,
       [](const std::string& k, const std::string& n) { return k == key_bc && n == "Driver"; }, "错误",
       "应用程序无法设置ODBCINST.INI，系统将终止运行！" + tail, first_writes(3)},
      {"only Setup refused", true, true, true,
       [](const std::string& k, const std::string& n) { return k == key_bc && n == "Setup"; }, "错误",
       "应用程序无法设置ODBCINST.INI，系统将终止运行！" + tail, first_writes(3)},
      {"data source list refused", true, true, true, key_is(key_d), "错误",
       "应用程序无法设置ODBC DATA SOURCE名称，系统将终止运行！" + tail, first_writes(4)},
      {"application path refused", true, true, true, key_is(key_e), "错误",
       "应用程序无法获取安装路径名，系统将终止运行！" + tail, first_writes(5)},
      {"first user value refused: the others are still written", true, true, true,
       [](const std::string& k, const std::string& n) { return k == key_fj && n == "driver"; }, "错误",
       "应用程序无法设置ODBC.INI细节，系统将终止运行！" + tail, all_writes},
      {"every user value refused", true, true, true, key_is(key_fj), "错误",
       "应用程序无法设置ODBC.INI细节，系统将终止运行！" + tail, all_writes},
      {"database file missing", true, true, false, {}, "系统错误！", "", all_writes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder of its own for every case.
    const fs::path case_dir = dir / ("case_" + std::to_string(&c - cases));
    fs::create_directories(case_dir);
    ASSERT_EQ(chdir(case_dir.c_str()), 0);
    appcore_test::write_settings(case_dir, settings_text());
    forms::settings().reload();
    appcore_test::link_database_files(case_dir, c.driver, c.engine);
    if (c.database) appcore_test::build_database_file(case_dir / "vnkqxmr80demo.db");
    QApplication::setWindowIcon(QIcon());

    const start_outcome r = start(c.fail);
    ASSERT_EQ(r.boxes.size(), 1u);
    // A start that shows no splash still gives its box the program's icon.
    EXPECT_EQ(as_drawn(QApplication::windowIcon().pixmap(256, 256).toImage()), drawn_icon());
    EXPECT_EQ(r.boxes[0].title, c.title);
    if (c.text.empty()) {
      // The connection failure: CR LF after the first sentence, a bare LF before the driver's text,
      // no icon of its own, and no account in it.
      const std::string head = "数据库连接失败！\r\n请配置数据库连接\n";
      EXPECT_EQ(r.boxes[0].text.substr(0, head.size()), head);
      EXPECT_GT(r.boxes[0].text.size(), head.size());
      EXPECT_EQ(r.boxes[0].box_icon, forms::icon::none);
      EXPECT_EQ(r.boxes[0].text.find(pwd), std::string::npos);
      EXPECT_FALSE(fs::exists(case_dir / "vnkqxmr80demo.db"));  // never created
    } else {
      EXPECT_EQ(r.boxes[0].text, c.text);
      EXPECT_EQ(r.boxes[0].box_icon, forms::icon::stop);
    }
    EXPECT_EQ(r.boxes[0].box_buttons, forms::buttons::ok);
    EXPECT_EQ(r.writes, c.attempted);
    EXPECT_FALSE(r.splash);
    EXPECT_FALSE(g_api.valid());
    EXPECT_FALSE(forms::sqlca().connected());
    // Every write asks the hook first, so what was not attempted was not written. Without the
    // files nothing at all is made in the folder.
    if (c.attempted.empty()) {
      EXPECT_FALSE(fs::exists(case_dir / "repairdesk-registry.ini"));
      EXPECT_FALSE(fs::exists(case_dir / "odbc"));
    }
  }
}

TEST_F(Startup, OnlySetupRefusedLeavesDriverWritten) {
  appcore_test::make_installation(dir);
  const start_outcome r = start([](const std::string& k, const std::string& n) { return k == key_bc && n == "Setup"; });
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(reg(key_bc, "Driver"), forms::current_directory() + "/win32/libsqlite3odbc.so");
  EXPECT_EQ(reg(key_bc, "Setup"), std::nullopt);
  EXPECT_EQ(reg(key_d, "vnkqxmr80demo"), std::nullopt);
}

TEST_F(Startup, TheCurrentDirectoryDecidesEveryPath) {
  // The process started in the installation folder, which has no installation; start-up runs from
  // another folder, before anything of this process has looked at the ODBC files or the settings.
  const fs::path other = dir / "elsewhere" / "shop";
  appcore_test::write_settings(other, settings_text());
  appcore_test::make_installation(other);
  ASSERT_EQ(chdir(other.c_str()), 0);
  const start_outcome r = start();
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_TRUE(r.splash);
  EXPECT_TRUE(r.connected);
  const std::string cwd = forms::current_directory();
  EXPECT_EQ(fs::path(cwd), fs::canonical(other));
  EXPECT_EQ(reg(key_bc, "Driver"), cwd + "/win32/libsqlite3odbc.so");
  EXPECT_EQ(reg(key_e, "Path"), cwd);
  EXPECT_EQ(reg(key_fj, "DataBaseFile"), cwd + "/vnkqxmr80demo.db");
  EXPECT_TRUE(fs::exists(other / "repairdesk-registry.ini"));
  EXPECT_FALSE(fs::exists(dir / "repairdesk-registry.ini"));
  EXPECT_FALSE(fs::exists(dir / "vnkqxmr80demo.db"));
}

TEST_F(Startup, DriverAndEngineComeFromTheSettings) {
  // Files of other names, named by the settings relative to the folder, letter case ignored.
  appcore_test::write_settings(dir, "[database]\nodbc_driver = lib\\Driver.so\ndb_engine = lib/engine.so\n");
  forms::settings().reload();
  fs::create_directories(dir / "LIB");
  fs::create_symlink(forms::testing::sqlite_driver(), dir / "LIB" / "driver.so");
  fs::create_symlink(appcore_test::sqlite_engine_library(), dir / "LIB" / "engine.so");
  appcore_test::build_database_file(dir / "vnkqxmr80demo.db");
  const start_outcome r = start();
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_TRUE(r.connected);
  const std::string cwd = forms::current_directory();
  EXPECT_EQ(reg(key_bc, "Driver"), cwd + "/LIB/driver.so");
  EXPECT_EQ(reg(key_fj, "start"), cwd + "/LIB/engine.so -Q -c 8m");
}

// ---- The program itself --------------------------------------------------------------------------

using appcore_test::run_program;
using appcore_test::run_result;

TEST(Program, InAnEmptyFolderLogsTheDriverMessageAndEnds) {
  const fs::path empty = forms::testing::install_dir() / "empty";
  fs::create_directories(empty);
  const run_result r = run_program(empty, {});
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_EQ(r.log.size(), 1u);
  EXPECT_EQ(r.log[0], (std::vector<std::string>{"messagebox", "错误", "系统中没有安装SQL Anywhere的驱动程序，系统将终止运行！",
                                                "stop", "ok"}));
  EXPECT_TRUE(fs::is_empty(empty));  // nothing written there
}

TEST(Program, InADemoInstallationOpensTheSplash) {
  const fs::path shop = forms::testing::install_dir() / "shop";
  appcore_test::make_installation(shop, true);
  const run_result r = run_program(shop, {"FORMS_EXIT_ON=open:w_splash_mr"});
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_FALSE(r.log.empty());
  EXPECT_EQ(r.log[0], (std::vector<std::string>{"open", "w_splash_mr", ""}));
  for (const auto& line : r.log) EXPECT_NE(line[0], "messagebox");
}

// A path the program cannot write: for a user, its permission bits; for root, who writes past
// them, a read-only mount of its own in a mount namespace of the program's (the test's own view
// of the files stays as it is).
struct read_only_path {
  QStringList wrapper;  // for run_program
  std::string why_not;  // when it cannot be made here
  std::vector<fs::path> chmodded;

  explicit read_only_path(const fs::path& p) {
    if (::geteuid() != 0) {
      for (const fs::path& q : {p, p / "odbc"}) {
        std::error_code ec;
        if (!fs::exists(q, ec)) continue;
        fs::permissions(q, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        chmodded.push_back(q);
      }
      return;
    }
    QProcess probe;
    probe.start("unshare", {"-m", "true"});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
      why_not = "no mount namespace for a read-only mount here";
      return;
    }
    wrapper = {"unshare", "-m", "sh", "-c", "mount --bind -o ro \"$0\" \"$0\" && exec \"$1\"",
               QString::fromStdString(p.string())};
  }
  ~read_only_path() {
    for (const fs::path& q : chmodded) fs::permissions(q, fs::perms::owner_write, fs::perm_options::add);
  }
};

TEST(Program, AnInstallationThatCannotBeWrittenOrADatabaseFolderIsNamedWithItsCause) {
  const std::string connect_head = "数据库连接失败！\r\n请配置数据库连接\n";
  struct fault_case {
    const char* what;
    std::string made_read_only;  // relative to the installation; "" for none
    bool database_is_a_folder;
    std::string title, head;     // the box; its text starts with `head`
    std::string tail;            // and ends with it ("" for the cause of a read-only path)
    bool started_before = false; // the installation started once before it was made read-only
  };
  const fault_case cases[] = {
      {"the database file can only be read", "vnkqxmr80demo.db", false, "系统错误！",
       connect_head + "数据库文件“SHOP/vnkqxmr80demo.db”不能写入：", "。任何单据都无法保存。"},
      {"the installation folder can only be read", ".", false, "错误",
       "应用程序无法设置ODBC DRIVERS，系统将终止运行！\r\n文件夹“SHOP", "。"},
      // Every value is already there: none needs writing, and still the start stops where a write would fail.
      {"the installation folder can only be read at its second start", ".", false, "错误",
       "应用程序无法设置ODBC DRIVERS，系统将终止运行！", "", true},
      {"the database path is a folder", "", true, "系统错误！", connect_head,
       "\n数据库文件“SHOP/vnkqxmr80demo.db”是一个文件夹，不是数据库文件。"},
  };
  int n = 0;
  for (const fault_case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path shop = forms::testing::install_dir() / ("fault_" + std::to_string(++n));
    appcore_test::make_installation(shop, true);
    const auto in_shop = [&](std::string t) {
      for (std::size_t at; (at = t.find("SHOP")) != std::string::npos;) t.replace(at, 4, shop.string());
      return t;
    };
    if (c.database_is_a_folder) {
      fs::remove(shop / "vnkqxmr80demo.db");
      fs::create_directory(shop / "vnkqxmr80demo.db");
    }
    if (c.started_before) {
      const run_result first = run_program(shop, {"FORMS_EXIT_ON=open:w_splash_mr"});
      ASSERT_FALSE(first.log.empty());
      ASSERT_EQ(first.log[0], (std::vector<std::string>{"open", "w_splash_mr", ""}));
    }
    std::optional<read_only_path> ro;
    if (!c.made_read_only.empty()) {
      ro.emplace(fs::weakly_canonical(shop / c.made_read_only));
      if (!ro->why_not.empty()) GTEST_SKIP() << ro->why_not;
    }
    const run_result r = run_program(shop, {}, ro ? ro->wrapper : QStringList{});
    ro.reset();
    EXPECT_EQ(r.exit_code, 0);
    ASSERT_EQ(r.log.size(), 1u) << "the box, and nothing after it";
    ASSERT_GE(r.log[0].size(), 3u);
    EXPECT_EQ(r.log[0][0], "messagebox");
    EXPECT_EQ(r.log[0][1], c.title);
    const std::string text = r.log[0][2], head = forms::automation::escape_field(in_shop(c.head)),
                      tail = forms::automation::escape_field(in_shop(c.tail));
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  }
}

// A start without ODBCSYSINI writes and reads its data source in its own folder, never in the
// machine's ODBC files (other programs on the machine may change those at any time: what is
// looked for there is this installation's database).
TEST(Program, AStartWithoutOdbcFoldersLeavesTheMachinesOdbcFilesAlone) {
  const fs::path shop = forms::testing::install_dir() / "shop";
  appcore_test::make_installation(shop, true);
  const run_result r = run_program(shop, {"FORMS_EXIT_ON=open:w_splash_mr"});
  for (const char* f : {"/etc/odbc.ini", "/etc/odbcinst.ini"})
    EXPECT_EQ(forms::testing::read_file(f).find(shop.string()), std::string::npos) << f;
  EXPECT_NE(forms::testing::read_file(shop / "odbc" / "odbcinst.ini").find(shop.string()), std::string::npos)
      << "the driver is registered in the installation's own folder";
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_FALSE(r.log.empty());
  EXPECT_EQ(r.log[0], (std::vector<std::string>{"open", "w_splash_mr", ""})) << "connected through its own files";
}

}  // namespace
