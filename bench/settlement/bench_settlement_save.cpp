// Figures of the settlement form's save, approval and sheet on SQLite through the ODBC driver, the
// form open offscreen:
//   - a new order of 200 item, 200 part and 200 fee lines, 20 remarks, a claims row and a new
//     customer stored by the toolbar's save (under 250 ms), against the same INSERTs by hand in one
//     unit of work (within 1.5×);
//   - that order saved again after one line changed (under 20 ms);
//   - its approval (under 20 ms);
//   - its 600-line settlement sheet to a PDF (under 2 s).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "bench/settlement/settlement_bench.h"
#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/dw/datastore.h"
#include "forms/dwui/dw_print.h"
#include "forms/sql/transaction.h"
#include "forms/ui/automation.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

namespace {

namespace fs = std::filesystem;
using forms::decimal;
using forms::value;
using form = w_repair_check_kx_hyjsd_jsd;

constexpr int lines = 200, remarks = 20;

void connect() {
  static bool done = false;
  if (done) return;
  settlement_bench::connect_new_database("settlement_save");
  done = true;
}

form& the_form() {
  static form* f = nullptr;
  if (!f) {
    connect();
    f = forms::open("w_repair_check_kx_hyjsd_jsd").cast<form>().get();
    if (!f) throw std::runtime_error("the form did not open");
  }
  return *f;
}

void clear_tables() {
  forms::transaction& t = forms::sqlca();
  for (const char* tb : {"VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part",
                         "VN_qxqp_wtd_repair_otherfree", "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian",
                         "BA_qxqp_repair_repaircustomer_info", "VN_qxqp_repair_jiesuan_main",
                         "VN_qxqp_repair_shouhou_service"})
    t.execute(std::string("delete from ") + tb);
  t.commit();
}

// The blank order of the form filled: a walk-in's header, 200 lines of each kind, 20 remarks.
void fill_new_order(form& f, const std::string& number, const std::string& plate) {
  for (u_dw* g : {f.dw_1, f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7}) g->reset();
  f.dw_8->reset();
  f.dw_1->insert_row(0);
  f.dw_1->set_item(1, "jsd_id", value(number));
  f.dw_1->set_item(1, "cp", value(plate));
  f.dw_1->set_item(1, "cx", value("大众朗逸"));
  f.dw_1->set_item(1, "cz", value("王五"));
  f.dw_1->set_item(1, "czdh", value("13900000009"));
  f.dw_1->set_item(1, "xllb", value("美容"));
  for (int i = 1; i <= lines; ++i) {
    long r = f.dw_2->insert_row(0);
    f.dw_2->set_item(r, "xh", value(i));
    f.dw_2->set_item(r, "xlxm", value("精致洗车"));
    f.dw_2->set_item(r, "xlf", value(decimal(30)));
    f.dw_2->set_item(r, "zk", value(decimal(1)));
    f.dw_2->set_item(r, "ssje", value(decimal(30)));
    r = f.dw_3->insert_row(0);
    f.dw_3->set_item(r, "xh", value(i));
    f.dw_3->set_item(r, "pjbm", value("P" + std::to_string(i)));
    f.dw_3->set_item(r, "pjmc", value("机油滤清器"));
    f.dw_3->set_item(r, "sl", value(decimal(1)));
    f.dw_3->set_item(r, "je", value(decimal(35)));
    r = f.dw_4->insert_row(0);
    f.dw_4->set_item(r, "xh", value(i));
    f.dw_4->set_item(r, "fymc", value("拖车费"));
    f.dw_4->set_item(r, "je", value(decimal(20)));
    f.dw_4->set_item(r, "ssje", value(decimal(20)));
  }
  for (int i = 1; i <= remarks; ++i) f.dw_6->set_item(f.dw_6->insert_row(0), "nr2", value("客户自带机油"));
  f.dw_7->insert_row(0);
}

long save(form& f) { return f.trigger_event("ue_save", {value::integer(0)}).as_long(); }

int plates = 0;
std::string next_plate() { return "川B" + std::to_string(10000 + ++plates); }

void BM_save_new_order(benchmark::State& state) {
  form& f = the_form();
  for (auto _ : state) {
    state.PauseTiming();
    clear_tables();
    fill_new_order(f, orderform::k_number(forms::sqlca()), next_plate());
    state.ResumeTiming();
    if (save(f) != 1) state.SkipWithError("save failed");
  }
  state.counters["rows"] = 1 + 1 + 3 * lines + remarks + 1;
}
BENCHMARK(BM_save_new_order)->Unit(benchmark::kMillisecond);

// The same rows by hand: the INSERTs the grids send for that order (each line carrying the
// order's number, the column set and values the grids hold), the customer's, each run with
// execute, the read of each line's new key as the grids read it, one COMMIT.
void BM_save_new_order_by_hand(benchmark::State& state) {
  form& f = the_form();
  forms::transaction& t = forms::sqlca();
  long long id = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clear_tables();
    const std::string n = orderform::k_number(t), plate = next_plate();
    fill_new_order(f, n, plate);
    f.dw_1->set_item(1, "yw_code", value(n));
    for (u_dw* g : {f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7})
      for (long r = 1; r <= g->row_count(); ++r) g->set_item(r, "yw_code", value(n));
    std::vector<std::string> header = f.dw_1->engine().pending_statements(), rows;
    for (u_dw* g : {f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7})
      for (std::string& sql : g->engine().pending_statements()) rows.push_back(std::move(sql));
    state.ResumeTiming();
    const std::string code = orderform::next_customer_code(t, orderform::settlement_customer_codes, gs_operid);
    t.execute("insert into BA_qxqp_repair_repaircustomer_info (mc, cx, cz, address, phone, fdjhm, linkman, cjhm, mobile, "
              "customer_id, 录入人) values (:mc, '大众朗逸', '王五', null, '13900000009', null, null, null, null, :id, :op)",
              {{"mc", value(plate)}, {"id", value(code)}, {"op", value(gs_operid)}});
    bool failed = false;
    for (const std::string& sql : header) failed = t.execute(sql) != 0 || failed;
    for (const std::string& sql : rows) {
      failed = t.execute(sql) != 0 || failed;
      t.last_identity(id);
    }
    if (failed) state.SkipWithError(("an INSERT failed: " + t.sqlerrtext()).c_str());
    if (t.commit() != 0) state.SkipWithError("commit failed");
  }
  state.counters["rows"] = 1 + 1 + 3 * lines + remarks + 1;
}
BENCHMARK(BM_save_new_order_by_hand)->Unit(benchmark::kMillisecond);

