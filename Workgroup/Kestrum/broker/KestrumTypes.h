// The values that cross Kestrum's broker interfaces. Objects travel as 32-bit
// handles mapped through a handle table; out-parameters have a type each, so
// the thunks know how to clear them. Every out type has the layout of what the
// host passes (int32_t*, a 16-byte buffer, a 260-byte buffer, const char**).
// Header-only, so every Kestrum layer can use it.
#pragma once

#include "Platform/Win32/HandleTable.h"

#include <cstdint>
#include <string>

namespace kestrum {

using Handle32 = win32::Handle32;

constexpr uint32_t kKestrumVersion = 0x02080113; // 2.8.1.19, one byte per component
constexpr size_t kPathBufferSize = 260;
constexpr size_t kDigestSize = 16;

// A flag out: receives 0 or 1.
struct KestrumFlag {
    int32_t value;
};

// A digest out: sixteen raw MD5 bytes, all zero when none is known.
struct KestrumDigest {
    uint8_t bytes[kDigestSize];
};

// A caller-owned buffer for a local path.
struct KestrumPathBuffer {
    char text[kPathBufferSize];
};

// A text pointer that is read and then written (a lock token): not cleared.
struct KestrumTextInOut {
    const char* text;
};

// The caller's function told of a listing's members as they arrive
// (EnumerateCollectionArriving): its context, the enumeration, the members
// readable now. Called on the caller's thread inside the call; never throws.
using KestrumArrivalProc = void (*)(void* context, Handle32 enumeration, int32_t count);

// A text argument as an owned string that still tells null from empty.
class TextArg {
public:
    TextArg(const char* text) : m_given(text != nullptr), m_text(text ? text : "") {}
    bool IsNull() const { return !m_given; }
    bool IsEmpty() const { return m_text.empty(); }
    const std::string& Str() const { return m_text; }
    const char* CStr() const { return m_text.c_str(); }

private:
    bool m_given;
    std::string m_text;
};

static_assert(sizeof(KestrumFlag) == sizeof(int32_t));
static_assert(sizeof(KestrumDigest) == kDigestSize);
static_assert(sizeof(KestrumPathBuffer) == kPathBufferSize);
static_assert(sizeof(KestrumTextInOut) == sizeof(const char*));

} // namespace kestrum
