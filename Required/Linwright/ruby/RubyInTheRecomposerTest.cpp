// Ruby through the host's recomposer: a story under the Japanese feature
// set, the CJK plug-in's ruby attributes applied to a stretch of it, the
// composer module in force. The line holding the group is the composer's:
// its ruby glyphs reach the wax line as a run of their own (no characters,
// at the ruby's size, above the base), fitted against the base (a wider
// base spreads the ruby by the alignment, a wider ruby spreads the base or
// overhangs its neighbours), and the group is never broken. Lines without
// ruby stay the host's.
#include "PluginFrame/PlugIn.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace linwright::test {
namespace {

// A glyph the wax line draws: where, how wide, at what size and offset.
struct Drawn {
    double x = 0, width = 0, y = 0, size = 0;
};

// A line as the host set it: its characters' glyphs by text index, and its
// ruby runs (the runs that stand for no character).
struct SetLine {
    int32_t start = 0, span = 0;
    std::map<int32_t, Drawn> glyphs;
    struct Ruby {
        int32_t at = 0; // the character it stands at
        std::vector<Drawn> glyphs;
        double Left() const { return glyphs.front().x; }
        double Right() const { return glyphs.back().x + glyphs.back().width; }
    };
    std::vector<Ruby> rubies;
};

struct RubyRange {
    int32_t start, length;
    std::u16string text;
    int32_t alignment = 1;     // centred
    int32_t overhang = -1;     // the overhang amount, the flag on; -1 off
    int32_t spacing = 2;       // 1-2-1
    double autoScaleMin = -1;  // automatic scaling on down to it; -1 off
};

class RubyInTheRecomposer : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        m_host.SetFeatureSet(kJapaneseFeatureSet);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        for (const char* module : {ORIENTYL_MODULE, LINWRIGHT_MODULE}) {
            const host::LoadResult r = m_host.LoadPlugIn(module);
            ASSERT_TRUE(r.ok) << r.error;
        }
        ASSERT_EQ(m_host.StartUp(), "");
        gPlugInHost = m_host.HostObject();
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
    }
    void TearDown() override
    {
        m_model = InterfacePtr<ITextModel>();
        gPlugInHost = nullptr;
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    void Apply(ClassID cls, const std::function<void(IZelUnknown*)>& set, int32_t start, int32_t length)
    {
        InterfacePtr<IZelUnknown> attribute(CreateObject(cls, IID_IZELUNKNOWN));
        ASSERT_TRUE(attribute) << cls.Get();
        set(attribute.get());
        AttributeBossList list;
        list.ApplyAttribute(attribute);
        InterfacePtr<IAttributeStrand> characters(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        m_db->BeginTransaction("Ruby");
        (void)characters->ApplyOverrides(start, length, list);
        m_db->EndTransaction();
    }
    void ApplyRuby(const RubyRange& r)
    {
        auto flag = [](bool on) {
            return [on](IZelUnknown* a) { InterfacePtr<ITextAttrBoolean>(a, ITextAttrBoolean::kDefaultIID)->Set(on); };
        };
        Apply(kRubyAttrBoss, flag(true), r.start, r.length);
        Apply(kRubyStringAttrBoss,
              [&](IZelUnknown* a) {
                  InterfacePtr<ITextAttrWideString>(a, ITextAttrWideString::kDefaultIID)->Set(WideString(r.text));
              },
              r.start, r.length);
        Apply(kRubyAlignmentAttrBoss,
              [&](IZelUnknown* a) {
                  InterfacePtr<IRubyAlignmentAttr>(a, IRubyAlignmentAttr::kDefaultIID)->SetValue(r.alignment);
              },
              r.start, r.length);
        Apply(kRubySpacingAttrBoss,
              [&](IZelUnknown* a) {
                  InterfacePtr<IRubySpacingAttr>(a, IRubySpacingAttr::kDefaultIID)->SetValue(r.spacing);
              },
              r.start, r.length);
        Apply(kRubyOverhangFlagAttrBoss, flag(r.overhang >= 0), r.start, r.length);
        if (r.autoScaleMin >= 0) {
            Apply(kRubyAutoScalingAttrBoss, flag(true), r.start, r.length);
            Apply(kRubyAutoScaleMinAttrBoss,
                  [&](IZelUnknown* a) {
                      InterfacePtr<ITextAttrRealNumber>(a, ITextAttrRealNumber::kDefaultIID)->Set(r.autoScaleMin);
                  },
                  r.start, r.length);
        }
        if (r.overhang >= 0)
            Apply(kRubyOverhangAttrBoss,
                  [&](IZelUnknown* a) {
                      InterfacePtr<IRubyOverhangAttr>(a, IRubyOverhangAttr::kDefaultIID)->SetValue(r.overhang);
                  },
                  r.start, r.length);
    }

    // The story's lines after composing text with the ruby ranges in a
    // frame of one column width wide.
    std::vector<SetLine> Compose(const std::u16string& text, const std::vector<RubyRange>& rubies, double width)
    {
        const UID story = host::NewStory(m_db);
        m_model = InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID);
        m_model->Insert(0, WideString(text));
        for (const RubyRange& r : rubies)
            ApplyRuby(r);
        EXPECT_NE(host::NewTextFrame(m_db, story, ZelRect{0, 0, width, 600}, 1, 12), kInvalidUID);
        InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
        EXPECT_GT(frames->Recompose(), 0);
        EXPECT_EQ(m_host.Model().LastError(), "");
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        std::vector<SetLine> lines;
        for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
            InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
            SetLine& set = lines.emplace_back();
            set.start = line->GetTextStart();
            set.span = line->GetTextSpan();
            for (int32_t r = 0; r < line->GetRunCount(); ++r) {
                InterfacePtr<IWaxRun> run(line->QueryRun(r));
                std::vector<Drawn> drawn;
                for (int32_t g = 0; g < run->GetGlyphCount(); ++g) {
                    ZelMatrix m;
                    run->GetGlyphMatrix(g, &m);
                    drawn.push_back(Drawn{double(run->GetGlyphX(g)), double(run->GetGlyphWidth(g)), double(m.ty),
                                          double(run->GetPointSize())});
                }
                if (run->GetTextSpan() == 0) {
                    set.rubies.push_back(SetLine::Ruby{run->GetTextStart(), drawn});
                    continue;
                }
                for (int32_t g = 0; g < run->GetGlyphCount(); ++g)
                    set.glyphs[run->GetGlyphTextIndex(g)] = drawn[size_t(g)];
            }
        }
        return lines;
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    InterfacePtr<ITextModel> m_model;
};

