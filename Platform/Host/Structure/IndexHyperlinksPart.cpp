// A document's index and hyperlinks: the index and the hyperlink lists on
// the document's workspace, page references and text anchors as owned items
// at their character, text sources over ranges that the story's text-range
// strand keeps in step with its edits.
//
// The hyperlink list keeps an index from each destination to the
// hyperlinks that point to it, derived from the hyperlinks and never
// stored: built by one walk at its first question after the document is
// read, then kept by the model's own edits, by a hyperlink's new
// destination, and, for undo and redo, by the list's section read again
// (the hyperlinks that left or joined it) and the database's notes of the
// hyperlink sections it put back. Built, it holds the workspace's boss in
// its database, so it is not dropped with the objects read last. So the
// hyperlinks of a destination cost what they are, not the document.
#include "Platform/Host/Structure/StructurePart.h"

#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Host/Database/DataBase.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IIndexHyperlinks.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>

namespace host {

namespace {

// These numbers pair each class here with its entry in the registration at the end, and a boss
// names its implementation by them. kHyperlinkImpl does double duty: the hyperlink list also uses
// it to ask the database which hyperlink sections undo or redo put back.
constexpr ImplementationID kDocIndexImpl{0x7f040};
constexpr ImplementationID kPageReferenceImpl{0x7f041};
constexpr ImplementationID kAnchoredItemImpl{0x7f042};
constexpr ImplementationID kDocHyperlinksImpl{0x7f043};
constexpr ImplementationID kDestinationImpl{0x7f044};
constexpr ImplementationID kSourceImpl{0x7f045};
constexpr ImplementationID kHyperlinkImpl{0x7f046};
constexpr ImplementationID kTextRangeStrandImpl{0x7f047};
constexpr ImplementationID kTextRanges{0x7f048};

// Counts read from a stream are bounded by what is left of it.
bool CountFits(IZelStream* s, int32_t n, int32_t bytesEach)
{
    // The product is taken in 64 bits, since n comes straight from the stream: 0x40000000 entries
    // of 4 bytes make 2^32, which would wrap to 0 in 32 bits and pass. A negative count is refused
    // before it is multiplied.
    return n >= 0 && int64_t(n) * bytesEach <= s->Size() - s->Tell();
}

void XferUIDs(IZelStream* s, std::vector<UID>& uids)
{
    // One routine serves both directions. When writing, n is the list's size and the loop writes
    // the entries; when reading, n is overwritten by the stream, and the loop fills entries made
    // by the resize.
    int32_t n = int32_t(uids.size());
    s->XferInt32(n);
    if (s->IsReading()) {
        uids.clear();
        // The test comes before the resize, so a damaged count cannot ask for a huge allocation:
        // with 40 bytes left, a count of 10 passes and 11 fails. After a failure the list is
        // empty, not half read.
        if (!CountFits(s, n, 4))
            return s->SetFailed();
        uids.resize(size_t(n));
    }
    for (UID& uid : uids)
        s->XferReference(uid);
}

// The story's strand of owned items, or null.
InterfacePtr<IOwnedItemStrand> OwnedItemsOf(ITextModel* model)
{
    // A null model gives a null strand, so a caller that looks up a story need test no more than
    // the strand.
    return InterfacePtr<IOwnedItemStrand>(
        model ? static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID))
              : nullptr);
}

// Anchors a new object of the class at the story's character; kInvalidUID
// (nothing left behind) when it cannot be anchored there.
UID NewAnchored(IDataBase* db, ClassID cls, UID story, int32_t index)
{
    InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
    InterfacePtr<IOwnedItemStrand> strand(OwnedItemsOf(model.get()));
    // These tests run before an object is made, so a refusal here has nothing to undo. A null
    // model shows up as a null strand, which is why TotalLength can be called after that test. The
    // index must be below the length, because the item sits at an existing character, and a
    // character that already has an item is refused.
    if (!strand || index < 0 || index >= model->TotalLength() || strand->GetItemAt(index) != kInvalidUID)
        return kInvalidUID;
    const UID item = db->NewUID(cls);
    if (item != kInvalidUID && !strand->AnchorItem(index, item)) {
        // The strand can still refuse the item. The new object is then in no list and at no
        // character, so it is deleted here, where its UID is still known.
        db->DeleteUID(item);
        return kInvalidUID;
    }
    return item;
}

// A listed hyperlink took another destination (the list's index follows).
void HyperlinkRetargeted(IZelUnknown* link, UID destination);

// Adds nothing to COwnedItem but a class of its own to register. Page references and hyperlink
// destinations both carry it beside their data, which is what lets the strand anchor them.
class CAnchoredItem final : public COwnedItem {
public:
    using COwnedItem::COwnedItem;
};

// ---- the index ----

class CPageReference final : public CZelImplementation<IIndexPageReference> {
public:
    explicit CPageReference(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The topic is a position in the index's topic list and is not checked here.
    // CDocIndex::NewPageReference checks it before it calls this.
    void Set(int32_t topic, int32_t rangeType, UID pageNumberStyle, UID nextUseStyle, int32_t count) override
    {
        m_topic = topic;
        m_rangeType = rangeType;
        m_pageNumberStyle = pageNumberStyle;
        m_nextUseStyle = nextUseStyle;
        m_count = count;
        ZelUnknownDirty();
    }
    int32_t GetTopic() override { return m_topic; }
    int32_t GetRangeType() override { return m_rangeType; }
    UID GetPageNumberStyle() override { return m_pageNumberStyle; }
    UID GetNextUseStyle() override { return m_nextUseStyle; }
    int32_t GetCount() override { return m_count; }
    // The order of these transfers is the record's layout, for reading and writing alike. A field
    // moved or put in between changes how records already written are read.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferInt32(m_topic);
        s->XferInt32(m_rangeType);
        s->XferReference(m_pageNumberStyle);
        s->XferReference(m_nextUseStyle);
        s->XferInt32(m_count);
    }

private:
    // Topic numbers start at 0, so -1 stands for a reference that has not been set.
    int32_t m_topic = -1;
    int32_t m_rangeType = 0;
    UID m_pageNumberStyle = kInvalidUID;
    UID m_nextUseStyle = kInvalidUID;
    int32_t m_count = 0;
};

