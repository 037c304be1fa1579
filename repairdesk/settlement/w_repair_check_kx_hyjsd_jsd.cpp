/*
 * Builds the window in which card customers' repair orders are settled, opens it on a new or a
 * stored order, and guards how that order is left. The constructor creates the controls, gives the
 * grids their definitions and finishes by attaching handlers, which forward events to member
 * functions. Opening reads the dispatch mode, binds the grids to the database, then branches on
 * the string handed over by the opener. The grids share one numbered list, which opening and the
 * approval switch both use to pick those they act on. Closing passes through the ancestor's
 * question first and the release of unsaved card uses second.
 */
#include "repairdesk/settlement/w_repair_check_kx_hyjsd_jsd.h"

#include <cstdlib>

#include "appcore/globals/globals.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/popup.h"
#include "repairdesk/orderform/cards.h"
#include "repairdesk/orderform/commands.h"
#include "repairdesk/orderform/controls.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/presets.h"

FORMS_REGISTER(w_repair_check_kx_hyjsd_jsd, window);

namespace {

// Colours carry red in the low byte, as a Windows COLORREF does, so 255 is full red with no green
// or blue.
constexpr long red = 255;

// A hidden plain grid: title "none", live scrolling.
forms::datawindow* hidden_grid(forms::container& c, const std::string& name, const std::string& object, int x, int y) {
  // The callers' positions fall within the area of tab_1, so a grid made visible here would cover
  // the tab pages.
  auto* dw = c.add<forms::datawindow>(name, x, y, 400, 200);
  dw->set_dataobject(object);
  dw->set_title("none");
  dw->set_livescroll(true);
  dw->set_visible(false);
  return dw;
}

}  // namespace

