// The toolbar control: moving items, the layout pass after a change of visibility, and the exit
// item pinned to the right edge.
#include <utility>

#include "appcore/globals/globals.h"
#include "forms/core/text.h"
#include "forms/ui/units.h"
#include "toolbar/qdx_nvo_api.h"
#include "toolbar/qdx_nvo_toolbar_button.h"
#include "toolbar/qdx_vo_toolbar.h"

namespace {

// Where a hidden item is kept: out of view, and neither painted nor hit there.
constexpr us_rect parked{-1000000, 0, -1000000, 0};

// The exit item: its trimmed caption begins with "退出".
bool is_exit(const qdx_nvo_toolbar_object& o) {
  if (!o.hs_text) return false;
  static const std::string exit = forms::to_gbk("退出");
  return forms::to_gbk(forms::trim(*o.hs_text)).compare(0, exit.size(), exit) == 0;
}

bool is_split(const qdx_nvo_toolbar_object& o) { return o.classname() == "qdx_nvo_toolbar_btnmenu"; }

// The right end of an item in the row: a separator's slot, a split button's arrow part included.
long end_of(const qdx_nvo_toolbar_object& o, bool separator) {
  if (separator) return o.hus_r.right + 2;
  return o.hus_r.right + (is_split(o) ? qdx_vo_toolbar::tb_menubarwidth : 0);
}

}  // namespace

long qdx_vo_toolbar::of_moveitem(long oldindex, long newindex) {
  if (hl_max == 0 || oldindex < 1 || oldindex > hl_max || newindex < 1 || newindex > hl_max || oldindex == newindex)
    return 0;
  auto at = [this](long i) -> forms::owned<qdx_nvo_toolbar_object>& { return h_button[size_t(i - 1)]; };
  forms::owned<qdx_nvo_toolbar_object> kept = std::move(at(oldindex));
  if (newindex < oldindex) {
    for (long i = oldindex - 1; i >= newindex; --i) at(i + 1) = std::move(at(i));
  } else {
    for (long i = oldindex + 1; i <= newindex; ++i) at(i - 1) = std::move(at(i));
  }
  at(newindex) = std::move(kept);

  // Each item of the range starts at the right edge of the one before it.
  us_rect work;
  work.right = hl_left;
  work.top = 0;
  for (long i = std::min(oldindex, newindex); i <= std::max(oldindex, newindex); ++i) {
    if (i > 1) item(i - 1).of_getrect(work);
    item(i).of_moveto(work.right, work.top);
  }
  return 0;
}

int qdx_vo_toolbar::of_sort(int fi_index, int fi_top) {
  if (fi_index < 1) fi_index = 1;
  const long start = fi_index;
  // No caller passes a position past the last item; such a call changes nothing.
  if (start > hl_max) return 0;
  qdx_nvo_toolbar_object& first = item(start);
  if (is_exit(first)) return 0;

  // The pass starts right after the nearest visible item before the start position.
  long x = hl_left;
  while (fi_index > 1) {
    qdx_nvo_toolbar_object& prev = item(fi_index - 1);
    if (prev.lb_visible) {
      x = end_of(prev, !prev.of_isbutton());
      break;
    }
    --fi_index;
  }
  us_rect repaint;
  repaint.left = std::int32_t(x);
  repaint.top = fi_top;

  // An item shown again after it was parked gets its size back before it is placed.
  if (first.lb_visible && first.hus_r == parked) {
    if (first.of_isbutton()) {
      first.of_calcsize();
    } else {
      const std::int32_t band = forms::unit_to_pixel_y(height()) - std::int32_t(band_reduction());
      first.of_setrect(us_rect{parked.left, 0, parked.left + std::int32_t(tb_linewidth), band});
    }
  }

  for (long i = fi_index; i <= hl_max; ++i) {
    qdx_nvo_toolbar_object& it = item(i);
    if (!it.lb_visible || is_exit(it)) continue;
    const bool separator = !it.of_isbutton();
    it.of_moveto(x, separator ? it.hus_r.top - 3 : it.hus_r.top);
    x = end_of(it, separator);
  }

  if (!first.lb_visible) {
    // A button's tip goes out of view with it.
    if (auto* b = dynamic_cast<qdx_nvo_toolbar_button*>(&first)) {
      b->of_setrect(parked);
    } else {
      first.hus_r = parked;
    }
  }

  repaint.right = forms::unit_to_pixel_x(width());
  repaint.bottom = forms::unit_to_pixel_y(height());
  g_api->invalidaterect(handle(), repaint, 1);
  return 0;
}

int qdx_vo_toolbar::of_resizeexit(int fi_width) {
  long k = 0;
  for (long i = 1; i <= hl_max && k == 0; ++i)
    if (is_exit(item(i))) k = i;
  if (k == 0) return 0;
  const long x = forms::unit_to_pixel_x(fi_width);
  qdx_nvo_toolbar_object& exit = item(k);
  const long w = exit.hus_r.right - exit.hus_r.left;
  exit.of_moveto(x - w - 5, 1);
  of_refresh();
  return 1;
}