const SetLine* LineHolding(const std::vector<SetLine>& lines, int32_t index)
{
    for (const SetLine& l : lines)
        if (index >= l.start && index < l.start + l.span)
            return &l;
    return nullptr;
}

// "Tokyo" at 12 points with a ruby of two letters (narrower) and of many
// (wider than the base): the ruby run stands at the base's first
// character, half the base's size, above it; a narrower ruby is centred
// over the base, a wider one (no overhang) spreads the base 1-2-1 so the
// base's span is the ruby's width, and the text after it moves with it.
TEST_F(RubyInTheRecomposer, TheRubyRunIsSetAboveItsFittedBase)
{
    const std::u16string text = u"ab Tokyo cd words\r";
    constexpr int32_t kBase = 3, kLength = 5;
    struct Case {
        const char* what;
        std::u16string ruby;
        bool rubyWider;
    };
    const Case cases[] = {
        {"narrower ruby, centred", u"to", false},
        {"wider ruby, the base spread", u"tohkyohtohkyohtohkyoh", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SetLine> plain = Compose(text, {}, 400);
        const std::vector<SetLine> lines = Compose(text, {{kBase, kLength, c.ruby}}, 400);
        ASSERT_GE(lines.size(), 1u);
        ASSERT_GE(plain.size(), 1u);
        EXPECT_TRUE(plain[0].rubies.empty());
        const SetLine& line = lines[0];
        ASSERT_EQ(line.rubies.size(), 1u);
        const SetLine::Ruby& ruby = line.rubies[0];
        EXPECT_EQ(ruby.at, kBase);
        ASSERT_EQ(ruby.glyphs.size(), c.ruby.size());
        const Drawn& first = line.glyphs.at(kBase);
        for (const Drawn& g : ruby.glyphs) {
            EXPECT_DOUBLE_EQ(g.size, first.size / 2);
            EXPECT_LT(g.y, -first.size / 2) << "above the base";
        }
        const double baseLeft = first.x;
        const Drawn& lastBase = line.glyphs.at(kBase + kLength - 1);
        const double baseRight = lastBase.x + lastBase.width;
        const double plainBase = plain[0].glyphs.at(kBase + kLength - 1).x +
                                 plain[0].glyphs.at(kBase + kLength - 1).width - plain[0].glyphs.at(kBase).x;
        if (!c.rubyWider) {
            EXPECT_NEAR(baseRight - baseLeft, plainBase, 1e-3) << "the base keeps its width";
            EXPECT_NEAR((ruby.Left() + ruby.Right()) / 2, (baseLeft + baseRight) / 2, 0.01);
            EXPECT_NEAR(line.glyphs.at(kBase + kLength).x, plain[0].glyphs.at(kBase + kLength).x, 1e-3);
        } else {
            const double rubyWidth = ruby.Right() - ruby.Left();
            ASSERT_GT(rubyWidth, plainBase + 10);
            // 1-2-1: half a share (the excess over the base's characters)
            // before the first and after the last, a share between each two.
            const double share = (rubyWidth - plainBase) / kLength;
            EXPECT_NEAR(baseLeft - plain[0].glyphs.at(kBase).x, share / 2, 0.01);
            EXPECT_NEAR(ruby.Left(), plain[0].glyphs.at(kBase).x, 0.01) << "the ruby starts at the group";
            // The text after the group starts where the ruby ends.
            EXPECT_NEAR(line.glyphs.at(kBase + kLength).x, ruby.Right(), 0.01);
        }
        // The text before is untouched.
        EXPECT_NEAR(line.glyphs.at(0).x, plain[0].glyphs.at(0).x, 1e-6);
    }
}

// Two groups side by side with different ruby stay two groups (two runs);
// in a narrow column the line never breaks inside a group.
TEST_F(RubyInTheRecomposer, GroupsStayWholeAndApart)
{
    const std::u16string text = u"one twothree four five six seven eight\r";
    const std::vector<SetLine> two = Compose(text, {{4, 3, u"ni"}, {7, 5, u"san"}}, 400);
    ASSERT_GE(two.size(), 1u);
    ASSERT_EQ(two[0].rubies.size(), 2u);
    EXPECT_EQ(two[0].rubies[0].at, 4);
    EXPECT_EQ(two[0].rubies[1].at, 7);
    EXPECT_LE(two[0].rubies[0].Right(), two[0].rubies[1].Left() + 1e-6);

    // A column about as wide as "one two": with the group "twothree" the
    // first line cannot end inside it.
    for (const double width : {40.0, 55.0, 70.0}) {
        SCOPED_TRACE(width);
        const std::vector<SetLine> narrow = Compose(text, {{4, 8, u"nisan"}}, width);
        const SetLine* holding = LineHolding(narrow, 4);
        ASSERT_NE(holding, nullptr);
        EXPECT_GE(holding->start + holding->span, 12) << "the group ends on the line it starts";
        EXPECT_EQ(holding->rubies.size(), 1u);
    }
}

// A ruby wider than its base with overhang on (mode 1: at most one ruby em
// on each side, mode 3 a base em) overhangs letters beside the group, each
// at most by its own advance, never a closing bracket nor the paragraph's
// start or end; what it cannot overhang spreads the base.
TEST_F(RubyInTheRecomposer, AWiderRubyOverhangsTheNeighboursThatAllowIt)
{
    constexpr int32_t kLength = 5;
    const std::u16string ruby = u"tohkyohtohkyohtohkyoh";
    struct Case {
        const char* what;
        std::u16string text;
        int32_t base;
        int32_t mode;
        // The most each side may take, in ruby ems (0: none); never more
        // than the neighbour's own advance.
        double left, right;
    };
    const Case cases[] = {
        {"letters on both sides", u"xxTokyoxx words\r", 2, 1, 1, 1},
        {"a closing bracket after", u"xxTokyo) words\r", 2, 1, 1, 0},
        {"the paragraph's end after", u"xxTokyo\r", 2, 1, 1, 0},
        {"the paragraph's start before", u"Tokyoxx words\r", 0, 1, 0, 1},
        {"a base em (mode 3) onto narrow letters", u"iiTokyoii words\r", 2, 3, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t kBase = c.base;
        RubyRange range{kBase, kLength, ruby};
        range.overhang = c.mode;
        const std::vector<SetLine> plain = Compose(c.text, {}, 400);
        const std::vector<SetLine> lines = Compose(c.text, {range}, 400);
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines[0].rubies.size(), 1u);
        const SetLine::Ruby& r = lines[0].rubies[0];
        const double em = r.glyphs.front().size;
        const std::map<int32_t, Drawn>& p = plain[0].glyphs;
        const double groupStart = p.at(kBase).x;
        const double left = kBase > 0 ? std::min(c.left * em, p.at(kBase - 1).width) : 0;
        const double right = c.right > 0 ? std::min(c.right * em, p.at(kBase + kLength).width) : 0;
        EXPECT_NEAR(r.Left(), groupStart - left, 0.01);
        if (c.text[kBase + kLength] != u'\r') {
            ASSERT_TRUE(lines[0].glyphs.count(kBase + kLength));
            EXPECT_NEAR(lines[0].glyphs.at(kBase + kLength).x, r.Right() - right, 0.01);
        }
        // What is not overhung spreads the base: the group is the ruby
        // less its overhangs. (The base is measured on its own: kerning
        // with the letters beside it is not in it.)
        const Drawn& last = lines[0].glyphs.at(kBase + kLength - 1);
        const double plainBase = plain[0].glyphs.at(kBase + kLength - 1).x +
                                 plain[0].glyphs.at(kBase + kLength - 1).width - groupStart;
        const double spread = (r.Right() - r.Left()) - (left + right) - plainBase;
        EXPECT_NEAR(last.x + last.width - lines[0].glyphs.at(kBase).x,
                    plainBase + spread * (1 - 1.0 / (2 * kLength)), 0.1)
            << "1-2-1: half a share before the first, a whole between each two, half after the last";
    }
}

// A group inside a word is glued to the letters before and after it: the
// line ends at the blank before the word, not between the letters and the
// group. The column is cut between the end the unglued line would have had
// and the next character's (measured on the story without ruby), wide
// enough for the glued word alone.
TEST_F(RubyInTheRecomposer, AGroupInsideAWordIsGluedToItsLetters)
{
    struct Case {
        const char* what;
        std::u16string text;
        int32_t base, length;
        int32_t wrongEnd, gluedEnd; // the line's end without and with the glue
    };
    const Case cases[] = {
        {"letters before the group", u"aaaaaaaa xxTokyoyy\r", 11, 5, 11, 9},
        {"letters after the group", u"aaaa Tokyoyy bb\r", 5, 5, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SetLine> plain = Compose(c.text, {}, 400);
        ASSERT_FALSE(plain.empty());
        const std::map<int32_t, Drawn>& g = plain[0].glyphs;
        const double wrong = g.at(c.wrongEnd - 1).x + g.at(c.wrongEnd - 1).width;
        const double next = g.at(c.wrongEnd).x + g.at(c.wrongEnd).width;
        const double width = (wrong + next) / 2 + 1;
        const std::vector<SetLine> lines = Compose(c.text, {{c.base, c.length, u"to"}}, width);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0].start + lines[0].span, c.gluedEnd);
        const SetLine* holding = LineHolding(lines, c.base);
        ASSERT_NE(holding, nullptr);
        EXPECT_EQ(holding->rubies.size(), 1u);
    }
}

