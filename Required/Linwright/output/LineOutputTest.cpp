// Line output into the host's composed-line objects: runs, tab runs with
// and without leaders, the trailing-space squeeze, line ends, vertical
// offsets, inline objects, special text and the two CJK nestings, read
// back from the host's objects.
#include "Required/Linwright/output/LineOutput.h"
#include "Required/Linwright/output/testing/FixedOutputFont.h"

#include "Required/Linwright/composer/ComposerContext.h"
#include "Required/Linwright/tabs/TabStops.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace linwright::test {
namespace {

constexpr uint32_t kSpace = 3;
constexpr uint32_t kFontHandle = 7;

// A 12 pt font with a 1 pt baseline offset and an em box of -9 / +3.
class TestFont final : public testing::FixedOutputFont {
public:
    TestFont() : FixedOutputFont({12, kSpace, 1, -9, 3, 1}) {}
    int32_t Kind() const override { return kind; }
    void AttachTo(IZelUnknown* run) const override
    {
        InterfacePtr<IComposedRun> r(static_cast<IComposedRun*>(QueryInterfaceOrNil(run, IComposedRun::kDefaultIID)));
        if (r)
            r->SetFont(kFontHandle, 12);
    }
    double WarichuLineGap() const override { return gap; }
    int32_t kind = 0;
    double gap = 0;
};

// Glyph records from advances (points), glyph ids given, y offsets 0.
std::vector<OutputGlyph> Records(const std::vector<double>& advances, const std::vector<int32_t>& glyphs)
{
    std::vector<OutputGlyph> r(advances.size() + 1);
    double x = 0;
    for (size_t i = 0; i < advances.size(); ++i) {
        r[i].x = ToFixed(x);
        r[i].glyph = glyphs[i];
        x += advances[i];
    }
    r.back().x = ToFixed(x);
    return r;
}

struct Recorder final : OutputRunObserver {
    explicit Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void RunAdded(IZelUnknown*, double x, double width) override
    {
        log->push_back(name + "@" + std::to_string(int(x)) + "+" + std::to_string(int(width)));
    }
    std::string name;
    std::vector<std::string>* log;
};

class LineOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        m_host = std::make_unique<host::PlugInHost>();
        ASSERT_EQ(host::RegisterHostParts(*m_host), "");
        ASSERT_EQ(m_host->StartUp(), "");
        NewLine(100);
    }
    void TearDown() override
    {
        m_line = InterfacePtr<IComposedRunContainer>();
        m_host->ShutDown();
        m_host.reset();
        unsetenv("VELTRANE_WORKSPACE");
    }
    void NewLine(double measure)
    {
        m_line = InterfacePtr<IComposedRunContainer>(static_cast<IComposedRunContainer*>(
            CreateObject(kComposedLineBoss, IComposedRunContainer::kDefaultIID)));
        ASSERT_TRUE(m_line);
        m_line->SetMeasure(measure);
    }
    InterfacePtr<IComposedRun> Run(int32_t n, IComposedRunContainer* in = nullptr)
    {
        IComposedRunContainer* c = in ? in : m_line.get();
        InterfacePtr<IZelUnknown> run(c->QueryRun(n));
        return InterfacePtr<IComposedRun>(run, IComposedRun::kDefaultIID);
    }

    win32::TempFolder m_folder;
    std::unique_ptr<host::PlugInHost> m_host;
    InterfacePtr<IComposedRunContainer> m_line;
    ComposerContext m_context;
    TestFont m_font;
};

