/*
 * Builds a working edit window from a maint_table description: the constructor generates and
 * registers the DataWindow objects, then creates the controls and attaches their scripts. Rows
 * come in through of_retrieve, which uses the parent value in scope_value_, puts the search in
 * search_text_ back in force and makes the rows read the baseline for later changes. Choosing
 * another parent or refreshing first goes through ask_to_keep_edits, because of_retrieve itself
 * discards edits without a question. Typed values pass the itemchanged script, where a
 * descendant's rule comes before the editor's own handling. Database errors are caught in dberror_
 * and reported by the method that started the work.
 */
#include "repairdesk/maintenance/w_table_editor.h"

#include <algorithm>
#include <stdexcept>

#include "appcore/globals/f_get_py.h"
#include "forms/core/message.h"
#include "forms/core/text.h"
#include "forms/dw/dwobject.h"
#include "forms/dw/expression.h"
#include "forms/sql/transaction.h"
#include "forms/ui/messagebox.h"
#include "repairdesk/orderform/commands.h"


namespace {

using forms::value;

// rd_new: 0 on the rows read, 1 on rows inserted here until they are stored. It keeps the key
// columns of stored rows from being typed over and new rows in view while the search narrows.
constexpr const char* new_flag = "rd_new";

constexpr int top_row_y = 200;  // the search row under the button bar (180 high)
constexpr int grid_y = 310;
constexpr int margin = 20;
constexpr int status_height = 64;
constexpr int note_height = 120;  // two lines

// The pinyin initials kept in a code column (upper case, as the lists search them).
std::string pinyin(const std::optional<std::string>& text) { return forms::upper(f_get_py(text)).substr(0, 20); }

}  // namespace

