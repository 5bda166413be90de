// A table in its story: the table's link (the story, the owned item that
// anchors it, where its text lies) and the story's list of the tables
// anchored in it, which tells text navigation how far to step over a
// table's row characters.
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <algorithm>

namespace gridmere {

namespace {

// Ties a table to the text of its story from both ends. The link on the table holds the story and
// the anchoring item, and asks that item for the text position whenever it is needed; the list on
// the story records each attached table with the thread and key it was anchored in. Attach and
// Detach on the link keep the two ends in step, while SetStory alone changes just the link. The
// list then goes back through each table's link and grid to work out which row characters lie in a
// given thread, and from that how far to step.
struct ThreadOf {
    UID thread = kInvalidUID;
    int32_t key = 0;
};

// The thread that holds a story's text at index.
ThreadOf ThreadAt(ITextModel* model, int32_t index)
{
    // Without a model, or with no thread at the index, the result keeps its defaults: kInvalidUID
    // and key 0.
    ThreadOf out;
    if (!model)
        return out;
    InterfacePtr<ITextStoryThread> object(static_cast<ITextStoryThread*>(model->QueryTextObject(index, nullptr, nullptr)));
    if (object) {
        out.thread = object->GetDictUID();
        out.key = object->GetDictKey();
    }
    return out;
}

class CTableStoryLink final : public CZelImplementation<ITableStoryLink> {
public:
    explicit CTableStoryLink(IZelUnknown* boss)
        : CZelImplementation(boss), m_db(::GetDataBase(boss)), m_story(m_db, kInvalidUID)
    {
    }

    const UIDRef& GetStoryRef() override { return m_story; }
    ITextModel* QueryStoryTextModel() override
    {
        return static_cast<ITextModel*>(m_story.InstantiateOrNil(ITextModel::kDefaultIID));
    }
    void Attach(UID story) override
    {
        // The story must be set first, because QueryStoryTextModel and both lookups below go
        // through m_story. The owned item must be set before Attach as well: without it
        // GetTextIndex gives -1 and no position is known from which to find the thread.
        SetStory(story);
        const ThreadOf at = ThreadAt(InterfacePtr<ITextModel>(QueryStoryTextModel()), GetTextIndex());
        const UID table = ::GetUID(this);
        if (InterfacePtr<ITableTextRanges> ranges{m_story, ITableTextRanges::kDefaultIID})
            ranges->AddTable(table, at.thread, at.key);
        if (InterfacePtr<IStoryTableThreads> threads{m_story, IStoryTableThreads::kDefaultIID})
            threads->RegisterTable(table);
    }
    void Detach() override
    {
        // A copy, not a reference: SetStory clears m_story on the next line, and the old story is
        // still needed to take the table off its lists.
        const UIDRef story = m_story;
        SetStory(kInvalidUID);
        const UID table = ::GetUID(this);
        if (InterfacePtr<ITableTextRanges> ranges{story, ITableTextRanges::kDefaultIID})
            ranges->RemoveTable(table);
        if (InterfacePtr<IStoryTableThreads> threads{story, IStoryTableThreads::kDefaultIID})
            threads->UnregisterTable(table);
    }
    void SetStory(UID story) override
    {
        // An unchanged story returns early, so the object is not marked dirty for nothing.
        if (story == m_story.GetUID())
            return;
        m_story = UIDRef(m_db, story);
        ZelUnknownDirty();
    }
    UID GetOwnedItem() override { return m_ownedItem; }
    void SetOwnedItem(UID item) override
    {
        if (item == m_ownedItem)
            return;
        m_ownedItem = item;
        ZelUnknownDirty();
    }
    int32_t GetTextIndex() override
    {
        // -1 stands for "no position", both for a table without an owned item and for an item that
        // cannot be reached. QueryTextAtIndex and the thread dictionary test for this value.
        if (m_ownedItem == kInvalidUID)
            return -1;
        InterfacePtr<IOwnedItem> owned(m_db, m_ownedItem, IOwnedItem::kDefaultIID);
        return owned ? owned->GetTextIndex() : -1;
    }
    // The table takes one character per row in its story, and bottomRow is exclusive: an area with
    // rows 0 to 3 has length 3. Columns do not count.
    int32_t GetTextLength(const GridArea& area) override { return area.bottomRow - area.topRow; }
    // This is the range of the cells' text, not of the row characters at the anchor. It is {-1,
    // -1, 0} without a story model, the span of the cells when they have text, and otherwise an
    // empty range where that text would begin.
    RangeData GetTextRange() override
    {
        InterfacePtr<ITextModel> model(QueryStoryTextModel());
        if (!model)
            return {-1, -1, 0};
        InterfacePtr<ITableStoryText> text(this, ITableStoryText::kDefaultIID);
        if (text && text->IsTextPresent()) {
            int32_t start = -1, length = 0;
            text->ForAllCells(start, &length);
            // A start still at -1 means that no cell gave a position, and the search goes on
            // below. Otherwise start 120 with length 30 gives the range 120 to 150.
            if (start != -1)
                return {start, start + length, 0};
        }
        int32_t index = -1;
        InterfacePtr<IStoryTableThreads> threads(m_story, IStoryTableThreads::kDefaultIID);
        const UID thread = threads ? threads->GetTableThread(::GetUID(this)) : kInvalidUID;
        // The thread's dictionary may be the table's own, whose GetCellTextRange calls back into
        // this method. The dictionary breaks that circle by answering the nested question itself,
        // so this call must not be assumed to be a plain lookup.
        if (InterfacePtr<ITextStoryThreadDict> dict{m_db, thread, ITextStoryThreadDict::kDefaultIID}) {
            RangeData cells;
            dict->GetCellTextRange(&cells);
            index = cells.start;
        } else {
            index = model->GetPrimaryStoryThreadSpan();
        }
        RangeData range{index, index, 0};
        // Start and end are the same here, so the result marks a place and holds no text; clipping
        // fits it to the model.
        range.ClipTo(model);
        return range;
    }
    IZelUnknown* QueryTextAtIndex() override
    {
        const int32_t index = GetTextIndex();
        if (index == -1)
            return nullptr;
        InterfacePtr<ITextModel> model(QueryStoryTextModel());
        return model ? model->QueryObjectAt(index) : nullptr;
    }

