// Break records: appended and re-measured from the paragraph's root
// element, adjusted by the story's edits, traced back into lines and
// handed to the line container in batches.
#include "Required/Linwright/breaks/BreakRecordStore.h"

#include <algorithm>
#include <cstddef>

namespace linwright {

namespace {

bool Fits(int32_t position) { return position >= 0 && position <= kMaxInt16Index; }

} // namespace

void BreakRecordStore::Clear()
{
    m_records.clear();
    m_metrics.Clear();
    m_annotations.Clear();
    m_eventsStale = false;
}

void BreakRecordStore::Reset()
{
    Clear();
    m_story = StoryIdentity{};
    m_paragraphStart = 0;
    m_paragraphIndex = -1;
}

void BreakRecordStore::Prepare(const StoryIdentity& story, BreakSource* source, int32_t startIndex,
                               bool atParagraphStart, double startOffset, int32_t heightMetric)
{
    m_busy = true;
    m_source = source;
    m_measured = 0;
    m_firstReused = INT32_MAX;
    m_paragraphIndex = -1;
    if (!(story == m_story) || m_paragraphStart != startIndex) {
        m_story = story;
        Clear();
        m_paragraphStart = startIndex;
    }
    if (m_records.size() < 2)
        m_metrics.Clear();
    BreakRecord first;
    first.line = LineStateRef(LineState::Create(0, 0, 0, atParagraphStart ? 1 : 10, heightMetric));
    first.line->startOffset = first.line->keptStartOffset = startOffset;
    if (m_records.empty())
        m_records.push_back(std::move(first));
    else
        m_records.front() = std::move(first);
    m_highWater = 0;
}

int32_t BreakRecordStore::KeptStart(const StoryIdentity& story, int32_t paragraphIndex, int32_t startIndex) const
{
    if (!Holds(story) || m_paragraphIndex < 0 || m_paragraphIndex != paragraphIndex)
        return -1;
    const int32_t at = startIndex - m_paragraphStart;
    // Half the positions a record can say stay for the lines after it.
    if (at < 0 || at > kMaxInt16Index / 2)
        return -1;
    if (at == 0)
        return 0;
    const int32_t k = LastAtOrBefore(at);
    const BreakRecord& r = m_records[size_t(k)];
    return r.position == at && !r.Dirty() ? k : -1;
}

int32_t BreakRecordStore::PrepareLine(const StoryIdentity& story, BreakSource* source, int32_t paragraphIndex,
                                      int32_t startIndex, bool atParagraphStart, double startOffset,
                                      int32_t heightMetric)
{
    const int32_t s = KeptStart(story, paragraphIndex, startIndex);
    if (s <= 0) {
        // Record 0 at the origin: Prepare keeps the records only when the
        // origin stays.
        if (s < 0)
            m_story = StoryIdentity{};
        Prepare(story, source, startIndex, atParagraphStart, startOffset, heightMetric);
        m_paragraphIndex = paragraphIndex;
        return 0;
    }
    m_busy = true;
    m_source = source;
    m_measured = 0;
    m_firstReused = INT32_MAX;
    // The line starts at record s as a line starts at record 0: a line
    // state of its own (placed where the line before now ends), no price
    // and no history of its own.
    BreakRecord& first = m_records[size_t(s)];
    first.line = LineStateRef(LineState::Create(0, 0, 0, atParagraphStart ? 1 : 10, heightMetric));
    first.line->startOffset = first.line->keptStartOffset = startOffset;
    first.price = 0;
    first.predecessor = 0;
    first.hyphenHistory = 0;
    first.fitClass = 0;
    m_highWater = s;
    return s;
}

BreakCounters BreakRecordStore::CountersOf(const BreakRecord& r)
{
    BreakCounters c{};
    c[0] = (r.cls == kBreakAfterTab || r.cls == kBreakAfterChar8) ? 1 : 0;
    c[1] = (r.flags & kBreakFlushSpace) ? 1 : 0;
    c[2] = (r.flags & kBreakStyleMark) ? 1 : 0;
    c[3] = r.cls == kBreakAfterIndentMarker ? 1 : 0;
    c[4] = (r.flags & kBreakJapanese400) && (r.flags & kBreakJapanese800) ? 1 : 0;
    return c;
}

const BreakEventTable& BreakRecordStore::Events()
{
    if (m_eventsStale) {
        m_annotations.events.Clear();
        for (size_t i = 1; i < m_records.size(); ++i)
            m_annotations.events.Add(m_records[i].position, CountersOf(m_records[i]));
        m_eventsStale = false;
    }
    return m_annotations.events;
}

bool BreakRecordStore::Ensure(int32_t index)
{
    if (index <= 0 || !m_source)
        return false;
    const size_t count = m_records.size();
    if (size_t(index) > count)
        return false;
    if (size_t(index) < count && (index <= m_highWater || !m_records[size_t(index)].Dirty())) {
        if (index > m_highWater)
            m_firstReused = std::min(m_firstReused, index);
        return true; // fresh, or decided already in this run
    }
    const BreakRecord& before = m_records[size_t(index) - 1];
    BreakCandidate c;
    if (!m_source->NextCandidate(before.position, &c))
        return false;
    ++m_measured;
    const int32_t position = before.position + c.length;
    if (!Fits(position))
        return false; // the paragraph is longer than a record can say
    BreakRecord r;
    r.width = before.width + c.width;
    r.startWidth = c.startWidth;
    r.endWidth = c.endWidth;
    r.extraWidth = c.extraWidth;
    r.spaceWidth = before.spaceWidth + c.spaceWidth;
    r.position = int16_t(position);
    r.flags = int16_t(c.flags & ~kBreakDirty);
    r.priority = c.priority;
    r.cls = c.cls;
    m_metrics.Set(index, c.metrics);
    if (size_t(index) == count) {
        m_annotations.events.Add(r.position, CountersOf(r));
        m_records.push_back(std::move(r));
        return true;
    }
    if (index == 1)
        m_metrics.Set(0, c.metrics);
    m_eventsStale = true;
    BreakRecord& old = m_records[size_t(index)];
    double dW = r.width - old.width, dP = r.spaceWidth - old.spaceWidth;
    const int32_t dpos = int32_t(r.position) - int32_t(old.position);
    m_records[size_t(index)] = std::move(r);
    size_t next = size_t(index) + 1;
    if (dpos < 0 && next < m_records.size()) {
        // The break moved back: the text up to the old break needs a record
        // of its own, measured when it is reached.
        BreakRecord placeholder = m_records[size_t(index)];
        placeholder.line = LineStateRef();
        placeholder.flags |= kBreakDirty;
        placeholder.position = int16_t(placeholder.position - dpos);
        m_records.insert(m_records.begin() + std::ptrdiff_t(next), std::move(placeholder));
        m_metrics.CharacterInserted(int32_t(next));
        ++next;
    } else if (dpos > 0) {
        // The break moved on over the records it now covers.
        const int16_t reach = m_records[size_t(index)].position;
        while (next < m_records.size() && m_records[next].position <= reach) {
            m_records.erase(m_records.begin() + std::ptrdiff_t(next));
            m_metrics.CharacterRemoved(int32_t(next));
        }
        if (next < m_records.size())
            m_records[next].flags |= kBreakDirty; // its segment starts elsewhere now
    }
    // Later records keep their widths relative to this one: any shift works
    // for a dirty successor (measured again from here), and is exact for a
    // clean one, whose segment did not change.
    for (size_t k = next; k < m_records.size(); ++k) {
        m_records[k].width += dW;
        m_records[k].spaceWidth += dP;
    }
    return true;
}

void BreakRecordStore::TraceBack(int32_t lastIndex)
{
    if (lastIndex < 0 || size_t(lastIndex) >= m_records.size())
        return;
    m_records.resize(size_t(lastIndex) + 1);
    m_eventsStale = true;
    // Reverse the chain of predecessors that ends at lastIndex.
    int32_t at = lastIndex, following = -1;
    while (at > 0) {
        const int32_t before = m_records[size_t(at)].predecessor;
        m_records[size_t(at)].predecessor = int16_t(following);
        following = at;
        if (before >= at || before < 0)
            break; // a chain that does not go back is cut here
        at = before;
    }
    m_records.front().predecessor = int16_t(following);
    m_head = following;
}

void BreakRecordStore::Emit(LineSink* sink)
{
    std::vector<EmittedLine> pending;
    int32_t batchStart = m_paragraphStart;
    bool batching = true;
    const BreakEventTable& events = Events();
    int32_t a = 0;
    for (int32_t e = m_head; e > 0 && size_t(e) < m_records.size();) {
        const BreakRecord& from = m_records[size_t(a)];
        const BreakRecord& to = m_records[size_t(e)];
        const int32_t n = int32_t(to.position) - int32_t(from.position);
        if (!to.line || n < 1)
            break;
        EmittedLine line;
        line.state = to.line;
        line.characters = n;
        line.hyphen = (to.cls & kBreakHyphen) != 0 && to.cls != kBreakParagraphEnd && to.cls != kBreakColumnOrFrame;
        line.fitClass = to.fitClass;
        int32_t entry = -1;
        line.styleMark = events.Count(from.position, to.position, 2, &entry) > 0;
        pending.push_back(std::move(line));
        if (m_annotations.forced.AnyIn(from.position, to.position))
            batching = false; // the rest of the paragraph goes in one batch
        if (batching && pending.size() > kBatchLines && sink) {
            sink->TakeBatch(batchStart, pending);
            batchStart = m_paragraphStart + to.position;
            pending.clear();
        }
        const int32_t following = to.predecessor;
        a = e;
        if (following <= e)
            break;
        e = following;
    }
    m_busy = false;
    if (!pending.empty() && sink)
        sink->TakeBatch(batchStart, pending);
}

void BreakRecordStore::MarkDirty(size_t k)
{
    if (k == 0 || k >= m_records.size())
        return;
    m_records[k].flags |= kBreakDirty;
    // Records joined to it (a hyphen's, a Japanese mark's) go with it.
    for (size_t j = k; j > 1; --j) {
        BreakRecord& before = m_records[j - 1];
        if (before.Dirty() || !((before.cls & kBreakHyphen) || (before.flags & kBreakJapanese400)))
            break;
        before.flags |= kBreakDirty;
    }
}

void BreakRecordStore::DropDirtyTail()
{
    while (m_records.size() > 1 && m_records.back().Dirty())
        m_records.pop_back();
    m_eventsStale = true;
}

int32_t BreakRecordStore::LastAtOrBefore(int32_t position) const
{
    // Positions rise with the index: a binary search.
    auto it = std::upper_bound(m_records.begin() + 1, m_records.end(), position,
                               [](int32_t p, const BreakRecord& r) { return p < r.position; });
    return std::max<int32_t>(1, int32_t(it - m_records.begin()) - 1);
}

void BreakRecordStore::TextInserted(const StoryIdentity& story, int32_t index, int32_t length)
{
    if (!Holds(story) || length <= 0)
        return;
    if (index < m_paragraphIndex)
        m_paragraphIndex += length;
    if (index < m_paragraphStart) {
        m_paragraphStart += length;
        return;
    }
    const int32_t at = index - m_paragraphStart;
    if (at > m_records.back().position)
        return;
    if (!Fits(int32_t(m_records.back().position) + length)) {
        Clear(); // a position would pass 32767: measured again, never wrapped
        return;
    }
    const size_t d = size_t(LastAtOrBefore(at));
    MarkDirty(d);
    MarkDirty(d + 1);
    MarkDirty(d - 1);
    BreakRecord inserted;
    const BreakRecord& before = m_records[d - 1];
    inserted.width = before.width;
    inserted.spaceWidth = before.spaceWidth;
    inserted.position = int16_t(before.position + length);
    inserted.flags = kBreakDirty;
    m_records.insert(m_records.begin() + std::ptrdiff_t(d), std::move(inserted));
    m_metrics.CharacterInserted(int32_t(d));
    for (size_t k = d + 1; k < m_records.size(); ++k)
        m_records[k].position = int16_t(m_records[k].position + length);
    DropDirtyTail();
}

void BreakRecordStore::TextDeleted(const StoryIdentity& story, int32_t index, int32_t length)
{
    if (!Holds(story) || length <= 0)
        return;
    if (index < m_paragraphStart) {
        Clear();
        return;
    }
    const int32_t at = index - m_paragraphStart;
    if (at > m_records.back().position)
        return;
    const size_t i = size_t(LastAtOrBefore(at));
    MarkDirty(i);
    MarkDirty(i - 1);
    MarkDirty(i + 1);
    // Records inside the deleted text go; the later ones move back.
    size_t k = i + 1;
    if (k < m_records.size())
        ++k;
    while (k < m_records.size() && m_records[k].position <= at + length) {
        m_records.erase(m_records.begin() + std::ptrdiff_t(k));
        m_metrics.CharacterRemoved(int32_t(k));
    }
    for (size_t j = i + 1; j < m_records.size(); ++j)
        m_records[j].position = int16_t(std::max<int32_t>(at, m_records[j].position - length));
    DropDirtyTail();
}

void BreakRecordStore::TextChanged(const StoryIdentity& story, int32_t index, int32_t length)
{
    if (!Holds(story))
        return;
    const int32_t at = index - m_paragraphStart;
    if (at + std::max(length, 0) < 0 || at > m_records.back().position)
        return;
    size_t k = size_t(LastAtOrBefore(std::max(at, 0)));
    if (k + 1 < m_records.size() && m_records[k].position < at)
        ++k; // the record whose segment holds the range start
    MarkDirty(k - 1);
    while (k < m_records.size() && m_records[k].position <= at + length)
        MarkDirty(k++);
    MarkDirty(k);
    MarkDirty(k + 1);
    DropDirtyTail();
}

void BreakRecordStore::StoryGone(const StoryIdentity& story)
{
    if (!(story == m_story))
        return;
    Clear();
    m_story = StoryIdentity{};
}

} // namespace linwright
