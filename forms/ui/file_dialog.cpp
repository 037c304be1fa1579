/*
 * Both entry points go through run(), which builds one request from the arguments, gets a path
 * from the installed answerer or else from Qt's static dialogs, and then handles that path the
 * same way whichever gave it. The answerer is process-wide state read at each call, so it must be
 * set before the dialog is asked for. The two output strings are written last, after the checks
 * that can still give 0 or -1.
 */
#include "forms/ui/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>
#include <filesystem>

#include "forms/sys/settings.h"
#include "forms/ui/window.h"

namespace forms {

namespace {

file_dialog_answerer& answerer() {
  static file_dialog_answerer a;
  return a;
}

std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

std::string start_folder(std::string_view initdir) {
  const std::string dir = trim(initdir);
  // "C:\My Documents" has its colon at index 1, which marks a drive letter; such a path goes
  // straight to the setting.
  const bool windows_path = dir.size() >= 2 && dir[1] == ':';
  // With an error code is_directory answers false for an unreadable path instead of throwing.
  std::error_code ec;
  if (!dir.empty() && !windows_path && std::filesystem::is_directory(dir, ec)) return dir;
  std::string folder = settings().get("dialog", "folder");
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) folder = QDir::homePath().toStdString();
  return folder;
}

int run(bool save, std::string_view title, std::string& pathname, std::string& filename, std::string_view extension,
        std::string_view filter, std::string_view initdir) {
  file_dialog_request r;
  r.save = save;
  r.title = std::string(title);
  r.folder = start_folder(initdir);
  r.extension = trim(extension);
  r.filters = file_dialog_filters(filter);
  std::optional<std::string> chosen;
  if (answerer()) {
    chosen = answerer()(r);
  } else {
    QStringList filters;
    for (const std::string& f : r.filters) filters << QString::fromStdString(f);
    QWidget* parent = nullptr;
    if (window* w = active_window()) parent = w->widget();
    const QString t = QString::fromStdString(r.title), d = QString::fromStdString(r.folder),
                  f = filters.join(";;");
    const QString p = save ? QFileDialog::getSaveFileName(parent, t, d, f) : QFileDialog::getOpenFileName(parent, t, d, f);
    if (!p.isEmpty()) chosen = p.toStdString();
  }
  if (!chosen || chosen->empty()) return 0;
  std::filesystem::path p(*chosen);
  // "photo" with the extension "jpg" becomes "photo.jpg", as replace_extension adds the dot.
  // "photo.v2" already counts as having an extension and stays.
  if (save && !r.extension.empty() && !p.has_extension()) p.replace_extension(r.extension);
  if (p.filename().empty()) return -1;
  pathname = p.string();
  filename = p.filename().string();
  return 1;
}

}  // namespace

std::vector<std::string> file_dialog_filters(std::string_view filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The <= lets a trailing comma yield a last empty part. An empty filter gives one empty part and
  // so no pair.
  while (start <= filter.size()) {
    const std::size_t comma = filter.find(',', start);
    parts.push_back(trim(filter.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::vector<std::string> out;
  // A description without a pattern after it is dropped: "Text,*.txt,Rest" gives the single entry
  // "Text (*.txt)".
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) continue;
    std::string desc = parts[i];
    // "jpg Files (*.jpg)" already names its pattern; otherwise add it.
    if (desc.find('(') == std::string::npos) desc += " (" + parts[i + 1] + ")";
    out.push_back(desc);
  }
  return out;
}

int get_file_open_name(std::string_view title, std::string& pathname, std::string& filename, std::string_view extension,
                       std::string_view filter, std::string_view initdir, int) {
  return run(false, title, pathname, filename, extension, filter, initdir);
}

int get_file_save_name(std::string_view title, std::string& pathname, std::string& filename, std::string_view extension,
                       std::string_view filter, std::string_view initdir, int) {
  return run(true, title, pathname, filename, extension, filter, initdir);
}

void set_file_dialog_answerer(file_dialog_answerer a) { answerer() = std::move(a); }

}  // namespace forms
