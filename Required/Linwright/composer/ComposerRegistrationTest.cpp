// The four composers with the module loaded: found under the composer
// service with their names in English and German, one default under the
// Japanese feature set and another under the Roman one, one shared context
// whatever order composers come and go in, and stories composed through the
// host's recomposer with Linwright in force in the lines of its single-line
// strategy over the module's own run measure.
#include "Required/Linwright/LinwrightIDs.h"
#include "Required/Linwright/composer/ComposeLine.h"
#include "Required/Linwright/composer/ComposerContext.h"
#include "Required/Linwright/measure/HostRunValues.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextComposer.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace linwright::test {
namespace {

struct Expected {
    ClassID cls;
    const char* english;
    const char* german;
};
const Expected kComposers[] = {
    {kSingleLineComposerBoss, "Veltrane Single-line Composer", "Veltrane Einzeilensetzer"},
    {kParagraphComposerBoss, "Veltrane Paragraph Composer", "Veltrane Absatzsetzer"},
    {kJapaneseParagraphComposerBoss, "Veltrane Japanese Paragraph Composer", "Veltrane Japanischer Absatzsetzer"},
    {kJapaneseSingleLineComposerBoss, "Veltrane Japanese Single-line Composer",
     "Veltrane Japanischer Einzeilensetzer"},
};

// A host with the host's parts, optionally the module, started.
class Host {
public:
    // parts: more host parts of the test's own, registered before start-up.
    Host(uint16_t featureSet, uint16_t language, bool withLinwright,
         const std::function<void(host::PlugInHost&)>& parts = {})
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        m_host.SetFeatureSet(featureSet);
        m_host.SetLanguage(language);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        if (parts)
            parts(m_host);
        if (withLinwright) {
            const host::LoadResult r = m_host.LoadPlugIn(LINWRIGHT_MODULE);
            EXPECT_TRUE(r.ok) << r.error;
        }
        EXPECT_EQ(m_host.StartUp(), "");
    }
    ~Host()
    {
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    IK2ServiceRegistry* QueryRegistry()
    {
        return static_cast<IK2ServiceRegistry*>(
            QueryInterfaceOrNil(m_host.HostObject(), IK2ServiceRegistry::kDefaultIID));
    }
    host::PlugInHost& Get() { return m_host; }

private:
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

class Registration : public ::testing::TestWithParam<std::tuple<uint16_t, uint16_t>> {};

TEST_P(Registration, FourComposersUnderTheServiceWithOneDefaultByTheFeatureSet)
{
    const auto [featureSet, language] = GetParam();
    Host h(featureSet, language, true);
    InterfacePtr<IK2ServiceRegistry> registry(h.QueryRegistry());
    ASSERT_TRUE(registry);
    ASSERT_EQ(registry->GetServiceProviderCount(kTextComposerService), 4);
    const ClassID expectedDefault =
        featureSet == kJapaneseFeatureSet ? kJapaneseParagraphComposerBoss : kParagraphComposerBoss;
    int32_t defaults = 0;
    for (const Expected& e : kComposers) {
        SCOPED_TRACE(e.english);
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryServiceProviderByClassID(kTextComposerService, e.cls));
        ASSERT_TRUE(provider);
        ZelString name;
        provider->GetName(&name);
        EXPECT_TRUE(name.GetTranslatable()) << "a key, shown translated";
        name.Translate();
        EXPECT_EQ(name.GetPlatformString(), language == 3 ? e.german : e.english);
        EXPECT_EQ(provider->GetServiceID(), kTextComposerService);
        EXPECT_FALSE(provider->HasMultipleIDs());
        EXPECT_FALSE(provider->IsSessionServiceProvider());
        std::vector<ServiceID> ids{ServiceID(0x7777)};
        provider->GetServiceIDs(ids);
        EXPECT_EQ(ids, std::vector<ServiceID>{ServiceID(0x7777)}) << "the list is left as it was";
        const bool isDefault = provider->IsDefaultServiceProvider() != kFalse;
        EXPECT_EQ(isDefault, e.cls == expectedDefault);
        defaults += isDefault ? 1 : 0;
        InterfacePtr<ITextComposer> composer(provider, ITextComposer::kDefaultIID);
        EXPECT_TRUE(composer) << "the composer on the provider's class";
    }
    EXPECT_EQ(defaults, 1);
    InterfacePtr<IK2ServiceProvider> chosen(registry->QueryDefaultServiceProvider(kTextComposerService));
    InterfacePtr<IK2ServiceProvider> expected(
        registry->QueryServiceProviderByClassID(kTextComposerService, expectedDefault));
    EXPECT_EQ(chosen.get(), expected.get());
}

INSTANTIATE_TEST_SUITE_P(Locales, Registration,
                         ::testing::Values(std::make_tuple(kRomanFeatureSet, uint16_t(1)),
                                           std::make_tuple(kRomanFeatureSet, uint16_t(3)),
                                           std::make_tuple(kJapaneseFeatureSet, uint16_t(1)),
                                           std::make_tuple(kJapaneseFeatureSet, uint16_t(3))));

// The context in the library the module is made of: shared by every
// acquisition, destroyed with the last release, in any order of the
// composers' lives (each permutation of four acquisitions' releases).
TEST(ComposerContextLife, OneContextWhileAnyComposerLives)
{
    std::vector<int> order{0, 1, 2, 3};
    do {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]) +
                     std::to_string(order[3]));
        ComposerContext* first = AcquireComposerContext();
        ASSERT_TRUE(first);
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(AcquireComposerContext(), first);
        for (size_t n = 0; n < order.size(); ++n) {
            EXPECT_EQ(CurrentComposerContext(), first);
            ReleaseComposerContext();
            EXPECT_EQ(ComposerContextReferences(), int32_t(3 - n));
        }
        EXPECT_EQ(CurrentComposerContext(), nullptr) << "gone with the last";
    } while (std::next_permutation(order.begin(), order.end()));
    ReleaseComposerContext(); // one too many does nothing
    EXPECT_EQ(ComposerContextReferences(), 0);
    EXPECT_NE(AcquireComposerContext(), nullptr) << "a new one after the last went";
    ReleaseComposerContext();
}

