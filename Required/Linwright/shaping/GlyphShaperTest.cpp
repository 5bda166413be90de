// The shaper with the run measurer as its hooks: DejaVu Sans and Noto Sans
// CJK JP runs, across and down, give hb-shape's glyphs and advances for the
// same features, one record per character (fillers where ligature
// components were); ligatures by glyph names with even fillers; the
// capitalisation cases; special widths; ignorables kept as records; and the
// spreading of adjustments.
#include "Required/Linwright/measure/RunMeasurer.h"
#include "Required/Linwright/shaping/GlyphShaper.h"
#include "Required/Linwright/shaping/ScriptedRuns.h"

#include "Platform/Fontrel/testing/HbShape.h"

#include <gtest/gtest.h>

namespace linwright {
namespace {

using fontrel::Fixed;
using fontrel::MakeTag;
using testing::UnitsAt;

class GlyphShaperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fontrel::AddFontFolder(SHAPING_TEST_FONTS);
        fontrel::FontSetGeneration(true);
    }

    void Shape(const std::u16string& text, std::vector<StyleRun>& runs, bool japanese = false)
    {
        RunMeasurer measurer(japanese);
        ShapeSettings settings;
        settings.japanese = japanese;
        m_shaper.Shape(measurer, m_reader, text, runs, 0, settings);
        ASSERT_EQ(m_shaper.Glyphs().size(), text.size() + 1) << "a record per character and the end";
    }

    testing::ScriptedReader m_reader;
    GlyphShaper m_shaper;
};

struct OracleCase {
    const char* name;
    const char* family;
    std::u16string text;
    bool japanese;
    bool vertical;
    // Values the run is given, and what hb-shape is asked for: the
    // substitutions and positioning features the shaper chooses.
    int32_t capitalisation;
    uint32_t kerningMethod;
    bool proportional;
    const char* hbFeatures;
};

const OracleCase kOracleCases[] = {
    {"Latin: ligatures, kerning by features", "DejaVu Sans", u"office affluent AVAWAY To.", false, false, 0,
     kFontKerningMethod, false, "liga,palt,kern"},
    {"Latin in capitals: case and cpsp too", "DejaVu Sans", u"office (AVA) to", false, false, 2, kFontKerningMethod,
     false, "liga,case=1,cpsp=1,palt,kern"},
    {"Latin without kerning features asked", "DejaVu Sans", u"AVAWAY office", false, false, 0, 0, false, "liga"},
    {"Japanese across, proportional metrics", "Noto Sans CJK JP", u"「日本語」、かな。", true, false, 0, 0, true,
     "palt"},
    {"Japanese across, kerning by features", "Noto Sans CJK JP", u"「日本語」、かな。", true, false, 0,
     kFontKerningMethod, false, "palt,kern"},
    {"Japanese down, vertical forms and vpal vkrn", "Noto Sans CJK JP", u"「日本語」、かなー。", true, true, 0,
     kFontKerningMethod, false, "vert,vpal,vkrn"},
};

