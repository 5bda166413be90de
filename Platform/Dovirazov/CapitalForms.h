// Which forms hunspell could take at all, read from the affix rules and
// word lists themselves, so that a misspelled word and its other
// capitalisations need not each cost hunspell a full affix and compound
// search. hunspell compares roots and affix texts byte for byte, so a
// form's bytes come from a root holding them at that place (bare, behind a
// prefix text, one or two suffixes whose flags it carries, or at a
// compound's first part), a capital from such a root or from an affix text
// that holds it (looked for), or from one of the few rules this does not
// reason about; those always answer "may".
#pragma once

#include <array>
#include <cstdint>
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
    // its own check of that exact form (no other capitalisation of it): a
    // root with the form's first capital, bare or behind one or two
    // suffixes, or in a compound. True whenever the form has no capital or
    // holds a conversion, a break, an apostrophe or a dot, and a prefix text
    // it begins with is followed. Under CHECKSHARPS a form with "SS" is
    // also read with a sharp s for it (in capitals, as hunspell reads it:
    // in lower case or with an initial capital; any other form with "SS"
    // answers "may").
    bool MayTake(std::string_view form) const;
    // The same for a form with no capital at all, which hunspell checks only
    // as written: false when no root, bare, behind a prefix text, one or two
    // suffixes or at a compound's first part, can give it. True for a form
    // with a capital or a digit, or holding what MayTake always answers
    // "may" for.
    bool MayTakeUncapitalised(std::string_view form) const;

