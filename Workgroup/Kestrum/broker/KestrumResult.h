// Kestrum result codes: the one vocabulary of the replica manager and the
// replica database. 0 is success, positive codes describe a state, negative
// codes are failures. Values never change; new ones go last. Header-only, so
// every Kestrum layer can use it.
#pragma once

#include <cstdint>
#include <span>

namespace kestrum {

// Each row is a name, a value and a text, and the list is expanded twice with a different X: once
// into the enumerators and once into the rows of the lookup table. One new row therefore reaches
// both, and the two cannot drift apart. The failures rise from -6666 to -6636 with -6639 left out,
// and KestrumResultTest holds that gap open. The same test fixes the ranges 0 to 23 and -6666 to
// -6636 and the number of rows, so a new code such as 24 or -6635 needs its bounds and its count
// changed too.
#define KESTRUM_RESULTS(X)                                                                       \
    X(kOK, 0, "success")                                                                         \
    X(kDeclined, 1, "declined")                                                                  \
    X(kUnauthorized, 2, "unauthorized")                                                          \
    X(kNoSuchResource, 3, "no such resource on the server")                                      \
    X(kNoContent, 4, "the server answered \"no content\"")                                       \
    X(kPermissionDenied, 5, "permission denied")                                                 \
    X(kLockedElsewhere, 6, "locked elsewhere")                                                   \
    X(kLockedByOtherOwner, 7, "locked by another owner")                                         \
    X(kLockedExclusively, 8, "locked exclusively")                                               \
    X(kLockedShared, 9, "locked shared")                                                         \
    X(kLockRevoked, 10, "lock revoked")                                                          \
    X(kNoSuchReplica, 11, "no such replica")                                                     \
    X(kWouldClobberLocked, 12, "would clobber a locked (checked-out) replica")                   \
    X(kWouldClobberModified, 13, "would clobber a modified replica")                             \
    X(kWouldClobberCurrent, 14, "would clobber a current replica (nothing to do)")               \
    X(kNoSuchParent, 15, "no such parent collection")                                            \
    X(kNoMountPoint, 16, "no mount point covers the URL")                                        \
    X(kCannotMountParent, 17, "cannot mount the parent of a mount point")                        \
    X(kCannotMountChild, 18, "cannot mount a child of a mount point")                            \
    X(kMountPointsDiffer, 19, "mount points differ")                                             \
    X(kNotUnderControl, 20, "not under Kestrum control")                                         \
    X(kCollectionExists, 21, "collection already exists")                                        \
    X(kResourceExists, 22, "a non-collection resource already exists")                           \
    X(kCannotCapture, 23, "cannot capture unless the local file is current")                     \
    X(kIllegalURL, -6666, "illegal URL")                                                         \
    X(kAccessRefused, -6665, "the server refused access")                                        \
    X(kServerBusy, -6664, "server busy")                                                         \
    X(kRedirected, -6663, "redirected")                                                          \
    X(kServerError, -6662, "the server reported an internal error")                              \
    X(kDatabaseFailure, -6661, "database failure")                                               \
    X(kDiskFailure, -6660, "disk failure")                                                       \
    X(kMemoryFailure, -6659, "memory failure")                                                   \
    X(kNetworkFailure, -6658, "network failure")                                                 \
    X(kConfigurationError, -6657, "configuration error")                                         \
    X(kClientNameError, -6656, "client name error")                                              \
    X(kRequestError, -6655, "request error")                                                     \
    X(kFileOpenFailure, -6654, "file open failure")                                              \
    X(kBadParameter, -6653, "bad parameter")                                                     \
    X(kMountFolderMissing, -6652, "cannot find the mount-point folder")                          \
    X(kFileNotFound, -6651, "file not found")                                                    \
    X(kFolderNotFound, -6650, "folder not found")                                                \
    X(kNotAFolder, -6649, "item was not a folder")                                               \
    X(kCannotResolveShortcut, -6648, "cannot resolve a shortcut")                                \
    X(kCannotOpenOptions, -6647, "cannot open the options file")                                 \
    X(kCannotCreateShortcut, -6646, "cannot create a shortcut")                                  \
    X(kCannotOpenResourceFork, -6645, "cannot open a resource fork")                             \
    X(kFileExists, -6644, "file already exists")                                                 \
    X(kNoMountPointRoot, -6643, "no mount-point root")                                           \
    X(kIllegalMountName, -6642, "illegal mount name")                                            \
    X(kNotWebDAV, -6641, "not a WebDAV resource")                                                \
    X(kResourceMissing, -6640, "resource missing")                                               \
    X(kNoLocalForm, -6638, "a name, path segment or host name that has no form in the local code page") \
    X(kNoRootToSuggest, -6637, "no mount-point root to suggest a mount folder under")                \
    X(kAnswerTooLarge, -6636, "the server's answer is too large to keep")

// The enum is unscoped with a fixed int32_t base, so a code converts without a cast to the int32_t
// that KestrumResultText takes, and its name is reached as kestrum::kBadParameter. An int32_t does
// not convert back by itself, which matters because a result may also be kThunkFailure, a value
// that is no enumerator.
enum KestrumResult : int32_t {
// This X keeps the name and value and drops the text: the row for kDeclined becomes "kDeclined =
// 1,". The values are written out rather than counted, so the order of the rows does not affect
// them.
#define KESTRUM_RESULT_ENUM(name, value, text) name = value,
    // The trailing comma left by the last row is legal in an enumerator list, so the last row
    // needs no special form.
    KESTRUM_RESULTS(KESTRUM_RESULT_ENUM)
#undef KESTRUM_RESULT_ENUM
};

// What a method returns when an exception escaped its operation.
constexpr int32_t kThunkFailure = -1;

// One row of the table. Both pointers refer to string literals, which live as long as the program
// or library that holds them, so nobody frees them and a caller may keep them that long.
struct KestrumResultInfo {
    // A plain int32_t rather than the enum, so it compares directly with a raw result that may be
    // outside the list.
    int32_t code;
    // The enumerator's own spelling, made by the # operator: the second row is {1, "kDeclined",
    // "declined"}.
    const char* name;
    const char* text;
};

// The span views a static array, so it stays valid after the return and copying it copies no rows.
// Rows come in the order of the list, not sorted by code: 23 is followed by -6666.
inline std::span<const KestrumResultInfo> KestrumResults()
{
    // Being constexpr, the table is filled at compile time, so it can be read even while other
    // static objects are still being constructed.
    static constexpr KestrumResultInfo kTable[] = {
#define KESTRUM_RESULT_INFO(name, value, text) {value, #name, text},
        KESTRUM_RESULTS(KESTRUM_RESULT_INFO)
#undef KESTRUM_RESULT_INFO
    };
    // The span takes its length from the array type, so a new row needs no count changed here.
    return kTable;
}

// The meaning of a code, or null for a value outside the table.
inline const char* KestrumResultText(int32_t code)
{
    // A linear search in which the first match wins, so codes must be unique or a later duplicate
    // could never be found. For -6653 it returns "bad parameter".
    for (const KestrumResultInfo& r : KestrumResults())
        if (r.code == code)
            return r.text;
    // Reached for kThunkFailure (-1) and for the unused -6639, among others. A caller has to test
    // for null before it prints or copies the text.
    return nullptr;
}

} // namespace kestrum