// The class name and the description come as arguments because a descendant's overrides cannot be
// reached while this base constructor runs.
w_table_editor::w_table_editor(std::string class_name, maint_table description)
    : class_name_(std::move(class_name)), table_(std::move(description)) {
  set_title(table_.title);
  resize(table_.width, table_.height);
  // Only the user's edits reach the grid: what it has to store is what closing asks about.
  of_count_pending_changes();

  // The objects of the description, the lookups first (the main object names them).
  auto defs = of_definitions(class_name_, table_);
  // of_definitions puts the main object at the front, so walking backwards registers the lookups
  // before it. A definition that does not register is a mistake in the description, hence the
  // exception instead of a message to the user.
  for (auto it = defs.rbegin(); it != defs.rend(); ++it) {
    std::string err;
    if (!forms::register_dw_definition(it->second.to_json(), &err))
      throw std::logic_error("the maintenance object " + it->first + " is not valid: " + err);
  }

  // Building waits for this event, so that a descendant's constructor can still add its buttons
  // after this one has finished.
  dw_button->script("constructor", [this] { build_toolbar(); });

  int x = margin;
  if (table_.scope) {
    st_scope = add<forms::statictext>("st_scope", x, top_row_y + 12, 220, 64);
    st_scope->set_text(table_.scope->label);
    st_scope->set_textalign(forms::alignment::right);
    ddlb_scope = add<forms::dropdownlistbox>("ddlb_scope", x + 230, top_row_y, 1200, 600);
    ddlb_scope->set_allowedit(true);
    ddlb_scope->set_vscrollbar(true);
    ddlb_scope->set_taborder(5);
    // The list counts from 1 and scope_items_ from 0: index 1 is scope_items_[0]. The range test
    // drops an index that stands for no item.
    ddlb_scope->script("selectionchanged", [this](int index) {
      if (index >= 1 && index <= static_cast<int>(scope_items_.size()))
        of_set_scope(scope_items_[static_cast<std::size_t>(index - 1)].first);
    });
    ddlb_scope->script("modified", [this] {
      // A value typed in: the card number itself, or the text of an item.
      const std::string typed = forms::trim(ddlb_scope->text());
      if (typed.empty()) return;
      // The text of an item is tried first. What matches none goes on as a value, and of_set_scope
      // reports it if the list does not hold it.
      for (const auto& [v, text] : scope_items_)
        if (text == typed) {
          of_set_scope(v);
          return;
        }
      of_set_scope(typed);
    });
    x += 1480;
  }
  st_find = add<forms::statictext>("st_find", x, top_row_y + 12, 200, 64);
  st_find->set_text("查找：");
  st_find->set_textalign(forms::alignment::right);
  sle_find = add<uo_search_edit>("sle_find", x + 210, top_row_y, 1000, 88);
  sle_find->set_taborder(10);
  sle_find->script("editchanged", [this](std::string text) { of_search(text); });
  st_count = add<forms::statictext>("st_count", x + 1240, top_row_y + 12, 900, 64);
  // Without search columns the box would have nothing to look in, so the row count takes its
  // place.
  if (table_.search.empty()) {
    st_find->set_visible(false);
    sle_find->set_visible(false);
    st_count->move(x, top_row_y + 12);
  }

  dw_1 = add<u_dw>("dw_1", margin, grid_y, table_.width - 2 * margin - 40, table_.height - grid_y - 400);
  // The name can be resolved only because the definitions were registered above.
  dw_1->set_dataobject(of_dataobject());
  dw_1->set_vscrollbar(true);
  dw_1->set_hscrollbar(true);
  dw_1->set_taborder(20);
  if (!table_.sort.empty()) dw_1->set_sort(table_.sort);
  // During this event the cell still holds the old value and data the new one. Returning 1 refuses
  // the entry, 0 takes it. The descendant's rule goes first, so a value it refuses changes no
  // other column.
  dw_1->script("itemchanged", [this](long row, value dwo, std::string data) -> long {
    const std::string column = forms::dwobject_of(dwo).name;
    if (of_itemchanged(row, column, data) == 1) return 1;
    if (const maint_column* c = of_column(column)) {
      // A new name renews the pinyin initials made from the old one (a code typed by hand stays).
      for (const maint_column& p : table_.columns) {
        if (p.pinyin_of.empty() || !forms::equals_ignoring_case(p.pinyin_of, column)) continue;
        const std::string now = dw_1->get_item_string(row, p.name).value_or("");
        // The code is renewed when it is empty or still equals the initials of the old name. With
        // 张三 and ZS, a change to 李四 gives LS; had the user typed ZS1 instead, it would stay.
        if (now.empty() || now == pinyin(dw_1->get_item_string(row, column))) dw_1->set_item(row, p.name, value(pinyin(data)));
      }
      if (!c->lookup_select.empty()) {
        // Only a value of the list: typed or picked, it brings the columns that go with it.
        forms::dw_engine* child = nullptr;
        if (dw_1->get_child(column, child) == 1 && child) {
          // Searches the first column of the list, the data value. Empty input skips the search
          // and is accepted with r = 0, so a cell can be emptied again.
          const long r = data.empty() ? 0 : child->find_value(1, value(data), 1, child->row_count());
          if (r == 0 && !data.empty()) {
            forms::messagebox("提示", "第" + std::to_string(row) + "行的「" + c->heading + "」“" + data +
                                          "”不在列表中，请从列表中选择。",
                              forms::icon::exclamation);
            return 1;
          }
          // With no row found because the cell was emptied, the accompanying columns are set to
          // null; values of the former pick would otherwise stay beside an empty cell.
          for (const auto& [from, to] : c->lookup_fills)
            dw_1->set_item(row, to, r > 0 ? child->get_item(r, from) : value::null(forms::value_type::string));
        }
      }
    }
    return 0;
  });
  dw_1->script("itemerror", [this](long row, value dwo, std::string data) -> long {
    const std::string column = forms::dwobject_of(dwo).name;
    const forms::dw_column* c = dw_1->engine().column(dw_1->engine().column_number(column));
    // The general wording remains when the column is unknown, has a type not listed here, or is a
    // char column without a width. A char(20) column says that at most 20 characters are taken.
    std::string takes = "输入的值不正确";
    if (c) switch (c->type.kind) {
        case forms::dw_coltype::long_: takes = "只能输入整数"; break;
        case forms::dw_coltype::number:
        case forms::dw_coltype::decimal: takes = "只能输入数字"; break;
        case forms::dw_coltype::date: takes = "只能输入日期，例如 2025-03-05"; break;
        case forms::dw_coltype::datetime: takes = "只能输入日期和时间，例如 2025-03-05 09:30:00"; break;
        case forms::dw_coltype::char_:
          if (c->type.width > 0) takes = "最多只能输入 " + std::to_string(c->type.width) + " 个字";
          break;
        default: break;
      }
    // A column outside the description has no heading, so its own name is shown.
    const maint_column* m = of_column(column);
    forms::messagebox("提示", "第" + std::to_string(row) + "行的「" + (m ? m->heading : column) + "」" + takes +
                                  "，“" + data + "”不行。",
                      forms::stop_sign);
    return 1;
  });
  // Only records the error; of_retrieve takes the text from here once the call has failed. A later
  // error overwrites an earlier one, so the record is cleared before a new read.
  dw_1->script("dberror", [this](long code, std::string text, std::string syntax, long buffer, long row) -> long {
    dberror_ = {true, code, text, buffer, row};
    return 1;  // the editor tells the user itself
  });

  st_note = add<forms::statictext>("st_note", margin, table_.height - 390, table_.width - 2 * margin - 40, note_height);
  st_note->set_visible(!table_.note.empty());
  st_note->set_text(table_.note);
  st_note->set_textcolor(forms::rgb(96, 96, 96));
  st_status = add<forms::statictext>("st_status", margin, table_.height - 310, table_.width - 2 * margin - 40,
                                     status_height);
  st_status->set_textcolor(forms::colour::blue);

  event("ue_export", &w_table_editor::ue_export);
}

