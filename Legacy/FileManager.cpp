// File manager: naming, opening and managing files of every file system
// (FileSystems.cpp), with the buffering of FileBuffering.cpp in between.
// Callers use the library from one thread, as the records it works on are
// theirs.
#include "Legacy/FileManager.h"
#include "Legacy/FileBuffering.h"
#include "Legacy/FileSystems.h"
#include "Legacy/HostFiles.h"
#include "Legacy/LockedBlock.h"
#include "Legacy/MemoryHandles.h"
#include "Legacy/ResultCodes.h"

#include "Platform/Win32/NotSupported.h"

#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using fm::FsEntry;
using fm::HandleScope;
using fm::IsInstalledFS;
using fm::PathOf;
using fm::Resolve;
using fm::Table;
using fm::UsesPath;

// Refuses a path that leaves no room for the terminator and then keeps the old one. The whole
// field is cleared, so no remains of a longer path follow the new one.
bool StorePath(FMFileSpec* s, const std::string& path)
{
    if (path.size() >= sizeof s->path)
        return false;
    std::memset(s->path, 0, sizeof s->path);
    std::memcpy(s->path, path.data(), path.size());
    return true;
}

// Uses at most three characters of the tag, which may fill its field without a terminator.
std::string TagPrefix(const FMFileSpec* s) { return std::string(s->tag, strnlen(s->tag, 3)); }

const char* LastSeparator(const char* path)
{
    const char* last = nullptr;
    for (const char* p = path; *p; ++p)
        if (hostfiles::IsSeparator(*p))
            last = p;
    return last;
}

// The caller sets kFMWrite beforehand, as the access asked for is taken from the flags. With
// kFMNotHeld the handle only proves that the file opens; it is closed at once and the modification
// time is kept instead.
SpErr OpenWindowsFile(FMFileSpec* s, bool create)
{
    auto r = hostfiles::Open(PathOf(s), (s->flags & kFMWrite) != 0, create);
    if (!r.handle)
        return create ? kErrCreate : kErrOpen;
    if (s->flags & kFMNotHeld) {
        hostfiles::Close(r.handle);
        s->modTime = hostfiles::ModificationTime(PathOf(s));
    } else {
        s->handle = r.handle;
    }
    return kOk;
}

// The end of file seen through the buffering, without moving the position.
SpErr EndOf(FMFileSpec* s, uint32_t* size)
{
    if (fmbuf::BufferedEnd(s, size))
        return kOk;
    return fm::RawEOF(s, size);
}

// Mode 1 means writing, 300 shared writing, and any other value reading. The old bits are cleared
// first, so a record opened again does not keep its earlier access.
void SetModeFlags(FMFileSpec* s, int16_t mode)
{
    s->flags = static_cast<uint16_t>(s->flags & ~(kFMWrite | kFMShared));
    if (mode == 1 || mode == 300)
        s->flags |= kFMWrite;
    if (mode == 300)
        s->flags |= kFMShared;
}

} // namespace

// ---- Naming and records

SPOOLDEN_API SpErr FMWInitFS(FMFileSpec* s, const char* path, const char* tag)
{
    if (!s)
        return kErrNoFile;
    // The record is wiped without looking at it, so one that is still open would lose its handle
    // and its buffer slot.
    std::memset(s, 0, sizeof *s);
    if (tag)
        std::memcpy(s->tag, tag, strnlen(tag, sizeof s->tag));
    if (!path || !*path) {
        s->flags |= kFMUnnamed;
        return kOk;
    }
    // A bare drive such as "C:" names no file. It is stored as given and marked unnamed instead of
    // being expanded to a full path.
    bool driveOnly = std::strlen(path) == 2 && path[1] == ':';
    if (driveOnly)
        s->flags |= kFMUnnamed;
    if (!StorePath(s, driveOnly ? std::string(path) : hostfiles::FullPath(path)))
        return MapWindowsError(206); // ERROR_FILENAME_EXCED_RANGE
    return kOk;
}

