// Tables of contents over long documents: one story of 10^4 to 10^6
// paragraphs, one in ten a heading, shown from a frame on the first page
// (the rest overset: composition is the frame's, not the table's). The
// build step walks the paragraph-style runs and reads the headings only;
// the place step writes the table's story (a paragraph per heading). Both
// are reported per paragraph of the document and per entry, then as the
// ratio between sizes: a build that costs what it touches stays near 1.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 paragraphs.
#include "Platform/Host/Model/testing/BenchSupport.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ITOCStyles.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

// Measures how the cost of building and placing a table of contents grows with the length of the
// document. Measure, run through InChild, starts a host, makes a document with one framed story,
// then times two commands in turn: the build, and the place that is handed the build's result
// list. Its figures return in this struct and go to the benchmark's counters and to g_results,
// which main reads after the run to print ratios between neighbouring sizes. A result whose ok is
// false is reported as an error and never enters that map.
struct Result {
    bool ok = false;
    double buildUsPerParagraph = 0;
    double placeUsPerEntry = 0;
    int64_t entries = 0;
};
// Keyed by paragraph count. The map's ascending order is what lets main compare a size with the
// next smaller one that succeeded.
std::map<int64_t, Result> g_results;

// Makes a paragraph style through the create command, then finds its UID by looking the name up in
// the workspace's style table. The name given here is what the table entry is matched by later, so
// "Heading" must agree with the entry's styleName in Measure.
UID ParaStyle(IDataBase* db, const char* name)
{
    InterfacePtr<IStyleNameTable> table(db, GetWorkspaceUID(db), IStyleNameTable::kDefaultIID);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateParaStyleCmdBoss));
    InterfacePtr<IStyleInfo> info(cmd, IStyleInfo::kDefaultIID);
    info->SetName(ZelString(name));
    info->SetIsParagraphStyle(kTrue);
    cmd->SetItemList(UIDList(db, std::vector<UID>{GetWorkspaceUID(db)}));
    CmdUtils::ProcessCommand(cmd);
    return table->FindEntryByName(ZelString(name));
}

