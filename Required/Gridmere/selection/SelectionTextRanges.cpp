// The text of the selected cells as the host's text suites ask for it: one
// stretch at a time (ISelectionTextWalk) or as lists of ranges
// (ISelectionTextRanges), in the story that holds the table. A stretch is
// what the table's cell text gives per call: the text of one row's
// selected cells, or of all selected rows when the area spans every column.
#include "Platform/Public/ISelectionTextRanges.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"

#include <algorithm>

namespace gridmere {

namespace {

constexpr ImplementationID kTableSelectionTextWalkImpl{0xb67a};
constexpr ImplementationID kTableSelectionTextRangesImpl{0x10478};

// The table's cell text (on its text cell store); null without one.
ITableCellText* QueryCellText(IGridmere* table)
{
    InterfacePtr<IZelUnknown> store(table ? table->QueryTextCellStore() : nullptr);
    return store ? static_cast<ITableCellText*>(store->QueryInterface(ITableCellText::kDefaultIID)) : nullptr;
}

// The next stretch of the area (its top moved past it); 0 when there is
// none, or when the cell text does not move the area on (a walk that would
// never end).
int32_t NextRun(ITableCellText* text, GridArea& area, int32_t& start)
{
    const GridArea before = area;
    const int32_t length = text->NextTextRun(area, start);
    if (length <= 0 || start < 0 || area == before)
        return 0;
    return length;
}

class CTableSelectionTextWalk final : public CZelImplementation<ISelectionTextWalk> {
public:
    explicit CTableSelectionTextWalk(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 GetFirstRange(UIDRef& story, int32_t& start, int32_t& end, int16_t* flag) override
    {
        InterfacePtr<ITableTargetObserver> observer(this, ITableTargetObserver::kDefaultIID);
        InterfacePtr<IGridmere> table(observer ? observer->QueryTable() : nullptr);
        InterfacePtr<ITableCellText> text(QueryCellText(table));
        if (!text)
            return kFalse;
        m_remaining = observer->GetArea();
        int32_t at = 0;
        const int32_t length = NextRun(text, m_remaining, at);
        if (length == 0)
            return kFalse;
        m_started = 1;
        m_table = ::GetUIDRef(table);
        InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
        m_story = link ? link->GetStoryRef() : UIDRef();
        return Answer(story, start, end, flag, at, length);
    }
    bool16 GetNextRange(UIDRef& story, int32_t& start, int32_t& end, int16_t* flag) override
    {
        if (!m_started)
            return kFalse;
        InterfacePtr<IGridmere> table(m_table, IGridmere::kDefaultIID);
        InterfacePtr<ITableCellText> text(QueryCellText(table));
        int32_t at = 0;
        const int32_t length = text ? NextRun(text, m_remaining, at) : 0;
        if (length == 0)
            return kFalse;
        return Answer(story, start, end, flag, at, length);
    }

private:
    bool16 Answer(UIDRef& story, int32_t& start, int32_t& end, int16_t* flag, int32_t at, int32_t length)
    {
        story = m_story;
        start = at;
        end = at + length;
        if (flag)
            *flag = 0;
        return kTrue;
    }

    int16_t m_started = 0;
    GridArea m_remaining{kBadCoord, kBadCoord, kBadCoord, kBadCoord};
    UIDRef m_table;
    UIDRef m_story;
};

class CTableSelectionTextRanges final : public CZelImplementation<ISelectionTextRanges> {
public:
    explicit CTableSelectionTextRanges(IZelUnknown* boss) : CZelImplementation(boss) {}

    Marrowby::TextRangeList* QueryCellRanges() override { return Ranges(false); }
    Marrowby::TextRangeList* QueryThreadRanges() override { return Ranges(true); }

private:
    Marrowby::TextRangeList* Ranges(bool byThread)
    {
        auto* ranges = new Marrowby::TextRangeList;
        InterfacePtr<ITableTargetObserver> observer(this, ITableTargetObserver::kDefaultIID);
        InterfacePtr<IGridmere> table(observer ? observer->QueryTable() : nullptr);
        InterfacePtr<ITableCellText> text(QueryCellText(table));
        InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
        InterfacePtr<ITextModel> model(link ? link->QueryStoryTextModel() : nullptr);
        if (!text || !model)
            return ranges;
        GridArea area = observer->GetArea();
        int32_t start = 0;
        for (int32_t length; (length = NextRun(text, area, start)) > 0;) {
            const int32_t end = start + length;
            if (!byThread) {
                ranges->emplace_back(model.get(), start, end);
                continue;
            }
            for (int32_t at = start; at < end;) {
                // The thread's extent is what counts: the threads of cells
                // answer no thread object of the host's.
                int32_t threadStart = -1, threadLength = 0;
                InterfacePtr<IZelUnknown> thread(model->QueryTextObject(at, &threadStart, &threadLength));
                const int32_t threadEnd = threadStart + threadLength;
                const int32_t next = threadStart <= at && threadEnd > at ? std::min(threadEnd, end) : end;
                ranges->emplace_back(model.get(), at, next);
                at = next;
            }
        }
        return ranges;
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableSelectionTextWalk, kTableSelectionTextWalkImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableSelectionTextRanges, kTableSelectionTextRangesImpl)

} // namespace gridmere
