// The script face of the table selection (0xb612 on the selection base
// class, so on the selection itself and on every script proxy): the
// selection reports its area as a cell, row or column object; a proxy
// selects its own area, with the pointer tool brought forward first.
#include "Required/Gridmere/scripting/TableScripting.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/IToolChangeCmd.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/commands/HostLookups.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"

namespace gridmere {

namespace {

constexpr ImplementationID kTableScriptSelectionSuiteImpl{0xb612};

class CTableScriptSelectionSuite : public CZelImplementation<IScriptSelectionSuite> {
public:
    explicit CTableScriptSelectionSuite(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t AppendSelectionScriptObjects(std::vector<InterfacePtr<IScript>>* out) override
    {
        InterfacePtr<ITableTargetObserver> selected(this, ITableTargetObserver::kDefaultIID);
        Utils<ITableUtils> utils;
        if (!out || !selected || !utils)
            return kScriptFailure;
        InterfacePtr<IGridmere> table(selected->QueryTable());
        return utils->MakeScriptProxy(selected->GetArea(), table, out);
    }

    int32_t SelectScriptObject(int32_t mode) override
    {
        InterfacePtr<ITableSelection> selection(QueryTableUtilsHelper());
        InterfacePtr<ITableScriptArea> where(this, ITableScriptArea::kDefaultIID);
        InterfacePtr<IGridmere> table(where ? where->QueryTable() : nullptr);
        if (!selection || !table)
            return kScriptFailure;
        GridArea area;
        if (const int32_t result = where->GetArea(&area))
            return result;
        // Cells are selected with the pointer tool: another tool in use
        // gives way first to the host's default tool, through a tool change.
        InterfacePtr<ITool> tool(static_cast<ITool*>(QueryUtilsService(ITool::kDefaultIID)));
        if (!tool)
            return kScriptFailure;
        if (!tool->IsInUse()) {
            InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kSetToolCmdBoss));
            InterfacePtr<IToolChangeData> data(change, IToolChangeData::kDefaultIID);
            InterfacePtr<IZelUnknown> registered(QueryUtilsService(kDefaultToolServiceID));
            InterfacePtr<IIntData> fallback(registered, IIntData::kDefaultIID);
            if (!data || !fallback)
                return kScriptFailure;
            data->Set(fallback, fallback->Get());
            if (const int32_t result = CScriptProvider::ExecuteScriptCmd(change, nullptr))
                return result;
        }
        // Mode 2 selects the whole of the selected table.
        if (mode == 2)
            selection->SelectAll(kTrue);
        else
            selection->Select(table, area, 0, 0, 1);
        return kScriptNoError;
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableScriptSelectionSuite, kTableScriptSelectionSuiteImpl)

} // namespace gridmere
