// Seven slots for the whole library; a slot only borrows the resource's
// bytes, which live as long as their source.
#include "Required/Tagwell/tiff/ResourceSlots.h"

#include "Required/Tagwell/tiff/CcittCodes.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

namespace tagwell::tiff {

namespace {
// Hands out resource bytes by slot number. LoadLockedResource asks the current source, the
// built-in one unless SetResourceSource gave another, has LoadResourceSlot put the answer in the
// first free slot, and returns its pointer; ReleaseResourceSlot empties the slot again. The slot
// table is shared by all callers.
class BuiltIn final : public ResourceSource {
public:
    ResourceBytes Find(uint16_t type, uint16_t name) override
    {
        if (type != kCcittResourceType || name < 1 || name > 4)
            return {};
        return {CcittResourceTable(name), kCcittCodeCount};
    }
};

struct Slot {
    bool used = false;
    ResourceBytes bytes;
};

Slot gSlots[kResourceSlots];
ResourceSource* gSource = nullptr;
} // namespace

ResourceSource& BuiltInResources()
{
    static BuiltIn builtIn;
    return builtIn;
}

void SetResourceSource(ResourceSource* source)
{
    // Affects later loads only: slots already filled keep pointing at the old source's bytes.
    gSource = source;
}

unsigned LoadResourceSlot(ResourceSource& source, uint16_t type, uint16_t name)
{
    for (unsigned i = 0; i < kResourceSlots; ++i) {
        if (gSlots[i].used)
            continue;
        // The source is asked only once a free slot is found, and that slot stays free when the
        // resource does not exist.
        const ResourceBytes bytes = source.Find(type, name);
        if (!bytes.data)
            return 0;
        gSlots[i] = Slot{true, bytes};
        return i + 1;
    }
    return 0;
}

const void* LockResourceSlot(unsigned slot)
{
    if (slot == 0 || slot > kResourceSlots || !gSlots[slot - 1].used)
        return nullptr;
    return gSlots[slot - 1].bytes.data;
}

// Takes the number LoadResourceSlot gave, 1 to 7, and ignores others; the answer is 0, the number
// that means no slot.
unsigned ReleaseResourceSlot(unsigned slot)
{
    if (slot >= 1 && slot <= kResourceSlots)
        gSlots[slot - 1] = Slot{};
    return 0;
}

// Unlike the release, this takes the zero-based table index, so index 0 is slot number 1.
unsigned ClearResourceSlot(unsigned index)
{
    if (index < kResourceSlots)
        gSlots[index] = Slot{};
    return index;
}

uint16_t LoadLockedResource(uint16_t type, uint16_t name, unsigned* slot, const void** data, size_t* size)
{
    *data = nullptr;
    ResourceSource& source = gSource ? *gSource : BuiltInResources();
    *slot = LoadResourceSlot(source, type, name);
    if (!*slot)
        return kImResourceFailed;
    *data = LockResourceSlot(*slot);
    if (!*data) {
        ReleaseResourceSlot(*slot);
        *slot = 0;
        return kImResourceFailed;
    }
    if (size)
        *size = gSlots[*slot - 1].bytes.size;
    return kImOk;
}

} // namespace tagwell::tiff
