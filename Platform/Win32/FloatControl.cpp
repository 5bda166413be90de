/*
 * Translates between the Windows control word and the floating-point environment of the C library.
 * A change reads the present word, merges the selected bits, writes the result and reads it back;
 * MaskedFloatingPoint wraps two such changes around a scope.
 */
#include "Platform/Win32/FloatControl.h"

#include <cfenv>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#define WIN32_HAVE_X87 1
#endif

namespace win32 {

namespace {

struct ExceptionBit {
    uint32_t windows;
    int fenv;
};

const ExceptionBit kExceptions[] = {
    {_EM_INEXACT, FE_INEXACT},     {_EM_UNDERFLOW, FE_UNDERFLOW}, {_EM_OVERFLOW, FE_OVERFLOW},
    {_EM_ZERODIVIDE, FE_DIVBYZERO}, {_EM_INVALID, FE_INVALID},
};

struct RoundingMode {
    uint32_t windows;
    int fenv;
};

const RoundingMode kRounding[] = {
    {_RC_NEAR, FE_TONEAREST}, {_RC_DOWN, FE_DOWNWARD}, {_RC_UP, FE_UPWARD}, {_RC_CHOP, FE_TOWARDZERO}};

// A set Windows bit means masked, while fegetexcept reports the enabled traps, so each bit is
// added when its trap is off.
uint32_t ReadWord()
{
    uint32_t word = _EM_DENORMAL;
    int enabled = fegetexcept();
    for (const ExceptionBit& e : kExceptions)
        if (!(enabled & e.fenv))
            word |= e.windows;
    int round = fegetround();
    for (const RoundingMode& r : kRounding)
        if (r.fenv == round)
            word |= r.windows;
#ifdef WIN32_HAVE_X87
    fpu_control_t cw;
    _FPU_GETCW(cw);
    // Bits 8 and 9 of the x87 control word hold the precision: 0 is 24 bits, 2 is 53, 3 is 64.
    switch (cw & 0x300) {
    case 0x000: word |= _PC_24; break;
    case 0x200: word |= _PC_53; break;
    default: word |= _PC_64; break;
    }
#else
    word |= _PC_53;
#endif
    return word;
}

void WriteWord(uint32_t word)
{
    int enable = 0;
    int disable = 0;
    for (const ExceptionBit& e : kExceptions)
        (word & e.windows ? disable : enable) |= e.fenv;
    fedisableexcept(disable);
    // Raised flags would trap at once when their exception is unmasked.
    feclearexcept(enable);
    feenableexcept(enable);
    for (const RoundingMode& r : kRounding)
        if (r.windows == (word & _MCW_RC))
            fesetround(r.fenv);
#ifdef WIN32_HAVE_X87
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw &= ~0x300;
    switch (word & _MCW_PC) {
    case _PC_24: break;
    case _PC_53: cw |= 0x200; break;
    default: cw |= 0x300; break;
    }
    _FPU_SETCW(cw);
#endif
}

} // namespace

uint32_t _control87(uint32_t newWord, uint32_t mask)
{
    uint32_t word = ReadWord();
    if (mask == 0)
        return word;
    word = (word & ~mask) | (newWord & mask);
    WriteWord(word);
    // Read back because the environment may not take every bit: a cleared _EM_DENORMAL still comes
    // back set.
    return ReadWord();
}

MaskedFloatingPoint::MaskedFloatingPoint() : m_saved(_control87(0, 0))
{
    _control87(_MCW_EM | _PC_53, _MCW_EM | _MCW_PC);
}

// Rounding is restored too, although the constructor leaves it alone, so a change made inside the
// scope ends with it.
MaskedFloatingPoint::~MaskedFloatingPoint() { _control87(m_saved, _MCW_EM | _MCW_PC | _MCW_RC); }

} // namespace win32
