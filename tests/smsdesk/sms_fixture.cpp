/*
 * Builds and takes down one test installation and gives tests their access to row 101, the key
 * file and the windows. SetUp runs in a fixed order: base fixture, connection, schema, pictures,
 * gateway, and last the settings, which need the gateway's address. The row helpers commit through
 * sqlca, the connection the windows read from, so the next window opened sees what they wrote.
 * with_window sets its hook first and then opens by name, so the callback runs while the window is
 * open.
 */
#include "tests/smsdesk/sms_fixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <fstream>

#include "baselib/sms_account.h"
#include "db/dbinit/dbinit_lib.h"
#include "forms/sql/transaction.h"
#include "forms/sys/settings.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "forms/ui/window.h"

namespace sms_test {

void sms_db_test::SetUp() {
  database_test::SetUp();
  // A skip or a fatal failure ends only the function it happens in, so the result of the base
  // SetUp is asked for here.
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_EQ(db().connect(forms::sqlca()), 0) << forms::sqlca().sqlerrtext();
  std::string error;
  ASSERT_EQ(dbinit::build_database(forms::sqlca(), {.demo = false, .min_cost = true}, &error), 0) << error;
  const fs::path pictures = forms::testing::source_dir() / "assets" / "install" / "resvnpic";
  fs::copy(pictures, forms::testing::install_dir() / "resvnpic", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  gateway = std::make_unique<smsapi_testing::test_gateway>(
      std::vector<smsapi_testing::account>{{gateway_user, gateway_password, 100}}, forms::testing::home_dir() / "gateway.jsonl");
  write_settings();
}

void sms_db_test::TearDown() {
  // Windows go first, while the gateway and the database are still there for them.
  forms::testing::close_all_windows();
  gateway.reset();
  database_test::TearDown();
}

// Writes the whole file anew, so a second call drops the `more` lines of the first. Those lines
// land in [sms], ahead of [text]. Without a gateway the key stays in the file with an empty value.
void sms_db_test::write_settings(const std::string& more, bool with_gateway) {
  std::ofstream(forms::testing::install_dir() / "repairdesk.ini", std::ios::binary | std::ios::trunc)
      << "; settings of the test installation\n"
      << "[sms]\n"
      << "; the gateway\n"
      << "gateway = " << (with_gateway ? gateway->base() : std::string()) << "\n"
      << "timeout = 2\n"
      << "connect_timeout = 1\n"
      << more << "\n"
      << "[text]\n"
      << "support_contact = 请联系服务商\n";
  // The stream is a temporary, closed at the end of the statement above, so the reload finds the
  // complete file.
  forms::settings().reload();
}

void sms_db_test::store_row(const std::optional<std::string>& user, const std::optional<std::string>& stored) {
  // Removing first lets the insert work whether or not row 101 exists.
  remove_row();
  forms::transaction& t = forms::sqlca();
  const auto v = [](const std::optional<std::string>& s) { return s ? forms::value(*s) : forms::value(); };
  ASSERT_EQ(t.execute("INSERT INTO table_sms (id, smsuser, smspassword) VALUES (101, :u, :p)", {{"u", v(user)}, {"p", v(stored)}}), 0)
      << t.sqlerrtext();
  ASSERT_EQ(t.commit(), 0) << t.sqlerrtext();
}

void sms_db_test::remove_row() {
  forms::transaction& t = forms::sqlca();
  ASSERT_EQ(t.execute("DELETE FROM table_sms WHERE id = 101"), 0) << t.sqlerrtext();
  ASSERT_EQ(t.commit(), 0) << t.sqlerrtext();
}

std::optional<std::string> sms_db_test::stored_user() {
  std::optional<std::string> u;
  // A missing row and a failed select both give nullopt; a row with a NULL column gives an empty
  // string.
  if (forms::sqlca().select_into("SELECT smsuser FROM table_sms WHERE id = 101", {u}) != 0) return std::nullopt;
  return u.value_or("");
}

std::optional<std::string> sms_db_test::stored_password() {
  std::optional<std::string> p;
  if (forms::sqlca().select_into("SELECT smspassword FROM table_sms WHERE id = 101", {p}) != 0) return std::nullopt;
  return p.value_or("");
}

void sms_db_test::store_encrypted(const std::string& user, const std::string& password) {
  sms_key key;
  ASSERT_EQ(load_or_make_sms_key(key), sms_key_status::ok);
  store_row(user, encrypt_sms_password(key, password));
}

fs::path sms_db_test::key_file() const { return forms::testing::install_dir() / "private" / "sms.key"; }

void sms_db_test::with_window(const std::string& class_name, const std::function<void(forms::window&)>& drive) {
  bool ran = false;
  forms::testing::when_opened hook(class_name, [&](forms::window& w) {
    ran = true;
    // `drive` may have closed the window, so from here on it is asked for through the reference
    // and not through w.
    forms::ref<forms::window> r(&w);
    drive(w);
    if (r.valid() && r->is_open()) forms::close(r.get());
    // Closing everything ends the modal loop of a window that refuses, so that forms::open can
    // return.
    if (r.valid() && r->is_open()) {
      ADD_FAILURE() << class_name << " refused to close";
      forms::testing::close_all_windows();
    }
  });
  forms::open(class_name);
  forms::testing::pump();
  // Without this check a window that never opened would let a test pass with none of its
  // expectations run.
  EXPECT_TRUE(ran) << class_name << " did not open";
}

std::string all_control_texts(forms::window& w) {
  std::string all;
  // Hidden controls are found too, and text() gives a field's real content even when the screen
  // masks it. The line breaks keep neighbouring texts from joining into a false match.
  for (QLineEdit* e : w.widget()->findChildren<QLineEdit*>()) all += e->text().toStdString() + "\n";
  for (QLabel* l : w.widget()->findChildren<QLabel*>()) all += l->text().toStdString() + "\n";
  for (QPlainTextEdit* e : w.widget()->findChildren<QPlainTextEdit*>()) all += e->toPlainText().toStdString() + "\n";
  for (QAbstractButton* b : w.widget()->findChildren<QAbstractButton*>()) all += b->text().toStdString() + "\n";
  for (QGroupBox* g : w.widget()->findChildren<QGroupBox*>()) all += g->title().toStdString() + "\n";
  all += w.title();
  return all;
}

void save_screenshot(forms::window& w, const std::string& name) {
  const fs::path dir = forms::testing::binary_dir() / "screenshots" / "sms";
  fs::create_directories(dir);
  forms::testing::pump();
  EXPECT_TRUE(forms::testing::screenshot(w, dir / (name + ".png")));
}

}  // namespace sms_test
