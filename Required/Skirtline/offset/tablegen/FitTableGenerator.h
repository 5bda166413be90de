// The generator of the handle-fraction table of the curve-offset fit. An
// entry is a cubic whose ends sit on two legs J and L of a corner X, with
// handles X + l0 J and X + l1 L; its three sample values are the least values
// over the curve of the three sample functionals w1 b - w2 a (the curve point
// written X + a J + b L), and its sensitivities are the unit normal of the
// surface those values form over (l0, l1). Rows share the third sample value
// (the row base), columns step along the difference of the first two.
//
// The table is data of the fit, not of a file: the tool writes it as the
// source that the offset library compiles, and a test checks the two agree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skirtline::offset::tablegen {

struct GeneratedRow {
    int32_t first = 0; // index of its first entry
    int32_t count = 0;
    int32_t columnFactor = 0; // 2.30
    int32_t base = 0;         // 2.30: the third sample value of every entry
};

struct GeneratedEntry {
    int32_t l0 = 0, l1 = 0; // handle fractions, 2.30
    int32_t p = 0, q = 0;   // the first two sample values, 2.30
    int32_t s0 = 0, s1 = 0, s2 = 0;
};

struct GeneratedTable {
    std::vector<GeneratedRow> rows;
    std::vector<GeneratedEntry> entries;
    double columnSpacing = 0; // the spacing chosen for the entry count
};

inline constexpr int32_t kGeneratedRows = 108;
inline constexpr int32_t kGeneratedEntries = 605;

// The whole table; deterministic.
GeneratedTable GenerateFitTable();

// The table as the C++ initialisers of FitTableData.inc.
std::string FitTableSource(const GeneratedTable& table);

// For tests: the three sample values (2.30 reals) of the cubic with handle
// fractions l0 and l1.
void SampleValues(double l0, double l1, double out[3]);

} // namespace skirtline::offset::tablegen
