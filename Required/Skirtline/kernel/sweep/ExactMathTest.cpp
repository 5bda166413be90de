// Exact arithmetic of the sweep layer: the telling cases, and ratios compared
// and split on random operands against GMP.
#include "Required/Skirtline/kernel/sweep/ExactMath.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>

namespace skirtline::sweep {
namespace {

// Checks the exact arithmetic first on hand-worked values and then on random ratios, where GMP
// rationals give the expected answers. Each ratio is converted to a GMP rational, so comparison
// signs, floors and leftover fractions are all checked without rounding.
mpq_class Q(const ExactRatio& r)
{
    mpq_class q(mpz_class(static_cast<long>(r.numerator)), mpz_class(static_cast<long>(r.denominator)));
    // GMP rational comparison and arithmetic expect operands in lowest terms with a positive
    // denominator.
    q.canonicalize();
    return q;
}

TEST(ExactMath, TellingCases)
{
    struct Division {
        Wide64 n;
        // The remainder takes the sign of the divisor: 7 = -4 * -2 - 1, while -1 = -1 * 1000 +
        // 999.
        int32_t d, q, r;
    } divisions[] = {{-7, 2, -4, 1}, {7, -2, -4, -1}, {-7, -2, 3, -1}, {7, 2, 3, 1}, {-1, 1000, -1, 999}};
    for (const Division& c : divisions) {
        int32_t q = 0, r = 0;
        divFloor64(c.n, c.d, &q, &r);
        EXPECT_EQ(q, c.q);
        EXPECT_EQ(r, c.r);
    }
    EXPECT_EQ(isqrtFloor(1000000000000000000), 1000000000);
    EXPECT_EQ(isqrtFloor(15), 3);
    EXPECT_EQ(isqrtFloor(16), 4);
    EXPECT_EQ(isqrtFloor(0), 0);
    // The argument is 2^61 - 1, more bits than a double holds, so the conversion inside rounds it.
    EXPECT_EQ(isqrtFloor(INT64_MAX / 4), 1518500249);

    EXPECT_EQ(ratioCompare(ExactRatio::make(1, 3), ExactRatio::make(2, 6)), 0);
    EXPECT_EQ(ratioCompare(ExactRatio::make(-1, 3), ExactRatio::make(1, -3)), 0);
    ExactRatio third = ExactRatio::make(1, 3);
    EXPECT_EQ(ratioSplit(5, third), 1);
    EXPECT_EQ(ratioCompare(third, ExactRatio::make(2, 3)), 0);

    EXPECT_EQ(fixedFromInt(3, 32), 3);
    EXPECT_EQ(fixedFromInt(-1, 0), -(Wide64{1} << 32));
    EXPECT_EQ(mulSmall(Wide64{1} << 40, 3), Wide64{3} << 40);
    HandlerFrame frame;
    // k = 33 would mean a negative shift count; the range check raises before the shift is
    // reached.
    EXPECT_FALSE(frame.Run([] { fixedFromInt(1, 33); }));
    EXPECT_EQ(frame.code(), kKernelAssertion);
}

TEST(ExactMath, IntervalCoordinatesRefineInOneStep)
{
    // A crossing at an integer refines to lo = hi.
    IntervalCoordinate c{10, 14, ExactRatio::make(2, 4)};
    c.refine();
    EXPECT_TRUE(c.isExact());
    EXPECT_EQ(c.lo, 12);
    // 10.5 against the vertex at 10: below after one refinement.
    IntervalCoordinate half{8, 12, ExactRatio::make(5, 8)};
    // The width 4 times 5/8 is 20/8, so lo moves up by 2 and 4/8 stays as the fraction.
    half.refine();
    EXPECT_EQ(half.lo, 10);
    EXPECT_EQ(half.hi, 11);
    EXPECT_LT(compareRefined(IntervalCoordinate::exact(10), half), 0);
    // Here the floors 11 and 10 decide; in the line above they are equal and the fraction puts
    // half higher.
    EXPECT_GT(compareRefined(IntervalCoordinate::exact(11), half), 0);
    IntervalCoordinate other{10, 11, ExactRatio::make(1, 3)};
    // Both floors are 10, so the fractions decide: 4 * 3 = 12 against 1 * 8 = 8.
    EXPECT_GT(compareRefined(half, other), 0);
    EXPECT_EQ(intervalCompare(0, 1, 2, 3), -1);
    EXPECT_EQ(intervalCompare(0, 2, 2, 3), 0);
    EXPECT_EQ(valueInInterval(0, 5, 6), -1);
    int32_t lo = 9, hi = 2;
    EXPECT_TRUE(orderInterval(lo, hi));
    EXPECT_EQ(lo, 2);
    Box box;
    EXPECT_TRUE(box.empty());
    boxAddPoint(box, {3, -4});
    EXPECT_FALSE(box.empty());
    EXPECT_EQ(box.ymin, -4);
}

TEST(ExactMath, RatiosAgreeWithGmp)
{
    std::mt19937_64 rng(17u);
    for (int round = 0; round < 20000; ++round) {
        const Wide64 big = (Wide64{1} << 61) - 1;
        const Wide64 d1 = 1 + static_cast<Wide64>(rng() % static_cast<uint64_t>(big));
        const Wide64 d2 = 1 + static_cast<Wide64>(rng() % static_cast<uint64_t>(big));
        // The numerator runs from 0 to d1 inclusive, so r covers [0, 1] with both ends possible.
        const ExactRatio r{static_cast<Wide64>(rng() % static_cast<uint64_t>(d1 + 1)), d1};
        // Every seventh round shares the denominator d1; doubling the numerator stays below 2^62
        // and cannot overflow.
        const ExactRatio s = round % 7 == 0 ? ExactRatio{r.numerator * 2 % (d1 + 1), d1}
                                            : ExactRatio{static_cast<Wide64>(rng() % static_cast<uint64_t>(d2 + 1)), d2};
        const int expect = (Q(r) > Q(s)) - (Q(r) < Q(s));
        EXPECT_EQ(ratioCompare(r, s), expect);

        const int32_t w = static_cast<int32_t>(rng() % 2000000000u);
        // ratioSplit overwrites its ratio, and r is still needed for the expected value.
        ExactRatio f = r;
        const int32_t q = ratioSplit(w, f);
        const mpq_class exact = Q(r) * w;
        mpz_class floor;
        mpz_fdiv_q(floor.get_mpz_t(), exact.get_num_mpz_t(), exact.get_den_mpz_t());
        EXPECT_EQ(q, floor.get_si());
        EXPECT_EQ(Q(f), exact - floor);
    }
}

} // namespace
} // namespace skirtline::sweep
