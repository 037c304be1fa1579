#pragma once
// The rows of the payment and receipt windows: a caption right-aligned before a field, and the
// bordered white box beside it that shows a value.
#include "forms/ui/controls.h"
#include "forms/ui/window.h"

// The caption at the left, 420 wide.
forms::statictext* add_field_caption(forms::window& w, const char* name, int y, const char* text);
// The value box beside it, 1500 wide.
forms::statictext* add_field_value(forms::window& w, const char* name, int y);
