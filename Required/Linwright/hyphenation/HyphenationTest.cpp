// The hyphenation hook through the host's linguistic manager and the
// linguistic plug-in's real hyphenator (English: USA patterns), the letter
// limits of a split, and the break candidates and item pieces made of the
// splits. A hook whose service answers crafted results shows the
// priorities' clamp, the emergency breaks and that every result goes.
#include "Required/Linwright/hyphenation/HyphenationCandidates.h"
#include "Required/Linwright/hyphenation/HyphenationHook.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace linwright::test {
namespace {

namespace fs = std::filesystem;

// Runs the hook two ways. The first tests use the real host: an environment loads the plug-in and
// publishes gPlugInHost before the tests start, and a hook built without a manager then finds the
// host's own. The later tests replace Hyphenate with one that answers given points, so the steps
// after it (limits, clamp, pairs, pieces) meet exact input and round widths. Splits and
// AddHyphenationCandidates drive both kinds of hook, and a live count shared by the crafted
// results shows whether each was released.
constexpr int16_t kEnglishUSA = 0x10d;

// One host serves the whole test program. The pointers are static because gtest owns the
// environment object and the tests never hold it.
class HostEnvironment : public ::testing::Environment {
public:
    // The environment variables are set before the host exists, so nothing it starts can read the
    // user's own folders first. A failed ASSERT returns at once and leaves gPlugInHost unset;
    // gtest then skips the tests but still calls TearDown, where deleting a null host does
    // nothing.
    void SetUp() override
    {
        s_root = new win32::TempFolder();
        const fs::path root = s_root->Path();
        const fs::path dictionaries = DOVIRAZOV_DICTIONARIES;
        setenv("VELTRANE_WORKSPACE", (root / "workspace.vws").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("VELTRANE_USER_DICTIONARIES", (root / "user").c_str(), 1);
        // Three steps up from the dictionaries folder: /x/a/b/c gives /x.
        setenv("VELTRANE_APP_FOLDER", dictionaries.parent_path().parent_path().parent_path().c_str(), 1);
        s_host = new host::PlugInHost();
        ASSERT_EQ(host::RegisterHostParts(*s_host), "");
        const host::LoadResult loaded = s_host->LoadPlugIn(DOVIRAZOV_MODULE);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        ASSERT_EQ(s_host->StartUp(), "");
        // Published last, once the plug-in is loaded and started, because Manager() begins its
        // lookup here.
        gPlugInHost = s_host->HostObject();
    }
    void TearDown() override
    {
        // Taken down in reverse: the global goes first so it never points at a deleted host, and
        // the folder goes last because the host's paths lead into it.
        gPlugInHost = nullptr;
        delete s_host;
        delete s_root;
    }
    static inline win32::TempFolder* s_root = nullptr;
    static inline host::PlugInHost* s_host = nullptr;
};
// Registered during static initialization, ahead of the test run. gtest takes ownership of the
// environment, so it must not be deleted here; the variable exists just to make the call happen.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

// Works only between the environment's SetUp and TearDown, as the registry is reached through
// gPlugInHost. Index 0 takes the first provider registered for the service.
InterfacePtr<ILinguisticManager> Manager()
{
    InterfacePtr<IK2ServiceRegistry> registry(gPlugInHost, IK2ServiceRegistry::kDefaultIID);
    InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kLinguisticManagerService, 0));
    return InterfacePtr<ILinguisticManager>(provider, ILinguisticManager::kDefaultIID);
}

// The limits are written out though they equal the struct's defaults, so the expectations below
// hold if those defaults change. Capitals stay allowed and noBreak stays off unless a test says
// otherwise.
HyphenationSettings English(int32_t mode = 15)
{
    HyphenationSettings s;
    s.afterFirst = 2;
    s.beforeLast = 2;
    s.minWordLength = 5;
    s.mode = mode;
    s.language = kEnglishUSA;
    return s;
}

std::vector<HyphenSplit> Splits(HyphenationHook& hook, const std::u16string& word, bool slash = false)
{
    return FindSplits(hook, word.data(), int32_t(word.size()), slash);
}

