// Multiword operations: the telling cases, then every operation on random
// operands of one to five words against GMP.
#include "Required/Skirtline/kernel/exact/Multiword.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace skirtline::exact {
namespace {

using Words = std::vector<Word>;

// The value of a two's-complement word array.
void ToMpz(mpz_t out, const Word* p, int n)
{
    mpz_set_ui(out, 0);
    // Builds the unsigned value from the top word down: {1, 5} gives 1, then 2^32 + 5.
    for (int i = 0; i < n; ++i) {
        mpz_mul_2exp(out, out, 32);
        mpz_add_ui(out, out, p[i]);
    }
    // A set top bit means the value is 2^(32n) below its unsigned reading: the single word
    // 0xffffffff reads as 4294967295, less 2^32 gives -1.
    if (n > 0 && (p[0] & 0x80000000u)) {
        mpz_t wrap;
        mpz_init(wrap);
        mpz_ui_pow_ui(wrap, 2, 32u * static_cast<unsigned>(n));
        mpz_sub(out, out, wrap);
        mpz_clear(wrap);
    }
}

// v modulo 2^(32n) as n words.
Words FromMpz(const mpz_t v, int n)
{
    mpz_t r;
    mpz_t m;
    mpz_init(r);
    mpz_init(m);
    mpz_ui_pow_ui(m, 2, 32u * static_cast<unsigned>(n));
    // The floor remainder lies in 0 to 2^(32n) - 1 even for a negative v, which is the
    // two's-complement pattern: -1 with n = 1 becomes 0xffffffff. A truncating remainder would
    // stay negative.
    mpz_fdiv_r(r, v, m);
    Words w(static_cast<size_t>(n));
    for (int i = n - 1; i >= 0; --i) {
        w[static_cast<size_t>(i)] = static_cast<Word>(mpz_get_ui(r) & 0xffffffffu);
        mpz_fdiv_q_2exp(r, r, 32);
    }
    mpz_clear(r);
    mpz_clear(m);
    return w;
}

// Given a null buffer, mpz_get_str allocates through GMP's own allocator, so the string goes back
// through GMP's free function, which also wants the size including the terminating zero.
std::string Str(const mpz_t v)
{
    char* s = mpz_get_str(nullptr, 10, v);
    std::string out(s);
    void (*freeFn)(void*, size_t) = nullptr;
    mp_get_memory_functions(nullptr, nullptr, &freeFn);
    freeFn(s, out.size() + 1);
    return out;
}

// Owns one GMP integer, so that it is cleared on each way out of a scope, a failed ASSERT
// included. Copying is deleted because two copies would share and clear the same storage.
struct Mpz {
    mpz_t v;
    Mpz() { mpz_init(v); }
    Mpz(const Word* p, int n)
    {
        mpz_init(v);
        ToMpz(v, p, n);
    }
    ~Mpz() { mpz_clear(v); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
};

// Operands that reach the corners: zero, one, all ones, the sign bit alone,
// and random words.
Words RandomWords(std::mt19937& rng, int n)
{
    Words w(static_cast<size_t>(n));
    // Shapes 5 to 7 fall to the default and keep all words random. Shape 3 is a small value from 0
    // to 6, and shape 4 a negative number whose top word is all ones.
    const int shape = static_cast<int>(rng() % 8);
    for (int i = 0; i < n; ++i) {
        Word x = static_cast<Word>(rng());
        switch (shape) {
        case 0: x = 0; break;
        case 1: x = 0xffffffffu; break;
        case 2: x = i == 0 ? 0x80000000u : 0u; break;
        case 3: x = i == n - 1 ? static_cast<Word>(rng() % 7) : 0u; break;
        case 4: x = i == 0 ? 0xffffffffu : x; break;
        default: break;
        }
        w[static_cast<size_t>(i)] = x;
    }
    return w;
}

TEST(Multiword, TellingCases)
{
    const Word minInt[1] = {0x80000000u};
    // The first two arrays hold -2^31 in one and two words and must compare equal. The third has
    // the same low word but is +2^31, so only the sign extension tells them apart.
    const Word minusTwo31[2] = {0xffffffffu, 0x80000000u};
    const Word plusTwo31[2] = {0u, 0x80000000u};
    EXPECT_EQ(mpicmp(minInt, 1, minusTwo31, 2), 0);
    EXPECT_EQ(mpicmp(minInt, 1, plusTwo31, 2), -1);
    EXPECT_EQ(mpicmp(plusTwo31, 2, minInt, 1), 1);

    struct NegCase {
        Word in[2], out[2];
    } negs[] = {{{0, 0}, {0, 0}}, {{5, 0}, {static_cast<Word>(-5), 0}}, {{0, 1}, {0xffffffffu, 0xffffffffu}}};
    // A zero low word passes the carry on: {5, 0} becomes {-5, 0}. A non-zero one stops it, so the
    // high word of {0, 1} is only inverted.
    for (const NegCase& c : negs) {
        Word w[2] = {c.in[0], c.in[1]};
        mpineg2(w);
        EXPECT_EQ(w[0], c.out[0]);
        EXPECT_EQ(w[1], c.out[1]);
    }

    Word p[2];
    mpimul32(p, INT32_MIN, INT32_MIN);
    // (-2^31)^2 = 2^62, the largest product of two int32 values, still fits the two signed words.
    EXPECT_EQ(p[0], 1u << 30);
    EXPECT_EQ(p[1], 0u);

    const Word twoTo32[2] = {1, 0};
    Word one[1];
    // Dropping the word 1 of 2^32 loses the value, while the word dropped from -1 below is a mere
    // copy of the sign.
    EXPECT_EQ(mpicpy(one, 1, twoTo32, 2), 1);
    const Word minusOne[2] = {0xffffffffu, 0xffffffffu};
    EXPECT_EQ(mpicpy(one, 1, minusOne, 2), 0);
    EXPECT_EQ(one[0], 0xffffffffu);

    const Word five[2] = {0, 5};
    EXPECT_EQ(mpisgn(five, 2), 1);
    EXPECT_EQ(mpisgn(minusOne, 2), -1);

    struct ShiftCase {
        int32_t v;
        int k;
        int32_t out;
    } shifts[] = {{-8, -2, -2}, {-8, -40, -1}, {3, 40, 0}, {3, 2, 12}, {-1, 31, INT32_MIN}};
    // The counts of 40 exceed the 32 bits of the word: a right shift then leaves only sign, -1 for
    // -8, and a left shift leaves 0.
    for (const ShiftCase& c : shifts) {
        SCOPED_TRACE(c.k);
        Word w[1] = {static_cast<Word>(c.v)};
        mpishf(w, 1, c.k);
        EXPECT_EQ(static_cast<int32_t>(w[0]), c.out);
    }

    // Halves go upward, not away from zero: 3/2 gives floor((3 + 1) / 2) = 2, and -3/2 gives
    // floor((-3 + 1) / 2) = -1.
    EXPECT_EQ(mpirat(3, 1, 2), 2);
    EXPECT_EQ(mpirat(-3, 1, 2), -1);
    EXPECT_EQ(mpirat(7, 5, 3), 12);
    EXPECT_EQ(mpirat(INT32_MAX, INT32_MAX, INT32_MAX), INT32_MAX);
}

TEST(Multiword, FloorDivisionOfSmallValues)
{
    // Quotients are floored and remainders take the divisor's sign: -7 = 2 * -4 + 1, where C++
    // division would give -3 and -1. The q and r of the INT64_MIN row are not read, as 2^63 does
    // not fit an int64_t.
    struct Case {
        int64_t a;
        int32_t b;
        int64_t q, r;
    } cases[] = {{-7, 2, -4, 1}, {7, -2, -4, -1}, {-7, -2, 3, -1}, {7, 2, 3, 1}, {0, 5, 0, 0}, {INT64_MIN, -1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        Word a[2];
        mpiFromInt64(a, c.a);
        const Word b[1] = {static_cast<Word>(c.b)};
        Word work[3];
        Word rem[1];
        const int words = mpidiv(work, rem, a, 2, b, 1);
        // Only the first words entries of work are the quotient; what follows them is not part of
        // it.
        Mpz q(work, words);
        Mpz expect;
        mpz_set_si(expect.v, c.a);
        if (c.a == INT64_MIN) {
            // -2^63 / -1 = 2^63: one more word than the dividend.
            mpz_neg(expect.v, expect.v);
            // The quotient comes back as {0, 0x80000000, 0}. Without the zero in front it would
            // read as -2^63.
            EXPECT_EQ(Str(q.v), Str(expect.v));
            EXPECT_EQ(rem[0], 0u);
            continue;
        }
        EXPECT_EQ(Str(q.v), std::to_string(c.q));
        EXPECT_EQ(static_cast<int32_t>(rem[0]), c.r);
    }
    const Word zero[1] = {0};
    Word a[2] = {0, 9};
    Word work[3];
    Word rem[1];
    EXPECT_EQ(mpidiv(work, rem, a, 2, zero, 1), 0);
}

TEST(Multiword, AgreesWithGmp)
{
    // The fixed seed repeats the same operands on each run, and the trace below prints the pair
    // that failed.
    std::mt19937 rng(20240601u);
    for (int round = 0; round < 20000; ++round) {
        const int n = 1 + static_cast<int>(rng() % 5);
        const int m = 1 + static_cast<int>(rng() % 5);
        const Words a = RandomWords(rng, n);
        const Words b = RandomWords(rng, m);
        Mpz av(a.data(), n);
        Mpz bv(b.data(), m);
        SCOPED_TRACE(Str(av.v) + " , " + Str(bv.v));

        Mpz r;
        const int cmp = mpicmp(a.data(), n, b.data(), m);
        // mpz_cmp promises only the sign of its result, so the difference of the two tests brings
        // it to -1, 0 or 1.
        EXPECT_EQ(cmp, (mpz_cmp(av.v, bv.v) > 0) - (mpz_cmp(av.v, bv.v) < 0));
        EXPECT_EQ(mpisgn(a.data(), n), mpz_sgn(av.v));

        Words w = a;
        mpineg(w.data(), n);
        mpz_neg(r.v, av.v);
        // Both sides wrap modulo 2^(32n): the sign bit alone negates to itself.
        EXPECT_EQ(w, FromMpz(r.v, n));

        // mpiadd and mpisub require the second operand to be no longer than the first.
        if (m <= n) {
            w = a;
            mpiadd(w.data(), n, b.data(), m);
            mpz_add(r.v, av.v, bv.v);
            EXPECT_EQ(w, FromMpz(r.v, n));
            w = a;
            mpisub(w.data(), n, b.data(), m);
            mpz_sub(r.v, av.v, bv.v);
            EXPECT_EQ(w, FromMpz(r.v, n));
        }

        Words prod(static_cast<size_t>(n + m));
        mpimul(prod.data(), a.data(), n, b.data(), m);
        mpz_mul(r.v, av.v, bv.v);
        EXPECT_EQ(prod, FromMpz(r.v, n + m));

        if (mpz_sgn(bv.v) != 0) {
            Words work(static_cast<size_t>(n + 1));
            Words rem(static_cast<size_t>(m));
            const int words = mpidiv(work.data(), rem.data(), a.data(), n, b.data(), m);
            // These two are ASSERT because words sets how far the next lines read into work.
            ASSERT_GT(words, 0);
            ASSERT_LE(words, n + 1);
            Mpz q(work.data(), words);
            Mpz rr(rem.data(), m);
            Mpz eq;
            // GMP's fdiv functions round the quotient down like mpidiv. The product in r is no
            // longer needed and gives way to the remainder.
            mpz_fdiv_qr(eq.v, r.v, av.v, bv.v);
            EXPECT_EQ(Str(q.v), Str(eq.v));
            EXPECT_EQ(Str(rr.v), Str(r.v));
        }

        // k runs from -100 to 99, so operands of up to three words (96 bits) can also be shifted
        // by more than their whole width.
        const int k = static_cast<int>(rng() % 200) - 100;
        w = a;
        mpishf(w.data(), n, k);
        if (k >= 0)
            mpz_mul_2exp(r.v, av.v, static_cast<mp_bitcnt_t>(k));
        else
            mpz_fdiv_q_2exp(r.v, av.v, static_cast<mp_bitcnt_t>(-k));
        EXPECT_EQ(w, FromMpz(r.v, n));

        const int dn = 1 + static_cast<int>(rng() % 5);
        Words d(static_cast<size_t>(dn));
        const int lost = mpicpy(d.data(), dn, a.data(), n);
        EXPECT_EQ(d, FromMpz(av.v, dn));
        Mpz dv(d.data(), dn);
        // Loss is judged by value: {0, 0x80000000} cut to one word reads as -2^31 instead of 2^31,
        // so the answer must be 1 although the dropped word was zero.
        EXPECT_EQ(lost, mpz_cmp(dv.v, av.v) != 0 ? 1 : 0);
    }
}

TEST(Multiword, WordStepsAndRatiosAgreeWithGmp)
{
    std::mt19937 rng(7u);
    for (int round = 0; round < 20000; ++round) {
        const Word a = static_cast<Word>(rng()), b = static_cast<Word>(rng());
        const Word c = static_cast<Word>(rng()), d = static_cast<Word>(rng());
        Word hi = 0, lo = 0;
        mpimad(&hi, &lo, a, b, c, d);
        const unsigned __int128 mad = static_cast<unsigned __int128>(a) * b + c + d;
        EXPECT_EQ((static_cast<unsigned __int128>(hi) << 32) | lo, mad);
        Word borrow = 0, low = 0;
        mpimsb(&borrow, &low, a, b, c, d);
        // At most (2^32 - 1)^2 + 2^32 - 1 = (2^32 - 1) * 2^32. Its high word is then at its
        // maximum but its low word is 0, so the borrow still fits one word.
        const unsigned __int128 sub = static_cast<unsigned __int128>(a) * b + d;
        // c - sub = low - borrow * 2^32
        EXPECT_EQ(static_cast<__int128>(c) - static_cast<__int128>(sub),
                  static_cast<__int128>(low) - (static_cast<__int128>(borrow) << 32));

        const int32_t x = static_cast<int32_t>(rng()), y = static_cast<int32_t>(rng());
        // mpirat needs c >= 1, so the sign bit is masked off and zero is replaced.
        int32_t z = static_cast<int32_t>(rng() & 0x7fffffffu);
        if (z == 0)
            z = 1;
        Mpz e;
        mpz_set_si(e.v, x);
        mpz_mul_si(e.v, e.v, y);
        mpz_add_ui(e.v, e.v, static_cast<unsigned long>(z / 2));
        mpz_fdiv_q_ui(e.v, e.v, static_cast<unsigned long>(z));
        // With a small z the quotient can exceed 32 bits, and mpirat answers its low word only.
        const Words low32 = FromMpz(e.v, 1);
        EXPECT_EQ(static_cast<Word>(mpirat(x, y, z)), low32[0]);

        Word q = 0, rem = 0;
        // Setting the lowest bit keeps the divisor from being zero.
        const Word divisor = static_cast<Word>(rng()) | 1u;
        const Word high = static_cast<Word>(rng());
        const int over = mpidiv1(&q, &rem, high, c, divisor);
        // Here the quotient would need more than one word, and only the answer 1 is checked.
        if (high >= divisor) {
            EXPECT_EQ(over, 1);
        } else {
            const uint64_t v = (static_cast<uint64_t>(high) << 32) | c;
            EXPECT_EQ(over, 0);
            EXPECT_EQ(q, v / divisor);
            EXPECT_EQ(rem, v % divisor);
        }
    }
}

} // namespace
} // namespace skirtline::exact
