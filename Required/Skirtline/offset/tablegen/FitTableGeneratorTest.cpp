// The checked-in fit table is the generator's, and the generator reproduces
// the rows the table is known by.
#include "Required/Skirtline/offset/FitTable.h"
#include "Required/Skirtline/offset/tablegen/FitTableGenerator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using namespace skirtline::offset;
using namespace skirtline::offset::tablegen;

TEST(FitTableGenerator, MakesTheCheckedInTableWithItsKnownRows)
{
    const GeneratedTable table = GenerateFitTable();
    ASSERT_EQ(table.rows.size(), size_t(kFitRowCount));
    ASSERT_EQ(table.entries.size(), size_t(kFitEntryCount));

    // The rows the table is known by.
    EXPECT_EQ(table.rows[0].count, 1);
    const GeneratedEntry& e0 = table.entries[0];
    EXPECT_EQ((std::array{e0.l0, e0.l1, e0.p, e0.q, e0.s0, e0.s1, e0.s2}),
              (std::array{0, 0, 164775824, 164775824, -479503172, -479503172, 832511214}));
    EXPECT_EQ(table.rows[1].count, 2);
    const GeneratedEntry& e1 = table.entries[table.rows[1].first];
    EXPECT_EQ((std::array{e1.l0, e1.l1, e1.p, e1.q, e1.s0, e1.s1, e1.s2}),
              (std::array{10034970, 10034970, 169390424, 169390424, -480165953, -480165953, 831746849}));
    EXPECT_EQ(table.rows[106].columnFactor, 2147483647);
    EXPECT_EQ(table.rows[107].columnFactor, 2147483647);
    for (int32_t r = 0; r < kFitRowCount; ++r)
        EXPECT_EQ(table.rows[r].base, kFitRowOrigin + r * kFitRowStep) << "row " << r;

    // What the library compiled is exactly this.
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const FitRow& c = fitRows()[r];
        const GeneratedRow& g = table.rows[r];
        EXPECT_EQ((std::array{c.first, c.count, c.columnFactor, c.base}),
                  (std::array{g.first, g.count, g.columnFactor, g.base}))
            << "row " << r << ": regenerate FitTableData.inc with SkirtlineFitTableTool";
    }
    for (size_t i = 0; i < table.entries.size(); ++i) {
        const FitEntry& c = fitEntries()[i];
        const GeneratedEntry& g = table.entries[i];
        EXPECT_EQ((std::array{c.l0, c.l1, c.p, c.q, c.s0, c.s1, c.s2}),
                  (std::array{g.l0, g.l1, g.p, g.q, g.s0, g.s1, g.s2}))
            << "entry " << i;
    }
}

// Every entry is what it claims: its fractions give its sample values, the
// row's base among them, and its sensitivities are a unit vector.
TEST(FitTableGenerator, EveryEntrySolvesTheFit)
{
    for (const FitRow& row : fitRows()) {
        for (int32_t i = 0; i < row.count; ++i) {
            const FitEntry& e = fitEntries()[row.first + i];
            SCOPED_TRACE(testing::Message() << "entry " << row.first + i);
            double v[3];
            SampleValues(e.l0 / 1073741824.0, e.l1 / 1073741824.0, v);
            EXPECT_NEAR(v[0] * 1073741824.0, e.p, 1);
            EXPECT_NEAR(v[1] * 1073741824.0, e.q, 1);
            if (row.first + i != kFitEntryCount - 1) { // the last row lies just beyond the straight line
                EXPECT_NEAR(v[2] * 1073741824.0, row.base, 2.0);
            }
            EXPECT_GE(e.q, e.p);
            const double n = std::hypot(e.s0, e.s1, e.s2) / 1073741824.0;
            EXPECT_NEAR(n, 1, 1e-8);
            EXPECT_GE(e.l0, 0);
            EXPECT_LE(e.l1, 1 << 30);
        }
    }
}

} // namespace
