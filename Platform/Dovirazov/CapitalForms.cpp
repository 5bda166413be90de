#include "Platform/Dovirazov/CapitalForms.h"

#include "Platform/Win32/CodePages.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace dvz {

namespace {

enum class FlagKind { Char, Long, Number, Utf8 };

size_t Utf8Length(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string t; in >> t;)
        out.push_back(t);
    return out;
}

// A flag field as its flags, aliases resolved.
std::vector<std::string> SplitFlags(std::string_view field, FlagKind kind, const std::vector<std::string>& aliases)
{
    std::string resolved;
    if (!aliases.empty() && AllDigits(field)) {
        const size_t index = size_t(std::stoul(std::string(field.substr(0, 9))));
        resolved = index >= 1 && index <= aliases.size() ? aliases[index - 1] : std::string();
        field = resolved;
    }
    std::vector<std::string> flags;
    switch (kind) {
    case FlagKind::Char:
        for (char c : field)
            flags.emplace_back(1, c);
        break;
    case FlagKind::Long:
        for (size_t i = 0; i < field.size(); i += 2)
            flags.emplace_back(field.substr(i, 2));
        break;
    case FlagKind::Number:
        for (size_t i = 0; i <= field.size();) {
            const size_t comma = std::min(field.find(',', i), field.size());
            if (comma > i)
                flags.emplace_back(field.substr(i, comma - i));
            i = comma + 1;
        }
        break;
    case FlagKind::Utf8:
        for (size_t i = 0; i < field.size();) {
            const size_t n = Utf8Length((unsigned char)field[i]);
            flags.emplace_back(field.substr(i, n));
            i += n;
        }
        break;
    }
    return flags;
}

bool HasAny(const std::vector<std::string>& flags, const std::unordered_set<std::string>& wanted)
{
    for (const std::string& f : flags)
        if (wanted.count(f))
            return true;
    return false;
}

struct Affix {
    bool suffix = false;
    std::string flag;
    std::string strip;
    std::string text;
    std::string continuation; // its flag field, unsplit
};

// A word list line's root and flag field, as hunspell splits them: a
// morphological field (" xx:" or a tab) ends the word, "\/" is a slash of
// the word, the first other "/" begins the flags.
void SplitEntry(std::string line, std::string& root, std::string& flags)
{
    size_t end = std::string::npos;
    for (size_t colon = line.find(':'); colon != std::string::npos; colon = line.find(':', colon + 1))
        if (colon > 3 && (line[colon - 3] == ' ' || line[colon - 3] == '\t')) {
            size_t at = colon - 3;
            while (at > 0 && (line[at - 1] == ' ' || line[at - 1] == '\t'))
                --at;
            end = at;
            break;
        }
    if (const size_t tab = line.find('\t'); tab != std::string::npos && tab < end)
        end = tab;
    if (end != std::string::npos)
        line.resize(end);
    size_t slash = line.find('/', 1);
    while (slash != std::string::npos && line[slash - 1] == '\\') {
        line.erase(slash - 1, 1);
        slash = line.find('/', slash);
    }
    flags = slash == std::string::npos ? std::string() : line.substr(slash + 1);
    root = slash == std::string::npos ? line : line.substr(0, slash);
}

// The first two bytes (a second of 0 for one byte): the sorted roots'
// buckets follow one another in this order.
size_t BucketOf(std::string_view text)
{
    return size_t((unsigned char)text[0]) << 8 | (text.size() > 1 ? (unsigned char)text[1] : 0u);
}

} // namespace

