/*
 * Backs each user object with a QFrame that fills its own background.
 */
#include "forms/ui/user_object.h"

#include <QFrame>

namespace forms {

user_object::user_object() {
  auto* f = new QFrame();
  f->setAutoFillBackground(true);
  set_widget(f);
}

}  // namespace forms
