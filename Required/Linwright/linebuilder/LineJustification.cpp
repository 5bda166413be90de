// Roman justification of a run. Positions are rebuilt from a real running
// sum and rounded once each (never advance by advance), so a justified line
// meets its measure to one 16.16 step however many glyphs it holds.
#include "Required/Linwright/linebuilder/LineJustification.h"

#include "Required/Linwright/chars/CharacterClasses.h"

#include <cmath>
#include <cstdlib>

namespace linwright {
namespace {

constexpr double kTolerance = 1e-8;
constexpr char16_t kFlushSpace = 0x2001;

bool IsWordSpace(char16_t c) { return c == u' ' || c == 0x3000; }

// Spaces, ignorables and line ends at the run's end: they do not count at
// a line end and take no share.
int32_t TrailingCount(const ShapedRun& run, int32_t from)
{
    int32_t n = run.Count();
    int32_t t = 0;
    while (n - t > from) {
        const char16_t c = run.text[size_t(n - t - 1)];
        if (c != u' ' && !chars::IsIgnorable(c) && !chars::IsLineEnd(c))
            break;
        ++t;
    }
    return t;
}

int32_t LastTab(const ShapedRun& run)
{
    for (int32_t i = run.Count() - 1; i >= 0; --i) {
        const char16_t c = run.text[size_t(i)];
        if (c == 7 || c == 8 || c == 9)
            return i;
    }
    return -1;
}

// Moves every record after `from` by delta (16.16).
void ShiftFrom(ShapedRun& run, int32_t from, int32_t delta)
{
    for (size_t j = size_t(from); j < run.records.size(); ++j)
        run.records[j].x += delta;
}

bool SpreadFlushSpaces(ShapedRun& run, int32_t from, double slack)
{
    int32_t k = 0;
    for (int32_t i = from; i < run.Count(); ++i)
        k += run.text[size_t(i)] == kFlushSpace;
    if (k == 0)
        return false;
    const double share = slack / k;
    int32_t seen = 0, applied = 0;
    for (int32_t i = from; i < run.Count(); ++i) {
        if (run.text[size_t(i)] != kFlushSpace)
            continue;
        ++seen;
        // Cumulative and rounded once, so k shares add up to the slack.
        const int32_t total = ToFixed(seen * share);
        ShiftFrom(run, i + 1, total - applied);
        applied = total;
    }
    return true;
}

} // namespace

int32_t ExceededResult(double o, double t)
{
    if (o == 0)
        return kPlacedExceededMost;
    const double q = std::fabs(t / o);
    if (q < 0.25)
        return 4;
    if (q >= 0.65)
        return 1;
    if (q >= 0.4)
        return 2;
    return 3;
}

PlaceOutcome JustifyRun(ShapedRun& run, double width, int32_t mode, const JustifySettings& settings)
{
    PlaceOutcome out;
    if (!run.Measured() || run.Count() == 0)
        return out;
    const int32_t n = run.Count();
    const int32_t lastTab = (run.flags & kShapedTab) ? LastTab(run) : -1;
    const int32_t trailing = TrailingCount(run, 0);
    const double natural = run.Span(0, n - trailing) + settings.startAdjustment + settings.endAdjustment;
    const double slack = width - natural;

    int32_t from = 0;
    const bool afterTab = lastTab >= 0 && lastTab + 1 < n && (mode != kPlaceLeft || slack < 0);
    if (afterTab) {
        from = lastTab + 1;
    } else {
        // An overfull line shrinks whatever its alignment: centred or
        // pushed right it would stand out past the left edge as well.
        switch (mode) {
        case kPlaceCentre:
            if (slack < 0)
                break;
            out.offset += slack / 2;
            return out;
        case kPlaceRight:
            if (slack < 0)
                break;
            out.offset += slack;
            return out;
        case kPlaceJustify:
            if (slack >= 0 && (run.flags & kShapedFlushSpace) && SpreadFlushSpaces(run, 0, slack))
                return out;
            break;
        default:
            if (slack >= 0)
                return out;
            break;
        }
    }

    // Full justification of [from, end): the part's own amounts.
    const int32_t end = n - TrailingCount(run, from);
    if (end <= from)
        return out;
    double spaces = 0;
    for (int32_t i = from; i < end; ++i)
        if (IsWordSpace(run.text[size_t(i)]))
            spaces += run.Advance(i);
    const double gaps = double(end - from - 1) * settings.letterUnit;
    const double part = run.Span(from, end);
    JustificationValues amounts;
    amounts.SetValues(spaces, -spaces, gaps, -gaps, part, -part);
    JustificationValues share;
    const int32_t degree = share.Solve(settings.ranges, amounts, part, part + slack);
    const bool stretch = slack >= 0;
    // Signed shares per unit: a shrink is negative.
    // Over no word space the solver may still answer a word share per unit;
    // spread over nothing it is none.
    const double o = spaces == 0 ? 0 : stretch ? share[kWordStretch] : -share[kWordShrink];
    const double letter = stretch ? share[kLetterStretch] : -share[kLetterShrink];
    const double glyph = stretch ? share[kGlyphStretch] : -share[kGlyphShrink];

    // A line without word spaces takes the alignment of such lines. One
    // whose word spacing has no room (a share of 0 over its spaces) still
    // spreads its letters: the alignment is named for lines of one word.
    if (spaces == 0 && stretch) {
        switch (settings.noWordSpaceAlignment) {
        case kPlaceCentre:
            out.offset += slack / 2;
            return out;
        case kPlaceRight:
            out.offset += slack;
            return out;
        case kPlaceJustify:
            break;
        default:
            return out;
        }
    }
    if (letter != 0 && settings.allowLetterSpacing && !settings.retrying) {
        const auto& l = settings.letterSpacing;
        const double used = l.desired + letter;
        if (used < l.minimum - kTolerance || used > l.maximum + kTolerance) {
            out.result = kPlaceLetterLimits;
            return out;
        }
    }

    out.scale = 1 + glyph;
    std::vector<int32_t> advances; // 16.16, from `from` to the run's end
    advances.reserve(size_t(n - from));
    for (int32_t i = from; i < n; ++i)
        advances.push_back(run.records[size_t(i) + 1].x - run.records[size_t(i)].x);
    double sum = FromFixed(run.records[size_t(from)].x);
    for (int32_t i = from; i < end; ++i) {
        const double a = FromFixed(advances[size_t(i - from)]);
        sum += a * out.scale + (IsWordSpace(run.text[size_t(i)]) ? a * o : 0) +
               (i + 1 < end ? letter * settings.letterUnit : 0);
        run.records[size_t(i) + 1].x = ToFixed(sum);
    }
    // The trailing characters keep their advances behind the part.
    for (int32_t i = end; i < n; ++i)
        run.records[size_t(i) + 1].x = run.records[size_t(i)].x + advances[size_t(i - from)];
    out.result = degree == kJustifiedBeyondLimits
                     ? ExceededResult(o, stretch ? settings.ranges[kWordStretch] : settings.ranges[kWordShrink])
                     : kPlacedWithinRanges;
    return out;
}

bool MergePlaceResult(int32_t result, int32_t* flags)
{
    if (result == kPlaceLetterLimits)
        return false;
    const int32_t capped = result > 4 ? 4 : (result < 0 ? 0 : result);
    const int32_t old = (*flags >> 12) & 0x7;
    if (capped > old)
        *flags = (*flags & ~(0x7 << 12)) | (capped << 12);
    return true;
}

} // namespace linwright
