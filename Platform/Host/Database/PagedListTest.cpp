// The paged record store over a started host: records inserted and removed
// across pages, positioning by unit, merging after edits, the pages saved
// and read back, a change set putting the pages back; and the host's stream
// utility: copy streams copying what they refer to into another database,
// reading streams over memory.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/DatabasePart.h"
#include "Platform/Host/Database/MemoryStream.h"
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

// The lists of the fixture of longer directories: records {i % 3 + 1, i}.
constexpr int32_t kPlainRecords = 2400;
constexpr int32_t kChunkedRecords = 8400;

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

TEST_F(PagedListTest, ALeafMadeByAStepIsTheDatabasesOwnAgainAfterItsUndoAndRedo)
{
    for (int32_t i = 0; i < 20; ++i)
        Append(1, i);
    m_db->WriteBackAll();
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "the list held throughout" : "the list let go between steps");
        m_db->BeginChanges("grow");
        for (int32_t i = 0; i < 40; ++i) // splits the leaf: new leaves
            Append(1, 100 + i);
        host::ChangeSet grow = m_db->EndChanges();
        const Runs grown = m_expected;
        if (!held)
            m_list = InterfacePtr<IVOSList>();
        m_db->Apply(grow, true);
        m_expected.resize(m_expected.size() - 40);
        ExpectList("undone");
        if (!held)
            m_list = InterfacePtr<IVOSList>();
        m_db->Apply(grow, false);
        m_expected = grown;
        ExpectList("redone");
        // An edit in the last leaf (one the step made) reaches the database.
        m_db->BeginChanges("edit");
        {
            VOS_SimpleCursor cursor(List());
            ASSERT_TRUE(cursor.Position(List()->GetLength() - 1));
            static_cast<RunRecord*>(cursor.GetObject())->SetValue(-5);
        }
        m_expected.back().second = -5;
        EXPECT_FALSE(m_db->EndChanges().Empty()) << "the change is the database's";
        const std::string path = m_folder.Path() + "/grown.doc";
        ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
        m_list = InterfacePtr<IVOSList>();
        std::string error;
        m_db = DataBase::Open(m_host.Model(), SysFile(path), nullptr, &error);
        ASSERT_TRUE(m_db) << error;
        ExpectList("saved and reopened");
    }
}

// Pages a step made go with its undo and come back with its redo while the
// list object lives on: it must not keep using the pages it had (cut from
// the database), nor take them for the new pages of a later step that get
// the same UIDs. What it shows is what is stored, read afresh.
TEST_F(PagedListTest, PagesAStepMadeFollowItsUndoAndRedo)
{
    for (int32_t i = 0; i < 40; ++i)
        Append(1, i);
    m_db->WriteBackAll();
    const Runs before = m_expected;
    auto step = [&](int32_t value) {
        m_db->BeginChanges("append");
        for (int32_t i = 0; i < 70; ++i)
            Append(1, value + i);
        return m_db->EndChanges();
    };
    auto storedAgree = [&](const char* when) {
        ExpectList(when);
        m_list = InterfacePtr<IVOSList>(); // read afresh from the records
        m_db->WriteBackAll();
        ExpectList(when);
    };
    const host::ChangeSet first = step(1000);
    const Runs after = m_expected;
    m_db->Apply(first, true);
    m_expected = before;
    storedAgree("undone");
    List();
    m_db->Apply(first, false);
    m_expected = after;
    ExpectList("redone");
    {
        VOS_Cursor cursor(List()); // an edit on a page the redo brought back is kept
        ASSERT_TRUE(cursor.Position(100));
        cursor.InsertBefore(new RunRecord(1, -5));
        m_expected.insert(m_expected.begin() + 100, {1, -5});
    }
    storedAgree("edited after the redo");

    m_db->Apply(first, true); // undone again (the edit after it had no step)
    m_expected = before;
    ExpectList("undone again");
    const host::ChangeSet second = step(2000); // new pages under the UIDs the first one's had
    storedAgree("another step");
    EXPECT_FALSE(second.Empty());
}

