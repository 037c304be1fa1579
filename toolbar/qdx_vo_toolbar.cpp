// The toolbar control: construction and teardown, item registration, layout, border and resizing.
#include "toolbar/qdx_vo_toolbar.h"

#include <algorithm>
#include <cstring>

#include "appcore/globals/globals.h"
#include "forms/core/text.h"
#include "forms/ui/native.h"
#include "forms/ui/units.h"
#include "toolbar/qdx_nvo_api.h"
#include "toolbar/qdx_nvo_toolbar_btnmenu.h"
#include "toolbar/qdx_nvo_toolbar_button.h"
#include "toolbar/qdx_nvo_toolbar_line.h"
#include "toolbar/qdx_nvo_toolbar_menu.h"

FORMS_REGISTER(qdx_vo_toolbar, control);

qdx_vo_toolbar::qdx_vo_toolbar() {
  // The class's own size and look (layout units). The base's resize would paint at once; the
  // first paint waits for the window to open.
  forms::control::resize(2592, 180);
  set_taborder(10);
  set_borderstyle(5);
  // The border the control draws itself is what shows.
  set_draws_frame(true);

  namespace native = forms::native;
  bind_message(native::wm_ncpaint, "ncpaint");
  bind_message(native::wm_erasebkgnd, "erasebkgnd");
  bind_message(native::wm_lbuttondown, "lbuttondown");
  bind_message(native::wm_lbuttonup, "lbuttonup");
  bind_message(native::wm_mousemove, "mousemove");
  event("create", [] {});
  event("destroy", [] {});
}

qdx_vo_toolbar::~qdx_vo_toolbar() {
  // Set by tear_down: the destructor event has then already released everything below.
  if (torn_down_) return;
  // Freed without its destructor event (its window went without events): the control and its
  // references are already gone, so nothing is called back; the drawing objects are given back
  // while the drawing wrapper lives, and the tooltip window goes with its object.
  const bool api = g_api.valid();
  for (auto& b : h_button) {
    qdx_nvo_toolbar_object* p = b.release();
    if (auto* button = dynamic_cast<qdx_nvo_toolbar_button*>(p); button && api) button->of_free();
    delete p;
  }
  if (api) {
    for (std::uint32_t h : {hl_bmp, hl_font, hl_imagelist})
      if (h != 0) g_api->deleteobject(h);
  }
  hnvo_tooltip.reset();
}

