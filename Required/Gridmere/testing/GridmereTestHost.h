// A started host with the table plug-in loaded from its built module, a
// session workspace in a temporary folder, and the means to make documents
// and tables for tests. A table is made as New Table makes one, through the
// table's commands: its cell list and GridID allocator added as stores, its
// defaults those of its document, its rows and columns inserted by Insert
// Rows and Insert Columns, so every cell has its GridID and each step is one
// of the host's undo steps.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Gridmere/grid/TableGrid.h"

#include <functional>
#include <string>
#include <vector>

namespace gridmere::testing {

class GridmereTestHost {
public:
    using Part = std::function<std::string(host::HostRegistrar&)>;

    // Extra host parts (a test's own classes) register before the module loads.
    explicit GridmereTestHost(std::vector<Part> parts = {}, uint16_t featureSet = 0xfffe);
    ~GridmereTestHost();
    GridmereTestHost(const GridmereTestHost&) = delete;
    GridmereTestHost& operator=(const GridmereTestHost&) = delete;

    host::PlugInHost& Host() { return m_host; }
    bool Ready() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

    // A new document, its database.
    IDataBase* NewDocument();
    // A table of the size in the database, its defaults the document's.
    UIDRef NewTable(IDataBase* db, int32_t rows, int32_t columns);
    // The same table with its grid and every store sized directly and no
    // GridIDs, no undo steps: for tests of a store or of the GridID
    // allocator on its own, which count IDs or bytes from an empty start.
    UIDRef NewTableWithoutGridIDs(IDataBase* db, int32_t rows, int32_t columns);
    // The UIDs of a table's cell list and GridID allocator.
    static UID CellList(const UIDRef& table);
    static UID Allocator(const UIDRef& table);
    // The grid of a table (its model's).
    static TableGrid& Grid(const UIDRef& table);
    // The stored bytes of an implementation after writing every change back.
    static std::vector<uint8_t> StoredBytes(IDataBase* db, UID uid, ImplementationID impl);

private:
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    std::string m_error;
};

// An area as "top,left,bottom,right", for logs of recording stand-ins.
std::string AreaText(const GridArea& area);

} // namespace gridmere::testing
