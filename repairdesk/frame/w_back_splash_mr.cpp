/*
 * Builds the home sheet, keeps its panels fitted to the window and turns clicks into opened
 * functions, vendor pages or closing the frame. Choosing a row in dw_1 runs of_selectmodule, which
 * swaps the page in dw_2 and refills dw_6. Clicks in dw_2 go from object name to catalogue name to
 * permission code, while dw_5 and dw_6 take the window class straight from the clicked row. These
 * opens share str_bw_open as their parameter. The constructor wires the events, and on_open loads
 * the tips and selects the first module.
 */
#include "repairdesk/frame/w_back_splash_mr.h"

#include <algorithm>
#include <optional>

#include "appcore/globals/globals.h"
#include "baselib/inet.h"
#include "forms/core/text.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/frame/home_sheet_objects.h"
#include "repairdesk/frame/open_function.h"
#include "repairdesk/frame/vendor_site.h"

FORMS_REGISTER(w_back_splash_mr, window);

namespace {

// Gives the panels their common settings. The constructor changes some afterwards, such as live
// scrolling on dw_2 and the vertical scroll bars.
forms::datawindow* make_dw(forms::window& w, const char* name, const char* dataobject, int x, int y, int width,
                           int height, int taborder) {
  auto* dw = w.add<forms::datawindow>(name, x, y, width, height);
  dw->set_dataobject(dataobject);
  dw->set_taborder(taborder);
  dw->set_border(false);
  dw->set_livescroll(true);
  // The panels are laid out to fit: only the lists scroll, and only downwards.
  dw->set_hscrollbar(false);
  return dw;
}

}  // namespace

w_back_splash_mr::w_back_splash_mr() {
  set_backcolor(forms::colour::white);
  set_center(true);
  resize(5691, 2828);

  // The order of creation matters: the layering loop further down puts the first control on top,
  // so dw_6 ends above the others and dw_1, created last, lies beneath them.
  dw_6 = make_dw(*this, "dw_6", "d_sys_function_report", 1417, 2192, 3899, 568, 40);
  p_1 = add<forms::picture>("p_1", 4082, 1208, 229, 200);
  p_1->set_originalsize(true);
  p_1->set_focusrectangle(false);
  dw_4 = make_dw(*this, "dw_4", "d_dw_yb", 4786, 728, 192, 1864, 30);
  // The module list and the picture pages are built from the module tables (home_sheet_objects.h).
  dw_2 = make_dw(*this, "dw_2", repairdesk::register_module_page(forms::sqlca(), "2").c_str(), 795, 596, 3895, 1548, 20);
  dw_2->set_livescroll(false);
  dw_5 = make_dw(*this, "dw_5", "d_system_tips", 4850, 620, 658, 1540, 40);
  dw_3 = make_dw(*this, "dw_3", "dw_top", 5, 0, 5659, 544, 10);
  dw_3->set_visible(false);
  dw_3->set_tag("resvnpic\\main\\top.jpg");
  // The registration comes before dw_1 is given its data object, which is built from the module
  // tables.
  repairdesk::register_module_list(forms::sqlca());
  dw_1 = make_dw(*this, "dw_1", "d_sys_module_mr", 0, 0, 5632, 2804, 10);
  // dw_5 and dw_6 are left out because they are the lists that may scroll.
  for (forms::datawindow* dw : {dw_1, dw_2, dw_3, dw_4}) dw->set_vscrollbar(false);

  // The first control of the list lies on top, the module list at the bottom; the picture page
  // and the tips list are brought to the top.
  const auto& list = control_list();
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->setposition(forms::position::to_top);
  dw_2->set_bringtotop(true);
  dw_5->set_bringtotop(true);

  // dw_2 is missing here because of_selectmodule gives it a row after each change of page; dw_5
  // and dw_6 are filled by retrieve.
  for (forms::datawindow* dw : {dw_1, dw_3, dw_4})
    dw->script("constructor", [dw] { dw->insert_row(0); });

  dw_1->bind_notification(forms::dw_notification::mousemove, "ue_mousemove");
  dw_1->script("ue_mousemove", [this](int, int, long, forms::value) { of_setfocusrow(*dw_1); });
  dw_1->script("clicked", [this](int, int, long row, forms::value) { return dw_1_clicked(row); });
  dw_2->script("clicked", [this](int, int, long, forms::value) { return dw_2_clicked(); });
  // The event name is only a key between this binding and the script on the next line, so its
  // spelling must stay the same in both.
  dw_3->bind_notification(forms::dw_notification::mousemove, "ue_mousemoive");
  dw_3->script("ue_mousemoive", [this](int, int, long, forms::value dwo) { return dw_3_mousemove(dwo); });
  dw_3->script("clicked", [this](int, int, long, forms::value dwo) { return dw_3_clicked(dwo); });
  dw_5->script("clicked", [this](int, int, long row, forms::value) { return dw_5_clicked(row); });
  dw_6->script("clicked", [this](int, int, long row, forms::value) { return dw_6_clicked(row); });
}