TEST_F(GlyphShaperTest, RunsGiveHbShapesGlyphsAndAdvancesAcrossAndDown)
{
    for (const OracleCase& c : kOracleCases) {
        SCOPED_TRACE(c.name);
        const EngineFont font = testing::InstalledFont(c.family, c.japanese ? 1 : 0);
        ASSERT_NE(font.handle, 0u);
        RunValues v = testing::ValuesAt(font, 10);
        v.capitalisation = c.capitalisation;
        v.kerningMethod = c.kerningMethod;
        v.otfProportional = c.proportional;
        std::vector<StyleRun> runs = {m_reader.Run(v, int32_t(c.text.size()), c.vertical ? kRunUpright : 0)};
        Shape(c.text, runs, c.japanese);
        EXPECT_EQ(runs[0].glyphCount, int32_t(c.text.size()));

        // The oracle shapes what the shaper shapes: the text and its sentinel space.
        std::string feats = fontrel::testing::kHbDefaultsOff;
        feats += std::string(",") + c.hbFeatures;
        std::u16string shaped = c.text + u" ";
        if (c.capitalisation == 2)
            for (char16_t& ch : shaped)
                ch = (ch >= u'a' && ch <= u'z') ? char16_t(ch - 32) : ch;
        const std::vector<fontrel::ShapedGlyph> oracle =
            fontrel::testing::HbShape(font.face->Path(), 0, shaped, feats, c.vertical);
        // Down, a glyph's place along the line is what the features moved
        // it from its vertical origin: its offset less the offset it has
        // with vertical forms alone.
        std::vector<fontrel::ShapedGlyph> origins;
        if (c.vertical)
            origins = fontrel::testing::HbShape(font.face->Path(), 0, shaped,
                                                std::string(fontrel::testing::kHbDefaultsOff) + ",vert", true);
        const double upem = font.face->Metrics().unitsPerEm;
        const auto& glyphs = m_shaper.Glyphs();
        Fixed pen = 0;
        std::vector<bool> taken(c.text.size() + 1, false);
        for (size_t k = 0; k < oracle.size(); ++k) {
            const fontrel::ShapedGlyph& g = oracle[k];
            if (g.cluster >= c.text.size())
                break; // the sentinel
            SCOPED_TRACE(g.cluster);
            taken[g.cluster] = true;
            EXPECT_EQ(glyphs[g.cluster].glyph, int32_t(g.glyph));
            const int32_t along = c.vertical ? -(g.yOffset - origins[k].yOffset) : g.xOffset;
            EXPECT_EQ(glyphs[g.cluster].x, pen + UnitsAt(along, 10, upem));
            pen += UnitsAt(g.advance, 10, upem);
        }
        EXPECT_EQ(glyphs[c.text.size()].x, pen) << "the end";
        // Ligature components: the space glyph, between their neighbours.
        for (size_t i = 1; i < c.text.size(); ++i)
            if (!taken[i]) {
                SCOPED_TRACE(i);
                EXPECT_EQ(glyphs[i].glyph, font.GlyphOf(U' '));
                EXPECT_GE(glyphs[i].x, glyphs[i - 1].x);
                EXPECT_LE(glyphs[i].x, glyphs[i + 1].x);
            }
    }
}

TEST_F(GlyphShaperTest, FFIInAFontWithoutLayoutTablesLigatesByNamesWithTwoEvenFillers)
{
    const EngineFont font = testing::FontNamed("NamedLigatures-Regular");
    ASSERT_NE(font.handle, 0u);
    ASSERT_EQ(font.LayoutFeatureCount(), 0);
    RunValues v = testing::ValuesAt(font, 10);
    std::vector<StyleRun> runs = {m_reader.Run(v, 5)};
    Shape(u"offio", runs);
    const auto& g = m_shaper.Glyphs();
    EXPECT_TRUE(m_shaper.GlyphCountChanged());
    EXPECT_EQ(runs[0].glyphCount, 5) << "the fillers count again";
    EXPECT_EQ(g[1].glyph, int32_t(font.face->GlyphByName("f_f_i")));
    EXPECT_EQ(g[2].glyph, font.GlyphOf(U' '));
    EXPECT_EQ(g[3].glyph, font.GlyphOf(U' '));
    // o 500, f_f_i 800 units at 10 points: the fillers at thirds of the ligature.
    const Fixed o = UnitsAt(500, 10, 1000), ffi = UnitsAt(800, 10, 1000);
    EXPECT_EQ(g[1].x, o);
    EXPECT_EQ(g[2].x, o + ffi / 3);
    EXPECT_EQ(g[3].x, o + 2 * (ffi / 3));
    EXPECT_EQ(g[4].x, o + ffi);
    EXPECT_EQ(g[5].x, o + ffi + o);

    // In the Japanese composer the fillers stand at the glyph that follows.
    std::vector<StyleRun> japanese = {m_reader.Run(v, 5)};
    Shape(u"offio", japanese, true);
    EXPECT_EQ(m_shaper.Glyphs()[2].x, o + ffi);
    EXPECT_EQ(m_shaper.Glyphs()[3].x, o + ffi);
}