    // The story and the anchor frame are the table's places, not its own: a
    // copy of the table does not bring them along (weak references), and
    // names their copies only when the same copy makes them.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The stream works on a plain UID, so the story goes through a local and the reference is
        // rebuilt with this object's database after reading. The order, story and then owned item,
        // is the stored format.
        UID story = m_story.GetUID();
        s->XferWeakReference(story);
        s->XferWeakReference(m_ownedItem);
        if (s->IsReading())
            m_story = UIDRef(m_db, story);
    }

private:
    // Must stay declared before m_story: members are initialised in declaration order, and the
    // constructor builds m_story from m_db.
    IDataBase* m_db;
    UIDRef m_story;
    UID m_ownedItem = kInvalidUID;
};

// Sits on the same object as the story's text model, which it queries from itself. Entries stand
// in the order they were added, not in text order. An index means a place in this list for
// QueryTable and GetTableUID, but a text position for CollectTableRanges and GetTableSkip.
class CTableTextRanges final : public CZelImplementation<ITableTextRanges> {
public:
    explicit CTableTextRanges(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t GetTableCount() override { return int32_t(m_entries.size()); }
    IGridmere* QueryTable(int32_t index) override
    {
        return static_cast<IGridmere*>(InstantiateOrNil(::GetDataBase(this), GetTableUID(index), IGridmere::kDefaultIID));
    }
    UID GetTableUID(int32_t index) override
    {
        return index >= 0 && index < GetTableCount() ? m_entries[size_t(index)].table : kInvalidUID;
    }
    void CollectTableRanges(int32_t index, std::vector<RangeData>* out) override
    {
        if (!out || m_entries.empty())
            return;
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<ITextModel> model(this, ITextModel::kDefaultIID);
        const ThreadOf here = ThreadAt(model, index);
        // Ranges are appended to what the caller already has; remembering the old size lets the
        // sort below leave those earlier elements alone.
        const size_t first = out->size();
        for (const Entry& e : m_entries) {
            InterfacePtr<ITableStoryLink> link(db, e.table, ITableStoryLink::kDefaultIID);
            InterfacePtr<IGridmere> grid(db, e.table, IGridmere::kDefaultIID);
            // A table that cannot supply its link or its grid is passed over, and the others are
            // still collected.
            if (!link || !grid)
                continue;
            const int32_t start = link->GetTextIndex();
            // An entry of the earlier format names no thread: it is the one
            // at the table's current place, not stored.
            const ThreadOf thread = e.thread != kInvalidUID ? ThreadOf{e.thread, e.key} : ThreadAt(model, start);
            // Both parts must agree, since one dictionary UID can cover many threads told apart by
            // key, such as the cells of one table. A table at 40 with three rows adds the range 40
            // to 43.
            if (thread.thread == here.thread && thread.key == here.key)
                out->push_back({start, start + link->GetTextLength(grid->GetTotalArea()), 0});
        }
        // Text order is what lets GetTableSkip stop at the first range beyond its index.
        std::sort(out->begin() + std::ptrdiff_t(first), out->end(), [](const RangeData& a, const RangeData& b) {
            return a.start != b.start ? a.start < b.start : a.end < b.end;
        });
    }
    int32_t GetTableSkip(int32_t index) override
    {
        std::vector<RangeData> ranges;
        CollectTableRanges(index, &ranges);
        // For a table at 40 to 43, index 40 gives 2, which leads to the last row character at 42,
        // and index 42 gives -2, which leads back to 40. Index 41 in the middle gives 0, as does a
        // table of one row.
        for (const RangeData& r : ranges) {
            if (r.start > index)
                return 0;
            if (r.start == index)
                return r.end - r.start - 1;
            if (r.end == index + 1)
                return -(r.end - r.start - 1);
        }
        return 0;
    }
    void AddTable(UID table, UID thread, int32_t key) override
    {
        // No check for an existing entry is made here: adding a table twice lists it twice.
        // ReplaceTable is the way to change the thread of a table already listed.
        m_entries.push_back({table, thread, key});
        ZelUnknownDirty();
    }
    void RemoveTable(UID table) override
    {
        // Takes out the first entry of the table; an unknown table changes nothing and does not
        // mark the story dirty.
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.table == table; });
        if (it == m_entries.end())
            return;
        m_entries.erase(it);
        ZelUnknownDirty();
    }
    void ReplaceTable(UID table, UID thread, int32_t key) override
    {
        // The new entry goes to the end, so the list indexes of the tables behind the old one move
        // down by one. A table not yet listed is simply added.
        RemoveTable(table);
        AddTable(table, thread, key);
    }

