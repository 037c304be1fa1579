/*
 * Builds the settlement window, connects control events to member functions and loads an order
 * into the grids. The constructor creates the controls first and wires them last; on_open then
 * binds the grids to the database, puts in scratch rows marked as prepared and triggers ue_find. A
 * successful look-up refreshes the paid mark and the toolbar and resets the baseline that
 * of_user_changes judges by. The flag following_ links ue_find with the header's row-change
 * handler, so that lines are not loaded twice. The remaining handlers help with typing in the
 * header and fill in a picked customer.
 */
#include "repairdesk/checkout/w_repair_check_jsd_mr.h"

#include <optional>

#include "appcore/globals/globals.h"
#include "appcore/globals/window_center.h"
#include "baselib/gf_changtochinese.h"
#include "forms/core/datetime.h"
#include "forms/core/message.h"
#include "forms/core/text.h"
#include "forms/dw/dwobject.h"
#include "forms/sql/transaction.h"
#include "forms/ui/window.h"
#include "repairdesk/orderform/commands.h"
#include "repairdesk/orderform/controls.h"
#include "repairdesk/orderform/customer.h"
#include "repairdesk/orderform/loading.h"
#include "repairdesk/orderform/numbering.h"
#include "repairdesk/orderform/popup.h"
#include "repairdesk/orderform/prepared.h"
#include "repairdesk/orderform/presets.h"

FORMS_REGISTER(w_repair_check_jsd_mr, window);

using forms::value;

namespace {

// The size is fixed because the grid is hidden at once. An empty object name leaves the grid
// without a data object, as for dw_8.
forms::datawindow* hidden_grid(forms::container& c, const std::string& name, const std::string& object, int x, int y) {
  auto* dw = c.add<forms::datawindow>(name, x, y, 686, 400);
  if (!object.empty()) dw->set_dataobject(object);
  dw->set_visible(false);
  return dw;
}

u_dw* line_grid(forms::tabpage& page, const std::string& name, const std::string& object, int x, int y, int w, int h,
                bool hscroll) {
  auto* dw = page.add<u_dw>(name, x, y, w, h);
  dw->set_dataobject(object);
  dw->set_hscrollbar(hscroll);
  dw->set_vscrollbar(true);
  dw->set_taborder(10);
  return dw;
}

// What an event returns when it sets no result of its own.
long default_result() { return static_cast<long>(forms::message().longparm); }

// The rules particular to this form (grid binding, look-up, customer source and fill) come from
// this preset; the code below passes them on to the shared functions.
const orderform::form_preset& P = orderform::preset_for(orderform::form_kind::checkout);

std::string column_of(const value& dwo) { return forms::dwobject_of(dwo).name; }

}  // namespace

