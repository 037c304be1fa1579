// Definitions: the strict reader, the drop-down children, and every definition file of db/dw
// loaded, compiled and retrieved against the real schema on both engines.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/dbinit/dbinit_lib.h"
#include "dw_fixtures.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"

using namespace forms;

namespace {

// A definition with one column and whatever the case adds.
std::string with(const std::string& extra) {
  // The object is left open after the columns array and closed here, so extra has to be empty or
  // start with a comma. The columns are a (text) and n (whole number); cases below use b as the
  // name that does not exist.
  return R"js({"name": "x", "columns": [{"name": "a", "type": "char(10)"}, {"name": "n", "type": "long"}])js" +
         extra + "}";
}

// Each case is a definition with one mistake and a part of the message it must give. Messages are
// built from the outside in: object, then column, band or group, then key. That is how "x: column
// a: key \"edit\": key \"limt\" is not known" leads to the place. A new key in the reader needs
// its misspelling to stay refused here.
TEST(definitions, the_reader_refuses_what_it_does_not_know_and_names_where) {
  struct c {
    std::string json, error;
  } cases[] = {
      {"{", "invalid JSON"},
      {"[]", "a definition is a JSON object"},
      {R"js({"columns": []})js", "no name"},
      // Keys nobody reads.
      {with(R"js(, "selct": "SELECT 1")js"), "x: key \"selct\" is not known"},
      {R"js({"name": "x", "columns": [{"name": "a", "widht": 40}]})js", "x: column a: key \"widht\" is not known"},
      {R"js({"name": "x", "columns": [{"name": "a", "edit": {"style": "edit", "limt": 4}}]})js",
       "column a: key \"edit\": key \"limt\" is not known"},
      {R"js({"name": "x", "columns": [{"name": "a", "edit": {"style": "edit", "values": ["1"]}}]})js",
       "key \"values\" is not known"},
      {R"js({"name": "x", "columns": [{"name": "a", "font": {"face": "宋体", "size": 9}}]})js", "key \"font\": key \"size\" is not known"},
      {R"js({"name": "x", "columns": [{"name": "a", "color": {"value": "0", "expr": "1"}}]})js",
       "column a: key \"color\": key \"expr\" is not known"},
      {with(R"js(, "update": {"table": "t", "key": ["a"], "wher": "key"})js"), "update: key \"wher\" is not known"},
      {with(R"js(, "bands": {"header": 10, "details": 80})js"), "bands: key \"details\" is not known"},
      {with(R"js(, "bands": {"groups": [{"by": ["a"], "break": true}]})js"), "group 1: key \"break\" is not known"},
      {with(R"js(, "print": {"paper": "A4", "margin": {}})js"), "print: key \"margin\" is not known"},
      {with(R"js(, "print": {"margins": {"left": 1, "centre": 2}})js"), "key \"margins\": key \"centre\" is not known"},
      {with(R"js(, "computed": [{"name": "c", "expression": "1", "expresion": "2"}])js"), "computed c: key \"expresion\" is not known"},
      {with(R"js(, "objects": [{"type": "text", "name": "t", "txt": "x"}])js"), "object t: key \"txt\" is not known"},
      {with(R"js(, "arguments": [{"name": "p", "kind": "string"}])js"), "key \"kind\" is not known"},
      // A key given twice, where the reader would keep the last one.
      {with(R"js(, "select": "SELECT a, n FROM t", "select": "SELECT n, a FROM t")js"), "x: key \"select\" is given twice"},
      {with(R"js(, "update": {"table": "t", "key": ["a"]}, "update": {"table": "u"})js"), "x: key \"update\" is given twice"},
      {R"js({"name": "x", "columns": [{"name": "a", "type": "char(4)"}, {"name": "n", "type": "long", "type": "char(4)"}]})js",
       "x: column n: key \"type\" is given twice"},
      {R"js({"name": "x", "columns": [{"type": "long", "name": "a", "edit": {"style": "edit", "limit": 4, "style": "dddw"}}]})js",
       "x: column a: key \"edit\": key \"style\" is given twice"},
      {with(R"js(, "bands": {"groups": [{"by": ["a"]}, {"by": ["a"], "by": ["n"]}]})js"), "x: key \"bands\": group 2: key \"by\" is given twice"},
      // Values of the wrong kind, names and words it does not know.
      {R"js({"name": "x", "style": "pie"})js", "key \"style\": \"pie\" is not known"},
      {R"js({"name": "x", "columns": [{"name": "a", "type": "blob"}]})js", "column a: type \"blob\" is not known"},
      {R"js({"name": "x", "columns": [{"name": "a"}, {"name": "A"}]})js", "column A: defined twice"},
      {R"js({"name": "x", "columns": [{"name": "a", "x": "left"}]})js", "column a: key \"x\" takes a whole number"},
      {R"js({"name": "x", "columns": [{"name": "a", "key": "maybe"}]})js", "column a: key \"key\" takes true or false"},
      {R"js({"name": "x", "columns": [{"name": "a", "band": "detial"}]})js", "column a: key \"band\": \"detial\" is not known"},
      {R"js({"name": "x", "columns": [{"name": "a", "band": "header.1"}]})js", "\"header.1\" is not known"},
      {R"js({"name": "x", "columns": [{"name": "a", "alignment": "middle"}]})js", "\"middle\" is not known"},
      {R"js({"name": "x", "columns": [{"name": "a", "type": "long", "initial": "abc"}]})js", "key \"initial\": \"abc\" is no long"},
      {R"js({"name": "x", "columns": [{"name": "a", "edit": {"style": "spin"}}]})js", "edit style \"spin\" is not known"},
      {R"js({"name": "x", "columns": [{"name": "a", "edit": {"style": "dddw", "name": "c"}}]})js", "needs name, display and data"},
      {with(R"js(, "arguments": [{"name": "p", "type": "money"}])js"), "argument p: key \"type\": \"money\" is not known"},
      {with(R"js(, "update": {"table": "t", "key": ["a"], "where": "all"})js"), "update: key \"where\": \"all\" is not known"},
      {with(R"js(, "update": {"table": "t", "key": ["b"]})js"), "update: key \"key\": no column \"b\""},
      {with(R"js(, "update": {"table": "t", "updatable": ["a"]})js"), "update: the update table has no key column"},
      {R"js({"name": "x", "columns": [{"name": "a", "key": true}]})js", "column a: update properties without an update table"},
      {with(R"js(, "bands": {"groups": [{"by": ["b"]}]})js"), "group 1: key \"by\": no column \"b\""},
      {with(R"js(, "rows": [{"b": 1}])js"), "row 1: no column \"b\""},
      {with(R"js(, "rows": [["x", "y"]])js"), "row 1: column n: \"y\" is no long"},
      {with(R"js(, "rows": [["x", 1, 2]])js"), "row 1: more values than columns"},
      {with(R"js(, "objects": [{"type": "circle", "name": "o"}])js"), "object o: key \"type\": \"circle\" is not known"},
      {with(R"js(, "objects": [{"type": "text", "name": "a"}])js"), "object a: the name is taken"},
      {with(R"js(, "computed": [{"name": "c"}])js"), "needs a name and an expression"},
      // Every expression is compiled at load, with its type check.
      {with(R"js(, "computed": [{"name": "c", "expression": "sum(b for all)"}])js"),
       "computed c: key \"expression\": Expression is not valid: unknown column 'b'"},
      {with(R"js(, "computed": [{"name": "c", "expression": "a + n"}])js"), "computed c: key \"expression\": Expression is not valid: text plus a number"},
      {R"js({"name": "x", "columns": [{"name": "a", "background": {"value": "0", "expression": "IF(a = 1, 0, 1)"}}]})js",
       "column a: key \"background\": Expression is not valid: text compared with a number at position 6"},
      {with(R"js(, "objects": [{"type": "text", "name": "t", "text": {"value": "", "expression": "'共' + rowcount()"}}])js"),
       "object t: key \"text\": Expression is not valid: text plus a number"},
      {R"js({"name": "x", "columns": [{"name": "a", "protect": {"value": "0", "expression": "len(a"}}]})js",
       "column a: key \"protect\": Expression is not valid: ')' expected"},
  };
  for (const auto& k : cases) {
    // Each case gets a datastore of its own, so a refused definition cannot influence the next
    // one.
    datastore d;
    std::string err;
    EXPECT_EQ(d.create(k.json, err), -1) << k.json;
    // Only a part is searched for, so a case may leave out the leading path when the end of the
    // message is what matters.
    EXPECT_NE(err.find(k.error), std::string::npos) << k.json << "\n  → " << err;
  }
  datastore d;
  std::string err;
  // Empty text is refused like broken JSON, but only the presence of a message is checked, not its
  // wording.
  EXPECT_EQ(d.create("", err), -1);
  EXPECT_FALSE(err.empty());
  // What it does know loads: properties as numbers, texts or {value, expression}, flags as words.
  EXPECT_EQ(d.create(R"js({"name": "ok", "columns": [{"name": "a", "type": "char(4)", "x": "10", "visible": 1,
    "key": "yes", "updatable": true, "background": {"value": "255", "expression": "IF(a = '1', 0, 255)"}}],
    "update": {"table": "t"}, "bands": {"header": 0, "detail": "80"}})js", err), 1) << err;
  // Two paths separated by a space give two answers, one per line. x was given as the text "10"
  // and the detail height as the text "80"; both were taken as numbers.
  EXPECT_EQ(d.describe("a.x datawindow.detail.height"), "10\n80");
}

