/*
 * Orders and compares header names by their bytes after mapping A-Z to a-z, and keeps the table's
 * values folded. The std::map calls NoCaseLess for sorting and lookup alike, so two spellings of a
 * name are one key. Set passes each value through FoldHeaderValue, and WriteHeaderBlock therefore
 * writes the stored text as it is.
 */
#include "Workgroup/Kestrum/http/NoCaseStringMap.h"

#include <sstream>

namespace kestrum {

bool NoCaseLess::operator()(std::string_view a, std::string_view b) const
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Lower(a[i]);
        const unsigned char y = Lower(b[i]);
        if (x != y)
            return x < y;
    }
    // With an equal common part the shorter name sorts first, "Content" before "Content-Type".
    // Equal names give false both ways, which std::map takes as the same key.
    return a.size() < b.size();
}

bool NoCaseEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (NoCaseLess::Lower(a[i]) != NoCaseLess::Lower(b[i]))
            return false;
    return true;
}

std::string FoldHeaderValue(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // The end of the text is tested first, so text[i + 1] is read only where it exists.
        if (text[i] == '\n' && (i + 1 == text.size() || (text[i + 1] != ' ' && text[i + 1] != '\t')))
            out += '\t';
    }
    return out;
}

bool NoCaseStringMap::Get(std::string_view name, std::string& value) const
{
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        return false;
    value = it->second;
    return true;
}

void NoCaseStringMap::Set(std::string_view name, std::string_view value)
{
    // emplace leaves an existing entry alone, so the old one must go first for the new value and
    // spelling to be stored.
    Remove(name);
    m_entries.emplace(std::string(name), FoldHeaderValue(value));
}

bool NoCaseStringMap::Remove(std::string_view name)
{
    auto it = m_entries.find(name);
    if (it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

bool NoCaseStringMap::GetContentLength(int64_t& length) const
{
    std::string text;
    if (!Get("Content-Length", text))
        return false;
    std::istringstream in(text);
    long long value = 0;
    // Extraction fails without leading digits or beyond the range of long long; `length` then
    // keeps its old value.
    if (!(in >> value))
        return false;
    length = value;
    return true;
}

void WriteHeaderBlock(std::ostream& out, const NoCaseStringMap& table)
{
    for (const auto& [name, value] : table)
        out << name << ": " << value << "\r\n";
}

} // namespace kestrum