// Must give the same name as of_definitions gives the main object, for example
// d_maint_w_sys_user_list.
std::string w_table_editor::of_dataobject() const { return "d_maint_" + class_name_; }

// Needs neither a window nor a database, only the description. The loop fills the column list and
// the SELECT list side by side, and both must keep the same order, with the rd_new flag last in
// each.
std::vector<std::pair<std::string, forms::dw_definition>> w_table_editor::of_definitions(const std::string& class_name,
                                                                                         const maint_table& t) {
  std::vector<std::pair<std::string, forms::dw_definition>> out;
  forms::dw_definition d;
  d.name = "d_maint_" + class_name;
  d.style = "grid";
  d.bands.header = 72;
  d.bands.detail = 72;
  std::string list;
  // The row number the messages name.
  forms::dw_computed number;
  number.name = "rd_row";
  // A computed field, not a column: it is absent from the SELECT and follows the row's present
  // position after sorting or filtering.
  number.expression = "getrow()";
  number.type = forms::dw_type::parse("long");
  number.geo.x = 10;
  number.geo.y = 4;
  number.geo.width = 110;
  number.geo.height = 64;
  number.geo.alignment = "center";
  number.geo.color = {"8421504", {}};
  d.computed.push_back(number);
  forms::dw_drawn number_heading;
  number_heading.type = "text";
  number_heading.name = "rd_row_t";
  number_heading.text = {"行", {}};
  number_heading.geo.band = "header";
  number_heading.geo.x = 10;
  number_heading.geo.y = 4;
  number_heading.geo.width = 110;
  number_heading.geo.height = 64;
  number_heading.geo.alignment = "center";
  d.objects.push_back(number_heading);
  // The first column starts after the row number: 10 + 110 + 8 = 128. If it is 360 wide, the next
  // starts at 128 + 360 + 8 = 496.
  int x = 128, tab = 10;
  for (const maint_column& m : t.columns) {
    forms::dw_column c;
    c.name = m.name;
    const auto type = forms::dw_type::parse(m.type);
    // Stops at a mistyped type while the window is being built, with the class and column named.
    if (!type) throw std::logic_error(class_name + ": column " + m.name + " has the unknown type " + m.type);
    c.type = *type;
    c.header_text = m.heading;
    // This comparison respects case, unlike of_column, so a key must be spelled exactly as its
    // column; otherwise the column is not treated as a key.
    c.key = std::find(t.key.begin(), t.key.end(), m.name) != t.key.end();
    c.updatable = !c.key && m.sql.empty();  // a stored row keeps its key; new rows insert it
    c.initial = m.initial;
    c.geo.y = 4;
    c.geo.height = 64;
    // A hidden column stays in the object, so its value is read and can be set, but it takes no
    // room: x does not advance.
    if (m.hidden) {
      c.geo.x = 0;
      c.geo.width = 0;
      c.geo.visible = {"0", {}};
    } else {
      c.geo.x = x;
      c.geo.width = m.width;
      x += m.width + 8;
    }
    if (m.read_only || m.hidden || !m.sql.empty()) {
      c.protect = {"1", {}};
    } else {
      c.tab_order = tab;
      tab += 10;
      // Evaluated per row: rd_new = 1 gives 0 and the key can be typed, rd_new = 0 gives 1 and it
      // is locked.
      if (c.key) c.protect = {"0", std::string("if(") + new_flag + " = 1, 0, 1)"};
    }
    // Money shows its cents.
    if (type->kind == forms::dw_coltype::decimal && type->scale > 0) c.format = "0." + std::string(type->scale, '0');
    // Numbers line up on the right; a coded column is left out because it shows texts, not its
    // values.
    if ((type->kind == forms::dw_coltype::decimal || type->kind == forms::dw_coltype::long_ ||
         type->kind == forms::dw_coltype::number) &&
        m.codes.empty())
      c.geo.alignment = "right";
    // The first that applies wins: a code list, then a check box, then a lookup. A column
    // described with two of them gets only the earlier one.
    if (!m.codes.empty()) {
      c.edit.style = "ddlb";
      c.edit.values = m.codes;
    } else if (m.checkbox) {
      c.edit.style = "checkbox";
      c.edit.on = m.checkbox->first;
      c.edit.off = m.checkbox->second;
      c.geo.alignment = "center";
    } else if (!m.lookup_select.empty()) {
      const std::string child = d.name + "_" + m.name;
      c.edit.style = "dddw";
      c.edit.dddw_name = child;
      // The first lookup column serves as both the shown text and the stored value, so a lookup
      // needs at least one entry in lookup_columns.
      c.edit.dddw_display = m.lookup_columns.front().first;
      c.edit.dddw_data = m.lookup_columns.front().first;
      c.edit.dddw_width = 0;
      c.edit.dddw_lines = 12;
      c.edit.allow_edit = true;  // a value may be typed; only one of the list is taken
      forms::dw_definition l;
      l.name = child;
      l.style = "grid";
      l.read_only = true;
      l.select = m.lookup_select;
      l.bands.header = 72;
      l.bands.detail = 68;
      int lx = 10;
      for (const auto& [name, heading] : m.lookup_columns) {
        forms::dw_column lc;
        lc.name = name;
        // Lookup columns are read as text whatever their type in the table, which fits the
        // itemchanged script: it searches the list with the typed text.
        lc.type = *forms::dw_type::parse("char(100)");
        lc.header_text = heading;
        lc.geo.x = lx;
        lc.geo.y = 4;
        lc.geo.width = 400;
        lc.geo.height = 60;
        lx += 408;
        l.columns.push_back(std::move(lc));
      }
      // Replaces the 0 set above once the columns are laid out: two of them give 10 + 2 * 408 =
      // 826.
      c.edit.dddw_width = lx;
      out.emplace_back(child, std::move(l));
    }
    // An expression in sql takes precedence over null_as. With null_as "1", the column fstatus is
    // read as coalesce(fstatus, '1') AS fstatus.
    std::string read = m.name;
    if (!m.sql.empty()) read = m.sql + " AS " + m.name;
    else if (!m.null_as.empty()) {
      // The value is put between quotes in the SELECT as it stands, so a quote within it would end
      // the text early.
      if (m.null_as.find('\'') != std::string::npos)
        throw std::logic_error(class_name + ": column " + m.name + " reads a null as a text with a quote");
      read = "coalesce(" + m.name + ", '" + m.null_as + "') AS " + m.name;
    }
    list += (list.empty() ? "" : ", ") + read;
    d.columns.push_back(std::move(c));
  }
  forms::dw_column flag;
  flag.name = new_flag;
  flag.type = *forms::dw_type::parse("long");
  // Inserted rows start with this 1, while the SELECT below delivers a constant 0 for rows read
  // from the table.
  flag.initial = value(1);
  flag.geo.visible = {"0", {}};
  flag.protect = {"1", {}};
  d.columns.push_back(std::move(flag));

  // For the operators this gives SELECT foperid, fopername, coalesce(fstatus, '1') AS fstatus,
  // fpassword, 0 AS rd_new FROM ac_operator.
  d.select = "SELECT " + list + ", 0 AS " + new_flag + " FROM " + t.table;
  if (t.scope) {
    // The parent value is passed as an argument of the retrieve, not written into the text, so one
    // registered object serves all parents.
    d.select += " WHERE " + t.scope->column + " = :scope";
    d.arguments.push_back({"scope", "string"});
  }
  d.update.table = t.table;
  // An UPDATE looks for the key together with the original values of the changed columns. If
  // another workstation has altered one of them, no row matches and the conflict shows.
  d.update.where = forms::dw_where::key_modified;
  out.insert(out.begin(), {d.name, std::move(d)});
  return out;
}

