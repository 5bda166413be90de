// IZelStream: the persistence stream. One ReadWrite per implementation serves
// both directions: every Xfer reads into its argument on a reading stream and
// writes it on a writing one, so a class lists its fields once.
//
// Failure: reading past the end, or a write that cannot be stored, sets the
// failed state; a failed stream reads zeros and empty texts and writes
// nothing, so ReadWrite needs no checks of its own. Values are little-endian
// unless byte swapping is set.
//
// UID fix-up: XferReference maps each UID through the stream's fix-up table
// (when one is set) in both directions, so objects copied to another database
// keep their references; XferUID transfers a UID unchanged. A deep copy
// copies what an object's references name; XferWeakReference marks one it
// does not follow.
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <unordered_map>

class IDataBase;

// The format of an implementation's data: the plug-in and its version that
// wrote it.
struct VersionID {
    PluginID plugin;
    int16_t major = 0;
    int16_t minor = 0;
    auto operator<=>(const VersionID&) const = default;
};

enum class StreamDirection : int32_t { kReading = 1, kWriting = 2 };
enum StreamSeekOrigin : int32_t { kSeekFromStart = 1, kSeekFromCurrent = 2, kSeekFromEnd = 4 };
enum StreamState : int32_t { kStreamStateGood = 0, kStreamStateFailed = 1, kStreamStateEOF = 2 };

using UIDFixUpTable = std::unordered_map<UID, UID>;

class IZelStream : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe03};

    virtual bool16 IsReading() = 0;                                   // 3
    virtual bool16 IsWriting() = 0;                                   // 4
    virtual void XferByte(uint8_t& value) = 0;                        // 5
    virtual void XferBytes(void* block, int32_t count) = 0;           // 6: a raw block, never swapped
    virtual void XferInt16(int16_t& value) = 0;                       // 7
    virtual void XferBool16(bool16& value) = 0;                       // 8: one byte, non-zero reads kTrue
    virtual void XferInt32(int32_t& value) = 0;                       // 9
    virtual void XferUInt32(uint32_t& value) = 0;                     // 10
    virtual void XferInt64(int64_t& value) = 0;                       // 11
    virtual void XferReal(double& value) = 0;                         // 12: IEEE 754 binary64
    // 13, 14: a uint32 byte or unit count, then the text. A count beyond
    // what is left of the stream fails it.
    virtual void XferString(ZelString& value) = 0;
    virtual void XferWideString(WideString& value) = 0;
    virtual int64_t Seek(int64_t offset, StreamSeekOrigin origin) = 0; // 15: the new position, -1 when outside
    virtual int64_t Tell() = 0;                                       // 16
    virtual StreamState GetStreamState() = 0;                         // 17
    virtual void SetFailed() = 0;                                     // 18
    virtual void Flush() = 0;                                         // 19
    virtual void SetSwapBytes(bool16 swap) = 0;                       // 20
    virtual bool16 GetSwapBytes() = 0;                                // 21
    virtual void XferClassID(ClassID& value) = 0;                     // 22
    virtual void XferImplementationID(ImplementationID& value) = 0;   // 23
    virtual void XferUID(UID& value) = 0;                             // 24
    virtual void XferIID(ZelIID& value) = 0;                          // 25
    virtual void XferReference(UID& value) = 0;                       // 26: mapped through the fix-up table
    // 27: the table XferReference maps through (null: none). Borrowed: the
    // table must outlive the stream's use.
    virtual void SetUIDFixUp(const UIDFixUpTable* table) = 0;
    // 28: the format the data being read was written in (the host's current
    // one when writing, or when the file predates the implementation).
    virtual VersionID GetVersion(ImplementationID impl) = 0;
    virtual IDataBase* GetDataBase() = 0;                             // 29: the database read or written, or null
    virtual int64_t Size() = 0;                                       // 30: bytes in the stream
    // 31: a reference that a deep copy does not follow (a weak reference):
    // in a copy it names the copy of its object when that object is copied
    // in the same copy (the same call, or earlier in the bracket holding
    // it); else the object itself when the copy stays in its database, and
    // kInvalidUID in another. It never makes a copy itself. Everywhere
    // else (saving, reading, undo) it is XferReference; the bytes are the
    // same. An object uses it for what it points at but does not own (its
    // story, the frames showing it), so that copying it brings along only
    // what it owns.
    virtual void XferWeakReference(UID& value) { XferReference(value); }
    virtual void Reserved32() {}
    virtual void Reserved33() {}
    virtual void Reserved34() {}
    virtual StreamDirection GetDirection() = 0;                       // 35

protected:
    ~IZelStream() = default;
};
