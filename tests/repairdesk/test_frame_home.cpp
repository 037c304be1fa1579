// The home sheet in the main frame on the demo database: module selection, the hover of the
// module list, the picture page, the function list and the tips list with their grant tests, the
// open types of the open-function routine, the top strip's borders, the layout on resize.
#include <gtest/gtest.h>

#include <QPoint>
#include <any>

#include "appcore/globals/globals.h"
#include "baselib/w_outside_placeholder.h"
#include "forms/core/message.h"
#include "forms/core/text.h"
#include "forms/dw/definition.h"
#include "forms/dw/dwobject.h"
#include "forms/sql/transaction.h"
#include "forms/sys/profile.h"
#include "forms/sys/settings.h"
#include "forms/testing/testing.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/units.h"
#include "repairdesk/frame/open_function.h"
#include "repairdesk/frame/w_back_splash_mr.h"
#include "repairdesk/frame/w_main_navig_mr.h"
#include "tests/repairdesk/frame_fixture.h"

namespace {

using forms::testing::message_script;
using frame_test::windows_of;

// A work window that keeps the open parameter it found.
class w_frame_test_target : public forms::window {
  FORMS_CLASS(w_frame_test_target, forms::window)

 public:
  static inline std::vector<std::any> received;
  static inline std::vector<std::string> strings;
  w_frame_test_target() {
    set_title("测试窗口");
    resize(1200, 800);
  }
  void on_open() override {
    strings.push_back(forms::message().stringparm);
    const forms::value& p = forms::message().powerobjectparm;
    received.push_back(p.structure() ? *p.structure() : std::any());
    // What the window does with its copy never reaches the sheet's structure.
    if (auto* s = p.structure() ? std::any_cast<str_bw_open>(p.structure()) : nullptr) const_cast<str_bw_open*>(s)->code = "changed";
  }
};
FORMS_REGISTER(w_frame_test_target, window);

using frame_test::click;

class Home : public frame_test::demo_test {
 protected:
  void SetUp() override {
    demo_test::SetUp();
    if (HasFatalFailure()) return;
    frame_test::write_settings("[web]\nsite = http://vendor.example/\n");
    open_as("0001", "演示员");
  }
  void open_as(const std::string& code, const std::string& name) {
    forms::testing::close_all_windows();
    frame_test::sign_in(code, name);
    frame = forms::open<w_main_navig_mr>();
    ASSERT_TRUE(frame.valid());
    home = forms::last_instance<w_back_splash_mr>();
    ASSERT_TRUE(home.valid());
    home->setfocus();
    forms::testing::pump();
  }
  forms::ref<w_main_navig_mr> frame;
  forms::ref<w_back_splash_mr> home;
};

TEST_F(Home, OpensOnTheFirstModuleWithTheOperatorsTips) {
  EXPECT_EQ(home->dw_2->dataobject(), "d_sys_module_1");
  EXPECT_EQ(home->dw_2->row_count(), 1);
  EXPECT_EQ(home->dw_6->row_count(), 5);
  EXPECT_TRUE(home->dw_6->visible());
  EXPECT_EQ(home->dw_6->get_item_string(1, "menu_id"), "0107");
  EXPECT_EQ(home->dw_1->row_count(), 6);  // five modules and the empty row of its constructor
  EXPECT_FALSE(home->dw_3->visible());
  ASSERT_EQ(home->dw_5->row_count(), 3);
  EXPECT_EQ(home->dw_5->get_item_string(1, "tip"), "今日会员提醒");

  // Tips list only what the operator holds: the cashier has 0814 but not 0210 or 0998.
  open_as("0002", "收银员");
  ASSERT_EQ(home->dw_5->row_count(), 1);
  EXPECT_EQ(home->dw_5->get_item_string(1, "window"), "w_xxtx_mr");
  frame_test::exec("INSERT INTO sys_oper_purview (vch_operID, ch_purviewno) VALUES ('0002', '0210')");
  open_as("0002", "收银员");
  EXPECT_EQ(home->dw_5->row_count(), 2);
}

TEST_F(Home, TheModuleUnderThePointerBecomesCurrentOnlyOverItsName) {
  ASSERT_EQ(home->dw_1->get_row(), 1);
  forms::testing::point_at(*home->dw_1, frame_test::object_centre(*home->dw_1, "menu_name_1", 3));
  EXPECT_EQ(home->dw_1->get_row(), 3);
  forms::testing::point_at(*home->dw_1, frame_test::object_centre(*home->dw_1, "menu_name_2", 2));
  EXPECT_EQ(home->dw_1->get_row(), 2);
  // The highlight, a line of the row, the header: the row stays.
  forms::testing::point_at(*home->dw_1, frame_test::object_centre(*home->dw_1, "l_sep", 4));
  forms::testing::point_at(*home->dw_1, frame_test::object_centre(*home->dw_1, "t_title"));
  EXPECT_EQ(home->dw_1->get_row(), 2);
}

TEST_F(Home, AModuleRowSelectsItsPageAndFunctionsAndAnEmptyListIsHidden) {
  click(*home->dw_1, "menu_name_1", 3);
  EXPECT_EQ(home->dw_2->dataobject(), "d_sys_module_3");
  EXPECT_EQ(home->dw_6->row_count(), 2);
  frame_test::exec("DELETE FROM sys_module_function WHERE module_code = '2'");
  click(*home->dw_1, "menu_name_1", 2);
  EXPECT_EQ(home->dw_2->dataobject(), "d_sys_module_2");
  EXPECT_FALSE(home->dw_6->visible());
  click(*home->dw_1, "menu_name_1", 4);
  EXPECT_TRUE(home->dw_6->visible());
  EXPECT_EQ(home->dw_6->row_count(), 6);
  // Rows beyond the list are ignored.
  home->of_selectmodule(9);
  EXPECT_EQ(home->dw_2->dataobject(), "d_sys_module_4");
}

// The row of dw_1 that holds a module id; 0 when none does.
long module_row(forms::datawindow& dw, const std::string& id) {
  for (long r = 1; r <= dw.row_count(); ++r)
    if (dw.get_item_string(r, "module_id") == id) return r;
  return 0;
}

// A copy of a grid's definition under another name, changed by `edit`, set into the grid.
template <class Edit>
void set_edited_copy(forms::datawindow& dw, const std::string& name, Edit edit) {
  forms::dw_definition d = dw.engine().definition();
  d.name = name;
  edit(d);
  std::string err;
  ASSERT_TRUE(forms::register_dw_definition(d.to_json(), &err)) << err;
  ASSERT_EQ(dw.set_dataobject(name), 1);
  dw.insert_row(0);
}

TEST_F(Home, AModuleAddedToTheTablesShowsInTheListOnItsPageAndInTheFunctionList) {
  frame_test::exec("INSERT INTO sys_module (module_id, name, seq) VALUES ('5', '前台工作', 5)");
  frame_test::exec("INSERT INTO sys_module_function (module_code, ch_purviewno, seq) VALUES ('5', '0814', 2), ('5', '0601', 1)");
  open_as("0001", "演示员");
  EXPECT_EQ(home->dw_1->row_count(), 7);
  const long row = module_row(*home->dw_1, "5");
  ASSERT_EQ(row, 5);  // by seq, before the exit row
  EXPECT_EQ(home->dw_1->get_item_string(row, "menu_name_1"), "前台工作");
  EXPECT_EQ(module_row(*home->dw_1, "EXIT"), 6);

  click(*home->dw_1, "menu_name_1", row);
  EXPECT_EQ(home->dw_2->dataobject(), "d_sys_module_5");
  EXPECT_EQ(home->dw_2->describe("p_title.text"), "前台工作");
  // Its page draws its functions in the order of seq, as the function list lists them.
  EXPECT_EQ(home->dw_2->describe("b_0601.tag"), "库存查询");
  EXPECT_EQ(home->dw_2->describe("t_0601.text"), "库存查询");
  EXPECT_EQ(home->dw_2->describe("b_0814.tag"), "信息提醒");
  EXPECT_LT(std::stoi(home->dw_2->describe("b_0601.x")), std::stoi(home->dw_2->describe("b_0814.x")));
  EXPECT_EQ(home->dw_2->describe("b_0107.tag"), "!");  // another module's function is not on it
  ASSERT_EQ(home->dw_6->row_count(), 2);
  EXPECT_EQ(home->dw_6->get_item_string(1, "menu_id"), "0601");
  EXPECT_EQ(home->dw_6->get_item_string(2, "menu_id"), "0814");

  message_script boxes;
  click(*home->dw_2, "b_0601");
  EXPECT_EQ(windows_of("w_car_kucun_case_search").size(), 1u);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Home, AFunctionAddedShowsAtOnceAndAModuleWithoutFunctionsHasAnEmptyPage) {
  // While the sheet is open: the next selection of the module has it.
  frame_test::exec("INSERT INTO sys_module_function (module_code, ch_purviewno, seq) VALUES ('1', '0814', 9)");
  click(*home->dw_1, "menu_name_1", 1);
  EXPECT_EQ(home->dw_2->describe("b_0814.tag"), "信息提醒");
  EXPECT_EQ(home->dw_6->row_count(), 6);
  EXPECT_EQ(home->dw_6->get_item_string(6, "menu_id"), "0814");

  frame_test::exec("INSERT INTO sys_module (module_id, name, seq) VALUES ('6', '空模块', 6)");
  open_as("0001", "演示员");
  click(*home->dw_1, "menu_name_1", module_row(*home->dw_1, "6"));
  EXPECT_EQ(home->dw_2->dataobject(), "d_sys_module_6");
  EXPECT_EQ(home->dw_2->row_count(), 1);
  EXPECT_EQ(home->dw_2->describe("p_title.text"), "空模块");
  EXPECT_EQ(home->dw_2->describe("p_subtitle.text"), "本模块还没有功能。");
  for (const auto& o : home->dw_2->engine().definition().objects) EXPECT_TRUE(o.name.starts_with("p_")) << o.name;
  EXPECT_FALSE(home->dw_6->visible());
  EXPECT_EQ(home->dw_6->row_count(), 0);
}

TEST_F(Home, TheModuleCodeIsTheFirstCharacterOfTheModuleId) {
  frame_test::exec("INSERT INTO sys_module (module_id, name, seq) VALUES ('4B', '系统维护', 5), ('会员', '会员中心', 6)");
  frame_test::exec("INSERT INTO sys_module_function (module_code, ch_purviewno, seq) VALUES ('会', '0G11', 1)");
  open_as("0001", "演示员");
  struct code_case {
    const char* module_id;
    const char* page;
    const char* title;
    long functions;
    const char* first;
  };
  const code_case cases[] = {
      {"4", "d_sys_module_4", "系统管理", 6, "0802"},
      {"4B", "d_sys_module_4", "系统管理", 6, "0802"},  // shares module 4's page and list
      {"会员", "d_sys_module_会", "会员中心", 1, "0G11"},  // a whole character, not its first byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module_id);
    const long row = module_row(*home->dw_1, c.module_id);
    ASSERT_NE(row, 0);
    home->of_selectmodule(static_cast<int>(row));
    EXPECT_EQ(home->dw_2->dataobject(), c.page);
    EXPECT_EQ(home->dw_2->describe("p_title.text"), c.title);
    ASSERT_EQ(home->dw_6->row_count(), c.functions);
    EXPECT_EQ(home->dw_6->get_item_string(1, "menu_id"), c.first);
    EXPECT_EQ(home->dw_2->describe("b_" + forms::lower(c.first) + ".tag"), home->dw_6->get_item_string(1, "name"));
  }
}

TEST_F(Home, TheExitRowAndTheExitLinkAskTheFrameToClose) {
  for (const char* id : {"EXIT", "exit", "Exit"}) {
    SCOPED_TRACE(id);
    home->dw_1->set_item(5, "module_id", forms::value(id));
    message_script boxes({2});
    click(*home->dw_1, "menu_name_1", 5);
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"关闭系统|睿岱川汽车美容管理系统V8.0是否确定退出?"}));
    EXPECT_TRUE(frame.valid());
    EXPECT_EQ(home->dw_2->dataobject(), "d_sys_module_1");
  }
  message_script boxes({2});
  click(*home->dw_1, "t_exit");
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(frame.valid());

  // Object names are compared lower-cased: the exit link spelled in capitals closes the frame too.
  set_edited_copy(*home->dw_1, "d_test_module_list_caps", [](forms::dw_definition& d) {
    for (auto& o : d.objects)
      if (o.name == "t_exit") o.name = "T_EXIT";
  });
  message_script caps({2});
  click(*home->dw_1, "T_EXIT");
  EXPECT_EQ(caps.summary(), (std::vector<std::string>{"关闭系统|睿岱川汽车美容管理系统V8.0是否确定退出?"}));
}

