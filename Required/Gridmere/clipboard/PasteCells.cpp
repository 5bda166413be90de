// Pasting the scrap table into cells: "Paste Cells" lays the whole source
// table over the target at an address (the block paste of the grid, whose
// undo record the command keeps), and the paste into a cell selection
// repeats it over every tile when the selection is an exact multiple of the
// scrap's size, else pastes it once at the selection's top-left. The helper
// of cell selections answers the table selection's scrap suite through the
// service 0xb601.
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IObjectCopy.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Undoer.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Gridmere/clipboard/ITableClipboard.h"
#include "Required/Gridmere/clipboard/TablePasteHelper.h"
#include "Required/Gridmere/commands/TableEditCmd.h"
#include "Platform/Public/VOS.h"
#include "Required/Gridmere/grid/CellRowRecord.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/grid/ITableSubStore.h"
#include "Required/Gridmere/selection/ITableSelection.h"

namespace gridmere {

// Carries a table-to-table paste through three layers: the cell-selection helper checks the
// clipboard and the selection, PasteCellsInto turns the selection into one or more commands inside
// a single sequence, and each command copies a block out of the source and writes it into the
// target. The tiling test is shared by the fit check and the paste, so both divide a selection in
// the same way. Source and target travel between the layers as UIDRefs in the command's data, and
// each command opens its own interfaces from them.
bool IsTiledBy(const GridSpan& span, const GridArea& area)
{
    // The span's sides are divisors below and loop steps in ForEachTile, so an empty span has to
    // be turned away before either uses it.
    if (span.IsEmpty())
        return false;
    const int32_t rows = area.bottomRow - area.topRow, cols = area.rightCol - area.leftCol;
    // A 2x3 span tiles a 4x6 area (4 % 2 and 6 % 3 are both 0) but not a 5x6 one (5 % 2 is 1). The
    // size tests are needed beside the remainders: an area of no rows would pass the remainder
    // test, since 0 % 2 is 0.
    if (rows < span.rows || cols < span.cols || rows % span.rows != 0 || cols % span.cols != 0)
        return false;
    // A 2x3 span over a 2x3 area is not tiling; callers then take their single-paste branch, which
    // uses the same top-left cell. Over 2x6 only the rows match, so that is tiling, with two
    // tiles.
    return !(rows == span.rows && cols == span.cols);
}

// Visits the tile origins row by row and stops at the first visit that returns false. The area's
// bottom and right are exclusive: a 2x3 span over rows 1 to 5 and columns 0 to 6 gives (1,0),
// (1,3), (3,0), (3,3). Call it only after IsTiledBy has accepted the pair, which ensures that no
// tile sticks out of the area.
template <class Visit>
static bool ForEachTile(const GridSpan& span, const GridArea& area, Visit visit)
{
    for (int32_t r = area.topRow; r < area.bottomRow; r += span.rows)
        for (int32_t c = area.leftCol; c < area.rightCol; c += span.cols)
            if (!visit(GridAddress{r, c}))
                return false;
    return true;
}

bool PasteFits(const GridSpan& span, IGridmere* target, const GridArea& area)
{
    if (!target || span.IsEmpty())
        return false;
    // A tiled paste fits only if every tile does; one invalid tile rejects the whole selection.
    if (IsTiledBy(span, area))
        return ForEachTile(span, area, [&](const GridAddress& at) { return target->IsValidCellArea(at, span) != 0; });
    // Only the top-left of the area counts here. With a 2x3 scrap and a single selected cell, the
    // 2x3 block starting at that cell is tested, so the paste may reach beyond the selection.
    return target->IsValidCellArea(area.TopLeft(), span) != 0;
}

namespace {

int32_t ProcessPasteCells(ICmdUtils* cmds, const UIDRef& source, const UIDRef& target, const GridAddress& at)
{
    InterfacePtr<ICommand> paste(cmds->CreateCommand(kPasteCellsCmdBoss));
    InterfacePtr<IPasteCellsCmdData> data(paste, IPasteCellsCmdData::kDefaultIID);
    if (!paste || !data)
        return IErrorUtils::kFailure;
    // The mode is given explicitly because the data object starts out with kPasteWholeTable, the
    // mode used for filling a newly made table.
    data->Set(source, target, at, kPasteCellsOnly);
    return cmds->ProcessCommand(paste);
}

} // namespace

int32_t PasteCellsInto(const UIDRef& source, const UIDRef& target, const GridArea& area)
{
    Utils<ICmdUtils> cmds;
    InterfacePtr<IGridmere> from(source, IGridmere::kDefaultIID);
    InterfacePtr<IGridmere> into(target, IGridmere::kDefaultIID);
    // These checks come before the sequence is begun, so returning here leaves no sequence to
    // close. Once one is open, every path must reach the abort or the end below.
    if (!cmds || !from || !into)
        return IErrorUtils::kFailure;
    ICommandSequence* seq = cmds->BeginCommandSequence();
    if (!seq)
        return IErrorUtils::kFailure;
    {
        std::unique_ptr<ZelString> name(TableCommandName("Paste Cells"));
        seq->SetName(*name);
    }
    const GridSpan span = from->GetTotalSpan();
    int32_t result = 0;
    if (IsTiledBy(span, area)) {
        // The lambda reports through result, so ForEachTile's own return value is not needed.
        // Returning true for a skipped tile moves on to the next one; a failing command returns
        // false and ends both loops, so if the second of four tiles fails, the last two are not
        // tried.
        ForEachTile(span, area, [&](const GridAddress& at) {
            if (!into->IsValidCellArea(at, span))
                return true; // an origin inside a merged cell, or one the block would not fit
            result = ProcessPasteCells(cmds, source, target, at);
            return result == 0;
        });
    } else {
        result = ProcessPasteCells(cmds, source, target, area.TopLeft());
    }
    // The global error code is tested as well, because it can be set even when the last command
    // returned 0.
    if (result != 0 || ErrorUtils::ZelGetGlobalErrorCode() != 0) {
        // The code is picked before the abort, so the returned value does not depend on what
        // aborting does to the global error state.
        const int32_t code = result != 0 ? result : ErrorUtils::ZelGetGlobalErrorCode();
        cmds->AbortCommandSequence(seq);
        return code;
    }
    return cmds->EndCommandSequence(seq);
}

namespace {

class CPasteCellsCmdData : public CZelImplementation<IPasteCellsCmdData> {
public:
    explicit CPasteCellsCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(UIDRef source, const UIDRef& target, const GridAddress& at, int32_t mode) override
    {
        m_source = source;
        m_target = target;
        m_at = at;
        m_mode = mode;
    }
    UIDRef GetSourceRef() override { return m_source; }
    UIDRef GetTargetRef() override { return m_target; }
    GridAddress GetAddress() override { return m_at; }
    int32_t GetMode() override { return m_mode; }

private:
    UIDRef m_source;
    UIDRef m_target;
    // Until Set is called the address is a bad coordinate rather than (0, 0), which would be a
    // real cell.
    GridAddress m_at{kBadCoord, kBadCoord};
    int32_t m_mode = kPasteWholeTable;
};

// Its step is the host's: undo and redo put the target's stored data back
// and replay the paste record's notices.
class CPasteCellsCmd : public CTableEditCmd {
public:
    explicit CPasteCellsCmd(IZelUnknown* boss) : CTableEditCmd(boss) {}

protected:
    // Makes the target table the command's item before the base class sets up its own part, so the
    // base runs with the list already filled. When there is no data or no target database, the
    // list is left alone.
    void SetUpTarget() override
    {
        if (InterfacePtr<IPasteCellsCmdData> data{this, IPasteCellsCmdData::kDefaultIID}) {
            const UIDRef target = data->GetTargetRef();
            if (target.GetDataBase())
                SetItemList(UIDList(target.GetDataBase(), {target.GetUID()}));
        }
        CTableEditCmd::SetUpTarget();
    }
    void Do() override
    {
        InterfacePtr<IPasteCellsCmdData> data = Data<IPasteCellsCmdData>();
        InterfacePtr<IGridmere> source(data ? data->GetSourceRef() : UIDRef(), IGridmere::kDefaultIID);
        InterfacePtr<IGridmere> target(data ? data->GetTargetRef() : UIDRef(), IGridmere::kDefaultIID);
        if (!source || !target)
            return Refuse();
        // The whole source is copied into a block of its own before the target is touched. If no
        // block can be made, the command refuses while the target is still unchanged.
        std::unique_ptr<CellBlock> block = source->CopyCellBlock(source->GetTotalArea());
        if (!block)
            return Refuse();
        CompositeUndoerRequest undo;
        // The block's ownership passes to the target here, so it must not be used afterwards. The
        // paste fills the undo request, which is why the undoer can be taken out and handed to
        // Hold only after this call. Joining the records comes last because it works on what the
        // paste has left.
        target->PasteCellBlock(data->GetAddress(), data->GetMode(), std::move(block), undo);
        Hold(undo.OrphanUndoer());
        JoinCellRecords(target);
    }

