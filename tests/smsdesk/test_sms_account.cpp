// The SMS account store on both engines: the password stored encrypted under the installation's
// key, legacy clear values, keys that cannot be used, the key file's making, and row 101 written
// in one unit of work that a failure leaves untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "baselib/sms_account.h"
#include "forms/sql/transaction.h"
#include "forms/testing/testing.h"
#include "tests/smsdesk/sms_fixture.h"

namespace {

using sms_test::fs::perms;

// Adds a look at file modes to the fixture. The tests change row 101 and the key file behind the
// account functions' back and then check what those functions return and leave stored.
class SmsAccount : public sms_test::sms_db_test {
 protected:
  // Gives the permission bits without the file type. The mask 07777 keeps the setuid, setgid and
  // sticky bits, so a comparison with 0600 fails if one of these is set.
  unsigned mode_of(const sms_test::fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  }
};

TEST_P(SmsAccount, APasswordIsStoredEncryptedAndReadBack) {
  // No key may exist yet, or the checks below would not show that storing the first password makes
  // it.
  ASSERT_FALSE(sms_test::fs::exists(key_file()));
  // The blanks at both ends are encrypted with the password; the read further down shows that they
  // are dropped on the way out.
  store_encrypted("shop", "  Se cret&+%=  ");
  // The key: 32 bytes, the file 0600 in a folder 0700.
  EXPECT_EQ(sms_test::fs::file_size(key_file()), 32u);
  EXPECT_EQ(mode_of(key_file()), 0600u);
  EXPECT_EQ(mode_of(key_file().parent_path()), 0700u);
  const std::string stored = *stored_password();
  // rfind with start 0 can match only at the very beginning, so the result 0 means that the value
  // starts with "sb1:".
  EXPECT_EQ(stored.rfind("sb1:", 0), 0u);
  EXPECT_EQ(stored.find("cret"), std::string::npos);

  const sms_account a = read_sms_account(forms::sqlca());
  EXPECT_TRUE(a.found);
  EXPECT_EQ(a.user, "shop");
  EXPECT_EQ(a.state, sms_password_state::encrypted);
  EXPECT_EQ(a.password.str(), "Se cret&+%=");  // as the gateway gets it: without blanks at the ends
  // The read must not leave a transaction open on the shared connection.
  EXPECT_FALSE(forms::sqlca().in_unit_of_work());

  // Each encryption has its own nonce.
  sms_key key;
  ASSERT_EQ(load_sms_key(key), sms_key_status::ok);
  // The same key and text must give two different values, so equal passwords cannot be told from
  // what is stored.
  EXPECT_NE(encrypt_sms_password(key, "x"), encrypt_sms_password(key, "x"));
}

TEST_P(SmsAccount, AClearValueOfAnOlderInstallationIsUsedAsItStands) {
  // A value without the "sb1:" prefix counts as clear text. It is trimmed like a decrypted one: "
  // old pass " is read as "old pass".
  store_row("shop", "  old pass ");
  sms_account a = read_sms_account(forms::sqlca());
  EXPECT_EQ(a.state, sms_password_state::legacy);
  EXPECT_EQ(a.password.str(), "old pass");
  // Reading a clear value needs no key and must not make one.
  EXPECT_FALSE(sms_test::fs::exists(key_file()));

  std::string problem;
  // The result is 1 when the row was encrypted, 0 when there was nothing to replace and -1 on a
  // failure. No commit follows here, because the function finishes its own unit of work.
  EXPECT_EQ(encrypt_legacy_sms_password(forms::sqlca(), a, &problem), 1) << problem << forms::sqlca().sqlerrtext();
  EXPECT_EQ(stored_password()->rfind("sb1:", 0), 0u);
  const sms_account again = read_sms_account(forms::sqlca());
  EXPECT_EQ(again.state, sms_password_state::encrypted);
  EXPECT_EQ(again.password.str(), "old pass");
  // Nothing left to encrypt.
  sms_account encrypted = read_sms_account(forms::sqlca());
  EXPECT_EQ(encrypt_legacy_sms_password(forms::sqlca(), encrypted, &problem), 0);
}

TEST_P(SmsAccount, AFailedEncryptionOfAClearValueLeavesItAsItWas) {
  // The two rounds break the same call at its two steps: first the UPDATE, then the commit after
  // an UPDATE that went through.
  for (const bool at_commit : {false, true}) {
    SCOPED_TRACE(at_commit ? "commit" : "update");
    store_row("shop", "old pass");
    sms_account a = read_sms_account(forms::sqlca());
    // The failure is set up after the read, since it hits the next statement or commit on this
    // connection, whichever call makes it.
    if (at_commit)
      forms::sqlca().fail_next_commit("disk full");
    else
      forms::sqlca().fail_next_statement("table locked");
    std::string problem;
    EXPECT_EQ(encrypt_legacy_sms_password(forms::sqlca(), a, &problem), -1);
    EXPECT_EQ(problem, at_commit ? "disk full" : "table locked");
    EXPECT_FALSE(forms::sqlca().in_unit_of_work());
    EXPECT_EQ(*stored_password(), "old pass");
    // The account in memory must stay legacy too, so that its clear password still matches the
    // row.
    EXPECT_EQ(a.state, sms_password_state::legacy);
    EXPECT_EQ(read_sms_account(forms::sqlca()).password.str(), "old pass");
  }
  // Changed by someone else since it was read: not replaced.
  sms_account a = read_sms_account(forms::sqlca());
  // The account was read as "old pass" and the row now holds "newer". Replacing it would put the
  // old password back, so the call gives 0 and leaves the row alone. It also shows that a null
  // `problem` is accepted.
  store_row("shop", "newer");
  EXPECT_EQ(encrypt_legacy_sms_password(forms::sqlca(), a, nullptr), 0);
  EXPECT_EQ(*stored_password(), "newer");
}

// Each case makes a good key and an encrypted row, then spoils the key file alone. The account
// must still be found with its user, but with an empty password and the state unavailable, never
// with the stored "sb1:" text as the password.
TEST_P(SmsAccount, AKeyThatCannotBeUsedMakesThePasswordUnavailable) {
  struct key_case {
    const char* name;
    std::function<void(const sms_test::fs::path&)> spoil;
  };
  // Gives the new file mode 0600 whatever the umask is, so only its length or content is at fault
  // and not its permissions.
  const auto rewrite = [](const sms_test::fs::path& p, const std::string& bytes) {
    sms_test::fs::remove(p);
    std::ofstream(p, std::ios::binary) << bytes;
    sms_test::fs::permissions(p, perms::owner_read | perms::owner_write);
  };
  const key_case cases[] = {
      {"readable by others", [](const auto& p) { sms_test::fs::permissions(p, perms::others_read, sms_test::fs::perm_options::add); }},
      {"readable by the group", [](const auto& p) { sms_test::fs::permissions(p, perms::group_read, sms_test::fs::perm_options::add); }},
      {"truncated", [&](const auto& p) { rewrite(p, std::string(16, 'k')); }},
      {"too long", [&](const auto& p) { rewrite(p, std::string(33, 'k')); }},
      {"another key", [&](const auto& p) { rewrite(p, std::string(32, 'k')); }},
      {"missing", [](const auto& p) { sms_test::fs::remove(p); }},
      {"a folder", [](const auto& p) { sms_test::fs::remove(p); sms_test::fs::create_directory(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case leaves a folder at this path, and the others a spoiled file. Clearing it lets
    // store_encrypted make a fresh key each time.
    sms_test::fs::remove_all(key_file());
    store_encrypted("shop", "secret");
    c.spoil(key_file());
    const sms_account a = read_sms_account(forms::sqlca());
    EXPECT_TRUE(a.found);
    EXPECT_EQ(a.user, "shop");
    EXPECT_EQ(a.state, sms_password_state::unavailable);
    EXPECT_TRUE(a.password.empty());
  }
  sms_test::fs::remove_all(key_file());
  sms_key key;
  // Each text has the right prefix, so it is the part after it that must be refused, with an empty
  // result.
  for (const char* text : {"sb1:", "sb1:not base64!", "sb1:AAAA", "sb1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}) {
    SCOPED_TRACE(text);
    // The first round makes the key and the later ones load the same one, which also encrypts the
    // good value below.
    ASSERT_EQ(load_or_make_sms_key(key), sms_key_status::ok);
    EXPECT_FALSE(decrypt_sms_password(key, text).has_value());
  }
  // A flipped byte of a good value.
  std::string good = encrypt_sms_password(key, "secret");
  // The third character from the end lies before any base64 padding, which is at most two
  // characters long. An 'A' becomes 'B' and anything else becomes 'A', so the text surely changes.
  good[good.size() - 3] = good[good.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(decrypt_sms_password(key, good).has_value());
}

TEST_P(SmsAccount, KeyProblemsAreNamed) {
  sms_key key;
  store_encrypted("shop", "secret");
  sms_test::fs::permissions(key_file(), perms::others_read, sms_test::fs::perm_options::add);
  // A new key here would make the password stored under the old one unreadable for good.
  EXPECT_EQ(load_or_make_sms_key(key), sms_key_status::unsafe);  // never replaced by a new one
  EXPECT_EQ(sms_key_problem(sms_key_status::unsafe, key_file()),
            "短信密钥文件 " + key_file().string() + " 可被其他用户读取，已不安全。请删除该文件后重新输入并保存短信密码");
  sms_test::fs::remove(key_file());
  std::ofstream(key_file(), std::ios::binary) << "short";
  // Without mode 0600 the umask could leave the file readable by others, and the status could be
  // unsafe instead of wrong_size.
  sms_test::fs::permissions(key_file(), perms::owner_read | perms::owner_write);
  EXPECT_EQ(load_or_make_sms_key(key), sms_key_status::wrong_size);
  EXPECT_EQ(sms_key_problem(sms_key_status::wrong_size, key_file()),
            "短信密钥文件 " + key_file().string() + " 已损坏。请删除该文件后重新输入并保存短信密码");
}

TEST_P(SmsAccount, TheKeyFileComesFromTheSettings) {
  // The relative path counts from the installation folder, and the missing folder "keys" is made
  // along with the key.
  write_settings("key_file = keys/other.key");
  EXPECT_EQ(sms_key_file(), forms::testing::install_dir() / "keys" / "other.key");
  sms_key key;
  EXPECT_EQ(load_or_make_sms_key(key), sms_key_status::ok);
  EXPECT_EQ(mode_of(forms::testing::install_dir() / "keys" / "other.key"), 0600u);
  EXPECT_FALSE(sms_test::fs::exists(key_file()));
  // No temporary file is left beside it.
  int files = 0;
  // Each regular file adds 1 and anything else 0, so a temporary file left behind would raise the
  // count to 2.
  for (const auto& e : sms_test::fs::directory_iterator(forms::testing::install_dir() / "keys")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_P(SmsAccount, NoRowOrAFailedReadGivesAnEmptyAccount) {
  remove_row();
  sms_account none = read_sms_account(forms::sqlca());
  EXPECT_FALSE(none.found);
  EXPECT_TRUE(none.user.empty());
  EXPECT_EQ(none.state, sms_password_state::none);

  store_row("shop", "secret");
  // For the caller a failed read looks like a missing row: not found, with user and password
  // empty, although the row is there.
  forms::sqlca().fail_next_statement("connection lost");
  sms_account failed = read_sms_account(forms::sqlca());
  EXPECT_FALSE(failed.found);
  EXPECT_TRUE(failed.user.empty());
  EXPECT_TRUE(failed.password.empty());

  // Null columns read as empty.
  store_row(std::nullopt, std::nullopt);
  sms_account nulls = read_sms_account(forms::sqlca());
  EXPECT_TRUE(nulls.found);
  EXPECT_EQ(nulls.user, "");
  EXPECT_EQ(nulls.state, sms_password_state::none);
}

// Follows write_sms_account through its branches: insert, update of both columns, update of the
// user alone and insert without a password. The function does not commit, so each call is followed
// by a commit before the row is read back.
TEST_P(SmsAccount, RowOneHundredAndOneIsUpdatedOrInserted) {
  forms::transaction& t = forms::sqlca();
  remove_row();
  const std::string first = "sb1:first";
  ASSERT_EQ(write_sms_account(t, "shop", &first), 0) << t.sqlerrtext();
  ASSERT_EQ(t.commit(), 0);
  EXPECT_EQ(*stored_user(), "shop");
  EXPECT_EQ(*stored_password(), first);
  // Without a password only the user changes.
  ASSERT_EQ(write_sms_account(t, "shop2", nullptr), 0);
  ASSERT_EQ(t.commit(), 0);
  EXPECT_EQ(*stored_user(), "shop2");
  EXPECT_EQ(*stored_password(), first);
  // Inserted without a password: an empty one.
  remove_row();
  ASSERT_EQ(write_sms_account(t, "shop3", nullptr), 0);
  ASSERT_EQ(t.commit(), 0);
  EXPECT_EQ(*stored_password(), "");
  // The values are bound: quotes are data.
  const std::string quoted = "sb1:'); DROP TABLE table_sms; --";
  ASSERT_EQ(write_sms_account(t, "o'brien", &quoted), 0);
  ASSERT_EQ(t.commit(), 0);
  EXPECT_EQ(*stored_user(), "o'brien");
  EXPECT_EQ(*stored_password(), quoted);
  long long rows = 0;
  // The count shows that the table is still there and that the repeated writes left one row.
  ASSERT_EQ(t.select_into("SELECT count(*) FROM table_sms", {rows}), 0);
  EXPECT_EQ(rows, 1);
}

TEST_P(SmsAccount, AFailedWriteReportsAndRollsBack) {
  forms::transaction& t = forms::sqlca();
  store_row("shop", "sb1:old");
  const std::string next = "sb1:new";
  t.fail_next_statement("locked");
  EXPECT_EQ(write_sms_account(t, "other", &next), -1);
  // The error text must still be on the transaction after the call, as the -1 alone does not tell
  // the caller the reason.
  EXPECT_EQ(t.sqlerrtext(), "locked");
  // Undoing a failed write is left to the caller, just as the commit is.
  t.rollback();
  EXPECT_EQ(*stored_user(), "shop");
  EXPECT_EQ(*stored_password(), "sb1:old");
  // Without a row: the UPDATE finds none, the INSERT fails.
  remove_row();
  // The 1 lets one statement pass before the failure. The UPDATE runs and changes no row, so the
  // INSERT that follows is the one to fail.
  t.fail_next_statement("unique key", 1);
  EXPECT_EQ(write_sms_account(t, "other", &next), -1);
  EXPECT_EQ(t.sqlerrtext(), "unique key");
  t.rollback();
  EXPECT_FALSE(stored_user().has_value());
}

FORMS_DATABASE_TEST_SUITE(SmsAccount);

}  // namespace
