/*
 * Guards an order against lost updates by comparing and raising its counter in a single UPDATE, so
 * no other write can fall between the two.
 */
#include "baselib/order_revision.h"

#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"

void show_order_changed() { forms::messagebox("提示", order_changed_text, forms::icon::exclamation); }

revision_claim claim_revision(forms::transaction& t, const std::string& yw_code, long long loaded) {
  if (t.execute("update VN_qxqp_wtd_repair_main set revision = revision + 1 where yw_code = :y and revision = :n",
                {{"y", forms::value(yw_code)}, {"n", forms::value(loaded)}}) != 0)
    return revision_claim::failed;
  // With 7 loaded, a stored 7 becomes 8 and one row is hit; a stored 8 matches nothing and gives
  // changed.
  return t.sqlnrows() == 1 ? revision_claim::taken : revision_claim::changed;
}

revision_claim claim_handed_revision(forms::transaction& t, const std::string& yw_code,
                                     const std::shared_ptr<long long>& held) {
  if (held) return claim_revision(t, yw_code, *held);
  if (t.execute("update VN_qxqp_wtd_repair_main set revision = revision + 1 where yw_code = :y",
                {{"y", forms::value(yw_code)}}) != 0)
    return revision_claim::failed;
  return revision_claim::taken;
}

void follow_handed_revision(const std::shared_ptr<long long>& held) {
  // Raises the value shared with the opener, whose next claim then matches the database.
  if (held) ++*held;
}
