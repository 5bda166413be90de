// Whole-file reads and writes for tests, in binary mode.
#pragma once

#include <filesystem>
#include <string>

namespace wgtest {

// The file's bytes; empty when it cannot be opened.
std::string ReadFile(const std::filesystem::path& path);

// Replaces the file's contents; throws std::runtime_error when it cannot be written.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace wgtest
