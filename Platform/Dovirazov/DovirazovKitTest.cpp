// The kit's own parts: the user-list file (every damaged form refused, a
// damaged file moved aside rather than overwritten, writes by rename), the
// open modes, break marks and their parts, and the 8-bit text.
#include "Platform/Dovirazov/CapitalForms.h"
#include "Platform/Dovirazov/HyphenationPatterns.h"
#include "Platform/Dovirazov/KitText.h"
#include "Platform/Dovirazov/UserDictionary.h"
#include "Platform/Public/WideString.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>
#include <hunspell/hunspell.hxx>
#include <unicode/uchar.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(UserList, EveryCutOfAValidFileIsRefusedAndTheWholeReadsBack)
{
    dvz::UserListImage image{dvz::kKindUser, dvz::kCodeWestern, {"Veltrane", "hy\x05phen\x04" "ation", "colour\x08" "color"}};
    const std::string bytes = dvz::SerializeUserList(image);
    dvz::UserListImage read;
    ASSERT_TRUE(dvz::ParseUserList(bytes, read));
    EXPECT_EQ(read.entries, image.entries);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(dvz::ParseUserList(std::string_view(bytes).substr(0, cut), read));
    }
    EXPECT_FALSE(dvz::ParseUserList(bytes + "x", read));
}

TEST(UserList, DamagedHeadersAndEntriesAreRefused)
{
    const std::string good = dvz::SerializeUserList({dvz::kKindUser, dvz::kCodeWestern, {"alpha"}});
    struct Case {
        const char* what;
        size_t at;
        char value;
    } cases[] = {
        {"signature", 0, 'X'},  {"version", 6, 2},       {"kind", 7, 9},          {"code byte", 8, 0},
        {"reserved", 9, 1},     {"count", 10, 2},        {"zero length", 14, 0},  {"length past end", 14, 40},
        {"NUL in a word", 17, 0}, {"two separators", 16, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        bytes[c.at] = c.value;
        if (std::string_view(c.what) == "two separators")
            bytes[18] = 8;
        dvz::UserListImage read;
        EXPECT_FALSE(dvz::ParseUserList(bytes, read));
    }
}

TEST(UserList, OpenModes)
{
    win32::TempFolder folder;
    const std::string path = win32::ToWindowsPath(folder / "ENG.UDC");
    bool problem = false;
    EXPECT_EQ(dvz::UserDictionary::Open(path, dvz::kOpenExisting, dvz::kKindUser, 1, &problem), nullptr);
    EXPECT_TRUE(problem);
    EXPECT_EQ(dvz::UserDictionary::Open(path, dvz::kOpenReadOnly, dvz::kKindUser, 1, &problem), nullptr);
    EXPECT_FALSE(fs::exists(folder / "ENG.UDC"));

    auto created = dvz::UserDictionary::Open(path, dvz::kOpenCreate, dvz::kKindUser, 1, &problem);
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(problem);
    EXPECT_TRUE(created->Add("Zorble"));
    EXPECT_TRUE(created->Add("Zor\x05" "ble")); // the same word: its marks replace the old ones
    EXPECT_EQ(created->Count(), 1u);
    ASSERT_NE(created->FindWord("Zorble"), nullptr);
    EXPECT_EQ(*created->FindWord("Zorble"), "Zor\x05" "ble");
    EXPECT_FALSE(created->Delete("Zorble")); // only the stored form, marks included
    created.reset();

    auto readOnly = dvz::UserDictionary::Open(path, dvz::kOpenReadOnly, dvz::kKindUser, 1, &problem);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_TRUE(readOnly->Flags() & dvz::kFlagReadOnly);
    EXPECT_FALSE(readOnly->Add("more"));
    auto other = dvz::UserDictionary::Open(path, dvz::kOpenExisting, dvz::kKindExclusion, 1, &problem);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->Flags() & dvz::kFlagOtherKind);
    // No temporary file is left beside the list.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

// A list tells most words it lacks by their first two bytes: every word it
// holds is still found, whatever its length, marks or bytes, after adds,
// deletes and a reopen, and words beside them are not.
TEST(UserList, WordsAreFoundThroughEveryChangeAndOthersBesideThemAreNot)
{
    win32::TempFolder folder;
    const std::string path = win32::ToWindowsPath(folder / "ENG.UDC");
    bool problem = false;
    auto list = dvz::UserDictionary::Open(path, dvz::kOpenCreate, dvz::kKindUser, 1, &problem);
    ASSERT_NE(list, nullptr);
    const char* const stored[] = {"q", "Zo", "Zorble", "Zo\x05rt", "\x81\x9a", "M\x81ller", ("ab\x08" "cd")};
    for (const char* w : stored)
        ASSERT_TRUE(list->Add(w)) << w;
    const struct {
        const char* word;
        bool found;
    } cases[] = {{"q", true},      {"Zo", true},         {"Zorble", true}, {"Zort", true},  {"\x81\x9a", true},
                 {"M\x81ller", true}, {"Z", false},     {"Zp", false},    {"Zorbl", false}, {"oZ", false},
                 {"\x81", false},  {"M\x81llers", false}, {"cd", false},   {"", false}};
    auto expectCases = [&](const char* when, const char* gone) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(when) + ": " + c.word);
            EXPECT_EQ(list->FindWord(c.word) != nullptr, c.found && std::string(c.word) != gone);
        }
    };
    expectCases("added", "");
    list.reset();
    list = dvz::UserDictionary::Open(path, dvz::kOpenExisting, dvz::kKindUser, 1, &problem);
    ASSERT_NE(list, nullptr);
    expectCases("reopened", "");
    // One of two words beginning "Zo" goes: the other stays found.
    ASSERT_TRUE(list->Delete("Zorble"));
    expectCases("one deleted", "Zorble");
    ASSERT_TRUE(list->Delete("Zo"));
    ASSERT_TRUE(list->Delete("Zo\x05rt"));
    EXPECT_EQ(list->FindWord("Zorble"), nullptr);
    EXPECT_EQ(list->FindWord("Zo"), nullptr);
    EXPECT_NE(list->FindWord("M\x81ller"), nullptr);
}