SPOOLDEN_API SpErr FMCreateSpec(FMFileSpec* s, int16_t fs, const char* tag, const char* name, ...)
{
    if (!s)
        return kErrNoFile;
    if (fs == kFSWindows)
        return FMWInitFS(s, name, tag);
    FsEntry* e;
    if (SpErr err = Resolve(fs, &e))
        return err;
    // Clears only the common part; the fields from kFSFieldsOffset on are left to makeSpec.
    std::memset(s, 0, kFSFieldsOffset);
    s->fileSystem = fs;
    if (tag)
        std::memcpy(s->tag, tag, strnlen(tag, sizeof s->tag));
    if (name && *name)
        std::memcpy(s->path, name, strnlen(name, kFSNameLimit));
    else
        s->flags |= kFMUnnamed;
    if (!e->procs.makeSpec)
        return kErrNoProcedure;
    // The extra arguments are passed on unread, since only the file system's makeSpec knows their
    // number and types.
    va_list extra;
    va_start(extra, name);
    SpErr err = e->procs.makeSpec(s, &extra);
    va_end(extra);
    return err;
}

// The identifier goes both ways. One of the two designations on entry binds the new entry to it;
// any other value is replaced by the entry's index plus one.
SPOOLDEN_API SpErr FMInstall(const FMProcs* procs, int16_t* identifier)
{
    if (!procs || !identifier)
        return kErrNoMemory;
    auto& t = Table();
    auto free = std::find_if(t.entries.begin(), t.entries.end(), [](const FsEntry& e) { return !e.inUse; });
    if (free == t.entries.end()) {
        // Identifiers are 16-bit and one above the index, so the last possible entry has index
        // 32766 and identifier 32767.
        if (t.entries.size() >= 32767)
            return kErrNoMemory;
        // Growing the vector may move the entries, so an FsEntry pointer from Resolve must not be
        // kept across an installation.
        t.entries.emplace_back();
        free = t.entries.end() - 1;
    }
    *free = FsEntry{*procs, 1, {}};
    int index = static_cast<int>(free - t.entries.begin());
    if (*identifier == kFSDesignationA)
        t.boundA = index;
    else if (*identifier == kFSDesignationB)
        t.boundB = index;
    else
        *identifier = static_cast<int16_t>(index + 1);
    return kOk;
}

SPOOLDEN_API SpErr FMUninstall(int16_t identifier)
{
    FsEntry* e;
    SpErr err = Resolve(identifier, &e);
    // Other errors from Resolve do not stop the removal; a designation is unbound below even when
    // no entry was found.
    if (err == kErrUnknownFS)
        return err;
    auto& t = Table();
    if (e) {
        int index = static_cast<int>(e - t.entries.data());
        *e = FsEntry{};
        if (t.boundA == index)
            t.boundA = -1;
        if (t.boundB == index)
            t.boundB = -1;
    }
    if (identifier == kFSDesignationA)
        t.boundA = -1;
    if (identifier == kFSDesignationB)
        t.boundB = -1;
    // Only free entries at the end are removed. One in the middle stays, because the identifiers
    // of those after it are built from their index.
    while (!t.entries.empty() && !t.entries.back().inUse)
        t.entries.pop_back();
    if (t.entries.empty())
        t.entries.shrink_to_fit();
    return kOk;
}

SPOOLDEN_API SpErr FMCreateTempName(FMFileSpec* s)
{
    // Works only on records marked unnamed, so a real path is not overwritten by a temporary one.
    if (!s || !(s->flags & kFMUnnamed))
        return kErrSystem;
    std::string folder;
    // A path with a separator says where the file should go, and its folder is kept with the
    // separator. Without one, as with a bare "C:", the temporary folder is used.
    if (const char* sep = LastSeparator(s->path)) {
        folder.assign(s->path, static_cast<size_t>(sep - s->path + 1));
    } else {
        folder = hostfiles::TempFolder();
        if (folder.empty() || folder.size() >= 260)
            return kErrNoTempFolder;
    }
    std::string name = hostfiles::TempFileName(folder, TagPrefix(s));
    // The program's own folder is the second choice when no name can be had in the first.
    if (name.empty())
        name = hostfiles::TempFileName(hostfiles::ProgramFolder(), TagPrefix(s));
    if (name.empty() || !StorePath(s, name))
        return kErrCreate;
    return kOk;
}

SPOOLDEN_API void FileSpec5to6(const void* oldSpec, FMFileSpec* newSpec)
{
    if (!oldSpec || !newSpec)
        return;
    std::memset(newSpec, 0, sizeof *newSpec);
    // The two layouts share their first 142 bytes; whatever follows in the new record stays zero.
    std::memcpy(newSpec, oldSpec, 142);
}

