#include "Legacy/FileSystems.h"

#include "Legacy/HostFiles.h"
#include "Legacy/ResultCodes.h"

#include <algorithm>
#include <cstring>

namespace fm {

FsTable& Table()
{
    static FsTable table;
    return table;
}

SpErr Resolve(int16_t fs, FsEntry** entry)
{
    auto& t = Table();
    *entry = nullptr;
    int index;
    if (fs == kFSDesignationA)
        index = t.boundA;
    else if (fs == kFSDesignationB)
        index = t.boundB;
    else if (fs >= 1 && static_cast<size_t>(fs) <= t.entries.size())
        index = fs - 1;
    else
        return kErrUnknownFS;
    if (index < 0 || !t.entries[static_cast<size_t>(index)].inUse)
        return kErrNoProcedure;
    *entry = &t.entries[static_cast<size_t>(index)];
    return kOk;
}

std::string PathOf(const FMFileSpec* s) { return std::string(s->path, strnlen(s->path, sizeof s->path)); }

HandleScope::HandleScope(FMFileSpec* s) : m_spec(s)
{
    if (s->handle)
        return;
    auto r = hostfiles::Open(PathOf(s), (s->flags & kFMWrite) != 0, false);
    if (!r.handle) {
        m_error = MapWindowsError(r.error);
        return;
    }
    uint32_t now = hostfiles::ModificationTime(PathOf(s));
    if ((s->flags & kFMNotHeld) && s->modTime && now > s->modTime) {
        hostfiles::Close(r.handle);
        m_error = kErrFileChanged;
        return;
    }
    s->handle = r.handle;
    m_openedHere = true;
}

HandleScope::~HandleScope()
{
    if (!m_openedHere)
        return;
    hostfiles::Close(m_spec->handle);
    m_spec->handle = 0;
    m_spec->modTime = hostfiles::ModificationTime(PathOf(m_spec));
}

DefaultBuffering* DefaultsOf(int16_t fs)
{
    if (fs == kFSWindows)
        return &Table().windowsDefaults;
    if (fs == kFSDesignationA)
        return &Table().designationADefaults;
    FsEntry* e;
    return Resolve(fs, &e) == kOk ? &e->defaults : nullptr;
}

SpErr RawRead(FMFileSpec* s, uint32_t position, uint32_t count, void* buffer, uint32_t* done)
{
    *done = 0;
    if (IsInstalledFS(s->fileSystem)) {
        FsEntry* e;
        if (SpErr err = Resolve(s->fileSystem, &e))
            return err;
        if (!e->procs.read)
            return kErrNoProcedure;
        SpErr err = e->procs.read(s, position, static_cast<uint16_t>(count), buffer);
        if (!err)
            *done = count;
        return err;
    }
    HandleScope h(s);
    if (h.Error())
        return h.Error();
    uint32_t error = 0;
    int64_t n = hostfiles::ReadAt(s->handle, position, buffer, count, &error);
    if (n < 0)
        return MapWindowsError(error ? error : hostfiles::kErrGeneral);
    *done = static_cast<uint32_t>(n);
    if (n == 0 && count > 0)
        return error ? MapWindowsError(error) : kErrPosition;
    return static_cast<uint32_t>(n) < count ? kErrPosition : kOk;
}

SpErr RawWrite(FMFileSpec* s, uint32_t position, uint32_t count, const void* buffer)
{
    if (IsInstalledFS(s->fileSystem)) {
        FsEntry* e;
        if (SpErr err = Resolve(s->fileSystem, &e))
            return err;
        if (!e->procs.write || !e->procs.getEOF || !e->procs.setEOF)
            return kErrNoProcedure;
        if (uint64_t{position} + count > e->procs.getEOF(s))
            if (SpErr err = e->procs.setEOF(s, position + count))
                return err;
        return e->procs.write(s, position, static_cast<uint16_t>(count), buffer);
    }
    HandleScope h(s);
    if (h.Error())
        return h.Error();
    uint32_t error = 0;
    int64_t n = hostfiles::WriteAt(s->handle, position, buffer, count, &error);
    if (n < 0)
        return MapWindowsError(error);
    return static_cast<uint32_t>(n) < count ? (error ? MapWindowsError(error) : kErrPosition) : kOk;
}

SpErr RawEOF(FMFileSpec* s, uint32_t* size)
{
    *size = 0;
    if (IsInstalledFS(s->fileSystem)) {
        FsEntry* e;
        if (SpErr err = Resolve(s->fileSystem, &e))
            return err;
        if (!e->procs.getEOF)
            return kErrNoProcedure;
        *size = e->procs.getEOF(s);
        return kOk;
    }
    HandleScope h(s);
    if (h.Error())
        return h.Error();
    int64_t n = hostfiles::Size(s->handle);
    if (n < 0)
        return kErrSystem;
    *size = static_cast<uint32_t>(std::min<int64_t>(n, UINT32_MAX));
    return kOk;
}

} // namespace fm
