// The host's linguistic interfaces: the linguistic manager (0x2d01), the data
// of a linguistic provider (0x2d02) and of a language (0x2d0c), the language
// lists a provider fills (0x2d03 hyphenation, 0x2d05 spelling, 0x2d1a
// thesaurus), the user dictionary set-up (0x2d09) and the per-language
// services (0x2d04 hyphenation, 0x2d06 spelling, 0x2d0a/0x2d0b user
// dictionary, 0x2d1b thesaurus). Slots count from 3 after IZelUnknown's.
//
// Ownership: Query... and the list getters answer one reference for the
// caller; a HyphenationResult is answered with one reference (Release it).
// Language IDs carry the base language in the low byte and the regional
// variant (1, 2, 3) in the high byte.
#pragma once

#include "Platform/Public/HyphenationResult.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelString.h"

#include <vector>

// The service ID of the linguistic manager and of linguistic providers.
constexpr ServiceID kLinguisticManagerService{0x2d01};
constexpr ServiceID kLinguisticService{0x2d02};

// The data of one language (host implementation 0x2d0f; stored, so a
// document can keep the languages its text names).
class ILanguageData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2d0c};
    virtual void GetDisplayName(ZelString& name) = 0;           // 3
    virtual int16_t GetLanguageID() = 0;                        // 4
    virtual void GetName(ZelString& name) = 0;                  // 5: the base language's name key
    virtual void GetVariant(ZelString& variant) = 0;            // 6
    virtual void SetLanguageID(int16_t id) = 0;                 // 7
    virtual void SetDisplayName(const ZelString& name) = 0;     // 8
    virtual void SetName(const ZelString& name) = 0;            // 9
    virtual void SetVariant(const ZelString& variant) = 0;      // 10
    // 11: the same language ID, and the same display name unless either is
    // empty (a language known only by its ID). False for null.
    virtual bool16 IsEqual(ILanguageData* other) = 0;
    // 12: the script the language is written in: 1 Japanese (ID 0x011a),
    // 3 Korean, 2 traditional and 25 simplified Chinese (by name), else 0
    // Roman.
    virtual int16_t GetScript() = 0;

protected:
    ~ILanguageData() = default;
};

// The data of a linguistic provider, on its boss (host implementation
// 0x2d03); the manager carries one too, for the hyphenation mode.
class ILinguisticProviderData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2d02};
    // Option bit: hyphenate with the provider's own patterns, not only the
    // host's exception words. Set by default.
    static constexpr int32_t kUseProviderHyphenation = 4;

    virtual void GetName(ZelString& name) = 0;                  // 3
    virtual void SetName(const ZelString& name) = 0;            // 4
    virtual void SetFolder(const ZelString& folder) = 0;        // 5
    virtual void GetFolder(ZelString& folder) = 0;              // 6
    virtual int32_t GetOptions() = 0;                           // 7
    virtual void SetOptions(int32_t options) = 0;               // 8
    virtual void SetHyphenationMode(int32_t mode) = 0;          // 9: the composer's mode (0, 1, 7, 15)
    virtual int32_t GetHyphenationMode() = 0;                   // 10

protected:
    ~ILinguisticProviderData() = default;
};

// One language's hyphenation (0x2d04).
class IHyphenationService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2d04};
    // The breaks of the word; null when there is nothing to say about it.
    virtual HyphenationResult* Hyphenate(const WordRecord& word, int32_t minAfter, int32_t minBefore) = 0; // 3
    virtual int32_t SetPatternFile(const ZelString& path) = 0;  // 4
    virtual bool16 IsLoaded() = 0;                              // 5

protected:
    ~IHyphenationService() = default;
};

