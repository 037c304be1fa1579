#pragma once
// The installation's settings: repairdesk.ini in the installation folder (the current directory
// when the settings are first read), INI syntax as ini_document describes. A key or the whole file
// that is missing gives the built-in default:
//
//   [database] server       ""                          "" the database file in the folder;
//                                                       postgresql://host[:port]/dbname a server
//              odbc_driver  "win32/libsqlite3odbc.so"   ODBC driver library (relative: to the folder);
//                                                       with a server, psqlodbcw.so of the system
//              db_engine    "win32/libsqlite3.so.0"     database engine library (file only)
//              uid, pwd     the database account        secrets: never logged or shown
//              password_file  ""                        a file whose first line is the password,
//                                                       readable by its owner only; used over pwd
//              busy_timeout_ms  3000                    how long a statement waits for what another
//                                                       workstation is writing, then fails
//              connect_timeout  15                      seconds the start waits for a server to
//                                                       answer before it says it cannot connect
//   [update]   host         ""                          reachability-test host; "" turns the check off
//              port         80
//   [sms]      gateway      ""                          address of the SMS gateway
//   [desktop]  browser      "xdg-open"                  program that opens web addresses
//              help_viewer  "xdg-open"                  program that opens the help
//   [web]      site         ""                          the vendor's web site (http:// or https://);
//                                                       "" leaves its links to the support sentence
//   [text]     support_contact                          the sentence that tells whom to ask for help
//              support_address  ""                      the vendor's support address, after it
//
// Other keys are read with get(). Nothing here lists or dumps values, so no secret can leak through
// a generic "show the settings"; code that logs a setting asks is_secret() first.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "forms/sys/ini_document.h"

namespace forms {

class installation_settings {
 public:
  // Reads the file again from the current directory (which becomes the installation folder).
  void reload();

  // The value in the file, else the built-in default of a key listed above, else "".
  std::string get(std::string_view section, std::string_view key) const;
  // The value in the file, else `default_value`.
  std::string get(std::string_view section, std::string_view key, std::string_view default_value) const;
  // A whole number; `default_value` when the key is missing or not a number.
  long get_long(std::string_view section, std::string_view key, long default_value) const;
  // get(section, key) as a file: a relative path is taken from the installation folder (letter case
  // ignored, see resolve_path). nullopt when the value is empty.
  std::optional<std::filesystem::path> path(std::string_view section, std::string_view key) const;

  std::string odbc_driver() const { return get("database", "odbc_driver"); }
  std::string db_engine() const { return get("database", "db_engine"); }
  std::string uid() const { return get("database", "uid"); }
  std::string pwd() const { return get("database", "pwd"); }
  std::string update_host() const { return get("update", "host"); }
  // 1 … 65535; the default 80 for anything else.
  int update_port() const;
  std::string sms_gateway() const { return get("sms", "gateway"); }
  // The programs; an empty value gives the default "xdg-open".
  std::string browser() const;
  std::string help_viewer() const;
  std::string web_site() const { return get("web", "site"); }
  std::string support_contact() const { return get("text", "support_contact"); }
  std::string support_address() const { return get("text", "support_address"); }

  std::filesystem::path installation_folder() const;
  std::filesystem::path file() const;  // the settings file (it may not exist)
  bool file_found() const;

 private:
  friend installation_settings& settings();
  installation_settings() = default;
  void load_locked() const;
  void ensure_loaded_locked() const {
    if (!loaded_) load_locked();
  }

  // Read on first use, hence mutable.
  mutable std::mutex mutex_;
  mutable bool loaded_ = false;
  mutable bool found_ = false;
  mutable std::filesystem::path folder_;
  mutable std::filesystem::path file_;
  mutable ini_document doc_;
};

// The settings of this installation, read on first use.
installation_settings& settings();

// Whether a setting of that name must never be logged or shown: uid, and every name that holds
// "pwd", "password", "passwd" or "secret" (letter case ignored).
bool is_secret(std::string_view key);

// The file name of the settings, and the built-in default of a listed key ("" for others).
inline constexpr std::string_view settings_file_name = "repairdesk.ini";
std::string_view settings_default(std::string_view section, std::string_view key);

}  // namespace forms