TEST_F(Home, VendorLinksOpenTheirPagesAndKeepTheModuleRowInView) {
  home->dw_1->set_row(4);
  home->dw_1->set_column("menu_name_2");
  click(*home->dw_1, "t_22");
  EXPECT_EQ(frame_test::browsed(1), (std::vector<std::string>{"http://vendor.example/product.asp"}));
  EXPECT_EQ(home->dw_1->get_row(), 4);
  EXPECT_EQ(home->dw_1->get_column_name(), "name");
}

// A fresh demo installation made by scripts/install-demo, with its shipped settings: the desktop's
// URL handler (xdg-open) is the test's recording one, found first in PATH.
class VendorLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = forms::testing::install_dir();
    frame_test::install_demo(dir);
    if (HasFatalFailure()) return;
    frame_test::record_url_handler();
    ASSERT_NO_FATAL_FAILURE(frame_test::connect_sqlca(dir / "vnkqxmr80demo.db"));
    frame_test::exec("UPDATE vn_qxqp_car_repair_xxtx SET io = 'f'");
  }
  void TearDown() override {
    forms::testing::close_all_windows();
    forms::testing::pump();
    forms::sqlca().disconnect();
  }
  // Opens the frame for the demo operator and clicks the links and the logo.
  void click_links() {
    frame_test::sign_in("0001", "演示员");
    auto frame = forms::open<w_main_navig_mr>();
    ASSERT_TRUE(frame.valid());
    auto home = forms::last_instance<w_back_splash_mr>();
    forms::testing::pump();
    for (const char* link : {"t_11", "t_22", "t_33", "t_44", "p_logo"}) click(*home->dw_1, link);
    forms::testing::close_all_windows();
  }
  std::filesystem::path dir;
};

