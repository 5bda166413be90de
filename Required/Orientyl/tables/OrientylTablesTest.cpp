// The kinsoku, tsume and character-class tables of the CJK plug-in, loaded
// from its built module into a host: the built-in contents exactly as they
// are listed, edits and their refusal by the built-ins, and the stored form
// written and read back, with damaged records failing their read.
#include "Platform/Host/Database/ByteStream.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Orientyl/OrientylIDs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace orientyl::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Each test gets its own host with the built module loaded and a temporary workspace file, so
// tables made in one test are not seen by another. Write and Read put a single implementation's
// record through the object's boss identity, the first to a file and the second from memory, so
// the tests can compare stored bytes directly.
class OrientylTables : public ::testing::Test {
protected:
    OrientylTables()
    {
        // Set before StartUp, so that the host started below finds the workspace path inside the
        // temporary folder.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // The checks here are EXPECT and not ASSERT, because a fatal googletest assertion returns
        // from its function and cannot be used in a constructor.
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
    }
    ~OrientylTables() override
    {
        // The host shuts down while the workspace variable is still set; the variable is removed
        // afterwards so that it does not carry over into later tests of the same process.
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    template <class T>
    static InterfacePtr<T> Make(ClassID cls)
    {
        return InterfacePtr<T>(CreateObjectTyped<T>(cls));
    }

    // The implementation's stored form.
    Bytes Write(IZelUnknown* object, ImplementationID impl)
    {
        const std::string path = m_folder.Path() + "/record.bin";
        {
            // The inner scope releases the stream before the file is opened again for reading.
            // Mode "wb" empties the file, so repeated calls can share one path without old bytes
            // trailing a shorter record.
            InterfacePtr<host::ByteStream> stream(host::ByteStream::OverFileWrite(std::fopen(path.c_str(), "wb")));
            InterfacePtr<IBossIdentity> identity(object, IBossIdentity::kDefaultIID);
            EXPECT_TRUE(identity && identity->TransferImplementation(impl, stream));
            EXPECT_TRUE(stream->Commit());
        }
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Reads the bytes into the object; whether the stream stayed good.
    static bool Read(IZelUnknown* object, ImplementationID impl, const Bytes& bytes)
    {
        InterfacePtr<host::ByteStream> stream(host::ByteStream::OverMemory(bytes.data(), bytes.size()));
        InterfacePtr<IBossIdentity> identity(object, IBossIdentity::kDefaultIID);
        // Three things must hold: the object has an identity, the transfer reports success, and
        // the stream did not end in the failed state. The last test catches a reader that runs out
        // of bytes or rejects a count.
        return identity && identity->TransferImplementation(impl, stream) &&
               stream->GetStreamState() != kStreamStateFailed;
    }

    // Declared before the host, so it is destroyed after it: the folder still exists while the
    // host goes away.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

// Builds an expected or damaged record by chaining Put calls. The explicit template type fixes the
// width of each field: Put<double>(0) appends eight bytes although the literal is an int, and
// nothing is padded between fields.
struct Stream {
    Bytes bytes;
    template <class T>
    Stream& Put(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T)); // the stored form is little-endian, as this machine
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
};

// Collects a set in the table's own order by asking for index 0, 1, 2 and so on until GetChar
// answers 0. This relies on 0 being the answer past the end and never being a member of a set.
std::u16string Chars(IKinsokuTable* table, int32_t type)
{
    std::u16string out;
    for (int32_t i = 0; uint16_t ch = table->GetChar(i, type); ++i)
        out.push_back(char16_t(ch));
    return out;
}

// Orders by unsigned 16-bit value, so U+FF0C comes after U+3002. The expected lists below can then
// be written in any order and still be compared with the ascending tables.
std::u16string Sorted(std::u16string s)
{
    std::sort(s.begin(), s.end());
    return s;
}

// ---- Kinsoku ----

TEST_F(OrientylTables, BuiltInKinsokuSetsAreExactAscendingAndFixed)
{
    struct Case {
        ClassID cls;
        std::u16string noBegin, noEnd;
    };
    const Case cases[] = {
        {kHardKinsokuTableBoss,
         u"\u3001\u3002\uFF0C\uFF0E\u30FB\uFF1A\uFF1B\uFF1F\uFF01\u30FC\u2014\u2019\u201D\uFF09\u3015\uFF3D\uFF5D"
         u"\u3009\u300B\u300D\u300F\u3011\u30FD\u30FE\u309D\u309E\u3005\u3041\u3043\u3045\u3047\u3049\u3063\u3083"
         u"\u3085\u3087\u308E\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u309B\u309C"
         u"?!)]},.:;\u2103\u2109\u00A2\uFF05\u2030",
         u"\u2018\u201C\uFF08\u3014\uFF3B\uFF5B\u3008\u300A\u300C\u300E\u3010([{\uFFE5\uFF04\u00A3\uFF20\u00A7\u3012\uFF03"},
        {kSoftKinsokuTableBoss,
         u"\u3001\u3002\uFF0C\uFF0E\u30FB\uFF1A\uFF1B\uFF1F\uFF01\u2019\u201D\uFF09\u3015\uFF3D\uFF5D\u3009\u300B"
         u"\u300D\u300F\u3011\u30FD\u30FE\u309D\u309E\u3005",
         u"\u2018\u201C\uFF08\u3014\uFF3B\uFF5B\u3008\u300A\u300C\u300E\u3010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls.Get());
        auto table = Make<IKinsokuTable>(c.cls);
        ASSERT_TRUE(table);
        // The set numbers used with GetChar and AddChar are 0 for no-begin, 1 for no-end, 2 for
        // hanging and 3 for inseparable characters.
        EXPECT_EQ(Chars(table, 0), Sorted(c.noBegin));
        EXPECT_EQ(Chars(table, 1), Sorted(c.noEnd));
        EXPECT_EQ(Chars(table, 2), Sorted(u"\u3001\u3002\uFF0E\uFF0C"));
        EXPECT_EQ(Chars(table, 3), Sorted(u"\u2014\u2025\u2026"));
        const int32_t counts[4] = {table->CountNoBeginChars(), table->CountNoEndChars(), table->CountHangingChars(),
                                   table->CountInseparableChars()};
        // The first two expected counts come from the case's own strings; the hanging and
        // inseparable sets are the same in both tables, with 4 and 3 characters.
        const int32_t want[4] = {int32_t(c.noBegin.size()), int32_t(c.noEnd.size()), 4, 3};
        EXPECT_TRUE(std::equal(counts, counts + 4, want));
        EXPECT_FALSE(table->IsUserDefined());

        // Edits are refused; ResetToDefault restores what AddChar added to.
        table->AddNoBeginChars({0x41});
        table->SetNotEndCharacters(WideString(u"x"));
        table->Clear();
        table->ClearHangingChars();
        EXPECT_EQ(table->CountNoBeginChars(), want[0]);
        EXPECT_EQ(table->CountNoEndChars(), want[1]);
        EXPECT_EQ(table->CountHangingChars(), 4);
        // Unlike the four calls above, AddChar does change a built-in table: the hard table goes
        // from 65 to 66 no-begin characters until ResetToDefault brings it back.
        table->AddChar(0x41, 0);
        EXPECT_EQ(table->CountNoBeginChars(), want[0] + 1);
        table->ResetToDefault();
        EXPECT_EQ(Chars(table, 0), Sorted(c.noBegin));
        EXPECT_FALSE(table->IsNoBeginChar(0x41));
        EXPECT_TRUE(table->IsNoBeginChar(0x3002));
        // An opening bracket may not end a line, while its closing partner U+300D belongs to the
        // no-begin set and must be absent here.
        EXPECT_TRUE(table->IsNoEndChar(0x300C));
        EXPECT_FALSE(table->IsNoEndChar(0x300D));
    }
    // Literal totals, independent of the strings above: a character dropped by mistake from both
    // the table and the expected list would still show up here.
    EXPECT_EQ(Make<IKinsokuTable>(kHardKinsokuTableBoss)->CountNoBeginChars(), 65);
    EXPECT_EQ(Make<IKinsokuTable>(kHardKinsokuTableBoss)->CountNoEndChars(), 21);
    EXPECT_EQ(Make<IKinsokuTable>(kSoftKinsokuTableBoss)->CountNoBeginChars(), 25);
    EXPECT_EQ(Make<IKinsokuTable>(kSoftKinsokuTableBoss)->CountNoEndChars(), 11);
    auto empty = Make<IKinsokuTable>(kEmptyKinsokuTableBoss);
    empty->AddNoBeginChars({0x3002});
    // The default of the empty table is no characters at all, so after the reset nothing of the
    // attempted edit may remain.
    empty->ResetToDefault();
    EXPECT_EQ(empty->CountNoBeginChars() + empty->CountNoEndChars(), 0);
}

TEST_F(OrientylTables, UserKinsokuTableEditsAndEdges)
{
    auto table = Make<IKinsokuTable>(kKinsokuTableBoss);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->IsUserDefined());
    // Given out of order and with one repeat: the set must sort the values and keep both copies of
    // U+3002.
    table->AddNoBeginChars({0x3002, 0x3001, 0x3002});
    EXPECT_EQ(table->CountNoBeginChars(), 3) << "an insert does not test for an equal entry";
    EXPECT_EQ(Chars(table, 0), (std::u16string{0x3001, 0x3002, 0x3002}));
    EXPECT_TRUE(table->IsNoBeginChar(0x3002));
    // Out-of-range requests answer 0: an index below zero, a set number past 3, and an index equal
    // to the count of three.
    EXPECT_EQ(table->GetChar(-1, 0), 0);
    EXPECT_EQ(table->GetChar(0, 4), 0);
    EXPECT_EQ(table->GetChar(3, 0), 0);
    // Character 0 is not taken into a set, since it is the end mark of GetChar. The next line
    // names a set number that does not exist, and the no-end set must stay empty after both.
    table->AddChar(0, 1);
    table->AddChar(0x41, 7);
    EXPECT_EQ(table->CountNoEndChars(), 0);
    table->SetNotEndCharacters(WideString(u"\u300C\u3008"));
    EXPECT_EQ(Chars(table, 1), u"\u3008\u300C");
    WideString got;
    table->GetNoEndChars(got);
    EXPECT_EQ(got.Get(), u"\u3008\u300C");
    // A user table has no built-in contents to go back to, so its reset leaves the sets empty.
    table->ResetToDefault();
    EXPECT_EQ(table->CountNoBeginChars() + table->CountNoEndChars(), 0);
}

// A pair whose first character is U+8000 or above keeps its bits: it is
// found before and after a round trip, and no other pair is.
TEST_F(OrientylTables, KinsokuPairsAreUnsignedAndCopiedAndStored)
{
    auto table = Make<IKinsokuTable>(kKinsokuTableBoss);
    // As int16_t, 0x8A00 is -30208. Widened with its sign it would spill ones into the upper bits
    // of a combined key, which is what this value is chosen to show.
    const int16_t firsts[] = {int16_t(0x8A00), 0x3001};
    const uint16_t seconds[] = {0x3002, 0xFF0C};
    table->AddPairs(firsts, seconds, 2);
    EXPECT_TRUE(table->HasPair(int16_t(0x8A00), 0x3002));
    // Both characters occur in the table, but in different pairs. The line after it uses 0x0A00,
    // which is 0x8A00 without its top bit, to show that this bit counts in the comparison.
    EXPECT_FALSE(table->HasPair(int16_t(0x8A00), 0xFF0C));
    EXPECT_FALSE(table->HasPair(int16_t(0x0A00), 0x3002));

    // The third of the five counts is the number of pairs. Each pair is one 32-bit word with the
    // first character in the upper half: 0x8A00 and 0x3002 give 0x8A003002. Ordered as signed
    // numbers, that word would come before 0x3001FF0C and the bytes would differ.
    const Bytes stored = Write(table, kKinsokuTableImpl);
    // counts 0,0,2,0,0; pairs ascending: 0x30011ff0c... unsigned order
    const Bytes want = Stream()
                           .Put<int16_t>(0).Put<int16_t>(0).Put<int16_t>(2).Put<int16_t>(0).Put<int16_t>(0)
                           .Put<uint32_t>(0x3001FF0C).Put<uint32_t>(0x8A003002).bytes;
    EXPECT_EQ(stored, want);
    auto back = Make<IKinsokuTable>(kKinsokuTableBoss);
    ASSERT_TRUE(Read(back, kKinsokuTableImpl, stored));
    EXPECT_TRUE(back->HasPair(int16_t(0x8A00), 0x3002));
    EXPECT_EQ(back->CountPairs(), 2);

    // A copy keeps the pairs beside the sets.
    auto copy = Make<IKinsokuTable>(kKinsokuTableBoss);
    // Gives the target a pair of its own, U+3001 with U+3002. The count of 2 after the copy, and
    // not 3, shows that CopyFrom replaces pairs and does not merge them.
    copy->AddPairs(firsts + 1, seconds, 1);
    copy->CopyFrom(back);
    EXPECT_EQ(copy->CountPairs(), 2);
    EXPECT_TRUE(copy->HasPair(int16_t(0x8A00), 0x3002));
    // A null source leaves the table as it was.
    copy->CopyFrom(nullptr);
    EXPECT_EQ(copy->CountPairs(), 2);
}

TEST_F(OrientylTables, KinsokuStreamReadsInSortedPositionAndRefusesBadCounts)
{
    // Counts (3, 0, 0, 0, 1): three characters of set 0 out of order, one of set 3.
    const Bytes good = Stream()
                           .Put<int16_t>(3).Put<int16_t>(0).Put<int16_t>(0).Put<int16_t>(0).Put<int16_t>(1)
                           .Put<int16_t>(0x3002).Put<int16_t>(0x3001).Put<int16_t>(int16_t(0xFF0C))
                           .Put<int16_t>(0x2026).bytes;
    auto table = Make<IKinsokuTable>(kKinsokuTableBoss);
    ASSERT_TRUE(Read(table, kKinsokuTableImpl, good));
    // The reader sorts what it takes in, so an unsorted record still gives an ascending set.
    // 0xFF0C is stored as a negative int16_t and must nevertheless come last.
    EXPECT_EQ(Chars(table, 0), u"\u3001\u3002\uFF0C");
    EXPECT_EQ(Chars(table, 3), u"\u2026");
    EXPECT_EQ(table->CountNoEndChars() + table->CountHangingChars() + table->CountPairs(), 0);
    // Compares sizes and not bytes, because the characters are written back in sorted order. Both
    // records have 18 bytes: five counts and four characters of two bytes each.
    EXPECT_EQ(Write(table, kKinsokuTableImpl).size(), good.size());

    struct Bad {
        const char* what;
        Bytes bytes;
    };
    // The damaged records cover a count below zero, 30000 characters announced with one present,
    // two pairs announced with the bytes of one, and a record that ends after the first of its
    // five counts.
    const Bad bad[] = {
        {"negative count", Stream().Put<int16_t>(-1).Put<int16_t>(0).Put<int16_t>(0).Put<int16_t>(0).Put<int16_t>(0).bytes},
        {"count past the stream", Stream().Put<int16_t>(30000).Put<int16_t>(0).Put<int16_t>(0).Put<int16_t>(0).Put<int16_t>(0).Put<int16_t>(0x41).bytes},
        {"pairs past the stream", Stream().Put<int16_t>(0).Put<int16_t>(0).Put<int16_t>(2).Put<int16_t>(0).Put<int16_t>(0).Put<uint32_t>(1).bytes},
        {"cut in the counts", Stream().Put<int16_t>(1).bytes},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        auto user = Make<IKinsokuTable>(kKinsokuTableBoss);
        // Seeds the table so that the zero below proves that a failed read empties it; a new table
        // would be empty anyway.
        user->AddNoBeginChars({0x3002});
        EXPECT_FALSE(Read(user, kKinsokuTableImpl, b.bytes));
        EXPECT_EQ(user->CountNoBeginChars() + user->CountNoEndChars() + user->CountPairs(), 0);
    }
}

// A set that outgrew its 16-bit count would write a record that reads back
// as something else; the table stops at what the count can say.
TEST_F(OrientylTables, KinsokuSetsStayWithinTheStoredCount)
{
    auto table = Make<IKinsokuTable>(kKinsokuTableBoss);
    table->AddNoBeginChars(std::vector<uint16_t>(40000, 0x3002));
    // 32767 is the largest value of the signed 16-bit count, so the last 7233 of the 40000
    // characters are not taken. The set holds equal entries, which keeps the test free of any need
    // for that many distinct characters.
    EXPECT_EQ(table->CountNoBeginChars(), 32767);
    const Bytes stored = Write(table, kKinsokuTableImpl);
    auto back = Make<IKinsokuTable>(kKinsokuTableBoss);
    ASSERT_TRUE(Read(back, kKinsokuTableImpl, stored));
    EXPECT_EQ(back->CountNoBeginChars(), 32767);
}

// ---- Tsume ----

TEST_F(OrientylTables, TsumeTablesAnswerStoredValuesThenTheRule)
{
    auto user = Make<ITsumeTable>(kTsumeTableBoss);
    auto rule = Make<ITsumeTable>(kPunctuationTsumeTableBoss);
    auto none = Make<ITsumeTable>(kNoTsumeTableBoss);
    ASSERT_TRUE(user && rule && none);
    user->AddTsume(0x3001, 0.0, 0.0);
    // If the second call replaced the first, the "stored zeros" case below would see -1 on both
    // sides.
    user->AddTsume(0x3001, -1.0, -1.0); // a present character keeps its values
    EXPECT_TRUE(user->IsUserDefined());
    EXPECT_FALSE(rule->IsUserDefined());

    struct Case {
        const char* what;
        ITsumeTable* table;
        uint16_t ch;
        bool vertical;
        double scale; // 0: GetTsume
        bool found;
        double before, after;
    };
    // The user table answers from its stored entries first and falls back on the punctuation rule,
    // as its bracket case shows: -0.5 em at scale 12 gives -6. A stored entry counts as found even
    // with both values zero, whereas the rule finds nothing when both are zero. The colon has
    // values in horizontal text only, the U+FE30 forms in vertical text only.
    const Case cases[] = {
        {"stored zeros", user, 0x3001, false, 0, true, 0, 0},
        {"rule for the comma", rule, 0x3001, false, 0, true, 0, -0.5},
        {"opening bracket scaled", user, 0x300C, false, 12, true, -6, 0},
        {"closing bracket", rule, 0x300D, false, 0, true, 0, -0.5},
        {"left quote", rule, 0x2018, false, 0, true, -0.5, 0},
        {"middle dot", rule, 0x30FB, true, 0, true, -0.25, -0.25},
        {"colon horizontal", rule, 0xFF1A, false, 0, true, -0.25, -0.25},
        {"colon vertical", rule, 0xFF1A, true, 0, false, 0, 0},
        {"vertical opening form", rule, 0xFE35, true, 0, true, -0.5, 0},
        {"vertical closing form", rule, 0xFE3C, true, 0, true, 0, -0.5},
        {"vertical form in horizontal text", rule, 0xFE35, false, 0, false, 0, 0},
        {"kanji", rule, 0x6F22, false, 0, false, 0, 0},
        {"none: GetTsume", none, 0x3001, false, 0, false, 0, 0},
        {"none: scaled", none, 0x300C, false, 12, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a value that no case expects, so the zeros in the "not found" rows show that
        // the outputs are written even when the answer is false.
        double before = 9, after = 9;
        const bool found = c.scale == 0 ? c.table->GetTsume(c.ch, before, after, c.vertical)
                                        : c.table->GetTsumeScaled(c.ch, c.scale, before, after, c.vertical);
        EXPECT_EQ(found, c.found);
        EXPECT_DOUBLE_EQ(before, c.before);
        EXPECT_DOUBLE_EQ(after, c.after);
    }
}

TEST_F(OrientylTables, TsumeTableStreamsAscendingAndRefusesBadCounts)
{
    auto user = Make<ITsumeTable>(kTsumeTableBoss);
    // Added in descending and mixed order; the record must hold 0x2018, 0x3001, 0xFF08, compared
    // as unsigned values. Its size is 2 bytes for the count and 18 for each entry, 56 in all.
    user->AddTsume(0xFF08, -0.5, 0);
    user->AddTsume(0x3001, 0, -0.25);
    user->AddTsume(0x2018, -0.125, 0);
    const Bytes stored = Write(user, kTsumeTableImpl);
    const Bytes want = Stream()
                           .Put<int16_t>(3)
                           .Put<int16_t>(0x2018).Put<double>(-0.125).Put<double>(0)
                           .Put<int16_t>(0x3001).Put<double>(0).Put<double>(-0.25)
                           .Put<int16_t>(int16_t(0xFF08)).Put<double>(-0.5).Put<double>(0).bytes;
    EXPECT_EQ(stored, want);
    auto back = Make<ITsumeTable>(kTsumeTableBoss);
    ASSERT_TRUE(Read(back, kTsumeTableImpl, stored));
    EXPECT_EQ(Write(back, kTsumeTableImpl), stored);

    auto copy = Make<ITsumeTable>(kTsumeTableBoss);
    back->CopyTo(copy);
    EXPECT_EQ(Write(copy, kTsumeTableImpl), stored);

    // One count is negative, the other asks for a fourth entry where the record has the bytes of
    // three.
    for (int16_t count : {int16_t(-1), int16_t(4)}) {
        SCOPED_TRACE(count);
        Bytes bad = stored;
        std::memcpy(bad.data(), &count, 2);
        auto table = Make<ITsumeTable>(kTsumeTableBoss);
        table->AddTsume(0x3002, 1, 1);
        EXPECT_FALSE(Read(table, kTsumeTableImpl, bad));
        // The seeded entry is gone after the failed read: what is written then is a bare count of
        // zero.
        EXPECT_EQ(Write(table, kTsumeTableImpl), Stream().Put<int16_t>(0).bytes);
    }
}

// ---- Character-class sets ----

TEST_F(OrientylTables, DefaultClassSetHasTheListedClasses)
{
    auto set = Make<IMojikumiClassSet>(kDefaultMojikumiClassSetBoss);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->CountEntries(), 18);
    const char* names[18] = {"Default Double byte", "Default Single byte", "Begin paragraph", "Begin line",
                             "始め括弧類", "終わり括弧類", "行頭禁則和字", "区切り約物", "中点類", "句点類",
                             "読点", "分離禁止文字", "前置省略記号", "後置省略記号", "平仮名", "和数字",
                             "欧数字", "和文間隔"};
    // Counts by entry index, in the order of the names above. The first four classes list neither
    // characters nor glyphs, and the last has one character and no glyph, so the two arrays must
    // not be assumed to match.
    const int32_t chars[18] = {0, 0, 0, 0, 11, 11, 31, 2, 4, 2, 2, 3, 3, 7, 78, 10, 10, 1};
    const int32_t glyphs[18] = {0, 0, 0, 0, 11, 11, 30, 2, 4, 2, 2, 3, 3, 7, 47, 10, 10, 0};
    for (int32_t i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(set->GetNameOf(i).GetPlatformString(), names[i]);
        EXPECT_EQ(set->CountCharsOf(i), chars[i]);
        EXPECT_EQ(set->CountGlyphsOf(i), glyphs[i]);
    }
    EXPECT_EQ(set->FindEntryIndexByChar(int16_t(0x30FB)), 8);
    // A character in no class gives -1, not the index of a default class.
    EXPECT_EQ(set->FindEntryIndexByChar(0x41), -1);
    EXPECT_EQ(set->FindEntryIndexByChar(0x2015), 11);
    EXPECT_EQ(set->FindEntryIndexByGlyph(7958), 14);
    // 7958 + 65536 is 73494, whose low 16 bits are 7958 again.
    EXPECT_EQ(set->FindEntryIndexByGlyph(7958 + 0x10000), 14) << "glyphs compare by their low 16 bits";
    // Indexes outside 0 to 17 give a zero count and an empty name.
    EXPECT_EQ(set->CountCharsOf(18), 0);
    EXPECT_EQ(set->GetNameOf(-1).GetPlatformString(), "");
    // "行頭禁則和字" keeps the repeated U+30FE.
    const MojikumiClassEntry* kana = set->FindEntryByChar(int16_t(0x30FE));
    ASSERT_TRUE(kana);
    EXPECT_EQ(std::count(kana->Chars().Get().begin(), kana->Chars().Get().end(), u'\u30FE'), 2);
    EXPECT_EQ(set->NormaliseKind(3), 3);
    // Kind 4 is changed to 0, while 3 above it is kept.
    EXPECT_EQ(set->NormaliseKind(4), 0);
}

TEST_F(OrientylTables, ClassSetStreamsGlyphsAsSixteenBitsAndRefusesBadCounts)
{
    auto set = Make<IMojikumiClassSet>(kMojikumiClassSetBoss);
    // Created with new and handed over by AddEntry; the test does not delete it afterwards.
    auto* entry = new MojikumiClassEntry;
    entry->SetName("X");
    entry->AppendChar(0x3042);
    entry->AppendGlyph(40000);
    entry->AppendGlyph(17);
    set->AddEntry(entry);
    const Bytes stored = Write(set, kMojikumiClassSetImpl);
    auto back = Make<IMojikumiClassSet>(kMojikumiClassSetBoss);
    ASSERT_TRUE(Read(back, kMojikumiClassSetImpl, stored));
    ASSERT_EQ(back->CountEntries(), 1);
    const MojikumiClassEntry* read = back->FindEntryByChar(0x3042);
    ASSERT_TRUE(read);
    // Glyphs are kept as 32-bit numbers but stored in 16 signed bits, so 40000 comes back as 40000
    // - 65536 = -25536, and 17 is unchanged. Their order is that of insertion.
    EXPECT_EQ(read->Glyphs(), (std::vector<int32_t>{-25536, 17}));
    EXPECT_EQ(read->GetName().GetPlatformString(), "X");

    // The default set round-trips whole.
    auto defaults = Make<IMojikumiClassSet>(kDefaultMojikumiClassSetBoss);
    const Bytes all = Write(defaults, kDefaultMojikumiClassSetImpl);
    auto again = Make<IMojikumiClassSet>(kMojikumiClassSetBoss);
    // The record written by the built-in implementation is read by the user one, so both must keep
    // the same stored form.
    ASSERT_TRUE(Read(again, kMojikumiClassSetImpl, all));
    EXPECT_EQ(Write(again, kMojikumiClassSetImpl), all);

    // A negative entry count, a large count with no entries behind it, and a good record that
    // lacks its final byte.
    const Bytes bad[] = {
        Stream().Put<int32_t>(-1).bytes,
        Stream().Put<int32_t>(1000000).bytes,
        Bytes(stored.begin(), stored.end() - 1),
    };
    for (const Bytes& b : bad) {
        auto user = Make<IMojikumiClassSet>(kMojikumiClassSetBoss);
        user->AddEntry(new MojikumiClassEntry);
        EXPECT_FALSE(Read(user, kMojikumiClassSetImpl, b));
        EXPECT_EQ(user->CountEntries(), 0);
        // The same records go to the built-in set, where a failed read must leave the 18 classes
        // in place, while the user set above ends up empty.
        auto builtIn = Make<IMojikumiClassSet>(kDefaultMojikumiClassSetBoss);
        EXPECT_FALSE(Read(builtIn, kDefaultMojikumiClassSetImpl, b));
        EXPECT_EQ(builtIn->CountEntries(), 18) << "a built-in keeps its contents";
    }
}

} // namespace
} // namespace orientyl::test
