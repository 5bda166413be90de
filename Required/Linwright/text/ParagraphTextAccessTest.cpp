// The paragraph text access on stories, their run styles built by the host
// with the CJK plug-in loaded: the virtual paragraph end, chunks that stop
// where the attributes change, upright pieces kept apart in vertical text,
// tabs inside tatechuyoko, automatic tatechuyoko by the kumi number, and
// overrides and filters that reload the chunk.
#include "Required/Linwright/text/ParagraphTextAccess.h"
#include "Required/Linwright/testing/CjkDocumentTest.h"
#include "Required/Linwright/text/TextSource.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>

namespace linwright::test {
namespace {

// Fixture for stories made one at a time: Story() comes first, since TurnOn, Override and Access
// all work on the model and source it leaves in the members. m_db comes from the base fixture.
class TextAccess : public linwright::fixtures::CjkDocumentTest {
protected:
    void TearDown() override
    {
        // The reference to the model goes before the base class tears down, so none is held into
        // that step.
        m_model = InterfacePtr<ITextModel>();
        CjkDocumentTest::TearDown();
    }
    // A story of the text (its own paragraph end follows).
    ITextModel* Story(const std::u16string& text)
    {
        // Each call puts a new model and source in place of the last ones, so a test that makes a
        // second story passes its access through Access again before it reads.
        const UID story = host::NewStory(m_db);
        m_model = InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID);
        // Inserting at 0 pushes the story's own paragraph end behind the text: for "abc" the end
        // sits at index 3.
        m_model->Insert(0, WideString(text));
        m_source = std::make_unique<StoryTextSource>(m_model.get());
        return m_model.get();
    }
    // A boolean CJK attribute on as a character override over the range.
    void TurnOn(ClassID cls, int32_t start, int32_t length)
    {
        InterfacePtr<IZelUnknown> attribute(CreateObject(cls, ITextAttrBoolean::kDefaultIID));
        // A fatal assertion returns from this helper alone: the override is not applied with a
        // null attribute, but the calling test goes on.
        ASSERT_TRUE(attribute);
        InterfacePtr<ITextAttrBoolean>(attribute, ITextAttrBoolean::kDefaultIID)->Set(kTrue);
        Override(attribute, start, length);
    }
    void Override(IZelUnknown* attribute, int32_t start, int32_t length)
    {
        // The list holds this one attribute, so the override sets nothing else on the characters
        // from start up to, but not including, start + length.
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
        // The end is exclusive and counts the paragraph end character: "abc" gives 0 and 4, and
        // the access treats index 3, the last one, as the paragraph's end.
        ASSERT_TRUE(ParagraphAt(m_model.get(), 0, &start, &end));
        access.SetUp(m_source.get(), 0, start, end, settings);
    }
    // The loaded chunk's runs as (count, flags) pairs.
    static std::vector<std::pair<int32_t, int16_t>> Shape(const std::vector<StyleRun>& runs)
    {
        // The style pointers are left out, so an expected list can be written as plain numbers.
        std::vector<std::pair<int32_t, int16_t>> shape;
        for (const StyleRun& r : runs)
            shape.emplace_back(r.glyphCount, r.flags);
        return shape;
    }