void w_back_splash_mr::on_open() {
  super::on_open();
  dw_5->settransobject(forms::sqlca());
  // The operator's code is the retrieval argument, which ties the tips to the operator signed in
  // when the sheet opens.
  dw_5->retrieve({forms::value(gs_operid)});
  of_selectmodule(1);
}

void w_back_splash_mr::on_activate() {
  super::on_activate();
  // Stays behind the work sheets opened from it.
  set_bringtotop(false);
}

// The steps build on each other: dw_3's width places dw_4, and dw_4's position sets the width of
// dw_2. With newwidth 5691, dw_3 becomes 5681 wide, dw_4 moves to 5 + 5681 - 192 = 5494, and dw_2
// gets 5494 - 795 = 4699.
long w_back_splash_mr::on_resize(unsigned long sizetype, int newwidth, int newheight) {
  super::on_resize(sizetype, newwidth, newheight);
  const int W = newwidth, H = newheight;
  dw_3->set_width(W - 10);
  dw_4->set_x(dw_3->x() + dw_3->width() - dw_4->width());
  dw_2->set_width(dw_4->x() - dw_2->x());
  dw_1->set_width(W);
  dw_5->set_x(W - dw_5->width() - 100);
  dw_5->set_height(H - dw_5->y() - 250);
  // Resizing the control does not stretch what is drawn inside it, so rr_1 is set to follow the
  // new height. With newheight 2828, dw_5 is 2828 - 620 - 250 = 1958 high and rr_1 1945.
  dw_5->modify("rr_1.height = " + std::to_string(dw_5->height() - 13));
  dw_5->modify("p_3.x = " + std::to_string(dw_5->width() - 2076));
  dw_1->set_height(H);
  dw_1->modify("p_1.height='" + std::to_string(dw_1->height()) + "'");
  return 0;
}

void w_back_splash_mr::of_selectmodule(int row) {
  // Rows count from 1; 0 means no row, and a row past the end is ignored as well.
  if (row == 0 || row > dw_1->row_count()) return;
  const std::string code = repairdesk::module_code_of(dw_1->get_item_string(row, "module_id").value_or(std::string()));
  dw_2->set_dataobject(repairdesk::register_module_page(forms::sqlca(), code));
  dw_2->settransobject(forms::sqlca());
  dw_2->insert_row(0);
  dw_6->settransobject(forms::sqlca());
  // The code is passed as a pattern, so "2" becomes "%2%". A result of 0 or below, which includes
  // a failed retrieve, hides the list.
  const long rows = dw_6->retrieve({forms::value("%" + code + "%")});
  dw_6->set_visible(rows > 0);
}

// The object under the pointer comes as name, tab, row: "menu_name_2", a tab and "7" make row 7
// current. Other objects, and text without a tab, leave the current row alone.
void w_back_splash_mr::of_setfocusrow(forms::datawindow& ld_dw) {
  const std::string at = ld_dw.get_object_at_pointer();
  if (at.empty()) return;
  if (at.find("menu_name_1") == std::string::npos && at.find("menu_name_2") == std::string::npos &&
      at.find("menu_name_3") == std::string::npos)
    return;
  const auto tab = at.find('\t');
  const long row = tab == std::string::npos ? 0 : static_cast<long>(forms::to_long(at.substr(tab + 1)));
  if (row != 0) ld_dw.scroll_to_row(row);
}

int w_back_splash_mr::of_select_menufunction_center(const std::string& as_menunameid) {
  return repairdesk::select_menufunction_center(as_menunameid, *this, str_bw_open);
}

std::string w_back_splash_mr::clicked_name(const forms::datawindow& dw) {
  // Without a tab, find gives npos and substr keeps the whole text, so a bare name works too.
  const std::string at = dw.get_object_at_pointer();
  return forms::lower(at.substr(0, at.find('\t')));
}

void w_back_splash_mr::close_frame() {
  if (forms::window* frame = parentwindow().get()) forms::close(frame);
}

