#pragma once
// Rows the form prepares itself: the blank order of an opening or a new order (its header row and
// the one line of each seeded grid), the empty header row the row rule appends. Such a row is no
// order of the user's until the user edits it: the save neither numbers nor stores a prepared
// header row nobody edited, nor its prepared lines, and the forms' change tests do not count them.
//
// A mark remembers the row's values when it was prepared; the row stays "untouched" while it is
// still new (never stored) and every column the user could have edited holds that value. Values
// the core derives from the lines (totals, states, the number stamped into yw_code, jz_bj) are no
// edit. The mark follows the row when rows are inserted or deleted before it and goes with a reset,
// a retrieve, a sort or a filter of the grid.
#include <vector>

#include "repairdesk/orderform/order_grids.h"

namespace orderform {

// Marks the row (the grid's last row when 0) as prepared, with the values it holds now.
void mark_prepared(const grid& g, long row = 0);
// Whether the row is a prepared row nobody edited since it was marked.
bool untouched_prepared(const grid& g, long row);
// Whether the grid holds a row to store that the user made or edited: a modified row or a new row
// that is not an untouched prepared one. Deleted rows do not count.
bool user_rows(const grid& g);

// Whether the order on the header's current row is one nobody edited since it was prepared: its
// header row is an untouched prepared row and none of `lines` holds a row of the user's.
bool untouched_order(const grid& header, const std::vector<grid>& lines);

// Pending changes that are the user's: modified and deleted rows of the grids, an untouched
// prepared row not counted.
long user_changes(const std::vector<grid>& grids);

}  // namespace orderform
