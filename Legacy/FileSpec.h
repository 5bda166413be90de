// The file record FMFileSpec (292 bytes, laid out as callers pass it)
// and the procedure table of an installable file system.
#pragma once

#include "Legacy/SpooldenApi.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct FMFileSpec {
    int16_t fileSystem;  // 0 a Windows file, n > 0 installed, -99 / -98 designations
    uint32_t modTime;    // DOS form, date high, of a file whose handle is not held
    uint16_t flags;      // kFM* below; bits 8..15 the buffering slot
    char tag[4];         // type tag; prefix of a temporary name
    uint32_t position;
    char path[260];      // installed systems: name (32) then their own fields
    uint32_t handle;     // descriptor + 1 while held
    uint8_t unused[12];
};

// Buffering parameters as callers pass them (14 bytes).
struct FMBufParms {
    uint32_t writeSize;
    uint32_t readSize;
    uint16_t readCount;
    uint32_t reserved; // compared when parameters change, otherwise unused
};
#pragma pack(pop)

static_assert(sizeof(FMFileSpec) == 292);
static_assert(offsetof(FMFileSpec, position) == 12 && offsetof(FMFileSpec, path) == 16);
static_assert(offsetof(FMFileSpec, handle) == 276);
static_assert(sizeof(FMBufParms) == 14);

constexpr uint16_t kFMNotHeld = 1u << 0;
constexpr uint16_t kFMWrite = 1u << 1;
constexpr uint16_t kFMUnnamed = 1u << 2;
constexpr uint16_t kFMOpen = 1u << 3;
constexpr uint16_t kFMBit5 = 1u << 5;
constexpr uint16_t kFMShared = 1u << 6;
constexpr uint16_t kFMSlotMask = 0xFF00;

constexpr int16_t kFSWindows = 0;
constexpr int16_t kFSDesignationA = -99;
constexpr int16_t kFSDesignationB = -98;
constexpr size_t kFSNameLimit = 31;
constexpr size_t kFSFieldsOffset = 48; // an installed system's fields in the record

// Procedures of an installable file system, in their table order.
struct FMProcs {
    SpErr (*makeSpec)(FMFileSpec* rec, va_list* extra);
    SpErr (*create)(FMFileSpec* rec);
    SpErr (*open)(FMFileSpec* rec, int16_t mode);
    SpErr (*remove)(FMFileSpec* rec);
    SpErr (*close)(FMFileSpec* rec);
    SpErr (*read)(FMFileSpec* rec, uint32_t position, uint16_t count, void* buffer);
    SpErr (*write)(FMFileSpec* rec, uint32_t position, uint16_t count, const void* buffer);
    SpErr (*flush)(FMFileSpec* rec);
    SpErr (*setEOF)(FMFileSpec* rec, uint32_t size);
    uint32_t (*getEOF)(FMFileSpec* rec);
    int16_t (*sameFile)(FMFileSpec* a, FMFileSpec* b);
};

// An installed system's own fields, read and written unaligned.
inline uint32_t SpecField32(const FMFileSpec* s, size_t offset)
{
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(s) + offset, 4);
    return v;
}
inline void SetSpecField32(FMFileSpec* s, size_t offset, uint32_t v)
{
    std::memcpy(reinterpret_cast<uint8_t*>(s) + offset, &v, 4);
}
inline uint16_t SpecField16(const FMFileSpec* s, size_t offset)
{
    uint16_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(s) + offset, 2);
    return v;
}
inline void SetSpecField16(FMFileSpec* s, size_t offset, uint16_t v)
{
    std::memcpy(reinterpret_cast<uint8_t*>(s) + offset, &v, 2);
}
