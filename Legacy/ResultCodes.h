// Result codes of the library. Values are a contract with callers: never
// change one, add new ones last. The texts shown to users come from the
// language library (VMErrorStr); the meanings here name them in code.
#pragma once

#include <cstdint>

#define SPOOLDEN_RESULT_CODES(X)                                                         \
    X(kOk, 0, "success")                                                                 \
    X(kErrEndOfFile, 98, "end of file")                                                  \
    X(kErrDiskFull, 99, "disk full")                                                     \
    X(kErrSystem, -1, "system error or cancelled copy")                                  \
    X(kErrNoMemory, 16385, "memory allocation failed")                                   \
    X(kErrLock, 16386, "locking memory failed")                                          \
    X(kErrResize, 16388, "resizing a memory handle failed")                              \
    X(kErrFileChanged, 16400, "the file has changed since it was last closed")           \
    X(kErrPosition, 16401, "position beyond the end, or fewer bytes transferred")        \
    X(kErrNoFile, 16402, "no file")                                                      \
    X(kErrCreate, 16403, "creating the file failed")                                     \
    X(kErrOpen, 16404, "opening the file failed")                                        \
    X(kErrCloseCheck, 16405, "closing the handle failed during the access check")        \
    X(kErrNoTranslation, 16407, "no translation is under way")                           \
    X(kErrNoProcedure, 16408, "the file system lacks the procedure or is not installed") \
    X(kErrUnknownFS, 16409, "unknown file-system identifier")                            \
    X(kErrNotWritable, 16410, "the file is not open for writing")                        \
    X(kErrNoTempFolder, 16411, "no temporary folder")                                    \
    X(kErrCopyOntoItself, 16415, "a file copied onto itself")                            \
    X(kErrCopySourceMissing, 16416, "the file to copy does not exist")                   \
    X(kErrLzwTooLarge, 16432, "the compressed strip would be too large")                 \
    X(kErrLzwDamaged, 16433, "damaged code stream")                                      \
    X(kErrLzwNoClear, 16434, "the code stream does not start with a clear code")

#define SPOOLDEN_DECLARE_CODE(name, value, text) constexpr int16_t name = value;
SPOOLDEN_RESULT_CODES(SPOOLDEN_DECLARE_CODE)
#undef SPOOLDEN_DECLARE_CODE

struct ResultCodeInfo {
    int16_t value;
    const char* name;
    const char* meaning;
};

inline constexpr ResultCodeInfo kResultCodes[] = {
#define SPOOLDEN_CODE_ENTRY(name, value, text) {value, #name, text},
    SPOOLDEN_RESULT_CODES(SPOOLDEN_CODE_ENTRY)
#undef SPOOLDEN_CODE_ENTRY
};

// Windows errors 1 to 88 pass unchanged; 112 is a full disk, 110 a failed
// open, everything else of 89 and above a system error.
constexpr int16_t MapWindowsError(uint32_t error)
{
    if (error == 0)
        return kOk;
    if (error <= 88)
        return static_cast<int16_t>(error);
    if (error == 112)
        return kErrDiskFull;
    if (error == 110)
        return kErrOpen;
    return kErrSystem;
}
