// Restore Table Cells: a table whose frames arrived in a story with text
// (a paste, an undelete) gets back its grid and cells from saved cell
// blocks: the table is attached to the story, sized to the blocks, its
// anchor character put back when the story lacks it, and the blocks pasted
// one below the other. Its undo is the host's step, which puts the stored
// data back.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/CellBlockHandles.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

namespace gridmere {

namespace {

constexpr char16_t kAnchorCharacter = 0x16;
constexpr char16_t kRowCharacter = 0x17;
constexpr int32_t kPasteEverything = 63;

win32::HandleTable& BlockHandles()
{
    static win32::HandleTable table;
    return table;
}

// Items (table, story); IIntData the handle of the blocks.
class CRestoreTableCellsCmd final : public Command {
public:
    explicit CRestoreTableCellsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        InterfacePtr<IIntData> data(this, IIntData::kDefaultIID);
        if (!items || items->Length() < 2 || !items->GetDataBase() || !data)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        std::unique_ptr<CellBlockList> blocks = TakeCellBlocks(win32::Handle32(data->Get()));
        data->Set(0); // the command owns the blocks from here on
        IDataBase* db = items->GetDataBase();
        InterfacePtr<IGridmere> grid(db, (*items)[0], IGridmere::kDefaultIID);
        InterfacePtr<ITableStoryLink> link(db, (*items)[0], ITableStoryLink::kDefaultIID);
        if (!blocks || !grid || !link)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        int32_t rows = 0, columns = 0;
        for (const auto& block : *blocks) {
            if (!block)
                return ErrorUtils::ZelSetGlobalErrorCode(1);
            rows += block->Size().rows;
            if (columns == 0)
                columns = block->Size().cols;
        }
        link->Attach((*items)[1]);
        grid->InsertColumns({0, columns}, kFalse, 1.0, 0, UndoerRequest::kNotRequired);
        grid->InsertRowsWithoutUndo({0, rows}, kFalse, 1.0, 0);
        const int32_t index = link->GetTextIndex();
        InterfacePtr<ITextModel> model(link->QueryStoryTextModel());
        const char16_t at = model && index >= 0 ? model->GetChar(index) : kAnchorCharacter;
        if (at == kRowCharacter) {
            // Rows copied from inside a table bring their own characters,
            // the first standing for the new table's first row: that one
            // becomes the anchor (the frame moved onto it), so the story
            // keeps one character per row.
            InterfacePtr<IOwnedItemStrand> strand(
                static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
            const UID frame = link->GetOwnedItem();
            if (!strand || !model->Insert(index, WideString(std::u16string(1, kAnchorCharacter))) ||
                !strand->AnchorItem(index, frame) || !model->Delete(index + 1, 1))
                return ErrorUtils::ZelSetGlobalErrorCode(1);
        } else if (at != kAnchorCharacter)
            model->Insert(index, WideString(std::u16string(1, kAnchorCharacter)));
        int32_t row = 0;
        for (auto& block : *blocks) {
            const int32_t height = block->Size().rows;
            grid->PasteCellBlock({row, 0}, kPasteEverything, std::move(block), UndoerRequest::kNotRequired);
            row += height;
        }
    }
};

class CCellBlockHandles final : public CZelImplementation<ICellBlockHandles> {
public:
    explicit CCellBlockHandles(IZelUnknown* boss) : CZelImplementation(boss) {}
    win32::Handle32 Hold(CellBlockList blocks) override
    {
        return BlockHandles().Add(std::make_shared<CellBlockList>(std::move(blocks)));
    }
    std::unique_ptr<CellBlockList> Take(win32::Handle32 handle) override
    {
        std::shared_ptr<CellBlockList> held = BlockHandles().Get<CellBlockList>(handle);
        if (!held || !BlockHandles().Release(handle))
            return nullptr;
        return std::make_unique<CellBlockList>(std::move(*held));
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CCellBlockHandles, kCellBlockHandlesImpl)
ZEL_REGISTER_IMPLEMENTATION(CRestoreTableCellsCmd, kRestoreTableCellsCmdImpl)

} // namespace gridmere
