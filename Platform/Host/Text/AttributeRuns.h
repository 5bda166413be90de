// The runs of styles and attribute overrides that the character and
// paragraph strands keep (IAttributeStrand, its own persistent section on
// the strand). The strand's IStrand tells it of text inserted, deleted and
// put back. The runs lie in a RunTree, so an edit costs the runs it
// touches; the runs one edit gives the same overrides share one list, and
// neighbours are compared by list identity before their values.
#pragma once

#include "Platform/Host/Text/KeyedList.h"
#include "Platform/Host/Text/RunTree.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/StoredPages.h"
#include "Platform/Public/ZelImplementation.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class IZelStream;

namespace host {

class RunsPage;
struct RunsPageContent;

// A list of overrides is never changed once a run holds it: an edit gives
// the runs a new list, so runs, undo records and deletion pieces share it.
using SharedOverrides = std::shared_ptr<const AttributeBossList>;

struct AttributeRun {
    int32_t length = 0;
    UID style = kInvalidUID;
    SharedOverrides overrides; // null: none
};
using AttributeRuns = std::vector<AttributeRun>;

class CAttributeRuns final : public CZelImplementation<IAttributeStrand> {
public:
    explicit CAttributeRuns(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CAttributeRuns() override;
    std::unique_ptr<UndoInfo> ApplyStyle(int32_t start, int32_t length, UID style) override;
    std::unique_ptr<UndoInfo> ApplyOverrides(int32_t start, int32_t length, const AttributeBossList& list) override;
    std::unique_ptr<UndoInfo> ClearOverride(int32_t start, int32_t length, ClassID cls) override;
    UID GetStyleUID(int32_t index, int32_t* start, int32_t* length) override;
    const AttributeBossList* GetOverrides(int32_t index) override;

    // What the strand's IStrand passes on.
    void Inserted(int32_t index, int32_t count);
    std::unique_ptr<StrandPiece> Deleted(int32_t index, int32_t count);
    void Restore(int32_t index, int32_t count, const StrandPiece* piece);
    // A copy's runs; pasted over text inserted at index.
    std::unique_ptr<StrandPiece> Copied(int32_t index, int32_t count);
    std::unique_ptr<UndoInfo> Pasted(int32_t index, int32_t count, const StrandPiece* piece);

    // The runs over [start, end) replaced by these (what the undo records do).
    void Replace(int32_t start, int32_t end, const AttributeRuns& runs);
    // Whether the strand holds no style and no override anywhere (one plain
    // run over the story, or none yet) and whether its runs are stored.
    enum class Bare { kNo, kStored, kUnstored };
    // Back to no runs, the section leaving the stored record again: what
    // the undo of the first edit of a strand never stored leaves; [start,
    // end) is the edit's range.
    void MakeBare(int32_t start, int32_t end);
    void ReadWrite(IZelStream* stream, ImplementationID);

    // The pages (AttributeRunPages.h).
    void WritePage(RunsPage* page, IZelStream* stream);
    void PageRead(RunsPage* page);
    std::vector<UID> PageUIDs() const;

private:
    // ---- the stored form in pages (AttributeRunPages.cpp) ----
    // A strand in the one-section form keeps it until its runs outgrow one
    // page; runs never given a style or override stay unstored.
    static constexpr int32_t kPageRuns = 64; // a page's runs at most
    void Sync()
    {
        if (m_readAgain.stale)
            Resync();
    }
    void Resync();
    bool Paged() const { return m_pages.Size() > 0; }
    // After the runs over [start, oldEnd) became those over [start, newEnd).
    void RunsChanged(int32_t start, int32_t oldEnd, int32_t newEnd);
    void CutIntoPages(int32_t first, int32_t last, int32_t from, int32_t to);
    void DropAllPages();
    void ReleasePages();
    RunsPage* PageObject(UID uid);
    AttributeRuns PageRuns(int32_t place) const;

    KeyedList<uint32_t> m_pages; // page UIDs in story order, each with the characters its runs cover
    using Pages = PageObjects<RunsPage, RunsPageContent>;
    Pages m_pageObjects;
    PagesReadAgain m_readAgain;
    bool m_splicing = false;

    int32_t StoryLength();
    // Runs covering the story (one when none was applied yet); false when
    // the story is gone.
    bool Cover();
    Bare BareNow();
    // Whether this is the paragraph strand's: its runs cover whole paragraphs.
    bool OnParagraphs();
    // On the paragraph strand, [start, end) widened to whole paragraphs.
    void SnapToParagraphs(int32_t& start, int32_t& end);
    // Tells the story that [start, end) looks different now.
    void Damage(int32_t start, int32_t end);
    template <class Change>
    std::unique_ptr<UndoInfo> Edit(int32_t start, int32_t length, Change change);

    RunTree<AttributeRun> m_runs; // empty: no style and no override anywhere
    int m_onParagraphs = -1;      // not asked yet
};

} // namespace host
