/*
 * Turns the checked rows of a stock list into lines of one order. on_open takes the order from the
 * message parameter, and of_ok closes with "M" only if of_save returns 1, so a refusal leaves the
 * window and its entries in place. of_save checks the order and the quantities before it opens a
 * unit of work, then claims the order's revision and inserts two rows per part. A failed claim or
 * insert rolls the whole work back, so no part of an issue is stored alone.
 */
#include "baselib/w_wtd_repair_wxll_main_kx.h"

#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/ui/messagebox.h"
#include "appcore/globals/globals.h"
#include "baselib/order_revision.h"

FORMS_REGISTER(w_wtd_repair_wxll_main_kx, window);

w_wtd_repair_wxll_main_kx::w_wtd_repair_wxll_main_kx() {
  set_title("维修领料");
  of_set_list("d_pick_requisition", {"pjbm", "pjmc", "ck"}, "pjbm", true, "pjbm A");
  st_order = add<forms::statictext>("st_order", 40, 1690, 2200, 80);
  cb_ok->set_text("领料(&O)");
}

void w_wtd_repair_wxll_main_kx::on_open() {
  super::on_open();
  if (const str_select* s = forms::message().parm_as<str_select>()) istr_select = *s;
  st_order->set_text("单号：" + istr_select.ls_ywcode + "    车牌：" + istr_select.is_chepaino_kx +
                     "    车主：" + istr_select.is_chezhuname_kx);
  of_retrieve();
  sle_find->setfocus();
}

void w_wtd_repair_wxll_main_kx::of_cancel() { of_close_with(forms::value(std::string())); }

void w_wtd_repair_wxll_main_kx::of_ok() {
  if (of_save() == 1) of_close_with(forms::value(std::string("M")));
}

bool w_wtd_repair_wxll_main_kx::refuses_approved(forms::transaction& t, const std::string& order) {
  std::optional<int> sh;
  // max() yields one row even when no order matches; sh is then null and the order counts as not
  // approved. of_save has ruled out a missing order before it asks. The number may stand in
  // yw_code or in jsd_id.
  const int rc = t.select_into("select max(sh) from VN_qxqp_wtd_repair_main where yw_code = :o or jsd_id = :o",
                               {{"o", order}}, {forms::into(sh)});
  if (rc != 0) {
    forms::sqlerror_box();
    return true;
  }
  if (sh.value_or(0) != 1) return false;
  forms::messagebox("提示", "该单据已经审核，不能领料!", forms::icon::exclamation);
  return true;
}

