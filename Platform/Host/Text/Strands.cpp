// The strands every story gets: characters (0x235, one run over the text;
// their styles and overrides in runs of their own), paragraphs (0x236, found
// from the paragraph ends of the text; styles and overrides the same way) and owned items (0x215: which object is
// anchored at which character). Each keeps its story's UID.
#include "Platform/Host/Text/StoryPart.h"

#include "Platform/Host/Text/AttributeRuns.h"
#include "Platform/Host/Text/AttributeRunPages.h"
#include "Platform/Host/Text/KeyedList.h"
#include "Platform/Host/Text/TextModel.h"

#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>

namespace host {

namespace {

class CStrandBase : public CZelImplementation<IStrand> {
public:
    explicit CStrandBase(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t FindRun(int32_t index, int32_t* start, int32_t* length) override
    {
        const int32_t total = StoryLength();
        if (index < 0 || index >= total)
            return 0;
        return Answer(0, total, start, length);
    }
    int32_t CollectItems(int32_t, int32_t, UIDList*) override { return 0; }
    void SetStory(UID story) override
    {
        if (story == m_story)
            return;
        m_story = story;
        ZelUnknownDirty();
    }
    UID GetStory() override { return m_story; }
    void TextInserted(int32_t, int32_t) override {}
    std::unique_ptr<StrandPiece> TextDeleted(int32_t, int32_t) override { return nullptr; }
    void RestorePiece(int32_t, int32_t, const StrandPiece*) override {}
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_story); }

protected:
    ITextModel* QueryStory() const
    {
        return static_cast<ITextModel*>(InstantiateOrNil(::GetDataBase(this), m_story, ITextModel::kDefaultIID));
    }
    int32_t StoryLength() const
    {
        InterfacePtr<ITextModel> story(QueryStory());
        return story ? story->TotalLength() : 0;
    }
    static int32_t Answer(int32_t from, int32_t count, int32_t* start, int32_t* length)
    {
        if (start)
            *start = from;
        if (length)
            *length = count;
        return 1;
    }

private:
    UID m_story = kInvalidUID;
};

// A strand whose styles and overrides follow its text.
class CAttributeStrandBase : public CStrandBase {
public:
    using CStrandBase::CStrandBase;
    void TextInserted(int32_t index, int32_t count) override
    {
        if (CAttributeRuns* runs = Runs())
            runs->Inserted(index, count);
    }
    std::unique_ptr<StrandPiece> TextDeleted(int32_t index, int32_t count) override
    {
        CAttributeRuns* runs = Runs();
        return runs ? runs->Deleted(index, count) : nullptr;
    }
    void RestorePiece(int32_t index, int32_t count, const StrandPiece* piece) override
    {
        if (CAttributeRuns* runs = Runs())
            runs->Restore(index, count, piece);
    }
    std::unique_ptr<StrandPiece> CopyPiece(int32_t index, int32_t count) override
    {
        CAttributeRuns* runs = Runs();
        return runs ? runs->Copied(index, count) : nullptr;
    }
    std::unique_ptr<UndoInfo> PastePiece(int32_t index, int32_t count, const StrandPiece* piece) override
    {
        CAttributeRuns* runs = Runs();
        return runs ? runs->Pasted(index, count, piece) : nullptr;
    }

private:
    // The boss holds the runs as long as this implementation lives.
    CAttributeRuns* Runs()
    {
        InterfacePtr<IAttributeStrand> runs(this, IAttributeStrand::kDefaultIID);
        return static_cast<CAttributeRuns*>(runs.get());
    }
};

class CCharacterStrand final : public CAttributeStrandBase {
public:
    using CAttributeStrandBase::CAttributeStrandBase;
};

class CParagraphStrand final : public CAttributeStrandBase {
public:
    using CAttributeStrandBase::CAttributeStrandBase;
    // The paragraph holding index: from after the paragraph end before it
    // through its own paragraph end (or the story's end), from the text
    // model's paragraph index.
    int32_t FindRun(int32_t index, int32_t* start, int32_t* length) override
    {
        InterfacePtr<ITextModel> story(QueryStory());
        int32_t first = 0, count = 0;
        if (!story || !static_cast<TextModel*>(story.get())->ParagraphAt(index, &first, &count))
            return 0;
        return Answer(first, count, start, length);
    }
};

// The items a deletion took out, by their offset in the deleted text.
struct OwnedItemsPiece final : StrandPiece {
    std::vector<std::pair<int32_t, UID>> items;
};

// The anchored items in text order, each kept as its distance from the
// anchor before it (the first's from the story's start): an edit changes
// the distance of the first item after it and takes out the items it
// deletes, so it costs those items plus log(items), never a shift of
// every later one.
class COwnedItemStrand final : public CStrandBase {
public:
    using CStrandBase::CStrandBase;