// The module's composers made and dropped in interleaved orders: the
// sanitizer build's leak check sees a context left behind or freed twice.
TEST(ComposerContextLife, ComposersOfTheModuleComeAndGoInAnyOrder)
{
    Host h(kRomanFeatureSet, 1, true);
    const ClassID kClasses[] = {kParagraphComposerBoss, kSingleLineComposerBoss, kJapaneseParagraphComposerBoss,
                                kJapaneseSingleLineComposerBoss};
    std::vector<int> order{0, 1, 2, 3};
    do {
        std::vector<InterfacePtr<ITextComposer>> held;
        for (int i : order)
            held.emplace_back(CreateObjectTyped<ITextComposer>(kClasses[i], ITextComposer::kDefaultIID));
        for (auto& c : held)
            ASSERT_TRUE(c);
        std::reverse(held.begin() + 1, held.end());
        while (!held.empty())
            held.erase(held.begin() + ptrdiff_t(held.size() / 2));
    } while (std::next_permutation(order.begin(), order.end()));
}

// ComposeLineAt of every composer: with no line target and no story the
// context composes nothing, so each asks the default composer, which is
// itself for the default one (it does not call itself again) and answers
// kFalse; the host's greedy breaks set the line.
TEST(ComposerDelegation, ALineNoComposerSetsIsAnsweredFalseWithoutRecursion)
{
    Host h(kRomanFeatureSet, 1, true);
    for (const Expected& e : kComposers) {
        SCOPED_TRACE(e.english);
        InterfacePtr<ITextComposer> composer(CreateObjectTyped<ITextComposer>(e.cls, ITextComposer::kDefaultIID));
        ASSERT_TRUE(composer);
        EXPECT_FALSE(composer->ComposeLineAt(nullptr, 0, nullptr, nullptr));
        int32_t key = 0;
        ZelReal offset = 0;
        EXPECT_FALSE(composer->ComposeParagraph(nullptr, 0, nullptr, &key, &offset, nullptr));
    }
    EXPECT_EQ(h.Get().Model().LastError(), "");
}

using LineShape = std::tuple<int32_t, int32_t, int32_t, double, double>; // start, span, parcel, top, width

// Who sets the lines of a story: the host's greedy breaks alone, the module
// loaded (its composers make their own run measure), or the test's own
// composer handing each paragraph to the paragraph composition and each
// line to the single-line strategy over a context given a run measure of
// the module's kind by the test.
enum class Composing { kHost, kModule, kStrategyWithATestMeasure };

constexpr ClassID kStrategyComposerClass{0x7fdd2};
constexpr ImplementationID kStrategyComposerProviderImpl{0x7fdd2};
constexpr ImplementationID kStrategyComposerImpl{0x7fdd3};

ComposerContext* gStrategyContext = nullptr;

class StrategyComposerProvider : public CServiceProvider {
public:
    explicit StrategyComposerProvider(IZelUnknown* boss) : CServiceProvider(boss, kTextComposerService) {}
};