// Fills a caller's record of 136 bytes: flags at 0, tag at 2 and path at 8. Only three flag bits
// carry over, and a path longer than 127 characters is cut so that the last byte stays its
// terminator. The result points to the path inside that record.
SPOOLDEN_API char* FMNewToOld(const FMFileSpec* s, void* oldSpec)
{
    if (!s || !oldSpec)
        return nullptr;
    auto* old = static_cast<uint8_t*>(oldSpec);
    std::memset(old, 0, 136);
    uint16_t flags = s->flags & (kFMNotHeld | kFMWrite | kFMUnnamed);
    std::memcpy(old, &flags, 2);
    std::memcpy(old + 2, s->tag, 4);
    std::memcpy(old + 8, s->path, strnlen(s->path, 127));
    return reinterpret_cast<char*>(old + 8);
}

// Returns a pointer into path, not a copy. Without a separator a drive prefix is still skipped, so
// "C:notes.txt" gives "notes.txt".
SPOOLDEN_API const char* FMLocateName(const char* path)
{
    if (!path)
        return nullptr;
    if (const char* sep = LastSeparator(path))
        return sep + 1;
    if (path[0] && path[1] == ':')
        return path + 2;
    return path;
}

SPOOLDEN_API const char* FMLocateExt(const char* path)
{
    const char* name = FMLocateName(path);
    if (!name)
        return nullptr;
    // Searching only the name keeps a dot in a folder from counting. "a.tar.gz" gives "gz", and
    // "a." gives an empty string, not null.
    const char* dot = std::strrchr(name, '.');
    return dot ? dot + 1 : nullptr;
}

// The extension may be given with or without its dot and in either case. A name without a dot
// matches nothing, not even an empty extension.
SPOOLDEN_API int16_t FMFileHasExt(const char* path, const char* extension)
{
    const char* ext = FMLocateExt(path);
    if (!ext || !extension)
        return 0;
    if (*extension == '.')
        ++extension;
    return strcasecmp(ext, extension) == 0 ? 1 : 0;
}

// Keeps the final separator, so that a name can be appended directly. "C:notes.txt" gives "C:",
// and a path with neither separator nor drive gives an empty string.
SPOOLDEN_API char* FMExtractDirectory(const char* path, char* out)
{
    if (!out)
        return out;
    out[0] = '\0';
    if (!path)
        return out;
    size_t n = 0;
    if (const char* sep = LastSeparator(path))
        n = static_cast<size_t>(sep - path + 1);
    else if (path[0] && path[1] == ':')
        n = 2;
    // The caller's buffer must hold 260 characters; a longer folder is cut to fit.
    n = std::min<size_t>(n, 259);
    std::memcpy(out, path, n);
    out[n] = '\0';
    return out;
}

// On success the caller owns the new global block and has to free it; on failure out is not
// written. With folderOnly, a path without a separator gives an empty string.
SPOOLDEN_API SpErr FMFullName(const FMFileSpec* s, int16_t folderOnly, HGLOBAL32* out)
{
    if (!s || !out)
        return kErrNoFile;
    std::string path = PathOf(s);
    if (folderOnly) {
        const char* sep = LastSeparator(path.c_str());
        path.resize(sep ? static_cast<size_t>(sep - path.c_str() + 1) : 0);
    }
    HGLOBAL32 h = win32::GlobalAlloc(win32::GMEM_MOVEABLE, path.size() + 1);
    if (!h)
        return kErrNoMemory;
    LockedBlock b(h);
    if (!b) {
        win32::GlobalFree(h);
        return kErrLock;
    }
    std::memcpy(b.As<char>(), path.c_str(), path.size() + 1);
    *out = h;
    return kOk;
}

SPOOLDEN_API void FMGetRootPathName(const char* path, char* out, int32_t size)
{
    // The smallest useful result, "C:\" with its terminator, takes 4 characters; with less room
    // the buffer is not touched.
    if (!out || size < 4)
        return;
    out[0] = '\0';
    if (!path)
        return;
    size_t n = 0;
    if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\') {
        n = 3;
    } else if (path[0] == '\\' && path[1] == '\\') {
        const char* server = std::strchr(path + 2, '\\');
        const char* share = server ? std::strchr(server + 1, '\\') : nullptr;
        // A share root needs a server, a share name that is not empty and a backslash after it.
        // "\\srv\pub\docs" gives the ten characters "\\srv\pub\", while "\\srv\pub" alone gives an
        // empty string.
        if (server && share && server[1] != '\\')
            n = static_cast<size_t>(share - path + 1);
        // A root that does not fit with its terminator is dropped whole, because a cut one would
        // name another place.
        if (n + 1 > static_cast<size_t>(size))
            n = 0;
    }
    std::memcpy(out, path, n);
    out[n] = '\0';
}

