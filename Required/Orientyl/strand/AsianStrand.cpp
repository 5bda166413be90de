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
//
// Stored: the story, then the runs: their count and each run, or (paged)
// kPagedForm and the list of pages. A strand of more than kPageRuns runs
// keeps them in pages of their own (class 0x42f1), each a stretch of whole
// runs, so an edit writes, keeps for undo and reads back the page it lies
// in; a strand of kUnpagedRuns or fewer goes back to its own section. A
// strand read in the one-section form reads as it is and pages at its next
// edit. The strand is the truth while it lives (the pages of
// StoredPages.h, as a story's text pages and a long child list): a page
// read again by an undo or a redo tells the strand, which takes it in at
// its next use.
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ICJKStrand.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/StoredPages.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/strand/RunList.h"
#include "Required/Orientyl/tables/StreamChecks.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace orientyl {
namespace {

// Runs stored: their count, then each run's length, flag and list (a
// plain run's is empty). Read after the count: false when the stream
// cannot hold that many or a run is not positive or passes the largest
// story.
bool ReadRuns(IZelStream* s, int32_t count, std::vector<AsianRun>& runs)
{
    // Each run is at least its length and flag.
    if (!StreamGood(s) || count < 0 || !StreamHolds(s, int64_t(count) * 6))
        return false;
    runs.reserve(size_t(count));
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        AsianRun run;
        s->XferInt32(run.length);
        s->XferInt16(run.flag);
        auto list = std::make_shared<AttributeBossList>();
        list->ReadWrite(s);
        if (!StreamGood(s) || run.length <= 0 || run.length > INT32_MAX - sum)
            return false;
        sum += run.length;
        if (run.flag != 0)
            run.attributes = std::move(list);
        runs.push_back(std::move(run));
    }
    return true;
}

void WriteRun(IZelStream* s, const AsianRun& run)
{
    static const AttributeBossList none;
    int32_t length = run.length;
    int16_t flag = run.flag;
    s->XferInt32(length);
    s->XferInt16(flag);
    const_cast<AttributeBossList&>(run.attributes ? *run.attributes : none).ReadWrite(s);
}

void WriteRuns(IZelStream* s, const std::vector<AsianRun>& runs)
{
    int32_t count = int32_t(runs.size());
    s->XferInt32(count);
    for (const AsianRun& run : runs)
        WriteRun(s, run);
}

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

// A page of the strand's runs (0x42f1 on class 0x42f1).
class IAsianRunPage : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x42f1};
    virtual int32_t CountStoredRuns() = 0; // 3: what the page read (0 while its strand writes it)

protected:
    ~IAsianRunPage() = default;
};

// What one page holds: its stretch of whole runs, in order.
struct RunPageContent {
    std::vector<AsianRun> runs;
    bool valid = true; // false: the stored page could not be read
};

class CAsianStrand;

// Stored: the runs, as the strand's one-section form stores them.
class AsianRunPage final : public host::StoredPage<AsianRunPage, IAsianRunPage, CAsianStrand, RunPageContent> {
public:
    explicit AsianRunPage(IZelUnknown* boss) : StoredPage(boss) {}
    int32_t CountStoredRuns() override { return int32_t(Held().runs.size()); }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        if (!s->IsReading()) {
            if (!OwnerWrites(s))
                WriteRuns(s, Held().runs);
            return;
        }
        RunPageContent content;
        int32_t count = 0;
        s->XferInt32(count);
        content.valid = ReadRuns(s, count, content.runs);
        if (!content.valid) {
            content.runs.clear();
            s->SetFailed();
        }
        Hold(std::move(content));
    }
};