// A long list keeps its directory in chunks: a step that changes one leaf
// writes back (and its undo reads again) that leaf, its chunk and the short
// root, not a directory of every leaf, and the chunks come back from the
// file and with every undo and redo.
TEST_F(PagedListTest, ALongListsStepCostsItsLeafNotItsDirectory)
{
    auto walked = [&] {
        Runs runs;
        VOS_SimpleCursor cursor(List());
        for (bool16 ok = cursor.Position(0); ok && !cursor.IsAtEnd(); ok = cursor.Next()) {
            auto* r = static_cast<RunRecord*>(cursor.GetObject());
            runs.emplace_back(r->GetLength(), r->Value());
        }
        return runs;
    };
    auto expectWalk = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(walked(), m_expected);
        EXPECT_EQ(List()->GetLength(), int32_t(m_expected.size()));
        EXPECT_EQ(List()->CountObjects(), int32_t(m_expected.size()));
    };
    struct Cost {
        size_t written = 0, reread = 0;
    };
    auto stepCost = [&](int32_t records) {
        SCOPED_TRACE(records);
        m_list = InterfacePtr<IVOSList>();
        m_owner = m_db->NewUID(kOwnerBoss);
        m_expected.clear();
        {
            VOS_Cursor cursor(List());
            cursor.Position(0);
            for (int32_t i = 0; i < records; ++i) {
                i == 0 ? cursor.InsertBefore(new RunRecord(1, i)) : cursor.InsertAfter(new RunRecord(1, i));
                m_expected.emplace_back(1, i);
            }
        }
        m_db->WriteBackAll();
        expectWalk("made");
        const Runs before = m_expected;
        const auto stored = m_db->StoredImage();
        m_db->BeginChanges("insert");
        m_db->ResetCounts();
        {
            VOS_Cursor cursor(List());
            EXPECT_TRUE(cursor.Position(records / 2));
            cursor.InsertBefore(new RunRecord(1, -1));
        }
        const host::ChangeSet changes = m_db->EndChanges();
        Cost cost;
        cost.written = m_db->Counts().bytesWritten;
        m_expected.insert(m_expected.begin() + records / 2, {1, -1});
        const Runs after = m_expected;
        m_db->Apply(changes, true);
        cost.reread = m_db->Counts().bytesReread;
        m_expected = before;
        expectWalk("undone");
        m_db->WriteBackAll();
        EXPECT_TRUE(m_db->StoredImage() == stored) << "the undo gives back the same bytes";
        m_db->Apply(changes, false);
        m_expected = after;
        expectWalk("redone");
        return cost;
    };
    const Cost small = stepCost(10000), large = stepCost(50000);
    EXPECT_GT(small.reread, 0u);
    EXPECT_LT(large.written, small.written * 3 / 2);
    EXPECT_LT(large.reread, small.reread * 3 / 2);

    const std::string path = m_folder.Path() + "/long.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    m_list = InterfacePtr<IVOSList>();
    std::string error;
    m_db = DataBase::Open(m_host.Model(), SysFile(path), nullptr, &error);
    ASSERT_TRUE(m_db) << error;
    expectWalk("reopened");
    {
        VOS_Cursor cursor(List()); // records removed until leaves and chunks empty out
        ASSERT_TRUE(cursor.Position(0));
        cursor.RemoveObjects(40000);
        m_expected.erase(m_expected.begin(), m_expected.begin() + 40000);
    }
    expectWalk("removed");
    const int32_t pages = Pages();
    m_list = InterfacePtr<IVOSList>();
    m_db->WriteBackAll();
    expectWalk("removed, read again");
    EXPECT_EQ(Pages(), pages);

    // A step that makes a list long enough for chunks, undone and redone.
    m_list = InterfacePtr<IVOSList>();
    m_owner = m_db->NewUID(kOwnerBoss);
    m_expected.clear();
    for (int32_t i = 0; i < 300; ++i)
        Append(1, i);
    m_db->WriteBackAll();
    const Runs plain = m_expected;
    const auto stored = m_db->StoredImage();
    m_db->BeginChanges("grow");
    {
        VOS_Cursor cursor(List());
        cursor.Position(List()->GetLength());
        for (int32_t i = 0; i < 12000; ++i) {
            cursor.InsertAfter(new RunRecord(1, 1000 + i));
            m_expected.emplace_back(1, 1000 + i);
        }
    }
    const host::ChangeSet grown = m_db->EndChanges();
    const Runs chunked = m_expected;
    m_db->Apply(grown, true);
    m_expected = plain;
    expectWalk("growth undone");
    m_db->WriteBackAll();
    EXPECT_TRUE(m_db->StoredImage() == stored);
    m_db->Apply(grown, false);
    m_expected = chunked;
    expectWalk("growth redone");
    m_list = InterfacePtr<IVOSList>();
    m_db->WriteBackAll();
    expectWalk("growth redone, read again");

    // A step that fills one chunk past its bound (it splits), on a list
    // whose gathered leaves are current, undone and redone.
    m_db->WriteBackAll();
    const Runs unsplit = m_expected;
    const auto unsplitStored = m_db->StoredImage();
    m_db->BeginChanges("fill");
    {
        VOS_Cursor cursor(List());
        ASSERT_TRUE(cursor.Position(5000));
        for (int32_t i = 0; i < 12000; ++i) {
            cursor.InsertAfter(new RunRecord(1, -2 - i));
            m_expected.insert(m_expected.begin() + 5001 + i, {1, -2 - i});
        }
    }
    const host::ChangeSet filled = m_db->EndChanges();
    const Runs split = m_expected;
    m_db->Apply(filled, true);
    m_expected = unsplit;
    expectWalk("split undone");
    m_db->WriteBackAll();
    EXPECT_TRUE(m_db->StoredImage() == unsplitStored);
    m_db->Apply(filled, false);
    m_expected = split;
    expectWalk("split redone");
    m_list = InterfacePtr<IVOSList>();
    expectWalk("split redone, read again");
}

