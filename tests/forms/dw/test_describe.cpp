// Describe and modify: the property paths the forms read and set.
#include <gtest/gtest.h>

#include "dw_fixtures.h"

using namespace forms;

namespace {

// Shared by all tests of the fixture, with one column per edit style and one object per kind, so
// that each path has something to answer. yw_code names no band and has to answer detail. The raw
// string leaves JSON's own escapes in place: the doubled backslash in filename becomes one when
// the JSON is read. Values here are repeated as expected answers below, so the two change
// together.
const char* header_object = R"js({
  "name": "d_t_header",
  "style": "freeform",
  "select": "SELECT yw_code, cc_date, yw_date, cz FROM t WHERE yw_code LIKE :a1",
  "arguments": ["a1"],
  "columns": [
    {"name": "yw_code", "type": "char(20)", "x": 120, "y": 8, "width": 400, "height": 64, "tab_order": 10},
    {"name": "cc_date", "type": "date", "edit": {"style": "ddlb"}, "x": 530, "y": 8, "width": 300, "height": 64, "tab_order": 20},
    {"name": "yw_date", "type": "datetime", "edit": {"style": "editmask", "mask": "yyyy-mm-dd hh:mm"}, "format": "yyyy-mm-dd hh:mm:ss", "x": 840, "y": 8, "width": 420, "height": 64},
    {"name": "cz", "type": "char(40)", "band": "header", "edit": {"style": "dddw", "name": "dddw_customer_owner", "display": "mc", "data": "mc"}, "x": 1270, "y": 80, "width": 500, "height": 60, "protect": "1"}
  ],
  "computed": [{"name": "sumcb", "expression": "sum(0 for all)", "band": "summary", "x": 10, "y": 4, "width": 200, "height": 60}],
  "objects": [
    {"type": "text", "name": "t_fk", "text": "已付款", "visible": "0", "band": "header", "x": 10, "y": 10, "width": 200, "height": 60, "tag": "paid"},
    {"type": "bitmap", "name": "p_3", "filename": "resvnpic\\win\\bg_back1.gif", "x": 100, "y": 0, "width": 300, "height": 200},
    {"type": "roundrectangle", "name": "rr_1", "x": 0, "y": 0, "width": 500, "height": 300, "corner": 40},
    {"type": "text", "name": "t_func1", "text": "开单", "tag": "w_open", "color": "0", "border": "0"},
    {"type": "line", "name": "l_1", "x": 0, "y": 70, "x2": 900, "y2": 70}
  ],
  "update": {"table": "t", "where": "key_modified", "key": ["yw_code"]},
  "bands": {"header": 150, "detail": 220, "summary": 70, "footer": 10, "groups": [{"by": ["cz"], "header": 40, "trailer": 50}]},
  "print": {"paper": "A4", "orientation": "landscape", "margins": {"left": 110, "top": 96, "right": 100, "bottom": 90}, "title": "结算单"}
})js";

// Each test gets a new fixture object and with it a freshly created ds, so what one test modifies
// does not reach the next.
class describe_test : public ::testing::Test {
 protected:
  // The child is registered before the object whose cz column names it. A failed ASSERT in here
  // keeps the test body from running on a half-made object.
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(register_dw_definition(R"js({"name": "dddw_customer_owner", "columns": [{"name": "mc", "type": "char(40)"}]})js", &err))
        << err;
    ASSERT_EQ(ds.create(header_object, err), 1) << err;
  }
  // Runs after failed tests too, so the next SetUp registers its child in an empty registry.
  void TearDown() override { clear_dw_registry(); }
  datastore ds;
};