int w_wtd_repair_wxll_main_kx::of_save() {
  // Takes over the quantity still being typed in the cell; otherwise the loop below would read the
  // old sl.
  if (dw_1->accept_text() != 1) return -1;
  const std::vector<std::string> picked = of_picked();
  if (picked.empty()) {
    forms::messagebox("提示", "请选择要领用的配件！");
    return -1;
  }
  forms::transaction& t = forms::sqlca();
  const std::string& order = istr_select.ls_ywcode;
  // The order as stored now: another workstation may have deleted or settled it.
  std::optional<std::string> djzt;
  long long found = 0;
  int rc = t.select_into("select count(*) from VN_qxqp_wtd_repair_main where yw_code = :o or jsd_id = :o",
                         {{"o", order}}, {forms::into(found)});
  if (rc == 0 && found > 0)
    rc = t.select_into("select max(djzt) from VN_qxqp_wtd_repair_main where yw_code = :o or jsd_id = :o",
                       {{"o", order}}, {forms::into(djzt)});
  if (rc != 0) {
    forms::sqlerror_box();
    return -1;
  }
  if (order.empty() || found == 0) {
    forms::messagebox("提示", "单据还没有保存或已被删除，不能领料！", forms::icon::exclamation);
    return -1;
  }
  if (djzt.value_or("") == "完工已结算") {
    forms::messagebox("提示", "该单据已经结算，不能再领料！", forms::icon::exclamation);
    return -1;
  }
  if (refuses_approved(t, order)) return -1;
  struct issue {
    long row;
    forms::decimal sl;
  };
  std::vector<issue> issues;
  for (const std::string& code : picked) {
    const long row = dw_1->engine().find_value("pjbm", forms::value(code), 1, dw_1->row_count());
    if (row < 1) continue;  // hidden by the search: look in the whole list
    const std::optional<forms::decimal> sl = dw_1->get_item_decimal(row, "sl");
    // An empty quantity is refused like 0 or a negative one, and the cursor is put on that cell.
    if (!sl || *sl <= forms::decimal(0)) {
      forms::messagebox("提示", "配件" + code + "的领料数量必须大于0！", forms::icon::exclamation);
      dw_1->set_row(row);
      dw_1->set_column("sl");
      return -1;
    }
    issues.push_back({row, *sl});
  }
  if (issues.size() != picked.size() && !dw_1->engine().get_filter().empty()) {
    // Rows the search hides: show them all, so that every picked part is found.
    of_search("");
    sle_find->set_text("");
    // This branch needs a non-empty filter, so the repeated call, made with the search cleared,
    // goes on past it.
    return of_save();
  }
  // New lines are numbered after the highest xh of the order: with 7 stored, two parts get 8 and
  // 9; with none, coalesce gives 0 and the first part gets 1.
  long long last = 0;
  if (t.select_into("select coalesce(max(xh), 0) from vn_qxqp_car_repair_part where yw_code = :o", {{"o", order}},
                    {forms::into(last)}) != 0) {
    forms::sqlerror_box();
    return -1;
  }
  const forms::datetime at = forms::now();
  forms::unit_of_work uow(t);
  // The claim comes before the inserts: if the order's revision has changed since the form read
  // it, the work is rolled back with no line written.
  switch (claim_handed_revision(t, order, istr_select.revision)) {
    case revision_claim::taken:
      break;
    case revision_claim::changed:
      uow.rollback();
      show_order_changed();
      return -1;
    case revision_claim::failed:
      uow.rollback();
      forms::sqlerror_box();
      return -1;
  }
  for (const issue& i : issues) {
    const std::string code = dw_1->get_item_string(i.row, "pjbm").value_or("");
    const forms::value price = dw_1->get_item(i.row, "xsj");
    // A part without a price gets a null amount instead of a calculation on null; at price 35.5
    // and quantity 2 the amount is 71.
    const forms::value amount =
        price.is_null() ? forms::value::null(forms::value_type::decimal) : forms::value(price.as_decimal() * i.sl);
    // One set of values feeds both inserts, so the order's line and the issue row agree on part,
    // quantity and ck.
    const forms::host_vars line{{"xh", forms::value(++last)},
                                {"o", order},
                                {"pjbm", code},
                                {"pjmc", dw_1->get_item(i.row, "pjmc")},
                                {"dw", dw_1->get_item(i.row, "dw")},
                                {"sl", forms::value(i.sl)},
                                {"ssj", price},
                                {"je", amount},
                                {"ck", dw_1->get_item(i.row, "ck")},
                                {"czy", gs_opername},
                                {"at", forms::value(at)}};
    if (t.execute("insert into vn_qxqp_car_repair_part (xh, yw_code, pjbm, pjmc, dw, sl, ssj, zk, je, by_1, ck) "
                  "values (:xh, :o, :pjbm, :pjmc, :dw, :sl, :ssj, 1, :je, '', :ck)",
                  line) != 0 ||
        t.execute("insert into VN_qxqp_repair_lingliao_detail (yw_code, pjbm, sl, ck, czy, ll_date) "
                  "values (:o, :pjbm, :sl, :ck, :czy, :at)",
                  line) != 0) {
      uow.rollback();
      forms::sqlerror_box();
      return -1;
    }
  }
  if (uow.commit() != 0) {
    forms::sqlerror_box();
    return -1;
  }
  // Called only once the commit has succeeded; a save that was rolled back returns before this.
  follow_handed_revision(istr_select.revision);
  return 1;
}
