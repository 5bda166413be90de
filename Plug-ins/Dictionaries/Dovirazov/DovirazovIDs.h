// The Dovirazov plug-in's IDs (plug-in 0x2e01, IDs 0x2e00-0x2eff) and its
// own interfaces: the dictionary catalogue on the provider boss and the
// language dictionaries on each spelling language.
#pragma once

#include "Platform/Dovirazov/HyphenationPatterns.h"
#include "Platform/Dovirazov/KitFiles.h"
#include "Platform/Dovirazov/ParseRecord.h"
#include "Platform/Dovirazov/Speller.h"
#include "Platform/Dovirazov/Thesaurus.h"
#include "Platform/Dovirazov/UserDictionary.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/ZelImplementation.h"

#include <string>

constexpr PluginID kDovirazovPlugIn{0x2e01};

constexpr ClassID kLinguisticProviderBoss{0x2e01};
constexpr ClassID kHyphenatorBoss{0x2e03};
constexpr ClassID kLanguageBoss{0x2e04};
constexpr ClassID kThesaurusBoss{0x2e06};

constexpr ImplementationID kHyphenationListImpl{0x2e02};
constexpr ImplementationID kSpellingListImpl{0x2e03};
constexpr ImplementationID kServiceProviderImpl{0x2e04};
constexpr ImplementationID kHyphenatorImpl{0x2e06};
constexpr ImplementationID kLanguageDictionariesImpl{0x2e07};
constexpr ImplementationID kSpellCheckerImpl{0x2e08};
constexpr ImplementationID kUserDictionaryImpl{0x2e09};
constexpr ImplementationID kUserDictionarySetupImpl{0x2e0a};
constexpr ImplementationID kUserDictionaryWordsImpl{0x2e0b};
constexpr ImplementationID kDictionaryCatalogImpl{0x2e0c};
constexpr ImplementationID kThesaurusImpl{0x2e0e};
constexpr ImplementationID kThesaurusListImpl{0x2e0f};

// Kit dictionary identifiers in a language's dictionary list, and flags.
constexpr int32_t kExclusionDictionaryID = 0x2e01;
constexpr int32_t kCompoundDictionaryID = 0x2e02;
constexpr int32_t kMainLexiconID = 0x2e03;
constexpr int32_t kExtraLexiconID = 0x2e04;
constexpr int32_t kUserDictionaryID = 0x2e05;
constexpr int32_t kProductNamesID = 0x2e06;
constexpr int32_t kGermanUserDictionaryID = 0x2e07;
constexpr int32_t kExclusionFlags = 63;
constexpr int32_t kDictionaryFlags = 31;

// One usable language of the dictionary folder and its files (names
// without folder).
struct CatalogEntry {
    int16_t languageID = 0;
    int32_t code = 0;
    ZelString displayName;
    ZelString name;
    ZelString variant;
    int16_t isMain = 0;
    ZelString hyphenation;
    ZelString compound;
    ZelString lexicon;
    ZelString phonetic;
    ZelString userDictionary;
    ZelString extraLexicon;
    ZelString thesaurus;
};

class IDictionaryCatalog : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2e02};
    // 3: scans the folder on the first call (1); later calls do nothing (0).
    virtual int32_t Scan(const ZelString& folder) = 0;
    virtual int32_t CountEntries() = 0;                           // 4
    virtual const CatalogEntry* GetEntry(int32_t i) = 0;          // 5: null out of range
    // 6: the code of the first entry whose display name is the language's,
    // or -1 (also for null).
    virtual int32_t FindCode(ILanguageData* language) = 0;
    virtual bool16 FileExists(const ZelString& path) = 0;         // 7

protected:
    ~IDictionaryCatalog() = default;
};

// A spelling language's files and the kit objects opened from them, each
// on first use and kept until ReleaseAll. Getters answer objects this one
// owns (null when the file is missing or the kit cannot open it).
class ILanguageDictionaries : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2e01};
    virtual void SetPhoneticPath(const ZelString& path) = 0;      // 3
    virtual const ZelString* GetPhoneticPath() = 0;               // 4
    virtual void SetExclusionPath(const ZelString& path) = 0;     // 5
    virtual const ZelString* GetExclusionPath() = 0;              // 6
    virtual void SetUserDictionaryPath(const ZelString& path) = 0; // 7
    virtual const ZelString* GetUserDictionaryPath() = 0;         // 8
    virtual void SetCompoundPath(const ZelString& path) = 0;      // 9
    virtual const ZelString* GetCompoundPath() = 0;               // 10
    virtual void SetLexiconPath(const ZelString& path) = 0;       // 11
    virtual const ZelString* GetLexiconPath() = 0;                // 12
    virtual void SetHyphenationPath(const ZelString& path) = 0;   // 13
    virtual const ZelString* GetHyphenationPath() = 0;            // 14
    virtual void SetExtraLexiconPath(const ZelString& path) = 0;  // 15
    virtual const ZelString* GetExtraLexiconPath() = 0;           // 16
    virtual void SetThesaurusPath(const ZelString& path) = 0;     // 17
    virtual const ZelString* GetThesaurusPath() = 0;              // 18
    virtual dvz::KitContext* GetContext() = 0;                    // 19
    virtual dvz::PhoneticEnvironment* GetPhonetics() = 0;         // 20
    virtual dvz::UserDictionary* GetExclusionDictionary(bool16 create) = 0; // 21
    virtual dvz::UserDictionary* GetUserDictionary(bool16 create) = 0;      // 22
    virtual dvz::Speller* GetSpeller() = 0;                       // 23
    virtual dvz::Speller* GetCorrector() = 0;                     // 24
    virtual dvz::LexiconFile* GetMainDictionaries() = 0;          // 25
    virtual dvz::ParseRecord* GetParseRecord() = 0;               // 26
    virtual dvz::DictionaryList* GetDictionaryList() = 0;         // 27
    virtual dvz::HyphenationPatterns* GetHyphenationPatterns() = 0; // 28
    virtual dvz::Thesaurus* GetThesaurus() = 0;                   // 29
    virtual bool16 ReleaseAll() = 0;                              // 30: whether anything was open
    virtual void CloseExclusionDictionary() = 0;                  // 31
    // 32: one byte per character; with convert the code page's
    // conversion (characters it lacks become "?" and are counted), without
    // it the low byte of each character.
    virtual std::string ToKitText(const WideString& text, uint8_t code, int32_t* unconvertible, bool16 convert) = 0;
    virtual int32_t GetLanguageCode() = 0;                        // 33
    virtual uint8_t GetCodeByte() = 0;                            // 34: of the language code

protected:
    ~ILanguageDictionaries() = default;
};
