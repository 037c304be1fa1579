#pragma once
// The list-window template, made to be inherited: the owner-drawn toolbar dw_button across the
// top and the grid dw_1 below it, bound to sqlca, with the chores every list window shares:
// fetching, deleting the current row after a question, closing, asking to save unsaved changes on
// closing, fetching again after a save, and one message for every database error of the grid.
//
// A descendant gives dw_1 its DataWindow object, adds its buttons to dw_button (pointing igo_event
// at itself) and fills in the user events left empty; its save is the user event ue_save, which
// returns 1 when everything was stored. The close question's Yes closes the window only then; a
// window without ue_save closes on Yes without saving.
#include <cstdint>

#include "baselib/u_dw.h"
#include "forms/ui/window.h"
#include "toolbar/qdx_vo_toolbar.h"

class w_fb : public forms::window {
  FORMS_CLASS(w_fb, forms::window)

 public:
  qdx_vo_toolbar* dw_button = nullptr;
  u_dw* dw_1 = nullptr;
  std::int16_t ii_window = 0;

  w_fb();

  long on_closequery() override;
  void on_open() override;

  FORMS_EVENT(virtual std::int16_t, ue_beforesave) { return 1; }
  FORMS_EVENT(virtual void, ue_sort) {}
  FORMS_EVENT(virtual void, ue_aftersave);
  FORMS_EVENT(virtual void, ue_sh) {}
  FORMS_EVENT(virtual void, ue_di) {}
  FORMS_EVENT(virtual void, ue_cha) {}
  FORMS_EVENT(virtual void, ue_print) {}
  FORMS_EVENT(virtual void, ue_insert) {}
  FORMS_EVENT(virtual void, ue_open) {}
  FORMS_EVENT(virtual void, ue_delete);
  FORMS_EVENT(virtual void, ue_retrieve);
  FORMS_EVENT(virtual void, ue_close);
  FORMS_EVENT(virtual void, ue_find) {}
};
