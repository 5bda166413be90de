// The "Hyperlinks" palette at document size: one hyperlink added (one row
// inserted, every other row only compared) and one renamed, beside
// recreating every row (the palette hidden and shown again), for 10^4 and
// 10^5 hyperlinks; a page destination's zoom changed, and a destination no
// hyperlink uses deleted (its users found through the model's index) and
// the deletion undone, up to 10^6 hyperlinks. One document of each size is
// made once and kept.
#include "Plug-ins/Layout/Threadbeam/ThreadbeamIDs.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/testing/HostDocument.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHyperlinkModel.h"
#include "Platform/Public/IIndexHyperlinks.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/PalettePanels.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Owns a host, a document and its open palette, and offers each measured change as one command on
// items chosen at set-up. The methods use the stored UIDs unchecked, so the constructor has to
// fill them all. Changes stay in the document, so a caller that adds or deletes something has to
// undo it before the next call.
struct Fixture : host::fixtures::HostDocument {
    explicit Fixture(int64_t links) : HostDocument(host::fixtures::HostSetUp{{}, {THREADBEAM_MODULE}, nullptr})
    {
        IDataBase* db = m_db;
        spread = NewPageSpread();
        OpenLayout(db, spread);
        const UID workspace = InterfacePtr<IDocument>(m_doc, IDocument::kDefaultIID)->GetDocWorkSpace();
        InterfacePtr<IDocHyperlinks> model(db, workspace, IDocHyperlinks::kDefaultIID);
        db->BeginTransaction("Hyperlinks");
        story = host::NewStory(db);
        // Hyperlink i covers the single character [i, i + 1). For 10000 links the story gets 10002
        // characters: 0 to 9999 carry hyperlinks and 10000 is covered by the spare source below.
        InterfacePtr<ITextModel>(db, story, ITextModel::kDefaultIID)->Insert(0, WideString(std::u16string(size_t(links) + 2, u'x')));
        destination = model->NewURLDestination(WideString(u"site"), ZelString("https://example.test/"));
        for (int64_t i = 0; i < links; ++i) {
            const UID source = model->NewTextSource(WideString(), story, int32_t(i), int32_t(i) + 1);
            // Assigned again on each pass, so after the loop it holds the hyperlink made last,
            // L9999 for 10000 links. That is the one Rename changes.
            first = model->NewHyperlink(WideString(ZelString("L" + std::to_string(i))), source, destination, {});
        }
        // This source gets no hyperlink here; NewHyperlink gives it one, and the undo frees it for
        // the next iteration.
        source = model->NewTextSource(WideString(), story, int32_t(links), int32_t(links) + 1);
        page = InterfacePtr<IPageList>(m_doc, IPageList::kDefaultIID)->GetNthPageUID(0);
        pageDestination = model->NewPageDestination(WideString(u"top"), {page, 0, 1.0});
        unused = model->NewURLDestination(WideString(u"unused"), ZelString("https://example.test/unused"));
        db->EndTransaction();
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        InterfacePtr<IActionManager> actions(app, IActionManager::kDefaultIID);
        // The palette is opened only after the transaction has ended, so its first rows are made
        // from the complete document, outside any measured time.
        actions->PerformAction(kHyperlinksPaletteActionID);
        palette = InterfacePtr<IControlView>(Utils<IPaletteUtils>()->QueryPalette(kHyperlinkPaletteWidgetID));
    }
    ~Fixture()
    {
        // A derived destructor runs before its base's, so the palette is hidden and released while
        // the host still exists.
        Utils<IPaletteUtils>()->HidePalette(palette);
        palette = {};
    }
    void NewHyperlink()
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewHyperlinkCmdBoss));
        InterfacePtr<IHyperlinkCmdData>(cmd, IHyperlinkCmdData::kDefaultIID)
            ->SetDestinationAndName(UIDRef(m_db, destination), WideString(u"new"));
        cmd->SetItemList(UIDList(m_db, {source}));
        (void)Utils<ICmdUtils>()->ProcessCommand(cmd);
    }
    void Rename(const char* name)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kChangeHyperlinksCmdBoss));
        InterfacePtr<IHyperlinkCmdData>(cmd, IHyperlinkCmdData::kDefaultIID)->SetName(WideString(ZelString(name)));
        cmd->SetItemList(UIDList(m_db, {first}));
        (void)Utils<ICmdUtils>()->ProcessCommand(cmd);
    }

    // The command carries the page, the zoom kind and the factor together. Page and factor repeat
    // the values given at set-up, so only the kind differs.
    void Zoom(int32_t kind)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kChangePageDestinationCmdBoss));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_db, page));
        InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(kind);
        InterfacePtr<IRealData>(cmd, IRealData::kDefaultIID)->Set(1.0);
        cmd->SetItemList(UIDList(m_db, {pageDestination}));
        (void)Utils<ICmdUtils>()->ProcessCommand(cmd);
    }
    void DeleteUnused()
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kDeleteDestinationsCmdBoss));
        cmd->SetItemList(UIDList(m_db, {unused}));
        (void)Utils<ICmdUtils>()->ProcessCommand(cmd);
    }

    UID spread = kInvalidUID, story = kInvalidUID, destination = kInvalidUID, source = kInvalidUID, first = kInvalidUID;
    UID page = kInvalidUID, pageDestination = kInvalidUID, unused = kInvalidUID;
    InterfacePtr<IControlView> palette;
};

