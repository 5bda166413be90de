/*
 * Creates the kit context and opens the phonetic environment and lexicon files. Both Open
 * functions convert the path to its native form, check the file's size, read what they need and
 * return null on failure; neither keeps the file open.
 */
#include "Platform/Dovirazov/KitFiles.h"

#include "Platform/Dovirazov/KitLimits.h"
#include "Platform/Win32/Paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace dvz {

namespace {

// Contents writes this line and Open compares it whole, so changing it makes existing environment
// files unreadable.
constexpr const char* kEnvironmentSignature = "DOVIRAZOV PHONETICS 1";

} // namespace

std::unique_ptr<KitContext> CreateContext(int32_t a, int32_t b)
{
    auto context = std::make_unique<KitContext>();
    context->parameterA = a;
    context->parameterB = b;
    return context;
}

std::string PhoneticEnvironment::Contents(int32_t languageCode)
{
    return std::string(kEnvironmentSignature) + "\nlanguage " + std::to_string(languageCode) + "\n";
}

std::unique_ptr<PhoneticEnvironment> PhoneticEnvironment::Open(const std::string& path)
{
    const std::string native = win32::ToNativePath(path);
    std::error_code ec;
    const auto size = std::filesystem::file_size(native, ec);
    if (ec || size > kMaxEnvironmentBytes)
        return nullptr;
    std::ifstream in(native, std::ios::binary);
    std::string line;
    // The stream is binary, so a first line ending in "\r\n" keeps its "\r" and does not match.
    if (!std::getline(in, line) || line != kEnvironmentSignature)
        return nullptr;
    auto env = std::unique_ptr<PhoneticEnvironment>(new PhoneticEnvironment());
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        int32_t value = 0;
        // Other lines are ignored, and the last valid language line wins. Codes run from 1 to 99,
        // which leaves 0 to mean that none was found.
        if (fields >> key >> value && key == "language" && value > 0 && value < 100)
            env->m_code = value;
    }
    return env->m_code ? std::move(env) : nullptr;
}

std::unique_ptr<LexiconFile> LexiconFile::Open(const std::string& path)
{
    auto file = std::unique_ptr<LexiconFile>(new LexiconFile());
    file->m_path = path;
    file->m_native = win32::ToNativePath(path);
    std::error_code ec;
    const auto size = std::filesystem::file_size(file->m_native, ec);
    if (ec)
        return nullptr;
    std::ifstream in(file->m_native, std::ios::binary);
    if (!in)
        return nullptr;
    file->m_empty = size == 0;
    // An affix file names its encoding near the top.
    std::string line;
    // The search stops after 200 lines, so a long word list is not read through; without a SET
    // line the default encoding stays.
    for (int i = 0; i < 200 && std::getline(in, line); ++i)
        if (line.rfind("SET ", 0) == 0) {
            std::string name = line.substr(4);
            // "SET UTF-8\r" must give "UTF-8", since encoding names are compared exactly.
            while (!name.empty() && (name.back() == '\r' || name.back() == ' ' || name.back() == '\t'))
                name.pop_back();
            file->m_encoding = name;
            break;
        }
    return file;
}

} // namespace dvz