SPOOLDEN_API int16_t FMSameFile(FMFileSpec* a, FMFileSpec* b)
{
    if (!a || !b || a->fileSystem != b->fileSystem)
        return 0;
    // An installed file system compares its own records. If it cannot be resolved or has no such
    // procedure, the files count as different.
    if (IsInstalledFS(a->fileSystem)) {
        FsEntry* e;
        if (Resolve(a->fileSystem, &e) || !e->procs.sameFile)
            return 0;
        return e->procs.sameFile(a, b) ? 1 : 0;
    }
    // Short (8.3) paths are the full paths on this platform.
    std::string pa = hostfiles::FullPath(PathOf(a)), pb = hostfiles::FullPath(PathOf(b));
    return strcasecmp(pa.c_str(), pb.c_str()) == 0 ? 1 : 0;
}

SPOOLDEN_API int16_t FMFileExists(const FMFileSpec* s, SpErr* error)
{
    // Stands as the reason when there is no record or no path to ask about.
    uint32_t why = hostfiles::kErrFileNotFound;
    bool exists = s && s->path[0] && hostfiles::Exists(PathOf(s), &why);
    if (error)
        *error = exists ? kOk : MapWindowsError(why);
    return exists ? 1 : 0;
}

// ---- Opening and closing

SPOOLDEN_API SpErr FMOpen(FMFileSpec* s, int16_t mode)
{
    if (!s)
        return kErrNoFile;
    s->position = 0;
    s->flags &= static_cast<uint16_t>(~kFMOpen);
    // Must come before the open, which reads kFMWrite from the flags.
    SetModeFlags(s, mode);
    SpErr err;
    if (IsInstalledFS(s->fileSystem)) {
        FsEntry* e;
        if ((err = Resolve(s->fileSystem, &e)))
            return err;
        if (!e->procs.open)
            return kErrNoProcedure;
        err = e->procs.open(s, mode);
    } else {
        err = OpenWindowsFile(s, false);
    }
    if (err)
        return err;
    // FMCheckAccess and Attach both look at this bit, so it is set before either is called.
    s->flags |= kFMOpen;
    if (s->flags & kFMWrite) {
        // When the check fails, the record is closed again and gets no buffers.
        if ((err = FMCheckAccess(nullptr, s))) {
            FMClose(s);
            return err;
        }
    }
    // Opening succeeds even if no buffering can be set up; transfers then go straight to the file.
    fmbuf::Attach(s, nullptr);
    return kOk;
}

SPOOLDEN_API SpErr FMOpenCreate(FMFileSpec* s)
{
    if (!s)
        return kErrNoFile;
    s->position = 0;
    s->flags &= static_cast<uint16_t>(~(kFMOpen | kFMShared));
    // A created file is always opened for writing and not shared, whatever the record said before.
    s->flags |= kFMWrite;
    SpErr err;
    if (IsInstalledFS(s->fileSystem)) {
        FsEntry* e;
        if ((err = Resolve(s->fileSystem, &e)))
            return err;
        if (!e->procs.create)
            return kErrNoProcedure;
        err = e->procs.create(s);
    } else {
        // An unnamed file gets its name here, in the temporary folder, and the record's path holds
        // it afterwards.
        if (s->flags & kFMUnnamed) {
            std::string folder = hostfiles::TempFolder();
            if (folder.empty() || folder.size() >= 260)
                return kErrNoTempFolder;
            std::string name = hostfiles::TempFileName(folder, TagPrefix(s));
            if (name.empty() || !StorePath(s, name))
                return kErrCreate;
        }
        err = OpenWindowsFile(s, true);
    }
    if (err)
        return err;
    s->flags |= kFMOpen;
    fmbuf::Attach(s, nullptr);
    return kOk;
}

