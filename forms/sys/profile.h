#pragma once
// Profile files: ProfileString and SetProfileString on INI files such as "hktconfiguration.dll".
// The file is named as the system names it (a Windows path relative to the current directory, found
// without regard to letter case, see paths.h) and read and changed as ini_document describes: every
// line that is not changed stays byte for byte as it was.
#include <functional>
#include <string>
#include <string_view>

namespace forms {

// The value of key in section; `default_value` when the file, the section or the key is absent
// (a key with an empty value gives "").
std::string profile_string(std::string_view file, std::string_view section, std::string_view key,
                           std::string_view default_value);

// Writes key = value into section: 1 written, -1 failed (the folder does not exist, the file cannot
// be read or written, a name or the value cannot be written as an INI line, or holds a character
// the file's encoding cannot hold: nothing is ever written in another character's place). A
// missing file is made.
int set_profile_string(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view value);

// Test hook: while set, every write for which the predicate answers true fails (-1) and changes
// nothing. Arguments are as the caller passed them. An empty function clears it.
using profile_write_failure = std::function<bool(std::string_view file, std::string_view section, std::string_view key)>;
void set_profile_write_failure(profile_write_failure predicate);

}  // namespace forms
