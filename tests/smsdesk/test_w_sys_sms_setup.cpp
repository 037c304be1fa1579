// The SMS account settings window on both engines: saving the account (password encrypted, key
// made, address written into repairdesk.ini) all or nothing under injected failures, the test
// button, older clear passwords encrypted at opening, unreadable ones, and the closing question.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "baselib/sms_account.h"
#include "baselib/w_outside_placeholder.h"
#include "baselib/w_sys_sms_setup.h"
#include "forms/core/object.h"
#include "forms/sql/transaction.h"
#include "forms/sys/profile.h"
#include "forms/sys/settings.h"
#include "forms/testing/testing.h"
#include "forms/testing/ui_testing.h"
#include "tests/smsdesk/sms_fixture.h"

namespace {

using forms::testing::message_script;
using sms_test::gateway_password;
using sms_test::gateway_user;

// Apart from the registry check, the tests drive the window through with_setup, then compare the
// database row, the key file and repairdesk.ini. The message_script has to exist before
// with_setup, because the window can show a box while it opens and another while it closes.
class SmsSetup : public sms_test::sms_db_test {
 protected:
  // The failed assertion leaves only this lambda, so drive never runs on a window of another type.
  // The window closes after drive returns but before with_setup does, so a closing question
  // belongs to the scripted boxes too.
  void with_setup(const std::function<void(w_sys_sms_setup&)>& drive) {
    with_window("w_sys_sms_setup", [&](forms::window& w) {
      auto* s = dynamic_cast<w_sys_sms_setup*>(&w);
      ASSERT_NE(s, nullptr);
      drive(*s);
    });
  }
  void enter(w_sys_sms_setup& w, const std::string& user, const std::string& password, const std::string& address) {
    w.sle_user->set_text(user);
    w.sle_password->set_text(password);
    w.sle_gateway->set_text(address);
  }
  std::string ini() { return forms::testing::read_file(forms::testing::install_dir() / "repairdesk.ini"); }
  // Reads the key file and the row afresh, as a later start of the program would. Failures come
  // back as marker texts, so a failed comparison shows whether the key or the decryption was at
  // fault.
  std::string decrypted() {
    sms_key key;
    if (load_sms_key(key) != sms_key_status::ok) return "<no key>";
    auto clear = decrypt_sms_password(key, stored_password().value_or(""));
    return clear ? clear->str() : "<undecryptable>";
  }
  // The address the gateway will be at after a restart of it on another port.
  std::string other_address() const { return "https://sms.example.com/cgi/"; }
};

TEST_P(SmsSetup, IsABuiltWindowNotThePlaceholder) {
  const forms::class_info* c = forms::find_class("w_sys_sms_setup");
  ASSERT_NE(c, nullptr);
  // A successful lookup alone proves little, since a placeholder can also be made from a
  // registered name. Hence the test makes the object and checks its real type.
  const auto made = c->make();
  EXPECT_FALSE(is_outside_placeholder(made.get()));
  EXPECT_NE(dynamic_cast<w_sys_sms_setup*>(made.get()), nullptr);
}

TEST_P(SmsSetup, SavingStoresTheAccountEncryptedAndTheAddressInTheSettings) {
  remove_row();
  write_settings({}, false);
  // Must be read after write_settings, because the replacement further down searches this text for
  // the blank gateway line.
  const std::string before = ini();
  message_script boxes;
  with_setup([&](w_sys_sms_setup& w) {
    EXPECT_EQ(w.sle_user->text(), "");
    EXPECT_EQ(w.sle_gateway->text(), "");
    EXPECT_TRUE(w.sle_password->password());
    // The spaces around the user have to be gone from the stored row, which is compared with the
    // bare gateway_user.
    enter(w, " " + gateway_user + " ", gateway_password, gateway->base());
    if (GetParam() == "sqlite") sms_test::save_screenshot(w, "w_sys_sms_setup");
    forms::testing::click(*w.cb_save);
    EXPECT_EQ(w.sle_password->text(), "");
    EXPECT_FALSE(w.wf_modified());
    // Saving has just emptied the password field, so this balance query succeeds only if the
    // window can read back and decrypt what it stored.
    forms::testing::click(*w.cb_test);
  });
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|保存成功", "查询余额|剩余发送量:100"}));
  EXPECT_EQ(*stored_user(), gateway_user);
  const std::string stored = *stored_password();
  EXPECT_NE(stored, gateway_password);
  // rfind with position 0 looks at the start of the text only. The prefix "sb1:" is what encrypted
  // passwords begin with.
  EXPECT_EQ(stored.rfind("sb1:", 0), 0u);
  EXPECT_EQ(decrypted(), gateway_password);
  struct stat st {};
  ASSERT_EQ(::stat(key_file().c_str(), &st), 0);
  // The mask drops the file type bits. Owner read and write must be all that is left, since a key
  // that others can read is refused later.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Only the gateway line changed; comments and other sections stay byte for byte.
  std::string expected = before;
  // The 11 characters are "gateway", a space, the equals sign, a space and the line break.
  // Including the break makes the search match only a line with no value; if there is none,
  // replace throws instead of passing quietly.
  expected.replace(expected.find("gateway = \n"), 11, "gateway = " + gateway->base() + "\n");
  EXPECT_EQ(ini(), expected);
  // The settings held in memory must follow the file at once, without a restart.
  EXPECT_EQ(forms::settings().sms_gateway(), gateway->base());
  EXPECT_EQ(ini().find(gateway_password), std::string::npos);
}

TEST_P(SmsSetup, AnEmptyPasswordFieldKeepsTheStoredPassword) {
  store_encrypted(gateway_user, gateway_password);
  const std::string stored = *stored_password();
  message_script boxes;
  with_setup([&](w_sys_sms_setup& w) {
    EXPECT_EQ(w.sle_user->text(), gateway_user);
    EXPECT_EQ(w.sle_password->text(), "");  // never filled from storage
    EXPECT_EQ(w.sle_gateway->text(), gateway->base());
    EXPECT_EQ(sms_test::all_control_texts(w).find("cret"), std::string::npos);
    forms::testing::click(*w.cb_test);  // the stored password
    // Renamed only after the test click, so that the query still runs with the user the stored
    // password belongs to.
    w.sle_user->set_text("renamed");
    forms::testing::click(*w.cb_save);
  });
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"查询余额|剩余发送量:100", "提示|保存成功"}));
  EXPECT_EQ(*stored_user(), "renamed");
  // Compares the encrypted text itself, not the decrypted value: an empty field must leave the
  // column exactly as it was.
  EXPECT_EQ(*stored_password(), stored);
}