TEST_F(VendorLinks, WithoutASiteEachLinkShowsTheSupportSentence) {
  forms::settings().reload();
  ASSERT_TRUE(forms::settings().file_found());
  ASSERT_EQ(forms::settings().web_site(), "");
  message_script boxes;
  click_links();
  const std::string sentence = "睿岱川汽车美容管理系统V8.0|" + forms::settings().support_contact();
  EXPECT_EQ(boxes.summary(), std::vector<std::string>(5, sentence));
  EXPECT_TRUE(frame_test::browsed(0, 300).empty());
}

TEST_F(VendorLinks, ASiteIsJoinedToEachPageByOneSlash) {
  for (const char* site : {"http://vendor.example", "http://vendor.example/"}) {
    SCOPED_TRACE(site);
    std::filesystem::remove(frame_test::browser_log());
    ASSERT_TRUE(forms::set_profile_string("repairdesk.ini", "web", "site", site));
    forms::settings().reload();
    message_script boxes;
    click_links();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(frame_test::browsed(5),
              (std::vector<std::string>{"http://vendor.example/", "http://vendor.example/",
                                        "http://vendor.example/contact_form.asp", "http://vendor.example/product.asp",
                                        "http://vendor.example/service.asp?keyno=119"}));
  }
}

TEST_F(Home, PicturePageOpensItsFunctionsByTagOrTextAfterTheGrantTest) {
  message_script boxes;
  click(*home->dw_2, "b_0107");  // a picture whose tag names 修理项目设置 (a sheet)
  ASSERT_EQ(windows_of("w_basic_car_repair_xiangmu_list_new").size(), 1u);
  forms::window* sheet = windows_of("w_basic_car_repair_xiangmu_list_new")[0];
  EXPECT_TRUE(sheet->is_sheet());
  EXPECT_EQ(sheet->parentwindow().get(), frame.get());
  EXPECT_EQ(sheet->title(), "修理项目设置");
  forms::close(sheet);  // it lies over the picture page
  click(*home->dw_2, "t_0108");  // a text without a tag: its text names the function (a window)
  ASSERT_EQ(windows_of("w_basic_car_otherfree_info_list").size(), 1u);
  EXPECT_FALSE(windows_of("w_basic_car_otherfree_info_list")[0]->is_sheet());
  click(*home->dw_2, "p_title");  // decorations are inert
  click(*home->dw_2, "p_bg");
  EXPECT_TRUE(boxes.shown().empty());

  // An object whose name holds "p_" after other letters is inert too, whatever its tag names.
  set_edited_copy(*home->dw_2, "d_test_page_top", [](forms::dw_definition& d) {
    for (auto& o : d.objects)
      if (o.name == "b_0601") o.name = "top_1";
  });
  click(*home->dw_2, "top_1");
  EXPECT_TRUE(windows_of("w_car_kucun_case_search").empty());
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Home, PicturePageRefusals) {
  frame_test::exec("UPDATE sys_purview_list SET vch_purviewname = '配件资料' WHERE ch_purviewno = '0126'");
  message_script boxes;
  click(*home->dw_2, "b_0126");
  click(*home->dw_1, "menu_name_1", 4);
  click(*home->dw_2, "b_0998");  // granted, but marked NONE
  open_as("0002", "收银员");
  click(*home->dw_1, "menu_name_1", 4);
  click(*home->dw_2, "b_0998");  // not granted: the refusal comes first
  EXPECT_EQ(boxes.summary(),
            (std::vector<std::string>{"睿岱川软件提示您|[配件信息设置]在数据库中对应的菜单可能不存在，如有必要请升级数据库！",
                                      "睿岱川汽车美容管理系统V8.0|此功能还没提供，请与软件商联系!!",
                                      "睿岱川汽车美容管理系统V8.0|您没有权限，不能打开!"}));
  EXPECT_TRUE(windows_of("w_basic_car_partinfo_list_new").empty());
}

