/*
 * Recomputes a grid's layout from a snapshot of its original geometry whenever the grid changes
 * size. of_register takes the snapshot and stores the shares; sf_resize turns the size change into
 * one offset per object and sends them all in a single modify call. Because each run starts from
 * the snapshot and not from the current positions, rounding does not add up over repeated resizes.
 */
#include "baselib/n_cst_dwsrv_resize.h"

#include <algorithm>
#include <cctype>

#include "forms/dwui/datawindow.h"

namespace {

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

n_cst_dwsrv_resize::n_cst_dwsrv_resize(forms::datawindow* dw) : dw_(dw) {
  if (dw_) {
    base_w_ = dw_->width();
    base_h_ = dw_->height();
  }
}

// Remembers the name of the DataWindow object along with the geometry, so that a later change of
// object can be noticed.
void n_cst_dwsrv_resize::take_original_layout() {
  original_.clear();
  dataobject_ = dw_->dataobject();
  const forms::dw_definition& d = dw_->engine().definition();
  for (const auto& c : d.columns) original_.push_back({c.name, "column", c.geo.x, c.geo.y, c.geo.width, c.geo.height});
  for (const auto& c : d.computed) original_.push_back({c.name, "compute", c.geo.x, c.geo.y, c.geo.width, c.geo.height});
  for (const auto& o : d.objects) {
    // modify addresses objects by name, so one without a name cannot be moved.
    if (o.name.empty()) continue;
    original_.push_back({o.name, o.type, o.geo.x, o.geo.y, o.geo.width, o.geo.height, o.x2});
  }
}

int n_cst_dwsrv_resize::of_register(std::string_view object, long hmove, long vmove, long widthshare,
                                    long heightshare) {
  if (!dw_) return -1;
  for (long v : {hmove, vmove, widthshare, heightshare})
    if (v < 0 || v > 100) return -1;
  // The layout as the object stands before anything has been moved.
  if (original_.empty() || dataobject_ != dw_->dataobject()) take_original_layout();
  auto known = std::find_if(original_.begin(), original_.end(), [&](const geometry& g) { return iequal(g.name, object); });
  if (known == original_.end()) return -1;
  // Keeps the spelling of the definition, whatever letter case the caller used.
  entry e{known->name, hmove, vmove, widthshare, heightshare};
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const entry& x) { return iequal(x.name, e.name); });
  if (it != entries_.end()) *it = e;
  else entries_.push_back(e);
  return 1;
}

void n_cst_dwsrv_resize::sf_resize(int newwidth, int newheight) {
  // After a change of DataWindow object the snapshot describes the wrong layout, so nothing moves
  // until a registration has taken the new one.
  if (!dw_ || entries_.empty() || dataobject_ != dw_->dataobject()) return;
  const long dx = newwidth - base_w_, dy = newheight - base_h_;
  const bool grid = dw_->engine().definition().style == "grid";

  struct change {
    int dx = 0, dy = 0, dw = 0, dh = 0;
  };
  std::vector<change> own(original_.size());
  std::vector<bool> is_registered(original_.size(), false);
  for (const entry& e : entries_) {
    for (std::size_t i = 0; i < original_.size(); ++i) {
      if (!iequal(original_[i].name, e.name)) continue;
      // A grid 200 wider gives a column with a width share of 50 another 100. Division drops the
      // fraction: a change of -75 at 50 per cent gives -37.
      own[i] = {int(dx * e.hmove / 100), int(dy * e.vmove / 100), int(dx * e.wshare / 100), int(dy * e.hshare / 100)};
      is_registered[i] = true;
    }
  }
  // Objects that stand exactly over a registered column (its heading, its total) follow it.
  std::vector<change> result = own;
  // Only x offset and width are taken over, so a heading keeps its own height and vertical place.
  // The first registered column with the same x and width decides.
  for (std::size_t i = 0; i < original_.size(); ++i) {
    if (is_registered[i]) continue;
    for (std::size_t k = 0; k < original_.size(); ++k) {
      if (!is_registered[k] || original_[k].type != "column") continue;
      if (original_[i].x == original_[k].x && original_[i].width == original_[k].width) {
        result[i].dx = own[k].dx;
        result[i].dw = own[k].dw;
        break;
      }
    }
  }
  if (grid) {
    // A growing column pushes everything right of it.
    for (std::size_t i = 0; i < original_.size(); ++i) {
      int push = 0;
      for (std::size_t k = 0; k < original_.size(); ++k) {
        if (k == i || !is_registered[k] || original_[k].type != "column") continue;
        // Positions are compared in the original layout. With A at x 0, width 100, and B at x 100,
        // a growth of A by 50 pushes B and its heading by 50. An object that overlaps A
        // horizontally is not pushed by it.
        if (original_[k].x + original_[k].width <= original_[i].x) push += own[k].dw;
      }
      result[i].dx += push;
    }
  }
  std::string m;
  for (std::size_t i = 0; i < original_.size(); ++i) {
    const geometry& g = original_[i];
    const change& c = result[i];
    m += " " + g.name + ".x=" + std::to_string(g.x + c.dx);
    m += " " + g.name + ".width=" + std::to_string(std::max(0, g.width + c.dw));
    m += " " + g.name + ".y=" + std::to_string(g.y + c.dy);
    m += " " + g.name + ".height=" + std::to_string(std::max(0, g.height + c.dh));
    // A line's far end is a coordinate of its own and has to move with x, or the line would change
    // its length or slope.
    if (g.type == "line") m += " " + g.name + ".x2=" + std::to_string(g.x2 + c.dx);
  }
  dw_->modify(m);
}
