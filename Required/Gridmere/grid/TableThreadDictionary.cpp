// The table as the story's dictionary of its cells' threads: the host's text
// engine finds a cell's thread by its GridID through the table, walks the
// keys in row-major order from the table's stored cell address, and orders
// two keys. Not stored.
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellContent.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/grid/ITableThreadOrder.h"
#include "Required/Gridmere/selection/CellIteratorRange.h"

#include <algorithm>
#include <optional>

namespace gridmere {

namespace {

// Answers the text engine's questions about cell threads by translating between GridIDs, cell
// addresses and the objects behind them. One class finds a thread, reports text ranges and walks
// the keys; the other compares two keys and reads the thread UID kept as a cell attribute. Both
// ask the grid on the same object each time, so an answer follows the table's current shape. The
// walk is the exception: FirstKey sets up a cursor that NextKey moves on, so FirstKey has to come
// first.
constexpr ImplementationID kTableThreadDictionaryImpl{0xb6a4};
constexpr ImplementationID kTableThreadOrderImpl{0x1042e};

class CTableThreadDictionary final : public CZelImplementation<ITextStoryThreadDict> {
public:
    explicit CTableThreadDictionary(IZelUnknown* boss) : CZelImplementation(boss) {}

    IZelUnknown* QueryThread(int32_t key) override
    {
        InterfacePtr<IGridmere> grid(Boss(), IGridmere::kDefaultIID);
        if (!grid)
            return nullptr;
        // A key is a GridID, which says nothing about position by itself. It is turned into an
        // address and that address is validated before the content is asked for, so a key that no
        // longer leads to a cell gives null.
        const GridAddress at = grid->GetGridAddress(GridID(key));
        if (!grid->IsValidAddress(at))
            return nullptr;
        InterfacePtr<ITableCellContent> content(grid->QueryCellContent(at));
        return content ? QueryInterfaceOrNil(content, ITextStoryThread::kDefaultIID) : nullptr;
    }

    // These are the row characters at the anchor in the surrounding text, not the text inside the
    // cells, which GetCellTextRange reports. The caller may pass null for found.
    RangeData GetTextRange(bool16* found) override
    {
        InterfacePtr<ITableStoryLink> link(Boss(), ITableStoryLink::kDefaultIID);
        InterfacePtr<IGridmere> grid(Boss(), IGridmere::kDefaultIID);
        const int32_t start = link ? link->GetTextIndex() : -1;
        if (found)
            *found = start != -1;
        if (start == -1 || !grid)
            return {0, 0, 0};
        const int32_t length = std::max(0, link->GetTextLength(grid->GetTotalArea()));
        return {start, start + length, 0};
    }

    // The link's range of a table without cell text asks the table's
    // dictionary (this) where its text would begin: that question, asked
    // again from inside, is answered with the end of the story's own text,
    // where the cells' threads begin.
    void GetCellTextRange(RangeData* out) override
    {
        InterfacePtr<ITableStoryLink> link(Boss(), ITableStoryLink::kDefaultIID);
        if (!out || !link)
            return;
        // Reached when the link's GetTextRange has come back here during the call below. If the
        // story's own text spans 500 characters, the nested answer is the empty range at 500, and
        // the link passes that on to the outer call.
        if (m_inCellTextRange) {
            InterfacePtr<ITextModel> model(link->QueryStoryTextModel());
            const int32_t index = model ? model->GetPrimaryStoryThreadSpan() : -1;
            *out = {index, index, 0};
            return;
        }
        // The flag must enclose exactly this call. Without it the link and the dictionary would
        // call each other without end, and if it stayed set, later calls would get the nested
        // answer even for a table with text.
        m_inCellTextRange = true;
        *out = link->GetTextRange();
        m_inCellTextRange = false;
    }

