// Writes the default language library "SpooldenR32.RSL": the texts of the
// result codes, the name translation table (every byte to itself) and the
// name for untitled files.
//   MakeLanguageLibrary <output path>
#include "Legacy/ResultCodes.h"

#include "Platform/Win32/Resources.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string Sentence(std::string meaning)
{
    if (!meaning.empty())
        meaning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(meaning[0])));
    return meaning + ".";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output path>\n", argv[0]);
        return 2;
    }
    std::vector<win32::ResourceLibraryEntry> entries;
    for (const auto& code : kResultCodes)
        if (code.value > 0)
            entries.push_back({win32::RT_STRING, static_cast<uint32_t>(code.value), Bytes(Sentence(code.meaning))});
    std::vector<uint8_t> identity(256);
    for (unsigned i = 0; i < 256; ++i)
        identity[i] = static_cast<uint8_t>(i);
    entries.push_back({win32::RT_RCDATA, uint32_t{130}, identity});
    entries.push_back({win32::RT_STRING, uint32_t{10000}, Bytes("Untitled")});
    if (!win32::WriteResourceLibrary(argv[1], entries)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