TEST_F(GlyphShaperTest, CapitalisationChoosesFeaturesOrSynthesis)
{
    const EngineFont smallCaps = testing::FontNamed("SmallCapsTest-Regular");
    const EngineFont dejavu = testing::InstalledFont("DejaVu Sans");
    ASSERT_NE(smallCaps.handle, 0u);
    ASSERT_TRUE(smallCaps.HasFeature(MakeTag("c2sc")));
    ASSERT_FALSE(smallCaps.HasFeature(MakeTag("smcp")));
    struct Case {
        const char* name;
        const EngineFont* font;
        int32_t capitalisation;
        bool ligature;      // "fi" forms its ligature (no synthesis)
        bool capitalSmall;  // "A" takes the small capital
    };
    const Case cases[] = {
        {"small capitals, c2sc without smcp: neither feature nor synthesis", &smallCaps, 1, true, false},
        {"all small capitals: c2sc, then as small capitals", &smallCaps, 3, true, true},
        {"small capitals in a font with neither: synthesized, no ligatures", &dejavu, 1, false, false},
        {"no capitalisation", &smallCaps, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunValues v = testing::ValuesAt(*c.font, 10);
        v.capitalisation = c.capitalisation;
        std::vector<StyleRun> runs = {m_reader.Run(v, 3)};
        Shape(u"Afi", runs);
        const auto& g = m_shaper.Glyphs();
        EXPECT_EQ(g[2].glyph == c.font->GlyphOf(U' '), c.ligature) << "the i's place holds a filler";
        if (c.font == &smallCaps) {
            EXPECT_EQ(g[0].glyph == int32_t(smallCaps.face->GlyphByName("A.sc")), c.capitalSmall);
        }
    }
}

TEST_F(GlyphShaperTest, SpecialCharactersTakeTheirWidths)
{
    const EngineFont font = testing::InstalledFont("DejaVu Sans");
    RunValues v = testing::ValuesAt(font, 12);
    v.wordSpace = 4; // not the font's space: every space is set to it
    // Each character after "a" and the width it must advance.
    struct Case {
        char16_t c;
        double width;
    };
    const Case cases[] = {{u'\t', 0},     {u' ', 4},      {0x2002, 6},      {0x2003, 12},
                          {0x2009, 1.5},  {0x200a, 0.5},  {0xfffc, 12},     {24, 24},
                          {25, 48},       {0x2011, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.c));
        const std::u16string text = {u'a', c.c, u'b'};
        std::vector<StyleRun> runs = {m_reader.Run(v, 3)};
        Shape(text, runs);
        const auto& g = m_shaper.Glyphs();
        if (c.width >= 0)
            EXPECT_EQ(g[2].x - g[1].x, fontrel::ToFixed(c.width));
        else
            EXPECT_EQ(g[1].glyph, font.GlyphOf(U'-')) << "a non-breaking hyphen is set as a hyphen";
    }
    std::vector<StyleRun> runs = {m_reader.Run(v, 4)};
    Shape(u"a\tb ", runs);
    EXPECT_TRUE(m_shaper.HasTab());
    EXPECT_EQ(m_shaper.LastTabIndex(), 1);
}

// Marker texts by character, as a composed item's page and section give them.
class FixedMarkerTexts final : public MarkerTexts {
public:
    FixedMarkerTexts(std::u16string page, std::u16string section) : m_page(std::move(page)), m_section(std::move(section))
    {
    }
    std::u16string MarkerText(char16_t marker, IZelUnknown*) override { return marker == 24 ? m_page : m_section; }

private:
    std::u16string m_page, m_section;
};

