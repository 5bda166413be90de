// The C runtime's floating-point control word, _control87, over the C
// floating-point environment. Callers that hand control to code which may
// raise floating-point exceptions save the word, mask every exception, and
// restore the word afterwards.
//
// The word holds the Windows bit values below. Exception masks and rounding
// act on both the x87 and the SSE units; precision control exists only on
// the x87 unit and is kept there (SSE arithmetic is always of its type's
// width). The denormal-operand exception cannot be unmasked here: it always
// reads as masked.
#pragma once

#include <cstdint>

namespace win32 {

constexpr uint32_t _EM_INEXACT = 0x00000001;
constexpr uint32_t _EM_UNDERFLOW = 0x00000002;
constexpr uint32_t _EM_OVERFLOW = 0x00000004;
constexpr uint32_t _EM_ZERODIVIDE = 0x00000008;
constexpr uint32_t _EM_INVALID = 0x00000010;
constexpr uint32_t _EM_DENORMAL = 0x00080000;
constexpr uint32_t _MCW_EM = 0x0008001F;

constexpr uint32_t _RC_NEAR = 0x00000000;
constexpr uint32_t _RC_DOWN = 0x00000100;
constexpr uint32_t _RC_UP = 0x00000200;
constexpr uint32_t _RC_CHOP = 0x00000300;
constexpr uint32_t _MCW_RC = 0x00000300;

constexpr uint32_t _PC_64 = 0x00000000;
constexpr uint32_t _PC_53 = 0x00010000;
constexpr uint32_t _PC_24 = 0x00020000;
constexpr uint32_t _MCW_PC = 0x00030000;

// Sets the bits of the control word that mask selects to those of newWord
// and answers the resulting word; _control87(0, 0) only reads it.
uint32_t _control87(uint32_t newWord, uint32_t mask);

// Saves the control word, masks every exception with 53-bit precision, and
// puts the saved word back when it goes.
class MaskedFloatingPoint {
public:
    MaskedFloatingPoint();
    ~MaskedFloatingPoint();
    MaskedFloatingPoint(const MaskedFloatingPoint&) = delete;
    MaskedFloatingPoint& operator=(const MaskedFloatingPoint&) = delete;

private:
    uint32_t m_saved;
};

} // namespace win32
