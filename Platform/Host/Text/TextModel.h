// The story's text model (implementation 0x7f000 of ITextModel): characters,
// threads in text order and the list of strands. The edit functions below
// the interface are what the undo records replay.
#pragma once

#include "Platform/Host/Text/KeyedList.h"
#include "Platform/Host/Text/RunTree.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/StoredPages.h"
#include "Platform/Public/ZelImplementation.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class IZelStream;

namespace host {

class CopiedStretch;
class TextPage;
struct TextPageContent;

class TextModel : public CZelImplementation<ITextModel> {
public:
    // What the strands gave up in a deletion, by strand UID.
    using Pieces = std::vector<std::pair<UID, std::unique_ptr<StrandPiece>>>;

    explicit TextModel(IZelUnknown* boss);
    ~TextModel() override;

    UID GetStoryUID() override;
    IZelUnknown* QueryStrand(ClassID kind, ZelIID iid) override;
    UID AddStrand(ClassID kind) override;
    int32_t CountStrands() override { return int32_t(m_strands.size()); }
    // The classes of the story's strands, in list order.
    std::vector<ClassID> StrandKinds() const
    {
        std::vector<ClassID> kinds;
        for (const StrandEntry& s : m_strands)
            kinds.push_back(s.kind);
        return kinds;
    }
    std::unique_ptr<UndoInfo> Insert(int32_t index, const WideString& text) override;
    ICommand* CreateInsertCmd(int32_t index, const WideString& text) override;
    ICommand* CreateDeleteCmd(int32_t index, int32_t count) override;
    ICommand* CreateReplaceCmd(int32_t index, int32_t count, const WideString& text) override;
    std::unique_ptr<UndoInfo> Delete(int32_t index, int32_t count,
                                     std::unique_ptr<UndeleteInfo>* undelete = nullptr) override;
    std::unique_ptr<UndoInfo> Replace(int32_t index, int32_t count, const WideString& text) override;
    std::unique_ptr<CopiedText> Copy(int32_t index, int32_t count) override;
    std::unique_ptr<UndoInfo> Paste(int32_t index, const CopiedText& copied) override;
    RangeData GetDamage(bool16 clear) override;
    void Damage(int32_t start, int32_t length) override;
    std::unique_ptr<UndoInfo> Undelete(int32_t index, UndeleteInfo* info, int32_t length) override;
    int32_t GetPrimaryStoryThreadSpan() override;
    int32_t TotalLength() override
    {
        Sync();
        return m_text.Length();
    }
    void GetText(int32_t index, int32_t count, WideString* out) override;
    char16_t GetChar(int32_t index) override;
    bool16 GetThreadRange(UID dictionary, int32_t key, RangeData* out) override;
    IZelUnknown* QueryTextObject(int32_t index, int32_t* threadStart, int32_t* threadLength) override;
    IZelUnknown* QueryObjectAt(int32_t index) override;
    std::unique_ptr<UndoInfo> InsertStoryThread(UID dictionary, int32_t key, int32_t index,
                                                const WideString& text) override;
    std::unique_ptr<UndoInfo> RemoveStoryThread(UID dictionary, int32_t key) override;
    std::unique_ptr<UndoInfo> HandOnThreadKeys(UID dictionary, int32_t index, const std::vector<int32_t>& keys,
                                               const std::vector<int32_t>& lengths) override;

    void ReadWrite(IZelStream* stream, ImplementationID);

    // The pages (TextPages.h): a page writes the model's stretch of it; one
    // read again (undo, redo) is spliced in before the model's next use.
    void WritePage(TextPage* page, IZelStream* stream);
    void PageRead(TextPage* page);
    // The story's pages, in text order (tests: the stored form).
    std::vector<UID> PageUIDs() const;

    void PutText(int32_t index, const WideString& text);
    void TakeText(int32_t index, int32_t count, Pieces* pieces);
    void PutThread(UID dictionary, int32_t key, int32_t index, const WideString& text);
    void TakeThread(UID dictionary, int32_t key, Pieces* pieces);
    void RestorePieces(int32_t index, int32_t count, const Pieces& pieces);
    // The lengths of the threads that text over [index, index + count)
    // touches (from the first that ends at or after index to the last that
    // starts at or before its end), so that text put back across a thread
    // boundary goes back to the threads it came from.
    struct ThreadSpan {
        int32_t first = 0;
        std::vector<int32_t> lengths; // none: nothing to put back
    };
    ThreadSpan ThreadLengths(int32_t index, int32_t count) const;
    // Puts the lengths back when the threads still hold as many characters.
    void SetThreadLengths(const ThreadSpan& span);
    // A thread that holds index ends there and hands what follows on to new
    // threads (the keys with their lengths); JoinThreads gives it back.
    bool SplitThread(UID dictionary, int32_t index, const std::vector<int32_t>& keys,
                     const std::vector<int32_t>& lengths);
    void JoinThreads(UID dictionary, const std::vector<int32_t>& keys);

    // A thread other than the primary that lies wholly inside a stretch,
    // by its place in the stretch.
    struct InnerThread {
        UID dictionary;
        int32_t key = 0;
        int32_t offset = 0;
        int32_t length = 0;
    };
    // The threads wholly inside [index, index + count), in text order; an
    // empty one at index is left to the text before.
    std::vector<InnerThread> ThreadsInside(int32_t index, int32_t count) const;

