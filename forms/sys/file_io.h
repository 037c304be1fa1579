#pragma once
// Whole-file reads and writes for the small text files the runtime keeps (profile files, the
// registry file, settings).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace forms {

// The file's bytes; nullopt when it does not exist or cannot be read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& file);

// Replaces the file's content with `bytes`: written to a temporary file beside it and renamed over
// it, so a reader never sees half a file and a failed write leaves the old file as it was. An
// existing file keeps its permissions; a link is followed and its target replaced. The folder must
// exist. false when anything fails.
bool write_file_bytes(const std::filesystem::path& file, std::string_view bytes);

// Whether write_file_bytes could replace the file now: a regular file (a link followed) that may be
// written, in a folder where its temporary file can be made. Nothing is written.
bool file_replaceable(const std::filesystem::path& file);

}  // namespace forms
