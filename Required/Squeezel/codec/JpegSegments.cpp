// Segment record allocation shared by both filters.
#include "Required/Squeezel/codec/JpegSegments.h"

#include <new>

namespace squeezel {

SegmentRecord* AllocateSegmentRecord(const MemProcs* procs, int32_t length)
{
    if (length < 0)
        return nullptr;
    // Header and segment bytes share one block, as Bytes() points just past the header: length 10
    // takes sizeof(SegmentRecord) + 10.
    void* block = procs->Allocate(&procs, sizeof(SegmentRecord) + static_cast<size_t>(length));
    if (!block)
        return nullptr;
    // Sets only the header; the segment bytes stay unwritten.
    auto* record = new (block) SegmentRecord;
    record->length = length;
    return record;
}

void FreeSegmentList(const MemProcs* procs, SegmentRecord* list)
{
    while (list) {
        // Read before Free, which ends the record's life.
        SegmentRecord* next = list->next;
        procs->Free(&procs, list);
        list = next;
    }
}

} // namespace squeezel
