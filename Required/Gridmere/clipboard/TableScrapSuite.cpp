// The table selection's scrap suite and Copy Cells to Scrap. A copy empties
// the table flavour's scrap and fills its table with exactly the selected
// rows and columns (the cells copied as a whole-table block, so merged
// cells, attributes and text come along); a cut is that copy, then the
// clear, then the deletion of the whole table, the whole rows or the whole
// columns the area spans. Pastes are the helpers' (PasteCells.cpp).
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IObjectCopy.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Undoer.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ScrapSuites.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Gridmere/clipboard/ITableClipboard.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSuite.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"

namespace gridmere {
namespace {

bool Usable(IDataExchangeController* controller) { return controller && controller->CanUseClipboard(); }

// Opens the host's copy bracket between two databases while it lives, when
// the host has one.
class CopyBracket {
public:
    CopyBracket(IDataBase* source, IDataBase* target)
        : m_bracket(gPlugInHost, IDataBaseCopyBracket::kDefaultIID),
          m_open(m_bracket && source && target && m_bracket->BeginCopy(source, target))
    {
    }
    ~CopyBracket()
    {
        if (m_open)
            m_bracket->EndCopy();
    }
    CopyBracket(const CopyBracket&) = delete;
    CopyBracket& operator=(const CopyBracket&) = delete;

private:
    InterfacePtr<IDataBaseCopyBracket> m_bracket;
    bool m_open;
};

class CTableAreaCmdData : public CZelImplementation<ITableAreaCmdData> {
public:
    explicit CTableAreaCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CTableAreaCmdData() override { ReleaseHandler(); }
    void Set(const UIDRef& table, const GridArea& area, IZelUnknown* handler) override
    {
        if (handler)
            handler->AddRef();
        ReleaseHandler();
        m_handler = handler;
        m_table = table;
        m_area = area;
    }
    UIDRef GetTableRef() override { return m_table; }
    GridArea GetArea() override { return m_area; }
    void ReleaseHandler() override
    {
        if (m_handler)
            std::exchange(m_handler, nullptr)->Release();
    }
    IZelUnknown* GetHandler() override { return m_handler; }

private:
    UIDRef m_table;
    GridArea m_area{kBadCoord, kBadCoord, kBadCoord, kBadCoord};
    IZelUnknown* m_handler = nullptr;
};

// Works in the scrap database, whose changes no step records.
class CCopyCellsToScrapCmd : public Command {
public:
    explicit CCopyCellsToScrapCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void SetUpTarget() override
    {
        InterfacePtr<IDataExchangeController> controller(gPlugInHost, IDataExchangeController::kDefaultIID);
        SetTargetDataBase(controller ? controller->GetScrapDataBase() : nullptr);
    }
    void Do() override
    {
        InterfacePtr<ITableAreaCmdData> data(this, ITableAreaCmdData::kDefaultIID);
        if (!data)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        InterfacePtr<IGridmere> scrap(ScrapTableOf(data->GetHandler()), IGridmere::kDefaultIID);
        InterfacePtr<IGridmere> source(data->GetTableRef(), IGridmere::kDefaultIID);
        const GridArea area = data->GetArea();
        data->ReleaseHandler();
        if (!scrap || !source || area.IsEmpty())
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        std::unique_ptr<CellBlock> block = source->CopyCellBlock(area);
        if (!block)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        scrap->InsertColumns({0, area.rightCol - area.leftCol}, kFalse, 0.0, 1, UndoerRequest::kNotRequired);
        scrap->InsertRows({0, area.bottomRow - area.topRow}, kFalse, 0.0, 1, UndoerRequest::kNotRequired);
        scrap->PasteCellBlock({0, 0}, kPasteWholeTable, std::move(block), UndoerRequest::kNotRequired);
    }
};

class CTableScrapSuite : public vistrel::CScrapSuite_Extensible {
public:
    explicit CTableScrapSuite(IZelUnknown* boss) : CScrapSuite_Extensible(boss) {}

