/*
 * Keeps a user's word list in memory as an image of its file, with indexes for fast lookup. Open
 * reads and checks the file, or in create mode salvages or starts a list, and the constructor
 * builds the indexes. Add and Delete change the image, write the whole file anew and rebuild the
 * indexes, undoing the change when the write fails. Both indexes hold positions in the image's
 * entries, so they must be rebuilt whenever entries move.
 */
#include "Platform/Dovirazov/UserDictionary.h"

#include "Platform/Dovirazov/KitLimits.h"
#include "Platform/Dovirazov/KitText.h"
#include "Platform/Win32/Paths.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace dvz {

namespace {

constexpr char kSignature[6] = {'D', 'V', 'Z', 'U', 'S', 'R'};
constexpr uint8_t kVersion = 1;
// Six bytes of signature, one each for version, kind, code and a zero, then four for the count: 6
// + 4 + 4 = 14.
constexpr size_t kHeaderBytes = 14;

uint32_t ReadU32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A false result with *missing set means there is no file to preserve; with it clear, Open moves
// the file aside before writing a new one.
bool ReadWholeFile(const std::string& nativePath, std::string& bytes, bool* missing)
{
    std::error_code ec;
    *missing = !std::filesystem::exists(nativePath, ec);
    if (*missing)
        return false;
    const auto size = std::filesystem::file_size(nativePath, ec);
    if (ec || size > kMaxUserFileBytes)
        return false;
    std::ifstream in(nativePath, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file whose length changed between the size query and the read counts as unread.
    return !in.bad() && bytes.size() == size;
}

// The damaged file goes to "<name>.damaged" (a number added when taken).
bool MoveAside(const std::string& nativePath)
{
    std::error_code ec;
    // Tries ".damaged", then ".damaged1" to ".damaged99", skipping names in use so that an earlier
    // damaged copy is kept; after that it gives up.
    for (int i = 0; i < 100; ++i) {
        const std::string target = nativePath + ".damaged" + (i ? std::to_string(i) : std::string());
        if (std::filesystem::exists(target, ec))
            continue;
        std::filesystem::rename(nativePath, target, ec);
        return !ec;
    }
    return false;
}

// Writes a temporary file beside the target and renames it over the old one, so a failed write
// leaves the old list as it was. The process number keeps two processes from sharing a temporary
// file.
bool WriteReplacing(const std::string& nativePath, const std::string& bytes)
{
    const std::string temp = nativePath + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Flushed before the test, so that an error in writing buffered bytes is seen before the
        // rename.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, nativePath, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    return true;
}

// Add and ReadUserList both use this test: an entry accepted by one but refused by the other would
// make a saved list unreadable at the next Open. A single word may carry marks.
bool ValidEntry(std::string_view entry)
{
    if (entry.empty() || entry.size() > kMaxUserEntryBytes || entry.find('\0') != std::string_view::npos)
        return false;
    const size_t separator = entry.find(kPairSeparator);
    if (separator == std::string_view::npos)
        return true;
    // A pair: two non-empty words, one separator, no marks.
    return separator > 0 && separator + 1 < entry.size() && entry.find(kPairSeparator, separator + 1) == std::string_view::npos &&
           entry.find_first_of("\x04\x05\x06") == std::string_view::npos;
}

} // namespace

namespace {

// The header, then the entries in order. Strict: false for anything but a
// whole, well-formed list. Salvaging: true for a well-formed header, with the
// entries that are intact before the first damaged one (a cut, a bad length
// or entry, a count larger than what follows) and nothing after it.
bool ReadUserList(std::string_view bytes, UserListImage& image, bool salvage)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // The size is tested first, as the other tests read header bytes. Salvaging needs a sound
    // header too, since kind and code are taken from it.
    if (bytes.size() < kHeaderBytes || std::memcmp(p, kSignature, sizeof kSignature) != 0 || p[6] != kVersion ||
        (p[7] != kKindUser && p[7] != kKindExclusion) || !CodePageOfCodeByte(p[8]) || p[9] != 0)
        return false;
    const uint32_t count = ReadU32(p + 10);
    // Two bytes of length and at least one of text. With 9 bytes after the header, 3 entries fit,
    // and a count of 4 already fails the strict reading.
    const size_t fits = (bytes.size() - kHeaderBytes) / 3; // an entry takes 3 bytes at least
    if (!salvage && (count > kMaxUserEntries || count > fits))
        return false;
    UserListImage read;
    read.kind = p[7];
    read.code = p[8];
    // Bounded by what the bytes can hold, so a damaged count cannot ask for a huge allocation.
    read.entries.reserve(std::min<size_t>({count, fits, kMaxUserEntries}));
    size_t at = kHeaderBytes;
    for (uint32_t i = 0; i < count && read.entries.size() < kMaxUserEntries; ++i) {
        // The position never passes the end, so this subtraction cannot wrap; once two bytes are
        // known to be there, neither can the one in the length test below.
        if (bytes.size() - at < 2)
            break;
        const size_t length = size_t(p[at]) | size_t(p[at + 1]) << 8;
        if (length == 0 || length > kMaxUserEntryBytes || bytes.size() - at - 2 < length)
            break;
        std::string_view entry = bytes.substr(at + 2, length);
        if (!ValidEntry(entry))
            break;
        read.entries.emplace_back(entry);
        at += 2 + length;
    }
    // A break in the loop shows here as too few entries, and bytes left over after the last entry
    // as a position short of the end.
    if (!salvage && (read.entries.size() != count || at != bytes.size()))
        return false;
    // Assigned only on success: a caller's image is untouched when reading fails.
    image = std::move(read);
    return true;
}

} // namespace

