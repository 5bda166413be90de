/*
 * Hands out single rows of an image, either as pointers into its memory or as copies held in
 * counted slots. Attach picks the mode; GetRow pins a row, and ReleaseRow unpins it and notes
 * changes, which reach the image when the slot is reused or at Detach. A slot pointer therefore
 * holds only until its matching release, and the image must outlive the attachment, since the
 * destructor detaches too.
 */
#include "Required/Transparency/effects/XPRowCache.h"

#include <cstdlib>
#include <new>

namespace transparency {

XPRowCache::~XPRowCache()
{
    Detach();
    std::free(m_rows);
    delete[] m_slots;
}

bool XPRowCache::Attach(XPBlurImage* image, int32_t slots)
{
    Detach();
    if (!image || slots <= 0)
        return false;
    XPRect bounds;
    image->GetBounds(&bounds);
    m_width = int32_t(bounds.Width());
    m_height = int32_t(bounds.Height());
    m_pixelBytes = image->BytesPerPixel();
    m_rowLength = size_t(m_width) * size_t(m_pixelBytes);
    m_base = image->GetBaseAddress();
    m_cached = m_base == nullptr;
    m_image = image;
    if (!m_cached)
        return true;
    const size_t need = size_t(slots) * m_rowLength;
    // Both allocations only grow and are reused by later attachments; 8 slots of 400 bytes need
    // 3200 bytes.
    if (need > m_rowsSize) {
        void* grown = std::malloc(need);
        if (!grown) {
            m_image = nullptr;
            return false;
        }
        std::free(m_rows);
        m_rows = static_cast<uint8_t*>(grown);
        m_rowsSize = need;
    }
    if (slots > m_slotsAllocated) {
        Slot* table = new (std::nothrow) Slot[size_t(slots)];
        if (!table) {
            m_image = nullptr;
            return false;
        }
        delete[] m_slots;
        m_slots = table;
        m_slotsAllocated = slots;
    }
    m_slotCount = slots;
    // Row numbers left from an earlier image would otherwise be found as hits.
    for (int32_t i = 0; i < slots; ++i)
        m_slots[i] = Slot{};
    return true;
}

bool XPRowCache::WriteBack(Slot& slot, int32_t index)
{
    if (!slot.dirty)
        return true;
    if (m_image->WriteRows({0, slot.row, m_width, slot.row + 1}, SlotBytes(index)) != 0)
        return false;
    // Cleared only on success, so after a failed write the row is still cached and still marked.
    slot.dirty = 0;
    return true;
}

uint8_t* XPRowCache::GetRow(int32_t row)
{
    if (!m_image || row < 0 || row >= m_height)
        return nullptr;
    if (!m_cached)
        return m_base + size_t(row) * m_rowLength;
    int32_t chosen = -1;
    for (int32_t i = 0; i < m_slotCount; ++i) {
        if (m_slots[i].row == row) {
            ++m_slots[i].useCount;
            return SlotBytes(i);
        }
    }
    // Slots in use are passed over, and an empty one ends the search. Asked for row 10 with unused
    // rows 4 and 12, the distances 6 and 2 evict row 4.
    int64_t farthest = -1;
    for (int32_t i = 0; i < m_slotCount; ++i) {
        const Slot& s = m_slots[i];
        if (s.useCount != 0)
            continue;
        if (s.row < 0) {
            chosen = i;
            break;
        }
        const int64_t distance = s.row > row ? int64_t(s.row) - row : int64_t(row) - s.row;
        if (distance > farthest) {
            farthest = distance;
            chosen = i;
        }
    }
    if (chosen < 0)
        return nullptr;
    Slot& slot = m_slots[chosen];
    if (slot.row >= 0 && !WriteBack(slot, chosen))
        return nullptr;
    // Emptied before the read overwrites the bytes, so a failed read cannot leave the old row
    // number on wrong pixels.
    slot.row = -1;
    if (m_image->ReadRows({0, row, m_width, row + 1}, SlotBytes(chosen)) != 0)
        return nullptr;
    slot.row = row;
    slot.dirty = 0;
    ++slot.useCount;
    return SlotBytes(chosen);
}

bool XPRowCache::ReleaseRow(int32_t row, bool dirty)
{
    if (!m_cached)
        return m_image != nullptr;
    for (int32_t i = 0; i < m_slotCount; ++i) {
        Slot& s = m_slots[i];
        if (s.row == row && s.useCount > 0) {
            --s.useCount;
            s.dirty = int16_t(s.dirty | (dirty ? 1 : 0));
            return true;
        }
    }
    return false;
}

bool XPRowCache::Detach()
{
    bool written = true;
    // WriteBack stands left of && so that one failure does not keep the remaining rows from being
    // tried.
    if (m_image && m_cached)
        for (int32_t i = 0; i < m_slotCount; ++i)
            if (m_slots[i].row >= 0)
                written = WriteBack(m_slots[i], i) && written;
    m_image = nullptr;
    m_base = nullptr;
    m_slotCount = 0;
    return written;
}

} // namespace transparency
