// Figures of the quick-repair form's lines on SQLite through the ODBC driver, offscreen:
//   - the totals (ue_sum) over n lines in each line grid: under 5 ms at 1,000, linear;
//   - a keystroke in the item name against 5,000 catalogue items, and in the fee name against
//     5,000 fees (the list read again and narrowed): under 40 ms each;
//   - the member-card list filled from 10,000 cards in use: under 100 ms;
//   - 20 card services booked onto an order of 200 item lines (the picker's answer given): under
//     20 ms.
#include <QCoreApplication>
#include <stdexcept>
#include <string>
#include <vector>

#include "appcore/globals/globals.h"
#include "bench/settlement/settlement_bench.h"
#include "forms/core/decimal.h"
#include "forms/dw/dwobject.h"
#include "forms/sql/transaction.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/cards.h"
#include "repairdesk/quickrepair/w_repair_check_mrkx.h"

namespace {

using forms::value;
using form = w_repair_check_mrkx;

// Throws with the transaction's error text followed by the SQL, so a seeding step that fails names
// its statement instead of leaving a benchmark to run on half-filled tables.
void run(forms::transaction& t, const std::string& sql) {
  if (t.execute(sql) != 0) throw std::runtime_error(t.sqlerrtext() + "\n" + sql);
}

void connect() {
  settlement_bench::connect_new_database("quickrepair_lines");
  forms::transaction& t = forms::sqlca();
  const std::string n5k = "with recursive n(i) as (select 1 union all select i + 1 from n where i < 5000) ";
  const std::string n10k = "with recursive n(i) as (select 1 union all select i + 1 from n where i < 10000) ";
  // Every third name holds AB: i = 1 gives ITEM00001AB保养, and 1,667 of these 5,000 names contain
  // it. 7919 shares no factor with 5000, so the codes are all different but out of row order: i =
  // 1 gives X02919, i = 2 gives X00838.
  run(t, "insert into BA_qxqp_repair_xiangmu_info (mc, wxgz, xlf, code) " + n5k +
             "select 'ITEM' || printf('%05d', i) || case i % 3 when 0 then '洗车' when 1 then 'AB保养' else '检测' end, "
             "'美容', i % 200, printf('X%05d', (i * 7919) % 5000) from n");
  // The fees follow the same pattern with a lower-case ab, since the fee name is searched as
  // typed: i = 1 gives FEE00001ab材料费.
  run(t, "insert into BA_qxqp_otherfree_shezhi_info (fymc, fy, cb, code) " + n5k +
             "select 'FEE' || printf('%05d', i) || case i % 3 when 0 then '拖车费' when 1 then 'ab材料费' else '检测费' end, "
             "i % 200, i % 50, printf('C%05d', (i * 7919) % 5000) from n");
  run(t, "insert into hykb (hykb_kh, hykb_zt, cz, cp, cx, phone, dz, zk) " + n10k +
             "select 'HY' || printf('%06d', i), 1, '会员' || i, '川D' || printf('%05d', i), '大众朗逸', '139', '成都', 0.9 from n");
  // Card HY000001 gets the services S01 to S20, each with 10 in sycs. BM_book_20_services builds
  // the same codes, so the two must change together.
  run(t, "insert into hykxmhz (hykb_kh, xmbh, xmmc, sycs) "
         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20) "
         "select 'HY000001', printf('S%02d', i), '服务' || i, 10 from n");
  if (t.commit() != 0) throw std::runtime_error(t.sqlerrtext());
}

// Opened at the first call and then shared by every benchmark here. Whatever one of them leaves in
// the form is still there for the next, so each clears the grid or list it measures before filling
// it.
form& the_form() {
  static form* f = nullptr;
  if (!f) {
    f = forms::open("w_repair_check_mrkx").cast<form>().get();
    if (!f) throw std::runtime_error("the form did not open");
    QCoreApplication::processEvents();
  }
  return *f;
}

