/*
 * Builds the reception form and opens it on a blank order or on one filled from a quotation. The
 * constructor lays out the line tabs, the hidden grids, the header and the member-card strip, then
 * ties the controls' events to the form's methods. on_open binds the grids, takes a number and
 * starts the order; when the opening message carries a quotation number, of_convert_quotation puts
 * that quotation's data in place of the blank lines. The orderform helpers reach the grids through
 * grids(), so its order has to stay as it is.
 */
#include "repairdesk/reception/w_repair_check_mr.h"

#include <initializer_list>
#include <vector>

#include "appcore/globals/globals.h"
#include "forms/core/message.h"
#include "forms/dw/engine.h"
#include "forms/sql/transaction.h"
#include "forms/ui/appearance.h"
#include "forms/ui/messagebox.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/controls.h"
#include "repairdesk/orderform/popup.h"
#include "repairdesk/orderform/commands.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/numbering.h"

FORMS_REGISTER(w_repair_check_mr, window);

namespace {

// Red sits in the lowest byte of a colour value, so 128 is half-strength red without green or
// blue.
constexpr long dark_red = 128;

// The container is a parameter, so one helper serves every tab page that holds lines.
u_dw* lines_grid(forms::container& c, const std::string& name, const std::string& object, int x, int y, int w,
                 int h) {
  auto* dw = c.add<u_dw>(name, x, y, w, h);
  dw->set_dataobject(object);
  dw->set_hscrollbar(true);
  dw->set_vscrollbar(true);
  return dw;
}

// The grid is never seen, so its size is fixed, but it still holds data: of_convert_quotation
// retrieves the quotation into dw_9, which is made here.
forms::datawindow* hidden_grid(forms::container& c, const std::string& name, const std::string& object, int x,
                               int y) {
  auto* dw = c.add<forms::datawindow>(name, x, y, 686, 400);
  dw->set_dataobject(object);
  dw->set_visible(false);
  return dw;
}

}  // namespace