// Null for names outside the description, such as rd_new or the row number, so callers test the
// result. The pointer refers into table_ and is valid as long as the window.
const maint_column* w_table_editor::of_column(const std::string& name) const {
  for (const maint_column& c : table_.columns)
    if (forms::equals_ignoring_case(c.name, name)) return &c;
  return nullptr;
}

// An empty item stands for a separator. The insert and delete buttons are left out when the table
// forbids them, and the events test the same flags again.
void w_table_editor::build_toolbar() {
  std::vector<orderform::toolbar_item> items;
  const orderform::toolbar_item sep{};
  if (table_.can_insert) items.push_back({"pics\\wtb_new.bmp", "新增", "ue_insert", "新增一行"});
  if (table_.can_delete) items.push_back({"pics\\wtb_del.bmp", "删除", "ue_delete", "删除当前行"});
  items.push_back({"pics\\wtb_save.bmp", "保存", "ue_save", "保存所有修改"});
  items.push_back(sep);
  items.push_back({"pics\\wtb_find.bmp", "刷新", "ue_retrieve", "重新读取"});
  items.push_back({"pics\\wtb_print.bmp", "导出", "ue_export", "导出到文件"});
  for (const extra_button& b : extra_buttons_) items.push_back({b.bitmap, b.caption, b.event, b.tip});
  items.push_back(sep);
  items.push_back({"pics\\wtb_exit.bmp", "关闭", "ue_close", "关闭窗口"});
  orderform::add_toolbar(*dw_button, *this, items);
}

