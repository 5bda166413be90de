// A pick-up applied to 1,000 selected frames, in a document of n items (100
// on each spread), beside the same attributes applied to them by the
// attribute command directly; each undone after it. The click finds the
// source on top of its spread and makes one step of the one command, so it
// costs what that command changes; the step holds the 1,000 items'
// attributes, not the document.
#include "Plug-ins/Layout/Colorsip/ColorsipIDs.h"
#include "Plug-ins/Layout/Colorsip/ColorsipTool.h"
#include "Plug-ins/Layout/Colorsip/testing/ColorsipSteps.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/testing/HostDocument.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/IWindow.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ActionsPart.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// Times the pick-up tool against the plain command for the same change, once for frames and once
// for text. Run and RunText each build a document, set up a source and a target, open the layout
// view with the tool and define one step as a lambda. That lambda takes either the mouse path or
// the command path, and TimeSteps measures it and returns the size of the undo step. The functions
// at the end register the pairs over growing documents. Setup stays outside the timed step, so the
// difference between a pair is the tool's own cost.
constexpr int32_t kSelectedItems = 1000;

// Which path the timed step takes: the tool driven by mouse events, or the command run directly.
enum class Way { kPickUp, kCommand };

// The look that the source frame gets and that the command path applies: a red fill and a stroke
// weight of 4. Both paths therefore change the same attributes.
AttributeBossList SourceLook(IDataBase* db)
{
    Utils<ISwatchListUtils> lists;
    // The fill refers to the swatch by UID, so the list is meaningful only in the database passed
    // in.
    const UID red = lists->CreateColorSwatch(db, ZelString("Red"), kProcessColor, kColorSpaceKindRGB, {1, 0, 0});
    AttributeBossList list;
    InterfacePtr<ISwatchReference> fill(static_cast<ISwatchReference*>(CreateObject(kFillColorAttrBoss, ISwatchReference::kDefaultIID)));
    fill->SetReferenceUID(red);
    list.ApplyAttribute(fill);
    InterfacePtr<IGraphicAttrRealNumber> weight(
        static_cast<IGraphicAttrRealNumber*>(CreateObject(kStrokeWeightAttrBoss, IGraphicAttrRealNumber::kDefaultIID)));
    weight->Set(4.0);
    list.ApplyAttribute(weight);
    return list;
}

// The document's layout window on the spread with the pick-up tool chosen,
// its engine and pick-up sample; the window closed when it goes.
struct ToolView {
    // The layout has to be open and the tool active before the engine and sample are fetched, as
    // the clicks are sent to this view and handled by the active tool.
    ToolView(host::fixtures::HostDocument& d, IDataBase* db, UID spread) : doc(d), tools(CTool::ApplicationManager())
    {
        doc.OpenLayout(db, spread);
        view = doc.m_view;
        tools->SetActiveTool(kColorsipToolBoss);
        tool = InterfacePtr<ITool>(tools->QueryTool(kColorsipToolBoss));
        engine = InterfacePtr<IColorsipTransfer>(tool, IID_ICOLORSIPTRANSFER);
        // Stays null if the tool has no transfer engine; RunText checks for that before it
        // measures.
        pickup = InterfacePtr<IColorsipSampleKind>(engine ? engine->QueryPickupSample() : nullptr);
    }
    ~ToolView()
    {
        // The references are let go before the layout closes, innermost first, so none of them
        // outlives the window. Left to the members' own destruction they would be released after
        // CloseLayout.
        pickup = {};
        engine = {};
        tool = {};
        tools = {};
        view = nullptr;
        doc.CloseLayout();
    }
    host::fixtures::HostDocument& doc;
    InterfacePtr<IToolManager> tools;
    ILayoutView* view = nullptr;
    InterfacePtr<ITool> tool;
    InterfacePtr<IColorsipTransfer> engine;
    InterfacePtr<IColorsipSampleKind> pickup;
};

using colorsip::testing::TimeSteps;

