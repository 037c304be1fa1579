#pragma once
// A demo installation for the start-up screens' and the frames' tests: the installation folder of
// the test process with the pictures of assets/install, the driver and engine links under win32/
// as scripts/install-demo makes them, the demo database built at libsodium's minimum cost, sqlca
// connected to it, and the toolbars' drawing wrapper g_api. A recording "browser" notes every page
// the program opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QPoint>

namespace forms {
class datawindow;
class window;
}
class w_back_splash_mr;

namespace frame_test {

namespace fs = std::filesystem;

// The installation's files (pictures) copied into `dir`.
void copy_assets(const fs::path& dir);
// win32/libsqlite3odbc.so and win32/libsqlite3.so.0 in `dir`.
void link_database_files(const fs::path& dir);
// Builds the database file from the schema, with the demo data when `demo`.
void build_database(const fs::path& file, bool demo = true);
// Connects sqlca to a database file (a DSN-less connection); fails the test when it cannot.
void connect_sqlca(const fs::path& file);
// Fills `dir` with scripts/install-demo, as a shop's installation is made (its shipped settings,
// its demo database).
void install_demo(const fs::path& dir);
// Puts a recording "xdg-open" first in PATH, so that the shipped settings' URL handler notes the
// addresses it is given (browsed() reads them).
void record_url_handler();
// The file the recording browsers write.
fs::path browser_log();
// Writes repairdesk.ini in the installation folder (the recording browser is added) and reads it.
void write_settings(const std::string& text = {});
// The addresses the program opened in the web browser so far, sorted (each opens on its own, so
// they may come in any order); waits up to `wait_ms` for `count` of them.
std::vector<std::string> browsed(std::size_t count = 0, int wait_ms = 5000);
// Signs an operator in as the sign-in window does.
void sign_in(const std::string& code, const std::string& name);
// Signs the operator in and opens the main frame at 1366×768 with its home sheet; the home sheet,
// or nullptr (the test has failed) when either does not open.
w_back_splash_mr* open_home_sheet(const std::string& code, const std::string& name);
// The open windows of a class (sheets included), in the order they opened.
std::vector<forms::window*> windows_of(const std::string& class_name);
// The centre of a drawn object, column or computed field of a grid in its viewport's pixels:
// objects outside the detail band from the top of the view, detail objects in row `row`.
QPoint object_centre(forms::datawindow& dw, const std::string& name, long row = 0);
// A click there, as the user's mouse makes it, and the events it leads to.
void click(forms::datawindow& dw, const std::string& name, long row = 0);
// Runs one statement on sqlca and commits it; fails the test when it fails.
void exec(const std::string& sql);

// Each case: a demo installation in the current folder, sqlca connected, no operator signed in.
class demo_test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  fs::path dir;
};

}  // namespace frame_test
