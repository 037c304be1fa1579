#pragma once
// What every stand-in test needs: the toolbar's drawing wrapper g_api, message boxes that never
// wait for a person (an unanswered one takes its default button), a runtime error turned into a
// test failure, and, for the database cases, the schema and the demo data on SQLite and PostgreSQL
// with sqlca connected and the demo operator 0001 (演示员) signed in.
#include <gtest/gtest.h>

#include <string>

#include "forms/testing/sql_database.h"

namespace baselib_test {

void set_up_runtime();
void tear_down_runtime();
// Signs an operator in as the sign-in window does.
void sign_in(const std::string& code, const std::string& name);
// Runs statements on sqlca and commits them; fails the test when one fails.
void exec(const std::string& sql);
long long count(const std::string& sql);

class ui_case : public ::testing::Test {
 protected:
  void SetUp() override { set_up_runtime(); }
  void TearDown() override { tear_down_runtime(); }
};

class db_case : public forms::testing::database_test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace baselib_test
