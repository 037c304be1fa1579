/*
 * Supplies a datastore that writes down the events it receives, and definitions with their data
 * for the tests to load into it. One definition brings its own rows and needs no database; the
 * other selects from a table that the SQL text at the end creates and fills. The tests read the
 * recorded lists afterwards, so they have to clear them when loading has already raised events.
 */
#pragma once
// Definitions and helpers shared by the engine's tests.
#include <string>
#include <vector>

#include "forms/dw/datastore.h"

namespace dwtest {

// A store that records the engine's events.
class recording_store : public forms::datastore {
 public:
  // The scripts capture this, so a store must not be copied or moved once it is built. They only
  // record, and the two that return 0 leave the engine's course alone.
  recording_store() {
    on("rowfocuschanged", [this](const forms::args& a) {
      focus.push_back(forms::arg(a, 0).as_long());
      return forms::value(0);
    });
    on("retrieveend", [this](const forms::args& a) {
      retrieveend.push_back(forms::arg(a, 0).as_long());
      return forms::value(0);
    });
    on("dberror", [this](const forms::args& a) {
      // Argument order of the event: code, message, statement, buffer, row. The braces fill the
      // struct in the order of its fields, so the two have to be changed together.
      dberrors.push_back({forms::arg(a, 0).as_long(), forms::arg(a, 1).as_string(), forms::arg(a, 2).as_string(),
                          forms::arg(a, 3).as_long(), forms::arg(a, 4).as_long()});
      // Read when the event fires, so a test can set another answer after building the store.
      return forms::value(dberror_result);
    });
  }
  struct dberror {
    long long code;
    std::string text, syntax;
    long long buffer, row;
  };
  std::vector<long long> focus, retrieveend;
  std::vector<dberror> dberrors;
  int dberror_result = 1;
};

// Rows of its own, no SELECT: for expressions, filters, sorts and statuses without a database.
inline const char* expr_object = R"js({
  "name": "d_t_expr",
  "columns": [
    {"name": "mc", "type": "char(40)"},
    {"name": "pycode", "type": "char(10)"},
    {"name": "n", "type": "long"},
    {"name": "je", "type": "decimal(2)"},
    {"name": "d", "type": "date"},
    {"name": "dt", "type": "datetime"},
    {"name": "录入人", "type": "char(10)"},
    {"name": "purview_typeno", "type": "char(2)"},
    {"name": "yw_code", "type": "char(20)"}
  ],
  "computed": [
    {"name": "sumje", "expression": "sum(je for all)", "type": "decimal(2)"},
    {"name": "pos_no", "expression": "getrow()"}
  ],
  "rows": [
    ["前轮胎更换", "QLTGH", 3, "12.50", "2024-03-05", "2024-03-05 21:07:05.123456", "张三", "01", "JS001"],
    ["机油", "JY", 10, "35.5", "2024-01-01", "2024-01-01 08:00:00", "李四", "02", "JS002"],
    ["O'Brien 100%_x", "OB", null, null, null, null, null, "01", "JS003"],
    ["abc", "ABC", 0, "0", "2023-12-31", "2023-12-31 23:59:59", "王五", "03", "JS004"]
  ]
})js";

// A table of the tests' own, created by item_table_sql.
inline const char* item_object = R"js({
  "name": "d_t_item",
  "select": "SELECT id, code, name, qty, price, made, lrr FROM dw_t_item WHERE code LIKE :code AND coalesce(name,'') LIKE :name ORDER BY id",
  "arguments": ["code", "name"],
  "columns": [
    {"name": "id", "type": "long", "key": true, "updatable": true},
    {"name": "code", "type": "char(10)", "updatable": true},
    {"name": "name", "type": "char(40)", "updatable": true},
    {"name": "qty", "type": "long", "updatable": true, "initial": 1},
    {"name": "price", "type": "decimal(2)", "updatable": true},
    {"name": "made", "type": "date", "updatable": true},
    {"name": "录入人", "type": "char(20)", "dbname": "dw_t_item.lrr", "updatable": true}
  ],
  "update": {"table": "dw_t_item", "where": "WHERE_MODE"},
  "bands": {"header": 72, "detail": 80}
})js";

// Works on a copy and replaces the first match of each marker; 10 and 8 are the lengths of
// WHERE_MODE and d_t_item and must follow them if they change. The table name dw_t_item does not
// contain d_t_item, so a new name leaves the SELECT and the update table as they are.
inline std::string item_object_with(const std::string& where, const std::string& name = "d_t_item") {
  std::string s = item_object;
  s.replace(s.find("WHERE_MODE"), 10, where);
  s.replace(s.find("d_t_item"), 8, name);
  return s;
}

// The third row has NULL in name, made and lrr. The SELECT wraps name in coalesce because NULL
// LIKE anything is not true, and B01 would otherwise be missing even under the pattern "%". The
// column lrr is the one the definition calls 录入人.
inline const char* item_table_sql =
    "CREATE TABLE dw_t_item (id integer PRIMARY KEY, code varchar(10) NOT NULL UNIQUE, name varchar(40), "
    "qty integer, price numeric(12,2), made date, lrr varchar(20));"
    "INSERT INTO dw_t_item VALUES (1, 'A01', '前轮胎更换', 3, 12.50, '2024-03-05', '张三');"
    "INSERT INTO dw_t_item VALUES (2, 'A02', '机油', 10, 35.50, '2024-01-01', '李四');"
    "INSERT INTO dw_t_item VALUES (3, 'B01', NULL, 1, 0.10, NULL, NULL);";

}  // namespace dwtest
