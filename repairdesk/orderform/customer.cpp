/*
 * Brings customer data into an order header and narrows the pick lists while the user types. A
 * customer is read by code or by plate, directly or through the picker window, and fill_header
 * copies the result into the row under a rule that decides about the customer code, the settlement
 * state and the focus. The type-ahead settings below are plain data; list_type_ahead turns them
 * into sorting and filtering.
 */
#include "repairdesk/orderform/customer.h"

#include "appcore/globals/structures.h"
#include "forms/core/message.h"
#include "forms/core/text.h"
#include "forms/core/value.h"
#include "forms/dw/expression.h"
#include "forms/dwui/datawindow.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/system.h"
#include "forms/ui/window.h"

namespace orderform {

using forms::value;

const type_ahead plate_list{"mc", false, false, "", true};
const type_ahead item_list_member{"mc", false, false, "", true};
const type_ahead item_list{"xlxm", true, true, "lenth A,name A,code A", false};
const type_ahead fee_list_upper{"fymc", true, true, "lenth A,name A,code A", false};
const type_ahead fee_list_as_typed{"fymc", false, true, "lenth A,name A,code A", false};
// The empty column makes list_type_ahead choose between names and pinyin codes from the text
// itself.
const type_ahead owner_list{"", true, false, "pycode A,mc A", false};

std::optional<customer> read_customer(forms::transaction& t, const std::string& code, const std::string& source,
                                      bool by_plate) {
  customer c;
  // The source and the key are fixed names, never typed text.
  const std::string table = source == "fb_xskh" ? "fb_xskh" : "BA_qxqp_repair_repaircustomer_info";
  // A source other than "fb_xskh" falls back to the repair customer table, so no other table name
  // can enter the statement.
  const std::string key = by_plate ? "mc" : "customer_id";
  const int rc = t.select_into("select mc, cx, cz, address, phone, fdjhm, linkman, cjhm, mobile, customer_id from " +
                                   table + " where " + key + " = :code",
                               {{"code", value(code)}},
                               {forms::into(c.mc), forms::into(c.cx), forms::into(c.cz), forms::into(c.address),
                                forms::into(c.phone), forms::into(c.fdjhm), forms::into(c.linkman), forms::into(c.cjhm),
                                forms::into(c.mobile), forms::into(c.customer_id)});
  if (rc == 0) return c;
  if (rc == -1) forms::sqlerror_box(t);
  return std::nullopt;
}

std::optional<customer> pick_customer(forms::transaction& t, const std::string& source) {
  forms::open_with_parm("w_bus_sel", value("S"));
  const str_select* picked = forms::message().parm_as<str_select>();
  // The code list is 1-based, and only its first code is used even if several were picked.
  if (!picked || picked->s_code.upper_bound() < 1) return std::nullopt;
  return read_customer(t, picked->s_code[1], source);
}

namespace {

// Asks the stored order, not the grid, whose djzt may hold an unsaved value. An order without a
// number has no stored row to ask for.
bool stored_settled(const grid& header, long row, forms::transaction* t) {
  const auto number = header->get_item_string(row, "yw_code");
  if (!number || forms::trim(*number).empty()) return false;
  std::optional<std::string> djzt;
  forms::transaction& tr = t ? *t : forms::sqlca();
  if (tr.select_into("select djzt from VN_qxqp_wtd_repair_main where yw_code = :n", {{"n", value(*number)}},
                     {forms::into(djzt)}) != 0)
    return false;
  return djzt == std::optional<std::string>("完工已结算");
}

}  // namespace

void fill_header(const grid& header, long row, const customer& c, const fill_rule& rule, forms::transaction* t) {
  const bool keep_djzt = rule.djzt && rule.djzt_unless_settled && stored_settled(header, row, t);
  auto put = [&](const char* col, const std::optional<std::string>& v) {
    // Missing values are written as nulls, so nothing of a previously chosen customer remains in
    // these columns.
    header->set_item(row, col, v ? value(*v) : value::null(forms::value_type::string));
  };
  put("cp", c.mc);
  put("cx", c.cx);
  put("cz", c.cz);
  put("khdz", c.address);
  put("czdh", c.phone);
  put("fdjhm", c.fdjhm);
  put("lxr", c.linkman);
  put("cjhm", c.cjhm);
  put("lxdh", c.mobile);
  if (rule.khcode) put("khcode", c.customer_id);
  if (rule.djzt && !keep_djzt) header->set_item(row, "djzt", value("未结算"));
  if (rule.focus) header.setfocus();
  if (rule.jcr) header.set_column("jcr");
}

// Returns 0 when it has moved to column 1 itself and 1 otherwise, including when the grid has no
// control to send the message to.
long enter_as_tab(const grid& header) {
  if (header->get_column() > 74) {
    header.set_column(1);
    return 0;
  }
  if (header.control()) forms::send(header.control()->handle(), 256, 9, 0);
  return 1;
}

void list_type_ahead(forms::dw_engine& list, const type_ahead& how, const std::optional<std::string>& data,
                     forms::transaction* t) {
  if (how.reread && t) {
    list.settransobject(*t);
    list.retrieve();
  }
  // With blank_clears, a text of blanks shows the whole list; without it, the blanks are searched
  // for like any other text.
  const bool empty = !data || data->empty() || (how.blank_clears && forms::trim(*data).empty());
  if (empty) {
    // The sort for an empty text is applied only here, so filtering by a typed text keeps the
    // order the list already has.
    if (!how.empty_sort.empty()) {
      list.set_sort(how.empty_sort);
      list.sort();
    }
    // Setting a filter does not apply it; filter() must follow, here to bring back all rows.
    list.set_filter("");
    list.filter();
    return;
  }
  // Upper-casing affects only the search text: with owner_list, "wang" looks for "WANG" in pycode,
  // while the column choice below still tests the text as typed.
  const std::string text = how.upper ? forms::upper(*data) : *data;
  std::string column = how.column;
  if (column.empty()) {
    // The first character below a blank (as the runtime orders text: GBK bytes read as signed, so
    // Chinese text comes first) searches the names, any other the pinyin codes.
    column = forms::gbk_less(*data, " ") ? "mc" : "pycode";
  }
  list.set_filter(forms::dw_like_contains(column, text));
  list.filter();
}

}  // namespace orderform
