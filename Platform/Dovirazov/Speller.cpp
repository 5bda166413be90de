#include "Platform/Dovirazov/Speller.h"

#include "Platform/Dovirazov/CapitalForms.h"
#include "Platform/Dovirazov/KitLimits.h"
#include "Platform/Dovirazov/KitText.h"

#include <hunspell/hunspell.hxx>

#include <cstring>
#include <fstream>

namespace dvz {

bool DictionaryList::AddLexicon(int32_t id, int32_t flags, const LexiconFile* file, bool isCompound)
{
    if (!file || m_entries.size() >= m_capacity)
        return false;
    m_entries.push_back({id, flags, file, isCompound, nullptr});
    return true;
}

bool DictionaryList::AddWords(int32_t id, int32_t flags, const UserDictionary* words)
{
    if (!words || m_entries.size() >= m_capacity)
        return false;
    m_entries.push_back({id, flags, nullptr, false, words});
    return true;
}

Speller::~Speller() = default;

namespace {

// Whether the affix file has a rule that makes a word's capitals differ from
// its other forms (kept case, forced capitals, the sharp s); an unreadable
// file counts as having one.
bool AffixRulesKeepCase(const std::string& nativePath)
{
    std::ifstream in(nativePath, std::ios::binary);
    if (!in)
        return true;
    for (std::string line; std::getline(in, line);)
        for (const char* key : {"KEEPCASE", "FORCEUCASE", "CHECKSHARPS"})
            if (line.compare(0, std::strlen(key), key) == 0 &&
                (line.size() == std::strlen(key) || line[std::strlen(key)] == ' ' || line[std::strlen(key)] == '\t'))
                return true;
    return false;
}

} // namespace

std::unique_ptr<Speller> Speller::Create(const DictionaryList& list, int32_t option, int32_t languageCode)
{
    auto speller = std::unique_ptr<Speller>(new Speller());
    speller->m_options = option;
    speller->m_code = CodeByteOfLanguage(languageCode);
    const LexiconFile* affix = nullptr;
    std::vector<const LexiconFile*> lexicons;
    for (const ListEntry& e : list.Entries()) {
        if (e.words)
            ((e.flags & kFlagExcludes) ? speller->m_exclusions : speller->m_userLists).push_back(e.words);
        else if (e.isCompound)
            affix = e.lexicon;
        else if (!e.lexicon->IsEmpty())
            lexicons.push_back(e.lexicon);
    }
    if (affix && !affix->IsEmpty() && !lexicons.empty()) {
        speller->m_hunspell = std::make_unique<Hunspell>(affix->NativePath().c_str(), lexicons.front()->NativePath().c_str());
        for (size_t i = 1; i < lexicons.size(); ++i)
            speller->m_hunspell->add_dic(lexicons[i]->NativePath().c_str());
        speller->m_dictionaryCodePage = CodePageOfEncodingName(speller->m_hunspell->get_dict_encoding());
        speller->m_encoder = DictionaryEncoder(speller->m_code, speller->m_dictionaryCodePage);
        speller->m_capitalsCoverAllCases = !AffixRulesKeepCase(affix->NativePath());
        speller->m_affixPath = affix->NativePath();
        for (const LexiconFile* l : lexicons)
            speller->m_lexiconPaths.push_back(l->NativePath());
    }
    return speller;
}

bool Speller::IsExcluded(std::string_view kit) const
{
    for (const UserDictionary* d : m_exclusions)
        if (d->FindWord(kit))
            return true;
    return false;
}

bool Speller::InUserLists(std::string_view kit) const
{
    for (const UserDictionary* d : m_userLists)
        if (d->FindWord(kit))
            return true;
    return false;
}

bool Speller::InDictionaries(std::string_view kit)
{
    std::string& word = m_word;
    // hunspell checks a word in mixed case or without capitals only as
    // written: most misspelled ones cannot be taken, which costs no lookup.
    const bool taken = m_hunspell && kit.size() <= kMaxWordLength && m_encoder.Encode(kit, word) &&
                       (IsKitMixedCase(kit, m_code) ? MayTake(word) : MayTakeUncapitalised(word)) &&
                       m_hunspell->spell(word);
    if (!taken)
        m_rejected.assign(kit);
    return taken;
}

const CapitalForms* Speller::Forms()
{
    if (!m_capitalFormsBuilt) {
        m_capitalFormsBuilt = true;
        m_capitalForms = CapitalForms::Build(m_affixPath, m_lexiconPaths, m_dictionaryCodePage);
    }
    return m_capitalForms.get();
}

bool Speller::MayTake(std::string_view word)
{
    const CapitalForms* forms = Forms();
    return !forms || forms->MayTake(word);
}

bool Speller::MayTakeUncapitalised(std::string_view word)
{
    const CapitalForms* forms = Forms();
    return !forms || forms->MayTakeUncapitalised(word);
}

bool Speller::MayTakeCapitals(std::string_view kit)
{
    std::string_view word;
    return kit.size() > kMaxWordLength || !m_encoder.Encode(kit, m_word, word) || MayTake(word);
}

bool Speller::Find(std::string_view kit)
{
    return !IsExcluded(kit) && (InUserLists(kit) || InDictionaries(kit));
}

namespace {

int16_t CaseOf(std::string_view kit, uint8_t code)
{
    const std::string lower = KitLower(kit, code), upper = KitUpper(kit, code);
    if (kit == lower)
        return kCaseLower;
    if (kit == upper && kit.size() > 1)
        return kCaseAll;
    if (!kit.empty() && kit[0] == upper[0] && kit.substr(1) == std::string_view(lower).substr(1))
        return kCaseInitial;
    return kCaseOther;
}

} // namespace

bool Speller::Lookup(std::string_view kit, int16_t* capitalisation)
{
    if (capitalisation)
        *capitalisation = kCaseAsWritten;
    if (Find(kit))
        return true;
    // An excluded word stays wrong in every capitalisation.
    if (!(m_options & kLookupIgnoreCase) || IsExcluded(kit))
        return false;
    const std::string corrected = CorrectCase(kit);
    if (corrected.empty())
        return false;
    if (capitalisation)
        *capitalisation = CaseOf(corrected, m_code);
    return true;
}

std::string Speller::CorrectCase(std::string_view kit)
{
    // Into buffers kept from one word to the next: a misspelled word's
    // forms would each allocate when longer than a string holds in place.
    std::string& lower = m_caseForms[0];
    std::string& initial = m_caseForms[1];
    std::string& upper = m_caseForms[2];
    bool upperLowersToLower = true;
    KitCaseForms(kit, m_code, lower, initial, upper, &upperLowersToLower);
    const std::string* const forms[] = {&lower, &initial, &upper};
    // hunspell takes the initial capital when it takes the form itself or
    // its lower case, the capitals when it takes them, their initial capital
    // or their lower case (here the same as ours). The lower case is asked
    // first (once), or known from the word just rejected; a capital form
    // that cannot be taken by its own check then costs no lookup.
    int lowerTaken = (lower == m_rejected) ? 0 : -1; // not asked yet
    auto lowerIsTaken = [&] {
        if (lowerTaken < 0)
            lowerTaken = InDictionaries(lower) ? 1 : 0;
        return lowerTaken == 1;
    };
    int initialMay = -1, upperMay = -1; // what the filter says, once asked
    auto initialMayBeTaken = [&] {
        if (lowerTaken != 0)
            return true;
        if (initialMay < 0)
            initialMay = MayTakeCapitals(initial) ? 1 : 0;
        return initialMay == 1;
    };
    auto capitalsMayBeTaken = [&] {
        if (lowerTaken != 0)
            return true;
        if (upperMay < 0)
            upperMay = !upperLowersToLower || MayTakeCapitals(upper) ? 1 : 0;
        return upperMay == 1 || initialMayBeTaken();
    };
    // Without rules that keep a word's case, hunspell takes the capitals
    // whenever it takes the lower case or the initial capital: when the
    // capitals are not in the dictionaries, neither is any form, and a
    // misspelling costs one lookup of them at most. The user lists are
    // still asked form by form.
    int capitals = -1; // not asked yet
    auto inDictionaries = [&](size_t i) {
        if (i == 0)
            return lowerIsTaken();
        if (m_capitalsCoverAllCases) {
            if (capitals < 0)
                capitals = capitalsMayBeTaken() && InDictionaries(upper) ? 1 : 0;
            if (!capitals || i == 2)
                return capitals == 1;
        }
        if (i == 1 ? !initialMayBeTaken() : !capitalsMayBeTaken())
            return false;
        return InDictionaries(*forms[i]);
    };
    for (size_t i = 0; i < 3; ++i) {
        const std::string& form = *forms[i];
        if (form == kit || (i > 0 && form == *forms[i - 1]) || (i == 2 && form == lower) || IsExcluded(form))
            continue;
        if (InUserLists(form) || inDictionaries(i))
            return form;
    }
    return {};
}

bool Speller::LookupOtherCase(std::string_view kit, int16_t* capitalisation)
{
    if (capitalisation)
        *capitalisation = kCaseAsWritten;
    // An excluded word stays wrong in every capitalisation.
    if (IsExcluded(kit))
        return false;
    const std::string corrected = CorrectCase(kit);
    if (corrected.empty())
        return false;
    if (capitalisation)
        *capitalisation = CaseOf(corrected, m_code);
    return true;
}

std::vector<std::string> Speller::Suggest(std::string_view kit)
{
    std::vector<std::string> out;
    std::string word;
    if (!m_hunspell || kit.size() > kMaxWordLength || !KitToDictionary(kit, m_code, m_dictionaryCodePage, word))
        return out;
    for (const std::string& s : m_hunspell->suggest(word)) {
        std::string back;
        if (DictionaryToKit(s, m_dictionaryCodePage, m_code, back) && !back.empty())
            out.push_back(back);
        if (out.size() >= kMaxSuggestions)
            break;
    }
    return out;
}

std::string Speller::Stem(std::string_view kit)
{
    std::string word;
    if (!m_hunspell || kit.size() > kMaxWordLength || !KitToDictionary(kit, m_code, m_dictionaryCodePage, word))
        return {};
    for (const std::string& s : m_hunspell->stem(word)) {
        std::string back;
        if (DictionaryToKit(s, m_dictionaryCodePage, m_code, back) && !back.empty())
            return back;
    }
    return {};
}

} // namespace dvz
