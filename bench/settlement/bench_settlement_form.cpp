// Figures of the settlement form's window and header on SQLite through the ODBC driver, offscreen,
// in a shop of 10,000 customers, 50,000 orders (10,000 of them unsettled) and 50,000 ledger rows:
//   - the form opened on a passed order with 200 item, 200 part and 200 fee lines, and closed:
//     under 150 ms;
//   - a plate typed into the header and matched (the customer, the open-orders question answered
//     Yes, or the debt sum, then the fill): under 3 ms;
//   - ue_find's list of the 10,000 unsettled orders in the empty header: within 1.3× of a DataStore
//     retrieve of the same rows with the same DataWindow object.
#include <QCoreApplication>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "bench/settlement/settlement_bench.h"
#include "forms/dw/datastore.h"
#include "forms/dw/dwobject.h"
#include "forms/sql/transaction.h"
#include "forms/ui/window.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

namespace {

using forms::value;

// The order the form opens on, with 200 lines in each line grid.
const std::string big_order = "K202501030800000000";
// A customer whose plate has one unsettled order (the question), and one with none (the debt sum).
const std::string plate_with_open_order = "川B00042";
const std::string plate_without_orders = "川C00001";

void run(forms::transaction& t, const std::string& sql) {
  if (t.execute(sql) != 0) throw std::runtime_error(t.sqlerrtext() + "\n" + sql);
}

void connect() {
  settlement_bench::connect_new_database("settlement_form");
  forms::transaction& t = forms::sqlca();
  const std::string n10k = "with recursive n(i) as (select 0 union all select i + 1 from n where i < 9999) ";
  const std::string n50k = "with recursive n(i) as (select 0 union all select i + 1 from n where i < 49999) ";
  run(t, "insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, cz, cx, linkman, mobile, 录入人) " + n10k +
             "select 'QXKH-240101' || printf('%05d', i), '川B' || printf('%05d', i), '客户' || i, '大众朗逸', "
             "'联系人' || i, '139' || printf('%08d', i), '0001' from n");
  run(t, "insert into BA_qxqp_repair_repaircustomer_info (customer_id, mc, cz, 录入人) "
         "values ('QXKH-240101-C1', '" + plate_without_orders + "', '没有单据的客户', '0001')");
  // Each customer's plate has five orders; the first 10,000 orders are unsettled.
  run(t, "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx, khcode, djzt, zt, sh, yw_date) " + n50k +
             "select 'W' || printf('%012d', i), 'W' || printf('%012d', i), '川B' || printf('%05d', i % 10000), '大众朗逸', "
             "'QXKH-240101' || printf('%05d', i % 10000), case when i < 10000 then '未结算' else '完工已结算' end, "
             "'是', case when i < 10000 then 0 else 1 end, '2025-01-02 09:00:00' from n");
  run(t, "insert into VN_qxqp_repair_jiesuan_main (yw_code, khcode, cp, ysje, bcsk) " + n50k +
             "select 'W' || printf('%012d', i), 'QXKH-240101' || printf('%05d', i % 10000), "
             "'川B' || printf('%05d', i % 10000), 100 + i % 50, 100 + i % 50 from n");
  run(t, "insert into VN_qxqp_repair_jiesuan_main (yw_code, khcode, cp, ysje, bcsk) "
         "values ('W999999999999', 'QXKH-240101-C1', '" + plate_without_orders + "', 80, 80)");
  // The big order, unsettled too (so the list holds 10,001 rows).
  const std::string n200 = "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) ";
  run(t, "insert into VN_qxqp_wtd_repair_main (yw_code, jsd_id, cp, cx, khcode, djzt, zt, sh, yw_date) values ('" +
             big_order + "', '" + big_order + "', '川B00007', '大众朗逸', 'QXKH-24010100007', '未结算', '是', 0, "
             "'2025-01-03 08:00:00')");
  run(t, "insert into VN_qxqp_wtd_repair_xiangmu (xh, yw_code, xlxm, xlf, zk, ssje, jz_bj) " + n200 + "select i, '" +
             big_order + "', '全车打蜡' || i, 120, 1, 120, 'O' from n");
  run(t, "insert into vn_qxqp_car_repair_part (xh, yw_code, pjbm, pjmc, sl, zk, je) " + n200 + "select i, '" +
             big_order + "', 'P' || i, '机油滤清器', 1, 1, 35.5 from n");
  run(t, "insert into VN_qxqp_wtd_repair_otherfree (xh, yw_code, fymc, zk, ssje) " + n200 + "select i, '" + big_order +
             "', '拖车费', 1, 100 from n");
  run(t, "insert into VN_qxqp_wtd_beizhu (yw_code, nr2) values ('" + big_order + "', '客户自带机油')");
  if (t.commit() != 0) throw std::runtime_error(t.sqlerrtext());
}

w_repair_check_kx_hyjsd_jsd* open_form(const std::string& number) {
  forms::ref<forms::window> w = forms::open_with_parm("w_repair_check_kx_hyjsd_jsd", value(number));
  if (!w) throw std::runtime_error("the form did not open");
  return dynamic_cast<w_repair_check_kx_hyjsd_jsd*>(w.get());
}

void BM_open_on_600_lines(benchmark::State& state) {
  long lines = 0;
  for (auto _ : state) {
    w_repair_check_kx_hyjsd_jsd* f = open_form(big_order);
    QCoreApplication::processEvents();  // the posted totals
    lines = f->dw_2->row_count() + f->dw_3->row_count() + f->dw_4->row_count();
    forms::close(f);
    QCoreApplication::processEvents();
  }
  if (lines != 600) state.SkipWithError("the order's lines did not load");
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_open_on_600_lines)->Unit(benchmark::kMillisecond);

// range 0: the plate with an open order (the question, answered Yes); 1: the plate without orders
// (the debt sum, nothing owed).
void BM_plate_match(benchmark::State& state) {
  w_repair_check_kx_hyjsd_jsd* f = open_form("");
  const value cp = forms::to_value(forms::dwobject_named(f->dw_1->engine().definition(), "cp"));
  const std::string plate = state.range(0) ? plate_without_orders : plate_with_open_order;
  for (auto _ : state) f->dw_1_itemchanged(1, cp, plate);
  if (f->dw_1->get_item_string(1, "khcode").value_or("").empty()) state.SkipWithError("no customer filled");
  state.SetLabel(state.range(0) ? "no orders: the debt sum" : "an open order: the question");
  forms::close(f);
  QCoreApplication::processEvents();
}
BENCHMARK(BM_plate_match)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The order query answers at once with nothing chosen, so that what is timed is the list ue_find
// reads into the empty header before it asks (and the lines of its first row, which follow).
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
  w_repair_check_kx_hyjsd_jsd* f = open_form("");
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
  ds.set_dataobject("dw_car_recevice_repair_main_vip_jsd");
  ds.settransobject(forms::sqlca());
  long rows = 0;
  for (auto _ : state) rows = ds.retrieve({value("%"), value("%未付款"), value("%未结算")});
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_find_list_datastore)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The customer match's questions are answered Yes; any other box (a close question) No.
  return settlement_bench::run(
      argc, argv,
      [](const forms::automation::messagebox_request& r) -> std::optional<int> { return r.title == "询问" ? 1 : 2; },
      connect);
}
