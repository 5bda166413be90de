// A hyphenation language: the host's own breaks of a word, the kit's breaks
// from the language's patterns (or the user dictionary's marked words)
// merged into them, and the result that gives a word's two parts at a
// break with the spelling changes some languages make there.
#include "Plug-ins/Dictionaries/Dovirazov/DovirazovIDs.h"
#include "Plug-ins/Dictionaries/Dovirazov/LinguisticAccess.h"

#include "Platform/Dovirazov/KitLimits.h"
#include "Platform/Dovirazov/KitText.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>

namespace {

// Covers no-break space, U+2001 to U+2003, U+2007 to U+200A and the non-breaking hyphen. U+2000
// and U+2004 to U+2006 fall outside both ranges and do not count as fixed. The constructor below
// asks this only when normalisation replaced characters, since the kit text then no longer shows
// what the host's word holds at that place.
bool IsFixedBreakCharacter(char16_t c)
{
    return c == u'\u00A0' || (c >= u'\u2001' && c <= u'\u2003') || (c >= u'\u2007' && c <= u'\u200A') || c == u'\u2011';
}

// The kit's breaks as points of the host's word. Parts come from the kit
// text with its spelling changes; when the normalisation changed the word,
// from the host's characters as they stand.
class CHyphenationResult final : public HyphenationResult {
public:
    // marks needs one entry for each byte of kit, because the loop indexes both with the same i.
    // The word parameter has been moved into the base by the time the body runs, so the body reads
    // m_word.
    CHyphenationResult(std::u16string word, NormalizedWord normalized, std::string kit, std::vector<uint8_t> marks,
                       uint8_t code, int32_t minAfter, int32_t minBefore)
        : HyphenationResult(std::move(word), minAfter, minBefore), m_normalized(std::move(normalized)),
          m_kit(std::move(kit)), m_marks(std::move(marks)), m_code(code)
    {
        const int32_t length = int32_t(m_word.size());
        for (size_t i = 0; i < m_kit.size(); ++i) {
            if (!m_marks[i])
                continue;
            // origin maps a kit index back to the host character it came from. A point at h breaks
            // after that character, so the first part is h + 1 characters long.
            const int32_t h = m_normalized.origin[i];
            // Keeps at least minBefore characters up to the break and minAfter behind it. With a
            // word of 10, minBefore 2 and minAfter 3, h may run from 1 to 6: at 6 three characters
            // remain, at 7 only two.
            if (h < minBefore - 1 || length - h <= minAfter)
                continue;
            if (m_normalized.replaced && IsFixedBreakCharacter(m_word[size_t(h)]))
                continue;
            AddPoint({h, dvz::QualityOfMark(m_marks[i])});
        }
    }

    void GetWord(WideString& word) override
    {
        word = Changed() ? WideString(m_word) : WideString(dvz::FromKit(m_kit, m_code));
    }
    void GetFirstPart(int32_t i, WideString& part) override { Part(i, &part, nullptr); }
    void GetSecondPart(int32_t i, WideString& part) override { Part(i, nullptr, &part); }

private:
    bool Changed() const { return m_normalized.replaced || m_normalized.removed; }
    // Shared by both getters, each of which passes null for the part it does not want. Requested
    // parts are emptied first, so a negative position gives empty strings and not stale text.
    void Part(int32_t i, WideString* first, WideString* second)
    {
        const int32_t p = GetPosition(i);
        if (first)
            *first = WideString();
        if (second)
            *second = WideString();
        if (p < 0)
            return;
        if (Changed()) {
            // The break comes after character p, hence the + 1. The clamp keeps substr from
            // throwing when the position is at or past the end; the second part is then empty.
            const size_t n = std::min(size_t(p) + 1, m_word.size());
            if (first)
                *first = WideString(m_word.substr(0, n));
            if (second)
                *second = WideString(m_word.substr(n));
            return;
        }
        // Unchanged: kit index and word index are the same.
        std::string a, b;
        // The position must lie inside m_marks here. The mark is passed along with the text
        // because it is what tells the kit which spelling change, if any, belongs to this break.
        dvz::BreakParts(m_kit, size_t(p), m_marks[size_t(p)], first ? &a : nullptr, second ? &b : nullptr);
        if (first)
            *first = WideString(dvz::FromKit(a, m_code));
        if (second)
            *second = WideString(dvz::FromKit(b, m_code));
    }

