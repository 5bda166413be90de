/*
 * Compares the summed ruby widths with the base width and handles whichever is wider. For wider
 * ruby, one running excess passes through overhang, then scaling, then base spacing, and each step
 * sees only what the one before it left, so their order matters. For a base at least as wide, the
 * spare room goes to SpreadRuby instead. All the functions work from their arguments alone and
 * share no state.
 */
#include "Required/Linwright/ruby/RubyFit.h"

#include <algorithm>
#include <numeric>

namespace linwright {

namespace {

// A rest smaller than this is no rest.
constexpr double kRestSlack = 0.000122;

} // namespace

bool RubyOverhangAllowed(const RubyNeighbour& n)
{
    // Tested before the class because a default neighbour has class 0, which the switch would
    // allow.
    if (!n.present || n.fixed)
        return false;
    switch (n.cls) {
    case 3:
        return !n.blocked;
    case 4: case 8: case 9: case 14: case 17: case 19: case 20: case 22: case 23:
        return false;
    case 12:
        return (n.charType & 0x20) != 0;
    default:
        return true;
    }
}

// FitRuby does not call this, so the alignment has to be resolved before it goes into RubyInputs.
// The count tested here is of base characters; SpreadRuby deals with a single ruby character
// itself.
int32_t ResolveRubyAlignment(int32_t stored, int32_t baseCount, bool endMarginCondition)
{
    if (stored < 0 || stored > 6)
        return 1;
    if (stored >= 3 && stored <= 5 && baseCount <= 1)
        return 1;
    if (stored == 6 && !(endMarginCondition && baseCount > 1))
        return 1;
    return stored;
}

RubySpread SpreadRuby(double rest, int32_t m, int32_t alignment, double endMargin)
{
    RubySpread s;
    if (m <= 0)
        return s;
    // One character has no gap to widen, and alignments 3 and 6 would divide by m - 1, which is 0
    // here.
    if (m == 1) {
        if (alignment == 2)
            s.before = rest;
        else if (alignment == 1 || alignment >= 4)
            s.before = rest / 2;
        return s;
    }
    switch (alignment) {
    case 1:
        s.before = rest / 2;
        break;
    case 2:
        s.before = rest;
        break;
    case 3:
        s.between = rest / (m - 1);
        break;
    case 4:
        s.before = rest / (2 * m);
        s.between = rest / m;
        break;
    case 5:
        s.before = s.between = rest / (m + 1);
        break;
    case 6:
        // With rest 6, margin 1 and three characters, 1 goes before and (6 - 2) / 2 = 2 between.
        // With rest 1 the margins do not fit, so the ruby is centred with 0.5 before it.
        if (rest >= 2 * endMargin) {
            s.before = endMargin;
            s.between = (rest - 2 * endMargin) / (m - 1);
        } else {
            s.before = rest / 2;
        }
        break;
    default:
        break;
    }
    return s;
}

RubyFit FitRuby(const RubyInputs& in)
{
    RubyFit out;
    out.rubyWidths = in.rubyWidths;
    const double rubyWidth = std::accumulate(in.rubyWidths.begin(), in.rubyWidths.end(), 0.0);
    const int32_t m = int32_t(in.rubyWidths.size());
    // At least 1, since the base spacing below divides by n.
    const int32_t n = std::max(in.baseCount, 1);
    if (rubyWidth > in.baseWidth) {
        double e = rubyWidth - in.baseWidth;
        double d = 0;
        switch (in.overhangMode) {
        case 0:
            break;
        case 1:
            d = in.rubyEm;
            break;
        case 2:
            d = in.rubyEm / 2;
            break;
        case 3:
            d = in.baseEm;
            break;
        case 4:
            d = in.baseEm / 2;
            break;
        case 5:
            // No overhang: the ruby moves over the excess instead.
            out.shift = in.endSide || in.alignment == 2 ? e : in.alignment == 0 ? 0 : e / 2;
            break;
        default:
            d = e / 2;
            break;
        }
        if (d > 0) {
            double left = RubyOverhangAllowed(in.before) ? std::min(in.before.width, d) : 0;
            double right = RubyOverhangAllowed(in.after) ? std::min(in.after.width, d) : 0;
            // An excess of 18 with 15 allowed on both sides becomes 9 and 9. With 15 allowed on
            // one side only, nothing is cut and 3 remains.
            if (left + right > e) {
                if (left > 0 && right > 0)
                    left = right = e / 2;
                else if (left > 0)
                    left = e;
                else
                    right = e;
            }
            out.leftOverhang = left;
            out.rightOverhang = right;
            e -= left + right;
        }
        if (in.autoScale && e > kRestSlack) {
            // The target width is the base plus the overhangs already taken.
            double ratio = (rubyWidth - e) / rubyWidth;
            ratio = std::max(ratio, in.minScale);
            if (ratio != 1) {
                for (double& w : out.rubyWidths)
                    w *= ratio;
                out.scale = ratio;
                // The e on the right is still the old excess. Ruby 40 over base 20 with minimum
                // 0.6 shrinks to 24 and leaves 4.
                e = std::max(rubyWidth * ratio - (rubyWidth - e), 0.0);
            }
        }
        if (in.kind != 2 && e > kRestSlack) {
            switch (in.distribution) {
            case 2:
                // An excess of 12 over three characters gives 2, 4, 4, 2.
                out.baseBefore = out.baseAfter = e / (2 * n);
                out.baseBetween = e / n;
                break;
            case 3:
                out.baseBefore = out.baseAfter = out.baseBetween = e / (n + 1);
                break;
            case 4:
                // Between the characters only; one character has no
                // "between": it is centred (e / (n - 1) would divide by 0).
                if (n > 1)
                    out.baseBetween = e / (n - 1);
                else
                    out.baseBefore = out.baseAfter = e / 2;
                break;
            default:
                if (in.alignment == 0)
                    out.baseAfter = e;
                else if (in.alignment == 2)
                    out.baseBefore = e;
                else
                    out.baseBefore = out.baseAfter = e / 2;
                break;
            }
        }
        // Counted from where the group starts, so baseBefore is not included.
        out.rubyStart = -out.leftOverhang + out.shift;
        return out;
    }
    const double rest = in.baseWidth - rubyWidth;
    if (rest > kRestSlack)
        out.ruby = SpreadRuby(rest, m, in.alignment, in.endMargin);
    out.rubyStart = out.ruby.before;
    return out;
}

} // namespace linwright