// The linguistic manager (0x2d01), the provider of service 0x2d01 in the
// session's service registry.
class ILinguisticManager : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2d01};
    // 3: the display name of a language ID ("English: USA"); false and an
    // empty name for an ID the host does not know.
    virtual bool16 GetLanguageName(int16_t languageID, ZelString& name) = 0;
    // 4: a new language object for a display name, or null.
    virtual ILanguageData* QueryLanguageByName(const ZelString& name) = 0;
    // 5: the hyphenation service of the first provider that serves the
    // language, or null.
    virtual IHyphenationService* QueryHyphenationService(ILanguageData* language) = 0;
    // 6: the host's own hyphenation service (Hyphenate below).
    virtual IHyphenationService* QueryDefaultHyphenationService() = 0;
    // 7: the host's own breaks: a word of the exception list gets its points
    // at quality 80, any other word an empty result; null only for an empty
    // word.
    virtual HyphenationResult* Hyphenate(const WordRecord& word, int32_t minAfter, int32_t minBefore) = 0;
    // 8: the exception list, compared as written; positions are the number
    // of characters before each break.
    virtual void SetExceptionWord(const WideString& word, const std::vector<int32_t>& positions) = 0;
    virtual void ClearExceptionWords() = 0;                     // 9

protected:
    ~ILinguisticManager() = default;
};

// A provider's list of the languages of one service (0x2d03 hyphenation,
// 0x2d05 spelling, 0x2d1a thesaurus).
class ILanguageList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2d05};
    virtual void Build(const ZelString& folder) = 0;            // 3
    virtual int32_t CountLanguages() = 0;                       // 4
    virtual ILanguageData* GetLanguageData(int32_t i) = 0;      // 5: with a reference; null out of range
    virtual bool16 SupportsLanguage(ILanguageData* language) = 0; // 6
    // 7: the language's boss (with a reference), or null.
    virtual IZelUnknown* LookupLanguage(ILanguageData* language) = 0;

protected:
    ~ILanguageList() = default;
};
constexpr ZelIID IID_IHYPHENATIONLANGUAGELIST{0x2d03};
constexpr ZelIID IID_ISPELLINGLANGUAGELIST{0x2d05};
constexpr ZelIID IID_ITHESAURUSLANGUAGELIST{0x2d1a};
// On the document (class 0xe01): the languages the document's text names,
// stored language objects (0x2d0c) of its database in the order made. Its
// LookupLanguage answers the listed object equal to the language (same ID,
// and the same display name unless either is empty); Build does nothing.
constexpr ZelIID IID_IDOCUMENTLANGUAGELIST{0x2d0d};
// Makes a language object in the document whose list is the item, from the
// command's language data (0x2d0c: ID and names), and lists it; a language
// the list has already is not made twice (the command then names the listed
// one as its item). One undo step.
constexpr ClassID kCreateLanguageCmdBoss{0x2d08};

class IUserDictionary;

// Connects the spelling languages to their user dictionaries (0x2d09).
class IUserDictionarySetup : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2d09};
    virtual void Build(const ZelString& folder) = 0;            // 3
    virtual int32_t CountLanguages() = 0;                       // 4
    virtual ILanguageData* GetLanguageData(int32_t i) = 0;      // 5
    virtual bool16 SupportsLanguage(ILanguageData* language) = 0; // 6
    virtual IUserDictionary* GetUserDictionary(ILanguageData* language) = 0; // 7: with a reference, or null

protected:
    ~IUserDictionarySetup() = default;
};

// One language's spelling (0x2d06). Word results: 0 correct, 2 misspelled,
// 3 wrong capitalisation; running text: 0 nothing, 5 repeated word, 6 a
// sentence-level problem.
class ISpellingService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2d06};
    virtual int32_t CheckWord(const WideString& word, int16_t* capitalisation) = 0; // 3
    virtual bool16 GetSuggestions(const WideString& word, std::vector<WideString>& list) = 0; // 4
    virtual int32_t CheckWordAndSuggest(const WideString& word, int16_t* capitalisation,
                                        std::vector<WideString>* list) = 0; // 5
    virtual int32_t FindError(const WideString& text, int32_t* start, int32_t* length, int32_t position,
                              int32_t normalisation) = 0; // 6
    virtual int32_t SetFiles(const ZelString& compound, const ZelString& lexicon, const ZelString& phonetic,
                             const ZelString& extraLexicon) = 0; // 7

