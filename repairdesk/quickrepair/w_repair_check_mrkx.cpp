/*
 * Builds the quick-repair window, ties its controls' events to member functions and opens it on a
 * new or a stored order. The constructor creates the controls, parents before children, and wires
 * them last, because the wiring goes through the control pointers. on_open then settles which data
 * object the item grid uses, binds the grids to the database and branches on the message string:
 * empty starts a new order, anything else is loaded as an order number. The shared order logic
 * reaches the controls through grids(), which hands them over as a numbered set.
 */
#include "repairdesk/quickrepair/w_repair_check_mrkx.h"

#include <QTabBar>
#include <algorithm>
#include <cctype>

#include "appcore/globals/globals.h"
#include "forms/core/message.h"
#include "forms/sql/transaction.h"
#include "forms/ui/units.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/popup.h"
#include "repairdesk/orderform/commands.h"
#include "repairdesk/orderform/controls.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/numbering.h"

FORMS_REGISTER(w_repair_check_mrkx, window);

namespace {

// Colours are numbers with red in the lowest byte, so 255 alone is full red.
constexpr long red = 255;

// The grid starts at the left edge of its page, so callers choose only the top and the size.
u_dw* lines_grid(forms::container& c, const std::string& name, const std::string& object, int y, int w, int h) {
  auto* dw = c.add<u_dw>(name, 0, y, w, h);
  dw->set_dataobject(object);
  dw->set_hscrollbar(true);
  dw->set_vscrollbar(true);
  return dw;
}

}  // namespace

