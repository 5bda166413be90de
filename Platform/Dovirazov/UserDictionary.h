// User word lists of the kit (user dictionaries and exclusion lists), in a
// file of our own:
//
//   0  "DVZUSR"           signature
//   6  version (1)
//   7  kind (1 user dictionary, 2 exclusion list)
//   8  code byte of the text
//   9  reserved (0)
//  10  count (uint32, little-endian)
//  14  count entries: length (uint16, 1..kMaxUserEntryBytes), the bytes
//
// Nothing may follow the last entry. An entry is kit text: a word with
// break marks (bytes 4, 5, 6) or a pair (first word, byte 8, second). Every
// change is written to a temporary file beside the list and renamed over it,
// so a failed write leaves the old file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dvz {

// Open modes.
constexpr uint8_t kOpenExisting = 0;  // a missing or damaged file is a problem
constexpr uint8_t kOpenCreate = 16;   // a missing file is made; a damaged one is moved aside first,
                                      // the entries intact before its damage kept in the new one
constexpr uint8_t kOpenReadOnly = 64; // never written

constexpr uint8_t kKindUser = 1;
constexpr uint8_t kKindExclusion = 2;

// Flags of an opened list (the fourth byte of its record).
constexpr uint8_t kFlagReadOnly = 0x40;  // opened read-only, or the file cannot be written
constexpr uint8_t kFlagOtherKind = 0x80; // the file holds the other kind of list

struct UserListImage {
    uint8_t kind = kKindUser;
    uint8_t code = 1;
    std::vector<std::string> entries;
};

// False for bytes that are not a whole, well-formed list.
bool ParseUserList(std::string_view bytes, UserListImage& image);
// What a damaged list still holds: false when the header itself is damaged;
// else the entries intact before the first damaged one.
bool SalvageUserList(std::string_view bytes, UserListImage& image);
std::string SerializeUserList(const UserListImage& image);

// The word of an entry without its break marks (a pair gives its second word).
std::string UnmarkedWord(std::string_view entry);

class UserDictionary {
public:
    // Null with *problem set when the file cannot be had in that mode (or,
    // for kOpenCreate, cannot be written). path is in the Windows form.
    static std::unique_ptr<UserDictionary> Open(const std::string& path, uint8_t mode, uint8_t kind, uint8_t code,
                                                bool* problem);

    // code, kind, version, flags.
    const std::array<uint8_t, 4>& Record() const { return m_record; }
    uint8_t Flags() const { return m_record[3]; }
    uint8_t Code() const { return m_image.code; }
    const std::string& Path() const { return m_path; }

    // An entry whose word is already stored replaces it; false when the list
    // is read-only, the entry is empty or too long, or it cannot be written.
    bool Add(std::string_view entry);
    // Removes exactly that entry (marks included); false when absent.
    bool Delete(std::string_view entry);
    // The stored entry of a word (marks ignored), or null.
    const std::string* FindWord(std::string_view word) const;
    // The pair whose second word is given, or null.
    const std::string* FindPair(std::string_view second) const;
    size_t Count() const { return m_image.entries.size(); }

    void Rewind() { m_next = 0; }
    bool Next(std::string& entry);

private:
    UserDictionary(std::string path, std::string nativePath, UserListImage image, uint8_t flags);
    bool Save();
    void Reindex();

    std::string m_path;
    std::string m_nativePath;
    UserListImage m_image;
    std::array<uint8_t, 4> m_record{};
    // Looked up by string_view: a word checked costs no copy.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Index = std::unordered_map<std::string, size_t, Hash, std::equal_to<>>;
    Index m_words; // unmarked word -> entry (words only)
    // Which first two bytes the words of two bytes or more begin with, a
    // bit each: most words checked are in no list, and are told so without
    // hashing them.
    std::vector<uint64_t> m_wordStarts = std::vector<uint64_t>(65536 / 64, 0);
    Index m_pairs; // second word -> entry
    size_t m_next = 0;
};

} // namespace dvz
