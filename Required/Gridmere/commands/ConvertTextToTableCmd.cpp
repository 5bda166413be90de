// Convert Text to Table: a range of a story's text becomes a table at the
// range's start, tabs separating cells and returns rows, short rows padded
// with empty cells, each cell's text (closed by one return) that of its
// cell. Everything goes through sub-commands and the story's own edits
// inside this command, so the host's step undoes and redoes it whole.
//
// The last cell's text is taken up to the end of the range and closed by a
// return inserted there: no character after the range joins a cell.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/commands/TableEditCmd.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"

#include <algorithm>
#include <vector>

namespace gridmere {

namespace {

constexpr ImplementationID kConvertTextToTableCmdImpl{0xb640};
constexpr double kSmallestColumn = 3.0;
constexpr char16_t kTab = 9, kReturn = 13;

struct Cell {
    int32_t start; // offsets from the conversion start
    int32_t end;   // the separator's offset (the range's length for the last cell)
};

class CConvertTextToTableCmd final : public CItemListTableCmd {
public:
    explicit CConvertTextToTableCmd(IZelUnknown* boss) : CItemListTableCmd(boss) {}

protected:
    ZelString* CreateName() override { return TableCommandName("Convert Text to Table"); }

private:
    int32_t Run() override
    {
        const UIDList* items = GetItemList();
        if (!items || items->Length() < 1 || !items->GetDataBase())
            return 1;
        IDataBase* db = items->GetDataBase();
        const UID storyUID = (*items)[0];
        InterfacePtr<ITextModel> story(db, storyUID, ITextModel::kDefaultIID);
        InterfacePtr<ITextRangeData> range(this, ITextRangeData::kDefaultIID);
        if (!story || !range)
            return 1;
        int32_t start = range->GetStart(0);
        const int32_t length = range->GetLength(0);
        if (length == 0)
            return 0;
        if (start < 0 || length < 0 || start + length > story->GetPrimaryStoryThreadSpan())
            return 1; // not text of the story's own thread

        // Cells and rows by the separators.
        WideString text;
        story->GetText(start, length, &text);
        std::vector<std::vector<Cell>> rows(1);
        int32_t cellStart = 0;
        for (int32_t i = 0; i < text.Length(); ++i) {
            if (text[i] != kTab && text[i] != kReturn)
                continue;
            rows.back().push_back({cellStart, i});
            cellStart = i + 1;
            if (text[i] == kReturn)
                rows.emplace_back();
        }
        rows.back().push_back({cellStart, length});
        const int32_t rowCount = int32_t(rows.size());
        int32_t columns = 0;
        for (const auto& row : rows)
            columns = std::max(columns, int32_t(row.size()));

        Utils<ITableUtils> utils;
        Utils<ICmdUtils> cmds;
        if (!utils || !cmds)
            return 1;
        const double frame = FrameWidthAt(story, start);
        const double width = frame < 0 ? 40.0 : std::max(kSmallestColumn, frame / columns);
        // The table's anchor and row characters go in before the range.
        const int32_t before = story->TotalLength();
        if (const int32_t error = utils->InsertTable(story, start, 0, rowCount, columns, ZelReal(0.0), ZelReal(width),
                                                     kInvalidClass, 1))
            return error;
        const UIDRef table = utils->GetTableAt(story, start);
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        if (!grid)
            return 1;
        start += story->TotalLength() - before;

        // Each cell's text with its separator, short rows padded with
        // returns; the last cell closed by a return of its own.
        std::vector<RangeData> ranges;
        int32_t shift = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            const bool last = r + 1 == rows.size();
            for (const Cell& c : rows[r])
                ranges.push_back({start + shift + c.start, start + shift + c.end + 1, 0});
            if (last) {
                const int32_t at = ranges.back().end - 1; // the end of the range
                if (const int32_t error = Insert(story, cmds, at, 1))
                    return error;
                ++shift;
            }
            const int32_t missing = columns - int32_t(rows[r].size());
            if (missing > 0) {
                const int32_t c = ranges.back().end;
                for (int32_t k = 0; k < missing; ++k)
                    ranges.push_back({c + k, c + k + 1, 0});
                if (const int32_t error = Insert(story, cmds, c - 1, missing))
                    return error;
                shift += missing;
            }
        }
        if (int32_t(ranges.size()) != rowCount * columns)
            return 1;
        for (const RangeData& cell : ranges)
            if (story->GetChar(cell.end - 1) == kTab) {
                InterfacePtr<ICommand> replace(story->CreateReplaceCmd(cell.end - 1, 1, WideString(std::u16string(1, kReturn))));
                if (!replace || cmds->ProcessCommand(replace) != 0)
                    return Failed();
            }

        InterfacePtr<ITableStoreRegistry> registry(table, ITableStoreRegistry::kDefaultIID);
        InterfacePtr<IZelUnknown> store(registry ? registry->QueryContentStoreByClass(kTextCellStoryThreadBoss) : nullptr);
        InterfacePtr<ITableCellText> cells(store, ITableCellText::kDefaultIID);
        if (!cells)
            return 1;
        if (const int32_t error = cells->FillFromText(grid->GetTotalArea(), UIDRef(db, storyUID), ranges))
            return error;
        AttributeBossList type;
        ApplyNewTableAttr<ITableAttrCellType>(type, kCellDefaultCellTypeAttrBoss, kTextCellStoryThreadBoss);
        InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
        if (!commands)
            return 1;
        if (const int32_t error = commands->ApplyTableAttributes(&type))
            return error;
        SetItemList(UIDList(db, {table.GetUID()}));
        return 0;
    }

    static int32_t Failed()
    {
        const int32_t code = ErrorUtils::ZelGetGlobalErrorCode();
        return code != 0 ? code : 1;
    }

    // count returns inserted before position at, through the story's command.
    static int32_t Insert(ITextModel* story, ICmdUtils* cmds, int32_t at, int32_t count)
    {
        InterfacePtr<ICommand> insert(story->CreateInsertCmd(at, WideString(std::u16string(size_t(count), kReturn))));
        if (!insert || cmds->ProcessCommand(insert) != 0)
            return Failed();
        return 0;
    }

    // The width of the story's column that holds the index (the last one
    // when none does); -1 for a story in no frame.
    static double FrameWidthAt(ITextModel* story, int32_t index)
    {
        InterfacePtr<IFrameList> frames(story, IFrameList::kDefaultIID);
        InterfacePtr<IParcelList> parcels(frames ? frames->QueryParcelList() : nullptr);
        if (!frames || !parcels || parcels->GetParcelCount() <= 0)
            return -1;
        frames->RecomposeThruIndex(index);
        InterfacePtr<IWaxStrand> wax(frames->QueryWaxStrand());
        InterfacePtr<IWaxLine> line(wax ? wax->QueryWaxLine(index, nullptr) : nullptr);
        int32_t parcel = line ? line->GetParcelIndex() : -1;
        if (parcel < 0 || parcel >= parcels->GetParcelCount())
            parcel = parcels->GetParcelCount() - 1;
        const ZelRect r = parcels->GetParcelBounds(parcel);
        return double(r.right) - double(r.left);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CConvertTextToTableCmd, kConvertTextToTableCmdImpl)

} // namespace gridmere
