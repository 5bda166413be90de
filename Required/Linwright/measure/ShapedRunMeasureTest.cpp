// The line builder measured through the shaper: a paragraph's candidates
// are as wide as the shaper sets the same text whole (ligatures and their
// fillers, kerning), and a style's hyphen is the shaper's "-".
#include "Required/Linwright/measure/ShapedRunMeasure.h"
#include "Required/Linwright/measure/RunMeasurer.h"
#include "Required/Linwright/linebuilder/LineBuilder.h"
#include "Required/Linwright/shaping/ScriptedRuns.h"
#include "Required/Linwright/text/TextSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace linwright {
namespace {

class BareStyle final : public IZelUnknown {
public:
    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    int32_t refs = 1;
};

// One paragraph in one chunk of one run style.
class OneChunk final : public TextSource {
public:
    explicit OneChunk(std::u16string t) : text(std::move(t)) {}
    std::u16string text;
    BareStyle style;
    const char16_t* ChunkAt(int32_t index, IZelUnknown** out, int32_t* length) override
    {
        *out = nullptr;
        if (index < 0 || index >= int32_t(text.size())) {
            *length = 0;
            return nullptr;
        }
        style.AddRef();
        *out = &style;
        *length = int32_t(text.size()) - index;
        return text.data() + index;
    }
    ITextModel* Model() override { return nullptr; }
};

// Every style reads as the same values.
class OneValues final : public RunValuesReader {
public:
    explicit OneValues(const RunValues& v) : values(v) {}
    const RunValues* ValuesOf(IZelUnknown*) override { return &values; }
    bool ShapesWith(IZelUnknown*, IZelUnknown*) override { return true; }
    RunValues values;
};

TEST(ShapedRunMeasure, CandidatesAreTheShapersWidthsLigaturesIncluded)
{
    const EngineFont serif = testing::InstalledFont("DejaVu Serif");
    ASSERT_NE(serif.face, nullptr);
    OneValues reader(testing::ValuesAt(serif, 12));
    const std::u16string text = u"To find the first office flourish, Wavy fields affirm it.\r";

    // The shaper alone over the same text: the reference records.
    std::vector<fontrel::GlyphRecord> reference;
    BareStyle refStyle;
    {
        std::vector<StyleRun> runs(1);
        runs[0].SetStyle(&refStyle);
        runs[0].glyphCount = runs[0].textCount = int32_t(text.size());
        GlyphShaper shaper;
        RunMeasurer measurer(false);
        shaper.Shape(measurer, reader, text, runs, 0, ShapeSettings{});
        reference = shaper.Glyphs();
    }
    ASSERT_EQ(reference.size(), text.size() + 1);
    // The font ligates "fi" and "ffi": the f's record holds another glyph
    // than the f's own, so the widths below are ligated widths.
    const size_t fi = text.find(u"find");
    EXPECT_NE(reference[fi].glyph, uint32_t(serif.GlyphOf(U'f')));
    // and kerns "To".
    const double nominalT = serif.face->Layout()->Advance(uint32_t(serif.GlyphOf(U'T')), false) * 12.0 /
                            serif.face->Metrics().unitsPerEm;
    EXPECT_LT(FromFixed(reference[1].x - reference[0].x), nominalT - 0.01);

    auto source = std::make_unique<OneChunk>(text);
    ParagraphTextAccess access;
    access.SetUp(source.get(), 0, 0, int32_t(text.size()), TextAccessSettings{});
    ShapedRunMeasure measure(reader);
    {
        LineBuilder builder(&access, &measure, 0);
        ASSERT_EQ(builder.Fill(0, -1), int32_t(text.size()));
        const ShapedRun& run = builder.Run();
        ASSERT_TRUE(run.Measured());
        for (size_t i = 0; i <= text.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(run.records[i].x, reference[i].x - reference[0].x);
            EXPECT_EQ(run.records[i].glyph, reference[i].glyph);
        }
        auto span = [&](size_t a, size_t b) { return FromFixed(reference[b].x - reference[a].x); };
        int32_t position = 0, candidates = 0;
        double sum = 0;
        BreakCandidate c;
        while (builder.Compose(position, &c)) {
            const size_t a = size_t(position), b = a + size_t(c.length);
            SCOPED_TRACE(std::string(text.begin() + long(a), text.begin() + long(b)));
            EXPECT_EQ(c.width, span(a, b));
            size_t visible = b;
            while (visible > a && (text[visible - 1] == u' ' || text[visible - 1] == u'\r'))
                --visible;
            EXPECT_EQ(c.width + c.endWidth, span(a, visible)) << "the width without trailing spaces";
            sum += c.width;
            position += c.length;
            ++candidates;
        }
        EXPECT_EQ(position, int32_t(text.size()));
        EXPECT_EQ(candidates, 10);
        EXPECT_NEAR(sum, span(0, text.size()), 1e-9);
    }
    EXPECT_EQ(source->style.refs, 1) << "every shaped run gave its style's reference back";

    // The hyphen: the shaper's "-" in the style.
    EXPECT_NEAR(measure.HyphenWidth(&source->style),
                serif.face->Layout()->Advance(uint32_t(serif.GlyphOf(U'-')), false) * 12.0 /
                    serif.face->Metrics().unitsPerEm,
                1.0 / 65536);
    EXPECT_EQ(source->style.refs, 1);
}

// Two styles that read differently: the second smaller, in small
// capitals, tracked and without ligatures.
class TwoValues final : public RunValuesReader {
public:
    TwoValues(const RunValues& a, IZelUnknown* second, const RunValues& b) : m_a(a), m_second(second), m_b(b) {}
    const RunValues* ValuesOf(IZelUnknown* style) override { return style == m_second ? &m_b : &m_a; }
    bool ShapesWith(IZelUnknown* a, IZelUnknown* b) override { return ValuesOf(a) == ValuesOf(b); }

private:
    RunValues m_a;
    IZelUnknown* m_second;
    RunValues m_b;
};

// A composer keeps one shaper across its lines, its scratch (feature lists,
// kept records, cluster starts) keeping the room of the runs shaped before:
// whatever it shaped last (longer text, more style runs, other features),
// each run comes out as a fresh shaper sets it.
TEST(ShapedRunMeasure, AShaperKeptAcrossMeasuresSetsEachRunAsAFreshOne)
{
    const EngineFont serif = testing::InstalledFont("DejaVu Serif");
    ASSERT_NE(serif.face, nullptr);
    BareStyle plain, other;
    RunValues small = testing::ValuesAt(serif, 9);
    small.capitalisation = 1;
    small.tracking = 0.5;
    small.ligatures = false;
    TwoValues reader(testing::ValuesAt(serif, 12), &other, small);
    struct Piece {
        std::u16string text;
        IZelUnknown* style;
    };
    using Text = std::vector<Piece>;
    const Text texts[] = {
        {{u"The office affirms fifty flourishes in five fine fields, ", &plain},
         {u"officially filed.", &other},
         {u" Waffles after.\r", &plain}},
        {{u"fi", &plain}},
        {{u"AVAWAY To Ta ", &other}, {u"office", &plain}},
        {{u"Short.\r", &plain}},
    };
    auto shape = [&](GlyphShaper& shaper, const Text& pieces) {
        std::u16string text;
        std::vector<StyleRun> runs;
        for (const Piece& p : pieces) {
            text += p.text;
            StyleRun r;
            r.SetStyle(p.style);
            r.glyphCount = r.textCount = int32_t(p.text.size());
            runs.push_back(std::move(r));
        }
        RunMeasurer measurer(false);
        shaper.Shape(measurer, reader, text, runs, 0, ShapeSettings{});
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const fontrel::GlyphRecord& g : shaper.Glyphs())
            got.emplace_back(g.x, int32_t(g.glyph));
        return got;
    };
    GlyphShaper kept;
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(texts); ++i) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", text " << i);
            GlyphShaper fresh;
            const auto expected = shape(fresh, texts[i]);
            EXPECT_EQ(shape(kept, texts[i]), expected);
        }
    EXPECT_EQ(plain.refs, 1);
    EXPECT_EQ(other.refs, 1);
}

} // namespace
} // namespace linwright