// Japanese text: a ruby wider than its base overhangs the kana after it
// inside a line (mode 1, up to a ruby em), and when the line ends after
// the group (the column cut just past the ruby's end) the ruby does not
// pass the line's end: nothing after it there is overhung, the base spread
// to the ruby's end instead.
TEST_F(RubyInTheRecomposer, AtTheLinesEndTheRubyOverhangsNothing)
{
    const std::u16string text = u"\u65e5\u672c\u306e\u9996\u90fd\u6771\u4eac\u306f\u5927\u304d\u3044\r";
    constexpr int32_t kBase = 5, kLength = 2;
    RubyRange range{kBase, kLength, u"\u3068\u3046\u304d\u3087\u3046"};
    range.overhang = 1;
    const std::vector<SetLine> wide = Compose(text, {range}, 400);
    ASSERT_FALSE(wide.empty());
    ASSERT_EQ(wide[0].rubies.size(), 1u);
    const SetLine::Ruby& inside = wide[0].rubies[0];
    const Drawn& after = wide[0].glyphs.at(kBase + kLength);
    const double overhang = inside.Right() - after.x;
    EXPECT_GT(overhang, 0.5) << "the kana after the group is overhung";
    EXPECT_LE(overhang, inside.glyphs.front().size + 1e-6) << "by a ruby em at most";

    const std::vector<SetLine> cut = Compose(text, {range}, inside.Right() + 1);
    ASSERT_GE(cut.size(), 2u);
    ASSERT_EQ(cut[0].start + cut[0].span, kBase + kLength) << "the line ends after the group";
    ASSERT_EQ(cut[0].rubies.size(), 1u);
    const Drawn& last = cut[0].glyphs.at(kBase + kLength - 1);
    EXPECT_NEAR(cut[0].rubies[0].Right(), last.x + last.width, 0.01) << "the ruby ends with its base";
    EXPECT_NEAR(cut[0].rubies[0].Right(), inside.Right(), 0.01);
}

