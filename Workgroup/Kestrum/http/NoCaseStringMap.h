// Header tables whose names compare without regard to ASCII case, their typed
// accessors, header folding and the writer of a header block.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

namespace kestrum {

// Byte-wise order after mapping A-Z to a-z; other bytes compare as they are.
struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
    static unsigned char Lower(char c)
    {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
};

bool NoCaseEqual(std::string_view a, std::string_view b);

// A tab after every line feed not already followed by a space or tab (the
// end of the text counts as not followed), so a multi-line value stays one
// header.
std::string FoldHeaderValue(std::string_view text);

// At most one entry per name; an entry keeps the spelling it was last set with.
class NoCaseStringMap {
public:
    using Map = std::map<std::string, std::string, NoCaseLess>;

    // False, with `value` untouched, when there is no such name.
    bool Get(std::string_view name, std::string& value) const;
    // Replaces the entry of that name in any spelling; the value is folded.
    void Set(std::string_view name, std::string_view value);
    bool Remove(std::string_view name);
    bool Contains(std::string_view name) const { return m_entries.find(name) != m_entries.end(); }

    // "Content-Length" read as a signed decimal the way a stream reads a long.
    bool GetContentLength(int64_t& length) const;
    bool GetContentType(std::string& type) const { return Get("Content-Type", type); }
    void SetContentType(std::string_view type) { Set("Content-Type", type); }
    void SetDepth(int depth) { Set("Depth", std::to_string(depth)); }
    void SetDepthInfinity() { Set("Depth", "infinity"); }

    const Map& Entries() const { return m_entries; }
    Map::const_iterator begin() const { return m_entries.begin(); }
    Map::const_iterator end() const { return m_entries.end(); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

private:
    Map m_entries;
};

// Every entry as "name: value\r\n", in table order; no blank line after.
void WriteHeaderBlock(std::ostream& out, const NoCaseStringMap& table);

} // namespace kestrum