private:
    CapitalForms() = default;
    char32_t FirstChar(std::string_view text, size_t* length) const;
    size_t CommonPrefixWithRoots(std::string_view form) const;
    bool IsRoot(std::string_view text) const;
    bool IsCompoundRoot(std::string_view text) const;
    bool IsRootWithFlag(std::string_view text, const std::vector<std::string>& flags) const;
    // `capital` is the byte offset of the form's first capital.
    bool SuffixedRoot(std::string_view form, size_t rootPrefix, size_t capital) const;
    bool InnerSuffixedRoot(std::string_view text, size_t bound, size_t capital) const;
    bool BeginsCompound(std::string_view form, size_t rootPrefix, size_t capital) const;
    bool BehindPrefix(std::string_view form) const;
    bool AnySuffixedRoot(std::string_view text, bool second) const;
    bool HoldsUnfollowedRule(std::string_view form) const;
    bool MayTakeSharps(std::string_view form) const;
    static void AppendUtf8(std::string& out, char32_t c);
    bool FromRoots(std::string_view form, size_t capital) const;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Set = std::unordered_set<std::string, Hash, std::equal_to<>>;
    // The affixes of one text that strip the same ending are one entry: a
    // form gives one candidate root for all of them.
    struct Ending {
        std::string strip;              // what the affix took off the root
        std::vector<std::string> flags; // the affixes' own flags, one of which the root must carry
    };
    using Endings = std::unordered_map<std::string, std::vector<Ending>, Hash, std::equal_to<>>;
    struct RootEntry {
        std::string flags;     // "\1a\1b\1"
        bool compound = false; // a compound may begin with it
    };
    using Roots = std::unordered_map<std::string, RootEntry, Hash, std::equal_to<>>;
    // Every root once, its flags beside it, in one block of text: a lookup
    // hashes the text once, a bit tells most texts that are no root so, and
    // a root is found at its slot or the next ones.
    class RootTable {
    public:
        // False when a root or its flags are too long to hold.
        bool Fill(const Roots& roots);
        // Whether the text is a root, and then its flags and whether it may
        // begin a compound.
        bool Find(std::string_view text, std::string_view* flags = nullptr, bool* compound = nullptr) const;
        // False when the text is no root; true for every root, and for a
        // text in fifty or so that is none. One read of memory.
        bool MayHold(std::string_view text) const { return MayHold(std::hash<std::string_view>{}(text)); }
        bool AnyCompound() const { return m_anyCompound; }

    private:
        bool MayHold(size_t hash) const
        {
            const uint64_t bits = uint64_t(1) << (hash & 63) | uint64_t(1) << (hash >> 6 & 63);
            return !m_bits.empty() && (m_bits[hash >> m_bitShift] & bits) == bits;
        }
        // A short root's bytes sit in its slot too: a lookup that finds it
        // reads one line of memory.
        static constexpr size_t kInPlace = 19;
        struct Slot {
            uint32_t tag = 0; // never 0 when used
            uint32_t at = 0;  // the root's bytes in m_text, its flags behind them
            uint16_t length = 0;
            uint16_t flagsLength = 0;
            bool compound = false;
            char bytes[kInPlace] = {};
        };
        std::string m_text;
        std::vector<Slot> m_slots;
        std::vector<uint64_t> m_bits;
        size_t m_mask = 0;
        unsigned m_bitShift = 63;
        bool m_anyCompound = false;
    };
    // The affix texts read from their last byte: one walk from a text's end
    // finds every ending it has, instead of a lookup per length.
    class EndingTrie {
    public:
        void Add(std::string_view text, const std::vector<Ending>* endings);
        // Called once every text is added.
        void Finish() { Tabulate(); }
        // f(k, endings) for each k, from `end` down, where text[k, end) is an
        // affix text; true as soon as f is.
        template <class F>
        bool Walk(std::string_view text, size_t end, F&& f) const
        {
            uint32_t node = 0;
            for (size_t k = end;; --k) {
                if (m_nodes[node].endings && f(k, *m_nodes[node].endings))
                    return true;
                if (k == 0 || !(node = Child(node, (unsigned char)text[k - 1])))
                    return false;
            }
        }

    private:
        struct Node {
            std::vector<std::pair<unsigned char, uint32_t>> next;
            const std::vector<Ending>* endings = nullptr;
            uint32_t table = kNoTable; // where its table begins in m_tables
        };
        uint32_t Child(uint32_t node, unsigned char c) const
        {
            const Node& n = m_nodes[node];
            if (n.table != kNoTable)
                return m_tables[n.table + c];
            for (const auto& [byte, child] : n.next)
                if (byte == c)
                    return child;
            return 0;
        }
        // Nodes with many children (the last bytes, the next to last) look
        // a byte up in a table of 256 instead of a search of their list.
        void Tabulate();
        static constexpr uint32_t kNoTable = UINT32_MAX;
        std::vector<Node> m_nodes = std::vector<Node>(1);
        std::vector<uint32_t> m_tables;
    };

    bool m_utf8 = true;
    std::u16string m_byteChars;                  // an 8-bit page's characters
    RootTable m_roots;                           // every root, to its flags
    // The roots sorted, to tell how far a form runs along one: each by its
    // first kHead bytes as a number (0 past its end; no root holds a 0) and
    // the rest of it in m_sortedText.
    static constexpr size_t kHead = 8;
    static uint64_t HeadOf(std::string_view text);
    struct SortedRoot {
        uint64_t head;
        uint32_t at;
        uint32_t length;
    };
    std::vector<SortedRoot> m_sortedRoots;
    std::string m_sortedText;
    std::vector<size_t> m_buckets;               // where each first two bytes begin among them
    std::array<bool, 256> m_firstBytes{};
    // Suffix texts to the stripped endings each gives back (and the flag a
    // root needs for it), every suffix and those allowed at a compound's
    // first part.
    Endings m_suffixes;
    Endings m_compoundSuffixes;
    EndingTrie m_suffixTrie, m_compoundSuffixTrie;
    size_t m_longestSuffix = 0;
    size_t m_longestCompoundSuffix = 0;
    bool m_twoSuffixes = false;
    bool m_fullStrip = false;
    bool m_compounds = false;
    size_t m_compoundMin = 3;                    // characters
    bool m_checkSharps = false;
    Endings m_prefixes;                          // the prefix texts to the beginnings they strip
    size_t m_longestPrefix = 0;
    std::array<bool, 256> m_prefixFirstBytes{};
    std::vector<std::string> m_conversions;      // input conversions and break strings
    std::array<bool, 256> m_conversionKeyBytes{}; // a byte each of them holds
    std::array<bool, 256> m_rareBytes{};          // those, the apostrophe and the dot
    // The candidate roots a form is tried against, built in buffers kept from
    // one form to the next: a German form is mostly longer than a string
    // holds in place, and each search would allocate. The second suffix's
    // search runs while the outer candidate is in use, so it has its own.
    // What follows a prefix text, and its candidate roots behind one suffix
    // and behind two, have theirs too. Scratch only, and like the speller
    // owning this, for one thread.
    mutable std::string m_candidate;
    mutable std::string m_innerCandidate;
    mutable std::array<std::string, 3> m_scratch;
};

} // namespace dvz