    NormalizedWord m_normalized;
    std::string m_kit;
    std::vector<uint8_t> m_marks;
    uint8_t m_code;
};

class CHyphenator : public CZelImplementation<IHyphenationService> {
public:
    explicit CHyphenator(IZelUnknown* boss) : CZelImplementation(boss) {}

    HyphenationResult* Hyphenate(const WordRecord& word, int32_t minAfter, int32_t minBefore) override;
    int32_t SetPatternFile(const ZelString& path) override
    {
        // Only the path is stored and the old patterns dropped; the file is not looked at.
        // Hyphenate opens it when it next needs it, so IsLoaded answers false until then. Results
        // already handed out hold their own kit text, marks and code byte.
        m_patternPath = path;
        m_patterns.reset();
        return 0;
    }
    bool16 IsLoaded() override { return m_patterns ? kTrue : kFalse; }

private:
    ILanguageDictionaries* SpellingDictionaries();
    int32_t KitMarks(const std::string& kit, ILanguageDictionaries* d, uint8_t* marks);

    ZelString m_patternPath;
    ZelString m_languageName; // the name the cached dictionaries were found for
    std::unique_ptr<dvz::HyphenationPatterns> m_patterns;
    InterfacePtr<ILanguageDictionaries> m_dictionaries;
};

// The returned pointer is borrowed from m_dictionaries and lasts until a call finds another
// language name. When no dictionaries were found, the empty cache makes each call search again.
ILanguageDictionaries* CHyphenator::SpellingDictionaries()
{
    InterfacePtr<ILanguageData> language(this, ILanguageData::kDefaultIID);
    ZelString name;
    if (language)
        language->GetDisplayName(name);
    if (!m_dictionaries || !(name == m_languageName)) {
        m_dictionaries = InterfacePtr<ILanguageDictionaries>(QuerySpellingDictionaries(language));
        m_languageName = name;
    }
    return m_dictionaries.get();
}

// Fills marks with one byte per kit byte, zero meaning no break, and returns how many breaks were
// set. Marks stored in the user dictionary win over the patterns.
int32_t CHyphenator::KitMarks(const std::string& kit, ILanguageDictionaries* d, uint8_t* marks)
{
    std::fill(marks, marks + kit.size(), uint8_t(0));
    // The order of these three calls matters. Asking with kTrue may create the file and so release
    // every open object; only then is the speller fetched, and the user dictionary is fetched
    // anew. The last call passes kFalse, which never creates anything and so leaves the speller
    // pointer valid.
    dvz::UserDictionary* user = d ? d->GetUserDictionary(kTrue) : nullptr;
    dvz::Speller* speller = d ? d->GetSpeller() : nullptr;
    user = d ? d->GetUserDictionary(kFalse) : nullptr; // the speller may have rebuilt the objects
    InterfacePtr<IBoolData> allowed(this, IBoolData::kDefaultIID);
    // A missing IBoolData counts as permission.
    if (user && (!allowed || allowed->Get()) && kit.size() < dvz::kPatternPiece) {
        // c counts the letters seen so far, and a mark belongs to the letter before it. For "ab",
        // kMarkNormal, "cd", the mark is met with c at 2 and goes to marks[1]. A mark before the
        // first letter, or past the end of kit, is ignored.
        auto fromStored = [&](const std::string& stored) {
            int32_t count = 0;
            size_t c = 0;
            for (char b : stored) {
                if (b == dvz::kMarkNormal || b == dvz::kMarkGood || b == dvz::kMarkWeak) {
                    if (c > 0 && c - 1 < kit.size()) {
                        marks[c - 1] = uint8_t(b);
                        ++count;
                    }
                } else {
                    ++c;
                }
            }
            return count;
        };
        const std::string* stored = user->FindWord(kit);
        if (!stored && speller) {
            const std::string stem = speller->Stem(kit);
            // The stem's marks can be used only if the stem is a prefix of the word, as only then
            // do its letter positions match. Letters after the stem get no marks.
            if (!stem.empty() && kit.compare(0, stem.size(), stem) == 0)
                stored = user->FindWord(stem);
        }
        // A stored word without marks says nothing about breaks, so the patterns are still asked.
        if (stored && stored->find_first_of("\x04\x05\x06") != std::string::npos)
            return fromStored(*stored);
    }
    if (!m_patterns)
        return 0;
    if (kit.size() <= dvz::kPatternPiece)
        return m_patterns->Marks(kit, marks);
    // Piece by piece: the next piece starts just after the last break of
    // the one before.
    int32_t count = 0;
    // If a piece were 10 bytes and the kit 15, with the first piece's last break at index 6, the
    // next piece would start at 7 and reach the end. Without a break, last stays at size and the
    // pieces simply adjoin. As last is at least 1, the loop always advances.
    for (size_t start = 0; start < kit.size();) {
        const size_t size = std::min(dvz::kPatternPiece, kit.size() - start);
        count += m_patterns->Marks(std::string_view(kit).substr(start, size), marks + start);
        size_t last = size;
        for (size_t i = size; i-- > 0;)
            if (marks[start + i]) {
                last = i + 1;
                break;
            }
        if (start + size >= kit.size())
            break;
        start += last;
    }
    return count;
}

HyphenationResult* CHyphenator::Hyphenate(const WordRecord& word, int32_t minAfter, int32_t minBefore)
{
    InterfacePtr<ILinguisticManager> manager(QueryLinguisticManager());
    // This reference is held from here on: each path below either returns host or releases it.
    HyphenationResult* host = manager ? manager->Hyphenate(word, minAfter, minBefore) : nullptr;
    if (!host)
        return nullptr;
    InterfacePtr<IZelUnknown> provider(QueryDovirazovProvider());
    InterfacePtr<ILinguisticProviderData> data(provider, ILinguisticProviderData::kDefaultIID);
    const int32_t options = data ? data->GetOptions() : 0;
    // Without the provider options is 0, so the host's result goes back as it is, even if it has
    // no points.
    if (!(options & ILinguisticProviderData::kUseProviderHyphenation))
        return host;
    // One host point of quality 80 is enough to keep the host's result whole, with no kit breaks
    // merged in.
    for (int32_t i = 0; i < host->CountPoints(); ++i)
        if (host->GetQuality(i) == 80)
            return host;

    ILanguageDictionaries* d = SpellingDictionaries();
    const uint8_t code = d ? d->GetCodeByte() : dvz::kCodeWestern;
    if (!m_patterns && !m_patternPath.IsEmpty() && WFileUtility::FileExists(m_patternPath))
        m_patterns = dvz::HyphenationPatterns::Open(m_patternPath.GetPlatformString(), code);
    HyphenationResult* mine = nullptr;
    if (m_patterns && word.chars && word.length > 0) {
        const std::u16string text(word.chars, size_t(word.length));
        NormalizedWord normalized = NormalizeForKit(text);
        int32_t bad = 0;
        // Converts with the code byte the patterns were opened with, so that text and patterns
        // agree. A single unconvertible character rules out kit breaks for the whole word.
        const std::string kit = dvz::ToKit(normalized.text, m_patterns->Code(), &bad);
        if (bad == 0 && !kit.empty()) {
            std::vector<uint8_t> marks(kit.size() * 3, 0);
            if (KitMarks(kit, d, marks.data()) > 0) {
                // Runs over user dictionary marks as well as pattern marks. These pieces lie at
                // fixed multiples of kPatternPiece, unlike the overlapping ones in KitMarks.
                for (size_t start = 0; start < kit.size(); start += dvz::kPatternPiece) {
                    const size_t size = std::min(dvz::kPatternPiece, kit.size() - start);
                    m_patterns->PostProcess(std::string_view(kit).substr(start, size), marks.data() + start);
                }
                // The buffer was made three times the kit's size; the result wants exactly one
                // mark for each kit byte.
                marks.resize(kit.size());
                mine = new CHyphenationResult(text, std::move(normalized), kit, std::move(marks), m_patterns->Code(),
                                              minAfter, minBefore);
            }
        }
    }
    if (mine && mine->CountPoints() > 0) {
        // The host's points must be merged before host is released, and before the drop, so that
        // the drop applies to them too.
        if (host->CountPoints() > 0)
            mine->MergePoints(host);
        mine->DropPointsNearSpecials();
        host->Release();
        return mine;
    }
    if (mine)
        mine->Release();
    // The kit gave nothing usable. From here an empty host result is turned into null.
    if (host->CountPoints() > 0)
        return host;
    host->Release();
    return nullptr;
}

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CHyphenator, kHyphenatorImpl)