SPOOLDEN_API FMFileSpec* FMClose(FMFileSpec* s)
{
    if (!s)
        return s;
    if (s->flags & kFMOpen) {
        // Unwritten data needs an open file, so the buffers are released before the handle or the
        // file system's close. The open bit is also cleared only at the end for this reason.
        fmbuf::Release(s);
        if (IsInstalledFS(s->fileSystem)) {
            FsEntry* e;
            if (!Resolve(s->fileSystem, &e) && e->procs.close)
                e->procs.close(s);
        } else {
            if (s->handle)
                hostfiles::Close(s->handle);
            s->handle = 0;
            // Closing may have changed the file's time, so the record takes it again.
            if (s->flags & kFMNotHeld)
                s->modTime = hostfiles::ModificationTime(PathOf(s));
        }
    }
    // For a record that was not open, clearing these bits is all that happens.
    s->flags &= static_cast<uint16_t>(~(kFMOpen | kFMBit5));
    return s;
}

SPOOLDEN_API SpErr FMDelete(FMFileSpec* s)
{
    if (!s)
        return kErrNoFile;
    // Closing first gives up the handle and the buffer slot, which would otherwise outlive the
    // file.
    if (s->flags & kFMOpen)
        FMClose(s);
    if (IsInstalledFS(s->fileSystem)) {
        FsEntry* e;
        if (SpErr err = Resolve(s->fileSystem, &e))
            return err;
        if (e->procs.remove)
            e->procs.remove(s);
        s->flags &= static_cast<uint16_t>(~(kFMOpen | kFMBit5));
        return kOk;
    }
    return MapWindowsError(hostfiles::Delete(PathOf(s)));
}

SPOOLDEN_API SpErr FMRename(FMFileSpec* s, FMFileSpec* target)
{
    if (!s || !target)
        return kErrNoFile;
    // Both files are written out before anything changes, so a write error ends the call with
    // names and files as they were.
    for (FMFileSpec* f : {s, target})
        if (f->flags & kFMOpen)
            if (SpErr err = fmbuf::Flush(f, 3))
                return err;
    // Without a path there is no file to move, and only the name in the record changes.
    if (!UsesPath(s->fileSystem)) {
        std::memset(s->path, 0, kFSNameLimit + 1);
        std::memcpy(s->path, target->path, strnlen(target->path, kFSNameLimit));
        return kOk;
    }
    // Taken before FMClose clears the open bit; the mode is rebuilt from the flags so that FMOpen
    // at the end restores the same access.
    bool wasOpen = (s->flags & kFMOpen) != 0;
    int16_t mode = (s->flags & kFMWrite) ? ((s->flags & kFMShared) ? 300 : 1) : 0;
    FMClose(s);
    FMClose(target);
    std::string to = PathOf(target);
    // An existing target would stand in the way of the move. Paths that differ only in case may be
    // the same file, as in a rename of "a.txt" to "A.TXT", and deleting that would lose the
    // source.
    if (strcasecmp(hostfiles::FullPath(PathOf(s)).c_str(), hostfiles::FullPath(to).c_str()) != 0)
        hostfiles::Delete(to);
    // If the move fails, both files stay closed.
    if (uint32_t err = hostfiles::Move(PathOf(s), to))
        return MapWindowsError(err);
    StorePath(s, to);
    s->flags &= static_cast<uint16_t>(~kFMUnnamed);
    return wasOpen ? FMOpen(s, mode) : kOk;
}

SPOOLDEN_API SpErr FMCheckAccess(const void*, FMFileSpec* s)
{
    if (!s)
        return kErrNoFile;
    // Only a Windows file held open for writing can be checked this way; everything else passes.
    if (s->fileSystem != kFSWindows || !(s->flags & kFMOpen) || !(s->flags & kFMWrite) || (s->flags & kFMNotHeld) ||
        !s->handle)
        return kOk;
    // Reopening proves the file can still be reached for writing.
    if (!hostfiles::Close(s->handle)) {
        // Each failure leaves handle 0 and the open bit cleared, so that a later FMClose does not
        // close the old handle again.
        s->handle = 0;
        s->flags &= static_cast<uint16_t>(~kFMOpen);
        return kErrCloseCheck;
    }
    s->handle = 0;
    auto r = hostfiles::Open(PathOf(s), true, false);
    if (!r.handle) {
        s->flags &= static_cast<uint16_t>(~kFMOpen);
        return MapWindowsError(r.error);
    }
    s->handle = r.handle;
    return kOk;
}

// ---- Transfers and positions

