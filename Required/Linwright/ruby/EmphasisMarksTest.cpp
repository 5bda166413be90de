// Emphasis marks: the kenten settings the CJK plug-in keeps on a run style
// (off at kind 0, the built-in marks' characters, a custom kind's own),
// the mark's size and scales from its base font, one mark centred on every
// base glyph on the side the settings name, and a run composed again
// keeping its one adornment (updated, never a second).
#include "Required/Linwright/ruby/EmphasisMarks.h"
#include "Required/Linwright/testing/CjkDocumentTest.h"

#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace linwright::test {
namespace {

class EmphasisOnStyles : public linwright::fixtures::CjkDocumentTest {
protected:
    InterfacePtr<IZelUnknown> Style()
    {
        return InterfacePtr<IZelUnknown>(CreateObject(kRunStyleBoss, IRunStyle::kDefaultIID));
    }
    InterfacePtr<IZelUnknown> Kenten(uint8_t kind, int16_t character = 0)
    {
        InterfacePtr<IZelUnknown> s = Style();
        InterfacePtr<IKentenSettings> k(s, IKentenSettings::kDefaultIID);
        k->SetKind(kind);
        k->SetCharacter(character);
        return s;
    }
};

TEST_F(EmphasisOnStyles, SettingsReadFromTheRunStyle)
{
    struct Case {
        const char* what;
        uint8_t kind;
        int16_t character;
        bool on;
        char16_t mark;
    } kCases[] = {
        {"kind 0 is off", 0, 0x25cf, false, 0},
        {"the first built-in mark", 1, 0, true, u'0'},
        {"the last built-in mark", 10, 0, true, u'9'},
        {"a custom mark draws its own character", 11, 0x25cf, true, u'\u25cf'},
        {"a custom kind without a character draws nothing", 11, 0, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<IZelUnknown> style = Kenten(c.kind, c.character);
        const auto s = ReadEmphasisSettings(style.get());
        ASSERT_EQ(s.has_value(), c.on);
        if (s) {
            EXPECT_EQ(s->mark, c.mark);
        }
    }
    EXPECT_FALSE(ReadEmphasisSettings(nullptr));

    InterfacePtr<IZelUnknown> style = Kenten(3);
    InterfacePtr<IKentenSettings> k(style, IKentenSettings::kDefaultIID);
    k->SetSize(6);
    k->SetXScale(0.8);
    k->SetYScale(1.2);
    k->SetPlacement(1.5);
    k->SetPosition(kTrue);
    const auto s = ReadEmphasisSettings(style.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, 3);
    EXPECT_DOUBLE_EQ(s->size, 6);
    EXPECT_DOUBLE_EQ(s->hScale, 0.8);
    EXPECT_DOUBLE_EQ(s->vScale, 1.2);
    EXPECT_DOUBLE_EQ(s->offset, 1.5);
    EXPECT_TRUE(s->below);
}

TEST_F(EmphasisOnStyles, MarkersOnlyForRunsWithMarksOn)
{
    InterfacePtr<IZelUnknown> plain = Style(), marked = Kenten(2), off = Kenten(0);
    const std::vector<EmphasisLineRun> runs = {
        {plain.get(), 0, 3}, {marked.get(), 3, 4}, {nullptr, 7, 1}, {off.get(), 8, 2}};
    const std::vector<EmphasisMarker> markers = CreateMarkers(runs, false);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].RunIndex(), 1);
}

TEST(EmphasisMarks, MetricsFollowTheBaseWhereTheSettingsLeaveThem)
{
    const EmphasisBase base{12, 0.9, 1.1, -10.56, 1.44};
    struct Case {
        const char* what;
        double size, hScale, vScale;
        bool vertical;
        MarkMetrics want;
    } kCases[] = {
        {"a negative size is half the base's", -1, 1, 1, false, {6, 1, 1}},
        {"negative scales are the base's", 5, -1, -1, false, {5, 0.9, 1.1}},
        {"vertical text swaps the scales", 5, 0.7, 1.3, true, {5, 1.3, 0.7}},
        {"the base's scales swapped too", -1, -1, -1, true, {6, 1.1, 0.9}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EmphasisSettings s;
        s.size = c.size;
        s.hScale = c.hScale;
        s.vScale = c.vScale;
        const MarkMetrics m = ResolveMarkMetrics(s, base, c.vertical);
        EXPECT_DOUBLE_EQ(m.size, c.want.size);
        EXPECT_DOUBLE_EQ(m.hScale, c.want.hScale);
        EXPECT_DOUBLE_EQ(m.vScale, c.want.vScale);
    }
}

TEST(EmphasisMarks, OneMarkCentredOnEachBaseGlyph)
{
    // Proportional glyphs so that a mark placed from the run's start, or
    // by an even share of the run, lands off its own glyph's centre.
    const double advances[] = {10, 12, 8};
    const EmphasisBase base{10, 1, 1, -8.8, 1.2};
    struct Case {
        const char* what;
        bool below, vertical;
        double y, rotation;
    } kCases[] = {
        {"above the em box", false, false, -8.8 - 1 - 2.5, 0},
        {"below the em box", true, false, 1.2 + 1 + 2.5, 0},
        {"vertical text turns the mark matrix", false, true, -8.8 - 1 - 2.5, -90},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EmphasisSettings s;
        s.offset = 1;
        s.below = c.below;
        const MarkPlacement p = PlaceMarks(advances, 3, 4, 5, s, base, c.vertical);
        ASSERT_EQ(p.marks.size(), 3u);
        const double centres[] = {5, 16, 26};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(p.marks[i].x, centres[i]) << i;
            EXPECT_DOUBLE_EQ(p.marks[i].y, c.y) << i;
        }
        EXPECT_DOUBLE_EQ(p.rotation, c.rotation);
    }
}

