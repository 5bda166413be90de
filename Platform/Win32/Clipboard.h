// The clipboard, in process: one owner at a time opens it, data is kept per
// format as movable global memory that the clipboard owns once set.
#pragma once

#include "Platform/Win32/GlobalMemory.h"

#include <cstdint>

namespace win32 {

using HWND32 = uint32_t; // window IDs travel as 32-bit values

constexpr uint32_t CF_TEXT = 1;
constexpr uint32_t ERROR_CLIPBOARD_NOT_OPEN = 1418;

// False when another window holds the clipboard open.
bool OpenClipboard(HWND32 owner);
bool CloseClipboard();
// Frees every format's data; the clipboard must be open.
bool EmptyClipboard();
// Takes ownership of the block (replacing the format's earlier data); 0 when
// the clipboard is not open.
HGLOBAL SetClipboardData(uint32_t format, HGLOBAL block);
// The clipboard's block for the format (still owned by the clipboard); 0
// when the clipboard is not open or holds no such data.
[[nodiscard]] HGLOBAL GetClipboardData(uint32_t format);
[[nodiscard]] bool IsClipboardFormatAvailable(uint32_t format);
// Registered formats count from 0xC000; one name always gets one format.
[[nodiscard]] uint32_t RegisterClipboardFormatA(const char* name);
[[nodiscard]] bool IsClipboardOpen();

} // namespace win32
