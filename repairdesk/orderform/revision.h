#pragma once
// The order's change counter as an order window holds it: read with the header (its column
// `revision`), compared and moved on by every unit of work that writes the order, followed by the
// window after each of its own COMMITs.
//
//   const orderform::order_revision rev(header);
//   forms::unit_of_work uow(t);
//   if (!rev.claim(t)) { uow.rollback(); return -1; }   // the box was shown
//   … the unit's writes …
//   if (uow.commit() == 0) rev.follow();
#include <memory>
#include <optional>
#include <string>

#include "baselib/order_revision.h"
#include "repairdesk/orderform/order_grids.h"

namespace orderform {

class order_revision {
 public:
  // The header's current row as it is now: a row never stored has nothing to compare.
  explicit order_revision(const grid& header);

  bool stored() const { return loaded_.has_value(); }
  const std::string& number() const { return number_; }
  long long loaded() const { return loaded_.value_or(0); }
  const std::optional<long long>& held() const { return loaded_; }

  // Inside the unit of work, before anything else of the order is written: the order is as the
  // window read it (its counter is one higher in this unit). Another unit's write since shows
  // order_changed_text; a failed statement shows nothing (the caller's failure text follows).
  revision_claim claim(forms::transaction& t) const;
  // After the unit's COMMIT: the window holds the counter it stored.
  void follow() const;
  // For a window the order is handed to (the requisition, the payment): a cell holding the
  // counter, which that window moves on; follow_handed() takes what it holds.
  std::shared_ptr<long long> hand_over() const;
  void follow_handed(const std::shared_ptr<long long>& held) const;

 private:
  void hold(long long n) const;

  grid header_;
  long row_ = 0;
  std::string number_;
  std::optional<long long> loaded_;
};

}  // namespace orderform
