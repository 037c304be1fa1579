#pragma once
// Test support shared by every test program.
#include <filesystem>
#include <string>

namespace forms::testing {

// A fresh folder for this process, holding the installation folder (the current directory) and HOME.
void make_process_folders();
void remove_process_folders();
std::filesystem::path install_dir();
std::filesystem::path home_dir();
// The repository and the build folder (set by CTest; found from the executable otherwise).
std::filesystem::path source_dir();
std::filesystem::path binary_dir();
// Writes a file relative to the installation folder, creating its folders.
void write_file(const std::filesystem::path& relative, const std::string& content);
std::string read_file(const std::filesystem::path& path);

}  // namespace forms::testing