// A dddw column names another object, which must be found and must have the columns the drop-down
// shows and stores. The test goes from single registrations to a folder where two objects need
// each other.
TEST(definitions, drop_down_children_must_exist_with_their_columns) {
  // Definitions registered by earlier tests would otherwise still be found by name here.
  clear_dw_registry();
  // The child comes first because registering a parent checks its children at once, as the
  // dddw_t_none case shows. ASSERT is used since every later step depends on this child.
  ASSERT_TRUE(register_dw_definition(R"js({"name": "dddw_t_codes", "columns": [{"name": "code", "type": "char(4)"}, {"name": "mc", "type": "char(20)"}]})js"));
  // The data column is fixed to code, which the child has, so only the child's name or the display
  // column can make a case fail.
  auto parent = [](const std::string& child, const std::string& display) {
    return R"js({"name": "d_t_parent", "columns": [{"name": "xlxm", "type": "char(4)", "edit": {"style": "dddw", "name": ")js" + child +
           R"js(", "display": ")js" + display + R"js(", "data": "code"}}]})js";
  };
  struct c {
    std::string json, error;
  } cases[] = {
      {parent("dddw_t_none", "mc"), "d_t_parent: column xlxm: drop-down DataWindow dddw_t_none: DataWindow object dddw_t_none not found"},
      {parent("dddw_t_codes", "name"), "d_t_parent: column xlxm: drop-down DataWindow dddw_t_codes has no column name"},
  };
  for (const auto& k : cases) {
    std::string err;
    EXPECT_FALSE(register_dw_definition(k.json, &err)) << k.json;
    // The whole message is compared here, not a part of it, so a change in the wording or in the
    // order of the path breaks this line.
    EXPECT_EQ(err, k.error);
  }
  std::string err;
  // The child was registered as dddw_t_codes and is asked for in capitals: object names are found
  // without regard to case.
  EXPECT_TRUE(register_dw_definition(parent("DDDW_T_CODES", "mc"), &err)) << err;
  // Objects that name each other as children load from a folder, each once.
  auto dir = std::filesystem::current_path() / "dw_cycle";
  // This succeeds as well when the folder is left from an earlier run, and the streams below
  // overwrite the files in it.
  std::filesystem::create_directories(dir);
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the folder is added.
  std::ofstream(dir / "d_t_a.json") << R"js({"name": "d_t_a", "columns": [{"name": "k", "type": "char(4)", "edit": {"style": "dddw", "name": "d_t_b", "display": "k", "data": "k"}}]})js";
  // d_t_b points back to d_t_a. Loading children without noticing that an object is already being
  // loaded would never end here.
  std::ofstream(dir / "d_t_b.json") << R"js({"name": "d_t_b", "columns": [{"name": "k", "type": "char(4)", "edit": {"style": "dddw", "name": "d_t_a", "display": "k", "data": "k"}}]})js";
  // The file name says d_t_misnamed while the object inside is called d_t_other, which the last
  // lookup must notice.
  std::ofstream(dir / "d_t_misnamed.json") << R"js({"name": "d_t_other", "columns": [{"name": "k"}]})js";
  add_dw_folder(dir.string());
  // Finding d_t_a brings in d_t_b, whose own child is d_t_a again; the lookup has to come back
  // with an object and not fail on the circle.
  EXPECT_NE(find_dw_definition("d_t_a", &err), nullptr) << err;
  // A lookup goes by file name, so the file is found, but an object of another name must not be
  // handed out under the name asked for.
  EXPECT_EQ(find_dw_definition("d_t_misnamed", &err), nullptr);
  EXPECT_NE(err.find("the file holds the object d_t_other, not d_t_misnamed"), std::string::npos) << err;
  // Takes the test's objects out again so that later tests do not find them.
  clear_dw_registry();
}