// Topics are known by their position in m_topics, and page references and cross-references store
// that number. This class appends topics but has no way to remove or reorder them; a change that
// did so would have to renumber both kinds of reference.
class CDocIndex final : public CZelImplementation<IDocIndex> {
public:
    explicit CDocIndex(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t FindTopic(const IndexTopic& topic) override
    {
        auto it = std::find(m_topics.begin(), m_topics.end(), topic);
        return it == m_topics.end() ? -1 : int32_t(it - m_topics.begin());
    }
    int32_t AddTopic(const IndexTopic& topic) override
    {
        // ReadWrite refuses a topic with fewer than 1 or more than 4 levels, so the same limits
        // must hold here, or a document could be written that fails when it is read.
        if (topic.levels.empty() || topic.levels.size() > 4)
            return -1;
        // Adding a topic that is already there gives its existing number and does not mark the
        // section dirty, so callers may add first and ask nothing.
        if (const int32_t n = FindTopic(topic); n >= 0)
            return n;
        m_topics.push_back(topic);
        ZelUnknownDirty();
        return int32_t(m_topics.size() - 1);
    }
    int32_t CountTopics() override { return int32_t(m_topics.size()); }
    IndexTopic GetTopic(int32_t n) override { return Valid(n) ? m_topics[size_t(n)] : IndexTopic(); }
    UID NewPageReference(UID story, int32_t index, int32_t topic, int32_t rangeType, UID pageNumberStyle,
                         UID nextUseStyle, int32_t count) override
    {
        // The topic is checked before anything is anchored, so a wrong number leaves no object
        // behind in the story.
        if (!Valid(topic))
            return kInvalidUID;
        IDataBase* db = ::GetDataBase(this);
        const UID reference = NewAnchored(db, kIndexPageReferenceBoss, story, index);
        // A refused anchor is caught by the same test as a missing interface: NewAnchored then
        // gives kInvalidUID, which has no data to fetch. The reference is listed after its data is
        // set, so the list gains no entry on failure.
        InterfacePtr<IIndexPageReference> data(db, reference, IIndexPageReference::kDefaultIID);
        if (!data)
            return kInvalidUID;
        data->Set(topic, rangeType, pageNumberStyle, nextUseStyle, count);
        m_references.push_back(reference);
        ZelUnknownDirty();
        return reference;
    }
    int32_t CountPageReferences() override { return int32_t(m_references.size()); }
    UID GetPageReference(int32_t n) override
    {
        return n >= 0 && n < int32_t(m_references.size()) ? m_references[size_t(n)] : kInvalidUID;
    }
    bool16 AddCrossReference(const IndexCrossReference& reference) override
    {
        // Both ends must be existing topic numbers. Reading applies the same test, so a
        // cross-reference let in here without it would make the record unreadable.
        if (!Valid(reference.topic) || !Valid(reference.referenced))
            return kFalse;
        m_crossReferences.push_back(reference);
        ZelUnknownDirty();
        return kTrue;
    }
    int32_t CountCrossReferences() override { return int32_t(m_crossReferences.size()); }
    IndexCrossReference GetCrossReference(int32_t n) override
    {
        return n >= 0 && n < int32_t(m_crossReferences.size()) ? m_crossReferences[size_t(n)] : IndexCrossReference();
    }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Topics are transferred first because the cross-references further down are checked
        // against m_topics as they are read. With the order turned round, each of them would be
        // measured against a list that is not there yet.
        int32_t topics = int32_t(m_topics.size());
        s->XferInt32(topics);
        if (s->IsReading()) {
            m_topics.clear();
            // Four bytes is the level count alone, the least a topic can take, so this is a loose
            // bound on the allocation. The levels are checked one topic at a time below.
            if (!CountFits(s, topics, 4))
                return s->SetFailed();
            m_topics.resize(size_t(topics));
        }
        for (IndexTopic& topic : m_topics) {
            int32_t levels = int32_t(topic.levels.size());
            s->XferInt32(levels);
            if (s->IsReading()) {
                if (levels < 1 || levels > 4)
                    return s->SetFailed();
                topic.levels.resize(size_t(levels));
            }
            for (IndexTopicLevel& level : topic.levels) {
                s->XferWideString(level.display);
                s->XferWideString(level.sort);
            }
        }
        XferUIDs(s, m_references);
        int32_t crossReferences = int32_t(m_crossReferences.size());
        s->XferInt32(crossReferences);
        if (s->IsReading()) {
            m_crossReferences.clear();
            if (!CountFits(s, crossReferences, 16))
                return s->SetFailed();
            m_crossReferences.resize(size_t(crossReferences));
        }
        for (IndexCrossReference& x : m_crossReferences) {
            s->XferInt32(x.topic);
            s->XferInt32(x.type);
            s->XferWideString(x.customText);
            s->XferInt32(x.referenced);
            // With 3 topics read, the numbers 0 to 2 pass and 3 or -1 fails the read, so later
            // lookups by these numbers land on a topic.
            if (s->IsReading() && (!Valid(x.topic) || !Valid(x.referenced)))
                return s->SetFailed();
        }
    }

private:
    bool Valid(int32_t topic) const { return topic >= 0 && topic < int32_t(m_topics.size()); }

    std::vector<IndexTopic> m_topics;
    std::vector<UID> m_references;
    std::vector<IndexCrossReference> m_crossReferences;
};

// ---- hyperlinks ----