// The form kind given to the base class must match the one preset() asks for, or the two would
// work by different rules.
w_repair_check_mr::w_repair_check_mr() : order_window(orderform::form_kind::reception) {
  set_title("受理登记");
  // A response window keeps its caller waiting until it closes. The quotation list relies on this:
  // it reads its rows again as soon as the open call returns.
  set_windowtype(forms::window_type::response);
  set_icon("AppIcon!");
  set_center(true);
  set_minbox(false);
  set_maxbox(false);
  set_resizable(false);
  resize(5298, 3360);
  // The toolbar already exists, made by the base class; it is only moved to the top edge at its
  // own x and resized to this form.
  dw_button->move(dw_button->x(), 0);
  dw_button->resize(5275, 192);

  dw_print = hidden_grid(*this, "dw_print", "dw_repair_check_wtd_print1", 1957, 36);

  // ---- The lines ----
  tab_1 = add<forms::tab>("tab_1", 0, 1580, 5239, 1588);
  tab_1->set_font(orderform::control_font());
  tabpage_1 = tab_1->add_page("tabpage_1", "维修项目");
  dw_2 = lines_grid(*tabpage_1, "dw_2", "dw_car_recevice_repair_project", 9, 40, 5125, 1432);
  cb_1 = orderform::add_button(*tabpage_1, "cb_1", "添加(&I)", 41, 588, 297, 96, true);
  cb_2 = orderform::add_button(*tabpage_1, "cb_2", "删除(&D)", 41, 700, 297, 96, false);

  tabpage_2 = tab_1->add_page("tabpage_2", "估计配件");
  st_1 = tabpage_2->add<forms::statictext>("st_1", 87, 1348, 1769, 48);
  st_1->set_text("注意：此处物料为估计配件，所有配件信息不管有无库存都会显示出来。");
  st_1->set_textcolor(dark_red);
  st_1->set_font(orderform::control_font());
  dw_3 = lines_grid(*tabpage_2, "dw_3", "dw_car_recevice_repair_part", 37, 68, 5120, 1280);
  cb_3 = orderform::add_button(*tabpage_2, "cb_3", "添加(&I)", 46, 564, 297, 96, false);
  cb_4 = orderform::add_button(*tabpage_2, "cb_4", "删除(&D)", 46, 696, 297, 96, false);

  tabpage_3 = tab_1->add_page("tabpage_3", "其他费用");
  dw_4 = lines_grid(*tabpage_3, "dw_4", "vn_qxqp_car_repair_other_money", 41, 64, 5093, 1352);

  tabpage_4 = tab_1->add_page("tabpage_4", "本单备注");
  dw_6 = lines_grid(*tabpage_4, "dw_6", "dw_car_recevice_repair_beizhu", 27, 48, 5097, 1336);

  tabpage_5 = tab_1->add_page("tabpage_5", "保险索赔");
  dw_7 = lines_grid(*tabpage_5, "dw_7", "dw_car_recevice_repair_baoxian", 192, 260, 3959, 988);

  // ---- The hidden grids, the buttons over the header, the header ----
  dw_5 = add<u_dw>("dw_5", 1321, 1148, 400, 200);
  // Same data object as the visible parts grid dw_3. It is hidden by hand because hidden_grid
  // creates a plain datawindow, not a u_dw.
  dw_5->set_dataobject("dw_car_recevice_repair_part");
  dw_5->set_visible(false);
  dw_time = hidden_grid(*this, "dw_time", "dw_databasetime", 2619, 1120);

  cb_select = orderform::add_button(*this, "cb_select", "...", 786, 716, 110, 96, true);
  cb_select->set_bringtotop(true);
  cb_5 = orderform::add_button(*this, "cb_5", "查找分类", 210, 2256, 343, 104, false, 9, "Arial");
  dw_8 = hidden_grid(*this, "dw_8", "d_hy_hykckxfmx", 969, 744);
  dw_9 = hidden_grid(*this, "dw_9", "dw_bjd_repair_update", 2089, 852);
  dw_1 = add<u_dw>("dw_1", 50, 528, 5207, 992);
  dw_1->set_dataobject("dw_car_recevice_repair_main");
  // Right of the plate cell, whatever the header object's layout.
  const orderform::cell_place plate = orderform::beside_cell(*dw_1, "cp");
  // The position given when the button was created is provisional. The cell can be measured only
  // once the header has its data object, so this has to follow set_dataobject. The button sits 8
  // units above the computed place: a y of 700 gives 692.
  cb_select->move(plate.x, plate.y - 8);
  dw_1->set_border(false);

  // ---- The member-card strip and the pictures button ----
  st_2 = add<forms::statictext>("st_2", 146, 328, 302, 48);
  st_2->set_text("会员卡号：");
  st_2->set_font(orderform::control_font());
  st_2->set_bringtotop(true);
  ddlb_1 = add<forms::dropdownlistbox>("ddlb_1", 443, 312, 837, 380);
  ddlb_1->set_allowedit(true);
  ddlb_1->set_vscrollbar(true);
  ddlb_1->set_font(orderform::control_font());
  ddlb_1->set_bringtotop(true);
  cb_6 = orderform::add_button(*this, "cb_6", "...", 1321, 304, 197, 96, true);
  cb_6->set_bringtotop(true);
  cb_7 = orderform::add_button(*this, "cb_7", "新增车辆图片", 2537, 1572, 402, 84, true);
  cb_7->set_bringtotop(true);
  gb_1 = add<forms::groupbox>("gb_1", 18, 216, 5257, 264);
  gb_1->set_text(
      "温馨提示：请在下拉窗选择对应的会员信息。如会员信息较多，可直接右键输入框在弹出的窗口中选择对应的会员卡号即可。");
  gb_1->set_textcolor(forms::colour::red);
  gb_1->set_font(orderform::control_font());
  // In front of what was created after them: the header, the tab control and the group box.
  for (forms::control* c : std::initializer_list<forms::control*>{cb_select, st_2, ddlb_1, cb_6, cb_7})
    c->set_bringtotop(true);

  // Wiring comes last because it dereferences the control pointers, which have to be set by then.
  wire_control_events();
}

