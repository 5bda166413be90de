// The table of file systems (Windows files and the installed ones) and the
// unbuffered transfers to a file of any of them. Both the file manager and
// its buffering stand on these; neither calls into the other's internals.
#pragma once

#include "Legacy/FileSpec.h"
#include "Legacy/ResultCodes.h"

#include <string>
#include <vector>

namespace fm {

struct DefaultBuffering { // 22 bytes in a file system's entry
    uint32_t writeAllowed;
    uint32_t readAllowed;
    FMBufParms parms;
};

struct FsEntry { // one 70-byte entry of the table
    FMProcs procs{};
    uint32_t inUse = 0;
    DefaultBuffering defaults{};
};

struct FsTable {
    std::vector<FsEntry> entries;
    int boundA = -1; // index bound to -99
    int boundB = -1; // index bound to -98
    DefaultBuffering windowsDefaults{1, 1, {}};
    DefaultBuffering designationADefaults{};
};

FsTable& Table();
inline bool IsInstalledFS(int16_t fs) { return fs != kFSWindows; }
inline bool UsesPath(int16_t fs) { return fs == kFSWindows || fs == kFSDesignationB; }
// 16409 for an identifier outside the table, 16408 for a free entry.
SpErr Resolve(int16_t fs, FsEntry** entry);

std::string PathOf(const FMFileSpec* rec);

// A Windows file's descriptor for one access: held, or opened for it.
class HandleScope {
public:
    explicit HandleScope(FMFileSpec* rec);
    ~HandleScope();
    HandleScope(const HandleScope&) = delete;
    HandleScope& operator=(const HandleScope&) = delete;
    [[nodiscard]] SpErr Error() const { return m_error; }

private:
    FMFileSpec* m_spec;
    SpErr m_error = kOk;
    bool m_openedHere = false;
};

// The default record of the file's system, or null.
DefaultBuffering* DefaultsOf(int16_t fileSystem);
// Unbuffered transfers: *done is what moved.
SpErr RawRead(FMFileSpec* rec, uint32_t position, uint32_t count, void* buffer, uint32_t* done);
SpErr RawWrite(FMFileSpec* rec, uint32_t position, uint32_t count, const void* buffer);
SpErr RawEOF(FMFileSpec* rec, uint32_t* size);

} // namespace fm