    int32_t FindRun(int32_t index, int32_t* start, int32_t* length) override
    {
        return Find(index) >= 0 ? Answer(index, 1, start, length) : 0;
    }
    int32_t CollectItems(int32_t start, int32_t length, UIDList* out) override
    {
        int32_t n = 0;
        for (int32_t i = m_items.FirstEnding(start, true); i < m_items.Size() && AnchorOf(i) < start + length; ++i) {
            if (out)
                out->Append(UID(m_items.KeyAt(i)));
            ++n;
        }
        return n;
    }
    void TextInserted(int32_t index, int32_t count) override
    {
        const int32_t next = m_items.FirstEnding(index, true);
        if (next >= m_items.Size())
            return;
        m_items.AddLength(next, count);
        ZelUnknownDirty();
    }
    std::unique_ptr<StrandPiece> TextDeleted(int32_t index, int32_t count) override
    {
        const int32_t first = m_items.FirstEnding(index, true);
        if (first >= m_items.Size())
            return nullptr;
        auto piece = std::make_unique<OwnedItemsPiece>();
        // Each deleted item gives its distance to the one after it, which
        // then comes nearer by the deleted characters.
        for (int32_t at = AnchorOf(first); at < index + count && first < m_items.Size(); ) {
            piece->items.emplace_back(at - index, UID(m_items.KeyAt(first)));
            const int32_t gap = m_items.LengthAt(first);
            m_items.Erase(first);
            if (first >= m_items.Size())
                break;
            m_items.AddLength(first, gap);
            at += m_items.LengthAt(first) - gap;
        }
        if (first < m_items.Size())
            m_items.AddLength(first, -count);
        ZelUnknownDirty();
        return piece->items.empty() ? nullptr : std::move(piece);
    }
    void RestorePiece(int32_t index, int32_t, const StrandPiece* piece) override
    {
        const auto* items = dynamic_cast<const OwnedItemsPiece*>(piece);
        if (!items)
            return;
        for (const auto& [offset, item] : items->items)
            Put(index + offset, item);
        ZelUnknownDirty();
    }

    bool16 Anchor(int32_t index, UID item)
    {
        if (index < 0 || index >= StoryLength() || item == kInvalidUID)
            return kFalse;
        const int32_t there = Find(index);
        if (there >= 0 && UID(m_items.KeyAt(there)) != item)
            return kFalse;
        InterfacePtr<IOwnedItem> owned(::GetDataBase(this), item, IOwnedItem::kDefaultIID);
        if (!owned)
            return kFalse;
        Unanchor(item);
        Put(index, item);
        owned->SetDiskPage(::GetUID(this));
        ZelUnknownDirty();
        return kTrue;
    }
    void Unanchor(UID item)
    {
        const int32_t i = m_items.Find(item.Get());
        if (i < 0)
            return;
        const int32_t gap = m_items.LengthAt(i);
        m_items.Erase(i);
        if (i < m_items.Size())
            m_items.AddLength(i, gap);
        ZelUnknownDirty();
    }
    int32_t IndexOf(UID item) const
    {
        const int32_t i = m_items.Find(item.Get());
        return i >= 0 ? AnchorOf(i) : -1;
    }
    UID ItemAt(int32_t index) const
    {
        const int32_t i = Find(index);
        return i >= 0 ? UID(m_items.KeyAt(i)) : kInvalidUID;
    }
    // The last item anchored before index.
    UID ItemBefore(int32_t index) const
    {
        const int32_t i = m_items.FirstEnding(index, true);
        return i > 0 ? UID(m_items.KeyAt(i - 1)) : kInvalidUID;
    }