class CDestination final : public CZelImplementation<IHyperlinkDestination> {
public:
    explicit CDestination(IZelUnknown* boss) : CZelImplementation(boss) {}
    WideString GetName() override { return m_name; }
    int32_t GetKind() override { return m_kind; }
    ZelString GetURL() override { return m_url; }
    bool16 IsHidden() override { return m_hidden; }
    void SetHidden(bool16 hidden) override
    {
        m_hidden = hidden ? kTrue : kFalse;
        ZelUnknownDirty();
    }
    // The kind decides, not what m_view holds: another kind of destination answers with a default
    // view. The setters follow the same rule and ignore a URL or a view that does not belong to
    // the kind, without marking anything dirty.
    HyperlinkPageView GetPageView() override { return m_kind == kPage ? m_view : HyperlinkPageView(); }
    void SetName(const WideString& name) override
    {
        m_name = name;
        ZelUnknownDirty();
    }
    void SetURL(const ZelString& url) override
    {
        if (m_kind != kURL)
            return;
        m_url = url;
        ZelUnknownDirty();
    }
    void SetPageView(const HyperlinkPageView& view) override
    {
        if (m_kind != kPage)
            return;
        m_view = view;
        ZelUnknownDirty();
    }
    // Not on the interface: CDocHyperlinks calls it once on a new object, through a cast to this
    // class. It is the one place that sets the kind outside ReadWrite, and it drops a view given
    // for a kind that has no page.
    void Set(const WideString& name, int32_t kind, const ZelString& url, const HyperlinkPageView& view)
    {
        m_name = name;
        m_kind = kind;
        m_url = url;
        m_view = kind == kPage ? view : HyperlinkPageView();
        ZelUnknownDirty();
    }
    // URL and text-anchor destinations keep the record they always had; a
    // page destination adds its page and zoom after it.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferWideString(m_name);
        s->XferInt32(m_kind);
        s->XferString(m_url);
        s->XferBool16(m_hidden);
        // When reading, m_kind has just come from the stream, so the test picks the right layout
        // in both directions. This is why the kind must be transferred before this point.
        if (m_kind != kPage)
            return;
        s->XferReference(m_view.page);
        s->XferInt32(m_view.zoomKind);
        s->XferReal(m_view.zoomFactor);
    }

private:
    WideString m_name;
    int32_t m_kind = kURL;
    ZelString m_url;
    bool16 m_hidden = kFalse;
    HyperlinkPageView m_view;
};

// A source stores its name and its story but not its range. The range lives in the story's
// text-range strand under the source's UID, where edits to the text can move it, so no position
// here can go stale.
class CSource final : public CZelImplementation<IHyperlinkSource> {
public:
    explicit CSource(IZelUnknown* boss) : CZelImplementation(boss) {}
    WideString GetName() override { return m_name; }
    UID GetStory() override { return m_story; }
    bool16 GetRange(RangeData* out) override
    {
        InterfacePtr<ITextModel> model(::GetDataBase(this), m_story, ITextModel::kDefaultIID);
        InterfacePtr<ITextRangeStrand> ranges(
            model ? static_cast<ITextRangeStrand*>(model->QueryStrand(kTextRangeStrandBoss, ITextRangeStrand::kDefaultIID))
                  : nullptr);
        // The answer is kFalse when the story or its strand is not found, and also when the strand
        // has no range for this source, for example after the whole range was deleted from the
        // text.
        return ranges ? ranges->GetRange(::GetUID(this), out) : kFalse;
    }
    void Set(const WideString& name, UID story)
    {
        m_name = name;
        m_story = story;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferWideString(m_name);
        s->XferReference(m_story);
    }

private:
    WideString m_name;
    UID m_story = kInvalidUID;
};

class CHyperlink final : public CZelImplementation<IHyperlink> {
public:
    explicit CHyperlink(IZelUnknown* boss) : CZelImplementation(boss) {}
    WideString GetName() override { return m_name; }
    UID GetSource() override { return m_source; }
    UID GetDestination() override { return m_destination; }
    HyperlinkAppearance GetAppearance() override { return m_appearance; }
    void SetSource(UID source) override
    {
        m_source = source;
        ZelUnknownDirty();
    }
    // The new value is stored before the list is told, so an index that reads this hyperlink again
    // later finds the same destination it is handed now. Set does not tell the list, because
    // NewHyperlink lists and indexes the new hyperlink itself.
    void SetDestination(UID destination) override
    {
        m_destination = destination;
        ZelUnknownDirty();
        HyperlinkRetargeted(this, destination);
    }
    void SetName(const WideString& name) override
    {
        m_name = name;
        ZelUnknownDirty();
    }
    void Set(const WideString& name, UID source, UID destination, const HyperlinkAppearance& appearance)
    {
        m_name = name;
        m_source = source;
        m_destination = destination;
        m_appearance = appearance;
        // At most three colour values are kept, since ReadWrite refuses more: four given become
        // the first three, and an empty list stays empty.
        m_appearance.borderColor.resize(std::min<size_t>(m_appearance.borderColor.size(), 3));
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferWideString(m_name);
        s->XferReference(m_source);
        s->XferReference(m_destination);
        s->XferBool16(m_appearance.hidden);
        s->XferBool16(m_appearance.visible);
        s->XferInt32(m_appearance.width);
        s->XferInt32(m_appearance.highlight);
        s->XferInt32(m_appearance.style);
        int32_t n = int32_t(m_appearance.borderColor.size());
        s->XferInt32(n);
        if (s->IsReading()) {
            if (n < 0 || n > 3)
                return s->SetFailed();
            m_appearance.borderColor.assign(size_t(n), 0.0);
        }
        for (double& c : m_appearance.borderColor)
            s->XferReal(c);
    }

private:
    WideString m_name;
    UID m_source = kInvalidUID;
    UID m_destination = kInvalidUID;
    HyperlinkAppearance m_appearance;
};