bool ParseUserList(std::string_view bytes, UserListImage& image) { return ReadUserList(bytes, image, false); }

bool SalvageUserList(std::string_view bytes, UserListImage& image) { return ReadUserList(bytes, image, true); }

std::string SerializeUserList(const UserListImage& image)
{
    std::string out(kSignature, sizeof kSignature);
    out += char(kVersion);
    out += char(image.kind);
    out += char(image.code);
    out += '\0';
    const uint32_t count = uint32_t(image.entries.size());
    for (int shift = 0; shift < 32; shift += 8)
        out += char((count >> shift) & 0xff);
    for (const std::string& e : image.entries) {
        // Low byte first, as ReadUserList takes it: a length of 300 is written as 2C 01. Two bytes
        // hold lengths up to 65535.
        out += char(e.size() & 0xff);
        out += char(e.size() >> 8);
        out += e;
    }
    return out;
}

// Makes the key of both indexes. A pair is keyed by its second word, the part after the separator;
// a single word by its text without marks.
std::string UnmarkedWord(std::string_view entry)
{
    const size_t separator = entry.find(kPairSeparator);
    if (separator != std::string_view::npos)
        entry.remove_prefix(separator + 1);
    std::string word;
    word.reserve(entry.size());
    for (char c : entry)
        if (c != kMarkNormal && c != kMarkGood && c != kMarkWeak)
            word += c;
    return word;
}

UserDictionary::UserDictionary(std::string path, std::string nativePath, UserListImage image, uint8_t flags)
    : m_path(std::move(path)), m_nativePath(std::move(nativePath)), m_image(std::move(image))
{
    // Taken from m_image, since the parameter has been moved from by now.
    m_record = {m_image.code, m_image.kind, kVersion, flags};
    Reindex();
}

std::unique_ptr<UserDictionary> UserDictionary::Open(const std::string& path, uint8_t mode, uint8_t kind, uint8_t code,
                                                     bool* problem)
{
    bool dummy = false;
    bool& bad = problem ? *problem : dummy;
    // Set first, so each early return reports a problem; it is cleared only once a list is ready,
    // be it read, salvaged or new.
    bad = true;
    if (path.empty() || (mode != kOpenExisting && mode != kOpenCreate && mode != kOpenReadOnly))
        return nullptr;
    const std::string native = win32::ToNativePath(path);
    std::string bytes;
    bool missing = false;
    UserListImage image;
    const bool whole = ReadWholeFile(native, bytes, &missing);
    const bool read = whole && ParseUserList(bytes, image);
    if (!read) {
        if (mode != kOpenCreate)
            return nullptr;
        if (!missing && !MoveAside(native)) // never overwrite what we could not read
            return nullptr;
        // The words before the damage are kept in the new list; the damaged
        // file stays aside as it was.
        if (!whole || !SalvageUserList(bytes, image))
            image = UserListImage{kind, code, {}};
        // Written before the access test below, which would otherwise find no file and mark a new
        // list read-only.
        if (!WriteReplacing(native, SerializeUserList(image)))
            return nullptr;
    }
    uint8_t flags = 0;
    // A list of the other kind is still opened, with its own kind kept and the difference flagged.
    if (image.kind != kind)
        flags |= kFlagOtherKind;
    if (mode == kOpenReadOnly || access(native.c_str(), W_OK) != 0)
        flags |= kFlagReadOnly;
    bad = false;
    return std::unique_ptr<UserDictionary>(new UserDictionary(path, native, std::move(image), flags));
}

