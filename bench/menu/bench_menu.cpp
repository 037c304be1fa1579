// The main menu's figures: making the menu bar m_main_mr and attaching it to a frame's menu bar
// (every action and drop-down list made), opening a frame with and without it, and the
// permission walk for an operator who holds every code of the menu against one who holds a
// single code (one query, then look-ups in memory; each alone, and the two in turn with their
// ratio), on the demo database through the SQLite ODBC driver.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "appcore/globals/globals.h"
#include "baselib/uo_comctl_statusbar.h"
#include "bench/support/bench_database.h"
#include "forms/core/object.h"
#include "forms/sql/transaction.h"
#include "forms/ui/menu.h"
#include "forms/ui/window.h"
#include "repairdesk/frame/menu_purview.h"

namespace {

namespace fs = std::filesystem;

// Every code the menu's items carry.
void collect_codes(forms::menu& m, std::set<std::string>& codes) {
  for (forms::menu* c : m.item()) {
    if (!c->tag().empty()) codes.insert(c->tag());
    collect_codes(*c, codes);
  }
}

// The demo database in a folder of its own, sqlca connected; operator 0600 holds every code of the
// menu, 0601 one code.
fs::path prepare_database() {
  const fs::path top = bench::demo_database("menu");
  forms::transaction& t = forms::sqlca();

  auto bar = forms::create_object("m_main_mr");
  std::set<std::string> codes;
  collect_codes(*dynamic_cast<forms::menu*>(bar.get()), codes);
  for (const std::string& c : codes)
    t.execute("INSERT INTO sys_oper_purview (vch_operID, ch_purviewno) VALUES ('0600', :c)", {{"c", forms::value(c)}});
  t.execute("INSERT INTO sys_oper_purview (vch_operID, ch_purviewno) VALUES ('0601', '0205')");
  t.commit();
  fs::current_path(top);
  return top;
}

// An MDI frame with the main menu and the status bar, as the frames carry them.
class w_bench_frame : public forms::window {
  FORMS_CLASS(w_bench_frame, forms::window)

 public:
  uo_comctl_statusbar* uo_statusbar = nullptr;
  w_bench_frame() {
    set_windowtype(forms::window_type::mdi);
    set_menuname("m_main_mr");
    resize(2533, 1408);
    uo_statusbar = add<uo_comctl_statusbar>("uo_statusbar");
  }
  void on_open() override { uo_statusbar->of_setparts({380, 490, 590, -1}); }
};
FORMS_REGISTER(w_bench_frame, window);

class w_bench_frame_without_menu : public forms::window {
  FORMS_CLASS(w_bench_frame_without_menu, forms::window)

 public:
  w_bench_frame_without_menu() {
    set_windowtype(forms::window_type::mdi);
    resize(2533, 1408);
  }
};
FORMS_REGISTER(w_bench_frame_without_menu, window);

void BM_MenuBarMadeAndAttached(benchmark::State& state) {
  QWidget frame;
  auto* qt_bar = new QMenuBar(&frame);
  forms::window owner;
  for (auto _ : state) {
    auto bar = forms::create_object("m_main_mr");
    auto* m = dynamic_cast<forms::menu*>(bar.get());
    m->attach_to(qt_bar, &owner);
    benchmark::DoNotOptimize(qt_bar->actions().size());
    state.PauseTiming();
    m->detach();
    bar.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MenuBarMadeAndAttached)->Unit(benchmark::kMillisecond);

template <class Frame>
void BM_FrameOpened(benchmark::State& state) {
  for (auto _ : state) {
    auto f = forms::open<Frame>();
    state.PauseTiming();
    forms::close(f.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK_TEMPLATE(BM_FrameOpened, w_bench_frame)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameOpened, w_bench_frame_without_menu)->Unit(benchmark::kMillisecond);

// The walk of the main frames for the operator of the argument: 0600 every code, 0601 one.
void BM_Walk(benchmark::State& state, const char* operid) {
  auto f = forms::open<w_bench_frame>();
  gs_operid = operid;
  for (auto _ : state) {
    repairdesk::ue_purview(*f, f->menuid(), f->uo_statusbar, {});
  }
  std::size_t enabled = 0;
  for (forms::menu* e : f->menuid()->item())
    for (forms::menu* i : e->item()) enabled += !i->tag().empty() && i->enabled();
  state.counters["coded_items_enabled"] = static_cast<double>(enabled);
  forms::close(f.get());
}
BENCHMARK_CAPTURE(BM_Walk, every_code, "0600")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Walk, one_code, "0601")->Unit(benchmark::kMillisecond);

// The two walks in turn, so that a busy machine slows both alike, each on a frame of its own (so
// that neither changes the items the other leaves); the fastest of each and their ratio.
void BM_WalksInTurn(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  auto every = forms::open<w_bench_frame>();
  auto one = forms::open<w_bench_frame>();
  double every_min = 1e9, one_min = 1e9;
  for (auto _ : state) {
    gs_operid = "0600";
    const auto a = clock::now();
    repairdesk::ue_purview(*every, every->menuid(), every->uo_statusbar, {});
    const auto b = clock::now();
    gs_operid = "0601";
    repairdesk::ue_purview(*one, one->menuid(), one->uo_statusbar, {});
    const auto c = clock::now();
    every_min = std::min(every_min, std::chrono::duration<double, std::milli>(b - a).count());
    one_min = std::min(one_min, std::chrono::duration<double, std::milli>(c - b).count());
    state.SetIterationTime(std::chrono::duration<double>(c - a).count());
  }
  state.counters["every_code_ms"] = every_min;
  state.counters["one_code_ms"] = one_min;
  state.counters["ratio"] = every_min / one_min;
  forms::close(one.get());
  forms::close(every.get());
}
BENCHMARK(BM_WalksInTurn)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  const fs::path top = prepare_database();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  forms::sqlca().disconnect();
  fs::current_path(fs::temp_directory_path());
  std::error_code ec;
  fs::remove_all(top, ec);
  return 0;
}
