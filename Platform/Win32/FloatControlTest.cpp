/*
 * Checks that control-word changes read back as written and touch only the masked bits, and that
 * the scoped guard gives its caller's word back. The control word outlives a test, so both tests
 * restore it.
 */
#include "Platform/Win32/FloatControl.h"

#include <gtest/gtest.h>

#include <cfenv>

namespace {

using namespace win32;

TEST(FloatControl, WordRoundTripsThroughTheEnvironment)
{
    const uint32_t saved = _control87(0, 0);
    EXPECT_EQ(saved & _MCW_EM, _MCW_EM) << "programs start with every exception masked";

    struct Case {
        uint32_t word;
        uint32_t mask;
    } cases[] = {
        {_MCW_EM & ~_EM_OVERFLOW, _MCW_EM},
        {_MCW_EM & ~(_EM_INVALID | _EM_ZERODIVIDE), _MCW_EM},
        {_RC_CHOP, _MCW_RC},
        {_RC_UP, _MCW_RC},
        {_PC_24, _MCW_PC},
        {_PC_64, _MCW_PC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        uint32_t now = _control87(c.word, c.mask);
        EXPECT_EQ(now & c.mask, c.word & c.mask);
        EXPECT_EQ(now & ~c.mask, saved & ~c.mask) << "bits outside the mask stay";
        EXPECT_EQ(_control87(0, 0), now);
        // Puts the starting word back, so each case is compared with the same saved bits.
        _control87(saved, _MCW_EM | _MCW_RC | _MCW_PC);
    }
    EXPECT_EQ(fegetround(), FE_TONEAREST);
    EXPECT_EQ(_control87(0, 0), saved);
}

TEST(FloatControl, MaskedScopeRestoresTheCallersWord)
{
    const uint32_t saved = _control87(0, 0);
    _control87(_MCW_EM & ~_EM_ZERODIVIDE, _MCW_EM);
    _control87(_RC_DOWN, _MCW_RC);
    const uint32_t callers = _control87(0, 0);
    {
        MaskedFloatingPoint masked;
        uint32_t inside = _control87(0, 0);
        EXPECT_EQ(inside & _MCW_EM, _MCW_EM);
        EXPECT_EQ(inside & _MCW_PC, _PC_53);
        // volatile keeps the division from being folded at compile time, so it really runs under
        // the masked word.
        volatile double zero = 0.0;
        volatile double quotient = 1.0 / zero; // masked: no trap
        EXPECT_GT(quotient, 1e300);
        // Drops the divide-by-zero flag raised above before the caller's word, which unmasks that
        // exception, returns.
        feclearexcept(FE_ALL_EXCEPT);
    }
    EXPECT_EQ(_control87(0, 0), callers);
    _control87(saved, _MCW_EM | _MCW_RC | _MCW_PC);
}

} // namespace
