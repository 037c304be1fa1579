/*
 * Takes a snapshot of the order's key and counter, has the counter claimed inside a unit of work,
 * and puts the new value into the header row afterwards. Only a previously stored row fills the
 * snapshot; for others the methods do nothing and a claim succeeds. The snapshot never advances,
 * so each further unit needs a new object.
 */
#include "repairdesk/orderform/revision.h"

#include "forms/core/value.h"
#include "baselib/w_public_window.h"
#include "forms/dw/engine.h"
#include "forms/dwui/datawindow.h"

namespace orderform {

order_revision::order_revision(const grid& header) : header_(header) {
  if (!header_) return;
  row_ = header_->get_row();
  if (row_ < 1) return;
  const auto status = header_->get_item_status(row_, 0);
  if (status == forms::dw_status::new_ || status == forms::dw_status::new_modified) return;
  // The number as read: the key the row was retrieved under.
  number_ = header_->get_item_string(row_, "yw_code", forms::dw_buffer::primary, true).value_or(std::string());
  // Falls back to the current number when the one as read is empty.
  if (number_.empty()) number_ = header_->get_item_string(row_, "yw_code").value_or(std::string());
  // A null counter counts as 0, so the row still qualifies as stored.
  loaded_ = header_->get_item(row_, "revision").get_long().value_or(0);
}

revision_claim order_revision::claim(forms::transaction& t) const {
  if (!stored()) return revision_claim::taken;
  const revision_claim c = claim_revision(t, number_, *loaded_);
  if (c == revision_claim::changed) show_order_changed();
  return c;
}

void order_revision::hold(long long n) const {
  // The row may have gone since the snapshot was taken.
  if (!header_ || row_ < 1 || row_ > header_->row_count()) return;
  // Not an edit: the row's state stays what it is, no save ever sends the column, and the form's
  // close question does not count it.
  const auto before = header_->get_item_status(row_, "revision");
  forms::datawindow* control = header_.control();
  auto* form = control ? dynamic_cast<w_public_window*>(control->parent_window()) : nullptr;
  if (form) form->of_set_item_unchanged(*control, row_, "revision", forms::value(n));
  else header_->set_item(row_, "revision", forms::value(n));
  // Restores the state only if the column was unmodified before; an earlier change keeps its mark.
  if (before == forms::dw_status::not_modified)
    header_->set_item_status(row_, "revision", forms::dw_buffer::primary, forms::dw_status::not_modified);
}

void order_revision::follow() const {
  // A snapshot of 7 puts 8 in the row.
  if (stored()) hold(*loaded_ + 1);
}

std::shared_ptr<long long> order_revision::hand_over() const {
  return stored() ? std::make_shared<long long>(*loaded_) : nullptr;
}

void order_revision::follow_handed(const std::shared_ptr<long long>& held) const {
  // An equal value means the other window moved nothing on.
  if (stored() && held && *held != *loaded_) hold(*held);
}

}  // namespace orderform