// Paths are asked in mixed case on purpose, since the lookup ignores case. Answers are always
// text, and some are codes instead of the word in the definition: key_modified answers "2" and
// landscape answers "1".
TEST_F(describe_test, every_path_the_forms_read) {
  // There is no window in this test, so the scroll position and the first and last visible row are
  // set by hand; 312, 4 and 17 come back in the cases below.
  ds.set_view_state(312, 4, 17);
  struct c {
    const char* path;
    const char* answer;
  } cases[] = {
      {"cc_date.Edit.Style", "ddlb"},
      {"yw_code.edit.style", "edit"},
      {"cz.Edit.Style", "dddw"},
      {"yw_date.edit.style", "editmask"},
      {"cc_date.ColType", "date"},
      {"yw_date.coltype", "datetime"},
      {"yw_code.coltype", "char(20)"},
      {"DataWindow.HorizontalScrollPosition", "312"},
      {"datawindow.firstrowonpage", "4"},
      {"datawindow.lastrowonpage", "17"},
      {"yw_code.x", "120"},
      {"yw_code.width", "400"},
      {"yw_code.Y", "8"},
      {"yw_code.Height", "64"},
      {"yw_code.band", "detail"},
      {"cz.band", "header"},
      {"cz.height", "60"},
      {"DataWindow.Detail.Height", "220"},
      {"DataWindow.Header.Height", "150"},
      {"datawindow.summary.height", "70"},
      {"datawindow.footer.height", "10"},
      {"datawindow.header.1.height", "40"},
      {"datawindow.trailer.1.height", "50"},
      {"datawindow.column.count", "4"},
      {"datawindow.readonly", "no"},
      {"DataWindow.Table.Select", "SELECT yw_code, cc_date, yw_date, cz FROM t WHERE yw_code LIKE :a1"},
      {"datawindow.table.updatetable", "t"},
      {"datawindow.table.updatewhere", "2"},
      {"datawindow.print.orientation", "1"},
      {"datawindow.print.margin.left", "110"},
      {"datawindow.print.paper.size", "A4"},
      {"datawindow.print.documentname", "结算单"},
      {"t_fk.visible", "0"},
      {"t_fk.text", "已付款"},
      {"t_fk.tag", "paid"},
      {"t_fk.type", "text"},
      {"p_3.type", "bitmap"},
      {"p_3.filename", "resvnpic\\win\\bg_back1.gif"},
      {"rr_1.type", "roundrectangle"},
      {"rr_1.height", "300"},
      {"t_func1.tag", "w_open"},
      {"t_func1.text", "开单"},
      {"t_func1.border", "0"},
      {"l_1.y2", "70"},
      {"cz.dddw.name", "dddw_customer_owner"},
      {"cz.dddw.displaycolumn", "mc"},
      {"cz.protect", "1"},
      {"yw_date.format", "yyyy-mm-dd hh:mm:ss"},
      {"yw_date.editmask.mask", "yyyy-mm-dd hh:mm"},
      {"yw_code.tabsequence", "10"},
      {"yw_code.id", "1"},
      {"cz.type", "column"},
      {"sumcb.type", "compute"},
      {"sumcb.expression", "sum(0 for all)"},
      {"sumcb.band", "summary"},
      // Unknown objects and properties answer "!".
      {"nosuch.x", "!"},
      {"yw_code.nosuch", "!"},
      {"t_fk.coltype", "!"},
      {"datawindow.nosuch", "!"},
      {"yw_code", "!"},
      {".Border", "!"},
      {"t_missing.text", "!"},
  };
  for (const auto& k : cases) EXPECT_EQ(ds.describe(k.path), k.answer) << k.path;
  // One answer per path, in the order asked and separated by line breaks. The unknown object puts
  // "!" in its own place and does not disturb the others.
  EXPECT_EQ(ds.describe("yw_code.x yw_code.y nosuch.x"), "120\n8\n!");
}

