// The settlement form's approval and its reversal. The approval stores the approved header and
// books the order's receivable in one unit of work, then offers the after-sales follow-up; the
// reversal, for an order without payments, stores the unapproved header and removes the
// receivable in one unit of work. A failure stores nothing and gives the header its values back.
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/core/value.h"
#include "forms/dw/engine.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/orderform/approval.h"
#include "repairdesk/orderform/posting.h"
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

namespace {

using forms::value;

bool empty(const std::optional<std::string>& s) { return !s || s->empty(); }

// The refusal of the first of the row's columns that is null or empty, in the order given; true
// when one was shown.
bool refused_for_empty(u_dw& h, long row, std::initializer_list<std::pair<const char*, const char*>> columns) {
  for (const auto& [column, text] : columns)
    if (empty(h.get_item_string(row, column))) {
      forms::messagebox("提示", text);
      return true;
    }
  return false;
}

value text_or_null(const std::optional<std::string>& s) {
  return s ? value(*s) : value::null(forms::value_type::string);
}

// The receivable of the header's current row: one row of twenty columns.
int insert_receivable(forms::transaction& t, forms::datawindow& h, long row) {
  const auto js_date = h.get_item_datetime(row, "js_date");
  const auto ysje = h.get_item_decimal(row, "ysje");
  const value amount = ysje ? value(*ysje) : value::null(forms::value_type::decimal);
  return t.execute(
      "insert into VN_qxqp_repair_jiesuan_main (yw_date, kh, khcode, cp, yw_code, qc, bcfse, bcsk, bcye, qm, zt, "
      "xszt, bz, by_1, by_2, by_3, by_4, by_5, rzfangshi, ysje) values (:yw_date, :kh, :khcode, :cp, :yw_code, :qc, "
      ":bcfse, 0.00, 0.00, 0.00, 'jsd', null, null, '挂账', null, 0.00, null, null, '现金', :ysje)",
      {{"yw_date", js_date ? value(*js_date) : value::null(forms::value_type::datetime)},
       {"kh", text_or_null(h.get_item_string(row, "cz"))},
       {"khcode", text_or_null(h.get_item_string(row, "khcode"))},
       {"cp", text_or_null(h.get_item_string(row, "cp"))},
       {"yw_code", text_or_null(h.get_item_string(row, "yw_code"))},
       {"qc", amount},
       {"bcfse", amount},
       {"ysje", amount}});
}

}  // namespace

void w_repair_check_kx_hyjsd_jsd::ue_sh() {
  u_dw& h = *dw_1;
  h.accept_text();
  // The totals of the lines on screen (parts a requisition issued count too); an order with unsaved
  // edits or totals that differ from the stored ones is saved first, silently, so that the
  // receivable is the order's.
  if (h.get_row() >= 1) trigger_event("ue_sum");
  if (h.get_row() >= 1 && orderform::pending_changes(grids().pick({1, 2, 3, 4, 6})) > 0 &&
      ue_save(value::integer(0)) != 1)
    return;
  const long row = h.get_row();
  if (h.row_count() < 1 || row < 1) {
    forms::messagebox("提示", "单据没有数据，不能审核");
    return;
  }
  if (refused_for_empty(h, row,
                        {{"yw_code", "维修单号为空，不能审核"}, {"cp", "车牌为空，不能审核"}, {"cz", "车主为空，不能审核"},
                         {"khcode", "客户编码为空，不能审核"}}))
    return;
  const auto yw_code = h.get_item_string(row, "yw_code");
  const auto cp = h.get_item_string(row, "cp");

  const bool stored = orderform::store_approval(
      forms::sqlca(), *dw_1, {"sh", "gjwg_date", "djzt"},
      [&] {
        h.set_item(row, "sh", value(1));
        forms::datetime now;
        if (forms::sqlca().server_now(now) != 0) return false;
        h.set_item(row, "gjwg_date", value(now));
        h.set_item(row, "djzt", value("完工未结算"));
        return true;
      },
      [&](forms::transaction& t) { return insert_receivable(t, h, row); });
  if (!stored) {
    forms::messagebox("提示", "单据审核失败");
    return;
  }
  of_reset_changes(h);
  forms::messagebox("提示！", "已审核成功");
  dw_button->of_setenabled("审核", false);
  st_sh->set_visible(true);
  st_sh->set_text("已审核");

  // The after-sales follow-up, offered once per plate and order.
  if (!orderform::follow_up_exists(forms::sqlca(), cp.value_or(std::string()), yw_code.value_or(std::string())) &&
      forms::messagebox("询问", "是否将本次维修信息纳入售后跟踪回访？", forms::icon::question, forms::buttons::yes_no, 2) == 1)
    orderform::insert_follow_up(forms::sqlca(), grids()[1]);
  of_set_approved_state(true);
}

void w_repair_check_kx_hyjsd_jsd::ue_fsh() {
  u_dw& h = *dw_1;
  const long row = h.get_row();
  if (h.row_count() < 1 || row < 1) {
    forms::messagebox("提示", "单据没有数据，不能反审核");
    return;
  }
  if (refused_for_empty(h, row,
                        {{"yw_code", "维修单号为空，不能审核"}, {"khcode", "客户编号为空，不能反审核"},
                         {"cz", "客户名称为空，不能反审核"}}))
    return;
  const auto yw_code = h.get_item_string(row, "yw_code");
  const auto khcode = h.get_item_string(row, "khcode");
  const forms::host_vars order{{"y", value(*yw_code)}, {"k", value(*khcode)}};
  std::optional<forms::decimal> received;
  if (forms::sqlca().select_into("select sum(bcsk) from VN_qxqp_repair_jiesuan_main where yw_code = :y and khcode = :k",
                                 order, {forms::into(received)}) != 0) {
    // Without the sum the order could carry payments: nothing is reversed.
    forms::messagebox("提示", "反审核失败");
    return;
  }
  if (received && received->sign() > 0) {
    forms::messagebox("提示",
                      "该单已经有付款记录，不能反审核，如要更改费用，请到财务管理客户费用中进行平账处理。");
    return;
  }

  const bool stored = orderform::store_approval(
      forms::sqlca(), *dw_1, {"gjwg_date", "djzt", "sh"},
      [&] {
        h.set_item(row, "gjwg_date", value::null(forms::value_type::datetime));
        h.set_item(row, "djzt", value("未结算"));
        h.set_item(row, "sh", value(0));
        return true;
      },
      [&](forms::transaction& t) {
        return t.execute("delete from VN_qxqp_repair_jiesuan_main where yw_code = :y and khcode = :k", order);
      });
  if (!stored) {
    forms::messagebox("提示", "反审核失败");
    return;
  }
  of_reset_changes(h);
  forms::messagebox("正在审核...", "反审核成功!");
  of_set_approved_state(false);
}