// A base run: its glyph advances, a 10-point font, and its adornment list.
class ListRun final : public EmphasisRun {
public:
    std::vector<double> advances;
    std::vector<std::unique_ptr<EmphasisAdornment>> adornments;
    double BaseAdvance(int32_t glyph) const override { return advances.at(size_t(glyph)); }
    EmphasisBase Base() const override { return {10, 1, 1, -8.8, 1.2}; }
    // The mark as wide as its size under the scale along the line.
    double MarkAdvance(char16_t, const MarkMetrics& m, bool vertical) const override
    {
        return m.size * (vertical ? m.vScale : m.hScale);
    }
    EmphasisAdornment* FindEmphasis() override { return adornments.empty() ? nullptr : adornments.front().get(); }
    void Attach(std::unique_ptr<EmphasisAdornment> a) override { adornments.push_back(std::move(a)); }
};

EmphasisSettings Dots()
{
    EmphasisSettings s;
    s.kind = 1;
    s.mark = u'0';
    s.hScale = 0.5;
    s.vScale = 2;
    return s;
}

TEST(EmphasisMarks, RecomposingUpdatesTheRunsOneAdornment)
{
    ListRun run;
    run.advances = {10, 10, 10, 10};
    const EmphasisMarker marker(0, 0, 4, Dots(), false);
    EXPECT_DOUBLE_EQ(marker.MarkWidth(run), 2.5); // half of 10 at half its width

    ASSERT_TRUE(marker.OnRun(run, 0, 4));
    ASSERT_EQ(run.adornments.size(), 1u);
    EXPECT_EQ(run.adornments[0]->placement.marks.size(), 4u);

    // The line composed again, the run now shorter: the same adornment
    // takes the new range and one mark per character of it.
    EmphasisAdornment* first = run.adornments[0].get();
    ASSERT_TRUE(marker.OnRun(run, 1, 2));
    ASSERT_EQ(run.adornments.size(), 1u);
    EXPECT_EQ(run.adornments[0].get(), first);
    EXPECT_EQ(first->start, 1);
    EXPECT_EQ(first->count, 2);
    ASSERT_EQ(first->placement.marks.size(), 2u);
    EXPECT_DOUBLE_EQ(first->placement.marks[0].x, 5);
    EXPECT_DOUBLE_EQ(first->placement.marks[1].x, 15);
}

TEST(EmphasisMarks, VerticalMarkMeasuredWithTheSwappedScales)
{
    ListRun run;
    run.advances = {10, 10};
    const EmphasisMarker marker(0, 0, 2, Dots(), true);
    // In vertical text the mark's advance runs down the column, where the
    // settings' horizontal scale now applies.
    EXPECT_DOUBLE_EQ(marker.MarkWidth(run), 2.5);
    ASSERT_TRUE(marker.OnRun(run, 0, 2));
    ASSERT_EQ(run.adornments.size(), 1u);
    EXPECT_DOUBLE_EQ(run.adornments[0]->placement.rotation, -90);
    EXPECT_DOUBLE_EQ(run.adornments[0]->placement.marks[1].x, 15);
}

TEST(EmphasisMarks, RunsBeyondTheMarkersSpanGetNoMarks)
{
    struct Case {
        const char* what;
        int32_t start, count;
        bool marked;
    } kCases[] = {
        {"the whole span", 2, 3, true},
        {"inside it", 3, 1, true},
        {"starting before it", 1, 2, false},
        {"ending after it", 3, 3, false},
        {"empty", 2, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ListRun run;
        run.advances.assign(8, 10);
        const EmphasisMarker marker(0, 2, 3, Dots(), false);
        EXPECT_EQ(marker.OnRun(run, c.start, c.count), c.marked);
        EXPECT_EQ(run.adornments.size(), c.marked ? 1u : 0u);
    }
}

} // namespace
} // namespace linwright::test
