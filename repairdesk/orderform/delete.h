#pragma once
// Deleting a whole order: the header, its items, parts, fees and remarks, its claims row and car
// pictures, in one unit of work; a quotation that was turned into the order forgets its number.
// The stored row decides: it is deleted only when the form's refusals allow it at that moment, so
// an order approved or finished on another workstation meanwhile is refused, not deleted.
#include <functional>
#include <string>
#include <vector>

#include "repairdesk/orderform/order_grids.h"

namespace orderform {

struct delete_rules {
  // The settlement form: sh = 1 refuses "该条记录已经审核不能删除，如要删除请先反审核后在删除"; parts
  // issued or returned refuse with their texts; a number no stored order holds refuses "该单是新增
  // 加的单号，未保存数据，不用删除". The other forms: djzt 完工已结算 or 完工未结算 refuses "该条记录
  // 已经完工不能删除". Refusals show their text under "提示" (after five beeps, except the parts ones).
  bool settlement = false;
};

// 1 deleted and committed; 0 refused (its text shown, nothing changed); -1 failed: rolled back,
// "错误"/"数据删除失败" + the database's text shown.
int delete_order(forms::transaction& t, const std::string& yw_code, const delete_rules& rules);

// The whole-order deletion of the header's current row, as the forms' 删除 runs it: nothing without
// a header row; a row without a number is refused with "单号为空不能删除" ("提示", after five
// beeps); otherwise delete_order decides, and on success the grids `resets` are emptied, "提示"/
// "数据删除成功" is shown and `new_order` runs (the form's Ue_insert). delete_order's result (0
// also for a refusal here).
int delete_whole_order(forms::transaction& t, const order_grids& g, const delete_rules& rules,
                       const std::vector<int>& resets, const std::function<void()>& new_order);

// The claims rows and pictures of the order, and the quotation mark naming it, inside the caller's
// unit of work (the check-out form's save sends its header deletion with them): 0 or -1.
int delete_order_dependants(forms::transaction& t, const std::string& yw_code);

}  // namespace orderform
