// The strands every story gets: characters (0x235, one run over the text;
// their styles and overrides in runs of their own), paragraphs (0x236, found
// from the paragraph ends of the text; styles and overrides the same way) and owned items (0x215: which object is
// anchored at which character). Each keeps its story's UID.
#include "Platform/Host/Text/StoryPart.h"

#include "Platform/Host/Text/AttributeRuns.h"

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
    // through its own paragraph end (or the story's end).
    int32_t FindRun(int32_t index, int32_t* start, int32_t* length) override
    {
        InterfacePtr<ITextModel> story(QueryStory());
        if (!story || index < 0 || index >= story->TotalLength())
            return 0;
        WideString text;
        story->GetText(0, story->TotalLength(), &text);
        const std::u16string& t = text.Get();
        const size_t before = index == 0 ? std::u16string::npos : t.rfind(kParagraphEnd, size_t(index - 1));
        const size_t first = before == std::u16string::npos ? 0 : before + 1;
        const size_t end = t.find(kParagraphEnd, size_t(index));
        const size_t last = end == std::u16string::npos ? t.size() : end + 1;
        return Answer(int32_t(first), int32_t(last - first), start, length);
    }
};

// The items a deletion took out, by their offset in the deleted text.
struct OwnedItemsPiece final : StrandPiece {
    std::vector<std::pair<int32_t, UID>> items;
};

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
        for (const auto& [at, item] : m_items)
            if (at >= start && at < start + length) {
                if (out)
                    out->Append(item);
                ++n;
            }
        return n;
    }
    void TextInserted(int32_t index, int32_t count) override
    {
        bool moved = false;
        for (auto& entry : m_items)
            if (entry.first >= index) {
                entry.first += count;
                moved = true;
            }
        if (moved)
            ZelUnknownDirty();
    }
    std::unique_ptr<StrandPiece> TextDeleted(int32_t index, int32_t count) override
    {
        auto piece = std::make_unique<OwnedItemsPiece>();
        std::vector<std::pair<int32_t, UID>> kept;
        bool changed = false;
        for (const auto& [at, item] : m_items) {
            if (at >= index && at < index + count)
                piece->items.emplace_back(at - index, item);
            else
                kept.emplace_back(at >= index + count ? at - count : at, item);
            changed |= at >= index;
        }
        m_items = std::move(kept);
        if (changed)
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
        if (there >= 0 && m_items[size_t(there)].second != item)
            return kFalse;
        InterfacePtr<IOwnedItem> owned(::GetDataBase(this), item, IOwnedItem::kDefaultIID);
        if (!owned)
            return kFalse;
        ReleaseItem(item);
        Put(index, item);
        owned->SetDiskPage(::GetUID(this));
        ZelUnknownDirty();
        return kTrue;
    }
    void ReleaseItem(UID item)
    {
        auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto& e) { return e.second == item; });
        if (it == m_items.end())
            return;
        m_items.erase(it);
        ZelUnknownDirty();
    }
    int32_t IndexOf(UID item) const
    {
        for (const auto& [at, owned] : m_items)
            if (owned == item)
                return at;
        return -1;
    }
    UID ItemAt(int32_t index) const
    {
        const int32_t i = Find(index);
        return i >= 0 ? m_items[size_t(i)].second : kInvalidUID;
    }

    void ReadWrite(IZelStream* s, ImplementationID impl)
    {
        CStrandBase::ReadWrite(s, impl);
        int32_t n = int32_t(m_items.size());
        s->XferInt32(n);
        if (s->IsReading()) {
            m_items.clear();
            if (n < 0 || int64_t(n) * 8 > s->Size() - s->Tell())
                return s->SetFailed();
            for (int32_t i = 0; i < n; ++i) {
                int32_t at = 0;
                UID item = kInvalidUID;
                s->XferInt32(at);
                s->XferReference(item);
                Put(at, item);
            }
            return;
        }
        for (auto& [at, item] : m_items) {
            s->XferInt32(at);
            s->XferReference(item);
        }
    }

private:
    int32_t Find(int32_t index) const
    {
        auto it = std::lower_bound(m_items.begin(), m_items.end(), index,
                                   [](const auto& e, int32_t i) { return e.first < i; });
        return it != m_items.end() && it->first == index ? int32_t(it - m_items.begin()) : -1;
    }
    void Put(int32_t index, UID item)
    {
        auto it = std::lower_bound(m_items.begin(), m_items.end(), index,
                                   [](const auto& e, int32_t i) { return e.first < i; });
        m_items.insert(it, {index, item});
    }

    std::vector<std::pair<int32_t, UID>> m_items; // by index
};

// IOwnedItemStrand on the owned-item strand, over its IStrand.
class COwnedItemAnchors final : public CZelImplementation<IOwnedItemStrand> {
public:
    explicit COwnedItemAnchors(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 AnchorItem(int32_t index, UID item) override { return Strand() ? Strand()->Anchor(index, item) : kFalse; }
    void ReleaseItem(UID item) override
    {
        if (COwnedItemStrand* s = Strand())
            s->ReleaseItem(item);
    }
    int32_t GetItemIndex(UID item) override { return Strand() ? Strand()->IndexOf(item) : -1; }
    UID GetItemAt(int32_t index) override { return Strand() ? Strand()->ItemAt(index) : kInvalidUID; }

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
    const uint32_t strand = IStrand::kDefaultIID.Get();
    const zelres::IDPair runs{IAttributeStrand::kDefaultIID.Get(), kAttributeRunsImpl.Get()};
    errors += r.Class(kCharacterStrandBoss, kInvalidClass, {{strand, kCharacterStrandImpl.Get()}, runs});
    errors += r.Class(kParagraphStrandBoss, kInvalidClass, {{strand, kParagraphStrandImpl.Get()}, runs});
    errors += r.Class(kOwnedItemStrandBoss, kInvalidClass,
                      {{strand, kOwnedItemStrandImpl.Get()},
                       {IOwnedItemStrand::kDefaultIID.Get(), kOwnedItemAnchorsImpl.Get()}});
}

} // namespace host
