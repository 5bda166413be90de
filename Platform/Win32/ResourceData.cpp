/*
 * Serves resources from two sources through one set of calls: container files read whole into
 * memory, and the section built into a code module. The address of a ResourceLibrary is the handle
 * of a loaded container, and a set of live addresses tells such handles from all others. Lookups
 * go through LibraryOf, which tries that set first and then the code modules, whose resources are
 * cached by path. A found resource is a pointer straight into its library's entries, so it lasts
 * as long as the library does.
 */
#include "Win32/ResourceData.h"
#include "Win32/Modules.h"
#include "Win32/ResourceSection.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <strings.h>

namespace win32 {

// HRSRC points directly at one of these, inside its library's vector.
struct ResourceInfo {
    ResourceId type;
    ResourceId name;
    std::vector<uint8_t> data;
};

namespace {

// The entries are filled before the library is handed out and must not change afterwards: growing
// the vector would move them and leave HRSRC pointers dangling.
struct ResourceLibrary {
    std::vector<ResourceInfo> entries;
};

// The limit itself is accepted: a count of 65536 passes and 65537 is refused.
constexpr uint32_t kMaxEntries = 65536;

// Guards the set of loaded libraries and the cache in ModuleLibrary. It is not recursive, so no
// function may call another that locks it while holding it.
std::mutex gMutex;
// Callers must hold gMutex. The set holds plain pointers; each library in it is owned by its
// handle until FreeResourceLibrary takes it back.
std::set<const ResourceLibrary*>& Libraries()
{
    static std::set<const ResourceLibrary*> libraries;
    return libraries;
}

// Compares only the address and never looks behind it, so a handle already freed or of another
// kind gives null. The lock ends on return, so the result is good only until the library is freed.
const ResourceLibrary* AsLibrary(HMODULE module)
{
    std::lock_guard lock(gMutex);
    auto* lib = static_cast<const ResourceLibrary*>(module);
    return Libraries().count(lib) ? lib : nullptr;
}

// Whether the handle names a loaded code module: null (the program), a base
// address, or a dlopen handle (glibc's is its link map). Found by walking the
// loader's list, so a stale or foreign pointer is never dereferenced.
bool IsCodeModule(HMODULE module)
{
    if (!module)
        return true;
    Dl_info info{};
    // dladdr succeeds for an address anywhere inside a module, so the comparison admits only the
    // base address itself.
    if (dladdr(module, &info) && info.dli_fbase == module)
        return true;
    void* program = dlopen(nullptr, RTLD_LAZY);
    struct link_map* map = nullptr;
    bool found = false;
    if (program && dlinfo(program, RTLD_DI_LINKMAP, &map) == 0)
        for (; map && !found; map = map->l_next)
            found = static_cast<void*>(map) == module;
    if (program)
        dlclose(program);
    return found;
}

// The resources built into a code module, read once per module file and
// kept for the life of the process (handles to them stay valid). A module
// without a section, or with a damaged one, has none.
const ResourceLibrary* ModuleLibrary(HMODULE module)
{
    if (!IsCodeModule(module))
        return nullptr;
    const std::string path = GetModuleFileName(module);
    if (path.empty())
        return nullptr;
    // Keyed by file path, so handles that resolve to the same path share one library.
    static std::map<std::string, std::unique_ptr<ResourceLibrary>> cache;
    std::lock_guard lock(gMutex);
    auto& slot = cache[path];
    // The empty library is stored before the section is read, so a module without usable resources
    // is remembered too and its file is not read again.
    if (!slot) {
        slot = std::make_unique<ResourceLibrary>();
        std::vector<SectionResource> section;
        // An empty text means success, also when the module has no such section. The entry's
        // language is dropped here; of several languages for one type and name, FindResourceA
        // answers the first.
        if (ReadModuleResources(path, section).empty())
            for (auto& e : section)
                slot->entries.push_back({ResourceId{e.type}, ResourceId{e.name}, std::move(e.data)});
    }
    return slot.get();
}

// A resource library, else the code module behind the handle.
const ResourceLibrary* LibraryOf(HMODULE module)
{
    if (const ResourceLibrary* lib = AsLibrary(module))
        return lib;
    return ModuleLibrary(module);
}

// A cursor over the file's bytes whose failure sticks: once a read runs short, ok stays false and
// later reads take nothing. Callers can therefore read several fields and test ok once. pos never
// passes the end, which keeps the subtraction in Take from wrapping.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t pos = 0;
    bool ok = true;