// Keeps one document at a time, the one last asked for: sizes 10000, 100000, 10000 build three.
// Asking for another size destroys the current fixture, so a reference returned earlier must not
// be used after that.
Fixture& DocumentOf(int64_t links)
{
    static std::unique_ptr<Fixture> kept;
    static int64_t size = 0;
    if (!kept || size != links) {
        // Destroys the old fixture first; make_unique alone would build the new host and document
        // while the old ones were still alive.
        kept.reset();
        kept = std::make_unique<Fixture>(links);
        size = links;
    }
    return *kept;
}

void BM_NewHyperlink(benchmark::State& state)
{
    Fixture& f = DocumentOf(state.range(0));
    for (auto _ : state) {
        f.NewHyperlink();
        // The undo is left out of the time, but it has to happen: the next iteration uses the same
        // source again.
        state.PauseTiming();
        (void)Utils<ICmdUtils>()->Undo(); // back to the size measured
        state.ResumeTiming();
    }
    // An item is one command here, not one row, so the reported rate can be compared between
    // document sizes.
    state.SetItemsProcessed(state.iterations());
}

// The name alternates, Odd for i = 1 and Even for i = 2, so successive commands in a run never
// carry the same name.
void BM_RenameHyperlink(benchmark::State& state)
{
    Fixture& f = DocumentOf(state.range(0));
    int i = 0;
    for (auto _ : state)
        f.Rename(++i % 2 ? "Odd" : "Even");
    state.SetItemsProcessed(state.iterations());
}

// One iteration times the hiding and the showing together. It ends with the palette shown, the
// state in which the constructor left it.
void BM_RecreateEveryRow(benchmark::State& state)
{
    Fixture& f = DocumentOf(state.range(0));
    for (auto _ : state) {
        Utils<IPaletteUtils>()->HidePalette(f.palette);
        Utils<IPaletteUtils>()->ShowPalette(f.palette);
    }
    state.SetItemsProcessed(state.iterations());
}

// The kind alternates between 2 and 3, so successive commands in a run always differ and the
// document keeps its size without an undo.
void BM_ChangePageDestination(benchmark::State& state)
{
    Fixture& f = DocumentOf(state.range(0));
    int i = 0;
    for (auto _ : state)
        f.Zoom(++i % 2 ? 2 : 3);
    state.SetItemsProcessed(state.iterations());
}

void BM_DeleteDestination(benchmark::State& state)
{
    Fixture& f = DocumentOf(state.range(0));
    // The model's index of who uses a destination is built by one walk at
    // its first question, as when the document has been read.
    f.DeleteUnused();
    (void)Utils<ICmdUtils>()->Undo();
    for (auto _ : state) {
        // Each pass deletes the same UID, so it relies on the undo below to bring that destination
        // back.
        f.DeleteUnused();
        state.PauseTiming();
        (void)Utils<ICmdUtils>()->Undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

// The library may call a function several times while it settles the iteration count, and those
// calls share one document. In the order registered here neighbouring runs differ in size, so each
// run builds its own.
BENCHMARK(BM_NewHyperlink)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameHyperlink)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecreateEveryRow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangePageDestination)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteDestination)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main with the library's flags; a filter for BM_DeleteDestination, for instance, builds
// only that benchmark's three documents.
BENCHMARK_MAIN();
