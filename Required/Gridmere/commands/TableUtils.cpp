// The table plug-in's services that belong to no single table: the
// defaults of a document, the table at a text position, a new table's cell
// size, an area split into rectangles of whole cells, the stroke edges an
// area offers and an area's kind.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IStoryOptions.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/commands/TableEditCmd.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/scripting/ITableScriptArea.h"

#include <memory>

namespace gridmere {

namespace {

// Slack for the size comparisons, so that a value short of a limit only by rounding is not treated
// as below it.
constexpr double kEpsilon = 1e-8;
constexpr double kNewCellSize = 40.0;
constexpr double kSmallestCellSize = 3.0;

// The default cell stroke weight of the running feature set: 0.25 mm where
// tables are set in millimetres, else 1 point.
double StrokeAllowance()
{
    // 0.25 mm in points is 0.25 * 72 / 25.4, which is 18 / 25.4 or about 0.709.
    return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet ? 18.0 / 25.4 : 1.0;
}

class CTableUtils : public CZelImplementation<ITableUtils> {
public:
    explicit CTableUtils(IZelUnknown* boss) : CZelImplementation(boss) {}

    // The command's item list carries the story in and the table out. The result is a null
    // reference if anything needed is missing or the command fails.
    UIDRef ConvertTextToTable(IZelUnknown* textModel, const RangeData& range) override
    {
        Utils<ICmdUtils> cmds;
        IDataBase* db = ::GetDataBase(textModel);
        InterfacePtr<ICommand> cmd(cmds ? cmds->CreateCommand(kConvertTextToTableCmdBoss) : nullptr);
        InterfacePtr<ITextRangeData> data(cmd, ITextRangeData::kDefaultIID);
        if (!cmd || !data || !db)
            return UIDRef();
        cmd->SetItemList(UIDList(db, {::GetUID(textModel)}));
        data->SetRange(range);
        if (cmds->ProcessCommand(cmd) != 0)
            return UIDRef();
        const UIDList* items = cmd->GetItemList();
        // The class check tells a table put into the list by the command from the story that was
        // there before, so a story's UID is not handed back as a table.
        return items && items->Length() > 0 && db->GetClass((*items)[0]) == kTableModelBoss ? items->GetRef(0) : UIDRef();
    }

    // Deleting the replaced text and creating the table form one named sequence, hence one undo
    // step. Once the sequence has begun, each way out must either abort it or end it; a new early
    // return needs its own abort. The result is 0 or an error code.
    int32_t InsertTable(IZelUnknown* textModel, int32_t position, int32_t replacedLength, int32_t rows, int32_t columns,
                        const ZelReal& rowHeight, const ZelReal& columnWidth, ClassID cellType,
                        int32_t placeCaret) override
    {
        InterfacePtr<ITextModel> model(textModel, ITextModel::kDefaultIID);
        Utils<ICmdUtils> cmds;
        if (!model || !cmds)
            return IErrorUtils::kFailure;
        IDataBase* db = ::GetDataBase(textModel);
        const UID story = ::GetUID(textModel);
        ICommandSequence* seq = cmds->BeginCommandSequence();
        if (!seq)
            return IErrorUtils::kFailure;
        {
            std::unique_ptr<ZelString> name(TableCommandName("Insert Table"));
            seq->SetName(*name);
        }
        // Judges by the global error code, not by ProcessCommand's answer, and aborts the sequence
        // itself, so a caller that gets true must only return.
        auto failed = [&] {
            const int32_t code = ErrorUtils::ZelGetGlobalErrorCode();
            if (code == IErrorUtils::kSuccess)
                return false;
            cmds->AbortCommandSequence(seq);
            return true;
        };
        if (replacedLength > 0) {
            InterfacePtr<ICommand> erase(model->CreateDeleteCmd(position, replacedLength));
            if (!erase || cmds->ProcessCommand(erase) != 0 || ErrorUtils::ZelGetGlobalErrorCode() != 0) {
                // The deletion can fail without setting a global code, for instance when no
                // command could be made; kFailure is then returned so that the failure is not
                // reported as 0.
                const int32_t code = ErrorUtils::ZelGetGlobalErrorCode();
                cmds->AbortCommandSequence(seq);
                return code != 0 ? code : int32_t(IErrorUtils::kFailure);
            }
        }
        InterfacePtr<ICommand> create(cmds->CreateCommand(kCreateTableCmdBoss));
        InterfacePtr<INewTableCmdData> data(create, INewTableCmdData::kDefaultIID);
        if (!create || !data) {
            cmds->AbortCommandSequence(seq);
            return IErrorUtils::kFailure;
        }
        // The table goes in at `position`, where the replaced text began. The deletion has to come
        // first, or the range would no longer describe the text to be replaced.
        data->Set(db, story, position, rows, columns, rowHeight, columnWidth, cellType);
        cmds->ProcessCommand(create);
        if (failed())
            return ErrorUtils::ZelGetGlobalErrorCode();
        // Only the value 1 moves the caret; others leave the foci alone. The table must already
        // exist, because its first cell's text range is looked up.
        if (placeCaret == 1)
            PlaceCaretInFirstCell(model);
        return cmds->EndCommandSequence(seq);
    }

