// Row access to an XPBlurImage through a few cached rows: straight into
// memory for a packed image in memory, else through a small set of slots that
// read rows on demand and write changed ones back. A full cache evicts the
// unused row farthest from the one asked for, which suits sweeps up and down
// an image.
#pragma once

#include "Required/Transparency/effects/XPBlurImage.h"

#include <cstdint>

namespace transparency {

class XPRowCache {
public:
    XPRowCache() = default;
    XPRowCache(const XPRowCache&) = delete;
    XPRowCache& operator=(const XPRowCache&) = delete;
    ~XPRowCache();

    // Detaches from any image first. False when memory for the slots runs
    // out (the cache is then detached).
    bool Attach(XPBlurImage* image, int32_t slots);
    // The row's bytes (width x bytes per pixel), kept until ReleaseRow. Null
    // for a row outside the image, when every slot is in use, or when a row
    // cannot be read or a changed one written back.
    uint8_t* GetRow(int32_t row);
    // One use less; dirty marks the row changed. False for a row not cached
    // (true for an image in memory).
    bool ReleaseRow(int32_t row, bool dirty);
    // Writes back every changed row and forgets the image. False when a row
    // could not be written.
    bool Detach();

    bool IsCached() const { return m_cached; }

private:
    struct Slot {
        int16_t dirty = 0;
        int16_t useCount = 0;
        int32_t row = -1;
    };

    uint8_t* SlotBytes(int32_t slot) const { return m_rows + size_t(slot) * m_rowLength; }
    bool WriteBack(Slot& slot, int32_t index);

    uint8_t* m_rows = nullptr;
    size_t m_rowsSize = 0;
    XPBlurImage* m_image = nullptr;
    Slot* m_slots = nullptr;
    int32_t m_slotsAllocated = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_pixelBytes = 0;
    int32_t m_slotCount = 0;
    bool m_cached = false;
    uint8_t* m_base = nullptr;
    size_t m_rowLength = 0;
};

} // namespace transparency
