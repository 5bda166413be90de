// The paged record store over a started host: records inserted and removed
// across pages, positioning by unit, merging after edits, the pages saved
// and read back, a change set putting the pages back; and the host's stream
// utility: copy streams copying what they refer to into another database,
// reading streams over memory.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/DatabasePart.h"
#include "Platform/Host/Database/TestItems.h"
#include "Platform/Host/Database/TestPagedList.h"
#include "Platform/Public/CopyStream.h"
#include "Platform/Public/VOS.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace hosttest;
using host::DataBase;

// What the list should hold: {length, value} per record.
using Runs = std::vector<std::pair<int32_t, int32_t>>;

class PagedListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterItems(m_host.Model());
        ASSERT_EQ(m_host.RegisterHostPart(host::RegisterDatabasePart), "");
        ASSERT_EQ(m_host.RegisterHostPart(RegisterListOwner), "");
        ASSERT_EQ(m_host.StartUp(), "");
        m_db = std::make_unique<DataBase>(m_host.Model(), ClassID(0xfe72));
        m_owner = m_db->NewUID(kOwnerBoss);
    }
    void TearDown() override
    {
        m_list = InterfacePtr<IVOSList>();
        m_db.reset();
    }
    IVOSList* List()
    {
        if (!m_list)
            m_list = InterfacePtr<IVOSList>(m_db.get(), m_owner, IVOSList::kDefaultIID);
        return m_list.get();
    }
    void Append(int32_t length, int32_t value)
    {
        VOS_Cursor cursor(List());
        cursor.Position(List()->GetLength());
        cursor.InsertBefore(new RunRecord(length, value));
        m_expected.emplace_back(length, value);
    }
    // Every record walked and every unit positioned agree with m_expected.
    void ExpectList(const char* when)
    {
        SCOPED_TRACE(when);
        Runs walked;
        VOS_SimpleCursor cursor(List());
        for (bool16 ok = cursor.Position(0); ok && !cursor.IsAtEnd(); ok = cursor.Next()) {
            auto* r = static_cast<RunRecord*>(cursor.GetObject());
            walked.emplace_back(r->GetLength(), r->Value());
        }
        ASSERT_EQ(walked, m_expected);
        int32_t unit = 0;
        for (const auto& [length, value] : m_expected)
            for (int32_t k = 0; k < length; ++k, ++unit) {
                ASSERT_TRUE(cursor.Position(unit)) << unit;
                EXPECT_EQ(static_cast<RunRecord*>(cursor.GetObject())->Value(), value) << unit;
                EXPECT_EQ(cursor.GetOffset(), k) << unit;
            }
        EXPECT_EQ(List()->GetLength(), unit);
        EXPECT_EQ(List()->CountObjects(), int32_t(m_expected.size()));
        EXPECT_TRUE(cursor.Position(unit)) << "the list's length is its end";
        EXPECT_TRUE(cursor.IsAtEnd());
        EXPECT_FALSE(cursor.Position(unit + 1));
        EXPECT_TRUE(cursor.IsAtEnd());
    }
    int32_t Pages()
    {
        UIDList pages(m_db.get());
        List()->CollectPageUIDs(pages);
        return pages.Length();
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    std::unique_ptr<DataBase> m_db;
    UID m_owner;
    InterfacePtr<IVOSList> m_list;
    Runs m_expected;
};

TEST_F(PagedListTest, RecordsSpreadOverPagesAndAreFoundByUnit)
{
    ExpectList("empty");
    for (int32_t i = 0; i < 100; ++i)
        Append(i % 3 + 1, i);
    ExpectList("appended");
    const int32_t full = Pages();
    EXPECT_GE(full, 5) << "a root and leaves of at most 32 records";

    // Remove 40 records from the 20th on: leaves empty out and go.
    {
        VOS_Cursor cursor(List());
        int32_t unit = 0;
        for (int32_t i = 0; i < 20; ++i)
            unit += m_expected[size_t(i)].first;
        ASSERT_TRUE(cursor.Position(unit));
        cursor.RemoveObjects(40);
        m_expected.erase(m_expected.begin() + 20, m_expected.begin() + 60);
        EXPECT_EQ(static_cast<RunRecord*>(cursor.GetObject())->Value(), 60) << "the cursor names the one after";
        cursor.InsertBefore(new RunRecord(5, -1));
        m_expected.insert(m_expected.begin() + 20, {5, -1});
    }
    ExpectList("removed and inserted");
    const int32_t pages = Pages();
    EXPECT_LT(pages, full);
    EXPECT_EQ(m_db->UIDsOfClass(kVOSPageBoss).size(), size_t(pages)) << "dropped pages leave the database";
}

