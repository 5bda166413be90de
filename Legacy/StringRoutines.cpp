#include "Legacy/StringRoutines.h"

#include "Platform/Win32/AnsiStrings.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

void SwapUnits(const void* source, void* target, uint32_t byteCount, size_t unit)
{
    if (!source || !target)
        return;
    const auto* s = static_cast<const uint8_t*>(source);
    auto* t = static_cast<uint8_t*>(target);
    size_t units = byteCount / unit;
    auto swapOne = [&](size_t i) {
        uint8_t tmp[4];
        std::memcpy(tmp, s + i * unit, unit);
        for (size_t k = 0; k < unit; ++k)
            t[i * unit + k] = tmp[unit - 1 - k];
    };
    // A target that starts inside the source would overwrite what is still
    // to be read: run backwards then.
    if (t > s && t < s + units * unit)
        for (size_t i = units; i-- > 0;)
            swapOne(i);
    else
        for (size_t i = 0; i < units; ++i)
            swapOne(i);
}

int16_t Clamp(int64_t v)
{
    return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32767 ? -32767 : v));
}

} // namespace

SPOOLDEN_API void* vmemcpy(void* target, const void* source, uint32_t count)
{
    if (target && source && count)
        std::memmove(target, source, count);
    return target;
}

SPOOLDEN_API void* vmemset(void* target, int byte, uint32_t count)
{
    if (target && count)
        std::memset(target, byte, count);
    return target;
}

SPOOLDEN_API int vmemcmp(const void* a, const void* b, uint32_t count)
{
    if (!count)
        return 0;
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    return Sign(std::memcmp(a, b, count));
}

SPOOLDEN_API void* vwordset(void* target, uint16_t word, uint32_t count)
{
    if (!target)
        return target;
    auto* t = static_cast<uint8_t*>(target);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(t + 2 * i, &word, 2);
    return target;
}

SPOOLDEN_API char* vstrcpy(char* target, const char* source)
{
    if (!target || !source)
        return nullptr;
    return std::strcpy(target, source);
}

SPOOLDEN_API char* vstrcat(char* target, const char* source)
{
    if (!target || !source)
        return nullptr;
    return std::strcat(target, source);
}

SPOOLDEN_API uint32_t vstrlen(const char* text) { return text ? static_cast<uint32_t>(std::strlen(text)) : 0; }

SPOOLDEN_API char* vstrncpy(char* target, const char* source, uint32_t count)
{
    if (!target || !source)
        return nullptr;
    return std::strncpy(target, source, count);
}

SPOOLDEN_API int vstrcmp(const char* a, const char* b)
{
    return win32::lstrcmpA(a, b);
}

SPOOLDEN_API int vstrcmpi(const char* a, const char* b)
{
    return win32::lstrcmpiA(a, b);
}

SPOOLDEN_API int vstrncmp(const char* a, const char* b, uint32_t n)
{
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    for (uint32_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            break;
    }
    return 0;
}

SPOOLDEN_API int vstrncmpi(const char* a, const char* b, uint32_t n)
{
    if (!a || !b)
        return -1;
    std::string la(a), lb(b);
    win32::CharLowerBuffA(la.data(), static_cast<uint32_t>(la.size()));
    win32::CharLowerBuffA(lb.data(), static_cast<uint32_t>(lb.size()));
    return vstrncmp(la.c_str(), lb.c_str(), n);
}

SPOOLDEN_API void swapb(const void* source, void* target, uint32_t byteCount) { SwapUnits(source, target, byteCount, 2); }
SPOOLDEN_API void swapw(const void* source, void* target, uint32_t byteCount) { SwapUnits(source, target, byteCount, 4); }

SPOOLDEN_API uint16_t* SwapBitField(uint16_t* value)
{
    if (!value)
        return value;
    auto reverse = [](unsigned b) {
        unsigned r = 0;
        for (int i = 0; i < 8; ++i)
            r |= ((b >> i) & 1u) << (7 - i);
        return r;
    };
    unsigned v = *value;
    *value = static_cast<uint16_t>(reverse(v >> 8) << 8 | reverse(v & 0xFF));
    return value;
}

SPOOLDEN_API int16_t addABC(int16_t a, int16_t b, int16_t c) { return Clamp(int64_t{a} + b + c); }

SPOOLDEN_API int16_t ABdivC(int16_t a, int16_t b, int16_t c, int16_t r)
{
    int64_t product = int64_t{a} * b;
    bool negative = (product < 0) != (c < 0);
    if (c == 0)
        return static_cast<int16_t>(product == 0 ? 0 : (product < 0 ? -32767 : 32767));
    int64_t q = (std::llabs(product) + r) / std::llabs(int64_t{c});
    if (q > 32767)
        q = 32767;
    return static_cast<int16_t>(negative ? -q : q);
}

SPOOLDEN_API int16_t LABdivCpZ(int32_t a, int16_t b, int16_t c, int16_t z, int16_t* result)
{
    if (c == 0)
        return 2;
    int64_t product = int64_t{a} * b;
    int64_t divisor = std::llabs(int64_t{c});
    int64_t q = (std::llabs(product) + divisor / 2) / divisor;
    if ((product < 0) != (c < 0))
        q = -q;
    int64_t sum = q + z;
    int16_t answer = 0;
    if (sum >= 32768) {
        sum = 32767;
        answer = 1;
    } else if (sum < -32767) {
        sum = -32767;
        answer = -1;
    }
    if (result)
        *result = static_cast<int16_t>(sum);
    return answer;
}