    int32_t FirstKey() override
    {
        // The old cursor is dropped before anything can fail, so without a grid a following
        // NextKey reports the end instead of resuming an earlier walk.
        m_at.reset();
        m_end.reset();
        InterfacePtr<IGridmere> grid(Boss(), IGridmere::kDefaultIID);
        if (!grid)
            return kInvalidGridID;
        GridAddress from{-1, -1};
        if (InterfacePtr<ICellAddressCmdData> stored{Boss(), IID_ISTOREDCELLADDRESS})
            from = stored->GetAddress();
        // The walk is kept inside the table: the unset address (-1, -1)
        // starts at the first cell.
        const GridArea all = grid->GetTotalArea();
        // The bottom and right bounds are exclusive, and clamping may land on them. In a table
        // with rows 0 to 4, a stored row of 9 becomes 4 and leaves no rows to walk, while -1
        // becomes 0.
        const GridArea area{std::clamp(from.row, all.topRow, all.bottomRow), std::clamp(from.col, all.leftCol, all.rightCol),
                            all.bottomRow, all.rightCol};
        m_at = grid->BeginCells(area);
        m_end = grid->EndCells(area);
        return Key(grid);
    }

    int32_t NextKey() override
    {
        InterfacePtr<IGridmere> grid(Boss(), IGridmere::kDefaultIID);
        // The test for the end comes before the increment, so asking again after the last key
        // keeps returning kInvalidGridID and never moves the iterator past the end.
        if (!grid || !m_at || !(*m_at != *m_end))
            return kInvalidGridID;
        ++*m_at;
        return Key(grid);
    }

private:
    int32_t Key(IGridmere* grid)
    {
        // Both iterators must be set, which FirstKey and NextKey see to before calling. The end
        // position is not dereferenced and gives kInvalidGridID.
        return *m_at != *m_end ? grid->GetGridID(**m_at) : kInvalidGridID;
    }

    // Both are taken from the same area in FirstKey and belong together; empty means that no walk
    // has begun.
    std::optional<GridmereCellIterator> m_at, m_end;
    bool m_inCellTextRange = false;
};

class CTableThreadOrder final : public CZelImplementation<ITableThreadOrder> {
public:
    explicit CTableThreadOrder(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 GetFlag() override { return m_flag; }
    void SetFlag(bool16 flag) override
    {
        // Compares truth, not value: bool16 is an integer type, so changing 1 to 2 counts as no
        // change.
        if ((flag != kFalse) == (m_flag != kFalse))
            return;
        m_flag = flag;
        ZelUnknownDirty();
    }
    UID* GetThreadUID(UID* out, GridID key) override
    {
        // The return value is the pointer passed in, whatever happens, so it does not show
        // success. The target is written only when the cell has the attribute; a caller should
        // give it a known value beforehand.
        if (!out)
            return out;
        InterfacePtr<IGridmere> grid(Boss(), IGridmere::kDefaultIID);
        InterfacePtr<ITableCellStore> cells(Boss(), ITableCellStore::kDefaultIID);
        if (!grid || !cells)
            return out;
        const GridAddress at = grid->GetGridAddress(key);
        InterfacePtr<ITableAttrUID> value(static_cast<ITableAttrUID*>(
            cells->QueryCellAttribute(at, kCellUIDAttrBoss, ITableAttrUID::kDefaultIID, nullptr)));
        if (value)
            *out = value->GetValue();
        return out;
    }
    bool16 IsBefore(GridID a, GridID b) override
    {
        InterfacePtr<IGridmere> grid(Boss(), IGridmere::kDefaultIID);
        if (!grid)
            return kFalse;
        // The order follows the cells' present addresses and not the numbers of the GridIDs. Rows
        // decide first: (1, 5) comes before (2, 0), and (2, 0) before (2, 1). A key is not before
        // itself, so the comparison is strict.
        const GridAddress x = grid->GetGridAddress(a), y = grid->GetGridAddress(b);
        return x.row < y.row || (x.row == y.row && x.col < y.col);
    }

private:
    bool16 m_flag = kTrue;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableThreadDictionary, kTableThreadDictionaryImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableThreadOrder, kTableThreadOrderImpl)

} // namespace gridmere