Result Measure(int64_t paragraphs)
{
    win32::TempFolder folder;
    // The workspace path must be in the environment before the host starts, so that the session
    // file lies in this run's temporary folder.
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    host::PlugInHost host;
    Result r;
    // Both calls answer with a text that is empty on success. Returning here leaves ok false,
    // which the benchmark reports as an error.
    if (!host::RegisterHostParts(host).empty() || !host.StartUp().empty())
        return r;
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef doc;
    files->New(&doc);
    IDataBase* db = doc.GetDataBase();
    {
        InterfacePtr<ICommand> spread(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData>(spread, INewSpreadCmdData::kDefaultIID)->Set(doc, 1, -1, ZelRect{0, 0, 600, 800}, 1, kFalse);
        CmdUtils::ProcessCommand(spread);
    }
    const UID heading = ParaStyle(db, "Heading"), body = ParaStyle(db, "Body");
    InterfacePtr<IHierarchy> root(db, db->GetRootUID(), IHierarchy::kDefaultIID);
    InterfacePtr<ICommand> frame(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData>(frame, INewPageItemCmdData::kDefaultIID)
        ->Set(db, kSplineItemBoss, 0, root->GetChildUID(0), std::vector<ZelPoint>{ZelPoint{36, 36}, ZelPoint{564, 764}});
    // An invalid UID with text content asks for a frame without naming existing content. The story
    // the test fills is then reached from the new item: its content UID is the text frame, and the
    // text frame knows its story.
    InterfacePtr<IPageItemContentData>(frame, IPageItemContentData::kDefaultIID)->Set(UIDRef(db, kInvalidUID), IPageItemContentData::kTextContent);
    if (CmdUtils::ProcessCommand(frame) != 0)
        return r;
    InterfacePtr<IGraphicFrameData> graphic(db, (*frame->GetItemList())[0], IGraphicFrameData::kDefaultIID);
    const UID story = InterfacePtr<ITextFrame>(db, graphic->GetContentUID(), ITextFrame::kDefaultIID)->GetStoryUID();
    {
        db->BeginTransaction("Text");
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        InterfacePtr<IAttributeStrand> styles(static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
        // The whole text is gathered first and inserted with one call, so the document is not
        // edited once per paragraph. Offsets noted in heads stay right because the insertion is at
        // index 0.
        std::u16string text;
        std::vector<std::pair<int32_t, int32_t>> heads;
        for (int64_t i = 0; i < paragraphs; ++i) {
            const int32_t at = int32_t(text.size());
            const std::string line = (i % 10 == 0 ? "Heading " : "Body text of paragraph ") + std::to_string(i);
            text.append(line.begin(), line.end());
            text += u'\r';
            // A heading is noted with its start and its length including the paragraph end.
            // Paragraph 0, "Heading 0" and its end, gives (0, 10); nine body paragraphs of 25
            // characters follow, so paragraph 10 gives (235, 11).
            if (i % 10 == 0)
                heads.emplace_back(at, int32_t(text.size()) - at);
        }
        (void)model->Insert(0, WideString(text));
        (void)styles->ApplyStyle(0, model->GetPrimaryStoryThreadSpan(), body);
        // Headings are styled after the body style has covered the whole story. In the other order
        // the body style would overwrite them and the build would find no entries.
        for (const auto& [at, length] : heads)
            (void)styles->ApplyStyle(at, length, heading);
        db->EndTransaction();
        // Composition is done here, before the clock starts, as it belongs to the setup and not to
        // the build.
        InterfacePtr<IFrameList>(db, story, IFrameList::kDefaultIID)->Recompose();
    }
    TOCStyleSettings s;
    s.name = ZelString("Headings");
    s.title = ZelString("Contents");
    TOCEntry e;
    e.styleName = ZelString("Heading");
    // One entry, matched by style name. The other settings of the entry keep their defaults.
    s.entries = {e};

    InterfacePtr<ICommand> build(CmdUtils::CreateCommand(kBuildTOCCmdBoss));
    InterfacePtr<ITOCStyleCmdData> data(build, ITOCStyleCmdData::kDefaultIID);
    data->SetTarget(doc);
    data->SetSettings(s);
    const auto t0 = benchsupport::Clock::now();
    const int32_t built = CmdUtils::ProcessCommand(build);
    const auto t1 = benchsupport::Clock::now();
    InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlaceTOCCmdBoss));
    InterfacePtr<ITOCStyleCmdData> placed(place, ITOCStyleCmdData::kDefaultIID);
    placed->SetTarget(doc);
    // The invalid story UID tells the place step that there is no table to replace, so the time
    // measured includes making a new frame. This hand-over lies between t1 and t2 and is counted
    // in neither step.
    placed->SetResult(kInvalidUID, data->GetResultList());
    const auto t2 = benchsupport::Clock::now();
    const int32_t put = CmdUtils::ProcessCommand(place);
    const auto t3 = benchsupport::Clock::now();
    // The title is a paragraph of the result list but not an entry, hence the one taken off.
    r.entries = int64_t(data->GetResultList().size()) - 1;
    // Paragraph 0 is a heading, so the count is rounded up: 1,000 paragraphs give 100 headings and
    // 1,001 give 101.
    r.ok = built == 0 && put == 0 && r.entries == (paragraphs + 9) / 10;
    r.buildUsPerParagraph = benchsupport::Seconds(t0, t1) * 1e6 / double(paragraphs);
    // The divisor is held at 1 or more, since entries can be 0 or even -1 when the build fails.
    r.placeUsPerEntry = benchsupport::Seconds(t2, t3) * 1e6 / double(std::max<int64_t>(1, r.entries));
    build = {};
    data = {};
    place = {};
    placed = {};
    files->Close(doc, 0, kFalse, kTrue);
    files = {};
    host.ShutDown();
    unsetenv("VELTRANE_WORKSPACE");
    return r;
}

void BM_TOCBuild(benchmark::State& state)
{
    Result r;
    // The time the benchmark itself reports covers the whole of Measure, with the host's start and
    // the making of the document. The two counters hold the times of the steps alone.
    for (auto _ : state)
        r = benchsupport::InChild<Result>([&] { return Measure(state.range(0)); });
    if (!r.ok) {
        state.SkipWithError("the table was not built");
        return;
    }
    g_results[state.range(0)] = r;
    state.counters["build_us_per_paragraph"] = r.buildUsPerParagraph;
    state.counters["place_us_per_entry"] = r.placeUsPerEntry;
    state.counters["entries"] = double(r.entries);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t n : benchsupport::Sizes())
        b->Arg(n);
    // One iteration is enough for a size, as Measure makes a fresh document and reports times
    // already divided by the work done.
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_TOCBuild)->Apply(Sizes);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Result* previous = nullptr;
    int64_t previousSize = 0;
    for (const auto& [size, r] : g_results) {
        // The smallest size has nothing to be compared with and prints no line. With a build of
        // 2.0 us per paragraph at one size and 2.2 at the next, the line shows x1.10.
        if (previous)
            std::printf("%lld over %lld paragraphs: build per paragraph x%.2f, place per entry x%.2f\n", (long long)size,
                        (long long)previousSize, r.buildUsPerParagraph / previous->buildUsPerParagraph,
                        r.placeUsPerEntry / previous->placeUsPerEntry);
        // The pointer stays good across steps because it refers to an element of the map, which is
        // not changed in this loop.
        previous = &r;
        previousSize = size;
    }
    return 0;
}
