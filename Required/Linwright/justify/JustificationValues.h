// The justification solver: a paragraph's word spacing, letter spacing and
// glyph scaling turned into six per-unit capacities, and for one line how
// much of each means it uses to go from its natural width to the measure.
// The means are used in a fixed order (word spaces; letters and glyphs
// together; an emergency share beyond all limits), and the degree says how
// far down that order the line had to go. Trap: the shrink amounts are the
// stretch amounts negated, so in a shrinking line every product of a
// capacity and an amount is negative, as is the difference to the target.
#pragma once

#include "Platform/Public/IRunStyle.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace linwright {

// Indices of the six values. Stretch entries are even, their shrink
// partner is the next one.
enum JustificationIndex : int32_t {
    kWordStretch = 0,
    kWordShrink = 1,
    kLetterStretch = 2,
    kLetterShrink = 3,
    kGlyphStretch = 4,
    kGlyphShrink = 5,
};

// How far down the order of means a line had to go.
enum JustificationDegree : int32_t {
    kJustifiedByWordSpaces = 0,   // also: nothing to do
    kJustifiedByLetters = 1,      // word spaces full, letters and glyphs partly
    kJustifiedBeyondLimits = 2,   // every means full, the rest laid as a share
};

// Six reals used three ways: capacities per unit, amounts (units of each
// means the line has; shrink entries negated) and a line's result (the
// adjustment per unit; the entries of the other direction 0).
struct JustificationValues {
    std::array<double, 6> v{};

    double& operator[](size_t i) { return v[i]; }
    double operator[](size_t i) const { return v[i]; }

    void SetValues(double wordStretch, double wordShrink, double letterStretch, double letterShrink,
                   double glyphStretch, double glyphShrink);

    // Capacities from the paragraph's justification attributes (its three
    // (minimum, desired, maximum) triples): stretch = maximum - desired,
    // shrink = desired - minimum, for words, letters and glyphs. Values are
    // taken as given: the attributes' own checks keep minimum <= desired <=
    // maximum. No attributes: six zeros.
    void FillFromJustification(IJustificationStyle* attributes);

    // The adjustment of one line, written into this object (all six entries
    // overwritten). Degree 0 when |target - natural| < 1e-8, with six zeros.
    // In degree 2 the word result is never more than 0.8 per unit when
    // shrinking; what word spaces cannot take goes to letters.
    [[nodiscard]] int32_t Solve(const JustificationValues& capacities, const JustificationValues& amounts,
                                double natural, double target);
};

// Adjustment opportunities ordered by priority key, in three lists: stretch,
// and two shrink lists (A, and B for opportunities used whole or not at all).
// Keys ascend; a key of 0 or less is taken as 11 (the lowest ordinary
// priority). One object serves one line; lists hold one entry per key.
enum PriorityList : int32_t {
    kStretchList = 0,
    kShrinkListA = 1,
    kShrinkListB = 2,
};

enum DistributeResult : int32_t {
    kDistributedInPriorities = 0, // placed before the last entry, or not at all
    kStretchOnLastEntry = 3,      // the last stretch entry took a rest (ratio may pass 1)
    kShrinkRestOnLastEntry = 4,   // more than 0.01 of the shrink went to list A's last entry
};

struct PriorityEntry {
    int16_t key = 0;
    double amount = 0;
};

class PriorityAdjustmentLists {
public:
    // Amounts of 1e-8 or less (negative ones too) are ignored; an amount
    // for a key already held adds to it.
    void Add(PriorityList list, int16_t key, double amount);
    // Adds every entry of the other's three lists into the matching list.
    void Merge(const PriorityAdjustmentLists& other);
    // The amount under the key (0 or less read as 11); 0 when absent.
    [[nodiscard]] double Get(PriorityList list, int16_t key) const;
    // Places x (x > 0 stretch, else shrink) over the entries in key order and
    // overwrites every entry's amount with its ratio (entry of list B past
    // list A's last entry: 0); the other direction's lists are emptied.
    [[nodiscard]] int32_t Distribute(double x);

    // The number of entries (keys) a list holds.
    [[nodiscard]] size_t Count(PriorityList list) const { return m_lists[list].size(); }

private:
    std::array<std::vector<PriorityEntry>, 3> m_lists;
};

} // namespace linwright
