// Start-up time, in a demo installation made by scripts/install-demo (the splash picture, the
// driver and engine links, the settings file, the demo database):
//   BM_StartToSplash       exec of the program until its splash window is shown, in pairs with the
//                          exec of a Qt program that shows one window (bare_window), the two runs of
//                          a pair one after the other; the pairs' ratio is the figure that counts.
//   BM_AppObjectToSplash   inside one process: from creating the application object to the splash
//                          shown (registering the driver and data source, connecting, the splash).
// Both programs say "shown" by a line in a FIFO (the program's FORMS_LOG), read here as it comes;
// the program then ends by itself (FORMS_EXIT_ON), and so does bare_window.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/core/object.h"
#include "forms/sys/settings.h"
#include "forms/ui/application.h"
#include "forms/ui/automation.h"
#include "forms/ui/window.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

struct installation {
  fs::path top, shop, home, fifo;
};

installation& inst() {
  static installation i;
  return i;
}

// The installation folder, HOME beside it and the FIFO the programs report to; the installation
// is the current directory.
void prepare_installation() {
  installation& i = inst();
  i.top = fs::temp_directory_path() / ("bench_frame_" + std::to_string(::getpid()));
  i.shop = i.top / "shop";
  i.home = i.top / "home";
  i.fifo = i.top / "shown.fifo";
  fs::create_directories(i.home);
  const std::string cmd = std::string("'") + REPAIRDESK_SOURCE_DIR + "/scripts/install-demo' '" + REPAIRDESK_BINARY_DIR +
                          "' '" + i.shop.string() + "' >/dev/null";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("install-demo failed");
  if (::mkfifo(i.fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  setenv("HOME", i.home.c_str(), 1);
  for (const char* v : {"XDG_CACHE_HOME", "ODBCSYSINI", "ODBCINI", "FORMS_SCRIPT", "FORMS_ANSWERS", "FORMS_PRINT_TO", "FORMS_LOG",
                        "FORMS_EXIT_ON"})
    unsetenv(v);
  fs::current_path(i.shop);
  forms::settings().reload();
}

// Runs a program in the installation folder until it writes a line starting with `marker` to the
// FIFO: the milliseconds from the exec until then. Waits for the program's end before it returns.
double exec_until_shown(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& extra_env, const std::string& marker) {
  const installation& i = inst();
  // Read and write: no writer's close is an end of file, and the writer's open never waits.
  const int fd = ::open(i.fifo.c_str(), O_RDWR | O_NONBLOCK);
  if (fd < 0) throw std::runtime_error("cannot open the FIFO");
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  for (const std::string& e : extra_env) env_text.push_back(e);
  std::vector<char*> envp, argv;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_text{program};
  arg_text.insert(arg_text.end(), args.begin(), args.end());
  for (std::string& a : arg_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  const auto start = clock_type::now();
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot start " + program);
  }
  std::string got;
  double ms = -1;
  while (ms < 0) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20000) <= 0) break;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) continue;
    got.append(buf, static_cast<std::size_t>(n));
    for (std::size_t at = 0; at < got.size();) {
      const std::size_t end = got.find('\n', at);
      if (end == std::string::npos) break;
      if (got.compare(at, marker.size(), marker) == 0) {
        ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
        break;
      }
      at = end + 1;
    }
  }
  if (ms < 0) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(fd);
  if (ms < 0) throw std::runtime_error(program + " never showed its window");
  return ms;
}

double bare_window_ms() {
  return exec_until_shown(BARE_WINDOW, {inst().fifo.string()}, {}, "open\tbare_window");
}

double program_ms() {
  return exec_until_shown(REPAIRDESK_PROGRAM, {},
                          {"FORMS_LOG=" + inst().fifo.string(), "FORMS_EXIT_ON=open:w_splash_mr"},
                          "open\tw_splash_mr\t");
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartToSplash(benchmark::State& state) {
  std::vector<double> bare, splash, ratio;
  try {
    // One pair first, not counted: the files in the page cache, as at any later start.
    bare_window_ms();
    program_ms();
    for (auto _ : state) {
      const double b = bare_window_ms();
      const double s = program_ms();
      bare.push_back(b);
      splash.push_back(s);
      ratio.push_back(s / b);
      state.SetIterationTime(s / 1000.0);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  for (std::size_t k = 0; k < bare.size(); ++k)
    std::fprintf(stderr, "pair %2zu: bare window %6.1f ms, splash %6.1f ms, ratio %.2f\n", k + 1, bare[k], splash[k],
                 ratio[k]);
  const auto [rmin, rmax] = std::minmax_element(ratio.begin(), ratio.end());
  const auto [smin, smax] = std::minmax_element(splash.begin(), splash.end());
  const auto [bmin, bmax] = std::minmax_element(bare.begin(), bare.end());
  state.counters["bare_ms"] = median(bare);
  state.counters["bare_min"] = *bmin;
  state.counters["bare_max"] = *bmax;
  state.counters["splash_ms"] = median(splash);
  state.counters["splash_min"] = *smin;
  state.counters["splash_max"] = *smax;
  state.counters["ratio"] = median(ratio);
  state.counters["ratio_min"] = *rmin;
  state.counters["ratio_max"] = *rmax;
}
BENCHMARK(BM_StartToSplash)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_AppObjectToSplash(benchmark::State& state) {
  const forms::class_info* app_class = forms::find_class("appcore");
  if (!app_class) {
    state.SkipWithError("no application object appcore");
    return;
  }
  for (auto _ : state) {
    clock_type::time_point shown;
    const int id = forms::automation::add_open_observer([&](forms::window& w) {
      if (w.classname() != "w_splash_mr") return;
      shown = clock_type::now();
      forms::close(&w);
    });
    const auto start = clock_type::now();
    auto made = app_class->make();
    auto* app = dynamic_cast<forms::application*>(made.get());
    app->constructor();
    forms::run_application(*app, "");
    forms::automation::remove_open_observer(id);
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
  }
}
BENCHMARK(BM_AppObjectToSplash)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  prepare_installation();
  QApplication qt(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::current_path(fs::temp_directory_path());
  std::error_code ec;
  fs::remove_all(inst().top, ec);
  return 0;
}