    // Two cases count as being at a table: the index holds the table's anchored frame, or it lies
    // in the text of one of its cells. The anchor is tried first, and an index that fits neither
    // gives a null reference.
    UIDRef GetTableAt(IZelUnknown* textModel, int32_t textIndex) override
    {
        InterfacePtr<ITextModel> model(textModel, ITextModel::kDefaultIID);
        if (!model)
            return UIDRef();
        IDataBase* db = ::GetDataBase(textModel);
        InterfacePtr<IOwnedItemStrand> owned(
            static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
        const UID item = owned ? owned->GetItemAt(textIndex) : kInvalidUID;
        if (item != kInvalidUID && db->GetClass(item) == kTableFrameBoss)
            if (InterfacePtr<ITableLayout> layout{db, item, ITableLayout::kDefaultIID})
                return layout->GetTableRef();
        // A cell's text is a thread of the story kept under the table's UID.
        InterfacePtr<ITextStoryThread> thread(
            static_cast<ITextStoryThread*>(model->QueryTextObject(textIndex, nullptr, nullptr)));
        const UID dictionary = thread ? thread->GetDictUID() : kInvalidUID;
        if (dictionary != kInvalidUID && db->GetClass(dictionary) == kTableModelBoss)
            return UIDRef(db, dictionary);
        return UIDRef();
    }

    // Follows the document root to its workspace and on to the table defaults kept there; a
    // missing link on the way gives kInvalidUID.
    UID GetDefaultsUID(IDataBase* db) override
    {
        InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
        if (!document)
            return kInvalidUID;
        InterfacePtr<IWorkspace> workspace(db, document->GetDocWorkSpace(), IWorkspace::kDefaultIID);
        InterfacePtr<IWorkspaceTableDefaults> defaults(workspace, IWorkspaceTableDefaults::kDefaultIID);
        return defaults ? defaults->GetDefaultsRef().GetUID() : kInvalidUID;
    }

    // The caller owns the returned vector; null means there is no table or no cell is anchored in
    // the area. `prev` grows to the right while neighbouring cells have the same top and height,
    // and `pending` gathers finished runs of equal width from above. The rectangles follow whole
    // cells, so one can reach past the area that was asked for.
    std::vector<GridArea>* SplitIntoWholeCellAreas(GridArea area, IGridmere* table) override
    {
        if (!table)
            return nullptr;
        auto it = table->BeginCells(area);
        const auto end = table->EndCells(area);
        if (!(it != end))
            return nullptr;
        auto areas = std::make_unique<std::vector<GridArea>>();
        // An area that cuts through no cell is already a valid answer and needs no walk.
        if (table->IsWholeCellArea(area)) {
            areas->push_back(area);
            return areas.release();
        }
        const auto rows = [](const GridArea& a) { return a.bottomRow - a.topRow; };
        const auto columns = [](const GridArea& a) { return a.rightCol - a.leftCol; };
        // Take the area {0, 0, 2, 2} where the cell at (1, 1) is merged down to {1, 1, 3, 2}. The
        // top row joins into {0, 0, 1, 2} and moves to `pending` when {1, 0, 2, 1} starts the next
        // row. The merged cell is taller, so it cannot join: both are stored, and it follows as
        // the third rectangle.
        GridArea prev = table->GetCellArea(*it);
        // The zero area marks that no run is pending.
        GridArea pending = kZeroGridArea;
        for (++it; it != end; ++it) {
            const GridArea cur = table->GetCellArea(*it);
            if (prev.topRow == cur.topRow && prev.rightCol == cur.leftCol && rows(prev) == rows(cur)) {
                prev = {prev.topRow, prev.leftCol, prev.bottomRow, cur.rightCol};
                continue;
            }
            // The run in `prev` is complete when the next cell starts directly below it at the
            // area's left edge. It then extends `pending` if the widths match, or else takes its
            // place after `pending` is stored.
            if (cur.topRow == prev.bottomRow && cur.leftCol == area.leftCol) {
                if (pending == kZeroGridArea)
                    pending = prev;
                else if (columns(pending) == columns(prev))
                    pending = {pending.topRow, pending.leftCol, prev.bottomRow, pending.rightCol};
                else {
                    areas->push_back(pending);
                    pending = prev;
                }
            } else {
                // The cell continues neither the run nor the stack. `pending` is stored before
                // `prev` to keep the rectangles in the order they were met.
                if (!(pending == kZeroGridArea))
                    areas->push_back(pending);
                areas->push_back(prev);
                pending = kZeroGridArea;
            }
            prev = cur;
        }
        // The loop stores a run only when a later cell displaces it, so the last ones are still
        // held here. {0, 0, 1, 2} above {1, 0, 2, 2} leaves as the single area {0, 0, 2, 2}.
        if (!(pending == kZeroGridArea)) {
            if (columns(pending) == columns(prev) && pending.leftCol == prev.leftCol)
                prev = {pending.topRow, pending.leftCol, prev.bottomRow, pending.rightCol};
            else
                areas->push_back(pending);
        }
        if (!(prev == kZeroGridArea))
            areas->push_back(prev);
        return areas.release();
    }

    void GetNewTableCellSize(IZelUnknown* textModel, int32_t textIndex, int32_t rows, int32_t columns,
                             ZelReal& rowHeight, ZelReal& columnWidth) override
    {
        // Both results are set before anything can fail, so each early return leaves usable sizes.
        rowHeight = columnWidth = kNewCellSize;
        // Sizes are shared out among the rows and columns: none to share
        // among leaves the new table's defaults.
        if (rows < 1 || columns < 1)
            return;
        ZelRect bounds;
        if (!ColumnBoundsAt(textModel, textIndex, bounds))
            return;
        const double a = StrokeAllowance();
        const double w = double(bounds.right) - double(bounds.left), h = double(bounds.bottom) - double(bounds.top);
        // One stroke allowance is taken from the whole width, then the rest is shared out. A text
        // column 401 points wide with 4 table columns and an allowance of 1 gives 401 / 4 - 1 / 4
        // = 100. With 200 columns the share would be 2, so it is raised to 3 and the table becomes
        // wider than the text column.
        double width = w / columns - a / columns;
        if (width < kSmallestCellSize - kEpsilon)
            width = kSmallestCellSize;
        columnWidth = width;
        // Rows shrink only when they do not fit at the default height. In a height of 301, 5 rows
        // need 200 and stay at 40, while 10 rows would need 400 and get (301 - 1) / 10 = 30.
        if (rows * kNewCellSize - kEpsilon > h) {
            double height = h / rows - a / rows;
            if (height < kSmallestCellSize - kEpsilon)
                height = kSmallestCellSize;
            rowHeight = height;
        }
    }

    // The four outer edges are offered for whatever target is given, even a null one; the inner
    // lines are added only where a grid line really separates cells inside the area.
    uint32_t GetStrokeEdges(ITableTarget* target) override
    {
        uint32_t edges = CellStrokeInfo::kLeftEdge | CellStrokeInfo::kRightEdge | CellStrokeInfo::kTopEdge |
                         CellStrokeInfo::kBottomEdge;
        InterfacePtr<IGridmere> table(target ? target->QueryTable() : nullptr);
        if (!table)
            return edges;
        const GridArea a = target->GetArea();
        // A grid line crosses the inside of the area where a part of the area
        // beside one of its cells holds a cell of its own: the iterator
        // yields anchors only, so a part covered by that cell (or by a merged
        // cell anchored outside the part) yields nothing inside it.
        const auto holdsCell = [&](const GridArea& part) { return part.Contains(*table->BeginCells(part)); };
        // `h` and `v` stand for an inner horizontal and an inner vertical line, and the walk stops
        // once both are found. For the area {0, 0, 3, 1} of single cells, the first cell ends at
        // row 1 and the part {1, 0, 3, 1} below it holds a cell, so `h` is set. There is nothing
        // to its left or right, so `v` stays false.
        bool h = false, v = false;
        for (auto it = table->BeginCells(a), end = table->EndCells(a); it != end && !(h && v); ++it) {
            // Cells are met by their anchors inside the area, but a merged cell may end beyond its
            // bottom or right edge. The >= tests below rule out such a cell, since the part past
            // it would have negative size.
            const GridArea c = table->GetCellArea(*it);
            if (!h)
                h = (c.topRow != a.topRow && holdsCell({a.topRow, a.leftCol, c.topRow, a.rightCol})) ||
                    (c.bottomRow != a.bottomRow && a.bottomRow >= c.bottomRow &&
                     holdsCell({c.bottomRow, a.leftCol, a.bottomRow, a.rightCol}));
            if (!v)
                v = (c.leftCol != a.leftCol && holdsCell({a.topRow, a.leftCol, a.bottomRow, c.leftCol})) ||
                    (c.rightCol != a.rightCol && a.rightCol >= c.rightCol &&
                     holdsCell({a.topRow, c.rightCol, a.bottomRow, a.rightCol}));
        }
        if (h)
            edges |= CellStrokeInfo::kInnerHorizontal;
        if (v)
            edges |= CellStrokeInfo::kInnerVertical;
        // In vertical text the grid's rows run down the page as the reader
        // sees it, so under the Japanese feature set the inner lines trade
        // names; with both or neither there is nothing to trade.
        if (h != v && WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet && TableStoryIsVertical(table))
            edges ^= CellStrokeInfo::kInnerHorizontal | CellStrokeInfo::kInnerVertical;
        return edges;
    }

    // A row or column counts only at the table's full extent: with 4 columns, {1, 0, 2, 4} is a
    // row but {1, 0, 2, 3} is plain cells. A single cell is settled first, so it remains a cell
    // even in a table one row high or one column wide. A null table also gives the cells kind.
    uint32_t GetAreaKind(const GridArea& area, IGridmere* table) override
    {
        const int32_t rows = area.bottomRow - area.topRow, columns = area.rightCol - area.leftCol;
        if (!table || (rows == 1 && columns == 1))
            return kAreaKindCells;
        const GridArea all = table->GetTotalArea();
        if (rows == 1 && area.leftCol == all.leftCol && area.rightCol == all.rightCol)
            return kAreaKindRow;
        if (columns == 1 && area.topRow == all.topRow && area.bottomRow == all.bottomRow)
            return kAreaKindColumn;
        return kAreaKindCells;
    }

    // Returns 0 and appends one proxy, or returns 1 and leaves `out` as it was. Entries already in
    // the vector are kept.
    int32_t MakeScriptProxy(const GridArea& area, IGridmere* table, std::vector<InterfacePtr<IScript>>* out) override
    {
        Utils<IScriptUtils> scripts;
        if (!table || !out || !scripts)
            return 1;
        // The area's kind selects the proxy here, before it knows its table or area, so the area
        // given to SetArea must be the same one.
        InterfacePtr<IScript> proxy(scripts->QueryPrefsObject(kTableScriptProxyBoss, GetAreaKind(area, table), nullptr));
        InterfacePtr<ITableScriptArea> where(proxy, ITableScriptArea::kDefaultIID);
        if (!proxy || !where)
            return 1;
        where->SetTable(table);
        if (where->SetArea(area) != 0)
            return 1;
        out->push_back(proxy);
        return 0;
    }

private:
    // The caret (the story's first focus, made when it has none) at the
    // start of cell (0, 0) of the story's last table.
    static void PlaceCaretInFirstCell(ITextModel* model)
    {
        InterfacePtr<ITableTextRanges> tables(model, ITableTextRanges::kDefaultIID);
        if (!tables || tables->GetTableCount() <= 0)
            return;
        InterfacePtr<IGridmere> grid(tables->QueryTable(tables->GetTableCount() - 1));
        if (!grid || grid->GetRowCount() <= 0 || grid->GetColumnCount() <= 0)
            return;
        RangeData cell;
        // A cell's text is a thread identified by the table's UID and the cell's grid ID; without
        // that thread there is no position for the caret and the foci stay unchanged.
        if (!model->GetThreadRange(::GetUID(grid), grid->GetGridID({0, 0}), &cell))
            return;
        InterfacePtr<ITextFocusManager> foci(model, ITextFocusManager::kDefaultIID);
        if (!foci)
            return;
        // Start and end are equal, which makes this an insertion point and not a selection of the
        // cell's text.
        const RangeData caret{cell.start, cell.start, 0};
        if (foci->CountFoci() > 0)
            foci->SetFocusRange(0, caret, kTrue);
        else
            InterfacePtr<ITextFocus> focus(foci->NewFocus(caret)); // the list keeps its own reference
    }

    // The bounds of the column (parcel) of the story's frames that shows
    // the index: the parcel of the composed line there.
    static bool ColumnBoundsAt(IZelUnknown* textModel, int32_t textIndex, ZelRect& out)
    {
        InterfacePtr<IFrameList> frames(textModel, IFrameList::kDefaultIID);
        if (!frames)
            return false;
        // Composition has to reach the index first, because the line and the parcel are read from
        // the composed result.
        frames->RecomposeThruIndex(textIndex);
        InterfacePtr<IWaxStrand> wax(frames->QueryWaxStrand());
        InterfacePtr<IWaxLine> line(wax ? wax->QueryWaxLine(textIndex, nullptr) : nullptr);
        InterfacePtr<IParcelList> parcels(frames->QueryParcelList());
        // A missing line becomes -1 and fails the same range check as a bad parcel index. `out` is
        // written only on success.
        const int32_t parcel = line ? line->GetParcelIndex() : -1;
        if (!parcels || parcel < 0 || parcel >= parcels->GetParcelCount())
            return false;
        out = parcels->GetParcelBounds(parcel);
        return true;
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableUtils, kTableUtilsImpl)

} // namespace gridmere
