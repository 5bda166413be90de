// Resource slots: a fixed table of the plug-in's own resources loaded for the
// library (the CCITT code tables, type 301). Where the resources come from is
// an interface: the default serves the tables built into this library; the
// plug-in frame can supply its module's resources instead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tagwell::tiff {

inline constexpr unsigned kResourceSlots = 7;
inline constexpr uint16_t kCcittResourceType = 301;

struct ResourceBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

class ResourceSource {
public:
    virtual ~ResourceSource() = default;
    // The resource of this type and name; data null when there is none.
    virtual ResourceBytes Find(uint16_t type, uint16_t name) = 0;
};

ResourceSource& BuiltInResources();
// Replaces the source of resources (null restores the built-in one).
void SetResourceSource(ResourceSource* source);

// First empty slot loaded with the resource: its number 1..7, 0 when all
// slots are busy or the resource does not exist.
unsigned LoadResourceSlot(ResourceSource& source, uint16_t type, uint16_t name);
const void* LockResourceSlot(unsigned slot);
unsigned ReleaseResourceSlot(unsigned slot);
unsigned ClearResourceSlot(unsigned index);
// Loads and locks a resource of the plug-in; 0xFFFF when it cannot.
[[nodiscard]] uint16_t LoadLockedResource(uint16_t type, uint16_t name, unsigned* slot, const void** data,
                                          size_t* size = nullptr);

} // namespace tagwell::tiff
