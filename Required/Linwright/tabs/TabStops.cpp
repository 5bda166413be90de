// Tab stops: the stop lookup, a tab's width, the paragraph strategy's tab
// advance over break records, and the shift of set glyphs after each tab.
#include "Required/Linwright/tabs/TabStops.h"

#include "Required/Linwright/chars/CharacterClasses.h"

#include <algorithm>
#include <cmath>

namespace linwright {

namespace {

// Works out the space a tab adds, for candidate lines and for set lines.
// ParagraphTabAdvance::TabAdvance measures in points from break records and only returns an
// advance, while ApplyTabs rewrites the 16.16 glyph positions of a set line. For an ordinary tab
// both ask TabStops::StopAt for the stop, reduce the text it aligns to one width and let TabWidth
// turn pen, stop and width into the space. A stop on a character is resolved to a right or left
// alignment before TabWidth sees it. A tab's text runs to the next tab or to the line's end.
constexpr double kTolerance = 1e-8;
// A stop no further than this past the edge still aligns its text like one inside the line.
constexpr double kEdgeTolerance = 0.01;

bool IsTab(char16_t c) { return c == kTabChar || c == kRightIndentTab; }
bool LeftOutAtEnd(char16_t c) { return c == u' ' || chars::IsLineEnd(c) || chars::IsIgnorable(c); }

// Halves round up, below zero too: -0.5 of a unit gives 0. The result can hold positions below
// 32768 points.
int32_t RoundToFixed(double x) { return int32_t(std::floor(x * 65536 + 0.5)); }
double Points(int32_t fixed) { return double(fixed) / 65536; }

} // namespace

FoundStop TabStops::StopAt(double x, double offset) const
{
    // The search runs in the stops' own coordinates and the offset comes off at the end: x 10,
    // offset 30 and a stop at 50 give 20.
    const double target = x + offset;
    FoundStop found;
    bool any = false;
    // The first match counts as the nearest, so Stops() has to run in ascending position. The
    // tolerance keeps a pen resting on a stop from getting that stop again.
    if (m_stops)
        for (const TabStop& s : m_stops->Stops())
            if (s.position > target + kTolerance) {
                found.stop = s;
                found.real = true;
                any = true;
                break;
            }
    if (!any) {
        found.stop = TabStop{};
        // The next multiple strictly after the target: 40 gives 72, and so does 36. The tolerance
        // gives a target a hair under 36 the same answer.
        found.stop.position = (std::floor(target / kDefaultTabInterval + kTolerance) + 1) * kDefaultTabInterval;
        found.stop.alignChar = TabStop::gDefaultAlignChar;
    }
    const double indent = m_leftIndent;
    // Default stops before the indent lose to it as well: indent 40 and target 5 give 40, not 36.
    // A real stop on the indent itself keeps its alignment.
    if (indent > kTolerance && target < indent - kTolerance &&
        (!found.real || found.stop.position > indent + kTolerance)) {
        found.stop = TabStop{};
        found.stop.position = indent; // the indent: left aligned, no leader
        found.real = false;
    }
    found.stop.position -= offset;
    return found;
}

double TabWidth(double x, double stopPosition, int32_t alignment, double alignedWidth)
{
    double e = stopPosition - x;
    // With x 10, the stop at 50 and text of 30, left gives 40, right 10 and centred 25. An
    // alignment other than left or centre takes off the whole width.
    if (alignment != kTabLeft && alignedWidth > 0) {
        const double w = alignment == kTabCentre ? alignedWidth / 2 : alignedWidth;
        if (e < w)
            return 0;
        e -= w;
    }
    return std::max(e, 0.0);
}

int32_t NextTab(std::u16string_view chars, int32_t from)
{
    for (int32_t i = std::max(from, 0); i < int32_t(chars.size()); ++i)
        if (IsTab(chars[size_t(i)]))
            return i;
    // The text's length stands for "no tab", which ends the loop in ApplyTabs.
    return int32_t(chars.size());
}

int32_t FindCharacter(std::u16string_view chars, int32_t from, int32_t to, char16_t c)
{
    to = std::min<int32_t>(to, int32_t(chars.size()));
    for (int32_t i = std::max(from, 0); i < to; ++i)
        if (chars[size_t(i)] == c)
            return i;
    // A miss returns the clamped end, so a caller compares the result with its own end.
    return to;
}

int32_t LastDigitEnd(std::u16string_view chars, int32_t from, int32_t to)
{
    to = std::min<int32_t>(to, int32_t(chars.size()));
    for (int32_t i = to - 1; i >= std::max(from, 0); --i)
        if (chars::IsRomanDigit(chars[size_t(i)]))
            return i + 1;
    return to;
}

double AlignedWidth(std::u16string_view chars, const std::vector<int32_t>& positions, int32_t tab, int32_t end,
                    double nestedWidth)
{
    const int32_t n = int32_t(chars.size());
    end = std::min(end, n);
    // Blanks at the end hang past the stop instead of pushing the text left.
    int32_t last = end;
    while (last > tab + 1 && LeftOutAtEnd(chars[size_t(last) - 1]))
        --last;
    if (last <= tab + 1)
        return end == n ? nestedWidth : 0.0;
    double w = Points(positions[size_t(last)] - positions[size_t(tab) + 1]);
    // A nested run follows the last character, so text that ends earlier, at another tab, leaves
    // it out.
    if (end == n)
        w += nestedWidth;
    return w;
}

double DigitAlignedWidth(std::u16string_view chars, const std::vector<int32_t>& positions, int32_t tab,
                         int32_t end, double nestedWidth)
{
    end = std::min<int32_t>(end, int32_t(chars.size()));
    // Searching backwards puts the right side of the last digit on the stop, and what follows runs
    // past it: in "125 kg" the 5 is aligned.
    for (int32_t i = end - 1; i > tab; --i)
        if (chars::IsRomanDigit(chars[size_t(i)]))
            return Points(positions[size_t(i) + 1] - positions[size_t(tab) + 1]);
    return AlignedWidth(chars, positions, tab, end, nestedWidth);
}

std::vector<double> ApplyTabs(TabLine& line, const TabStops& stops)
{
    std::vector<double> widths;
    const int32_t n = int32_t(line.chars.size());
    if (line.positions.size() != size_t(n) + 1)
        return widths; // not a set line: nothing is moved
    // Widths are measured on this copy, because the loop overwrites line.positions while later
    // tabs still need the unshifted values.
    const std::vector<int32_t> original = line.positions;
    double shift = 0, previousStop = -1e300;
    for (int32_t i = NextTab(line.chars, 0); i < n;) {
        const int32_t next = NextTab(line.chars, i + 1);
        const double from = Points(original[size_t(i) + 1]) + shift;
        double x = from, t = 0;
        if (line.chars[size_t(i)] == kRightIndentTab) {
            t = TabWidth(x, line.rightEdge, kTabRight, AlignedWidth(line.chars, original, i, next));
        } else {
            // The lookup starts no earlier than the last stop used; -1e300 leaves the first tab
            // unaffected.
            x = std::max(x, previousStop);
            const FoundStop found = stops.StopAt(x, 0);
            double p = found.stop.position;
            int32_t a = found.stop.alignment;
            if (p > line.rightEdge) {
                p = line.rightEdge; // a stop past the edge is a right stop at the edge
                a = kTabRight;
            }
            double w = 0;
            if (a == kTabOnCharacter) {
                const char16_t c = found.stop.alignChar;
                // Only the text before the character is aligned, so the character itself starts on
                // the stop: "12.50" with glyphs of 5 points gives w = 10.
                const int32_t k = FindCharacter(line.chars, i + 1, next, c);
                if (k < next)
                    w = Points(original[size_t(k)] - original[size_t(i) + 1]);
                else if (c == u'.' || c == u',')
                    w = DigitAlignedWidth(line.chars, original, i, next);
                else
                    w = AlignedWidth(line.chars, original, i, next);
                a = kTabRight;
            } else if (a == kTabCentre || a == kTabRight) {
                w = AlignedWidth(line.chars, original, i, next);
            }
            t = TabWidth(x, p, a, w);
            previousStop = p;
        }
        // A pen raised to the stop before moves the glyphs as far.
        const double advance = x + t - from;
        widths.push_back(advance);
        shift += advance;
        // The running sum is rounded rather than each advance, so rounding errors don't add up
        // from tab to tab.
        const int32_t fixed = RoundToFixed(shift);
        const int32_t last = next < n ? next : n;
        // Entry `last` is included: it is the next tab's start or, at n, the line's end.
        for (int32_t g = i + 1; g <= last; ++g)
            line.positions[size_t(g)] = original[size_t(g)] + fixed;
        i = next;
    }
    return widths;
}

double ParagraphTabAdvance::WidthTo(int32_t tabBreak, int32_t nextBreak, int32_t to) const
{
    const auto& r = m_store.Records();
    for (int32_t k = tabBreak + 1; k <= nextBreak; ++k) {
        if (r[size_t(k)].position < to)
            continue;
        const BreakRecord& before = r[size_t(k) - 1];
        const int32_t span = int32_t(r[size_t(k)].position) - int32_t(before.position);
        // Spreads the record's width evenly over its characters: in "1.5", 15 points wide, the
        // point lies one third in, so 5 points come before it.
        const double part = span > 0 ? double(to - before.position) / span : 0.0;
        return before.width - r[size_t(tabBreak)].width + part * (r[size_t(k)].width - before.width);
    }
    return r[size_t(nextBreak)].width - r[size_t(tabBreak)].width;
}

double ParagraphTabAdvance::TabAdvance(double x, int32_t f, int32_t l, const LineState* state, int32_t tile)
{
    const auto& r = m_store.Records();
    // f is the break after the tab, so it can't be the first record, and both records must already
    // be in the store.
    if (f <= 0 || size_t(l) >= r.size() || l < f)
        return 0;
    const bool firstLine = state && state->lineNumber == 1;
    const double indent = m_stops.LeftIndent() + (firstLine ? m_firstLineIndent : 0.0);
    double room = 0;
    if (state && tile >= 0 && size_t(tile) < state->tiles.size())
        room = state->tiles[size_t(tile)].width;
    const double edge = indent + room;
    // Stops and edge count the indent in and x doesn't, so the pen is moved to their coordinates.
    // The result is a difference and needs no moving back.
    const double ax = x + indent;
    const bool nextIsTab = l > f && (r[size_t(l)].cls == kBreakAfterTab || r[size_t(l)].cls == kBreakAfterChar8);
    // The text after the tab: up to the next tab's own segment, or to the
    // line's end with its end width.
    const double after = nextIsTab ? r[size_t(l) - 1].width - r[size_t(f)].width
                                   : r[size_t(l)].width - r[size_t(f)].width + r[size_t(l)].endWidth;
    if (r[size_t(f)].cls == kBreakAfterChar8) {
        // With the edge at 200 and the pen at 10 this gives 690, far more than the line's room.
        if (nextIsTab)
            return TabWidth(ax, edge + kRightIndentOverrun, kTabLeft, 0);
        return TabWidth(ax, edge, kTabRight, after);
    }
    const FoundStop found = m_stops.StopAt(ax, 0);
    const double p = found.stop.position;
    // ApplyTabs treats such a stop differently, as a right stop at the edge.
    if (p > edge + kEdgeTolerance)
        return TabWidth(ax, p, kTabLeft, 0); // past the edge: left aligned
    switch (found.stop.alignment) {
    case kTabOnCharacter: {
        if (!m_chars)
            return TabWidth(ax, p, kTabLeft, 0);
        const int32_t from = r[size_t(f)].position, to = r[size_t(l)].position;
        int32_t digitEnd = -1;
        // The align character wins as soon as it is met; the last digit counts only when the whole
        // range holds no such character.
        for (int32_t i = from; i < to; ++i) {
            const char16_t c = m_chars->CharAt(i);
            if (c == found.stop.alignChar)
                return TabWidth(ax, p, kTabRight, WidthTo(f, l, i));
            if (chars::IsRomanDigit(c))
                digitEnd = i + 1;
        }
        if (digitEnd > 0)
            return TabWidth(ax, p, kTabRight, WidthTo(f, l, digitEnd));
        return TabWidth(ax, p, kTabLeft, 0);
    }
    case kTabCentre:
    case kTabRight:
        return TabWidth(ax, p, found.stop.alignment, after);
    default:
        return TabWidth(ax, p, kTabLeft, 0);
    }
}

} // namespace linwright
