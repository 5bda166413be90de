// The solver's order of means and the priority lists' walk. Tolerances are
// part of the behaviour the line-fitting costs were tuned against: the
// 1e-7 guard keeps a denominator off 0 without moving a real ratio, and
// 0.000122 (8/65536, eight steps of 16.16) is where an entry counts as used
// whole.
#include "Required/Linwright/justify/JustificationValues.h"

#include <algorithm>
#include <cmath>

namespace linwright {
namespace {

constexpr double kSameWidth = 1e-8;      // natural and target closer: nothing to do
constexpr double kGuard = 1e-7;          // signed by the direction
constexpr double kWordShrinkCap = 0.8;   // per unit, beyond the limits
constexpr double kMinAmount = 1e-8;      // Add ignores this or less
constexpr double kWholeTolerance = 0.000122;
constexpr double kMinCapacity = 1e-8;    // a last entry with less takes nothing
constexpr double kShrinkRestLimit = 0.01;
constexpr int16_t kDefaultKey = 11;

int16_t NormalKey(int16_t key) { return key <= 0 ? kDefaultKey : key; }

// An entry walked in order (stretch list, shrink list A): its ratio, and
// the rest a after it.
double TakeShare(double capacity, double& a)
{
    if (!(a > 0))
        return 0;
    if (capacity - a > kWholeTolerance) {
        const double ratio = a / capacity;
        a = 0;
        return ratio;
    }
    a -= capacity;
    return 1;
}

} // namespace

void JustificationValues::SetValues(double wordStretch, double wordShrink, double letterStretch,
                                    double letterShrink, double glyphStretch, double glyphShrink)
{
    v = {wordStretch, wordShrink, letterStretch, letterShrink, glyphStretch, glyphShrink};
}

void JustificationValues::FillFromJustification(IJustificationStyle* attributes)
{
    v = {};
    if (!attributes)
        return;
    double t[3][3] = {};
    attributes->GetWordSpacing(&t[0][0], &t[0][1], &t[0][2]);
    attributes->GetLetterSpacing(&t[1][0], &t[1][1], &t[1][2]);
    attributes->GetGlyphScaling(&t[2][0], &t[2][1], &t[2][2]);
    for (size_t i = 0; i < 3; ++i) {
        v[2 * i] = t[i][2] - t[i][1];
        v[2 * i + 1] = t[i][1] - t[i][0];
    }
}

int32_t JustificationValues::Solve(const JustificationValues& capacities, const JustificationValues& amounts,
                                   double natural, double target)
{
    v.fill(0);
    const double diff = target - natural;
    if (std::fabs(diff) < kSameWidth)
        return kJustifiedByWordSpaces;

    const bool shrink = natural > target + kSameWidth;
    const size_t w = shrink ? kWordShrink : kWordStretch;
    const size_t l = w + 2;
    const size_t g = w + 4;
    const double guard = shrink ? -kGuard : kGuard;
    const double kw = capacities[w], kl = capacities[l], kg = capacities[g];
    const double nw = amounts[w], nl = amounts[l], ng = amounts[g];

    const double wordFull = kw * nw;
    const double r = diff / (wordFull + guard);
    if (r <= 1) {
        v[w] = r * kw;
        return kJustifiedByWordSpaces;
    }

    const double r2 = (diff - wordFull) / (kg * ng + kl * nl + guard);
    if (r2 <= 1) {
        v[w] = kw;
        v[l] = r2 * kl;
        v[g] = r2 * kg;
        return kJustifiedByLetters;
    }

    // Letters and glyphs fully used; the remainder (which still holds the
    // word spaces' own capacity) is laid as one share. Letter gaps that take
    // a rest keep their own capacity under it, so the line still meets its
    // measure (the rest alone would leave it short by Kl x Nl).
    const double c = diff - kg * ng - kl * nl;
    double t = 0;
    double wordUnit = kw; // per unit of t on a word space: Kw, or Kw + 1 without capacity
    bool lettersShare = false;
    if (wordFull != 0) {
        t = c / wordFull;
    } else if (nw != 0) {
        wordUnit = kw + 1;
        t = c / (wordUnit * nw);
    } else if (nl != 0) {
        t = c / ((kl + 1) * nl);
        v[l] = kl + c / nl;
        lettersShare = true;
    }
    v[w] = t * wordUnit;

    // The cap is on word spaces: a line without them has none.
    if (shrink && nw != 0 && t * wordUnit > kWordShrinkCap) {
        t = kWordShrinkCap / wordUnit;
        v[w] = kWordShrinkCap; // t x wordUnit, held exactly at the cap
        lettersShare = false;
        if (nl != 0) {
            // What the capped word spaces leave goes to the letter gaps on
            // top of their own capacity (not their capacity scaled by t,
            // which would shrink the line past its measure).
            v[l] = kl + (c - kWordShrinkCap * nw) / nl;
            lettersShare = true;
        }
    }

    if (!lettersShare)
        v[l] = capacities[kLetterStretch] + capacities[kLetterShrink] > 0 ? kl : 0;
    v[g] = capacities[kGlyphStretch] + capacities[kGlyphShrink] > 0 ? kg : 0;
    return kJustifiedBeyondLimits;
}

void PriorityAdjustmentLists::Add(PriorityList list, int16_t key, double amount)
{
    if (!(amount > kMinAmount))
        return;
    key = NormalKey(key);
    std::vector<PriorityEntry>& entries = m_lists[list];
    const auto at = std::lower_bound(entries.begin(), entries.end(), key,
                                     [](const PriorityEntry& e, int16_t k) { return e.key < k; });
    if (at != entries.end() && at->key == key)
        at->amount += amount;
    else
        entries.insert(at, PriorityEntry{key, amount});
}

void PriorityAdjustmentLists::Merge(const PriorityAdjustmentLists& other)
{
    if (&other == this) {
        const PriorityAdjustmentLists copy = other;
        Merge(copy);
        return;
    }
    for (size_t list = 0; list < m_lists.size(); ++list)
        for (const PriorityEntry& entry : other.m_lists[list])
            Add(static_cast<PriorityList>(list), entry.key, entry.amount);
}

double PriorityAdjustmentLists::Get(PriorityList list, int16_t key) const
{
    key = NormalKey(key);
    const std::vector<PriorityEntry>& entries = m_lists[list];
    const auto at = std::lower_bound(entries.begin(), entries.end(), key,
                                     [](const PriorityEntry& e, int16_t k) { return e.key < k; });
    return at != entries.end() && at->key == key ? at->amount : 0;
}

int32_t PriorityAdjustmentLists::Distribute(double x)
{
    if (x > 0) {
        m_lists[kShrinkListA].clear();
        m_lists[kShrinkListB].clear();
        std::vector<PriorityEntry>& entries = m_lists[kStretchList];
        if (entries.empty())
            return kDistributedInPriorities;
        double a = x;
        for (size_t i = 0; i + 1 < entries.size(); ++i)
            entries[i].amount = TakeShare(entries[i].amount, a);
        PriorityEntry& last = entries.back();
        if (a > 0 && last.amount > kMinCapacity) {
            last.amount = a / last.amount;
            return kStretchOnLastEntry;
        }
        last.amount = 0;
        return kDistributedInPriorities;
    }

    m_lists[kStretchList].clear();
    std::vector<PriorityEntry>& listA = m_lists[kShrinkListA];
    std::vector<PriorityEntry>& listB = m_lists[kShrinkListB];
    double a = -x;
    // List A's last entry takes the rest; the walk stops before it, so list
    // B's entries after it in key order are never reached (ratio 0).
    const size_t lastA = listA.empty() ? 0 : listA.size() - 1;
    size_t ia = 0, ib = 0;
    for (;;) {
        const bool aNext = ia < lastA;
        const bool bNext = ib < listB.size() && (listA.empty() || listB[ib].key <= listA[lastA].key);
        if (!aNext && !bNext)
            break;
        if (aNext && (!bNext || listA[ia].key < listB[ib].key)) {
            listA[ia].amount = TakeShare(listA[ia].amount, a);
            ++ia;
            continue;
        }
        PriorityEntry& entry = listB[ib++];
        if (entry.amount - a <= kWholeTolerance) {
            a -= entry.amount;
            entry.amount = 1;
        } else {
            entry.amount = 0;
            if (!listA.empty() && ia == lastA)
                a = 0;
        }
    }
    for (; ib < listB.size(); ++ib)
        listB[ib].amount = 0;

    if (listA.empty())
        return kDistributedInPriorities;
    PriorityEntry& last = listA[lastA];
    last.amount = a > 0 && last.amount > kMinCapacity ? a / last.amount : 0;
    return a > kShrinkRestLimit ? kShrinkRestOnLastEntry : kDistributedInPriorities;
}

} // namespace linwright