TEST(UserList, ADamagedFileIsMovedAsideNotOverwritten)
{
    win32::TempFolder folder;
    const std::string native = folder / "ENG.UDC";
    const std::string damaged = "DVZUSR\x01\x01\x01\x00\xff\xff\xff\x7f trailing";
    Write(native, damaged);
    bool problem = false;
    EXPECT_EQ(dvz::UserDictionary::Open(win32::ToWindowsPath(native), dvz::kOpenExisting, dvz::kKindUser, 1, &problem), nullptr);
    EXPECT_TRUE(problem);
    EXPECT_EQ(Read(native), damaged);
    auto fresh = dvz::UserDictionary::Open(win32::ToWindowsPath(native), dvz::kOpenCreate, dvz::kKindUser, 1, &problem);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(problem);
    EXPECT_EQ(fresh->Count(), 0u);
    EXPECT_EQ(Read(native + ".damaged"), damaged);
}

TEST(UserList, ADamagedFileKeepsTheWordsBeforeTheDamage)
{
    const std::vector<std::string> words = {"Veltrane", "hy\x05phen\x04" "ation", "colour\x08" "color", "Quokka"};
    const std::string good = dvz::SerializeUserList({dvz::kKindUser, dvz::kCodeWestern, words});
    const size_t third = 14 + 2 + 8 + 2 + 13; // where the third entry's length starts
    struct Case {
        const char* what;
        std::string bytes;
        size_t kept; // -1: the header is damaged, nothing is kept
    };
    const Case cases[] = {
        {"short by 3 bytes", good.substr(0, good.size() - 3), 3},
        {"cut in the third length", good.substr(0, third + 1), 2},
        {"third length past the end", good.substr(0, third) + std::string("\xff\x00", 2) + good.substr(third + 2), 2},
        {"zero length", good.substr(0, third) + std::string("\x00\x00", 2) + good.substr(third + 2), 2},
        {"NUL in the first word", good.substr(0, 17) + std::string(1, '\0') + good.substr(18), 0},
        {"trailing bytes", good + "xyz", 4},
        {"count too large", good.substr(0, 10) + std::string("\xff\xff\x00\x00", 4) + good.substr(14), 4},
        {"damaged signature", "X" + good.substr(1), size_t(-1)},
        {"cut in the header", good.substr(0, 12), size_t(-1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dvz::UserListImage image;
        EXPECT_FALSE(dvz::ParseUserList(c.bytes, image)) << "still damaged";
        const bool salvaged = dvz::SalvageUserList(c.bytes, image);
        ASSERT_EQ(salvaged, c.kept != size_t(-1));
        if (salvaged) {
            EXPECT_EQ(image.entries, std::vector<std::string>(words.begin(), words.begin() + std::ptrdiff_t(c.kept)));
        }

        // Opened for writing: the file goes aside untouched and a new list
        // holds what was read, for this process and the next.
        win32::TempFolder folder;
        const std::string native = folder / "ENG.UDC";
        Write(native, c.bytes);
        bool problem = true;
        auto list = dvz::UserDictionary::Open(win32::ToWindowsPath(native), dvz::kOpenCreate, dvz::kKindUser, 1, &problem);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(problem);
        EXPECT_EQ(Read(native + ".damaged"), c.bytes);
        const size_t kept = salvaged ? c.kept : 0;
        EXPECT_EQ(list->Count(), kept);
        if (kept > 0) {
            EXPECT_NE(list->FindWord("Veltrane"), nullptr);
        }
        list.reset();
        auto again = dvz::UserDictionary::Open(win32::ToWindowsPath(native), dvz::kOpenExisting, dvz::kKindUser, 1, &problem);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Count(), kept);
    }
}

TEST(BreakMarks, QualitiesAndParts)
{
    struct Case {
        uint8_t mark;
        int32_t quality;
        const char* first;
        const char* second;
    } cases[] = {
        {0x04, 50, "zuc", "ker"}, {0x05, 75, "zuc", "ker"}, {0x06, 25, "zuc", "ker"}, {0x01, 0, "zuc", "ker"},
        {0x74, 90, "zu", "ker"},  {0x14, 50, "zuk", "ker"}, {0x54, 50, "zur", "ker"}, {0xc4, 50, "zut", "ker"},
        {0x24, 50, "zuck", "ker"}, {0x64, 50, "zu", "ker"}, {0xe4, 50, "zuc", "er"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mark));
        EXPECT_EQ(dvz::QualityOfMark(c.mark), c.quality);
        std::string first, second;
        dvz::BreakParts("zucker", 2, c.mark, &first, &second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
    // A diaeresis goes at the start of the second part (CP850's u with diaeresis).
    std::string first, second;
    dvz::BreakParts("ab\x81" "c", 1, 0x94, &first, &second);
    EXPECT_EQ(second, "uc");
    // At the last character: the part stops at the text's end, the rest is empty.
    dvz::BreakParts("ab", 1, 0x24, &first, &second);
    EXPECT_EQ(first, "ab");
    EXPECT_EQ(second, "");
    dvz::BreakParts("ab", 1, 0xe4, &first, &second);
    EXPECT_EQ(second, "");
}

TEST(KitText, ConvertsThroughTheLanguagesCodePage)
{
    int32_t bad = -1;
    const std::string kit = dvz::ToKit(u"Müller\u2013\u0005", dvz::kCodeWestern, &bad);
    EXPECT_EQ(kit, std::string("M\x81ller?\x05"));
    EXPECT_EQ(bad, 1); // the en dash has no CP850 code
    EXPECT_EQ(dvz::FromKit("M\x81ller", dvz::kCodeWestern), u"Müller");
    EXPECT_EQ(dvz::KitUpper("m\x81ller", dvz::kCodeWestern), "M\x9aLLER");
    std::string iso;
    ASSERT_TRUE(dvz::KitToDictionary("M\x81ller", dvz::kCodeWestern, 28591, iso));
    EXPECT_EQ(iso, "M\xfcller");
}

// The one-pass forms are the case changes made one by one, for every byte
// of each code page (the initial made from the lower case) and without one.
TEST(KitText, CaseFormsInOnePassAreTheCaseChanges)
{
    for (const uint8_t code : {dvz::kCodeWestern, dvz::kCodeCentral, dvz::kCodeCyrillic, uint8_t(0)}) {
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(testing::Message() << "code " << int(code) << " byte " << b);
            const std::string word = std::string(1, char(b)) + "a\x81Z" + std::string(1, char(b));
            std::string lower, initial, upper;
            bool upperLowersToLower = false;
            dvz::KitCaseForms(word, code, lower, initial, upper, &upperLowersToLower);
            EXPECT_EQ(upperLowersToLower, dvz::KitLowersTo(upper, lower, code));
            const std::string expectedLower = dvz::KitLower(word, code);
            EXPECT_EQ(lower, expectedLower);
            EXPECT_EQ(upper, dvz::KitUpper(word, code));
            EXPECT_EQ(initial, dvz::KitUpper(expectedLower.substr(0, 1), code) + expectedLower.substr(1));
            EXPECT_TRUE(dvz::KitLowersTo(upper, dvz::KitLower(upper, code), code));
            EXPECT_EQ(dvz::KitLowersTo(upper, lower, code), dvz::KitLower(upper, code) == lower);
            EXPECT_FALSE(dvz::KitLowersTo(upper, lower + "a", code));
        }
        std::string lower = "x", initial = "x", upper = "x";
        dvz::KitCaseForms("", code, lower, initial, upper);
        EXPECT_TRUE(lower.empty() && initial.empty() && upper.empty());
    }
}

// The encoder's view gives what its copy gives, for every byte in a word of
// bytes that stand for themselves and beside them, in UTF-8, an 8-bit page
// and an encoding the kit does not read.
TEST(KitText, EncodedViewIsTheEncodedCopy)
{
    for (const uint32_t page : {uint32_t(win32::CP_UTF8), uint32_t(28605), uint32_t(0)}) {
        const dvz::DictionaryEncoder encoder(dvz::kCodeWestern, page);
        for (int b = 0; b < 256; ++b)
            for (const std::string& word : {std::string(1, char(b)), "ab" + std::string(1, char(b)) + "cd"}) {
                SCOPED_TRACE(testing::Message() << "page " << page << " byte " << b);
                std::string copy, buffer;
                std::string_view view;
                const bool copied = encoder.Encode(word, copy);
                EXPECT_EQ(encoder.Encode(word, buffer, view), copied);
                if (copied) {
                    EXPECT_EQ(std::string(view), copy);
                }
            }
    }
}

TEST(KitText, WesternLettersBeyondCp850HaveAKitFormBothWays)
{
    const struct {
        const char16_t* word;
        const char* iso885915; // the word in an 8-bit dictionary that has the letter
    } cases[] = {{u"c\u0153ur", "c\xbdur"}, {u"\u0152UVRE", "\xbcUVRE"}, {u"\u0160koda", "\xa6koda"},
                 {u"\u017Dlut\u017E", "\xb4lut\xb8"}, {u"L'Ha\u0178", "L'Ha\xbe"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(zeltext::UTF16ToUTF8(c.word));
        int32_t bad = -1;
        const std::string kit = dvz::ToKit(c.word, dvz::kCodeWestern, &bad);
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(dvz::FromKit(kit, dvz::kCodeWestern), c.word);
        std::string utf8, iso, back;
        ASSERT_TRUE(dvz::KitToDictionary(kit, dvz::kCodeWestern, win32::CP_UTF8, utf8));
        EXPECT_EQ(utf8, zeltext::UTF16ToUTF8(c.word));
        ASSERT_TRUE(dvz::KitToDictionary(kit, dvz::kCodeWestern, 28605, iso));
        EXPECT_EQ(iso, c.iso885915);
        ASSERT_TRUE(dvz::DictionaryToKit(utf8, win32::CP_UTF8, dvz::kCodeWestern, back));
        EXPECT_EQ(back, kit);
        EXPECT_TRUE(dvz::IsKitLetter(kit[0], dvz::kCodeWestern) || kit[0] == 'L');
    }
    // Case goes both ways across the letters, and the sharp s capital lowers
    // to the sharp s of the code page.
    const std::string heart = dvz::ToKit(u"c\u0153ur", dvz::kCodeWestern, nullptr);
    EXPECT_EQ(dvz::FromKit(dvz::KitUpper(heart, dvz::kCodeWestern), dvz::kCodeWestern), u"C\u0152UR");
    const std::string size = dvz::ToKit(u"GR\u00D6\u1E9EE", dvz::kCodeWestern, nullptr);
    EXPECT_EQ(dvz::FromKit(dvz::KitLower(size, dvz::kCodeWestern), dvz::kCodeWestern), u"gr\u00F6\u00DFe");
    // The control codes that now carry letters are not characters of the text.
    int32_t bad = 0;
    EXPECT_EQ(dvz::ToKit(u"a\u0011b", dvz::kCodeWestern, &bad), "a?b");
    EXPECT_EQ(bad, 1);
}

// ---- capital forms against the hunspell library ----------------------------------------

// hunspell's case classes of a word: 0 lower, 1 initial capital, 2 all
// capitals, 3 mixed.
int CaseClass(std::u16string_view w)
{
    size_t capitals = 0, caseless = 0;
    for (char16_t c : w) {
        capitals += u_tolower(c) != c;
        caseless += u_toupper(c) == u_tolower(c);
    }
    if (capitals == 0)
        return 0;
    const bool first = u_tolower(w[0]) != w[0];
    if (capitals == 1 && first)
        return 1;
    return capitals == w.size() || capitals + caseless == w.size() ? 2 : 3;
}

std::u16string Cased(std::u16string w, int how) // 0 lower, 1 initial, 2 capitals
{
    for (char16_t& c : w)
        c = char16_t(how == 2 ? u_toupper(c) : u_tolower(c));
    if (how == 1 && !w.empty())
        w[0] = char16_t(u_toupper(w[0]));
    return w;
}

// The speller leaves hunspell out only where the filter says no: a form in
// mixed case hunspell takes, or one with an initial capital or in capitals
// that it takes though not in lower case, must never be ruled out.
size_t RuledOutWrongly(Hunspell& library, const dvz::CapitalForms& forms, const std::vector<std::u16string>& words,
                       size_t* ruledOut, size_t* asked)
{
    size_t wrong = 0;
    for (const std::u16string& word : words) {
        const std::string form = zeltext::UTF16ToUTF8(word);
        const int kind = CaseClass(word);
        if (kind == 0) {
            // A form without capitals is checked as written alone.
            if (!forms.MayTakeUncapitalised(form) && library.spell(form) && ++wrong < 10)
                ADD_FAILURE() << form << " is taken by hunspell but ruled out";
            continue;
        }
        ++*asked;
        const bool may = kind == 3 ? forms.MayTake(form)
                                   : forms.MayTake(form) || forms.MayTake(zeltext::UTF16ToUTF8(Cased(word, 1)));
        *ruledOut += !may;
        if (may || !library.spell(form) || (kind != 3 && library.spell(zeltext::UTF16ToUTF8(Cased(word, 0)))))
            continue;
        if (++wrong < 10)
            ADD_FAILURE() << form << " is taken by hunspell but ruled out";
    }
    return wrong;
}

// Every word of a list in the forms a speller meets: as written, in each
// case, with its first two letters swapped, and with its second capital.
std::vector<std::u16string> FormsOf(const std::string& dic, size_t step)
{
    std::ifstream in(dic);
    std::vector<std::u16string> out;
    std::string line;
    std::getline(in, line);
    for (size_t n = 0; std::getline(in, line); ++n) {
        if (n % step)
            continue;
        std::u16string w = zeltext::UTF8ToUTF16(line.substr(0, line.find_first_of("/\t ")));
        if (w.size() < 2)
            continue;
        std::u16string swapped = w;
        std::swap(swapped[0], swapped[1]);
        std::u16string second = Cased(w, 0);
        second[1] = char16_t(u_toupper(second[1]));
        for (const std::u16string& v : {w, swapped, second})
            for (int how = -1; how < 3; ++how)
                out.push_back(how < 0 ? v : Cased(v, how));
    }
    return out;
}

TEST(CapitalForms, NeverRulesOutAFormTheSystemDictionariesTake)
{
    for (const char* name : {"en_US", "de_DE", "fr"}) {
        SCOPED_TRACE(name);
        const std::string base = std::string("/usr/share/hunspell/") + name;
        if (!fs::exists(base + ".aff"))
            GTEST_SKIP() << "no " << base;
        Hunspell library((base + ".aff").c_str(), (base + ".dic").c_str());
        const auto forms = dvz::CapitalForms::Build(base + ".aff", {base + ".dic"}, win32::CP_UTF8);
        ASSERT_TRUE(forms); // else every form is asked and nothing is shown
        size_t ruledOut = 0, asked = 0;
        EXPECT_EQ(RuledOutWrongly(library, *forms, FormsOf(base + ".dic", 5), &ruledOut, &asked), 0u);
        // What the filter is for: most misspelled capital forms cost no lookup.
        EXPECT_GT(ruledOut, asked / 4) << ruledOut << " of " << asked;
    }
}

// hunspell and the filter over the same small rules and words.
struct SmallDictionary {
    SmallDictionary(const std::string& rules, const std::string& words)
    {
        Write(aff, rules);
        Write(dic, words);
        library = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
        forms = dvz::CapitalForms::Build(aff, {dic}, win32::CP_UTF8);
    }
    bool Taken(const char* form) { return library->spell(std::string(form)); }
    win32::TempFolder folder;
    const std::string aff = folder / "t.aff", dic = folder / "t.dic";
    std::unique_ptr<Hunspell> library;
    std::unique_ptr<dvz::CapitalForms> forms;
};

struct FilterCase {
    const char* form;
    bool taken; // by hunspell
    bool may;   // by the filter
};

// A word without capitals is a root, bare, behind a prefix text, one or two
// suffixes whose flags it carries, or at a compound's first part, beside
// hunspell on the same files.
TEST(CapitalForms, UncapitalisedFormsBeginAsARootOrAPrefixText)
{
    const std::string rules = "SET UTF-8\n"
                              "PFX P Y 1\nPFX P 0 un .\n"
                              "SFX A Y 1\nSFX A bcd xyz/B bcd\n" // leaves one byte of the root
                              "SFX B Y 1\nSFX B yz q yz\n"       // a second suffix behind it
                              "PFX E Y 1\nPFX E 0 0/C .\n"        // adds nothing, gives a suffix
                              "SFX C Y 1\nSFX C 0 s .\n"
                              "COMPOUNDFLAG x\nCOMPOUNDMIN 2\n";
    SmallDictionary d(rules, "5\nabcd/A\nhold/Px\nfast/x\nbbcd\nvolt/E\n");
    ASSERT_TRUE(d.forms);
    static const FilterCase kCases[] = {
        {"abcd", true, true},      {"axyz", true, true},      {"axq", true, true},
        {"unhold", true, true},    {"holdfast", true, true},  {"fasthold", true, true},
        {"hxld", false, false},    {"zbcd", false, false},    {"holx", false, false},
        {"fsat", false, false},    {"abxx", false, false},    {"unxx", false, true},
        {"hol", false, false},     {"1234", true, true},      {"hold-fast", true, true},
        {"bxyz", false, false},    {"bbcdq", false, false},   {"fastxyz", false, true},
        {"fasthxld", false, true}, {"axyzq", false, true},    {"bbcd", true, true},
        {"volts", true, true},     {"abcds", false, false},
    };
    for (const FilterCase& c : kCases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(d.Taken(c.form), c.taken);
        EXPECT_EQ(d.forms->MayTakeUncapitalised(c.form), c.may);
        // The exact check of a form with capitals begins the same way.
        if (!c.may) {
            EXPECT_FALSE(d.forms->MayTake(zeltext::UTF16ToUTF8(Cased(zeltext::UTF8ToUTF16(c.form), 1))));
        }
    }
    // A form with a capital is not this filter's to answer.
    EXPECT_TRUE(d.forms->MayTakeUncapitalised("Zbcd"));
    // Where a suffix may take a whole root, a form that is a suffix text
    // alone is asked.
    SmallDictionary full(rules + "FULLSTRIP\n", "1\nbcd/A\n");
    ASSERT_TRUE(full.forms);
    EXPECT_TRUE(full.Taken("xyz"));
    EXPECT_TRUE(full.forms->MayTakeUncapitalised("xyz"));
    EXPECT_FALSE(full.forms->MayTakeUncapitalised("zbcd"));
}

// Small rules with each way a capital can come from elsewhere than a root's
// beginning, beside hunspell on the same files.
TEST(CapitalForms, CapitalsFromAffixesCompoundsAndHiddenFormsAreFollowed)
{
    SmallDictionary d("SET UTF-8\n"
                      "COMPOUNDBEGIN x\nCOMPOUNDEND z\nCOMPOUNDMIN 2\nCOMPOUNDPERMITFLAG c\n"
                      "PFX P Y 1\nPFX P 0 Ur .\n"         // a prefix text with a capital
                      "SFX S Y 2\nSFX S 0 s .\nSFX S y ies y\n"
                      "SFX I Y 1\nSFX I 0 Innen/S .\n"    // a suffix text with a capital, then a second suffix
                      "SFX E Y 1\nSFX E 0 es/c .\n",      // allowed at a compound's first part
                      "8\nLehrer/I\nlehrer/I\nOpenOffice\nBaby/S\nHaus/xE\nboot/z\niPod/S\nalt/P\n");
    ASSERT_TRUE(d.forms);
    Hunspell& library = *d.library;
    const dvz::CapitalForms* forms = d.forms.get();
    struct Case {
        const char* form;
        bool taken; // by hunspell's check of the form (and its lower case)
    };
    static const Case kCases[] = {
        {"Babies", true},      {"BABIES", true},      {"Babys", true},       {"Bbay", false},
        {"LehrerInnen", true}, {"lehrerInnen", true}, {"lehrerInnens", true}, {"lEhrer", false},
        // The hidden initial capital serves the capitals alone.
        {"Openoffice", false}, {"OPENOFFICE", true},  {"iPods", true},       {"IPOD", true},
        {"Urban", false},      {"Uralt", true},       {"Hausesboot", true},  {"Hausboot", true},
        {"Hauszoot", false},   {"HAUSBOOT", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.form);
        const std::u16string w = zeltext::UTF8ToUTF16(c.form);
        const int kind = CaseClass(w);
        const bool taken =
            library.spell(std::string(c.form)) && (kind == 3 || !library.spell(zeltext::UTF16ToUTF8(Cased(w, 0))));
        EXPECT_EQ(taken, c.taken); // the fixture says what it means to
        if (taken) {
            EXPECT_TRUE(forms->MayTake(c.form) || (kind != 3 && forms->MayTake(zeltext::UTF16ToUTF8(Cased(w, 1)))));
        }
    }
    // What hunspell cannot take by any root is ruled out.
    for (const char* form : {"Bbay", "lEhrer", "Hxus", "Xylo", "Openofice"})
        EXPECT_FALSE(forms->MayTake(form)) << form;
}

// Under CHECKSHARPS a word in capitals with "SS" may stand for a sharp s,
// in lower case or with an initial capital, beside hunspell on the same files.
TEST(CapitalForms, CapitalsWithSsAreReadWithASharpS)
{
    SmallDictionary d("SET UTF-8\nCHECKSHARPS\nSFX N Y 1\nSFX N 0 n .\n", "4\nStraße/N\nmaß\nBass\nfassen\n");
    ASSERT_TRUE(d.forms);
    // May: the form or its initial capital (the lower case is asked apart).
    static const FilterCase kCases[] = {
        {"STRASSE", true, true},   {"STRASSEN", true, true}, {"MASS", true, true},
        {"BASS", true, true},      {"FASSEN", true, false},  {"GASSE", false, false},
        {"STRASSEX", false, false}, {"MASSE", false, false}, {"STRASSSE", false, false},
    };
    for (const FilterCase& c : kCases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(d.Taken(c.form), c.taken);
        const std::u16string w = zeltext::UTF8ToUTF16(c.form);
        EXPECT_EQ(d.forms->MayTake(c.form) || d.forms->MayTake(zeltext::UTF16ToUTF8(Cased(w, 1))), c.may);
    }
    // A form not all in capitals is not read so, and is asked.
    EXPECT_TRUE(d.forms->MayTake("GaSSe"));
}

TEST(CapitalForms, RulesItDoesNotFollowAskEveryForm)
{
    win32::TempFolder folder;
    const std::string dic = folder / "t.dic";
    Write(dic, "1\nBaby\n");
    for (const char* rules : {"SET UTF-8\nIGNORE a\n", "SET UTF-8\nPFX P Y 1\nPFX P ab 0 .\n",
                              "SET UTF-8\nCOMPOUNDFLAG x\nCHECKCOMPOUNDPATTERN 1\nCHECKCOMPOUNDPATTERN o b z\n"}) {
        SCOPED_TRACE(rules);
        const std::string aff = folder / "t.aff";
        Write(aff, rules);
        EXPECT_FALSE(dvz::CapitalForms::Build(aff, {dic}, win32::CP_UTF8));
    }
    EXPECT_FALSE(dvz::CapitalForms::Build(folder / "missing.aff", {dic}, win32::CP_UTF8));
}

} // namespace
