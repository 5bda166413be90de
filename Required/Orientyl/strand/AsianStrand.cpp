// The CJK story strand: runs over the whole story, each plain or a ruby
// group with the ruby attributes it was given. It follows the story's edits
// through the host's strand protocol:
// - typing inside a plain run lengthens it; at a group's start the text
//   joins the plain run before it (else becomes one); at the story's end
//   after a group it becomes a plain run of its own; strictly inside a group
//   the whole group turns plain (a group is never split by typing), and the
//   record taken after the insertion brings the group back once the text
//   is gone;
// - a deletion's piece keeps the runs it took, a group cut in part with how
//   much of it lay before and after the cut, so that its undo (or an
//   undelete somewhere else) joins the group again;
// - a copy's piece keeps plain copies of groups it cuts, whole runs as
//   they are; a paste lays them over the pasted text.
// Plain runs carry no attribute list, and plain runs that meet join (the
// run list keeps them so), so the runs depend only on the groups; groups
// never join, even with equal attributes: each is one ruby.
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ICJKStrand.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/strand/RunList.h"
#include "Required/Orientyl/tables/StreamChecks.h"

#include <algorithm>

namespace orientyl {
namespace {

// What a deletion took: the runs, a partly cut group's with its counters.
class AsianStrandPiece final : public StrandPiece {
public:
    std::vector<AsianRun> runs;
};

// The runs of a span before and after an edit: undo puts the old ones
// back, redo the new ones (the span's length is the same both ways).
class AsianRunUndo final : public Undoer {
public:
    AsianRunUndo(const UIDRef& strand, int32_t start, std::vector<AsianRun> before, std::vector<AsianRun> after)
        : m_strand(strand), m_start(start), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void Undo() override;
    void Redo() override;

private:
    UIDRef m_strand;
    int32_t m_start;
    std::vector<AsianRun> m_before, m_after;
};

// An insertion that turned a group plain: once the text is gone (undo
// runs after the text's own record), the group comes back over its old
// length. Redo does nothing: the insertion's redo turns it plain again.
class AsianRunInsertUndo final : public Undoer {
public:
    AsianRunInsertUndo(const UIDRef& strand, AsianRun group, int32_t start)
        : m_strand(strand), m_group(std::move(group)), m_start(start)
    {
    }
    void Undo() override;
    void Redo() override {}

private:
    UIDRef m_strand;
    AsianRun m_group;
    int32_t m_start;
};

int32_t SumOf(const std::vector<AsianRun>& runs)
{
    int32_t sum = 0;
    for (const AsianRun& r : runs)
        sum += r.length;
    return sum;
}

AsianRun Plain(int32_t length) { return AsianRun{length, 0, nullptr, 0, 0}; }

class CAsianStrand : public CZelImplementation<IStrand> {
public:
    explicit CAsianStrand(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t FindRun(int32_t index, int32_t* start, int32_t* length) override
    {
        Check();
        int32_t s = 0;
        const AsianRun* run = m_runs.Find(index, &s);
        if (!run)
            return 0;
        if (start)
            *start = s;
        if (length)
            *length = run->length;
        return 1;
    }
    int32_t CollectItems(int32_t, int32_t, UIDList*) override { return 0; }
    // Joining a story sizes an empty strand to it: one plain run.
    void SetStory(UID story) override
    {
        m_story = story;
        if (story != kInvalidUID && m_runs.Length() == 0) {
            InterfacePtr<ITextModel> model(::GetDataBase(this), story, ITextModel::kDefaultIID);
            if (const int32_t length = model ? model->TotalLength() : 0; length > 0)
                m_runs.Put(0, {Plain(length)});
        }
        ZelUnknownDirty();
    }
    UID GetStory() override { return m_story; }

    void TextInserted(int32_t index, int32_t count) override
    {
        m_pending.reset();
        Check(std::max(count, 0));
        if (count <= 0)
            return;
        const int32_t total = m_runs.Length();
        index = std::clamp(index, 0, total);
        int32_t start = 0;
        if (const AsianRun* run = m_runs.Find(index, &start)) {
            if (run->flag == 0) {
                m_runs.Grow(index, count);
            } else if (index == start) {
                int32_t before = 0;
                const AsianRun* previous = m_runs.Find(index - 1, &before);
                if (previous && previous->flag == 0)
                    m_runs.Grow(index - 1, count);
                else
                    m_runs.Put(index, {Plain(count)});
            } else {
                // Inside a group: the group goes plain, whole.
                AsianRun old = *run;
                m_runs.Replace(start, old.length, {Plain(old.length + count)});
                m_pending = std::make_unique<UndoInfo>(
                    std::make_unique<AsianRunInsertUndo>(::GetUIDRef(this), std::move(old), start));
            }
        } else {
            const AsianRun* last = m_runs.Find(total - 1, &start);
            if (last && last->flag == 0)
                m_runs.Grow(total - 1, count);
            else
                m_runs.Put(total, {Plain(count)});
        }
        ZelUnknownDirty();
    }

    std::unique_ptr<StrandPiece> TextDeleted(int32_t index, int32_t count) override
    {
        Check(-std::max(count, 0));
        int32_t start = 0;
        const AsianRun* first = m_runs.Find(index, &start);
        if (!first || count <= 0)
            return nullptr;
        count = std::min(count, m_runs.Length() - index);
        auto piece = std::make_unique<AsianStrandPiece>();
        const int32_t end = index + count;
        if (first->flag != 0 && end <= start + first->length) {
            // A cut inside one group (or ending it): the piece keeps the cut
            // part with where it lay; what stays of the group goes plain.
            AsianRun cut = *first;
            const int32_t rest = cut.length - count;
            cut.before = index - start;
            cut.after = start + cut.length - end;
            cut.length = count;
            m_runs.Replace(start, cut.length + rest, rest > 0 ? std::vector<AsianRun>{Plain(rest)} : std::vector<AsianRun>{});
            piece->runs.push_back(std::move(cut));
        } else {
            int32_t lastStart = 0;
            const AsianRun* last = m_runs.Find(end - 1, &lastStart);
            const bool cutLast = last && last->flag != 0 && lastStart + last->length > end;
            const int32_t after = cutLast ? lastStart + last->length - end : 0;
            const int32_t before = first->flag != 0 ? index - start : 0;
            piece->runs = m_runs.Take(index, count);
            if (!piece->runs.empty()) {
                piece->runs.front().before = before;
                piece->runs.back().after = after;
            }
        }
        ZelUnknownDirty();
        return piece;
    }

    void RestorePiece(int32_t index, int32_t count, const StrandPiece* piece) override
    {
        Check();
        const auto* saved = dynamic_cast<const AsianStrandPiece*>(piece);
        if (!saved || SumOf(saved->runs) != count)
            return;
        LayDown(index, saved->runs);
    }

    std::unique_ptr<StrandPiece> CopyPiece(int32_t index, int32_t count) override
    {
        Check();
        if (count <= 0 || index < 0 || index + count > m_runs.Length())
            return nullptr;
        auto piece = std::make_unique<AsianStrandPiece>();
        int32_t start = 0;
        const AsianRun* first = m_runs.Find(index, &start);
        const bool cutFirst = first && start < index;
        int32_t lastStart = 0;
        const AsianRun* last = m_runs.Find(index + count - 1, &lastStart);
        const bool cutLast = last && lastStart + last->length > index + count;
        piece->runs = m_runs.Copy(index, count);
        // A group the copy cuts comes as a plain run: part of a group is no
        // group.
        if (cutFirst && !piece->runs.empty())
            piece->runs.front() = Plain(piece->runs.front().length);
        if (cutLast && !piece->runs.empty())
            piece->runs.back() = Plain(piece->runs.back().length);
        return piece;
    }

    std::unique_ptr<UndoInfo> PastePiece(int32_t index, int32_t count, const StrandPiece* piece) override
    {
        Check();
        const auto* copied = dynamic_cast<const AsianStrandPiece*>(piece);
        if (!copied || SumOf(copied->runs) != count || index < 0 || index + count > m_runs.Length())
            return nullptr;
        m_runs.Replace(index, count, copied->runs);
        ZelUnknownDirty();
        // The insertion's record takes the pasted runs out with the text.
        return nullptr;
    }

    std::unique_ptr<UndoInfo> TakeEditUndo() override { return std::move(m_pending); }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferReference(m_story);
        if (s->IsReading()) {
            m_runs.Clear();
            int32_t count = 0;
            s->XferInt32(count);
            // Each run is at least its length and flag.
            if (count < 0 || !StreamHolds(s, int64_t(count) * 6)) {
                s->SetFailed();
                return;
            }
            std::vector<AsianRun> runs;
            runs.reserve(size_t(count));
            int32_t sum = 0;
            for (int32_t i = 0; i < count; ++i) {
                AsianRun run;
                s->XferInt32(run.length);
                s->XferInt16(run.flag);
                auto list = std::make_shared<AttributeBossList>();
                list->ReadWrite(s);
                if (!StreamGood(s) || run.length <= 0 || run.length > INT32_MAX - sum) {
                    s->SetFailed();
                    return;
                }
                sum += run.length;
                if (run.flag != 0)
                    run.attributes = std::move(list);
                runs.push_back(std::move(run));
            }
            m_runs.Put(0, std::move(runs));
            // Checked against the story when first used, not here: the story
            // may not be read yet, and an undo reads this section back
            // before or after the story's own.
            m_unchecked = true;
            return;
        }
        int32_t count = m_runs.Count();
        s->XferInt32(count);
        const AttributeBossList none;
        m_runs.ForEach([&](const AsianRun& run) {
            int32_t length = run.length;
            int16_t flag = run.flag;
            s->XferInt32(length);
            s->XferInt16(flag);
            const_cast<AttributeBossList&>(run.attributes ? *run.attributes : none).ReadWrite(s);
        });
    }

