// Figures of the quick-repair form on SQLite through the ODBC driver, offscreen, in a shop of
// 100,000 orders (10,000 of them unsettled):
//   - the form opened on a passed order with 200 item, 200 part and 200 fee lines: under 150 ms;
//   - that order saved new with a new customer (the question answered Yes): under 250 ms, and
//     within 1.5× of the same INSERTs by hand in one unit of work;
//   - the look-up list of the 10,000 unsettled orders in the empty header: within 1.3× of a
//     DataStore retrieve of the same rows with the same DataWindow object;
//   - the audit with its follow-up row: under 20 ms.
#include <QCoreApplication>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "bench/settlement/settlement_bench.h"
#include "forms/core/decimal.h"
#include "forms/dw/datastore.h"
#include "forms/sql/transaction.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/quickrepair/w_repair_check_mrkx.h"

namespace {

using forms::decimal;
using forms::value;
using form = w_repair_check_mrkx;

const std::string big_order = "W202501030001";
constexpr int lines = 200;

void run(forms::transaction& t, const std::string& sql) {
  if (t.execute(sql) != 0) throw std::runtime_error(t.sqlerrtext() + "\n" + sql);
}

void connect() {
  settlement_bench::connect_new_database("quickrepair_form");
  forms::transaction& t = forms::sqlca();
  const std::string n100k = "with recursive n(i) as (select 0 union all select i + 1 from n where i < 99999) ";
  run(t, "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx, cz, djzt, zt, sh, yw_date, js_date, xllb) " +
             n100k +
             "select 'W2024' || printf('%08d', i), 'W2024' || printf('%08d', i), '川B' || printf('%05d', i % 10000), "
             "'大众朗逸', '客户' || (i % 10000), case when i < 10000 then '未结算' else '完工已结算' end, '是', "
             "case when i < 10000 then 0 else 1 end, '2024-06-01 09:00:00', '2024-06-01 10:00:00', '美容' from n");
  const std::string n200 = "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) ";
  run(t, "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx, cz, djzt, zt, sh, yw_date, js_date, xllb) "
         "values ('" + big_order + "', '" + big_order + "', '川B00007', '大众朗逸', '客户7', '未结算', '是', 0, "
         "'2025-01-03 08:00:00', '2025-01-03 09:00:00', '美容')");
  run(t, "insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, xlf, zk, ssje, jz_bj) " + n200 + "select i, '" +
             big_order + "', '全车打蜡' || i, 120, 1, 120, 'O' from n");
  run(t, "insert into vn_qxqp_car_repair_part (xh, yw_code, pjbm, pjmc, sl, zk, je) " + n200 + "select i, '" +
             big_order + "', 'P' || i, '机油滤清器', 1, 1, 35.5 from n");
  run(t, "insert into VN_qxqp_wtd_repair_otherfree (xh, yw_code, fymc, zk, ssje) " + n200 + "select i, '" + big_order +
             "', '拖车费', 1, 100 from n");
  run(t, "insert into VN_qxqp_wtd_beizhu (yw_code, nr2) values ('" + big_order + "', '客户自带机油')");
  run(t, "insert into VN_qxqp_wtd_repair_baoxian (yw_code, bx_lp, sb_sp) values ('" + big_order + "', 0, 0)");
  run(t, "insert into BA_qxqp_repair_type_info (mc, tybz) values ('美容', 30)");
  if (t.commit() != 0) throw std::runtime_error(t.sqlerrtext());
}

form* open_form(const std::string& number) {
  forms::ref<forms::window> w = number.empty() ? forms::open("w_repair_check_mrkx")
                                               : forms::open_with_parm("w_repair_check_mrkx", value(number));
  if (!w) throw std::runtime_error("the form did not open");
  QCoreApplication::processEvents();
  return dynamic_cast<form*>(w.get());
}

void BM_open_on_600_lines(benchmark::State& state) {
  long n = 0;
  for (auto _ : state) {
    form* f = open_form(big_order);
    n = f->dw_2->row_count() + f->dw_3->row_count() + f->dw_4->row_count();
    forms::close(f);
    QCoreApplication::processEvents();
  }
  if (n != 3 * lines) state.SkipWithError("the order's lines did not load");
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_open_on_600_lines)->Unit(benchmark::kMillisecond);

// ---- The save of a new order with a new customer ----

void delete_saved(forms::transaction& t) {
  for (const char* tb : {"VN_qxqp_wtd_repair_main", "VN_qxqp_wtd_repair_xiangmu", "vn_qxqp_car_repair_part",
                         "VN_qxqp_wtd_repair_otherfree", "VN_qxqp_wtd_beizhu", "VN_qxqp_wtd_repair_baoxian"})
    t.execute(std::string("delete from ") + tb + " where yw_code like 'W2025010599%'");
  t.execute("delete from BA_qxqp_repair_repaircustomer_info");
  t.commit();
}

int plates = 0;

// The form's blank order filled: a new plate's header, 200 lines of each kind, a remark.
void fill_new_order(form& f, const std::string& number) {
  for (u_dw* g : {f.dw_1, f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7}) g->reset();
  f.dw_1->insert_row(0);
  f.dw_1->set_item(1, "jsd_id", value(number));
  f.dw_1->set_item(1, "cp", value("川C" + std::to_string(10000 + ++plates)));
  f.dw_1->set_item(1, "cx", value("大众朗逸"));
  f.dw_1->set_item(1, "cz", value("王五"));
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
    f.dw_3->set_item(r, "sl", value(decimal(1)));
    f.dw_3->set_item(r, "je", value(decimal(35)));
    r = f.dw_4->insert_row(0);
    f.dw_4->set_item(r, "xh", value(i));
    f.dw_4->set_item(r, "fymc", value("拖车费"));
    f.dw_4->set_item(r, "ssje", value(decimal(20)));
  }
  f.dw_6->set_item(f.dw_6->insert_row(0), "nr2", value("客户自带机油"));
  f.dw_7->insert_row(0);
}

