#pragma once
// MonthCalendar: a month's days to pick a date from. The user picks a date with a click on a day
// (or Enter on the day selected with the arrow keys): datechanged is raised with the picked date's
// text; Esc raises cancelled. date()/set_date() read and show the selected date (a null date shows
// today). The month and year can be browsed with the arrows of its navigation bar.
#include <optional>

#include "forms/core/datetime.h"
#include "forms/ui/control.h"

class QCalendarWidget;

namespace forms {

class monthcalendar : public control {
  FORMS_CLASS(monthcalendar, control)

 public:
  monthcalendar();
  forms::date date() const;
  // Shows and selects `d` (nullopt: today); raises nothing.
  int set_date(std::optional<forms::date> d);
  // Picks a date as the user does (selects it and raises datechanged).
  void pick(const forms::date& d);

  // The date the user picked, as "yyyy-mm-dd".
  virtual void on_datechanged(std::string picked) {}
  virtual void on_cancelled() {}

 protected:
  bool widget_event(QWidget* target, QEvent* e) override;

 private:
  QCalendarWidget* calendar() const;
  bool quiet_ = false;
};

}  // namespace forms
