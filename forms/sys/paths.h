#pragma once
// Paths as the system writes them: Windows style ("resvnpic\win\splash_mr.jpg", ".\bmp\u_close.bmp",
// "win32\dbeng8.EXE"), relative to the current directory, which is the installation folder. The
// files were named on a file system that ignores letter case, so each part of a path is matched
// without regard to case.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace forms {

// The current directory as the runtime reports it: absolute, without a trailing slash ("/" alone
// for the root). "" when the current directory no longer exists.
std::string current_directory();

// Turns a Windows-style path into the file it names.
// - "\" and "/" both separate parts; ".\" and "." parts are dropped, ".." goes up one folder.
// - A relative path is taken from `base` (the current directory when left out); an absolute one
//   (also the current directory followed by "\win32\dbodbc8.dll", as start-up builds it) from the root.
// - Each part that does not exist with exactly that spelling is matched against the folder's
//   entries without regard to letter case; an exact match wins, then the first in name order.
// - From the first part that matches nothing on, the parts are kept as written, so the result names
//   where a new file would be written ("logs\today.txt" → <base>/logs/today.txt).
// The result is always absolute. nullopt for what cannot name a file here: an empty path, a drive
// letter ("C:\My Documents"), a network path ("\\server\share") or a NUL character.
std::optional<std::filesystem::path> resolve_path(std::string_view windows_path);
std::optional<std::filesystem::path> resolve_path(std::string_view windows_path,
                                                  const std::filesystem::path& base);

// FileExists(path): true when the path resolves to a regular file (a link to one counts).
bool file_exists(std::string_view windows_path);

}  // namespace forms
