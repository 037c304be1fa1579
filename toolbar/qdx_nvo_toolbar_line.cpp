/*
 * Converts between the slot the control lays out and the thinner line kept in hus_r, so that
 * of_setrect and of_getrect undo each other for a slot six pixels wide.
 */
#include "toolbar/qdx_nvo_toolbar_line.h"

#include "appcore/globals/globals.h"
#include "toolbar/qdx_nvo_api.h"
#include "toolbar/qdx_vo_toolbar.h"

FORMS_REGISTER(qdx_nvo_toolbar_line, nonvisual);

namespace {
// tb_linewidth / 2 − 1: the line's offset inside its slot.
constexpr long line_offset = qdx_vo_toolbar::tb_linewidth / 2 - 1;
}  // namespace

long qdx_nvo_toolbar_line::of_getrect(us_rect& r) {
  r.left = hus_r.left - line_offset;
  r.right = r.left + qdx_vo_toolbar::tb_linewidth;
  r.top = hus_r.top - 3;
  r.bottom = hus_r.bottom + 3;
  return 0;
}

bool qdx_nvo_toolbar_line::of_isbutton() { return false; }

long qdx_nvo_toolbar_line::of_paint(std::uint32_t dc) {
  us_rect line = hus_r;
  g_api->drawedge(dc, line, qdx_nvo_api::bdr_sunkenouter, qdx_nvo_api::bf_rect);
  return 0;
}

// A slot from 100 to 106 stores a line from 102 to 104; of_getrect takes the offset off again and
// reports 100 to 106.
long qdx_nvo_toolbar_line::of_setrect(us_rect r) {
  hus_r.left = r.left + line_offset;
  hus_r.right = hus_r.left + 2;
  hus_r.top = r.top + 3;
  hus_r.bottom = r.bottom - 3;
  return 0;
}
