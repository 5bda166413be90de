// Tests: a fresh folder under the temporary folder, removed afterwards.
#pragma once

#include "Workgroup/Shared/SharedTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

class TestFolder {
public:
    // Made by mkdtemp: the temporary folder may be shared with test runs whose
    // process ids repeat ours, so a pid does not make a name unique.
    explicit TestFolder(const std::string& tag)
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = tag;
        if (test)
            name += std::string("-") + test->test_suite_name() + "-" + test->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::filesystem::filesystem_error("mkdtemp", pattern, std::error_code(errno, std::generic_category()));
        m_path = pattern;
    }
    ~TestFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::string Path() const { return m_path.string(); }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Tests: a file's bytes, empty when it cannot be opened.
inline std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Tests: the user's application data (and with it the Workflow folder and
// the options file) in a fresh folder for the life of the object.
class UserDataScope {
public:
    UserDataScope() : m_folder("userdata"), m_dataHome("XDG_DATA_HOME", m_folder.Path()) {}
    const TestFolder& Folder() const { return m_folder; }
    std::string WorkflowFolder() const { return m_folder / "Veltrane/Workflow"; }
    std::string OptionsFile() const { return m_folder / "Veltrane/Workflow/Options.txt"; }

private:
    TestFolder m_folder;
    shared_test::EnvScope m_dataHome;
};
