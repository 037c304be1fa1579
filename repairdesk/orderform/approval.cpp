#include "repairdesk/orderform/approval.h"

#include <utility>

#include "forms/core/value.h"
#include "forms/dw/engine.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "repairdesk/orderform/revision.h"

namespace orderform {

bool store_approval(forms::transaction& t, const grid& header, const std::vector<std::string>& columns,
                    const std::function<bool()>& write, const std::function<int(forms::transaction&)>& ledger,
                    bool* changed) {
  const long row = header->get_row();
  if (row < 1) return false;
  std::vector<std::pair<std::string, forms::value>> before;
  for (const std::string& c : columns) before.emplace_back(c, header->get_item(row, c));
  const forms::dw_status status = header->get_item_status(row, 0);
  auto restore = [&] {
    for (const auto& [c, v] : before) header->set_item(row, c, v);
    if (status == forms::dw_status::not_modified)
      header->set_item_status(row, 0, forms::dw_buffer::primary, forms::dw_status::not_modified);
    return false;
  };
  if (!write()) return restore();
  const order_revision revision(header);
  forms::dw_error_box_silence silence;
  {
    forms::unit_of_work uow(t);
    revision_claim claim = revision_claim::failed;
    if (uow.status() != 0 || (claim = revision.claim(t)) != revision_claim::taken || header->update(true, false) != 1 ||
        (ledger && ledger(t) != 0)) {
      uow.rollback();
      if (changed) *changed = claim == revision_claim::changed;
      return restore();
    }
    if (uow.commit() != 0) return restore();
  }
  header->reset_update();
  revision.follow();
  return true;
}

}  // namespace orderform
