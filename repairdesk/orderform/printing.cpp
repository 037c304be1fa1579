/*
 * Builds print requests from the header's current row, opens the chooser with them, and records
 * the day a car leaves. Each request starts from a shared base holding the order number and a kind
 * code, then gets its titles and layouts; without a current row there is no request. The sheet and
 * work order builders also change the global gi_rowcount, so they are not pure reads. For the
 * car-out pass the date must be committed before the chooser opens.
 */
#include "repairdesk/orderform/printing.h"

#include <array>

#include "appcore/globals/globals.h"
#include "forms/core/text.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "baselib/order_revision.h"
#include "repairdesk/orderform/commands.h"
#include "repairdesk/orderform/revision.h"
#include "repairdesk/orderform/save.h"

namespace orderform {

using forms::value;

namespace {

// Tests the grid, its row count and its current row before reading jsd_id, so callers need only
// check for nullopt.
std::optional<str_print> base_request(const order_grids& g, const char* kind) {
  const grid& h = g[1];
  if (!h || h->row_count() < 1 || h->get_row() < 1) return std::nullopt;
  str_print p;
  p.retrieve1 = h->get_item(h->get_row(), "jsd_id").as_string();
  p.retrieve5 = kind;
  return p;
}

// Absent grids add nothing: 4 items, 2 parts and no fee grid give 3 + 4 + 2 = 9. Callers run it
// only once a request exists, so a form without an order leaves the previous count standing.
void count_lines(const order_grids& g) {
  long n = 3;
  for (int k : {2, 3, 4})
    if (g[k]) n += g[k]->row_count();
  gi_rowcount = static_cast<std::int32_t>(n);
}

}  // namespace

std::optional<str_print> settlement_print_request(const order_grids& g) {
  auto p = base_request(g, "jsd");
  if (!p) return p;
  count_lines(g);
  // Position matters: entry i fills the i-th name and object slot, and the first entry is also the
  // default. A further layout needs a larger array size and a matching pointer in both lists
  // below, because the loop indexes them by this array's size.
  static const std::array<std::pair<const char*, const char*>, 13> layouts{{
      {"结算单A--单双栏", "dw_repair_check_jsd_print5"},
      {"结算单B--单栏", "dw_repair_check_jsd_print4_wl"},
      {"结算单C--双栏", "dw_repair_check_jsd_print"},
      {"结算单D--小号字体单栏", "dw_repair_check_jsd_print4"},
      {"结算单E--大号字体双栏", "dw_repair_check_jsd_print1"},
      {"未结算单F--小号字体双栏", "dw_repair_check_jsd_print_2"},
      {"结算单G--分页模版-材料名称", "dw_repair_check_jsd_print_custom01"},
      {"结算单H--分页模版-修理项目", "dw_repair_check_jsd_print_custom02"},
      {"结算单I--显示优惠价的标准格式", "dw_repair_check_jsd_print4_yhj"},
      {"结算单J--带材料编码的标准格式", "dw_car_check_jsd_print4_pjbm"},
      {"结算单M--双栏修理组", "dw_repair_check_jsd_print6"},
      {"维修报价单K--单栏", "dw_repair_check_jsd_print_bj"},
      {"结算单N--单双栏带小数点", "dw_repair_check_jsd_print7"},
  }};
  // These point into the request held by p, so p must not be reset or reassigned before the loop
  // has filled the slots.
  std::string* names[] = {&p->name1, &p->name2, &p->name3, &p->name4,  &p->name5,  &p->name6, &p->name7,
                          &p->name8, &p->name9, &p->name10, &p->name11, &p->name12, &p->name13};
  std::string* objects[] = {&p->dw_object1, &p->dw_object2,  &p->dw_object3,  &p->dw_object4, &p->dw_object5,
                            &p->dw_object6, &p->dw_object7,  &p->dw_object8,  &p->dw_object9, &p->dw_object10,
                            &p->dw_object11, &p->dw_object12, &p->dw_object13};
  p->name = layouts[0].first;
  p->dw_object = layouts[0].second;
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    *names[i] = layouts[i].first;
    *objects[i] = layouts[i].second;
  }
  return p;
}

std::optional<str_print> work_order_print_request(const order_grids& g) {
  auto p = base_request(g, "wtd");
  if (!p) return p;
  count_lines(g);
  // The default uses the same layout as the first choice, under a shorter title.
  p->name = "委托单";
  p->dw_object = "dw_repair_check_wtd_print1";
  p->name1 = "单栏委托单模板";
  p->dw_object1 = "dw_repair_check_wtd_print1";
  p->name2 = "双栏委托单模板";
  p->dw_object2 = "dw_repair_check_wtd_print2";
  p->name3 = "维修报价单";
  p->dw_object3 = "dw_repair_check_wtd_print_bj3";
  p->name4 = "双栏维修报价单";
  p->dw_object4 = "dw_repair_check_wtd_print_double4";
  p->name5 = "委托单--车身图";
  p->dw_object5 = "dw_repair_check_wtd_print5";
  return p;
}

std::optional<str_print> car_out_pass_request(const order_grids& g) {
  auto p = base_request(g, "fxt");
  if (!p) return p;
  p->name = "车辆放行条";
  p->dw_object = "dw_repair_check_jsd_fxt";
  return p;
}

void open_print_chooser(const str_print& request) {
  forms::open_with_parm("win_report_choose_ckdj", value::structure_of(request));
}

int stamp_car_out(forms::transaction& t, const grid& header, const forms::date& day) {
  const long row = header->get_row();
  if (row < 1) return 1;
  // Takes the counter before the unit starts; the same object must serve both the claim and the
  // later follow().
  const order_revision rev(header);
  forms::unit_of_work uow(t);
  const revision_claim c = rev.claim(t);
  // The claim has already shown its box, so this path only rolls back and adds no second message.
  if (c == revision_claim::changed) {
    uow.rollback();
    return 0;
  }
  // A failed claim skips the update through the short circuit and shares the rollback and error
  // box with a failed update.
  const bool ran = c == revision_claim::taken &&
                   t.execute("update VN_qxqp_wtd_repair_main set cc_date = :d where jsd_id = :n",
                             {{"d", value(day)}, {"n", value(header->get_item(row, "jsd_id").as_string())}}) == 0;
  if (!ran) uow.rollback();
  // The commit is tried only if the update ran; either failure ends in the same box and -1.
  if (!ran || uow.commit() != 0) {
    forms::sqlerror_box(t);
    return -1;
  }
  // Only after a successful commit. Without it the window would keep the old counter, and its next
  // claim would take this very write for another workstation's.
  rev.follow();
  return 1;
}

int car_out_pass(forms::transaction& t, const order_grids& g, const forms::date& day) {
  const grid& h = g[1];
  if (h->row_count() < 1 || h->get_row() < 1) return 0;
  // Both a stale order (0) and a database failure (-1) become -1 here, since 0 from this function
  // means no order on screen.
  if (stamp_car_out(t, h, day) != 1) return -1;
  const auto request = car_out_pass_request(g);
  if (!request) return 0;
  open_print_chooser(*request);
  return 1;
}

void open_claim_receipt(claim_kind kind, const std::string& yw_code, const std::string& close_class,
                        const forms::window* caller) {
  forms::open_with_parm(kind == claim_kind::insurance ? "w_repair_check_jsd_bx" : "w_repair_check_jsd_sp", value(yw_code));
  close_windows(close_class, caller);
}

}  // namespace orderform
