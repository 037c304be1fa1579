/*
 * Turns mouse messages on the bar into a drag. A press stores the grab point and takes the mouse
 * capture; moves until the release work out a new position. That position is computed and limited
 * in pixels, then turned into layout units, in which the bar and its neighbours shift by the same
 * amount. A neighbour may be missing, and an axis with none stays put.
 */
#include "toolbar/qdx_vo_splitter.h"

#include "forms/ui/native.h"
#include "forms/ui/units.h"
#include "win32/user.h"

FORMS_REGISTER(qdx_vo_splitter, control);

namespace {
int U_x(int v) { return forms::unit_to_pixel_x(v); }
int U_y(int v) { return forms::unit_to_pixel_y(v); }
int P_x(long v) { return forms::pixel_to_unit_x(int(v)); }
int P_y(long v) { return forms::pixel_to_unit_y(int(v)); }
}  // namespace

qdx_vo_splitter::qdx_vo_splitter() {
  forms::control::resize(82, 812);
  set_focusrectangle(false);
  set_textcolor(33554432);
  set_backcolor(67108864);
  forms::font_spec f;
  f.face = "Arial";
  f.points = 12;
  f.weight = 400;
  f.charset = 0;
  f.family = 2;
  f.pitch = 2;
  set_font(f);

  namespace native = forms::native;
  bind_message(native::wm_lbuttondown, "ue_lbuttondown");
  bind_message(native::wm_lbuttonup, "ue_lbuttonup");
  bind_message(native::wm_mousemove, "ue_mousemove");
  event("ue_drag", [] {});
}

std::uint32_t qdx_vo_splitter::setcapture(std::uint32_t hwnd) { return win32::SetCapture(hwnd); }

std::uint32_t qdx_vo_splitter::releasecapture() { return std::uint32_t(win32::ReleaseCapture()); }

void qdx_vo_splitter::constructor() {
  super::constructor();
  of_setpointer();
}

// Both references are replaced, so a nullptr also drops a neighbour registered earlier on that
// side.
void qdx_vo_splitter::of_setleftright(forms::control* dw_l, forms::control* dw_r) {
  dw_left = dw_l;
  dw_right = dw_r;
  of_setpointer();
}

void qdx_vo_splitter::of_setupdown(forms::control* dw_u, forms::control* dw_d) {
  dw_up = dw_u;
  dw_down = dw_d;
  of_setpointer();
}

void qdx_vo_splitter::of_setpointer() {
  const bool across = dw_left.valid() || dw_right.valid();
  const bool along = dw_up.valid() || dw_down.valid();
  if (across && along) {
    set_pointer(forms::pointer::size);
  } else if (across) {
    set_pointer(forms::pointer::size_we);
  } else if (along) {
    set_pointer(forms::pointer::size_ns);
  } else {
    set_pointer(forms::pointer::arrow);
  }
}

long qdx_vo_splitter::ue_lbuttondown(unsigned long, int xpos, int ypos) {
  mousedown = true;
  oldxpos = U_x(xpos);
  oldypos = U_y(ypos);
  // Without the capture, moves and the release outside the bar would go to other windows and the
  // drag would not end.
  setcapture(handle());
  return 0;
}

long qdx_vo_splitter::ue_lbuttonup(unsigned long, int, int) {
  mousedown = false;
  releasecapture();
  return 0;
}

long qdx_vo_splitter::ue_mousemove(unsigned long, int xpos, int ypos) {
  if (!mousedown) return 0;
  forms::control* l = dw_left.get();
  forms::control* r = dw_right.get();
  forms::control* u = dw_up.get();
  forms::control* d = dw_down.get();

  long nx = U_x(x()), ny = U_y(y());
  // The grab point stays under the pointer.
  if (l || r) nx = nx + U_x(xpos) - oldxpos;
  // The mouse position counts from the bar's own corner: a bar at 100, grabbed at 3 with the
  // pointer now at 10, goes to 100 + 10 - 3 = 107.
  if (u || d) ny = ny + U_y(ypos) - oldypos;
  // Lower limits first: where both cannot be kept, the upper one decides.
  if (l) {
    const long limit = U_x(l->x()) + il_distance;
    if (nx < limit) nx = limit;
  }
  if (r) {
    // Keeps the bar's right edge short of the neighbour's: with r at 300 and 200 wide, and a bar 4
    // wide, the limit is 300 + 200 - 4 - 6 = 490.
    const long limit = U_x(r->x()) + U_x(r->width()) - U_x(width()) - il_distance;
    if (nx > limit) nx = limit;
    // Width and position change one after the other below; redrawing stays off in between, and
    // both ways out must switch it on again.
    r->setredraw(false);
  }
  if (u) {
    const long limit = U_y(u->y()) + il_distance;
    if (ny < limit) ny = limit;
  }
  if (d) {
    const long limit = U_y(d->y()) + U_y(d->height()) - U_y(height()) - il_distance;
    if (ny > limit) ny = limit;
    d->setredraw(false);
  }
  // The move in layout units is where the bar lands less where it is: a move in pixels converted
  // on its own would shift the neighbours while the bar stays where the units round it back to.
  const int newx = nx != U_x(x()) ? P_x(nx) : x();
  const int newy = ny != U_y(y()) ? P_y(ny) : y();
  const int tx = newx - x();
  const int ty = newy - y();
  if (tx == 0 && ty == 0) {
    if (d) d->setredraw(true);
    if (r) r->setredraw(true);
    return 0;
  }
  if (r) {
    // The far edge stays fixed: with tx = 10, a neighbour at 300 and 200 wide becomes 190 wide at
    // 310, still ending at 500.
    r->set_width(r->width() - tx);
    r->set_x(r->x() + tx);
    r->setredraw(true);
  }
  if (d) {
    d->set_height(d->height() - ty);
    d->set_y(d->y() + ty);
    d->setredraw(true);
  }
  if (l) l->set_width(l->width() + tx);
  if (u) u->set_height(u->height() + ty);
  move(newx, newy);
  trigger_event("ue_drag");
  return 0;
}
