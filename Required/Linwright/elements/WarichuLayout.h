// The lines of a warichu note: the note's text, composed at its reduced
// size by ordinary children, arrives as their break candidates; the layout
// keeps them as a small paragraph of cumulative records and deals them to
// the note's lines (typically two) so that the widest line is as narrow as
// it can be. Forced line ends inside the note start a line where they
// stand. The results holder keeps the layouts a note may be set in (whole,
// or split across a line end), narrowest first.
#pragma once

#include "Required/Linwright/breaks/BreakRecordStore.h"

#include <cstdint>
#include <vector>

namespace linwright {

struct WarichuRecord {
    double width = 0;   // cumulative from the note's start
    double stretch = 0; // cumulative stretchable space
    int32_t position = 0; // characters from the note's start
    int16_t flags = 0;
    uint8_t cls = kBreakOrdinary;
};

class WarichuLayout {
public:
    // More records than this stop the collection: the note is too long.
    static constexpr size_t kMaxRecords = 200;
    // How close the width since the previous break must come to an even
    // share before a forced-end remainder is cut there.
    static constexpr double kShareSlack = 0.000122;

    explicit WarichuLayout(int32_t lines);

    // Takes a child's candidate (its segment's own values). False once the
    // layout holds more than kMaxRecords records (too long: nothing more is
    // taken). Start and end widths are set aside, class 4 becomes 0, and a
    // candidate that may not break before it joins a record that may not
    // break after it.
    bool Append(const BreakCandidate& c);
    // Records first..last (1-based, inclusive) of another layout, made
    // relative to record first - 1: a part of a note split at a line end.
    void AppendPart(const WarichuLayout& from, size_t first, size_t last);

    // Deals the records to the lines; afterwards Breaks() holds, per line,
    // the index of its end record.
    void ComputeLines();

    int32_t Lines() const { return m_lines; }
    int32_t ForcedEnds() const { return m_forced; }
    bool TooLong() const { return m_tooLong; }
    bool Full() const { return m_forced >= m_lines; }
    const std::vector<WarichuRecord>& Records() const { return m_records; }
    const std::vector<int32_t>& Breaks() const { return m_breaks; }
    // The set-aside widths of the first and the last candidate.
    double StartWidth() const { return m_startWidth; }
    double EndWidth() const { return m_endWidth; }

    // The width of each line, the widest, and the characters each line sets
    // (a forced line end is not set).
    double LineWidth(int32_t line) const;
    double WidestWidth() const;
    int32_t WidestLine() const;
    std::vector<int32_t> LineCharacters() const;
    // The summary record: the widest line's width and stretch, the note's
    // characters, the no-break flags of its ends and its closing class.
    BreakCandidate Summary() const;

private:
    double WidestOf(const std::vector<int32_t>& breaks) const;
    double WidthOf(const std::vector<int32_t>& breaks, int32_t line) const;
    void Greedy(size_t from, int32_t firstLine);
    void Balance();

    int32_t m_lines;
    std::vector<WarichuRecord> m_records; // [0] the note's start
    std::vector<int32_t> m_breaks;
    int32_t m_forced = 0;
    bool m_tooLong = false;
    bool m_first = true;
    double m_startWidth = 0, m_endWidth = 0;
};

// The layouts a note may take, each with its per-line characters (the
// split cache's entry). Sort puts the narrowest first; equal widths keep
// their order.
class WarichuResults;

// The ways to split a laid-out note (ComputeLines done) at the line end:
// the last records move, at least one line's worth at a time, to a
// continuation set on the next line, while every line of the part that
// stays keeps minBefore characters; a split whose continuation lines keep
// minAfter characters and whose part is narrower than the best so far (its
// width plus extra) becomes the best, the one it beats a candidate. The
// candidates go to results, sorted; none narrower than the whole note
// (plus extra) is kept.
void FindWarichuSplits(const WarichuLayout& whole, int32_t minBefore, int32_t minAfter, double extra,
                       WarichuResults& results);

class WarichuResults {
public:
    struct Entry {
        double width = 0;
        std::vector<int32_t> characters;
        std::vector<int32_t> continuation; // a split note's lines on the next line
    };
    void Append(Entry entry) { m_entries.push_back(std::move(entry)); }
    void Sort();
    const std::vector<Entry>& Entries() const { return m_entries; }
    bool Empty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
};

} // namespace linwright