class StrategyComposer : public CZelImplementation<ITextComposer> {
public:
    explicit StrategyComposer(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 ComposeParagraph(IZelUnknown* textBoss, int32_t start, IZelUnknown* frame, int32_t* key, ZelReal* offset,
                            IZelUnknown* lines) override
    {
        if (!gStrategyContext || !offset)
            return kFalse;
        double value = double(*offset);
        const bool16 composed = ComposeParagraphInStory(*gStrategyContext, textBoss, start, frame, key, &value, lines, 0, 0);
        *offset = value;
        return composed;
    }
    bool16 ComposeLineAt(IZelUnknown* lineTarget, int32_t start, IZelUnknown* textBoss, IZelUnknown* frame) override
    {
        return gStrategyContext ? ComposeLineInStory(*gStrategyContext, lineTarget, start, textBoss, frame, 0, 0)
                                : kFalse;
    }
};

// A story of the text in a new document (the host running).
UID NewStoryOf(const std::u16string& text, IDataBase** db)
{
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    EXPECT_EQ(handler->New(&document), 0);
    *db = document.GetDataBase();
    const UID story = host::NewStory(*db);
    InterfacePtr<ITextModel> model(*db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(text));
    return story;
}

// The story put in a frame of the width and columns and composed.
void ComposeInFrame(IDataBase* db, UID story, double width, int32_t columns)
{
    EXPECT_NE(host::NewTextFrame(db, story, ZelRect{0, 0, width, 400}, columns, 12), kInvalidUID);
    InterfacePtr<IFrameList> frames(db, story, IFrameList::kDefaultIID);
    EXPECT_GT(frames->Recompose(), 0);
}

std::vector<LineShape> ComposedLines(Composing who, const std::u16string& text, double width, int32_t columns)
{
    // Made and released while the host runs: the measure holds references
    // on the story's run styles, the context objects of the host's.
    std::unique_ptr<ComposerContext> context;
    std::unique_ptr<HostRunMeasure> measure;
    Host h(kRomanFeatureSet, 1, who == Composing::kModule, [&](host::PlugInHost& host) {
        if (who != Composing::kStrategyWithATestMeasure)
            return;
        context = std::make_unique<ComposerContext>();
        measure = std::make_unique<HostRunMeasure>();
        context->SetLineRunMeasure(measure.get());
        gStrategyContext = context.get();
        EXPECT_EQ(host.RegisterHostPart([](host::HostRegistrar& r) {
            r.Implementation<StrategyComposerProvider>(kStrategyComposerProviderImpl);
            r.Implementation<StrategyComposer>(kStrategyComposerImpl);
            return r.Class(kStrategyComposerClass, kInvalidClass,
                           {{IK2ServiceProvider::kDefaultIID.Get(), kStrategyComposerProviderImpl.Get()},
                            {ITextComposer::kDefaultIID.Get(), kStrategyComposerImpl.Get()}});
        }),
                  "");
    });

    IDataBase* db = nullptr;
    const UID story = NewStoryOf(text, &db);
    ComposeInFrame(db, story, width, columns);
    InterfacePtr<IWaxStrand> wax(db, story, IWaxStrand::kDefaultIID);
    std::vector<LineShape> lines;
    for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
        lines.emplace_back(line->GetTextStart(), line->GetTextSpan(), line->GetParcelIndex(), line->GetTop(),
                           line->GetWidth());
    }
    EXPECT_EQ(h.Get().Model().LastError(), "");
    gStrategyContext = nullptr;
    context.reset();
    measure.reset();
    return lines;
}

// The same story composed through the host's recomposer with and without
// the module, in two columns: in a story of short words and blanks
// Linwright's ragged lines are its paragraphs' own breaks, chosen together
// (not the host's first-fit ones), each line in its column as wide as the
// column, the lines running on from the first column into the second.
std::vector<LineShape> ComposedLines(Composing who)
{
    std::u16string text;
    for (int i = 0; i < 120; ++i)
        text += (i % 30 == 29) ? u"paragraph ends\r" : u"words of a story set ";
    return ComposedLines(who, text, 300, 2);
}

TEST(ComposerInTheRecomposer, AStoryComposedWithLinwrightInForceIsBrokenByItsParagraphsAcrossColumns)
{
    const std::vector<LineShape> withLinwright = ComposedLines(Composing::kModule);
    const std::vector<LineShape> strategy = ComposedLines(Composing::kStrategyWithATestMeasure);
    const std::vector<LineShape> alone = ComposedLines(Composing::kHost);
    ASSERT_GT(alone.size(), 20u);
    EXPECT_EQ(withLinwright, strategy);
    EXPECT_NE(withLinwright, alone);
    std::set<int32_t> parcels;
    for (const LineShape& line : withLinwright)
        parcels.insert(std::get<2>(line));
    EXPECT_EQ(parcels, (std::set<int32_t>{0, 1}));
    int32_t at = 0;
    for (const LineShape& line : withLinwright) {
        EXPECT_EQ(std::get<0>(line), at);
        at += std::get<1>(line);
    }
}