void fill(form& w, long n) {
  for (u_dw* g : {w.dw_2, w.dw_3, w.dw_4}) g->reset();
  w.dw_1->set_row(1);
  // The row is added only when there is none, so repeated fills do not pile up rows in dw_7.
  if (w.dw_7->row_count() < 1) w.dw_7->insert_row(0);
  const char* natures[] = {"", "保险", "三包", "索赔"};
  for (long i = 1; i <= n; ++i) {
    long r = w.dw_2->insert_row(0);
    w.dw_2->set_item(r, "xlxm", value("全车打蜡"));
    w.dw_2->set_item(r, "ssje", value(forms::decimal(120)));
    w.dw_2->set_item(r, "wxnature", value(natures[i % 4]));
    r = w.dw_3->insert_row(0);
    w.dw_3->set_item(r, "pjbm", value("P1"));
    w.dw_3->set_item(r, "je", value(forms::decimal::from_string("35.5")));
    w.dw_3->set_item(r, "by_1", value(natures[(i + 1) % 4]));
    r = w.dw_4->insert_row(0);
    w.dw_4->set_item(r, "fymc", value("拖车费"));
    w.dw_4->set_item(r, "ssje", value(forms::decimal(100)));
    w.dw_4->set_item(r, "cb", value(forms::decimal(60)));
  }
}

void BM_totals(benchmark::State& state) {
  form& w = the_form();
  const long n = state.range(0);
  fill(w, n);
  for (auto _ : state) w.ue_sum();
  // n counts the lines of one grid; the form holds three times as many, 12,000 at the largest
  // argument.
  state.SetComplexityN(n);
  state.counters["lines per grid"] = static_cast<double>(n);
}
BENCHMARK(BM_totals)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// range 0: the item name (upper-cased, "ab" finds "AB"); 1: the fee name (as typed).
void BM_keystroke(benchmark::State& state) {
  form& w = the_form();
  const bool fees = state.range(0) == 1;
  u_dw& g = fees ? *w.dw_4 : *w.dw_2;
  const char* column = fees ? "fymc" : "xlxm";
  g.reset();
  g.insert_row(0);
  g.set_row(1);
  g.set_column(column);
  // Looked up once, outside the loop, so the figure covers the handler and not the search for the
  // column's object.
  const value dwo = forms::to_value(forms::dwobject_named(g.engine().definition(), column));
  for (auto _ : state) {
    if (fees) w.dw_4_editchanged(1, dwo, "ab");
    else w.dw_2_editchanged(1, dwo, "ab");
  }
  // Read after the loop, so it counts the list as the last keystroke left it; a column without a
  // child list reports 0.
  forms::dw_engine* list = nullptr;
  g.get_child(column, list);
  state.counters["shown"] = list ? static_cast<double>(list->row_count()) : 0;
  state.SetLabel(fees ? "fymc, 5,000 fees" : "xlxm, 5,000 items");
}
BENCHMARK(BM_keystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_card_list(benchmark::State& state) {
  form& w = the_form();
  for (auto _ : state) {
    // Emptied inside the timed loop, so each pass fills the list from nothing and the figure
    // includes the clearing.
    w.ddlb_1->reset();
    w.ddlb_1_constructor();
  }
  state.counters["cards"] = static_cast<double>(w.ddlb_1->totalitems());
}
BENCHMARK(BM_card_list)->Unit(benchmark::kMillisecond);

// The core's booking as cb_6 calls it once the picker has answered.
void BM_book_20_services(benchmark::State& state) {
  form& w = the_form();
  std::vector<std::string> codes;
  for (int i = 1; i <= 20; ++i) codes.push_back((i < 10 ? "S0" : "S") + std::to_string(i));
  long booked = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass starts again from 200 item lines and an empty dw_8, so bookings from the pass
    // before do not add up; neither step is timed.
    fill(w, 200);
    w.dw_8->reset();
    state.ResumeTiming();
    booked = orderform::book_card_services(forms::sqlca(), *w.dw_1, *w.dw_2, *w.dw_8, "HY000001", codes,
                                           *form::preset().cards, gs_opername);
  }
  // booked holds the result of the last pass, so that is the one checked.
  if (booked != 20) state.SkipWithError("the services were not booked");
  state.counters["lines"] = static_cast<double>(w.dw_2->row_count());
}
BENCHMARK(BM_book_20_services)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Every message box is answered 2, whatever its title or default button.
  return settlement_bench::run(
      argc, argv, [](const forms::automation::messagebox_request& r) -> std::optional<int> { return 2; }, connect);
}
