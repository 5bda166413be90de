// A book's synchronize settings: which kinds of styles (and swatches) a
// synchronisation copies from the style source, in groups. The book's root
// keeps them (stored with the book file); the synchronize command carries
// the settings it is to use or, when it only stores, to keep.
#pragma once

#include "Platform/Public/ZelImplementation.h"

#include <cstdint>
#include <string>
#include <vector>

struct BookSyncEntry {
    int32_t kind = 0; // the style kind: the interface ID of its list
    std::string name;
    bool flag = false;
    bool operator==(const BookSyncEntry&) const = default;
};
struct BookSyncGroup {
    std::string name; // a key: "General Styles", "CJK Styles"
    std::vector<BookSyncEntry> entries;
    bool operator==(const BookSyncGroup&) const = default;
};
using BookSyncSettings = std::vector<BookSyncGroup>;

// On a book's root (stored) and on the synchronize command 0x10012.
class IBookSyncSettings : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1000b};
    virtual const BookSyncSettings& Get() = 0;             // 3
    virtual void Set(const BookSyncSettings& settings) = 0; // 4: on a book's root, inside a command

protected:
    ~IBookSyncSettings() = default;
};

// What a book synchronises until it is told otherwise: every kind.
inline BookSyncSettings DefaultBookSyncSettings()
{
    return {{"General Styles",
             {{0x21a, "Paragraph Styles", true},
              {0x219, "Character Styles", true},
              {0x11603, "Table of Contents Styles", true},
              {0x1f02, "Swatches", true}}},
            {"CJK Styles", {{0x4207, "Kinsoku Sets", true}, {0x4204, "Mojikumi Sets", true}}}};
}

// The limits a stored settings list keeps to.
constexpr size_t kMaxBookSyncGroups = 64;
constexpr size_t kMaxBookSyncEntries = 256; // in a group
constexpr size_t kMaxBookSyncNameBytes = 256;