protected:
    ~ISpellingService() = default;
};

// One meaning of a word and its related words.
struct ThesaurusMeaning {
    WideString term;         // the word as the thesaurus holds it
    WideString meaning;      // the meaning's heading
    WideString partOfSpeech; // "noun", "verb"... or empty
    std::vector<WideString> synonyms;
    std::vector<WideString> genericTerms;
    std::vector<WideString> antonyms;
    std::vector<WideString> similarTerms;
    std::vector<WideString> relatedTerms;
};

// One language's thesaurus (0x2d1b).
class IThesaurusService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2d1b};
    virtual bool16 LookUp(const ZelString& word, std::vector<ThesaurusMeaning>& meanings) = 0; // 3
    // 4-8: one list over all meanings, meaning by meaning.
    virtual bool16 GetSynonyms(const ZelString& word, std::vector<WideString>& words) = 0;
    virtual bool16 GetGenericTerms(const ZelString& word, std::vector<WideString>& words) = 0;
    virtual bool16 GetSimilarTerms(const ZelString& word, std::vector<WideString>& words) = 0;
    virtual bool16 GetRelatedTerms(const ZelString& word, std::vector<WideString>& words) = 0;
    virtual bool16 GetAntonyms(const ZelString& word, std::vector<WideString>& words) = 0;
    virtual bool16 SetCurrentWord(const ZelString& word) = 0;   // 9
    virtual bool16 SetFile(const ZelString& path) = 0;          // 10

protected:
    ~IThesaurusService() = default;
};

// One language's user dictionary and exclusion list (0x2d0a). Words in the
// host's notation mark breaks with "~" (good), "~~" (normal), "~~~" (weak);
// a literal "~" or "\" is written with "\" before it.
class IUserDictionary : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2d0a};
    virtual int32_t GetUserDictionaryState() = 0;               // 3
    virtual bool16 CloseExclusionDictionary() = 0;              // 4
    virtual bool16 ReleaseDictionaries() = 0;                   // 5
    virtual bool16 IsWordKnown(const WideString& word) = 0;     // 6
    virtual bool16 AddWord(const WideString& word, const std::vector<HyphenationPoint>& points) = 0; // 7
    virtual bool16 RemoveWord(const WideString& word) = 0;      // 8
    virtual bool16 ClearWords() = 0;                            // 9
    virtual bool16 ExcludeWord(const WideString& word) = 0;     // 10
    virtual bool16 RemoveExcludedWord(const WideString& word) = 0; // 11
    virtual bool16 ClearExcludedWords() = 0;                    // 12
    virtual bool16 AddPair(const WideString& first, const WideString& second) = 0; // 13
    virtual bool16 RemovePair(const WideString& first, const WideString& second) = 0; // 14
    // 15: 0 not found (form = the word), 1 in the user dictionary (form = the
    // pair's first word, or the word), 2 excluded (form empty).
    virtual int32_t Lookup(const WideString& word, WideString& form) = 0;
    // 16: the stored word with its mark characters 4, 5, 6.
    virtual bool16 GetStoredForm(const WideString& word, WideString& form) = 0;

protected:
    ~IUserDictionary() = default;
};

// The words of a user dictionary (which 0) or exclusion list (which 1) in
// the host's notation (0x2d0b).
class IUserDictionaryWords : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2d0b};
    virtual bool16 First(ILanguageData* language, int32_t which, WideString& word) = 0; // 3
    virtual bool16 Next(WideString& word) = 0;                  // 4

protected:
    ~IUserDictionaryWords() = default;
};
