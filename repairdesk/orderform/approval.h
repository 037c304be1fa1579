#pragma once
// The header unit of an approval and of its reversal: the columns it writes, the header's update
// and the receivable's statement stored together or not at all.
#include <functional>
#include <string>
#include <vector>

#include "repairdesk/orderform/order_grids.h"

namespace orderform {

// The values of `columns` in the header's current row are noted with the row's state; `write` sets
// the new ones (false: nothing is stored, e.g. the server time could not be read); then the
// header's update and `ledger` (when given; 0 or -1) run in one unit of work with a tested COMMIT,
// the runtime's error box silenced. On any failure the columns get their values back and a row
// that had nothing to store has nothing to store again. True when stored (the row's flags cleared).
bool store_approval(forms::transaction& t, const grid& header, const std::vector<std::string>& columns,
                    const std::function<bool()>& write, const std::function<int(forms::transaction&)>& ledger = {});

}  // namespace orderform
