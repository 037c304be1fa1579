/*
 * Shows a month calendar for one grid cell and writes the picked day back. constructor() copies
 * the parameter object into the fields; after that the calendar's scripts drive it, datechanged
 * into of_pick and cancelled into of_cancel, with of_pick also closing through of_cancel.
 */
#include "baselib/uo_comctl_month_fordw_time.h"

#include "forms/core/message.h"
#include "forms/dwui/datawindow.h"
#include "forms/ui/window.h"

FORMS_REGISTER(nvo_month_dw, nonvisual);
FORMS_REGISTER(uo_comctl_month_fordw_time, user_object);
FORMS_REGISTER(uo_comctl_month_fordw, user_object);

uo_comctl_month_fordw_time::uo_comctl_month_fordw_time() {
  resize(1150, 800);
  set_border(true);
  set_borderstyle(6);
  mc_1 = add<forms::monthcalendar>("mc_1", 0, 0, 1150, 800);
  mc_1->set_taborder(10);
  mc_1->script("datechanged", [this](std::string picked) {
    if (auto d = forms::date::parse(picked)) of_pick(*d);
  });
  mc_1->script("cancelled", [this] { of_cancel(); });
}

void uo_comctl_month_fordw_time::constructor() {
  super::constructor();
  auto* p = forms::message().parm_as<nvo_month_dw>();
  if (!p) return;
  idw_datawindow = p->idw_datawindow;
  is_colname = p->ls_colname;
  ib_isdate = p->bl_isdate;
  if (ib_isdate) {
    // A plain date is held as a datetime at midnight, so id_old serves both column kinds.
    if (p->ld_date) id_old = forms::datetime(*p->ld_date, forms::time());
  } else {
    id_old = p->ld_datetime;
  }
  mc_1->set_date(id_old ? std::optional<forms::date>(id_old->date()) : std::nullopt);
  mc_1->setfocus();
}

int uo_comctl_month_fordw_time::of_pick(const forms::date& d) {
  forms::datawindow* dw = idw_datawindow.get();
  int rc = -1;
  // The current row is read at the moment of the pick, not remembered from the opening.
  if (dw && dw->get_row() >= 1 && dw->get_row() <= dw->row_count()) {
    // With 5 March 14:30 in a datetime cell, picking the 9th writes 9 March 14:30.
    const forms::value v = ib_isdate ? forms::value(d)
                                     : forms::value(forms::datetime(d, id_old ? id_old->time() : forms::time()));
    rc = dw->set_item(dw->get_row(), is_colname, v) == 1 ? 1 : -1;
  }
  of_cancel();
  // Only locals are used after the close, so nothing here depends on this object still existing.
  if (rc == 1 && dw) dw->setfocus();
  return rc;
}

void uo_comctl_month_fordw_time::of_cancel() {
  if (forms::window* w = parent_window()) w->close_user_object(this);
}