TEST_F(PagedListTest, NeighboursOfAChangedRecordMergeBeforeTheNextPositioning)
{
    for (int32_t i = 0; i < 40; ++i)
        Append(2, i);
    VOS_SimpleCursor cursor(List());
    ASSERT_TRUE(cursor.Position(10)); // the record of value 5
    static_cast<RunRecord*>(cursor.GetObject())->SetValue(6);
    ASSERT_TRUE(cursor.Position(30)); // 31 and 32 lie in separate leaves
    static_cast<RunRecord*>(cursor.GetObject())->SetValue(16);
    m_expected[5] = {4, 6};
    m_expected.erase(m_expected.begin() + 6);
    m_expected[14] = {4, 16};
    m_expected.erase(m_expected.begin() + 15);
    ExpectList("merged");
}

TEST_F(PagedListTest, PagesAreSavedReadBackAndPutBackByAChangeSet)
{
    for (int32_t i = 0; i < 70; ++i)
        Append(1 + i % 2, i);
    const std::string path = m_folder.Path() + "/list.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    m_list = InterfacePtr<IVOSList>();
    std::string error;
    m_db = DataBase::Open(m_host.Model(), SysFile(path), nullptr, &error);
    ASSERT_TRUE(m_db) << error;
    ExpectList("reopened");

    const Runs before = m_expected;
    m_db->BeginChanges("edit");
    {
        VOS_Cursor cursor(List());
        ASSERT_TRUE(cursor.Position(3));
        cursor.RemoveObjects(30);
        cursor.InsertAfter(new RunRecord(9, 99));
    }
    host::ChangeSet changes = m_db->EndChanges();
    m_db->Apply(changes, true);
    m_expected = before;
    ExpectList("undone");
}

TEST_F(PagedListTest, ACopyStreamCopiesWhatItRefersToOnceCyclesIncluded)
{
    // a -> b -> a, c alone.
    auto item = [&](DataBase& db, UID uid) { return InterfacePtr<IItem>(&db, uid, IItem::kDefaultIID); };
    const UID a = m_db->NewUID(kItemBoss), b = m_db->NewUID(kItemBoss), c = m_db->NewUID(kItemBoss);
    item(*m_db, a)->SetValue(1);
    item(*m_db, a)->SetLink(b);
    item(*m_db, b)->SetValue(2);
    item(*m_db, b)->SetText(WideString(ZelString("second")));
    item(*m_db, b)->SetLink(a);
    item(*m_db, c)->SetValue(3);
    DataBase target(m_host.Model(), ClassID(0xfe72));
    const int32_t objects = target.CountUIDs();

    InterfacePtr<ICopyStream> stream(StreamUtil::CreateCopyStream(m_db.get(), &target));
    ASSERT_TRUE(stream);
    UID refs[4] = {a, c, b, kInvalidUID};
    for (UID& r : refs)
        stream->XferReference(r);
    stream->SwitchToTarget();
    stream->Open(StreamDirection::kReading);
    UID copies[4];
    for (UID& r : copies)
        stream->XferReference(r);
    ASSERT_NE(copies[0], kInvalidUID);
    EXPECT_EQ(target.CountUIDs(), objects + 3) << "each object once";
    EXPECT_EQ(copies[3], kInvalidUID);
    EXPECT_EQ(item(target, copies[0])->Value(), 1);
    EXPECT_EQ(item(target, copies[0])->Link(), copies[2]) << "a's link is b's copy";
    EXPECT_EQ(item(target, copies[2])->Link(), copies[0]) << "and back: the cycle closes on the copies";
    EXPECT_EQ(item(target, copies[2])->Text(), WideString(ZelString("second")));
    EXPECT_EQ(item(target, copies[1])->Value(), 3);
    EXPECT_EQ(item(*m_db, a)->Link(), b) << "the source is untouched";
    EXPECT_FALSE(InterfacePtr<ICopyStream>(StreamUtil::CreateCopyStream(m_db.get(), nullptr)));
}

TEST_F(PagedListTest, TheSameUtilityReadsBorrowedMemory)
{
    const uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56};
    InterfacePtr<IZelStream> s(StreamUtil::CreatePointerStreamRead(bytes, sizeof bytes));
    ASSERT_TRUE(s);
    int16_t first = 0;
    s->XferInt16(first);
    EXPECT_EQ(first, 0x1234);
    EXPECT_EQ(s->Size(), 4);
    EXPECT_TRUE(InterfacePtr<IZelStream>(StreamUtil::CreatePointerStreamRead(nullptr, 0))) << "an empty block";
    EXPECT_FALSE(InterfacePtr<IZelStream>(StreamUtil::CreatePointerStreamRead(nullptr, 4)));
}

