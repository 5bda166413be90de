// The paragraph text access on stories, their run styles built by the host
// with the CJK plug-in loaded: the virtual paragraph end, chunks that stop
// where the attributes change, upright pieces kept apart in vertical text,
// tabs inside tatechuyoko, automatic tatechuyoko by the kumi number, and
// overrides and filters that reload the chunk.
#include "Required/Linwright/text/ParagraphTextAccess.h"
#include "Required/Linwright/text/TextSource.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace linwright::test {
namespace {

class TextAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
    }
    void TearDown() override
    {
        m_model = InterfacePtr<ITextModel>();
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    // A story of the text (its own paragraph end follows).
    ITextModel* Story(const std::u16string& text)
    {
        const UID story = host::NewStory(m_db);
        m_model = InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID);
        m_model->Insert(0, WideString(text));
        m_source = std::make_unique<StoryTextSource>(m_model.get());
        return m_model.get();
    }
    // A boolean CJK attribute on as a character override over the range.
    void TurnOn(ClassID cls, int32_t start, int32_t length)
    {
        InterfacePtr<IZelUnknown> attribute(CreateObject(cls, ITextAttrBoolean::kDefaultIID));
        ASSERT_TRUE(attribute);
        InterfacePtr<ITextAttrBoolean>(attribute, ITextAttrBoolean::kDefaultIID)->Set(kTrue);
        Override(attribute, start, length);
    }
    void Override(IZelUnknown* attribute, int32_t start, int32_t length)
    {
        AttributeBossList list;
        list.ApplyAttribute(attribute);
        InterfacePtr<IAttributeStrand> characters(static_cast<IAttributeStrand*>(
            m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        m_db->BeginTransaction("Text");
        (void)characters->ApplyOverrides(start, length, list);
        m_db->EndTransaction();
    }
    void Access(ParagraphTextAccess& access, const TextAccessSettings& settings)
    {
        int32_t start = 0, end = 0;
        ASSERT_TRUE(ParagraphAt(m_model.get(), 0, &start, &end));
        access.SetUp(m_source.get(), 0, start, end, settings);
    }
    // The loaded chunk's runs as (count, flags) pairs.
    static std::vector<std::pair<int32_t, int16_t>> Shape(const std::vector<StyleRun>& runs)
    {
        std::vector<std::pair<int32_t, int16_t>> shape;
        for (const StyleRun& r : runs)
            shape.emplace_back(r.glyphCount, r.flags);
        return shape;
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    InterfacePtr<ITextModel> m_model;
    std::unique_ptr<StoryTextSource> m_source;
};

constexpr TextAccessSettings kVerticalJapanese{1, 1, 0, 0, 0};

TEST_F(TextAccess, TheParagraphsLastIndexReadsAsAReturnInTheStyleBeforeIt)
{
    Story(u"abc");
    ParagraphTextAccess access;
    Access(access, TextAccessSettings{});
    EXPECT_EQ(access.CharAt(0), u'a');
    EXPECT_EQ(access.ChunkLength(), 3) << "the chunk stops before the paragraph's end";
    EXPECT_EQ(access.CharAt(3), u'\r');
    ASSERT_EQ(access.Runs().size(), 1u);
    EXPECT_EQ(access.Runs()[0].flags & kRunVirtualEnd, kRunVirtualEnd);
    EXPECT_TRUE(access.Runs()[0].style) << "the style of the character before";

    // Whatever the text holds there: a paragraph taken to end after "ab".
    access.SetUp(m_source.get(), 0, 0, 3, TextAccessSettings{});
    EXPECT_EQ(access.CharAt(2), u'\r');
    EXPECT_EQ(access.RunAt(2).flags & kRunVirtualEnd, kRunVirtualEnd);

    // A paragraph that holds only its end reads the text as it is.
    Story(u"");
    Access(access, TextAccessSettings{});
    EXPECT_EQ(access.CharAt(0), u'\r');
    EXPECT_EQ(access.RunAt(0).flags & kRunVirtualEnd, 0);
}

TEST_F(TextAccess, ChunksStopWhereTheAttributesChangeAndAreReadOnce)
{
    Story(u"plain BOLD plain");
    InterfacePtr<IZelUnknown> size(CreateObject(kTextAttrPointSizeBoss, ITextAttrRealNumber::kDefaultIID));
    InterfacePtr<ITextAttrRealNumber>(size, ITextAttrRealNumber::kDefaultIID)->Set(18);
    Override(size, 6, 4);
    ParagraphTextAccess access;
    Access(access, TextAccessSettings{});
    std::u16string text;
    std::vector<StyleRun> runs;
    EXPECT_EQ(access.AppendText(0, &text, &runs, 100), 6) << "stops at the chunk's end";
    EXPECT_EQ(access.AppendText(6, &text, &runs, 100), 4);
    EXPECT_EQ(access.AppendText(10, &text, &runs, 100), 6) << "the paragraph end has a chunk of its own";
    EXPECT_EQ(text, u"plain BOLD plain");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_NE(runs[0].style.get(), runs[1].style.get());
    const int32_t loads = access.ChunkLoads();
    for (int32_t i = 10; i < 16; ++i)
        (void)access.CharAt(i), (void)access.RunAt(i);
    EXPECT_EQ(access.ChunkLoads(), loads) << "reads inside the chunk ask the host nothing";
    EXPECT_EQ(access.CharAt(-1), 0);
    EXPECT_EQ(access.RunAt(-1).style.get(), nullptr) << "an index the source cannot serve: an empty run";
}

TEST_F(TextAccess, UprightPiecesOfOneStyleAreNotMergedInVerticalText)
{
    Story(u"ab漢字cd");
    ParagraphTextAccess access;
    Access(access, kVerticalJapanese);
    access.LoadChunk(0);
    EXPECT_EQ(Shape(access.Runs()), (std::vector<std::pair<int32_t, int16_t>>{{2, 0}, {2, kRunUpright}, {2, 0}}));
    std::u16string text;
    std::vector<StyleRun> runs;
    EXPECT_EQ(access.AppendText(1, &text, &runs, 4), 4);
    EXPECT_EQ(Shape(runs), (std::vector<std::pair<int32_t, int16_t>>{{1, 0}, {2, kRunUpright}, {1, 0}}));

    // Horizontal text, or a Roman composer, keeps the chunk one run.
    ParagraphTextAccess horizontal;
    Access(horizontal, TextAccessSettings{1, 0, 0, 0, 0});
    horizontal.LoadChunk(0);
    EXPECT_EQ(horizontal.Runs().size(), 1u);
}

TEST_F(TextAccess, ATabInsideTatechuyokoIsAnOrdinaryTab)
{
    Story(u"あ1\t2あ");
    TurnOn(kTatechuyokoAttrBoss, 1, 3);
    ParagraphTextAccess access;
    Access(access, kVerticalJapanese);
    access.LoadChunk(1);
    EXPECT_EQ(Shape(access.Runs()), (std::vector<std::pair<int32_t, int16_t>>{
                                         {1, kRunTatechuyoko}, {1, 0}, {1, kRunTatechuyoko}}));
}

TEST_F(TextAccess, TheKumiNumberSetsShortDigitStretchesAsTatechuyoko)
{
    struct Case {
        const char16_t* text;
        int16_t withRoman;
        int32_t from, count; // the stretch
        bool tatechuyoko;
    };
    const Case kCases[] = {
        {u"あ123あ", 0, 1, 3, false}, // three digits stay rotated
        {u"あ12あ", 0, 1, 2, true},   // two become tatechuyoko
        {u"あ12aあ", 1, 1, 3, false}, // two digits and a letter: three
        {u"あ1aあ", 0, 1, 2, false},  // a digit and a letter: only with Roman
        {u"あ1aあ", 1, 1, 2, true},
    };
    for (size_t n = 0; n < std::size(kCases); ++n) {
        const Case& c = kCases[n];
        SCOPED_TRACE(testing::Message() << "case " << n);
        Story(c.text);
        ParagraphTextAccess access;
        Access(access, TextAccessSettings{1, 1, 2, c.withRoman, 0});
        for (int32_t i = c.from; i < c.from + c.count; ++i)
            EXPECT_EQ((access.RunAt(i).flags & kRunTatechuyoko) != 0, c.tatechuyoko) << i;
        EXPECT_EQ(access.RunAt(0).flags & kRunTatechuyoko, 0);
        EXPECT_EQ(access.RunAt(0).flags & kRunUpright, kRunUpright);
    }
}

TEST_F(TextAccess, OverridesAndFiltersReloadTheChunkThroughThem)
{
    Story(u"a\tb");
    class Special final : public StyleOverride {
    public:
        IZelUnknown* OverrideStyle(IZelUnknown*) override { return nullptr; }
        void AdjustRun(StyleRun& run) override { run.flags |= kRunSpecial; }
    };
    class EmSpaces final : public CharacterFilter {
    public:
        char16_t Filter(int32_t, char16_t c) override { return c == u'\t' ? u'\u3000' : c; }
    };
    ParagraphTextAccess access;
    Access(access, TextAccessSettings{});
    EXPECT_EQ(access.CharAt(1), u'\t');
    access.PushStyleOverride(std::make_unique<Special>());
    access.PushCharacterFilter(std::make_unique<EmSpaces>());
    EXPECT_EQ(access.CharAt(1), u'\u3000');
    EXPECT_EQ(access.RunAt(1).flags & kRunSpecial, kRunSpecial);
    EXPECT_TRUE(access.PopCharacterFilter());
    EXPECT_TRUE(access.PopStyleOverride());
    EXPECT_EQ(access.CharAt(1), u'\t');
    EXPECT_EQ(access.RunAt(1).flags & kRunSpecial, 0);
    EXPECT_FALSE(access.PopStyleOverride()) << "nothing left to pop";
    int32_t skipped = 0;
    Story(u"x\u00ad\u200by");
    Access(access, TextAccessSettings{});
    EXPECT_EQ(access.CharBefore(3, false, true, &skipped), u'x');
    EXPECT_EQ(skipped, 2);
    EXPECT_EQ(access.CharAfter(0, false, true, &skipped), u'y');
    EXPECT_EQ(access.CharBefore(0, false, false), 0) << "nothing below index 0";
}

} // namespace
} // namespace linwright::test
