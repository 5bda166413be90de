#include "Platform/Host/Text/AttributeRuns.h"

#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

namespace host {

namespace {

bool SameRun(const AttributeRun& a, const AttributeRun& b)
{
    return a.style == b.style && a.overrides.IsEqual(b.overrides);
}

struct RunsPiece final : StrandPiece {
    AttributeRuns runs;
};

// Puts the runs of [start, start + length) of a strand back as they were,
// and forward as the edit left them.
class RunsUndoer final : public Undoer {
public:
    RunsUndoer(UIDRef strand, int32_t start, int32_t length, AttributeRuns before, AttributeRuns after)
        : m_strand(strand), m_start(start), m_length(length), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void Undo() override { Put(m_before); }
    void Redo() override { Put(m_after); }

private:
    void Put(const AttributeRuns& runs)
    {
        InterfacePtr<IAttributeStrand> strand(m_strand, IAttributeStrand::kDefaultIID);
        if (strand)
            static_cast<CAttributeRuns*>(strand.get())->Replace(m_start, m_start + m_length, runs);
    }

    UIDRef m_strand;
    int32_t m_start, m_length;
    AttributeRuns m_before, m_after;
};

} // namespace

int32_t CAttributeRuns::StoryLength()
{
    InterfacePtr<IStrand> strand(this, IStrand::kDefaultIID);
    if (!strand)
        return -1;
    InterfacePtr<ITextModel> story(::GetDataBase(this), strand->GetStory(), ITextModel::kDefaultIID);
    return story ? story->TotalLength() : -1;
}

bool CAttributeRuns::Cover()
{
    const int32_t total = StoryLength();
    if (total < 0)
        return false;
    if (m_runs.empty() && total > 0)
        m_runs.push_back({total, kInvalidUID, {}});
    return true;
}

ptrdiff_t CAttributeRuns::RunAt(int32_t index, int32_t* runStart) const
{
    int32_t at = 0;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        if (index >= at && index < at + m_runs[i].length) {
            if (runStart)
                *runStart = at;
            return ptrdiff_t(i);
        }
        at += m_runs[i].length;
    }
    return -1;
}

size_t CAttributeRuns::Split(int32_t index)
{
    int32_t at = 0;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        if (index == at)
            return i;
        if (index < at + m_runs[i].length) {
            AttributeRun tail = m_runs[i];
            tail.length = at + m_runs[i].length - index;
            m_runs[i].length = index - at;
            m_runs.insert(m_runs.begin() + ptrdiff_t(i) + 1, std::move(tail));
            return i + 1;
        }
        at += m_runs[i].length;
    }
    return m_runs.size();
}

void CAttributeRuns::MergeEqual()
{
    AttributeRuns merged;
    for (AttributeRun& run : m_runs) {
        if (run.length <= 0)
            continue;
        if (!merged.empty() && SameRun(merged.back(), run))
            merged.back().length += run.length;
        else
            merged.push_back(std::move(run));
    }
    m_runs = std::move(merged);
}

void CAttributeRuns::Replace(int32_t start, int32_t end, const AttributeRuns& runs)
{
    if (!Cover())
        return;
    const size_t first = Split(start), last = Split(end);
    m_runs.erase(m_runs.begin() + ptrdiff_t(first), m_runs.begin() + ptrdiff_t(last));
    m_runs.insert(m_runs.begin() + ptrdiff_t(first), runs.begin(), runs.end());
    MergeEqual();
    ZelUnknownDirty();
}

template <class Change>
std::unique_ptr<UndoInfo> CAttributeRuns::Edit(int32_t start, int32_t length, Change change)
{
    const int32_t total = StoryLength();
    if (length <= 0 || start < 0 || total < 0 || start > total - length || !Cover())
        return nullptr;
    const size_t first = Split(start), last = Split(start + length);
    AttributeRuns before = Slice(first, last);
    for (size_t i = first; i < last; ++i)
        change(m_runs[i]);
    AttributeRuns after = Slice(first, last);
    MergeEqual();
    ZelUnknownDirty();
    return std::make_unique<UndoInfo>(
        std::make_unique<RunsUndoer>(::GetUIDRef(this), start, length, std::move(before), std::move(after)));
}

std::unique_ptr<UndoInfo> CAttributeRuns::ApplyStyle(int32_t start, int32_t length, UID style)
{
    return Edit(start, length, [style](AttributeRun& run) { run.style = style; });
}

std::unique_ptr<UndoInfo> CAttributeRuns::ApplyOverrides(int32_t start, int32_t length, const AttributeBossList& list)
{
    return Edit(start, length, [&list](AttributeRun& run) { run.overrides.ApplyAttributes(&list); });
}

UID CAttributeRuns::GetStyleUID(int32_t index, int32_t* start, int32_t* length)
{
    const int32_t total = StoryLength();
    if (index < 0 || index >= total)
        return kInvalidUID;
    int32_t runStart = 0;
    const ptrdiff_t i = m_runs.empty() ? -1 : RunAt(index, &runStart);
    if (start)
        *start = i < 0 ? 0 : runStart;
    if (length)
        *length = i < 0 ? total : m_runs[size_t(i)].length;
    return i < 0 ? kInvalidUID : m_runs[size_t(i)].style;
}

const AttributeBossList* CAttributeRuns::GetOverrides(int32_t index)
{
    static const AttributeBossList kNone;
    const int32_t total = StoryLength();
    if (index < 0 || index >= total)
        return nullptr;
    const ptrdiff_t i = RunAt(index, nullptr);
    return i < 0 ? &kNone : &m_runs[size_t(i)].overrides;
}

// Text typed at a run's end takes that run's attributes (the first run's at
// the story's start).
void CAttributeRuns::Inserted(int32_t index, int32_t count)
{
    if (m_runs.empty() || count <= 0)
        return;
    int32_t at = 0;
    for (AttributeRun& run : m_runs) {
        if (index <= at + run.length && (index > at || &run == &m_runs.front())) {
            run.length += count;
            ZelUnknownDirty();
            return;
        }
        at += run.length;
    }
    m_runs.back().length += count; // past the runs: they cover the story again
    ZelUnknownDirty();
}

std::unique_ptr<StrandPiece> CAttributeRuns::Deleted(int32_t index, int32_t count)
{
    if (m_runs.empty() || count <= 0)
        return nullptr;
    auto piece = std::make_unique<RunsPiece>();
    const size_t first = Split(index), last = Split(index + count);
    piece->runs = Slice(first, last);
    m_runs.erase(m_runs.begin() + ptrdiff_t(first), m_runs.begin() + ptrdiff_t(last));
    MergeEqual();
    ZelUnknownDirty();
    return piece;
}

void CAttributeRuns::Restore(int32_t index, int32_t count, const StrandPiece* piece)
{
    if (const auto* runs = dynamic_cast<const RunsPiece*>(piece))
        Replace(index, index + count, runs->runs);
}

void CAttributeRuns::ReadWrite(IZelStream* s, ImplementationID)
{
    uint32_t count = uint32_t(m_runs.size());
    s->XferUInt32(count);
    if (s->IsReading())
        m_runs.clear();
    for (uint32_t i = 0; i < count && s->GetStreamState() == kStreamStateGood; ++i) {
        AttributeRun run;
        if (s->IsWriting())
            run = m_runs[i];
        s->XferInt32(run.length);
        s->XferReference(run.style);
        run.overrides.ReadWrite(s);
        if (s->IsReading() && s->GetStreamState() == kStreamStateGood && run.length > 0)
            m_runs.push_back(std::move(run));
    }
}

} // namespace host
