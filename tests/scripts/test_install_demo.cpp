// scripts/install-demo into a fresh folder and again over it: every installation file is there,
// the private files (settings, database with its -wal and -shm files, odbc/) are readable by their
// owner only, and a reinstall keeps what the user changed, permissions included.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "forms/sql/transaction.h"
#include "forms/testing/sql_database.h"
#include "forms/testing/testing.h"

namespace {

namespace fs = std::filesystem;

// The permission bits of a file, as stat shows them (0600 ...); -1 when it is not there.
int mode_of(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

class InstallDemo : public ::testing::Test {
 protected:
  void SetUp() override { shop = forms::testing::home_dir() / "shop"; }
  void install() {
    const fs::path out = forms::testing::home_dir() / "install.out";
    // A permissive umask, as on many desktops: the script itself must keep the private files private.
    const std::string command = "umask 022 && '" + (forms::testing::source_dir() / "scripts" / "install-demo").string() +
                                "' '" + forms::testing::binary_dir().string() + "' '" + shop.string() + "' > '" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << forms::testing::read_file(out);
  }
  fs::path shop;
};

TEST_F(InstallDemo, InstallsEveryFileAndKeepsThePrivateOnesToTheirOwner) {
  ASSERT_NO_FATAL_FAILURE(install());
  const fs::path assets = forms::testing::source_dir() / "assets" / "install";
  for (const auto& e : fs::recursive_directory_iterator(assets)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), assets);
    EXPECT_TRUE(fs::is_regular_file(shop / rel)) << rel;
  }
  EXPECT_TRUE(fs::is_regular_file(shop / "hktconfiguration.dll"));
  EXPECT_EQ(forms::testing::read_file(shop / "repairdesk.ini"),
            forms::testing::read_file(forms::testing::source_dir() / "assets" / "repairdesk.ini"));

  EXPECT_EQ(mode_of(shop / "repairdesk.ini"), 0600);
  EXPECT_EQ(mode_of(shop / "vnkqxmr80demo.db"), 0600);
  EXPECT_EQ(mode_of(shop / "odbc"), 0700);
  EXPECT_EQ(mode_of(shop / "hktconfiguration.dll"), 0644);  // no secret in it

  // The program's connection writes through the write-ahead log: its files take the database's
  // permissions.
  forms::transaction t;
  t.dbms = "odbc";
  t.dbparm = "connectstring='Driver=" + forms::testing::sqlite_driver() + ";Database=" +
             (shop / "vnkqxmr80demo.db").string() + ";NoCreat=1'";
  ASSERT_EQ(t.connect(), 0) << t.sqlerrtext();
  ASSERT_EQ(t.execute("UPDATE vn_qxqp_car_repair_xxtx SET shu = shu WHERE id = 106"), 0) << t.sqlerrtext();
  ASSERT_EQ(t.commit(), 0);
  EXPECT_EQ(mode_of(shop / "vnkqxmr80demo.db-wal"), 0600);
  EXPECT_EQ(mode_of(shop / "vnkqxmr80demo.db-shm"), 0600);
  t.disconnect();
}

TEST_F(InstallDemo, AReinstallKeepsChangedFilesAndTheirPermissions) {
  ASSERT_NO_FATAL_FAILURE(install());
  std::ofstream(shop / "repairdesk.ini", std::ios::app) << "[update]\nhost = updates.example\n";
  std::ofstream(shop / "hktconfiguration.dll", std::ios::app) << "; the program wrote here\n";
  const std::string settings = forms::testing::read_file(shop / "repairdesk.ini");
  const std::string update = forms::testing::read_file(shop / "hktconfiguration.dll");
  const auto db_size = fs::file_size(shop / "vnkqxmr80demo.db");
  fs::permissions(shop / "repairdesk.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::permissions(shop / "vnkqxmr80demo.db", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                 fs::perms::group_write);
  fs::permissions(shop / "odbc", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  fs::remove(shop / "resvnpic" / "main" / "logo.png");

  ASSERT_NO_FATAL_FAILURE(install());
  EXPECT_EQ(forms::testing::read_file(shop / "repairdesk.ini"), settings);
  EXPECT_EQ(forms::testing::read_file(shop / "hktconfiguration.dll"), update);
  EXPECT_EQ(fs::file_size(shop / "vnkqxmr80demo.db"), db_size);
  EXPECT_EQ(mode_of(shop / "repairdesk.ini"), 0640);
  EXPECT_EQ(mode_of(shop / "vnkqxmr80demo.db"), 0660);
  EXPECT_EQ(mode_of(shop / "odbc"), 0750);
  EXPECT_TRUE(fs::is_regular_file(shop / "resvnpic" / "main" / "logo.png"));  // a missing file comes back
}

}  // namespace