TEST(HyphenationHook, EnglishWordsThroughTheRealHyphenator)
{
    HyphenationHook hook;
    hook.SetUp(English());
    const std::u16string word = u"hyphenation";
    const std::vector<HyphenSplit> splits = Splits(hook, word);
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(splits.empty());
    EXPECT_EQ(hook.LanguageAsks(), 1);
    for (const HyphenSplit& s : splits) {
        SCOPED_TRACE(std::string(s.left.begin(), s.left.end()));
        EXPECT_EQ(s.left.back(), u'-');
        EXPECT_EQ(s.hyphensAdded, 1);
        EXPECT_EQ(s.left.substr(0, s.left.size() - 1) + s.right, word);
        // The point counts the word's characters and leaves out the added hyphen: "hy-" has size 3
        // and point 2.
        EXPECT_EQ(int32_t(s.left.size()) - 1, s.point);
        EXPECT_GE(s.point, 2);
        EXPECT_GE(int32_t(word.size()) - s.point, 2);
        EXPECT_GE(s.priority, 0);
        EXPECT_LE(s.priority, 100);
    }
    // Punctuation around the word stays on its halves.
    const std::vector<HyphenSplit> quoted = Splits(hook, u"\"hyphenation,\"");
    ASSERT_EQ(quoted.size(), splits.size());
    EXPECT_EQ(quoted.front().left, u"\"" + splits.front().left);
    EXPECT_EQ(quoted.front().right, splits.front().right + u",\"");
    // Points count from the start of the text handed in, not of the stripped word, so the leading
    // quote moves a point of 2 to 3.
    EXPECT_EQ(quoted.front().point, splits.front().point + 1);
}

TEST(HyphenationHook, WhichServiceIsAsked)
{
    InterfacePtr<ILinguisticManager> manager = Manager();
    ASSERT_TRUE(manager);
    // Exception words are kept by the host's manager, which outlives this test. The checks after
    // this are EXPECTs, which do not return early, so the clearing at the end is always reached.
    manager->SetExceptionWord(WideString(u"Composer"), {3});
    manager->SetExceptionWord(WideString(u"typesetting"), {4});
    struct Case {
        const char* name;
        std::u16string word;
        int32_t mode;
        bool capitals;
        int32_t language, defaults, exceptions;
        bool splits;
    };
    // "((cats))" has 8 characters but 4 letters, under the minimum of 5, so no service is asked.
    // In the mode 1 row the default is asked once and still yields no split: being asked and
    // finding a break are checked apart.
    const Case cases[] = {
        {"short words never", u"cats", 15, true, 0, 0, 0, false},
        {"punctuation does not make a word long", u"((cats))", 15, true, 0, 0, 0, false},
        {"mode 0 never", u"hyphenation", 0, true, 0, 0, 0, false},
        {"mode 1 asks only the default", u"hyphenation", 1, true, 0, 1, 0, false},
        {"capitals go to the default", u"Composer", 15, false, 0, 1, 0, true},
        {"capitals allowed: exceptions first", u"Composer", 15, true, 0, 0, 1, true},
        {"an exception word is not asked again", u"typesetting", 7, true, 0, 0, 1, true},
        {"no exception: the language", u"hyphenation", 7, true, 1, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new hook for each case, since the three counters add up over a hook's life.
        HyphenationHook hook;
        HyphenationSettings s = English(c.mode);
        s.hyphenateCapitalized = c.capitals;
        hook.SetUp(s);
        EXPECT_EQ(!Splits(hook, c.word).empty(), c.splits);
        EXPECT_EQ(hook.LanguageAsks(), c.language);
        EXPECT_EQ(hook.DefaultAsks(), c.defaults);
        EXPECT_EQ(hook.ExceptionAsks(), c.exceptions);
    }
    manager->ClearExceptionWords();
}

TEST(HyphenationHook, CheckSplitCompletesAndLimits)
{
    struct Case {
        std::u16string left, right;
        int32_t whole;
        bool accepted;
        std::u16string shown; // the left part afterwards
        int32_t hyphens;
    };
    // The left part is completed before the limits are applied, so a refused split can come back
    // changed: "h" returns as "h-". Only a part that was empty on entry leaves it as it was. In
    // the last row both blanks move left, which empties the right part and refuses the split. A
    // soft hyphen made visible counts as one added hyphen though the length stays 3.
    const Case cases[] = {
        {u"hy", u"phen", 6, true, u"hy-", 1},
        {u"well-", u"known", 10, true, u"well-", 0},          // a hard hyphen needs none
        {u"co\u00ad", u"operate", 10, true, u"co-", 1},       // the soft hyphen shows
        {u"and/", u"or", 6, true, u"and/", 0},
        {u"well-", u" known", 11, true, u"well- ", 0},        // the blank stays on the line
        {u"h", u"yphen", 6, false, u"h-", 1},                 // 2 letters needed before (and the hyphen)
        {u"hyphe", u"n", 6, false, u"hyphe-", 1},             // 2 after
        {u"", u"word", 4, false, u"", 0},                     // empty parts are refused unread
        {u"word", u"", 4, false, u"word", 0},
        {u"well-", u"  ", 7, false, u"well-  ", 0},
    };
    HyphenationHook hook;
    hook.SetUp(English());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left.begin(), c.left.end()) + "|" + std::string(c.right.begin(), c.right.end()));
        // Copies, because CheckSplit changes both parts in place.
        std::u16string left = c.left, right = c.right;
        SplitDone done;
        EXPECT_EQ(hook.CheckSplit(left, right, c.whole, &done), c.accepted);
        EXPECT_EQ(left, c.shown);
        EXPECT_EQ(done.hyphensAdded, c.hyphens);
    }
    std::u16string word = u"hyphenation";
    EXPECT_FALSE(hook.HyphenateAt(word, 1)); // no break leaves one character behind
    EXPECT_EQ(word, u"hyphenation");
    // Here keep is 2, so the right part must have 11 - 2 = 9 characters: "phenation". The word is
    // overwritten only on success, which is why the refused call above left it whole.
    EXPECT_TRUE(hook.HyphenateAt(word, 2)); // "hy-phen-ation" per the patterns
    EXPECT_EQ(word, u"hy-");
}