w_repair_check_kx_hyjsd_jsd::w_repair_check_kx_hyjsd_jsd() : order_window(orderform::form_kind::settlement) {
  set_title("会员刷卡消费");
  set_icon("AppIcon!");
  set_center(true);
  resize(3650, 2470);

  // ---- Window-level controls, in creation order ----
  dw_print = hidden_grid(*this, "dw_print", "dw_repair_check_wtd_print1", 2000, 1400);

  // The pages are created from this control and their buttons and grids from the pages, so child
  // coordinates count from the page, not from the window.
  tab_1 = add<forms::tab>("tab_1", 18, 950, 3600, 1400);
  tab_1->set_font(orderform::control_font(12));
  tabpage_1 = tab_1->add_page("tabpage_1", "维修项目");
  // Shares its rectangle with cb_1 below; it is created hidden, so the two do not show on top of
  // each other.
  cb_5 = orderform::add_button(*tabpage_1, "cb_5", "转派工", 18, 8, 300, 84, false);
  cb_1 = orderform::add_button(*tabpage_1, "cb_1", "添加(&I)", 18, 8, 300, 84);
  cb_2 = orderform::add_button(*tabpage_1, "cb_2", "删除(&D)", 340, 8, 300, 84, false);
  // The top 100 units are kept for the buttons: 100 + 1196 = 1296, the height that the grids on
  // the pages without buttons take in full.
  dw_2 = tabpage_1->add<u_dw>("dw_2", 0, 100, 3560, 1196);
  dw_2->set_dataobject("dw_car_recevice_repair_project_kx2");
  dw_2->set_hscrollbar(true);
  dw_2->set_vscrollbar(true);
  dw_2->set_taborder(10);

  tabpage_2 = tab_1->add_page("tabpage_2", "领用配件");
  cb_8 = orderform::add_button(*tabpage_2, "cb_8", "添加领料", 18, 8, 360, 84, true, 12);
  dw_3 = tabpage_2->add<u_dw>("dw_3", 0, 100, 3560, 1196);
  dw_3->set_dataobject("dw_car_recevice_repair_part_jsd_kx");
  dw_3->set_hscrollbar(true);
  dw_3->set_vscrollbar(true);
  dw_3->set_taborder(10);
  cb_3 = orderform::add_button(*tabpage_2, "cb_3", "添加(&I)", 400, 8, 300, 84, false);
  cb_4 = orderform::add_button(*tabpage_2, "cb_4", "删除(&D)", 720, 8, 300, 84, false);

  tabpage_3 = tab_1->add_page("tabpage_3", "其他费用");
  dw_4 = tabpage_3->add<u_dw>("dw_4", 0, 0, 3560, 1296);
  dw_4->set_dataobject("vn_qxqp_car_repair_other_money_kx");
  dw_4->set_hscrollbar(true);
  dw_4->set_vscrollbar(true);
  dw_4->set_taborder(10);

  tabpage_4 = tab_1->add_page("tabpage_4", "本单备注");
  dw_6 = tabpage_4->add<u_dw>("dw_6", 0, 0, 3560, 1296);
  dw_6->set_dataobject("dw_car_recevice_repair_beizhu_big_kx");
  dw_6->set_vscrollbar(true);
  dw_6->set_taborder(10);

  tabpage_5 = tab_1->add_page("tabpage_5", "保险索赔");
  cb_10 = orderform::add_button(*tabpage_5, "cb_10", "三包索赔收款", 400, 8, 360, 84);
  cb_9 = orderform::add_button(*tabpage_5, "cb_9", "保险理赔收款", 18, 8, 360, 84);
  dw_7 = tabpage_5->add<u_dw>("dw_7", 0, 100, 3560, 1196);
  dw_7->set_dataobject("dw_car_recevice_repair_baoxian");
  dw_7->set_taborder(10);

  dw_1 = add<u_dw>("dw_1", 18, 360, 3420, 560);
  dw_1->set_dataobject("dw_car_recevice_repair_main_vip_jsd");
  dw_1->set_border(false);
  dw_1->set_taborder(10);

  dw_5 = add<u_dw>("dw_5", 2400, 1400, 400, 200);
  dw_5->set_dataobject("dw_car_recevice_repair_part");
  dw_5->set_visible(false);

  dw_time = hidden_grid(*this, "dw_time", "dw_databasetime", 2800, 1400);

  // Right of the plate cell, where the header's definition puts the cell.
  const orderform::cell_place plate = orderform::beside_cell(*dw_1, "cp");
  cb_select = orderform::add_button(*this, "cb_select", "...", plate.x, plate.y, 96, plate.height);
  // The button belongs to the window and lies over dw_1, so it has to be in front of the grid to
  // be seen and clicked.
  cb_select->set_bringtotop(true);

  dw_8 = hidden_grid(*this, "dw_8", "d_hy_hykckxfmx", 1600, 1400);

  // This button and cb_6 start at 944, just above the top of tab_1 at 950, and end at 3600, inside
  // the tab's right edge of 18 + 3600 = 3618.
  cb_7 = orderform::add_button(*this, "cb_7", "放行条", 2740, 944, 300, 84, true, 12);
  cb_6 = orderform::add_button(*this, "cb_6", "新增车辆图片", 3060, 944, 540, 84, true, 12, "Arial");

  // In the member-card strip, right of the card box and under the strip's note: it covers no value.
  st_sh = add<forms::statictext>("st_sh", 2900, 232, 600, 110);
  // A starting text; ue_sh and of_set_approved_state write their own wording when they show the
  // stamp.
  st_sh->set_text("已  审  核");
  st_sh->set_font(orderform::control_font(18, "宋体", 700));
  st_sh->set_textcolor(red);
  st_sh->set_visible(false);

  st_1 = add<forms::statictext>("st_1", 30, 260, 296, 64);
  st_1->set_text("会员卡号：");
  st_1->set_font(orderform::control_font(9));

  cb_11 = orderform::add_button(*this, "cb_11", "显示", 1420, 246, 220, 84);

  // The height of 640 includes the dropped list, which is why it reaches far below the strip's
  // lower edge at 186 + 164 = 350.
  ddlb_1 = add<forms::dropdownlistbox>("ddlb_1", 330, 248, 1060, 640);
  ddlb_1->set_allowedit(true);
  ddlb_1->set_autohscroll(true);
  ddlb_1->set_vscrollbar(true);
  ddlb_1->set_font(orderform::control_font(9));
  // Lower than the 10 of dw_1, so the Tab key reaches the card box before the order header.
  ddlb_1->set_taborder(5);

  gb_1 = add<forms::groupbox>("gb_1", 18, 186, 3600, 164);
  gb_1->set_text(
      "温馨提示：请在下拉窗选择对应的会员信息。如会员信息较多，可直接右键输入框在弹出的窗口中选择对应的会员卡号即可。");
  gb_1->set_textcolor(red);
  gb_1->set_font(orderform::control_font(9));

  // Has to come last: wiring dereferences the control pointers, which are null until the lines
  // above have created the controls.
  wire_control_events();
}

// The control pointers are plain and are not deleted here; the class does not own the controls
// through them.
w_repair_check_kx_hyjsd_jsd::~w_repair_check_kx_hyjsd_jsd() = default;

