/*
 * Starts programs detached, hands web addresses to the configured browser command, and reads or
 * sets environment variables. The launching functions form a chain: run_command_line cuts out the
 * address after the browser's name, open_url checks it and builds the arguments, and run_program
 * resolves the program and starts it. A refusal at one step comes back to the caller as false.
 */
#include "forms/sys/env.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdlib>

#include "forms/core/text.h"
#include "forms/sys/paths.h"
#include "forms/sys/settings.h"

namespace forms {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

bool run_program(std::string_view program, const std::vector<std::string>& arguments) {
  if (program.empty()) return false;
  QString exe = qs(program);
  if (program.find_first_of("/\\") != std::string_view::npos) {
    auto p = resolve_path(program);
    if (!p) return false;
    // resolve_path also gives a path for a file that does not exist, so a missing program shows
    // only when the start fails.
    exe = QString::fromStdString(p->string());
  }
  QStringList args;
  for (const auto& a : arguments) args << qs(a);
  return QProcess::startDetached(exe, args, QString::fromStdString(current_directory()));
}

bool open_url(std::string_view url) {
  if (!starts_with_ignoring_case(url, "http://") && !starts_with_ignoring_case(url, "https://")) return false;
  // Unsigned matters here: as negative chars, the UTF-8 bytes from 0x80 up would count as control
  // characters and be refused.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  QUrl parsed(qs(url), QUrl::StrictMode);
  if (!parsed.isValid() || parsed.host().isEmpty()) return false;
  if (parsed.scheme() != "http" && parsed.scheme() != "https") return false;

  QStringList command = QProcess::splitCommand(qs(settings().browser()));
  if (command.isEmpty()) return false;
  QString program = command.takeFirst();
  std::vector<std::string> args;
  for (const auto& a : command) args.push_back(a.toStdString());
  args.emplace_back(url);
  return run_program(program.toStdString(), args);
}

bool run_command_line(std::string_view line) {
  static constexpr std::string_view browser = "iexplore.exe";
  const std::string folded = lower(line);
  // Positions found in the folded copy are used on the original line, which relies on folding
  // keeping byte offsets.
  size_t at = folded.find(browser);
  if (at == std::string::npos) return false;
  // The browser's file name, not part of some other name.
  if (at > 0 && folded[at - 1] != '\\' && folded[at - 1] != '/' && folded[at - 1] != '"') return false;
  size_t rest = at + browser.size();
  if (rest < line.size() && line[rest] == '"') ++rest;
  if (rest < line.size() && line[rest] != ' ') return false;
  std::string_view address = line.substr(rest);
  while (!address.empty() && address.front() == ' ') address.remove_prefix(1);
  while (!address.empty() && address.back() == ' ') address.remove_suffix(1);
  return open_url(address);
}

std::optional<std::string> environment_variable(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const char* v = std::getenv(std::string(name).c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

bool set_environment_variable(std::string_view name, std::string_view value) {
  if (name.empty() || name.find('=') != std::string_view::npos) return false;
  return ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) == 0;
}

}  // namespace forms
