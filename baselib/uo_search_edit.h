#pragma once
// The search box of the pickers: a single-line edit that raises editchanged(string text) with the
// text so far at every keystroke, so the list narrows as the user types.
#include <string>

#include "forms/ui/controls.h"

class uo_search_edit : public forms::singlelineedit {
  FORMS_CLASS(uo_search_edit, forms::singlelineedit)

 public:
  uo_search_edit();
  virtual long on_editchanged(std::string text) { return 0; }
};