// Frame benchmark: n filler items surround a fixed selection of 1,000 frames, so a time that grows
// with n would show a cost that depends on the document.
void Run(benchmark::State& state, Way way)
{
    // If the variable is set at all, even to nothing, the run uses 1,000 items whatever range was
    // registered, for a quick check that the benchmark works.
    const bool smoke = std::getenv("VELTRANE_BENCH_SMOKE") != nullptr;
    const int64_t n = smoke ? 1000 : state.range(0);
    host::fixtures::HostDocument d(host::fixtures::HostSetUp{{}, {COLORSIP_MODULE}, nullptr});
    if (!d.Error().empty()) {
        // SkipWithError only marks the run as failed; the return is what stops the function.
        state.SkipWithError(d.Error().c_str());
        return;
    }
    {
        // The inner block ends before d does, so the interface pointers and lists into the
        // database are gone when the document closes.
        IDataBase* db = d.m_db;
        d.FillWithItems(n);
        // 1,000 small frames on a spread of their own, selected, and the
        // source on top of them.
        const UID spread = d.NewPageSpread();
        UIDList selected(db);
        for (int32_t i = 0; i < kSelectedItems; ++i) {
            // Rows of 40 frames, 8 wide on a step of 10, so they never touch. Frame 41 lies at x
            // 110, y 310; the last, 999, at x 490, y 540.
            const double x = 100 + (i % 40) * 10, y = 300 + (i / 40) * 10;
            selected.Append(host::NewFrame(db, spread, ZelRect{x, y, x + 8, y + 8}));
        }
        // Ends at y 200, above the first row at 300, so a click on the source cannot hit a
        // selected frame.
        const UID source = host::NewFrame(db, spread, ZelRect{100, 100, 200, 200});
        const AttributeBossList look = SourceLook(db);
        InterfacePtr<IGraphicAttributeList>(db, source, IGraphicAttributeList::kDefaultIID)->ApplyAttributes(look);
        // The selection has to be in place before the click, since the tool applies what it picks
        // up to the selected items.
        InterfacePtr<ISelectionManager>(d.m_host.ApplicationObject(), ISelectionManager::kDefaultIID)->SelectItems(selected);
        {
            ToolView tv(d, db, spread);
            // The middle of the source, converted to window coordinates because the mouse events
            // are sent to the view.
            const ZelPoint click = tv.view->GetPasteboardToDevice().Transform({150, 150});
            const auto once = [&] {
                if (way == Way::kPickUp) {
                    // Empties the sample left by the previous pass, so each click picks up from
                    // the source again and does not apply what is already loaded.
                    tv.engine->Clear(tv.pickup);
                    // The same point twice makes a press and release without movement, that is, a
                    // click.
                    vistrel::DragAlong(tv.view, {click, click});
                    return;
                }
                InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyGraphicAttrCmdBoss));
                InterfacePtr<IApplyGraphicAttrCmdData> data(cmd, IApplyGraphicAttrCmdData::kDefaultIID);
                data->SetKeepOtherAttributes();
                data->SetApplyToItems();
                data->SetNotifyTargets();
                // Passed by address; look is declared outside the lambda and so outlives each
                // command.
                data->SetAttributeList(&look);
                cmd->SetItemList(selected);
                CmdUtils::ProcessCommand(cmd);
            };
            const size_t stepBytes = TimeSteps(state, once);
            // The item count reported is the filler count n; the 1,000 selected frames and the
            // source come on top of it.
            state.counters["items"] = static_cast<double>(n);
            state.counters["undo_step_bytes"] = static_cast<double>(stepBytes);
        }
    }
}

// Text attributes picked from one story and dragged over the first line of
// a story of n characters (paragraphs of 100), beside the same attributes
// applied over that range by the text attribute command directly; each
// undone after it. Both cost the range and the lines it lies in, not the
// story. The styled run picks up a character and a paragraph style with the
// attributes, which go over the range and its paragraph.
constexpr int32_t kParagraph = 100;

