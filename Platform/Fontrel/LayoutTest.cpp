// The layout engine against hb-shape on the installed DejaVu Sans and Noto
// Sans CJK JP: the same glyphs, clusters, advances and offsets for the same
// features, across and down; the ligature components' flags; feature lists;
// ligatures by glyph names in a font without layout tables; and the glyph
// run ordinals (#34, #35, #38/#41/#39) at a 10-point matrix.
#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Fontrel/GlyphRuns.h"
#include "Platform/Fontrel/Layout.h"
#include "Platform/Fontrel/testing/HbShape.h"

#include <gtest/gtest.h>


namespace fontrel {
namespace {

// What the tests need to know of an installed face: file and index open the same face in the
// engine and in the reference shaper, postScriptName finds it in the font database. An empty file
// means that no suitable face was found.
struct FaceFile {
    std::string file;
    int index = 0;
    std::string postScriptName;
};

// Takes the first face of the family, in FacesOf's order, whose style is "Book" (DejaVu's name for
// its upright weight) or "Regular" (Noto's). With neither present the result is default-made, so
// its file is empty and callers can test for that.
FaceFile Installed(const std::string& family)
{
    for (const FontFace& f : FacesOf(family))
        if (f.style == "Book" || f.style == "Regular")
            return {f.file, f.index, f.postScriptName};
    return {};
}

// The reference result. The string that turns the defaults off goes first and the case's features
// follow, so that both sides start from nothing applied. The comma is added only for a non-empty
// list, which keeps a trailing separator out of the string.
std::vector<ShapedGlyph> HbShape(const FaceFile& face, std::u16string_view text, const std::string& features,
                                 bool vertical)
{
    std::string feats = testing::kHbDefaultsOff;
    if (!features.empty())
        feats += "," + features;
    return testing::HbShape(face.file, face.index, text, feats, vertical);
}

// One AddFeature call as table data. The tag must have at least four characters, since the test
// reads tag[0] to tag[3]; first and last are both inside the range.
struct Feature {
    const char* tag;
    int32_t first, last, value;
};

struct ShapeCase {
    const char* name;
    const char* family;
    std::u16string text;
    bool vertical;
    std::vector<Feature> features;
    // The ranges here are half-open where Feature's are inclusive: 0 to 2 there is written [0:3]
    // here, and 1 to 3 is [1:4]. Both columns have to be changed together.
    const char* hbFeatures; // the same, as hb-shape writes them
    // In "office" the ffi starts at position 1 and keeps its cluster there, so positions 2 and 3
    // are listed. With the range cut at 2 the i is left out, the two f's join alone, and just 2 is
    // listed.
    std::vector<int> components; // input positions flagged as ligature components
};

// Positions count UTF-16 units, so the case with the surrogate pair runs from 0 to 4: a at 0, the
// pair at 1 and 2, b at 3, the kana at 4. Its flagged 2 comes from the pair and not from a
// ligature.
const ShapeCase kShapeCases[] = {
    {"nothing asked: no ligature, no kerning", "DejaVu Sans", u"office AVA", false, {}, "", {}},
    {"ligatures over all", "DejaVu Sans", u"office AVA", false, {{"liga", 0, 9, -1}}, "liga", {2, 3}},
    {"ligatures over a range cut inside the ffi", "DejaVu Sans", u"office", false, {{"liga", 0, 2, -1}}, "liga[0:3]",
     {2}},
    {"kerning only", "DejaVu Sans", u"AVAWAY To", false, {{"kern", 0, 8, -1}}, "kern", {}},
    {"a character outside the font and a surrogate pair", "DejaVu Sans", u"a\U0001F9FFb\u3042", false,
     {{"liga", 0, 4, -1}}, "liga", {2}},
    {"CJK across with proportional metrics", "Noto Sans CJK JP", u"「あいう」、カタカナ", false,
     {{"palt", 0, 9, -1}}, "palt", {}},
    {"CJK down, vertical forms and proportional metrics", "Noto Sans CJK JP", u"「あー」、。カ", true,
     {{"vert", 0, 6, -1}, {"vpal", 0, 6, -1}, {"vkrn", 0, 6, -1}}, "vert,vpal,vkrn", {}},
    {"CJK down, nothing asked", "Noto Sans CJK JP", u"「あー」、。", true, {}, "", {}},
    {"half-width forms on a range", "Noto Sans CJK JP", u"アイウエオ", false, {{"hwid", 1, 3, -1}}, "hwid[1:4]", {}},
};

// Runs each table row through the engine and through the reference, then compares the glyph
// records one by one. The flags have no counterpart in the reference output and are checked
// against the row's own list.
TEST(LayoutEngine, GivesHbShapesGlyphsAndAdvancesForTheSameFeatures)
{
    for (const ShapeCase& c : kShapeCases) {
        SCOPED_TRACE(c.name);
        const FaceFile file = Installed(c.family);
        ASSERT_FALSE(file.file.empty()) << c.family << " is not installed";
        std::unique_ptr<Face> face = Face::Open(file.file, file.index, nullptr);
        ASSERT_TRUE(face);
        // The face keeps the engine, so the face pointer has to stay alive for as long as layout
        // is used.
        const LayoutEngine* layout = face->Layout();
        ASSERT_TRUE(layout);
        FeatureList list;
        for (const Feature& f : c.features)
            list.AddFeature(MakeTag(f.tag[0], f.tag[1], f.tag[2], f.tag[3]), f.first, f.last, f.value);
        std::vector<ShapedGlyph> ours;
        std::vector<uint8_t> flags;
        layout->Apply(c.text, list, c.vertical, &ours, &flags);
        const std::vector<ShapedGlyph> theirs = HbShape(file, c.text, c.hbFeatures, c.vertical);
        // Must stop the test on a difference, because the loop below indexes theirs by the length
        // of ours.
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(ours[i].glyph, theirs[i].glyph);
            EXPECT_EQ(ours[i].cluster, theirs[i].cluster);
            EXPECT_EQ(ours[i].advance, theirs[i].advance);
            EXPECT_EQ(ours[i].xOffset, theirs[i].xOffset);
            EXPECT_EQ(ours[i].yOffset, theirs[i].yOffset);
        }
        // The flags are turned into a list of positions, so a failure prints which positions
        // differ. The loop runs over input positions, of which there can be more than glyphs.
        std::vector<int> components;
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i] & kLigatureComponent)
                components.push_back(int(i));
        EXPECT_EQ(components, c.components);
    }
}