// The parent list is read before the rows. While no parent is chosen, a table with a scope opens
// with an empty grid.
void w_table_editor::on_open() {
  super::on_open();
  if (table_.scope) read_scope_list();
  of_retrieve();
  if (dw_1->row_count() > 0) dw_1->set_row(1);
  of_status("");
}

long w_table_editor::on_resize(unsigned long sizetype, int newwidth, int newheight) {
  super::on_resize(sizetype, newwidth, newheight);
  // A size can arrive before the grid exists, since the constructor calls resize() before it
  // creates dw_1.
  if (newwidth <= 0 || newheight <= 0 || !dw_1) return 0;
  const int w = std::max(400, newwidth - 2 * margin);
  // Laid out from the bottom up. At height 2000 the status line is at 2000 - 20 - 64 = 1916, the
  // note at 1916 - 128 = 1788, and the grid gets 1788 - 8 - 310 = 1470.
  int bottom = newheight - margin - status_height;
  st_status->move(margin, bottom);
  st_status->resize(w, status_height);
  if (!table_.note.empty()) {
    bottom -= note_height + 8;
    st_note->move(margin, bottom);
    st_note->resize(w, note_height);
  }
  dw_1->resize(w, std::max(300, bottom - 8 - grid_y));
  return 0;
}

// scope_items_ and the drop-down are filled together, so item i + 1 of the list is entry i here.
// After a failed query both stay empty, and of_set_scope then knows no value.
void w_table_editor::read_scope_list() {
  scope_items_.clear();
  ddlb_scope->reset();
  forms::query_result r;
  if (forms::sqlca().query(table_.scope->select, {}, r, {forms::value_type::string, forms::value_type::string}) != 0) {
    forms::sqlerror_box();
    return;
  }
  for (const auto& row : r.rows) {
    const std::string v = row[0].is_null() ? "" : row[0].as_string();
    // The value itself is shown when the SELECT has no second column or the text is null.
    const std::string text = row.size() > 1 && !row[1].is_null() ? row[1].as_string() : v;
    scope_items_.emplace_back(v, text);
    ddlb_scope->additem(text);
  }
}

