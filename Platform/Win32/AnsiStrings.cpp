/*
 * Lower-cases and compares Windows-1252 text through the one mapping in CharLowerByte, so a change
 * there alters both the in-place conversion and the order that the two comparisons give.
 */
#include "Platform/Win32/AnsiStrings.h"

namespace win32 {

namespace {

int Compare(const unsigned char* a, const unsigned char* b, bool ignoreCase)
{
    int caseTie = 0;
    for (;; ++a, ++b) {
        // The bytes are unsigned, so accented letters sort after ASCII. Case only breaks ties:
        // "Ab" comes before "ac" because b < c, although "A" alone comes after "a".
        const unsigned char la = CharLowerByte(*a), lb = CharLowerByte(*b);
        if (la != lb)
            return la < lb ? -1 : 1;
        // The lowered bytes are equal here and only 0 lowers to 0, so *b is 0 as well and both
        // texts end together.
        if (*a == 0)
            return ignoreCase ? 0 : caseTie;
        if (caseTie == 0 && *a != *b)
            caseTie = (*a == la) ? -1 : 1;
    }
}

const unsigned char* Bytes(const char* text) { return reinterpret_cast<const unsigned char*>(text ? text : ""); }

} // namespace

unsigned char CharLowerByte(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
        return static_cast<unsigned char>(c + 0x10);
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

uint32_t CharLowerBuffA(char* text, uint32_t length)
{
    if (!text)
        return 0;
    for (uint32_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(CharLowerByte(static_cast<unsigned char>(text[i])));
    return length;
}

int lstrcmpA(const char* a, const char* b) { return Compare(Bytes(a), Bytes(b), false); }

int lstrcmpiA(const char* a, const char* b) { return Compare(Bytes(a), Bytes(b), true); }

} // namespace win32