w_repair_check_jsd_mr::w_repair_check_jsd_mr() : order_window(orderform::form_kind::checkout) {
  set_title("结算出厂");
  set_icon("AppIcon!");
  set_center(true);
  set_resizable(false);
  set_minbox(false);
  set_maxbox(false);
  resize(3854, 2404);
  // dw_button already exists here, made by the ancestor; only its left edge and size change, its
  // height on the window stays.
  dw_button->move(18, dw_button->y());
  dw_button->resize(3803, 188);

  dw_print = hidden_grid(*this, "dw_print", "dw_repair_check_wtd_print1", 1957, 36);

  tab_1 = add<forms::tab>("tab_1", 32, 1092, 3771, 1184);
  tab_1->set_font(orderform::control_font(9));
  tabpage_1 = tab_1->add_page("tabpage_1", "维修项目");
  dw_2 = line_grid(*tabpage_1, "dw_2", "dw_car_recevice_repair_project", 9, 0, 3726, 1052, true);
  cb_1 = orderform::add_button(*tabpage_1, "cb_1", "添加(&I)", 41, 588, 297, 96);
  cb_2 = orderform::add_button(*tabpage_1, "cb_2", "删除(&D)", 41, 700, 297, 96, false);

  tabpage_2 = tab_1->add_page("tabpage_2", "领用配件");
  dw_3 = line_grid(*tabpage_2, "dw_3", "dw_car_recevice_repair_part_jsd", 9, 12, 3726, 1052, true);
  cb_3 = orderform::add_button(*tabpage_2, "cb_3", "添加(&I)", 46, 564, 297, 96, false);
  cb_4 = orderform::add_button(*tabpage_2, "cb_4", "删除(&D)", 46, 696, 297, 96, false);

  tabpage_3 = tab_1->add_page("tabpage_3", "其他费用");
  dw_4 = line_grid(*tabpage_3, "dw_4", "vn_qxqp_car_repair_other_money", 18, 36, 3717, 1020, true);

  tabpage_4 = tab_1->add_page("tabpage_4", "本单备注");
  dw_6 = line_grid(*tabpage_4, "dw_6", "dw_car_recevice_repair_beizhu", 18, 20, 3694, 960, false);

  tabpage_5 = tab_1->add_page("tabpage_5", "保险与索赔");
  cb_8 = orderform::add_button(*tabpage_5, "cb_8", "三包索赔收款", 2341, 912, 402, 84);
  cb_6 = orderform::add_button(*tabpage_5, "cb_6", "保险理赔收款", 1065, 912, 443, 96);
  dw_7 = tabpage_5->add<uo_dw>("dw_7", 18, 12, 3721, 1060);
  dw_7->set_dataobject("dw_car_recevice_repair_baoxian");
  dw_7->set_taborder(10);
  // The claim buttons stand over the claims grid.
  cb_8->set_bringtotop(true);
  cb_6->set_bringtotop(true);

  dw_5 = add<u_dw>("dw_5", 1321, 1148, 686, 400);
  dw_5->set_dataobject("dw_car_recevice_repair_part_jsd");
  dw_5->set_visible(false);

  dw_time = hidden_grid(*this, "dw_time", "dw_databasetime", 3534, 1120);
  cb_select = orderform::add_button(*this, "cb_select", "...", 827, 296, 119, 72);
  // The button lies inside the header grid's area: x 827 and y 296 fall within dw_1's 41 to 3767
  // by 224 to 1052. Without being raised it could be covered by dw_1, which is created later.
  cb_select->set_bringtotop(true);
  cb_5 = orderform::add_button(*this, "cb_5", "查找分类", 421, 2124, 343, 104, false, 9, "Arial");
  // Right of the tab captions, which it would otherwise cover.
  cb_7 = orderform::add_button(*this, "cb_7", "放行条", 2200, 1076, 315, 100, true, 10);

  dw_1 = add<u_dw>("dw_1", 41, 224, 3726, 828);
  dw_1->set_dataobject("dw_car_recevice_repair_main_jsd");
  dw_1->set_border(false);
  dw_1->set_taborder(10);

  dw_8 = hidden_grid(*this, "dw_8", "", 1947, 580);

  // A change is a row the user made, edited or deleted (the core tells its prepared rows apart), so
  // no copy of an order's rows is taken when it is loaded or saved.
  of_count_pending_changes();
  // This has to stay behind the last control created above, because the wiring dereferences the
  // control members, which are null until then.
  wire_control_events();
}

w_repair_check_jsd_mr::~w_repair_check_jsd_mr() = default;

