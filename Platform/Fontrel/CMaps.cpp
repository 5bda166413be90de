/*
 * Keeps CMap sets, loaded CMaps and converters as objects behind handles in one process-wide
 * registry, and turns text between bytes and UTF-16 through Win32 code pages. A name is resolved
 * through an open set to an entry of a constant table, and from then on its code page does the
 * work. Loaded CMaps and converters point straight at that table, so they keep working after the
 * set is closed or the name is hidden.
 */
#include "Platform/Fontrel/CMaps.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/HandleTable.h"

#include <memory>
#include <mutex>
#include <set>

namespace fontrel {

namespace {

struct CMapInfo {
    std::string_view name;
    uint32_t codePage;
};

// The byte CMaps and, for the way back, the Unicode CMaps of the same
// character collections.
constexpr CMapInfo kCMaps[] = {
    {"90msp-RKSJ-H", 932},
    {"UniJIS-UCS2-H", 932},
    {"B5-H", 950},
    {"UniCNS-UCS2-H", 950},
};

struct CMapSet {};
struct LoadedCMap {
    const CMapInfo* info;
};
struct Converter {
    std::mutex mutex;
    const CMapInfo* attached = nullptr;
};

// The mutex guards the hidden names; the handle table is reached without it. The std::less<>
// comparator lets a string_view be looked up without building a string.
struct Registry {
    std::mutex mutex;
    std::set<std::string, std::less<>> hidden;
    win32::HandleTable handles;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// The CMap of that name in an open set, or null.
const CMapInfo* Find(CMapSetHandle set, std::string_view name)
{
    Registry& r = TheRegistry();
    if (!r.handles.Get<CMapSet>(set))
        return nullptr;
    std::lock_guard lock(r.mutex);
    if (r.hidden.count(name))
        return nullptr;
    for (const CMapInfo& info : kCMaps)
        if (info.name == name)
            return &info;
    return nullptr;
}

} // namespace

CMapSetHandle OpenCMapSet() { return TheRegistry().handles.Add(std::make_shared<CMapSet>()); }

void CloseCMapSet(CMapSetHandle set)
{
    // All three kinds of object share one table, so the handle is released only if it names a set;
    // the other release functions check their own kind likewise.
    if (TheRegistry().handles.Get<CMapSet>(set))
        TheRegistry().handles.Release(set);
}

bool CMapExists(CMapSetHandle set, std::string_view name) { return Find(set, name) != nullptr; }

CMapHandle LoadCMap(CMapSetHandle set, std::string_view name)
{
    const CMapInfo* info = Find(set, name);
    return info ? TheRegistry().handles.Add(std::make_shared<LoadedCMap>(LoadedCMap{info})) : 0;
}

void ReleaseCMap(CMapHandle cmap)
{
    if (TheRegistry().handles.Get<LoadedCMap>(cmap))
        TheRegistry().handles.Release(cmap);
}

ConverterHandle NewConverter() { return TheRegistry().handles.Add(std::make_shared<Converter>()); }

bool AttachCMap(ConverterHandle converter, CMapSetHandle set, std::string_view name)
{
    auto object = TheRegistry().handles.Get<Converter>(converter);
    const CMapInfo* info = Find(set, name);
    if (!object || !info)
        return false;
    // Both lookups come before the lock, so a failed attach leaves the earlier CMap in place, and
    // a successful one replaces it.
    std::lock_guard lock(object->mutex);
    object->attached = info;
    return true;
}

void DetachCMap(ConverterHandle converter)
{
    if (auto object = TheRegistry().handles.Get<Converter>(converter)) {
        std::lock_guard lock(object->mutex);
        object->attached = nullptr;
    }
}

void ReleaseConverter(ConverterHandle converter)
{
    if (TheRegistry().handles.Get<Converter>(converter))
        TheRegistry().handles.Release(converter);
}

bool ToUnicode(CMapHandle cmap, std::string_view bytes, std::u16string& out, size_t* replaced)
{
    auto loaded = TheRegistry().handles.Get<LoadedCMap>(cmap);
    // The outputs are reset before the handle is judged, so a bad handle leaves empty text and a
    // zero count.
    out.clear();
    if (replaced)
        *replaced = 0;
    if (!loaded)
        return false;
    // The replacing decode: the strict one stops at the first bad byte.
    return win32::FromCodePageReplacing(loaded->info->codePage, bytes, out, replaced);
}

bool FromUnicode(ConverterHandle converter, std::u16string_view character, std::string& out)
{
    auto object = TheRegistry().handles.Get<Converter>(converter);
    if (!object)
        return false;
    uint32_t codePage;
    {
        // The code page is copied out under the lock and the conversion runs after it, so a detach
        // on another thread does not disturb a conversion already begun.
        std::lock_guard lock(object->mutex);
        if (!object->attached)
            return false;
        codePage = object->attached->codePage;
    }
    // Converting into a local string keeps the caller's text unchanged on failure and lets
    // successive characters accumulate in it.
    std::string bytes;
    if (!win32::ToCodePage(codePage, character, bytes))
        return false;
    out += bytes;
    return true;
}

void SetCMapHiddenForTesting(std::string_view name, bool hidden)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    if (hidden)
        r.hidden.emplace(name);
    else if (auto it = r.hidden.find(name); it != r.hidden.end())
        r.hidden.erase(it);
}

} // namespace fontrel
