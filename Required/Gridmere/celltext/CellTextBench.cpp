// What one cell-text edit costs as the table grows: tables of 10^4, 10^5
// and 10^6 cells (100 columns) anchored in a story, every cell with its
// text thread, made once per size. Each iteration makes one edit and puts
// it back (so the table keeps its size): a cell's text set and cleared, a
// row inserted in the middle and its record undone, two cells merged and
// undone, a row deleted and undone. An edit that costs what it touches
// (its row's 100 cells, a log of the threads) takes about as long at every
// size.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 10^3 and 10^4 cells.
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextModel.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/grid/ITableStoryThread.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace gridmere {
namespace {

constexpr int32_t kColumns = 100;
constexpr ClassID kAnchorItemBoss{0xfe70};
constexpr ImplementationID kAnchorItemImpl{0xfe70};

class CAnchorItem final : public COwnedItem {
public:
    explicit CAnchorItem(IZelUnknown* boss) : COwnedItem(boss) {}
};

std::string RegisterAnchorItem(host::HostRegistrar& r)
{
    r.Implementation<CAnchorItem>(kAnchorItemImpl);
    return r.Class(kAnchorItemBoss, kInvalidClass, {{IOwnedItem::kDefaultIID.Get(), kAnchorItemImpl.Get()}});
}

testing::GridmereTestHost& Host()
{
    static auto* host = new testing::GridmereTestHost({RegisterAnchorItem});
    return *host;
}

// A table of `cells` cells in a story of its own, every cell with text.
UIDRef TableOf(int64_t cells)
{
    static std::map<int64_t, UIDRef> tables;
    if (auto it = tables.find(cells); it != tables.end())
        return it->second;
    testing::GridmereTestHost& host = Host();
    IDataBase* db = host.NewDocument();
    const int32_t rows = int32_t(cells / kColumns);
    const UIDRef story(db, host::NewStory(db));
    InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(std::u16string(1, char16_t(0x16)) + std::u16string(size_t(rows - 1), char16_t(0x17))));
    const UIDRef table = host.NewTable(db, rows, kColumns);
    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    const UID store = db->NewUID(kTextCellStoryThreadBoss);
    InterfacePtr<ITableStoryThread>(db, store, ITableStoryThread::kDefaultIID)->SetTable(table.GetUID());
    commands->AddCellContentStore(kTextCellStoryThreadBoss, UIDRef(db, store));
    AttributeBossList type;
    ApplyNewTableAttr<ITableAttrCellType>(type, kCellDefaultCellTypeAttrBoss, kTextCellStoryThreadBoss);
    commands->ApplyTableAttributes(&type);
    const UID item = db->NewUID(kAnchorItemBoss);
    InterfacePtr<IOwnedItemStrand>(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)))
        ->AnchorItem(0, item);
    InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
    link->Attach(story.GetUID());
    link->SetOwnedItem(item);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    InterfacePtr<ITableCellText> text(InterfacePtr<IZelUnknown>(grid->QueryTextCellStore()), ITableCellText::kDefaultIID);
    text->CellsAdded(grid->GetTotalArea(), ITableCellText::kContentsAndText, ITableCellText::kNoNeighbour,
                     UndoerRequest::kNotRequired);
    return tables[cells] = table;
}

InterfacePtr<ITableCellText> TextOf(IGridmere* grid)
{
    return InterfacePtr<ITableCellText>(InterfacePtr<IZelUnknown>(grid->QueryTextCellStore()),
                                        ITableCellText::kDefaultIID);
}

void SetAndClearCellText(benchmark::State& state)
{
    InterfacePtr<IGridmere> grid(TableOf(state.range(0)), IGridmere::kDefaultIID);
    InterfacePtr<ITableCellText> text = TextOf(grid);
    const GridAddress at{grid->GetRowCount() / 2, kColumns / 2};
    for (auto _ : state) {
        text->SetCellText(at, WideString(u"word"), 1);
        text->SetCellText(at, WideString(), 1);
    }
}

template <class Edit>
void EditAndUndo(benchmark::State& state, Edit edit)
{
    InterfacePtr<IGridmere> grid(TableOf(state.range(0)), IGridmere::kDefaultIID);
    for (auto _ : state) {
        SingleUndoerRequest request;
        edit(*grid, request);
        request.OrphanUndoer()->Undo();
    }
}

void InsertRowInTheMiddle(benchmark::State& state)
{
    EditAndUndo(state, [](IGridmere& g, UndoerRequest& u) { g.InsertRows({g.GetRowCount() / 2, 1}, kFalse, 0.0, 0, u); });
}

void MergeTwoCells(benchmark::State& state)
{
    EditAndUndo(state, [](IGridmere& g, UndoerRequest& u) {
        const int32_t r = g.GetRowCount() / 2;
        g.MergeCells({r, 10, r + 1, 12}, u);
    });
}

void DeleteRowInTheMiddle(benchmark::State& state)
{
    EditAndUndo(state, [](IGridmere& g, UndoerRequest& u) { g.DeleteRows({g.GetRowCount() / 2, 1}, u); });
}

void Sizes(benchmark::internal::Benchmark* b)
{
    if (std::getenv("VELTRANE_BENCH_SMOKE")) {
        b->Arg(1000)->Arg(10000);
        return;
    }
    b->Arg(10000)->Arg(100000)->Arg(1000000);
}

BENCHMARK(SetAndClearCellText)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(InsertRowInTheMiddle)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(MergeTwoCells)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeleteRowInTheMiddle)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gridmere