TEST_F(Home, FunctionListOpensARowAfterItsOwnGrantTest) {
  message_script boxes;
  click(*home->dw_6, "name", 5);  // 库存查询, a sheet
  EXPECT_EQ(windows_of("w_car_kucun_case_search").size(), 1u);
  frame_test::exec("DELETE FROM sys_oper_purview WHERE vch_operID = '0001' AND ch_purviewno = '0126'");
  click(*home->dw_6, "name", 3);
  EXPECT_EQ(boxes.summary(),
            (std::vector<std::string>{"睿岱川汽车美容管理系统V8.0|您没有权限，不能打开，请在权限设置里面先授权!"}));
  EXPECT_TRUE(windows_of("w_basic_car_partinfo_list_new").empty());
  // A click outside the rows runs no statement.
  forms::sqlca().fail_next_statement("not to be reached");
  click(*home->dw_6, "t_head");
  long n = 0;
  EXPECT_EQ(forms::sqlca().select_into("SELECT count(*) FROM sys_purview_list", {n}), -1);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(Home, TipsOpenWithoutAGrantTestAndNoneShowsTheNotProvidedMessage) {
  message_script boxes;
  click(*home->dw_5, "t_title");  // the header: nothing
  click(*home->dw_5, "tip", 2);   // 快速开单: the quick-repair form, no box
  click(*home->dw_5, "tip", 3);   // 在线培训: NONE
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.summary().back(), "睿岱川汽车美容管理系统V8.0|此功能还没提供，请与软件商联系!!");
  // No grant is asked for a tip: even with the grant gone the listed tip opens.
  frame_test::exec("UPDATE sys_purview_list SET vch_window = 'w_frame_test_target' WHERE ch_purviewno = '0814'");
  frame_test::exec("DELETE FROM sys_oper_purview WHERE vch_operID = '0001' AND ch_purviewno = '0814'");
  home->dw_5->set_item(1, "window", forms::value("w_frame_test_target"));
  click(*home->dw_5, "tip", 1);
  EXPECT_EQ(windows_of("w_frame_test_target").size(), 1u);
}