// Owns the document's lists of destinations, sources and hyperlinks, and makes and deletes the
// objects in them. The three lists are stored; the index over the hyperlinks is derived and can be
// thrown away and built again whenever m_built is false.
class CDocHyperlinks final : public CZelImplementation<IDocHyperlinks> {
public:
    explicit CDocHyperlinks(IZelUnknown* boss) : CZelImplementation(boss) {}

    WideString UniqueName(const WideString& name) override
    {
        WideString candidate = name;
        // The bare name is tried first, then numbered ones built afresh from it: with "Link" and
        // "Link 1" taken the result is "Link 2", not "Link 1 2". The digits are plain ASCII, so
        // they widen to UTF-16 one by one.
        for (int32_t n = 1; Taken(candidate); ++n) {
            candidate = name;
            candidate.Append(u" ");
            const std::string number = std::to_string(n);
            candidate.Append(std::u16string(number.begin(), number.end()));
        }
        return candidate;
    }
    UID NewURLDestination(const WideString& name, const ZelString& url) override
    {
        return Destination(::GetDataBase(this)->NewUID(kHyperlinkDestinationBoss), name, IHyperlinkDestination::kURL,
                           url, {});
    }
    UID NewTextDestination(const WideString& name, UID story, int32_t index) override
    {
        // When the character cannot take an anchor, NewAnchored gives kInvalidUID, and Destination
        // passes that on without listing anything.
        return Destination(NewAnchored(::GetDataBase(this), kHyperlinkDestinationBoss, story, index), name,
                           IHyperlinkDestination::kTextAnchor, {}, {});
    }
    UID NewPageDestination(const WideString& name, const HyperlinkPageView& view) override
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IPageList> pages(db, db->GetRootUID(), IPageList::kDefaultIID);
        // The page must be in the document's page list. This is settled before a UID is made, so a
        // refusal needs no cleaning up.
        if (!pages || pages->GetPageIndex(view.page) < 0)
            return kInvalidUID;
        return Destination(db->NewUID(kHyperlinkDestinationBoss), name, IHyperlinkDestination::kPage, {}, view);
    }
    int32_t CountDestinations() override { return int32_t(m_destinations.size()); }
    UID GetDestination(int32_t n) override { return Nth(m_destinations, n); }
    UID NewTextSource(const WideString& name, UID story, int32_t start, int32_t end) override
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        // The range is half open, so end may equal the story's length but must lie beyond start.
        // In a story of 10 characters, 7 to 10 is accepted and 7 to 7 is refused as empty.
        if (!model || start < 0 || end <= start || end > model->TotalLength())
            return kInvalidUID;
        InterfacePtr<ITextRangeStrand> ranges(
            static_cast<ITextRangeStrand*>(model->QueryStrand(kTextRangeStrandBoss, ITextRangeStrand::kDefaultIID)));
        // A story gets its text-range strand with its first source, so stories without sources
        // carry none. The strand is asked for again after it is added, and no source is made if it
        // still is not there.
        if (!ranges) {
            model->AddStrand(kTextRangeStrandBoss);
            ranges = InterfacePtr<ITextRangeStrand>(
                static_cast<ITextRangeStrand*>(model->QueryStrand(kTextRangeStrandBoss, ITextRangeStrand::kDefaultIID)));
        }
        const UID source = ranges ? db->NewUID(kHyperlinkSourceBoss) : kInvalidUID;
        InterfacePtr<IHyperlinkSource> data(db, source, IHyperlinkSource::kDefaultIID);
        if (!data)
            return kInvalidUID;
        static_cast<CSource*>(data.get())->Set(name, story);
        ranges->AddRange(source, start, end);
        m_sources.push_back(source);
        ZelUnknownDirty();
        return source;
    }
    int32_t CountSources() override { return int32_t(m_sources.size()); }
    UID GetSource(int32_t n) override { return Nth(m_sources, n); }
    UID NewHyperlink(const WideString& name, UID source, UID destination, const HyperlinkAppearance& appearance) override
    {
        IDataBase* db = ::GetDataBase(this);
        if (!InterfacePtr<IHyperlinkSource>(db, source, IHyperlinkSource::kDefaultIID))
            return kInvalidUID;
        const UID link = db->NewUID(kHyperlinkBoss);
        InterfacePtr<IHyperlink> data(db, link, IHyperlink::kDefaultIID);
        if (!data)
            return kInvalidUID;
        // A missing source refuses the hyperlink, but an unknown destination does not: the
        // hyperlink is made with none, and SetDestination can give it one later.
        const bool known = InterfacePtr<IHyperlinkDestination>(db, destination, IHyperlinkDestination::kDefaultIID);
        static_cast<CHyperlink*>(data.get())->Set(name, source, known ? destination : kInvalidUID, appearance);
        m_hyperlinks.push_back(link);
        ZelUnknownDirty();
        // An index that is not built needs nothing here, because the walk at the first question
        // takes in the whole list, this hyperlink included.
        if (m_built)
            Index(link.Get(), (known ? destination : kInvalidUID).Get());
        return link;
    }
    int32_t CountHyperlinks() override { return int32_t(m_hyperlinks.size()); }
    UID GetHyperlink(int32_t n) override { return Nth(m_hyperlinks, n); }
    bool16 DeleteHyperlink(UID hyperlink) override
    {
        // Leaving the list comes first and doubles as the check: a UID that is not a listed
        // hyperlink is refused before anything is deleted. Unindex does nothing when the index is
        // not built or does not know the hyperlink.
        if (!Unlist(m_hyperlinks, hyperlink))
            return kFalse;
        Unindex(hyperlink.Get());
        ::GetDataBase(this)->DeleteUID(hyperlink);
        return kTrue;
    }
    bool16 DeleteSource(UID source) override
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IHyperlinkSource> data(db, source, IHyperlinkSource::kDefaultIID);
        if (!data || !Unlist(m_sources, source))
            return kFalse;
        // The story has to be read from the source while the source still exists, since its range
        // can be found in no other way from here. The strand drops the range before the object
        // goes, so no range is left with a deleted owner.
        InterfacePtr<ITextModel> model(db, data->GetStory(), ITextModel::kDefaultIID);
        if (InterfacePtr<ITextRangeStrand> ranges{
                model ? static_cast<ITextRangeStrand*>(model->QueryStrand(kTextRangeStrandBoss, ITextRangeStrand::kDefaultIID))
                      : nullptr})
            ranges->RemoveRange(source);
        // Lets go of the interface before its object is deleted.
        data = {};
        db->DeleteUID(source);
        return kTrue;
    }
    bool16 MoveTextDestination(UID destination, UID story, int32_t index) override
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IHyperlinkDestination> dest(db, destination, IHyperlinkDestination::kDefaultIID);
        InterfacePtr<IOwnedItem> anchor(db, destination, IOwnedItem::kDefaultIID);
        InterfacePtr<ITextModel> to(db, story, ITextModel::kDefaultIID);
        InterfacePtr<IOwnedItemStrand> target(OwnedItemsOf(to.get()));
        // Everything that can be checked is checked before the old anchor is released, so a
        // refusal here leaves the destination where it was. A destination of another kind has no
        // place in the text to move.
        if (!dest || dest->GetKind() != IHyperlinkDestination::kTextAnchor || !anchor || !target || index < 0 ||
            index >= to->TotalLength())
            return kFalse;
        // Moving to the character it already holds succeeds without a change. Another item at that
        // character refuses the move, as one character holds one item.
        const UID there = target->GetItemAt(index);
        if (there == destination)
            return kTrue;
        if (there != kInvalidUID)
            return kFalse;
        // The item is released from its old story before it is anchored in the new one, so it is
        // not held by two strands. A destination that is not anchored now has no index of 0 or
        // more; the release is skipped and it is simply anchored.
        InterfacePtr<ITextModel> from(anchor->QueryTextModel());
        if (InterfacePtr<IOwnedItemStrand> source{OwnedItemsOf(from.get())}; source && anchor->GetTextIndex() >= 0)
            source->ReleaseItem(destination);
        return target->AnchorItem(index, destination);
    }
    bool16 DeleteDestination(UID destination) override
    {
        IDataBase* db = ::GetDataBase(this);
        // The order matters: Unlist changes the list, so it runs after the UID has proved to be a
        // destination.
        if (!InterfacePtr<IHyperlinkDestination>(db, destination, IHyperlinkDestination::kDefaultIID) ||
            !Unlist(m_destinations, destination))
            return kFalse;
        // Destinations of every kind carry the owned-item interface, as they share one boss class,
        // so having it does not mean being in a text. The index test tells the anchored ones
        // apart, and those leave their character before the object is deleted.
        if (InterfacePtr<IOwnedItem> anchor{db, destination, IOwnedItem::kDefaultIID}) {
            InterfacePtr<ITextModel> model(anchor->QueryTextModel());
            InterfacePtr<IOwnedItemStrand> strand(OwnedItemsOf(model.get()));
            if (strand && anchor->GetTextIndex() >= 0)
                strand->ReleaseItem(destination);
        }
        db->DeleteUID(destination);
        return kTrue;
    }

    std::vector<UID> HyperlinksTo(UID destination) override
    {
        // Settle must come first, since undo or redo may have changed hyperlinks without passing
        // through the methods here. The answer is a copy in ascending UID order, not list order,
        // so a caller may retarget hyperlinks while it goes through them.
        Settle();
        std::vector<UID> links;
        if (const auto found = m_byDestination.find(destination.Get()); found != m_byDestination.end())
            for (uint32_t link : found->second)
                links.push_back(UID(link));
        return links;
    }
    // A hyperlink's setter: when it is listed, the index moves it.
    void Retargeted(UID link, UID destination)
    {
        // m_destinationOf has an entry for each listed hyperlink, even one without a destination,
        // so it tells a listed hyperlink from others. Unindex must run before Index, because Index
        // does not take the link out of its former destination's set.
        if (m_built && m_destinationOf.count(link.Get())) {
            Unindex(link.Get());
            Index(link.Get(), destination.Get());
        }
    }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Read again over a built index (undo, redo): the hyperlinks that
        // left the list leave the index, those that joined it are read at
        // the next question (their records may not be back yet).
        const bool relist = s->IsReading() && m_built;
        // A copy is needed, because XferUIDs clears m_hyperlinks before it reads the new list.
        std::vector<UID> before;
        if (relist)
            before = m_hyperlinks;
        XferUIDs(s, m_destinations);
        XferUIDs(s, m_sources);
        XferUIDs(s, m_hyperlinks);
        if (relist)
            Relisted(before);
    }