// Lists saved while directories were kept plain up to 512 leaves and cut
// into chunks of 256 (testdata/paged-lists/long-directories.doc, written
// by that code): a plain directory of about 300 leaves and one in chunks
// of 256. They read as saved; a step on each (the plain one is cut into
// chunks by it, the chunked one splits the chunk it touches) is undone to
// the stored bytes and redone; saved and opened again, they hold the same.
TEST_F(PagedListTest, ListsSavedWithLongerDirectoriesReadAndEditAsTheyWere)
{
    std::string error;
    m_list = InterfacePtr<IVOSList>();
    m_db = DataBase::Open(m_host.Model(), SysFile(std::string(HOST_DATABASE_TESTDATA) + "/paged-lists/long-directories.doc"),
                          nullptr, &error);
    ASSERT_TRUE(m_db) << error;
    // The owners of the two long lists (beside them, one whose list was
    // never made).
    const std::vector<UID> owners{UID(3), UID(154)};
    for (UID owner : owners)
        ASSERT_EQ(m_db->GetClass(owner), kOwnerBoss);
    const int32_t lengths[] = {kPlainRecords, kChunkedRecords};
    auto expected = [](int32_t records) {
        Runs runs;
        for (int32_t i = 0; i < records; ++i)
            runs.emplace_back(i % 3 + 1, i);
        return runs;
    };
    auto walkAll = [&](const char* when, const std::vector<Runs>& runs) {
        for (size_t k = 0; k < owners.size(); ++k) {
            SCOPED_TRACE(std::string(when) + ", list " + std::to_string(k));
            m_owner = owners[k];
            m_list = InterfacePtr<IVOSList>();
            m_expected = runs[k];
            ExpectList(when);
        }
        m_list = InterfacePtr<IVOSList>();
    };
    // The directory chunks stored now: pages whose first field is a chunk's kind.
    auto chunks = [&] {
        int32_t n = 0;
        for (const auto& [uid, record] : m_db->StoredImage()) {
            std::vector<uint8_t> section;
            if (record.first != kVOSPageBoss || !m_db->StoredSection(UID(uid), host::kVOSPageImpl, section))
                continue;
            host::MemoryStream in{std::span<const uint8_t>(section)};
            int32_t kind = -1;
            in.XferInt32(kind);
            n += kind == 3;
        }
        return n;
    };
    std::vector<Runs> saved{expected(lengths[0]), expected(lengths[1])};
    walkAll("read", saved);
    EXPECT_EQ(m_db->Counts().bytesWritten, 0u) << "reading writes nothing";

    const auto stored = m_db->StoredImage();
    EXPECT_EQ(chunks(), 3) << "the long list's 524 leaves in chunks of 256, the other's 149 plain";
    std::vector<Runs> edited = saved;
    m_db->BeginChanges("insert");
    for (size_t k = 0; k < owners.size(); ++k) {
        m_owner = owners[k];
        m_list = InterfacePtr<IVOSList>();
        // 40 records after the middle one: leaves split, so the directory
        // takes new leaves.
        const int32_t middle = lengths[k] / 2;
        int32_t unit = 0;
        for (int32_t i = 0; i < middle; ++i)
            unit += saved[k][size_t(i)].first;
        VOS_Cursor cursor(List());
        ASSERT_TRUE(cursor.Position(unit));
        for (int32_t i = 0; i < 40; ++i) {
            cursor.InsertAfter(new RunRecord(2, -1 - i));
            edited[k].insert(edited[k].begin() + middle + 1 + i, {2, -1 - i});
        }
    }
    m_list = InterfacePtr<IVOSList>();
    const host::ChangeSet changes = m_db->EndChanges();
    m_db->Apply(changes, true);
    walkAll("undone", saved);
    m_db->WriteBackAll();
    EXPECT_TRUE(m_db->StoredImage() == stored) << "the undo gives back the stored bytes";
    m_db->Apply(changes, false);
    walkAll("redone", edited);
    m_db->WriteBackAll();
    const auto redone = m_db->StoredImage();
    EXPECT_GE(chunks(), 3 + 3 + 1) << "the plain directory cut into chunks of 64, the chunk touched split";

    const std::string path = m_folder.Path() + "/long-directories.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    m_list = InterfacePtr<IVOSList>();
    m_db = DataBase::Open(m_host.Model(), SysFile(path), nullptr, &error);
    ASSERT_TRUE(m_db) << error;
    EXPECT_TRUE(m_db->StoredImage() == redone);
    walkAll("reopened", edited);
}