// The strand's pages in order with the characters each covers; what
// host::PageObjects and host::PagesReadAgain ask of a list of pages.
class RunPageList {
public:
    int32_t Size() const { return int32_t(m_uids.size()); }
    template <class F>
    void ForEach(F f) const
    {
        for (size_t i = 0; i < m_uids.size(); ++i)
            f(m_uids[i].Get(), m_lengths[i]);
    }
    int32_t Find(uint32_t uid) const
    {
        const auto it = m_places.find(uid);
        return it != m_places.end() ? it->second : -1;
    }
    void Clear() { Assign({}, {}); }
    UID UIDAt(int32_t place) const { return m_uids[size_t(place)]; }
    int32_t LengthAt(int32_t place) const { return m_lengths[size_t(place)]; }
    void SetLength(int32_t place, int32_t length) { m_lengths[size_t(place)] = length; }
    const std::vector<UID>& UIDs() const { return m_uids; }
    int32_t Start(int32_t place) const
    {
        int32_t start = 0;
        for (int32_t i = 0; i < place; ++i)
            start += m_lengths[size_t(i)];
        return start;
    }
    // The place of the page covering index; the last page past the end.
    int32_t PlaceOf(int32_t index) const
    {
        int32_t start = 0;
        for (size_t i = 0; i < m_lengths.size(); ++i) {
            start += m_lengths[i];
            if (index < start)
                return int32_t(i);
        }
        return Size() - 1;
    }
    void Assign(std::vector<UID> uids, std::vector<int32_t> lengths)
    {
        m_uids = std::move(uids);
        m_lengths = std::move(lengths);
        m_places.clear();
        for (size_t i = 0; i < m_uids.size(); ++i)
            m_places.emplace(m_uids[i].Get(), int32_t(i));
    }

private:
    std::vector<UID> m_uids;
    std::vector<int32_t> m_lengths;
    std::unordered_map<uint32_t, int32_t> m_places;
};

// The one-section form begins with its count of runs; this count marks the
// paged form.
constexpr int32_t kPagedForm = -1;

class CAsianStrand : public CZelImplementation<IStrand> {
public:
    // Most runs a page holds; a strand cut into pages and a page split
    // leave kFillRuns in each, and a paged strand of kUnpagedRuns or fewer
    // goes back to its own section.
    static constexpr int32_t kPageRuns = 256;
    static constexpr int32_t kFillRuns = 128;
    static constexpr int32_t kUnpagedRuns = 64;

    explicit CAsianStrand(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CAsianStrand() override { ReleasePages(); }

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
    // Joining a story sizes an empty strand to it: one plain run. Leaving
    // it (the strand is about to go) takes the runs back from their pages,
    // and the pages go.
    void SetStory(UID story) override
    {
        Sync();
        m_story = story;
        if (story == kInvalidUID && Paged())
            Unpage();
        if (story != kInvalidUID && m_runs.Length() == 0) {
            InterfacePtr<ITextModel> model(::GetDataBase(this), story, ITextModel::kDefaultIID);
            if (const int32_t length = model ? model->TotalLength() : 0; length > 0) {
                m_runs.Put(0, {Plain(length)});
                Touched(0, 0, length);
            }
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
        Touched(index, 0, count);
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
        Touched(index, count, 0);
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
        Touched(index, count, count);
        // The insertion's record takes the pasted runs out with the text.
        return nullptr;
    }

    std::unique_ptr<UndoInfo> TakeEditUndo() override { return std::move(m_pending); }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferReference(m_story);
        if (s->IsReading()) {
            int32_t count = 0;
            s->XferInt32(count);
            if (count == kPagedForm) {
                int32_t pages = 0;
                s->XferInt32(pages);
                if (!StreamGood(s) || pages < 1 || !StreamHolds(s, int64_t(pages) * 4))
                    return s->SetFailed();
                std::vector<UID> list(size_t(pages), kInvalidUID);
                for (UID& page : list)
                    s->XferReference(page);
                if (!StreamGood(s))
                    return s->SetFailed();
                // Taken in at the next use, once every section of an undo
                // is back.
                m_readAgain.ListRead(std::move(list));
                m_unchecked = true;
                return;
            }
            std::vector<AsianRun> runs;
            if (!ReadRuns(s, count, runs))
                return s->SetFailed();
            m_readAgain.Forget();
            m_pageObjects.ReleaseAll(m_pages);
            m_runs.Clear();
            m_runs.Put(0, std::move(runs));
            // Checked against the story when first used, not here: the story
            // may not be read yet, and an undo reads this section back
            // before or after the story's own.
            m_unchecked = true;
            return;
        }
        if (Paged() || m_readAgain.list) {
            int32_t marker = kPagedForm;
            s->XferInt32(marker);
            m_readAgain.WriteList(s, m_pages);
            return;
        }
        int32_t count = m_runs.Count();
        s->XferInt32(count);
        m_runs.ForEach([&](const AsianRun& run) { WriteRun(s, run); });
    }

    // The pages (AsianRunPage): an attached page holding nothing of its own
    // writes its stretch of the runs as they are now.
    void WritePage(AsianRunPage* page, IZelStream* s)
    {
        const int32_t place = m_pages.Find(::GetUID(page).Get());
        WriteRuns(s, place >= 0 ? Stretch(place).runs : std::vector<AsianRun>());
    }
    void PageRead(AsianRunPage* page)
    {
        if (!m_splicing)
            m_readAgain.PageRead(::GetUID(page));
    }
    std::vector<UID> PageUIDs()
    {
        Sync();
        return m_pages.UIDs();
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
        Touched(spanStart, spanEnd - spanStart, spanEnd - spanStart);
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
            if (const int32_t length = whole.length; length > 0) {
                m_runs.Replace(from, length, {std::move(whole)});
                Touched(from, length, length);
            }
            at += r.length;
        }
    }
    void ReplaceSpan(int32_t start, const std::vector<AsianRun>& out, const std::vector<AsianRun>& in)
    {
        Check();
        const int32_t length = SumOf(out);
        if (start < 0 || start + length > m_runs.Length())
            return;
        m_runs.Replace(start, length, in);
        Touched(start, length, SumOf(in));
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
        Sync();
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
        if (story < have) {
            m_runs.Take(int32_t(story), have - int32_t(story));
            Touched(int32_t(story), have - int32_t(story), 0);
        } else {
            m_runs.Put(have, {Plain(int32_t(story) - have)});
            Touched(have, 0, int32_t(story) - have);
        }
    }

