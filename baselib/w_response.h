#pragma once
// Ancestor of the small modal windows (the SMS windows, pickers of our own): a response window, so
// that opening one returns only once it has closed. Its own event handling is the runtime's; the
// descendants script everything.
#include "forms/core/object.h"
#include "forms/ui/window.h"

class w_response : public forms::window {
  FORMS_CLASS(w_response, forms::window)

 public:
  w_response();
};