// Covers the small language of modify: several assignments in one text, quoted and bare values,
// and the escapes. In a quoted value ~' gives a quote, and ~t gives a tab that separates the fixed
// value from its expression, which is how describe shows it again.
TEST_F(describe_test, modify_sets_properties_and_reports_bad_ones) {
  // An empty error_part means that modify must return an empty text. path is read afterwards in
  // every case; for a refused change, answer is the value from header_object.
  struct c {
    std::string text, error_part, path, answer;
  } cases[] = {
      {"rr_1.height = 720", "", "rr_1.height", "720"},
      {"p_3.x = 64", "", "p_3.x", "64"},
      {"p_1.height='120'", "", "p_1.height", "!"},  // no such object: nothing happens
      {"p_3.height='120'", "", "p_3.height", "120"},
      {".Border='0'", "", "t_func1.border", "0"},
      {"t_func1.Border='5'", "", "t_func1.border", "5"},
      {"t_func1.color=16711680", "", "t_func1.color", "16711680"},
      {"t_func1.text='当前位置：开单'", "", "t_func1.text", "当前位置：开单"},
      {"t_fk.Visible=1", "", "t_fk.visible", "1"},
      {"DataWindow.ReadOnly=Yes", "", "datawindow.readonly", "yes"},
      {"DataWindow.ReadOnly='NO'", "", "datawindow.readonly", "no"},
      {"datawindow.detail.height=300", "", "datawindow.detail.height", "300"},
      {"t_func1.text='O~'Brien'", "", "t_func1.text", "O'Brien"},
      {"t_func1.color='0~tIF(getrow() = CurrentRow(), RGB(0, 0, 255), RGB(126, 121, 218))'", "", "t_func1.color",
       "0\tIF(getrow() = CurrentRow(), RGB(0, 0, 255), RGB(126, 121, 218))"},
      {"rr_1.height=720 p_3.x=30", "", "p_3.x", "30"},
      {"rr_1.height=abc", "invalid value", "rr_1.height", "300"},
      {"t_func1.color='0~tIF(nosuch = 1, 1, 2)'", "unknown column", "t_func1.color", "0"},
      {"t_func1.nosuch=1", "unknown property", "t_func1.text", "开单"},
      {"rr_1.height", "incorrect syntax", "rr_1.height", "300"},
      {"t_func1.text='open", "unterminated", "t_func1.text", "开单"},
      {"datawindow.readonly=maybe", "invalid value", "datawindow.readonly", "no"},
      {"sumcb.expression='sum(nosuch for all)'", "unknown column", "sumcb.expression", "sum(0 for all)"},
  };
  for (const auto& k : cases) {
    // Cases change the same properties: one sets rr_1.height to 720 and a later one expects the
    // original 300, so each needs a new object.
    datastore d;
    std::string err;
    // Works because SetUp has already registered the drop-down child of cz.
    ASSERT_EQ(d.create(header_object, err), 1);
    std::string r = d.modify(k.text);
    // Success is the empty text, not a number. An object that does not exist also counts as
    // success, as the p_1 case shows, while an unknown property of an existing object is an error.
    if (k.error_part.empty()) {
      EXPECT_EQ(r, "") << k.text;
    } else {
      EXPECT_NE(r.find(k.error_part), std::string::npos) << k.text << " → " << r;
    }
    // Checked after refusals as well: a change that is reported as bad must leave the old value,
    // so rr_1.height=abc still answers 300.
    EXPECT_EQ(d.describe(k.path), k.answer) << k.text;
  }
}

// set_property takes the value as a separate argument, so there is nothing to quote or unescape.
// The same ~t that modify turns into a tab stays two characters here.
TEST_F(describe_test, dot_notation_takes_the_value_literally) {
  EXPECT_EQ(ds.set_property("t_func1.text", "ID：O'Brien ~t 1"), "");
  EXPECT_EQ(ds.get_property("t_func1.text"), "ID：O'Brien ~t 1");
  EXPECT_EQ(ds.set_property("t_fk.Visible", "1"), "");
  // The property was set as Visible and is read as visible, so case does not matter on this way
  // either.
  EXPECT_EQ(ds.get_property("t_fk.visible"), "1");
  // A missing object is passed over without a message, the same as in modify.
  EXPECT_EQ(ds.set_property("t_nosuch.text", "x"), "");
}

// Follows the way a form extends its query: read the SELECT, add a condition, write it back whole.
TEST_F(describe_test, a_replaced_select_is_kept_with_its_suffix) {
  std::string select = ds.describe("datawindow.table.select");
  // The suffix is full of single quotes, so the value is put in double quotes below and none of
  // them needs an escape.
  std::string suffix = " and VN_qxqp_wtd_repair_main.zt ='是'  and VN_qxqp_wtd_repair_main.djzt <> '完工已结算'";
  EXPECT_EQ(ds.modify("DataWindow.Table.Select=\"" + select + suffix + "\""), "");
  EXPECT_EQ(ds.describe("DataWindow.Table.Select"), select + suffix);
  // The definition held by the store must have the new text too, not only the answer of describe.
  EXPECT_EQ(ds.definition().select, select + suffix);
}

}  // namespace