    // ---- the pages ----------------------------------------------------------

    bool Paged() const { return m_pages.Size() > 0; }

    // The runs of the page at place, by the pages' lengths now.
    RunPageContent Stretch(int32_t place) const
    {
        return RunPageContent{m_runs.Copy(m_pages.Start(place), m_pages.LengthAt(place)), true};
    }

    // What waits from an undo or a redo taken in.
    void Sync()
    {
        if (m_readAgain.stale)
            Resync();
    }

    // A page read again in the same list gives its runs in place of its
    // stretch; a list read again is laid down page by page: a page kept in
    // its place and not read again keeps its stretch, any other gives what
    // it holds. A page that cannot be read gives no runs (the first use
    // mends what the runs then miss), and one listed twice counts once.
    void Resync()
    {
        host::PagesReadAgain::Taken readBack = m_readAgain.Take();
        if (!readBack.list) {
            for (int32_t place = 0; place < m_pages.Size(); ++place) {
                const UID uid = m_pages.UIDAt(place);
                if (!readBack.changed.count(uid.Get()))
                    continue;
                RunPageContent c = Pages::TakeFrom(PageObject(uid), true);
                if (!c.valid)
                    c.runs.clear();
                const int32_t length = SumOf(c.runs);
                m_runs.Replace(m_pages.Start(place), m_pages.LengthAt(place), std::move(c.runs));
                m_pages.SetLength(place, length);
            }
            return;
        }
        const std::vector<UID> before = m_pages.UIDs();
        std::vector<UID> now;
        std::unordered_set<uint32_t> listed;
        for (UID uid : *readBack.list)
            if (listed.insert(uid.Get()).second)
                now.push_back(uid);
        // The pages the same at either end keep their runs where they are:
        // only those between are laid down again.
        auto same = [&](size_t old, size_t read) {
            return before[old] == now[read] && !readBack.changed.count(now[read].Get());
        };
        size_t head = 0, tail = 0;
        while (head < before.size() && head < now.size() && same(head, head))
            ++head;
        while (tail < before.size() - head && tail < now.size() - head &&
               same(before.size() - 1 - tail, now.size() - 1 - tail))
            ++tail;
        std::vector<AsianRun> runs;
        std::vector<UID> uids(now.begin(), now.begin() + long(head));
        std::vector<int32_t> lengths;
        for (size_t place = 0; place < head; ++place)
            lengths.push_back(m_pages.LengthAt(int32_t(place)));
        for (size_t i = head; i < now.size() - tail; ++i) {
            const UID uid = now[i];
            const int32_t place = m_pages.Find(uid.Get());
            const bool readAgain = readBack.changed.count(uid.Get()) > 0;
            RunPageContent c = place >= 0 && !readAgain ? Stretch(place)
                                                        : Pages::TakeFrom(PageObject(uid), readAgain);
            if (!c.valid)
                continue;
            uids.push_back(uid);
            lengths.push_back(SumOf(c.runs));
            std::move(c.runs.begin(), c.runs.end(), std::back_inserter(runs));
        }
        // Held in the strand's own section until now: all of them go.
        int32_t replaced = before.empty() ? m_runs.Length() : 0;
        for (size_t place = head; place < before.size() - tail; ++place)
            replaced += m_pages.LengthAt(int32_t(place));
        for (size_t i = now.size() - tail; i < now.size(); ++i) {
            uids.push_back(now[i]);
            lengths.push_back(m_pages.LengthAt(int32_t(before.size() - (now.size() - i))));
        }
        m_runs.Replace(m_pages.Start(int32_t(head)), replaced, std::move(runs));
        m_pageObjects.DropUnlisted(before, uids);
        m_pages.Assign(std::move(uids), std::move(lengths));
    }