void w_repair_check_jsd_mr::wire_control_events() {
  using forms::script_mode;

  // The events common to the order forms are wired by the ancestor; what follows adds only this
  // form's own.
  wire_order_events();

  dw_1->script("ue_enter", [this] { return dw_1_ue_enter(); });
  dw_1->script("itemfocuschanged", [this](long row, value dwo) { return dw_1_itemfocuschanged(row, std::move(dwo)); });
  dw_1->script("editchanged", [this](long row, value dwo, std::string data) {
    return dw_1_editchanged(row, std::move(dwo), std::move(data));
  });
  cb_select->script("clicked", [this] { cb_select_clicked(); });

  dw_2->script("itemchanged", [this](long row, value dwo, std::string data) {
    return dw_2_itemchanged(row, std::move(dwo), std::move(data));
  });
  dw_3->script("itemchanged", [this](long row, value dwo, std::string data) {
    return dw_3_itemchanged(row, std::move(dwo), std::move(data));
  });
  dw_4->script("itemchanged", [this](long row, value dwo, std::string data) {
    return dw_4_itemchanged(row, std::move(dwo), std::move(data));
  });
  // The sums of grids 2, 3 and 4 end in of_grid_sum, which adds to the running totals while the
  // window's ue_sum is at work and otherwise recomputes the order from zero.
  dw_2->script("ue_sum", [this] { return dw_2_ue_sum(); });
  dw_3->script("ue_sum", [this] { return dw_3_ue_sum(); });
  dw_4->script("ue_sum", [this] { return dw_4_ue_sum(); });
  dw_6->script("ue_sum", [this] { return dw_6_ue_sum(); });
  dw_2->script("ue_del", [this] { return dw_2_ue_del(); });
  dw_2->script("ue_keyenter", [this] { return dw_2_ue_keyenter(); });
  // A right click on the item and part grids does nothing; the fee grid keeps the grid's own.
  dw_2->script("rbuttondown", [](int, int, long, value) { return 0L; }, script_mode::replace);
  dw_3->script("rbuttondown", [](int, int, long, value) { return 0L; }, script_mode::replace);
  // Only dw_2 has its constructor script replaced by an empty one; the other line grids keep
  // theirs.
  dw_2->script("constructor", [] {}, script_mode::replace);

  cb_1->script("clicked", [this] { cb_1_clicked(); });
  cb_2->script("clicked", [this] { cb_2_clicked(); });
  cb_3->script("clicked", [this] { cb_3_clicked(); });
  cb_4->script("clicked", [this] { cb_4_clicked(); });
  cb_5->script("clicked", [this] { cb_5_clicked(); });
  cb_7->script("clicked", [this] { cb_7_clicked(); });
  cb_8->script("clicked", [this] { cb_8_clicked(); });
  cb_6->script("clicked", [this] { cb_6_clicked(); });
}

// The place in this list is the grid's index elsewhere: g[1] is dw_1 and g[7] is dw_7. Reordering
// it would redirect every numeric access.
orderform::order_grids w_repair_check_jsd_mr::grids() { return grids_of({dw_1, dw_2, dw_3, dw_4, dw_5, dw_6, dw_7}); }

// The mark itself holds the state, with no separate flag: ue_find and ue_fukuan write
// t_fk.visible, and this reads it back.
bool w_repair_check_jsd_mr::paid_mark_shown() const { return dw_1->describe("t_fk.visible") == "1"; }

// ---- Opening ----

void w_repair_check_jsd_mr::on_open() {
  window_center(forms::ref<forms::window>(this));
  orderform::order_grids g = grids();
  orderform::bind_grids(g, P.binding, forms::sqlca());
  is_yw_code = orderform::scratch_number(forms::now());
  // The prepared rows are no order yet: untouched, they are neither asked about nor stored.
  dw_1->set_item(dw_1->insert_row(0), "jsd_id", value(is_yw_code));
  orderform::mark_prepared(g[1]);
  // Grids 5 and 6 get no scratch row. The lines carry the scratch number in yw_code, whereas the
  // header above carries it in jsd_id.
  for (int n : {2, 3, 4, 7}) {
    g[n]->set_item(g[n].insert_row(0), "yw_code", value(is_yw_code));
    orderform::mark_prepared(g[n]);
  }
  trigger_event("ue_find");
}

// ---- The order look-up ----

long w_repair_check_jsd_mr::ue_find() {
  // The order window's look-up is replaced, its own ancestor's event kept.
  w_public_window::ue_find();
  orderform::order_grids g = grids();
  std::string number;
  // The look-up loads the lines itself: the header's row change loads nothing meanwhile.
  following_ = false;
  // Each grid draws once, after its rows are in.
  for (int n : {1, 2, 3, 4, 6, 7}) g[n].control()->setredraw(false);
  // The call also fills in number, the order number that the search for the header row below
  // relies on.
  const orderform::found f =
      orderform::find_order(g, istr_select, P.find, &number);
  for (int n : {1, 2, 3, 4, 6, 7}) g[n].control()->setredraw(true);
  following_ = true;
  // Any other result leaves the paid mark, the toolbar, deleted_number_ and the change baseline as
  // they were. Redrawing and following_ are already restored by now, so this early return cannot
  // leave them off.
  if (f != orderform::found::loaded) return 1;
  deleted_number_.clear();
  // The payment as stored: the header just read holds it (the order's row, by its exact number).
  bool paid = false;
  // Only the first row with this number decides. A null jsfs compares unequal to the text, so such
  // an order counts as unpaid.
  for (long i = 1; i <= dw_1->row_count(); ++i)
    if (dw_1->get_item_string(i, "yw_code") == std::optional<std::string>(number)) {
      paid = dw_1->get_item_string(i, "jsfs") == std::optional<std::string>("付讫");
      break;
    }
  dw_1->modify(std::string("t_fk.visible='") + (paid ? "1" : "0") + "'");
  if (paid) dw_button->of_setenabled(1, false);
  // Button 4 goes off after each successful load, paid or not; of_lock(false) turns it on again.
  dw_button->of_setenabled(4, false);
  // The order as loaded is what a change is measured from.
  of_reset_changes();
  return 1;
}

