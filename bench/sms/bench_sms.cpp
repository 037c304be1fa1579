// The SMS figures.
// - BM_CounterTick: one tick of the SMS window's character counter on a 2,000-character text (to
//   stay under 0.5 ms).
// - BM_OpenSendClose/http, /https: a session opened, one message sent, the session closed, against
//   the in-process gateway on 127.0.0.1; the median is the counter median_ms (under 10 ms over
//   http, 30 ms over https, where each session makes one TLS handshake).
// - BM_HungGateway: a send to a gateway that never answers, with [sms] timeout = 1; over_ms is how
//   much longer than the timeout it took (under 500 ms).
// - BM_OversizedReply: replies of 64 MiB refused; rss_growth_kib is how much the resident memory
//   grew over all of them (the reply is never held).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "forms/core/text.h"
#include "forms/sys/settings.h"
#include "forms/ui/automation.h"
#include "forms/ui/window.h"
#include "smsapi/smsapi.h"
#include "smsapi/testing/certificates.h"
#include "smsapi/testing/test_gateway.h"
#include "smsdesk/w_sms_main_customer.h"

namespace {

namespace fs = std::filesystem;
using smsapi_testing::test_gateway;

fs::path g_top;
smsapi_testing::certificates g_certs;

void write_settings(const std::string& lines) {
  std::ofstream(g_top / "shop" / "repairdesk.ini", std::ios::trunc) << "[sms]\n" << lines << "\n";
  forms::settings().reload();
}

std::unique_ptr<test_gateway> start_gateway(bool tls) {
  std::optional<smsapi_testing::tls_files> files;
  if (tls) files = g_certs.server;
  return std::make_unique<test_gateway>(std::vector<smsapi_testing::account>{{"shop", "secret", 1L << 30}},
                                        g_top / "gateway.jsonl", files);
}

long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_CounterTick(benchmark::State& state) {
  // 2,000 characters: Chinese text with ASCII and a line break every 50 characters.
  std::string text;
  for (int i = 0; i < 40; ++i) text += forms::fill("汽车美容快修", 80) + "ab12 ,." + forms::fill("汉", 2 * 1) + "\r\n";
  const int id = forms::automation::add_open_observer([&](forms::window& w) {
    auto* sms = dynamic_cast<w_sms_main_customer*>(&w);
    if (!sms) return;
    sms->mle_text->set_text(text);
    for (auto _ : state) sms->wf_count();
    state.counters["characters"] = static_cast<double>(QString::fromStdString(sms->mle_text->text()).size());
    state.SetLabel(sms->st_prompt_bytes->text());
    forms::close(&w);
  });
  forms::open("w_sms_main_customer");
  forms::automation::remove_open_observer(id);
}
BENCHMARK(BM_CounterTick)->Unit(benchmark::kMicrosecond);

void BM_OpenSendClose(benchmark::State& state) {
  const bool tls = state.range(0) == 1;
  write_settings(tls ? "ca_file = " + g_certs.ca.string() : "");
  auto gateway = start_gateway(tls);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const long h = smsapi::wtsmsOpen(gateway->base(), "shop", "secret");
    const long sent = smsapi::wtsmsSendEx(h, "13800000001", "您好，您的爱车已保养完毕。", 0);
    smsapi::wtsmsClose(h);
    const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (h < 1 || sent != 1) {
      state.SkipWithError(smsapi::wtsmsGetErrorText(h < 1 ? 0 : h).c_str());
      break;
    }
    ms.push_back(elapsed);
    state.SetIterationTime(elapsed / 1000);
  }
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["handshakes_per_session"] = tls ? static_cast<double>(gateway->connections()) / static_cast<double>(ms.size()) : 0;
  state.SetLabel(tls ? "https" : "http");
}
BENCHMARK(BM_OpenSendClose)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_HungGateway(benchmark::State& state) {
  write_settings("timeout = 1\nconnect_timeout = 1");
  auto gateway = start_gateway(false);
  const long h = smsapi::wtsmsOpen(gateway->base(), "shop", "secret");
  gateway->set_fault(test_gateway::fault::hang);
  double worst = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const long sent = smsapi::wtsmsSendEx(h, "13800000001", "x", 0);
    const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (sent != -3) state.SkipWithError("the hung gateway was not reported");
    worst = std::max(worst, elapsed - 1000);
    state.SetIterationTime(elapsed / 1000);
  }
  smsapi::wtsmsClose(h);
  state.counters["over_ms"] = worst;
}
BENCHMARK(BM_HungGateway)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OversizedReply(benchmark::State& state) {
  write_settings("timeout = 5");
  auto gateway = start_gateway(false);
  const long h = smsapi::wtsmsOpen(gateway->base(), "shop", "secret");
  gateway->set_fault(test_gateway::fault::oversized);
  smsapi::wtsmsQueryAccount(h);  // the first one settles what every reply needs
  const long before = resident_kib();
  for (auto _ : state) {
    if (smsapi::wtsmsQueryAccount(h) != -4) state.SkipWithError("the oversized reply was not refused");
  }
  state.counters["rss_growth_kib"] = static_cast<double>(resident_kib() - before);
  gateway->set_fault(test_gateway::fault::none);
  smsapi::wtsmsClose(h);
}
BENCHMARK(BM_OversizedReply)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication qt(argc, argv);
  g_top = fs::temp_directory_path() / ("bench_sms_" + std::to_string(::getpid()));
  fs::create_directories(g_top / "shop");
  fs::current_path(g_top / "shop");
  g_certs = smsapi_testing::make_certificates(g_top / "certs");
  write_settings("");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::current_path(fs::temp_directory_path());
  std::error_code ec;
  fs::remove_all(g_top, ec);
  return 0;
}