form& the_form() {
  static form* f = nullptr;
  if (!f) f = open_form("");
  return *f;
}

void BM_save_new_order_with_customer(benchmark::State& state) {
  form& f = the_form();
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    delete_saved(forms::sqlca());
    fill_new_order(f, "W2025010599" + std::to_string(10 + k++ % 80));
    state.ResumeTiming();
    if (f.trigger_event("ue_save", {value::integer(0)}).as_long() != 1) state.SkipWithError("save failed");
  }
  state.counters["rows"] = 1 + 1 + 3 * lines + 1 + 1;
}
BENCHMARK(BM_save_new_order_with_customer)->Unit(benchmark::kMillisecond);

// The same rows by hand: the customer's INSERT, the INSERTs the grids send (each line carrying the
// number), each with the read of its new key, one COMMIT.
void BM_save_new_order_by_hand(benchmark::State& state) {
  form& f = the_form();
  forms::transaction& t = forms::sqlca();
  long long id = 0;
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    delete_saved(t);
    const std::string n = "W2025010599" + std::to_string(10 + k++ % 80);
    fill_new_order(f, n);
    f.dw_1->set_item(1, "yw_code", value(n));
    for (u_dw* g : {f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7})
      for (long r = 1; r <= g->row_count(); ++r) g->set_item(r, "yw_code", value(n));
    std::vector<std::string> header = f.dw_1->engine().pending_statements(), rows;
    for (u_dw* g : {f.dw_2, f.dw_3, f.dw_4, f.dw_6, f.dw_7})
      for (std::string& sql : g->engine().pending_statements()) rows.push_back(std::move(sql));
    const std::string plate = f.dw_1->get_item_string(1, "cp").value_or("");
    state.ResumeTiming();
    const std::string code = orderform::next_customer_code(t, orderform::workshop_customer_codes, gs_operid);
    t.execute("insert into BA_qxqp_repair_repaircustomer_info (mc, cx, cz, address, phone, fdjhm, linkman, cjhm, mobile, "
              "customer_id, 录入人) values (:mc, '大众朗逸', '王五', null, null, null, null, null, null, :id, :op)",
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
  state.counters["rows"] = 1 + 1 + 3 * lines + 1 + 1;
}
BENCHMARK(BM_save_new_order_by_hand)->Unit(benchmark::kMillisecond);

// ---- The look-up list ----

// The order query answers at once with nothing chosen: what is timed is the list ue_find reads
// into the empty header before it asks.
class w_query_answering_nothing : public forms::window {
  FORMS_CLASS(w_query_answering_nothing, forms::window)

 public:
  w_query_answering_nothing() { set_windowtype(forms::window_type::response); }
  void on_open() override {
    super::on_open();
    post([this] { forms::close_with_return(this, value()); });
  }
};

void BM_find_list(benchmark::State& state) {
  std::optional<forms::class_info> query = forms::unregister_class("w_wtd_repair_wtd_query_new");
  forms::register_class("w_wtd_repair_wtd_query_new", forms::class_kind::window,
                        [] { return std::unique_ptr<forms::object>(new w_query_answering_nothing); });
  form* f = open_form(big_order);
  long rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f->dw_1->reset();
    state.ResumeTiming();
    f->ue_find();
    rows = f->dw_1->row_count();
  }
  state.counters["rows"] = static_cast<double>(rows);
  forms::close(f);
  QCoreApplication::processEvents();
  forms::unregister_class("w_wtd_repair_wtd_query_new");
  if (query) forms::register_class(query->name, query->kind, query->make);
}
BENCHMARK(BM_find_list)->Unit(benchmark::kMillisecond);

void BM_find_list_datastore(benchmark::State& state) {
  forms::datastore ds;
  ds.set_dataobject("dw_car_recevice_repair_main");
  ds.settransobject(forms::sqlca());
  long rows = 0;
  for (auto _ : state) rows = ds.retrieve({value("%"), value("%未付款"), value("%未结算")});
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_find_list_datastore)->Unit(benchmark::kMillisecond);

// ---- The audit ----

// The big order audited with its follow-up row among the 100,000 orders (the screen-only reversal
// and a reset of sh, outside the figure, make it auditable again).
void BM_audit_with_follow_up(benchmark::State& state) {
  form* f = open_form(big_order);
  forms::transaction& t = forms::sqlca();
  for (auto _ : state) {
    f->trigger_event("ue_sh");
    state.PauseTiming();
    if (f->dw_1->get_item(1, "sh").as_long() != 1) {
      state.SkipWithError("not audited");
      break;
    }
    f->trigger_event("ue_fsh");
    t.execute("update VN_qxqp_wtd_repair_main set sh = 0 where yw_code = '" + big_order + "'");
    t.execute("delete from VN_qxqp_repair_shouhou_service");
    t.commit();
    f->dw_1->retrieve({value(big_order), value("%"), value("%")});
    state.ResumeTiming();
  }
  forms::close(f);
  QCoreApplication::processEvents();
}
BENCHMARK(BM_audit_with_follow_up)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Yes to the new customer and to the follow-up, OK to the audit's success; No to a close question.
  return settlement_bench::run(
      argc, argv,
      [](const forms::automation::messagebox_request& r) -> std::optional<int> { return r.title == "关闭" ? 2 : 1; },
      connect);
}
