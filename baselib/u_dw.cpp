/*
 * Adds event forwarding, column protection, row colours and a resize service to the grid control.
 * The property methods work through set_property, where an empty result means success. Protection
 * is a saved state: what set_edit_protect(true) stores, set_edit_protect(false) restores and
 * clears.
 */
#include "baselib/u_dw.h"

FORMS_REGISTER(u_dw, control);

u_dw::u_dw() {
  dropdownsearch_ = forms::create<n_cst_dwsrv_dropdownsearch>(this);
  inv_dropdownsearch = dropdownsearch_.get();
  bind_notification(forms::dw_notification::dropdown, "ue_dropdown");
  bind_notification(forms::dw_notification::enter, "ue_enter");
}

u_dw::~u_dw() = default;

long u_dw::on_itemchanged(long row, forms::value dwo, std::string data) {
  super::on_itemchanged(row, dwo, data);
  trigger_event("itemchanged_user", {forms::value(row), dwo, forms::value(data)});
  return 0;
}

int u_dw::set_edit_protect(bool protect) {
  const auto& columns = engine().definition().columns;
  if (protect) {
    // A second call must not save again: it would record "1" as the earlier protection, and
    // lifting it would then leave every column protected.
    if (!protect_before_.empty()) return 1;
    std::vector<std::pair<std::string, std::string>> before;
    for (const auto& c : columns) before.emplace_back(c.name, describe(c.name + ".protect"));
    for (const auto& c : columns)
      if (!set_property(c.name + ".protect", "1").empty()) return -1;
    protect_before_ = std::move(before);
    return 1;
  }
  int rc = 1;
  // Nothing was saved, so there is no earlier state to restore and each column gets "0". A refusal
  // is reported but does not stop the loop.
  if (protect_before_.empty()) {
    for (const auto& c : columns)
      if (!set_property(c.name + ".protect", "0").empty()) rc = -1;
    return rc;
  }
  for (const auto& [name, old] : protect_before_)
    if (!set_property(name + ".protect", old.empty() ? "0" : old).empty()) rc = -1;
  protect_before_.clear();
  return rc;
}

int u_dw::set_white_yellow(const std::string& odd_colour, const std::string& even_colour) {
  // A constant, a tab, then the expression worked out per row: row 3 gives mod(3,2)=1 and the odd
  // colour, row 4 gives 0 and the even one.
  const std::string value = "16777215\tif(mod(getrow(),2)=1," + odd_colour + "," + even_colour + ")";
  const auto& d = engine().definition();
  std::vector<std::string> names;
  for (const auto& c : d.columns)
    if (c.geo.band == "detail") names.push_back(c.name);
  for (const auto& c : d.computed)
    if (c.geo.band == "detail") names.push_back(c.name);
  for (const auto& o : d.objects)
    if (o.geo.band == "detail" && o.type == "text" && !o.name.empty()) names.push_back(o.name);
  if (names.empty()) return 1;
  // The first refusal (an expression that does not compile) leaves everything as it was.
  if (!set_property(names.front() + ".background.color", value).empty()) return -1;
  for (std::size_t i = 1; i < names.size(); ++i) set_property(names[i] + ".background.color", value);
  return 1;
}

int u_dw::of_setresize(bool enable) {
  if (enable == bool(resize_service_)) return 0;
  if (enable) {
    resize_service_ = forms::create<n_cst_dwsrv_resize>(this);
    inv_resize = resize_service_.get();
  } else {
    resize_service_.reset();
    inv_resize.reset();
  }
  return 1;
}

int u_dw::resize(int width, int height) {
  // The ancestor resizes first, so the service below measures the size the control really took,
  // not the arguments.
  const int rc = super::resize(width, height);
  if (inv_resize) inv_resize->sf_resize(this->width(), this->height());
  return rc;
}
