/*
 * Shows the stock rows for the three codes its opener passes in a str_kccx, with a choice between
 * one warehouse and all of them, and hands the grid to a report window for printing. The
 * constructor builds the controls and their scripts; on_open then takes over the codes, fetches
 * the first rows and posts ue_open, which sets the grid's look and the resizing. istr_kccx keeps
 * the codes for the radio buttons, which fetch again from it.
 */
#include "appcore/app/w_help_kucun.h"

#include <any>

#include "forms/core/message.h"
#include "forms/sql/transaction.h"

FORMS_REGISTER(w_help_kucun, window);

namespace {

forms::font_spec song_9() {
  forms::font_spec f;
  f.face = "宋体";
  f.points = 9;
  f.weight = 400;
  f.charset = 134;
  f.pitch = 2;
  return f;
}

forms::font_spec arial_9() {
  forms::font_spec f;
  f.face = "Arial";
  f.points = 9;
  f.weight = 400;
  f.charset = 0;
  f.pitch = 2;
  f.family = 2;
  return f;
}

}  // namespace

w_help_kucun::w_help_kucun() {
  set_title("库存");
  move(443, 464);
  resize(2871, 1404);

  dw_1 = add<u_dw>("dw_1", 9, 8, 2834, 1052);
  dw_1->set_dataobject("d_kccx");
  dw_1->set_vscrollbar(true);
  dw_1->set_hscrollbar(false);
  dw_1->set_bringtotop(true);
  dw_1->script("constructor", [this] {
    // Switched on before the first use of inv_resize. This is the grid's own resize object, for
    // its columns; the window's, set up in ue_open, places the controls.
    dw_1->of_setresize(true);
    dw_1->inv_resize->of_register("c_ck_ck_code", 0, 0, 10, 0);
    dw_1->inv_resize->of_register("fb_ck_ck_name", 0, 0, 10, 0);
    dw_1->inv_resize->of_register("c_ck_gys_code", 0, 0, 15, 0);
    dw_1->inv_resize->of_register("fb_gys_gys_name", 0, 0, 15, 0);
    dw_1->inv_resize->of_register("c_ck_sp_code", 0, 0, 20, 0);
    dw_1->inv_resize->of_register("fb_sp_sp_name", 0, 0, 20, 0);
    dw_1->inv_resize->of_register("c_ck_sp_num", 0, 0, 10, 0);
  });

  cb_1 = add<forms::commandbutton>("cb_1", 2437, 1140, 315, 108);
  cb_1->set_taborder(20);
  cb_1->set_text("  退出");
  cb_1->set_font(song_9());
  cb_1->set_cancel(true);
  cb_1->set_bringtotop(true);
  cb_1->script("clicked", [this] { forms::close(this); });

  // The icon lies inside cb_1: x 2469 to 2538 within 2437 to 2752. Moving one means moving the
  // other, and both need the same resize rule in ue_open.
  p_1 = add<forms::picture>("p_1", 2469, 1164, 69, 56);
  p_1->set_picturename(".\\bmp\\u_close.bmp");
  p_1->set_originalsize(true);
  p_1->set_enabled(false);
  p_1->set_focusrectangle(true);
  p_1->set_bringtotop(true);

  rb_1 = add<forms::radiobutton>("rb_1", 78, 1136, 361, 76);
  rb_1->set_text("当前仓库");
  rb_1->set_font(arial_9());
  rb_1->set_textcolor(33554432);
  rb_1->set_backcolor(79741120);
  rb_1->set_bringtotop(true);
  rb_1->script("clicked", [this] {
    if (rb_1->checked()) dw_1->retrieve({istr_kccx.gys_code, istr_kccx.ck_code, istr_kccx.sp_code});
  });

  rb_2 = add<forms::radiobutton>("rb_2", 562, 1136, 352, 76);
  rb_2->set_text("所有仓库");
  rb_2->set_font(arial_9());
  rb_2->set_textcolor(33554432);
  rb_2->set_backcolor(79741120);
  rb_2->set_bringtotop(true);
  rb_2->script("clicked", [this] {
    // Same argument order as rb_1, with "%", the wildcard of SQL LIKE, in place of the warehouse
    // code.
    if (rb_2->checked()) dw_1->retrieve({istr_kccx.gys_code, "%", istr_kccx.sp_code});
  });

  cb_2 = add<forms::commandbutton>("cb_2", 2016, 1140, 315, 108);
  cb_2->set_taborder(30);
  cb_2->set_text("   打印");
  cb_2->set_font(song_9());
  cb_2->set_cancel(true);
  cb_2->set_bringtotop(true);
  cb_2->script("clicked", [this] {
    str_print lstr_print;
    lstr_print.name = "库存";
    lstr_print.dw = dw_1;
    // The same name as the DataWindow object given to dw_1 in this constructor; change the two
    // together.
    lstr_print.dw_object = "d_kccx";
    forms::open_with_parm("win_report_bz", forms::value::structure_of(lstr_print));
  });

  p_2 = add<forms::picture>("p_2", 2030, 1152, 101, 80);
  p_2->set_picturename(".\\bmp\\u_print.bmp");
  p_2->set_originalsize(true);
  p_2->set_enabled(false);
  p_2->set_focusrectangle(true);
  p_2->set_bringtotop(true);
}

void w_help_kucun::on_open() {
  super::on_open();
  const std::any* s = forms::message().powerobjectparm.structure();
  // The pointer form of any_cast gives null for another type instead of throwing. Without a
  // matching structure istr_kccx keeps what it held, and the fetch below still runs with it.
  if (const str_kccx* p = s ? std::any_cast<str_kccx>(s) : nullptr) istr_kccx = *p;
  dw_1->settransobject(forms::sqlca());
  dw_1->retrieve({istr_kccx.gys_code, istr_kccx.ck_code, istr_kccx.sp_code});
  // Matches the fetch just made, which used the warehouse code and not "%".
  rb_1->set_checked(true);
  // Posted, not called, so ue_open runs after on_open has returned.
  post_event("ue_open");
}

void w_help_kucun::ue_open() {
  dw_1->set_edit_protect(true);
  dw_1->set_white_yellow("RGB(255,255,255)", "RGB(255,243,228)");
  of_setresize(true);
  inv_resize->of_register(cb_1, "FixedToRight&Bottom");
  inv_resize->of_register(p_1, "FixedToRight&Bottom");
  inv_resize->of_register(rb_1, "FixedToBottom");
  inv_resize->of_register(rb_2, "FixedToBottom");
  inv_resize->of_register(dw_1, "ScaleToRight&Bottom");
  // The print button and its icon keep their place beside the exit button; left behind they would
  // end up over the growing grid.
  inv_resize->of_register(cb_2, "FixedToRight&Bottom");
  inv_resize->of_register(p_2, "FixedToRight&Bottom");
}
