/*
 * Opens a help topic in the configured viewer program. The target is the extracted page when there
 * is one, else the help file itself; its path is added as the last argument of the viewer's
 * command line. Having nothing to show returns 0, while a viewer that does not start throws.
 */
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "appcore/globals/externals.h"
#include "forms/core/error.h"
#include "forms/core/text.h"
#include "forms/sys/env.h"
#include "forms/sys/paths.h"
#include "forms/sys/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr long hh_display_topic = 0;
// The help file's pages, extracted, in the installation folder.
constexpr std::string_view help_folder = "help";

// Compares whole path components, so for the folder /a/help the path /a/help2/x fails. The folder
// itself fails too, as nothing is left of it after the match.
bool is_within(const fs::path& p, const fs::path& folder) {
  auto [f, q] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
  return f == folder.end() && q != p.end();
}

std::optional<fs::path> extracted_page(std::string_view topic) {
  auto folder = forms::resolve_path(help_folder);
  if (!folder || !fs::is_directory(*folder)) return std::nullopt;
  auto page = forms::resolve_path(topic, *folder);
  // The topic names a page of the help and nothing outside it.
  if (!page || !is_within(*page, *folder) || !fs::is_regular_file(*page)) return std::nullopt;
  return page;
}

}  // namespace

long htmlhelpa(long hwnd, std::string_view lphelpfile, long wcommand, std::string_view dwdata) {
  if (wcommand != hh_display_topic) return 0;
  // "main.chm > main": the help file, then the window type of the viewer.
  const std::string file = forms::trim(lphelpfile.substr(0, lphelpfile.find('>')));
  // A blank topic means the start page; any other is passed on untrimmed.
  const std::string topic = forms::trim(dwdata).empty() ? std::string("index.htm") : std::string(dwdata);

  std::optional<fs::path> target = extracted_page(topic);
  if (!target && !file.empty()) {
    auto chm = forms::resolve_path(file);
    if (chm && fs::is_regular_file(*chm)) target = chm;
  }
  if (!target) return 0;  // no help to show: no message either

  const std::string viewer = forms::settings().help_viewer();
  // The setting may carry arguments of its own: "viewer -n" runs viewer with -n and then the
  // target. An empty setting gives no command, so started stays false and the error below is
  // thrown.
  QStringList command = QProcess::splitCommand(QString::fromStdString(viewer));
  bool started = false;
  if (!command.isEmpty()) {
    const std::string program = command.takeFirst().toStdString();
    std::vector<std::string> args;
    for (const auto& a : command) args.push_back(a.toStdString());
    args.push_back(target->string());
    started = forms::run_program(program, args);
  }
  if (!started) {
    throw forms::runtime_error(forms::error_kind::external,
                               "Error calling external function htmlhelpa: the help viewer \"" + viewer +
                                   "\" could not be started");
  }
  return 1;
}
