#pragma once
// Lines of an order: numbered and plain insertion, confirmed deletion with renumbering, parts from
// the catalogue and from stock, the automatic new line at the end of a grid, the line menu.
// Deletions stay pending in the grid until the form's save writes them.
#include <functional>
#include <string>
#include <vector>

#include "appcore/globals/structures.h"
#include "repairdesk/orderform/order_grids.h"

namespace forms {
class control;
}

namespace orderform {

// ue_insertdw2 … 4: accepts the grid's edit (refused: 1, nothing added); no header row: -1;
// appends a line numbered one after the last line (1 when the grid had no current row; no number
// after an unnumbered last line), with yw_code = the header's jsd_id and, when given, the date
// column set to today; abswitch leaves it not modified. 1.
int insert_numbered_line(const grid& lines, const grid& header, bool abswitch, const std::string& today_column = {});
// ue_wxxm_addrow, ue_qtfy_addrow: an empty line at the end.
long plain_add_line(const grid& lines);

// The confirmed deletion of the current line: asks the question ("删除确认...", Yes the default);
// on Yes deletes the line and, with renumber, lowers the number of every line after it by 1.
// Nothing is written to the database. 1 deleted, 0 not (no current line, or No).
int delete_line(const grid& lines, const std::string& question, bool renumber);

// The automatic new line: after an edit of `trigger_column` on the last row (parts and fees) a
// blank line is appended; true when it was.
bool append_on_last_row(const grid& lines, const std::string& edited_column, const std::string& trigger_column);
// After an edit in the last column of the last row a blank line is appended and the cursor moves to
// `first_column` of it; true (the event then returns 1) when it did.
bool append_after_last_column(const grid& lines, const std::string& first_column);

// ue_wxmx_delrow: the current line deleted, no question, no renumbering (pending until the save).
void delete_current_line(const grid& lines);
// wg_date of the first item line := now, whole seconds (the items grid's constructor).
void stamp_first_work_date(const grid& items);

// ---- The parts requisition (添加领料) ----
// The header's current row is checked in order: "请先录入车牌号后再选择添加配件信息", "请先录入车主名称
// 后再选择添加配件信息", "请先录入维修单号" ("提示"). With pending changes in `counted` the user is
// asked "您已修改或录入新的数据，您需要保存吗？" ("操作提示", No the default): No ends, Yes runs `save`,
// which must store the order (1), so the requisition books its parts on a stored order, under the
// number the save gave it. w_wtd_repair_wxll_main_kx then opens with the plate, owner, number and
// flag "M" in istr_select; closed with "M", the parts grid is read again and `after_reread` runs (the
// form's ue_sum: the new parts count in the totals). True when the parts were read again.
bool requisition(const order_grids& g, str_select& istr_select, const std::vector<int>& counted,
                 const std::function<long()>& save, const std::function<void()>& after_reread);

// ---- Parts from the catalogue and from stock ----
struct catalogue_rule {
  std::string name_column = "配件名称";  // the settlement and reception forms; 配件名称规格 in quick repair
  bool model = false;                    // the reception form also takes 所属车型 into cx
};
// One line per code, each inserted at the top (the last code ends first): pjbm, pjmc (empty for
// none), dw, sl = 1, ssj (0 for none), cb, je = ssj, and cx with `model`. A code the catalogue does
// not hold is skipped. The number of lines added; the grid gets the focus when any was.
int add_catalogue_parts(const grid& parts, const std::vector<std::string>& codes, forms::transaction& t,
                        const catalogue_rule& rule);
// The stock picker's lines: the current line is deleted once, then one line per code is appended
// with pjbm, pjmc, ck, dw (empty texts for none) and ssj = xsj (0 for none); the grid gets the focus
// in pjbm. A code the stock table does not hold is skipped. The number of lines added.
int add_stock_parts(const grid& parts, const std::vector<std::string>& codes, forms::transaction& t);

// Opens a picker with the text parameter and gives back the codes of the str_select it returns (none
// when it returns nothing).
std::vector<std::string> pick_codes(const std::string& picker_class, const std::string& parm);

// The line menu of a grid on a tab page: a new m_operate whose submenu `submenu` pops up at the
// grid's pointer position plus the tab control's position, `y_offset` lower (window layout units).
void pop_line_menu(const forms::control& lines, const forms::control& tab, const std::string& submenu, int y_offset);

}  // namespace orderform