private:
    // The index: each listed hyperlink's destination (0 for none, or not
    // read yet) and each destination's hyperlinks.
    void Index(uint32_t link, uint32_t destination)
    {
        // The entry is made even for destination 0, which marks the hyperlink as listed; it just
        // joins no set. So a question about kInvalidUID does not return the hyperlinks that have
        // no destination.
        m_destinationOf[link] = destination;
        if (destination != 0)
            m_byDestination[destination].insert(link);
    }
    void Unindex(uint32_t link)
    {
        const auto found = m_destinationOf.find(link);
        if (found == m_destinationOf.end())
            return;
        // The old destination comes from m_destinationOf, so the right set is found without a
        // search. A set that becomes empty is removed, which keeps m_byDestination to destinations
        // in use.
        if (const auto users = m_byDestination.find(found->second); users != m_byDestination.end()) {
            users->second.erase(link);
            if (users->second.empty())
                m_byDestination.erase(users);
        }
        m_destinationOf.erase(found);
    }
    // The list as it was before it was read again: what changed lies
    // between the part both begin with and the part both end with.
    void Relisted(const std::vector<UID>& before)
    {
        // For example, before {5, 7, 9} and now {5, 8, 7, 9}: head is 1 and tail is 2, so nothing
        // leaves and 8 alone is to be read. One undone edit thus costs one hyperlink, apart from
        // the comparison of the lists.
        const std::vector<UID>& now = m_hyperlinks;
        size_t head = 0;
        while (head < before.size() && head < now.size() && before[head] == now[head])
            ++head;
        size_t tail = 0;
        // The tail stops short of the head, so the two do not overlap and the ranges below cannot
        // run backwards. Before {5, 7} and now {5}: head is 1, nothing is left for a tail, and 7
        // leaves.
        while (tail < before.size() - head && tail < now.size() - head &&
               before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
            ++tail;
        // Leaving comes before joining, since a hyperlink can be in both middles when the order
        // changed. Before {5, 7} and now {7, 5}, both leave and both join again; the other way
        // round, they would be lost from the index.
        for (size_t i = head; i < before.size() - tail; ++i)
            Unindex(before[i].Get());
        for (size_t i = head; i < now.size() - tail; ++i) {
            Index(now[i].Get(), 0);
            m_unread.push_back(now[i]);
        }
    }
    static uint32_t DestinationOf(IDataBase* db, UID link)
    {
        // A hyperlink that cannot be found counts as one without a destination, so the index can
        // still be built.
        InterfacePtr<IHyperlink> data(db, link, IHyperlink::kDefaultIID);
        return data ? data->GetDestination().Get() : 0;
    }
    // The index brought up to date: built by one walk when it is not, else
    // the hyperlinks that joined the list, and those whose sections undo
    // or redo put back, read again.
    void Settle()
    {
        IDataBase* db = ::GetDataBase(this);
        auto* host = dynamic_cast<DataBase*>(db);
        // Only the host's own database class can report what undo and redo put back. With another
        // kind the index cannot be kept in step, and each question starts with a full walk.
        if (m_built && host) {
            DataBase::AppliedNotes notes = host->TakeApplied(kHyperlinkImpl);
            // Overflowed notes are incomplete, so following them could miss a change; the index is
            // then built again. Notes for hyperlinks that are not listed are passed over, since
            // the index holds no others.
            m_built = !notes.overflowed;
            for (UID link : notes.uids)
                if (m_destinationOf.count(link.Get()))
                    m_unread.push_back(link);
        } else {
            m_built = false; // no notes to follow: walk each time
        }
        if (!m_built) {
            if (host) {
                // The watch starts before the walk, and notes from earlier are thrown away: the
                // walk reads the present destinations, so those notes have nothing to add.
                host->WatchApplied(kHyperlinkImpl);
                (void)host->TakeApplied(kHyperlinkImpl);
            }
            m_destinationOf.clear();
            m_byDestination.clear();
            m_unread.clear();
            m_destinationOf.reserve(m_hyperlinks.size());
            for (UID link : m_hyperlinks)
                Index(link.Get(), DestinationOf(db, link));
            m_built = true;
            // The index lives as long as this object: its boss stays while
            // the database does, never let go with the bosses read last.
            if (auto* boss = dynamic_cast<host::Boss*>(Boss()); boss && !m_held) {
                // Held once per object, however many times the index is rebuilt, which is what
                // m_held remembers.
                boss->Hold();
                m_held = true;
            }
        }
        // A hyperlink may have left the list since it was queued, so it is looked up again and
        // skipped if gone. One queued twice is read twice with the same result.
        for (UID link : m_unread)
            if (m_destinationOf.count(link.Get())) {
                Unindex(link.Get());
                Index(link.Get(), DestinationOf(db, link));
            }
        m_unread.clear();
    }

    bool Unlist(std::vector<UID>& uids, UID uid)
    {
        auto at = std::find(uids.begin(), uids.end(), uid);
        // kInvalidUID is refused even if a list that was read contains it, so the callers do not
        // go on to delete it.
        if (uid == kInvalidUID || at == uids.end())
            return false;
        uids.erase(at);
        ZelUnknownDirty();
        return true;
    }
    static UID Nth(const std::vector<UID>& uids, int32_t n)
    {
        return n >= 0 && n < int32_t(uids.size()) ? uids[size_t(n)] : kInvalidUID;
    }
    bool Taken(const WideString& name)
    {
        IDataBase* db = ::GetDataBase(this);
        // Destinations and sources share one set of names, while the names of the hyperlinks
        // themselves are not compared. Each call walks both lists, and UniqueName makes one such
        // call per candidate.
        for (UID d : m_destinations)
            if (InterfacePtr<IHyperlinkDestination> dest{db, d, IHyperlinkDestination::kDefaultIID};
                dest && dest->GetName() == name)
                return true;
        for (UID s : m_sources)
            if (InterfacePtr<IHyperlinkSource> source{db, s, IHyperlinkSource::kDefaultIID};
                source && source->GetName() == name)
                return true;
        return false;
    }
    // The common end of the three ways to make a destination: it fills in the new object and lists
    // it. A UID without the interface, such as kInvalidUID from a refused anchor, is answered with
    // kInvalidUID and changes nothing.
    UID Destination(UID uid, const WideString& name, int32_t kind, const ZelString& url, const HyperlinkPageView& view)
    {
        InterfacePtr<IHyperlinkDestination> data(::GetDataBase(this), uid, IHyperlinkDestination::kDefaultIID);
        if (!data)
            return kInvalidUID;
        static_cast<CDestination*>(data.get())->Set(name, kind, url, view);
        m_destinations.push_back(uid);
        ZelUnknownDirty();
        return uid;
    }

    std::vector<UID> m_destinations;
    std::vector<UID> m_sources;
    std::vector<UID> m_hyperlinks;
    // From here on the fields are working state that ReadWrite does not store. The two maps mirror
    // each other and change together through Index and Unindex, so neither should be edited alone.
    bool m_built = false;
    bool m_held = false;
    std::unordered_map<uint32_t, uint32_t> m_destinationOf;
    std::unordered_map<uint32_t, std::set<uint32_t>> m_byDestination;
    std::vector<UID> m_unread; // listed hyperlinks whose destination is to be read
};

