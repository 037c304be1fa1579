#pragma once
// Visual user objects: a control that holds controls of its own (a status bar, a calendar). A class
// derived from user_object adds its controls in its constructor, like a window. It is placed on a
// window at design time with add<>(), or at run time with window::open_user_object().
#include "forms/ui/control.h"

namespace forms {

class user_object : public control, public container {
  FORMS_CLASS(user_object, control)

 public:
  user_object();
  class_kind kind() const override { return class_kind::user_object; }

  QWidget* client_widget() const override { return widget(); }
  object* container_object() override { return this; }
  window* container_window() const override { return parent_window(); }
};

}  // namespace forms