    void ReadWrite(IZelStream* s, ImplementationID impl)
    {
        CStrandBase::ReadWrite(s, impl);
        int32_t n = m_items.Size();
        s->XferInt32(n);
        if (s->IsReading()) {
            m_items.Clear();
            if (n < 0 || int64_t(n) * 8 > s->Size() - s->Tell())
                return s->SetFailed();
            for (int32_t i = 0; i < n; ++i) {
                int32_t at = 0;
                UID item = kInvalidUID;
                s->XferInt32(at);
                s->XferReference(item);
                // An anchor before the story or an item anchored twice
                // cannot be kept in order: left out.
                if (at >= 0)
                    Put(at, item);
            }
            return;
        }
        int32_t at = 0;
        m_items.ForEach([&](uint32_t key, int32_t gap) {
            UID item(key);
            at += gap;
            int32_t anchor = at;
            s->XferInt32(anchor);
            s->XferReference(item);
        });
    }

private:
    int32_t AnchorOf(int32_t i) const { return m_items.Start(i) + m_items.LengthAt(i); }
    // The place of the item anchored at index; -1 when none is.
    int32_t Find(int32_t index) const
    {
        const int32_t i = m_items.FirstEnding(index, true);
        return i < m_items.Size() && AnchorOf(i) == index ? i : -1;
    }
    // Anchors item at index, before the first item at or after it; an item
    // anchored already stays where it is.
    void Put(int32_t index, UID item)
    {
        const int32_t i = m_items.FirstEnding(index, true);
        const int32_t gap = index - (i < m_items.Size() ? m_items.Start(i) : m_items.Length());
        if (!m_items.Insert(i, item.Get(), gap))
            return;
        if (i + 1 < m_items.Size())
            m_items.AddLength(i + 1, -gap);
    }

    KeyedList<uint32_t> m_items; // by item UID: its distance from the anchor before
};

// IOwnedItemStrand on the owned-item strand, over its IStrand.
class COwnedItemAnchors final : public CZelImplementation<IOwnedItemStrand> {
public:
    explicit COwnedItemAnchors(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 AnchorItem(int32_t index, UID item) override { return Strand() ? Strand()->Anchor(index, item) : kFalse; }
    void ReleaseItem(UID item) override
    {
        if (COwnedItemStrand* s = Strand())
            s->Unanchor(item);
    }
    int32_t GetItemIndex(UID item) override { return Strand() ? Strand()->IndexOf(item) : -1; }
    UID GetItemAt(int32_t index) override { return Strand() ? Strand()->ItemAt(index) : kInvalidUID; }
    UID GetItemBefore(int32_t index) override { return Strand() ? Strand()->ItemBefore(index) : kInvalidUID; }
    int32_t CollectItemsOfClass(int32_t start, int32_t length, ClassID cls, UIDList* out) override
    {
        COwnedItemStrand* strand = Strand();
        if (!strand)
            return 0;
        UIDList items(::GetDataBase(this));
        strand->CollectItems(start, length, &items);
        IDataBase* db = ::GetDataBase(this);
        int32_t n = 0;
        for (int32_t i = 0; i < items.Length(); ++i)
            if (cls == kInvalidClass || (db && db->GetClass(items[i]) == cls)) {
                if (out)
                    out->Append(items[i]);
                ++n;
            }
        return n;
    }

private:
    // The boss holds the strand as long as this implementation lives.
    COwnedItemStrand* Strand()
    {
        InterfacePtr<IStrand> strand(this, IStrand::kDefaultIID);
        return static_cast<COwnedItemStrand*>(strand.get());
    }
};

} // namespace

void RegisterStrands(HostRegistrar& r, std::string& errors)
{
    r.Implementation<CCharacterStrand>(kCharacterStrandImpl);
    r.Implementation<CParagraphStrand>(kParagraphStrandImpl);
    r.Implementation<COwnedItemStrand>(kOwnedItemStrandImpl);
    r.Implementation<COwnedItemAnchors>(kOwnedItemAnchorsImpl);
    r.Implementation<CAttributeRuns>(kAttributeRunsImpl);
    r.Implementation<RunsPage>(kRunsPageImpl);
    const uint32_t strand = IStrand::kDefaultIID.Get();
    const zelres::IDPair runs{IAttributeStrand::kDefaultIID.Get(), kAttributeRunsImpl.Get()};
    errors += r.Class(kCharacterStrandBoss, kInvalidClass, {{strand, kCharacterStrandImpl.Get()}, runs});
    errors += r.Class(kParagraphStrandBoss, kInvalidClass, {{strand, kParagraphStrandImpl.Get()}, runs});
    errors += r.Class(kRunsPageBoss, kInvalidClass, {{IRunsPage::kDefaultIID.Get(), kRunsPageImpl.Get()}});
    errors += r.Class(kOwnedItemStrandBoss, kInvalidClass,
                      {{strand, kOwnedItemStrandImpl.Get()},
                       {IOwnedItemStrand::kDefaultIID.Get(), kOwnedItemAnchorsImpl.Get()}});
}

} // namespace host