    // IAsianRunData's work.
    std::unique_ptr<UndoInfo> ApplyRuby(int32_t* startIn, int32_t* lengthIn, const AttributeBossList* attributes,
                                        bool16 force, bool16 recordUndo)
    {
        if (!startIn || !lengthIn)
            return nullptr;
        Check();
        const int32_t total = m_runs.Length();
        const int32_t from = std::clamp(*startIn, 0, total);
        const int32_t to = std::clamp(int64_t(*startIn) + *lengthIn, int64_t(from), int64_t(total));
        *startIn = from;
        *lengthIn = to - from;
        if (to <= from)
            return nullptr;
        InterfacePtr<ITextAttrBoolean> on(
            attributes ? static_cast<ITextAttrBoolean*>(attributes->QueryByClassID(kRubyAttrBoss, ITextAttrBoolean::kDefaultIID))
                       : nullptr);
        InterfacePtr<ITextAttrWideString> text(
            attributes ? static_cast<ITextAttrWideString*>(
                             attributes->QueryByClassID(kRubyStringAttrBoss, ITextAttrWideString::kDefaultIID))
                       : nullptr);
        if (!on && !text && !force)
            return nullptr;
        int16_t flag = on && on->Get() ? 1 : 0;
        if (!on && text)
            flag = text->Get().IsEmpty() ? 0 : 1;

        int32_t spanStart = 0, lastStart = 0;
        const AsianRun* first = m_runs.Find(from, &spanStart);
        const AsianRun* last = m_runs.Find(to - 1, &lastStart);
        if (!first || !last)
            return nullptr;
        const int32_t spanEnd = lastStart + last->length;
        std::vector<AsianRun> next;
        if (from > spanStart)
            next.push_back(Plain(from - spanStart));
        AsianRun range = Plain(to - from);
        range.flag = flag;
        if (flag != 0 && attributes)
            range.attributes = std::make_shared<AttributeBossList>(*attributes);
        next.push_back(std::move(range));
        if (spanEnd > to)
            next.push_back(Plain(spanEnd - to));
        std::vector<AsianRun> old = m_runs.Take(spanStart, spanEnd - spanStart);
        m_runs.Put(spanStart, next);
        ZelUnknownDirty();
        if (!recordUndo)
            return nullptr;
        return std::make_unique<UndoInfo>(
            std::make_unique<AsianRunUndo>(::GetUIDRef(this), spanStart, std::move(old), std::move(next)));
    }
    int16_t GetRunAt(int32_t position, int32_t* length, int32_t* start)
    {
        Check();
        int32_t s = position;
        const AsianRun* run = position >= 0 ? m_runs.Find(position, &s) : nullptr;
        if (length)
            *length = run ? s + run->length - position : 0;
        if (start)
            *start = run ? s : position;
        return run ? run->flag : 0;
    }
    const AsianRun* RunAt(int32_t position)
    {
        Check();
        return m_runs.Find(position, nullptr);
    }
    int32_t CountRuns()
    {
        Check();
        return m_runs.Count();
    }