qdx_nvo_toolbar_object& qdx_vo_toolbar::item(long index) const {
  if (index < 1 || index > long(h_button.size())) forms::throw_index(index, long(h_button.size()), "h_button");
  // An entry emptied by tear_down is still inside the range, so it gets an error of its own.
  qdx_nvo_toolbar_object* p = h_button[size_t(index - 1)].get();
  if (!p) forms::throw_null_object("h_button[" + std::to_string(index) + "]");
  return *p;
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void qdx_vo_toolbar::constructor() {
  super::constructor();
  // First, so that every item added afterwards can register its tip.
  hnvo_tooltip = forms::create<qdx_nvo_tooltip>();

  const std::uint32_t screen = g_api->getdc(0);
  const long dpi = long(g_api->getdevicecaps(screen, qdx_nvo_api::logpixelsy));
  g_api->releasedc(0, screen);

  us_font font;
  const std::string face = forms::to_gbk("宋体");
  std::memcpy(font.lffacename, face.data(), std::min(face.size(), sizeof font.lffacename - 1));
  font.lfcharset = 134;  // GB2312
  // At 96 dpi this gives -864 / 72 = -12; the negative sign asks for character height, not cell
  // height.
  font.lfheight = std::int32_t(-(9 * dpi) / 72);  // 9 points, truncated toward zero
  font.lfweight = 400;
  hl_font = g_api->createfontindirect(font);

  // Derives the drawn edge from the style the control was placed with; a style not listed keeps
  // the value hl_border had. This must come before of_getnewrect, which takes the border off the
  // band height.
  if (!border()) {
    hl_border = 0;
  } else {
    switch (borderstyle()) {
      case 2: hl_border = 3; break;
      case 1: hl_border = 4; break;
      case 5: hl_border = 1; break;
      case 6: hl_border = 2; break;
      default: break;
    }
  }

  // The gripper bar: 2 pixels wide, 3 in from the left and from the band's top and bottom.
  of_getnewrect(hus_left);
  hus_left.left = 3;
  hus_left.right = 5;
  // In a control 44 pixels high with hl_border 1 the band runs from 0 to 40, so the bar runs from
  // 3 to 37.
  hus_left.top = hus_left.top + 3;
  hus_left.bottom = hus_left.bottom - 3;
}

void qdx_vo_toolbar::destructor() {
  tear_down();
  super::destructor();
}

// The deleted handles are zeroed so that they are not deleted twice. h_button keeps its length and
// hl_max its value; only the entries become null.
void qdx_vo_toolbar::tear_down() {
  torn_down_ = true;
  if (hl_bmp != 0) {
    g_api->deleteobject(hl_bmp);
    hl_bmp = 0;
  }
  if (hl_font != 0) {
    g_api->deleteobject(hl_font);
    hl_font = 0;
  }
  // Items before the tooltip object: a button's destructor removes its tip through it.
  for (auto& b : h_button) b.reset();
  of_freeimagelist();
  hnvo_tooltip.reset();
}

// ---- Item registration -------------------------------------------------------------------------

template <class T>
T* qdx_vo_toolbar::append_item(us_rect& r) {
  // The slot is taken before the count goes up, because of_getnewrect reads the item at hl_max.
  // The count and the push_back belong together, to keep hl_max in step with h_button. The vector
  // owns the item; the returned pointer only borrows it.
  of_getnewrect(r);
  hl_max = hl_max + 1;
  auto item = forms::create<T>();
  T* p = item.get();
  h_button.push_back(std::move(item));
  return p;
}

long qdx_vo_toolbar::of_add(const std::string& bmpname, const std::string& atext, const std::string& aevent,
                            const std::string& atips) {
  us_rect r;
  // C++17 evaluates the call on the left before the arguments, so r already holds the new slot
  // when it is passed to of_init.
  append_item<qdx_nvo_toolbar_button>(r)->of_init(this, r, bmpname, atext, aevent, atips);
  return hl_max;
}

void qdx_vo_toolbar::of_add() {
  us_rect r;
  auto* p = append_item<qdx_nvo_toolbar_line>(r);
  r.right = r.left + tb_linewidth;
  p->of_init(this, r);
}

long qdx_vo_toolbar::of_add(const std::string& bmpname, const std::string& atext, const std::string& atips,
                            forms::menu* amenu) {
  us_rect r;
  append_item<qdx_nvo_toolbar_menu>(r)->of_init(this, r, bmpname, atext, atips, amenu);
  return hl_max;
}

long qdx_vo_toolbar::of_add(const std::string& bmpname, const std::string& atext, const std::string& aevent,
                            const std::string& atips, forms::menu* amenu) {
  us_rect r;
  append_item<qdx_nvo_toolbar_btnmenu>(r)->of_init(this, r, bmpname, atext, aevent, atips, amenu);
  return hl_max;
}

long qdx_vo_toolbar::of_add(long bmpindex, const std::string& atext, const std::string& atips, forms::menu* amenu) {
  const long k = of_add(std::string(), atext, atips, amenu);
  // of_add returns a position, while of_setimagelist is called with a button number: in a row of
  // button, separator, button the last has position 3 but number 2.
  if (k >= 1) of_setimagelist(of_getbuttonindex(k), bmpindex);
  return k;
}

long qdx_vo_toolbar::of_add(long bmpindex, const std::string& atext, const std::string& aevent,
                            const std::string& atips) {
  const long k = of_add(std::string(), atext, aevent, atips);
  if (k >= 1) of_setimagelist(of_getbuttonindex(k), bmpindex);
  return k;
}

long qdx_vo_toolbar::of_add(long bmpindex, const std::string& atext, const std::string& aevent,
                            const std::string& atips, forms::menu* amenu) {
  const long k = of_add(std::string(), atext, aevent, atips, amenu);
  if (k >= 1) of_setimagelist(of_getbuttonindex(k), bmpindex);
  return k;
}

// ---- Layout ------------------------------------------------------------------------------------

long qdx_vo_toolbar::band_reduction() const {
  switch (hl_border) {
    // Twice the of_getborderwidth value for the same modes, since the border takes its width at
    // both top and bottom; the two switches have to agree.
    case 1: case 2: case 5: case 6: return 4;
    case 3: case 4: return 2;
    default: return 0;
  }
}

void qdx_vo_toolbar::of_getnewrect(us_rect& r) {
  if (hl_max < 1) {
    r.left = hl_left;
  } else {
    item(hl_max).of_getrect(r);
    // Slots touch: after an item spanning 10 to 50 the new one spans 50 to 60.
    r.left = r.right;
  }
  r.right = r.left + 10;
  r.top = 0;
  r.bottom = forms::unit_to_pixel_y(height()) - band_reduction();
}

// Lays the row out again: the items first measure themselves, equal sizes are then imposed if
// hb_samesize is set, and the last loop closes the row up. Item 1 is the anchor: with widths 40
// and 55 and a start at 10, the items end at 50 and 105.
long qdx_vo_toolbar::of_resetall() {
  if (hl_max < 1) return 0;
  for (long i = 1; i <= hl_max; ++i) item(i).of_calcsize();
  us_rect r;
  if (hb_samesize) {
    long maxw = 0, maxh = 0;
    for (long i = 1; i <= hl_max; ++i) {
      item(i).of_getrect(r);
      maxw = std::max<long>(maxw, r.right - r.left);
      maxh = std::max<long>(maxh, r.bottom - r.top);
    }
    item(1).of_getrect(r);
    r.bottom = r.top + maxh;
    for (long i = 1; i <= hl_max; ++i) {
      r.right = r.left + maxw;
      item(i).of_setrect(r);
      // Read back because the next left edge must follow what the item kept, which need not be the
      // width asked for.
      item(i).of_getrect(r);
      r.left = r.right;
    }
  }
  for (long i = 2; i <= hl_max; ++i) {
    item(i - 1).of_getrect(r);
    item(i).of_moveto(r.right, r.top);
  }
  return 0;
}

long qdx_vo_toolbar::of_setsamesize(bool issame) {
  if (issame != hb_samesize) {
    hb_samesize = issame;
    of_resetall();
  }
  return 0;
}

long qdx_vo_toolbar::of_settextmode(long mode) {
  if (mode == hl_textmode) return 0;
  if (mode < 0 || mode > 2) return -1;
  hl_textmode = mode;
  of_resetall();
  return 0;
}

long qdx_vo_toolbar::of_setborder(long mode) {
  setredraw(false);
  set_border(true);
  // Two runtime styles serve the six framed modes, one for the two-pixel edges and one for the
  // one-pixel edges; hl_border tells the modes apart.
  switch (mode) {
    case 0: set_border(false); break;
    case 1: case 2: case 5: case 6: set_borderstyle(5); break;
    case 3: case 4: set_borderstyle(2); break;
    default:
      // Redrawing has to come back on here too; hl_border keeps its old mode.
      setredraw(true);
      return -1;
  }
  hl_border = mode;
  setredraw(true);
  // Switching redrawing on repaints the whole control once, frame included.
  invalidate(nullptr, true);
  return 0;
}

long qdx_vo_toolbar::of_getborderwidth() {
  switch (hl_border) {
    case 0: return 0;
    case 1: case 2: case 5: case 6: return 2;
    case 3: case 4: return 1;
    default: return 0;
  }
}

long qdx_vo_toolbar::of_resize(long newwidth, long newheight) {
  const long oldwidth = forms::unit_to_pixel_x(width());
  const long oldheight = forms::unit_to_pixel_y(height());
  hb_resizedraw = true;
  resize(int(newwidth), int(newheight));
  hb_resizedraw = false;
  // From here on both names hold pixels, read back from the control, so they compare with the old
  // size.
  newwidth = forms::unit_to_pixel_x(width());
  newheight = forms::unit_to_pixel_y(height());
  if (newwidth <= oldwidth && newheight <= oldheight) return 0;
  const long dd = band_reduction();
  if (newwidth != oldwidth) {
    // The strip starts dd pixels inside the old edge so that the old border is repainted too:
    // growing from 300 to 340 with hl_border 1 invalidates 296 to 340.
    const us_rect r{std::int32_t(oldwidth - dd), 0, std::int32_t(newwidth), std::int32_t(oldheight)};
    g_api->invalidaterect(handle(), r, 1);
  }
  if (newheight != oldheight) {
    const us_rect r{0, std::int32_t(oldheight - dd), std::int32_t(newwidth), std::int32_t(newheight)};
    g_api->invalidaterect(handle(), r, 1);
  }
  return 0;
}

long qdx_vo_toolbar::of_refresh() {
  const std::uint32_t dc = g_api->getdc(handle());
  // Runs the background event directly on a DC fetched for this call, without waiting for a window
  // message; the DC is valid only until the release below.
  trigger_event("erasebkgnd", {forms::value(static_cast<long long>(dc))});
  g_api->releasedc(handle(), dc);
  return 0;
}

void qdx_vo_toolbar::of_resetflag() {
  // Returns the mouse handling to idle. The three steps go together: mousemove takes the capture
  // only as hl_current goes from 0 to an item, so dropping it with an item still current would
  // leave that item hot without capture.
  hl_clicked = 0;
  hl_current = 0;
  g_api->releasecapture();
}
