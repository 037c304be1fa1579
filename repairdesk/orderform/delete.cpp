/*
 * Deletes an order and the rows stored under its number within one unit of work.
 * delete_whole_order takes the number from the header grid and hands it to delete_order, which
 * deletes the guarded header row first and uses the count of deleted rows to tell a refusal from
 * an order that was never stored. Lines and dependants follow, then the commit. Until that commit,
 * each way out goes through refuse or failed, so nothing half deleted remains. The grids on screen
 * are emptied only after delete_order has returned 1.
 */
#include "repairdesk/orderform/delete.h"

#include <optional>

#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/ui/system.h"
#include "forms/ui/messagebox.h"

namespace orderform {

using forms::value;

namespace {

// The rollback comes before the message box: the header row may already be deleted in this unit of
// work, and it must not stay locked while the user reads the text. The 0 lets the caller return
// this call directly.
int refuse(forms::unit_of_work& uow, const char* text, bool beeps) {
  uow.rollback();
  if (beeps) forms::beep(5);
  forms::messagebox("提示", text);
  return 0;
}

int failed(forms::transaction& t, forms::unit_of_work& uow) {
  uow.rollback();
  forms::messagebox("错误", "数据删除失败" + t.sqlerrtext(), forms::icon::stop);
  return -1;
}

}  // namespace

// Nothing is asked here; a confirmation has to come from the caller before this runs.
int delete_whole_order(forms::transaction& t, const order_grids& g, const delete_rules& rules,
                       const std::vector<int>& resets, const std::function<void()>& new_order) {
  const grid& h = g[1];
  if (h->row_count() < 1) return 0;
  const std::string number = h->get_item_string(h->get_row(), "yw_code").value_or(std::string());
  if (number.empty()) {
    forms::beep(5);
    forms::messagebox("提示", "单号为空不能删除");
    return 0;
  }
  // For 0 and -1 delete_order has already shown its message, so the result is passed on and the
  // grids keep showing the order.
  const int r = delete_order(t, number, rules);
  if (r != 1) return r;
  for (const grid& x : g.pick(resets)) x.reset();
  forms::messagebox("提示", "数据删除成功");
  if (new_order) new_order();
  return 1;
}

// Stops at the first failing statement, without a message or a rollback. The caller must roll back
// on -1, or the claims rows could go while the pictures stay.
int delete_order_dependants(forms::transaction& t, const std::string& yw_code) {
  const forms::host_vars n{{"n", value(yw_code)}};
  if (t.execute("delete from VN_qxqp_wtd_repair_baoxian where yw_code = :n", n) != 0) return -1;
  if (t.execute("delete from VN_qxqp_wtd_repair_pic where yw_code = :n", n) != 0) return -1;
  // The quotation itself is kept; only its link is cleared, so that it does not name an order that
  // no longer exists.
  if (t.execute("update VN_qxqp_bjd_repair_main set jsd_id = null where jsd_id = :n", n) != 0) return -1;
  return 0;
}

int delete_order(forms::transaction& t, const std::string& yw_code, const delete_rules& rules) {
  const forms::host_vars n{{"n", value(yw_code)}};
  forms::unit_of_work uow(t);
  if (uow.status() != 0) return failed(t, uow);
  // The header first, under the refusal the form applies: the write takes the row (and on SQLite
  // the database) before anything is read, and a row another workstation just approved or
  // finished is not matched.
  const char* guarded = rules.settlement
                            ? "delete from VN_qxqp_wtd_repair_main where yw_code = :n and coalesce(sh, 0) <> 1"
                            : "delete from VN_qxqp_wtd_repair_main where yw_code = :n "
                              "and coalesce(djzt, '') not in ('完工已结算', '完工未结算')";
  // The coalesce matters for null columns: a null sh counts as 0, and 0 <> 1 lets the row be
  // deleted. Without it the comparison would be unknown, the row would not match, and an
  // unapproved order would be refused below as approved.
  if (t.execute(guarded, n) != 0) return failed(t, uow);
  // No row deleted has two possible causes, and the select separates them: 100 means no order has
  // this number, while a row found means that the condition in the delete held it back.
  if (t.sqlnrows() == 0) {
    std::optional<int> sh;
    std::optional<std::string> djzt;
    const int rc = t.select_into("select sh, djzt from VN_qxqp_wtd_repair_main where yw_code = :n", n,
                                 {forms::into(sh), forms::into(djzt)});
    if (rc == -1) return failed(t, uow);
    if (rc == 100) {
      if (rules.settlement) return refuse(uow, "该单是新增加的单号，未保存数据，不用删除", true);
      // Nothing stored under the number: the lines the number still has go all the same.
    } else if (rules.settlement) {
      return refuse(uow, "该条记录已经审核不能删除，如要删除请先反审核后在删除", true);
    } else {
      return refuse(uow, "该条记录已经完工不能删除", true);
    }
  }
  // These counts run after the header delete but in the same unit of work, so a refusal here
  // brings the header row back through the rollback in refuse.
  if (rules.settlement) {
    long long issued = 0, returned = 0;
    if (t.select_into("select count(*) from VN_qxqp_repair_lingliao_detail where yw_code = :n", n, {forms::into(issued)}) != 0)
      return failed(t, uow);
    if (issued > 0) return refuse(uow, "该单据已经领料 ,不能删除！真的要删除这条记录，请先删除领料单数据后再删除", false);
    if (t.select_into("select count(*) from VN_qxqp_repair_tuiliao_detail where yw_code = :n", n, {forms::into(returned)}) != 0)
      return failed(t, uow);
    if (returned > 0) return refuse(uow, "该单据已经退料 ,不能删除！真的要删除这条记录，请先删除退料单信息再删除", false);
  }
  // Row counts are not looked at from here on: an order without fees or remarks is normal, and
  // outside the settlement form even a number with no rows at all ends in 1.
  for (const char* sql : {"delete from VN_qxqp_wtd_repair_xiangmu where yw_code = :n",
                          "delete from vn_qxqp_car_repair_part where yw_code = :n",
                          "delete from VN_qxqp_wtd_repair_otherfree where yw_code = :n",
                          "delete from VN_qxqp_wtd_beizhu where yw_code = :n"})
    if (t.execute(sql, n) != 0) return failed(t, uow);
  if (delete_order_dependants(t, yw_code) != 0) return failed(t, uow);
  if (uow.commit() != 0) {
    forms::messagebox("错误", "数据删除失败" + t.sqlerrtext(), forms::icon::stop);
    return -1;
  }
  return 1;
}

}  // namespace orderform
