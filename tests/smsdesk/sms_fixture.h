#pragma once
// An installation for the SMS tests: the schema on SQLite or PostgreSQL (sqlca connected), the
// pictures of the SMS windows, the in-process gateway with one account, and [sms] settings that
// point at it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "forms/testing/sql_database.h"
#include "smsapi/testing/test_gateway.h"

namespace forms {
class window;
}

namespace sms_test {

namespace fs = std::filesystem;

// The gateway's account.
inline const std::string gateway_user = "shop";
inline const std::string gateway_password = "Se cret&+%=";

class sms_db_test : public forms::testing::database_test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // repairdesk.ini: a comment line, [sms] gateway = the gateway, short waits, and `more` lines.
  void write_settings(const std::string& more = {}, bool with_gateway = true);
  // Row 101 as stored, or no row.
  void store_row(const std::optional<std::string>& user, const std::optional<std::string>& stored_password);
  void remove_row();
  // smsuser / smspassword of row 101; nullopt when there is none.
  std::optional<std::string> stored_user();
  std::optional<std::string> stored_password();
  // Stores the password as the settings window does (makes the key).
  void store_encrypted(const std::string& user, const std::string& password);
  fs::path key_file() const;

  // Opens the window class by name and runs `drive` on it once it is open (inside its modal
  // loop); the window is closed afterwards unless `drive` closed it.
  void with_window(const std::string& class_name, const std::function<void(forms::window&)>& drive);

  std::unique_ptr<smsapi_testing::test_gateway> gateway;
};

// Every text of the window's controls (to look for what must not be there).
std::string all_control_texts(forms::window& w);

// Writes a PNG of the window into <build>/screenshots/sms (for looking at them).
void save_screenshot(forms::window& w, const std::string& name);

}  // namespace sms_test