    bool Take(void* out, size_t n)
    {
        if (!ok || bytes.size() - pos < n)
            return ok = false;
        std::memcpy(out, bytes.data() + pos, n);
        pos += n;
        return true;
    }
    uint32_t U32()
    {
        uint8_t b[4] = {};
        Take(b, 4);
        // The top byte is widened first because shifting it by 24 as an int could overflow. Bytes
        // 78 56 34 12 give 0x12345678.
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    uint16_t U16()
    {
        uint8_t b[2] = {};
        Take(b, 2);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    // A length of 0 marks a number: 00 00 06 00 00 00 reads as the number 6, while 02 00 41 42
    // reads as the text "AB".
    ResourceId Id()
    {
        uint16_t len = U16();
        if (len == 0)
            return U32();
        std::string s(len, '\0');
        Take(s.data(), len);
        return s;
    }
};

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutId(std::string& out, const ResourceId& id)
{
    if (auto* n = std::get_if<uint32_t>(&id)) {
        // The two zero bytes are the zero length by which Reader::Id recognizes a number.
        out += '\0';
        out += '\0';
        PutU32(out, *n);
        return;
    }
    const auto& s = std::get<std::string>(id);
    out += static_cast<char>(s.size() & 0xFF);
    out += static_cast<char>((s.size() >> 8) & 0xFF);
    out += s;
}

// A number never equals a text, so 6 and "6" are different names. Texts match without regard to
// case.
bool SameId(const ResourceId& a, const ResourceId& b)
{
    if (a.index() != b.index())
        return false;
    if (auto* n = std::get_if<uint32_t>(&a))
        return *n == std::get<uint32_t>(b);
    return strcasecmp(std::get<std::string>(a).c_str(), std::get<std::string>(b).c_str()) == 0;
}

} // namespace

HMODULE LoadResourceLibraryA(const char* path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Reader r{bytes};
    char magic[4] = {};
    r.Take(magic, 4);
    uint32_t count = r.U32();
    if (!r.ok || std::memcmp(magic, "VRES", 4) != 0 || count > kMaxEntries) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    auto lib = std::make_unique<ResourceLibrary>();
    for (uint32_t i = 0; i < count && r.ok; ++i) {
        ResourceInfo e;
        e.type = r.Id();
        e.name = r.Id();
        uint32_t size = r.U32();
        // The size is compared with what is left before anything is copied, so a false size can
        // neither read past the end nor cause a huge allocation.
        if (!r.ok || size > bytes.size() - r.pos) {
            r.ok = false;
            break;
        }
        e.data.assign(bytes.begin() + static_cast<ptrdiff_t>(r.pos), bytes.begin() + static_cast<ptrdiff_t>(r.pos + size));
        r.pos += size;
        lib->entries.push_back(std::move(e));
    }
    // One bad entry rejects the whole file; the entries read so far go with the unique_ptr.
    if (!r.ok) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    // The library becomes a valid handle only now that it is complete. It is released after the
    // insert, so it is still freed if the insert throws.
    std::lock_guard lock(gMutex);
    Libraries().insert(lib.get());
    return lib.release();
}

// Removal from the set decides who frees: a second call for the same handle finds nothing and
// fails instead of deleting twice. Code modules are not in the set, so they are refused as well.
bool FreeResourceLibrary(HMODULE module)
{
    // Declared outside the locked block so that the library's data is freed after the mutex is
    // released.
    std::unique_ptr<const ResourceLibrary> doomed;
    {
        std::lock_guard lock(gMutex);
        auto* lib = static_cast<const ResourceLibrary*>(module);
        if (!Libraries().erase(lib)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        doomed.reset(lib);
    }
    return true;
}

// False for a code module, even one that has resources built in.
bool IsResourceLibrary(HMODULE module) { return AsLibrary(module) != nullptr; }

// Searches in file order and answers the first match. The last error tells an unusable handle from
// a name that is not there.
HRSRC FindResourceA(HMODULE module, const ResourceId& name, const ResourceId& type)
{
    const ResourceLibrary* lib = LibraryOf(module);
    if (!lib) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    for (const auto& e : lib->entries)
        if (SameId(e.type, type) && SameId(e.name, name))
            return &e;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

// An empty vector may have a null data pointer, which would look like a failed load, so the
// entry's own address stands in for it.
const void* LoadResource(HMODULE module, HRSRC resource)
{
    if (!resource || !LibraryOf(module))
        return nullptr;
    // A zero-length resource still loads; its address is never read.
    return resource->data.empty() ? static_cast<const void*>(resource) : resource->data.data();
}

// The bytes are in memory from the start, so there is nothing to lock; null stays null.
const void* LockResource(const void* loaded) { return loaded; }

uint32_t SizeofResource(HMODULE module, HRSRC resource)
{
    if (!resource || !LibraryOf(module))
        return 0;
    return static_cast<uint32_t>(resource->data.size());
}

// The size includes the terminator: a 10-byte string with size 4 copies 3 bytes, puts the zero at
// index 3 and returns 3. The buffer is emptied before the lookup, so a missing string leaves ""
// behind.
uint32_t LoadStringA(HMODULE module, uint32_t id, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    HRSRC r = FindResourceA(module, ResourceId{id}, ResourceId{RT_STRING});
    if (!r)
        return 0;
    size_t n = r->data.size() < static_cast<size_t>(size - 1) ? r->data.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, r->data.data(), n);
    buffer[n] = '\0';
    return static_cast<uint32_t>(n);
}

// Builds the container in memory in the order LoadResourceLibraryA reads it, then replaces the
// file's content in one write.
bool WriteResourceLibrary(const std::string& path, const std::vector<ResourceEntry>& entries)
{
    std::string out = "VRES";
    PutU32(out, static_cast<uint32_t>(entries.size()));
    for (const auto& e : entries) {
        PutId(out, e.type);
        PutId(out, e.name);
        PutU32(out, static_cast<uint32_t>(e.data.size()));
        out.append(reinterpret_cast<const char*>(e.data.data()), e.data.size());
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Flushing here brings out errors still waiting in the buffer; a failed open shows up here
    // too.
    return static_cast<bool>(f.flush());
}

} // namespace win32
