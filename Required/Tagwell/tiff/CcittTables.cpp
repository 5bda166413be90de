// The Modified Huffman code tables, loaded from the plug-in's resources into
// the library record, and their 13-bit lookup tables.
#include "Required/Tagwell/tiff/Ccitt.h"

#include "Required/Tagwell/tiff/CcittCodes.h"
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/ResourceSlots.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <cstring>
#include <new>

namespace tagwell::tiff {

// Each code fills every 13-bit window that begins with it, so decoding needs no bit-by-bit search.
// Windows left at 0xFF match no code, and the highest code number, 103, cannot be mistaken for
// that mark.
bool CcittBuildLookup(const uint8_t* values, const uint8_t* lengths, uint8_t lookup[8192])
{
    std::memset(lookup, 0xFF, 8192);
    for (unsigned n = 0; n < kCcittCodeCount; ++n) {
        const unsigned length = lengths[n];
        if (length == 0 || length > 13)
            return false;
        // A 4-bit code of value 7 leaves 9 free bits, so it fills 512 entries from 3584 to 4095.
        const unsigned span = 1u << (13 - length);
        const unsigned start = unsigned(values[n]) * span;
        if (start + span > 8192)
            return false;
        for (unsigned i = start; i < start + span; ++i) {
            if (lookup[i] != 0xFF)
                return false;
            lookup[i] = static_cast<uint8_t>(n);
        }
    }
    return true;
}

uint16_t CcittLoadTables(TiffImage* image)
{
    uint16_t err;
    return CcittTablesFor(image, &err) ? kImOk : err;
}

// Later calls get the same pointer, which the library record owns until CcittFreeTables.
const CcittTables* CcittTablesFor(TiffImage* image, uint16_t* error)
{
    *error = kImOk;
    LibraryRecord* lib = image->library;
    if (!lib) {
        *error = kImBadArgument;
        return nullptr;
    }
    if (lib->ccitt)
        return lib->ccitt;
    auto* t = new (std::nothrow) CcittTables;
    if (!t) {
        *error = kImNoMemory;
        return nullptr;
    }
    const uint8_t** targets[4] = {&t->whiteValues, &t->blackValues, &t->whiteLengths, &t->blackLengths};
    for (uint16_t name = 1; name <= 4; ++name) {
        const void* data;
        size_t size = 0;
        uint16_t err = LoadLockedResource(kCcittResourceType, name, &t->slots[name - 1], &data, &size);
        // Code numbers run to 103, so a shorter table would be read past its end.
        if (!err && size < kCcittCodeCount)
            err = kImResourceFailed;
        if (err) {
            // Slots not reached yet still hold the 0 from their initialiser.
            for (unsigned s : t->slots)
                ReleaseResourceSlot(s);
            delete t;
            *error = kImResourceFailed;
            return nullptr;
        }
        *targets[name - 1] = static_cast<const uint8_t*>(data);
    }
    if (!CcittBuildLookup(t->whiteValues, t->whiteLengths, t->whiteLookup) ||
        !CcittBuildLookup(t->blackValues, t->blackLengths, t->blackLookup)) {
        for (unsigned s : t->slots)
            ReleaseResourceSlot(s);
        delete t;
        *error = kImResourceFailed;
        return nullptr;
    }
    // Stored only once both lookups are built, so other callers never find a half-filled table.
    lib->ccitt = t;
    return t;
}

// Row states borrow these tables and must be stopped first. Clearing the pointer makes a second
// call harmless and lets a later request load afresh.
void CcittFreeTables(LibraryRecord* library)
{
    if (!library || !library->ccitt)
        return;
    for (unsigned s : library->ccitt->slots)
        ReleaseResourceSlot(s);
    delete library->ccitt;
    library->ccitt = nullptr;
}

} // namespace tagwell::tiff
