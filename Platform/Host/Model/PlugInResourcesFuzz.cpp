// Fuzz target: a module's resource section as the host reads it, every
// resource decoded and written again. An input that is no section is read as
// one resource: a uint16 type, then its bytes.
#include "Platform/Public/PlugInResources.h"
#include "Platform/Win32/Resources.h"

#include <cstdlib>

namespace {
void DecodeAndCheck(uint32_t type, std::span<const uint8_t> bytes)
{
    zelres::Decoded d = zelres::Decode(type, bytes);
    if (!d.ok)
        return;
    std::vector<uint8_t> again;
    if (!zelres::Encode(d.content, again).empty() || again.size() != bytes.size() ||
        !std::equal(again.begin(), again.end(), bytes.begin()))
        std::abort(); // what reads must write back to the same bytes
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> input(data, size);
    std::vector<win32::ResourceEntry> entries;
    if (win32::ParseResourceSection(input, entries).empty()) {
        for (const auto& e : entries)
            DecodeAndCheck(e.type, e.data);
    } else if (size >= 2) {
        DecodeAndCheck(uint32_t(data[0]) | uint32_t(data[1]) << 8, input.subspan(2));
    }
    return 0;
}
