// The font engine's CMap services, the part the tagged-text converter calls
// by ordinal: a CMap set, named CMaps that map a multi-byte encoding to
// Unicode, and converter objects that carry a Unicode CMap for the way back.
// Handles are 32-bit values from one table per process; 0 is none, and a
// released or stale handle fails cleanly.
//
// Behind it stand the code pages of the Win32 layer (iconv): the Shift-JIS
// CMaps over CP932, the Big Five CMaps over CP950. A CMap the set does not
// know (or one a test hides) is missing, which callers report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fontrel {

using CMapSetHandle = uint32_t;
using CMapHandle = uint32_t;
using ConverterHandle = uint32_t;

// #8, #9: open and close the CMap set.
CMapSetHandle OpenCMapSet();
void CloseCMapSet(CMapSetHandle set);

// #60: whether the set holds a CMap of that name.
bool CMapExists(CMapSetHandle set, std::string_view name);

// #65: loads a CMap of the set (0 when it is missing); #57 releases it.
CMapHandle LoadCMap(CMapSetHandle set, std::string_view name);
void ReleaseCMap(CMapHandle cmap);

// #30: a converter object; #49 attaches a Unicode CMap of the set to it
// (false when the CMap is missing); #53 detaches it; #31 releases the object.
ConverterHandle NewConverter();
bool AttachCMap(ConverterHandle converter, CMapSetHandle set, std::string_view name);
void DetachCMap(ConverterHandle converter);
void ReleaseConverter(ConverterHandle converter);

// Bytes in the CMap's encoding to UTF-16; each byte sequence the encoding
// does not define becomes one U+FFFD and the bytes after it are read on,
// *replaced (when given) counting them. False for a bad handle.
bool ToUnicode(CMapHandle cmap, std::string_view bytes, std::u16string& out, size_t* replaced = nullptr);

// One UTF-16 character (one unit, or a surrogate pair) to the bytes of the
// converter's encoding, appended to out; false when the encoding has no
// bytes for it (out unchanged) or the handle is bad.
bool FromUnicode(ConverterHandle converter, std::u16string_view character, std::string& out);

// Tests: a hidden CMap is missing from every set until shown again.
void SetCMapHiddenForTesting(std::string_view name, bool hidden);

} // namespace fontrel