    // The cell list joins the records an edit left joinable at its next
    // lookup. Left to that, the first read of a cell after the paste (its
    // GridID, its text) would rewrite the list's page outside any step, and
    // the step's redo would no longer give the bytes the document then
    // holds; joined here, they belong to this step.
    static void JoinCellRecords(IGridmere* table)
    {
        InterfacePtr<ITableStoreRegistry> registry(table, ITableStoreRegistry::kDefaultIID);
        InterfacePtr<ITableSubStore> cells(registry ? registry->QueryBuiltInStore(2) : nullptr);
        // The bracket must stay alive while MergeNeighbours runs, so it is declared in the
        // function's scope and not inside the if.
        CellRowRecord::MergeBracket bracket;
        if (InterfacePtr<IVOSList> list{cells, IVOSList::kDefaultIID})
            list->MergeNeighbours();
    }
    void DoNotify() override {}
    ZelString* CreateName() override { return new ZelString("Paste Cells"); }
};

class CTableCellsPasteHelper : public CTablePasteHelper {
public:
    explicit CTableCellsPasteHelper(IZelUnknown* boss) : CTablePasteHelper(boss) {}
    int32_t GetHelperKind() override { return 0; }

    // The response is made invalid first, so every early return means "cannot paste"; only a scrap
    // that passes the fit test replaces it.
    void CanPasteFromScrap(DataExchangeResponse* response, IZelUnknown* target, IDataExchangeController* controller,
                           IZelUnknown*) override
    {
        if (!response)
            return;
        *response = kInvalidDataExchangeResponse;
        InterfacePtr<ITableTarget> cells(target, ITableTarget::kDefaultIID);
        if (!cells || !controller || !controller->CanUseClipboard())
            return;
        DataExchangeResponse answer;
        InterfacePtr<IDataExchangeHandler> handler(QueryTableHandler(controller, &answer));
        // The validity of the answer is tested, not just the handler, because a handler of another
        // flavour yields an invalid response.
        if (answer.valid == 0)
            return;
        InterfacePtr<IGridmere> scrap(ScrapTableOf(handler), IGridmere::kDefaultIID);
        InterfacePtr<IGridmere> table(cells->QueryTable());
        if (scrap && PasteFits(scrap->GetTotalSpan(), table, cells->GetArea()))
            *response = answer;
    }