    // Lays saved runs down from index over text already in the story: a
    // run that knows the rest of its group around it takes that back.
    void LayDown(int32_t index, const std::vector<AsianRun>& runs)
    {
        Check();
        int32_t at = index;
        for (const AsianRun& r : runs) {
            const int32_t from = std::max(0, at - r.before);
            const int32_t to = std::min(m_runs.Length(), at + r.length + r.after);
            AsianRun whole = r;
            whole.before = whole.after = 0;
            whole.length = to - from;
            if (whole.length > 0)
                m_runs.Replace(from, whole.length, {std::move(whole)});
            at += r.length;
        }
        ZelUnknownDirty();
    }
    void ReplaceSpan(int32_t start, const std::vector<AsianRun>& out, const std::vector<AsianRun>& in)
    {
        Check();
        const int32_t length = SumOf(out);
        if (start < 0 || start + length > m_runs.Length())
            return;
        m_runs.Replace(start, length, in);
        ZelUnknownDirty();
    }

private:
    // The first use after a read: the runs must cover the story, which has
    // `changed` characters more than they know of (an insertion or, below
    // 0, a deletion the story has made and is telling). Every read section
    // comes back with the story's own (each edit marks the strand changed),
    // so once the read is over they agree, and an undo changes nothing
    // here. Only a damaged or short record disagrees: runs past the text go
    // (a group the end cuts keeps the part over text), text the runs miss
    // gets a plain run at the end; no group over text is lost.
    void Check(int32_t changed = 0)
    {
        if (!m_unchecked)
            return;
        m_unchecked = false;
        InterfacePtr<ITextModel> model(m_story != kInvalidUID ? ::GetDataBase(this) : nullptr, m_story,
                                       ITextModel::kDefaultIID);
        if (!model)
            return;
        const int64_t story = int64_t(model->TotalLength()) - changed;
        const int32_t have = m_runs.Length();
        if (story < 0 || story == have)
            return;
        if (story < have)
            m_runs.Take(int32_t(story), have - int32_t(story));
        else
            m_runs.Put(have, {Plain(int32_t(story) - have)});
        ZelUnknownDirty();
    }