// Stops at 30 and 60 with a dotted leader, at 90 without: a line of only
// tabs is tab runs only, the two dotted tabs one run.
TEST_F(LineOutput, ALineOfTabsIsTabRunsAndTabsWithOneLeaderShareARun)
{
    TabStopTable table;
    for (double at : {30.0, 60.0, 90.0}) {
        TabStop stop;
        stop.position = at;
        if (at < 80)
            stop.SetLeader(u".");
        table.Insert(stop);
    }
    const TabStops stops(&table, 0);
    std::vector<OutputGlyph> glyphs = Records({30, 30, 30}, {kSpace, kSpace, kSpace});
    LineOutputBuilder out(m_context, &stops);
    out.BeginLine(nullptr, 0, glyphs.data(), nullptr);
    out.AttachLine(m_line.get());
    out.SetFont(&m_font, false, false);
    out.AddTab();
    out.AddTab();
    out.AddTab();
    EXPECT_DOUBLE_EQ(out.FlushRun(true), 90);
    out.EndLine();
    ASSERT_EQ(m_line->GetRunCount(), 2);
    InterfacePtr<IComposedRun> dotted = Run(0), plain = Run(1);
    EXPECT_EQ(dotted->GetRunClass(), kComposedTabRunBoss);
    EXPECT_EQ(dotted->GetLeaderLength(), 1);
    EXPECT_DOUBLE_EQ(dotted->GetX(), 0);
    EXPECT_DOUBLE_EQ(dotted->GetWidth(), 60);
    EXPECT_EQ(plain->GetRunClass(), kComposedGlyphRunBoss);
    EXPECT_DOUBLE_EQ(plain->GetX(), 60);
    EXPECT_DOUBLE_EQ(plain->GetWidth(), 30);
    EXPECT_EQ(plain->GetFont(), kFontHandle);
    EXPECT_TRUE(m_line->IsComplete());
}

// Different leaders part; a glyph after pending tabs drains them first.
TEST_F(LineOutput, ADifferentLeaderStartsANewTabRunAndAGlyphDrainsPendingTabs)
{
    TabStopTable table;
    TabStop a, b;
    a.position = 20;
    a.SetLeader(u".");
    b.position = 40;
    b.SetLeader(u"-");
    table.Insert(a);
    table.Insert(b);
    const TabStops stops(&table, 0);
    std::vector<OutputGlyph> glyphs = Records({20, 20, 6}, {kSpace, kSpace, 40});
    LineOutputBuilder out(m_context, &stops);
    out.BeginLine(nullptr, 0, glyphs.data(), nullptr);
    out.AttachLine(m_line.get());
    out.SetFont(&m_font, false, false);
    out.AddTab();
    out.AddTab();
    EXPECT_TRUE(out.AddGlyph()) << "the pending tabs were flushed";
    EXPECT_DOUBLE_EQ(out.FlushRun(true), 46);
    out.EndLine();
    ASSERT_EQ(m_line->GetRunCount(), 3);
    EXPECT_DOUBLE_EQ(Run(0)->GetWidth(), 20);
    EXPECT_DOUBLE_EQ(Run(1)->GetX(), 20);
    EXPECT_EQ(Run(1)->GetRunClass(), kComposedTabRunBoss);
    EXPECT_EQ(Run(2)->GetGlyphCount(), 1);
    EXPECT_EQ(Run(2)->GetGlyph(0), 40);
    EXPECT_DOUBLE_EQ(Run(2)->GetX(), 40);
}

