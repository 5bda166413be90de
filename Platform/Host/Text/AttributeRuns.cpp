#include "Platform/Host/Text/AttributeRuns.h"
#include "Platform/Host/Text/AttributeRunPages.h"
#include "Platform/Host/Text/StoryPart.h"

#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <unordered_map>

namespace host {

namespace {

bool SameOverrides(const SharedOverrides& a, const SharedOverrides& b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return (a ? a : b)->CountBosses() == 0;
    return a->IsEqual(*b);
}

// Equal neighbouring runs become one (the left one's list stays).
bool JoinEqual(AttributeRun& left, AttributeRun& right)
{
    if (left.style != right.style || !SameOverrides(left.overrides, right.overrides))
        return false;
    left.length += right.length;
    return true;
}

// Runs as they were stored, neighbours equal or not.
bool JoinNone(AttributeRun&, AttributeRun&) { return false; }

struct RunsPiece final : StrandPiece {
    AttributeRuns runs;
    // On the paragraph strand, the runs of the rest of a paragraph the
    // deletion joined to the one it started in, as they were.
    AttributeRuns joined;
    int32_t joinedLength = 0;
    // A copy's piece on the paragraph strand: how much of it lies in the
    // paragraphs it holds whole (up to its last paragraph end); the rest is
    // a paragraph's start, which joins the paragraph it is pasted into.
    int32_t wholeParagraphs = -1;
};

// Puts the runs of [start, start + length) of a strand back as they were,
// and forward as the edit left them. The runs share their lists with the
// strand, so a record costs the runs of its range.
class RunsUndoer final : public Undoer {
public:
    // bare: the strand had no runs before the edit (none applied yet); its
    // undo leaves it so again, stored as it was.
    RunsUndoer(UIDRef strand, int32_t start, int32_t length, AttributeRuns before, AttributeRuns after,
               CAttributeRuns::Bare bare = CAttributeRuns::Bare::kNo)
        : m_strand(strand), m_start(start), m_length(length), m_before(std::move(before)), m_after(std::move(after)),
          m_bare(bare)
    {
    }
    void Undo() override
    {
        if (CAttributeRuns* runs = Runs(); runs && m_bare == CAttributeRuns::Bare::kUnstored)
            runs->MakeBare(m_start, m_start + m_length);
        else
            Put(m_before);
    }
    void Redo() override { Put(m_after); }

private:
    CAttributeRuns* Runs()
    {
        InterfacePtr<IAttributeStrand> strand(m_strand, IAttributeStrand::kDefaultIID);
        return strand ? static_cast<CAttributeRuns*>(strand.get()) : nullptr;
    }
    void Put(const AttributeRuns& runs)
    {
        if (CAttributeRuns* strand = Runs())
            strand->Replace(m_start, m_start + m_length, runs);
    }

