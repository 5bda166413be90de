// A book file's bytes: what a book keeps (its pagination, its style source
// and its entries) and the reading and writing of it. Reading checks every
// count and length against the bytes left and every document path (see
// IBooks.h); a file that fails any check is refused whole.
#pragma once

#include "Platform/Public/IBookSync.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct BookFileEntry {
    std::string path;       // absolute, lexically normalised
    int32_t pageCount = -1; // -1: never counted
    int32_t startPage = 0;
    std::string pageRange;  // "UnknownPageRange" while never counted
    bool changed = false;
    int64_t stampTime = 0;  // the file's stamps when it was last counted
    int64_t stampSize = 0;
    bool operator==(const BookFileEntry&) const = default;
};

struct BookFileContent {
    int32_t pageOrder = 1; // IBookPagination::PageOrder (1 to 3)
    bool insertBlankPage = false;
    bool autoPagination = true;
    int32_t styleSource = -1; // index of the style-source entry, -1 none
    std::vector<BookFileEntry> entries;
    // Written after the entries only while they differ from the default
    // ones, so a book that never changed them keeps the older form.
    BookSyncSettings sync = DefaultBookSyncSettings();
    bool operator==(const BookFileContent&) const = default;
};

constexpr size_t kMaxBookPathBytes = 4096;

std::vector<uint8_t> WriteBookFile(const BookFileContent& content);
// The content of a book at bookPath (relative document paths resolve
// against its folder); false and *error when the bytes are not a sound
// book file.
bool ReadBookFile(const std::vector<uint8_t>& bytes, const std::string& bookPath, BookFileContent* content,
                  std::string* error);
// A document path as a book keeps it: absolute (a relative one taken from
// the folder given), lexically normalised; empty when it cannot be one
// (empty, a zero byte, too long).
std::string NormalBookPath(const std::string& path, const std::string& folder);

} // namespace host