w_repair_check_mr::~w_repair_check_mr() = default;

void w_repair_check_mr::wire_control_events() {
  using forms::script_mode;
  using forms::value;

  // The events handled by the base class are attached first, then the ones this form handles
  // itself.
  wire_order_events();

  dw_1->script("ue_enter", [this] { return dw_1_ue_enter(); });
  // The lambda owns its copies of dwo and data, so they can be moved on to the method.
  dw_1->script("editchanged", [this](long row, value dwo, std::string data) {
    return dw_1_editchanged(row, std::move(dwo), std::move(data));
  });
  cb_select->script("clicked", [this] { cb_select_clicked(); });

  cb_1->script("clicked", [this] { cb_1_clicked(); });
  cb_2->script("clicked", [this] { cb_2_clicked(); });
  cb_3->script("clicked", [this] { cb_3_clicked(); });
  cb_4->script("clicked", [this] { cb_4_clicked(); });
  cb_5->script("clicked", [this] { cb_5_clicked(); });
  cb_6->script("clicked", [this] { cb_6_clicked(); });
  cb_7->script("clicked", [this] { cb_7_clicked(); });

  dw_2->script("ue_del", [this] { return dw_2_ue_del(); });
  dw_2->script("ue_sum", [this] { return dw_2_ue_sum(); });
  // With replace, this handler stands in for the grid's own right-click script. dw_2 and dw_3 ask
  // for it; dw_4 is registered below with the default mode.
  dw_2->script(
      "rbuttondown",
      [this](int xpos, int ypos, long row, value dwo) { return dw_2_rbuttondown(xpos, ypos, row, std::move(dwo)); },
      script_mode::replace);
  dw_2->script("itemchanged_user", [this](long row, value dwo, std::string data) {
    return dw_2_itemchanged_user(row, std::move(dwo), std::move(data));
  });
  dw_2->script("editchanged", [this](long row, value dwo, std::string data) {
    return dw_2_editchanged(row, std::move(dwo), std::move(data));
  });

  dw_3->script("ue_sum", [this] { return dw_3_ue_sum(); });
  dw_3->script(
      "rbuttondown",
      [this](int xpos, int ypos, long row, value dwo) { return dw_3_rbuttondown(xpos, ypos, row, std::move(dwo)); },
      script_mode::replace);
  dw_3->script("itemchanged", [this](long row, value dwo, std::string data) {
    return dw_3_itemchanged(row, std::move(dwo), std::move(data));
  });

  dw_4->script("ue_sum", [this] { return dw_4_ue_sum(); });
  dw_4->script("rbuttondown", [this](int xpos, int ypos, long row, value dwo) {
    return dw_4_rbuttondown(xpos, ypos, row, std::move(dwo));
  });
  // Fees have two change events: this one hands the change on to dw_4_itemchanged_user, the next
  // one to dw_4_itemchanged. Items have only the first, parts only the second.
  dw_4->script("itemchanged_user", [this](long row, value dwo, std::string data) {
    return dw_4_itemchanged_user(row, std::move(dwo), std::move(data));
  });
  dw_4->script("itemchanged", [this](long row, value dwo, std::string data) {
    return dw_4_itemchanged(row, std::move(dwo), std::move(data));
  });
  dw_4->script("editchanged", [this](long row, value dwo, std::string data) {
    return dw_4_editchanged(row, std::move(dwo), std::move(data));
  });
  dw_6->script("itemchanged", [this](long row, value dwo, std::string data) {
    return dw_6_itemchanged(row, std::move(dwo), std::move(data));
  });

  ddlb_1->script("constructor", [this] { ddlb_1_constructor(); });
  ddlb_1->script("modified", [this] { ddlb_1_modified(); });
  ddlb_1->script("rbuttondown", [this](unsigned long flags, int xpos, int ypos) {
    return ddlb_1_rbuttondown(flags, xpos, ypos);
  });
}

