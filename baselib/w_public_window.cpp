#include "baselib/w_public_window.h"

#include "forms/core/text.h"
#include "forms/dwui/datawindow.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/user_object.h"

FORMS_REGISTER(w_public_window, window);

namespace {

// The grids whose changes the close question asks about.
constexpr const char* counted_grids[] = {"dw_1", "dw_2", "dw_3", "dw_4", "dw_6"};

// The first grid of that name anywhere on the window (on tab pages, in user objects).
forms::datawindow* find_grid(const forms::container& c, std::string_view name) {
  for (forms::control* ctl : c.control_list()) {
    if (auto* dw = dynamic_cast<forms::datawindow*>(ctl); dw && forms::equals_ignoring_case(dw->name(), name))
      return dw;
    if (auto* inner = dynamic_cast<const forms::container*>(ctl))
      if (forms::datawindow* dw = find_grid(*inner, name)) return dw;
  }
  return nullptr;
}

// How many times the state after opening waits for calls that the opening posted.
constexpr int settle_rounds = 20;

}  // namespace

w_public_window::w_public_window() {
  dw_button = add<datawin_toolbar>("dw_button");
  dw_button->move(0, 0);

  // The form's open (which replaces the ancestor's), then the state its changes are measured from,
  // once what the opening posted has run.
  event("open", [this] {
    on_open();
    take_state_after_open();
  });
}

long w_public_window::ue_close() {
  forms::close(this);
  return 1;
}

long w_public_window::on_resize(unsigned long sizetype, int newwidth, int newheight) {
  super::on_resize(sizetype, newwidth, newheight);
  if (dw_button && newwidth > 0) dw_button->resize(newwidth, dw_button->height());
  return 0;
}

void w_public_window::take_state_after_open(int round) {
  post([this, round] {
    // Calls queued behind this one (the opening's own, and what they post) run first.
    if (forms::posted_count() > 0 && round < settle_rounds) {
      take_state_after_open(round + 1);
      return;
    }
    if (!have_state_) of_reset_changes();
  });
}

std::vector<forms::datawindow*> w_public_window::changed_grids_checked() const {
  std::vector<forms::datawindow*> out;
  for (const char* name : counted_grids)
    if (forms::datawindow* dw = find_grid(*this, name)) out.push_back(dw);
  return out;
}

w_public_window::grid_state w_public_window::capture(const std::string& name, forms::datawindow& dw) {
  grid_state s;
  s.name = name;
  forms::dw_engine& e = dw.engine();
  s.columns = e.column_count();
  s.rows.reserve(static_cast<std::size_t>(e.row_count()));
  for (long r = 1; r <= e.row_count(); ++r) {
    std::vector<forms::value> row;
    row.reserve(static_cast<std::size_t>(s.columns));
    for (int c = 1; c <= s.columns; ++c) row.push_back(e.get_item(r, c));
    s.rows.push_back(std::move(row));
  }
  for (long r = 1; r <= e.deleted_count(); ++r) {
    const forms::dw_status st = e.get_item_status(r, 0, forms::dw_buffer::delete_);
    if (st != forms::dw_status::new_ && st != forms::dw_status::new_modified) ++s.deleted;
  }
  return s;
}

void w_public_window::of_reset_changes() {
  states_.clear();
  if (pending_only_) {
    have_state_ = true;
    return;
  }
  for (const char* name : counted_grids)
    if (forms::datawindow* dw = find_grid(*this, name)) states_.push_back(capture(name, *dw));
  have_state_ = true;
}

int w_public_window::of_set_item_unchanged(forms::datawindow& dw, long row, forms::dw_col col,
                                           const forms::value& v) {
  const int rc = dw.set_item(row, col, v);
  if (rc != 1 || !have_state_) return rc;
  const int c = col.number > 0 ? col.number : dw.engine().column_number(col.name);
  for (grid_state& s : states_) {
    if (find_grid(*this, s.name) != &dw) continue;
    if (row >= 1 && row <= static_cast<long>(s.rows.size()) && c >= 1 && c <= s.columns)
      s.rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)] = dw.get_item(row, c);
  }
  return rc;
}

void w_public_window::of_reset_changes(forms::datawindow& dw) {
  if (pending_only_) {
    have_state_ = true;
    return;
  }
  if (!have_state_) {
    of_reset_changes();
    return;
  }
  for (const char* name : counted_grids) {
    if (find_grid(*this, name) != &dw) continue;
    grid_state now = capture(name, dw);
    bool replaced = false;
    for (grid_state& s : states_)
      if (s.name == name) {
        s = now;
        replaced = true;
      }
    if (!replaced) states_.push_back(std::move(now));
  }
}

bool w_public_window::differs(const grid_state& s, forms::datawindow& dw) const {
  // Only what the grid still has to store can be a change.
  if (dw.modified_count() + dw.deleted_count() == 0) return false;
  const grid_state now = capture(s.name, dw);
  return now.columns != s.columns || now.deleted != s.deleted || now.rows != s.rows;
}

bool w_public_window::of_has_changes() const {
  if (pending_only_) {
    for (forms::datawindow* dw : changed_grids_checked())
      if (dw->modified_count() + dw->deleted_count() > 0) return true;
    return false;
  }
  if (!have_state_) return false;
  for (const char* name : counted_grids) {
    forms::datawindow* dw = find_grid(*this, name);
    const grid_state* s = nullptr;
    for (const grid_state& g : states_)
      if (g.name == name) s = &g;
    if (!dw) continue;
    // A grid that came after the state was taken counts from empty.
    if (!s) {
      if (dw->modified_count() + dw->deleted_count() > 0) return true;
      continue;
    }
    if (differs(*s, *dw)) return true;
  }
  return false;
}

long w_public_window::on_closequery() {
  super::on_closequery();
  // What is being typed counts; a value the column refuses keeps the window (its message is shown).
  for (forms::datawindow* dw : changed_grids_checked())
    if (dw->accept_text() != 1) return 1;
  if (!of_has_changes()) return 0;
  const int answer =
      forms::messagebox("关闭", "保存所做的改变?", forms::icon::question, forms::buttons::yes_no_cancel, 3);
  if (answer == 2) return 0;
  if (answer != 1) return 1;
  // Closing after a save that did not store everything would lose the changes.
  const forms::value saved = trigger_event("ue_save", {forms::value::integer(0)});
  return saved.as_long() == 1 ? 0 : 1;
}
