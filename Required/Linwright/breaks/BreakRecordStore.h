// The composer context's memory of the paragraph being composed: one break
// record per break candidate, with the cumulative widths up to it, what a
// line ending or starting there adds, and what the strategies decided. The
// records of one paragraph of one story survive from call to call; the
// story's edits mark the records they touch dirty (and the records joined to
// them), shift the positions after them, and the next composition measures
// only the dirty records again, so an edit costs the records it touches
// plus a shift of the later ones. Positions are int16 characters from the
// paragraph start: an edit that would carry one past 32767 clears the
// records instead of wrapping.
#pragma once

#include "Required/Linwright/lines/LineMetrics.h"
#include "Required/Linwright/lines/LineState.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace linwright {

enum : int16_t {
    kBreakFlushSpace = 0x1,
    kBreakNoBreakBefore = 0x2,
    kBreakNoBreakAfter = 0x4,
    kBreakStyleMark = 0x8,
    kBreakDirty = 0x10,
    kBreakUnit = 0x20,
    kBreakTrailingSpaces = 0x100,
    kBreakJapanese400 = 0x400,
    kBreakJapanese800 = 0x800,
};
enum : uint8_t {
    kBreakOrdinary = 0,
    kBreakAfterTab = 1,
    kBreakAfterFlushSpace = 2,
    kBreakAfterChar8 = 3,
    kBreakAfterIndentMarker = 4,
    kBreakHyphen = 0x20,
    kBreakHyphenationPoint = 33,
    kBreakForcedLine = 0x40,
    kBreakParagraphEnd = 0x80,
    kBreakColumnOrFrame = 0x81,
};

struct BreakRecord {
    double width = 0;      // W: cumulative from the paragraph start
    double startWidth = 0; // S
    double endWidth = 0;   // E
    double extraWidth = 0; // X
    double spaceWidth = 0; // P: cumulative stretchable spaces
    double price = 0;      // C
    LineStateRef line;
    int16_t predecessor = 0;
    int16_t position = 0; // characters from the paragraph start
    int16_t flags = 0;
    uint8_t priority = 0;
    uint8_t hyphenHistory = 0;
    uint8_t cls = kBreakOrdinary;
    uint8_t fitClass = 0;
    bool Dirty() const { return (flags & kBreakDirty) != 0; }
};

// The next break candidate after a position: its segment's values (widths
// of the segment alone, its length in characters), flags, class, priority
// and the metrics of its text.
struct BreakCandidate {
    double width = 0, startWidth = 0, endWidth = 0, extraWidth = 0, spaceWidth = 0;
    int32_t length = 0;
    int16_t flags = 0;
    uint8_t priority = 0;
    uint8_t cls = kBreakOrdinary;
    LineMetrics metrics;
};

// The paragraph's root element, as the store asks it for candidates.
class BreakSource {
public:
    virtual ~BreakSource() = default;
    // The candidate whose segment starts `position` characters after the
    // paragraph start; false when there is none.
    virtual bool NextCandidate(int32_t position, BreakCandidate* out) = 0;
};

// A story by identity: its database and UID.
struct StoryIdentity {
    const void* db = nullptr;
    uint32_t uid = 0;
    bool operator==(const StoryIdentity&) const = default;
};

struct EmittedLine {
    LineStateRef state;
    int32_t characters = 0;
    bool hyphen = false;
    int32_t fitClass = 0;
    bool styleMark = false;
};
// The line container, as the store hands it lines.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void TakeBatch(int32_t startIndex, std::vector<EmittedLine>& lines) = 0;
};

class BreakRecordStore {
public:
    static constexpr size_t kReserved = 400;
    static constexpr size_t kBatchLines = 40; // a batch goes when more are pending

    BreakRecordStore() { m_records.reserve(kReserved); }

    void Prepare(const StoryIdentity& story, BreakSource* source, int32_t startIndex, bool atParagraphStart,
                 double startOffset, int32_t heightMetric);
    // The line the host asks for at startIndex of the paragraph that starts
    // at paragraphIndex: its first record. The records are kept when they
    // are this paragraph's of this story and a fresh record stands at
    // startIndex (the line starts there, the records before and after it
    // stay); otherwise the store begins afresh at startIndex (record 0).
    int32_t PrepareLine(const StoryIdentity& story, BreakSource* source, int32_t paragraphIndex, int32_t startIndex,
                        bool atParagraphStart, double startOffset, int32_t heightMetric);
    // The record a line at startIndex would start from, -1 when the store
    // would begin afresh.
    int32_t KeptStart(const StoryIdentity& story, int32_t paragraphIndex, int32_t startIndex) const;
    // The lowest record taken as it was kept (not measured) since the last
    // Prepare; INT32_MAX when every record the run read was measured.
    int32_t FirstReused() const { return m_firstReused; }
    // The root element goes with its call: the store does not keep it.
    void DetachSource() { m_source = nullptr; }
    // Record index exists and is fresh; false when the source gives no
    // candidate or its position would pass 32767.
    bool Ensure(int32_t index);
    void TraceBack(int32_t lastIndex);
    void Emit(LineSink* sink);
    void Reset();
    void FinishParagraph() { m_busy = false; }

    // The story's edits (absolute text indices).
    void TextInserted(const StoryIdentity& story, int32_t index, int32_t length);
    void TextDeleted(const StoryIdentity& story, int32_t index, int32_t length);
    void TextChanged(const StoryIdentity& story, int32_t index, int32_t length);
    void StoryGone(const StoryIdentity& story);

    const std::vector<BreakRecord>& Records() const { return m_records; }
    std::vector<BreakRecord>& MutableRecords() { return m_records; }
    int32_t ParagraphStart() const { return m_paragraphStart; }
    int32_t HighWater() const { return m_highWater; }
    void SetHighWater(int32_t mark) { m_highWater = mark; }
    int32_t Head() const { return m_head; }
    bool Busy() const { return m_busy; }
    MetricsMap& Metrics() { return m_metrics; }
    // The break events of the records (rebuilt after an edit, on demand).
    const BreakEventTable& Events();
    PositionAnnotations& Annotations() { return m_annotations; }
    // Candidates asked for since Prepare (what an edit costs).
    int32_t Measured() const { return m_measured; }

private:
    bool Holds(const StoryIdentity& story) const { return story == m_story && m_records.size() > 1; }
    void Clear();
    void MarkDirty(size_t k);
    void DropDirtyTail();
    int32_t LastAtOrBefore(int32_t position) const; // the last record (at least 1) not past position
    static BreakCounters CountersOf(const BreakRecord& r);

    MetricsMap m_metrics;
    PositionAnnotations m_annotations;
    bool m_eventsStale = false;
    BreakSource* m_source = nullptr;
    std::vector<BreakRecord> m_records;
    StoryIdentity m_story;
    int32_t m_paragraphStart = 0; // the records' origin: position 0
    // The text index of the paragraph the per-line road keeps (-1: none).
    int32_t m_paragraphIndex = -1;
    int32_t m_firstReused = INT32_MAX;
    int32_t m_highWater = 0;
    int32_t m_head = 0;
    bool m_busy = false;
    int32_t m_measured = 0;
};

} // namespace linwright