// The definition files of db/dw as they are in the source tree (other work adds files there, so
// the folder is read, not a list).
std::vector<std::filesystem::path> definition_files() {
  std::vector<std::filesystem::path> out;
  // Only the folder itself is walked, not its subfolders. A missing folder makes the iterator
  // throw, which fails the test instead of giving an empty list.
  for (const auto& e : std::filesystem::directory_iterator(forms::testing::source_dir() / "db" / "dw"))
    if (e.path().extension() == ".json") out.push_back(e.path());
  // A directory is listed in no fixed order; sorting makes the files run, and fail, in the same
  // order on each machine.
  std::sort(out.begin(), out.end());
  return out;
}

// Binary mode hands over the bytes as they are, without line end conversion. A file that cannot be
// opened gives an empty string, not an error.
std::string read(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Adds nothing to the database fixture, which supplies db() and sqlca(); it gives these tests a
// suite name that can be instantiated per engine.
class dw_definition_files : public forms::testing::database_test {};

// The schema is built once per engine and then serves all files. Inside the loop an EXPECT lets
// the remaining checks and files go on, while an ASSERT ends the whole test, so it stands only
// where the next step could not run.
TEST_P(dw_definition_files, every_file_loads_compiles_and_retrieves_on_the_schema) {
  const auto files = definition_files();
  // With an empty list the loop below would check nothing and the test would still pass.
  ASSERT_FALSE(files.empty()) << forms::testing::source_dir() / "db" / "dw";
  ASSERT_EQ(db().connect(sqlca()), 0) << sqlca().sqlerrtext();
  std::string err;
  // Needs the connection made just before; each later SELECT relies on the tables created here.
  ASSERT_EQ(dbinit::build_database(sqlca(), {}, &err), 0) << err;
  for (const auto& file : files) {
    // The file name without .json, which is also the name the object is looked up by below.
    const std::string stem = file.stem().string();
    // Adds the file name to each failure in this round of the loop, since the checks themselves do
    // not mention it.
    SCOPED_TRACE(file.filename().string());
    // The file as it stands, read by the strict reader (every expression compiled, types checked).
    auto def = dw_definition::from_json(read(file), err);
    // def is dereferenced from here on, so a file that does not load has to end the test.
    ASSERT_NE(def, nullptr) << err;
    EXPECT_EQ(def->name, stem) << "a file is named after its object";
    EXPECT_TRUE(check_dw_children(*def, err)) << err;
    // The program finds the same object among its resources.
    auto compiled_in = find_dw_definition(stem, &err);
    ASSERT_NE(compiled_in, nullptr) << err;
    // Both sides are written out again from the parsed definition, so a difference in spacing
    // between file and resource does not count, only one in content.
    EXPECT_EQ(compiled_in->to_json(), def->to_json()) << "the resources are older than the file";
    dwtest::recording_store s;
    ASSERT_EQ(s.set_dataobject(stem), 1);
    // The store needs its object and its connection before it can retrieve.
    s.settransobject(sqlca());
    // The SELECT runs on this engine and gives as many columns as the object has.
    EXPECT_GE(s.retrieve(), 0) << (s.dberrors.empty() ? "" : s.dberrors[0].text);
    // An object without an update table writes nothing, so the column checks do not concern it.
    if (def->update.table.empty()) continue;
    // What an update writes fits the table: each updatable column exists, and a text column is no
    // wider in the object than in the table (set_item refuses what is too long, so the save never
    // fails on a value the table cannot hold).
    std::string cols;
    // Points into def->columns, which stays alive and unchanged for the rest of this round.
    std::vector<const dw_column*> written;
    for (const auto& c : def->columns) {
      // Key columns are checked even when they are not updatable.
      if (!(c.updatable || c.key)) continue;
      // The part after the last dot is the table's column: "t.yw_code" gives "yw_code". Without a
      // dot rfind returns npos, and npos + 1 wraps round to 0, so the whole name is kept.
      const std::string n = c.dbname.empty() ? c.name : c.dbname.substr(c.dbname.rfind('.') + 1);
      // The select list and written grow together, so result column i belongs to written[i].
      cols += (cols.empty() ? "" : ", ") + n;
      written.push_back(&c);
    }
    // An empty list would make the statement below invalid SQL.
    if (written.empty()) continue;
    query_result q;
    // The condition is false for every row, so nothing is fetched, yet the engine must still
    // resolve each column name and describes the columns with their sizes.
    ASSERT_EQ(sqlca().query("SELECT " + cols + " FROM " + def->update.table + " WHERE 1 = 0", {}, q), 0)
        << sqlca().sqlerrtext();
    // The loop below uses one index for both lists and would read past the end if they differed.
    ASSERT_EQ(q.columns.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
      const auto& c = *written[i];
      const long long db_width = q.columns[i].size;
      // Only text columns whose table width lies between 1 and 65534 are compared; outside that
      // range the reported size is not used as a limit.
      if (c.type.kind != dw_coltype::char_ || db_width <= 0 || db_width >= 65535) continue;
      // A width of 0 would pass the next check, as 0 is not more than 20, so a char column without
      // a width is caught here.
      EXPECT_GT(c.type.width, 0) << c.name << ": give the column its width, char(" << db_width << ")";
      // Narrower than the table is allowed; wider is not. For a table column of 20, char(20) and
      // char(10) pass and char(21) fails.
      EXPECT_LE(c.type.width, db_width) << c.name << " is wider than " << def->update.table << "." << q.columns[i].name;
    }
  }
}

// Supplies the parameter values for the TEST_P above; a parameterised suite runs nothing until it
// is instantiated.
FORMS_DATABASE_TEST_SUITE(dw_definition_files);

}  // namespace
