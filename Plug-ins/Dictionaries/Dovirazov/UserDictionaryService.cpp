// A spelling language's user dictionary and exclusion list as the host sees
// them: adding, excluding, pairing and removing words, their lookup, and the
// listing of either list in the host's "~" notation.
#include "Plug-ins/Dictionaries/Dovirazov/DovirazovIDs.h"

#include "Platform/Dovirazov/KitText.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/InterfacePtr.h"

namespace {

// Notation and MarkedForm translate between these control characters and the host's tildes. A word
// holds them between its letters on its way to and from the kit's text.
constexpr char16_t kMark4 = 4, kMark5 = 5, kMark6 = 6;

// "~" 5, "~~" 4, "~~~" (or longer) 6; "\~" and "\\" are the characters.
std::u16string MarkedForm(std::u16string_view notation)
{
    std::u16string out;
    // The header has no step because each branch moves i itself, by two for an escape and by the
    // whole run for tildes. "a~~b\~c" becomes a, 4, b, "~", c.
    for (size_t i = 0; i < notation.size();) {
        const char16_t c = notation[i];
        // A backslash before some other character, or at the very end, fails this test and is
        // copied as it stands by the last branch: "a\b" stays "a\b".
        if (c == u'\\' && i + 1 < notation.size() && (notation[i + 1] == u'~' || notation[i + 1] == u'\\')) {
            out.push_back(notation[i + 1]);
            i += 2;
        } else if (c == u'~') {
            size_t run = 0;
            // The run is taken whole before its mark is chosen, so "~~~~" is one mark 6 and not
            // two marks 4.
            while (i < notation.size() && notation[i] == u'~') {
                ++run;
                ++i;
            }
            out.push_back(run == 1 ? kMark5 : run == 2 ? kMark4 : kMark6);
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

// The way back from MarkedForm: a, 4, b is written "a~~b", and a literal tilde or backslash gets a
// backslash so that it is not read as a mark.
std::u16string Notation(std::u16string_view marked)
{
    std::u16string out;
    // k is tested before it is lowered, so the unsigned counter stops at 0 and an empty word gives
    // an empty string.
    for (size_t k = marked.size(); k-- > 0;) { // from the end, as the listing scans
        const char16_t c = marked[k];
        if (c == kMark4)
            out.insert(0, u"~~");
        else if (c == kMark5)
            out.insert(0, u"~");
        else if (c == kMark6)
            out.insert(0, u"~~~");
        else {
            // The text grows at its front, so the character goes in first and its backslash after
            // it, which puts the backslash ahead: "~" ends up as "\~".
            out.insert(out.begin(), c);
            if (c == u'\\' || c == u'~')
                out.insert(out.begin(), u'\\');
        }
    }
    return out;
}

// 75 and above is good, 50 to 74 normal, and the rest, negative values included, weak.
char MarkOfQuality(int32_t quality) { return quality > 74 ? dvz::kMarkGood : quality >= 50 ? dvz::kMarkNormal : dvz::kMarkWeak; }

// Holds no data of its own: a call queries the dictionaries interface again, turns the word into
// kit text with Kit and works on the user or the exclusion list. AddWord and ExcludeWord also take
// the word off the opposite list. Removing and listing read and write the "~" notation; adding
// takes the word's characters literally.
class CUserDictionary : public CZelImplementation<IUserDictionary> {
public:
    explicit CUserDictionary(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t GetUserDictionaryState() override
    {
        InterfacePtr<ILanguageDictionaries> d(Dictionaries());
        dvz::UserDictionary* user = d ? d->GetUserDictionary(kTrue) : nullptr;
        // The bit is returned in place, so the answer is 0x40 or 0, not 1 or 0. A missing
        // dictionary also gives 0.
        return user ? user->Flags() & 0x40 : 0;
    }
    // True means the dictionaries interface was found; it does not tell whether an exclusion
    // dictionary was open.
    bool16 CloseExclusionDictionary() override
    {
        InterfacePtr<ILanguageDictionaries> d(Dictionaries());
        if (!d)
            return kFalse;
        d->CloseExclusionDictionary();
        return kTrue;
    }
    bool16 ReleaseDictionaries() override
    {
        InterfacePtr<ILanguageDictionaries> d(Dictionaries());
        if (d)
            (void)d->ReleaseAll();
        // True even without dictionaries, and whatever ReleaseAll answered.
        return kTrue;
    }
    bool16 IsWordKnown(const WideString& word) override
    {
        InterfacePtr<ILanguageDictionaries> d(Dictionaries());
        if (!d || !d->GetUserDictionary(kTrue))
            return kFalse;
        dvz::Speller* speller = d->GetSpeller();
        std::string kit;
        // The order matters: Kit fills the text that Lookup then reads. The word is not passed
        // through MarkedForm, so a tilde in it is an ordinary character.
        return speller && Kit(d, word.Get(), kit) && speller->Lookup(kit, nullptr) ? kTrue : kFalse;
    }
    // Builds the word with a mark at each accepted point. "hyphen" with points 2 (quality 80) and
    // 4 (quality 60) becomes hy, good mark, ph, normal mark, en.
    bool16 AddWord(const WideString& word, const std::vector<HyphenationPoint>& points) override
    {
        if (word.IsEmpty())
            return kFalse;
        std::u16string marked = word.Get();
        int32_t inserted = 0;
        for (const HyphenationPoint& p : points) {
            // A point must lie inside the word, and the first one outside ends the loop, so points
            // after it are dropped even if they would fit.
            if (p.position <= 0 || p.position >= word.Length())
                break;
            // Marks already inserted shift the rest of the word, hence the added count: in
            // "hyphen" point 4 goes in at index 5. This holds only for points in ascending order.
            marked.insert(size_t(p.position + inserted), 1, char16_t(MarkOfQuality(p.quality)));
            ++inserted;
        }
        InterfacePtr<ILanguageDictionaries> d(Dictionaries());
        dvz::UserDictionary* user = d ? d->GetUserDictionary(kTrue) : nullptr;
        std::string kit;
        // The exclusion list is touched only after Add has succeeded, so a refused word stays
        // excluded as before.
        if (!user || !Kit(d, marked, kit) || !user->Add(kit))
            return kFalse;
        (void)RemoveExcludedWord(word);
        return kTrue;
    }
    bool16 RemoveWord(const WideString& word) override
    {
        InterfacePtr<ILanguageDictionaries> d(Dictionaries());
        dvz::UserDictionary* user = d ? d->GetUserDictionary(kFalse) : nullptr;
        std::string kit;
        // The word is read in "~" notation, as the listing gives it, so its marks are part of what
        // is deleted.
        return user && Kit(d, MarkedForm(word.Get()), kit) && user->Delete(kit) ? kTrue : kFalse;
    }
    bool16 ClearWords() override { return Clear(0); }
    bool16 ExcludeWord(const WideString& word) override
    {
        InterfacePtr<ILanguageDictionaries> d(Dictionaries());
        dvz::UserDictionary* exclusion = d ? d->GetExclusionDictionary(kTrue) : nullptr;
        std::string kit;
        // Mirrors AddWord: the word must be in the exclusion list before it is taken from the user
        // list. The result of that removal is ignored, since the word need not have been there.
        if (word.IsEmpty() || !exclusion || !Kit(d, word.Get(), kit) || !exclusion->Add(kit))
            return kFalse;
        (void)RemoveWord(word);
        return kTrue;
    }
    bool16 RemoveExcludedWord(const WideString& word) override
    {
        InterfacePtr<ILanguageDictionaries> d(Dictionaries());
        dvz::UserDictionary* exclusion = d ? d->GetExclusionDictionary(kFalse) : nullptr;
        std::string kit;
        return exclusion && Kit(d, MarkedForm(word.Get()), kit) && exclusion->Delete(kit) ? kTrue : kFalse;
    }
    bool16 ClearExcludedWords() override { return Clear(1); }
    // An empty side selects the action: with both words a pair is stored, with only the second it
    // is added as a plain word, with only the first it is excluded. Equal words, two empty ones
    // included, are refused.
    bool16 AddPair(const WideString& first, const WideString& second) override
    {
        if (first == second)
            return kFalse;
        if (!first.IsEmpty() && !second.IsEmpty()) {
            InterfacePtr<ILanguageDictionaries> d(Dictionaries());
            dvz::UserDictionary* user = d ? d->GetUserDictionary(kTrue) : nullptr;
            std::string a, b;
            if (!user || !Kit(d, first.Get(), a) || !Kit(d, second.Get(), b))
                return kFalse;
            // If the second word already has a pair, its stored first part replaces the caller's,
            // so the entry passed to Add keeps the form the dictionary holds.
            if (const std::string* pair = user->FindPair(b))
                a = pair->substr(0, pair->find(dvz::kPairSeparator));
            return user->Add(a + dvz::kPairSeparator + b) ? kTrue : kFalse;
        }
        if (!second.IsEmpty())
            return AddWord(second, {});
        return ExcludeWord(first);
    }
    // Undoes the three cases of AddPair. For a full pair the first word only takes part in the
    // tests; the entry is found by the second word alone.
    bool16 RemovePair(const WideString& first, const WideString& second) override
    {
        if (first == second)
            return kFalse;
        if (!first.IsEmpty() && !second.IsEmpty()) {
            InterfacePtr<ILanguageDictionaries> d(Dictionaries());
            dvz::UserDictionary* user = d ? d->GetUserDictionary(kFalse) : nullptr;
            std::string b;
            if (!user || !Kit(d, second.Get(), b))
                return kFalse;
            const std::string* pair = user->FindPair(b);
            // Delete receives a copy, so its argument does not depend on the list entry it is
            // removing.
            return pair && user->Delete(std::string(*pair)) ? kTrue : kFalse;
        }
        if (!second.IsEmpty())
            return RemoveWord(second);
        return RemoveExcludedWord(first);
    }
    // Returns 1 for a word of the user dictionary, 2 for an excluded one and 0 for neither. The
    // user dictionary is asked first, so a word in both lists gives 1.
    int32_t Lookup(const WideString& word, WideString& form) override
    {
        InterfacePtr<ILanguageDictionaries> d(Dictionaries());
        std::string kit;
        if (!d || !Kit(d, word.Get(), kit)) {
            form = word;
            return 0;
        }
        if (dvz::UserDictionary* user = d->GetUserDictionary(kTrue)) {
            // Pairs come before plain words: the form handed back is then the part ahead of the
            // separator, not the word asked about.
            if (const std::string* pair = user->FindPair(kit)) {
                form = WideString(dvz::FromKit(pair->substr(0, pair->find(dvz::kPairSeparator)), user->Code()));
                return 1;
            }
            if (user->FindWord(kit)) {
                form = word;
                return 1;
            }
        }
        if (dvz::UserDictionary* exclusion = d->GetExclusionDictionary(kFalse))
            if (exclusion->FindWord(kit)) {
                // An excluded word has no form to offer, so the caller gets an empty one together
                // with 2.
                form = WideString();
                return 2;
            }
        form = word;
        return 0;
    }
    // Hands back the entry as stored, without Notation, so marks come out as characters and not as
    // tildes. On failure form is left unchanged.
    bool16 GetStoredForm(const WideString& word, WideString& form) override
    {
        InterfacePtr<ILanguageDictionaries> d(Dictionaries());
        dvz::UserDictionary* user = d ? d->GetUserDictionary(kTrue) : nullptr;
        std::string kit;
        const std::string* stored = user && Kit(d, word.Get(), kit) ? user->FindWord(kit) : nullptr;
        if (!stored)
            return kFalse;
        form = WideString(dvz::FromKit(*stored, user->Code()));
        return kTrue;
    }

private:
    // The queried reference is passed on to the caller; each method here puts it into an
    // InterfacePtr at once.
    ILanguageDictionaries* Dictionaries()
    {
        return static_cast<ILanguageDictionaries*>(QueryInterface(ILanguageDictionaries::kDefaultIID));
    }
    // A word whose characters the kit's text cannot carry is refused rather
    // than stored with "?" in their place.
    static bool Kit(ILanguageDictionaries* d, std::u16string_view text, std::string& kit)
    {
        // d must not be null, which the callers test first. Empty text is refused as well, so no
        // empty entry reaches a list this way.
        int32_t bad = 0;
        kit = d->ToKitText(WideString(std::u16string(text)), d->GetCodeByte(), &bad, kTrue);
        return bad == 0 && !kit.empty();
    }
    // Removes the first listed word until none is left, and stops when one
    // cannot be removed (a word that does not read back as it was written).
    bool16 Clear(int32_t which)
    {
        InterfacePtr<IUserDictionaryWords> words(this, IUserDictionaryWords::kDefaultIID);
        InterfacePtr<ILanguageData> language(this, ILanguageData::kDefaultIID);
        WideString word;
        // Starts again with First after each removal instead of going on with Next, because the
        // list has just changed under the scan. The result is true even when the loop stopped
        // early.
        while (words && words->First(language, which, word))
            if (!(which ? RemoveExcludedWord(word) : RemoveWord(word)))
                break;
        return kTrue;
    }
};

// Keeps only which list is read and whether a scan is running. The position itself is in the
// dictionary, moved by Rewind and Next, so a scan has to begin with First, and two scans of one
// list would share their place.
class CUserDictionaryWords : public CZelImplementation<IUserDictionaryWords> {
public:
    explicit CUserDictionaryWords(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 First(ILanguageData* /*language*/, int32_t which, WideString& word) override
    {
        // Only 1 selects the exclusion list; other values mean the user dictionary.
        m_which = which == 1 ? 1 : 0;
        InterfacePtr<ILanguageDictionaries> d(this, ILanguageDictionaries::kDefaultIID);
        dvz::UserDictionary* list = List(d);
        m_active = list ? 1 : 0;
        if (!list)
            return kFalse;
        list->Rewind();
        return Next(word);
    }
    bool16 Next(WideString& word) override
    {
        if (!m_active)
            return kFalse;
        // The language's dictionaries sit on this boss and live as long as
        // it does: no reference of our own is kept between calls.
        InterfacePtr<ILanguageDictionaries> d(this, ILanguageDictionaries::kDefaultIID);
        dvz::UserDictionary* list = List(d);
        std::string entry;
        if (!list || !list->Next(entry)) {
            // The end of the list closes the scan: further calls of Next fail until First is
            // called again.
            m_active = 0;
            return kFalse;
        }
        // Written with tildes and escapes, the form that RemoveWord and RemoveExcludedWord take
        // back.
        word = WideString(Notation(dvz::FromKit(entry, list->Code())));
        return kTrue;
    }

private:
    dvz::UserDictionary* List(ILanguageDictionaries* d)
    {
        if (!d)
            return nullptr;
        return m_which ? d->GetExclusionDictionary(kFalse) : d->GetUserDictionary(kFalse);
    }

    int32_t m_active = 0;
    int32_t m_which = 0;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CUserDictionary, kUserDictionaryImpl)
ZEL_REGISTER_IMPLEMENTATION(CUserDictionaryWords, kUserDictionaryWordsImpl)