void CapitalForms::AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | c >> 6));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | c >> 12));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | c >> 18));
        out.push_back(char(0x80 | (c >> 12 & 0x3F)));
        out.push_back(char(0x80 | (c >> 6 & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

uint64_t CapitalForms::HeadOf(std::string_view text)
{
    uint64_t head = 0;
    for (size_t i = 0; i < kHead; ++i)
        head = head << 8 | (i < text.size() ? (unsigned char)text[i] : 0u);
    return head;
}

void CapitalForms::EndingTrie::Add(std::string_view text, const std::vector<Ending>* endings)
{
    uint32_t node = 0;
    for (size_t i = text.size(); i-- > 0;) {
        uint32_t child = Child(node, (unsigned char)text[i]);
        if (!child) {
            child = uint32_t(m_nodes.size());
            m_nodes[node].next.emplace_back((unsigned char)text[i], child);
            m_nodes.emplace_back();
        }
        node = child;
    }
    m_nodes[node].endings = endings;
}

void CapitalForms::EndingTrie::Tabulate()
{
    constexpr size_t kManyChildren = 8;
    for (Node& n : m_nodes) {
        if (n.next.size() < kManyChildren)
            continue;
        n.table = uint32_t(m_tables.size());
        m_tables.resize(m_tables.size() + 256, 0);
        for (const auto& [byte, child] : n.next)
            m_tables[n.table + byte] = child;
    }
}

char32_t CapitalForms::FirstChar(std::string_view text, size_t* length) const
{
    if (text.empty()) {
        *length = 0;
        return 0;
    }
    if (!m_utf8) {
        *length = 1;
        return m_byteChars[(unsigned char)text[0]];
    }
    const unsigned char lead = (unsigned char)text[0];
    const size_t n = std::min(Utf8Length(lead), text.size());
    *length = n;
    if (n == 1)
        return lead;
    char32_t c = lead & (0xFF >> (n + 1));
    for (size_t i = 1; i < n; ++i)
        c = (c << 6) | ((unsigned char)text[i] & 0x3F);
    return c;
}

std::unique_ptr<CapitalForms> CapitalForms::Build(const std::string& affixPath, const std::vector<std::string>& lexiconPaths,
                                                  uint32_t dictionaryCodePage)
{
    std::ifstream aff(affixPath, std::ios::binary);
    if (!aff || !dictionaryCodePage)
        return nullptr;
    auto forms = std::unique_ptr<CapitalForms>(new CapitalForms());
    forms->m_utf8 = dictionaryCodePage == win32::CP_UTF8;
    if (!forms->m_utf8) {
        forms->m_byteChars.assign(256, u'\0');
        for (int b = 0; b < 256; ++b) {
            std::u16string wide;
            if (win32::FromCodePage(dictionaryCodePage, std::string(1, char(b)), wide) && wide.size() == 1)
                forms->m_byteChars[size_t(b)] = wide[0];
        }
    }

    FlagKind kind = FlagKind::Char;
    std::vector<std::string> aliases, rules, breaks;
    std::vector<Affix> affixes;
    std::string compoundFlag, compoundBegin;
    bool breaksGiven = false;
    std::map<std::string, long> pending; // table entries still to come, by directive
    bool first = true;
    for (std::string line; std::getline(aff, line);) {
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        first = false;
        const std::vector<std::string> t = Tokens(line);
        if (t.empty())
            continue;
        const std::string& key = t[0];
        // True for a table's entry, false for its count line.
        auto table = [&](const std::string& name, size_t countAt = 1) {
            long& left = pending[name];
            if (left > 0) {
                --left;
                return true;
            }
            if (t.size() > countAt && AllDigits(t[countAt]))
                left = std::stol(t[countAt].substr(0, 9));
            return false;
        };
        if (key == "IGNORE" || key == "COMPOUNDSYLLABLE" || key == "COMPOUNDMORESUFFIXES" || key == "COMPLEXPREFIXES" ||
            key == "SIMPLIFIEDTRIPLE" || (key == "LANG" && t.size() >= 2 && t[1].compare(0, 2, "hu") == 0))
            return nullptr;
        if (key == "FLAG" && t.size() >= 2)
            kind = t[1] == "long" ? FlagKind::Long : t[1] == "num" ? FlagKind::Number
                                                  : (t[1] == "UTF-8" ? FlagKind::Utf8 : FlagKind::Char);
        else if (key == "AF" && t.size() >= 2 && table("AF"))
            aliases.push_back(t[1]);
        else if (key == "FULLSTRIP")
            forms->m_fullStrip = true;
        else if (key == "CHECKSHARPS")
            forms->m_checkSharps = true;
        else if (key == "COMPOUNDFLAG" && t.size() >= 2)
            compoundFlag = t[1];
        else if (key == "COMPOUNDBEGIN" && t.size() >= 2)
            compoundBegin = t[1];
        else if (key == "COMPOUNDMIN" && t.size() >= 2 && AllDigits(t[1]))
            forms->m_compoundMin = std::max<size_t>(1, size_t(std::stoul(t[1].substr(0, 9))));
        else if (key == "COMPOUNDRULE" && t.size() >= 2 && table("COMPOUNDRULE"))
            rules.push_back(t[1]);
        else if (key == "CHECKCOMPOUNDPATTERN" && t.size() >= 2 && table("CHECKCOMPOUNDPATTERN") && t.size() >= 4)
            return nullptr; // a replacement rewrites the first part's end
        else if (key == "ICONV" && t.size() >= 2 && table("ICONV"))
            forms->m_conversions.push_back(t[1]);
        else if (key == "BREAK" && t.size() >= 2) {
            breaksGiven = true;
            if (table("BREAK")) {
                std::string b = t[1];
                if (!b.empty() && b.front() == '^')
                    b.erase(0, 1);
                if (!b.empty() && b.back() == '$')
                    b.pop_back();
                if (!b.empty())
                    forms->m_conversions.push_back(b);
            }
        } else if ((key == "PFX" || key == "SFX") && t.size() >= 4 && table(key + " " + t[1], 3)) {
            Affix a;
            a.suffix = key == "SFX";
            a.flag = t[1];
            a.strip = t[2] == "0" ? std::string() : t[2];
            const size_t slash = t[3].find('/');
            a.text = t[3].substr(0, slash);
            if (a.text == "0")
                a.text.clear();
            if (slash != std::string::npos)
                a.continuation = t[3].substr(slash + 1);
            affixes.push_back(std::move(a));
        }
    }
    if (!breaksGiven)
        forms->m_conversions.push_back("-");
    for (const std::string& c : forms->m_conversions) {
        if (c.empty())
            forms->m_conversionKeyBytes.fill(true); // found in every form
        else // its greatest byte, the rarest in words (a lead byte beyond the letters' own)
            forms->m_conversionKeyBytes[(unsigned char)*std::max_element(c.begin(), c.end(), [](char a, char b) {
                return (unsigned char)a < (unsigned char)b;
            })] = true;
    }
    forms->m_rareBytes = forms->m_conversionKeyBytes;
    forms->m_rareBytes['\''] = forms->m_rareBytes['.'] = true;

    std::unordered_set<std::string> suffixFlags, compoundFlags;
    for (const Affix& a : affixes)
        if (a.suffix)
            suffixFlags.insert(a.flag);
    for (const std::string& f : {compoundFlag, compoundBegin})
        if (!f.empty())
            compoundFlags.insert(f);
    for (const std::string& rule : rules) {
        if (rule.find('(') != std::string::npos) {
            for (size_t open = rule.find('('); open != std::string::npos; open = rule.find('(', open + 1))
                if (const size_t close = rule.find(')', open); close != std::string::npos)
                    compoundFlags.insert(rule.substr(open + 1, close - open - 1));
        } else {
            for (const std::string& f : SplitFlags(rule, FlagKind::Utf8, {}))
                if (f != "*" && f != "?")
                    compoundFlags.insert(f);
        }
    }
    forms->m_compounds = !compoundFlags.empty();
    // Affixed first parts come only with a compound flag: rules take bare roots.
    const bool affixedFirstParts = !compoundFlag.empty() || !compoundBegin.empty();
    auto addEnding = [](Endings& endings, const Affix& a) {
        std::vector<Ending>& list = endings[a.text];
        for (Ending& e : list)
            if (e.strip == a.strip) {
                if (std::find(e.flags.begin(), e.flags.end(), a.flag) == e.flags.end())
                    e.flags.push_back(a.flag);
                return;
            }
        list.push_back({a.strip, {a.flag}});
    };
    // The flags a prefix that adds nothing gives a root carrying its own:
    // the root takes the affixes they name as if it carried them.
    std::unordered_map<std::string, std::vector<std::string>> givenFlags;
    for (const Affix& a : affixes) {
        if (!a.suffix) {
            // A prefix that adds nothing must strip nothing: else a root of
            // any case could stand behind any word.
            if (a.text.empty() && !a.strip.empty())
                return nullptr;
            if (a.text.empty())
                for (std::string& f : SplitFlags(a.continuation, kind, aliases))
                    givenFlags[a.flag].push_back(std::move(f));
            if (!a.text.empty()) {
                addEnding(forms->m_prefixes, a);
                forms->m_prefixFirstBytes[(unsigned char)a.text[0]] = true;
                forms->m_longestPrefix = std::max(forms->m_longestPrefix, a.text.size());
            }
            continue;
        }
        addEnding(forms->m_suffixes, a);
        forms->m_longestSuffix = std::max(forms->m_longestSuffix, a.text.size());
        const std::vector<std::string> continuation = SplitFlags(a.continuation, kind, aliases);
        if (HasAny(continuation, suffixFlags))
            forms->m_twoSuffixes = true;
        // Only a suffix with flags of its own may end a compound's first part.
        if (affixedFirstParts && !continuation.empty()) {
            addEnding(forms->m_compoundSuffixes, a);
            forms->m_longestCompoundSuffix = std::max(forms->m_longestCompoundSuffix, a.text.size());
        }
    }

    for (const auto& [text, endings] : forms->m_suffixes)
        forms->m_suffixTrie.Add(text, &endings);
    for (const auto& [text, endings] : forms->m_compoundSuffixes)
        forms->m_compoundSuffixTrie.Add(text, &endings);
    forms->m_suffixTrie.Finish();
    forms->m_compoundSuffixTrie.Finish();
    const uint32_t codePage = dictionaryCodePage;
    auto isCapital = [](char32_t c) { return c != 0 && char32_t(u_tolower(UChar32(c))) != c; };
    Roots roots;
    for (const std::string& path : lexiconPaths) {
        std::ifstream dic(path, std::ios::binary);
        if (!dic)
            return nullptr;
        std::string line, root, flagField;
        std::getline(dic, line); // the count
        while (std::getline(dic, line)) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            SplitEntry(line, root, flagField);
            if (root.empty())
                continue;
            std::vector<std::string> rootFlags = SplitFlags(flagField, kind, aliases);
            for (size_t i = 0, own = rootFlags.size(); i < own; ++i)
                if (const auto it = givenFlags.find(rootFlags[i]); it != givenFlags.end())
                    rootFlags.insert(rootFlags.end(), it->second.begin(), it->second.end());
            const bool compound = forms->m_compounds && HasAny(rootFlags, compoundFlags);
            auto add = [&](const std::string& r) {
                RootEntry& entry = roots[r]; // homonyms carry the flags of each
                if (entry.flags.empty())
                    entry.flags = "\1";
                for (const std::string& f : rootFlags)
                    entry.flags.append(f).append("\1");
                entry.compound = entry.compound || compound;
            };
            add(root);
            // hunspell also keeps a word with capitals after its first
            // letter as the initial capital alone (OpenOffice, iPod), for
            // the word in capitals: that form is a root too.
            size_t n = 0;
            (void)forms->FirstChar(root, &n);
            bool laterCapital = false;
            for (size_t i = n; i < root.size() && !laterCapital;) {
                size_t m = 0;
                laterCapital = isCapital(forms->FirstChar(std::string_view(root).substr(i), &m));
                i += std::max<size_t>(m, 1);
            }
            if (laterCapital) {
                std::u16string wide;
                std::string back;
                if (!win32::FromCodePage(codePage, root, wide))
                    return nullptr;
                for (char16_t& c : wide)
                    c = char16_t(u_tolower(c));
                if (!wide.empty())
                    wide[0] = char16_t(u_toupper(wide[0]));
                if (!win32::ToCodePage(codePage, wide, back))
                    return nullptr;
                add(back);
            }
        }
    }
    if (!forms->m_roots.Fill(roots))
        return nullptr;
    std::vector<std::string_view> sorted;
    for (const auto& [root, entry] : roots)
        sorted.push_back(root);
    std::sort(sorted.begin(), sorted.end());
    forms->m_buckets.assign(65537, 0);
    for (const std::string_view r : sorted) {
        const std::string_view tail = r.size() > kHead ? r.substr(kHead) : std::string_view();
        forms->m_sortedRoots.push_back({HeadOf(r), uint32_t(forms->m_sortedText.size()), uint32_t(tail.size())});
        forms->m_sortedText.append(tail);
        ++forms->m_buckets[BucketOf(r) + 1];
        forms->m_firstBytes[(unsigned char)r[0]] = true;
    }
    for (size_t i = 1; i < forms->m_buckets.size(); ++i)
        forms->m_buckets[i] += forms->m_buckets[i - 1];
    return forms;
}

bool CapitalForms::RootTable::Fill(const Roots& roots)
{
    size_t slots = 16;
    while (slots < roots.size() * 2)
        slots *= 2;
    m_slots.assign(slots, Slot());
    m_mask = slots - 1;
    // About sixteen bits a root, two set for each in one word of them: one
    // text in fifty or so that is no root finds both of its bits set.
    size_t words = 2;
    m_bitShift = 63;
    while (words * 64 < roots.size() * 16) {
        words *= 2;
        --m_bitShift;
    }
    m_bits.assign(words, 0);
    for (const auto& [root, entry] : roots) {
        if (root.size() > UINT16_MAX || entry.flags.size() > UINT16_MAX || m_text.size() > UINT32_MAX - root.size() - entry.flags.size())
            return false;
        const size_t h = std::hash<std::string_view>{}(root);
        m_bits[h >> m_bitShift] |= uint64_t(1) << (h & 63) | uint64_t(1) << (h >> 6 & 63);
        size_t i = h & m_mask;
        while (m_slots[i].tag)
            i = (i + 1) & m_mask;
        Slot& slot = m_slots[i];
        slot.tag = uint32_t(h >> 16) | 1u;
        slot.at = uint32_t(m_text.size());
        slot.length = uint16_t(root.size());
        slot.flagsLength = uint16_t(entry.flags.size());
        slot.compound = entry.compound;
        std::memcpy(slot.bytes, root.data(), std::min(root.size(), kInPlace));
        m_text.append(root).append(entry.flags);
        m_anyCompound = m_anyCompound || entry.compound;
    }
    return true;
}

bool CapitalForms::RootTable::Find(std::string_view text, std::string_view* flags, bool* compound) const
{
    if (m_slots.empty())
        return false;
    const size_t h = std::hash<std::string_view>{}(text);
    if (!MayHold(h))
        return false;
    const uint32_t tag = uint32_t(h >> 16) | 1u;
    for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
        const Slot& s = m_slots[i];
        if (!s.tag)
            return false;
        if (s.tag != tag || s.length != text.size() ||
            std::memcmp(text.size() <= kInPlace ? s.bytes : m_text.data() + s.at, text.data(), text.size()) != 0)
            continue;
        if (flags)
            *flags = std::string_view(m_text).substr(s.at + s.length, s.flagsLength);
        if (compound)
            *compound = s.compound;
        return true;
    }
}

bool CapitalForms::IsRoot(std::string_view text) const { return m_roots.Find(text); }

bool CapitalForms::IsCompoundRoot(std::string_view text) const
{
    bool compound = false;
    return m_roots.Find(text, nullptr, &compound) && compound;
}

bool CapitalForms::IsRootWithFlag(std::string_view text, const std::vector<std::string>& flags) const
{
    std::string_view own;
    if (!m_roots.Find(text, &own))
        return false;
    for (const std::string& flag : flags)
        for (size_t at = own.find(flag); at != std::string_view::npos; at = own.find(flag, at + 1))
            if (own[at - 1] == '\1' && at + flag.size() < own.size() && own[at + flag.size()] == '\1')
                return true;
    return false;
}

size_t CapitalForms::CommonPrefixWithRoots(std::string_view form) const
{
    // The roots sharing the form's first two bytes lie together; past them
    // a root shares one byte at most. Within them the longest prefix shared
    // is shared with one of the two beside the form's place.
    const size_t key = BucketOf(form);
    const SortedRoot* from = m_sortedRoots.data() + m_buckets[key];
    const SortedRoot* to = m_sortedRoots.data() + m_buckets[key + 1];
    if (from == to)
        return m_firstBytes[(unsigned char)form[0]] ? 1 : 0;
    // The first bytes of each side as one number in their order: most
    // compares end there, without reading the root's text.
    const uint64_t head = HeadOf(form);
    const std::string_view rest = form.size() > kHead ? form.substr(kHead) : std::string_view();
    auto tail = [&](const SortedRoot& r) { return std::string_view(m_sortedText).substr(r.at, r.length); };
    auto common = [&](const SortedRoot& r) {
        if (r.head != head)
            return std::min<size_t>(size_t(std::countl_zero(r.head ^ head)) / 8, std::min<size_t>(r.length + kHead, form.size()));
        size_t i = 0;
        const std::string_view t = tail(r);
        while (i < t.size() && i < rest.size() && t[i] == rest[i])
            ++i;
        return std::min(kHead, form.size()) + i;
    };
    const auto less = [&](const SortedRoot& r, uint64_t) {
        if (r.head != head)
            return r.head < head;
        const std::string_view t = tail(r);
        const size_t n = std::min(t.size(), rest.size());
        for (size_t i = 0; i < n; ++i)
            if (t[i] != rest[i])
                return (unsigned char)t[i] < (unsigned char)rest[i];
        return t.size() < rest.size();
    };
    const SortedRoot* at = std::lower_bound(from, to, head, less);
    size_t best = 0;
    if (at != to)
        best = common(*at);
    if (at != from)
        best = std::max(best, common(*(at - 1)));
    return best;
}

// The second suffix of two: `text` is the form with its outer suffix
// stripped; the root behind it shares at most `bound` bytes with the form.
bool CapitalForms::InnerSuffixedRoot(std::string_view text, size_t bound, size_t capital) const
{
    // Every ending begins past the bound when the text is longer than the
    // bound and the longest suffix together: nothing to walk for.
    if (text.size() > bound + m_longestSuffix)
        return false;
    std::string& candidate = m_innerCandidate;
    return m_suffixTrie.Walk(text, text.size(), [&](size_t k, const std::vector<Ending>& endings) {
        if (k > bound)
            return false;
        if (k <= capital)
            return true; // the capital in the ending: a root of any case may stand behind it
        for (const Ending& e : endings) {
            candidate.assign(text.substr(0, k)).append(e.strip);
            if (IsRootWithFlag(candidate, e.flags))
                return true;
        }
        return false;
    });
}

// A root behind one or two suffixes (the bare root is looked up before). A
// suffix ends the form and gives back its stripped ending, so the root
// begins with the form's first k bytes: k can be at most the prefix the
// form shares with a root.
bool CapitalForms::SuffixedRoot(std::string_view form, size_t rootPrefix, size_t capital) const
{
    const size_t n = form.size();
    // Past the capital, a root must begin with the form's first k bytes
    // (or, behind two suffixes, with a text at most one ending longer).
    const size_t reach = std::max(capital, rootPrefix) + (m_twoSuffixes ? m_longestSuffix : 0);
    std::string& candidate = m_candidate;
    return m_suffixTrie.Walk(form, n, [&](size_t k, const std::vector<Ending>& endings) {
        if (k > reach)
            return false;
        if (k <= capital)
            return true;
        for (const Ending& e : endings) {
            // Past the prefix shared with a root only a second suffix can
            // lead back to one, and it must reach back to that prefix.
            if (k > rootPrefix && (!m_twoSuffixes || k + e.strip.size() > rootPrefix + m_longestSuffix))
                continue;
            candidate.assign(form.substr(0, k)).append(e.strip);
            if (k <= rootPrefix && IsRootWithFlag(candidate, e.flags))
                return true;
            if (m_twoSuffixes && InnerSuffixedRoot(candidate, k <= rootPrefix ? candidate.size() : rootPrefix, capital))
                return true;
        }
        return false;
    });
}

// A compound's first part: at least the least compound length, a root
// allowed to begin one, or a root behind a suffix allowed there. A first
// part that ends before the capital may be of any case.
bool CapitalForms::BeginsCompound(std::string_view form, size_t rootPrefix, size_t capital) const
{
    const size_t n = form.size();
    const bool pastCapital = m_roots.AnyCompound() || !m_compoundSuffixes.empty();
    const size_t last = std::min(n - 1, pastCapital ? std::max(capital, rootPrefix + m_longestCompoundSuffix) : capital);
    std::string& candidate = m_candidate;
    size_t chars = 0;
    for (size_t i = 1; i <= last; ++i) {
        if (m_utf8 && ((unsigned char)form[i] & 0xC0) == 0x80)
            continue; // inside a character
        if (++chars < m_compoundMin) // the characters before i
            continue;
        if (i <= capital) {
            if (!m_compoundSuffixes.empty() || IsCompoundRoot(form.substr(0, i)))
                return true;
            continue;
        }
        if (i <= rootPrefix && IsCompoundRoot(form.substr(0, i)))
            return true;
        if (m_compoundSuffixes.empty())
            continue;
        const bool found = m_compoundSuffixTrie.Walk(form, i, [&](size_t k, const std::vector<Ending>& endings) {
            if (k == 0 || k > rootPrefix)
                return false;
            if (k <= capital)
                return true;
            for (const Ending& e : endings) {
                candidate.assign(form.substr(0, k)).append(e.strip);
                if (IsRootWithFlag(candidate, e.flags))
                    return true;
            }
            return false;
        });
        if (found)
            return true;
    }
    return false;
}

// A root behind no, one or two suffixes, whatever their flags.
bool CapitalForms::AnySuffixedRoot(std::string_view text, bool second) const
{
    if (IsRoot(text))
        return true;
    std::string& candidate = m_scratch[second ? 1 : 2];
    return m_suffixTrie.Walk(text, text.size(), [&](size_t k, const std::vector<Ending>& endings) {
        if (k == 0)
            return true;
        for (const Ending& e : endings) {
            candidate.assign(text.substr(0, k)).append(e.strip);
            if (IsRoot(candidate) || (second && AnySuffixedRoot(candidate, false)))
                return true;
        }
        return false;
    });
}

// A prefix text the form begins with, a root behind it (the capital may be
// the prefix's own).
bool CapitalForms::BehindPrefix(std::string_view form) const
{
    std::string& rest = m_scratch[0];
    for (size_t a = 1; a <= std::min(m_longestPrefix, form.size()); ++a) {
        const auto it = m_prefixes.find(form.substr(0, a));
        if (it == m_prefixes.end())
            continue;
        if (m_compounds)
            return true;
        for (const Ending& e : it->second) {
            rest.assign(e.strip).append(form.substr(a));
            if (AnySuffixedRoot(rest, m_twoSuffixes))
                return true;
        }
    }
    return false;
}

bool CapitalForms::HoldsUnfollowedRule(std::string_view form) const
{
    if (!std::any_of(form.begin(), form.end(), [&](char b) { return m_rareBytes[(unsigned char)b]; }))
        return false;
    if (form.find('\'') != std::string_view::npos || form.find('.') != std::string_view::npos)
        return true;
    // Most forms hold no byte that each conversion or break needs.
    if (std::any_of(form.begin(), form.end(), [&](char b) { return m_conversionKeyBytes[(unsigned char)b]; }))
        for (const std::string& c : m_conversions)
            if (form.find(c) != std::string_view::npos)
                return true;
    return false;
}

// Under CHECKSHARPS hunspell reads a word in capitals with "SS" as having a
// sharp s there, in lower case or with an initial capital: whether one of
// those readings may be taken. Asked of a UTF-8 form in capitals alone (any
// other answers "may"), every "SS" read either way.
bool CapitalForms::MayTakeSharps(std::string_view form) const
{
    if (!m_utf8)
        return true;
    std::string lower;
    std::vector<size_t> pairs; // where "ss" stands in the lower case
    for (size_t i = 0; i < form.size();) {
        size_t length = 0;
        const char32_t c = FirstChar(form.substr(i), &length);
        if (c == 0 || (u_isalpha(UChar32(c)) && char32_t(u_toupper(UChar32(c))) != c))
            return true; // not all capitals
        AppendUtf8(lower, char32_t(u_tolower(UChar32(c))));
        i += std::max<size_t>(length, 1);
    }
    for (size_t at = lower.find("ss"); at != std::string::npos; at = lower.find("ss", at + 1))
        pairs.push_back(at);
    constexpr size_t kMostPairs = 4;
    if (pairs.empty() || pairs.size() > kMostPairs)
        return true;
    std::string variant, initial;
    for (unsigned pick = 1; pick < (1u << pairs.size()); ++pick) {
        variant = lower;
        bool overlapping = false;
        size_t last = std::string::npos;
        for (size_t p = 0; p < pairs.size(); ++p) {
            if (!(pick >> p & 1))
                continue;
            overlapping = overlapping || (last != std::string::npos && pairs[p] < last + 2);
            last = pairs[p];
            variant.replace(pairs[p], 2, "\xC3\x9F"); // ß, as long as "ss"
        }
        if (overlapping)
            continue;
        size_t length = 0;
        const char32_t first = FirstChar(variant, &length);
        initial.clear();
        AppendUtf8(initial, char32_t(u_toupper(UChar32(first))));
        initial.append(variant, length, std::string::npos);
        if (MayTakeUncapitalised(variant) || MayTake(initial))
            return true;
    }
    return false;
}

bool CapitalForms::MayTakeUncapitalised(std::string_view form) const
{
    if (form.empty() || HoldsUnfollowedRule(form))
        return true;
    // A capital makes hunspell try other cases, a digit may make a number.
    for (size_t i = 0; i < form.size();) {
        const unsigned char b = (unsigned char)form[i];
        if (b < 0x80 && (m_utf8 || m_byteChars[b] == b)) {
            if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'))
                return true;
            ++i;
            continue;
        }
        size_t length = 0;
        const char32_t c = FirstChar(form.substr(i), &length);
        if (c == 0 || char32_t(u_tolower(UChar32(c))) != c || u_isdigit(UChar32(c)))
            return true;
        i += std::max<size_t>(length, 1);
    }
    return FromRoots(form, 0);
}

// The form as hunspell may build it from a root: behind a prefix text, a
// root with one or two suffixes, or a compound's first part. `capital` is
// the form's first capital (0 without one): an affix text that holds it may
// have brought it, with a root of any case behind; past it the form's bytes
// are a root's own, so a root must share them.
bool CapitalForms::FromRoots(std::string_view form, size_t capital) const
{
    // Most words spelled right are roots themselves: hunspell is asked
    // about what may be one.
    if (m_roots.MayHold(form))
        return true;
    if (m_prefixFirstBytes[(unsigned char)form[0]] && BehindPrefix(form))
        return true;
    const size_t rootPrefix = CommonPrefixWithRoots(form);
    return SuffixedRoot(form, rootPrefix, capital) || (m_compounds && BeginsCompound(form, rootPrefix, capital));
}

bool CapitalForms::MayTake(std::string_view form) const
{
    if (form.empty())
        return true;
    // Most forms hold none of the bytes the rules below look for: one pass
    // over the form answers for all of them.
    if (HoldsUnfollowedRule(form))
        return true;
    if (m_checkSharps && form.find("SS") != std::string_view::npos && MayTakeSharps(form))
        return true;
    // The first capital, which hunspell can only have found in a root (or
    // in an affix text, which is looked for).
    size_t capital = 0;
    for (;;) {
        if (capital >= form.size())
            return true; // no capital to follow
        const unsigned char b = (unsigned char)form[capital];
        if (b < 0x80 && (m_utf8 || m_byteChars[b] == b)) { // ASCII, as in most words
            if (b >= 'A' && b <= 'Z')
                break;
            ++capital;
            continue;
        }
        size_t length = 0;
        const char32_t c = FirstChar(form.substr(capital), &length);
        if (c < 0x80 ? (c >= 'A' && c <= 'Z') : char32_t(u_tolower(UChar32(c))) != c)
            break;
        capital += std::max<size_t>(length, 1);
    }
    return FromRoots(form, capital);
}

} // namespace dvz