// The lambdas capture this, so they are valid only as long as the window lives. Handlers that
// return a long hand it on as the event's result. A script given script_mode::replace takes the
// place of the ancestor's; the others are added to it.
void w_repair_check_kx_hyjsd_jsd::wire_control_events() {
  using forms::script_mode;
  using forms::value;

  wire_order_events();

  // dw_1
  dw_1->script("ue_enter", [this] { return dw_1_ue_enter(); });
  dw_1->script("ue_enchange", [this] { return dw_1_ue_enchange(); });
  // The arguments arrive by value and are moved on, so the handler gets them without a second
  // copy.
  dw_1->script("editchanged", [this](long row, value dwo, std::string data) {
    return dw_1_editchanged(row, std::move(dwo), std::move(data));
  });
  dw_1->script("itemchanged", [this](long row, value dwo, std::string data) {
    return dw_1_itemchanged(row, std::move(dwo), std::move(data));
  });
  cb_select->script("clicked", [this] { cb_select_clicked(); });

  // tabpage_1
  cb_5->script("clicked", [this] { cb_5_clicked(); });
  cb_1->script("clicked", [this] { cb_1_clicked(); });
  cb_2->script("clicked", [this] { cb_2_clicked(); });
  dw_2->script("ue_del", [this] { return dw_2_ue_del(); });
  dw_2->script("ue_keyenter", [this] { return dw_2_ue_keyenter(); });
  dw_2->script("ue_sum", [this] { return dw_2_ue_sum(); });
  dw_2->script("ue_dropdown", [this] { return dw_2_ue_dropdown(); });
  dw_2->script(
      "rbuttondown",
      [this](int xpos, int ypos, long row, value dwo) { return dw_2_rbuttondown(xpos, ypos, row, std::move(dwo)); },
      script_mode::replace);
  dw_2->script("constructor", [this] { dw_2_constructor(); }, script_mode::replace);
  dw_2->script("itemchanged", [this](long row, value dwo, std::string data) {
    return dw_2_itemchanged(row, std::move(dwo), std::move(data));
  });
  dw_2->script("itemchanged_user", [this](long row, value dwo, std::string data) {
    return dw_2_itemchanged_user(row, std::move(dwo), std::move(data));
  });
  dw_2->script("editchanged", [this](long row, value dwo, std::string data) {
    return dw_2_editchanged(row, std::move(dwo), std::move(data));
  });

  // tabpage_2
  cb_8->script("clicked", [this] { cb_8_clicked(); });
  dw_3->script("ue_sum", [this] { return dw_3_ue_sum(); });
  dw_3->script(
      "rbuttondown",
      [this](int xpos, int ypos, long row, value dwo) { return dw_3_rbuttondown(xpos, ypos, row, std::move(dwo)); },
      script_mode::replace);
  dw_3->script("itemchanged", [this](long row, value dwo, std::string data) {
    return dw_3_itemchanged(row, std::move(dwo), std::move(data));
  });
  cb_3->script("clicked", [this] { cb_3_clicked(); });
  cb_4->script("clicked", [this] { cb_4_clicked(); });

  // tabpage_3
  dw_4->script("ue_sum", [this] { return dw_4_ue_sum(); });
  // Unlike the right-click of dw_2 and dw_3, this one is not in replace mode, so the ancestor's
  // script stays in effect.
  dw_4->script("rbuttondown", [this](int xpos, int ypos, long row, value dwo) {
    return dw_4_rbuttondown(xpos, ypos, row, std::move(dwo));
  });
  dw_4->script("itemchanged", [this](long row, value dwo, std::string data) {
    return dw_4_itemchanged(row, std::move(dwo), std::move(data));
  });
  dw_4->script("itemchanged_user", [this](long row, value dwo, std::string data) {
    return dw_4_itemchanged_user(row, std::move(dwo), std::move(data));
  });
  dw_4->script("editchanged", [this](long row, value dwo, std::string data) {
    return dw_4_editchanged(row, std::move(dwo), std::move(data));
  });

  // tabpage_4, tabpage_5
  dw_6->script("ue_sum", [this] { return dw_6_ue_sum(); });
  cb_10->script("clicked", [this] { cb_10_clicked(); });
  cb_9->script("clicked", [this] { cb_9_clicked(); });

  // the window's other controls
  cb_7->script("clicked", [this] { cb_7_clicked(); });
  cb_6->script("clicked", [this] { cb_6_clicked(); });
  cb_11->script("clicked", [this] { cb_11_clicked(); });
  ddlb_1->script("constructor", [this] { ddlb_1_constructor(); });
  ddlb_1->script("modified", [this] { ddlb_1_modified(); });
  // The list box sends key flags first and has no row or column object, so its signature differs
  // from the grids' rbuttondown.
  ddlb_1->script("rbuttondown", [this](unsigned long flags, int xpos, int ypos) {
    return ddlb_1_rbuttondown(flags, xpos, ypos);
  });
}

