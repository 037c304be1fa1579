/*
 * Turns Qt's textEdited signal into the editchanged event, carrying the text of the whole box.
 */
#include "baselib/uo_search_edit.h"

#include <QLineEdit>

FORMS_REGISTER(uo_search_edit, control);

uo_search_edit::uo_search_edit() {
  event("editchanged", &uo_search_edit::on_editchanged);
  // textEdited fires on user edits but not on QLineEdit::setText, so text set that way raises no
  // event.
  if (auto* e = qobject_cast<QLineEdit*>(widget()))
    QObject::connect(e, &QLineEdit::textEdited, bridge_of(), [this](const QString&) { raise("editchanged", {forms::value(text())}); });
}
