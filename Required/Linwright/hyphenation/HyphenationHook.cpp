// The hyphenation hook: the letter limits, the stripping, the choice of
// service and the splits every caller shares.
#include "Required/Linwright/hyphenation/HyphenationHook.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/UnicodeClass.h"

#include <algorithm>

namespace linwright {

namespace {

constexpr char16_t kSoftHyphen = 0x00ad;
constexpr char16_t kNonBreakingHyphen = 0x2011;
constexpr int32_t kModeExceptionsFirst = 0x4;

bool IsSeparator(char16_t c) { return UnicodeClass::IsOfClass(c, UnicodeClass::kSeparator); }

int32_t CountedLetters(const std::u16string& s)
{
    // Whatever IsCountedLetter does not exclude is counted, so digits, hyphens and punctuation
    // count towards the limits too.
    return int32_t(std::count_if(s.begin(), s.end(), IsCountedLetter));
}

bool HasPoints(HyphenationResult* r) { return r && r->CountPoints() > 0; }

} // namespace

bool IsHyphenWordChar(char16_t c)
{
    if (IsSeparator(c))
        return false;
    // Accepted ahead of the class tests, so a soft hyphen at a word's end is not stripped by
    // StripWord and CheckSplit can still see it.
    if (c == kSoftHyphen)
        return true;
    if (UnicodeClass::IsOfClass(c, UnicodeClass::kPunctuation))
        return false;
    return UnicodeClass::IsRomanLetter(c);
}

bool IsCountedLetter(char16_t c)
{
    if (c == 0x0a || c == 0x0d || c == 22 || c == 23)
        return false;
    return !(c == 0x07 || c == kSoftHyphen || c == 0x200b || c == 0xfeff);
}

bool IsHyphenBreakAfter(char16_t c)
{
    if (c == u'-' || c == u'/' || c == u':' || c == u'_')
        return true;
    // Must come before the class test: the non-breaking hyphen is itself dash punctuation and
    // would otherwise allow a break.
    if (c == kSoftHyphen || c == kNonBreakingHyphen)
        return false;
    return c == u'\\' || c == 0x2026 || UnicodeClass::IsOfClass(c, UnicodeClass::kDashPunctuation);
}

int16_t LanguageOfStyle(IZelUnknown* style)
{
    // The language is a UID that only means something in a database, and the run style supplies
    // that database, so both interfaces are needed. Every failure answers 0, which UseLanguageOf
    // reads as "no language of its own".
    InterfacePtr<IHyphenationStyle> hyphenation(style, IHyphenationStyle::kDefaultIID);
    InterfacePtr<IRunStyle> run(style, IRunStyle::kDefaultIID);
    if (!hyphenation || !run || !run->GetDataBase())
        return 0;
    const UID uid = hyphenation->GetLanguage();
    if (uid == kInvalidUID)
        return 0;
    InterfacePtr<ILanguageData> language(run->GetDataBase(), uid, ILanguageData::kDefaultIID);
    return language ? language->GetLanguageID() : int16_t(0);
}

void HyphenationHook::SetUp(const HyphenationSettings& settings)
{
    m_settings = settings;
    m_paragraphLanguage = settings.language;
    // Forgetting the style makes the next UseLanguageOf read it again even if it is the same one,
    // since the language it had set was just overwritten.
    m_languageStyle = InterfacePtr<IZelUnknown>();
}

void HyphenationHook::UseLanguageOf(IZelUnknown* style)
{
    // Words in a row share their style: it is read once for them.
    if (!style || style == m_languageStyle.get())
        return;
    // This is the reference the pointer holds. It keeps the style alive, so a new style cannot
    // turn up at the same address and pass for the one already read.
    style->AddRef();
    m_languageStyle = InterfacePtr<IZelUnknown>(style);
    const int16_t own = LanguageOfStyle(style);
    // The fallback is the paragraph's language, not the previous style's: with paragraph language
    // 5, a style with 7 gives 7, and a following style with none gives 5 again.
    m_settings.language = own ? own : m_paragraphLanguage;
}

ILinguisticManager* HyphenationHook::Manager()
{
    // A manager already set wins over the registry's. A registry lookup that finds nothing is not
    // remembered, so the next call tries again.
    if (m_manager)
        return m_manager;
    if (!m_ownManager) {
        InterfacePtr<IK2ServiceRegistry> registry(gPlugInHost, IK2ServiceRegistry::kDefaultIID);
        InterfacePtr<IK2ServiceProvider> provider(
            registry ? registry->QueryNthServiceProvider(kLinguisticManagerService, 0) : nullptr);
        m_ownManager = InterfacePtr<ILinguisticManager>(provider, ILinguisticManager::kDefaultIID);
    }
    return m_ownManager.get();
}

IHyphenationService* HyphenationHook::LanguageService()
{
    if (m_settings.language == 0)
        return nullptr;
    // Found entries may be null: a language without a service is remembered as well, and is looked
    // up only once.
    if (auto it = m_services.find(m_settings.language); it != m_services.end())
        return it->second.get();
    InterfacePtr<IHyphenationService> service;
    if (ILinguisticManager* manager = Manager()) {
        ZelString name;
        if (manager->GetLanguageName(m_settings.language, name)) {
            InterfacePtr<ILanguageData> language(manager->QueryLanguageByName(name));
            if (language)
                service = InterfacePtr<IHyphenationService>(manager->QueryHyphenationService(language));
        }
    }
    return m_services.emplace(m_settings.language, std::move(service)).first->second.get();
}

IHyphenationService* HyphenationHook::DefaultService()
{
    if (!m_defaultAsked) {
        // Set before asking, so a missing default service is not asked for again at each word.
        m_defaultAsked = true;
        if (ILinguisticManager* manager = Manager())
            m_default = InterfacePtr<IHyphenationService>(manager->QueryDefaultHyphenationService());
    }
    return m_default.get();
}

void HyphenationHook::StripWord(WordRange& range, std::u16string& prefix, std::u16string& suffix)
{
    // The range only moves within the caller's characters; nothing is copied but the stripped
    // ends. "(word)," leaves "word" with prefix "(" and suffix "),". Punctuation inside the word
    // stays. If no character qualifies, all of them go to prefix and suffix stays empty.
    while (range.count > 0 && !IsHyphenWordChar(range.chars[0])) {
        prefix.push_back(range.chars[0]);
        ++range.chars;
        --range.count;
    }
    int32_t end = range.count;
    while (end > 0 && !IsHyphenWordChar(range.chars[end - 1]))
        --end;
    suffix.append(range.chars + end, range.chars + range.count);
    range.count = end;
}

ResultRef HyphenationHook::Hyphenate(WordRange range, std::u16string& prefix, std::u16string& suffix,
                                     bool forceDefault)
{
    const HyphenationSettings& s = m_settings;
    if (s.noBreak || s.mode == 0 || !range.chars)
        return ResultRef();
    // With afterFirst 2, beforeLast 3 and minWordLength 6, words under 6 characters are refused.
    // The test is repeated after stripping.
    const int32_t needed = std::max<int32_t>(s.afterFirst + s.beforeLast, s.minWordLength);
    if (range.count < needed)
        return ResultRef();
    StripWord(range, prefix, suffix);
    if (range.count < needed)
        return ResultRef(); // punctuation made it look long enough
    // Required even when the default service will do the work: a word whose language has no
    // service is not hyphenated at all.
    IHyphenationService* language = LanguageService();
    if (!language)
        return ResultRef();
    const WordRecord word{range.chars, range.count};
    const bool useDefault = forceDefault || s.mode == 1 ||
                            (!s.hyphenateCapitalized && UnicodeClass::IsOfClass(range.chars[0], UnicodeClass::kUppercaseLetter));
    if (useDefault) {
        IHyphenationService* fallback = DefaultService();
        if (!fallback)
            return ResultRef();
        ++m_defaultAsks;
        return ResultRef(fallback->Hyphenate(word, s.beforeLast, s.afterFirst));
    }
    // A bit test, so other bits may be set with it. The manager's answer is final only if it has
    // points; mode 1 never gets here.
    if (s.mode & kModeExceptionsFirst) {
        if (ILinguisticManager* manager = Manager()) {
            ++m_exceptionAsks;
            ResultRef exceptions(manager->Hyphenate(word, s.beforeLast, s.afterFirst));
            if (HasPoints(exceptions.get()))
                return exceptions;
        } // an empty answer is released here, and the language is asked
    }
    ++m_languageAsks;
    return ResultRef(language->Hyphenate(word, s.beforeLast, s.afterFirst));
}

bool HyphenationHook::CheckSplit(std::u16string& left, std::u16string& right, int32_t wholeLength,
                                 SplitDone* done) const
{
    SplitDone local;
    SplitDone& d = done ? *done : local;
    // Cleared first, so the caller gets zeros on an early false. The two strings, however, may
    // already be changed when the answer is false.
    d = SplitDone{};
    if (left.empty() || right.empty())
        return false; // nothing to read: no split
    // A trailing soft hyphen is looked through: a left part ending in "-" and a soft hyphen is
    // judged by the "-", and needs no further hyphen.
    char16_t z = left.back();
    if (z == kSoftHyphen && left.size() >= 2)
        z = left[left.size() - 2];
    const bool afterBreak = IsHyphenBreakAfter(z) || IsHyphenBreakAfter(right.front());
    bool placed = false;
    if (afterBreak) {
        // Blanks after the break stay on the line.
        while (!right.empty() && IsSeparator(right.front())) {
            left.push_back(right.front());
            right.erase(right.begin());
            ++d.moved;
        }
        if (right.empty())
            return false;
    } else if (left.back() == kSoftHyphen) {
        // Replaced in place, so the total length is unchanged and the length test below does not
        // add a second hyphen.
        left.back() = u'-';
        placed = true;
        ++d.hyphensAdded;
    }
    // "window" split as "win" and "dow" has no hyphen yet and becomes "win-". Parts that together
    // are shorter than the word get one even after a break character.
    if ((!placed && !afterBreak) || int32_t(left.size() + right.size()) < wholeLength) {
        left.push_back(u'-');
        ++d.hyphensAdded;
    }
    // The extra 1 stands for the hyphen or break character: with afterFirst 2, "wi-" counts 3 and
    // passes, while "w-" fails.
    return CountedLetters(left) >= m_settings.afterFirst + 1 && CountedLetters(right) >= m_settings.beforeLast;
}

bool HyphenationHook::HyphenateAt(std::u16string& word, int32_t keep)
{
    std::u16string prefix, suffix;
    // The range points into word, so word must stay untouched until a split is chosen; it is left
    // as it was when none fits.
    ResultRef result = Hyphenate(WordRange{word.data(), int32_t(word.size())}, prefix, suffix, false);
    if (!result)
        return false;
    const int32_t length = int32_t(word.size());
    for (int32_t i = 0; i < result->CountPoints(); ++i) {
        WideString first, second;
        result->GetParts(i, first, second);
        std::u16string left = prefix + first.Get();
        std::u16string right = second.Get() + suffix;
        if (!CheckSplit(left, right, length))
            continue;
        // Compared after CheckSplit, which may have moved blanks to the left part. For "window"
        // with keep 3, the rest "dow" has 6 - 3 characters, so word becomes "win-". The first
        // point that fits wins.
        if (!left.empty() && int32_t(right.size()) == length - keep) {
            word = left;
            return true;
        }
    }
    return false;
}

std::vector<HyphenSplit> FindSplits(HyphenationHook& hook, const char16_t* chars, int32_t length, bool slash)
{
    std::vector<HyphenSplit> splits;
    if (!chars || length <= 0)
        return splits;
    std::u16string prefix, suffix;
    ResultRef result = hook.Hyphenate(WordRange{chars, length}, prefix, suffix, slash);
    if (!result || result->CountPoints() <= 0) {
        // Also reached when Hyphenate refused the word, not just when a service found no point. A
        // 30-character word gets 29 splits of priority -1, without hyphens and without the letter
        // limits of CheckSplit.
        if (length < 26)
            return splits;
        for (int32_t k = 1; k < length; ++k)
            splits.push_back(HyphenSplit{k, -1, 0, std::u16string(chars, size_t(k)),
                                         std::u16string(chars + k, size_t(length - k))});
        return splits;
    }
    for (int32_t i = 0; i < result->CountPoints(); ++i) {
        WideString first, second;
        result->GetParts(i, first, second);
        HyphenSplit split;
        split.left = prefix + first.Get();
        split.right = second.Get() + suffix;
        if (!split.right.empty() && IsSeparator(split.right.front()))
            continue;
        // Keeps a service's quality from going negative, which would mark the split as an
        // emergency one, and lets it fit the uint8_t priority of the callers.
        split.priority = std::clamp(result->GetQuality(i), 0, 100);
        // The rest is the word's tail as written; the left part may carry a
        // hyphen the service added.
        const int32_t point = length - int32_t(split.right.size());
        // CheckSplit may shorten the right part, so point is worked out before it and corrected by
        // moved afterwards.
        SplitDone done;
        if (!hook.CheckSplit(split.left, split.right, length, &done))
            continue;
        split.point = point + done.moved;
        split.hyphensAdded = done.hyphensAdded;
        if (split.point <= 0 || split.point >= length)
            continue; // a service's parts that do not add up to the word
        splits.push_back(std::move(split));
    }
    return splits;
}

std::vector<BreakItem> SplitAtHyphens(const BreakItem& item, const std::vector<HyphenSplit>& splits,
                                      const WordAdvances& advances)
{
    std::vector<BreakItem> pieces;
    // x and at are the width and character offset where the previous piece ended. Splits at 3 and
    // 6 in an item of 10 give pieces of 3, 3 and 4 characters.
    double x = 0, sum = 0;
    int32_t at = 0;
    for (const HyphenSplit& s : splits) {
        if (s.point <= at || s.point >= item.count)
            continue; // out of order or outside the item
        const double xs = advances.AdvanceTo(s.point);
        BreakItem piece;
        piece.width = xs - x;
        piece.count = int16_t(s.point - at);
        piece.second = advances.HyphenWidth() * s.hyphensAdded;
        piece.priority = uint8_t(s.priority < 0 ? 25 : s.priority);
        piece.flags = item.flags;
        piece.kind = item.kind;
        sum += piece.width;
        // The candidate's own width (its x) plus its third real, less the
        // pieces so far: 0 unless the measuring moved the break.
        piece.third = xs - sum;
        pieces.push_back(piece);
        x = xs;
        at = s.point;
    }
    // The copy keeps the item's own end values; only width and count shrink. Without a usable
    // split it is the whole item, so the result is never empty.
    BreakItem last = item;
    last.width = item.width - x;
    last.count = int16_t(item.count - at);
    pieces.push_back(last);
    return pieces;
}

} // namespace linwright
