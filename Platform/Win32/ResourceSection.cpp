/*
 * Writes and reads the table of resources kept in a section of a module, and finds that section in
 * an ELF file. ReadModuleResources joins the two reading steps: ReadElfSection fetches the raw
 * bytes and ParseResourceSection turns them into entries. Errors travel as texts, with an empty
 * string for success, and a module without the section is a success with no entries.
 * BuildResourceSection and ParseResourceSection describe the same layout and must change together.
 */
#include "Win32/ResourceSection.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <set>
#include <tuple>

namespace win32 {

namespace {

constexpr char kMagic[4] = {'V', 'Z', 'R', 'S'};
// Four bytes each for the magic, the version and the entry count.
constexpr size_t kHeaderSize = 12;
// Type, name, offset and size take four bytes each, the language two, and two zero bytes fill it
// up to 20.
constexpr size_t kEntrySize = 20;

// Does not check the range: the caller must know that at + 3 lies inside the span.
uint32_t Get32(std::span<const uint8_t> b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Subtracts instead of adding offset and size, whose sum could wrap. With a file of 100 bytes and
// offset 90, a size of 20 fails because only 10 are left.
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
    // Cleared first, so every early return leaves it false.
    found = false;
    // Opened at the end, so that tellg gives the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return "cannot open " + path;
    const uint64_t fileSize = static_cast<uint64_t>(in.tellg());
    const std::string bad = path + ": not a readable ELF64 module";
    Elf64_Ehdr eh;
    // The section table is read as an array of Elf64_Shdr, so the file's entry size must equal
    // that struct's. The last test keeps the index of the names section inside the table and also
    // turns away a file with no sections.
    if (!ReadAt(in, fileSize, 0, sizeof eh, &eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB ||
        eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shstrndx >= eh.e_shnum)
        return bad;
    // The count is a 16-bit field, so this allocation stays at about 4 MB even before the table is
    // known to lie in the file.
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
        // A NOBITS section takes up no bytes in the file, so its offset and size describe nothing
        // that could be read.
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
    // No section of that name is not an error: the text is empty and found stays false.
    return {};
}

} // namespace

// Writes header, directory and then all data without gaps. Offsets count from the start of the
// section: with two entries the data begins at 12 + 2 * 20 = 52, and if the first holds 5 bytes
// the second starts at 57. Type, name and language together must be unique, since
// ParseResourceSection refuses repeats.
std::vector<uint8_t> BuildResourceSection(const std::vector<SectionResource>& entries)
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
    // Must follow the same order as the loop above, which has already fixed each entry's offset.
    for (const auto& e : entries)
        out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

// Entries are collected aside and handed over only when all of them are good, so on an error the
// caller's list is empty, not half filled.
std::string ParseResourceSection(std::span<const uint8_t> s, std::vector<SectionResource>& entries)
{
    entries.clear();
    if (s.size() < kHeaderSize || std::memcmp(s.data(), kMagic, 4) != 0)
        return "resource section lacks its header";
    if (Get32(s, 4) != 1)
        return "resource section version " + std::to_string(Get32(s, 4)) + " is not 1";
    const uint64_t count = Get32(s, 8);
    // Dividing the space avoids trusting the count: a section of 52 bytes has room for (52 - 12) /
    // 20 = 2 entries, so a count of 3 is refused before the loop reads any.
    if (count > (s.size() - kHeaderSize) / kEntrySize)
        return "resource directory of " + std::to_string(count) + " entries runs past the section";
    std::set<std::tuple<uint32_t, uint32_t, uint16_t>> seen;
    std::vector<SectionResource> result;
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = kHeaderSize + static_cast<size_t>(i) * kEntrySize;
        SectionResource e;
        e.type = Get32(s, at);
        e.name = Get32(s, at + 4);
        e.language = static_cast<uint16_t>(s[at + 8] | s[at + 9] << 8);
        const uint64_t offset = Get32(s, at + 12), size = Get32(s, at + 16);
        const std::string which = "resource " + std::to_string(e.type) + "/" + std::to_string(e.name);
        if (offset > s.size() || size > s.size() - offset)
            return which + " lies outside the section";
        // The same type and name may occur again under another language; only a repeat of all
        // three is an error.
        if (!seen.insert({e.type, e.name, e.language}).second)
            return which + " occurs twice";
        e.data.assign(s.begin() + static_cast<ptrdiff_t>(offset), s.begin() + static_cast<ptrdiff_t>(offset + size));
        result.push_back(std::move(e));
    }
    entries = std::move(result);
    return {};
}

std::string ReadModuleResources(const std::string& path, std::vector<SectionResource>& entries)
{
    entries.clear();
    std::vector<uint8_t> section;
    bool found = false;
    std::string error = ReadElfSection(path, kResourceSectionName, section, found);
    // Covers both ends of the search: a real error returns its text, and an absent section returns
    // the empty one.
    if (!error.empty() || !found)
        return error;
    error = ParseResourceSection(section, entries);
    // The parser knows only bytes, so the module's path is added to its message here.
    return error.empty() ? error : path + ": " + error;
}

} // namespace win32
