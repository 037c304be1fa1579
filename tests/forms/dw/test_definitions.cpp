// Every definition compiled in from db/dw loads and retrieves against the real schema.
#include <gtest/gtest.h>

#include "db/dbinit/dbinit_lib.h"
#include "dw_fixtures.h"
#include "forms/testing/sql_database.h"

using namespace forms;

namespace {

class dw_definitions : public forms::testing::database_test {};

TEST_P(dw_definitions, every_object_loads_and_retrieves_on_the_schema) {
  ASSERT_EQ(db().connect(sqlca()), 0) << sqlca().sqlerrtext();
  std::string err;
  ASSERT_EQ(dbinit::build_database(sqlca(), {}, &err), 0) << err;
  auto names = dw_definition_names();
  ASSERT_FALSE(names.empty());
  for (const auto& name : names) {
    dwtest::recording_store s;
    ASSERT_EQ(s.set_dataobject(name), 1) << name;
    EXPECT_EQ(s.dataobject(), name);
    // Every expression of the object compiles.
    for (const auto& c : s.definition().computed) {
      std::string e;
      // page() and pagecount() are numbers only while a page is printed.
      std::string text = c.expression;
      for (const char* f : {"pagecount()", "page()"})
        for (auto at = text.find(f); at != std::string::npos; at = text.find(f)) text.replace(at, std::string(f).size(), "1");
      EXPECT_NE(dw_expression::compile(text, s, e), nullptr) << name << "." << c.name << ": " << e;
    }
    for (const auto& c : s.definition().columns)
      if (c.geo.background.has_expr()) {
        std::string e;
        EXPECT_NE(dw_expression::compile(c.geo.background.expr, s, e), nullptr) << name << "." << c.name << ": " << e;
      }
    s.settransobject(sqlca());
    EXPECT_GE(s.retrieve(), 0) << name << ": " << (s.dberrors.empty() ? "" : s.dberrors[0].text);
  }
}

FORMS_DATABASE_TEST_SUITE(dw_definitions);

}  // namespace