    // The source is built on this model's raw pointer, which is why Story() sets the two together.
    InterfacePtr<ITextModel> m_model;
    std::unique_ptr<StoryTextSource> m_source;
};

// The second value is the one the horizontal case sets to 0. The third and fourth, which the kumi
// number test fills in, stay 0 here, and the tests using this constant expect tatechuyoko only
// where the attribute is on.
constexpr TextAccessSettings kVerticalJapanese{1, 1, 0, 0, 0};

TEST_F(TextAccess, TheParagraphsLastIndexReadsAsAReturnInTheStyleBeforeIt)
{
    Story(u"abc");
    ParagraphTextAccess access;
    Access(access, TextAccessSettings{});
    // This read loads the chunk that the length below is about; the order matters, because
    // ChunkLength takes no index and answers for the loaded chunk.
    EXPECT_EQ(access.CharAt(0), u'a');
    EXPECT_EQ(access.ChunkLength(), 3) << "the chunk stops before the paragraph's end";
    // Reading index 3 moves the access on to the paragraph end, so Runs() below answers for that
    // chunk and holds the one run of the virtual end.
    EXPECT_EQ(access.CharAt(3), u'\r');
    ASSERT_EQ(access.Runs().size(), 1u);
    EXPECT_EQ(access.Runs()[0].flags & kRunVirtualEnd, kRunVirtualEnd);
    EXPECT_TRUE(access.Runs()[0].style) << "the style of the character before";

    // Whatever the text holds there: a paragraph taken to end after "ab".
    access.SetUp(m_source.get(), 0, 0, 3, TextAccessSettings{});
    // The story still has 'c' at index 2. With an end of 3, index 2 is the paragraph's last and
    // reads as a return instead.
    EXPECT_EQ(access.CharAt(2), u'\r');
    EXPECT_EQ(access.RunAt(2).flags & kRunVirtualEnd, kRunVirtualEnd);

    // A paragraph that holds only its end reads the text as it is.
    Story(u"");
    // Here the paragraph runs from 0 to 1, so its last index is also its first and there is no
    // character before it to lend a style.
    Access(access, TextAccessSettings{});
    EXPECT_EQ(access.CharAt(0), u'\r');
    EXPECT_EQ(access.RunAt(0).flags & kRunVirtualEnd, 0);
}

TEST_F(TextAccess, ChunksStopWhereTheAttributesChangeAndAreReadOnce)
{
    Story(u"plain BOLD plain");
    InterfacePtr<IZelUnknown> size(CreateObject(kTextAttrPointSizeBoss, ITextAttrRealNumber::kDefaultIID));
    InterfacePtr<ITextAttrRealNumber>(size, ITextAttrRealNumber::kDefaultIID)->Set(18);
    // The larger size covers "BOLD", indexes 6 to 9, which splits the 16 characters into stretches
    // of 6, 4 and 6.
    Override(size, 6, 4);
    ParagraphTextAccess access;
    Access(access, TextAccessSettings{});
    std::u16string text;
    std::vector<StyleRun> runs;
    EXPECT_EQ(access.AppendText(0, &text, &runs, 100), 6) << "stops at the chunk's end";
    EXPECT_EQ(access.AppendText(6, &text, &runs, 100), 4);
    EXPECT_EQ(access.AppendText(10, &text, &runs, 100), 6) << "the paragraph end has a chunk of its own";
    EXPECT_EQ(text, u"plain BOLD plain");
    // One run for each of the three calls: the first and last stretches have equal attributes but
    // are not neighbours, so they stay apart.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_NE(runs[0].style.get(), runs[1].style.get());
    const int32_t loads = access.ChunkLoads();
    // Indexes 10 to 15 are the chunk the last AppendText loaded, so the load count taken just
    // before must not move.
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
    // No override is set, so all six characters share one style; the runs split at indexes 2 and 4
    // purely on the upright flag.
    EXPECT_EQ(Shape(access.Runs()), (std::vector<std::pair<int32_t, int16_t>>{{2, 0}, {2, kRunUpright}, {2, 0}}));
    std::u16string text;
    std::vector<StyleRun> runs;
    // Starting at 1 and taking 4 gives "b漢字c": the outer runs are cut to the one character taken
    // from each, while the upright run comes whole.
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
    // The attribute covers indexes 1 to 3, that is "1", the tab and "2". The chunk is therefore
    // loaded at 1, where the attributes change, and the tab in its middle must lose the flag its
    // neighbours keep.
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
    // A stretch counts digits, and Roman letters too when withRoman is 1. The limit is 2, so "12a"
    // with Roman counts three and stays as it is, while "1a" with Roman counts two and is set.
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
        // The third value is the kumi number, the longest stretch that still becomes tatechuyoko.
        Access(access, TextAccessSettings{1, 1, 2, c.withRoman, 0});
        for (int32_t i = c.from; i < c.from + c.count; ++i)
            EXPECT_EQ((access.RunAt(i).flags & kRunTatechuyoko) != 0, c.tatechuyoko) << i;
        // Index 0 is the kana before the stretch: in each case it stays upright and is not drawn
        // into the tatechuyoko.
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
        // The bit is added with OR, so flags already on the run are kept.
        void AdjustRun(StyleRun& run) override { run.flags |= kRunSpecial; }
    };
    class EmSpaces final : public CharacterFilter {
    public:
        char16_t Filter(int32_t, char16_t c) override { return c == u'\t' ? u'\u3000' : c; }
    };
    ParagraphTextAccess access;
    Access(access, TextAccessSettings{});
    // Reading first gets the chunk loaded without the override and the filter; the changed answers
    // after the pushes then show that it was loaded again.
    EXPECT_EQ(access.CharAt(1), u'\t');
    // The access takes ownership of the override, and of the filter below.
    access.PushStyleOverride(std::make_unique<Special>());
    access.PushCharacterFilter(std::make_unique<EmSpaces>());
    EXPECT_EQ(access.CharAt(1), u'\u3000');
    EXPECT_EQ(access.RunAt(1).flags & kRunSpecial, kRunSpecial);
    // Each pop answers true while there is something to remove. With both gone, index 1 reads as
    // the plain tab again, without the special flag.
    EXPECT_TRUE(access.PopCharacterFilter());
    EXPECT_TRUE(access.PopStyleOverride());
    EXPECT_EQ(access.CharAt(1), u'\t');
    EXPECT_EQ(access.RunAt(1).flags & kRunSpecial, 0);
    EXPECT_FALSE(access.PopStyleOverride()) << "nothing left to pop";
    int32_t skipped = 0;
    // An escape of this form takes exactly four hex digits, so the text is x, a soft hyphen, a
    // zero width space and y, at indexes 0 to 3.
    Story(u"x\u00ad\u200by");
    Access(access, TextAccessSettings{});
    // The walk starts below index 3, passes indexes 2 and 1 and stops at x, hence two skipped;
    // CharAfter makes the same walk upwards from 0 to y.
    EXPECT_EQ(access.CharBefore(3, false, true, &skipped), u'x');
    EXPECT_EQ(skipped, 2);
    EXPECT_EQ(access.CharAfter(0, false, true, &skipped), u'y');
    EXPECT_EQ(access.CharBefore(0, false, false), 0) << "nothing below index 0";
}