TEST_F(Home, OpenTypesOfTheRoutine) {
  gs_organ = "ORG9";
  struct open_case {
    const char* window;
    const char* open_type;
    int result;
    bool sheet;
    bool parm;
  };
  const open_case cases[] = {
      {"w_frame_test_target", "EDIT", 1, false, false}, {"w_frame_test_target", "SHEE", 1, true, false},
      {"w_frame_test_target", "shee", 1, false, false}, {"w_frame_test_target", "ADD", 1, false, true},
      {"w_frame_test_target", "add", 1, false, false},  {"w_frame_test_target", "", 1, false, false},
      {"w_frame_test_target", "NONE", 1, false, false}, {"NONE", "SHEE", 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.open_type);
    for (forms::window* w : windows_of("w_frame_test_target")) forms::close(w);
    w_frame_test_target::received.clear();
    message_script boxes;
    EXPECT_EQ(repairdesk::open_function(c.window, c.open_type, *home, home->str_bw_open), c.result);
    if (c.result == 0) {
      EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"睿岱川汽车美容管理系统V8.0|此功能还没提供，请与软件商联系!!"}));
      EXPECT_TRUE(windows_of("w_frame_test_target").empty());
      continue;
    }
    ASSERT_EQ(windows_of("w_frame_test_target").size(), 1u);
    forms::window* w = windows_of("w_frame_test_target")[0];
    EXPECT_EQ(w->is_sheet(), c.sheet);
    if (c.sheet) {
      EXPECT_EQ(w->parentwindow().get(), frame.get());
    }
    ASSERT_EQ(w_frame_test_target::received.size(), 1u);
    const auto* parm = std::any_cast<str_bw_open>(&w_frame_test_target::received[0]);
    EXPECT_EQ(parm != nullptr, c.parm);
    if (parm) {
      EXPECT_EQ(parm->model, "NEW");
      EXPECT_EQ(parm->code, "");
      EXPECT_EQ(parm->organ, "ORG9");
    }
  }
  // The sheet's structure is rewritten before every "ADD" and gets nothing back.
  home->str_bw_open.code = "X";
  repairdesk::open_function("w_frame_test_target", "ADD", *home, home->str_bw_open);
  EXPECT_EQ(home->str_bw_open.code, "");
  EXPECT_EQ(home->str_bw_open.model, "NEW");
  gs_organ.clear();
}

