// Convert Table to Text: a table replaced by plain text at its anchor, the
// cells' texts in cell order with a tab between the cells of a row and a
// return between rows (a row whose first column is covered from above
// follows the row before after a tab), then the table deleted with Delete
// Table. Foci inside the cells' text end at the anchor.
//
// Every cell's text range is checked before anything changes: a cell
// without one fails the command with 1 and the story stays as it was.
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/TableEditCmd.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <string>
#include <vector>

namespace gridmere {

namespace {

constexpr ImplementationID kConvertTableToTextCmdImpl{0xb69c};

class CConvertTableToTextCmd final : public CItemListTableCmd {
public:
    explicit CConvertTableToTextCmd(IZelUnknown* boss) : CItemListTableCmd(boss) {}

protected:
    ZelString* CreateName() override { return TableCommandName("Convert Table to Text"); }

private:
    int32_t Run() override
    {
        const UIDList* items = GetItemList();
        if (!items || items->Length() < 1 || !items->GetDataBase())
            return 1;
        IDataBase* db = items->GetDataBase();
        const UID tableUID = (*items)[0];
        InterfacePtr<IGridmere> grid(db, tableUID, IGridmere::kDefaultIID);
        InterfacePtr<ITableStoryLink> link(db, tableUID, ITableStoryLink::kDefaultIID);
        InterfacePtr<ITextModel> story(link ? link->QueryStoryTextModel() : nullptr);
        Utils<ICmdUtils> cmds;
        const int32_t anchor = link ? link->GetTextIndex() : -1;
        if (!grid || !story || !cmds || anchor < 0)
            return 1;

        // The cells' texts, every range checked before any change.
        std::u16string text;
        std::vector<RangeData> cells;
        for (auto it = grid->BeginAllCells(), end = grid->EndCells(grid->GetTotalArea()); it != end;) {
            RangeData range;
            if (!story->GetThreadRange(tableUID, grid->GetGridID(*it), &range) || range.end <= range.start)
                return 1;
            cells.push_back(range);
            WideString cell;
            story->GetText(range.start, range.end - range.start - 1, &cell); // without its closing return
            text += cell.Get();
            ++it;
            if (it != end)
                text += (*it).col != 0 ? u'\t' : u'\r';
        }

        // Foci inside the cells' text are remembered to end at the anchor.
        std::vector<int32_t> moved;
        InterfacePtr<ITextFocusManager> foci(story, ITextFocusManager::kDefaultIID);
        for (int32_t n = 0; foci && n < foci->CountFoci(); ++n) {
            InterfacePtr<ITextFocus> focus(foci->QueryNthFocus(n));
            const RangeData r = focus ? focus->GetRange() : RangeData{};
            const int32_t t = r.start, e = r.end == r.start ? r.start + 1 : r.end;
            for (const RangeData& c : cells)
                if ((t >= c.start && t < c.end) || (e > c.start && e <= c.end)) {
                    moved.push_back(n);
                    break;
                }
        }

        if (!text.empty()) {
            InterfacePtr<ICommand> insert(story->CreateInsertCmd(anchor, WideString(text)));
            if (!insert || cmds->ProcessCommand(insert) != 0)
                return Failed();
        }
        InterfacePtr<ICommand> remove(cmds->CreateCommand(kDeleteTableCmdBoss));
        if (!remove)
            return 1;
        remove->SetItemList(UIDList(db, {tableUID}));
        if (cmds->ProcessCommand(remove) != 0)
            return Failed();
        for (int32_t n : moved)
            foci->SetFocusRange(n, {anchor, anchor, 0}, kTrue);
        return 0;
    }

    static int32_t Failed()
    {
        const int32_t code = ErrorUtils::ZelGetGlobalErrorCode();
        return code != 0 ? code : 1;
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CConvertTableToTextCmd, kConvertTableToTextCmdImpl)

} // namespace gridmere