// Makes a frame, turns it into a text frame and fills its story with paragraphs of 100 characters.
// Returns an invalid UID if no story can be reached.
UID TextFrame(IDataBase* db, UID spread, const ZelRect& bounds, int64_t length)
{
    const UID frame = host::NewFrame(db, spread, bounds);
    InterfacePtr<ICommand> content(CmdUtils::CreateCommand(kTextFrameContentCmdBoss));
    content->SetItemList(UIDList(db, {frame}));
    CmdUtils::ProcessCommand(content);
    // Fetched after the command, which is what gives the frame its text content; the path runs
    // from the frame to its content and from there to the story.
    InterfacePtr<IGraphicFrameData> data(db, frame, IGraphicFrameData::kDefaultIID);
    InterfacePtr<ITextFrame> text(db, data ? data->GetContentUID() : kInvalidUID, ITextFrame::kDefaultIID);
    InterfacePtr<ITextModel> model(db, text ? text->GetStoryUID() : kInvalidUID, ITextModel::kDefaultIID);
    if (!model)
        return kInvalidUID;
    WideString paragraph;
    // 99 characters in the pattern of seven letters and a space, "abcdefg ", which gives the
    // composer places to break lines. The paragraph end makes it 100.
    for (int32_t i = 0; i + 1 < kParagraph; ++i)
        paragraph.Append(char16_t(i % 8 == 7 ? u' ' : u'a' + i % 8));
    paragraph.Append(kParagraphEnd);
    WideString all;
    // Whole paragraphs only: a length of 250 would give 200 characters. The lengths used here are
    // multiples of 100.
    for (int64_t i = 0; i < length / kParagraph; ++i)
        all.Append(paragraph.Get());
    // Inserted in one call, so building a long story does not take one change per paragraph.
    model->Insert(0, all);
    // Composes the lines now, so the later lookups of text positions have lines to work on and
    // this work stays out of the timing.
    InterfacePtr<IFrameList>(db, text->GetStoryUID(), IFrameList::kDefaultIID)->Recompose();
    return frame;
}