w_repair_check_mrkx::w_repair_check_mrkx() : order_window(orderform::form_kind::quick) {
  set_title("快速修车");
  set_icon("AppIcon!");
  set_center(true);
  resize(4096, 3172);

  // ---- The member-card strip ----
  gb_1 = add<forms::groupbox>("gb_1", 27, 244, 3099, 208);
  gb_1->set_text(
      "温馨提示：请在下拉窗选择对应的会员信息。如会员信息较多，可直接右键输入框在弹出的窗口中选择对应的会员卡号即可。");
  gb_1->set_textcolor(red);
  gb_1->set_font(orderform::control_font());
  st_1 = add<forms::statictext>("st_1", 160, 324, 338, 48);
  st_1->set_text("会员卡号：");
  st_1->set_font(orderform::control_font());
  st_1->set_bringtotop(true);
  ddlb_1 = add<forms::dropdownlistbox>("ddlb_1", 512, 324, 603, 364);
  // With typing switched off, the box takes its text from the list or from code, so a card is
  // picked and not entered by hand.
  ddlb_1->set_allowedit(false);
  ddlb_1->set_vscrollbar(true);
  ddlb_1->set_font(orderform::control_font());
  ddlb_1->set_bringtotop(true);
  cb_6 = orderform::add_button(*this, "cb_6", "...", 1125, 320, 174, 84);
  cb_6->set_bringtotop(true);

  // ---- The header ----
  dw_1 = add<u_dw>("dw_1", 9, 712, 3973, 892);
  // Must be set before beside_cell below, which finds the plate cell in this object's layout.
  dw_1->set_dataobject("dw_car_recevice_repair_main");
  dw_1->set_border(false);
  // Right of the plate cell, whatever the header object's layout.
  const orderform::cell_place plate = orderform::beside_cell(*dw_1, "cp");
  cb_select = orderform::add_button(*this, "cb_select", "...", plate.x, plate.y - 8, 110, 96);
  cb_select->set_bringtotop(true);

  // ---- The lines ----
  tab_1 = add<forms::tab>("tab_1", 9, 1632, 3995, 1244);
  tab_1->set_font(orderform::control_font());
  tabpage_1 = tab_1->add_page("tabpage_1", "维修项目");
  // The trailing false creates the button hidden; cb_2, cb_3 and cb_4 are made the same way.
  cb_5 = orderform::add_button(*tabpage_1, "cb_5", "转派工", 2971, 32, 416, 92, false);
  cb_1 = orderform::add_button(*tabpage_1, "cb_1", "添加(&I)", 41, 588, 297, 96);
  cb_2 = orderform::add_button(*tabpage_1, "cb_2", "删除(&D)", 41, 700, 297, 96, false);
  dw_2 = lines_grid(*tabpage_1, "dw_2", "dw_car_recevice_repair_project_kx2", 0, 3954, 1128);
  // The grid covers the page from the top down to 1128, including the place of cb_1 at 41, 588,
  // and is raised above it.
  dw_2->set_bringtotop(true);

  tabpage_2 = tab_1->add_page("tabpage_2", "领用配件");
  cb_8 = orderform::add_button(*tabpage_2, "cb_8", "添加领料", 2875, 20, 425, 96);
  // Starts at 144 to leave room for cb_8, whose lower edge is at 20 + 96 = 116.
  dw_3 = lines_grid(*tabpage_2, "dw_3", "dw_car_recevice_repair_part_jsd", 144, 3959, 976);
  cb_3 = orderform::add_button(*tabpage_2, "cb_3", "添加(&I)", 46, 564, 297, 96, false);
  cb_4 = orderform::add_button(*tabpage_2, "cb_4", "删除(&D)", 46, 696, 297, 96, false);

  tabpage_3 = tab_1->add_page("tabpage_3", "其他费用");
  dw_4 = lines_grid(*tabpage_3, "dw_4", "vn_qxqp_car_repair_other_money", 0, 3954, 1124);
  dw_4->set_taborder(12);

  tabpage_4 = tab_1->add_page("tabpage_4", "本单备注");
  dw_6 = lines_grid(*tabpage_4, "dw_6", "dw_car_recevice_repair_beizhu", 0, 3959, 1132);
  dw_6->set_taborder(22);

  tabpage_5 = tab_1->add_page("tabpage_5", "保险索赔");
  cb_10 = orderform::add_button(*tabpage_5, "cb_10", "三包索赔收款", 2258, 932, 402, 84);
  cb_9 = orderform::add_button(*tabpage_5, "cb_9", "保险理赔收款", 992, 932, 402, 84);
  dw_7 = lines_grid(*tabpage_5, "dw_7", "dw_car_recevice_repair_baoxian", 0, 3959, 1124);

  // ---- Over the tab strip, and the hidden grids ----
  // The two buttons stand right of the page labels, never over 保险索赔, whatever the labels' font.
  const QTabBar* labels = tab_1->widget()->findChild<QTabBar*>();
  const int strip_end = tab_1->x() + (labels ? forms::pixel_to_unit_x(labels->sizeHint().width()) : 0);
  // With the tab at 9 and labels 1500 units wide, strip_end is 1509 and the button stands at 1518.
  // Labels of 1200 units would give 1218, so the minimum of 1422 holds.
  const int pass_x = std::max(1422, strip_end + 9);
  cb_7 = orderform::add_button(*this, "cb_7", "放行条", pass_x, 1636, 402, 84);
  // The button belongs to the window and not to a tab page, yet lies within the tab's area, so it
  // has to be raised to stay visible on every page.
  cb_7->set_bringtotop(true);
  // The offset 411 is the 402 width of cb_7 plus a gap of 9, so both buttons move together when
  // the labels widen.
  cb_11 = orderform::add_button(*this, "cb_11", "新增车辆图片", pass_x + 411, 1636, 503, 84, true, 9, "Arial");
  cb_11->set_bringtotop(true);
  dw_5 = add<u_dw>("dw_5", 1321, 1148, 400, 200);
  dw_5->set_dataobject("dw_car_recevice_repair_part");
  dw_5->set_visible(false);
  dw_8 = add<forms::datawindow>("dw_8", 1929, 2584, 686, 400);
  dw_8->set_dataobject("d_hy_hykckxfmx");
  dw_8->set_visible(false);

  wire_control_events();
}

w_repair_check_mrkx::~w_repair_check_mrkx() = default;

