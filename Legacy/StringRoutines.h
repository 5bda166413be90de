// Memory and string routines under the old program's names, byte-order
// swaps and saturating 16-bit scaled arithmetic.
#pragma once

#include "Legacy/SpooldenApi.h"

#include <cstddef>
#include <cstdint>

SPOOLDEN_API void* vmemcpy(void* target, const void* source, uint32_t count);
SPOOLDEN_API void* vmemset(void* target, int byte, uint32_t count);
SPOOLDEN_API int vmemcmp(const void* a, const void* b, uint32_t count);
SPOOLDEN_API void* vwordset(void* target, uint16_t word, uint32_t count);
// Nil arguments give nil (or 0) instead of a crash.
SPOOLDEN_API char* vstrcpy(char* target, const char* source);
SPOOLDEN_API char* vstrcat(char* target, const char* source);
SPOOLDEN_API uint32_t vstrlen(const char* text);
SPOOLDEN_API char* vstrncpy(char* target, const char* source, uint32_t count);
// Locale order (letters first without regard to case, then lower before
// upper); answers -1, 0 or 1.
SPOOLDEN_API int vstrcmp(const char* a, const char* b);
SPOOLDEN_API int vstrcmpi(const char* a, const char* b);
SPOOLDEN_API int vstrncmp(const char* a, const char* b, uint32_t n);
// -1 also when either text is nil.
SPOOLDEN_API int vstrncmpi(const char* a, const char* b, uint32_t n);

SPOOLDEN_API void swapb(const void* source, void* target, uint32_t byteCount);
SPOOLDEN_API void swapw(const void* source, void* target, uint32_t byteCount);
SPOOLDEN_API uint16_t* SwapBitField(uint16_t* value);

SPOOLDEN_API int16_t addABC(int16_t a, int16_t b, int16_t c);
// c = 0 answers the saturated value of the sign of a x b (0 when it is 0).
SPOOLDEN_API int16_t ABdivC(int16_t a, int16_t b, int16_t c, int16_t r);
// 0 in range, 1 saturated high, -1 saturated low; 2 for c = 0 with the
// result left untouched.
SPOOLDEN_API int16_t LABdivCpZ(int32_t a, int16_t b, int16_t c, int16_t z, int16_t* result);