    // The table UID goes by reference as the thread does, so that a story
    // copied into another document names the copied tables.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        int32_t count = int32_t(m_entries.size());
        s->XferInt32(count);
        if (s->IsReading()) {
            m_entries.clear();
            // An entry takes 12 bytes, so a count of 5 needs 60 bytes still unread. The list is
            // already empty at this point, and a refused count leaves it so.
            if (count < 0 || int64_t(count) * 12 > s->Size() - s->Tell())
                return s->SetFailed();
            for (int32_t i = 0; i < count; ++i) {
                Entry e;
                s->XferReference(e.table);
                s->XferReference(e.thread);
                s->XferInt32(e.key);
                m_entries.push_back(e);
            }
            return;
        }
        // Fields must go out in the order in which the loop above reads them: table, thread, key.
        for (Entry& e : m_entries) {
            s->XferReference(e.table);
            s->XferReference(e.thread);
            s->XferInt32(e.key);
        }
    }

private:
    // The thread and key are those found when the table was attached. An invalid thread is allowed
    // and is resolved from the table's present position when ranges are collected.
    struct Entry {
        UID table = kInvalidUID;
        UID thread = kInvalidUID;
        int32_t key = 0;
    };
    std::vector<Entry> m_entries;
};

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableStoryLink, kTableStoryLinkImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableTextRanges, kTableTextRangesImpl)

} // namespace gridmere