// Text benchmark: a source of one paragraph and a target story of n characters. With styled set,
// the source also carries a paragraph and a character style.
void RunText(benchmark::State& state, Way way, bool styled = false)
{
    const bool smoke = std::getenv("VELTRANE_BENCH_SMOKE") != nullptr;
    const int64_t n = smoke ? 1000 : state.range(0);
    host::fixtures::HostDocument d(host::fixtures::HostSetUp{{}, {COLORSIP_MODULE}, nullptr});
    if (!d.Error().empty()) {
        state.SkipWithError(d.Error().c_str());
        return;
    }
    IDataBase* db = d.m_db;
    const UID spread = d.NewPageSpread();
    const UID source = TextFrame(db, spread, ZelRect{100, 100, 500, 200}, kParagraph);
    const UID target = TextFrame(db, spread, ZelRect{100, 300, 500, 400}, n);
    InterfacePtr<IGraphicFrameData> content(db, target, IGraphicFrameData::kDefaultIID);
    InterfacePtr<ITextFrame> targetText(db, content ? content->GetContentUID() : kInvalidUID, ITextFrame::kDefaultIID);
    InterfacePtr<ITextModel> model(db, targetText ? targetText->GetStoryUID() : kInvalidUID, ITextModel::kDefaultIID);
    // The source is tested by its UID and the target by its model, since the target's model is
    // used again by the command path.
    if (source == kInvalidUID || !model) {
        state.SkipWithError("no text");
        return;
    }
    // The source's text set larger, through a step of its own.
    AttributeBossList look;
    // A point size of 14 is the one attribute in look. It is set on the source here and applied to
    // the target by the command path.
    InterfacePtr<IZelUnknown> size(CreateObject(kTextAttrPointSizeBoss, IID_IZELUNKNOWN));
    InterfacePtr<ITextAttrRealNumber>(size, ITextAttrRealNumber::kDefaultIID)->Set(14);
    look.ApplyAttribute(size);
    {
        InterfacePtr<IGraphicFrameData> from(db, source, IGraphicFrameData::kDefaultIID);
        InterfacePtr<ITextFrame> fromText(db, from->GetContentUID(), ITextFrame::kDefaultIID);
        InterfacePtr<ITextModel> fromModel(db, fromText->GetStoryUID(), ITextModel::kDefaultIID);
        Utils<ITextAttrUtils> utils;
        // Covers the paragraph's 99 characters and leaves out its paragraph end.
        InterfacePtr<ICommand> cmd(utils->MakeApplyAttributesCmd(fromModel, 0, kParagraph - 1, 0, 0));
        InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttributes(&look);
        CmdUtils::ProcessCommand(cmd);
        const UID workspace = InterfacePtr<IDocument>(db, db->GetRootUID(), IDocument::kDefaultIID)->GetDocWorkSpace();
        // Makes and applies the paragraph style first, then the character style. The unstyled
        // benchmarks leave on the first pass.
        for (const bool paragraph : {true, false}) {
            if (!styled)
                break;
            InterfacePtr<ICommand> make(
                CmdUtils::CreateCommand(paragraph ? kCreateParaStyleCmdBoss : kCreateCharStyleCmdBoss));
            InterfacePtr<IStyleInfo>(make, IStyleInfo::kDefaultIID)->SetName(ZelString(paragraph ? "Body" : "Note"));
            make->SetItemList(UIDList(db, {workspace}));
            CmdUtils::ProcessCommand(make);
            // Both tables are on the workspace under the same interface type; the ID decides
            // whether paragraph or character styles are searched.
            InterfacePtr<IStyleNameTable> table(
                db, workspace, paragraph ? IStyleNameTable::kDefaultIID : IID_ICHARSTYLENAMETABLE);
            InterfacePtr<ICommand> give(utils->MakeApplyAttributesCmd(fromModel, 0, kParagraph - 1, 0, 0));
            // The style was just created under this name, so the lookup gives the UID that the
            // command sets on the range.
            InterfacePtr<IAttributeListData>(give, IAttributeListData::kDefaultIID)
                ->SetStyle(table->FindEntryByName(ZelString(paragraph ? "Body" : "Note")));
            CmdUtils::ProcessCommand(give);
        }
    }
    // The tool's window goes before the document closes.
    const auto measure = [&] {
        // Opened after both stories are composed and destroyed when the lambda returns, also on
        // the early return below.
        ToolView tv(d, db, spread);
        const ZelMatrix toWindow = tv.view->GetPasteboardToDevice();
        // A click just inside the source frame, on its first line, loads the sample once for all
        // timed passes.
        vistrel::DragAlong(tv.view, {toWindow.Transform({102, 106}), toWindow.Transform({102, 106})});
        // Without a loaded text sample the later drags would not apply text attributes and the
        // times would mean nothing, so the run is marked as failed.
        if (!tv.pickup || tv.pickup->GetKind() != kColorsipText) {
            state.SkipWithError("no pick-up");
            return;
        }
        // A drag over most of the target's first line.
        const ZelPoint from{102, 306}, to{420, 306};
        // Asks the engine which characters lie under the two ends of the drag, so the command path
        // covers the range the mouse path is meant to cover.
        const int32_t start = tv.engine->TextIndexAt(UIDRef(db, target), from);
        const int32_t end = tv.engine->TextIndexAt(UIDRef(db, target), to);
        const auto once = [&] {
            if (way == Way::kPickUp) {
                // The sample is not cleared between passes, unlike in Run: it was loaded before
                // timing, and each pass only applies it.
                vistrel::DragAlong(tv.view, {toWindow.Transform(from), toWindow.Transform(to)});
                return;
            }
            Utils<ITextAttrUtils> utils;
            // Takes a start and a length, hence end - start.
            InterfacePtr<ICommand> cmd(utils->MakeApplyAttributesCmd(model, start, end - start, 0, 0));
            InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttributes(&look);
            CmdUtils::ProcessCommand(cmd);
        };
        const size_t stepBytes = TimeSteps(state, once);
        state.counters["characters"] = static_cast<double>(n);
        // Reported so the pairs can be compared: the range should stay the same while the story
        // grows.
        state.counters["range"] = static_cast<double>(end - start);
        state.counters["undo_step_bytes"] = static_cast<double>(stepBytes);
    };
    measure();
}

// This pair shares Run, so the two differ only in the timed step.
void BM_PickUpOntoSelection(benchmark::State& state) { Run(state, Way::kPickUp); }
void BM_ApplyCommand(benchmark::State& state) { Run(state, Way::kCommand); }
// The range runs by tens: 10,000, 100,000 and 1,000,000 items.
BENCHMARK(BM_PickUpOntoSelection)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyCommand)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
void BM_TextPickUpOverRange(benchmark::State& state) { RunText(state, Way::kPickUp); }
void BM_TextAttributeCommand(benchmark::State& state) { RunText(state, Way::kCommand); }
// Here the same range counts characters in the target story, not items.
BENCHMARK(BM_TextPickUpOverRange)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextAttributeCommand)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
// Timed for the tool alone; the plain text pick-up above is the one to compare it with to see what
// the two styles add.
void BM_TextStylesPickUpOverRange(benchmark::State& state) { RunText(state, Way::kPickUp, true); }
BENCHMARK(BM_TextStylesPickUpOverRange)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

} // namespace