    UID m_story = kInvalidUID;
    bool m_unchecked = false; // read, not yet held against the story
    RunList m_runs;
    std::unique_ptr<UndoInfo> m_pending; // not stored: the last insertion's
};

void AsianRunUndo::Undo()
{
    InterfacePtr<IStrand> strand(m_strand, IStrand::kDefaultIID);
    if (strand)
        static_cast<CAsianStrand*>(strand.get())->ReplaceSpan(m_start, m_after, m_before);
}

void AsianRunUndo::Redo()
{
    InterfacePtr<IStrand> strand(m_strand, IStrand::kDefaultIID);
    if (strand)
        static_cast<CAsianStrand*>(strand.get())->ReplaceSpan(m_start, m_before, m_after);
}

void AsianRunInsertUndo::Undo()
{
    InterfacePtr<IStrand> strand(m_strand, IStrand::kDefaultIID);
    if (!strand)
        return;
    auto* s = static_cast<CAsianStrand*>(strand.get());
    // The text is gone again: the plain run over the group's old place
    // becomes the group.
    s->LayDown(m_start, {m_group});
}

class CAsianRunData : public CZelImplementation<IAsianRunData> {
public:
    explicit CAsianRunData(IZelUnknown* boss) : CZelImplementation(boss) {}
    std::unique_ptr<UndoInfo> ApplyRuby(int32_t* start, int32_t* length, const AttributeBossList* attributes,
                                        bool16 force, bool16 recordUndo) override
    {
        CAsianStrand* s = Strand();
        return s ? s->ApplyRuby(start, length, attributes, force, recordUndo) : nullptr;
    }
    int16_t GetRunAt(int32_t position, int32_t* length, int32_t* start) override
    {
        if (CAsianStrand* s = Strand())
            return s->GetRunAt(position, length, start);
        if (length)
            *length = 0;
        if (start)
            *start = position;
        return 0;
    }
    const AttributeBossList* GetRunAttributes(int32_t position) override
    {
        CAsianStrand* s = Strand();
        const AsianRun* run = s ? s->RunAt(position) : nullptr;
        return run && run->flag != 0 ? run->attributes.get() : nullptr;
    }
    int32_t CountRuns() override
    {
        CAsianStrand* s = Strand();
        return s ? s->CountRuns() : 0;
    }

private:
    CAsianStrand* Strand()
    {
        InterfacePtr<IStrand> strand(this, IStrand::kDefaultIID);
        return static_cast<CAsianStrand*>(strand.get());
    }
};

// What the host's apply of character attributes over a range gives the
// strand: the ruby attributes among them make the range a group (or plain
// again); a list without them changes nothing. Its record is the one
// ApplyRuby gives. The strand holds no styles or overrides of its own, so
// everything else answers nothing.
class CAsianStrandAttributes : public CZelImplementation<IAttributeStrand> {
public:
    explicit CAsianStrandAttributes(IZelUnknown* boss) : CZelImplementation(boss) {}
    std::unique_ptr<UndoInfo> ApplyStyle(int32_t, int32_t, UID) override { return nullptr; }
    std::unique_ptr<UndoInfo> ApplyOverrides(int32_t start, int32_t length, const AttributeBossList& list) override
    {
        InterfacePtr<IAsianRunData> runs(this, IAsianRunData::kDefaultIID);
        return runs ? runs->ApplyRuby(&start, &length, &list, kFalse, kTrue) : nullptr;
    }
    UID GetStyleUID(int32_t, int32_t*, int32_t*) override { return kInvalidUID; }
    const AttributeBossList* GetOverrides(int32_t) override { return nullptr; }
    std::unique_ptr<UndoInfo> ClearOverride(int32_t, int32_t, ClassID) override { return nullptr; }
};

} // namespace
} // namespace orientyl

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CAsianStrand, kAsianStrandImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CAsianRunData, kAsianRunDataImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CAsianStrandAttributes, kAsianStrandAttributesImpl)
