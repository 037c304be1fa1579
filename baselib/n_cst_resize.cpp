/*
 * Keeps a window's controls in step with its client area. of_register turns a rule into flags and
 * notes the control's geometry and the client size of that moment; sf_resize computes every new
 * place from those notes, so repeated resizing does not drift.
 */
#include "baselib/n_cst_resize.h"

#include <algorithm>
#include <cctype>

#include "forms/ui/control.h"
#include "forms/ui/window.h"

namespace {

std::string lower(std::string_view s) {
  std::string out;
  for (char c : s) out += char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

int n_cst_resize::of_register(forms::control* c, std::string_view rule) {
  if (!c || !window_ || c->parent_window() != window_) return -1;
  entry e;
  const std::string r = lower(rule);
  if (r == "fixedtoright") e.move_x = true;
  else if (r == "fixedtobottom") e.move_y = true;
  else if (r == "fixedtoright&bottom") e.move_x = e.move_y = true;
  else if (r == "scaletoright") e.scale_w = true;
  else if (r == "scaletobottom") e.scale_h = true;
  else if (r == "scaletoright&bottom") e.scale_w = e.scale_h = true;
  else if (r == "fixedtoright&scaletobottom") e.move_x = e.scale_h = true;
  else if (r == "fixedtobottom&scaletoright") e.move_y = e.scale_w = true;
  else if (r == "scale") e.scale_all = true;
  else return -1;
  // Reached only with a known rule, so a failed call leaves an earlier registration as it was.
  e.ctl = c;
  e.x0 = c->x();
  e.y0 = c->y();
  e.w0 = c->width();
  e.h0 = c->height();
  e.base_w = window_->workspacewidth();
  e.base_h = window_->workspaceheight();
  // Removes an older entry so that a control has one rule at a time; the -1 for a first
  // registration is of no interest here.
  of_unregister(c);
  entries_.push_back(e);
  return 1;
}

int n_cst_resize::of_unregister(forms::control* c) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [c](const entry& e) { return e.ctl.get() == c; });
  if (it == entries_.end()) return -1;
  entries_.erase(it);
  return 1;
}

void n_cst_resize::sf_resize(int newwidth, int newheight) {
  for (const entry& e : entries_) {
    forms::control* c = e.ctl.get();
    if (!c) continue;
    const int dx = newwidth - e.base_w, dy = newheight - e.base_h;
    int x = e.x0, y = e.y0, w = e.w0, h = e.h0;
    if (e.scale_all) {
      // In proportion: x 100 in a client width of 1000 becomes 150 at 1500. A base of 0 leaves
      // that direction unchanged and avoids a division by zero.
      if (e.base_w > 0) {
        x = int(long(e.x0) * newwidth / e.base_w);
        w = int(long(e.w0) * newwidth / e.base_w);
      }
      if (e.base_h > 0) {
        y = int(long(e.y0) * newheight / e.base_h);
        h = int(long(e.h0) * newheight / e.base_h);
      }
    }
    if (e.move_x) x = e.x0 + dx;
    if (e.move_y) y = e.y0 + dy;
    if (e.scale_w) w = std::max(0, e.w0 + dx);
    if (e.scale_h) h = std::max(0, e.h0 + dy);
    // Controls already in place are not touched, which spares needless move and resize calls.
    if (x != c->x() || y != c->y()) c->move(x, y);
    if (w != c->width() || h != c->height()) c->resize(w, h);
  }
}
