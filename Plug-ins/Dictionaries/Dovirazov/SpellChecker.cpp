// A spelling language's checker: single words (with the user dictionary's
// verdict over the kit's, capitalisation errors and hyphenated compounds),
// suggestions, and repeated words in running text.
#include "Plug-ins/Dictionaries/Dovirazov/DovirazovIDs.h"
#include "Plug-ins/Dictionaries/Dovirazov/LinguisticAccess.h"

#include "Platform/Dovirazov/KitLimits.h"
#include "Platform/Dovirazov/KitText.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/UnicodeClass.h"

#include <algorithm>

namespace {

// Result codes of the word check and of FindError. FindError also returns 0 when it has nothing to
// report.
constexpr int32_t kCorrect = 0;
constexpr int32_t kMisspelled = 2;
constexpr int32_t kCapitalisation = 3;
constexpr int32_t kRepeated = 5;
constexpr int32_t kSentence = 6;
constexpr size_t kSuggestionLength = 64;

constexpr NormalizationOptions kWordForm{0, 1, 1, 1, 1, 1};
// Differs from kWordForm in the third option only. UserVerdict uses it for words containing an
// apostrophe.
constexpr NormalizationOptions kApostropheForm{0, 1, 0, 1, 1, 1};
// One character for one: positions map straight back to the caller's text.
constexpr NormalizationOptions kRunningText{0, 0, 1, 0, 1, 1};

// A word every normalisation of kWordForm leaves as it is: ASCII without
// controls and the composed Latin-1 and Western letters, none of which
// decomposes, composes with a neighbour or is mapped. Most words are; they
// skip the host's normaliser and its copies.
bool IsAlreadyNormal(const std::u16string& word)
{
    for (char16_t c : word) {
        const bool normal = (c >= 0x20 && c < 0x7F) || (c >= 0xC0 && c <= 0xFF) || c == 0x152 || c == 0x153 ||
                            c == 0x160 || c == 0x161 || c == 0x178 || c == 0x17D || c == 0x17E || c == 0x1E9E;
        if (!normal)
            return false;
    }
    return true;
}

// Text without a single letter, such as "123" or "--", is never treated as a misspelling:
// CheckWord accepts it before any dictionary is touched.
bool HasLetter(const WideString& word)
{
    return std::any_of(word.Get().begin(), word.Get().end(),
                       [](char16_t c) { return UnicodeClass::IsOfClass(c, UnicodeClass::kLetter); });
}

class CSpellChecker : public CZelImplementation<ISpellingService> {
public:
    explicit CSpellChecker(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t CheckWord(const WideString& word, int16_t* capitalisation) override;
    bool16 GetSuggestions(const WideString& word, std::vector<WideString>& list) override;
    // Repeats CheckWord's limits up front so that an overlong word is reported without asking for
    // suggestions. The list is not touched when the word is correct.
    int32_t CheckWordAndSuggest(const WideString& word, int16_t* capitalisation, std::vector<WideString>* list) override
    {
        if (capitalisation)
            *capitalisation = 0;
        if (word.IsEmpty())
            return kCorrect;
        if (size_t(word.Length()) > dvz::kMaxWordLength)
            return kMisspelled;
        int16_t code = 0;
        const int32_t r = CheckWord(word, &code);
        if (capitalisation)
            *capitalisation = code;
        if (r != kCorrect && list) {
            std::u16string text = word.Get();
            // Full stops at the end are dropped before suggesting, so "wrod..." asks for "wrod".
            // With a capitalisation code set, the word is passed on unchanged.
            if (code == 0 && !text.empty() && text.back() == u'.')
                while (!text.empty() && text.back() == u'.')
                    text.pop_back();
            (void)GetSuggestions(WideString(text), *list);
        }
        return r;
    }
    int32_t FindError(const WideString& text, int32_t* start, int32_t* length, int32_t position,
                      int32_t normalisation) override;
    // Only passes the paths to the language's dictionaries; no file is opened here. The return
    // value is 1 even when there are no dictionaries to receive them.
    int32_t SetFiles(const ZelString& compound, const ZelString& lexicon, const ZelString& phonetic,
                     const ZelString& extraLexicon) override
    {
        InterfacePtr<ILanguageDictionaries> d(Dictionaries());
        if (d) {
            d->SetCompoundPath(compound);
            d->SetLexiconPath(lexicon);
            d->SetPhoneticPath(phonetic);
            d->SetExtraLexiconPath(extraLexicon);
        }
        return 1;
    }

private:
    ILanguageDictionaries* Dictionaries()
    {
        return static_cast<ILanguageDictionaries*>(QueryInterface(ILanguageDictionaries::kDefaultIID));
    }
    // The user dictionary's verdict: 1 added, 2 excluded, 0 neither; *form
    // is what its lookup gives. `d` is the language's dictionaries when the
    // caller holds them already (else they are asked for here).
    int32_t UserVerdict(const WideString& word, const WideString& normalized, WideString* form,
                        ILanguageDictionaries* held = nullptr)
    {
        // Both lists empty (as they mostly are): nothing to look up. Opening
        // the user dictionary stays the first thing asked.
        if (!form) {
            // Owns a reference only if the caller passed none, so the dictionaries are not queried
            // twice. The shortcut is limited to calls without form, since a caller that wants the
            // form needs the real lookup.
            InterfacePtr<ILanguageDictionaries> asked(held ? nullptr : Dictionaries());
            ILanguageDictionaries* const d = held ? held : asked.get();
            const dvz::UserDictionary* added = d ? d->GetUserDictionary(kTrue) : nullptr;
            const dvz::UserDictionary* excluded = d ? d->GetExclusionDictionary(kFalse) : nullptr;
            if ((!added || added->Count() == 0) && (!excluded || excluded->Count() == 0))
                return 0;
        }
        InterfacePtr<IUserDictionary> user(this, IUserDictionary::kDefaultIID);
        if (!user)
            return 0;
        // The apostrophe form is made from the original word, not from the normalised one, because
        // the first normalisation has already been applied there.
        const bool apostrophe = normalized.Get().find(u'\'') != std::u16string::npos;
        WideString found;
        const int32_t r = user->Lookup(apostrophe ? HostNormalized(word, kApostropheForm) : normalized, found);
        if (form)
            *form = found;
        // An "added" answer counts only if the lookup also returned a form; without one the
        // verdict is 0 and the kit decides.
        if (r == 1 && !found.IsEmpty())
            return 1;
        return r == 2 ? 2 : 0;
    }
    bool CompoundOnBreaks(ILanguageDictionaries* d, const WideString& normalized);
};

// Combines three sources: the user dictionary's verdict, the kit's lookup, and for hyphenated
// words the hyphenation service. If the dictionaries or the kit are not available the word passes
// as correct, so a missing file does not mark a whole text as wrong.
int32_t CSpellChecker::CheckWord(const WideString& word, int16_t* capitalisation)
{
    if (capitalisation)
        *capitalisation = 0;
    if (word.IsEmpty())
        return kCorrect;
    if (size_t(word.Length()) > dvz::kMaxWordLength)
        return kMisspelled;
    if (!HasLetter(word))
        return kCorrect;
    InterfacePtr<ILanguageDictionaries> d(Dictionaries());
    if (!d)
        return kCorrect;
    const bool normal = IsAlreadyNormal(word.Get());
    const WideString normalized = normal ? WideString() : HostNormalized(word, kWordForm);
    // Refers to one of the two strings without copying, so both must stay in scope while w is
    // used.
    const WideString& w = normal ? word : normalized;
    if (w.IsEmpty())
        return kCorrect;
    // The user dictionary is asked first: opening it for the first time may
    // build the kit's dictionaries again.
    const int32_t user = UserVerdict(word, w, nullptr, d);
    // These pointers are fetched after the user dictionary was asked; taken earlier, they could
    // belong to kit dictionaries that have since been rebuilt.
    dvz::Speller* speller = d->GetSpeller();
    dvz::ParseRecord* parse = d->GetParseRecord();
    if (!speller || !d->GetMainDictionaries() || !parse)
        return kCorrect;
    int32_t bad = 0;
    const std::string kit = d->ToKitText(w, speller->Code(), &bad, kTrue);
    bool found = false, caseError = false;
    int16_t code = 0;
    // Words the parser says need no check count as found and skip both lookups, leaving the
    // capitalisation code at 0.
    if (parse->Parse(kit, dvz::kParseWordCheck) & dvz::kFlagsNoCheck) {
        found = true;
    } else {
        found = speller->Lookup(kit, &code);
        if (!found) {
            // Not as written: only the other capitalisations are left to ask.
            caseError = speller->LookupOtherCase(kit, &code);
            // Makes sure a capitalisation error never goes out with code 0, which
            // CheckWordAndSuggest reads as "no capitalisation issue".
            if (caseError && code == 0)
                code = dvz::kCaseOther;
        }
    }
    if (capitalisation)
        *capitalisation = code;
    // A word added by the user passes whatever the kit says. An excluded one (2) is not accepted
    // here even if the kit found it, and with verdict 0 the kit decides alone.
    const bool accepted = user == 1 || (user == 0 && found);
    if (accepted)
        return kCorrect;
    // From here a word with a hyphen ends as correct or misspelled, never as kCapitalisation,
    // though the code written above stays with the caller.
    if (w.Get().find(u'-') != std::u16string::npos)
        return CompoundOnBreaks(d, w) ? kCorrect : kMisspelled;
    return caseError ? kCapitalisation : kMisspelled;
}

// A hyphenated word is right when the word without its hyphens is, and
// every hyphen stands where the language may break the joined word.
bool CSpellChecker::CompoundOnBreaks(ILanguageDictionaries* d, const WideString& normalized)
{
    std::u16string joined;
    std::vector<int32_t> breaks;
    int32_t hyphens = 0;
    for (int32_t i = 0; i < normalized.Length(); ++i) {
        if (normalized[i] == u'-') {
            ++hyphens;
            // Stores the index, in the joined word, of the letter before the hyphen. For "co-op"
            // the hyphen is at 2 and is the first, giving 1 in "coop"; the two hyphens of "a-b-c"
            // give 0 and 1.
            breaks.push_back(i - hyphens);
        } else {
            joined.push_back(normalized[i]);
        }
    }
    dvz::Speller* speller = d->GetSpeller();
    int32_t bad = 0;
    if (joined.empty() || !speller || !speller->Lookup(d->ToKitText(WideString(joined), speller->Code(), &bad, kTrue), nullptr))
        return false;
    InterfacePtr<ILinguisticManager> manager(QueryLinguisticManager());
    InterfacePtr<ILanguageData> language(this, ILanguageData::kDefaultIID);
    InterfacePtr<IHyphenationService> hyphenation(manager ? manager->QueryHyphenationService(language) : nullptr);
    // The joined string has to outlive this call, as the record only points into it. Without a
    // hyphenation service or a result, the compound is rejected.
    HyphenationResult* result =
        hyphenation ? hyphenation->Hyphenate(WordRecord{joined.data(), int32_t(joined.size())}, 1, 1) : nullptr;
    if (!result)
        return false;
    bool all = true;
    // Each hyphen must match a break point; one that does not is enough to refuse the word. Break
    // points the writer left unhyphenated do not matter.
    for (int32_t at : breaks) {
        bool onPoint = false;
        for (int32_t i = 0; i < result->CountPoints(); ++i)
            onPoint = onPoint || result->GetPosition(i) == at;
        all = all && onPoint;
    }
    // The result is a raw pointer outside any InterfacePtr, so it must be released by hand before
    // returning.
    result->Release();
    return all;
}

// Puts the case correction first, then the corrector's suggestions in their own order, without
// duplicates. An empty word returns kTrue and leaves the list as it was; the other early exits
// come after it has been cleared.
bool16 CSpellChecker::GetSuggestions(const WideString& word, std::vector<WideString>& list)
{
    if (word.IsEmpty())
        return kTrue;
    list.clear();
    InterfacePtr<ILanguageDictionaries> d(Dictionaries());
    if (!d)
        return kFalse;
    const WideString w = HostNormalized(word, kWordForm);
    if (w.IsEmpty())
        return kFalse;
    WideString form;
    (void)UserVerdict(word, w, &form);
    // The form to keep out of the suggestions: the user dictionary's own form where there is one,
    // otherwise the normalised word.
    const WideString already = form.IsEmpty() ? w : form;
    dvz::Speller* corrector = d->GetCorrector();
    dvz::Speller* speller = d->GetSpeller();
    if (!corrector || !speller || !d->GetMainDictionaries())
        return kFalse;
    int32_t bad = 0;
    const std::string kit = d->ToKitText(w, speller->Code(), &bad, kTrue);
    const std::vector<std::string> suggestions = corrector->Suggest(kit);
    // Each suggestion fills a buffer of 64 characters at most.
    auto back = [&](const std::string& s) {
        return WideString(dvz::FromKit(std::string_view(s).substr(0, kSuggestionLength), speller->Code()));
    };
    if (const std::string cased = speller->CorrectCase(kit); !cased.empty())
        list.push_back(back(cased));
    for (const std::string& s : suggestions) {
        // Compared after conversion and cutting, so two suggestions that differ only beyond the
        // length limit appear once.
        WideString candidate = back(s);
        if (candidate == already || std::find(list.begin(), list.end(), candidate) != list.end())
            continue;
        list.push_back(std::move(candidate));
    }
    return list.empty() ? kFalse : kTrue;
}

// Reports a repeated word or a sentence error at the first word that reaches position. Start and
// length refer to the caller's text and stay -1 and 0 when nothing is found. Example: in "the the
// cat" with position 4, the window is "the the" and the result is kRepeated with start 0 and
// length 7.
int32_t CSpellChecker::FindError(const WideString& text, int32_t* start, int32_t* length, int32_t position,
                                 int32_t normalisation)
{
    if (start)
        *start = -1;
    if (length)
        *length = 0;
    const int32_t n = text.Length();
    if (n == 0 || position < 0 || position >= n)
        return 0;
    InterfacePtr<ILanguageDictionaries> d(Dictionaries());
    dvz::ParseRecord* parse = d ? d->GetParseRecord() : nullptr;
    if (!parse)
        return 0;
    Utils<IWordCharacters> words;
    // Without the host's word-character service no character counts as part of a word.
    auto isWord = [&](int32_t i) { return words && words->IsWordCharacter(text[i]); };

    // The window: the word before the current one (two runs of non-word
    // characters back) to the end of the first word at or after position.
    int32_t from = position;
    while (from > 0 && isWord(from - 1))
        --from; // the current word's start
    int32_t back = from;
    while (back > 0 && !isWord(back - 1))
        --back;
    const bool textStart = back == 0; // no word before it
    if (!textStart) {
        while (back > 0 && isWord(back - 1))
            --back;
        from = back;
    }
    int32_t to = position;
    while (to < n && !isWord(to))
        ++to;
    while (to < n && isWord(to))
        ++to;
    // Limits the window to kMaxWordLength characters counted from its start, so the previous word
    // uses up part of that allowance.
    to = std::min(to, from + int32_t(dvz::kMaxWordLength));
    if (to <= from)
        return 0;
    WideString window(text.Get().substr(size_t(from), size_t(to - from)));
    if (normalisation)
        window = HostNormalized(window, kRunningText);
    const NormalizedWord normalized = NormalizeForKit(window.Get());
    int32_t bad = 0;
    // Kit positions are used below as indexes into origin, which relies on one byte per character.
    // Text with characters the kit cannot represent is therefore left without a report.
    const std::string kit = d->ToKitText(WideString(normalized.text), d->GetCodeByte(), &bad, kTrue);
    if (bad)
        return 0;
    const uint8_t code = d->GetCodeByte();
    auto isKitWord = [&](char c) { return dvz::IsKitLetter(c, code) || (c >= '0' && c <= '9') || c == '\''; };

    parse->Reset(textStart);
    int32_t result = 0, spanStart = -1, spanEnd = -1;
    size_t previousStart = 0;
    // The caller's position, counted from the start of the window.
    const size_t target = size_t(position - from);
    for (size_t i = 0; i < kit.size();) {
        if (!isKitWord(kit[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < kit.size() && isKitWord(kit[j]))
            ++j;
        // Earlier words are verified too, in order, although their flags are ignored: the parser
        // can recognise a repetition only if it has seen the word before.
        const int32_t flags = parse->Verify(std::string_view(kit).substr(i, j - i));
        if (size_t(normalized.origin[j - 1]) >= target) { // the word that reaches the position
            // The order sets the priority: an unchecked word reports nothing, and a repetition
            // wins over a sentence error.
            if (flags & dvz::kFlagNotChecked) {
                result = 0;
            } else if (flags & dvz::kFlagRepeated) {
                result = kRepeated;
                // The span for a repetition runs from the start of the previous word to the end of
                // this one, including whatever stands between them.
                spanStart = int32_t(previousStart);
                spanEnd = int32_t(j);
            } else if (flags & dvz::kFlagSentence) {
                result = kSentence;
                spanStart = int32_t(i);
                spanEnd = int32_t(j);
            }
            break;
        }
        previousStart = i;
        i = j;
    }
    if (result == 0 || spanStart < 0 || spanEnd <= spanStart)
        return 0;
    const int32_t mappedStart = normalized.origin[size_t(spanStart)];
    // Maps the last character and adds 1, instead of mapping spanEnd, which may lie past the end
    // of origin. Removed characters inside the span are counted this way: "a", U+200B, "b" has kit
    // length 2 but a reported length of 3.
    const int32_t mappedEnd = normalized.origin[size_t(spanEnd - 1)] + 1;
    if (start)
        *start = from + mappedStart;
    if (length)
        *length = mappedEnd - mappedStart;
    return result;
}

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CSpellChecker, kSpellCheckerImpl)
