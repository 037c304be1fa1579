#pragma once
// Test support shared by every test program.
#include <filesystem>
#include <string>
#include <vector>

namespace forms::testing {

// A fresh folder for this process, holding the installation folder (the current directory) and HOME.
void make_process_folders();
void remove_process_folders();
std::filesystem::path install_dir();
std::filesystem::path home_dir();
// The repository and the build folder (set by CTest; found from the executable otherwise).
std::filesystem::path source_dir();
std::filesystem::path binary_dir();
// Writes a file relative to the installation folder, creating its folders.
void write_file(const std::filesystem::path& relative, const std::string& content);
std::string read_file(const std::filesystem::path& path);

// An event that ends with a unit of work of its own still open has it rolled back and reported by
// the runtime (its error box). In a test such a report is a failure, unless an
// expected_unit_reports lives: then it collects the reports' texts instead.
class expected_unit_reports {
 public:
  expected_unit_reports();
  ~expected_unit_reports();
  expected_unit_reports(const expected_unit_reports&) = delete;
  expected_unit_reports& operator=(const expected_unit_reports&) = delete;
  const std::vector<std::string>& reports() const { return reports_; }
  void clear() { reports_.clear(); }

 private:
  friend void watch_reports();
  std::vector<std::string> reports_;
  expected_unit_reports* outer_;
};
// Installed by the tests' main: turns the runtime's reports into what is said above.
void watch_reports();

// A fresh runtime for the next case (forms::automation::reset_runtime), sqlca disconnected (what
// it held pending rolled back), the FORMS_* variables unset, the installation folder and HOME
// emptied (the current directory again) and the settings read again. The tests' main runs it after
// every test, so a test program also runs whole in one process, as in a debugger, and no case sees
// what an earlier one left.
void reset_runtime();

}  // namespace forms::testing
