// Reads any bytes as a saved document holding tables, then edits every table
// that reads: rows and columns inserted and deleted, merges and unmerges,
// inside the grid and past its edges, each undone and redone. A damaged
// table must be refused when read; an edit must be refused or leave a grid
// that its own reader takes back, never crash.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using gridmere::IGridmere;
using gridmere::TableGrid;

// What the model keeps must read back as it is.
void CheckReadable(IGridmere* model)
{
    const TableGrid& grid = static_cast<gridmere::CGridmere*>(model)->Grid();
    std::vector<uint8_t> bytes;
    host::MemoryStream out(&bytes);
    TableGrid copy = grid;
    copy.ReadWrite(&out);
    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    TableGrid back;
    back.ReadWrite(&in);
    if (in.GetStreamState() != kStreamStateGood || !(back == grid))
        std::abort();
}

// An edit with its record undone and redone; the global error an edit
// refused with is cleared for the next.
void Edit(IGridmere* model, const std::function<void(UndoerRequest&)>& edit)
{
    SingleUndoerRequest undo;
    edit(undo);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    CheckReadable(model);
    if (std::unique_ptr<Undoer> record = undo.OrphanUndoer()) {
        record->Undo();
        CheckReadable(model);
        record->Redo();
        CheckReadable(model);
    }
}

// Each edit below makes, moves or drops whole lines, so it costs the cells
// of a line: a table read with millions of columns (a valid document) would
// spend the run's time on one edit. Such tables are read and written back,
// not edited.
constexpr int32_t kMaxEditedLine = 1 << 12;

void EditTable(IGridmere* model, uint8_t seed)
{
    const int32_t rows = model->GetRowCount(), columns = model->GetColumnCount();
    if (rows > kMaxEditedLine || columns > kMaxEditedLine)
        return;
    const int32_t r = rows > 0 ? seed % (rows + 2) - 1 : seed % 3 - 1;
    const int32_t c = columns > 0 ? (seed / 7) % (columns + 2) - 1 : seed % 2;
    const int32_t n = seed % 5 - 1;
    Edit(model, [&](UndoerRequest& u) { model->InsertRows({r, n}, seed & 1, 12.0, 0, u); });
    Edit(model, [&](UndoerRequest& u) { model->InsertColumns({c, n}, seed & 2, 30.0, 0, u); });
    Edit(model, [&](UndoerRequest& u) { model->MergeCells({r, c, r + n + 1, c + 2}, u); });
    Edit(model, [&](UndoerRequest& u) { model->UnmergeCell({r, c}, u); });
    Edit(model, [&](UndoerRequest& u) { model->MergeCells({0, 0, model->GetRowCount(), 2}, u); });
    Edit(model, [&](UndoerRequest& u) { model->DeleteRows({r, n + 1}, u); });
    Edit(model, [&](UndoerRequest& u) { model->DeleteColumns({c, n}, u); });
    Edit(model, [&](UndoerRequest& u) { model->UnmergeCell({0, 0}, u); });
    Edit(model, [&](UndoerRequest& u) { model->DeleteRows({0, model->GetRowCount() + (seed & 1)}, u); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto* host = new gridmere::testing::GridmereTestHost;
    if (!host->Ready())
        std::abort();
    std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    auto db = host::DataBase::FromBytes(host->Host().Model(), bytes, nullptr, &error);
    if (!db)
        return 0;
    const std::vector<UID> tables = db->UIDsOfClass(gridmere::kTableModelBoss);
    for (size_t i = 0; i < tables.size() && i < 16; ++i) {
        InterfacePtr<IGridmere> model(db.get(), tables[i], IGridmere::kDefaultIID);
        if (model)
            EditTable(model, uint8_t(size + i));
    }
    db->WriteBackAll();
    return 0;
}
