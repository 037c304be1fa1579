#pragma once
// Member-card consumption on an order: the card list, the card search, the completion of the card
// box, and the booking of a card's services as free service lines and card-use rows.
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/structures.h"
#include "repairdesk/orderform/order_grids.h"

namespace orderform {

// The entries of the card list: card number + "&" + owner of every card in use with a number,
// distinct, in order. A failed read gives none.
std::vector<std::string> card_entries(forms::transaction& t);
// The entry of one card, whatever its state; "" when no card (or more than one row) has the number.
std::string find_card_entry(forms::transaction& t, const std::string& card);
// The card number of a box text: trimmed, the part before the first "&". A text without "&" gives
// "" (quick repair, reception), or with whole_without_ampersand the whole trimmed text (the
// settlement form, whose box takes a card number typed by hand).
std::string card_number_of(const std::string& box_text, bool whole_without_ampersand = false);

// The completion of the card box (quick repair, reception): nothing with an empty text or with
// Backspace or Delete held down; else the first entry that begins with the text, with the part
// after the typed text selected (1-based start, GBK bytes).
struct completion {
  bool book = false;           // the booking follows
  std::optional<std::string> text;  // the box's new text, when an entry was found
  long select_start = 0, select_length = 0;
};
completion complete_card_text(const std::vector<std::string>& entries, const std::string& text, bool backspace_down,
                              bool delete_down);

// The card's service picker w_hygl_hyxx opened with the card number: what it hands back replaces
// istr_select (whose ld_zk then prices the member's items); the codes of the services chosen.
std::vector<std::string> pick_card_services(const std::string& card, str_select& istr_select);

struct card_booking {
  bool khcode = false;      // the settlement form also takes the card's customer code
  bool lines_on_top = true; // lines before row 1 (settlement, quick repair) or appended (reception)
  bool commit_now = false;  // the card uses are stored at once (settlement form)
};
// Books the services `codes` of the card on the order of the header's current row: the header gets
// the card holder's cp, cx, cz, khdz, czdh, hykh (and khcode); each service becomes a free line
// (xlxm, "美容", 0.00, 1, 0.00) and a card-use row (card, jsd_id, today, code, name, czy = the
// operator's name). A card the table does not hold (or a failed read of the card or of a service:
// "错误" with the database's text) writes nothing; a service the card does not hold is skipped. With commit_now the card uses
// are committed at once ("存盘失败，请稍后再存!" and -1 when that fails; the rows stay pending in
// the grid). The number of services booked, or -1.
int book_card_services(forms::transaction& t, const grid& header, const grid& items, const grid& uses,
                       const std::string& card, const std::vector<std::string>& codes, const card_booking& how,
                       const std::string& operator_name);

// The form leaves the order on display (closed without saving, replaced by a new order or by a
// look-up). When no stored order carries `number`, the card uses booked under it (committed at the
// click, see commit_now) are deleted in one unit of work, so the card's remaining uses are as
// before; a stored order keeps its uses. Either way the rows of `uses` booked under the number go
// from the grid (no later save stores or deletes them). 1 when done (nothing to delete included);
// -1 when a statement or the COMMIT failed ("错误" with the database's text shown, nothing
// deleted, `uses` as it was).
int discard_card_uses(forms::transaction& t, const std::optional<std::string>& number, const grid& uses);

}  // namespace orderform