    // Repeats the clipboard and flavour checks instead of relying on an earlier CanPasteFromScrap.
    // The fit test is not repeated; PasteCellsInto examines the tiles itself as it goes.
    int32_t PasteFromScrap(IZelUnknown* target, IDataExchangeController* controller, IZelUnknown*) override
    {
        if (!controller || !controller->CanUseClipboard())
            return IErrorUtils::kFailure;
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryCurrentHandler());
        if (!handler || handler->GetDefaultFormat() != kZelTableFlavor || handler->IsEmpty())
            return IErrorUtils::kFailure;
        const UIDRef scrap = ScrapTableOf(handler);
        InterfacePtr<ITableTarget> cells(target, ITableTarget::kDefaultIID);
        if (!scrap.GetDataBase() || !cells)
            return IErrorUtils::kFailure;
        const UIDRef table = cells->GetTableRef();
        InterfacePtr<IDataBaseCopyBracket> bracket(gPlugInHost, IDataBaseCopyBracket::kDefaultIID);
        // The flag records whether BeginCopy succeeded, so that EndCopy is called only for a
        // bracket that was opened. The paste goes ahead without one.
        const bool open = bracket && table.GetDataBase() && bracket->BeginCopy(scrap.GetDataBase(), table.GetDataBase());
        // The result is kept rather than returned at once, so the bracket is closed after a failed
        // paste too.
        const int32_t result = PasteCellsInto(scrap, table, cells->GetArea());
        if (open)
            bracket->EndCopy();
        return result;
    }
};

class CTableCellsHelperProvider : public CServiceProvider {
public:
    explicit CTableCellsHelperProvider(IZelUnknown* boss) : CServiceProvider(boss, kTableCellsPasteHelperService) {}
    void GetName(ZelString* name) override
    {
        if (name)
            *name = ZelString("TextSSHelperProvider");
    }
    bool16 IsDefaultServiceProvider() override { return kFalse; }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CPasteCellsCmdData, kPasteCellsCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CPasteCellsCmd, kPasteCellsCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableCellsPasteHelper, kTableCellsPasteHelperImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableCellsHelperProvider, kTableCellsHelperProviderImpl)

} // namespace gridmere