    bool16 CanClear() override
    {
        InterfacePtr<IGridmere> table(Table());
        const GridArea area = Area();
        return table && !area.IsEmpty() && table->GetTotalArea().Contains(area) && table->IsWholeCellArea(area)
                   ? kTrue
                   : kFalse;
    }
    bool16 CanCopy(IClipboardController* controller = nullptr) override
    {
        if (!Usable(controller))
            return kFalse;
        InterfacePtr<IGridmere> table(Table());
        const GridArea area = Area();
        return table && table->GetTotalArea().Contains(area) && table->IsAreaEdgeWhole(area) ? kTrue : kFalse;
    }
    bool16 CanCut(IClipboardController* controller = nullptr) override { return CanCopy(controller); }
    bool16 CanDuplicate() override { return kFalse; }
    int32_t Duplicate(const ZelPoint&, IZelUnknown*, int32_t) override { return 1; }

    int32_t Clear() override
    {
        InterfacePtr<ITableCommands> commands(TableRef(), ITableCommands::kDefaultIID);
        return commands ? commands->ClearCells(Area()) : int32_t(IErrorUtils::kFailure);
    }

    int32_t Copy(IClipboardController* controller = nullptr) override
    {
        if (!Usable(controller))
            return IErrorUtils::kFailure;
        controller->BeginCopy();
        const int32_t result = CopyToScrap(controller);
        controller->EndCopy();
        return result;
    }

    int32_t Cut(IClipboardController* controller = nullptr) override
    {
        InterfacePtr<IGridmere> table(Table());
        const GridArea area = Area();
        const GridArea total = table ? table->GetTotalArea() : GridArea();
        const bool wholeTable = table && area == total;
        const bool allColumns = table && area.rightCol - area.leftCol == table->GetColumnCount();
        const bool allRows = table && area.bottomRow - area.topRow == table->GetRowCount();
        int32_t result = Copy(controller);
        if (result != IErrorUtils::kFailure && CanClear())
            result = Clear();
        if (result != IErrorUtils::kFailure) {
            InterfacePtr<ITableSuite> suite(this, ITableSuite::kDefaultIID);
            if (suite && wholeTable && suite->CanDeleteTable())
                suite->DeleteTable();
            else if (suite && allColumns && suite->CanDeleteRows())
                suite->DeleteRows();
            else if (suite && allRows && suite->CanDeleteColumns())
                suite->DeleteColumns();
        }
        return result;
    }

    int32_t CopyToScrap(IDataExchangeController* controller) override
    {
        if (!Usable(controller))
            return IErrorUtils::kFailure;
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kZelTableFlavor));
        if (!handler)
            return IErrorUtils::kFailure;
        controller->EmptyScrap(handler);
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> copy(cmds ? cmds->CreateCommand(kCopyCellsToScrapCmdBoss) : nullptr);
        InterfacePtr<ITableAreaCmdData> data(copy, ITableAreaCmdData::kDefaultIID);
        if (!copy || !data)
            return IErrorUtils::kFailure;
        const UIDRef table = TableRef();
        data->Set(table, Area(), handler);
        CopyBracket bracket(table.GetDataBase(), controller->GetScrapDataBase());
        return cmds->ProcessCommand(copy);
    }

    ServiceID GetHelperServiceID() override { return kTableCellsPasteHelperService; }

private:
    InterfacePtr<ITableTargetObserver> Target()
    {
        return InterfacePtr<ITableTargetObserver>(this, ITableTargetObserver::kDefaultIID);
    }
    IGridmere* Table()
    {
        InterfacePtr<ITableTargetObserver> target = Target();
        return target ? target->QueryTable() : nullptr;
    }
    UIDRef TableRef()
    {
        InterfacePtr<ITableTargetObserver> target = Target();
        return target ? target->GetTableRef() : UIDRef();
    }
    GridArea Area()
    {
        InterfacePtr<ITableTargetObserver> target = Target();
        return target ? target->GetArea() : GridArea();
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableAreaCmdData, kTableAreaCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CCopyCellsToScrapCmd, kCopyCellsToScrapCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableScrapSuite, kTableScrapSuiteImpl)

} // namespace gridmere