TEST_P(SmsSetup, WhatIsNotSavedAndWhy) {
  struct refusal {
    const char* name;
    std::string user, address;
    std::string box;
  };
  // The first user consists of spaces only and counts as missing. The second address has no
  // scheme; the third is well formed but uses http for a host that is not this machine.
  const refusal cases[] = {
      {"no account", "  ", "", "提示|请输入短信帐号"},
      {"an address that is not one", "shop", "sms.example.com", "提示|短信网关地址无效，应为 https://主机/cgi/ 这样的地址"},
      {"plain http elsewhere", "shop", "http://sms.example.com/cgi/",
       "提示|短信网关地址必须以 https:// 开头，只有本机地址可以使用 http://"},
  };
  store_encrypted("old", "kept");
  const std::string kept = *stored_password();
  const std::string settings_before = ini();
  sms_test::fs::remove(key_file());  // no key is made for nothing
  // Puts back the encrypted text whose key has just been deleted, so every opening below starts
  // with the box about an undecryptable password.
  store_row("old", kept);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    message_script boxes({1, 1, 2});  // the undecryptable password, the refusal, then closes without saving
    with_setup([&](w_sys_sms_setup& w) {
      enter(w, c.user, "new password", c.address);
      forms::testing::click(*w.cb_save);
      EXPECT_TRUE(w.is_open());
    });
    ASSERT_EQ(boxes.summary().size(), 3u);
    EXPECT_EQ(boxes.summary()[1], c.box);
    EXPECT_EQ(*stored_user(), "old");
    EXPECT_EQ(*stored_password(), kept);
    EXPECT_EQ(ini(), settings_before);
  }
  // A new password was entered in each case, so a missing key file shows that the account and
  // address are checked before any key is made.
  EXPECT_FALSE(sms_test::fs::exists(key_file()));
}