    AsianRunPage* PageObject(UID uid)
    {
        return m_pageObjects.Object<IAsianRunPage>(this, uid, kAsianRunPageBoss, m_splicing);
    }

    // The runs of [from, from + before) became those of [from, from + after):
    // the pages that covered it, and a neighbour the runs now cross, take
    // their stretch again, in as many pages as it needs (a page written at
    // the end of the step). The strand's own section changes only with its
    // list of pages, or while it holds the runs itself.
    void Touched(int32_t from, int32_t before, int32_t after)
    {
        if (!Paged()) {
            ZelUnknownDirty();
            if (m_runs.Count() > kPageRuns)
                CutIntoPages();
            return;
        }
        const int32_t last = m_pages.Size() - 1;
        int32_t first = m_pages.PlaceOf(from);
        int32_t end = m_pages.PlaceOf(from + before);
        int32_t start = m_pages.Start(first);
        int32_t length = after - before;
        for (int32_t place = first; place <= end; ++place)
            length += m_pages.LengthAt(place);
        // A run across either end takes the page beyond it in too.
        for (bool moved = true; moved;) {
            moved = false;
            int32_t runStart = 0;
            if (first > 0 && m_runs.Find(start, &runStart) && runStart < start) {
                --first;
                start -= m_pages.LengthAt(first);
                length += m_pages.LengthAt(first);
                moved = true;
            }
            const AsianRun* run = length > 0 ? m_runs.Find(start + length - 1, &runStart) : nullptr;
            if (end < last && run && runStart + run->length > start + length) {
                ++end;
                length += m_pages.LengthAt(end);
                moved = true;
            }
        }
        std::vector<AsianRun> runs = m_runs.Copy(start, length);
        // A page left small joins the one after it when both fit a fill.
        if (int32_t(runs.size()) < kPageRuns / 8 && end < last) {
            std::vector<AsianRun> next = m_runs.Copy(start + length, m_pages.LengthAt(end + 1));
            if (runs.size() + next.size() <= size_t(kFillRuns)) {
                ++end;
                length += m_pages.LengthAt(end);
                std::move(next.begin(), next.end(), std::back_inserter(runs));
            }
        }
        Repage(first, end, runs);
        if (m_runs.Count() <= kUnpagedRuns)
            Unpage();
    }