SPOOLDEN_API SpErr FMRead(FMFileSpec* s, uint32_t position, uint16_t count, void* buffer)
{
    if (!s || (!buffer && count))
        return kErrNoFile;
    bool handled = false;
    SpErr err = fmbuf::Read(s, position, count, buffer, &handled);
    if (handled)
        return err;
    // The buffers declined the request, for instance because it was too large, but unwritten data
    // may lie in its range and has to reach the file first.
    if ((err = fmbuf::Flush(s, 1)))
        return err;
    uint32_t done = 0;
    err = fm::RawRead(s, position, count, buffer, &done);
    // A read that failed partway still moves the position past what arrived; one that delivered
    // nothing leaves it alone.
    if (!err || done)
        s->position = position + done;
    return err;
}

SPOOLDEN_API SpErr FMWrite(FMFileSpec* s, uint32_t position, uint16_t count, const void* buffer)
{
    if (!s || (!buffer && count))
        return kErrNoFile;
    bool handled = false;
    SpErr err = fmbuf::Write(s, position, count, buffer, &handled);
    if (handled)
        return err;
    // Reached when the file has no write buffer or is not open for writing; in the latter case the
    // file itself gives the error.
    if ((err = fm::RawWrite(s, position, count, buffer)))
        return err;
    s->position = position + count;
    return kOk;
}

SPOOLDEN_API SpErr FMSeqRead(FMFileSpec* s, uint16_t count, void* buffer, uint16_t* countRead)
{
    if (countRead)
        *countRead = 0;
    if (!s)
        return kErrNoFile;
    uint32_t end = 0;
    if (SpErr err = EndOf(s, &end))
        return err;
    if (s->position >= end)
        return kErrEndOfFile;
    // A request across the end is shortened and succeeds. With the end at 1000 and the position at
    // 900, asking for 500 bytes delivers 100, and the next call returns kErrEndOfFile.
    auto n = static_cast<uint16_t>(std::min<uint32_t>(count, end - s->position));
    SpErr err = FMRead(s, s->position, n, buffer);
    if (!err && countRead)
        *countRead = n;
    return err;
}

// Writes at the current position, which FMWrite moves on. The count reported is either all or 0.
SPOOLDEN_API SpErr FMSeqWrite(FMFileSpec* s, uint16_t count, const void* buffer, uint16_t* countWritten)
{
    if (countWritten)
        *countWritten = 0;
    if (!s)
        return kErrNoFile;
    SpErr err = FMWrite(s, s->position, count, buffer);
    if (!err && countWritten)
        *countWritten = count;
    return err;
}

SPOOLDEN_API SpErr FMSeek(FMFileSpec* s, uint32_t position)
{
    if (!s)
        return kErrNoFile;
    uint32_t end = 0;
    if (SpErr err = EndOf(s, &end))
        return err;
    // The end itself is allowed, so that writing can continue there.
    if (position > end)
        return kErrPosition;
    s->position = position;
    return kOk;
}

SPOOLDEN_API uint32_t FMTell(const FMFileSpec* s) { return s ? s->position : 0; }

// Moves the position to the end as well; EndOf is the way to ask without that. An answer of 0
// means an empty file or an error.
SPOOLDEN_API uint32_t FMGetEOF(FMFileSpec* s)
{
    uint32_t end = 0;
    if (!s || EndOf(s, &end))
        return 0;
    s->position = end;
    return end;
}

SPOOLDEN_API SpErr FMSetEOF(FMFileSpec* s, uint32_t size)
{
    if (!s)
        return kErrNoFile;
    uint32_t current = 0;
    if (SpErr err = EndOf(s, &current))
        return err;
    // Must run while the file still has its old end, so that buffered data beyond the new one is
    // written before the cut.
    if (SpErr err = fmbuf::BeforeSetEOF(s, size, current))
        return err;
    if (IsInstalledFS(s->fileSystem)) {
        FsEntry* e;
        if (SpErr err = Resolve(s->fileSystem, &e))
            return err;
        if (!e->procs.setEOF)
            return kErrNoProcedure;
        if (SpErr err = e->procs.setEOF(s, size))
            return err;
    } else {
        HandleScope h(s);
        if (h.Error())
            return h.Error();
        // Asks for the size afresh, since the step above may have lengthened the file.
        int64_t raw = hostfiles::Size(s->handle);
        if (raw < 0)
            return kErrSystem;
        if (static_cast<uint64_t>(raw) < size) {
            const char blank = ' ';
            uint32_t error = 0;
            // One blank at the last position lengthens the file. size is at least 1 here because
            // it exceeds a size that is not negative.
            if (hostfiles::WriteAt(s->handle, size - 1, &blank, 1, &error) != 1)
                return MapWindowsError(error);
        } else if (static_cast<uint64_t>(raw) > size) {
            if (uint32_t error = hostfiles::Truncate(s->handle, size))
                return MapWindowsError(error);
        }
    }
    s->position = size;
    return kOk;
}