TEST_P(SmsSetup, AFailedSaveStoresNothing) {
  struct injected {
    const char* name;
    std::function<void()> arm;
    std::string box;
  };
  const auto ini_file = forms::settings().file().string();
  const injected cases[] = {
      {"the row's statement", [] { forms::sqlca().fail_next_statement("table locked"); }, "错误|table locked"},
      // With a row 101 the UPDATE is the only statement, and the failure stays armed.
      {"the statement after the update", [] { forms::sqlca().fail_next_statement("unique key", 1); }, ""},
      {"the commit", [] { forms::sqlca().fail_next_commit("disk full"); }, "错误|disk full"},
      {"the settings file",
       [] { forms::set_profile_write_failure([](std::string_view, std::string_view, std::string_view) { return true; }); },
       "错误|无法写入设置文件 " + ini_file},
  };
  for (const bool row_exists : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (row_exists ? ", row 101 there" : ", no row 101"));
      if (row_exists)
        store_row("old", "");
      else
        remove_row();
      // Starts each case from the same file. The extra key begins with the word gateway, so the
      // comparison of the whole file would also show a change made to the wrong line.
      write_settings("gateway_note = kept");
      const std::string settings_before = ini();
      const bool inserts = !row_exists;
      const std::string box = c.box.empty() ? "错误|unique key" : c.box;
      // With a row present there is no INSERT to fail, so this combination is left out: 2 × 4 − 1
      // = 7 cases run.
      if (c.box.empty() && !inserts) continue;
      message_script boxes({1, 2});  // the failure, then closes without saving
      with_setup([&](w_sys_sms_setup& w) {
        enter(w, "new", "new password", other_address());
        // Armed only once the window is open and filled in, so that the statements run at opening
        // cannot use up the failure meant for the save.
        c.arm();
        forms::testing::click(*w.cb_save);
        // The hook stays set until it is replaced, so it is cleared before the window closes and
        // the next case writes its settings.
        forms::set_profile_write_failure({});
        EXPECT_TRUE(w.wf_modified());  // what was entered is still there
        EXPECT_EQ(w.sle_password->text(), "new password");
      });
      ASSERT_GE(boxes.summary().size(), 1u);
      EXPECT_EQ(boxes.summary()[0], box);
      EXPECT_EQ(boxes.shown()[0].box_icon, forms::icon::stop);
      // The failed save must have ended its transaction, or the next case would run inside it.
      EXPECT_FALSE(forms::sqlca().in_unit_of_work());
      // An empty optional means no row at all, which differs from a row with an empty password. A
      // failed INSERT must not leave a half-filled row behind.
      EXPECT_EQ(stored_user(), row_exists ? std::optional<std::string>("old") : std::nullopt);
      EXPECT_EQ(stored_password(), row_exists ? std::optional<std::string>("") : std::nullopt);
      EXPECT_EQ(ini(), settings_before);
      // The address in memory must not run ahead of the file: after a failure the old gateway
      // stays in use.
      EXPECT_EQ(forms::settings().sms_gateway(), gateway->base());
    }
  }
}

TEST_P(SmsSetup, AClearPasswordIsEncryptedWhenTheWindowOpens) {
  store_row(gateway_user, gateway_password);
  message_script boxes;
  with_setup([&](w_sys_sms_setup& w) {
    EXPECT_EQ(w.st_note->text(), "已保存的短信密码原为明文，现已加密保存。");
    // The conversion is already committed and is no edit by the user, so closing must not ask.
    // Only st_note reports it; no box appears.
    EXPECT_FALSE(w.wf_modified());
    forms::testing::click(*w.cb_test);
  });
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"查询余额|剩余发送量:100"}));
  EXPECT_EQ(stored_password()->rfind("sb1:", 0), 0u);
  EXPECT_EQ(decrypted(), gateway_password);
}

TEST_P(SmsSetup, AFailedEncryptionAtOpeningLeavesTheClearPassword) {
  struct injected {
    const char* name;
    std::function<void()> arm;
    std::string box;
  };
  // The path treats repairdesk.ini, a regular file, as a directory. Creating a file below it fails
  // even for a user whom permissions would not stop.
  const std::string no_key_here = (forms::testing::install_dir() / "repairdesk.ini" / "sms.key").string();
  const injected cases[] = {
      // The row is read first, then its password encrypted in place.
      {"the update", [] { forms::sqlca().fail_next_statement("table locked", 1); }, "错误|table locked"},
      {"the commit", [] { forms::sqlca().fail_next_commit("disk full"); }, "错误|disk full"},
      {"no key can be made", [&] { write_settings("key_file = " + no_key_here); },
       "错误|短信密钥文件无法读取或创建：" + no_key_here},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the key_file setting a previous case may have left. It has to precede arm, which
    // rewrites the settings in the last case.
    write_settings();
    store_row(gateway_user, gateway_password);
    // Armed before the window opens, unlike in the failed save test, because here the opening
    // itself does the writing.
    c.arm();
    message_script boxes;
    with_setup([&](w_sys_sms_setup& w) {
      EXPECT_EQ(w.st_note->text(), "");
      forms::testing::click(*w.cb_test);  // the clear password still works
    });
    EXPECT_EQ(boxes.summary(), (std::vector<std::string>{c.box, "查询余额|剩余发送量:100"}));
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
    EXPECT_EQ(*stored_password(), gateway_password);
  }
}

