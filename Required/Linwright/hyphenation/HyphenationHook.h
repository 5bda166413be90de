// The paragraph's hyphenation for the line builder: whether a word may be
// hyphenated at all, the punctuation stripped around it, the service asked
// (the language's, the host's default one or the host's exception words,
// all through the linguistic manager 0x2d01), the letter limits each
// proposed split must meet, and the splitting of a word into its candidate
// breaks. Trap: a service answers a HyphenationResult with one reference;
// every path here releases it (ResultRef), and a split's left or right
// part may be empty, so nothing reads a part's characters before that is
// checked.
#pragma once

#include "Platform/Public/HyphenationResult.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/InterfacePtr.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace linwright {

// Holds one reference of a result and releases it when it goes.
class ResultRef {
public:
    ResultRef() = default;
    explicit ResultRef(HyphenationResult* adopted) : m_p(adopted) {}
    ResultRef(const ResultRef&) = delete;
    ResultRef& operator=(const ResultRef&) = delete;
    ResultRef(ResultRef&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ResultRef& operator=(ResultRef&& o) noexcept
    {
        if (this != &o) {
            reset();
            m_p = o.m_p;
            o.m_p = nullptr;
        }
        return *this;
    }
    ~ResultRef() { reset(); }
    void reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    HyphenationResult* get() const { return m_p; }
    HyphenationResult* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    HyphenationResult* m_p = nullptr;
};

// The paragraph's hyphenation settings. The host has no paragraph
// hyphenation attribute (0x22f) yet: whoever reads the paragraph fills them.
struct HyphenationSettings {
    int16_t afterFirst = 2;  // a: letters before the first hyphen
    int16_t beforeLast = 2;  // b: letters after the last hyphen
    bool hyphenateCapitalized = true;
    int16_t minWordLength = 5;
    bool noBreak = false;    // the composition style's no-break setting
    int32_t mode = 0;        // the context's hyphenation mode (0, 1, 7, 15)
    int16_t language = 0;    // the language ID (0: none)
};

// A word as the hook shortens it while stripping.
struct WordRange {
    const char16_t* chars = nullptr;
    int32_t count = 0;
};

// Character tests of hyphenation.
bool IsHyphenWordChar(char16_t c);
bool IsCountedLetter(char16_t c);
bool IsHyphenBreakAfter(char16_t c);

// What CheckSplit did to complete a split.
struct SplitDone {
    int32_t hyphensAdded = 0; // '-' appended, or a soft hyphen made visible
    int32_t moved = 0;        // characters moved from right to left
};

// The break item the single-line strategy splits: width, three
// more reals, a character count, the hyphen priority and the flag bytes.
struct BreakItem {
    double width = 0, second = 0, third = 0, fifth = 0;
    int16_t count = 0;
    uint8_t priority = 0;
    uint8_t flags = 0;
    uint8_t kind = 0;
};

// The language ID the text of a run style is in: the language object its
// character attributes name (IHyphenationStyle slot 12, an ILanguageData
// of the style's database); 0 when it names none or the object is gone.
int16_t LanguageOfStyle(IZelUnknown* style);

class HyphenationHook {
public:
    // manager: borrowed; null finds the host's (service 0x2d01) on first use.
    explicit HyphenationHook(ILinguisticManager* manager = nullptr) : m_manager(manager) {}
    virtual ~HyphenationHook() = default;
    HyphenationHook(const HyphenationHook&) = delete;
    HyphenationHook& operator=(const HyphenationHook&) = delete;

    void SetUp(const HyphenationSettings& settings);
    const HyphenationSettings& Settings() const { return m_settings; }
    // The words that follow are in the language of the style's text; a
    // style that names none leaves the paragraph's (SetUp's) language.
    void UseLanguageOf(IZelUnknown* style);

    // Moves leading and trailing characters that are not word characters
    // into prefix and suffix (in order), shortening the range.
    static void StripWord(WordRange& range, std::u16string& prefix, std::u16string& suffix);
    // The candidate splits of the word (prefix and suffix receive what was
    // stripped), or none: one reference for the caller.
    virtual ResultRef Hyphenate(WordRange range, std::u16string& prefix, std::u16string& suffix, bool forceDefault);
    // Completes the left part (a visible hyphen) and applies the letter
    // limits; false for an empty part, before any character is read.
    bool CheckSplit(std::u16string& left, std::u16string& right, int32_t wholeLength, SplitDone* done = nullptr) const;
    // The word replaced by its left part (with its hyphen) when it can break
    // so that the right part has the word's length minus keep characters.
    bool HyphenateAt(std::u16string& word, int32_t keep);

    // Services asked (tests): by the language, the default, the exceptions.
    int32_t LanguageAsks() const { return m_languageAsks; }
    int32_t DefaultAsks() const { return m_defaultAsks; }
    int32_t ExceptionAsks() const { return m_exceptionAsks; }

private:
    ILinguisticManager* Manager();
    IHyphenationService* LanguageService();
    IHyphenationService* DefaultService();

    ILinguisticManager* m_manager;
    InterfacePtr<ILinguisticManager> m_ownManager;
    HyphenationSettings m_settings;
    int16_t m_paragraphLanguage = 0;
    InterfacePtr<IZelUnknown> m_languageStyle; // the style last told, held so no other takes its address
    // Services kept per language for the hook's life (a language nobody
    // serves is kept as none and not asked again).
    std::map<int16_t, InterfacePtr<IHyphenationService>> m_services;
    InterfacePtr<IHyphenationService> m_default;
    bool m_defaultAsked = false;
    int32_t m_languageAsks = 0, m_defaultAsks = 0, m_exceptionAsks = 0;
};

// One accepted split of a word: its point (characters from the word start),
// the break's priority (0-100, or -1 for an emergency break) and the parts
// as the line shows them.
struct HyphenSplit {
    int32_t point = 0;
    int32_t priority = 0;
    int32_t hyphensAdded = 0;
    std::u16string left, right;
};

// The splits of the word chars[0, length) in order: the hook's points that
// pass, priorities clamped to 0-100; a word of 26 or more characters with
// no point breaks anywhere (priority -1). slash: the word ends in, or
// follows, "/" or "\" (it goes to the default hyphenator). The one code
// behind the break candidates and the break-item pieces.
std::vector<HyphenSplit> FindSplits(HyphenationHook& hook, const char16_t* chars, int32_t length, bool slash);

// The widths of a word's characters, as the line builder measured them
// (the run measuring's; this code measures nothing itself).
class WordAdvances {
public:
    virtual ~WordAdvances() = default;
    // From the word's (or item's) start to its k-th character.
    virtual double AdvanceTo(int32_t k) const = 0;
    // The run's hyphen glyph.
    virtual double HyphenWidth() const = 0;
};

// The break item replaced by its pieces at the splits, in reading order
// (the item unchanged when there is none).
std::vector<BreakItem> SplitAtHyphens(const BreakItem& item, const std::vector<HyphenSplit>& splits,
                                      const WordAdvances& advances);

} // namespace linwright
