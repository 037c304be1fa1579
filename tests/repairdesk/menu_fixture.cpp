/*
 * Opens the main frame on the demo installation and reports how its menu bar and sheets look from
 * outside. menu_case::SetUp adds a recording help viewer to the base installation's settings, and
 * helped() polls the log that viewer writes. listed_under and placement_of read the live Qt
 * actions and geometry, so they reflect events already pumped.
 */
#include "tests/repairdesk/menu_fixture.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <fstream>

#include "forms/core/message.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/controls.h"
#include "forms/ui/menu.h"
#include "forms/ui/units.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/w_main_navig_mr.h"

namespace menu_test {

namespace {

namespace fs = std::filesystem;

fs::path viewer_log() { return forms::testing::home_dir() / "helped.txt"; }

QWindow* qt_window_of(forms::window& w) {
  QWidget* top = w.widget()->window();
  // A widget has no window handle until its native window exists; winId() forces its creation.
  if (!top->windowHandle()) top->winId();
  return top->windowHandle();
}

}  // namespace

std::vector<std::string> helped(std::size_t count, int wait_ms) {
  std::vector<std::string> lines;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    lines.clear();
    std::ifstream in(viewer_log());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Lines keep the order they were logged in, unlike browsed(), which sorts them.
    if (lines.size() >= count || std::chrono::steady_clock::now() >= until) return lines;
    QThread::msleep(20);
  }
}

void write_settings(const std::string& more) {
  const fs::path script = forms::testing::home_dir() / "viewer.sh";
  std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << viewer_log().string() << "'\n";
  // help_viewer comes first so that it falls under the [desktop] section the called function
  // opens, before more can start another.
  frame_test::write_settings("help_viewer = /bin/sh " + script.string() + "\n" + more);
}

int listed_under(forms::window& frame, const forms::window& sheet) {
  forms::menu* bar = frame.menuid();
  if (!bar) return 0;
  // Matches an accelerator number and the full title, such as "&3 Orders". Escaping keeps brackets
  // or dots in a title literal.
  const QRegularExpression listed("^&\\d+ " + QRegularExpression::escape(QString::fromStdString(sheet.title())) + "$");
  for (int i = 1; i <= bar->upper_bound(); ++i) {
    for (QAction* a : bar->item(i)->submenu()->actions())
      if (a->isCheckable() && listed.match(a->text()).hasMatch()) return i;
  }
  return 0;
}

int placement_of(forms::window& frame, const forms::window& sheet) {
  const QRect at = sheet.widget()->geometry();
  // Tested first, so a sheet filling the area counts as layered even if its own position is also
  // the top left corner.
  if (at == frame.mdi_client()->area()->viewport()->rect()) return 1;
  const QRect own(forms::unit_to_pixel_x(sheet.x()), forms::unit_to_pixel_y(sheet.y()),
                  forms::unit_to_pixel_x(sheet.width()), forms::unit_to_pixel_y(sheet.height()));
  return at.topLeft() == own.topLeft() ? 2 : 0;
}

void widen(forms::window& frame) {
  frame.set_windowstate(forms::window_state::normal);
  frame.resize(forms::pixel_to_unit_x(1366), forms::pixel_to_unit_y(768));
  forms::testing::pump();
}

void request_close(forms::window& w) {
  qt_window_of(w)->close();
  forms::testing::pump();
}

void menu_case::SetUp() {
  demo_test::SetUp();
  if (HasFatalFailure()) return;
  // Replaces the settings file the base SetUp wrote, which had no viewer.
  write_settings();
}

forms::ref<w_main_navig_mr> menu_case::open_frame(const std::string& code, const std::string& name) {
  frame_test::sign_in(code, name);
  auto f = forms::open<w_main_navig_mr>();
  forms::testing::pump();
  // windows_of returns a separate list, so closing windows does not disturb the loop.
  for (forms::window* x : frame_test::windows_of("w_xxtx")) forms::close(x);
  if (f) widen(*f);
  forms::testing::pump();
  return f;
}

forms::menu& menu_case::item(forms::window& frame, const std::string& name) {
  forms::menu* m = frame.menuid() ? frame.menuid()->find_item(name) : nullptr;
  // A reference cannot be null, so the exception ends the case, and GoogleTest reports it as a
  // failure.
  if (!m) throw std::runtime_error("no menu item " + name);
  return *m;
}

}  // namespace menu_test
