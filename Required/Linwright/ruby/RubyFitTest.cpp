// Ruby fitted against its base: overhang onto neighbours within the mode's
// limit and never onto a closing bracket, a line end or a line start,
// automatic scaling stopped at its minimum, what is left spread over the
// base (one base character centred whatever the mode), ruby spread over a
// wider base by its alignment, and stored alignments resolved.
#include "Required/Linwright/ruby/RubyFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace linwright::test {
namespace {

RubyNeighbour Beside(int16_t cls, double width = 20)
{
    RubyNeighbour n;
    n.present = true;
    n.cls = cls;
    n.width = width;
    return n;
}

TEST(RubyFit, WiderRubyOverhangsScalesAndSpreadsItsBase)
{
    struct Case {
        const char* what;
        RubyInputs in;
        double left, right, scale, baseBefore, baseBetween, baseAfter;
    };
    // Two ruby characters of 15 (a ruby em) over one base character of 12:
    // 18 too wide.
    RubyInputs two;
    two.baseWidth = 12;
    two.baseEm = 12;
    two.rubyWidths = {15, 15};
    two.rubyEm = 15;
    two.overhangMode = 1;
    two.before = Beside(0);
    two.after = Beside(0);
    RubyInputs bracket = two, lineEnd = two, paragraphStart = two, halfEm = two;
    bracket.after = Beside(4);
    lineEnd.after = RubyNeighbour{}; // nothing after: the line ends
    paragraphStart.before = Beside(22);
    halfEm.overhangMode = 2;
    // Twice as wide as its base with no overhang: scaled by 0.5 unless the
    // minimum stops it.
    RubyInputs scaled;
    scaled.baseWidth = 20;
    scaled.rubyWidths = {20, 20};
    scaled.autoScale = true;
    scaled.minScale = 0.6;
    RubyInputs halved = scaled;
    halved.minScale = 0.4;
    RubyInputs spread3 = scaled, spread2 = scaled, one4 = scaled;
    spread3.baseCount = spread2.baseCount = 3;
    spread3.baseWidth = spread2.baseWidth = 30;
    spread3.rubyWidths = spread2.rubyWidths = {21, 21};
    spread3.autoScale = spread2.autoScale = one4.autoScale = false;
    spread3.distribution = 3;
    spread2.distribution = 2;
    one4.distribution = 4;
    const Case kCases[] = {
        {"both neighbours share the excess", two, 9, 9, 1, 0, 0, 0},
        {"never onto a closing bracket: at most one ruby em", bracket, 15, 0, 1, 1.5, 0, 1.5},
        {"never onto a line end", lineEnd, 15, 0, 1, 1.5, 0, 1.5},
        {"never onto a line start", paragraphStart, 0, 15, 1, 1.5, 0, 1.5},
        {"half a ruby em each", halfEm, 7.5, 7.5, 1, 1.5, 0, 1.5},
        {"scaling stops at its minimum of 0.6", scaled, 0, 0, 0.6, 2, 0, 2},
        {"scaling to 0.5 above a minimum of 0.4", halved, 0, 0, 0.5, 0, 0, 0},
        {"mode 3 spreads the base evenly with its ends", spread3, 0, 0, 1, 3, 3, 3},
        {"mode 2 puts half a share at the ends", spread2, 0, 0, 1, 2, 4, 2},
        {"mode 4 over one base character centres it", one4, 0, 0, 1, 10, 0, 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const RubyFit fit = FitRuby(c.in);
        EXPECT_DOUBLE_EQ(fit.leftOverhang, c.left);
        EXPECT_DOUBLE_EQ(fit.rightOverhang, c.right);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
        EXPECT_TRUE(std::isfinite(fit.baseBefore) && std::isfinite(fit.baseBetween) && std::isfinite(fit.baseAfter));
        EXPECT_NEAR(fit.baseBefore, c.baseBefore, 1e-12);
        EXPECT_NEAR(fit.baseBetween, c.baseBetween, 1e-12);
        EXPECT_NEAR(fit.baseAfter, c.baseAfter, 1e-12);
        EXPECT_DOUBLE_EQ(fit.rubyStart, -c.left);
        for (double w : fit.rubyWidths)
            EXPECT_DOUBLE_EQ(w, c.in.rubyWidths.front() * c.scale);
    }
}

TEST(RubyFit, RubyOverAWiderBaseSpreadsByItsAlignment)
{
    struct Case {
        int32_t alignment;
        int32_t characters;
        double before, between;
    } kCases[] = {
        // Three characters over a base wider by 6.
        {0, 3, 0, 0}, {1, 3, 3, 0}, {2, 3, 6, 0}, {3, 3, 0, 3}, {4, 3, 1, 2}, {5, 3, 1.5, 1.5}, {6, 3, 1, 2},
        // One character: centred, at the end, or at the start.
        {0, 1, 0, 0}, {1, 1, 3, 0}, {2, 1, 6, 0}, {3, 1, 0, 0}, {4, 1, 3, 0}, {5, 1, 3, 0}, {6, 1, 3, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "alignment " << c.alignment << ", " << c.characters << " characters");
        RubyInputs in;
        in.baseCount = 2;
        in.rubyWidths.assign(size_t(c.characters), 8);
        in.baseWidth = 8 * c.characters + 6;
        in.alignment = c.alignment;
        in.endMargin = 1;
        const RubyFit fit = FitRuby(in);
        EXPECT_DOUBLE_EQ(fit.ruby.before, c.before);
        EXPECT_DOUBLE_EQ(fit.ruby.between, c.between);
        EXPECT_DOUBLE_EQ(fit.rubyStart, c.before);
        EXPECT_EQ(fit.leftOverhang + fit.rightOverhang, 0);
    }
    EXPECT_DOUBLE_EQ(SpreadRuby(1, 3, 6, 1).before, 0.5) << "an end margin that does not fit centres";
}

TEST(RubyFit, StoredAlignmentsAndNeighbours)
{
    struct Case {
        int32_t stored, bases;
        bool condition;
        int32_t resolved;
    } kAlignments[] = {
        {-1, 3, false, 1}, {0, 1, false, 0}, {2, 1, false, 2}, {3, 1, false, 1}, {3, 2, false, 3},
        {5, 1, false, 1},  {6, 3, true, 6},  {6, 1, true, 1},  {6, 3, false, 1}, {7, 3, false, 1},
    };
    for (const Case& c : kAlignments)
        EXPECT_EQ(ResolveRubyAlignment(c.stored, c.bases, c.condition), c.resolved)
            << c.stored << " over " << c.bases;

    struct Neighbour {
        RubyNeighbour n;
        bool allowed;
    };
    RubyNeighbour fixed = Beside(0), blocked3 = Beside(3), ideograph = Beside(12), kana = Beside(12);
    fixed.fixed = true;
    blocked3.blocked = true;
    kana.charType = 0x20;
    const Neighbour kNeighbours[] = {
        {Beside(0), true}, {Beside(3), true},  {blocked3, false}, {Beside(4), false}, {Beside(8), false},
        {Beside(9), false}, {Beside(14), false}, {Beside(17), false}, {Beside(19), false}, {Beside(20), false},
        {Beside(22), false}, {Beside(23), false}, {ideograph, false}, {kana, true}, {fixed, false},
        {RubyNeighbour{}, false},
    };
    for (const Neighbour& c : kNeighbours)
        EXPECT_EQ(RubyOverhangAllowed(c.n), c.allowed) << "class " << c.n.cls;
}

} // namespace
} // namespace linwright::test
