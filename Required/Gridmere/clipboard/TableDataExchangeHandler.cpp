// The handler of the table flavour: its scrap content is a story of the
// scrap database holding one table, named by the handler's scrap data
// (IUIDReference 0x133) as the root item. A copy fills that table with
// exactly the copied cells; emptying the scrap takes every row and column
// away again without undo records (the scrap records no steps).
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDataExchange.h"
#include "Platform/Public/IImportProvider.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Undoer.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/clipboard/ITableClipboard.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/grid/IGridmere.h"

namespace gridmere {

UIDRef ScrapTableOf(IZelUnknown* handler)
{
    InterfacePtr<IUIDReference> root(handler, IUIDReference::kDefaultIID);
    IDataBase* db = handler ? ::GetDataBase(handler) : nullptr;
    const UID uid = root ? root->GetReferenceUID() : kInvalidUID;
    if (!db || uid == kInvalidUID || !db->IsValidUID(uid) || db->GetClass(uid) != kTableModelBoss)
        return UIDRef();
    return UIDRef(db, uid);
}

IDataExchangeHandler* QueryTableHandler(IDataExchangeController* controller, DataExchangeResponse* response)
{
    if (response)
        *response = kInvalidDataExchangeResponse;
    if (!controller)
        return nullptr;
    DataExchangeResponse answer;
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandlerAndResponse(kZelTableFlavor, &answer));
    if (!handler || handler->GetDefaultFormat() != kZelTableFlavor)
        return nullptr;
    if (response && answer.valid != 0 && answer.flavor == kZelTableFlavor)
        *response = answer;
    return handler.forget();
}

namespace {

// The first import service that brings the flavour in as tables.
bool HasImportServiceFor(ExternalFormat flavor)
{
    InterfacePtr<IK2ServiceRegistry> registry(gPlugInHost, IK2ServiceRegistry::kDefaultIID);
    const int32_t count = registry ? registry->GetServiceProviderCount(kImportService) : 0;
    for (int32_t n = 0; n < count; ++n) {
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kImportService, n));
        InterfacePtr<IImportProvider> import(provider, IImportProvider::kDefaultIID);
        for (int32_t i = 0; import && i < import->CountFileTypes(); ++i)
            if (import->GetDataFlavor(i) == kZelTableFlavor && import->GetExternalDataFlavor(i) == flavor)
                return true;
    }
    return false;
}

class CTableDataExchangeHandler : public CZelImplementation<IDataExchangeHandler> {
public:
    explicit CTableDataExchangeHandler(IZelUnknown* boss) : CZelImplementation(boss) {}

    // A new story with a new table of no rows and no columns, the scrap's root.
    void CreateScrapContent() override
    {
        IDataBase* db = ::GetDataBase(this);
        Utils<ICmdUtils> cmds;
        InterfacePtr<IUIDReference> root(this, IUIDReference::kDefaultIID);
        if (!db || !cmds || !root)
            return;
        InterfacePtr<ICommand> story(cmds->CreateCommand(kNewStoryCmdBoss));
        if (!story)
            return;
        story->SetTargetDataBase(db);
        if (InterfacePtr<IUIDData> data{story, IUIDData::kDefaultIID})
            data->Set(UIDRef(db, ::GetUID(this)));
        if (InterfacePtr<IBoolData> flag{story, IBoolData::kDefaultIID})
            flag->Set(kFalse);
        if (cmds->ProcessCommand(story) != 0)
            return;
        const UIDList* stories = story->GetItemList();
        if (!stories || stories->Length() == 0)
            return;
        InterfacePtr<ICommand> table(cmds->CreateCommand(kCreateTableCmdBoss));
        InterfacePtr<INewTableCmdData> data(table, INewTableCmdData::kDefaultIID);
        if (!table || !data)
            return;
        data->Set(db, (*stories)[0], 0, 0, 0, 0.0, 0.0, kTextCellStoryThreadBoss);
        if (cmds->ProcessCommand(table) != 0)
            return;
        const UIDList* tables = table->GetItemList();
        if (tables && tables->Length() > 0)
            root->SetReferenceUID((*tables)[0]);
    }

    // The scrap table without rows, columns or table-level attributes.
    void Clear() override
    {
        InterfacePtr<IGridmere> table(ScrapTableOf(this), IGridmere::kDefaultIID);
        if (!table)
            return;
        if (const int32_t rows = table->GetRowCount(); rows > 0)
            table->DeleteRows({0, rows}, UndoerRequest::kNotRequired);
        if (const int32_t columns = table->GetColumnCount(); columns > 0)
            table->DeleteColumns({0, columns}, UndoerRequest::kNotRequired);
        if (InterfacePtr<ITableAttributes> attributes{table, ITableAttributes::kDefaultIID})
            attributes->ClearAllTableAttributes();
    }

    bool16 IsEmpty() override
    {
        InterfacePtr<IUIDReference> root(this, IUIDReference::kDefaultIID);
        return !root || root->GetReferenceUID() == kInvalidUID ? kTrue : kFalse;
    }
    ExternalFormat GetDefaultFormat() override { return kZelTableFlavor; }

    ExternalFormat WhichFormat(IPasteboardData* source, bool16* found) override
    {
        const bool has = source && source->HasFormat(kZelTableFlavor);
        if (found)
            *found = has ? kTrue : kFalse;
        return has ? kZelTableFlavor : 0;
    }
    bool16 HandlesFormat(ExternalFormat format) override
    {
        return format == kZelTableFlavor || HasImportServiceFor(format) ? kTrue : kFalse;
    }
    void AddFormats(IPasteboardData*) override {}
    // The table flavour leaves the host only through import and export
    // services; none converts it here.
    int32_t Export(ExternalFormat, IPasteboardData*) override { return 1; }
    int32_t Import(IPasteboardData*, ExternalFormat) override { return 1; }
    int32_t ImportFrom(IPasteboardData*) override { return 1; }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableDataExchangeHandler, kTableDataExchangeHandlerImpl)

} // namespace gridmere
