// The ISAM kit: keyed, variable-length records in data files reached by file
// number, with one index per data file and a current record per file.
//
// Files are named in Windows form (mapped by Win32/Paths.h). A superfile
// is one file on disk; its members are named "<superfile>!<member>" and live
// inside it. Every write runs inside a transaction: either the caller's
// (Lock with kLockEnable ... kLockFree, which nest) or one the kit opens
// around the single write. A second process waits for a busy file up to
// kBusyTimeoutMs before the call fails with kLocked.
//
// The kit state is process-wide and unguarded: callers make one call at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace isam {

// Error numbers of the kit (0 is success).
inline constexpr int kNoError = 0;
inline constexpr int kNotStarted = 10;        // Start has not been called
inline constexpr int kNoFile = 12;            // the file (or superfile member) does not exist
inline constexpr int kCorruptFile = 14;       // not a database, or its integrity check failed
inline constexpr int kFileNotOpen = 26;       // no open file has this number
inline constexpr int kIoError = 36;           // the store underneath failed
inline constexpr int kLocked = 42;            // another process kept the file busy too long
inline constexpr int kBadDescription = 45;    // the file does not match the description
inline constexpr int kFileNumberInUse = 46;   // the file number is taken by another open file
inline constexpr int kBadRecord = 49;         // record shorter than its fixed part
inline constexpr int kNoCurrentRecord = 100;  // the file has no current record
inline constexpr int kNoRecord = 101;         // no (further) record in the key set

// File modes.
inline constexpr int kShared = 0x0001;
inline constexpr int kPermanent = 0x0002;
inline constexpr int kVariableLength = 0x0004;
inline constexpr int kSuperfile = 0x0200;
inline constexpr int kOpenCorrupt = 0x4000;   // open a file marked damaged, exclusively

enum LockMode : int {
    kLockFree = 0,
    kLockEnable = 2,
};

constexpr int kBusyTimeoutMs = 30000;

// One key segment: bytes [offset, offset + length) of the record, compared raw.
struct KeySegment {
    int offset = 0;
    int length = 0;
    int mode = 0;
};

struct IndexDescription {
    int keyLength = 0;       // includes the record position appended to duplicates
    int keyType = 0;
    bool duplicates = false;
    int nullKey = 0;
    int padByte = 0;
    int extent = 0;
    int mode = 0;
    KeySegment segment;
};

// A data file with at most one index. The index has file number + 1.
struct FileDescription {
    std::string name;
    int fileNumber = -1;
    int recordLength = 0;    // fixed part of a variable-length record
    int extent = 0;
    int fileMode = 0;
    int indexMode = 0;
    bool hasIndex = false;
    IndexDescription index;
    bool open = false;       // kept by the kit: set by Open/Create, cleared by Close
};

[[nodiscard]] int Start(int buffers, int files, int nodeSectors);
// Closes every file still open.
void Stop();
[[nodiscard]] bool IsStarted();

[[nodiscard]] int Open(FileDescription& file);
// Creates the file (and, for a member, its superfile when missing) and leaves
// it open. A member that exists already is kBadDescription.
[[nodiscard]] int Create(FileDescription& file);
int Close(FileDescription& file);
// Moves the damaged disk file of a description aside, next to it under a new
// name ("<name>.damaged", then ".damaged1", ...), closing it first; `movedTo`
// receives the new name. A file that is absent gives kNoFile.
[[nodiscard]] int SetAside(FileDescription& file, std::string* movedTo = nullptr);

// kLockEnable starts (or nests into) a transaction on the file; kLockFree
// ends one level and commits at the outermost.
[[nodiscard]] int Lock(int fileNumber, LockMode mode);

// Key type 4 compares raw bytes, so the target needs no change.
[[nodiscard]] int TransformKey(int indexNumber, std::span<uint8_t> target);
// First record whose key equals the first `significant` bytes of the target,
// in position order; fills the fixed part and makes the record current.
[[nodiscard]] int FirstInSet(int indexNumber, std::span<const uint8_t> target, std::span<uint8_t> fixedPart,
                             int significant);
[[nodiscard]] int NextInSet(int indexNumber, std::span<uint8_t> fixedPart);

// Whole length of the current record; 0 when there is none.
[[nodiscard]] int64_t CurrentLength(int fileNumber);
[[nodiscard]] int ReadCurrent(int fileNumber, std::span<uint8_t> buffer);
[[nodiscard]] int AddRecord(int fileNumber, std::span<const uint8_t> record);
[[nodiscard]] int RewriteCurrent(int fileNumber, std::span<const uint8_t> record);
[[nodiscard]] int DeleteCurrent(int fileNumber);

} // namespace isam
