/*
 * Turns a book's content into bytes and back. The writer appends fields in a fixed order, low byte
 * first, and the reader takes them in that same order, so a change to the layout has to be made on
 * both sides. Reading fills a local copy that is moved to the caller only after the last check, so
 * a refused file leaves the caller's content untouched. Document paths are normalised against the
 * book's folder on the way in, which is also what lets duplicates be found.
 */
#include "Platform/Host/Structure/BookFile.h"

#include <cstring>
#include <filesystem>
#include <set>

namespace host {

namespace {

// Eight characters with no terminating zero, so sizeof gives exactly the bytes written and
// compared.
constexpr char kSignature[8] = {'M', 'R', 'B', 'O', 'O', 'K', '0', '1'};
constexpr int32_t kMaxPageCount = 1 << 20;
// Bytes an entry takes beside its two strings: their lengths, count,
// start, flag, stamps.
constexpr size_t kEntryFixedBytes = 4 + 4 + 4 + 4 + 1 + 8 + 8;
// The synchronize settings' section: its tag, then the groups (name, entry
// count) and their entries (kind, name, flag).
constexpr char kSyncTag[4] = {'S', 'Y', 'N', 'C'};
// The least a group can take, with an empty name: the name's length and the entry count.
constexpr size_t kGroupFixedBytes = 4 + 4;
constexpr size_t kSyncEntryFixedBytes = 4 + 4 + 1;

// Shifting makes the byte order independent of the machine: 0x01020304 goes out as 04 03 02 01.
// Signed fields are cast on the way in, so -1 becomes four FF bytes and I32 turns it back.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
// A length and then the bare bytes, with no terminator. Limits on length are applied when reading.
void PutString(std::vector<uint8_t>& out, const std::string& s)
{
    PutU32(out, uint32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// A cursor over bytes it does not own; the vector must outlive it. The position never passes the
// end, so Left cannot wrap. A failed read may already have consumed part of a value, as when I64
// finds only its low half, so callers give up at the first false.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    size_t Left() const { return m_bytes.size() - m_at; }
    bool Bytes(void* to, size_t n)
    {
        // Compares with what is left instead of adding n to the position, which could overflow.
        if (n > Left())
            return false;
        std::memcpy(to, m_bytes.data() + m_at, n);
        m_at += n;
        return true;
    }
    bool U32(uint32_t* v)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool I32(int32_t* v)
    {
        uint32_t u = 0;
        if (!U32(&u))
            return false;
        *v = int32_t(u);
        return true;
    }
    bool I64(int64_t* v)
    {
        uint32_t lo = 0, hi = 0;
        if (!U32(&lo) || !U32(&hi))
            return false;
        *v = int64_t(uint64_t(hi) << 32 | lo);
        return true;
    }
    bool Flag(bool* v)
    {
        uint8_t b = 0;
        // Only 0 and 1 are accepted, so a flag has one stored form for each value.
        if (!Bytes(&b, 1) || b > 1)
            return false;
        *v = b == 1;
        return true;
    }
    bool String(std::string* s, size_t limit)
    {
        uint32_t n = 0;
        // Both limits are tested before the string is filled, so a length such as 0xFFFFFFFF is
        // refused without reserving memory for it.
        if (!U32(&n) || n > limit || n > Left())
            return false;
        s->assign(reinterpret_cast<const char*>(m_bytes.data() + m_at), n);
        m_at += n;
        return true;
    }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_at = 0;
};

// Always returns false, so a caller can set the message and leave in one statement. The error
// pointer may be null.
bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

std::string NormalBookPath(const std::string& path, const std::string& folder)
{
    if (path.empty() || path.size() > kMaxBookPathBytes || path.find('\0') != std::string::npos)
        return {};
    std::filesystem::path p(path);
    if (p.is_relative()) {
        if (folder.empty())
            return {};
        p = std::filesystem::path(folder) / p;
    }
    // Works on the text alone: the file need not exist and symbolic links are not followed.
    // "/books/a/../b" becomes "/books/b".
    std::string normal = p.lexically_normal().string();
    // The length is tested again because joining the folder can push a short relative path over
    // the limit. A path ending in a separator, such as "/books/", has no file name and is refused.
    if (normal.size() > kMaxBookPathBytes || !std::filesystem::path(normal).is_absolute() ||
        !std::filesystem::path(normal).has_filename())
        return {};
    return normal;
}

std::vector<uint8_t> WriteBookFile(const BookFileContent& c)
{
    std::vector<uint8_t> out(kSignature, kSignature + sizeof kSignature);
    PutU32(out, uint32_t(c.pageOrder));
    out.push_back(c.insertBlankPage ? 1 : 0);
    out.push_back(c.autoPagination ? 1 : 0);
    PutU32(out, uint32_t(c.styleSource));
    PutU32(out, uint32_t(c.entries.size()));
    for (const BookFileEntry& e : c.entries) {
        PutString(out, e.path);
        PutU32(out, uint32_t(e.pageCount));
        PutU32(out, uint32_t(e.startPage));
        PutString(out, e.pageRange);
        out.push_back(e.changed ? 1 : 0);
        PutU64(out, uint64_t(e.stampTime));
        PutU64(out, uint64_t(e.stampSize));
    }
    // A file without this section reads back with the default settings, so changing those defaults
    // would also change what such files mean.
    if (c.sync != DefaultBookSyncSettings()) {
        out.insert(out.end(), kSyncTag, kSyncTag + sizeof kSyncTag);
        PutU32(out, uint32_t(c.sync.size()));
        for (const BookSyncGroup& g : c.sync) {
            PutString(out, g.name);
            PutU32(out, uint32_t(g.entries.size()));
            for (const BookSyncEntry& e : g.entries) {
                PutU32(out, uint32_t(e.kind));
                PutString(out, e.name);
                out.push_back(e.flag ? 1 : 0);
            }
        }
    }
    return out;
}

bool ReadBookFile(const std::vector<uint8_t>& bytes, const std::string& bookPath, BookFileContent* content,
                  std::string* error)
{
    Reader r(bytes);
    char signature[sizeof kSignature];
    if (!r.Bytes(signature, sizeof signature) || std::memcmp(signature, kSignature, sizeof signature) != 0)
        return Fail(error, "not a book file");
    BookFileContent c;
    uint32_t count = 0;
    if (!r.I32(&c.pageOrder) || !r.Flag(&c.insertBlankPage) || !r.Flag(&c.autoPagination) ||
        !r.I32(&c.styleSource) || !r.U32(&count))
        return Fail(error, "the book file is cut short");
    if (c.pageOrder < 1 || c.pageOrder > 3)
        return Fail(error, "the book file names an unknown page order");
    // An entry takes at least 33 bytes even with empty strings, so 100 bytes left allow a count of
    // 3 at most. Dividing avoids an overflowing product, and the test must come before the resize
    // below.
    if (count > r.Left() / kEntryFixedBytes)
        return Fail(error, "the book file lists more documents than it holds");
    // With three documents 0 to 2 are accepted, and -1 for none; an empty book can only have -1.
    if (c.styleSource < -1 || c.styleSource >= int32_t(count))
        return Fail(error, "the book file's style source is not one of its documents");
    const std::string folder = std::filesystem::path(bookPath).parent_path().string();
    std::set<std::string> seen;
    c.entries.resize(count);
    for (BookFileEntry& e : c.entries) {
        std::string path;
        if (!r.String(&path, kMaxBookPathBytes) || !r.I32(&e.pageCount) || !r.I32(&e.startPage) ||
            !r.String(&e.pageRange, 64) || !r.Flag(&e.changed) || !r.I64(&e.stampTime) || !r.I64(&e.stampSize))
            return Fail(error, "the book file is cut short");
        e.path = NormalBookPath(path, folder);
        if (e.path.empty())
            return Fail(error, "the book file holds a document path that is not one");
        // Compared after normalising, so "a" and "./a" count as the same document.
        if (!seen.insert(e.path).second)
            return Fail(error, "the book file lists a document twice: " + e.path);
        // The upper limits also keep a start page plus a page count within 32 bits.
        if (e.pageCount < -1 || e.pageCount > kMaxPageCount || e.startPage < 0 || e.startPage > 0x3fffffff)
            return Fail(error, "the book file holds a page count that is not one");
        if (e.pageRange.find('\0') != std::string::npos)
            return Fail(error, "the book file holds a page range that is not one");
    }
    // Nothing left means the settings were not written, and c.sync keeps the defaults it was built
    // with.
    if (r.Left() != 0) {
        char tag[sizeof kSyncTag];
        uint32_t groups = 0;
        if (!r.Bytes(tag, sizeof tag) || std::memcmp(tag, kSyncTag, sizeof tag) != 0)
            return Fail(error, "the book file has bytes after its end");
        if (!r.U32(&groups))
            return Fail(error, "the book file is cut short");
        if (groups > kMaxBookSyncGroups || groups > r.Left() / kGroupFixedBytes)
            return Fail(error, "the book file lists more synchronize groups than it holds");
        // Replaces the defaults instead of adding to them, so a stored count of zero gives an
        // empty list.
        c.sync.assign(groups, BookSyncGroup{});
        for (BookSyncGroup& g : c.sync) {
            uint32_t entries = 0;
            if (!r.String(&g.name, kMaxBookSyncNameBytes) || !r.U32(&entries))
                return Fail(error, "the book file is cut short");
            // Measured afresh for each group against what the earlier ones left; an entry takes at
            // least 9 bytes.
            if (entries > kMaxBookSyncEntries || entries > r.Left() / kSyncEntryFixedBytes)
                return Fail(error, "the book file lists more synchronize entries than it holds");
            g.entries.resize(entries);
            for (BookSyncEntry& e : g.entries)
                if (!r.I32(&e.kind) || !r.String(&e.name, kMaxBookSyncNameBytes) || !r.Flag(&e.flag))
                    return Fail(error, "the book file is cut short");
        }
        if (r.Left() != 0)
            return Fail(error, "the book file has bytes after its end");
    }
    *content = std::move(c);
    return true;
}

} // namespace host