// Trailing spaces give up what overflows the measure, last first, a narrow
// one passing the rest of its share to the one before it.
TEST_F(LineOutput, TrailingSpacesAbsorbTheOverflowLastFirst)
{
    struct Case {
        const char* what;
        double measure;
        std::vector<double> advances;
        std::vector<int32_t> glyphs;
        double width;                     // the run's width after
        std::vector<double> spaceAdvances; // the trailing ones, in order
    };
    const Case kCases[] = {
        {"overflow less than the spaces: ends at the measure", 100, {90, 6, 6}, {40, kSpace, kSpace}, 100, {5, 5}},
        {"overflow more than all spaces: the rest stands out", 100, {104, 1, 1}, {40, kSpace, kSpace}, 104, {0, 0}},
        {"a narrow last space passes its share on", 100, {90, 12, 1}, {40, kSpace, kSpace}, 100, {10, 0}},
        {"a line end counts as a trailing space", 100, {98, 4}, {40, -1}, 100, {2}},
        {"fits: untouched", 100, {90, 5, 5}, {40, kSpace, kSpace}, 100, {5, 5}},
        {"no trailing space: untouched", 100, {90, 20}, {40, 41}, 110, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        NewLine(c.measure);
        std::vector<OutputGlyph> glyphs = Records(c.advances, c.glyphs);
        LineOutputBuilder out(m_context);
        out.BeginLine(nullptr, 0, glyphs.data(), nullptr);
        out.AttachLine(m_line.get());
        out.SetFont(&m_font, false, false);
        for (size_t i = 0; i < c.advances.size(); ++i)
            out.AddGlyph();
        EXPECT_NEAR(out.FlushRun(true), c.width, 1e-4);
        out.EndLine();
        ASSERT_EQ(m_line->GetRunCount(), 1);
        InterfacePtr<IComposedRun> run = Run(0);
        EXPECT_NEAR(run->GetWidth(), c.width, 1e-4);
        const int32_t first = int32_t(c.advances.size() - c.spaceAdvances.size());
        for (size_t i = 0; i < c.spaceAdvances.size(); ++i)
            EXPECT_NEAR(FromFixed(run->GetGlyphAdvance(first + int32_t(i))), c.spaceAdvances[i], 1e-4) << i;
    }
}

// A line end becomes glyph -1 where it stands; a vertical offset change
// between two glyphs is two runs at their own heights; kind-2 fonts mark
// their runs; the observers hear of each run, the last registered first.
TEST_F(LineOutput, LineEndsVerticalOffsetsAndObservers)
{
    std::vector<OutputGlyph> glyphs = Records({10, 10, 10, 0}, {40, 41, 42, 13});
    glyphs[2].y = ToFixed(-3); // raised
    std::vector<std::string> log;
    Recorder sink("sink", &log), first("first", &log), second("second", &log);
    m_font.kind = 2;
    LineOutputBuilder out(m_context);
    out.AddRunObserver(&first);
    out.AddRunObserver(&second);
    out.BeginLine(&sink, 5, glyphs.data(), nullptr);
    out.AttachLine(m_line.get());
    out.SetFont(&m_font, false, false);
    out.AddGlyph();
    out.AddGlyph();
    out.FlushRun(false); // the offset changes
    out.SetFont(&m_font, false, false);
    out.AddGlyph();
    out.AddLineEnd();
    EXPECT_DOUBLE_EQ(out.FlushRun(true), 35);
    out.EndLine();
    ASSERT_EQ(m_line->GetRunCount(), 2);
    EXPECT_DOUBLE_EQ(Run(0)->GetX(), 5);
    EXPECT_DOUBLE_EQ(Run(0)->GetY(), 1) << "the baseline offset";
    EXPECT_DOUBLE_EQ(Run(1)->GetX(), 25);
    EXPECT_DOUBLE_EQ(Run(1)->GetY(), -2) << "raised 3 from the baseline offset";
    EXPECT_EQ(Run(1)->GetGlyph(1), -1);
    EXPECT_EQ(glyphs[3].glyph, -1) << "written into the line's record";
    EXPECT_DOUBLE_EQ(Run(1)->GetGlyphX(1), 10) << "the line end keeps its place";
    EXPECT_EQ(Run(0)->GetFlags(), 0x10000u);
    EXPECT_EQ(log, (std::vector<std::string>{"second@5+20", "first@5+20", "sink@5+20", "second@25+10", "first@25+10",
                                             "sink@25+10"}));
}

// An inline object is a run of its own at the pen, its width rounded to
// 16.16 and down the line in vertical text; a special field is flushed as
// a run of its n glyphs and marks the line.
TEST_F(LineOutput, InlineObjectsAndSpecialText)
{
    std::vector<OutputGlyph> glyphs = Records({10, 0, 4, 4, 4, 10}, {40, 0, 50, 51, 52, 41});
    InterfacePtr<IComposedRunContainer> object(
        static_cast<IComposedRunContainer*>(CreateObject(kComposedLineBoss, IComposedRunContainer::kDefaultIID)));
    m_context.SetCallFlags(0, 1);
    LineOutputBuilder out(m_context);
    out.BeginLine(nullptr, 0, glyphs.data(), nullptr);
    out.AttachLine(m_line.get());
    out.SetFont(&m_font, false, false);
    out.AddGlyph();
    out.AddInlineObject(object.get(), 20.3);
    out.AddSpecialText(3);
    out.AddGlyph();
    out.FlushRun(true);
    out.EndLine();
    ASSERT_EQ(m_line->GetRunCount(), 4);
    InterfacePtr<IComposedRun> inl = Run(1);
    EXPECT_EQ(inl->GetRunClass(), kComposedInlineRunBoss);
    EXPECT_DOUBLE_EQ(inl->GetX(), 10);
    EXPECT_DOUBLE_EQ(inl->GetWidth(), FromFixed(ToFixed(20.3)));
    EXPECT_EQ(inl->GetOrientation(), 1);
    InterfacePtr<IZelUnknown> held(inl->QueryInlineObject());
    EXPECT_EQ(held.get(), static_cast<IZelUnknown*>(object.get()));
    EXPECT_EQ(Run(2)->GetGlyphCount(), 3);
    EXPECT_NEAR(Run(2)->GetX(), 30.3, 1e-9);
    EXPECT_EQ(Run(3)->GetGlyph(0), 41);
    EXPECT_TRUE(m_line->HoldsSpecialText());
}

// The trailing squeeze measures from the tab position's room when an index is set.
TEST_F(LineOutput, TheTabIndexChoosesTheRoomTrailingSpacesAreSqueezedTo)
{
    m_line->SetTabMeasure(0, 50, 10);
    std::vector<OutputGlyph> glyphs = Records({56, 6}, {40, kSpace});
    LineOutputBuilder out(m_context);
    out.BeginLine(nullptr, 0, glyphs.data(), nullptr);
    out.AttachLine(m_line.get());
    out.SetScale(0, 1, 0);
    out.SetFont(&m_font, false, false);
    out.AddGlyph();
    out.AddGlyph();
    EXPECT_NEAR(out.FlushRun(true), 60, 1e-4) << "50 + the tab offset 10";
    out.ClearTabIndex();
    out.EndLine();
}

// Tate-chu-yoko: the group's runs stand from its start, the group turned
// by -90 degrees; warichu: two lines stacked about the line's reference.
TEST_F(LineOutput, GroupsCollectTheirRunsAndArePlacedOnClose)
{
    {
        std::vector<OutputGlyph> glyphs = Records({12, 6, 6, 12}, {40, 50, 51, 41});
        LineOutputBuilder out(m_context);
        out.SetReferenceMetrics(9, 3);
        out.BeginLine(nullptr, 0, glyphs.data(), nullptr);
        out.AttachLine(m_line.get());
        out.SetFont(&m_font, true, false);
        out.AddGlyph();
        out.BeginGroup(kTateChuYokoGroup, 2, 1, 0.5);
        out.SetFont(&m_font, true, false);
        out.AddGlyph();
        out.AddGlyph();
        out.EndGroup(kTateChuYokoGroup);
        out.SetFont(&m_font, true, false);
        out.AddGlyph();
        out.FlushRun(true);
        out.EndLine();
        ASSERT_EQ(m_line->GetRunCount(), 3);
        InterfacePtr<IComposedRun> group = Run(1);
        EXPECT_EQ(group->GetRunClass(), kComposedTateChuYokoBoss);
        InterfacePtr<IComposedRunContainer> inside(group, IComposedRunContainer::kDefaultIID);
        ASSERT_TRUE(inside);
        ASSERT_EQ(inside->GetRunCount(), 1);
        InterfacePtr<IComposedRun> digits = Run(0, inside.get());
        EXPECT_DOUBLE_EQ(digits->GetX(), 0) << "from the group's start (pen 12 + offset 2)";
        EXPECT_EQ(digits->GetOrientation(), 0) << "upright inside the group";
        const ZelMatrix m = group->GetTransform();
        EXPECT_DOUBLE_EQ(m.a, 0);
        EXPECT_DOUBLE_EQ(m.b, -1);
        EXPECT_DOUBLE_EQ(m.tx, 14 + 12 - 1) << "start + spread - a";
        EXPECT_DOUBLE_EQ(m.ty, (9 - 3 - 9) / 2.0 - 0.5);
        EXPECT_EQ(Run(0)->GetOrientation(), 1);
        EXPECT_EQ(Run(2)->GetOrientation(), 1);
    }
    {
        NewLine(100);
        m_font.gap = 2;
        std::vector<OutputGlyph> glyphs = Records({6, 6, 6, 6}, {50, 51, 52, 53});
        LineOutputBuilder out(m_context);
        out.SetReferenceMetrics(9, 3);
        out.BeginLine(nullptr, 10, glyphs.data(), nullptr);
        out.AttachLine(m_line.get());
        out.SetFont(&m_font, false, false);
        out.BeginGroup(kOuterWarichuGroup, 0, 0, 0);
        out.AddGlyph();
        out.AddGlyph();
        out.BeginGroup(kWarichuLineGroup, 0, 0, 0);
        out.AddGlyph();
        out.EndLine(); // closes both groups
        ASSERT_EQ(m_line->GetRunCount(), 1);
        InterfacePtr<IComposedRun> outer = Run(0);
        EXPECT_EQ(outer->GetRunClass(), kComposedOuterWarichuBoss);
        EXPECT_DOUBLE_EQ(outer->GetX(), 10);
        InterfacePtr<IComposedRunContainer> lines(outer, IComposedRunContainer::kDefaultIID);
        ASSERT_EQ(lines->GetRunCount(), 2);
        // Two lines of height 12 and a gap of 2: 26 in all, from -13 - 4.5.
        EXPECT_DOUBLE_EQ(Run(0, lines.get())->GetY(), -17.5 + 12);
        EXPECT_DOUBLE_EQ(Run(1, lines.get())->GetY(), -17.5 + 12 + 2 + 12);
        InterfacePtr<IComposedRunContainer> second(Run(1, lines.get()), IComposedRunContainer::kDefaultIID);
        ASSERT_EQ(second->GetRunCount(), 1);
        EXPECT_DOUBLE_EQ(Run(0, second.get())->GetX(), 0) << "each warichu line from the group's start";
    }
}

// A line ending at a hyphenation point: its characters' run, then the
// hyphen as a run of its own at the pen, the line's last, flagged as
// standing for no character (with the font's kind flag kept beside it),
// the observers told of it like any run.
TEST_F(LineOutput, TheLinesHyphenIsALastRunOfItsOwnFlaggedForTheHost)
{
    for (const int32_t kind : {0, 2}) {
        SCOPED_TRACE(kind);
        NewLine(100);
        m_font.kind = kind;
        std::vector<OutputGlyph> glyphs = Records({10, 12, 8}, {20, 21, 22});
        std::vector<std::string> log;
        Recorder observer("o", &log);
        LineOutputBuilder out(m_context);
        out.AddRunObserver(&observer);
        out.BeginLine(nullptr, 5, glyphs.data(), nullptr);
        out.AttachLine(m_line.get());
        out.SetFont(&m_font, false, false);
        for (int i = 0; i < 3; ++i)
            out.AddGlyph();
        EXPECT_DOUBLE_EQ(out.AddLineHyphen(&m_font, 9, 4), 39);
        out.EndLine();
        ASSERT_EQ(m_line->GetRunCount(), 2);
        EXPECT_TRUE(m_line->IsComplete());
        InterfacePtr<IComposedRun> letters = Run(0), hyphen = Run(1);
        EXPECT_EQ(letters->GetFlags() & kComposedRunLineHyphen, 0u);
        EXPECT_EQ(letters->GetGlyphCount(), 3);
        EXPECT_EQ(hyphen->GetRunClass(), kComposedGlyphRunBoss);
        EXPECT_EQ(hyphen->GetFlags(), kComposedRunLineHyphen | (kind == 2 ? 0x10000u : 0u));
        ASSERT_EQ(hyphen->GetGlyphCount(), 1);
        EXPECT_EQ(hyphen->GetGlyph(0), 9);
        EXPECT_DOUBLE_EQ(double(hyphen->GetX()), 35) << "at the pen after the characters";
        EXPECT_DOUBLE_EQ(double(hyphen->GetY()), double(letters->GetY())) << "on the characters' baseline";
        EXPECT_DOUBLE_EQ(double(hyphen->GetWidth()), 4);
        EXPECT_EQ(hyphen->GetFont(), kFontHandle);
        EXPECT_EQ(log, (std::vector<std::string>{"o@5+30", "o@35+4"}));
    }
}

} // namespace
} // namespace linwright::test
