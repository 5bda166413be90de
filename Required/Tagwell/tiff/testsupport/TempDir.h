// A temporary folder for files made by the reference tools, removed with its
// contents at the end of the test; and running a tool without a shell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tagwell::tiff::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Runs a program with arguments (no shell); stdout and stderr go to `output`.
// Answers the exit status, -1 when it could not run.
int RunTool(const std::vector<std::string>& argv, std::string* output = nullptr);

// Limits this process's address space to what it maps now plus `moreBytes`
// (for a child that reads damaged files: an allocation sized by a damaged
// header fails instead of taking the machine's memory). False when it cannot
// be limited, as under the address sanitizer, whose shadow memory needs
// terabytes of address space.
bool LimitAddressSpace(uint64_t moreBytes);

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace tagwell::tiff::testing