TEST_F(Home, SelectByCodeClearsTheStringParameterAndRefusesAnUnknownCode) {
  frame_test::exec("UPDATE sys_purview_list SET vch_window = 'w_frame_test_target', ch_open_type = 'EDIT' WHERE ch_purviewno = '0108'");
  w_frame_test_target::strings.clear();
  forms::message().stringparm = "left over";
  message_script boxes;
  EXPECT_EQ(home->of_select_menufunction_center("0108"), 1);
  EXPECT_EQ(w_frame_test_target::strings, (std::vector<std::string>{""}));
  EXPECT_EQ(home->of_select_menufunction_center("0XYZ"), 0);
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"睿岱川汽车美容管理系统V8.0|您没有权限，不能打开!"}));

  // Opened from the function list, the window finds an empty string parameter as well: every open
  // starts with empty parameters unless the opener passes one.
  for (forms::window* w : windows_of("w_frame_test_target")) forms::close(w);
  w_frame_test_target::strings.clear();
  click(*home->dw_1, "menu_name_1", 1);
  home->dw_6->set_item(2, "window", forms::value("w_frame_test_target"));
  forms::message().stringparm = "left over";
  click(*home->dw_6, "name", 2);
  EXPECT_EQ(w_frame_test_target::strings, (std::vector<std::string>{""}));
}

TEST_F(Home, TopStripBordersFollowThePointerAndClicks) {
  forms::datawindow& dw = *home->dw_3;
  const forms::dw_definition& d = dw.engine().definition();
  auto over = [&](const char* name) {
    dw.trigger_event("ue_mousemoive", {forms::value(0), forms::value(0), forms::value(1),
                                       forms::to_value(forms::dwobject_named(d, name))});
  };
  auto press = [&](const char* name) {
    dw.trigger_event("clicked", {forms::value(0), forms::value(0), forms::value(1),
                                 forms::to_value(forms::dwobject_named(d, name))});
  };
  auto border = [&](const char* name) { return dw.describe(std::string(name) + ".Border"); };
  over("p_3");
  over("p_5");
  EXPECT_EQ(border("p_3"), "0");
  EXPECT_EQ(border("p_5"), "1");
  EXPECT_EQ(home->is_old, "p_5");
  press("p_5");
  over("p_5");  // unchanged: the lowered border stays while the pointer stays
  EXPECT_EQ(border("p_5"), "5");
  over("top");  // the strip's background: the border goes
  EXPECT_EQ(border("p_5"), "0");
  EXPECT_EQ(home->is_old, "");
  press("logo");  // a picture whose name begins with l: nothing
  EXPECT_EQ(border("logo"), "0");

  // A bitmap outside p_1 to p_10 takes the lowered border from a click, and the hover never
  // resets it.
  set_edited_copy(dw, "d_test_top_p12", [](forms::dw_definition& def) {
    forms::dw_drawn p12 = *def.find_object("p_10");
    p12.name = "p_12";
    p12.geo.x += 400;
    def.objects.push_back(p12);
  });
  const forms::dw_definition& d12 = dw.engine().definition();
  auto over12 = [&](const char* name) {
    dw.trigger_event("ue_mousemoive", {forms::value(0), forms::value(0), forms::value(1),
                                       forms::to_value(forms::dwobject_named(d12, name))});
  };
  dw.trigger_event("clicked", {forms::value(0), forms::value(0), forms::value(1),
                               forms::to_value(forms::dwobject_named(d12, "p_12"))});
  EXPECT_EQ(border("p_12"), "5");
  over12("p_12");
  over12("p_3");
  over12("top");
  EXPECT_EQ(border("p_12"), "5");
  EXPECT_EQ(border("p_3"), "0");
}