// A stored order of the form's, saved again after a change to one item line.
void BM_save_again_after_one_line(benchmark::State& state) {
  form& f = the_form();
  clear_tables();
  fill_new_order(f, orderform::k_number(forms::sqlca()), next_plate());
  if (save(f) != 1) state.SkipWithError("the first save failed");
  long k = 0;
  for (auto _ : state) {
    f.dw_2->set_item(100, "xlf", value(decimal(31 + (k++ % 2))));
    if (save(f) != 1) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_save_again_after_one_line)->Unit(benchmark::kMillisecond);

// The stored order approved (its reversal, outside the figure, makes it approvable again).
void BM_approval(benchmark::State& state) {
  form& f = the_form();
  clear_tables();
  fill_new_order(f, orderform::k_number(forms::sqlca()), next_plate());
  if (save(f) != 1) state.SkipWithError("the save failed");
  for (auto _ : state) {
    f.trigger_event("ue_sh");
    state.PauseTiming();
    if (f.dw_1->get_item(1, "sh").as_long() != 1) {
      state.SkipWithError("not approved");
      break;
    }
    f.trigger_event("ue_fsh");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_approval)->Unit(benchmark::kMillisecond);

void BM_sheet_of_600_lines_to_pdf(benchmark::State& state) {
  form& f = the_form();
  clear_tables();
  const std::string n = orderform::k_number(forms::sqlca());
  fill_new_order(f, n, next_plate());
  if (save(f) != 1) state.SkipWithError("the save failed");
  const fs::path pdf = settlement_bench::work_dir() / "sheet.pdf";
  long rows = 0;
  for (auto _ : state) {
    forms::datastore ds;
    ds.set_dataobject("dw_repair_check_jsd_print5");
    ds.settransobject(forms::sqlca());
    rows = ds.retrieve({value(n)});
    if (forms::print_datawindow_to_pdf(ds, pdf) != 1) state.SkipWithError("no PDF");
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_sheet_of_600_lines_to_pdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Every box takes its first button: OK, and Yes to the follow-up of the first approval.
  return settlement_bench::run(
      argc, argv, [](const forms::automation::messagebox_request&) { return 1; });
}
