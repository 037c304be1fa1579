#pragma once
// The file dialogs of the scripts: GetFileOpenName and GetFileSaveName.
//
//   std::string path, file;
//   int rc = forms::get_file_open_name("请选择图片路径", path, file, "jpg",
//                                      "jpg Files (*.jpg),*.jpg,bmp Files (*.bmp),*.bmp,All Files (*.*), *.*",
//                                      "C:\\My Documents", 18);
//
// 1: the user chose a file; `pathname` is its full path and `filename` its name. 0: the user
// cancelled; -1: the dialog could not be shown. Neither changes `pathname` or `filename` then.
// `filter` is the scripts' list of description/pattern pairs separated by commas. The default
// extension is added to a typed name that has none (save dialog). The initial folder is `initdir`
// when it is a folder of this machine; a Windows path ("C:\My Documents") or a missing folder gives
// the setting [dialog] folder (default: the user's home folder). The option flags of the scripts
// are accepted and have no further effect.
//
// Tests and headless runs answer the dialogs with set_file_dialog_answerer instead of showing them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

int get_file_open_name(std::string_view title, std::string& pathname, std::string& filename,
                       std::string_view extension = {}, std::string_view filter = {}, std::string_view initdir = {},
                       int flags = 0);
int get_file_save_name(std::string_view title, std::string& pathname, std::string& filename,
                       std::string_view extension = {}, std::string_view filter = {}, std::string_view initdir = {},
                       int flags = 0);

struct file_dialog_request {
  bool save = false;
  std::string title;
  std::string folder;                // the folder the dialog starts in
  std::string extension;
  std::vector<std::string> filters;  // as Qt shows them: "jpg Files (*.jpg)"
};
// The chosen path (a save dialog's default extension is added afterwards), or nullopt for cancel.
// nullptr removes the answerer.
using file_dialog_answerer = std::function<std::optional<std::string>(const file_dialog_request&)>;
void set_file_dialog_answerer(file_dialog_answerer a);

// The scripts' filter text as Qt's filters ("jpg Files (*.jpg)", …).
std::vector<std::string> file_dialog_filters(std::string_view filter);

}  // namespace forms