int w_table_editor::of_set_scope(const std::string& v) {
  if (!table_.scope) return -1;
  int index = 0;
  for (std::size_t i = 0; i < scope_items_.size(); ++i)
    if (scope_items_[i].first == v) index = static_cast<int>(i) + 1;
  // The chooser shows the value in force again.
  auto keep_shown = [this] {
    // The user's pick has already changed the box, so a refusal must put the former choice back.
    // With none in force the typed text is cleared too.
    int shown = 0;
    for (std::size_t i = 0; i < scope_items_.size(); ++i)
      if (scope_items_[i].first == scope_value_) shown = static_cast<int>(i) + 1;
    ddlb_scope->selectitem(shown);
    if (shown == 0) ddlb_scope->set_text("");
  };
  if (index == 0) {
    std::string text = table_.scope->missing;
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, v);
    forms::messagebox("提示", text, forms::icon::exclamation);
    keep_shown();
    return -1;
  }
  // Picking the value already shown neither reads again nor asks about edits.
  if (v == scope_value_) return 1;
  if (!ask_to_keep_edits()) {
    keep_shown();
    return 0;
  }
  // Changed only after the edits are settled, so a save made from the question still runs under
  // the old parent, and before of_retrieve, which reads by it.
  scope_value_ = v;
  ddlb_scope->selectitem(index);
  of_retrieve();
  if (dw_1->row_count() > 0) dw_1->set_row(1);
  of_status("");
  return 1;
}

long w_table_editor::of_retrieve() {
  dw_1->settransobject(forms::sqlca());
  dberror_ = {};
  long n = 0;
  // Without a parent there is nothing to ask the database for; the grid is emptied and 0 returned.
  if (table_.scope && scope_value_.empty()) {
    dw_1->reset();
  } else {
    n = table_.scope ? dw_1->retrieve({value(scope_value_)}) : dw_1->retrieve();
    if (n < 0) {
      forms::messagebox("错误", "读取数据失败：\n" + dberror_.text, forms::stop_sign);
      dberror_ = {};
    }
  }
  // The search in force narrows the rows read, in the editor's order.
  of_search(search_text_);
  // Comes last, so that neither the rows just read nor the refiltering count as edits when the
  // window closes.
  of_reset_changes();
  return n;
}

// Both sides are compared in upper case. Searching "zs" in two columns gives (first contains ZS)
// or (second contains ZS) or (rd_new = 1). The rd_new part is added only to an existing condition;
// on its own it would hide the stored rows.
void w_table_editor::of_search(const std::string& text) {
  search_text_ = text;
  std::string expr;
  if (!text.empty()) {
    // Letters match in either case ("zs" finds the initials ZS, "川a" the plate 川A).
    const std::string wanted = forms::upper(text);
    for (const std::string& c : table_.search)
      expr += (expr.empty() ? "(" : " or (") + forms::dw_like_contains("upper(" + c + ")", wanted) + ")";
    // Rows not yet stored stay in view.
    if (!expr.empty()) expr += std::string(" or (") + new_flag + " = 1)";
  }
  // If the expression is not accepted, the filter is removed, so all rows show instead of those of
  // an earlier search.
  if (dw_1->set_filter(expr) != 1) dw_1->set_filter("");
  dw_1->filter();
  show_count();
}

// Rows filtered out count towards the total, deleted ones do not. With 3 shown and 9 filtered out
// the text reads “找到 3 条（共 12 条）”.
void w_table_editor::show_count() {
  const long shown = dw_1->row_count();
  const long all = shown + dw_1->filtered_count();
  st_count->set_text(shown == all ? "共 " + std::to_string(all) + " 条"
                                  : "找到 " + std::to_string(shown) + " 条（共 " + std::to_string(all) + " 条）");
}

void w_table_editor::of_status(const std::string& text) { st_status->set_text(text); }

bool w_table_editor::ask_to_keep_edits() {
  // A value still in the edit must reach the row before the changes are checked. If it is refused,
  // the action stops and the user can correct it.
  if (dw_1->accept_text() != 1) return false;
  if (!of_has_changes()) return true;
  const int answer =
      forms::messagebox("提示", "保存所做的改变?", forms::icon::question, forms::buttons::yes_no_cancel, 3);
  // Yes allows the action to go on only when the save succeeded; after a failed one the edits stay
  // in the grid.
  if (answer == 1) return ue_save(forms::value::integer(0)) == 1;
  // No gives up the edits; cancel returns false.
  return answer == 2;
}

// ---- The buttons ----------------------------------------------------------------------------------