// A free function, because CHyperlink is defined before the list class and cannot call it
// directly. It goes from the hyperlink's database to the root document and its workspace, and does
// nothing if a step is missing. The cast rests on the workspace boss being given CDocHyperlinks
// for this interface at the end.
void HyperlinkRetargeted(IZelUnknown* link, UID destination)
{
    IDataBase* db = ::GetDataBase(link);
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
    InterfacePtr<IDocHyperlinks> model(document ? InterfacePtr<IDocHyperlinks>(db, document->GetDocWorkSpace(),
                                                                              IDocHyperlinks::kDefaultIID)
                                                : InterfacePtr<IDocHyperlinks>());
    if (model)
        static_cast<CDocHyperlinks*>(model.get())->Retargeted(::GetUID(link), destination);
}

// ---- the text-range strand ----

struct Range {
    // Start is included and end is not, so 5 to 8 covers the characters 5, 6 and 7. The owner is
    // the UID of the source the range belongs to.
    UID owner = kInvalidUID;
    int32_t start = 0;
    int32_t end = 0;
};

// The ranges a deletion took whole, by their offsets in the deleted text,
// and the ends of those it cut.
struct RangesPiece final : StrandPiece {
    // These offsets count from the start of the deletion, while those in the next list are
    // positions in the story. RestorePiece adds its index to the first kind and not to the second.
    std::vector<Range> whole;
    std::vector<Range> before; // ranges as they were before the deletion
};