    // The paragraph holding index (from after the paragraph end before it
    // through its own paragraph end, or the story's end); false outside the
    // story. Log-time: the model keeps its paragraphs' lengths.
    bool ParagraphAt(int32_t index, int32_t* start, int32_t* length) const;
    // The 0-based number of the paragraph holding index among the story's
    // paragraphs (-1 outside), and paragraph number n (false outside); both
    // log-time.
    int32_t ParagraphNumberAt(int32_t index) const;
    bool NthParagraph(int32_t n, int32_t* start, int32_t* length) const;

private:
    // A thread's dictionary (kInvalidUID: the story's own, the first) and key.
    using ThreadKey = std::pair<uint32_t, int32_t>;
    struct StrandEntry {
        ClassID kind;
        UID uid = kInvalidUID;
    };

    // A bound copy's paste: its threads as the bound dictionary's.
    std::unique_ptr<UndoInfo> PasteThreads(int32_t index, const CopiedStretch& copy);
    // What the strands changed beside text just inserted (IStrand slot 12),
    // in list order; for a record that must be undone after the text went.
    void CollectEditUndo(Compound_Undo& into);
    // Wraps an edit's record with the strands' ones, so that undo takes the
    // text out first and then puts the strands' spans back.
    std::unique_ptr<UndoInfo> WithEditUndo(std::unique_ptr<UndoInfo> edit);
public:
    // A strand a paste added, taken out again (its undo) and brought back
    // under the same UID (its redo).
    void DropStrand(UID uid);
    bool RestoreStrand(ClassID kind, UID uid);

private:
    void TellReplaced();
    // Each thread other than the primary one with text in [start, end) is
    // told through its object's IThreadTextDamage.
    void DamageThreads(int32_t start, int32_t end);
    void TellInserted(int32_t index, int32_t count);
    void TellDeleted(int32_t index, int32_t count, Pieces* pieces);
    int32_t ThreadStart(int32_t thread) const;
    // The thread holding index; the last one at the story's end; -1 outside.
    int32_t ThreadAt(int32_t index) const;
    int32_t FindThread(UID dictionary, int32_t key) const;
    // Where a thread starting at index goes in the list; -1 when index is
    // inside a thread.
    int32_t BoundaryThread(int32_t index) const;

    struct Paragraph {
        int32_t length = 0;
    };
    // The text in chunks of up to kTextChunk characters: an edit copies the
    // chunks at its ends, never the rest of the text.
    static constexpr int32_t kTextChunk = 256;
    struct TextChunk {
        int32_t length = 0;
        std::u16string chars;
        TextChunk Cut(int32_t n)
        {
            TextChunk tail{length - n, chars.substr(size_t(n))};
            chars.resize(size_t(n));
            length = n;
            return tail;
        }
    };
    void PutChars(int32_t index, std::u16string_view text);
    void EraseText(int32_t index, int32_t count);
    std::u16string Chars(int32_t from, int32_t to) const;
    char16_t CharAt(int32_t index) const;
    // The paragraph index follows the text: edits go through these.
    void InsertChars(int32_t index, const std::u16string& text);
    void EraseChars(int32_t index, int32_t count);
    void IndexParagraphs();

    // ---- the stored form in pages (TextPages.cpp) ----
    // A story in the one-string form (read so, or new) has no pages until an
    // edit leaves it longer than a page, which cuts it into pages (its bytes
    // stay as they were until then); from there every edit keeps the pages
    // up to date.
    static constexpr int32_t kPageChars = 1024;   // a new page's characters at most
    static constexpr int32_t kPageThreads = 128;  // and threads starting in it
    static constexpr int32_t kMaxPageChars = 2 * kPageChars; // beyond: split
    static constexpr int32_t kMaxPageThreads = 2 * kPageThreads;
    void Sync() const
    {
        if (m_readAgain.stale)
            const_cast<TextModel*>(this)->Resync();
    }
    void Resync();
    bool Paged() const { return m_pages.Size() > 0; }
    void EnsurePaged();
    // An edit's page bookkeeping, after the text and threads changed.
    void PagesInserted(int32_t index, int32_t count);
    void PagesErased(int32_t index, int32_t count);
    void TouchPages(int32_t from, int32_t to);
    void BalancePages(int32_t from, int32_t to);
    // What a text edit dirties: the pages (paged) or the one section.
    void TextChanged();
    int32_t ThreadsStartingAt(int32_t index) const;
    int32_t PageThreads(int32_t place) const;
    TextPageContent PageContent(int32_t place) const;
    TextPage* NewPage(int32_t place, int32_t length);
    void DropPage(int32_t place);
    void ReleasePages();
    // broken: refused after it changed something (the story is damaged).
    bool SplicePages(int32_t place, int32_t oldCount, const std::vector<UID>& pages,
                     std::vector<TextPageContent>& contents, bool* broken);
    bool RebuildFromPages(const std::vector<UID>& pages, std::vector<TextPageContent>& contents);
    void SetDamaged();
    TextPage* PageObject(UID uid);

    KeyedList<uint32_t> m_pages; // page UIDs in text order, each with its characters
    using Pages = PageObjects<TextPage, TextPageContent>;
    Pages m_pageObjects;
    PagesReadAgain m_readAgain; // pages (or the list of them) read again
    bool m_splicing = false;

    RunTree<TextChunk> m_text;
    RunTree<Paragraph> m_paragraphs; // one run per paragraph, ends included
    KeyedList<ThreadKey> m_threads;  // in text order, each with its length
    std::vector<StrandEntry> m_strands;
    RangeData m_damage{-1, -1, 0}; // not stored: composition's business
};

} // namespace host