// An expanded marker is set as its text would be set in its place: the
// records from the marker on are those of the text typed there, and the
// marker's run counts the text's characters.
TEST_F(GlyphShaperTest, MarkersExpandedAreSetAsTheirTextInTheirRun)
{
    const EngineFont font = testing::InstalledFont("DejaVu Sans");
    struct Case {
        const char* name;
        std::u16string text; // "a", a marker, "b" in the first run, then "cd" in a second
        std::u16string page, section;
        int32_t capitalisation;
        std::u16string typed; // the same line with the marker's text typed in its place
    };
    const Case cases[] = {
        {"a page number", u"a\x18" u"bcd", u"12", u"", 0, u"a12bcd"},
        {"a section marker", u"a\x19" u"bcd", u"", u"Back", 0, u"aBackbcd"},
        {"an empty text: one space", u"a\x19" u"bcd", u"", u"", 0, u"a bcd"},
        {"in all capitals", u"a\x18" u"bcd", u"Aiv", u"", 2, u"AAIVBCD"},
        {"a prefix with a space and a ligature", u"a\x18" u"bcd", u"fi 3", u"", 0, u"afi 3bcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunValues v = testing::ValuesAt(font, 12), w = testing::ValuesAt(font, 9);
        v.capitalisation = w.capitalisation = c.capitalisation;
        const int32_t shown = int32_t(c.typed.size()) - 4;
        // The line with the text typed in.
        std::vector<StyleRun> typedRuns = {m_reader.Run(v, 2 + shown), m_reader.Run(w, 2)};
        Shape(c.typed, typedRuns);
        const std::vector<fontrel::GlyphRecord> expected = m_shaper.Glyphs();

        FixedMarkerTexts markers(c.page, c.section);
        RunMeasurer measurer(false);
        ShapeSettings settings;
        settings.expandMarkers = true;
        settings.markerTexts = &markers;
        std::vector<StyleRun> runs = {m_reader.Run(v, 3), m_reader.Run(w, 2)};
        m_shaper.Shape(measurer, m_reader, c.text, runs, 0, settings);
        ASSERT_EQ(m_shaper.Expansions().size(), 1u);
        EXPECT_EQ(m_shaper.Expansions()[0].index, 1);
        EXPECT_EQ(m_shaper.Expansions()[0].length, shown);
        EXPECT_EQ(runs[0].glyphCount, 2 + shown) << "the marker's run counts its text";
        EXPECT_EQ(runs[1].glyphCount, 2);
        EXPECT_TRUE(m_shaper.HasMarker());
        const auto& g = m_shaper.Glyphs();
        ASSERT_EQ(g.size(), expected.size()) << "a record per character of the text in its place";
        for (size_t i = 0; i < g.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(g[i].glyph, expected[i].glyph);
            EXPECT_EQ(g[i].x, expected[i].x);
        }
    }
}

// Objects anchored by text index, as a story's owned items stand.
class AnchoredObjects final : public InlineObjects {
public:
    bool InlineSize(int32_t textIndex, double* width, double* height) override
    {
        asked.push_back(textIndex);
        if (textIndex != anchoredAt)
            return false;
        *width = 30;
        *height = 20;
        return true;
    }
    int32_t anchoredAt = -1;
    std::vector<int32_t> asked;
};

// An object character is as wide as its object's frame, with the run's
// tracking and explicit kern after it; one with no object is an em. The
// object is looked up at the caller's text index, past markers expanded
// before it.
TEST_F(GlyphShaperTest, ObjectCharactersTakeTheirObjectsWidths)
{
    const EngineFont font = testing::InstalledFont("DejaVu Sans");
    struct Case {
        const char* name;
        double tracking, kern;
        int32_t anchoredAt;
        bool marker;       // a page number "123" before the object
        double width;
    };
    const Case cases[] = {
        {"the frame's width", 0, kAutomaticKern, 101, false, 30},
        {"with tracking and a kern of 0.1 em at 12 points", 1, 0.1, 101, false, 32.2},
        {"no object anchored there: an em", 0, kAutomaticKern, 7, false, 12},
        {"after a marker's text, at its own text index", 0, kAutomaticKern, 102, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunValues v = testing::ValuesAt(font, 12);
        v.tracking = c.tracking;
        v.kern = c.kern;
        AnchoredObjects objects;
        objects.anchoredAt = c.anchoredAt;
        FixedMarkerTexts markers(u"123", u"");
        const std::u16string text = c.marker ? u"a\x18\ufffc" u"b" : u"a\ufffc" u"b";
        std::vector<StyleRun> runs = {m_reader.Run(v, int32_t(text.size()))};
        RunMeasurer measurer(false);
        ShapeSettings settings;
        settings.expandMarkers = true;
        settings.markerTexts = &markers;
        settings.inlineObjects = &objects;
        m_shaper.Shape(measurer, m_reader, text, runs, 100, settings);
        const size_t at = c.marker ? 4 : 1; // the object's record
        const auto& g = m_shaper.Glyphs();
        EXPECT_EQ(g[at + 1].x - g[at].x, fontrel::ToFixed(c.width));
        EXPECT_EQ(objects.asked, std::vector<int32_t>{c.marker ? 102 : 101});
        EXPECT_EQ(m_shaper.InlineWidths().size(), c.anchoredAt == objects.asked[0] ? 1u : 0u);
        if (!m_shaper.InlineWidths().empty()) {
            EXPECT_EQ(m_shaper.InlineWidths()[0].index, int32_t(at));
            EXPECT_DOUBLE_EQ(m_shaper.InlineWidths()[0].width, c.width);
            EXPECT_DOUBLE_EQ(m_shaper.InlineWidths()[0].height, 20);
        }
    }
}

TEST_F(GlyphShaperTest, IgnorablesKeepARecordEachAndAdvanceNothing)
{
    const EngineFont font = testing::InstalledFont("DejaVu Sans");
    const RunValues v = testing::ValuesAt(font, 12);
    const std::u16string cases[] = {u"ab\u00ad", u"a\u00adb", u"\u200bab", u"a\u0007b\ufeff"};
    for (const std::u16string& text : cases) {
        SCOPED_TRACE(text.size());
        std::vector<StyleRun> runs = {m_reader.Run(v, int32_t(text.size()))};
        Shape(text, runs);
        EXPECT_EQ(runs[0].glyphCount, int32_t(text.size()));
        const auto& g = m_shaper.Glyphs();
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == 0xad || text[i] == 0x200b || text[i] == 0xfeff || text[i] == 7) {
                EXPECT_EQ(g[i].glyph, font.GlyphOf(U' '));
                EXPECT_EQ(g[i + 1].x, g[i].x) << "advances nothing";
            }
    }
    EXPECT_TRUE(m_shaper.HasBell());
}

TEST_F(GlyphShaperTest, RunsOfTwoStylesCountTheirOwnRecords)
{
    // A ligature inside the first run, an ignorable inside the second: each
    // run ends with as many records as characters it had.
    const EngineFont font = testing::InstalledFont("DejaVu Sans");
    const RunValues a = testing::ValuesAt(font, 12), b = testing::ValuesAt(font, 9);
    std::vector<StyleRun> runs = {m_reader.Run(a, 4), m_reader.Run(b, 4)};
    Shape(u"offi\u00adfl!", runs);
    EXPECT_EQ(runs[0].glyphCount, 4);
    EXPECT_EQ(runs[1].glyphCount, 4);
    const auto& g = m_shaper.Glyphs();
    for (size_t i = 1; i < g.size(); ++i)
        EXPECT_GE(g[i].x, g[i - 1].x) << i;
}

TEST_F(GlyphShaperTest, AdjustmentsSpreadOverTheGlyphsAfter)
{
    const EngineFont font = testing::InstalledFont("DejaVu Sans");
    const RunValues v = testing::ValuesAt(font, 10);
    std::vector<StyleRun> runs = {m_reader.Run(v, 5)};
    Shape(u"abcde", runs, true);
    std::vector<Fixed> before;
    for (const auto& r : m_shaper.Glyphs())
        before.push_back(r.x);
    const std::pair<double, double> pairs[] = {{0.5, 0.25}, {1.0, -0.5}};
    m_shaper.ApplyAdjustments(1, pairs);
    const auto& g = m_shaper.Glyphs();
    // t(0.75) = 49152, t(0.5) = 32768: glyph 2 moves 49152, glyph 3 and on 81920.
    EXPECT_EQ(g[0].x, before[0]);
    EXPECT_EQ(g[1].x, before[1]);
    EXPECT_EQ(g[2].x, before[2] + 49152);
    EXPECT_EQ(g[3].x, before[3] + 81920);
    EXPECT_EQ(g[5].x, before[5] + 81920) << "the end too";
    EXPECT_EQ(m_shaper.PerGlyphAdjustments()[1], 32768);
    EXPECT_EQ(m_shaper.PerGlyphAdjustments()[2], 65536);
}

} // namespace
} // namespace linwright