// Unlike runs that divide a story between them, these ranges may overlap and may leave text
// uncovered. They stand in the order they were added, not by position, so lookups go through the
// whole list.
class CTextRangeStrand final : public CZelImplementation<IStrand> {
public:
    explicit CTextRangeStrand(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t FindRun(int32_t index, int32_t* start, int32_t* length) override
    {
        // Where ranges overlap, the one added first answers. When no range covers the character
        // the result is 0 and the two outputs are left as they were.
        for (const Range& r : m_ranges)
            if (index >= r.start && index < r.end) {
                if (start)
                    *start = r.start;
                if (length)
                    *length = r.end - r.start;
                return 1;
            }
        return 0;
    }
    int32_t CollectItems(int32_t start, int32_t length, UIDList* out) override
    {
        int32_t n = 0;
        for (const Range& r : m_ranges)
            if (r.start < start + length && r.end > start) {
                if (out)
                    out->Append(r.owner);
                ++n;
            }
        return n;
    }
    void SetStory(UID story) override
    {
        m_story = story;
        ZelUnknownDirty();
    }
    UID GetStory() override { return m_story; }
    void TextInserted(int32_t index, int32_t count) override
    {
        bool changed = false;
        for (Range& r : m_ranges) {
            // Text inserted at either edge stays outside the range. With 2 characters added to a
            // range 5 to 8, an insertion at 5 gives 7 to 10, at 6 gives 5 to 10, and at 8 leaves
            // it as it is.
            if (r.start >= index) {
                r.start += count;
                r.end += count;
                changed = true;
            } else if (r.end > index) {
                r.end += count;
                changed = true;
            }
        }
        if (changed)
            ZelUnknownDirty();
    }
    std::unique_ptr<StrandPiece> TextDeleted(int32_t index, int32_t count) override
    {
        auto piece = std::make_unique<RangesPiece>();
        const int32_t stop = index + count;
        std::vector<Range> kept;
        for (Range r : m_ranges) {
            if (r.end <= index) {
                kept.push_back(r);
                continue;
            }
            // A range that lies wholly in the deleted text leaves the strand and goes into the
            // piece. Deleting 3 characters at 10 takes a range 11 to 13 and notes it as 1 to 3.
            if (r.start >= index && r.end <= stop) {
                piece->whole.push_back({r.owner, r.start - index, r.end - index});
                continue;
            }
            // Ranges past the deletion just shift, and an insertion of the same length shifts them
            // back. A cut range cannot be worked out again that way, so its old ends are noted.
            if (r.start < stop)
                piece->before.push_back(r);
            // A position inside the deleted text falls back to its start. For 10 to 13 deleted, 8
            // to 12 becomes 8 to 10, 12 to 20 becomes 10 to 17, and 8 to 20 becomes 8 to 17.
            auto moved = [&](int32_t at) { return at <= index ? at : at >= stop ? at - count : index; };
            kept.push_back({r.owner, moved(r.start), moved(r.end)});
        }
        // Worked out before m_ranges is replaced, since it asks whether an old range reached past
        // the deletion. Ranges that end at or before it do not move and leave the section
        // unchanged.
        const bool changed = !piece->whole.empty() || kept.size() != m_ranges.size() ||
                             std::any_of(m_ranges.begin(), m_ranges.end(), [&](const Range& r) { return r.end > index; });
        m_ranges = std::move(kept);
        if (changed)
            ZelUnknownDirty();
        if (piece->whole.empty() && piece->before.empty())
            return nullptr;
        return piece;
    }
    void RestorePiece(int32_t index, int32_t, const StrandPiece* piece) override
    {
        const auto* ranges = dynamic_cast<const RangesPiece*>(piece);
        if (!ranges)
            return;
        // The old ends are put back as story positions. For a range 8 to 12 cut to 8 to 10, text
        // inserted again at 10 would not lengthen it; this makes it 8 to 12 again. An owner whose
        // range was removed in the meantime gets none back.
        for (const Range& r : ranges->before)
            for (Range& now : m_ranges)
                if (now.owner == r.owner)
                    now = r;
        // A range noted as 1 to 3 returns at 11 to 13 for index 10. It joins the end of the list,
        // so its place among overlapping ranges can change.
        for (const Range& r : ranges->whole)
            m_ranges.push_back({r.owner, index + r.start, index + r.end});
        ZelUnknownDirty();
    }

    // Takes what it is given: the checks on owner and ends are in CTextRanges::AddRange, which is
    // the way in for other code.
    void Add(UID owner, int32_t start, int32_t end)
    {
        m_ranges.push_back({owner, start, end});
        ZelUnknownDirty();
    }
    void Remove(UID owner)
    {
        const auto gone = std::remove_if(m_ranges.begin(), m_ranges.end(), [&](const Range& r) { return r.owner == owner; });
        if (gone == m_ranges.end())
            return;
        m_ranges.erase(gone, m_ranges.end());
        ZelUnknownDirty();
    }
    bool16 Get(UID owner, RangeData* out) const
    {
        for (const Range& r : m_ranges)
            if (r.owner == owner) {
                if (out)
                    *out = {r.start, r.end, 0};
                return kTrue;
            }
        return kFalse;
    }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferReference(m_story);
        int32_t n = int32_t(m_ranges.size());
        s->XferInt32(n);
        if (s->IsReading()) {
            m_ranges.clear();
            if (!CountFits(s, n, 12))
                return s->SetFailed();
            m_ranges.resize(size_t(n));
        }
        for (Range& r : m_ranges) {
            s->XferReference(r.owner);
            s->XferInt32(r.start);
            s->XferInt32(r.end);
            // Reading accepts an empty range but not a negative start or an end before the start,
            // the same rule AddRange applies. The ends are not compared with the story's length.
            if (s->IsReading() && (r.start < 0 || r.end < r.start))
                return s->SetFailed();
        }
    }

private:
    UID m_story = kInvalidUID;
    std::vector<Range> m_ranges;
};