// A result that counts how many of its kind live.
class CountedResult final : public HyphenationResult {
public:
    CountedResult(std::u16string word, const std::vector<HyphenationPoint>& points)
        : HyphenationResult(std::move(word), 1, 1)
    {
        ++s_live;
        m_points = points;
    }
    ~CountedResult() override { --s_live; }
    void GetWord(WideString& word) override { word = WideString(m_word); }
    void GetFirstPart(int32_t i, WideString& part) override
    {
        // A position is the index of the last character before the break, hence the + 1: position
        // 1 in "example" gives "ex" and "ample".
        part = WideString(m_word.substr(0, size_t(m_points[size_t(i)].position) + 1));
    }
    void GetSecondPart(int32_t i, WideString& part) override
    {
        // substr throws when its start lies past the end, so a crafted position must be below the
        // length of the stripped word.
        part = WideString(m_word.substr(size_t(m_points[size_t(i)].position) + 1));
    }
    // Back at 0 only when every crafted result has been destroyed, so one reference left
    // unreleased shows up here.
    static inline int32_t s_live = 0;
};

// A hook whose service answers the points it is given (none: no result).
class CraftedHook final : public HyphenationHook {
public:
    std::vector<HyphenationPoint> points;
    bool answer = true;
    ResultRef Hyphenate(WordRange range, std::u16string& prefix, std::u16string& suffix, bool) override
    {
        // Strips as the real hook does, so positions count from the stripped word. The range is a
        // copy; the caller's stays unshortened.
        StripWord(range, prefix, suffix);
        if (!answer)
            return ResultRef();
        // ResultRef adopts the pointer without adding a reference, so its release is the one that
        // must end the result.
        return ResultRef(new CountedResult(std::u16string(range.chars, size_t(range.count)), points));
    }
};

// Widths can be read back as character counts, and a hyphen of 4 cannot be mistaken for a
// character's 10.
class TenEach final : public WordAdvances {
public:
    double AdvanceTo(int32_t k) const override { return 10.0 * k; }
    double HyphenWidth() const override { return 4; }
};

TEST(HyphenationCandidates, PairsWithClampedPriorities)
{
    CraftedHook hook;
    hook.SetUp(English());
    // ex|a|m ple, and a point whose rest begins with a blank.
    hook.points = {{1, 150}, {2, -5}, {3, 80}};
    const std::u16string word = u"exam ple";
    BreakCandidate record;
    record.flags = kBreakStyleMark | kBreakNoBreakAfter;
    // Differs from the hyphen's 4, so the table shows which end width a piece got: the left piece
    // the hyphen's, the right piece the record's own.
    record.endWidth = 3;
    std::vector<BreakCandidate> segments;
    ASSERT_TRUE(AddHyphenationCandidates(hook, word.data(), int32_t(word.size()), 0, record, TenEach(), &segments));
    EXPECT_EQ(CountedResult::s_live, 0);
    ASSERT_EQ(segments.size(), 4u); // the point before the blank is skipped
    // Each split adds a pair, left piece then right, and both measure the whole word: point 2 of 8
    // characters gives 20 and 80 - 20 = 60.
    const struct {
        double width, end;
        int32_t length;
        uint8_t cls, priority;
    } expected[] = {
        {20, 4, 2, kBreakHyphenationPoint, 100}, // 150 -> 100
        {60, 3, 6, kBreakOrdinary, 0},
        {30, 4, 3, kBreakHyphenationPoint, 0},   // -5 -> 0
        {50, 3, 5, kBreakOrdinary, 0},
    };
    for (size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(segments[i].width, expected[i].width);
        EXPECT_EQ(segments[i].endWidth, expected[i].end);
        EXPECT_EQ(segments[i].length, expected[i].length);
        EXPECT_EQ(segments[i].cls, expected[i].cls);
        EXPECT_EQ(segments[i].priority, expected[i].priority);
        EXPECT_EQ(segments[i].flags, kBreakStyleMark); // only the mark goes to the pieces
    }
}