// Automatic scaling: a ruby too wide for its base (no overhang) is
// narrowed to the base's width while its minimum scale allows, and stops
// at the minimum (0.6 here, not 0.5); what is still too wide spreads the
// base.
TEST_F(RubyInTheRecomposer, AutomaticScalingStopsAtItsMinimum)
{
    const std::u16string text = u"ab Tokyo cd\r";
    constexpr int32_t kBase = 3, kLength = 5;
    const std::vector<SetLine> plain = Compose(text, {}, 400);
    ASSERT_FALSE(plain.empty());
    const std::map<int32_t, Drawn>& p = plain[0].glyphs;
    const double base = p.at(kBase + kLength - 1).x + p.at(kBase + kLength - 1).width - p.at(kBase).x;
    struct Case {
        const char* what;
        std::u16string ruby;
        double minimum;
        bool reachesMinimum;
    };
    const Case cases[] = {
        {"narrowed to the base", u"tohkyohtohkyo", 0.6, false},
        {"stopped at 0.6", u"tohkyohtohkyohtohkyoh", 0.6, true},
        {"stopped at 0.9", u"tohkyohtohkyo", 0.9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SetLine> natural = Compose(text, {{kBase, kLength, c.ruby}}, 400);
        ASSERT_EQ(natural[0].rubies.size(), 1u);
        const double rubyWidth = natural[0].rubies[0].Right() - natural[0].rubies[0].Left();
        ASSERT_GT(rubyWidth, base);
        EXPECT_EQ(base / rubyWidth < c.minimum, c.reachesMinimum) << "the case is what it says";
        RubyRange range{kBase, kLength, c.ruby};
        range.autoScaleMin = c.minimum;
        const std::vector<SetLine> lines = Compose(text, {range}, 400);
        ASSERT_EQ(lines[0].rubies.size(), 1u);
        const SetLine::Ruby& r = lines[0].rubies[0];
        const double scaled = rubyWidth * std::max(base / rubyWidth, c.minimum);
        EXPECT_NEAR(r.Right() - r.Left(), scaled, 0.05);
        // The base spread over what the scaled ruby still exceeds: the text
        // after the group starts where the wider of the two ends.
        EXPECT_NEAR(lines[0].glyphs.at(kBase + kLength).x - p.at(kBase).x, std::max(scaled, base), 0.1);
    }
}

} // namespace
} // namespace linwright::test