    UIDRef m_strand;
    int32_t m_start, m_length;
    AttributeRuns m_before, m_after;
    CAttributeRuns::Bare m_bare;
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
    if (m_runs.Empty() && total > 0)
        m_runs.Put(0, {AttributeRun{total, kInvalidUID, nullptr}}, JoinNone);
    return true;
}

bool CAttributeRuns::OnParagraphs()
{
    if (m_onParagraphs < 0) {
        InterfacePtr<IBossIdentity> identity(this, IID_IBOSSIDENTITY);
        m_onParagraphs = identity && identity->GetClass() == kParagraphStrandBoss;
    }
    return m_onParagraphs > 0;
}

void CAttributeRuns::SnapToParagraphs(int32_t& start, int32_t& end)
{
    if (!OnParagraphs())
        return;
    InterfacePtr<IStrand> paragraphs(this, IStrand::kDefaultIID);
    int32_t first = start, length = 0;
    if (paragraphs->FindRun(start, &first, &length))
        start = first;
    if (paragraphs->FindRun(end - 1, &first, &length))
        end = first + length;
}

void CAttributeRuns::Replace(int32_t start, int32_t end, const AttributeRuns& runs)
{
    Sync();
    if (!Cover() || start < 0 || start > end || start > m_runs.Length())
        return;
    Sync();
    m_runs.Take(start, end);
    m_runs.Put(start, runs, JoinEqual);
    int32_t length = 0;
    for (const AttributeRun& run : runs)
        length += run.length;
    RunsChanged(start, end, start + length);
    Damage(start, end);
}

void CAttributeRuns::Damage(int32_t start, int32_t end)
{
    // What the text looks like changed: the story's frames compose it again.
    InterfacePtr<IStrand> strand(this, IStrand::kDefaultIID);
    if (!strand || end <= start)
        return;
    if (InterfacePtr<ITextModel> story{::GetDataBase(this), strand->GetStory(), ITextModel::kDefaultIID})
        story->Damage(start, end - start);
}

template <class Change>
std::unique_ptr<UndoInfo> CAttributeRuns::Edit(int32_t start, int32_t length, Change change)
{
    Sync();
    const int32_t total = StoryLength();
    if (length <= 0 || start < 0 || total < 0 || start > total - length || !Cover())
        return nullptr;
    const Bare bare = BareNow();
    int32_t end = start + length;
    SnapToParagraphs(start, end);
    AttributeRuns before = m_runs.Take(start, end);
    AttributeRuns after = before;
    for (AttributeRun& run : after)
        change(run);
    m_runs.Put(start, after, JoinEqual);
    RunsChanged(start, end, end);
    Damage(start, end);
    return std::make_unique<UndoInfo>(
        std::make_unique<RunsUndoer>(::GetUIDRef(this), start, end - start, std::move(before), std::move(after), bare));
}

CAttributeRuns::Bare CAttributeRuns::BareNow()
{
    if (m_runs.Count() != 1)
        return Bare::kNo;
    const AttributeRun* only = m_runs.Find(0, nullptr);
    if (!only || only->style != kInvalidUID || only->overrides)
        return Bare::kNo;
    InterfacePtr<IBossIdentity> identity(this, IID_IBOSSIDENTITY);
    return identity && identity->HasStoredData(kAttributeRunsImpl) ? Bare::kStored : Bare::kUnstored;
}

void CAttributeRuns::MakeBare(int32_t start, int32_t end)
{
    Sync();
    m_runs.Clear();
    DropAllPages();
    if (InterfacePtr<IBossIdentity> identity{this, IID_IBOSSIDENTITY})
        identity->DirtyUnstored(this, kAttributeRunsImpl);
    else
        ZelUnknownDirty();
    Damage(start, end); // only the edit's range looked different
}

std::unique_ptr<UndoInfo> CAttributeRuns::ApplyStyle(int32_t start, int32_t length, UID style)
{
    return Edit(start, length, [style](AttributeRun& run) { run.style = style; });
}

std::unique_ptr<UndoInfo> CAttributeRuns::ApplyOverrides(int32_t start, int32_t length, const AttributeBossList& list)
{
    // Runs that held one list before hold one list after.
    std::unordered_map<const AttributeBossList*, SharedOverrides> made;
    return Edit(start, length, [&](AttributeRun& run) {
        SharedOverrides& result = made[run.overrides.get()];
        if (!result) {
            auto changed = run.overrides ? std::make_shared<AttributeBossList>(*run.overrides)
                                         : std::make_shared<AttributeBossList>();
            changed->ApplyAttributes(&list);
            result = std::move(changed);
        }
        run.overrides = result;
    });
}

std::unique_ptr<UndoInfo> CAttributeRuns::ClearOverride(int32_t start, int32_t length, ClassID cls)
{
    std::unordered_map<const AttributeBossList*, SharedOverrides> made;
    return Edit(start, length, [&](AttributeRun& run) {
        if (!run.overrides || !run.overrides->ContainsClass(cls))
            return;
        auto found = made.find(run.overrides.get());
        if (found == made.end()) {
            SharedOverrides changed;
            if (run.overrides->CountBosses() > 1) {
                auto rest = std::make_shared<AttributeBossList>(*run.overrides);
                rest->ClearOverride(cls);
                changed = std::move(rest);
            }
            found = made.emplace(run.overrides.get(), std::move(changed)).first;
        }
        run.overrides = found->second;
    });
}

UID CAttributeRuns::GetStyleUID(int32_t index, int32_t* start, int32_t* length)
{
    Sync();
    const int32_t total = StoryLength();
    if (index < 0 || index >= total)
        return kInvalidUID;
    int32_t runStart = 0;
    const AttributeRun* run = m_runs.Find(index, &runStart);
    if (start)
        *start = run ? runStart : 0;
    if (length)
        *length = run ? run->length : total;
    return run ? run->style : kInvalidUID;
}

const AttributeBossList* CAttributeRuns::GetOverrides(int32_t index)
{
    static const AttributeBossList kNone;
    Sync();
    const int32_t total = StoryLength();
    if (index < 0 || index >= total)
        return nullptr;
    const AttributeRun* run = m_runs.Find(index, nullptr);
    return run && run->overrides ? run->overrides.get() : &kNone;
}

// Text typed at a run's end takes that run's attributes (the first run's at
// the story's start). On the paragraph strand text takes the paragraph it
// is typed into: the run holding index (the last run at the story's end),
// so text typed at a paragraph's start is not given the paragraph before.
void CAttributeRuns::Inserted(int32_t index, int32_t count)
{
    Sync();
    const int32_t covered = m_runs.Length();
    if (covered <= 0 || count <= 0)
        return;
    const int32_t taker = std::clamp(OnParagraphs() ? index : index - 1, 0, covered - 1);
    m_runs.Grow(taker, count);
    RunsChanged(taker, taker + 1, taker + 1 + count);
}

// A deletion that takes a paragraph end joins the rest of the next
// paragraph to the one it started in; on the paragraph strand that rest
// takes the first paragraph's run, so the joined paragraph has one. The
// text model has already joined its paragraphs.
std::unique_ptr<StrandPiece> CAttributeRuns::Deleted(int32_t index, int32_t count)
{
    Sync();
    if (m_runs.Empty() || count <= 0)
        return nullptr;
    auto piece = std::make_unique<RunsPiece>();
    piece->runs = m_runs.Take(index, index + count);
    m_runs.Put(index, {}, JoinEqual);
    RunsChanged(index, index + count, index);
    int32_t runStart = 0, first = 0, length = 0;
    const AttributeRun* before = index > 0 ? m_runs.Find(index - 1, &runStart) : nullptr;
    if (before && runStart + before->length <= index && OnParagraphs()) {
        InterfacePtr<IStrand> paragraphs(this, IStrand::kDefaultIID);
        if (paragraphs && paragraphs->FindRun(index, &first, &length) && first < index) {
            const int32_t end = std::min(first + length, m_runs.Length());
            AttributeRun joined = *before;
            joined.length = end - index;
            piece->joinedLength = end - index;
            piece->joined = m_runs.Take(index, end);
            m_runs.Put(index, {std::move(joined)}, JoinEqual);
            RunsChanged(index, end, end);
        }
    }
    return piece;
}

void CAttributeRuns::Restore(int32_t index, int32_t count, const StrandPiece* piece)
{
    const auto* runs = dynamic_cast<const RunsPiece*>(piece);
    if (!runs)
        return;
    Replace(index, index + count, runs->runs);
    if (runs->joinedLength > 0)
        Replace(index + count, index + count + runs->joinedLength, runs->joined);
}

std::unique_ptr<StrandPiece> CAttributeRuns::Copied(int32_t index, int32_t count)
{
    Sync();
    if (m_runs.Empty() || count <= 0 || index < 0 || index + count > m_runs.Length())
        return nullptr;
    auto piece = std::make_unique<RunsPiece>();
    m_runs.ForEachIn(index, index + count, [&](const AttributeRun& run, int32_t start) {
        AttributeRun part = run;
        part.length = std::min(start + run.length, index + count) - std::max(start, index);
        piece->runs.push_back(std::move(part));
    });
    if (OnParagraphs()) {
        InterfacePtr<IStrand> paragraphs(this, IStrand::kDefaultIID);
        int32_t first = 0, length = 0;
        piece->wholeParagraphs = 0;
        if (paragraphs && paragraphs->FindRun(index + count - 1, &first, &length))
            piece->wholeParagraphs = first + length == index + count ? count : std::max(first - index, 0);
    }
    return piece;
}

// On the character strand the copy's runs cover the pasted text. On the
// paragraph strand runs cover whole paragraphs: the paragraphs the pasted
// text ends take the copy's runs, the first of them from its start in the
// story (text before the paste point in it included), and what follows the
// copy's last paragraph end keeps the paragraph it went into.
std::unique_ptr<UndoInfo> CAttributeRuns::Pasted(int32_t index, int32_t count, const StrandPiece* piece)
{
    Sync();
    const auto* copy = dynamic_cast<const RunsPiece*>(piece);
    if (!copy || copy->runs.empty()) {
        return nullptr;
    }
    if (!OnParagraphs()) {
        Replace(index, index + count, copy->runs);
        return nullptr;
    }
    const int32_t whole = std::min(copy->wholeParagraphs, count);
    InterfacePtr<IStrand> paragraphs(this, IStrand::kDefaultIID);
    int32_t first = index, length = 0;
    if (whole <= 0 || !paragraphs || !paragraphs->FindRun(index, &first, &length) || !Cover())
        return nullptr;
    AttributeRuns runs;
    int32_t left = whole;
    for (const AttributeRun& run : copy->runs) {
        if (left <= 0)
            break;
        AttributeRun part = run;
        part.length = std::min(run.length, left);
        left -= part.length;
        runs.push_back(std::move(part));
    }
    runs.front().length += index - first;
    const int32_t end = index + whole;
    AttributeRuns before = m_runs.Take(first, end);
    m_runs.Put(first, runs, JoinEqual);
    int32_t pasted = 0;
    for (const AttributeRun& run : runs)
        pasted += run.length;
    RunsChanged(first, end, first + pasted);
    // The paragraph the paste began in changed before the pasted text too.
    return std::make_unique<UndoInfo>(
        std::make_unique<RunsUndoer>(::GetUIDRef(this), first, end - first, std::move(before), std::move(runs)));
}

// The one-section form: the number of runs, then per run its length, its
// style and its overrides as an attribute list (none: an empty list). The
// paged form: kPagedRuns where that number would be, its version, the page
// count and the pages' UIDs in story order; each page holds whole runs in
// the one-section form's layout.
void CAttributeRuns::ReadWrite(IZelStream* s, ImplementationID)
{
    constexpr uint32_t kPagedRuns = 0xffffffffu;
    if (s->IsWriting()) {
        if (Paged() || m_readAgain.list) {
            uint32_t marker = kPagedRuns;
            int32_t form = 1;
            s->XferUInt32(marker);
            s->XferInt32(form);
            m_readAgain.WriteList(s, m_pages);
            return;
        }
        AttributeRuns runs;
        m_runs.ForEach([&](const AttributeRun& run) { runs.push_back(run); });
        RunsPage::WriteRuns(s, runs);
        return;
    }
    uint32_t count = 0;
    s->XferUInt32(count);
    if (count == kPagedRuns) {
        int32_t form = 0, pages = 0;
        s->XferInt32(form);
        s->XferInt32(pages);
        std::vector<UID> list;
        if (form == 1 && pages >= 1 && int64_t(pages) * 4 <= s->Size() - s->Tell()) {
            list.resize(size_t(pages));
            for (UID& page : list)
                s->XferReference(page);
        }
        if (list.empty() || s->GetStreamState() != kStreamStateGood) {
            s->SetFailed();
            ReleasePages();
            m_runs.Clear();
            return;
        }
        m_readAgain.ListRead(std::move(list));
        return;
    }
    ReleasePages();
    m_readAgain.Forget();
    m_runs.Clear();
    AttributeRuns runs;
    RunsPage::ReadRuns(s, count, runs);
    m_runs.Put(0, std::move(runs), JoinNone);
}

} // namespace host
