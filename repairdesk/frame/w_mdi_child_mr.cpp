/*
 * Builds the navigation map and turns clicks on it into group changes or function opens. Opening
 * the sheet sets its title and version line, then triggers ue_refresh, which binds both lists to
 * the transaction, retrieves them for gs_operid and selects group 1. A later group change only
 * refilters the rows already retrieved and asks the database nothing. Opens from either list go
 * through open_row_function with the sheet's one str_bw_open.
 */
#include "repairdesk/frame/w_mdi_child_mr.h"

#include "appcore/globals/globals.h"
#include "baselib/f_get_sysdatetime.h"
#include "forms/core/format.h"
#include "forms/core/text.h"
#include "forms/core/value.h"
#include "forms/dw/expression.h"
#include "forms/sql/transaction.h"
#include "repairdesk/frame/open_function.h"

FORMS_REGISTER(w_mdi_child_mr, window);

namespace {

// Colours are packed as blue * 65536 + green * 256 + red: 8388608 is 128 * 65536, 16711680 is 255
// * 65536.
constexpr long navy = 8388608;
constexpr long white = 16777215;
constexpr long blue = 16711680;

// The name of the object under the pointer of a grid (the part before the tab).
std::string object_under_pointer(const forms::datawindow& dw) {
  const std::string at = dw.get_object_at_pointer();
  // "t_func3", a tab and "0" give "t_func3"; without a tab find returns npos and substr keeps the
  // whole text.
  return at.substr(0, at.find('\t'));
}

}  // namespace

w_mdi_child_mr::w_mdi_child_mr() {
  set_icon(forms::app_icon);
  resize(5591, 3040);

  st_bartext = add<forms::statictext>("st_bartext", 1800, 2970, 2000, 60);
  st_bartext->set_text("单击左侧的分类查看其功能，单击功能名称或图标打开功能");
  st_bartext->set_textcolor(white);
  st_bartext->set_backcolor(navy);
  st_bartext->set_font({.face = "宋体", .points = 9, .weight = 400, .charset = 134});
  st_bartext->set_textalign(forms::alignment::center);
  st_bar = add<forms::statictext>("st_bar", 1, 2964, 5591, 76);
  st_bar->set_backcolor(navy);

  dw_2 = add<uo_dw_free>("dw_2", 4850, 620, 658, 2200);
  dw_2->set_dataobject("d_system_tips");
  dw_2->set_taborder(20);
  dw_2->set_border(false);
  dw_2->set_hscrollbar(false);
  dw_1 = add<uo_dw_free>("dw_1", 0, 0, 5591, 2964);
  dw_1->set_dataobject("d_system_function_mr");
  dw_1->set_taborder(10);
  dw_1->set_border(false);
  dw_1->set_hscrollbar(false);

  // The strip lies over the map, the tips list and its text over both.
  dw_1->setposition(forms::position::to_bottom);
  dw_2->set_bringtotop(true);

  // A list that cannot be read stays empty: the map shows no message but the not-provided one.
  for (uo_dw_free* dw : {dw_1, dw_2})
    dw->script("dberror", [](long, std::string, std::string, long, long) -> long { return 1; });
  dw_1->script("clicked", [this](int, int, long row, forms::value) { return dw_1_clicked(row); });
  dw_2->script("clicked", [this](int, int, long row, forms::value) { return dw_2_clicked(row); });
}

// Both bounds are exclusive, so 12:00:00 is already afternoon and 18:00:00 evening; 02:00 counts
// as morning.
std::string w_mdi_child_mr::greeting(std::optional<forms::time> t) {
  if (!t) return "晚上好!";
  if (*t < forms::time(12, 0, 0)) return "上午好!";
  if (*t < forms::time(18, 0, 0)) return "下午好!";
  return "晚上好!";
}

void w_mdi_child_mr::on_open() {
  super::on_open();
  set_title("系统导航图");
  dw_1->modify("t_id.text=" + forms::dw_literal("ID：" + gs_version));
  trigger_event("ue_refresh");
}

