// Mojikumi tables loaded from the module: the basic table as listed (base
// entries, and overrides grouped by their cell, in their order), lookups and
// updates through the class map, the presets, the character classes and the
// stored form.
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
#include <map>
#include <tuple>
#include <vector>

namespace orientyl::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Each test gets its own host with the module loaded and a workspace path in a temporary folder,
// so the tables come from the built module and not from classes linked into the test.
class MojikumiTables : public ::testing::Test {
protected:
    MojikumiTables()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // EXPECT and not ASSERT: the fatal form returns from the function and does not compile in
        // a constructor.
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
    }
    ~MojikumiTables() override
    {
        // The host shuts down while the folder still exists: members go after this body and in
        // reverse order, m_host before m_folder.
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    static InterfacePtr<IMojikumiTable> Make(ClassID cls) { return InterfacePtr<IMojikumiTable>(CreateObjectTyped<IMojikumiTable>(cls)); }
    // Stores one implementation through a real file and returns its bytes, so a test can compare
    // them, patch them and hand them to Read.
    Bytes Write(IZelUnknown* object, ImplementationID impl)
    {
        const std::string path = m_folder.Path() + "/record.bin";
        {
            // The inner scope releases the stream before the file is opened for reading; Commit
            // has to come before that.
            InterfacePtr<host::ByteStream> stream(host::ByteStream::OverFileWrite(std::fopen(path.c_str(), "wb")));
            InterfacePtr<IBossIdentity> identity(object, IBossIdentity::kDefaultIID);
            EXPECT_TRUE(identity && identity->TransferImplementation(impl, stream));
            EXPECT_TRUE(stream->Commit());
        }
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static bool Read(IZelUnknown* object, ImplementationID impl, const Bytes& bytes)
    {
        InterfacePtr<host::ByteStream> stream(host::ByteStream::OverMemory(bytes.data(), bytes.size()));
        InterfacePtr<IBossIdentity> identity(object, IBossIdentity::kDefaultIID);
        // Both answers are needed: ReadWrite returns nothing and reports a refusal by marking the
        // stream as failed.
        return identity && identity->TransferImplementation(impl, stream) && stream->GetStreamState() != kStreamStateFailed;
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

MojikumiAki Aki(double a, double b, double c, int16_t priority = 0, int16_t flag = 0)
{
    MojikumiAki x;
    x.Set(a, b, c, priority, flag);
    return x;
}

TEST_F(MojikumiTables, BasicTableIsAsListed)
{
    // The expected rows are written out a second time, so a slip in the module's fixed lists shows
    // here. Priority and flag default to 0 in Aki.
    auto table = Make(kBasicMojikumiTableBoss);
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->IsUserDefined());
    ASSERT_EQ(table->CountBaseEntries(), 19);
    // index: before, after, priority.
    const std::tuple<MojikumiAki, MojikumiAki> base[19] = {
        {Aki(0, 0.5, 0.5, 3), Aki(0, 0, 0, 3)}, {Aki(0, 0, 0, 3), Aki(0, 0.5, 0.5, 3)},
        {Aki(0, 0, 1), Aki(0, 0, 0)},           {Aki(0, 0, 0), Aki(0, 0, 0)},
        {Aki(0, 0.25, 0.25, 1), Aki(0, 0.25, 0.25, 1)}, {Aki(0, 0, 0), Aki(0, 0.5, 0.5)},
        {Aki(0, 0, 0, 2), Aki(0, 0.5, 0.5, 2)}, {Aki(0, 0, 1), Aki(0, 0, 0)},
        {Aki(0, 0, 1), Aki(0, 0, 0)},           {Aki(0, 0, 1), Aki(0, 0, 0)},
        {Aki(0, 0, 0), Aki(0, 0, 0)},           {Aki(0, 0, 1), Aki(0, 0, 0)},
        {Aki(0, 0, 1), Aki(0, 0, 0)},           {Aki(0, 0, 1), Aki(0, 0, 0)},
        {Aki(0, 0, 0, 4), Aki(0, 0, 0, 4)},     {Aki(0, 0, 0, 4), Aki(0, 0, 0, 4)},
        {Aki(0, 0, 0), Aki(0, 0, 0)},           {Aki(0, 0, 0), Aki(0, 0, 0)},
        {Aki(0, 0, 0), Aki(0, 0, 0)},
    };
    for (int32_t i = 0; i < 19; ++i) {
        SCOPED_TRACE(i);
        int16_t index = -1;
        MojikumiAki pair[2];
        ASSERT_TRUE(table->GetBaseEntry(i, index, pair));
        EXPECT_EQ(index, i);
        EXPECT_EQ(pair[0], std::get<0>(base[i]));
        EXPECT_EQ(pair[1], std::get<1>(base[i]));
    }
    int16_t index = 0;
    MojikumiAki pair[2];
    EXPECT_FALSE(table->GetBaseEntry(19, index, pair));

    // The overrides by their cell, as the groups list them ...
    using Key = std::tuple<int, int, char>;
    std::map<Key, MojikumiAki> cells;
    for (Key k : {Key{0, 0, 'b'}, {0, 1, 'b'}, {0, 4, 'b'}, {0, 5, 'b'}, {0, 6, 'b'}, {0, 10, 'b'}, {0, 16, 'b'}, {0, 17, 'b'},
                  {1, 1, 'a'}, {1, 4, 'a'}, {1, 5, 'a'}, {1, 6, 'a'}, {1, 10, 'a'}, {2, 0, 'b'}, {2, 3, 'b'}, {2, 10, 'b'},
                  {2, 16, 'b'}, {2, 17, 'b'}, {4, 16, 'b'}, {4, 17, 'b'}, {5, 1, 'a'}, {5, 4, 'a'}, {5, 5, 'a'}, {5, 6, 'a'},
                  {5, 14, 'b'}, {5, 15, 'b'}, {6, 1, 'a'}, {6, 4, 'a'}, {6, 5, 'a'}, {6, 6, 'a'}, {6, 14, 'b'}, {6, 15, 'b'},
                  {6, 10, 'a'}, {7, 7, 'b'}, {7, 14, 'b'}, {7, 14, 'a'}, {7, 15, 'b'}, {7, 15, 'a'}, {7, 16, 'b'}, {8, 16, 'b'},
                  {9, 16, 'b'}, {10, 14, 'b'}, {10, 15, 'b'}, {11, 16, 'b'}, {12, 16, 'b'}, {13, 16, 'b'}})
        cells[k] = Aki(0, 0, 0);
    for (Key k : {Key{1, 11, 'b'}, {1, 12, 'b'}})
        cells[k] = Aki(0, 0, 1);
    for (Key k : {Key{2, 14, 'b'}, {2, 14, 'a'}, {2, 15, 'b'}, {2, 15, 'a'}, {3, 14, 'b'}, {3, 14, 'a'}, {3, 15, 'b'},
                  {3, 15, 'a'}, {8, 14, 'b'}, {8, 15, 'b'}, {9, 14, 'a'}, {9, 15, 'a'}, {11, 14, 'b'}, {11, 14, 'a'},
                  {11, 15, 'b'}, {11, 15, 'a'}, {12, 14, 'b'}, {12, 14, 'a'}, {12, 15, 'b'}, {12, 15, 'a'}, {13, 14, 'b'}, {13, 15, 'b'}})
        cells[k] = Aki(0.125, 0.25, 0.5);
    for (Key k : {Key{13, 14, 'a'}, {13, 15, 'a'}})
        cells[k] = Aki(0, 0, 0.5);
    // 46 zero cells, then 2, 22 and 2, make 72. A key listed twice would collapse in the map and
    // show up as a smaller count.
    ASSERT_EQ(cells.size(), 72u);
    // ... in the order they are appended.
    const Key order[72] = {
        {0, 0, 'b'}, {0, 1, 'b'}, {0, 4, 'b'}, {0, 5, 'b'}, {0, 6, 'b'}, {0, 10, 'b'}, {0, 16, 'b'}, {0, 17, 'b'},
        {1, 1, 'a'}, {1, 4, 'a'}, {1, 5, 'a'}, {1, 6, 'a'}, {1, 10, 'a'}, {1, 11, 'b'}, {1, 12, 'b'}, {2, 0, 'b'},
        {2, 3, 'b'}, {2, 10, 'b'}, {2, 14, 'b'}, {2, 14, 'a'}, {2, 15, 'b'}, {2, 15, 'a'}, {2, 16, 'b'}, {2, 17, 'b'},
        {3, 14, 'b'}, {3, 14, 'a'}, {3, 15, 'b'}, {3, 15, 'a'}, {4, 16, 'b'}, {4, 17, 'b'}, {5, 1, 'a'}, {5, 4, 'a'},
        {5, 5, 'a'}, {5, 6, 'a'}, {5, 14, 'b'}, {5, 15, 'b'}, {6, 1, 'a'}, {6, 4, 'a'}, {6, 5, 'a'}, {6, 6, 'a'},
        {6, 14, 'b'}, {6, 15, 'b'}, {6, 10, 'a'}, {7, 7, 'b'}, {7, 14, 'b'}, {7, 14, 'a'}, {7, 15, 'b'}, {7, 15, 'a'},
        {7, 16, 'b'}, {8, 14, 'b'}, {8, 15, 'b'}, {8, 16, 'b'}, {9, 14, 'a'}, {9, 15, 'a'}, {9, 16, 'b'}, {10, 14, 'b'},
        {10, 15, 'b'}, {11, 14, 'b'}, {11, 14, 'a'}, {11, 15, 'b'}, {11, 15, 'a'}, {11, 16, 'b'}, {12, 14, 'b'}, {12, 14, 'a'},
        {12, 15, 'b'}, {12, 15, 'a'}, {12, 16, 'b'}, {13, 14, 'b'}, {13, 14, 'a'}, {13, 15, 'b'}, {13, 15, 'a'}, {13, 16, 'b'},
    };
    ASSERT_EQ(table->CountOverrides(), 72);
    // The position is checked as well as the cell, because the stored bytes depend on the order.
    // cells.at throws for a key in order that no group listed.
    for (int32_t i = 0; i < 72; ++i) {
        SCOPED_TRACE(i);
        MojikumiOverride o;
        ASSERT_TRUE(table->GetOverride(i, o));
        const Key k{o.first, o.second, o.side == 0 ? 'b' : 'a'};
        EXPECT_EQ(k, order[i]);
        EXPECT_EQ(o.aki, cells.at(order[i]));
    }
}

TEST_F(MojikumiTables, LookupsAndUpdatesGoThroughTheClassMap)
{
    auto table = Make(kBasicMojikumiTableBoss);
    // Filled with nines, so that a lookup that leaves out alone cannot pass.
    MojikumiAki out = Aki(9, 9, 9, 9, 9);
    EXPECT_TRUE(table->GetAkiBefore(1, 1, out));
    EXPECT_EQ(out, Aki(0, 0, 0)) << "the override (0,0,b) replaces the base (0, 0.5, 0.5)";
    EXPECT_TRUE(table->GetAkiBefore(2, 12, out)); // indices (1, 12)
    EXPECT_EQ(out, Aki(0, 0, 1));
    // Indices (0, 2) have no override, so the base row of class 1 shows through with its priority
    // 3.
    EXPECT_TRUE(table->GetAkiBefore(1, 3, out));
    EXPECT_EQ(out, Aki(0, 0.5, 0.5, 3));
    out = Aki(9, 9, 9, 9, 9);
    // Class 13 and class 0 have no stored index: the lookup fails and clears out, so the nines are
    // gone. One such class is enough, as the next call shows.
    EXPECT_FALSE(table->GetAkiAfter(13, 0, out));
    EXPECT_EQ(out, MojikumiAki());
    EXPECT_FALSE(table->GetAkiAfter(0, 1, out));
    // 12 x 0.5 = 6 in optimum and maximum; the priority is not scaled.
    EXPECT_EQ(table->GetAkiBeforeScaled(1, 3, 12, out), Aki(0, 6, 6, 3));

    // Set, reset to the base, set: one override for the cell.
    auto user = Make(kMojikumiTableBoss);
    // Null gives 19 zero base pairs, which makes (0, 0, 0) the base value in the steps below.
    user->InitFrom(nullptr);
    EXPECT_EQ(user->CountBaseEntries(), 19);
    EXPECT_EQ(user->CountOverrides(), 0);
    user->SetAkiAfter(2, 5, Aki(0, 0.5, 0.5));
    user->SetAkiAfter(2, 5, Aki(0, 0, 0));
    EXPECT_EQ(user->CountOverrides(), 0);
    user->SetAkiAfter(2, 5, Aki(0, 0.25, 0.5));
    user->SetAkiAfter(2, 5, Aki(0, 0.5, 0.5));
    EXPECT_EQ(user->CountOverrides(), 1);
    // Class 13 has no index and the update is dropped, so the count stays at 1.
    user->SetAkiAfter(13, 5, Aki(1, 1, 1));
    EXPECT_EQ(user->CountOverrides(), 1);
    user->GetAkiAfter(2, 5, out);
    EXPECT_EQ(out, Aki(0, 0.5, 0.5));

    // A copy takes base and overrides.
    auto copy = Make(kMojikumiTableBoss);
    copy->InitFrom(table);
    EXPECT_EQ(copy->CountOverrides(), 72);
    EXPECT_TRUE(copy->IsUserDefined());
}

TEST_F(MojikumiTables, PresetsWriteTheirCells)
{
    struct Case {
        int32_t indent, f;
        int16_t noIndentAdd;
        MojikumiAki want;
    };
    // f is the mode for class 1 before 23. Mode 4 gives 0.5, plus the indent of 1 unless
    // noIndentAdd is set: 1.5, then 0.5. Mode 1 with indent 0 gives zeros, and mode 0 skips the
    // step, which leaves the indent of 1.
    const Case cases[] = {
        {1, 4, 0, Aki(1.5, 1.5, 1.5)},
        {1, 4, 1, Aki(0.5, 0.5, 0.5)},
        {0, 1, 0, Aki(0, 0, 0)},
        {1, 0, 0, Aki(1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f * 10 + c.noIndentAdd);
        // A preset changes the table's stored cells, so each case starts from a fresh basic table.
        auto table = Make(kBasicMojikumiTableBoss);
        table->ApplyPreset(6, 4, 5, 2, 1, c.f, c.indent, c.noIndentAdd);
        MojikumiAki out;
        EXPECT_TRUE(table->GetAkiBefore(1, 23, out));
        EXPECT_EQ(out, c.want);
        EXPECT_TRUE(table->GetAkiBefore(2, 23, out));
        EXPECT_EQ(out, Aki(c.indent, c.indent, c.indent));
        EXPECT_TRUE(table->GetAkiAfter(21, 22, out));
        EXPECT_EQ(out, Aki(0, 0.5, 0.5, 0, 1)) << "mode 6 sets the flag";
        EXPECT_TRUE(table->GetAkiAfter(6, 22, out));
        EXPECT_EQ(out, Aki(0.5, 0.5, 0.5));
        EXPECT_TRUE(table->GetAkiAfter(5, 22, out));
        EXPECT_EQ(out, Aki(0, 0, 0.25)) << "the middle dot's unit is a quarter";
    }
}

TEST_F(MojikumiTables, CharClassesByDirectionAndGlyph)
{
    // Not filled with InitFrom: the class of a character does not depend on the table's cells.
    auto table = Make(kMojikumiTableBoss);
    struct Case {
        uint16_t ch;
        int16_t horizontal, vertical;
    };
    // The pairs that differ show the two ways direction counts: brackets such as 0xFE35 are 12 or
    // 1 by their own list, while 0x0041, class 18, and 0x0035, class 25, are turned into 12 at the
    // end. 0x0001 is in no list and gets 0 from the last branch; 0x0410 falls between the western
    // ranges and gets 12.
    const Case cases[] = {
        {0x0007, 0, 0},     {0x00AD, 0, 0},    {0x0001, 0, 0},     {0x3008, 1, 1},     {0xFE35, 12, 1},
        {0x3015, 2, 2},     {0xFE44, 12, 2},   {0x30FC, 3, 3},     {0xFF5E, 3, 3},     {0xFF01, 4, 4},
        {0x30FB, 5, 5},     {0xFF1A, 5, 12},   {0x3002, 6, 6},     {0x2014, 7, 7},     {0x2015, 7, 7},
        {0x22EF, 7, 7},     {0xFE30, 12, 7},   {0xFFE5, 8, 8},     {0x2103, 9, 9},     {0x3000, 10, 10},
        {0x3042, 11, 11},   {0x309B, 11, 11},  {0x6F22, 12, 12},   {0x30A2, 12, 12},   {0x260E, 12, 12},
        {0x0410, 12, 12},   {0x0020, 17, 17},  {0x0041, 18, 12},   {0x002C, 18, 12},   {0x201A, 18, 12},
        {0xFFFD, 18, 12},   {0x3001, 21, 21},  {0xFF0C, 21, 21},   {0x000A, 22, 22},   {0xFF10, 24, 24},
        {0x0035, 25, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ch);
        EXPECT_EQ(table->GetCharClass(c.ch, kFalse, nullptr, -1), c.horizontal);
        EXPECT_EQ(table->GetCharClass(c.ch, kTrue, nullptr, -1), c.vertical);
    }
    // Glyph IDs of full-width punctuation in vertical text are class 12.
    EXPECT_EQ(table->GetCharClass(0x3001, kTrue, nullptr, 636), 12);
    // The glyph counts in vertical text only: the same 636 leaves 0x3001 at 21 here. 700 lies past
    // the last range, 670 to 691, and changes nothing either.
    EXPECT_EQ(table->GetCharClass(0x3001, kFalse, nullptr, 636), 21);
    EXPECT_EQ(table->GetCharClass(0x3001, kTrue, nullptr, 700), 21);
    // The caller's test moves class 12 to 3.
    struct Small final : MojikumiCharTest {
        // Says yes to a single character of class 12. 0x3042 stays 11, since the test is asked
        // just for class 12.
        bool16 operator()(uint16_t ch) const override { return ch == 0x6F22 ? kTrue : kFalse; }
    } small;
    EXPECT_EQ(table->GetCharClass(0x6F22, kFalse, &small, -1), 3);
    EXPECT_EQ(table->GetCharClass(0x3042, kFalse, &small, -1), 11);
}

TEST_F(MojikumiTables, StoredFormReadsBackAndRefusesBadCounts)
{
    auto table = Make(kBasicMojikumiTableBoss);
    table->SetTsumeTable(UID(7));
    table->SetClassSet(UID(9));
    const Bytes stored = Write(table, kBasicMojikumiTableImpl);
    // 12 bytes of counts, 19 x 2 x 28 = 1064 of base cells, 72 x 34 = 2448 of overrides and 8 for
    // the two links.
    EXPECT_EQ(stored.size(), 3532u);
    auto user = Make(kMojikumiTableBoss);
    user->InitFrom(nullptr);
    MojikumiAki cell;
    // This lookup fills the cache with zero cells before the read. Without it, the check after the
    // read could not tell a dropped cache from one not built yet.
    EXPECT_TRUE(user->GetAkiBefore(1, 3, cell));
    EXPECT_EQ(cell, MojikumiAki());
    ASSERT_TRUE(Read(user, kMojikumiTableImpl, stored));
    EXPECT_TRUE(user->GetAkiBefore(1, 3, cell));
    EXPECT_EQ(cell, Aki(0, 0.5, 0.5, 3)) << "lookups answer from what was read";
    EXPECT_EQ(user->CountOverrides(), 72);
    EXPECT_EQ(user->GetTsumeTable(), UID(7));
    EXPECT_EQ(user->GetClassSet(), UID(9));
    // A second write has to give the same bytes, which covers the counts, the order, the cells and
    // the links together, and shows that both classes share one form.
    EXPECT_EQ(Write(user, kMojikumiTableImpl), stored);

    // The first override starts after the counts and the 19 base pairs.
    const size_t override0 = 12 + 19 * 2 * 28;
    struct Field {
        const char* what;
        size_t at;
        int16_t value;
    };
    // The offsets are 12 + 1064 = 1076, then 1078, and 1076 + 32 = 1108 for the side, which
    // follows two indices and a 28-byte cell. The values lie just outside what the read accepts:
    // indices 0 to 18, sides 0 and 1.
    const Field fields[] = {
        {"first index 19", override0, 19},
        {"second index -1", override0 + 2, -1},
        {"side 2", override0 + 4 + 28, 2},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.what);
        Bytes bad = stored;
        std::memcpy(bad.data() + f.at, &f.value, 2);
        auto victim = Make(kMojikumiTableBoss);
        EXPECT_FALSE(Read(victim, kMojikumiTableImpl, bad));
        EXPECT_EQ(victim->CountOverrides(), 0);
    }

    // Offsets 4 and 8 hold the number of base pairs and of overrides. -1 is refused as negative;
    // 100000 would need 5600000 or 3400000 bytes, far more than the 3532 there are.
    for (size_t at : {size_t(4), size_t(8)}) {
        for (int32_t count : {-1, 100000}) {
            SCOPED_TRACE(at * 1000000 + size_t(count));
            Bytes bad = stored;
            std::memcpy(bad.data() + at, &count, 4);
            auto victim = Make(kMojikumiTableBoss);
            // Gives the table 19 pairs first, so the empty result below comes from the failed read
            // and not from a new table.
            victim->InitFrom(nullptr);
            EXPECT_FALSE(Read(victim, kMojikumiTableImpl, bad));
            EXPECT_EQ(victim->CountOverrides(), 0);
            int16_t index = 0;
            MojikumiAki pair[2];
            EXPECT_FALSE(victim->GetBaseEntry(0, index, pair));
            // The same bytes on the basic table end in its built lists, because its ResetContents
            // runs Build.
            auto basic = Make(kBasicMojikumiTableBoss);
            EXPECT_FALSE(Read(basic, kBasicMojikumiTableImpl, bad));
            EXPECT_EQ(basic->CountOverrides(), 72) << "a built-in keeps its contents";
        }
    }
}

} // namespace
} // namespace orientyl::test
