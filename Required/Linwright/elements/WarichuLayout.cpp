/*
 * Keeps a note's break candidates as running totals and picks the record at which each of its
 * lines ends. Append builds the records, so a line's width is the total at its end record minus
 * the total at the end record before it. ComputeLines fills m_breaks from them, by an even deal
 * that Balance then improves or, with forced ends, by cutting at those first. The width, character
 * and summary queries read m_breaks, so they describe the lines only after ComputeLines has run.
 * FindWarichuSplits repeats these steps on two partial copies for each split it tries.
 */
#include "Required/Linwright/elements/WarichuLayout.h"

#include <algorithm>
#include <cmath>

namespace linwright {

WarichuLayout::WarichuLayout(int32_t lines) : m_lines(std::max(lines, 1))
{
    // Record 0 has zero totals and is never removed, so size() - 1 is the index of the last record
    // and 0 means an empty note.
    m_records.push_back(WarichuRecord{});
}

bool WarichuLayout::Append(const BreakCandidate& c)
{
    if (m_tooLong)
        return false;
    double width = c.width;
    if (m_first) {
        width -= c.startWidth;
        m_startWidth = c.startWidth;
        m_first = false;
    }
    m_endWidth = c.endWidth;
    const uint8_t cls = c.cls == kBreakAfterIndentMarker ? uint8_t(kBreakOrdinary) : c.cls;
    if (cls & kBreakForcedLine)
        ++m_forced;
    WarichuRecord& last = m_records.back();
    if (m_records.size() > 1 && (last.flags & kBreakNoBreakAfter) && (c.flags & kBreakNoBreakBefore)) {
        // One unbreakable stretch: the record grows over the candidate.
        last.width += width;
        last.stretch += c.spaceWidth;
        last.position += c.length;
        last.cls = cls;
        last.flags = c.flags;
    } else {
        WarichuRecord r;
        r.width = last.width + width;
        r.stretch = last.stretch + c.spaceWidth;
        r.position = last.position + c.length;
        r.flags = c.flags;
        r.cls = cls;
        m_records.push_back(r);
    }
    // The start record counts in size(), so the limit is passed by the 201st record after it. That
    // record stays in the layout although the call returns false; later calls are refused at the
    // top.
    if (m_records.size() > kMaxRecords + 1) {
        m_tooLong = true;
        return false;
    }
    return true;
}

void WarichuLayout::AppendPart(const WarichuLayout& from, size_t first, size_t last)
{
    const std::vector<WarichuRecord>& src = from.m_records;
    last = std::min(last, src.size() - 1);
    if (first == 0 || first > last)
        return;
    // With records of width 10, a part starting at record 9 has a base of 80, and its first copy
    // ends at 90 - 80 = 10. No total already in this layout is added, so the part belongs in a
    // layout that holds just its start record.
    const WarichuRecord base = src[first - 1];
    for (size_t i = first; i <= last; ++i) {
        WarichuRecord r = src[i];
        r.width -= base.width;
        r.stretch -= base.stretch;
        r.position -= base.position;
        if (r.cls & kBreakForcedLine)
            ++m_forced;
        m_records.push_back(r);
    }
    m_first = false;
    m_endWidth = from.m_endWidth;
}

double WarichuLayout::WidthOf(const std::vector<int32_t>& breaks, int32_t line) const
{
    const int32_t a = line == 0 ? 0 : breaks[size_t(line - 1)];
    const int32_t b = breaks[size_t(line)];
    return m_records[size_t(b)].width - m_records[size_t(a)].width;
}

double WarichuLayout::WidestOf(const std::vector<int32_t>& breaks) const
{
    double widest = 0;
    for (int32_t k = 0; k < int32_t(breaks.size()); ++k)
        widest = std::max(widest, WidthOf(breaks, k));
    return widest;
}

double WarichuLayout::LineWidth(int32_t line) const
{
    return line >= 0 && line < int32_t(m_breaks.size()) ? WidthOf(m_breaks, line) : 0.0;
}

double WarichuLayout::WidestWidth() const { return WidestOf(m_breaks); }

int32_t WarichuLayout::WidestLine() const
{
    int32_t widest = 0;
    // Strictly wider, so the first of equally wide lines is reported; with no lines the answer is
    // 0.
    for (int32_t k = 1; k < int32_t(m_breaks.size()); ++k)
        if (WidthOf(m_breaks, k) > WidthOf(m_breaks, widest))
            widest = k;
    return widest;
}

// Greedy first fit by average width from record `from` for the lines from
// firstLine on: each line takes records until its width reaches an even
// share of what is left.
void WarichuLayout::Greedy(size_t from, int32_t firstLine)
{
    const size_t last = m_records.size() - 1;
    size_t at = from;
    for (int32_t line = firstLine; line < m_lines; ++line) {
        const int32_t left = m_lines - line;
        if (at >= last)
            break; // fewer records than lines: no empty line
        if (left == 1) {
            m_breaks.push_back(int32_t(last));
            break;
        }
        // The share is worked out anew from what is left, so a line that ran wide lowers the share
        // of the next ones. Nine records of 10 in three lines give 90 / 3, then 60 / 2, both 30.
        const double share = (m_records[last].width - m_records[at].width) / left;
        size_t end = at + 1;
        // Leave at least one record for each later line when there are enough.
        const size_t room = last - std::min(last, size_t(left - 1));
        while (end < room && m_records[end].width - m_records[at].width < share)
            ++end;
        m_breaks.push_back(int32_t(end));
        at = end;
    }
}

void WarichuLayout::Balance()
{
    const int32_t n = int32_t(m_breaks.size());
    if (n < 2)
        return;
    for (;;) {
        const double current = WidestOf(m_breaks);
        const int32_t k = WidestLine();
        std::vector<int32_t> best = m_breaks;
        double bestWidth = current;
        auto consider = [&](const std::vector<int32_t>& b) {
            for (int32_t j = 0; j < n; ++j) {
                const int32_t before = j == 0 ? 0 : b[size_t(j - 1)];
                if (b[size_t(j)] <= before)
                    return; // a line would be empty
            }
            if (const double w = WidestOf(b); w < bestWidth) {
                bestWidth = w;
                best = b;
            }
        };
        // The breaks before the widest line one record later, nearest first,
        // each move added to the ones before it.
        std::vector<int32_t> later = m_breaks;
        // With the third line widest, this first gives its first record to the second line, then
        // also passes the second line's first record to the first line, in case the second had
        // become too wide.
        for (int32_t j = k - 1; j >= 0; --j) {
            ++later[size_t(j)];
            consider(later);
        }
        // The breaks from it onwards one record earlier (the last stays the
        // note's end), each move added to the ones before it.
        std::vector<int32_t> earlier = m_breaks;
        for (int32_t j = k; j < n - 1; ++j) {
            --earlier[size_t(j)];
            consider(earlier);
        }
        // Only a layout that narrows the widest line is kept: repeating
        // while the width merely changes can cycle between equal layouts.
        if (!(bestWidth < current))
            return;
        m_breaks = best;
    }
}

void WarichuLayout::ComputeLines()
{
    m_breaks.clear();
    const size_t last = m_records.size() - 1;
    if (last == 0)
        return;
    if (m_forced == 0) {
        Greedy(0, 0);
        Balance();
        return;
    }
    // The forced ends are the first breaks.
    size_t lastForced = 0;
    // Ends past the number of lines are left out: with two lines and ends at records 1 and 2, the
    // breaks are {1, 2} and later records are on no line.
    for (size_t i = 1; i <= last && int32_t(m_breaks.size()) < m_lines; ++i)
        if (m_records[i].cls & kBreakForcedLine) {
            m_breaks.push_back(int32_t(i));
            lastForced = i;
        }
    if (int32_t(m_breaks.size()) >= m_lines)
        return;
    // The rest after the last forced end is cut into even shares.
    const int32_t d = m_lines - int32_t(m_breaks.size());
    // With 3 lines, one forced end and a width of 60 after it, d is 2 and the share 30: one cut is
    // made where the width reaches 30 within the slack, and the last line takes the rest.
    const double x = m_records[last].width - m_records[lastForced].width;
    size_t previous = lastForced;
    for (int32_t k = 1; k < d && previous < last; ++k) {
        size_t i = previous + 1;
        while (i < last && x / d - (m_records[i].width - m_records[previous].width) > kShareSlack)
            ++i;
        if (i >= last)
            break;
        m_breaks.push_back(int32_t(i));
        previous = i;
    }
    // When the last record is itself a forced end it is already the last break, and adding it
    // again would make an empty line.
    if (m_breaks.empty() || m_breaks.back() != int32_t(last))
        m_breaks.push_back(int32_t(last));
}

std::vector<int32_t> WarichuLayout::LineCharacters() const
{
    std::vector<int32_t> out;
    int32_t start = 0;
    for (int32_t b : m_breaks) {
        const WarichuRecord& end = m_records[size_t(b)];
        int32_t n = end.position - m_records[size_t(start)].position;
        if (end.cls & kBreakForcedLine)
            --n; // the forced line end itself is not set
        out.push_back(n);
        start = b;
    }
    return out;
}

BreakCandidate WarichuLayout::Summary() const
{
    BreakCandidate s;
    const size_t last = m_records.size() - 1;
    if (last == 0)
        return s;
    s.width = WidestWidth();
    if (!m_breaks.empty()) {
        const int32_t k = WidestLine();
        const int32_t a = k == 0 ? 0 : m_breaks[size_t(k - 1)];
        const WarichuRecord& end = m_records[size_t(m_breaks[size_t(k)])];
        s.spaceWidth = end.stretch - m_records[size_t(a)].stretch;
    }
    s.length = m_records[last].position;
    s.startWidth = m_startWidth;
    s.endWidth = m_endWidth;
    if (m_records[1].flags & kBreakNoBreakBefore)
        s.flags |= kBreakNoBreakBefore;
    if (m_records[last].flags & kBreakNoBreakAfter)
        s.flags |= kBreakNoBreakAfter;
    if (m_records[last].cls & kBreakParagraphEnd)
        s.cls = kBreakParagraphEnd;
    else if (m_forced >= m_lines)
        s.cls = kBreakForcedLine;
    return s;
}

namespace {

bool AllAtLeast(const std::vector<int32_t>& counts, int32_t least)
{
    // all_of is true for an empty list, hence the separate test: no lines means the minimum is not
    // met.
    return !counts.empty() && std::all_of(counts.begin(), counts.end(), [&](int32_t n) { return n >= least; });
}

} // namespace

void FindWarichuSplits(const WarichuLayout& whole, int32_t minBefore, int32_t minAfter, double extra,
                       WarichuResults& results)
{
    const size_t r = whole.Records().size() - 1;
    const size_t n = size_t(whole.Lines());
    // One record per line leaves none to give away; returning here also keeps r - n below from
    // wrapping round, both being unsigned.
    if (r <= n)
        return;
    const double unsplit = whole.WidestWidth() + extra;
    bool haveBest = false;
    WarichuResults::Entry best;
    best.width = unsplit;
    // Three records in two lines start with min(2, 3 - 2) = 1 moved record, which leaves the
    // staying part one record for each line.
    for (size_t moved = std::min(n, r - n); moved < r; ++moved) {
        WarichuLayout head(whole.Lines()), tail(whole.Lines());
        head.AppendPart(whole, 1, r - moved);
        tail.AppendPart(whole, r - moved + 1, r);
        head.ComputeLines();
        tail.ComputeLines();
        const std::vector<int32_t> before = head.LineCharacters();
        if (!AllAtLeast(before, minBefore) || int32_t(before.size()) < whole.Lines())
            break; // the part that stays only gets shorter from here
        const std::vector<int32_t> after = tail.LineCharacters();
        const double width = head.WidestWidth() + extra;
        if (AllAtLeast(after, minAfter) && width < best.width) {
            // A beaten best is kept as a result instead of being dropped: twelve records of 10 in
            // two lines with minimums of 2 give 40, 30 and 20 as 4, 6 and 8 records move.
            if (haveBest && best.width < unsplit)
                results.Append(best);
            best = WarichuResults::Entry{width, before, after};
            haveBest = true;
        }
    }
    if (haveBest && best.width < unsplit &&
        (results.Empty() || results.Entries().back().width != best.width))
        results.Append(best);
    results.Sort();
}

void WarichuResults::Sort()
{
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.width < b.width; });
}

} // namespace linwright