long w_table_editor::ue_insert() {
  super::ue_insert();
  if (!table_.can_insert) return 0;
  // The parent column is not for the user to fill, so a row without a chosen parent could not be
  // completed.
  if (table_.scope && scope_value_.empty()) {
    forms::messagebox("提示", "请先选择" + table_.scope->noun + "。", forms::icon::exclamation);
    return 0;
  }
  if (dw_1->accept_text() != 1) return 0;
  const long row = dw_1->insert_row(0);
  if (row < 1) return 0;
  // Set before of_new_row, so a descendant's hook already finds the parent value in the row.
  if (table_.scope) dw_1->set_item(row, table_.scope->column, value(scope_value_));
  of_new_row(row);
  show_count();
  dw_1->scroll_to_row(row);
  dw_1->set_row(row);
  // Puts the cursor in the first column that is neither read-only nor hidden; on a new row this
  // may be the key, which is open while rd_new is 1.
  for (const maint_column& c : table_.columns)
    if (!c.read_only && !c.hidden) {
      dw_1->set_column(c.name);
      break;
    }
  dw_1->setfocus();
  of_status("新增了一行，填好后请保存。");
  return 1;
}

long w_table_editor::ue_delete() {
  super::ue_delete();
  if (!table_.can_delete) return 0;
  const long row = dw_1->get_row();
  if (row < 1 || row > dw_1->row_count()) {
    forms::messagebox("提示", "请先选择要删除的行。", forms::icon::exclamation);
    return 0;
  }
  if (!of_can_delete(row)) return 0;
  // Taken before the deletion, because afterwards the same row number can belong to another row;
  // the status text still needs it.
  const std::string key = of_key_text(row);
  if (forms::messagebox("删除确认...", "确定要删除第" + std::to_string(row) + "行" + (key.empty() ? "" : "“" + key + "”") + "吗？",
                        forms::icon::question, forms::buttons::yes_no, 2) != 1)
    return 0;
  // The row leaves the grid but not yet the table: the DELETE is sent with the next save.
  dw_1->delete_row(row);
  show_count();
  of_status("已删除“" + key + "”，保存后生效。");
  return 1;
}

long w_table_editor::ue_retrieve() {
  super::ue_retrieve();
  if (!ask_to_keep_edits()) return 0;
  if (table_.scope) read_scope_list();
  if (table_.scope) {
    bool still = false;
    for (std::size_t i = 0; i < scope_items_.size(); ++i)
      if (scope_items_[i].first == scope_value_) {
        ddlb_scope->selectitem(static_cast<int>(i) + 1);
        still = true;
      }
    // The parent is gone from the list, so the choice is dropped and of_retrieve below shows an
    // empty grid instead of rows of a vanished parent.
    if (!still) scope_value_.clear();
  }
  of_retrieve();
  of_status("已重新读取。");
  return 1;
}

long w_table_editor::ue_export() {
  // Brings a value still being typed into the grid before the grid is handed to the export window.
  if (dw_1->accept_text() != 1) return 0;
  forms::open_with_parm("w_dw_export", value(forms::ref<forms::datawindow>(dw_1)));
  return 1;
}

std::string w_table_editor::of_key_text(long row, forms::dw_buffer buf, bool original) const {
  std::string text;
  for (const std::string& k : table_.key) {
    // The parent value is the same for all rows shown, so it would tell the user nothing. A null
    // part becomes empty text: "0001" followed by a null reads "0001 / ".
    if (table_.scope && forms::equals_ignoring_case(k, table_.scope->column)) continue;
    const value v = dw_1->engine().get_item(row, k, buf, original);
    text += (text.empty() ? "" : " / ") + (v.is_null() ? std::string() : v.as_string());
  }
  return text;
}

bool w_table_editor::of_cell_message(long row, const std::string& column, const std::string& text) {
  forms::messagebox("提示", text, forms::icon::exclamation);
  // A row outside the grid gets the message alone. For a hidden or unknown column the row becomes
  // current but the column stays where it was.
  if (row >= 1 && row <= dw_1->row_count()) {
    dw_1->scroll_to_row(row);
    dw_1->set_row(row);
    if (const maint_column* c = of_column(column); c && !c->hidden) dw_1->set_column(column);
    dw_1->setfocus();
  }
  return false;
}
