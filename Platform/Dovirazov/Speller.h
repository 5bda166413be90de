// The dictionary list of a language (each dictionary with its identifier
// and flags), and the speller and corrector made from it. Behind them is
// hunspell, over the list's affix rules and lexicons; the user lists are the
// kit's own and are looked at before it: a word in an exclusion list (flag
// kFlagExcludes) is never found, a word in a user list always.
#pragma once

#include "Platform/Dovirazov/KitFiles.h"
#include "Platform/Dovirazov/KitText.h"
#include "Platform/Dovirazov/UserDictionary.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace dvz {

class CapitalForms;

constexpr int32_t kFlagExcludes = 0x20; // with the rest of 31: 63

struct ListEntry {
    int32_t id = 0;
    int32_t flags = 0;
    const LexiconFile* lexicon = nullptr;   // an affix file or a word list
    bool isCompound = false;                // the affix rules
    const UserDictionary* words = nullptr;  // a user or exclusion list
};

class DictionaryList {
public:
    explicit DictionaryList(size_t capacity) : m_capacity(capacity) {}
    // False when full or nothing is given.
    bool AddLexicon(int32_t id, int32_t flags, const LexiconFile* file, bool isCompound);
    bool AddWords(int32_t id, int32_t flags, const UserDictionary* words);
    const std::vector<ListEntry>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

private:
    size_t m_capacity;
    std::vector<ListEntry> m_entries;
};

// Lookup options.
constexpr int32_t kLookupIgnoreCase = 2;

// Capitalisation codes of a lookup.
constexpr int16_t kCaseAsWritten = 0;
constexpr int16_t kCaseLower = 1;
constexpr int16_t kCaseInitial = 2;
constexpr int16_t kCaseAll = 3;
constexpr int16_t kCaseOther = 4; // the speller's flag for a form it cannot name

class Speller {
public:
    // Made from the list as it stands; option and language code as given.
    static std::unique_ptr<Speller> Create(const DictionaryList& list, int32_t option, int32_t languageCode);
    ~Speller();

    uint8_t Code() const { return m_code; }
    int32_t Options() const { return m_options; }
    void SetOptions(int32_t options) { m_options = options; }
    // The word (kit text) in any dictionary of the list. With
    // kLookupIgnoreCase other capitalisations count too; *capitalisation
    // then names the one found.
    bool Lookup(std::string_view kit, int16_t* capitalisation);
    // The word as the dictionaries write it when only its capitalisation
    // is wrong, else empty.
    std::string CorrectCase(std::string_view kit);
    // Lookup of the word's other capitalisations only, for a word already
    // not found as written: *capitalisation names the one found.
    bool LookupOtherCase(std::string_view kit, int16_t* capitalisation);
    // hunspell's suggestions in kit text (those the code page can carry).
    std::vector<std::string> Suggest(std::string_view kit);
    // The first stem hunspell gives, in kit text, or empty.
    std::string Stem(std::string_view kit);

private:
    Speller() = default;
    bool Find(std::string_view kit);
    bool InUserLists(std::string_view kit) const;
    bool InDictionaries(std::string_view kit);
    bool IsExcluded(std::string_view kit) const;
    // Whether hunspell may take the form (kit text) by its own check of it;
    // true when that cannot be told without asking it.
    bool MayTakeCapitals(std::string_view kit);
    bool MayTake(std::string_view word); // in the dictionary's encoding
    bool MayTakeUncapitalised(std::string_view word); // the same
    const CapitalForms* Forms(); // built at the first call

    std::unique_ptr<Hunspell> m_hunspell;
    // Built at the first word asked for; null when the rules
    // cannot be reasoned about, and then every form is asked.
    std::unique_ptr<CapitalForms> m_capitalForms;
    bool m_capitalFormsBuilt = false;
    std::string m_affixPath;
    std::vector<std::string> m_lexiconPaths;
    // The last word the dictionaries did not take: a misspelled word's
    // other capitalisations are asked right after it.
    std::string m_rejected;
    std::string m_word; // the word in the dictionary's encoding, kept for its buffer
    std::string m_caseForms[3]; // CorrectCase's lower case, initial capital and capitals, the same
    uint32_t m_dictionaryCodePage = 0;
    DictionaryEncoder m_encoder;
    // hunspell takes a word in capitals whenever it takes it in any
    // capitalisation, unless the affix rules keep some words' case or treat
    // the sharp s apart: then every form is asked for.
    bool m_capitalsCoverAllCases = false;
    std::vector<const UserDictionary*> m_userLists;
    std::vector<const UserDictionary*> m_exclusions;
    uint8_t m_code = 1;
    int32_t m_options = 0;
};

} // namespace dvz