namespace {

// The first two bytes as one number from 0 to 65535; the word must have at least two. "Ab" gives
// 0x4162, which is bit 34 of element 261 in m_wordStarts.
size_t WordStart(std::string_view word) { return size_t(uint8_t(word[0])) << 8 | uint8_t(word[1]); }

} // namespace

void UserDictionary::Reindex()
{
    m_words.clear();
    m_pairs.clear();
    std::fill(m_wordStarts.begin(), m_wordStarts.end(), 0);
    // When two entries share a key, the later one is found.
    for (size_t i = 0; i < m_image.entries.size(); ++i) {
        const std::string& e = m_image.entries[i];
        if (e.find(kPairSeparator) != std::string::npos) {
            m_pairs[UnmarkedWord(e)] = i;
        } else {
            std::string word = UnmarkedWord(e);
            if (word.size() >= 2) {
                const size_t start = WordStart(word);
                m_wordStarts[start / 64] |= uint64_t(1) << (start % 64);
            }
            m_words[std::move(word)] = i;
        }
    }
}

bool UserDictionary::Save() { return WriteReplacing(m_nativePath, SerializeUserList(m_image)); }

bool UserDictionary::Add(std::string_view entry)
{
    if ((Flags() & kFlagReadOnly) || !ValidEntry(entry))
        return false;
    const bool pair = entry.find(kPairSeparator) != std::string_view::npos;
    const std::string key = UnmarkedWord(entry);
    auto& index = pair ? m_pairs : m_words;
    // Kept to restore the list should saving fail.
    std::vector<std::string> before = m_image.entries;
    // An entry with the same key is replaced in place, so adding a word with other marks changes
    // its marks instead of storing it twice. This works in a full list as well.
    if (auto it = index.find(key); it != index.end())
        m_image.entries[it->second] = std::string(entry);
    else if (m_image.entries.size() < kMaxUserEntries)
        m_image.entries.emplace_back(entry);
    else
        return false;
    if (!Save()) {
        m_image.entries = std::move(before);
        Reindex();
        return false;
    }
    Reindex();
    return true;
}

bool UserDictionary::Delete(std::string_view entry)
{
    if (Flags() & kFlagReadOnly)
        return false;
    for (size_t i = 0; i < m_image.entries.size(); ++i) {
        // Compares the whole entry, marks included, unlike Add, which matches by key.
        if (m_image.entries[i] != entry)
            continue;
        std::string removed = std::move(m_image.entries[i]);
        m_image.entries.erase(m_image.entries.begin() + std::ptrdiff_t(i));
        if (!Save()) {
            // Put back at its old position, so the indexes, not yet rebuilt, are still right.
            m_image.entries.insert(m_image.entries.begin() + std::ptrdiff_t(i), std::move(removed));
            return false;
        }
        Reindex();
        // Keeps Next from skipping an entry: with m_next at 3 and entry 1 deleted, the entry due
        // next has moved to 2.
        if (m_next > i)
            --m_next;
        return true;
    }
    return false;
}

// Expects the word without marks and returns the entry with them. The pointer leads into the image
// and must not be kept across an Add or Delete.
const std::string* UserDictionary::FindWord(std::string_view word) const
{
    if (m_words.empty())
        return nullptr;
    if (word.size() >= 2) {
        const size_t start = WordStart(word);
        // A clear bit proves that no word starts with these two bytes and saves the map lookup; a
        // set bit proves nothing yet. Shorter words go straight to the map.
        if (!(m_wordStarts[start / 64] >> (start % 64) & 1))
            return nullptr;
    }
    auto it = m_words.find(word);
    return it == m_words.end() ? nullptr : &m_image.entries[it->second];
}

const std::string* UserDictionary::FindPair(std::string_view second) const
{
    if (m_pairs.empty())
        return nullptr;
    auto it = m_pairs.find(second);
    return it == m_pairs.end() ? nullptr : &m_image.entries[it->second];
}

bool UserDictionary::Next(std::string& entry)
{
    // At the end `entry` keeps its old value.
    if (m_next >= m_image.entries.size())
        return false;
    entry = m_image.entries[m_next++];
    return true;
}

} // namespace dvz
