#include "appcore/app/w_fb.h"

#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/system.h"

FORMS_REGISTER(w_fb, window);

w_fb::w_fb() {
  resize(3785, 1616);
  set_titlebar(true);
  set_controlmenu(true);
  set_minbox(true);
  set_maxbox(true);
  set_resizable(true);
  set_backcolor(67108864);

  dw_button = add<qdx_vo_toolbar>("dw_button");
  dw_button->move(dw_button->x(), 4);
  dw_button->resize(3547, dw_button->height());
  // After the toolbar's own constructor. A missing picture leaves the plain background.
  dw_button->script("constructor", [this] { dw_button->of_setbkbmp("resvnpic\\toolbar.bmp"); });

  dw_1 = add<u_dw>("dw_1", 0, 220, 3621, 1764);
  dw_1->set_hscrollbar(true);
  dw_1->set_vscrollbar(true);
  dw_1->set_hsplitscroll(true);
  dw_1->set_bringtotop(true);
  dw_1->script("dberror", [](const forms::dw_dberror_event&) -> long {
    forms::messagebox("数据库锁定", "请点击'刷新'按钮或退出本窗口重新进入!");
    return 1;
  });
  dw_1->script("retrieveend", [this](long rowcount) { dw_1->post_event("pfc_rowchanged"); });
  dw_1->script("pfc_rowchanged", [] {}, forms::script_mode::replace);
}

void w_fb::on_open() {
  super::on_open();
  forms::set_pointer(forms::pointer::hourglass);
  dw_1->settransobject(forms::sqlca());
  post_event("ue_open");
}

long w_fb::on_closequery() {
  super::on_closequery();
  dw_1->accept_text();
  if (dw_1->modified_count() + dw_1->deleted_count() < 1) return 0;
  const int answer =
      forms::messagebox("关闭", "保存所做的改变?", forms::icon::question, forms::buttons::yes_no_cancel, 3);
  if (answer == 1) {
    // Closing after a failed save would lose the changes: the window stays open unless the save
    // reports success. Without a save of its own there is nothing to keep it open for.
    if (!declares_event("ue_save")) return 0;
    const forms::value saved = trigger_event("ue_save");
    return saved.as_long() == 1 ? 0 : 1;
  }
  if (answer == 2) return 0;
  return 1;
}

void w_fb::ue_aftersave() { post_event("ue_retrieve"); }

void w_fb::ue_delete() {
  const long rows = dw_1->row_count();
  const long row = dw_1->get_row();
  if (row < 1 || row > rows) return;
  if (forms::messagebox("删除确认...", "真的要删除这一行吗?", forms::icon::question, forms::buttons::yes_no) == 1)
    dw_1->delete_row(0);
}

void w_fb::ue_retrieve() { dw_1->retrieve(); }

void w_fb::ue_close() { forms::close(this); }
