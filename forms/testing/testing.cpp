/*
 * Gives a test process its own folder tree and brings the runtime back to a known state between
 * tests. The tree's root is held in g_root, from which the installation and home folders are
 * derived, so make_process_folders has to run before anything that uses those paths. The file also
 * routes the runtime's reports of open units of work, either to the innermost
 * expected_unit_reports or to a test failure.
 */
#include "forms/testing/testing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "forms/core/object.h"
#include "forms/sql/transaction.h"
#include "forms/sys/registry.h"
#include "forms/sys/settings.h"
#include "forms/ui/automation.h"

namespace forms::testing {

namespace {
std::filesystem::path g_root;
expected_unit_reports* g_expected = nullptr;
}  // namespace

// The objects form a stack through outer_: the newest collects the reports and its destructor
// hands over to the one before. They must therefore end in reverse order of creation, as local
// variables do.
expected_unit_reports::expected_unit_reports() : outer_(g_expected) { g_expected = this; }
expected_unit_reports::~expected_unit_reports() { g_expected = outer_; }

void watch_reports() {
  forms::set_report_observer([](const forms::runtime_error& e) {
    // Reports of any other kind are ignored here and do not fail a test.
    if (e.kind() != forms::error_kind::unit_of_work) return;
    if (g_expected) {
      g_expected->reports_.push_back(e.what());
    } else {
      ADD_FAILURE() << "an event left a unit of work open: " << e.what();
    }
  });
}

namespace {
void empty_process_folders() {
  std::error_code ec;
  // Steps out of the installation folder before it is removed. Errors up to the removals are
  // ignored, as the folders do not exist on the first call; failing to create them throws.
  std::filesystem::current_path(g_root, ec);
  std::filesystem::remove_all(install_dir(), ec);
  std::filesystem::remove_all(home_dir(), ec);
  std::filesystem::create_directories(install_dir());
  std::filesystem::create_directories(home_dir());
  setenv("HOME", home_dir().c_str(), 1);
  unsetenv("XDG_CACHE_HOME");
  unsetenv("ODBCSYSINI");
  unsetenv("ODBCINI");
  unsetenv("FORMS_LOG");
  unsetenv("FORMS_ANSWERS");
  unsetenv("FORMS_PRINT_TO");
  unsetenv("FORMS_EXIT_ON");
  unsetenv("FORMS_SCRIPT");
  unsetenv("FORMS_SCRIPT_TIMEOUT");
  // The folder was made anew, so the process has to enter it again even though its path is
  // unchanged.
  std::filesystem::current_path(install_dir());
}
}  // namespace

void make_process_folders() {
  std::string templ = (std::filesystem::temp_directory_path() / "repairdesk-test.XXXXXX").string();
  // mkdtemp replaces the X's in place, so templ holds the real folder name afterwards.
  if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make a temporary folder");
  g_root = templ;
  empty_process_folders();
  // The driver manager fixes its folders at its first call: the installation's, as for every test.
  forms::resolve_odbc_folders();
  // Clears once more after that call, so the first test starts from the same state that
  // reset_runtime leaves for later ones.
  empty_process_folders();
}

void reset_runtime() {
  forms::automation::reset_runtime();
  // Disconnects before the folders are emptied, because a SQLite test database lies in the
  // installation folder. The settings are reloaded last, when files left by the test are gone.
  if (forms::sqlca().connected()) forms::sqlca().disconnect();
  empty_process_folders();
  forms::settings().reload();
}

void remove_process_folders() {
  // An empty root means no folder was made. The variable keeps the folders whatever its value,
  // even an empty one.
  if (g_root.empty() || std::getenv("REPAIRDESK_KEEP_TEST_FOLDERS")) return;
  std::error_code ec;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
  std::filesystem::remove_all(g_root, ec);
}

std::filesystem::path install_dir() { return g_root / "install"; }
std::filesystem::path home_dir() { return g_root / "home"; }

std::filesystem::path source_dir() {
  if (const char* s = std::getenv("REPAIRDESK_SOURCE_DIR")) return s;
  return std::filesystem::path(REPAIRDESK_SOURCE_DIR_DEFAULT);
}

std::filesystem::path binary_dir() {
  if (const char* s = std::getenv("REPAIRDESK_BINARY_DIR")) return s;
  return std::filesystem::path(REPAIRDESK_BINARY_DIR_DEFAULT);
}

void write_file(const std::filesystem::path& relative, const std::string& content) {
  auto p = relative.is_absolute() ? relative : install_dir() / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f << content;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace forms::testing
