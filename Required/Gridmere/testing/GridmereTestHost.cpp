/*
 * Starts an in-process host with the table plug-in loaded, and builds documents and tables in it
 * for tests and benchmarks. Construction registers parts, loads the module and starts the host in
 * that order, keeping the first failure as text in m_error. Tables are then made in a database
 * from NewDocument by one of two routes: through the table's commands, or by writing straight to
 * the grid and its stores. The remaining helpers look beneath the public interfaces, at store
 * UIDs, the grid object and the bytes written to the database.
 */
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IDocument.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"

#include <cstdlib>

namespace gridmere::testing {

GridmereTestHost::GridmereTestHost(std::vector<Part> parts, uint16_t featureSet)
{
    // The last argument overwrites a value already set. The environment belongs to the whole
    // process, so a later host points the variable at its own folder.
    setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
    m_error = host::RegisterHostParts(m_host);
    // Once a part fails, the remaining ones are skipped and its message is kept. The load and the
    // start below are skipped too.
    for (const Part& part : parts)
        if (m_error.empty())
            m_error = m_host.RegisterHostPart(part);
    if (m_error.empty()) {
        host::LoadResult loaded = m_host.LoadPlugIn(GRIDMERE_MODULE);
        m_error = loaded.error;
    }
    // Set even after a failure, but before StartUp, so the host starts with the requested feature
    // set already in place.
    m_host.SetFeatureSet(featureSet);
    if (m_error.empty())
        m_error = m_host.StartUp();
}

GridmereTestHost::~GridmereTestHost() { m_host.ShutDown(); }

// Returns null when the handler is missing or New reports a nonzero code, so callers can test the
// pointer alone.
IDataBase* GridmereTestHost::NewDocument()
{
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    if (!handler || handler->New(&document) != 0)
        return nullptr;
    return document.GetDataBase();
}

UIDRef GridmereTestHost::NewTable(IDataBase* db, int32_t rows, int32_t columns)
{
    // The steps of New Table, each a command of the table's facade: its
    // stores, its defaults (the document's), then its rows and columns through
    // Insert Rows and Insert Columns, which give every cell its GridID.
    const UID table = db->NewUID(kTableModelBoss);
    const UID cells = db->NewUID(kTableCellListBoss);
    const UID ids = db->NewUID(kGridIDAllocatorBoss);
    const UIDRef ref(db, table);
    InterfacePtr<ITableCommands> commands(ref, ITableCommands::kDefaultIID);
    InterfacePtr<IDocument> document(db, db->GetRootUID(), IDocument::kDefaultIID);
    InterfacePtr<IWorkspaceTableDefaults> defaults(db, document ? document->GetDocWorkSpace() : kInvalidUID,
                                                   IWorkspaceTableDefaults::kDefaultIID);
    // Without the facade the caller still gets a reference, to a table with no stores, rows or
    // columns.
    if (!commands)
        return ref;
    commands->AddTableStore(UIDRef(db, cells));
    commands->AddTableStore(UIDRef(db, ids));
    if (defaults)
        commands->SetTableAttributesUID(UIDRef(db, defaults->GetOrCreateDefaults(defaults)));
    if (rows > 0)
        commands->InsertRows({0, rows}, 0, 0.0);
    if (columns > 0)
        commands->InsertColumns({0, columns}, 0, 0.0);
    return ref;
}

// Builds the same three objects as NewTable but runs no command: grid and stores are changed
// directly with kNotRequired as the undo request. The step that hands out GridIDs is thus left
// out.
UIDRef GridmereTestHost::NewTableWithoutGridIDs(IDataBase* db, int32_t rows, int32_t columns)
{
    const UID table = db->NewUID(kTableModelBoss);
    const UID cells = db->NewUID(kTableCellListBoss);
    const UID ids = db->NewUID(kGridIDAllocatorBoss);
    const UIDRef ref(db, table);
    InterfacePtr<ITableStoreRegistry> registry(ref, ITableStoreRegistry::kDefaultIID);
    registry->AddAttributeStore(cells);
    registry->AddAttributeStore(ids);
    UndoerRequest& none = UndoerRequest::kNotRequired;
    // The access object lives only for this block, so it is gone before the stores are changed.
    if (GridAccess grid{ref}) {
        grid->InsertRows(0, rows, kFalse, kTrue, kTrue, none, ref);
        grid->InsertColumns(0, columns, kFalse, kTrue, kTrue, none, ref);
    }
    // The grid calls above do not stand in for these: each registered store is given the same
    // counts itself. For 3 rows and 2 columns, every store gets {0, 3} and then {0, 2}, matching
    // the grid.
    for (int32_t i = 0; i < registry->GetAttributeStoreCount(); ++i) {
        InterfacePtr<ITableSubStore> store(registry->QueryAttributeStore(i));
        store->InsertRows({0, rows}, kFalse, nullptr, none);
        store->InsertColumns({0, columns}, kFalse, nullptr, none);
    }
    InterfacePtr<IDocument> document(db, db->GetRootUID(), IDocument::kDefaultIID);
    InterfacePtr<IWorkspaceTableDefaults> defaults(db, document ? document->GetDocWorkSpace() : kInvalidUID,
                                                   IWorkspaceTableDefaults::kDefaultIID);
    InterfacePtr<ITableAttributes> attributes(ref, ITableAttributes::kDefaultIID);
    if (defaults && attributes)
        attributes->SetDefaultsUID(defaults->GetOrCreateDefaults(defaults));
    return ref;
}

UID GridmereTestHost::CellList(const UIDRef& table)
{
    InterfacePtr<ITableStoreRegistry> registry(table, ITableStoreRegistry::kDefaultIID);
    InterfacePtr<ITableSubStore> cells(registry->QueryBuiltInStore(2));
    return ::GetUID(cells);
}

// Found by class, so the order in which the stores were added does not matter.
UID GridmereTestHost::Allocator(const UIDRef& table)
{
    InterfacePtr<ITableStoreRegistry> registry(table, ITableStoreRegistry::kDefaultIID);
    InterfacePtr<ITableSubStore> allocator(registry->QueryAttributeStoreByClass(kGridIDAllocatorBoss));
    return ::GetUID(allocator);
}

TableGrid& GridmereTestHost::Grid(const UIDRef& table)
{
    // The model lives with the table object, which the test holds.
    InterfacePtr<IGridmere> model(table, IGridmere::kDefaultIID);
    // The cast is unchecked: it relies on the table's IGridmere being implemented by CGridmere.
    return static_cast<CGridmere*>(model.get())->Grid();
}

std::vector<uint8_t> GridmereTestHost::StoredBytes(IDataBase* db, UID uid, ImplementationID impl)
{
    auto* database = static_cast<host::DataBase*>(db);
    // Pending changes are written back first, so the bytes read below include edits made just
    // before the call.
    database->WriteBackAll();
    std::vector<uint8_t> bytes;
    database->StoredSection(uid, impl, bytes);
    return bytes;
}

// Gives top, left, bottom, right, the last two exclusive: the single cell at row 2, column 0 reads
// "2,0,3,1".
std::string AreaText(const GridArea& a)
{
    return std::to_string(a.topRow) + "," + std::to_string(a.leftCol) + "," + std::to_string(a.bottomRow) + "," +
           std::to_string(a.rightCol);
}

} // namespace gridmere::testing
