// The line at a position (ComposeLine.h).
#include "Required/Linwright/composer/ComposeLine.h"

#include "Required/Linwright/composer/ComposeDriver.h"
#include "Required/Linwright/composer/ComposerContext.h"
#include "Required/Linwright/elements/CompositionElement.h"
#include "Required/Linwright/hyphenation/HyphenationHook.h"
#include "Required/Linwright/linebuilder/LineBuilder.h"
#include "Required/Linwright/lines/LinePlacement.h"
#include "Required/Linwright/strategies/LineFitting.h"
#include "Required/Linwright/text/ParagraphTextAccess.h"
#include "Required/Linwright/text/TextSource.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ITextComposer.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>

namespace linwright {

namespace {

// The paragraph's set-up for one call, undone on every path.
class ParagraphSetUp {
public:
    ParagraphSetUp(ComposerContext& context, IZelUnknown* attributes, int32_t startIndex) : m_context(context)
    {
        m_context.BeginParagraph(attributes, nullptr, nullptr, 0, startIndex);
        m_context.LoadCostSettings();
    }
    ~ParagraphSetUp()
    {
        m_context.SetLinePlacer(nullptr);
        m_context.EndParagraph();
    }
    ParagraphSetUp(const ParagraphSetUp&) = delete;
    ParagraphSetUp& operator=(const ParagraphSetUp&) = delete;

private:
    ComposerContext& m_context;
};

// The single-line composer's rule: the store keeps nothing from one line to
// the next, so a record of another line never stands for this one.
class FreshStore {
public:
    explicit FreshStore(BreakRecordStore& store) : m_store(store) { m_store.Reset(); }
    ~FreshStore() { m_store.Reset(); }
    FreshStore(const FreshStore&) = delete;
    FreshStore& operator=(const FreshStore&) = delete;

private:
    BreakRecordStore& m_store;
};

// Inside a paragraph the first element of a line is never a drop cap.
class NoDropCap final : public DropCapQuery {
public:
    bool DropCap(IZelUnknown*, int16_t*, int16_t*) override { return false; }
};

InterfacePtr<ILinguisticManager> LinguisticManager()
{
    InterfacePtr<IK2ServiceRegistry> registry(gPlugInHost, IK2ServiceRegistry::kDefaultIID);
    InterfacePtr<IK2ServiceProvider> provider(registry ? registry->QueryNthServiceProvider(kLinguisticManagerService, 0)
                                                       : nullptr);
    return InterfacePtr<ILinguisticManager>(provider, ILinguisticManager::kDefaultIID);
}

} // namespace

int32_t FitLineAt(ComposerContext& context, RunMeasure& measure, ITextModel* model, int32_t startIndex,
                  const LinePlace& place, TileQuery* frame)
{
    int32_t paragraphStart = 0, paragraphEnd = 0;
    if (!model || !ParagraphAt(model, startIndex, &paragraphStart, &paragraphEnd))
        return 0;
    paragraphEnd = std::min(paragraphEnd, place.textEnd);
    if (paragraphEnd <= startIndex)
        return 0;
    StoryTextSource source(model);
    // The paragraph's attributes: the run style at its start.
    InterfacePtr<IZelUnknown> attributes;
    {
        IZelUnknown* style = nullptr;
        int32_t length = 0;
        source.ChunkAt(paragraphStart, &style, &length);
        attributes = InterfacePtr<IZelUnknown>(style);
    }
    const bool atStart = startIndex == paragraphStart;
    ParagraphSetUp setUp(context, attributes.get(), startIndex);
    FreshStore fresh(context.Store());

    // The composition's origin is the start index: the store's positions,
    // the access and the elements all count from it.
    ParagraphTextAccess access;
    access.SetUp(&source, startIndex, startIndex, paragraphEnd, TextAccessSettings{});
    InterfacePtr<ILinguisticManager> manager = LinguisticManager();
    HyphenationHook hook(manager.get());
    HyphenationSettings hyphenation;
    hyphenation.afterFirst = std::max<int16_t>(context.AfterFirst(), 1);
    hyphenation.beforeLast = std::max<int16_t>(context.BeforeLast(), 1);
    hyphenation.minWordLength = context.MinimumWordLength();
    hyphenation.mode = context.HyphenationMode();
    hook.SetUp(hyphenation);
    LineBuilderMaker maker(&access, &measure, context.HyphenationMode() ? &hook : nullptr);
    // The root counts from the start index too; a drop cap is only asked
    // for at the paragraph's start.
    NoDropCap noDropCap;
    ParagraphElement root(&access, 0, 0, &maker, atStart ? nullptr : &noDropCap);
    root.PrepareParagraph(startIndex, startIndex);

    LineParagraph paragraph;
    paragraph.leftIndent = context.LeftIndent();
    paragraph.firstLineIndent = context.FirstLineIndent();
    paragraph.rightIndent = context.RightIndent();
    LinePlacer placer(frame, paragraph);
    context.SetLinePlacer(frame ? &placer : nullptr);

    SingleLineStrategy strategy;
    strategy.Init(paragraphStart, paragraphEnd - paragraphStart, nullptr, 0, startIndex, atStart);
    DriverRun run;
    run.story = StoryIdentity{model, uint32_t(startIndex)};
    run.source = &root;
    run.startIndex = startIndex;
    run.atParagraphStart = atStart;
    run.column = place.column;
    run.y = place.y;
    const int32_t last = RunDriver(context, strategy, run);
    const auto& records = context.Store().Records();
    if (last <= 0 || size_t(last) >= records.size())
        return 0;
    // A line with no room in any frame is the host's to set (overset).
    const LineState* state = records[size_t(last)].line.get();
    if (frame && (!state || state->column < 0))
        return 0;
    return std::min<int32_t>(records[size_t(last)].position, place.textEnd - startIndex);
}

bool16 ComposeLineInStory(ComposerContext& context, IZelUnknown* lineTarget, int32_t startIndex,
                          IZelUnknown* textBoss, IZelUnknown* frameObject, int32_t japanese, int16_t vertical)
{
    context.SetCallFlags(japanese, vertical);
    RunMeasure* measure = context.LineRunMeasure();
    InterfacePtr<IComposerLineTarget> target(lineTarget, IComposerLineTarget::kDefaultIID);
    InterfacePtr<ITextModel> model(textBoss, ITextModel::kDefaultIID);
    if (japanese || vertical || !measure || !target || !model)
        return kFalse;
    target->Prepare();
    LinePlace place;
    ZelReal y = 0;
    target->GetPlace(&place.column, &y);
    place.y = double(y);
    place.textEnd = target->GetTextEnd();
    InterfacePtr<IParcelModel> parcels(frameObject, IParcelModel::kDefaultIID);
    InterfacePtr<IParcelList> list(textBoss, IParcelList::kDefaultIID);
    ParcelTileQuery query(parcels.get(), list.get());
    const int32_t span = FitLineAt(context, *measure, model.get(), startIndex, place, parcels ? &query : nullptr);
    if (span <= 0)
        return kFalse;
    target->SetLineSpan(span);
    return kTrue;
}

} // namespace linwright