// With the module loaded and nothing handed to it, its composers measure
// with their own run measure: the lines are the ones the paragraph's
// composition chooses over a run measure the test makes itself, and not the
// host's greedy ones, for in these narrow columns the strategy hyphenates
// the long words (and splits a word wider than the column elsewhere).
TEST(ComposerInTheRecomposer, TheModulesOwnRunMeasureSetsTheLinesTheStrategyChose)
{
    const std::u16string text =
        u"internationalization characteristically incomprehensibilities uncharacteristically "
        u"a supercalifragilisticexpialidociousness antidisestablishmentarianism words\r";
    for (const double column : {60.0, 90.0, 130.0}) {
        SCOPED_TRACE(column);
        const std::vector<LineShape> module = ComposedLines(Composing::kModule, text, column, 1);
        const std::vector<LineShape> strategy = ComposedLines(Composing::kStrategyWithATestMeasure, text, column, 1);
        const std::vector<LineShape> host = ComposedLines(Composing::kHost, text, column, 1);
        ASSERT_GT(module.size(), 5u);
        EXPECT_EQ(module, strategy);
        EXPECT_NE(module, host);
    }
}

// The host's line container as ComposeParagraph sees it: a place at the
// frame's top, the restart asked for, the lines handed over.
class RecordedLines final : public IComposerLineContainer {
public:
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        return iid == IComposerLineContainer::kDefaultIID || iid == IID_IZELUNKNOWN ? this : nullptr;
    }
    void AddRef() override {}
    void Release() override {}
    void GetPlace(int32_t* parcel, ZelReal* y) override
    {
        *parcel = 0;
        *y = 0;
    }
    int32_t GetTextEnd() override { return end; }
    bool16 LineContinues(int32_t) override { return kFalse; }
    void RestartAt(int32_t index, int32_t, int32_t*, ZelReal*) override { restart = index; }
    void AddLines(int32_t startIndex, int32_t count, IZelUnknown* const* lines, const int32_t* spans,
                  const ZelReal* widths) override
    {
        if (starts.empty())
            first = startIndex;
        for (int32_t i = 0; i < count; ++i) {
            InterfacePtr<IComposedRunContainer> line(lines[i], IComposedRunContainer::kDefaultIID);
            starts.push_back(startIndex);
            startIndex += spans[i];
            this->spans.push_back(spans[i]);
            complete.push_back(line && line->IsComplete());
            rooms.push_back(double(widths[i]));
        }
    }
    int32_t end = 0, restart = -1, first = -1;
    std::vector<int32_t> starts, spans;
    std::vector<bool> complete;
    std::vector<double> rooms;
};