// A click on a row selects its module or, for "EXIT", closes the frame. A click outside the rows
// (row 0) is told apart by the name of the object hit.
long w_back_splash_mr::dw_1_clicked(long row) {
  if (row != 0) {
    const std::string module_id = dw_1->get_item_string(row, "module_id").value_or(std::string());
    // Drawing is held back while the page is swapped. Each path on which the sheet survives must
    // reach the setredraw(true) below.
    dw_2->setredraw(false);
    if (forms::upper(module_id) == "EXIT") {
      // Closing the frame may destroy this sheet during the call. The reference shows whether it
      // still exists before dw_2 is touched again; a frame that stays open leads on to the redraw.
      forms::ref<forms::window> self(this);
      close_frame();
      if (!self) return 0;  // the frame closed, and this sheet with it
    } else {
      of_selectmodule(static_cast<int>(row));
    }
    dw_2->setredraw(true);
    return 0;
  }
  const std::string name = clicked_name(*dw_1);
  if (name.empty()) return 0;
  if (name == "t_11") {
    repairdesk::open_vendor_page("");
  } else if (name == "t_22") {
    repairdesk::open_vendor_page("product.asp");
  } else if (name == "t_33") {
    repairdesk::open_vendor_page("contact_form.asp");
  } else if (name == "t_44") {
    repairdesk::open_vendor_page("service.asp?keyno=119");
  } else if (name == "t_exit") {
    close_frame();
    // Returns at once, because the lines at the end use dw_1, which may have gone with the frame.
    return 0;
  } else if (name == "p_logo") {
    // The logo opens the site's home page.
    forms::owned<inet> l_inet;
    // The order of the two tests counts: the support sentence appears only when the Internet
    // service was obtained, and l_inet is used only after both pass.
    if (getcontextservice("Internet", l_inet) == 1 && !repairdesk::explain_missing_vendor_site())
      l_inet->hyperlinktourl(repairdesk::vendor_page_address(""));
  }
  // Reached after a link or the logo, and also after a click on an object with none of these
  // names.
  dw_1->scroll_to_row(dw_1->get_row());
  dw_1->set_column("name");
  return 0;
}

long w_back_splash_mr::dw_2_clicked() {
  const std::string name = clicked_name(*dw_2);
  // Any name containing "p_" is ignored, wherever in the name it stands.
  if (name.empty() || name.find("p_") != std::string::npos) return 0;
  // The tag wins over the visible text, so an object can show a caption that differs from its name
  // in the catalogue.
  std::string function = dw_2->describe(name + ".tag");
  if (function.empty()) function = dw_2->describe(name + ".text");

  // Optional, so that a null code can be told from a value; no code and an empty code both end in
  // the message.
  std::optional<std::string> code;
  forms::sqlca().select_into("SELECT ch_purviewno FROM sys_purview_list WHERE vch_purviewname = :name",
                             {{"name", forms::value(function)}}, {code});
  if (!code || code->empty()) {
    forms::messagebox("睿岱川软件提示您", "[" + function + "]在数据库中对应的菜单可能不存在，如有必要请升级数据库！");
    return 0;
  }
  of_select_menufunction_center(*code);
  return 0;
}

// Moves the hover border along the strip. At most one picture carries it, and is_old names that
// one: going from p_1 to p_2 clears p_1, stores "p_2" and then borders p_2.
long w_back_splash_mr::dw_3_mousemove(forms::value dwo) {
  const forms::dwobject o = forms::dwobject_of(dwo);
  static const char* const strip[] = {"p_1", "p_2", "p_3", "p_4", "p_5", "p_6", "p_7", "p_8", "p_9", "p_10"};
  const bool on_strip =
      o.type == "bitmap" && std::any_of(std::begin(strip), std::end(strip), [&](const char* n) { return o.name == n; });
  if (on_strip) {
    // Still over the same picture: nothing is modified again for each small mouse movement.
    if (o.name == is_old) return 0;
    dw_3->modify(is_old + ".Border='0'");
    is_old = o.name;
    dw_3->modify(o.name + ".Border='1'");
    return 0;
  }
  dw_3->modify(is_old + ".Border='0'");
  is_old.clear();
  return 0;
}

long w_back_splash_mr::dw_3_clicked(forms::value dwo) {
  const forms::dwobject o = forms::dwobject_of(dwo);
  // is_old is not changed here, so when the clicked strip picture is the hovered one, the next
  // move off it sets its border back to '0'.
  if (o.type == "bitmap" && !o.name.starts_with("l")) dw_3->modify(o.name + ".Border='5'");
  return 0;
}

long w_back_splash_mr::dw_5_clicked(long row) {
  if (row == 0) return 1;
  repairdesk::open_row_function(*dw_5, row, *this, str_bw_open);
  return 0;
}

long w_back_splash_mr::dw_6_clicked(long row) {
  if (row == 0) return 0;
  const std::string menu_id = dw_6->get_item_string(row, "menu_id").value_or(std::string());
  // The test must stand before the open, since open_row_function checks no grant itself.
  if (!repairdesk::grant_test(menu_id, "您没有权限，不能打开，请在权限设置里面先授权!")) return 0;
  repairdesk::open_row_function(*dw_6, row, *this, str_bw_open);
  return 0;
}
