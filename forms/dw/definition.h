#pragma once
// DataWindow object definitions: what a named object holds (its SELECT and arguments, columns,
// computed fields, update table, bands, drawn objects, presentation style, rows of its own and
// print layout), read from a JSON file, and the registry that finds a definition by name.
// The format is documented in db/dw/README.md.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/value.h"

namespace forms {

// How a column's values are held and typed.
enum class dw_coltype { char_, long_, number, decimal, date, datetime, time };

struct dw_type {
  dw_coltype kind = dw_coltype::char_;
  int width = 0;  // char(n)
  int scale = 0;  // decimal(n)
  // "char(20)", "long", "number", "decimal(2)", "date", "datetime", "time"; nullopt when unknown.
  static std::optional<dw_type> parse(std::string_view text);
  std::string text() const;  // as ColType answers it
  value_type value_kind() const;
};

// A property that may carry a per-row expression: "default<tab>expression" in describe and modify
// (written "default~texpression" inside a modify string, where ~t is the tab).
struct dw_prop {
  std::string text;  // the constant (or the default when an expression is set)
  std::string expr;  // empty: no expression
  bool has_expr() const { return !expr.empty(); }
  std::string describe() const;  // "text" or "text\texpr"
  static dw_prop parse(std::string_view modify_text);
};

struct dw_ddlb_item {
  std::string display;
  std::string data;
};

struct dw_edit {
  std::string style = "edit";  // edit, ddlb, dddw, checkbox, editmask
  int limit = 0;
  bool multiline = false;
  bool allow_edit = false;  // ddlb / dddw: typing allowed
  std::string case_ = "any";  // edit: "upper" or "lower" turns typed letters to that case
  bool password = false;      // edit: the text shows as asterisks
  std::vector<dw_ddlb_item> values;  // ddlb
  std::string dddw_name, dddw_display, dddw_data;
  int dddw_width = 0, dddw_lines = 0;
  std::string on = "1", off = "0", checkbox_text;  // checkbox
  std::string mask;  // editmask
};

// Geometry and look shared by columns, computed fields and drawn objects (layout units).
struct dw_geometry {
  std::string band = "detail";
  int x = 0, y = 0, width = 0, height = 0;
  dw_prop visible{"1", {}};
  dw_prop color{"0", {}};              // text / line colour
  dw_prop background{"16777215", {}};  // background colour
  dw_prop border{"0", {}};             // 0 none, 1 shadow box, 2 box, 5 lowered ...
  std::string font_face;
  int font_height = 0;  // points (a negative height is read as the same size)
  bool font_bold = false;
  std::string alignment = "left";  // left, center, right
};

struct dw_column {
  std::string name;
  dw_type type;
  std::string dbname;  // table.column in the database; empty: the name
  bool key = false;
  bool updatable = false;
  bool identity = false;
  value initial;  // null: none
  dw_edit edit;
  std::string format;  // display format
  dw_prop protect{"0", {}};
  int tab_order = 0;  // 0: never gets the focus
  bool bitmap = false;  // shows the picture file named by its value
  std::string tag;
  std::string header_text;  // the heading shown by grid layouts and used by exports
  dw_geometry geo;
};

struct dw_computed {
  std::string name;
  std::string expression;
  std::optional<dw_type> type;  // optional: the type the expression gives
  std::string format;
  std::string tag;
  dw_geometry geo;
};

// Drawn objects: text, bitmap, rectangle, roundrectangle, line, button, ellipse.
struct dw_drawn {
  std::string type;
  std::string name;
  dw_prop text;
  std::string tag;
  std::string filename;  // bitmap
  std::string action;    // button
  int x2 = 0, y2 = 0;    // line end
  int corner = 0;        // roundrectangle corner size
  dw_geometry geo;
};

enum class dw_where { key, key_updatable, key_modified };

struct dw_update {
  std::string table;  // empty: not updatable
  dw_where where = dw_where::key;
  std::string key_fill_column, key_fill_from;  // before an INSERT an empty key takes another column
};

struct dw_argument {
  std::string name;
  std::string type = "string";  // string, number, decimal, date, datetime, time, long
};

struct dw_group {
  std::vector<std::string> by;
  int header_height = 0, trailer_height = 0;
  bool new_page = false;
};

struct dw_bands {
  int header = 0, detail = 0, footer = 0, summary = 0;
  std::vector<dw_group> groups;
};

struct dw_print {
  std::string paper = "A4";
  std::string orientation = "portrait";
  int margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;
  std::string title;
};

struct dw_definition {
  std::string name;
  std::string style = "grid";  // grid, freeform, tabular
  std::string select;
  std::vector<dw_argument> arguments;
  std::vector<dw_column> columns;
  std::vector<dw_computed> computed;
  std::vector<dw_drawn> objects;
  dw_update update;
  dw_bands bands;
  dw_print print;
  bool read_only = false;
  std::vector<std::vector<value>> rows;  // rows of its own, one value per column

  // 1-based column number, 0 when there is none (case-insensitive).
  int column_number(std::string_view name) const;
  const dw_computed* find_computed(std::string_view name) const;
  const dw_drawn* find_object(std::string_view name) const;

  // Reads a definition from JSON text; nullptr with err set when it is not a valid definition.
  // The reader is strict: an unknown key, a value of the wrong kind, an unknown type, style or
  // band, a column that a list names and the object lacks, or an expression that does not compile
  // (it is compiled here, with its type check) is an error naming the object and the key.
  static std::shared_ptr<dw_definition> from_json(std::string_view json, std::string& err);
  std::string to_json() const;
};

// ---- Registry -----------------------------------------------------------------------------------
// Finds definitions by name, case-insensitively: first definitions registered from text, then the
// extra folders, then the compiled-in resources (:/dw/<name>.json).
std::shared_ptr<const dw_definition> find_dw_definition(std::string_view name, std::string* err = nullptr);
// Checks that the drop-down DataWindow of every dddw column exists and has the display and data
// columns; false with err naming the column otherwise. Loading from a file or a registered text
// runs it.
bool check_dw_children(const dw_definition& d, std::string& err);
// Registers a definition from JSON text under its name (tests; generated objects). Returns false with
// err set when the text is not a valid definition.
bool register_dw_definition(std::string_view json, std::string* err = nullptr);
void add_dw_folder(const std::string& folder);
// Forgets registered texts and folders (tests).
void clear_dw_registry();
// Every name the registry can find (resources and folders), lower-case.
std::vector<std::string> dw_definition_names();

// A value converted to a column's type, as set_item stores it; nullopt when it does not convert.
// Decimals round half-up to the column's scale when round_scale is set.
std::optional<value> dw_convert(const dw_type& t, const value& v, bool round_scale);

}  // namespace forms