TEST_F(Home, ResizeLaysThePanelsOutByTheSheetsSize) {
  home->resize(5200, 2600);
  forms::testing::pump();
  const int W = home->workspacewidth(), H = home->workspaceheight();
  EXPECT_EQ(home->dw_3->width(), W - 10);
  EXPECT_EQ(home->dw_4->x(), home->dw_3->x() + home->dw_3->width() - home->dw_4->width());
  EXPECT_EQ(home->dw_2->width(), home->dw_4->x() - home->dw_2->x());
  EXPECT_EQ(home->dw_1->width(), W);
  EXPECT_EQ(home->dw_5->x(), W - home->dw_5->width() - 100);
  EXPECT_EQ(home->dw_5->height(), H - home->dw_5->y() - 250);
  EXPECT_EQ(home->dw_5->describe("rr_1.height"), std::to_string(home->dw_5->height() - 13));
  EXPECT_EQ(home->dw_5->describe("p_3.x"), std::to_string(home->dw_5->width() - 2076));
  EXPECT_EQ(home->dw_1->height(), H);
  EXPECT_EQ(home->dw_1->describe("p_1.height"), std::to_string(H));
  // The rest keeps its design.
  EXPECT_EQ(home->dw_6->x(), 1417);
  EXPECT_EQ(home->dw_6->y(), 2192);
  EXPECT_EQ(home->dw_6->width(), 3899);
  EXPECT_EQ(home->dw_2->y(), 596);
  EXPECT_EQ(home->dw_2->height(), 1548);
  EXPECT_EQ(home->dw_5->y(), 620);
}

TEST_F(Home, TheTipsPanelLeavesThePageAndTheFunctionListClearOnSmallScreens) {
  auto right = [](forms::datawindow& dw, const std::string& object) {
    return std::stoi(dw.describe(object + ".x")) + std::stoi(dw.describe(object + ".width"));
  };
  // The header bar ends where the panel ends, whatever the list's width.
  EXPECT_EQ(right(*home->dw_5, "p_3"), right(*home->dw_5, "rr_1"));
  for (int screen_width : {1024, 1280}) {
    SCOPED_TRACE(screen_width);
    home->resize(forms::pixel_to_unit_x(screen_width) - 20, 2600);
    forms::testing::pump();
    const int tips = home->dw_5->x();
    EXPECT_EQ(right(*home->dw_5, "p_3"), right(*home->dw_5, "rr_1"));
    EXPECT_LT(home->dw_6->x() + right(*home->dw_6, "rr_frame"), tips);
    for (int module = 1; module <= 4; ++module) {
      home->of_selectmodule(module);
      for (const auto& o : home->dw_2->engine().definition().objects) {
        if (!o.name.starts_with("p_")) {
          EXPECT_LT(home->dw_2->x() + o.geo.x + o.geo.width, tips) << home->dw_2->dataobject() << "." << o.name;
        }
      }
    }
  }
}

TEST_F(Home, StaysBehindTheWorkSheetsWhenActivated) {
  auto sheet = forms::open_sheet("w_frame_test_target", *frame, 8, forms::arrange_open::original);
  ASSERT_TRUE(sheet.valid());
  home->trigger_event("activate");
  EXPECT_FALSE(home->bringtotop());
}

}  // namespace