orderform::order_grids w_repair_check_kx_hyjsd_jsd::grids() {
  // Position is meaning here: the list counts from 1, so dw_1 is grid 1 and g[7] is dw_7.
  // Inserting or reordering an entry would shift the numbers used in pick, in the seed lists and
  // in the approval.
  return grids_of({dw_1, dw_2, dw_3, dw_4, dw_5, dw_6, dw_7, dw_8});
}

// ---- The approval state ----

void w_repair_check_kx_hyjsd_jsd::of_set_approved_state(bool approved) {
  orderform::order_grids g = grids();
  // dw_7 is passed apart because it is made read-only, while the picked grids are protected. dw_5
  // and dw_8 are left out; both are hidden.
  orderform::lock_grids(g.pick({1, 2, 3, 4, 6}), g[7], approved);
  // Buttons are addressed by these strings, which must match the toolbar's. With approved true the
  // first three go off and the last two on; with false it is the reverse.
  dw_button->of_setenabled("删除", !approved);
  dw_button->of_setenabled("保存", !approved);
  dw_button->of_setenabled("审核", !approved);
  dw_button->of_setenabled("反审核", approved);
  dw_button->of_setenabled("收款", approved);
  // Shown in both states, so after the first call the stamp reads either approved or not approved
  // and is not hidden again here.
  st_sh->set_visible(true);
  st_sh->set_text(approved ? "已审核" : "未审核");
}

// ---- Buttons without an action ----

void w_repair_check_kx_hyjsd_jsd::cb_1_clicked() {}
void w_repair_check_kx_hyjsd_jsd::cb_2_clicked() {}
void w_repair_check_kx_hyjsd_jsd::cb_3_clicked() {}
void w_repair_check_kx_hyjsd_jsd::cb_4_clicked() {}

// ---- Opening ----

void w_repair_check_kx_hyjsd_jsd::on_open() {
  orderform::order_grids g = grids();
  const orderform::dispatch_mode mode = orderform::read_dispatch_mode(forms::sqlca());
  ii_fs = static_cast<std::int16_t>(mode.ii_fs);
  gdc_je = mode.amount;
  // The definition is exchanged before bind_grids, so that the binding applies to the one that
  // stays in use.
  if (mode.kx1) dw_2->set_dataobject("dw_car_recevice_repair_project_kx1");
  orderform::bind_grids(g, orderform::preset_for(orderform::form_kind::settlement).binding, forms::sqlca());

  // The number of the order to load; an empty string asks for a new order.
  is_message = forms::message().stringparm;
  if (is_message.empty()) {
    // k_number fills this with the time behind the number, and start_new_order receives the same
    // value, so number and order date come from one moment.
    forms::datetime now;
    const std::string number = orderform::k_number(forms::sqlca(), &now);
    orderform::new_order_preset preset;
    // The same grids as in the load branch below; the header and the hidden dw_5 and dw_8 are not
    // among them.
    preset.seed = {2, 3, 4, 6, 7};
    preset.plate_prefix = true;
    preset.order_date = true;
    preset.plate_column = false;
    preset.scroll = false;
    orderform::start_new_order(g, preset, number, now, is_yw_code);
  } else {
    orderform::load_order(g, is_message, {2, 3, 4, 6, 7}, "%", "%");
  }

  // Set after both branches, so the parts grid takes no direct input whether the order is new or
  // loaded.
  dw_3->set_edit_protect(true);
  dw_3->set_enabled(false);
  // Opening does not call of_set_approved_state, so approval, reversal and payment start disabled
  // and the stamp hidden, even for a loaded order, until a later step sets the state.
  dw_button->of_setenabled("反审核", false);
  dw_button->of_setenabled("审核", false);
  dw_button->of_setenabled("收款", false);
}

// ---- Window commands ----

long w_repair_check_kx_hyjsd_jsd::on_closequery() {
  // Asked first: when the ancestor refuses, the window stays open and the card uses have not been
  // touched. A result of 1 stops the closing, 0 lets it go on.
  if (super::on_closequery() != 0) return 1;
  // An order whose card uses cannot be given back stays open, so that nothing is lost unseen.
  return of_leave_order() == 1 ? 0 : 1;
}

int w_repair_check_kx_hyjsd_jsd::of_leave_order() {
  const long h = dw_1->get_row();
  // Rows count from 1, so a current row of 0 means there is no header row; the call then gets
  // nullopt in place of a jsd_id.
  return orderform::discard_card_uses(forms::sqlca(), h >= 1 ? dw_1->get_item_string(h, "jsd_id") : std::nullopt,
                                      *dw_8);
}