// While ue_find runs, the ancestor's handler is skipped, since it would load the lines of each row
// the header passes through.
long w_repair_check_jsd_mr::dw_1_rowfocuschanged(long currentrow) {
  if (!following_) return default_result();
  return super::dw_1_rowfocuschanged(currentrow);
}

// Grid 5, the hidden second copy of the parts, is left out. The count is right only if rows the
// form inserts itself are marked as prepared.
bool w_repair_check_jsd_mr::of_user_changes() {
  return orderform::user_changes(grids().pick({1, 2, 3, 4, 6, 7})) > 0;
}

// A current row below 1 means there is none, and the answer is then false without asking the core.
bool w_repair_check_jsd_mr::untouched_header() {
  const long row = dw_1->get_row();
  return row >= 1 && orderform::untouched_prepared(grids()[1], row);
}

// ---- The header's editing aids ----

long w_repair_check_jsd_mr::dw_1_ue_enter() {
  // Only a result of 1 is passed on as handled; otherwise the event returns its default.
  const long r = orderform::enter_as_tab(grids()[1]);
  return r == 1 ? 1 : default_result();
}

long w_repair_check_jsd_mr::dw_1_itemfocuschanged(long row, forms::value dwo) {
  const std::string column = column_of(dwo);
  static constexpr const char* chinese[] = {"cx", "jcr", "cz", "lxr", "khdz", "xllb"};
  bool in_chinese = false;
  // Column names are compared without regard to case. Moving from cz to cp, for example, takes the
  // Chinese branch first and the English one next.
  for (const char* c : chinese) in_chinese = in_chinese || forms::equals_ignoring_case(column, c);
  if (in_chinese) gf_changtochinese(this);
  else gf_changtoenglish(this);
  if (forms::equals_ignoring_case(column, "cp") && row > 0) {
    // For a text of five characters this gives select_text(6, 5): the selection starts behind the
    // last character, so the existing text is not selected.
    const long n = forms::len(dw_1->get_text());
    dw_1->select_text(n + 1, n);
  }
  return 1;
}

long w_repair_check_jsd_mr::dw_1_editchanged(long row, forms::value dwo, std::string data) {
  // Type-ahead runs only in column cz and only while use_pycode is 1; otherwise typing there has
  // no extra effect.
  if (!forms::equals_ignoring_case(column_of(dwo), "cz") || use_pycode != 1) return default_result();
  forms::dw_engine* child = nullptr;
  // Both the return code and the pointer are checked, because the list is dereferenced next.
  if (dw_1->get_child("cz", child) != 1 || !child) return default_result();
  orderform::list_type_ahead(*child, orderform::owner_list, data);
  return default_result();
}

void w_repair_check_jsd_mr::cb_select_clicked() {
  // The row is taken before the picker opens, and the customer is written to that same row
  // afterwards.
  const long row = dw_1->get_row();
  forms::open_with_parm("w_bus_sel", value("S"));
  // The picker's answer travels in the shared message object, so it is read before anything else
  // can replace it.
  const str_select* picked = forms::message().parm_as<str_select>();
  // A missing answer or an empty code list ends here with the header unchanged. The codes count
  // from 1, and only the first is used.
  if (!picked || picked->s_code.upper_bound() < 1) return;
  // Nothing found, or a failed read ("错误" shown): the header keeps what it holds.
  const auto c = orderform::read_customer(forms::sqlca(), picked->s_code[1], P.customer_source);
  if (!c) return;
  orderform::fill_header(grids()[1], row, *c, P.customer_fill);
}
