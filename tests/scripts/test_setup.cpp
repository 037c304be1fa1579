// scripts/setup on this machine, which the test run has prepared: with apt-get and sudo replaced by
// programs that fail and note their call, a run installs nothing and needs neither; when a package
// is reported missing, the run asks apt-get and fails with the package named.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "forms/testing/testing.h"

namespace {

namespace fs = std::filesystem;

struct run_result {
  int exit_code = -1;
  std::string output;
};

class Setup : public ::testing::Test {
 protected:
  void SetUp() override {
    bin = forms::testing::home_dir() / "bin";
    fs::create_directories(bin);
    for (const char* tool : {"apt-get", "sudo"})
      write_program(tool, "echo \"" + std::string(tool) + " $*\" >> '" + calls().string() + "'\nexit 100\n");
  }
  void write_program(const std::string& name, const std::string& body) {
    const fs::path p = bin / name;
    std::ofstream(p) << "#!/bin/sh\n" << body;
    fs::permissions(p, fs::perms::owner_all);
  }
  // The package names the script asks dpkg-query about are noted; `missing` is answered as not
  // installed, every other one by the real dpkg-query.
  void wrap_dpkg_query(const std::string& missing = {}) {
    write_program("dpkg-query", "for a; do last=\"$a\"; done\necho \"$last\" >> '" + asked().string() +
                                    "'\n[ \"$last\" = '" + missing + "' ] && exit 1\nexec /usr/bin/dpkg-query \"$@\"\n");
  }
  run_result run_setup() {
    const fs::path out = forms::testing::home_dir() / "setup.out";
    const std::string command = "env PATH='" + bin.string() + ":/usr/bin:/bin' bash '" +
                                (forms::testing::source_dir() / "scripts" / "setup").string() + "' > '" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, forms::testing::read_file(out)};
  }
  fs::path calls() const { return forms::testing::home_dir() / "calls.txt"; }
  fs::path asked() const { return forms::testing::home_dir() / "asked.txt"; }
  fs::path bin;
};

TEST_F(Setup, APreparedMachineNeedsNeitherAptGetNorSudoRunAfterRun) {
  wrap_dpkg_query();
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    const run_result r = run_setup();
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output, "");
  }
  EXPECT_FALSE(fs::exists(calls())) << forms::testing::read_file(calls());
  // Every name asked about is a real package: dpkg reports each of them installed, which no
  // virtual package ever is.
  std::istringstream names(forms::testing::read_file(asked()));
  std::set<std::string> distinct;
  for (std::string name; std::getline(names, name);) distinct.insert(name);
  EXPECT_GE(distinct.size(), 10u);
  for (const std::string& name : distinct) {
    const std::string command = "dpkg-query -W -f='${Status}' '" + name + "' 2>/dev/null | grep -q 'install ok installed'";
    EXPECT_EQ(std::system(command.c_str()), 0) << name;
  }
}

TEST_F(Setup, AMissingPackageIsNamedAndItsFailedInstallationEndsTheRun) {
  wrap_dpkg_query("xdg-utils");
  const run_result r = run_setup();
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.output.find("xdg-utils"), std::string::npos) << r.output;
  const std::string noted = forms::testing::read_file(calls());
  EXPECT_NE(noted.find("apt-get update"), std::string::npos) << noted;
  EXPECT_EQ(noted.find("install"), std::string::npos) << "nothing is installed after a failed update: " << noted;
}

}  // namespace
