// The library's own printf-like formatter, date and time text, and the
// debugging entry points (which do nothing).
//
// Targets carry no size, so output is bounded: at most kFormatLimit - 1
// characters are written; a longer result is cut there, terminated, and
// answered with -1. A nil target or format answers -1 and writes nothing.
// "%s" and "%p" read this platform's pointers whether or not "l" is given.
// A variadic call carries no count of its arguments, so a directive without
// its argument cannot be told at run time; lsprintf is declared with the
// printf format check so that compilers flag such calls in callers.
#pragma once

#include "Legacy/SpooldenApi.h"

#include <cstdarg>
#include <cstdint>

constexpr int32_t kFormatLimit = 1024;

SPOOLDEN_API int32_t lsprintf(char* target, const char* format, ...) __attribute__((format(printf, 2, 3)));
SPOOLDEN_API int32_t lvsprintf(char* target, const char* format, va_list arguments);
// The DOS time (time word, then date word) as short date ", " time without
// seconds; nothing beyond size - 1 characters. Answers 0.
SPOOLDEN_API int16_t FormatDateTime(const uint16_t* dosTime, char* target, int32_t size);

SPOOLDEN_API void DBAppend(const void*);
SPOOLDEN_API void DBCallBack(const void*, const void*);
SPOOLDEN_API void DBFile(const void*);
SPOOLDEN_API void DBHeap(const void*);
SPOOLDEN_API void DBPort(const void*);
SPOOLDEN_API void DBPrintf(const char*, ...);
SPOOLDEN_API void DBVPrintf(const char*, va_list);