// Called once, at the end of the constructor: every control named here must exist by then. The
// scripts capture this and call member functions, so a new control event needs both a member and a
// line here.
void w_repair_check_mrkx::wire_control_events() {
  using forms::script_mode;
  using forms::value;

  wire_order_events();

  dw_1->script("ue_enter", [this] { return dw_1_ue_enter(); });
  dw_1->script("editchanged", [this](long row, value dwo, std::string data) {
    return dw_1_editchanged(row, std::move(dwo), std::move(data));
  });
  cb_select->script("clicked", [this] { cb_select_clicked(); });

  cb_5->script("clicked", [this] { cb_5_clicked(); });
  cb_1->script("clicked", [this] { cb_1_clicked(); });
  cb_2->script("clicked", [this] { cb_2_clicked(); });
  dw_2->script("ue_del", [this] { return dw_2_ue_del(); });
  dw_2->script("ue_keyenter", [this] { return dw_2_ue_keyenter(); });
  dw_2->script("ue_sum", [this] { return dw_2_ue_sum(); });
  dw_2->script("ue_dropdown", [this] { return dw_2_ue_dropdown(); });
  // The replace mode puts this script in place of the grid class's own right-click script. dw_3
  // does the same, while dw_4 below leaves the mode at its default.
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

  dw_4->script("ue_sum", [this] { return dw_4_ue_sum(); });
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

  dw_6->script("ue_sum", [this] { return dw_6_ue_sum(); });
  cb_10->script("clicked", [this] { cb_10_clicked(); });
  cb_9->script("clicked", [this] { cb_9_clicked(); });

  cb_7->script("clicked", [this] { cb_7_clicked(); });
  cb_11->script("clicked", [this] { cb_11_clicked(); });
  cb_6->script("clicked", [this] { cb_6_clicked(); });
  ddlb_1->script("constructor", [this] { ddlb_1_constructor(); });
  ddlb_1->script("modified", [this] { ddlb_1_modified(); });
  ddlb_1->script("rbuttondown", [this](unsigned long flags, int xpos, int ypos) {
    return ddlb_1_rbuttondown(flags, xpos, ypos);
  });
}

// The order of the list gives each grid its number, the one used in lists such as 2, 3, 4, 6, 7 in
// on_open. dw_5 therefore keeps its place although it is hidden; dropping it would shift the
// numbers after it.
orderform::order_grids w_repair_check_mrkx::grids() { return grids_of({dw_1, dw_2, dw_3, dw_4, dw_5, dw_6, dw_7, dw_8}); }

void w_repair_check_mrkx::of_lock(bool locked) {
  orderform::order_grids g = grids();
  // Which grids are locked comes from the form's preset, so locking and releasing work on the same
  // set.
  orderform::lock_grids(g.pick(preset().locked), g[preset().read_only_grid], locked);
}

void w_repair_check_mrkx::cb_1_clicked() {}
void w_repair_check_mrkx::cb_2_clicked() {}
void w_repair_check_mrkx::cb_3_clicked() {}
void w_repair_check_mrkx::cb_4_clicked() {}

// ---- Opening ----

void w_repair_check_mrkx::on_open() {
  orderform::order_grids g = grids();
  const orderform::dispatch_mode mode = orderform::read_dispatch_mode(forms::sqlca());
  ii_fs = static_cast<std::int16_t>(mode.ii_fs);
  gdc_je = mode.amount;
  // The swap comes before bind_grids, so that the binding applies to the data object that stays in
  // use.
  if (mode.kx1) dw_2->set_dataobject("dw_car_recevice_repair_project_kx1");
  orderform::bind_grids(g, preset().binding, forms::sqlca());

  is_message = forms::message().stringparm;
  // An empty string means that no order was asked for; any other text is taken as the number of
  // the order to show.
  if (is_message.empty()) {
    // The number is provisional: another workstation may store the same one first, in which case
    // save_unit renumbers the order while saving.
    const std::string number = orderform::next_w_number(forms::sqlca(), forms::today());
    // This local hides the member function preset() until the end of the block, so the form's own
    // preset cannot be called here.
    orderform::new_order_preset preset;
    // The same grids as in the load below: items, parts, fees, remarks and claims. The hidden dw_5
    // and dw_8 are in neither list.
    preset.seed = {2, 3, 4, 6, 7};
    preset.plate_column = false;
    preset.scroll = false;
    // The lines get the number from the save.
    orderform::start_new_order(g, preset, number, {}, std::string());
  } else {
    orderform::load_order(g, is_message, {2, 3, 4, 6, 7}, "%", "%");
  }
}

// ---- Window commands ----

long w_repair_check_mrkx::ue_insert() {
  // Any answer but 1 from the ancestor ends the command here, before the header event runs or the
  // change state is reset.
  if (super::ue_insert() != 1) return -1;
  // Has to run before the reset below: what the event changes in the grids belongs to the blank
  // order and would otherwise count as an edit when the form closes.
  trigger_event("ue_insertdw1");
  // The blank order is what the grids are compared with when the form closes.
  of_reset_changes();
  return 1;
}
