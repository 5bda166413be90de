#include "Platform/Win32/Resources.h"
#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Paths.h"

#include <elf.h>
#include <strings.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

namespace win32 {

namespace {

constexpr char kMagic[4] = {'V', 'Z', 'R', 'S'};
constexpr size_t kHeaderSize = 12;
constexpr size_t kEntrySize = 20;

uint32_t Get32(std::span<const uint8_t> b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool Fits(uint64_t fileSize, uint64_t offset, uint64_t size)
{
    return offset <= fileSize && size <= fileSize - offset;
}

// Reads `size` bytes at `offset`; false when the file is shorter.
bool ReadAt(std::ifstream& in, uint64_t fileSize, uint64_t offset, uint64_t size, void* out)
{
    if (!Fits(fileSize, offset, size))
        return false;
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    return bool(in);
}

// The bytes of the named section of an ELF64 little-endian file. Only the
// headers, the section names and that section are read; every offset is
// checked against the file size first.
std::string ReadElfSection(const std::string& path, const char* wanted, std::vector<uint8_t>& out, bool& found)
{
    found = false;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return "cannot open " + path;
    const uint64_t fileSize = static_cast<uint64_t>(in.tellg());
    const std::string bad = path + ": not a readable ELF64 module";
    Elf64_Ehdr eh;
    if (!ReadAt(in, fileSize, 0, sizeof eh, &eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB ||
        eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shstrndx >= eh.e_shnum)
        return bad;
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    if (!ReadAt(in, fileSize, eh.e_shoff, uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr), sections.data()))
        return bad;
    // Sizes are checked before anything is allocated for them.
    const Elf64_Shdr& namesHeader = sections[eh.e_shstrndx];
    if (!Fits(fileSize, namesHeader.sh_offset, namesHeader.sh_size))
        return bad;
    std::string names(namesHeader.sh_size, '\0');
    if (!ReadAt(in, fileSize, namesHeader.sh_offset, namesHeader.sh_size, names.data()))
        return bad;
    for (const Elf64_Shdr& sh : sections) {
        if (sh.sh_name >= names.size() || std::strcmp(names.c_str() + sh.sh_name, wanted) != 0)
            continue; // names is NUL-terminated by std::string even when the table is not
        if (sh.sh_type == SHT_NOBITS || !Fits(fileSize, sh.sh_offset, sh.sh_size))
            return path + ": resource section lies outside the file";
        out.resize(sh.sh_size);
        if (!ReadAt(in, fileSize, sh.sh_offset, sh.sh_size, out.data())) {
            out.clear();
            return bad;
        }
        found = true;
        return {};
    }
    return {};
}

struct ModuleResources {
    std::string error;
    std::vector<ResourceEntry> entries;
};

// Resources of each module file read so far. Entries never move once read,
// so the handles given out stay valid.
const ModuleResources& ResourcesOf(HMODULE module)
{
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<ModuleResources>> cache;
    const std::string path = GetModuleFileName(module);
    std::lock_guard guard(lock);
    auto& slot = cache[path];
    if (!slot) {
        slot = std::make_unique<ModuleResources>();
        if (path.empty())
            slot->error = "unknown module";
        else
            slot->error = ReadModuleResources(path, slot->entries);
    }
    return *slot;
}

} // namespace

std::vector<uint8_t> BuildResourceSection(const std::vector<ResourceEntry>& entries)
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    Put32(out, 1);
    Put32(out, static_cast<uint32_t>(entries.size()));
    uint32_t offset = static_cast<uint32_t>(kHeaderSize + kEntrySize * entries.size());
    for (const auto& e : entries) {
        Put32(out, e.type);
        Put32(out, e.name);
        out.push_back(static_cast<uint8_t>(e.language));
        out.push_back(static_cast<uint8_t>(e.language >> 8));
        out.push_back(0);
        out.push_back(0);
        Put32(out, offset);
        Put32(out, static_cast<uint32_t>(e.data.size()));
        offset += static_cast<uint32_t>(e.data.size());
    }
    for (const auto& e : entries)
        out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

std::string ParseResourceSection(std::span<const uint8_t> s, std::vector<ResourceEntry>& entries)
{
    entries.clear();
    if (s.size() < kHeaderSize || std::memcmp(s.data(), kMagic, 4) != 0)
        return "resource section lacks its header";
    if (Get32(s, 4) != 1)
        return "resource section version " + std::to_string(Get32(s, 4)) + " is not 1";
    const uint64_t count = Get32(s, 8);
    if (count > (s.size() - kHeaderSize) / kEntrySize)
        return "resource directory of " + std::to_string(count) + " entries runs past the section";
    std::set<std::tuple<uint32_t, uint32_t, uint16_t>> seen;
    std::vector<ResourceEntry> result;
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = kHeaderSize + static_cast<size_t>(i) * kEntrySize;
        ResourceEntry e;
        e.type = Get32(s, at);
        e.name = Get32(s, at + 4);
        e.language = static_cast<uint16_t>(s[at + 8] | s[at + 9] << 8);
        const uint64_t offset = Get32(s, at + 12), size = Get32(s, at + 16);
        const std::string which = "resource " + std::to_string(e.type) + "/" + std::to_string(e.name);
        if (offset > s.size() || size > s.size() - offset)
            return which + " lies outside the section";
        if (!seen.insert({e.type, e.name, e.language}).second)
            return which + " occurs twice";
        e.data.assign(s.begin() + static_cast<ptrdiff_t>(offset), s.begin() + static_cast<ptrdiff_t>(offset + size));
        result.push_back(std::move(e));
    }
    entries = std::move(result);
    return {};
}

std::string ReadModuleResources(const std::string& path, std::vector<ResourceEntry>& entries)
{
    entries.clear();
    std::vector<uint8_t> section;
    bool found = false;
    std::string error = ReadElfSection(path, kResourceSectionName, section, found);
    if (!error.empty() || !found)
        return error;
    error = ParseResourceSection(section, entries);
    return error.empty() ? error : path + ": " + error;
}

namespace {


struct ResourceLibrary {
    std::vector<ResourceLibraryEntry> entries;
};

constexpr uint32_t kMaxEntries = 65536;

std::mutex gMutex;
std::set<const ResourceLibrary*>& Libraries()
{
    static std::set<const ResourceLibrary*> libraries;
    return libraries;
}

const ResourceLibrary* AsLibrary(HMODULE module)
{
    std::lock_guard lock(gMutex);
    auto* lib = static_cast<const ResourceLibrary*>(module);
    return Libraries().count(lib) ? lib : nullptr;
}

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
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    uint16_t U16()
    {
        uint8_t b[2] = {};
        Take(b, 2);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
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
    std::ifstream in(ToNativePath(path), std::ios::binary);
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
        ResourceLibraryEntry e;
        e.type = r.Id();
        e.name = r.Id();
        uint32_t size = r.U32();
        if (!r.ok || size > bytes.size() - r.pos) {
            r.ok = false;
            break;
        }
        e.data.assign(bytes.begin() + static_cast<ptrdiff_t>(r.pos), bytes.begin() + static_cast<ptrdiff_t>(r.pos + size));
        r.pos += size;
        lib->entries.push_back(std::move(e));
    }
    if (!r.ok) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    std::lock_guard lock(gMutex);
    Libraries().insert(lib.get());
    return lib.release();
}

bool FreeResourceLibrary(HMODULE module)
{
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

bool IsResourceLibrary(HMODULE module) { return AsLibrary(module) != nullptr; }

namespace {

// A found resource is its entry's bytes, whichever kind of module holds it.
using Bytes = std::vector<uint8_t>;

const Bytes* FindInLibrary(const ResourceLibrary* lib, const ResourceId& name, const ResourceId& type)
{
    for (const auto& e : lib->entries)
        if (SameId(e.type, type) && SameId(e.name, name))
            return &e.data;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

const Bytes* FindInModule(HMODULE module, uint32_t name, uint32_t type)
{
    bool typeFound = false;
    for (const auto& e : ResourcesOf(module).entries) {
        if (e.type != type)
            continue;
        typeFound = true;
        if (e.name == name) {
            SetLastError(ERROR_SUCCESS);
            return &e.data;
        }
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

ResourceId IdOf(const char* p)
{
    if (IS_INTRESOURCE(p))
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
    return std::string(p);
}

} // namespace

HRSRC FindResourceA(HMODULE module, const ResourceId& name, const ResourceId& type)
{
    if (const ResourceLibrary* lib = AsLibrary(module))
        return FindInLibrary(lib, name, type);
    const uint32_t* n = std::get_if<uint32_t>(&name);
    const uint32_t* t = std::get_if<uint32_t>(&type);
    if (!n || !t) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND); // code modules carry numbered resources only
        return nullptr;
    }
    return FindInModule(module, *n, *t);
}

HRSRC FindResourceA(HMODULE module, const char* name, const char* type)
{
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return FindResourceA(module, IdOf(name), IdOf(type));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    if (!resource)
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return resource;
}

const void* LockResource(HGLOBAL data)
{
    if (!data)
        return nullptr;
    const Bytes* bytes = static_cast<const Bytes*>(data);
    // A zero-length resource still locks to an address; it is never read.
    return bytes->empty() ? data : static_cast<const void*>(bytes->data());
}

uint32_t SizeofResource(HMODULE, HRSRC resource)
{
    return resource ? static_cast<uint32_t>(static_cast<const Bytes*>(resource)->size()) : 0;
}

uint32_t LoadStringA(HMODULE module, uint32_t id, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    const Bytes* r = static_cast<const Bytes*>(FindResourceA(module, ResourceId{id}, ResourceId{RT_STRING}));
    if (!r)
        return 0;
    size_t n = std::min(r->size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, r->data(), n);
    buffer[n] = '\0';
    return static_cast<uint32_t>(n);
}

bool WriteResourceLibrary(const std::string& path, const std::vector<ResourceLibraryEntry>& entries)
{
    std::string out = "VRES";
    PutU32(out, static_cast<uint32_t>(entries.size()));
    for (const auto& e : entries) {
        PutId(out, e.type);
        PutId(out, e.name);
        PutU32(out, static_cast<uint32_t>(e.data.size()));
        out.append(reinterpret_cast<const char*>(e.data.data()), e.data.size());
    }
    const std::filesystem::path target = ToNativePath(path);
    std::filesystem::path temp = target;
    temp += ".new";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!f.flush()) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec)
        std::filesystem::remove(temp, ec);
    return !ec;
}

} // namespace win32