// ComposeParagraph of each composer on a story in a frame 200 wide: the
// paragraph composer hands the paragraph's lines, each a complete composed
// line as wide as the frame's room, one after another to its end; a start
// inside the paragraph restarts at its start; the single-line and Japanese
// composers, and a paragraph of two characters, hand nothing (the host
// then asks line by line).
TEST(ComposerParagraphs, TheParagraphComposerHandsTheParagraphsLinesToTheContainer)
{
    Host h(kRomanFeatureSet, 1, true);
    IDataBase* db = nullptr;
    const std::u16string first = u"words of a story set in lines of a frame two hundred points wide, "
                                 u"which the paragraph composer breaks together.\r";
    const UID story = NewStoryOf(first + u"a\r" + u"last words\r", &db);
    EXPECT_NE(host::NewTextFrame(db, story, ZelRect{0, 0, 200, 400}, 1, 12), kInvalidUID);
    InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
    InterfacePtr<IParcelModel> parcels(db, story, IParcelModel::kDefaultIID);
    struct Case {
        ClassID cls;
        int32_t start;
        bool composed;
        int32_t restart, from, to; // the restart asked for; the lines' first start and last end
    };
    const int32_t size = int32_t(first.size());
    const Case kCases[] = {
        {kParagraphComposerBoss, 0, true, -1, 0, size},
        {kParagraphComposerBoss, 30, true, 0, 0, size},
        {kParagraphComposerBoss, size, false, -1, -1, -1}, // "a" and its return: single-line
        {kParagraphComposerBoss, size + 2, true, -1, size + 2, size + 13},
        {kSingleLineComposerBoss, 0, false, -1, -1, -1},
        {kJapaneseParagraphComposerBoss, 0, false, -1, -1, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.cls.Get() << " at " << c.start);
        InterfacePtr<ITextComposer> composer(CreateObjectTyped<ITextComposer>(c.cls, ITextComposer::kDefaultIID));
        ASSERT_TRUE(composer);
        RecordedLines lines;
        lines.end = model->GetPrimaryStoryThreadSpan();
        int32_t key = 0;
        ZelReal offset = 0;
        EXPECT_EQ(composer->ComposeParagraph(model.get(), c.start, parcels.get(), &key, &offset, &lines) != kFalse,
                  c.composed);
        EXPECT_EQ(lines.restart, c.restart);
        if (!c.composed) {
            EXPECT_TRUE(lines.starts.empty());
            continue;
        }
        ASSERT_GT(lines.starts.size(), c.from == 0 ? 2u : 0u);
        EXPECT_EQ(lines.first, c.from);
        int32_t at = c.from;
        for (size_t n = 0; n < lines.starts.size(); ++n) {
            EXPECT_EQ(lines.starts[n], at) << "line " << n;
            EXPECT_TRUE(lines.complete[n]) << "line " << n;
            EXPECT_NEAR(lines.rooms[n], 200, 1e-6) << "line " << n;
            at += lines.spans[n];
        }
        EXPECT_EQ(at, c.to);
    }
    EXPECT_EQ(h.Get().Model().LastError(), "");
}

// The character attributes reach the lines the module composes: a word
// with a baseline shift is drawn 3 points above the baseline, in a run of
// its own, and a word set in all capitals shows the capitals' glyphs.
TEST(ComposerInTheRecomposer, ShiftedAndCapitalisedWordsAreDrawnAsTheirAttributesSay)
{
    Host h(kRomanFeatureSet, 1, true);
    IDataBase* db = nullptr;
    const UID story = NewStoryOf(u"plain raised WORDS words\r", &db);
    InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
    auto apply = [&](ClassID cls, int32_t start, int32_t length, const std::function<void(IZelUnknown*)>& set) {
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(cls, IID_IZELUNKNOWN)));
        set(a);
        Utils<ITextAttrUtils> attrs;
        InterfacePtr<ICommand> cmd(attrs->MakeApplyAttributesCmd(model, start, length, 0, 0));
        InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttribute(a);
        ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(cmd), 0);
    };
    apply(ClassID(0x1b10), 6, 6, [](IZelUnknown* a) {
        InterfacePtr<ITextAttrRealNumber>(a, ITextAttrRealNumber::kDefaultIID)->Set(3);
    });
    apply(ClassID(0x1b11), 19, 5, [](IZelUnknown* a) {
        InterfacePtr<ITextAttrInt32>(a, kTextAttrCaseIID)->Set(2);
    });
    ComposeInFrame(db, story, 400, 1);
    EXPECT_EQ(h.Get().Model().LastError(), "");
    InterfacePtr<IWaxStrand> wax(db, story, IWaxStrand::kDefaultIID);
    ASSERT_GE(wax->GetLineCount(), 1);
    InterfacePtr<IWaxLine> line(wax->QueryNthLine(0));
    ASSERT_EQ(line->GetTextSpan(), 25) << "the paragraph on one line";
    // Each glyph's offset below the baseline and glyph, by text index.
    std::vector<double> offset(25, 99);
    std::vector<uint32_t> glyph(25, 0);
    for (int32_t r = 0; r < line->GetRunCount(); ++r) {
        InterfacePtr<IWaxRun> run(line->QueryRun(r));
        for (int32_t g = 0; g < run->GetGlyphCount(); ++g) {
            const int32_t at = run->GetGlyphTextIndex(g);
            ZelMatrix m;
            ASSERT_TRUE(run->GetGlyphMatrix(g, &m));
            if (at >= 0 && at < 25) {
                offset[size_t(at)] = m.ty;
                glyph[size_t(at)] = run->GetGlyphID(g);
            }
        }
    }
    for (int32_t i = 0; i < 24; ++i)
        EXPECT_DOUBLE_EQ(offset[size_t(i)], i >= 6 && i < 12 ? -3.0 : 0.0) << i;
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(glyph[size_t(19 + i)], glyph[size_t(13 + i)]) << "words set as WORDS, " << i;
    EXPECT_NE(glyph[7], glyph[19 + 1]) << "the shifted word keeps its small letters";
}

} // namespace
} // namespace linwright::test
