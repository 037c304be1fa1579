#pragma once
// The change counter of an order: VN_qxqp_wtd_repair_main.revision goes up by one in every unit of
// work that writes a row of the order, and each such unit first compares it with the value its
// window read, by one UPDATE that must find exactly one row. A window that did not see the last
// change writes nothing and says so; its edits stay in the window.
#include <memory>
#include <string>

namespace forms {
class transaction;
}

// What a window shows when another workstation wrote the order since the window read it.
inline constexpr const char* order_changed_text = "该单据已被其他用户修改，请重新查询后再操作!";
void show_order_changed();

enum class revision_claim {
  taken,    // the order is as read: its counter is one higher now, in this unit of work
  changed,  // another unit wrote the order since (or deleted it): nothing was written
  failed,   // the statement failed: sqlca's status says why
};
// Inside a unit of work, before anything else of the order is written.
revision_claim claim_revision(forms::transaction& t, const std::string& yw_code, long long loaded);
// A window handed an order by its window (the requisition, the payment) compares the counter the
// opener holds and moves it on after its COMMIT, so the opener follows; without one (null) the
// counter is moved on without comparing, and the order's windows see the change.
revision_claim claim_handed_revision(forms::transaction& t, const std::string& yw_code,
                                     const std::shared_ptr<long long>& held);
void follow_handed_revision(const std::shared_ptr<long long>& held);