void w_mdi_child_mr::ue_refresh() {
  // The greeting is one of three fixed texts without a quote, so plain quotes suffice here, while
  // the version text goes through dw_literal.
  dw_1->modify("t_flag.text='" + greeting(f_get_sysdatetime().time()) + "'");
  dw_1->settransobject(forms::sqlca());
  dw_2->settransobject(forms::sqlca());
  dw_1->retrieve({forms::value(gs_operid)});
  dw_2->retrieve({forms::value(gs_operid)});
  // Selecting after the retrieve filters the fresh rows, and it means that a refresh returns the
  // map to group 1.
  wf_function(1);
}

// The number is padded to two digits because purview_typeno is compared as text: group 3 filters
// on "03". All eleven labels go black first, so the earlier selection need not be remembered.
int w_mdi_child_mr::wf_function(int ai_function) {
  const std::string number = forms::string_of(forms::value(static_cast<long long>(ai_function)), "00");
  for (int i = 1; i <= 11; ++i) dw_1->modify("t_func" + std::to_string(i) + ".color='0'");
  dw_1->set_filter(forms::dw_equals("purview_typeno", number));
  dw_1->filter();
  const std::string label = "t_func" + std::to_string(ai_function);
  dw_1->modify(label + ".color='" + std::to_string(blue) + "'");
  // The position line reads the label's own text, so a label renamed in the map design is followed
  // here.
  dw_1->modify("t_cur.text=" + forms::dw_literal("当前位置：" + dw_1->describe(label + ".text")));
  return 1;
}

long w_mdi_child_mr::on_resize(unsigned long sizetype, int newwidth, int newheight) {
  super::on_resize(sizetype, newwidth, newheight);
  // A height of 3040 puts the 76 high strip at 2964, where the constructor has it.
  st_bar->move(1, newheight - st_bar->height());
  st_bar->set_width(newwidth);
  st_bartext->move((newwidth - st_bartext->width()) / 2, st_bar->y() + (st_bar->height() - st_bartext->height()) / 2);
  st_bartext->setposition(forms::position::to_top);
  dw_1->resize(newwidth, newheight);
  // dw_2 is placed first because the frame rr_1 in dw_1 is measured from it. For 5591 by 3040,
  // dw_2 gets x 4833 and height 2244, and rr_1 in dw_1 becomes 3663 wide and 2231 high.
  dw_2->set_x(newwidth - dw_2->width() - 100);
  dw_2->set_height(newheight - dw_2->y() - 176);
  dw_2->modify("rr_1.height=" + std::to_string(dw_2->height() - 13));
  dw_1->modify("rr_1.height=" + std::to_string(dw_2->height() - 13));
  dw_1->modify("rr_1.width=" + std::to_string(dw_2->x() - 1170));
  dw_1->modify("p_3.x=" + std::to_string(newwidth - 2176));
  dw_2->modify("p_3.x=" + std::to_string(dw_2->width() - 2076));
  return 0;
}

long w_mdi_child_mr::dw_1_clicked(long row) {
  // The group labels lie outside the rows, so a click without a valid row is resolved by the name
  // of the object under the pointer.
  if (row == 0 || row > dw_1->row_count()) {
    const std::string name = object_under_pointer(*dw_1);
    const auto at = name.find("t_func");
    if (at == std::string::npos) return 0;
    // Two characters after "t_func" cover both lengths: "t_func3" gives "3", "t_func11" gives
    // "11".
    const std::string digits = name.substr(at + 6, 2);
    if (digits.empty() || !forms::is_number(digits)) return 0;
    const long group = forms::to_long(digits);
    if (group >= 1 && group <= 10) {
      wf_function(static_cast<int>(group));
    } else if (group == 11) {
      if (forms::window* frame = parentwindow().get()) forms::close(frame);
    }
    return 0;
  }
  const std::string name = object_under_pointer(*dw_1);
  // Only the icon and the name of a function react; a click elsewhere on its row opens nothing.
  if (name.find("flag") == std::string::npos && name.find("purviewname") == std::string::npos) return 1;
  repairdesk::open_row_function(*dw_1, row, *this, str_bw_open);
  return 0;
}

long w_mdi_child_mr::dw_2_clicked(long row) {
  if (row == 0) return 1;
  repairdesk::open_row_function(*dw_2, row, *this, str_bw_open);
  return 0;
}
