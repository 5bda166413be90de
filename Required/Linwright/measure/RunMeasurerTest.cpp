// Run measuring: the positioning features in their order for the kerning
// and Japanese settings, manual kerning and tracking accumulating in 16.16,
// an empty run's kerning, vertical runs' equal advances, and the font's own
// kerning (straight from the engine and through the host's method object).
#include "Required/Linwright/measure/RunMeasurer.h"
#include "Required/Linwright/shaping/ScriptedRuns.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace linwright {
namespace {

using fontrel::Fixed;
using fontrel::MakeTag;

// Spells the list as its tags joined by spaces, so the comparison below checks order as well as
// content. A tag holds four letters with the first in the top byte: the shifts 24, 16, 8 and 0
// read them from left to right. An empty list gives an empty string.
std::string Tags(const fontrel::FeatureList& list)
{
    std::string s;
    for (size_t i = 0; i < list.Size(); ++i) {
        if (i)
            s += ' ';
        for (int shift = 24; shift >= 0; shift -= 8)
            s += char((list.tags[i] >> shift) & 0xff);
    }
    return s;
}

TEST(RunMeasurer, PositioningFeaturesComeInTheirOrder)
{
    const EngineFont dejavu = testing::InstalledFont("DejaVu Sans");
    const EngineFont noto = testing::InstalledFont("Noto Sans CJK JP", 1);
    struct Case {
        const char* name;
        const EngineFont* font;
        bool japanese, vertical;
        int32_t capitalisation;
        double kern;
        uint32_t method;
        bool proportional;
        std::vector<std::pair<uint32_t, int32_t>> own;
        const char* tags;
        // Expected out value: true in the cases that have both automatic kerning and the font's
        // own method, whether the feature is kern or vkrn.
        bool byFeatures;
    };
    const Case cases[] = {
        {"all capitals, automatic font kerning: case cpsp palt kern, then the style's own last first", &dejavu,
         false, false, 2, kAutomaticKern, kFontKerningMethod, false,
         {{MakeTag("onum"), 1}, {MakeTag("tnum"), 1}}, "case cpsp palt kern tnum onum", true},
        {"automatic font kerning", &dejavu, false, false, 0, kAutomaticKern, kFontKerningMethod, false, {},
         "palt kern", true},
        {"manual kerning: no kerning features", &dejavu, false, false, 0, 0.01, kFontKerningMethod, false, {}, "",
         false},
        {"all capitals, another method", &dejavu, false, false, 2, kAutomaticKern, 0x13803, false, {}, "case",
         false},
        {"Japanese down, automatic font kerning: vpal vkrn", &noto, true, true, 0, kAutomaticKern,
         kFontKerningMethod, false, {}, "vpal vkrn", true},
        {"Japanese across, automatic font kerning", &noto, true, false, 0, kAutomaticKern, kFontKerningMethod, false,
         {}, "palt kern", true},
        {"Japanese down, proportional metrics", &noto, true, true, 0, 0, kFontKerningMethod, true, {}, "vpal", false},
        {"Japanese across, proportional metrics", &noto, true, false, 0, 0, kFontKerningMethod, true, {}, "palt",
         false},
        {"Roman composer ignores proportional metrics", &noto, false, false, 0, 0, kFontKerningMethod, true, {}, "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunValues v = testing::ValuesAt(*c.font, 10);
        v.capitalisation = c.capitalisation;
        v.kern = c.kern;
        v.kerningMethod = c.method;
        v.otfProportional = c.proportional;
        v.features = c.own;
        bool byFeatures = false;
        const fontrel::FeatureList list = ChoosePositioningFeatures(v, c.japanese, c.vertical, 5, &byFeatures);
        EXPECT_EQ(Tags(list), c.tags);
        EXPECT_EQ(byFeatures, c.byFeatures);
        for (size_t i = 0; i < list.Size(); ++i)
            EXPECT_EQ(list.ranges[i], std::make_pair(0, 4)) << "every glyph of the run";
    }
}

class MeasureTest : public ::testing::Test {
protected:
    // Shapes the text as one run and returns a reference to the shaper's own glyph vector. The
    // next call shapes into the same shaper, so a test that compares two results has to copy the
    // first, as the tests below do by declaring vectors rather than references.
    const std::vector<fontrel::GlyphRecord>& Shape(const std::u16string& text, const RunValues& v, bool japanese = false,
                                                   int16_t flags = 0)
    {
        std::vector<StyleRun> runs = {m_reader.Run(v, int32_t(text.size()), flags)};
        RunMeasurer measurer(japanese);
        ShapeSettings settings;
        settings.japanese = japanese;
        m_shaper.Shape(measurer, m_reader, text, runs, 0, settings);
        // The run is a local that the shaper edits in place, so its flags are copied out before it
        // goes.
        m_flags = runs[0].flags;
        return m_shaper.Glyphs();
    }

    testing::ScriptedReader m_reader;
    GlyphShaper m_shaper;
    int16_t m_flags = 0;
};

// Shapes the word once without kerning and subtracts that from each case, so the font's own
// advances cancel and just the added steps remain. Record i must have moved by exactly i steps:
// the step is rounded to 16.16 once and then added up. With 6554 record 3 moves 19662, where
// rounding the sum 0.3 x 65536 would give 19661.
TEST_F(MeasureTest, ManualKerningAndTrackingAccumulate)
{
    const EngineFont font = testing::InstalledFont("DejaVu Sans");
    RunValues plain = testing::ValuesAt(font, 10);
    plain.kern = 0; // explicit zero: no kerning at all
    const std::vector<fontrel::GlyphRecord> base = Shape(u"AVATAR", plain);
    struct Case {
        const char* name;
        double kern, tracking;
        Fixed step;
    };
    // Kerning is a share of the point size and tracking is in points: at size 10 a kern of 0.01 is
    // 0.1 point, or 6554, while a tracking of 0.5 is 0.5 x 65536 = 32768.
    const Case cases[] = {
        {"0.01 at 10 points: floor(0.1 x 65536 + 0.5)", 0.01, 0, 6554},
        {"negative kerning", -0.02, 0, fontrel::ToFixed(-0.2)},
        {"tracking alone", 0, 0.5, 32768},
        {"kerning and tracking add", 0.01, 0.5, 6554 + 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunValues v = plain;
        v.kern = c.kern;
        v.tracking = c.tracking;
        const std::vector<fontrel::GlyphRecord> g = Shape(u"AVATAR", v);
        for (size_t i = 0; i < g.size(); ++i)
            EXPECT_EQ(g[i].x - base[i].x, Fixed(i) * c.step) << i;
    }
}

// Sets "AV" unkerned and with the font's features as references, then asks that two kerning
// objects give the same positions as the features. Record 1 is where V starts, so its x holds A's
// advance with the pair's kerning; record 2 is the end and shows that the total width agrees too.
TEST_F(MeasureTest, AutomaticKerningIsTheFontsByFeaturesOrByItsKerningObject)
{
    const EngineFont font = testing::InstalledFont("DejaVu Sans");
    RunValues manual = testing::ValuesAt(font, 10);
    manual.kern = 0;
    const std::vector<fontrel::GlyphRecord> none = Shape(u"AV", manual);
    RunValues automatic = testing::ValuesAt(font, 10);
    const std::vector<fontrel::GlyphRecord> byFeatures = Shape(u"AV", automatic);
    EXPECT_LT(byFeatures[1].x, none[1].x) << "V kerned toward A";
    // Another method with the font's kerning object kerns the same.
    FontKerning kerning;
    RunValues object = automatic;
    object.kerningMethod = 0; // not the font's own method: no kerning features
    object.kerning = &kerning;
    const std::vector<fontrel::GlyphRecord> byObject = Shape(u"AV", object);
    EXPECT_EQ(byObject[1].x, byFeatures[1].x);
    EXPECT_EQ(byObject[2].x, byFeatures[2].x);
    // The host's object of the font's own kerning method kerns the same.
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    host::PlugInHost host;
    ASSERT_EQ(host::RegisterHostParts(host), "");
    ASSERT_EQ(host.StartUp(), "");
    {
        // This block ends before the host shuts down, so the method's reference is released while
        // the host still runs.
        InterfacePtr<IKerningMethod> method(
            static_cast<IKerningMethod*>(CreateObject(kFontKerningMethodBoss, IKerningMethod::kDefaultIID)));
        ASSERT_TRUE(method);
        HostKerningMethod hostKerning(method.get());
        object.kerning = &hostKerning;
        const std::vector<fontrel::GlyphRecord> byHost = Shape(u"AV", object);
        EXPECT_EQ(byHost[1].x, byFeatures[1].x);
        EXPECT_EQ(byHost[2].x, byFeatures[2].x);
    }
    // object.kerning still points at hostKerning, which went with the block; it is set to null
    // below before the next Shape reads it.
    host.ShutDown();
    unsetenv("VELTRANE_WORKSPACE");
    // Without an object the method kerns nothing.
    object.kerning = nullptr;
    EXPECT_EQ(Shape(u"AV", object)[1].x, none[1].x);
}

TEST_F(MeasureTest, VerticalRunsReportWhetherTheirGlyphsAdvanceAlike)
{
    const EngineFont font = testing::InstalledFont("Noto Sans CJK JP", 1);
    RunValues v = testing::ValuesAt(font, 10);
    v.kern = 0;
    const std::vector<fontrel::GlyphRecord> g = Shape(u"日本語", v, true, kRunUpright);
    EXPECT_TRUE(m_flags & kRunLayoutObject) << "ideographs all advance one em";
    // One em at 10 points is 10 x 65536 = 655360, and three glyphs put the end record at 1966080.
    EXPECT_EQ(g[1].x - g[0].x, 655360);
    EXPECT_EQ(g[3].x, 3 * 655360);
    Shape(u"日、", v, true, kRunUpright);
    EXPECT_TRUE(m_flags & kRunLayoutObject) << "the comma's vertical form advances an em too";
}

// Calls the measurer directly, with the run's glyph count left at its default. The result is the
// position after the run: 1000 + 6554 = 7554 with manual kerning, and the starting 1000 with
// automatic kerning, which has no pair of glyphs to work on.
TEST(RunMeasurer, AnEmptyRunKeepsOnlyItsManualKerning)
{
    const EngineFont font = testing::InstalledFont("DejaVu Sans");
    RunValues v = testing::ValuesAt(font, 10);
    v.kern = 0.01;
    fontrel::GlyphRecord records[1] = {};
    RunToMeasure run;
    run.glyphs = records;
    run.values = &v;
    run.position = 1000;
    GlyphShaper shaper;
    RunMeasurer measurer(false);
    // Starts as true so that the check for false shows the call has written it.
    bool flag = true;
    EXPECT_EQ(measurer.MeasureRun(run, shaper, &flag), 1000 + 6554);
    EXPECT_FALSE(flag);
    v.kern = kAutomaticKern;
    EXPECT_EQ(measurer.MeasureRun(run, shaper, &flag), 1000);
}

} // namespace
} // namespace linwright
