#pragma once
// Secrets kept in a file of their own (the database password): read only when the file is a
// regular file that nobody but its owner may read or write, so a copy left readable by others is
// refused instead of used.
#include <filesystem>
#include <string>

namespace forms {

enum class private_file_status {
  ok,
  missing,     // no such file
  unreadable,  // not a regular file, or it cannot be opened or read
  unsafe,      // its group or others have any permission on it
};

// The file's first line, without its line end ("\n" or "\r\n"), into `out`; `out` is left empty
// unless the status is ok.
private_file_status read_private_line(const std::filesystem::path& file, std::string& out);

}  // namespace forms
