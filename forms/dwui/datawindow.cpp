// The DataWindow control: the engine's events, the forwarders that keep the edit control in step,
// the view and the pointer queries. Editing and input are in datawindow_edit.cpp.
#include "forms/dwui/datawindow.h"

#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <mutex>

#include "forms/dw/util.h"
#include "forms/dwui/dw_print.h"
#include "forms/dwui/dw_view.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/units.h"

namespace forms {

namespace detail {

// The engine raises rowfocuschanged, retrieveend and dberror here; they reach the control's
// scripts as events of the control. A dberror that no script suppresses shows the runtime's box,
// unless an operation that reports its failure itself silences it.
class dw_event_relay : public object {
 public:
  explicit dw_event_relay(datawindow* d) {
    on("rowfocuschanged", [d](const args& a) { return d->raise("rowfocuschanged", a); });
    on("retrieveend", [d](const args& a) { return d->raise("retrieveend", a); });
    on("dberror", [d](const args& a) {
      const value r = d->raise("dberror", a);
      if (r.as_long() != 1 && !dw_error_box_silence::active()) datawindow_error_box(static_cast<long>(arg(a, 0).as_long()), arg(a, 1).as_string());
      return value(1);  // shown (or suppressed) here: the engine shows nothing more
    });
  }
};

}  // namespace detail

namespace {

// The runtime's DataWindow error box for every engine whose dberror no control handles (DataStores).
void install_error_box() {
  static std::once_flag once;
  std::call_once(once, [] {
    set_dw_error_box_coded([](long code, const std::string& text) { datawindow_error_box(code, text); });
  });
}
const bool error_box_installed = (install_error_box(), true);

}  // namespace

datawindow::datawindow() : relay_(std::make_unique<detail::dw_event_relay>(this)) {
  (void)error_box_installed;
  install_error_box();
  view_ = new detail::dw_view(engine_);
  view_->setFocusPolicy(Qt::StrongFocus);
  set_widget(view_);
  add_event_target(view_->viewport());
  view_->on_view_changed = [this] { place_editor(); };
  engine_.add_listener(this);
  engine_.set_event_target(relay_.get());
  engine_.set_accept_text([this] { return accept_text(); });
  make_editors();
  set_border(true);
  set_borderstyle(5);

  event("itemchanged", &datawindow::on_itemchanged);
  event("itemerror", &datawindow::on_itemerror);
  event("editchanged", &datawindow::on_editchanged);
  event("itemfocuschanged", &datawindow::on_itemfocuschanged);
  event("rowfocuschanged", &datawindow::on_rowfocuschanged);
  event("clicked", &datawindow::on_clicked);
  event("doubleclicked", &datawindow::on_doubleclicked);
  event("rbuttondown",
        [this](int xpos, int ypos, long row, value dwo) { return on_rbuttondown(xpos, ypos, row, std::move(dwo)); });
  event("buttonclicked", &datawindow::on_buttonclicked);
  event("retrieveend", &datawindow::on_retrieveend);
  event("dberror", &datawindow::on_dberror);
}

datawindow::~datawindow() {
  // The widgets that took the control's events belong to it no more.
  for (QWidget* w : {static_cast<QWidget*>(line_), static_cast<QWidget*>(multi_),
                     multi_ ? multi_->viewport() : nullptr, static_cast<QWidget*>(arrow_),
                     view_ ? view_->viewport() : nullptr, static_cast<QWidget*>(view_),
                     ddlb_list_ ? ddlb_list_->viewport() : nullptr, dddw_list_ ? dddw_list_->viewport() : nullptr}) {
    if (!w) continue;
    if (w != view_) w->hide();
    remove_event_target(w);
  }
  engine_.remove_listener(this);
  engine_.set_event_target(nullptr);
  engine_.set_accept_text({});
  hide_list();
  if (dddw_list_) {
    dddw_list_->detach();
    dddw_list_->deleteLater();
    dddw_list_ = nullptr;
  }
  if (ddlb_list_) {
    ddlb_list_->deleteLater();
    ddlb_list_ = nullptr;
  }
  if (view_) {
    view_->on_view_changed = nullptr;
    view_->detach();
  }
}

// ---- The object and rows --------------------------------------------------------------------------

int datawindow::set_dataobject(std::string_view name) {
  discard_edit();
  hide_list();
  const int rc = engine_.set_dataobject(name);
  sync_editor(true);
  return rc;
}

long datawindow::retrieve(const args& a) {
  // The edit is dropped, but the control stays where it is until the new rows are in: hidden and
  // shown again on the same cell it would hand the focus on and back (a script meanwhile reads
  // the cells' own texts).
  hide_list();
  edit_ = {};
  retrieving_ = true;
  const long n = engine_.retrieve(a);
  if (!alive()) return n;
  retrieving_ = false;
  sync_editor(true);
  return n;
}

int datawindow::reset() {
  discard_edit();
  hide_list();
  const int rc = engine_.reset();
  sync_editor(true);
  return rc;
}

// ---- Current row and column -----------------------------------------------------------------------

int datawindow::set_row(long row) {
  ++placements_;
  const long r0 = get_row();
  navigating_ = true;
  const int rc = engine_.set_row(row);
  navigating_ = false;
  if (!alive()) return rc;
  sync_editor();
  if (rc == 1 && get_row() != r0) raise_itemfocuschanged();
  return rc;
}

int datawindow::scroll_to_row(long row) {
  ++placements_;
  const long r0 = get_row();
  navigating_ = true;
  const int rc = engine_.scroll_to_row(row);
  navigating_ = false;
  if (!alive()) return rc;
  if (rc == 1) view_->ensure_row_visible(get_row());
  sync_editor();
  if (rc == 1 && get_row() != r0) raise_itemfocuschanged();
  return rc;
}

int datawindow::set_column(dw_col col) {
  ++placements_;
  const int c0 = get_column();
  navigating_ = true;
  const int rc = engine_.set_column(col);
  navigating_ = false;
  if (rc == 1) scroll_column_into_view(get_column());
  sync_editor();
  if (rc == 1 && get_column() != c0) raise_itemfocuschanged();
  return rc;
}

void datawindow::raise_itemfocuschanged() {
  const long row = get_row();
  const int col = get_column();
  const dw_column* c = engine_.column(col);
  dwobject o = c ? dwobject_named(engine_.definition(), c->name) : dwobject{};
  raise("itemfocuschanged", {value::long_(static_cast<std::int32_t>(row)), to_value(o)});
}

// ---- Pointer --------------------------------------------------------------------------------------

std::string datawindow::get_object_at_pointer() const {
  QWidget* vp = viewport();
  if (!vp) return {};
  const QPoint g = native::pointer_position();
  const QPoint px = vp->mapFromGlobal(g);
  if (!vp->rect().contains(px)) return {};
  const auto h = view_->layout().hit_test(px, view_->items());
  if (h.item < 0) return {};
  const std::string name = view_->items()[static_cast<std::size_t>(h.item)].name(engine_.definition());
  if (name.empty()) return {};
  return name + "\t" + std::to_string(h.band.band == dw_band::detail ? h.row : 0);
}

value datawindow::dwo_value(const dw_view_layout::hit& h) const {
  if (h.item < 0) return to_value(dwobject{});
  const auto& it = view_->items()[static_cast<std::size_t>(h.item)];
  const std::string name = it.name(engine_.definition());
  if (name.empty()) return to_value(dwobject{});
  return to_value(dwobject_named(engine_.definition(), name));
}

// ---- Look -----------------------------------------------------------------------------------------

void datawindow::set_hscrollbar(bool b) {
  hscrollbar_ = b;
  // With split scrolling the bar stays, so its split box can be reached.
  view_->setHorizontalScrollBarPolicy(!b ? Qt::ScrollBarAlwaysOff : hsplitscroll_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void datawindow::set_hsplitscroll(bool b) {
  hsplitscroll_ = b;
  view_->set_split_allowed(b);
  set_hscrollbar(hscrollbar_);
}

int datawindow::horizontal_split() const { return std::atoi(engine_.describe("datawindow.horizontalscrollsplit").c_str()); }

void datawindow::set_horizontal_split(int units) {
  engine_.modify("datawindow.horizontalscrollsplit=" + std::to_string(std::max(0, units)));
}

void datawindow::set_vscrollbar(bool b) {
  vscrollbar_ = b;
  view_->setVerticalScrollBarPolicy(b ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void datawindow::apply_appearance() {
  control::apply_appearance();
  if (view_) view_->viewport()->update();
}

QWidget* datawindow::client_area() const { return view_ ? view_->viewport() : widget(); }

// ---- Notifications --------------------------------------------------------------------------------

void datawindow::bind_notification(dw_notification n, std::string event_name) {
  for (auto& b : bound_)
    if (b.first == n) {
      b.second = std::move(event_name);
      return;
    }
  bound_.emplace_back(n, std::move(event_name));
}

std::string datawindow::bound_notification(dw_notification n) const {
  for (const auto& b : bound_)
    if (b.first == n) return b.second;
  return {};
}

// ---- Printing and export --------------------------------------------------------------------------

int datawindow::print() {
  if (accept_text() != 1) return -1;
  return print_datawindow(engine_);
}

int datawindow::print_preview() {
  if (accept_text() != 1) return -1;
  return print_preview_datawindow(engine_);
}

int datawindow::save_as(const std::string& path, bool headings) const {
  return engine_.save_as_csv(path, dw_engine::text_encoding::utf8_bom, headings);
}

// ---- Layout ---------------------------------------------------------------------------------------

const dw_view_layout& datawindow::view_layout() const { return view_->layout(); }

QRect datawindow::cell_rect(long row, int column) const { return view_->layout().cell_rect(row, column); }

QWidget* datawindow::viewport() const { return view_ ? view_->viewport() : nullptr; }

// ---- Window messages ------------------------------------------------------------------------------

long datawindow::handle_message(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam) {
  if (message == native::wm_keydown && wparam == 9) {
    tab_move(true);
    return 0;
  }
  return control::handle_message(message, wparam, lparam);
}

// ---- Engine notifications -------------------------------------------------------------------------

void datawindow::dw_definition_changed() {
  if (cycle_) cycle_->lost = true;
  edit_ = {};
  sync_editor(true);
}

void datawindow::dw_reset() {
  if (cycle_) cycle_->lost = true;
  edit_.open = false;
  edit_.modified = false;
  sync_editor(true);
}

void datawindow::dw_rows_inserted(long row, long count) {
  // Rows at or before the edited row push it down: it is another row number now.
  if (cycle_ && !cycle_->lost && cycle_->row >= row) cycle_->row += count;
  if (edit_.open && edit_.row >= row) edit_.row += count;
  sync_editor();
}

void datawindow::dw_rows_removed(long row, long count) {
  auto shift = [&](long& r, bool& gone) {
    if (r >= row + count) r -= count;
    else if (r >= row) gone = true;
  };
  if (cycle_ && !cycle_->lost) shift(cycle_->row, cycle_->lost);
  if (edit_.open) {
    bool gone = false;
    shift(edit_.row, gone);
    if (gone) edit_ = {};
  }
  sync_editor();
}

void datawindow::dw_rows_reordered() {
  if (cycle_) cycle_->lost = true;
  edit_ = {};
  sync_editor(true);
}

void datawindow::dw_item_changed(long row, int column) {
  // A script wrote the cell being edited: the edit control shows the new value.
  if (edit_.open && edit_.row == row && (column == 0 || column == edit_.col)) {
    edit_.modified = false;
    edit_.picked.reset();
    sync_editor(true);
  }
}

void datawindow::dw_current_row_changed(long, long) { sync_editor(); }

void datawindow::dw_current_column_changed(int, int) { sync_editor(); }

void datawindow::dw_property_changed(const std::string& object, const std::string& property) {
  // Protection, read-only, visibility, geometry: the edit control follows; a new edit style or
  // mask of the edited column takes effect at once.
  const dw_column* c = engine_.column(edit_.col);
  const bool restyle = edit_.open && c && dwu::iequal(object, c->name) &&
                       (property.rfind("edit", 0) == 0 || property == "font.face" || property == "font.height");
  sync_editor(restyle);
}

}  // namespace forms
