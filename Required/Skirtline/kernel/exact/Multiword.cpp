// Multiword integers. Word operations use native 64-bit arithmetic; the values,
// the wrap-around modulo 2^(32n) and the floor semantics of the division are
// the contract. The trap is the quotient's length in mpidiv: a non-negative
// quotient whose top bit is set gets one more, zero word in front.
#include "Required/Skirtline/kernel/exact/Multiword.h"

namespace skirtline::exact {
namespace {

constexpr int kMaxDivWords = 32;

Word SignFill(Word top)
{
    return (top & 0x80000000u) ? 0xffffffffu : 0u;
}

// Word i (0 = most significant) of p (n words) sign-extended to total words.
Word ExtendedWord(const Word* p, int n, int total, int i)
{
    const int offset = total - n;
    if (i < offset)
        return SignFill(p[0]);
    return p[i - offset];
}

} // namespace

int mpicmp(const Word* p, int n, const Word* q, int m)
{
    const bool pNeg = (p[0] & 0x80000000u) != 0;
    const bool qNeg = (q[0] & 0x80000000u) != 0;
    if (pNeg != qNeg)
        return pNeg ? -1 : 1;
    // Same sign: the sign-extended words order as unsigned words.
    const int total = n > m ? n : m;
    for (int i = 0; i < total; ++i) {
        const Word a = ExtendedWord(p, n, total, i);
        const Word b = ExtendedWord(q, m, total, i);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

void mpineg(Word* p, int n)
{
    uint64_t carry = 1;
    for (int i = n - 1; i >= 0; --i) {
        const uint64_t v = static_cast<uint64_t>(static_cast<Word>(~p[i])) + carry;
        p[i] = static_cast<Word>(v);
        carry = v >> 32;
    }
}

void mpineg2(Word* p)
{
    const Word oldLow = p[1];
    p[1] = static_cast<Word>(0u - oldLow);
    p[0] = oldLow != 0 ? ~p[0] : static_cast<Word>(0u - p[0]);
}

void mpiadd(Word* p, int n, const Word* q, int m)
{
    uint64_t carry = 0;
    for (int i = n - 1; i >= 0; --i) {
        const uint64_t v = static_cast<uint64_t>(p[i]) + ExtendedWord(q, m, n, i) + carry;
        p[i] = static_cast<Word>(v);
        carry = v >> 32;
    }
}

void mpiadd2(Word* p, const Word* q)
{
    mpiadd(p, 2, q, 2);
}

void mpisub(Word* p, int pn, const Word* q, int qn)
{
    uint64_t borrow = 0;
    for (int i = pn - 1; i >= 0; --i) {
        const uint64_t sub = static_cast<uint64_t>(ExtendedWord(q, qn, pn, i)) + borrow;
        const uint64_t have = p[i];
        p[i] = static_cast<Word>(have - sub);
        borrow = have < sub ? 1 : 0;
    }
}

void mpisub2(Word* p, const Word* q)
{
    mpisub(p, 2, q, 2);
}

void mpimul32(Word* p, int32_t a, int32_t b)
{
    mpiFromInt64(p, static_cast<int64_t>(a) * static_cast<int64_t>(b));
}

void mpimul(Word* p, const Word* a, int an, const Word* b, int bn)
{
    // The signed product fits in an + bn words, so the product of the
    // sign-extended operands modulo 2^(32(an + bn)) is the product itself.
    const int total = an + bn;
    for (int i = 0; i < total; ++i)
        p[i] = 0;
    for (int i = total - 1; i >= 0; --i) {
        const uint64_t ai = ExtendedWord(a, an, total, i);
        if (ai == 0)
            continue;
        uint64_t carry = 0;
        // Result word k receives a[i] * b[j] where (total-1-i)+(total-1-j) = total-1-k.
        for (int j = total - 1; j >= 0; --j) {
            const int k = i + j - (total - 1);
            if (k < 0)
                break;
            const uint64_t bj = ExtendedWord(b, bn, total, j);
            const uint64_t lo = (ai & 0xffffffffu) * bj;
            const uint64_t v = static_cast<uint64_t>(p[k]) + (lo & 0xffffffffu) + carry;
            p[k] = static_cast<Word>(v);
            carry = (lo >> 32) + (v >> 32);
        }
    }
}

int mpidiv1(Word* quotient, Word* remainder, Word high, Word low, Word divisor)
{
    if (high >= divisor) {
        *quotient = 0;
        *remainder = divisor;
        return 1;
    }
    const uint64_t v = (static_cast<uint64_t>(high) << 32) | low;
    *quotient = static_cast<Word>(v / divisor);
    *remainder = static_cast<Word>(v % divisor);
    return 0;
}

void mpimad(Word* hi, Word* lo, Word a, Word b, Word c, Word d)
{
    // a * b + c + d <= (2^32 - 1)^2 + 2 (2^32 - 1) < 2^64.
    const uint64_t v = static_cast<uint64_t>(a) * b + c + d;
    *hi = static_cast<Word>(v >> 32);
    *lo = static_cast<Word>(v);
}

void mpimsb(Word* borrow, Word* w, Word a, Word b, Word c, Word d)
{
    const uint64_t sub = static_cast<uint64_t>(a) * b + d;
    const Word low = static_cast<Word>(sub);
    *w = static_cast<Word>(c - low);
    *borrow = static_cast<Word>(sub >> 32) + (c < low ? 1u : 0u);
}

void mpiset(Word* p, int n, int32_t v)
{
    const Word fill = v < 0 ? 0xffffffffu : 0u;
    for (int i = 0; i < n - 1; ++i)
        p[i] = fill;
    p[n - 1] = static_cast<Word>(v);
}

int mpicpy(Word* dst, int dn, const Word* src, int sn)
{
    if (dn >= sn) {
        const Word fill = SignFill(src[0]);
        const int offset = dn - sn;
        for (int i = sn - 1; i >= 0; --i)
            dst[offset + i] = src[i];
        for (int i = 0; i < offset; ++i)
            dst[i] = fill;
        return 0;
    }
    const int dropped = sn - dn;
    for (int i = 0; i < dn; ++i)
        dst[i] = src[dropped + i];
    const Word fill = SignFill(dst[0]);
    for (int i = 0; i < dropped; ++i) {
        if (src[i] != fill)
            return 1;
    }
    return 0;
}

int mpisgn(const Word* p, int n)
{
    if (p[0] & 0x80000000u)
        return -1;
    for (int i = 0; i < n; ++i) {
        if (p[i] != 0)
            return 1;
    }
    return 0;
}

void mpishf(Word* p, int n, int k)
{
    if (k == 0 || n <= 0)
        return;
    const Word fill = SignFill(p[0]);
    const int64_t bits = static_cast<int64_t>(n) * 32;
    if (k > 0) {
        if (k >= bits) {
            for (int i = 0; i < n; ++i)
                p[i] = 0;
            return;
        }
        const int words = k / 32;
        const int rest = k % 32;
        for (int i = 0; i < n; ++i) {
            const int src = i + words;
            Word v = src < n ? p[src] : 0u;
            if (rest != 0) {
                v <<= rest;
                const int next = src + 1;
                if (next < n)
                    v |= p[next] >> (32 - rest);
            }
            p[i] = v;
        }
        return;
    }
    const int64_t right = -static_cast<int64_t>(k);
    if (right >= bits) {
        for (int i = 0; i < n; ++i)
            p[i] = fill;
        return;
    }
    const int words = static_cast<int>(right / 32);
    const int rest = static_cast<int>(right % 32);
    for (int i = n - 1; i >= 0; --i) {
        const int src = i - words;
        Word v = src >= 0 ? p[src] : fill;
        if (rest != 0) {
            v >>= rest;
            const Word above = src - 1 >= 0 ? p[src - 1] : fill;
            v |= above << (32 - rest);
        }
        p[i] = v;
    }
}

int mpidiv(Word* work, Word* remainder, const Word* a, int n, const Word* b, int m)
{
    // Magnitudes: the dividend into work (n + 1 words, sign-extended first),
    // the divisor into a local copy.
    mpicpy(work, n + 1, a, n);
    const bool aNeg = (work[0] & 0x80000000u) != 0;
    if (aNeg)
        mpineg(work, n + 1);
    Word divisor[kMaxDivWords + 1];
    mpicpy(divisor, m, b, m);
    const bool bNeg = (divisor[0] & 0x80000000u) != 0;
    if (bNeg)
        mpineg(divisor, m);
    // A negative divisor of -2^(32m-1) has a magnitude with its top bit set:
    // it is still read unsigned below, so nothing is lost.
    int lead = 0;
    while (lead < m && divisor[lead] == 0)
        ++lead;
    const int e = m - lead;
    if (e == 0)
        return 0;
    const Word* v = divisor + lead;
    const int total = n + 1;
    if (e >= total) {
        // The divisor has more words than the dividend's magnitude: the
        // magnitude quotient is 0 and the remainder the whole dividend, which
        // fits since m >= e >= n + 1. One quotient word carries the sign.
        for (int i = 0; i < m; ++i)
            remainder[i] = 0;
        for (int i = 0; i < total; ++i)
            remainder[m - total + i] = work[i];
        work[0] = 0;
        if (aNeg)
            mpineg(remainder, m);
        if (aNeg != bNeg && mpisgn(remainder, m) != 0) {
            work[0] = 0xffffffffu;
            mpiadd(remainder, m, b, m);
        }
        return 1;
    }

    // Normalise: the divisor's top bit to bit 31.
    int s = 0;
    Word top = v[0];
    for (int step = 16; step >= 1; step /= 2) {
        if ((top >> (32 - step)) == 0) {
            top <<= step;
            s += step;
        }
    }
    Word vn[kMaxDivWords + 1];
    for (int i = 0; i < e; ++i)
        vn[i] = v[i];
    if (s != 0) {
        // The extension word keeps the dividend's top clear, so the shifted
        // magnitude still fits in n + 1 words.
        mpishf(work, total, s);
        // Unsigned left shift of the divisor.
        for (int i = 0; i < e; ++i) {
            Word w = vn[i] << s;
            if (i + 1 < e)
                w |= vn[i + 1] >> (32 - s);
            vn[i] = w;
        }
    }

    const int q = total - e; // quotient words
    if (e == 1) {
        // Word by word: quotient word j from (remainder so far, work[j + 1]).
        Word r = 0;
        for (int j = 0; j < total; ++j) {
            Word qw = 0;
            mpidiv1(&qw, &r, r, work[j], vn[0]);
            work[j] = qw;
        }
        // work[0] is the quotient word above the top: the top word was zero
        // before the shift and the shift is below 32, so it is zero.
        for (int j = 0; j < q; ++j)
            work[j] = work[j + 1];
        work[q] = r;
    } else {
        for (int j = 0; j < q; ++j) {
            // Window work[j .. j + e]; estimate from its two leading words.
            Word qhat = 0;
            Word rhat = 0;
            bool rhatOverflow = false;
            if (mpidiv1(&qhat, &rhat, work[j], work[j + 1], vn[0]) != 0) {
                qhat = 0xffffffffu;
                // rhat = (work[j], work[j+1]) - qhat * vn[0]
                const uint64_t num = (static_cast<uint64_t>(work[j]) << 32) | work[j + 1];
                const uint64_t prod = static_cast<uint64_t>(qhat) * vn[0];
                const uint64_t r = num - prod;
                rhatOverflow = (r >> 32) != 0;
                rhat = static_cast<Word>(r);
            }
            while (!rhatOverflow) {
                const uint64_t left = static_cast<uint64_t>(qhat) * vn[1];
                const uint64_t right = (static_cast<uint64_t>(rhat) << 32) | work[j + 2];
                if (left <= right)
                    break;
                --qhat;
                const uint64_t r = static_cast<uint64_t>(rhat) + vn[0];
                rhatOverflow = (r >> 32) != 0;
                rhat = static_cast<Word>(r);
            }
            // Multiply and subtract qhat * v from the window.
            Word borrow = 0;
            for (int i = e - 1; i >= 0; --i) {
                Word w = 0;
                Word nb = 0;
                mpimsb(&nb, &w, qhat, vn[i], work[j + 1 + i], borrow);
                work[j + 1 + i] = w;
                borrow = nb;
            }
            const bool negative = work[j] < borrow;
            work[j] = static_cast<Word>(work[j] - borrow);
            if (negative) {
                --qhat;
                uint64_t carry = 0;
                for (int i = e - 1; i >= 0; --i) {
                    const uint64_t sum = static_cast<uint64_t>(work[j + 1 + i]) + vn[i] + carry;
                    work[j + 1 + i] = static_cast<Word>(sum);
                    carry = sum >> 32;
                }
                work[j] = static_cast<Word>(work[j] + carry);
            }
            work[j] = qhat;
        }
    }

    // The remainder: the last e words, shifted back, padded to m words.
    for (int i = 0; i < m; ++i)
        remainder[i] = 0;
    for (int i = 0; i < e; ++i)
        remainder[m - e + i] = work[q + i];
    if (s != 0) {
        // Logical right shift of the m-word magnitude.
        for (int i = m - 1; i >= 0; --i) {
            Word w = remainder[i] >> s;
            if (i > 0)
                w |= remainder[i - 1] << (32 - s);
            remainder[i] = w;
        }
    }

    int count = q;
    if (aNeg)
        mpineg(remainder, m);
    if (aNeg != bNeg) {
        mpineg(work, count);
        if (mpisgn(remainder, m) != 0) {
            const Word one[1] = {1};
            mpisub(work, count, one, 1);
            mpiadd(remainder, m, b, m);
        }
    } else if (work[0] & 0x80000000u) {
        for (int i = count; i > 0; --i)
            work[i] = work[i - 1];
        work[0] = 0;
        ++count;
    }
    return count;
}

int32_t mpirat(int32_t a, int32_t b, int32_t c)
{
    Word num[2];
    mpimul32(num, a, b);
    Word half[1] = {static_cast<Word>(c)};
    mpishf(half, 1, -1);
    mpiadd(num, 2, half, 1);
    Word work[3];
    Word rem[1];
    const Word div[1] = {static_cast<Word>(c)};
    const int words = mpidiv(work, rem, num, 2, div, 1);
    return static_cast<int32_t>(work[words - 1]);
}

} // namespace skirtline::exact