// A chunk of the directory that is gone (a damaged file) leaves the list
// empty to every call, and an insertion into it is refused, not a crash.
TEST_F(PagedListTest, ALostDirectoryChunkLeavesTheListEmptyNotBroken)
{
    {
        VOS_Cursor cursor(List());
        cursor.Position(0);
        for (int32_t i = 0; i < 12000; ++i)
            i == 0 ? cursor.InsertBefore(new RunRecord(1, i)) : cursor.InsertAfter(new RunRecord(1, i));
    }
    UIDList pages(m_db.get());
    List()->CollectPageUIDs(pages);
    m_list = InterfacePtr<IVOSList>();
    m_db->WriteBackAll();
    ASSERT_GT(pages.Length(), 2);
    ASSERT_TRUE(m_db->DeleteUID(pages[1])); // the first chunk, after the root
    // The list as a file that lost the chunk gives it: read afresh.
    const std::string path = m_folder.Path() + "/lost-chunk.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    std::string error;
    m_db = DataBase::Open(m_host.Model(), SysFile(path), nullptr, &error);
    ASSERT_TRUE(m_db) << error;
    VOS_Cursor cursor(List());
    EXPECT_EQ(List()->GetLength(), 0);
    EXPECT_EQ(List()->CountObjects(), 0);
    EXPECT_FALSE(cursor.Position(0)) << "a list that cannot be read has no end either";
    EXPECT_TRUE(cursor.IsAtEnd());
    const int32_t before = m_db->CountUIDs();
    cursor.InsertBefore(new RunRecord(1, 7));
    EXPECT_EQ(List()->GetLength(), 0);
    EXPECT_EQ(m_db->CountUIDs(), before) << "no page is left behind";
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

    // Weak references read the copies made before them and copy nothing.
    const UID d = m_db->NewUID(kItemBoss);
    InterfacePtr<ICopyStream> weak(StreamUtil::CreateCopyStream(m_db.get(), &target));
    UID weakRefs[3] = {b, d, a};
    weak->XferWeakReference(weakRefs[0]);
    weak->XferWeakReference(weakRefs[1]);
    weak->XferReference(weakRefs[2]);
    weak->SwitchToTarget();
    weak->Open(StreamDirection::kReading);
    const int32_t made = target.CountUIDs();
    UID read[3];
    weak->XferWeakReference(read[0]);
    EXPECT_EQ(read[0], kInvalidUID) << "b has no copy in this stream yet";
    weak->XferWeakReference(read[1]);
    EXPECT_EQ(read[1], kInvalidUID);
    EXPECT_EQ(target.CountUIDs(), made);
    weak->XferReference(read[2]);
    EXPECT_EQ(target.CountUIDs(), made + 2) << "a and b, once more for this stream";
    weak->Open(StreamDirection::kReading);
    weak->XferWeakReference(read[0]);
    EXPECT_EQ(read[0], item(target, read[2])->Link()) << "read again: b's copy";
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
