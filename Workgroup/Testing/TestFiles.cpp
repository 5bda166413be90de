/*
 * Moves whole files through binary streams, so that no byte is translated.
 */
#include "Workgroup/Testing/TestFiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace wgtest {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // An empty or unopened file inserts nothing and sets failbit on text, but str() still returns
    // an empty string.
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace wgtest
