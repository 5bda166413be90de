// NoCaseStringMap as far as the request and response records need it: a
// header table whose names compare without regard to ASCII case. Stand-in
// for the full header-value utilities, with the same Get and Set.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace kestrum {

struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i) {
            const unsigned char x = Lower(a[i]);
            const unsigned char y = Lower(b[i]);
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
    static unsigned char Lower(char c)
    {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
};

class NoCaseStringMap {
public:
    // False, with `value` untouched, when there is no such name.
    bool Get(std::string_view name, std::string& value) const
    {
        auto it = m_entries.find(name);
        if (it == m_entries.end())
            return false;
        value = it->second;
        return true;
    }
    // Replaces the entry of that name in any spelling.
    void Set(std::string_view name, std::string_view value)
    {
        m_entries.erase(std::string(name));
        m_entries.emplace(std::string(name), std::string(value));
    }
    const std::map<std::string, std::string, NoCaseLess>& Entries() const { return m_entries; }

private:
    std::map<std::string, std::string, NoCaseLess> m_entries;
};

} // namespace kestrum
