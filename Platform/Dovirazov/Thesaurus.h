// The thesaurus of a language (a data file and its index, "<name>.IDX"
// beside it, of the MyThes library). A word has meanings; each meaning has
// three texts and five word lists by category: 0 plain synonyms, 1
// antonyms, 2 similar terms, 3 related terms, 4 generic terms (the data
// file's "(antonym)", "(similar term)", "(related term)", "(generic term)"
// marks).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class MyThes;

namespace dvz {

struct KitMeaning {
    std::string meaning;      // the meaning's first word
    std::string partOfSpeech; // without its parentheses
    std::string term;         // the word as the thesaurus holds it
    std::array<std::vector<std::string>, 5> lists;
};

class Thesaurus {
public:
    // Null when the data or its index cannot be read. An empty data file
    // gives a thesaurus that knows no word.
    static std::unique_ptr<Thesaurus> Open(const std::string& path);
    ~Thesaurus();

    int32_t LanguageCode() const { return 0; }
    // The meanings of a word given in UTF-8 (also tried in lower case).
    std::vector<KitMeaning> LookUp(std::string_view word);
    void SetCurrentWord(std::string_view word) { m_current = std::string(word); }
    const std::string& CurrentWord() const { return m_current; }

private:
    Thesaurus() = default;

    std::unique_ptr<MyThes> m_thesaurus;
    uint32_t m_codePage = 0;
    std::string m_current;
};

} // namespace dvz