orderform::order_grids w_repair_check_mr::grids() {
  // The position in this list is the number by which the helpers address a grid: 1 is the header,
  // 2 to 4 are the item, part and fee lines, 9 is the quotation. A grid added or moved here would
  // shift the numbers used in presets and picks.
  return grids_of({dw_1, dw_2, dw_3, dw_4, dw_5, dw_6, dw_7, dw_8, dw_9});
}

const orderform::form_preset& w_repair_check_mr::preset() {
  return orderform::preset_for(orderform::form_kind::reception);
}

void w_repair_check_mr::cb_1_clicked() {}
void w_repair_check_mr::cb_2_clicked() {}
void w_repair_check_mr::cb_3_clicked() {}
void w_repair_check_mr::cb_4_clicked() {}

// ---- Opening ----

void w_repair_check_mr::on_open() {
  orderform::order_grids g = grids();
  // The grids get their transaction before the order is started on them.
  orderform::bind_grids(g, preset().binding, forms::sqlca());
  const std::string number = orderform::next_w_number(forms::sqlca(), forms::today());
  // A copy is changed, not the preset itself, so these two switches apply to the opening alone and
  // preset() keeps its values for later new orders.
  orderform::new_order_preset opening = preset().new_order;
  opening.plate_column = false;
  opening.scroll = false;
  // The lines get the order's number from the save.
  orderform::start_new_order(g, opening, number, {}, is_yw_code);
  // The quotation list passes the number with open_with_parm; an empty text means a plain new
  // order.
  const std::string quotation = forms::message().stringparm;
  // The result is not looked at: when a read fails, the message has been shown and the user goes
  // on with the blank order. The conversion runs before the change marks are reset, so the copied
  // data counts as part of the opening state.
  if (!quotation.empty()) of_convert_quotation(quotation);
  // What the open prepared is what the close question compares with.
  of_reset_changes();
}

namespace {

// The rows of one quotation table, by the order they were stored in.
struct quoted {
  forms::query_result rows;
  int read(const std::string& columns, const std::string& table, const std::string& number,
           const std::vector<forms::value_type>& types) {
    // Table and column names are joined into the statement, while the number travels as the
    // parameter :n. types needs one entry for each column, in the same order.
    return forms::sqlca().query("select " + columns + " from " + table + " where yw_code = :n order by id",
                                {{"n", forms::value(number)}}, rows, types);
  }
};

void set_row(forms::dw_engine& e, long row, const std::vector<std::string>& columns, const std::vector<forms::value>& v) {
  // Values are matched by position, not by name, so v must hold at least as many values as there
  // are columns, and a target column may be named differently from its source.
  for (std::size_t i = 0; i < columns.size(); ++i) e.set_item(row, columns[i], v[i]);
}

}  // namespace