// A list saved, reopened and then given damaged page bytes (as a damaged file
// would hold them) fails whole on its first use: it reads as empty, and an
// insertion (anywhere) changes nothing and crashes nothing.
TEST_F(PagedListTest, AListWithAPageThatCannotBeReadFailsWholeAndTakesNoEdit)
{
    using Bytes = std::vector<uint8_t>;
    auto get32 = [](const Bytes& b, size_t at) {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= uint32_t(b[at + size_t(k)]) << (8 * k);
        return int32_t(v);
    };
    // A directory: kind, list, record class, count, then (page, units,
    // records) per leaf.
    constexpr size_t kEntries = 16, kEntry = 12;
    struct Case {
        const char* name;
        bool directory; // which page the damage is done to: the root, else the first leaf
        void (*damage)(Bytes& page, UID item, const Bytes& root);
    };
    static const Case cases[] = {
        {"a leaf cut short", false, [](Bytes& b, UID, const Bytes&) { b.resize(b.size() / 2); }},
        {"a leaf that holds a directory", false, [](Bytes& b, UID, const Bytes& root) { b = root; }},
        {"a leaf listed twice", true,
         [](Bytes& b, UID, const Bytes&) {
             const Bytes first(b.begin() + kEntries, b.begin() + kEntries + kEntry);
             b.insert(b.end(), first.begin(), first.end());
             b[12] = uint8_t(b[12] + 1);
         }},
        {"a leaf whose counts disagree with the directory", true, [](Bytes& b, UID, const Bytes&) { ++b[kEntries + 4]; }},
        {"a leaf that names another object", true,
         [](Bytes& b, UID item, const Bytes&) {
             for (int k = 0; k < 4; ++k)
                 b[kEntries + size_t(k)] = uint8_t(item.Get() >> (8 * k));
         }},
        {"the root a leaf", true, [](Bytes& b, UID, const Bytes&) { b[0] = 1; }},
    };
    const UID item = m_db->NewUID(kItemBoss);
    for (int32_t i = 0; i < 70; ++i)
        Append(1 + i % 2, i);
    UIDList pages(m_db.get());
    List()->CollectPageUIDs(pages);
    ASSERT_GE(pages.Length(), 3);
    const std::string path = m_folder.Path() + "/list.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_list = InterfacePtr<IVOSList>();
        std::string error;
        m_db = DataBase::Open(m_host.Model(), SysFile(path), nullptr, &error);
        ASSERT_TRUE(m_db) << error;
        Bytes root, leaf;
        ASSERT_TRUE(m_db->StoredSection(pages[0], host::kVOSPageImpl, root));
        ASSERT_TRUE(m_db->StoredSection(pages[1], host::kVOSPageImpl, leaf));
        ASSERT_EQ(root.size(), kEntries + kEntry * size_t(get32(root, 12))) << "the directory's form";
        Bytes damaged = c.directory ? root : leaf;
        c.damage(damaged, item, root);
        host::ChangeSet set;
        host::StoredChange change(host::StoredChange::kSection, c.directory ? pages[0] : pages[1], kVOSPageBoss,
                                  host::kVOSPageImpl);
        change.hadBefore = change.hasAfter = true;
        change.after = damaged;
        set.changes.push_back(std::move(change));
        m_db->Apply(set, false);
        const auto image = m_db->StoredImage();

        EXPECT_EQ(List()->GetLength(), 0);
        EXPECT_EQ(List()->CountObjects(), 0);
        VOS_Cursor cursor(List());
        EXPECT_FALSE(cursor.Position(3));
        EXPECT_TRUE(cursor.IsAtEnd());
        cursor.InsertBefore(new RunRecord(4, 7)); // at the end
        EXPECT_FALSE(cursor.Position(0)) << "a list that cannot be read has no end either";
        cursor.InsertAfter(new RunRecord(4, 8));
        cursor.RemoveObjects(1);
        EXPECT_EQ(List()->GetLength(), 0) << "no edit took";
        UIDList none(m_db.get());
        List()->CollectPageUIDs(none);
        EXPECT_EQ(none.Length(), 0);
        m_db->WriteBackAll();
        EXPECT_EQ(m_db->StoredImage(), image) << "nothing stored changed";
    }
}

} // namespace
