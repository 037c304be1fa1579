/*
 * Gives each test a freshly filled definition registry and an open window with an empty control,
 * then lets the test choose what the control displays. The fixture's setup registers the three
 * JSON definitions, opens the host and activates it; a test then calls show() with a definition's
 * name to bind it and move the focus there. The order matters, because show() looks up by name
 * what setup registered. The rows are written into the JSON, so nothing here connects to a
 * database. Teardown closes the windows and empties the registry again, which keeps one test's
 * state out of the next.
 */
#pragma once
// Definitions and a host window shared by the DataWindow control's tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/dw/definition.h"
#include "forms/dwui/datawindow.h"
#include "forms/dwui/dw_view.h"
#include "forms/testing/dwui_testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace dwuitest {

// A grid with every edit style, rows of its own (no database needed).
inline const char* grid_object = R"js({
  "name": "d_t_grid",
  "style": "grid",
  "columns": [
    {"name": "code", "type": "char(10)", "header": "编码", "x": 10, "y": 4, "width": 300, "height": 64, "tab_order": 10,
     "edit": {"style": "edit", "limit": 6, "case": "upper"}},
    {"name": "name", "type": "char(40)", "header": "名称", "x": 320, "y": 4, "width": 600, "height": 64, "tab_order": 20},
    {"name": "price", "type": "decimal(2)", "header": "单价", "x": 930, "y": 4, "width": 300, "height": 64, "tab_order": 30,
     "format": "#,##0.00", "alignment": "right"},
    {"name": "made", "type": "date", "header": "日期", "x": 1240, "y": 4, "width": 360, "height": 64, "tab_order": 40},
    {"name": "kind", "type": "char(10)", "header": "性质", "x": 1610, "y": 4, "width": 300, "height": 64, "tab_order": 50,
     "edit": {"style": "ddlb", "values": [{"display": "保险", "data": "BX"}, {"display": "三包", "data": "SB"}]}},
    {"name": "cz", "type": "char(20)", "header": "车主", "x": 1920, "y": 4, "width": 400, "height": 64, "tab_order": 60,
     "edit": {"style": "dddw", "name": "d_t_owner", "display": "mc", "data": "mc", "allow_edit": true, "width": 700, "lines": 6}},
    {"name": "done", "type": "char(1)", "header": "完工", "x": 2330, "y": 4, "width": 200, "height": 64, "tab_order": 70,
     "edit": {"style": "checkbox", "on": "Y", "off": "N"}},
    {"name": "memo", "type": "char(40)", "header": "备注", "x": 2540, "y": 4, "width": 600, "height": 64, "tab_order": 0}
  ],
  "objects": [
    {"type": "text", "name": "code_t", "text": "编码", "band": "header", "x": 10, "y": 4, "width": 300, "height": 64},
    {"type": "text", "name": "name_t", "text": "名称", "band": "header", "x": 320, "y": 4, "width": 600, "height": 64}
  ],
  "bands": {"header": 72, "detail": 72},
  "rows": [
    ["A01", "前轮胎更换", "12.50", "2024-03-05", "BX", "张三", "N", "一"],
    ["A02", "机油", "35.5", "2024-01-01", "SB", "李四", "Y", "二"],
    ["A03", "雨刮", "8", null, null, null, "N", "三"],
    ["A04", "刹车片", "120", "2023-12-31", "BX", "王五", "N", "四"],
    ["A05", "火花塞", "30", "2024-02-02", null, null, "N", "五"],
    ["A06", "空滤", "45", "2024-02-03", null, null, "N", "六"],
    ["A07", "冷却液", "60", "2024-02-04", null, null, "N", "七"],
    ["A08", "轮胎", "400", "2024-02-05", null, null, "N", "八"],
    ["A09", "灯泡", "15", "2024-02-06", null, null, "N", "九"],
    ["A10", "玻璃水", "10", "2024-02-07", null, null, "N", "十"]
  ]
})js";

// The owners' drop-down list (rows of its own).
inline const char* owner_object = R"js({
  "name": "d_t_owner",
  "style": "grid",
  "columns": [
    {"name": "mc", "type": "char(20)", "header": "车主", "x": 10, "y": 4, "width": 400, "height": 64},
    {"name": "pycode", "type": "char(10)", "header": "拼音", "x": 420, "y": 4, "width": 250, "height": 64}
  ],
  "bands": {"header": 72, "detail": 72},
  "rows": [["张三", "ZS"], ["李四", "LS"], ["张无忌", "ZWJ"], ["王五", "WW"], ["赵六", "ZL"]]
})js";