SPOOLDEN_API SpErr FMFlush(FMFileSpec* s)
{
    if (!s)
        return kErrNoFile;
    // Request 3 writes out and also drops the read buffers, so later reads come from the file.
    SpErr bufErr = fmbuf::Flush(s, 3);
    SpErr err = kOk;
    if (IsInstalledFS(s->fileSystem)) {
        FsEntry* e;
        if ((err = Resolve(s->fileSystem, &e)) == kOk)
            err = e->procs.flush ? e->procs.flush(s) : kErrNoProcedure;
    } else if (s->handle) {
        // A Windows file is flushed by closing it and opening it again with the same access. A
        // file with kFMNotHeld stays closed.
        hostfiles::Close(s->handle);
        s->handle = 0;
        if (!(s->flags & kFMNotHeld)) {
            auto r = hostfiles::Open(PathOf(s), (s->flags & kFMWrite) != 0, false);
            s->handle = r.handle;
            err = MapWindowsError(r.error);
        }
    }
    // A failed write-out takes precedence, as it is the earlier error.
    return bufErr ? bufErr : err;
}

// The space taken on disk: the size in the file, without unwritten data, rounded up to whole
// clusters. Installed file systems report their own size without rounding.
SPOOLDEN_API uint32_t FMGetPhysSize(FMFileSpec* s)
{
    if (!s)
        return 0;
    if (IsInstalledFS(s->fileSystem)) {
        FsEntry* e;
        if (Resolve(s->fileSystem, &e) || !e->procs.getEOF)
            return 0;
        if (s->flags & kFMOpen)
            return e->procs.getEOF(s);
        // A file that is not open is opened for reading just for the question, through the
        // procedures directly, so that no buffering is attached.
        if (!e->procs.open || e->procs.open(s, 0))
            return 0;
        uint32_t size = e->procs.getEOF(s);
        if (e->procs.close)
            e->procs.close(s);
        return size;
    }
    uint32_t size = 0;
    if (fm::RawEOF(s, &size) || size == 0)
        return 0;
    uint32_t spc = 0, bps = 0, freeC = 0, total = 0;
    if (!FMGetDiskFreeSpace(s->path, &spc, &bps, &freeC, &total))
        return size;
    uint64_t cluster = uint64_t{spc} * bps;
    if (cluster == 0)
        return size;
    // With 8 sectors of 512 bytes a cluster is 4096, and a size of 5000 becomes 8192. The sum is
    // done in 64 bits, as it could pass the 32-bit range near the top, and the result is capped
    // there.
    uint64_t rounded = (size + cluster - 1) / cluster * cluster;
    return static_cast<uint32_t>(std::min<uint64_t>(rounded, UINT32_MAX));
}

SPOOLDEN_API SpErr FMCopy(FMFileSpec* source, FMFileSpec* target) { return FMCopyEx(source, target, nullptr, 0); }