// A paragraph read whole in pieces of `piece` characters: its text, then per
// run its counts, flags and the values its run style holds.
std::string ReadWhole(ParagraphTextAccess& access, TextSource* source, ITextModel* model,
                      const TextAccessSettings& settings, int32_t piece)
{
    // The bounds are asked for on each call, because the edits between two readings move the
    // paragraph's end.
    int32_t start = 0, end = 0;
    if (!ParagraphAt(model, 0, &start, &end))
        return "no paragraph";
    access.SetUp(source, start, start, end, settings);
    std::u16string text;
    std::vector<StyleRun> runs;
    for (int32_t at = start; at < end;) {
        // The answer can be less than the piece, since a call stops at the chunk's end, so the
        // loop moves on by what was taken. Without the break below, an answer of 0 would repeat
        // for ever.
        const int32_t taken = access.AppendText(at, &text, &runs, piece);
        if (taken <= 0)
            break;
        at += taken;
    }
    // Two sources build their own run styles, so pointers cannot be compared between them. Writing
    // the values out lets the two readings be compared as strings, and a mismatch shows in the
    // failure message.
    std::ostringstream out;
    out << text.size() << ":";
    for (char16_t c : text)
        out << std::hex << int(c) << ' ';
    for (const StyleRun& r : runs) {
        // The hex setting from the characters sticks to the stream, so the counts switch it back
        // to decimal.
        out << std::dec << "\n" << r.glyphCount << '/' << r.textCount << " f" << r.flags;
        InterfacePtr<IAsianGridSettings> grid(r.style, IAsianGridSettings::kDefaultIID);
        InterfacePtr<ITatechuyokoSettings> tcy(r.style, ITatechuyokoSettings::kDefaultIID);
        InterfacePtr<IWarichuSettings> warichu(r.style, IWarichuSettings::kDefaultIID);
        InterfacePtr<IRubySettings> ruby(r.style, IRubySettings::kDefaultIID);
        InterfacePtr<IAsianComposeSettings> compose(r.style, IAsianComposeSettings::kDefaultIID);
        // A -1 marks a style without that interface.
        out << " j" << (grid ? grid->GetJidori() : -1) << " t" << (tcy ? tcy->GetTatechuyoko() : -1) << " w"
            << (warichu ? warichu->GetWarichu() : -1) << " r" << (ruby ? ruby->GetRuby() : -1) << " s"
            << (compose ? compose->GetTsume() : -1);
    }
    return out.str();
}

