/*
 * Stores the header columns of an approval, with an optional ledger statement, in one unit of
 * work, and puts the noted values back into the row when writing, updating or committing fails.
 */
#include "repairdesk/orderform/approval.h"

#include <utility>

#include "forms/core/value.h"
#include "forms/dw/engine.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"

namespace orderform {

bool store_approval(forms::transaction& t, const grid& header, const std::vector<std::string>& columns,
                    const std::function<bool()>& write, const std::function<int(forms::transaction&)>& ledger) {
  const long row = header->get_row();
  if (row < 1) return false;
  std::vector<std::pair<std::string, forms::value>> before;
  for (const std::string& c : columns) before.emplace_back(c, header->get_item(row, c));
  const forms::dw_status status = header->get_item_status(row, 0);
  auto restore = [&] {
    for (const auto& [c, v] : before) header->set_item(row, c, v);
    // Setting the old values marks the row modified again, so a row that began unmodified needs
    // its state put back too.
    if (status == forms::dw_status::not_modified)
      header->set_item_status(row, 0, forms::dw_buffer::primary, forms::dw_status::not_modified);
    return false;
  };
  if (!write()) return restore();
  forms::dw_error_box_silence silence;
  {
    forms::unit_of_work uow(t);
    // The update leaves the row's flags alone, so they are still there for restore until the
    // COMMIT has succeeded.
    if (uow.status() != 0 || header->update(true, false) != 1 || (ledger && ledger(t) != 0)) {
      uow.rollback();
      return restore();
    }
    if (uow.commit() != 0) return restore();
  }
  header->reset_update();
  return true;
}

}  // namespace orderform
