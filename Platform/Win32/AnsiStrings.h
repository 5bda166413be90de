// Text of the ANSI code page 1252 as the system's string calls treat it:
// lower case by CharLowerBuffA's table and the order of lstrcmpA and
// lstrcmpiA (letters compared without regard to case; texts that agree that
// way are ordered by the first position where case differs, lower first).
#pragma once

#include <cstdint>

namespace win32 {

// The lower case of one 1252 character (A-Z, the accented capitals, the
// three Latin capitals of 0x8A-0x8E and Y with diaeresis).
unsigned char CharLowerByte(unsigned char c);
// Lowers the first length bytes in place; answers the count.
uint32_t CharLowerBuffA(char* text, uint32_t length);

// -1, 0 or 1. A null text counts as empty.
int lstrcmpA(const char* a, const char* b);
int lstrcmpiA(const char* a, const char* b);

} // namespace win32
