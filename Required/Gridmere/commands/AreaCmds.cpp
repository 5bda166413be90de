// The two commands of an area without a name of their own: the cell-area
// text command gives the cells of an area their contents through the
// table's text thread object; the table-area utility command selects an
// area of a table while the pointer tool is in use.
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/HostLookups.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/grid/IGridmere.h"

namespace gridmere {

IZelUnknown* QueryUtilsService(ZelIID id)
{
    Utils<IUtilityServices> services;
    return services ? services->QueryService(id) : nullptr;
}

ITableSelection* QueryTableUtilsHelper()
{
    Utils<ISelectionUtils> selection;
    // Slot 12 answers the table selection's interface 0xb618.
    return selection ? static_cast<ITableSelection*>(selection->QueryTableSelectionHelper()) : nullptr;
}

namespace {

// The contents the cells of the area get are stored data of the table and
// its story: undoing the step takes them away again, so Undo and Redo have
// nothing of their own to do.
class CCellAreaCmd : public Command {
public:
    explicit CCellAreaCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ICellAreaCmdData> area(this, ICellAreaCmdData::kDefaultIID);
        const UIDList* items = GetItemList();
        InterfacePtr<ITableCellText> text;
        if (items && items->Length() > 0)
            text = InterfacePtr<ITableCellText>(items->GetRef(0), ITableCellText::kDefaultIID);
        if (!area || !text)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        text->CellsAdded(area->GetArea(), ITableCellText::kContents, ITableCellText::kFromAbove,
                         UndoerRequest::kNotRequired);
    }
};

class CTableAreaUtilCmd : public Command {
public:
    explicit CTableAreaUtilCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void SetUpTarget() override
    {
        InterfacePtr<ITableAreaUtilCmdData> data(this, ITableAreaUtilCmdData::kDefaultIID);
        if (data && data->GetTable().GetDataBase())
            SetTargetDataBase(data->GetTable().GetDataBase());
        else
            Command::SetUpTarget();
    }
    void Do() override
    {
        InterfacePtr<ITableAreaUtilCmdData> data(this, ITableAreaUtilCmdData::kDefaultIID);
        InterfacePtr<IGridmere> table;
        if (data)
            table = InterfacePtr<IGridmere>(data->GetTable(), IGridmere::kDefaultIID);
        if (!table)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        InterfacePtr<ITool> tool(static_cast<ITool*>(QueryUtilsService(ITool::kDefaultIID)));
        if (!tool || !tool->IsInUse())
            return;
        // The option is the selection's mode, the flags scroll and notify.
        InterfacePtr<ITableSelection> selection(QueryTableUtilsHelper());
        if (selection)
            selection->Select(table, data->GetArea(), data->GetOption(), data->GetFirstFlag(), data->GetSecondFlag());
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CCellAreaCmd, kCellAreaTextCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableAreaUtilCmd, kTableAreaUtilCmdImpl)

} // namespace gridmere
