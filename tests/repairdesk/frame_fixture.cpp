/*
 * Builds a throwaway installation, database and recording browser for window tests, and offers
 * helpers that open, click and query. demo_test::SetUp copies the pictures, writes the settings,
 * builds the database file on a connection of its own and then connects the shared sqlca to it;
 * the other helpers work on that connection and on global state such as the operator variables.
 * What the program opens in a browser reaches the tests through a log file that shell scripts
 * append to and browsed() polls.
 */
#include "tests/repairdesk/frame_fixture.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "appcore/globals/globals.h"
#include "db/dbinit/dbinit_lib.h"
#include "forms/sql/transaction.h"
#include "forms/sys/settings.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/dw/definition.h"
#include "forms/dwui/datawindow.h"
#include "forms/ui/units.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/w_back_splash_mr.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "toolbar/qdx_nvo_api.h"
#include "win32/win32.h"

namespace frame_test {

namespace {

std::string sqlite_engine_library() {
  for (const char* p : {"/usr/lib/x86_64-linux-gnu/libsqlite3.so.0", "/usr/lib/aarch64-linux-gnu/libsqlite3.so.0",
                        "/usr/lib/libsqlite3.so.0"})
    if (fs::exists(p)) return p;
  return {};
}

}  // namespace

fs::path browser_log() { return forms::testing::home_dir() / "browsed.txt"; }

void install_demo(const fs::path& dir) {
  const fs::path out = forms::testing::home_dir() / "install-demo.out";
  // The single quotes keep paths with spaces whole in the shell. Output goes to a file so that the
  // assertion below can show it on failure.
  const std::string command = "'" + (forms::testing::source_dir() / "scripts" / "install-demo").string() + "' '" +
                              forms::testing::binary_dir().string() + "' '" + dir.string() + "' > '" + out.string() +
                              "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << forms::testing::read_file(out);
  forms::settings().reload();
}

void record_url_handler() {
  const fs::path bin = forms::testing::home_dir() / "bin";
  fs::create_directories(bin);
  // The stream is a temporary, closed at the end of the statement, so the script is complete
  // before it is made executable.
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << browser_log().string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  // Prepending makes this xdg-open win over a system one for child processes started later. The
  // fallback keeps the standard tools reachable when PATH is unset.
  setenv("PATH", (bin.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}

void copy_assets(const fs::path& dir) {
  const fs::path from = forms::testing::source_dir() / "assets" / "install";
  fs::copy(from, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void link_database_files(const fs::path& dir) {
  fs::create_directories(dir / "win32");
  fs::create_symlink(forms::testing::sqlite_driver(), dir / "win32" / "libsqlite3odbc.so");
  fs::create_symlink(sqlite_engine_library(), dir / "win32" / "libsqlite3.so.0");
}

void build_database(const fs::path& file, bool demo) {
  // Truncating leaves an empty file, which SQLite takes as a new database, so nothing from an
  // earlier build remains.
  std::ofstream(file, std::ios::binary | std::ios::trunc).flush();
  forms::transaction t;
  t.dbms = "odbc";
  t.dbparm = "connectstring='Driver=" + forms::testing::sqlite_driver() + ";Database=" + file.string() + "'";
  ASSERT_EQ(t.connect(), 0) << t.sqlerrtext();
  std::string error;
  ASSERT_EQ(dbinit::build_database(t, {demo, true}, &error), 0) << error;
  t.disconnect();
}

void connect_sqlca(const fs::path& file) {
  forms::transaction& t = forms::sqlca();
  t.dbms = "odbc";
  // NoCreat=1 keeps the driver from creating a missing file, so a wrong path fails here rather
  // than giving an empty database. build_database connects without it.
  t.dbparm = "connectstring='Driver=" + forms::testing::sqlite_driver() + ";Database=" + file.string() + ";NoCreat=1'";
  ASSERT_EQ(t.connect(), 0) << t.sqlerrtext();
}

void write_settings(const std::string& text) {
  const fs::path script = forms::testing::home_dir() / "browser.sh";
  std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << browser_log().string() << "'\n";
  // text follows the browser key, so bare keys at its start fall under [desktop], and it may then
  // open sections of its own.
  std::ofstream(forms::testing::install_dir() / "repairdesk.ini")
      << "[desktop]\nbrowser = /bin/sh " << script.string() << "\n"
      << text << "\n";
  forms::settings().reload();
}

// Rereads the whole log about every 20 ms until it holds count lines or the time is up. A count of
// 0 returns at once with whatever is there; with count 2 and one address logged, the one line
// comes back after wait_ms, so the caller has to check the size.
std::vector<std::string> browsed(std::size_t count, int wait_ms) {
  std::vector<std::string> lines;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    lines.clear();
    std::ifstream in(browser_log());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() >= count || std::chrono::steady_clock::now() >= until) {
      std::sort(lines.begin(), lines.end());
      return lines;
    }
    QThread::msleep(20);
  }
}

void sign_in(const std::string& code, const std::string& name) {
  gs_operid = code;
  gs_employee_no = code;
  gs_opername = name;
}

w_back_splash_mr* open_home_sheet(const std::string& code, const std::string& name) {
  sign_in(code, name);
  auto frame = forms::open<w_main_navig_mr>();
  EXPECT_TRUE(frame.valid());
  if (!frame.valid()) return nullptr;
  // The window state is cleared first, since a maximized window would not keep the geometry set
  // next.
  frame->widget()->setWindowState(Qt::WindowNoState);
  frame->widget()->setGeometry(0, 0, 1366, 768);
  auto home = forms::last_instance<w_back_splash_mr>();
  EXPECT_TRUE(home.valid());
  forms::testing::pump();
  return home.get();
}

std::vector<forms::window*> windows_of(const std::string& class_name) {
  std::vector<forms::window*> r;
  for (forms::window* w : forms::open_windows())
    if (w->classname() == class_name) r.push_back(w);
  return r;
}

// Works in the definition's units and converts to pixels last. Detail rows count from 1 and are
// stacked below the header: with header 100, detail 80 and an object at y 8 of height 64, row 3
// gives 8 + 32 + 100 + 160 = 300. No scroll offset is added, so the view must stand at its top.
QPoint object_centre(forms::datawindow& dw, const std::string& name, long row) {
  const forms::dw_definition& d = dw.engine().definition();
  const forms::dw_geometry* g = nullptr;
  if (const auto* o = d.find_object(name)) g = &o->geo;
  if (const auto* c = d.find_computed(name)) g = &c->geo;
  if (int n = d.column_number(name)) g = &d.columns[static_cast<std::size_t>(n - 1)].geo;
  EXPECT_NE(g, nullptr) << name;
  if (!g) return {};
  int y = g->y + g->height / 2;
  if (g->band == "detail") y += d.bands.header + static_cast<int>(row - 1) * d.bands.detail;
  return {forms::unit_to_pixel_x(g->x + g->width / 2), forms::unit_to_pixel_y(y)};
}

void click(forms::datawindow& dw, const std::string& name, long row) {
  forms::testing::click_at(dw, object_centre(dw, name, row));
  forms::testing::pump();
}

void exec(const std::string& sql) {
  ASSERT_EQ(forms::sqlca().execute(sql), 0) << sql << ": " << forms::sqlca().sqlerrtext();
  ASSERT_EQ(forms::sqlca().commit(), 0) << forms::sqlca().sqlerrtext();
}

void demo_test::SetUp() {
  // The toolbars of the work windows draw through the one drawing wrapper, as the program makes it.
  win32::install();
  // The global keeps the released object, so later cases in the same process reuse it.
  if (!g_api) g_api = forms::create<qdx_nvo_api>().release();
  dir = forms::testing::install_dir();
  copy_assets(dir);
  write_settings();
  // An ASSERT in a helper returns from the helper alone; this wrapper makes SetUp stop as well.
  ASSERT_NO_FATAL_FAILURE(build_database(dir / "vnkqxmr80demo.db"));
  ASSERT_NO_FATAL_FAILURE(connect_sqlca(dir / "vnkqxmr80demo.db"));
  // The drawing wrapper the application object makes at start-up (the order forms' toolbars).
  win32::install();
  if (!g_api) g_api = forms::create<qdx_nvo_api>().release();
}

void demo_test::TearDown() {
  // Windows are closed and their posted events run before the connection they may use goes away.
  forms::testing::close_all_windows();
  forms::testing::pump();
  forms::sqlca().disconnect();
}

}  // namespace frame_test