SPOOLDEN_API SpErr FMCopyEx(FMFileSpec* source, FMFileSpec* target, FMProgressProc progress, int32_t userValue)
{
    if (!source || !target)
        return kErrNoFile;
    // The copy loop reads and writes below the buffering, so both files must have their data
    // written out and their read buffers dropped first.
    for (FMFileSpec* f : {source, target})
        if (f->flags & kFMOpen)
            if (SpErr err = fmbuf::Flush(f, 3))
                return err;
    // Checked before the target is created, so a missing source leaves no empty file behind.
    if (source->fileSystem == kFSWindows && !FMFileExists(source, nullptr))
        return kErrCopySourceMissing;
    if (FMSameFile(source, target))
        return kErrCopyOntoItself;

    // Remember which files were opened here, because only those are closed again on success.
    bool createdTarget = false, openedSource = false;
    SpErr err = kOk;
    if (!(target->flags & kFMOpen)) {
        if ((err = FMOpenCreate(target)))
            return err;
        createdTarget = true;
    }
    if (!(source->flags & kFMOpen)) {
        if ((err = FMOpen(source, 0))) {
            FMDelete(target);
            return err;
        }
        openedSource = true;
    }
    uint32_t time = 0;
    if (source->fileSystem == kFSWindows)
        FMTime(source, &time);
    else
        FMSysTime(&time);

    uint32_t length = FMGetEOF(source);
    if (length) {
        // Giving the target its full length first shows a lack of space before any data is copied,
        // and cuts off the rest of a longer target.
        err = FMSetEOF(target, length);
        uint32_t blockSize = 0;
        HGLOBAL32 block = err ? 0 : MMAllocLargest(&blockSize);
        if (!err && !block)
            err = kErrNoMemory;
        if (!err) {
            LockedBlock b(block);
            if (!b)
                err = kErrLock;
            // A progress procedure that returns 0 cancels the copy, which ends as kErrSystem;
            // without one the copy always goes on.
            auto report = [&](uint32_t done) { return !progress || progress(userValue, length, done) != 0; };
            if (!err && !report(0))
                err = kErrSystem;
            // With 100000 bytes and a block of 65536, the passes copy 65536 and then 34464.
            // Progress hears 0, 65536, 100000 and then 100000 once more from the final report.
            for (uint32_t done = 0; !err && done < length;) {
                uint32_t n = std::min(blockSize, length - done), got = 0;
                err = fm::RawRead(source, done, n, b.As<uint8_t>(), &got);
                if (!err)
                    err = fm::RawWrite(target, done, n, b.As<uint8_t>());
                done += n;
                if (!err && !report(done))
                    err = kErrSystem;
            }
            if (!err && !report(length))
                err = kErrSystem;
        }
        if (block)
            win32::GlobalFree(block);
        // The loop wrote past the target's buffering, so any read buffers it has are stale.
        fmbuf::Flush(target, 2);
    }
    if (openedSource)
        FMClose(source);
    if (err) {
        // After any error the target is deleted, even one that was already open when the call
        // began.
        FMDelete(target);
        return err;
    }
    FMISetTime(target, time);
    if (createdTarget)
        FMClose(target);
    return kOk;
}

// ---- Times and disks

SPOOLDEN_API SpErr FMTime(const FMFileSpec* s, uint32_t* time)
{
    if (time)
        *time = 0;
    if (!s)
        return kErrNoFile;
    // Files without a path have no time to ask for; they succeed with 0, which FMISetTime takes as
    // nothing to do.
    if (!UsesPath(s->fileSystem))
        return kOk;
    if (!s->path[0])
        return 2;
    // A time of 0 means that none could be read and gives the same answer, 2, as an empty path.
    uint32_t t = hostfiles::ModificationTime(PathOf(s));
    if (!t)
        return 2;
    if (time)
        *time = t;
    return kOk;
}

SPOOLDEN_API SpErr FMISetTime(FMFileSpec* s, uint32_t time)
{
    if (!s)
        return kErrNoFile;
    if (time == 0)
        return kOk;
    if (s->fileSystem == kFSWindows)
        return hostfiles::SetModificationTime(PathOf(s), time) ? kErrSystem : kOk;
    if (s->fileSystem == kFSDesignationB)
        return win32::StgSetTimes(s->path, nullptr, nullptr, nullptr) < 0 ? kErrSystem : kOk;
    return kOk;
}

SPOOLDEN_API void FMSysTime(uint32_t* time)
{
    if (time)
        *time = hostfiles::CurrentDosTime();
}

// Returns 1 with the four numbers, each of which may be left out by passing null, or 0 with none
// of them written.
SPOOLDEN_API int16_t FMGetDiskFreeSpace(const char* path, uint32_t* sectorsPerCluster, uint32_t* bytesPerSector,
                                        uint32_t* freeClusters, uint32_t* totalClusters)
{
    hostfiles::DiskSpace d;
    std::string p = path ? path : "";
    if (!hostfiles::DiskFreeSpace(p, &d)) {
        // A share that cannot be asked directly would be mapped to a drive
        // letter first; drive mappings do not exist here.
        win32::WNetAddConnectionA(path, nullptr, "a:");
        return 0;
    }
    if (sectorsPerCluster)
        *sectorsPerCluster = d.sectorsPerCluster;
    if (bytesPerSector)
        *bytesPerSector = d.bytesPerSector;
    if (freeClusters)
        *freeClusters = d.freeClusters;
    if (totalClusters)
        *totalClusters = d.totalClusters;
    return 1;
}
