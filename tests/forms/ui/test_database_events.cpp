// Scripts and the database: the error box of a failed step, and what the runtime does with a unit of
// work that an event leaves open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/sql/transaction.h"
#include "forms/sql/unit_of_work.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/ui.h"

namespace {

using forms::sqlca;
using forms::testing::database_test;

class database_events : public database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(db().connect(sqlca()), 0) << sqlca().sqlerrtext();
    ASSERT_EQ(sqlca().execute_script("CREATE TABLE part (code varchar(20) PRIMARY KEY, qty integer)"), 0)
        << sqlca().sqlerrtext();
  }
  void TearDown() override {
    forms::testing::close_all_windows();
    database_test::TearDown();
  }
  long long count() {
    long long n = -1;
    EXPECT_EQ(sqlca().select_into("SELECT count(*) FROM part", {n}), 0) << sqlca().sqlerrtext();
    return n;
  }
};

TEST_P(database_events, a_failed_save_shows_the_error_box_with_the_database_text) {
  ASSERT_EQ(sqlca().execute("INSERT INTO part (code) VALUES ('A') commit"), 0) << sqlca().sqlerrtext();
  forms::testing::message_script boxes;
  std::string driver_text;
  {
    forms::unit_of_work u;
    ASSERT_EQ(sqlca().execute("INSERT INTO part (code) VALUES ('B')"), 0);
    ASSERT_EQ(sqlca().execute("INSERT INTO part (code) VALUES ('A')"), -1) << "a duplicate key";
    driver_text = sqlca().sqlerrtext();
    u.rollback();
    forms::sqlerror_box();
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "错误");
  EXPECT_FALSE(driver_text.empty());
  EXPECT_EQ(boxes.shown()[0].text, driver_text);
  EXPECT_EQ(boxes.shown()[0].box_icon, forms::icon::stop);
  EXPECT_EQ(boxes.shown()[0].box_buttons, forms::buttons::ok);
  EXPECT_EQ(count(), 1);
}

FORMS_DATABASE_TEST_SUITE(database_events);

}  // namespace
