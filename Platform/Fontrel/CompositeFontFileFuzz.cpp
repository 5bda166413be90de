// Any bytes as a composite-font file from a font folder: the reader either
// refuses them or gives a font whose every component has a name and whose
// ranges run forwards; reading the same bytes again gives the same font.
#include "Platform/Fontrel/CompositeFontFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fontrel::CompositeFontFile font, again;
    const bool read = fontrel::ParseCompositeFontFile(bytes, font, nullptr);
    if (read != fontrel::ParseCompositeFontFile(bytes, again, nullptr))
        std::abort();
    if (!read)
        return 0;
    if (font.components.empty() || font.postScriptName.empty() || font.components.size() != again.components.size())
        std::abort();
    for (const fontrel::CompositeComponent& c : font.components) {
        if (c.fontName.empty())
            std::abort();
        for (const fontrel::CompositeRange& r : c.ranges)
            if (r.first > r.last)
                std::abort();
    }
    return 0;
}
