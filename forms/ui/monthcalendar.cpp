/*
 * Wraps a QCalendarWidget and turns its clicks and activations into datechanged, with the text
 * read back from the widget's selection through date(). set_date moves the selection and the page
 * with quiet_ raised, which mutes both signal handlers; pick calls it and then raises the event
 * itself, so a pick from code is heard once.
 */
#include "forms/ui/monthcalendar.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>

#include "forms/ui/runtime_p.h"

namespace forms {

namespace {

QDate qdate(const forms::date& d) { return QDate(d.year(), d.month(), d.day()); }

}  // namespace

monthcalendar::monthcalendar() {
  auto* c = new QCalendarWidget();
  c->setLocale(QLocale(QLocale::Chinese, QLocale::China));
  c->setFirstDayOfWeek(Qt::Monday);
  c->setGridVisible(true);
  c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  set_widget(c);
  // Qt gives the day grid this object name, and the grid, not the calendar around it, takes the
  // keyboard focus, so Escape arrives there.
  add_event_target(c->findChild<QWidget*>("qt_calendar_calendarview"));
  QObject::connect(c, &QCalendarWidget::clicked, bridge_of(), [this](const QDate&) {
    if (!quiet_) raise("datechanged", {value(date().iso())});
  });
  QObject::connect(c, &QCalendarWidget::activated, bridge_of(), [this](const QDate&) {
    if (!quiet_) raise("datechanged", {value(date().iso())});
  });
  event("datechanged", &monthcalendar::on_datechanged);
  event("cancelled", &monthcalendar::on_cancelled);
}

QCalendarWidget* monthcalendar::calendar() const { return static_cast<QCalendarWidget*>(widget()); }

forms::date monthcalendar::date() const {
  const QDate d = calendar()->selectedDate();
  return forms::date(d.year(), d.month(), d.day());
}

int monthcalendar::set_date(std::optional<forms::date> d) {
  const QDate q = qdate(d.value_or(forms::today()));
  quiet_ = true;
  calendar()->setSelectedDate(q);
  // Selecting the date that is already selected changes nothing, so a month the user has browsed
  // away from is brought back here.
  calendar()->setCurrentPage(q.year(), q.month());
  quiet_ = false;
  return 1;
}

void monthcalendar::pick(const forms::date& d) {
  set_date(d);
  raise("datechanged", {value(d.iso())});
}

bool monthcalendar::widget_event(QWidget* target, QEvent* e) {
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    raise("cancelled");
    return true;
  }
  return control::widget_event(target, e);
}

}  // namespace forms
