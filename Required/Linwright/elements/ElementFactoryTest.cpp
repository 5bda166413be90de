// The element factory's decision as a case table, the same decisions read
// from run styles the CJK plug-in fills, and the root element as the
// break-record store's source of candidates.
#include "Required/Linwright/elements/CompositionElement.h"
#include "Required/Linwright/testing/CjkDocumentTest.h"

#include "Required/Linwright/text/ParagraphTextAccess.h"
#include "Required/Linwright/text/TextSource.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace linwright::test {
namespace {

using Kind = std::optional<ElementKind>;

// Each row that sets two facts at once pins which one wins: with warichu on and a jidori count of
// 2 the answer is warichu, and a vertical run flagged both tatechuyoko and ruby is tatechuyoko.
// Moving a check in ChooseElementKind shows up here first.
TEST(ElementFactory, DecidesTheKindInOrder)
{
    struct Case {
        const char* name;
        bool first, japanese, vertical;
        ElementStyleFacts facts;
        Kind expected;
    };
    // Filled by position: style boss present, run flags, drop cap characters, drop cap lines,
    // warichu, jidori count. The rows written {} stand for a run without a style boss.
    const ElementStyleFacts plain{true, 0, 0, 0, false, 0};
    const Case cases[] = {
        {"roman text", false, false, false, plain, ElementKind::kTextRun},
        {"roman without style boss", false, false, false, {}, ElementKind::kTextRun},
        {"drop cap 1 over 2", true, false, false, {true, 0, 1, 2, false, 0}, ElementKind::kDropCap},
        {"drop cap 1 over 1 is none", true, false, false, {true, 0, 1, 1, false, 0}, ElementKind::kTextRun},
        {"drop cap 0 characters is none", true, false, false, {true, 0, 0, 3, false, 0}, ElementKind::kTextRun},
        {"drop cap only first", false, false, false, {true, 0, 1, 2, false, 0}, ElementKind::kTextRun},
        {"japanese drop cap", true, true, false, {true, 0, 2, 3, false, 0}, ElementKind::kDropCap},
        {"japanese drop cap on warichu is warichu", true, true, false, {true, 0, 2, 3, true, 0},
         ElementKind::kWarichu},
        {"roman drop cap ignores warichu", true, false, false, {true, 0, 2, 3, true, 0}, ElementKind::kDropCap},
        {"japanese without style boss ends", false, true, false, {}, std::nullopt},
        {"warichu and ruby is warichu", false, true, false, {true, kRunRuby, 0, 0, true, 0}, ElementKind::kWarichu},
        {"warichu before jidori", false, true, true, {true, kRunTatechuyoko, 0, 0, true, 2}, ElementKind::kWarichu},
        {"jidori", false, true, false, {true, kRunRuby, 0, 0, false, 3}, ElementKind::kJidori},
        {"tatechuyoko vertical", false, true, true, {true, kRunTatechuyoko | kRunRuby, 0, 0, false, 0},
         ElementKind::kTatechuyoko},
        {"tatechuyoko across is text", false, true, false, {true, kRunTatechuyoko, 0, 0, false, 0},
         ElementKind::kTextRun},
        {"ruby", false, true, false, {true, kRunRuby, 0, 0, false, 0}, ElementKind::kRuby},
        {"OpenType group ruby is text", false, true, false,
         {true, int16_t(kRunRuby | kRunNotRubyElement), 0, 0, false, 0}, ElementKind::kTextRun},
        {"japanese text", false, true, true, plain, ElementKind::kTextRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides compare as optionals, so nullopt (the sequence ends here) is an answer of its
        // own and not a kind.
        EXPECT_EQ(ChooseElementKind(c.first, c.japanese, c.vertical, c.facts), c.expected);
    }
}

// Chunks of a paragraph, each with a run style of its own (or none).
class ChunkSource final : public TextSource {
public:
    // The chunk holds a reference to its style for as long as it stays in the vector.
    struct Chunk {
        std::u16string text;
        InterfacePtr<IZelUnknown> style;
    };
    std::vector<Chunk> chunks;
    // Gives the rest of the chunk from index on, not the whole chunk: with "ab" and "cd", index 3
    // finds the chunk at 2 and returns "d" with length 2 + 2 - 3 = 1. An empty chunk matches no
    // index, and an index outside the text gets null, no style and length 0.
    const char16_t* ChunkAt(int32_t index, IZelUnknown** style, int32_t* length) override
    {
        int32_t at = 0;
        for (Chunk& c : chunks) {
            const int32_t n = int32_t(c.text.size());
            if (index >= at && index < at + n) {
                *style = c.style.get();
                // The style goes out with a reference added for the caller, besides the one the
                // chunk keeps.
                if (*style)
                    (*style)->AddRef();
                *length = at + n - index;
                // Points into the chunk's own string, so chunks must not be added or changed while
                // a reader still holds the pointer.
                return c.text.data() + (index - at);
            }
            at += n;
        }
        *style = nullptr;
        *length = 0;
        return nullptr;
    }
    ITextModel* Model() override { return nullptr; }
};

struct Made {
    ElementKind kind;
    int32_t index;
};
// Notes what was asked for, in order, then lets the base maker build it. The tests cast the result
// to PendingElement unchecked, which holds only while the base maker answers with that type.
class RecordingMaker final : public ElementMaker {
public:
    std::vector<Made> made;
    std::unique_ptr<CompositionElement> Make(ElementKind kind, int32_t index, IZelUnknown* style) override
    {
        made.push_back({kind, index});
        return ElementMaker::Make(kind, index, style);
    }
};
// Gives the same numbers for any style and reports success even for 0 over 0, so whether there is
// a drop cap is left to the factory's reading of the numbers.
class FixedDropCap final : public DropCapQuery {
public:
    int16_t characters = 0, lines = 0;
    bool DropCap(IZelUnknown*, int16_t* c, int16_t* l) override
    {
        *c = characters;
        *l = lines;
        return true;
    }
};

class ElementFactoryOnStyles : public linwright::fixtures::CjkDocumentTest {
protected:
    // Members are destroyed only after TearDown, so the chunks are emptied here to drop their run
    // styles before the base fixture takes its own things down.
    void TearDown() override
    {
        m_source.chunks.clear();
        CjkDocumentTest::TearDown();
    }
    // A new run style on each call, so settings made on one chunk's style do not reach another's.
    InterfacePtr<IZelUnknown> Style() { return InterfacePtr<IZelUnknown>(CreateObject(kRunStyleBoss, IRunStyle::kDefaultIID)); }
    void Add(const char16_t* text, InterfacePtr<IZelUnknown> style)
    {
        m_source.chunks.push_back({text, std::move(style)});
    }
    // The end of the text is summed from the chunks present now, so call this after the last Add.
    // It may be called again to read the same chunks with other settings.
    void SetUpAccess(int32_t japanese, int16_t vertical)
    {
        int32_t end = 0;
        for (const auto& c : m_source.chunks)
            end += int32_t(c.text.size());
        TextAccessSettings settings;
        settings.japanese = japanese;
        settings.vertical = vertical;
        m_access.SetUp(&m_source, 0, 0, end, settings);
    }

    ChunkSource m_source;
    // Keeps a pointer to m_source; declared after it, it is destroyed first.
    ParagraphTextAccess m_access;
};

// Six runs of two characters each, so run i covers indexes 2i and 2i + 1.
TEST_F(ElementFactoryOnStyles, JapaneseRunsBecomeTheirElements)
{
    Add(u"ab", Style());
    {
        InterfacePtr<IZelUnknown> s = Style();
        // Warichu and ruby on one style: the run must come out as warichu.
        InterfacePtr<IWarichuSettings>(s, IWarichuSettings::kDefaultIID)->SetWarichu(1);
        InterfacePtr<IRubySettings>(s, IRubySettings::kDefaultIID)->SetRuby(kTrue);
        Add(u"cd", std::move(s));
    }
    {
        InterfacePtr<IZelUnknown> s = Style();
        InterfacePtr<IAsianGridSettings>(s, IAsianGridSettings::kDefaultIID)->SetJidori(2);
        Add(u"ef", std::move(s));
    }
    {
        InterfacePtr<IZelUnknown> s = Style();
        InterfacePtr<ITatechuyokoSettings>(s, ITatechuyokoSettings::kDefaultIID)->SetTatechuyoko(1);
        Add(u"gh", std::move(s));
    }
    {
        InterfacePtr<IZelUnknown> s = Style();
        InterfacePtr<IRubySettings>(s, IRubySettings::kDefaultIID)->SetRuby(kTrue);
        Add(u"ij", std::move(s));
    }
    Add(u"kl", InterfacePtr<IZelUnknown>()); // no style boss
    SetUpAccess(1, 1);
    RecordingMaker maker;
    ParagraphElement root(&m_access, 1, 1, &maker);
    root.PrepareParagraph(0, 0);
    const ElementKind expected[] = {ElementKind::kTextRun, ElementKind::kWarichu, ElementKind::kJidori,
                                    ElementKind::kTatechuyoko, ElementKind::kRuby};
    // Asks at the second character of each run (1, 3, 5, 7, 9), so the style has to be found from
    // inside a run and not just at its start.
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<CompositionElement> e = root.CreateChild(2 * i + 1);
        ASSERT_TRUE(e);
        EXPECT_EQ(static_cast<PendingElement&>(*e).Kind(), expected[i]);
        // The element starts at the index asked for, not at the start of its run.
        EXPECT_EQ(e->GetStart(), 2 * i + 1);
    }
    EXPECT_FALSE(root.CreateChild(11)); // the run without a style boss ends the sequence
    // The same runs across: tatechuyoko is a text run.
    SetUpAccess(1, 0);
    ParagraphElement across(&m_access, 1, 0, &maker);
    // Index 7 lies in "gh", the run with tatechuyoko set.
    std::unique_ptr<CompositionElement> e = across.CreateChild(7);
    EXPECT_EQ(static_cast<PendingElement&>(*e).Kind(), ElementKind::kTextRun);
}

TEST_F(ElementFactoryOnStyles, DropCapOnlyAtTheParagraphStart)
{
    Add(u"Once upon", Style());
    SetUpAccess(0, 0);
    RecordingMaker maker;
    FixedDropCap dropCap;
    dropCap.characters = 1;
    dropCap.lines = 2;
    ParagraphElement root(&m_access, 0, 0, &maker, &dropCap);
    root.PrepareParagraph(0, 0);
    ASSERT_FALSE(maker.made.empty());
    // Only the first element made is looked at, since preparing may go on to make others after it.
    EXPECT_EQ(maker.made.front().kind, ElementKind::kDropCap);
    // The query still answers 1 over 2 here; the index inside the paragraph is what rules the drop
    // cap out.
    EXPECT_EQ(static_cast<PendingElement&>(*root.CreateChild(3)).Kind(), ElementKind::kTextRun);
    dropCap.lines = 1; // one line is no drop cap
    // Cleared so that front() is the first element of the second preparation.
    maker.made.clear();
    root.PrepareParagraph(0, 0);
    EXPECT_EQ(maker.made.front().kind, ElementKind::kTextRun);
}

// A text run that fills two characters and offers one candidate for them.
class PairElement final : public CompositionElement {
public:
    explicit PairElement(int32_t index) : CompositionElement(index) {}
    // Ignores the limit and remembers the count, which Compose needs: two characters before kEnd,
    // none from there on.
    int32_t Fill(int32_t index, int32_t) override { return m_count = index < kEnd ? 2 : 0; }
    int32_t CharacterCount() const override { return m_count; }
    bool Compose(int32_t position, BreakCandidate* out) override
    {
        // Answers only at its own start and only once filled, so one pair gives exactly one
        // candidate.
        if (position != m_index || m_count == 0)
            return false;
        *out = BreakCandidate{};
        out->length = 2;
        out->width = 5;
        return true;
    }
    std::unique_ptr<CompositionElement> CreateChild(int32_t) override { return nullptr; }
    static constexpr int32_t kEnd = 6;

private:
    int32_t m_count = 0;
};
class PairMaker final : public ElementMaker {
public:
    // Counts every element asked for, also those that then fill nothing.
    int32_t made = 0;
    std::unique_ptr<CompositionElement> Make(ElementKind, int32_t index, IZelUnknown*) override
    {
        ++made;
        return std::make_unique<PairElement>(index);
    }
};

TEST(ParagraphRoot, FeedsTheStoreChildByChild)
{
    PairMaker maker;
    ParagraphElement root(nullptr, 0, 0, &maker);
    root.PrepareParagraph(0, 0);
    // The pair tried at index 6 fills nothing and is not kept as a child.
    EXPECT_EQ(root.Children().size(), 3u); // filled to the end: 0-2, 2-4, 4-6
    BreakRecordStore store;
    store.Prepare(StoryIdentity{&root, 1}, &root, 0, true, 0, 0);
    for (int32_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(store.Ensure(i));
    // Records add up from the start: three pairs give position 3 x 2 = 6 and width 3 x 5 = 15.
    EXPECT_EQ(store.Records()[3].position, 6);
    EXPECT_EQ(store.Records()[3].width, 15);
    const int32_t before = maker.made;
    EXPECT_FALSE(store.Ensure(4)); // past the end
    EXPECT_FALSE(store.Ensure(4));
    EXPECT_EQ(root.Children().size(), 3u); // asking again piles up nothing
    // Each refused call made one element, found it empty and dropped it, hence two more made and
    // still three children.
    EXPECT_EQ(maker.made, before + 2);
    // A record asked for again goes to the child that holds it.
    BreakCandidate c;
    EXPECT_TRUE(root.NextCandidate(2, &c));
    EXPECT_EQ(c.length, 2);
}

} // namespace
} // namespace linwright::test
