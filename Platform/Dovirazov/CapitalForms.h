// Which capitalised forms of a word hunspell could take at all, read from
// the affix rules and word lists themselves, so that a misspelled word's
// other capitalisations need not each cost hunspell a full affix and
// compound search. The trap: hunspell compares roots and affix texts byte
// for byte, so a form that begins with a capital can only come from a root
// that begins with that capital (no affix text may supply it), or from one
// of the few rules it cannot reason about; those always answer "may".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace dvz {

class CapitalForms {
public:
    // Over an affix file and its word lists, all in the dictionary's encoding
    // (UTF-8 or an 8-bit code page). Null when a file cannot be read or the
    // rules hold what the answers below do not follow (ignored characters,
    // prefixes that add nothing but strip, replacements inside compounds...).
    static std::unique_ptr<CapitalForms> Build(const std::string& affixPath, const std::vector<std::string>& lexiconPaths,
                                               uint32_t dictionaryCodePage);

    // False only when hunspell cannot take `form` (dictionary encoding) by
    // its own check of that exact form: a root beginning with the form's
    // capital, bare or behind one or two suffixes, or beginning a compound.
    // True whenever the form begins with no capital, holds a conversion, a
    // break, an apostrophe or a dot, or a sharp s the rules treat apart.
    bool MayTake(std::string_view form) const;

private:
    CapitalForms() = default;
    char32_t FirstChar(std::string_view text, size_t* length) const;
    size_t CommonPrefixWithRoots(std::string_view form) const;
    bool IsRoot(std::string_view text) const;
    bool SuffixedRoot(std::string_view form, size_t rootPrefix) const;
    bool InnerSuffixedRoot(std::string_view text, size_t bound) const;
    bool BeginsCompound(std::string_view form, size_t rootPrefix) const;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Set = std::unordered_set<std::string, Hash, std::equal_to<>>;
    using Endings = std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>>;

    bool m_utf8 = true;
    std::u16string m_byteChars;                  // an 8-bit page's characters
    Set m_roots;                                 // the roots that begin with a capital
    std::vector<std::string> m_sortedRoots;      // the same, sorted: how far a form runs along one
    Set m_compoundRoots;                         // those a compound may begin with
    // Suffix texts to the stripped endings each gives back, every suffix and
    // those allowed at a compound's first part.
    Endings m_suffixes;
    Endings m_compoundSuffixes;
    size_t m_longestSuffix = 0;
    size_t m_longestCompoundSuffix = 0;
    bool m_twoSuffixes = false;
    bool m_fullStrip = false;
    bool m_compounds = false;
    size_t m_compoundMin = 3;                    // characters
    bool m_checkSharps = false;
    Set m_prefixStarts;                          // the first characters of prefix texts
    std::vector<std::string> m_conversions;      // input conversions and break strings
};

} // namespace dvz
