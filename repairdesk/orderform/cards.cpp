/*
 * Turns a typed or picked member card into free service lines and card-use rows on an order, and
 * takes those uses back when the order is abandoned. The text functions complete what is typed and
 * cut the card number out of it; the picker supplies service codes; the booking reads the card and
 * its services before it touches the header or the grids. Booked uses carry the order's number in
 * cz_id, and the discard step finds them again by that number, in the table as well as in the
 * grid.
 */
#include "repairdesk/orderform/cards.h"

#include "forms/core/datetime.h"
#include "forms/core/decimal.h"
#include "forms/core/text.h"
#include "forms/core/value.h"
#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/core/message.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/revision.h"

namespace orderform {

using forms::value;

std::vector<std::string> card_entries(forms::transaction& t) {
  std::vector<std::string> out;
  forms::query_result q;
  if (t.query("select distinct hykb_kh || '&' || cz from hykb where hykb_kh <> '' and hykb_zt = 1 and cz is not null "
              "order by 1",
              {}, q, {forms::value_type::string}) != 0)
    return out;
  for (const auto& r : q.rows)
    if (!r.empty() && !r[0].is_null()) out.push_back(r[0].as_string());
  return out;
}

std::string find_card_entry(forms::transaction& t, const std::string& card) {
  std::string entry;
  if (t.select_into("select hykb_kh || '&' || cz from hykb where hykb_kh = :kh", {{"kh", value(card)}},
                    {forms::into(entry)}) != 0)
    return {};
  return entry;
}

// Only the first "&" separates, so " 1001&A&B " gives "1001"; a text that begins with "&" gives ""
// under either setting.
std::string card_number_of(const std::string& box_text, bool whole_without_ampersand) {
  const std::string t = forms::trim(box_text);
  const auto amp = t.find('&');
  if (amp == std::string::npos) return whole_without_ampersand ? t : std::string();
  return t.substr(0, amp);
}

completion complete_card_text(const std::vector<std::string>& entries, const std::string& text, bool backspace_down,
                              bool delete_down) {
  completion c;
  const long n = forms::len(text);
  if (n < 1 || backspace_down || delete_down) return c;
  for (const std::string& e : entries)
    if (e.compare(0, text.size(), text) == 0) {
      c.text = e;
      const long whole = forms::len(e);
      // With "10" typed and the entry "1001&Li", n is 2 and whole is 7: the selection starts at 3,
      // and its length of 7 reaches to the end of the entry. A fully typed entry gets length 0.
      c.select_start = n + 1;
      c.select_length = n == whole ? 0 : whole;
      break;
    }
  // Booking follows even when no entry matched; only the early return above leaves it false.
  c.book = true;
  return c;
}

std::vector<std::string> pick_card_services(const std::string& card, str_select& istr_select) {
  forms::open_with_parm("w_hygl_hyxx", forms::value(card));
  if (const str_select* s = forms::message().parm_as<str_select>()) istr_select = *s;
  return istr_select.s_code.items();
}

int book_card_services(forms::transaction& t, const grid& header, const grid& items, const grid& uses,
                       const std::string& card, const std::vector<std::string>& codes, const card_booking& how,
                       const std::string& operator_name) {
  const long h = header->get_row();
  if (card.empty() || h < 1 || codes.empty()) return 0;
  std::optional<std::string> cp, cx, cz, phone, dz, customer_id;
  // The targets are optionals so that a null column of the card arrives as null, and text() then
  // writes a typed null to the header instead of an empty string.
  const int rc = t.select_into("select cp, cx, cz, phone, dz, customer_id from hykb where hykb_kh = :kh",
                               {{"kh", value(card)}},
                               {forms::into(cp), forms::into(cx), forms::into(cz), forms::into(phone), forms::into(dz),
                                forms::into(customer_id)});
  // Only -1 is a database failure and gets a box; any other nonzero result means no single card
  // row was found, which counts as nothing booked.
  if (rc != 0) {
    if (rc == -1) forms::sqlerror_box(t);
    return rc == -1 ? -1 : 0;
  }
  auto text = [](const std::optional<std::string>& s) {
    return s ? value(*s) : value::null(forms::value_type::string);
  };
  // Every service is read before anything is written: a failed read leaves header and grids as
  // they were.
  struct service {
    std::optional<std::string> xmbh, xmmc;
  };
  std::vector<service> services;
  for (const std::string& code : codes) {
    service s;
    const int found = t.select_into("select xmbh, xmmc from hykxmhz where hykb_kh = :kh and xmbh = :code",
                                    {{"kh", value(card)}, {"code", value(code)}}, {forms::into(s.xmbh), forms::into(s.xmmc)});
    if (found == -1) {
      forms::sqlerror_box(t);
      return -1;
    }
    if (found == 0) services.push_back(std::move(s));  // a service the card does not hold adds nothing
  }
  header->set_item(h, "cp", text(cp));
  header->set_item(h, "cx", text(cx));
  header->set_item(h, "cz", text(cz));
  header->set_item(h, "khdz", text(dz));
  header->set_item(h, "czdh", text(phone));
  header->set_item(h, "hykh", value(card));
  if (how.khcode) header->set_item(h, "khcode", text(customer_id));
  // The order's number ties the uses to it: each row stores it in cz_id, the key by which
  // discard_card_uses deletes them.
  const std::optional<std::string> order = header->get_item_string(h, "jsd_id");
  int booked = 0;
  for (const service& s : services) {
    // On top, each new line goes before the previous one, so services A, B end up as B, A; the
    // appended lines and the use rows keep the order of the codes.
    const long line = how.lines_on_top ? items.insert_top() : items.insert_row(0);
    items->set_item(line, "xlxm", text(s.xmmc));
    items->set_item(line, "wxgz", value("美容"));
    items->set_item(line, "xlf", value(forms::decimal::from_string("0.00")));
    items->set_item(line, "zk", value(forms::decimal(1)));
    items->set_item(line, "ssje", value(forms::decimal::from_string("0.00")));
    const long u = uses.insert_row(0);
    uses->set_item(u, "hykb_kh", value(card));
    uses->set_item(u, "cz_id", text(order));
    uses->set_item(u, "cz_date", value(forms::today()));
    uses->set_item(u, "xmbh", text(s.xmbh));
    uses->set_item(u, "xmmc", text(s.xmmc));
    uses->set_item(u, "czy", value(operator_name));
    ++booked;
  }
  items.setfocus();
  if (how.commit_now && booked > 0) {
    forms::dw_error_box_silence silence;
    const order_revision revision(header);
    forms::unit_of_work uow(t);
    // Starting as failed matters when the unit of work does not open: the claim is then skipped,
    // and the storage message below appears instead of the silent return for a changed order.
    revision_claim claim = revision_claim::failed;
    // The claim comes before the update in the same unit of work, so no use is written unless the
    // order's revision was taken, and a failed update rolls the claim back with it.
    bool ok = uow.status() == 0 && (claim = revision.claim(t)) == revision_claim::taken &&
              uses->update(true, false) == 1;
    if (!ok) uow.rollback();
    if (claim == revision_claim::changed) return -1;  // its box was shown; the uses stay pending
    if (!ok || uow.commit() != 0) {
      forms::messagebox("正在存盘...", "存盘失败，请稍后再存!", forms::icon::stop);
      return -1;
    }
    // The update kept the flags, so they are cleared only here, after the COMMIT; clearing them
    // earlier would lose the pending rows on a failure.
    uses->reset_update();
    revision.follow();
  }
  return booked;
}

int discard_card_uses(forms::transaction& t, const std::optional<std::string>& number, const grid& uses) {
  const std::string n = number ? forms::trim(*number) : std::string();
  if (!n.empty()) {
    forms::unit_of_work uow(t);
    long long stored = 0;
    // The count and the delete share one unit of work. A stored order skips the delete, and the
    // unit then commits without a change.
    bool ok = uow.status() == 0 &&
              t.select_into("select count(*) from VN_qxqp_wtd_repair_main where yw_code = :n", {{"n", value(n)}},
                            {forms::into(stored)}) == 0;
    if (ok && stored == 0) ok = t.execute("delete from hykckxfmx where cz_id = :n", {{"n", value(n)}}) == 0;
    if (!ok) uow.rollback();
    if (!ok || uow.commit() != 0) {
      forms::sqlerror_box(t);
      return -1;
    }
  }
  // The use rows of the order left go from the grid without a statement of their own: stored ones
  // are gone from the table above (or stay with their stored order), pending ones were never stored.
  if (uses && !n.empty())
    for (long r = uses->row_count(); r >= 1; --r)
      if (forms::trim(uses->get_item_string(r, "cz_id").value_or(std::string())) == n) {
        // A row marked new has no stored counterpart, so deleting it leaves no DELETE for a later
        // update. The loop runs from the last row up because each deletion shifts the rows below
        // it.
        uses->set_item_status(r, 0, forms::dw_buffer::primary, forms::dw_status::new_);
        uses->delete_row(r);
      }
  return 1;
}

}  // namespace orderform
