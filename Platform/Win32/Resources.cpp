#include "Win32/Resources.h"

#include <elf.h>

#include <cstring>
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

// The bytes of the named section of an ELF64 little-endian file; every
// header field is checked against the file size before use.
std::string ReadElfSection(const std::string& path, const char* wanted, std::vector<uint8_t>& out, bool& found)
{
    found = false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot open " + path;
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string bad = path + ": not a readable ELF64 module";
    if (file.size() < sizeof(Elf64_Ehdr))
        return bad;
    Elf64_Ehdr eh;
    std::memcpy(&eh, file.data(), sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr))
        return bad;
    const uint64_t tableEnd = eh.e_shoff + uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr);
    if (eh.e_shoff > file.size() || tableEnd > file.size() || eh.e_shstrndx >= eh.e_shnum)
        return bad;
    auto section = [&](unsigned i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, file.data() + eh.e_shoff + i * sizeof(Elf64_Shdr), sizeof sh);
        return sh;
    };
    const Elf64_Shdr names = section(eh.e_shstrndx);
    if (names.sh_offset > file.size() || names.sh_size > file.size() - names.sh_offset)
        return bad;
    for (unsigned i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr sh = section(i);
        if (sh.sh_name >= names.sh_size)
            continue;
        const char* name = reinterpret_cast<const char*>(file.data() + names.sh_offset + sh.sh_name);
        const size_t room = names.sh_size - sh.sh_name;
        if (strnlen(name, room) == room || std::strcmp(name, wanted) != 0)
            continue;
        if (sh.sh_type == SHT_NOBITS || sh.sh_offset > file.size() || sh.sh_size > file.size() - sh.sh_offset)
            return path + ": resource section lies outside the file";
        out.assign(file.begin() + static_cast<ptrdiff_t>(sh.sh_offset),
                   file.begin() + static_cast<ptrdiff_t>(sh.sh_offset + sh.sh_size));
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

HRSRC FindResourceA(HMODULE module, const char* name, const char* type)
{
    if (!IS_INTRESOURCE(name) || !IS_INTRESOURCE(type)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    const ModuleResources& resources = ResourcesOf(module);
    const auto wantedName = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name));
    const auto wantedType = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(type));
    for (const auto& e : resources.entries)
        if (e.type == wantedType && e.name == wantedName) {
            SetLastError(ERROR_SUCCESS);
            return &e;
        }
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    if (!resource)
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return resource;
}

const void* LockResource(HGLOBAL data)
{
    return data ? static_cast<const ResourceEntry*>(data)->data.data() : nullptr;
}

uint32_t SizeofResource(HMODULE, HRSRC resource)
{
    return resource ? static_cast<uint32_t>(static_cast<const ResourceEntry*>(resource)->data.size()) : 0;
}

} // namespace win32
