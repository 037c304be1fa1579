#include "appcore/app/appcore.h"

#include <unistd.h>

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "appcore/app/database_server.h"
#include "appcore/globals/globals.h"
#include "forms/core/object.h"
#include "forms/sql/transaction.h"
#include "forms/sys/paths.h"
#include "forms/sys/private_file.h"
#include "forms/sys/registry.h"
#include "forms/sys/settings.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/start_wait.h"
#include "forms/ui/window.h"
#include "toolbar/qdx_nvo_api.h"
#include "win32/win32.h"

FORMS_REGISTER(appcore, nonvisual);

namespace {

constexpr std::string_view driver_name = "Adaptive Server Anywhere 8.0";
constexpr std::string_view data_source = "vnkqxmr80demo";
constexpr std::string_view engine_options = " -Q -c 8m";

constexpr std::string_view key_driver_list = "HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBCINST.INI\\ODBC Drivers";
constexpr std::string_view key_driver = "HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBCINST.INI\\Adaptive Server Anywhere 8.0";
constexpr std::string_view key_source_list = "HKEY_LOCAL_MACHINE\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources";
constexpr std::string_view key_app_path =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\vnkqxmr80demo";
constexpr std::string_view key_user_source = "HKEY_current_user\\software\\odbc\\odbc.ini\\vnkqxmr80demo";

constexpr std::string_view admin_hint =
    "如果你的系统是Windwos7,Windwos8,windows10系统，请点本软件桌面快捷方式，选择以管理员身份运行即可";

// A box of the start, with the program's icon.
void start_box(const std::string& title, const std::string& text, forms::icon symbol) {
  if (auto* app = dynamic_cast<appcore*>(forms::current_application())) app->show_program_icon();
  forms::messagebox(title, text, symbol);
}

void error_box(const std::string& text) { start_box("错误", text, forms::stop_sign); }

// The sentence of a failed registration, the administrator hint and, on a line of its own, whom to
// ask.
std::string with_hint(std::string_view sentence) {
  return std::string(sentence) + std::string(admin_hint) + "\r\n" + forms::settings().support_contact();
}

// The sentence of a failure that is not a registration's, and whom to ask.
std::string with_contact(std::string_view sentence) {
  return std::string(sentence) + "\r\n" + forms::settings().support_contact();
}

std::string password_file_problem(forms::private_file_status st, const std::string& file) {
  switch (st) {
    case forms::private_file_status::unsafe:
      return "数据库密码文件" + file + "可被其他用户读取，系统将终止运行！请将它设为只有本人可读（chmod 600）。";
    case forms::private_file_status::missing:
      return "找不到数据库密码文件" + file + "，系统将终止运行！";
    default:
      return "无法读取数据库密码文件" + file + "，系统将终止运行！";
  }
}

// A setting naming a file, taken from `folder` when relative (letter case ignored, as the
// Windows file system does); nullopt when it names nothing.
std::optional<std::filesystem::path> file_setting(const std::string& value, const std::string& folder) {
  if (value.empty() || folder.empty()) return std::nullopt;
  return forms::resolve_path(value, folder);
}

bool is_file(const std::optional<std::filesystem::path>& p) {
  std::error_code ec;
  return p && std::filesystem::is_regular_file(*p, ec);
}

std::string write_error_text(int err) {
  switch (err) {
    case EROFS: return "所在的磁盘或文件系统是只读的";
    case EACCES:
    case EPERM: return "没有写入的权限";
    case ENOSPC: return "磁盘已满";
    default: return std::strerror(err);
  }
}

// Why `file` cannot be written (the file, or the nearest folder that exists, where it would be
// made), as a sentence; "" when nothing stops it.
std::string write_cause(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path p = file;
  while (!std::filesystem::exists(p, ec) && p.has_parent_path() && p != p.parent_path()) p = p.parent_path();
  if (p.empty() || ::access(p.c_str(), W_OK) == 0) return {};
  const int err = errno;
  return std::string(std::filesystem::is_directory(p, ec) ? "文件夹“" : "文件“") + p.string() +
         "”不能写入：" + write_error_text(err) + "。";
}

// The cause of a failed registry write (the file it goes to), on a line after the box's text.
std::string registry_cause(std::string_view key) {
  const std::filesystem::path file = forms::registry_store_file(forms::locate_registry_key(key).store);
  const std::string cause = file.empty() ? std::string() : write_cause(file);
  return cause.empty() ? cause : "\r\n" + cause;
}

// A database file the driver could not open: what is at its place instead.
std::string database_file_cause(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return "\n数据库文件“" + path + "”是一个文件夹，不是数据库文件。";
  if (!std::filesystem::exists(path, ec)) return "\n数据库文件“" + path + "”不存在。";
  return {};
}

// The driver's text without the account it names (the server's `for user "…"`, `role "…"`); a
// database of the same name keeps its name.
std::string without_account(std::string text, const std::string& uid) {
  if (uid.empty()) return text;
  const std::string quoted = "\"" + uid + "\"";
  for (const std::string& named : {" for user " + quoted, ", user " + quoted, " " + quoted + " does not exist"}) {
    for (std::size_t at; (at = text.find(named)) != std::string::npos;)
      text.replace(at, named.size(), named.ends_with("does not exist") ? " does not exist" : "");
  }
  return text;
}


// The connection string as a DBParm text between single quotes ('' stands for one quote).
std::string dbparm_quoted(const std::string& cs) {
  std::string out;
  for (char c : cs) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

// [database] connect_timeout: seconds; 0, a negative or an unreadable value is the default.
long connect_timeout_seconds() {
  const long s = forms::settings().get_long("database", "connect_timeout", 15);
  return s > 0 ? std::min(s, 3600L) : 15;
}

// The user's data source of a database server: the driver, where the server is, and the options
// the runtime relies on.
std::vector<std::pair<std::string, std::string>> server_source_values(const std::string& driver,
                                                                      const appcore_db::database_server& server) {
  return {
      {"driver", driver},
      {"Servername", server.host},
      {"Port", std::to_string(server.port)},
      {"Database", server.database},
      // A failed statement undoes itself only, so a unit of work goes on after it.
      {"Protocol", "7.4-2"},
      // Text is UTF-8 from the first statement on, whatever the server's or the locale's default.
      {"ConnSettings", "SET client_encoding TO 'UTF8'"},
      // A server that does not answer ends the start after a while, not after the network's own
      // two minutes.
      {"pqopt", "connect_timeout=" + std::to_string(connect_timeout_seconds())},
      // The driver's own logs write every statement into /tmp: off, whatever its package's
      // template says.
      {"CommLog", "0"},
      {"Debug", "0"},
  };
}

}  // namespace

appcore::appcore() {
  set_appname("appcore");
  set_displayname("睿岱川汽车美容快修系统V8.0");
  set_dwmessagetitle("睿岱川汽车美容快修系统V8.0");
  set_microhelpdefault("睿岱川汽车美容快修系统V8.0");
  set_toolbarframetitle("睿岱川汽车美容快修系统V8.0");
  set_toolbarsheettitle("睿岱川汽车美容快修系统V8.0");
  set_toolbarpopmenutext("睿岱川汽车美容快修系统V8.0");
  // The program's own icon, for its windows and message boxes.
  // The program's own icon is decoded once the splash is shown (show_program_icon): the splash has
  // no title bar to show it in.
}

void appcore::show_program_icon() {
  if (icon().empty()) set_icon(":/repairdesk/repairdesk.png");
}

void appcore::on_create() {
  set_appname("appcore");
  create_system_objects();  // message, sqlca, sqlda, sqlsa, error
  init_setting_globals();
}

void appcore::on_destroy() {
  destroy_system_objects();  // sqlca, sqlda, sqlsa, error, message
}

void appcore::on_open(const std::string& commandline) {
  engine = forms::create<u_engine>().release();

  const std::string ls_location = forms::current_directory();
  const forms::installation_settings& s = forms::settings();
  // An installation on a database server names it; otherwise the database file is in the folder.
  std::optional<appcore_db::database_server> server;
  if (const std::string text = s.get("database", "server"); text.find_first_not_of(" \t") != std::string::npos) {
    server = appcore_db::parse_database_server(text);
    if (!server) {
      error_box(with_contact("设置文件repairdesk.ini中[database] server的值无效，应为postgresql://主机[:端口]/数据库名，"
                             "系统将终止运行！"));
      return;
    }
  }
  // The server needs its ODBC driver only; the embedded database its driver and engine.
  const auto driver = file_setting(
      server ? s.get("database", "odbc_driver", appcore_db::postgresql_odbc_driver) : s.odbc_driver(), ls_location);
  const auto engine_file = server ? std::nullopt : file_setting(s.db_engine(), ls_location);
  if (!is_file(driver) || (!server && !is_file(engine_file))) {
    error_box("系统中没有安装SQL Anywhere的驱动程序，系统将终止运行！");
    return;
  }
  // The driver manager reads where its files are once, at its first call; a start that stops
  // before this point leaves the folder as it was.
  forms::prepare_odbc_environment();

  const std::string ls_driver = driver->string();

  // The driver list and the driver.
  if (forms::registry_set(key_driver_list, driver_name, "Installed") != 1) {
    error_box("应用程序无法设置ODBC DRIVERS，系统将终止运行！" + registry_cause(key_driver_list));
    return;
  }
  const int answer1 = forms::registry_set(key_driver, "Driver", ls_driver);
  const int answer2 = forms::registry_set(key_driver, "Setup", ls_driver);
  if (answer1 != 1 || answer2 != 1) {
    error_box(with_hint("应用程序无法设置ODBCINST.INI，系统将终止运行！") + registry_cause(key_driver));
    return;
  }

  // The data source list.
  if (forms::registry_set(key_source_list, data_source, driver_name) != 1) {
    error_box(with_hint("应用程序无法设置ODBC DATA SOURCE名称，系统将终止运行！") + registry_cause(key_source_list));
    return;
  }

  // The installation folder under the application-path key.
  const std::string app_path = forms::current_directory();
  if (forms::registry_set(key_app_path, "Path", app_path) != 1) {
    error_box(with_hint("应用程序无法获取安装路径名，系统将终止运行！") + registry_cause(key_app_path));
    return;
  }

  // The user's data source: all values are written before any result is looked at.
  std::vector<std::pair<std::string, std::string>> user_values;
  std::string odbcstr = "dsn=" + std::string(data_source);
  std::string db_path;  // the database file, without a server
  if (server) {
    user_values = server_source_values(ls_driver, *server);
  } else {
    const auto db_file = forms::resolve_path(std::string(data_source) + ".db", app_path);
    db_path = db_file ? db_file->string() : app_path + "/" + std::string(data_source) + ".db";
    const std::string ls_start = engine_file->string() + std::string(engine_options);
    // Database and NoCreat are what the SQLite driver opens the file by (and never creates a
    // missing one).
    user_values = {
        {"driver", ls_driver},        {"start", ls_start},
        {"autostop", "yes"},          {"DataBaseFile", db_path},
        {"DataBaseName", std::string(data_source)},
        {"Database", db_path},        {"NoCreat", "1"},
    };
    odbcstr += ";databasename=" + std::string(data_source) + ";databasefile=" + forms::connection_string_value(db_path);
  }
  bool all_written = true;
  for (const auto& [name, data] : user_values)
    if (forms::registry_set(key_user_source, name, data) != 1) all_written = false;
  if (!all_written) {
    error_box(with_hint("应用程序无法设置ODBC.INI细节，系统将终止运行！") + registry_cause(key_user_source));
    return;
  }

  // The account: the password from its own file when the installation keeps it there.
  std::string password = s.pwd();
  if (auto file = s.path("database", "password_file")) {
    const forms::private_file_status st = forms::read_private_line(*file, password);
    if (st != forms::private_file_status::ok) {
      error_box(with_contact(password_file_problem(st, file->string())));
      return;
    }
  }
  forms::transaction& t = forms::sqlca();
  t.dbms = "odbc";
  t.database = std::string(data_source);
  t.dbparm = "connectstring='" +
             dbparm_quoted(odbcstr + ";uid=" + forms::connection_string_value(s.uid()) + ";pwd=" + forms::connection_string_value(password)) + "'";
  const std::string connect_failed = "数据库连接失败！\r\n请配置数据库连接\n";
  // A server may take up to [database] connect_timeout to answer: meanwhile the start says so.
  std::optional<forms::start_wait> waiting;
  if (server) {
    show_program_icon();
    waiting.emplace("正在连接数据库服务器，请稍候……");
  }
  if (t.connect() != 0) {
    waiting.reset();
    start_box("系统错误！",
                      connect_failed + without_account(t.sqlerrtext(), s.uid()) +
                          (db_path.empty() ? std::string() : database_file_cause(db_path)),
                      forms::icon::none);
    return;
  }
  // A database file that can only be read would refuse the first save: nothing typed may be lost.
  if (!db_path.empty()) {
    if (const std::string cause = write_cause(db_path); !cause.empty()) {
      t.disconnect();
      start_box("系统错误！", connect_failed + "数据库" + cause + "任何单据都无法保存。", forms::icon::none);
      return;
    }
  }
  // A database that does not hold the system's tables (a new server database that was never set
  // up, an empty file) cannot be signed in to.
  long operators = 0;
  const int schema = t.select_into("SELECT count(*) FROM ac_operator WHERE 1 = 0", {forms::into(operators)});
  waiting.reset();
  if (schema != 0) {
    const std::string why = t.sqlerrtext();
    t.disconnect();
    start_box("系统错误！", connect_failed + "数据库中没有本系统的数据表，请先建立数据库。\n" + why,
                      forms::icon::none);
    return;
  }

  // Before any owner-drawn control paints, and before the toolbar classes draw through g_api.
  win32::install();
  g_api = forms::create<qdx_nvo_api>().release();

  // The splash waits in a loop of its own until the sign-in takes over: the icon comes in that
  // loop, once the splash is on the screen.
  QTimer::singleShot(0, qApp, [self = anchor_ptr(), this] {
    if (self->self) show_program_icon();
  });
  forms::open("w_splash_mr");
}

void appcore::on_close() {
  if (engine) forms::destroy_object(engine.get());
  forms::sqlca().disconnect();
}
