#pragma once
// The workstation: other programs, the web browser, environment variables. (The screen and the
// beep belong to the windows layer: forms/ui/system.h.)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

// Starts a program on its own and does not wait for it. The arguments reach it one by one as
// given, never through a shell. A program named with a path ("win32\tool", "/usr/bin/x") is found
// as resolve_path finds files; a bare name is looked up in PATH. false when it could not be started.
bool run_program(std::string_view program, const std::vector<std::string>& arguments);

// Opens a web address with the desktop's URL handler (the setting [desktop] browser, default
// "xdg-open"; the setting may carry its own arguments, split at blanks with double quotes grouping,
// never through a shell),
// the address as the last argument. Only well-formed http:// and https:// addresses with a host
// are opened; false for anything else, or when the handler could not be started.
bool open_url(std::string_view url);

// Run(commandline) for the command lines the system runs: the web browser's command line
// "C:\Program Files\Internet Explorer\IEXPLORE.EXE " followed by an address (the program's path
// and letter case may differ, quoted or not), opens the address with open_url. No other Windows
// program exists here: any other command line starts nothing and gives false.
bool run_command_line(std::string_view command_line);

// Environment variables: nullopt when unset.
std::optional<std::string> environment_variable(std::string_view name);
// false when the name is empty or holds "=".
bool set_environment_variable(std::string_view name, std::string_view value);

}  // namespace forms
