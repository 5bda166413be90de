// The four composers with the module loaded: found under the composer
// service with their names in English and German, one default under the
// Japanese feature set and another under the Roman one, one shared context
// whatever order composers come and go in, and a story composed through the
// host's recomposer with Linwright in force as the host's own breaks set it.
#include "Required/Linwright/LinwrightIDs.h"
#include "Required/Linwright/composer/ComposerContext.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IServiceRegistry.h"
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
    Host(uint16_t featureSet, uint16_t language, bool withLinwright)
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        m_host.SetFeatureSet(featureSet);
        m_host.SetLanguage(language);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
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

// ComposeLineAt of every composer: the context composes no line yet, so each
// asks the default composer, which is itself for the default one (it does
// not call itself again) and answers kFalse; the host's greedy breaks set
// the line.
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

// The same story composed through the host's recomposer with and without
// the module: Linwright in force gives the lines the host's own breaks give.
std::vector<LineShape> ComposedLines(bool withLinwright)
{
    Host h(kRomanFeatureSet, 1, withLinwright);
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    EXPECT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    const UID story = host::NewStory(db);
    InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
    std::u16string text;
    for (int i = 0; i < 120; ++i)
        text += (i % 30 == 29) ? u"paragraph ends\r" : u"words of a story set ";
    model->Insert(0, WideString(text));
    EXPECT_NE(host::NewTextFrame(db, story, ZelRect{0, 0, 300, 400}, 2, 12), kInvalidUID);
    InterfacePtr<IFrameList> frames(db, story, IFrameList::kDefaultIID);
    EXPECT_GT(frames->Recompose(), 0);
    InterfacePtr<IWaxStrand> wax(db, story, IWaxStrand::kDefaultIID);
    std::vector<LineShape> lines;
    for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
        InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
        lines.emplace_back(line->GetTextStart(), line->GetTextSpan(), line->GetParcelIndex(), line->GetTop(),
                           line->GetWidth());
    }
    EXPECT_EQ(h.Get().Model().LastError(), "");
    return lines;
}

TEST(ComposerInTheRecomposer, AStoryComposedWithLinwrightInForceMatchesTheHostsBreaks)
{
    const std::vector<LineShape> withLinwright = ComposedLines(true);
    const std::vector<LineShape> alone = ComposedLines(false);
    ASSERT_GT(alone.size(), 20u);
    EXPECT_EQ(withLinwright, alone);
}

} // namespace
} // namespace linwright::test
