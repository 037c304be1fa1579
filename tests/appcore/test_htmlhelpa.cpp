// The help topic opens the installation's help with the help viewer of the settings.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "appcore/globals/externals.h"
#include "forms/core/error.h"
#include "forms/sys/settings.h"
#include "forms/testing/testing.h"

namespace {

namespace fs = std::filesystem;
using forms::testing::install_dir;
using forms::testing::write_file;

class HtmlHelp : public ::testing::Test {
 protected:
  // A viewer that writes the arguments it was given into viewer.out.
  void use_recording_viewer() {
    write_file("tools/viewer.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > viewer.tmp && mv viewer.tmp viewer.out\n");
    fs::permissions(install_dir() / "tools/viewer.sh", fs::perms::owner_all);
    use_viewer("tools\\viewer.sh --new-window");
  }
  void use_viewer(const std::string& command) {
    write_file("repairdesk.ini", "[desktop]\nhelp_viewer = " + command + "\n");
    forms::settings().reload();
  }
  // What the viewer was given, one argument a line ("" when it has not run within a few seconds).
  std::string viewer_arguments() {
    const fs::path out = install_dir() / "viewer.out";
    for (int i = 0; i < 100 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(out) ? forms::testing::read_file(out) : std::string();
  }
  long help_topic() { return htmlhelpa(0, "main.chm > main", 0, "index.htm"); }
};

TEST_F(HtmlHelp, OpensTheExtractedTopicPage) {
  write_file("Help/Index.htm", "<html></html>");
  write_file("main.chm", "chm");
  use_recording_viewer();
  EXPECT_NE(help_topic(), 0);
  EXPECT_EQ(viewer_arguments(), "--new-window\n" + (install_dir() / "Help/Index.htm").string() + "\n");
}

TEST_F(HtmlHelp, OpensTheHelpFileWhenNoPageIsExtracted) {
  write_file("MAIN.CHM", "chm");
  use_recording_viewer();
  EXPECT_NE(help_topic(), 0);
  EXPECT_EQ(viewer_arguments(), "--new-window\n" + (install_dir() / "MAIN.CHM").string() + "\n");
}

// With nothing to show the viewer is not even tried: a viewer that does not exist raises nothing.
TEST_F(HtmlHelp, MissingHelpGivesZeroAndStartsNothing) {
  use_viewer("no-such-viewer-program");
  EXPECT_EQ(help_topic(), 0);
  write_file("help/index.htm", "<html></html>");
  EXPECT_EQ(htmlhelpa(0, "main.chm > main", 0, "..\\repairdesk.ini"), 0);  // no page outside the help
  EXPECT_EQ(htmlhelpa(0, "main.chm > main", 15, "index.htm"), 0);         // only "display a topic"
}

TEST_F(HtmlHelp, ViewerThatCannotStartIsTheExternalCallError) {
  write_file("help/index.htm", "<html></html>");
  use_viewer("no-such-viewer-program");
  try {
    help_topic();
    FAIL() << "no error";
  } catch (const forms::runtime_error& e) {
    EXPECT_EQ(e.kind(), forms::error_kind::external);
  }
}

}  // namespace
