// Two's-complement integers of a few 32-bit words, most significant word
// first, for the kernel's exact decisions. Lengths travel with the arrays and
// nothing here allocates or fails: each function states what it needs of its
// arguments and the caller's layer checks that before calling.
#pragma once

#include <cstdint>

namespace skirtline::exact {

using Word = uint32_t;

// Signed comparison of p (n words) with q (m words), lengths may differ:
// -1, 0 or 1.
int mpicmp(const Word* p, int n, const Word* q, int m);

// p = -p modulo 2^(32n). mpineg2 is the two-word case.
void mpineg(Word* p, int n);
void mpineg2(Word* p);

// p += q with q (m <= n words) sign-extended to n words, modulo 2^(32n).
// mpiadd2 is the two-word case.
void mpiadd(Word* p, int n, const Word* q, int m);
void mpiadd2(Word* p, const Word* q);

// p -= q modulo 2^(32pn) with q (qn <= pn words) sign-extended; mpisub2 is
// the two-word case.
void mpisub(Word* p, int pn, const Word* q, int qn);
void mpisub2(Word* p, const Word* q);

// p (two words) = a * b exactly, signed.
void mpimul32(Word* p, int32_t a, int32_t b);

// p (an + bn words) = a * b, signed. p must not overlap a or b; a and b are
// left as they were.
void mpimul(Word* p, const Word* a, int an, const Word* b, int bn);

// One step of unsigned long division: (high, low) / divisor into one quotient
// word and one remainder word, answering 0. When high >= divisor the quotient
// would not fit: quotient 0, remainder = divisor, answer 1. divisor > 0.
int mpidiv1(Word* quotient, Word* remainder, Word high, Word low, Word divisor);

// Floor division of a (n words) by b (m words). work has n + 1 words and
// receives the quotient at its front; the answer is the number of quotient
// words (0 for a zero divisor, which divides nothing). remainder (m words) is
// zero or has the divisor's sign. a, b, work and remainder must not overlap;
// m is at most 32.
int mpidiv(Word* work, Word* remainder, const Word* a, int n, const Word* b, int m);

// Word-level steps of long multiplication and division on unsigned words:
// (hi, lo) = a * b + c + d; and w = low word of c - (a * b + d) with borrow =
// what the next higher word must lose.
void mpimad(Word* hi, Word* lo, Word a, Word b, Word c, Word d);
void mpimsb(Word* borrow, Word* w, Word a, Word b, Word c, Word d);

// p (n words) = v sign-extended.
void mpiset(Word* p, int n, int32_t v);

// dst (dn words) = src (sn words), aligned at the least significant word.
// Answers 1 when words that differ from the sign fill were dropped (the value
// does not fit), else 0.
int mpicpy(Word* dst, int dn, const Word* src, int sn);

// Sign of p: -1, 0 or 1.
int mpisgn(const Word* p, int n);

// Arithmetic shift of p in place: left by k > 0 (bits leaving the top are
// lost), right by -k for k < 0 (copies of the sign enter).
void mpishf(Word* p, int n, int k);

// floor((a * b + floor(c / 2)) / c): a * b / c rounded to nearest, halves
// upward. c >= 1; the answer is the low word of the quotient.
int32_t mpirat(int32_t a, int32_t b, int32_t c);

// Two-word helpers: the words of a 64-bit value and back.
inline void mpiFromInt64(Word* p, int64_t v)
{
    p[0] = static_cast<Word>(static_cast<uint64_t>(v) >> 32);
    p[1] = static_cast<Word>(static_cast<uint64_t>(v));
}

inline int64_t mpiToInt64(const Word* p)
{
    return static_cast<int64_t>((static_cast<uint64_t>(p[0]) << 32) | p[1]);
}

} // namespace skirtline::exact
