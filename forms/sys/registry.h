#pragma once
// The Windows registry, as far as the system writes it.
//
// Key roots match without regard to letter case and may be abbreviated (HKEY_LOCAL_MACHINE or HKLM,
// HKEY_CURRENT_USER or HKCU, HKEY_CLASSES_ROOT, HKEY_USERS, HKEY_CURRENT_CONFIG); so do the parts
// below them. Where a key lands:
//
//   HKLM\Software\ODBC\ODBCINST.INI\<name>  section [<name>] of the ODBC driver list odbcinst.ini
//                                           ("ODBC Drivers" is the list of installed drivers)
//   HKLM\Software\ODBC\ODBC.INI\<name>      section [<name>] of the system data sources, odbc.ini
//                                           ("ODBC Data Sources" lists them)
//   HKCU\Software\ODBC\ODBC.INI\<name>      section [<name>] of the user's data sources
//   anything else                           section [<key>] of the registry file of the
//                                           installation, repairdesk-registry.ini in the current
//                                           directory (root spelled out in capitals, parts
//                                           joined by one "\"; the unnamed value is "@")
//
// The ODBC files are written through the unixODBC installer, so what is written there is what
// the driver manager and the drivers read: a data source written here can be connected to. The
// system files are those of ODBCSYSINI and the user's is that of ODBCINI; prepare_odbc_environment
// points them at the installation and at $HOME.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace forms {

// Sets ODBCSYSINI to the odbc/ folder of the current directory when it is not set, and ODBCINI to
// $HOME/.odbc.ini when it is not set; makes the folder and empty odbcinst.ini and odbc.ini there
// when missing. So no write needs root, installations do not share system entries, and the user's
// data sources follow HOME. Call it once at start, before any ODBC call: the driver manager reads
// ODBCSYSINI once. Later calls change nothing. true when the folder and files are there.
bool prepare_odbc_environment();
// The first half of it: ODBCSYSINI and ODBCINI set as above, and the driver manager told them
// (it keeps the folders of its first call for the process), without making any folder or file.
// Every call into the driver manager comes after it.
void resolve_odbc_folders();

// RegistrySet(key, value_name, data) for a string value: 1 written, -1 failed (an unknown root, a
// key without a part below its root, a value name or data that cannot be stored, a file that cannot
// be written). Missing keys are made. Nothing in the system reads the registry back.
int registry_set(std::string_view key, std::string_view value_name, std::string_view data);

// Reads a value back from where registry_set wrote it; nullopt when it is not there. For tests and
// diagnostics.
std::optional<std::string> registry_get(std::string_view key, std::string_view value_name);

// Where a key is kept.
enum class registry_store { odbc_drivers, odbc_system_sources, odbc_user_sources, registry_file, invalid };
struct registry_location {
  registry_store store = registry_store::invalid;
  std::string section;  // the section in that file
};
registry_location locate_registry_key(std::string_view key);
// The registry file of the installation in the current directory.
inline constexpr std::string_view registry_file_name = "repairdesk-registry.ini";
// The file a store is kept in (after prepare_odbc_environment); empty for `invalid`.
std::filesystem::path registry_store_file(registry_store store);

// Test hook: while set, every write for which the predicate answers true fails (-1) and writes
// nothing. Arguments are as the caller passed them. An empty function clears it.
using registry_write_failure = std::function<bool(std::string_view key, std::string_view value_name)>;
void set_registry_write_failure(registry_write_failure predicate);

}  // namespace forms
