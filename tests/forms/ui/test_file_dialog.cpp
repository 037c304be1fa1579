// The scripts' file dialogs: the filter list, the folder they start in, what a choice and a cancel
// leave in the path and name, and the save dialog's default extension.
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/sys/settings.h"
#include "forms/testing/testing.h"
#include "forms/ui/file_dialog.h"

namespace {

// Installs a lambda that answers the file dialog in the user's place, then checks the return code,
// the path and name strings and the request the lambda was given. The answerer and the settings
// are shared by the whole process, so TearDown resets both and one test's folder or answer can't
// reach the next. The filter parsing is tested directly, without a dialog.
class FileDialog : public ::testing::Test {
 protected:
  void TearDown() override {
    forms::set_file_dialog_answerer(nullptr);
    // Deleted before the reload, so the reload can't pick up the folder a test wrote. When the
    // file doesn't exist, remove just returns false, so tests that write no settings need no
    // special case.
    std::filesystem::remove(forms::testing::install_dir() / "repairdesk.ini");
    forms::settings().reload();
  }
};

TEST_F(FileDialog, FilterPairsBecomeTheDialogsFilters) {
  // The list is read as caption, pattern pairs. A caption that already shows its pattern is kept
  // as it is, while "Excel 文件" gets " (*.xlsx)" added.
  EXPECT_EQ(forms::file_dialog_filters("jpg Files (*.jpg),*.jpg,bmp Files (*.bmp),*.bmp,All Files (*.*), *.*"),
            (std::vector<std::string>{"jpg Files (*.jpg)", "bmp Files (*.bmp)", "All Files (*.*)"}));
  EXPECT_EQ(forms::file_dialog_filters("Excel 文件,*.xlsx"), std::vector<std::string>{"Excel 文件 (*.xlsx)"});
  EXPECT_TRUE(forms::file_dialog_filters("").empty());
}

TEST_F(FileDialog, AChoiceGivesPathAndNameACancelLeavesThem) {
  std::vector<forms::file_dialog_request> asked;
  std::optional<std::string> answer = "/data/pics/car 1.jpg";
  // Captures by reference: the later answer.reset() turns this same answerer into a cancel.
  forms::set_file_dialog_answerer([&](const forms::file_dialog_request& r) {
    asked.push_back(r);
    return answer;
  });
  std::string path = "before", name = "before";
  EXPECT_EQ(forms::get_file_open_name("请选择图片路径", path, name, "jpg", "jpg Files (*.jpg),*.jpg", "C:\\My Documents", 18), 1);
  EXPECT_EQ(path, "/data/pics/car 1.jpg");
  EXPECT_EQ(name, "car 1.jpg");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "请选择图片路径");
  EXPECT_FALSE(asked[0].save);
  EXPECT_EQ(asked[0].folder, QDir::homePath().toStdString());  // a Windows folder: the setting's, else home

  answer.reset();
  // New marker values, so the strings left by the first call can't pass for untouched ones.
  path = name = "kept";
  EXPECT_EQ(forms::get_file_open_name("请选择图片路径", path, name), 0);
  EXPECT_EQ(path, "kept");
  EXPECT_EQ(name, "kept");
}

TEST_F(FileDialog, TheStartFolderIsAnExistingFolderOrTheSetting) {
  const auto pics = forms::testing::install_dir() / "pics";
  std::filesystem::create_directories(pics);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before reload reads it.
  std::ofstream(forms::testing::install_dir() / "repairdesk.ini") << "[dialog]\nfolder = " << pics.string() << "\n";
  forms::settings().reload();
  std::string folder;
  forms::set_file_dialog_answerer([&](const forms::file_dialog_request& r) {
    folder = r.folder;
    return std::nullopt;
  });
  std::string path, name;
  // The first three start folders can't be used and give way to the setting; the last exists and
  // wins over it.
  struct start_case {
    std::string initdir, folder;
  } cases[] = {{"C:\\My Documents", pics.string()},
               {"", pics.string()},
               {"/no/such/folder", pics.string()},
               {forms::testing::home_dir().string(), forms::testing::home_dir().string()}};
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.initdir);
    forms::get_file_open_name("t", path, name, "", "", c.initdir);
    EXPECT_EQ(folder, c.folder);
  }
}

TEST_F(FileDialog, SaveAddsTheDefaultExtensionToANameWithout) {
  std::string typed;
  forms::set_file_dialog_answerer([&](const forms::file_dialog_request& r) {
    EXPECT_TRUE(r.save);
    return std::optional<std::string>(typed);
  });
  std::string path, name;
  // The typed ".csv" stays although the default is xlsx: the default only fills a gap.
  for (const auto& [t, expected] : std::vector<std::pair<std::string, std::string>>{
           {"/tmp/提醒", "/tmp/提醒.xlsx"}, {"/tmp/提醒.csv", "/tmp/提醒.csv"}}) {
    typed = t;
    EXPECT_EQ(forms::get_file_save_name("导出", path, name, "xlsx", "Excel,*.xlsx"), 1);
    EXPECT_EQ(path, expected);
  }
}

}  // namespace
