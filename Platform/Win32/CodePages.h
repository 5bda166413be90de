// Code pages: MultiByteToWideChar and WideCharToMultiByte over iconv, wide
// text being UTF-16 (char16_t).
//
// The system's ANSI code page (CP_ACP) follows the locale's character set;
// since file names and texts on this system are UTF-8, a UTF-8 locale and
// the plain C/POSIX locale both give CP_UTF8. SetACP replaces it (tests, or a
// program that must act like a given Windows system).
#pragma once

#include "Platform/Win32/Errors.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace win32 {

constexpr uint32_t CP_ACP = 0;
constexpr uint32_t CP_UTF8 = 65001;

constexpr uint32_t MB_ERR_INVALID_CHARS = 0x08;
constexpr uint32_t WC_NO_BEST_FIT_CHARS = 0x400;

uint32_t GetACP();
// 0 restores the locale's code page.
void SetACP(uint32_t codePage);

// True when the byte starts a two-byte character in the code page: the
// double-byte code pages 932, 936, 949 and 950; no byte does in the others
// (UTF-8 is no double-byte code page). IsDBCSLeadByte asks of CP_ACP.
bool IsDBCSLeadByteEx(uint32_t codePage, uint8_t byte);
bool IsDBCSLeadByte(uint8_t byte);

// Win32 rules: a length of -1 converts through the terminator (which is
// counted); a destination size of 0 asks the size needed; too small a
// destination gives 0 with ERROR_INSUFFICIENT_BUFFER. Bytes that are not
// text in the code page become U+FFFD (Windows-1252's five unassigned bytes
// become U+0081 and so on, as on Windows), or fail with
// ERROR_NO_UNICODE_TRANSLATION under MB_ERR_INVALID_CHARS. An unknown code
// page gives ERROR_INVALID_PARAMETER.
int MultiByteToWideChar(uint32_t codePage, uint32_t flags, const char* source, int sourceLength, char16_t* target,
                        int targetSize);

// A character the code page lacks becomes defaultChar ("?" when null) and
// sets *usedDefault; for CP_UTF8 both must be null (ERROR_INVALID_PARAMETER),
// and unpaired surrogates become U+FFFD.
int WideCharToMultiByte(uint32_t codePage, uint32_t flags, const char16_t* source, int sourceLength, char* target,
                        int targetSize, const char* defaultChar, bool* usedDefault);

// Whole-string forms of the two. False when a character cannot be
// converted (for ToCodePage: when a default character would be needed).
bool FromCodePage(uint32_t codePage, std::string_view text, std::u16string& out);
// The whole text, each bad sequence as one U+FFFD (a lead byte and a byte
// that may trail it count as one; a lead byte before anything else as
// itself, so a line end after it stays); *replaced, when given, counts
// them. False only for an unknown code page.
bool FromCodePageReplacing(uint32_t codePage, std::string_view text, std::u16string& out, size_t* replaced);
bool ToCodePage(uint32_t codePage, std::u16string_view text, std::string& out);

} // namespace win32