    // The pages first .. end hold `runs` from now on: one page when they
    // fit kPageRuns, else pages of kFillRuns. The pages there are kept in
    // order, pages are made for the rest and those left over go.
    void Repage(int32_t first, int32_t end, const std::vector<AsianRun>& runs)
    {
        const size_t n = runs.size();
        const size_t had = size_t(end - first + 1);
        // As many pages as before while they are neither too full nor
        // too thin: then the list of pages stays as it is.
        const size_t pieces = n <= had * size_t(kPageRuns) && n >= had * size_t(kPageRuns / 8) ? had
                              : n == 0                 ? 0
                              : n <= size_t(kPageRuns) ? 1
                                                       : (n + kFillRuns - 1) / kFillRuns;
        std::vector<int32_t> lengths;
        for (size_t piece = 0; piece < pieces; ++piece) {
            int32_t sum = 0;
            for (size_t i = piece * n / pieces; i < (piece + 1) * n / pieces; ++i)
                sum += runs[i].length;
            lengths.push_back(sum);
        }
        if (lengths.size() == had) {
            // The same pages: only their lengths change.
            for (size_t i = 0; i < had; ++i) {
                m_pages.SetLength(first + int32_t(i), lengths[i]);
                TouchPage(m_pages.UIDAt(first + int32_t(i)));
            }
            return;
        }
        std::vector<UID> uids(m_pages.UIDs());
        std::vector<int32_t> all;
        for (int32_t place = 0; place < m_pages.Size(); ++place)
            all.push_back(m_pages.LengthAt(place));
        const std::vector<UID> old(uids.begin() + first, uids.begin() + end + 1);
        std::vector<UID> kept;
        IDataBase* db = ::GetDataBase(this);
        for (size_t i = 0; i < lengths.size(); ++i) {
            UID uid = i < old.size() ? old[i] : NewPage();
            if (uid == kInvalidUID)
                return Unpage(); // no page to hold them: the runs go back to the section
            kept.push_back(uid);
        }
        uids.erase(uids.begin() + first, uids.begin() + end + 1);
        uids.insert(uids.begin() + first, kept.begin(), kept.end());
        all.erase(all.begin() + first, all.begin() + end + 1);
        all.insert(all.begin() + first, lengths.begin(), lengths.end());
        m_pages.Assign(std::move(uids), std::move(all));
        for (UID uid : kept)
            TouchPage(uid);
        for (size_t i = kept.size(); i < old.size(); ++i) {
            m_pageObjects.Drop(old[i].Get());
            if (db)
                db->DeleteUID(old[i]);
        }
        ZelUnknownDirty(); // the list of pages
    }

    // The page on uid is written at the end of the step (the strand, in
    // sync, is the truth).
    void TouchPage(UID uid)
    {
        if (AsianRunPage* page = PageObject(uid)) {
            if (page->HasContent())
                page->Take();
            page->Changed();
        }
    }

    // A new page, holding what the strand gives it; kInvalidUID when none
    // can be made.
    UID NewPage()
    {
        AsianRunPage* page = m_pageObjects.New<IAsianRunPage>(this, kAsianRunPageBoss, m_splicing);
        return page ? ::GetUID(page) : kInvalidUID;
    }

    // Runs grown past kPageRuns go into pages of kFillRuns, in the step of
    // the edit that grew them (its undo gives the one section back). When
    // not every page can be made the one section stays.
    void CutIntoPages()
    {
        if (Paged() || m_splicing || !::GetDataBase(this))
            return;
        std::vector<AsianRun> runs = m_runs.Copy(0, m_runs.Length());
        std::vector<UID> uids;
        std::vector<int32_t> lengths;
        for (size_t at = 0; at < runs.size(); at += size_t(kFillRuns)) {
            const UID uid = NewPage();
            if (uid == kInvalidUID) {
                m_pageObjects.ReleaseAll(m_pages);
                for (UID made : uids)
                    ::GetDataBase(this)->DeleteUID(made);
                return;
            }
            int32_t sum = 0;
            for (size_t i = at; i < std::min(runs.size(), at + size_t(kFillRuns)); ++i)
                sum += runs[i].length;
            uids.push_back(uid);
            lengths.push_back(sum);
        }
        m_pages.Assign(uids, std::move(lengths));
        for (UID uid : uids)
            TouchPage(uid);
        ZelUnknownDirty();
    }

    // The runs back in the strand's own section; the pages go.
    void Unpage()
    {
        const std::vector<UID> pages = m_pages.UIDs();
        ReleasePages();
        if (IDataBase* db = ::GetDataBase(this))
            for (UID uid : pages)
                db->DeleteUID(uid);
        ZelUnknownDirty();
    }

    // Every page object let go, each holding its stretch now (a page that
    // outlives the strand, kept read by the database, writes it).
    void ReleasePages()
    {
        m_readAgain.Forget();
        m_pageObjects.ReleaseAll(m_pages, [&](int32_t place) { return Stretch(place); });
    }

    using Pages = host::PageObjects<AsianRunPage, RunPageContent>;

    UID m_story = kInvalidUID;
    bool m_unchecked = false; // read, not yet held against the story
    RunList m_runs;
    std::unique_ptr<UndoInfo> m_pending; // not stored: the last insertion's
    RunPageList m_pages;
    Pages m_pageObjects;
    host::PagesReadAgain m_readAgain;
    bool m_splicing = false;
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
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::AsianRunPage, kAsianRunPageImpl)
