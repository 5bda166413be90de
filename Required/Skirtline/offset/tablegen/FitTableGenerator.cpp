// The generator of the fit table. Every entry is solved from the fit itself:
// along the row's level curve of the third sample value, from the symmetric
// cubic (l0 = l1) towards growing difference of the first two sample values,
// up to where that difference peaks or a handle fraction reaches 0 or 1.
// Entries step evenly in that difference; the spacing is the one that gives
// the table its 605 entries, so rows whose difference never grows past an
// eighth of a step keep one entry.
#include "Required/Skirtline/offset/tablegen/FitTableGenerator.h"

#include "Required/Skirtline/offset/FitTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace skirtline::offset::tablegen {
namespace {

constexpr double kTwo30 = 1073741824.0;

struct Weight {
    double w1, w2;
};

// The sample functionals with their weights held to 30 fractional bits, as
// the fit uses them.
Weight SampleWeight(int k)
{
    return {kSampleWeights[k][0] / kTwo30, kSampleWeights[k][1] / kTwo30};
}

struct Extreme {
    double t;
    double value;
};

// The least value of w1 b(t) - w2 a(t) over t in [0, 1].
Extreme LeastSample(double l0, double l1, const Weight& w)
{
    const double a[4] = {1, -3 + 3 * l0, 3 - 6 * l0, -1 + 3 * l0};
    const double b[4] = {0, 0, 3 * l1, 1 - 3 * l1};
    double c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = w.w1 * b[i] - w.w2 * a[i];
    auto at = [&](double t) { return c[0] + t * (c[1] + t * (c[2] + t * c[3])); };
    Extreme best{0, at(0)};
    auto consider = [&](double t) {
        if (t > 0 && t < 1) {
            const double v = at(t);
            if (v < best.value)
                best = {t, v};
        }
    };
    const double v1 = at(1);
    if (v1 < best.value)
        best = {1, v1};
    // c1 + 2 c2 t + 3 c3 t^2 = 0
    const double qa = 3 * c[3], qb = 2 * c[2], qc = c[1];
    if (std::fabs(qa) > 1e-300) {
        const double disc = qb * qb - 4 * qa * qc;
        if (disc >= 0) {
            const double s = std::sqrt(disc);
            const double q = qb >= 0 ? -(qb + s) / 2 : -(qb - s) / 2;
            if (q != 0)
                consider(qc / q);
            consider(q / qa);
        }
    } else if (std::fabs(qb) > 1e-300) {
        consider(-qc / qb);
    }
    return best;
}

double Third(double l0, double l1)
{
    return LeastSample(l0, l1, SampleWeight(2)).value;
}

// Difference of the first two sample values.
double Spread(double l0, double l1)
{
    return LeastSample(l0, l1, SampleWeight(1)).value - LeastSample(l0, l1, SampleWeight(0)).value;
}

// The x in [0, 1] with g(x) = target for g increasing, by bisection; the end
// when the target lies beyond it.
template <class G>
double Solve(G g, double target)
{
    double lo = 0, hi = 1;
    if (g(lo) >= target)
        return lo;
    if (g(hi) <= target)
        return hi;
    for (int i = 0; i < 200 && hi - lo > 0; ++i) {
        const double m = (lo + hi) / 2;
        if (m == lo || m == hi)
            break;
        (g(m) < target ? lo : hi) = m;
    }
    return (lo + hi) / 2;
}

// The unit normal of the sample surface at (l0, l1), third component
// positive; by the envelope theorem each value's derivative is the
// functional's derivative at its least point. The straight cubic (both
// fractions 1) has its least points at the ends, where the surface has only
// one-sided derivatives: its normal is the limit from inside.
void Normal(double l0, double l1, double out[3])
{
    l0 = std::min(l0, 1 - 1e-6);
    l1 = std::min(l1, 1 - 1e-6);
    double d0[3], d1[3];
    for (int k = 0; k < 3; ++k) {
        const Weight w = SampleWeight(k);
        const double t = LeastSample(l0, l1, w).t, u = 1 - t;
        d0[k] = -w.w2 * 3 * u * u * t;
        d1[k] = w.w1 * 3 * u * t * t;
    }
    double n[3] = {d0[1] * d1[2] - d0[2] * d1[1], d0[2] * d1[0] - d0[0] * d1[2], d0[0] * d1[1] - d0[1] * d1[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const double sign = n[2] < 0 ? -1 : 1;
    for (int k = 0; k < 3; ++k)
        out[k] = sign * n[k] / length;
}

int32_t Fixed30(double v)
{
    const double r = std::round(v * kTwo30);
    if (!(r >= -2147483647.0 && r <= 2147483647.0))
        throw std::runtime_error("fit table value outside 2.30");
    return static_cast<int32_t>(r);
}

// One row's level curve: the symmetric point, and the stretch of the branch
// l1 >= l0 (side +1) or its mirror (side -1) along which the spread grows.
struct Branch {
    double c = 0;
    double diagonal = 0;
    int side = 1;
    double reach = 0;   // the largest spread, taken on the chosen side
    double reachL1 = 0; // the branch's l1 there
};

double L0On(double l1, double c)
{
    return Solve([&](double l0) { return Third(l0, l1); }, c);
}

double SideSpread(const Branch& b, double l1)
{
    return b.side * Spread(L0On(l1, b.c), l1);
}

Branch TraceRow(int32_t row)
{
    Branch b;
    b.c = (kFitRowOrigin + row * kFitRowStep) / kTwo30;
    b.diagonal = Solve([&](double l) { return Third(l, l); }, b.c);
    b.reachL1 = b.diagonal;
    if (b.diagonal >= 1)
        return b;
    const double end = Solve([&](double l1) { return Third(0, l1); }, b.c);
    if (end <= b.diagonal)
        return b;
    constexpr int kSamples = 512;
    double best[2] = {0, 0}, bestAt[2] = {b.diagonal, b.diagonal};
    for (int i = 1; i <= kSamples; ++i) {
        const double l1 = b.diagonal + (end - b.diagonal) * i / kSamples;
        const double s = Spread(L0On(l1, b.c), l1);
        if (s > best[0]) {
            best[0] = s;
            bestAt[0] = l1;
        }
        if (-s > best[1]) {
            best[1] = -s;
            bestAt[1] = l1;
        }
    }
    const int which = best[0] >= best[1] ? 0 : 1;
    b.side = which == 0 ? 1 : -1;
    // Golden-section refinement of the peak between its sample neighbours.
    const double step = (end - b.diagonal) / kSamples;
    double lo = std::max(b.diagonal, bestAt[which] - step), hi = std::min(end, bestAt[which] + step);
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 80; ++i) {
        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        if (SideSpread(b, x1) >= SideSpread(b, x2))
            hi = x2;
        else
            lo = x1;
    }
    b.reachL1 = (lo + hi) / 2;
    b.reach = std::max(0.0, SideSpread(b, b.reachL1));
    return b;
}

int32_t CountFor(const Branch& b, double spacing)
{
    if (b.reach < spacing / 8)
        return 1;
    return static_cast<int32_t>(std::ceil(b.reach / spacing)) + 1;
}

GeneratedEntry EntryAt(double l0, double l1)
{
    GeneratedEntry e;
    e.l0 = Fixed30(l0);
    e.l1 = Fixed30(l1);
    const double r0 = e.l0 / kTwo30, r1 = e.l1 / kTwo30;
    e.p = Fixed30(LeastSample(r0, r1, SampleWeight(0)).value);
    e.q = Fixed30(LeastSample(r0, r1, SampleWeight(1)).value);
    double n[3];
    Normal(r0, r1, n);
    e.s0 = Fixed30(n[0]);
    e.s1 = Fixed30(n[1]);
    e.s2 = Fixed30(n[2]);
    return e;
}

} // namespace

void SampleValues(double l0, double l1, double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = LeastSample(l0, l1, SampleWeight(k)).value;
}

GeneratedTable GenerateFitTable()
{
    std::vector<Branch> branches;
    for (int32_t r = 0; r < kGeneratedRows; ++r)
        branches.push_back(TraceRow(r));

    // The spacing: the middle of the steps that give exactly 605 entries,
    // searched upward from the row spacing.
    auto total = [&](double spacing) {
        int32_t n = 0;
        for (const Branch& b : branches)
            n += CountFor(b, spacing);
        return n;
    };
    const double rowSpacing = kFitRowStep / kTwo30;
    int first = -1, last = -1;
    for (int k = 0; k < 200000; ++k) {
        const int32_t n = total(rowSpacing * (1 + k * 1e-5));
        if (n == kGeneratedEntries) {
            if (first < 0)
                first = k;
            last = k;
        } else if (n < kGeneratedEntries) {
            break;
        }
    }
    if (first < 0)
        throw std::runtime_error("no column spacing gives the table its entry count");
    GeneratedTable table;
    table.columnSpacing = rowSpacing * (1 + (first + last) / 2 * 1e-5);

    for (int32_t r = 0; r < kGeneratedRows; ++r) {
        const Branch& b = branches[r];
        GeneratedRow row;
        row.first = static_cast<int32_t>(table.entries.size());
        row.count = CountFor(b, table.columnSpacing);
        row.base = kFitRowOrigin + r * kFitRowStep;
        if (row.count == 1) {
            row.columnFactor = 2147483647;
            table.entries.push_back(EntryAt(b.diagonal, b.diagonal));
        } else {
            const double step = b.reach / (row.count - 1);
            row.columnFactor = static_cast<int32_t>(std::llround(65536.0 / step));
            for (int32_t j = 0; j < row.count; ++j) {
                double l1 = b.diagonal;
                if (j == row.count - 1) {
                    l1 = b.reachL1;
                } else if (j > 0) {
                    const double target = j * step;
                    double lo = b.diagonal, hi = b.reachL1;
                    for (int i = 0; i < 200; ++i) {
                        const double m = (lo + hi) / 2;
                        if (m == lo || m == hi)
                            break;
                        (SideSpread(b, m) < target ? lo : hi) = m;
                    }
                    l1 = (lo + hi) / 2;
                }
                const double l0 = j == 0 ? b.diagonal : L0On(l1, b.c);
                table.entries.push_back(b.side > 0 ? EntryAt(l0, l1) : EntryAt(l1, l0));
            }
        }
        table.rows.push_back(row);
    }
    return table;
}

std::string FitTableSource(const GeneratedTable& table)
{
    std::string out;
    char line[200];
    out += "// Generated by SkirtlineFitTableTool (Required/Skirtline/offset/tablegen): the\n"
           "// handle fractions of the curve-offset fit, solved at every entry. Do not edit;\n"
           "// run the tool and replace this file.\n";
    std::snprintf(line, sizeof line, "// Column spacing %.17g.\n\n", table.columnSpacing);
    out += line;
    out += "// first entry, count, column factor (2.30), base (2.30)\n";
    std::snprintf(line, sizeof line, "constexpr FitRow kFitRows[%zu] = {\n", table.rows.size());
    out += line;
    for (const GeneratedRow& r : table.rows) {
        std::snprintf(line, sizeof line, "    {%d, %d, %d, %d},\n", r.first, r.count, r.columnFactor, r.base);
        out += line;
    }
    out += "};\n\n// l0, l1, p, q (2.30), s0, s1, s2 (2.30)\n";
    std::snprintf(line, sizeof line, "constexpr FitEntry kFitEntries[%zu] = {\n", table.entries.size());
    out += line;
    for (const GeneratedEntry& e : table.entries) {
        std::snprintf(line, sizeof line, "    {%d, %d, %d, %d, %d, %d, %d},\n", e.l0, e.l1, e.p, e.q, e.s0, e.s1,
                      e.s2);
        out += line;
    }
    out += "};\n";
    return out;
}

} // namespace skirtline::offset::tablegen
