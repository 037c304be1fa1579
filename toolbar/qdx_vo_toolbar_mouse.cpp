// The toolbar control: the mouse, the tips and the posting of events.
//
// Mouse states: idle (no hot item, no capture); hot on an item (capture held, so that the control
// hears the pointer leave); pressed on an item (capture held; only the pressed item is told when
// the pointer leaves and comes back). A release hands the pressed item its release as a posted
// call, so the item's action runs after the mouse message has been handled.
#include "appcore/globals/globals.h"
#include "forms/ui/units.h"
#include "forms/ui/window.h"
#include "toolbar/qdx_nvo_api.h"
#include "toolbar/qdx_vo_toolbar.h"

void qdx_vo_toolbar::mousemove(unsigned long, int xpos, int ypos) {
  const long lx = forms::unit_to_pixel_x(xpos), ly = forms::unit_to_pixel_y(ypos);
  long lw = forms::unit_to_pixel_x(width()), lh = forms::unit_to_pixel_y(height());
  if (border()) {
    lw -= 2;
    lh -= 2;
  }
  long k = 0;
  if (lx < lw && ly < lh) {
    for (long i = 1; i <= hl_max; ++i) {
      if (item(i).of_mousein(lx, ly)) {
        k = i;
        break;
      }
    }
  }
  // Tips show only without captions.
  if (hl_textmode == 0) hnvo_tooltip->of_show(std::int32_t(handle()), true);
  if (k > 0 && !item(k).hb_enabled) k = 0;

  if (hl_clicked < 1) {
    if (k != hl_current) {
      if (hl_current == 0) {
        g_api->setcapture(handle());
      } else {
        item(hl_current).of_mouseleave(lx, ly);
      }
      if (k == 0) {
        g_api->releasecapture();
      } else {
        item(k).of_mouseenter(lx, ly);
      }
      hl_current = k;
    }
  } else if (k != hl_current) {
    if (hl_current == hl_clicked) item(hl_clicked).of_mouseleave(lx, ly);
    hl_current = k;
    if (k == hl_clicked) item(hl_clicked).of_mouseenter(lx, ly);
  }
}

void qdx_vo_toolbar::lbuttondown(unsigned long flags, int xpos, int ypos) {
  // A press where the last click left the pointer (its message box answered from the keyboard, no
  // move since) finds its item as a move there would.
  if (hl_clicked < 1) mousemove(flags, xpos, ypos);
  // The control holds the capture exactly while the pointer is over an enabled item.
  if (g_api->getcapture() != handle()) return;
  const long lx = forms::unit_to_pixel_x(xpos), ly = forms::unit_to_pixel_y(ypos);
  if (hl_current > 0) {
    hl_clicked = hl_current;
    item(hl_clicked).of_lbuttondown(lx, ly);
  }
}

void qdx_vo_toolbar::lbuttonup(unsigned long, int xpos, int ypos) {
  const long lx = forms::unit_to_pixel_x(xpos), ly = forms::unit_to_pixel_y(ypos);
  if (hl_clicked < 1) return;
  qdx_nvo_toolbar_object* pressed = &item(hl_clicked);
  pressed->post([pressed, lx, ly] { pressed->of_lbuttonup(lx, ly); });
  g_api->releasecapture();
  hl_clicked = 0;
  hl_current = 0;
}

long qdx_vo_toolbar::of_postevent(const std::string& aevent) {
  if (forms::object* target = igo_event.get()) {
    target->post_event(aevent);
    return 1;
  }
  post_event(aevent);
  return 2;
}

long qdx_vo_toolbar::of_message(qdx_nvo_toolbar_object* sender, long msgid, long lparm) {
  if (!sender) return -2;
  // Items of a group report their changes; the others of the group keep their state.
  (void)lparm;
  if (msgid == tbm_groupchecked) return 0;
  return -1;
}

long qdx_vo_toolbar::of_getpopuppos(long& lx, long& ly) {
  forms::window* reference = hw_frame.get();
  if (!reference) reference = dynamic_cast<forms::window*>(parent());
  if (!reference) return -1;
  // Both report the same pointer from their own origin: the difference is where the control's
  // client area lies in the reference window.
  const long tx = reference->pointerx() - pointerx();
  const long ty = reference->pointery() - pointery();
  lx = forms::pixel_to_unit_x(int(lx + forms::unit_to_pixel_x(int(tx))));
  ly = forms::pixel_to_unit_y(int(ly + forms::unit_to_pixel_y(int(ty))));
  return 0;
}

long qdx_vo_toolbar::of_addtooltip(std::uint32_t hwnd, us_rect r, const std::string& tips) {
  return hnvo_tooltip->of_add(std::int32_t(hwnd), r, tips);
}

long qdx_vo_toolbar::of_deltooltip(std::uint32_t hwnd, long uid) {
  return hnvo_tooltip->of_del(std::int32_t(hwnd), std::int32_t(uid));
}

long qdx_vo_toolbar::of_resettooltiprect(std::uint32_t hwnd, long uid, us_rect nr) {
  hnvo_tooltip->of_setrect(std::int32_t(hwnd), std::int32_t(uid), nr);
  return 0;
}