// A free-form page: header objects, a row with texts, a picture, a button, a footer.
inline const char* free_object = R"js({
  "name": "d_t_free",
  "style": "freeform",
  "columns": [
    {"name": "module_id", "type": "char(10)", "x": 40, "y": 20, "width": 400, "height": 64, "tab_order": 0},
    {"name": "name", "type": "char(40)", "x": 460, "y": 20, "width": 800, "height": 64, "tab_order": 10,
     "font": {"face": "宋体", "height": -12, "bold": true}}
  ],
  "computed": [
    {"name": "pos_no", "expression": "getrow()", "x": 1300, "y": 20, "width": 200, "height": 64, "alignment": "center"}
  ],
  "objects": [
    {"type": "roundrectangle", "name": "rr_1", "band": "header", "x": 20, "y": 8, "width": 1900, "height": 160,
     "color": "8388608", "background": "15780518", "corner": 60},
    {"type": "text", "name": "t_title", "text": "汽车美容快修系统", "band": "header", "x": 60, "y": 40, "width": 1000, "height": 80,
     "background": "553648127", "font": {"face": "楷体_GB2312", "height": -18, "bold": true}},
    {"type": "bitmap", "name": "p_logo", "filename": "resvnpic\\logo.bmp", "band": "header", "x": 1500, "y": 24, "width": 300, "height": 128},
    {"type": "bitmap", "name": "p_missing", "filename": "resvnpic\\none.bmp", "band": "header", "x": 1200, "y": 24, "width": 200, "height": 128},
    {"type": "text", "name": "menu_name_1", "text": "维修接待", "band": "detail", "x": 40, "y": 100, "width": 500, "height": 64,
     "color": {"value": "0", "expression": "IF(getrow() = CurrentRow(), RGB(0,0,255), RGB(126,121,218))"}},
    {"type": "button", "name": "b_go", "text": "打开", "band": "detail", "x": 1600, "y": 20, "width": 300, "height": 80},
    {"type": "line", "name": "l_1", "band": "detail", "x": 20, "y": 190, "x2": 1900, "y2": 190, "color": "12632256"},
    {"type": "rectangle", "name": "r_box", "band": "detail", "x": 1560, "y": 110, "width": 360, "height": 60, "color": "0",
     "background": "553648127"},
    {"type": "text", "name": "t_exit", "text": "退出系统", "band": "footer", "x": 40, "y": 8, "width": 400, "height": 64,
     "border": "1"}
  ],
  "bands": {"header": 180, "detail": 200, "footer": 80},
  "rows": [["01", "维修接待"], ["02", "结算出厂"], ["EXIT", "退出"]]
})js";

// Returns void because ASSERT_TRUE leaves the function with a plain return. That return ends only
// this function, so a caller has to check HasFatalFailure() before relying on the definitions.
inline void register_objects() {
  // The registry is shared by the whole process; clearing it first means definitions registered by
  // an earlier test cannot mix with these three.
  forms::clear_dw_registry();
  std::string err;
  // A drop-down child before its parent.
  for (const char* o : {owner_object, grid_object, free_object}) ASSERT_TRUE(forms::register_dw_definition(o, &err)) << err;
}

// The datawindow is smaller than the grid's content, taking both in the same units: a header of 72
// plus ten rows of 72 makes 792 against a height of 700, and the last column ends at 2540 + 600 =
// 3140 against a width of 2000. Changing the size or the number of rows changes what is in view.
class w_dw_host : public forms::window {
  FORMS_CLASS(w_dw_host, forms::window)

 public:
  forms::datawindow* dw_1;
  forms::singlelineedit* sle_1;
  w_dw_host() {
    resize(3000, 1400);
    set_title("测试");
    dw_1 = add<forms::datawindow>("dw_1", 100, 100, 2000, 700);
    dw_1->set_taborder(10);
    // A second control that can take the focus, so it can leave dw_1. It starts at 1250, well
    // below the datawindow's bottom edge at 800, and the two do not overlap.
    sle_1 = add<forms::singlelineedit>("sle_1", 100, 1250, 600, 84);
    sle_1->set_taborder(20);
  }
};

// Opens the host window with an object in dw_1 and the focus on it.
class host_test : public ::testing::Test {
 protected:
  // When an assertion here fails, GoogleTest skips the test body but still runs TearDown, so
  // teardown must cope with a window that was never opened.
  void SetUp() override {
    register_objects();
    if (HasFatalFailure()) return;
    w = forms::open<w_dw_host>();
    ASSERT_TRUE(w);
    w->widget()->activateWindow();
    // activateWindow() only asks the window system, which may answer late or not at all. Setting
    // Qt's active window directly lets the later setfocus() take effect without waiting for it.
    QApplication::setActiveWindow(w->widget());
    dw = w->dw_1;
  }
  void TearDown() override {
    // Windows close first and the pump handles the events this leaves queued, so the definitions
    // are removed only after that work is done.
    forms::testing::close_all_windows();
    forms::testing::pump();
    forms::clear_dw_registry();
  }
  // Takes a registered name such as "d_t_grid", not the JSON text. A failed assertion returns from
  // show() alone; the test body carries on unless it checks HasFatalFailure().
  void show(const char* object) {
    ASSERT_EQ(dw->set_dataobject(object), 1);
    dw->setfocus();
    forms::testing::pump();
  }

 public:
  forms::ref<w_dw_host> w;
  // Shortcut to w->dw_1, not owned here. It stays null if setup stops before its last line.
  forms::datawindow* dw = nullptr;
};

// Keeps a file for people to look at, in REPAIRDESK_SHOT_DIR when it is set.
inline void keep(const std::filesystem::path& file) {
  // Without the variable nothing is copied, so ordinary runs leave no files behind.
  if (const char* dir = std::getenv("REPAIRDESK_SHOT_DIR")) {
    std::filesystem::create_directories(dir);
    // Only the file name is kept: a/b/grid.png lands as grid.png in the target directory. Two
    // files of the same name therefore overwrite each other, and a repeated run replaces its
    // earlier copies. A failed copy throws, which fails the test.
    std::filesystem::copy_file(file, std::filesystem::path(dir) / file.filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

inline std::string dwo_name(const forms::value& dwo) { return forms::dwobject_of(dwo).name; }

}  // namespace dwuitest
