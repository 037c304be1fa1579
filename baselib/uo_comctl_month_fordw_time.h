#pragma once
// The calendar pop-up of the order forms' date cells, under both of its class names
// (uo_comctl_month_fordw_time, uo_comctl_month_fordw). A form opens it on itself with
// open_user_object_with_parm and an nvo_month_dw naming the grid, the column and the cell's value;
// it shows that date (today for a null value). A picked day is written into the column of the
// grid's current row with set_item (a date for a date column, else that day at the time the cell
// held, midnight when it held none), which raises no item events, and the calendar closes; Esc
// closes it without writing. The class's own size is read before it opens.
#include <string>

#include "forms/core/datetime.h"
#include "forms/core/object.h"
#include "forms/core/ref.h"
#include "forms/ui/monthcalendar.h"
#include "forms/ui/user_object.h"

namespace forms {
class datawindow;
class window;
}  // namespace forms

// The calendar's parameter object.
class nvo_month_dw : public forms::object {
  FORMS_CLASS(nvo_month_dw, forms::object)

 public:
  forms::ref<forms::window> iw_parent;
  forms::ref<forms::datawindow> idw_datawindow;
  std::string ls_colname;
  std::optional<forms::date> ld_date;
  std::optional<forms::datetime> ld_datetime;
  bool bl_isdate = false;
};

class uo_comctl_month_fordw_time : public forms::user_object {
  FORMS_CLASS(uo_comctl_month_fordw_time, forms::user_object)

 public:
  forms::monthcalendar* mc_1 = nullptr;
  // What it was opened for (copied from the parameter object).
  forms::ref<forms::datawindow> idw_datawindow;
  std::string is_colname;
  bool ib_isdate = false;
  std::optional<forms::datetime> id_old;

  uo_comctl_month_fordw_time();
  void constructor() override;

  // Writes the day into the cell and closes: 1, or -1 when the grid is gone or has no current row.
  int of_pick(const forms::date& d);
  // Closes without writing.
  void of_cancel();
};

class uo_comctl_month_fordw : public uo_comctl_month_fordw_time {
  FORMS_CLASS(uo_comctl_month_fordw, uo_comctl_month_fordw_time)
};