TEST(LayoutEngine, AFeatureTheListDoesNotNameNeverApplies)
{
    // Each feature asked alone changes what it should and nothing else:
    // kerning moves no glyph, ligatures kern nothing.
    const FaceFile file = Installed("DejaVu Sans");
    std::unique_ptr<Face> face = Face::Open(file.file, file.index, nullptr);
    ASSERT_TRUE(face && face->Layout());
    const LayoutEngine& layout = *face->Layout();
    EXPECT_GT(layout.CountLayoutFeatures(), 0);
    EXPECT_TRUE(layout.HasFeature(MakeTag("liga")));
    EXPECT_TRUE(layout.HasFeature(MakeTag("kern")));
    EXPECT_FALSE(layout.HasFeature(MakeTag("smcp")));
    EXPECT_TRUE(layout.HasPositioningFeatures());
    std::vector<ShapedGlyph> plain, kerned, ligated;
    std::vector<uint8_t> flags;
    FeatureList list;
    // The list is still empty here, which gives the baseline: six glyphs, unjoined and unkerned,
    // that the two later runs are measured against.
    layout.Apply(u"ffi AV", list, false, &plain, &flags);
    list.AddFeature(MakeTag("kern"), 0, 5, -1);
    layout.Apply(u"ffi AV", list, false, &kerned, &flags);
    ASSERT_EQ(plain.size(), 6u);
    ASSERT_EQ(kerned.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(plain[i].glyph, kerned[i].glyph);
    // In "ffi AV" the A is at index 4. The pair's kerning is taken from the advance of its first
    // glyph, so the A gets narrower and the V need not be looked at.
    EXPECT_LT(kerned[4].advance, plain[4].advance) << "A kerned against V";
    // Without this the kern entry would stay in the list, and the next run would not show
    // ligatures on their own.
    list.Clear();
    list.AddFeature(MakeTag("liga"), 0, 5, -1);
    layout.Apply(u"ffi AV", list, false, &ligated, &flags);
    // The ffi becomes one glyph, leaving ffi, space, A, V. The A has therefore moved from index 4
    // to index 2, which is why the next check compares different indices.
    ASSERT_EQ(ligated.size(), 4u);
    EXPECT_EQ(ligated[2].advance, plain[4].advance) << "no kerning without kern";
}

// The ideographic em box and character face of a face's baseline table;
// a face without one has no em box of its own and a face worked out by
// HarfBuzz inside its em.
TEST(LayoutEngine, IdeographicEmBoxAndFaceFromTheBaselineTable)
{
    const FaceFile noto = Installed("Noto Sans CJK JP"), dejavu = Installed("DejaVu Sans");
    std::unique_ptr<Face> cjk = Face::Open(noto.file, noto.index, nullptr);
    std::unique_ptr<Face> latin = Face::Open(dejavu.file, dejavu.index, nullptr);
    ASSERT_TRUE(cjk && cjk->Layout() && latin && latin->Layout());
    int32_t low = 0, high = 0;
    ASSERT_TRUE(cjk->Layout()->IdeographicEmBox(false, &low, &high));
    EXPECT_EQ(low, -120);
    EXPECT_EQ(high, 880);
    // The character face lies inside the em box by 46 units at both edges: -120 + 46 = -74 and 880
    // - 46 = 834.
    cjk->Layout()->IdeographicFace(false, &low, &high);
    EXPECT_EQ(low, -74);
    EXPECT_EQ(high, 834);
    // A value that is neither 0 nor a likely edge, so that any write by the refused call would
    // show.
    low = high = 7;
    EXPECT_FALSE(latin->Layout()->IdeographicEmBox(false, &low, &high));
    EXPECT_EQ(low, 7) << "untouched";
    latin->Layout()->IdeographicFace(false, &low, &high);
    const FaceMetrics m = latin->Metrics();
    // The descender metric is positive downwards while the edges are measured with y up, hence the
    // minus sign.
    EXPECT_GE(low, -m.descender);
    EXPECT_LT(low, high);
    EXPECT_LE(high, m.ascender);
}

// Seven calls leave four entries: two of them join an earlier entry and one is ignored. The checks
// also fix the order, since a joined range stays at its entry's place.
TEST(FeatureList, AddFeatureJoinsOnlyTheSameTagAndValueEndingJustBefore)
{
    FeatureList list;
    const uint32_t liga = MakeTag("liga"), kern = MakeTag("kern");
    list.AddFeature(liga, 0, 3, -1);
    list.AddFeature(kern, 0, 9, -1);
    list.AddFeature(liga, 4, 6, -1); // joins the first, past the kern between
    list.AddFeature(liga, 8, 9, -1); // a gap: a new entry
    list.AddFeature(liga, 10, 11, 2); // another value: a new entry
    list.AddFeature(liga, 12, 11, -1); // empty: ignored
    // Searching from the end, the entry 10 to 11 is passed over for its value 2, and the entry 8
    // to 9 matches because 9 + 1 = 10. It grows to 8 to 12 and so overlaps the other value's
    // range, which the list allows.
    list.AddFeature(liga, 10, 12, -1); // joins the latest -1 entry ending at 9
    ASSERT_EQ(list.Size(), 4u);
    EXPECT_EQ(list.ranges[0], std::make_pair(0, 6));
    EXPECT_EQ(list.ranges[1], std::make_pair(0, 9));
    EXPECT_EQ(list.ranges[2], std::make_pair(8, 12));
    EXPECT_EQ(list.ranges[3], std::make_pair(10, 11));
    EXPECT_EQ(list.values[3], 2);
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    // The vectors are parallel, and Size looks at tags alone, so the other two are checked for
    // themselves.
    EXPECT_TRUE(list.ranges.empty() && list.values.empty());
}

// The glyph vector is changed in place while the flags keep the numbering of the input, so names
// and flags are checked against different indices.
TEST(LayoutEngine, LigaturesByGlyphNamesInAFontWithoutLayoutTables)
{
    std::unique_ptr<Face> face = Face::Open(NAMED_LIGATURE_FONT, 0, nullptr);
    ASSERT_TRUE(face);
    const LayoutEngine& layout = *face->Layout();
    EXPECT_EQ(layout.CountLayoutFeatures(), 0);
    // Gives one glyph per UTF-16 unit, so on entry a glyph's index is also its input position, as
    // the flags require.
    auto glyphsOf = [&](std::u16string_view s) {
        std::vector<uint32_t> g;
        for (char16_t c : s)
            g.push_back(face->GlyphForChar(c));
        return g;
    };
    struct Case {
        const char* name;
        std::u16string text;
        int32_t first, last;
        // The names of the whole vector after the call, including glyphs before first and after
        // last, which must come through unchanged.
        std::vector<const char*> names; // what is left
        std::vector<int> components;
    };
    // In "flfl" the second pair ends up at glyph index 1, yet its flag is at 3, the place of its l
    // in the input. In "offio" cut at 2, the two f's stay apart, as the i that would complete the
    // name is outside the range.
    const Case cases[] = {
        {"f f i: the longest, joined by underscores", u"offio", 0, 4, {"o", "f_f_i", "o"}, {2, 3}},
        {"f i run together", u"fio", 0, 2, {"fi", "o"}, {1}},
        {"f l joined", u"flfl", 0, 3, {"f_l", "f_l"}, {1, 3}},
        {"a range that stops inside the ffi", u"offio", 0, 2, {"o", "f", "f", "i", "o"}, {}},
        {"a range from the second f", u"offio", 2, 4, {"o", "f", "fi", "o"}, {3}},
        {"nothing to join", u"o o", 0, 2, {"o", "space", "o"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> glyphs = glyphsOf(c.text);
        // Sized before the call from the unjoined glyphs; the vector shrinks afterwards and would
        // no longer give the right length.
        std::vector<uint8_t> flags(glyphs.size(), 0);
        const int32_t left = layout.LigateByNames(glyphs, c.first, c.last, flags);
        std::vector<std::string> names;
        for (uint32_t g : glyphs)
            names.push_back(face->GlyphName(g));
        EXPECT_EQ(names, std::vector<std::string>(c.names.begin(), c.names.end()));
        // The return value counts the range alone, so the glyphs after last and before first are
        // taken off. For "offio" from 2 to 4, four glyphs remain, none follow the range and two
        // precede it, which leaves 2: the fi and the o.
        EXPECT_EQ(left, int32_t(glyphs.size()) - (int32_t(c.text.size()) - 1 - c.last) - c.first);
        std::vector<int> components;
        for (size_t i = 0; i < flags.size(); ++i)
            if (flags[i] & kLigatureComponent)
                components.push_back(int(i));
        EXPECT_EQ(components, c.components);
    }
}

// A plain scale in 16.16 fixed point: size 10 puts 655360 in both a and d, and the other members
// keep their defaults.
FixedMatrix AtPoints(double size)
{
    FixedMatrix m;
    m.a = m.d = ToFixed(size);
    return m;
}

TEST(GlyphRuns, CharactersToGlyphRecordsAcrossAndDown)
{
    const FaceFile dejavu = Installed("DejaVu Sans"), noto = Installed("Noto Sans CJK JP");
    const FontHandle latin = FindFont(GetFontDatabase(), dejavu.postScriptName);
    const FontHandle cjk = FindFont(GetFontDatabase(), noto.postScriptName);
    ASSERT_NE(latin, 0u);
    ASSERT_NE(cjk, 0u);
    const std::u16string text = u"A\U0001F9FFb";
    std::vector<GlyphRecord> records(8);
    // Goes in as the room in records and comes back as the number of records, so it has to be set
    // again before another call.
    int32_t count = 8;
    // The length is in bytes, two for each UTF-16 unit: the four units here make 8.
    ASSERT_EQ(CharsToGlyphs(latin, text.data(), int32_t(text.size() * 2), FLUnicodeTranslator::EncodingObj(), false,
                            records.data(), &count),
              0);
    ASSERT_EQ(count, 4) << "one record per UTF-16 unit";
    EXPECT_EQ(records[0].glyph, int32_t(GlyphForChar(latin, U'A')));
    EXPECT_EQ(records[1].glyph, 0) << "the missing glyph";
    EXPECT_EQ(records[2].glyph, 0) << "the pair's second unit";
    EXPECT_EQ(records[3].glyph, int32_t(GlyphForChar(latin, U'b')));

    // Down, the ideographic comma and the long vowel mark take their
    // vertical forms (what hb-shape gives with vert), the ideograph keeps its own.
    const std::u16string kana = u"、漢ー";
    count = 8;
    ASSERT_EQ(CharsToGlyphs(cjk, kana.data(), 6, FLUnicodeTranslator::EncodingObj(), true, records.data(), &count), 0);
    ASSERT_EQ(count, 3);
    const std::vector<ShapedGlyph> oracle = HbShape(noto, kana, "vert", true);
    ASSERT_EQ(oracle.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(records[size_t(i)].glyph, int32_t(oracle[size_t(i)].glyph)) << i;
    // Agreement with the reference would also hold if neither side substituted anything; this
    // shows that the comma's glyph really changed from the one the character map gives.
    EXPECT_NE(records[0].glyph, int32_t(GlyphForChar(cjk, U'、')));
    EXPECT_EQ(records[1].glyph, int32_t(GlyphForChar(cjk, U'漢')));

    struct Refusal {
        const char* name;
        FontHandle font;
        int32_t bytes;
        const Encoding* encoding;
        int32_t room;
        // The count stays at the room given, except when room is the problem: then it becomes the
        // number needed, 6 bytes / 2 = 3 records.
        int32_t countAfter;
    };
    const Encoding other{2};
    const Refusal refusals[] = {
        {"a stale font", 0xdead, 6, FLUnicodeTranslator::EncodingObj(), 8, 8},
        {"another encoding", cjk, 6, &other, 8, 8},
        {"an odd byte length", cjk, 5, FLUnicodeTranslator::EncodingObj(), 8, 8},
        {"too little room: says what is needed", cjk, 6, FLUnicodeTranslator::EncodingObj(), 2, 3},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // There are always eight real records, whatever room the case claims; the sevens make a
        // write visible.
        std::vector<GlyphRecord> untouched(8, GlyphRecord{7, 7, 7, 7});
        count = r.room;
        EXPECT_EQ(CharsToGlyphs(r.font, kana.data(), r.bytes, r.encoding, false, untouched.data(), &count), 1);
        EXPECT_EQ(count, r.countAfter);
        EXPECT_EQ(untouched[0].glyph, 7) << "nothing written";
    }
}

TEST(GlyphRuns, RunMetricsAndStrikesAtAMatrix)
{
    const FaceFile dejavu = Installed("DejaVu Sans"), noto = Installed("Noto Sans CJK JP");
    const FontHandle latin = FindFont(GetFontDatabase(), dejavu.postScriptName);
    const FontHandle cjk = FindFont(GetFontDatabase(), noto.postScriptName);
    const int32_t a = int32_t(GlyphForChar(latin, U'A')), v = int32_t(GlyphForChar(latin, U'V'));
    // DejaVu Sans: A and V advance 1401 of 2048 units; at 10 points each is
    // floor(1401 / 2048 * 10 * 65536 + 0.5) = 448320, summed exactly.
    std::vector<GlyphRecord> run = {{100, 0, a, 3}, {0, 0, v, 4}, {0, 0, a, 5}, {0, 0, 0, 0}};
    // Three glyphs need four records, as the position after the last glyph is written to the one
    // that follows.
    ASSERT_EQ(GlyphRunMetrics(latin, run.data(), 3, AtPoints(10), kWritingAcross), 0);
    EXPECT_EQ(run[0].x, 100) << "laid from the first record's place";
    EXPECT_EQ(run[1].x, 100 + 448320);
    EXPECT_EQ(run[2].x, 100 + 2 * 448320);
    EXPECT_EQ(run[3].x, 100 + 3 * 448320) << "the end record";
    EXPECT_EQ(run[1].styleIndex, 4) << "carried";
    // Down, a kana advances its em: 10 points.
    const int32_t kanaGlyph = int32_t(GlyphForChar(cjk, U'あ'));
    std::vector<GlyphRecord> down = {{0, 0, kanaGlyph, 0}, {0, 0, kanaGlyph, 0}, {0, 0, 0, 0}};
    ASSERT_EQ(GlyphRunMetrics(cjk, down.data(), 2, AtPoints(10), kWritingDown), 0);
    // Positions grow downwards as positive y: 10 points are 10 * 65536 = 655360, and x stays where
    // the run began.
    EXPECT_EQ(down[1].y, 655360);
    EXPECT_EQ(down[2].y, 2 * 655360);
    EXPECT_EQ(down[2].x, 0);
    EXPECT_EQ(GlyphRunMetrics(0xdead, run.data(), 3, AtPoints(10), kWritingAcross), 1);
    EXPECT_EQ(GlyphRunMetrics(latin, run.data(), -1, AtPoints(10), kWritingAcross), 1);

    const MetricsStrike strike = NewMetricsStrike(latin, AtPoints(10));
    ASSERT_NE(strike, 0u);
    GlyphMetrics m;
    ASSERT_EQ(StrikeGlyphMetrics(strike, uint32_t(a), &m), 0);
    EXPECT_EQ(m.advanceX, 448320);
    EXPECT_GT(m.advanceY, 0);
    EXPECT_LT(m.left, m.right);
    EXPECT_EQ(m.bottom, 0) << "A stands on the baseline";
    EXPECT_GT(m.top, 0);
    // The same glyph is asked for twice from one strike, to see that a repeated question gives the
    // same answer.
    GlyphMetrics again;
    ASSERT_EQ(StrikeGlyphMetrics(strike, uint32_t(a), &again), 0);
    EXPECT_EQ(again.advanceX, m.advanceX);
    GlyphMetrics space;
    ASSERT_EQ(StrikeGlyphMetrics(strike, GlyphForChar(latin, U' '), &space), 0);
    EXPECT_EQ(space.left, space.right) << "a blank glyph has no ink";
    // A slanted matrix turns the box: it leans right by its height's share,
    // the advances stay the matrix's a and d.
    FixedMatrix slant = AtPoints(10);
    // 0x20000 is 2.0 in fixed point; against a scale of 10 that is a lean of 2 / 10 = 0.2.
    slant.c = 0x10000 * 2; // x += 0.2 y, at 10 points
    const MetricsStrike leaning = NewMetricsStrike(latin, slant);
    GlyphMetrics turned;
    ASSERT_EQ(StrikeGlyphMetrics(leaning, uint32_t(a), &turned), 0);
    EXPECT_EQ(turned.advanceX, m.advanceX);
    EXPECT_EQ(turned.left, m.left) << "the foot of A stays";
    // The box's upper right corner moves by 0.2 of its height, that is top / 5. The tolerance of 2
    // takes up the rounding, and the left edge holds because the box's bottom is at 0.
    EXPECT_NEAR(turned.right, m.right + m.top / 5, 2);
    EXPECT_EQ(turned.top, m.top);
    ReleaseMetricsStrike(leaning);
    // The vertical origin is the layout engine's, at the strike's matrix.
    const MetricsStrike cjkStrike = NewMetricsStrike(cjk, AtPoints(10));
    GlyphMetrics kana;
    ASSERT_EQ(StrikeGlyphMetrics(cjkStrike, uint32_t(kanaGlyph), &kana), 0);
    // Half of the 10-point advance: 5 * 65536 = 327680.
    EXPECT_EQ(kana.originX, 327680) << "centred over the 10-point advance";
    EXPECT_EQ(kana.originY, ToFixed(8.8)) << "at the face's ascender, 880 of 1000";
    EXPECT_EQ(kana.advanceY, 655360);
    ReleaseMetricsStrike(cjkStrike);
    // 1 << 20 is past the 16-bit glyph numbers of an OpenType font, so no face can have this
    // glyph. The strike must still be open here, or the refusal would prove nothing about the
    // glyph.
    EXPECT_EQ(StrikeGlyphMetrics(strike, 1u << 20, &m), 1) << "outside the font";
    ReleaseMetricsStrike(strike);
    EXPECT_EQ(StrikeGlyphMetrics(strike, uint32_t(a), &m), 1) << "released";
    // m held 448320 after the first query, so a 0 shows that refused calls do not leave old
    // metrics in the result.
    EXPECT_EQ(m.advanceX, 0);
    EXPECT_EQ(NewMetricsStrike(0xdead, AtPoints(10)), 0u);
}

} // namespace
} // namespace fontrel
