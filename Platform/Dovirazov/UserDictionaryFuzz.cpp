// The user-list reader on any bytes: a list it accepts writes back to the
// same bytes, and every entry it gives is one the list could store.
#include "Platform/Dovirazov/KitLimits.h"
#include "Platform/Dovirazov/UserDictionary.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    dvz::UserListImage image;
    if (!dvz::ParseUserList(bytes, image))
        return 0;
    if (dvz::SerializeUserList(image) != bytes)
        std::abort();
    for (const std::string& e : image.entries)
        if (e.empty() || e.size() > dvz::kMaxUserEntryBytes || dvz::UnmarkedWord(e).size() > e.size())
            std::abort();
    return 0;
}