TEST_P(SmsSetup, AnUnsafeKeyIsNeverUsedToSave) {
  store_encrypted(gateway_user, gateway_password);
  const std::string stored = *stored_password();
  // Only the read bit for others is added. The key's content is still right, so the permission
  // alone causes both refusals.
  sms_test::fs::permissions(key_file(), sms_test::fs::perms::others_read, sms_test::fs::perm_options::add);
  // The answers go to the box at opening, to the refused save and to the closing question, where 2
  // means no.
  message_script boxes({1, 1, 2});
  with_setup([&](w_sys_sms_setup& w) {
    w.sle_password->set_text("another");
    forms::testing::click(*w.cb_save);
  });
  ASSERT_GE(boxes.summary().size(), 2u);
  EXPECT_EQ(boxes.summary()[0], "提示|已保存的短信密码无法解密，请重新输入密码");
  EXPECT_EQ(boxes.summary()[1], "错误|短信密钥文件 " + key_file().string() +
                                    " 可被其他用户读取，已不安全。请删除该文件后重新输入并保存短信密码");
  EXPECT_EQ(*stored_password(), stored);
}

TEST_P(SmsSetup, APasswordThatCannotBeDecryptedIsEnteredAgain) {
  store_encrypted(gateway_user, gateway_password);
  sms_test::fs::remove(key_file());  // the key of another installation
  message_script boxes;
  with_setup([&](w_sys_sms_setup& w) {
    EXPECT_EQ(w.st_note->text(), "已保存的短信密码无法解密，请重新输入密码。");
    // With the field empty there is no usable password, so the gateway rejects the login. The next
    // click uses the typed password before it is saved.
    forms::testing::click(*w.cb_test);
    w.sle_password->set_text(gateway_password);
    forms::testing::click(*w.cb_test);
    forms::testing::click(*w.cb_save);
  });
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{"提示|已保存的短信密码无法解密，请重新输入密码",
                                                       "不能创建短信接口|短信帐号或密码错误", "查询余额|剩余发送量:100",
                                                       "提示|保存成功"}));
  // Decrypts with the key file made since the old one was deleted, so the new key and the new text
  // must belong together.
  EXPECT_EQ(decrypted(), gateway_password);
}

TEST_P(SmsSetup, TheTestShowsTheClientsText) {
  store_encrypted(gateway_user, gateway_password);
  message_script boxes;
  with_setup([&](w_sys_sms_setup& w) {
    w.sle_gateway->set_text("");
    forms::testing::click(*w.cb_test);
    // The field holds the saved address again. The window then counts as unchanged and closes
    // without a fourth box.
    w.sle_gateway->set_text(gateway->base());
    gateway->set_fault(smsapi_testing::test_gateway::fault::refuse);
    forms::testing::click(*w.cb_test);
    // The connection fault has to be lifted first, or the error reply prepared next would never
    // reach the client.
    gateway->set_fault(smsapi_testing::test_gateway::fault::none);
    gateway->error_reply(500, "MAINTENANCE", "系统维护中");
    forms::testing::click(*w.cb_test);
    // Nothing of it was saved.
    w.sle_gateway->set_text(gateway->base());
  });
  EXPECT_EQ(boxes.summary(), (std::vector<std::string>{
                                 "不能创建短信接口|未设置短信网关地址，请在 repairdesk.ini 的 [sms] 节填写 gateway",
                                 "不能创建短信接口|无法连接短信网关 127.0.0.1:" + std::to_string(gateway->port()),
                                 "不能创建短信接口|系统维护中",
                             }));
}

TEST_P(SmsSetup, ClosingWithUnsavedChangesAsks) {
  struct answer {
    int button;
    bool stays_open, saved;
  };
  // The buttons count from 1: yes, no, cancel. Cancel keeps the window open, no discards the
  // change, yes saves it and closes.
  const answer answers[] = {{3, true, false}, {2, false, false}, {1, false, true}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.button);
    // Resets the user before each answer, so that "changed" in the row can only come from this
    // round.
    store_row("old", "");
    message_script boxes({a.button});
    bool open_after = false;
    with_setup([&](w_sys_sms_setup& w) {
      w.sle_user->set_text("changed");
      forms::testing::click(*w.cb_close);
      // Must be read here, because with_setup closes the window in any case before it returns.
      open_after = w.is_open();
      if (open_after) w.sle_user->set_text("old");  // back as it was: closes without asking
    });
    ASSERT_GE(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "关闭");
    EXPECT_EQ(boxes.shown()[0].text, "保存所做的改变?");
    EXPECT_EQ(boxes.shown()[0].box_buttons, forms::buttons::yes_no_cancel);
    EXPECT_EQ(boxes.shown()[0].default_button, 3);
    EXPECT_EQ(open_after, a.stays_open);
    EXPECT_EQ(*stored_user(), a.saved ? "changed" : "old");
  }
  // Nothing changed: no question.
  message_script none;
  with_setup([&](w_sys_sms_setup& w) { forms::testing::click(*w.cb_close); });
  EXPECT_TRUE(none.shown().empty());
}

// Supplies the engines as parameters; without an instantiation the TEST_P bodies above would not
// run at all.
FORMS_DATABASE_TEST_SUITE(SmsSetup);

}  // namespace