TEST_F(TextAccess, ReadsAfterEditsAndAttributeChangesEqualAFreshAccess)
{
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Shared by the set-up of each case and by the change of value, so both lay down the same kind
    // of override.
    const auto tsume = [this](double value, int32_t start, int32_t length) {
        InterfacePtr<IZelUnknown> attribute(CreateObject(kTsumeAttrBoss, ITextAttrRealNumber::kDefaultIID));
        ASSERT_TRUE(attribute);
        InterfacePtr<ITextAttrRealNumber>(attribute, ITextAttrRealNumber::kDefaultIID)->Set(value);
        Override(attribute, start, length);
    };
    // Declared before the table because a case captures it by reference: it reads the style made
    // in the current pass of the loop, not this starting value.
    UID style = kInvalidUID; // the character style over the first runs
    // The text has 30 characters, indexes 0 to 29, with the paragraph end at 30. The ranges cut
    // across the tsume overrides on purpose: the 0.5 over 2 to 13 leaves 0.25 on 0, 1 and 14, and
    // the deletion of 4 to 12 takes all of 6 to 8 and the first character of 12 to 14.
    const Case kCases[] = {
        {"tatechuyoko turned on", [this] { TurnOn(kTatechuyokoAttrBoss, 3, 4); }},
        {"warichu turned on", [this] { TurnOn(kWarichuAttrBoss, 10, 6); }},
        {"ruby turned on over equal runs", [this] { TurnOn(kRubyAttrBoss, 0, 30); }},
        {"a value changed", [&] { tsume(0.5, 2, 12); }},
        {"text typed inside a run", [this] { (void)m_model->Insert(5, WideString(u"12漢")); }},
        {"text deleted across runs", [this] { (void)m_model->Delete(4, 9); }},
        {"the character style's attributes changed", [&] {
             InterfacePtr<IZelUnknown> on(CreateObject(kWarichuAttrBoss, ITextAttrBoolean::kDefaultIID));
             InterfacePtr<ITextAttrBoolean>(on, ITextAttrBoolean::kDefaultIID)->Set(kTrue);
             AttributeBossList list;
             list.ApplyAttribute(on);
             // This changes the style's own list and no strand: the runs stay where they are, yet
             // what they resolve to differs, and the kept source must still answer like a fresh
             // one.
             InterfacePtr<ITextAttributes>(m_db, style, ITextAttributes::kDefaultIID)->SetList(list);
         }},
        {"an override taken out", [this] {
             InterfacePtr<IAttributeStrand> characters(static_cast<IAttributeStrand*>(
                 m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
             // The clearing ends inside an override: of the one over 18 to 20, index 20 keeps its
             // 0.75, and the one over 24 to 26 is untouched.
             m_db->BeginTransaction("Text");
             (void)characters->ClearOverride(0, 20, kTsumeAttrBoss);
             m_db->EndTransaction();
         }},
    };
    const TextAccessSettings settings{1, 1, 2, 0, 0};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Runs of equal values in separate lists, so the kept source joins
        // them by value as well as by identity.
        Story(u"あ12あいう漢字ab\tあ1あいう漢字abあ12あいう漢字ab");
        // Starts 0, 12 and 24 get 0.25, starts 6 and 18 get 0.75, each over three characters with
        // three bare ones after it.
        for (int32_t at = 0; at < 30; at += 6)
            tsume(at % 12 == 0 ? 0.25 : 0.75, at, 3);
        style = m_db->NewUID(host::kStyleBoss);
        {
            InterfacePtr<IAttributeStrand> characters(static_cast<IAttributeStrand*>(
                m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
            m_db->BeginTransaction("Style");
            (void)characters->ApplyStyle(0, 18, style);
            m_db->EndTransaction();
        }
        // The reference holds until the next pass, when Story() replaces the source.
        StoryTextSource& kept = *m_source;
        // This access and the kept source live through the change, so anything they hold from the
        // first readings is put to the test by the second ones.
        ParagraphTextAccess access;
        // A piece of 1 takes one character per call, 4 cuts inside chunks, and 100 is longer than
        // the text, so just the chunk ends stop it.
        for (int32_t piece : {1, 4, 100}) {
            ParagraphTextAccess fresh;
            StoryTextSource freshSource(m_model.get());
            EXPECT_EQ(ReadWhole(access, &kept, m_model.get(), settings, piece),
                      ReadWhole(fresh, &freshSource, m_model.get(), settings, piece))
                << "before, in pieces of " << piece;
        }
        EXPECT_LT(kept.StylesBuilt(), 3 * access.ChunkLoads()) << "equal attributes share one run style";
        c.change();
        for (int32_t piece : {1, 4, 100}) {
            ParagraphTextAccess fresh;
            StoryTextSource freshSource(m_model.get());
            EXPECT_EQ(ReadWhole(access, &kept, m_model.get(), settings, piece),
                      ReadWhole(fresh, &freshSource, m_model.get(), settings, piece))
                << "after, in pieces of " << piece;
        }
    }
}

TEST_F(TextAccess, ChunksOfOneRunKeepTheirOwnRunsAndAskTheHostOnce)
{
    // A run longer than a chunk: its chunks share one run style, and runs
    // handed out in pieces still join only inside a chunk.
    Story(std::u16string(600, u'w'));
    for (int32_t piece : {100, 600}) {
        SCOPED_TRACE(piece);
        ParagraphTextAccess access;
        // Both passes use the same source, so the count of styles is taken as a difference; each
        // pass expects one more.
        const int32_t built = m_source->StylesBuilt();
        int32_t start = 0, end = 0;
        ASSERT_TRUE(ParagraphAt(m_model.get(), 0, &start, &end));
        access.SetUp(m_source.get(), start, start, end, TextAccessSettings{});
        std::u16string text;
        std::vector<StyleRun> runs;
        for (int32_t at = start; at < end;)
            at += std::max(1, access.AppendText(at, &text, &runs, piece));
        std::vector<int32_t> counts;
        for (const StyleRun& r : runs)
            counts.push_back(r.glyphCount);
        // The 600 characters split as 256 + 256 + 88, and the paragraph end adds 1. In pieces of
        // 100 the first chunk comes as 100, 100 and 56, which join to 256; the call at 256 starts
        // a new run although the style is the same.
        EXPECT_EQ(counts, (std::vector<int32_t>{256, 256, 88, 1}));
        EXPECT_EQ(m_source->StylesBuilt() - built, 1) << "one set of attributes: one run style";
        EXPECT_EQ(runs[0].style.get(), runs[1].style.get());
    }
}

} // namespace
} // namespace linwright::test