// Fills the blank order from the quotation with this number. Returns -1 when a read failed and
// nothing was copied, 0 when the quotation has no header row, and 1 when it has one. Nothing is
// written to the database here; the data waits in the grids for the save.
int w_repair_check_mr::of_convert_quotation(const std::string& number) {
  using T = forms::value_type;
  forms::transaction& t = forms::sqlca();
  // One type for each of the nine header columns selected below, all read as text.
  const std::vector<T> text9(9, T::string);
  forms::query_result head;
  quoted items, parts, fees, remarks;
  // One box says what failed: the form's own, not also the grid's.
  forms::dw_error_box_silence silence;
  // Everything is read before anything is copied: a read that fails leaves the blank order.
  const bool failed =
      t.query("select cp, cx, cz, lxdh, lxr, czdh, jcr, xllb, bz from VN_qxqp_bjd_repair_main where yw_code = :n",
              {{"n", forms::value(number)}}, head, text9) != 0 ||
      items.read("xlxm, wxgz, xlf, zk, ssje, wxnature, bz", "VN_qxqp_bjd_repair_xiangmu", number,
                 {T::string, T::string, T::decimal, T::decimal, T::decimal, T::string, T::string}) != 0 ||
      parts.read("pjbm, pjmc, cx, dw, sl, dj, je, bz, by_1", "VN_qxqp_bjd_repair_part", number,
                 {T::string, T::string, T::string, T::string, T::decimal, T::decimal, T::decimal, T::string,
                  T::string}) != 0 ||
      fees.read("fymc, je, zk, ssje, bz", "VN_qxqp_bjd_repair_otherfree", number,
                {T::string, T::decimal, T::decimal, T::decimal, T::string}) != 0 ||
      remarks.read("nr2", "VN_qxqp_bjd_beizhu", number, {T::string}) != 0 ||
      dw_9->settransobject(t) != 1 || dw_9->retrieve({forms::value(number)}) < 0;
  // The chain of reads stops at the first failure, so the error text shown is that of the read
  // that failed.
  if (failed) {
    forms::messagebox("错误", t.sqlerrtext(), forms::stop_sign);
    // Drops whatever an unfinished retrieve may have left in dw_9.
    dw_9->reset();
    return -1;
  }

  u_dw& h = *dw_1;
  // Without a current row the first one is used.
  const long hrow = h.get_row() >= 1 ? h.get_row() : 1;
  // The order's number is taken from the header's jsd_id; a null counts as empty text.
  const std::string order_number = h.get_item_string(hrow, "jsd_id").value_or(std::string());
  // Ties the quotation to the order made of it by putting the order's number into the quotation's
  // own row. The step is left out when dw_9 found no row.
  if (dw_9->row_count() >= 1) dw_9->set_item(dw_9->get_row() >= 1 ? dw_9->get_row() : 1, "jsd_id", forms::value(order_number));
  const std::vector<std::string> header_columns = {"cp", "cx", "cz", "lxdh", "lxr", "czdh", "jcr", "xllb"};
  for (std::size_t i = 0; i < header_columns.size(); ++i) {
    // Without a header row in the quotation, the eight fields are set to empty text, not to null.
    const forms::value v = head.rows.empty() ? forms::value(std::string()) : head.rows[0][i];
    h.set_item(hrow, header_columns[i], v);
  }

  // The quotation's lines replace the blank lines, keeping their stored amounts.
  for (u_dw* dw : {dw_2, dw_3, dw_4, dw_6, dw_7}) dw->reset();
  // Each copied line starts with the form's current is_yw_code in its yw_code column.
  const forms::value line_number(is_yw_code);
  auto copy = [&](u_dw& dw, const quoted& q, const std::vector<std::string>& columns, bool focus) {
    for (const auto& r : q.rows.rows) {
      // Row 0 asks for a new row at the end, so the lines keep the order in which they were read.
      const long row = dw.insert_row(0);
      dw.scroll_to_row(row);
      dw.set_item(row, "yw_code", line_number);
      set_row(dw.engine(), row, columns, r);
      // Focus follows each inserted row, so the last grid copied with this switch wins. A
      // quotation with 2 items and 3 parts ends on row 3 of dw_3; one without parts ends on row 2
      // of dw_2.
      if (focus) {
        dw.setfocus();
        dw.set_row(row);
      }
    }
  };
  copy(*dw_2, items, {"xlxm", "wxgz", "xlf", "zk", "ssje", "wxnature", "bz"}, true);
  // The sixth value, read as dj, goes into ssj; the other columns keep their names.
  copy(*dw_3, parts, {"pjbm", "pjmc", "cx", "dw", "sl", "ssj", "je", "bz", "by_1"}, true);
  copy(*dw_4, fees, {"fymc", "je", "zk", "ssje", "bz"}, false);
  copy(*dw_6, remarks, {"nr2"}, false);
  // No claim data is read from the quotation, so the claims page gets one blank row back after the
  // reset above. Fee and remark pages without quoted rows stay empty.
  dw_7->insert_row(0);
  // A result of 0 speaks of the header alone: the lines have been replaced in either case.
  return head.rows.empty() ? 0 : 1;
}