// The strand boss's second face: it keeps no state and passes calls to the CTextRangeStrand on the
// same boss, which owns the ranges and their storage. Code that knows just the UID of an owner
// goes through here.
class CTextRanges final : public CZelImplementation<ITextRangeStrand> {
public:
    explicit CTextRanges(IZelUnknown* boss) : CZelImplementation(boss) {}
    void AddRange(UID owner, int32_t start, int32_t end) override
    {
        if (CTextRangeStrand* s = Strand(); s && owner != kInvalidUID && start >= 0 && end >= start)
            s->Add(owner, start, end);
    }
    bool16 GetRange(UID owner, RangeData* out) override { return Strand() ? Strand()->Get(owner, out) : kFalse; }
    void RemoveRange(UID owner) override
    {
        if (CTextRangeStrand* s = Strand())
            s->Remove(owner);
    }

private:
    // The boss holds the strand as long as this implementation lives.
    CTextRangeStrand* Strand()
    {
        InterfacePtr<IStrand> strand(this, IStrand::kDefaultIID);
        // The cast holds because the registration puts CTextRangeStrand behind IStrand on this
        // boss. Another implementation there would break it without an error at compile time.
        return static_cast<CTextRangeStrand*>(strand.get());
    }
};

} // namespace

// The text returned joins what the class registrations report. The casts from interfaces to
// concrete classes in this part depend on the pairs set here, so a changed pair must be checked
// against them.
std::string RegisterIndexHyperlinksPart(HostRegistrar& r)
{
    r.Implementation<CDocIndex>(kDocIndexImpl);
    r.Implementation<CPageReference>(kPageReferenceImpl);
    r.Implementation<CAnchoredItem>(kAnchoredItemImpl);
    r.Implementation<CDocHyperlinks>(kDocHyperlinksImpl);
    r.Implementation<CDestination>(kDestinationImpl);
    r.Implementation<CSource>(kSourceImpl);
    r.Implementation<CHyperlink>(kHyperlinkImpl);
    r.Implementation<CTextRangeStrand>(kTextRangeStrandImpl);
    r.Implementation<CTextRanges>(kTextRanges);
    // Shared by the two classes that can sit at a character in a story: NewAnchored makes page
    // references and text destinations through it.
    const zelres::IDPair owned{IOwnedItem::kDefaultIID.Get(), kAnchoredItemImpl.Get()};
    std::string e;
    e += r.Class(kIndexPageReferenceBoss, kInvalidClass,
                 {{IIndexPageReference::kDefaultIID.Get(), kPageReferenceImpl.Get()}, owned});
    e += r.Class(kHyperlinkDestinationBoss, kInvalidClass,
                 {{IHyperlinkDestination::kDefaultIID.Get(), kDestinationImpl.Get()}, owned});
    e += r.Class(kHyperlinkSourceBoss, kInvalidClass, {{IHyperlinkSource::kDefaultIID.Get(), kSourceImpl.Get()}});
    e += r.Class(kHyperlinkBoss, kInvalidClass, {{IHyperlink::kDefaultIID.Get(), kHyperlinkImpl.Get()}});
    e += r.Class(kTextRangeStrandBoss, kInvalidClass,
                 {{IStrand::kDefaultIID.Get(), kTextRangeStrandImpl.Get()},
                  {ITextRangeStrand::kDefaultIID.Get(), kTextRanges.Get()}});
    // The index marker is a text attribute made from existing parts, a yes-or-no value and a
    // character attribute reporter, so it needs no class of its own here.
    e += r.Class(kIndexMarkerAttrBoss, kAttributeBaseBoss,
                 {{ITextAttrBoolean::kDefaultIID.Get(), kTextAttrBooleanImpl.Get()},
                  {IAttributeReporter::kDefaultIID.Get(), kCharAttrReporterImpl.Get()}});
    // The index and the hyperlink lists join the document workspace's existing boss instead of
    // having one of their own, which is where HyperlinkRetargeted looks for the list.
    r.AddIn(kDocWorkspaceBoss, {{IDocIndex::kDefaultIID.Get(), kDocIndexImpl.Get()},
                                {IDocHyperlinks::kDefaultIID.Get(), kDocHyperlinksImpl.Get()}});
    return e;
}

} // namespace host