TEST(HyphenationCandidates, EmergencyBreaksFromTwentySixLetters)
{
    CraftedHook hook;
    hook.SetUp(English());
    BreakCandidate record;
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "a result without points" : "no result");
        hook.answer = answer;
        hook.points.clear();
        std::vector<BreakCandidate> segments;
        const std::u16string w25(25, u'x'), w26(26, u'x');
        EXPECT_FALSE(AddHyphenationCandidates(hook, w25.data(), 25, 0, record, TenEach(), &segments));
        EXPECT_TRUE(AddHyphenationCandidates(hook, w26.data(), 26, 0, record, TenEach(), &segments));
        // 26 characters have 25 inner places to break, each giving a pair. The vector is shared
        // with the 25-character call, so anything that call added would also break this count.
        ASSERT_EQ(segments.size(), 50u);
        for (size_t i = 0; i < segments.size(); i += 2) {
            EXPECT_EQ(segments[i].cls, kBreakOrdinary);
            EXPECT_EQ(segments[i].priority, kEmergencyPriority);
            // Lengths run from 1 to 25, so the two-letter limits do not hold back emergency
            // breaks.
            EXPECT_EQ(segments[i].length, int32_t(i / 2) + 1);
            EXPECT_EQ(segments[i].endWidth, 0); // an emergency break adds no hyphen
            EXPECT_EQ(segments[i + 1].length, 26 - segments[i].length);
        }
        EXPECT_EQ(CountedResult::s_live, 0);
    }
}

TEST(HyphenationCandidates, ItemPiecesFromTheSameSplits)
{
    CraftedHook hook;
    hook.SetUp(English());
    // Breaks "ex|am|ple". Unlike the candidate pairs, the pieces follow one another without
    // overlap: 2, 2 and 3 characters.
    hook.points = {{1, 90}, {3, 60}};
    const std::u16string word = u"example";
    const std::vector<HyphenSplit> splits = Splits(hook, word);
    ASSERT_EQ(splits.size(), 2u);
    BreakItem item;
    item.width = 70;
    item.second = 1;
    item.third = 2;
    item.fifth = 3;
    item.count = 7;
    item.flags = 0x5;
    const std::vector<BreakItem> pieces = SplitAtHyphens(item, splits, TenEach());
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].width, 20);
    EXPECT_EQ(pieces[0].count, 2);
    // A piece carries the priority of the split that ends it; the last piece ends at no split and
    // keeps the item's own reals and flags.
    EXPECT_EQ(pieces[0].priority, 90);
    EXPECT_EQ(pieces[0].second, 4); // the hyphen it adds
    EXPECT_EQ(pieces[1].width, 20);
    EXPECT_EQ(pieces[1].count, 2);
    EXPECT_EQ(pieces[1].priority, 60);
    EXPECT_EQ(pieces[2].width, 30);
    EXPECT_EQ(pieces[2].count, 3);
    EXPECT_EQ(pieces[2].second, 1);
    EXPECT_EQ(pieces[2].third, 2);
    EXPECT_EQ(pieces[2].fifth, 3);
    EXPECT_EQ(pieces[2].flags, 0x5);
    double total = 0;
    for (const BreakItem& p : pieces)
        total += p.width;
    // The hyphen is held in second and not in width, so 20 + 20 + 30 gives back the item's 70.
    EXPECT_EQ(total, item.width);
    EXPECT_EQ(SplitAtHyphens(item, {}, TenEach()).size(), 1u);
}

} // namespace
} // namespace linwright::test
