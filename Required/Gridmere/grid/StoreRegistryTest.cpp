// The table's store registry, its row and column lists, the content stores
// the model asks, and the registry's data of the earlier format.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/IConversionProvider.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/grid/TableStoreRegistry.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <functional>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// The same number, 0xfe82, is also the implementation ID. It is written out in GetImplementationID
// and twice in RegisterTestStory, and those three have to agree for the class to be built from
// CTestStory.
constexpr ClassID kTestStoryBoss{0xfe82};

// A content store of the tests' own: it holds content in one area.
class CTestStory : public CZelImplementation<ITableStoryThread> {
public:
    explicit CTestStory(IZelUnknown* boss) : CZelImplementation(boss) {}
    void CellsAdded(const GridArea&, int32_t, UndoerRequest&) override {}
    void CellsRemoved(const GridArea&, UndoerRequest&) override {}
    void GetName(ZelString& out) override { out = ZelString("Test"); }
    // Reports the text cell class although the object itself is a kTestStoryBoss, so it can stand
    // in the registry as the table's text store.
    ClassID GetContentType() override { return kTextCellStoryThreadBoss; }
    ImplementationID GetImplementationID() override { return ImplementationID(0xfe82); }
    // Just records the UID, which lets the test see that the registry told the store its table.
    void SetTable(UID table) override { m_table = table; }
    bool16 AreaHasText(const GridArea& area) override { return !(area & m_text).IsEmpty(); }
    // Empties the text only when the area covers all of it; a partial overlap leaves it whole. No
    // undo record is made.
    void ClearText(const GridArea& area, UndoerRequest&) override
    {
        if (area.Contains(m_text))
            m_text = kZeroGridArea;
    }
    IGridmere* QueryGridmere() override { return nullptr; }
    void MergeCells(const GridArea&, UndoerRequest&) override {}
    // 7 is an arbitrary mark that the test looks for in the model's answer. It comes back only for
    // an x scale above 4, so it also shows that the scale arrived.
    int32_t ScaleText(const GridArea&, const double& x, const double&, int32_t) override { return x > 4 ? 7 : 0; }
    std::unique_ptr<CellContentBlock> CreateCopyBlock(const GridArea&) override { return nullptr; }
    std::unique_ptr<CellContentBlock> CreateCutBlock(const GridArea&, bool16) override { return nullptr; }
    void Visit(const GridArea&, CellContentBlock&) override {}

    UID m_table = kInvalidUID;
    // Areas exclude their bottom row and right column, so this is the single cell at row 1, column
    // 1.
    GridArea m_text{1, 1, 2, 2};
};

// Registers the implementation first, then the class that binds ITableStoryThread to it. The host
// fixture takes this function in its constructor, so the class is known before a test makes an
// object of it.
std::string RegisterTestStory(host::HostRegistrar& r)
{
    r.Implementation<CTestStory>(ImplementationID(0xfe82));
    return r.Class(kTestStoryBoss, kInvalidClass, {{ITableStoryThread::kDefaultIID.Get(), 0xfe82}});
}

class StoreRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure leaves SetUp before a document is made, and googletest then skips the
        // test body.
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
    }
    GridmereTestHost m_host{{RegisterTestStory}};
    IDataBase* m_db = nullptr;
};

// The steps build on one another: the counts, the listed cell store and the story added early on
// are what the model and the stored bytes are checked against later.
TEST_F(StoreRegistryTest, ListsItsStoresAndTellsThemTheirTable)
{
    const UID table = m_db->NewUID(kTableModelBoss);
    InterfacePtr<ITableStoreRegistry> registry(m_db, table, ITableStoreRegistry::kDefaultIID);
    EXPECT_EQ(registry->GetAttributeStoreCount(), 2) << "the row and column lists";
    EXPECT_EQ(registry->GetListenerCount(), 2);
    EXPECT_EQ(registry->GetContentStoreCount(), 0);
    InterfacePtr<ITableSubStore> rows(registry->QueryAttributeStore(0));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->GetImplementationID(), kRowAttributeListImpl);
    EXPECT_FALSE(InterfacePtr<ITableSubStore>(registry->QueryBuiltInStore(2))) << "no cell list yet";

    const UID cells = m_db->NewUID(kTableCellListBoss);
    registry->AddAttributeStore(cells);
    // Adding a listed store again changes nothing: the count goes from 2 to 3, not 4.
    registry->AddAttributeStore(cells);
    EXPECT_EQ(registry->GetAttributeStoreCount(), 3);
    registry->RemoveAttributeStore(m_db->NewUID(kGridIDAllocatorBoss));
    EXPECT_EQ(registry->GetAttributeStoreCount(), 3) << "an unlisted store";
    // Built-in index 2 was empty above and now finds the cell list, though it was added through
    // the general call.
    EXPECT_EQ(::GetUID(InterfacePtr<ITableSubStore>(registry->QueryBuiltInStore(2))), cells);

    const UID story = m_db->NewUID(kTestStoryBoss);
    // The reference lasts to the end of the test. m_table and m_text live in the object alone, so
    // one built anew for a later query would have an invalid table and its text back.
    InterfacePtr<ITableStoryThread> held(m_db, story, ITableStoryThread::kDefaultIID); // its state is not stored
    registry->AddContentStore(kTextCellStoryThreadBoss, story);
    InterfacePtr<ITableStoryThread> thread(registry->QueryContentStoreByClass(kTextCellStoryThreadBoss));
    ASSERT_TRUE(thread);
    // The cast holds because RegisterTestStory binds this interface of kTestStoryBoss to
    // CTestStory. Nothing here calls SetTable, so the value must have come from adding the store.
    EXPECT_EQ(static_cast<CTestStory*>(thread.get())->m_table, table);

    // The model asks its content stores.
    InterfacePtr<IGridmere> model(m_db, table, IGridmere::kDefaultIID);
    // The table was made by NewUID without a size. Giving it 4 by 4 cells puts the areas asked
    // about below inside the grid, except the one meant to pass its edge.
    GridAccess(UIDRef(m_db, table))->Reset(4, 4);
    // Rows 0 and 1 by columns 0 and 1 take in the text at (1, 1); the next area starts at (2, 2)
    // and misses it.
    EXPECT_TRUE(model->AreaHasContent({0, 0, 2, 2}));
    EXPECT_FALSE(model->AreaHasContent({2, 2, 4, 4}));
    // This area covers the text cell too, so the store would answer yes; the answer is no because
    // row and column 4 are outside the grid.
    EXPECT_FALSE(model->AreaHasContent({0, 0, 5, 5})) << "beyond the table";
    EXPECT_EQ(model->ScaleCellContents({0, 0, 4, 4}, 5.0, 1.0, 0), 7);
    // The area contains all of the text, which is what ClearText needs to empty it. The first
    // question asked above then gets the opposite answer.
    model->ClearCellContents({0, 0, 4, 4}, UndoerRequest::kNotRequired);
    EXPECT_FALSE(model->AreaHasContent({0, 0, 2, 2}));
    InterfacePtr<IZelUnknown> text(model->QueryTextCellStore());
    EXPECT_EQ(::GetUID(text), story);

    // Written and read back: the same lists in the same order.
    const std::vector<uint8_t> bytes = GridmereTestHost::StoredBytes(m_db, table, kTableStoreRegistryImpl);
    // The layout is a count and that many pairs of UID and class for the attribute stores, then
    // the same for the content stores. The registry listed three attribute stores but wrote one:
    // the row and column lists are not among the stored entries.
    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    int32_t n = 0;
    UID uid;
    ClassID cls;
    in.XferInt32(n);
    EXPECT_EQ(n, 1);
    in.XferUID(uid);
    in.XferClassID(cls);
    EXPECT_EQ(uid, cells);
    EXPECT_EQ(cls, kTableCellListBoss);
    in.XferInt32(n);
    EXPECT_EQ(n, 1);
}

// Works on bytes alone, without a host or document, so the UIDs are plain numbers that need not
// name objects.
TEST(StoreRegistryConversion, DropsTheContentStoreOfTheRemovedClass)
{
    std::vector<uint8_t> old;
    host::MemoryStream out(&old);
    // The Xfer calls serve reading as well as writing and take a variable, hence the local copies
    // here and the named counts below.
    auto entry = [&](uint32_t uid, uint32_t cls) {
        UID u(uid);
        ClassID c(cls);
        out.XferUID(u);
        out.XferClassID(c);
    };
    int32_t two = 2, three = 3;
    out.XferInt32(two);
    entry(5, 0xb606);
    entry(6, 0xb60a);
    out.XferInt32(three);
    // The removed class, 0xb661, stands twice among the three content stores, at UIDs 8 and 9, to
    // show which of the two is dropped.
    entry(7, 0xb665);
    entry(8, 0xb661);
    entry(9, 0xb661);
    std::vector<uint8_t> converted;
    host::MemoryStream from{std::span<const uint8_t>(old)}, to(&converted);
    ASSERT_TRUE(ConvertStoreRegistry(&from, &to));
    std::vector<uint8_t> expected;
    {
        host::MemoryStream e(&expected);
        auto put = [&](uint32_t uid, uint32_t cls) {
            UID u(uid);
            ClassID c(cls);
            e.XferUID(u);
            e.XferClassID(c);
        };
        // The attribute stores are unchanged. The content count must fall from three to two along
        // with the dropped entry, or a reader would run past the end of the list.
        e.XferInt32(two);
        put(5, 0xb606);
        put(6, 0xb60a);
        e.XferInt32(two);
        put(7, 0xb665);
        put(9, 0xb661);
    }
    EXPECT_EQ(converted, expected) << "only the first entry of the removed class goes";
    // Ten bytes hold the 4-byte count and 6 of the first entry's 8, so the data ends inside an
    // entry and the conversion has to report failure.
    std::vector<uint8_t> cut(old.begin(), old.begin() + 10);
    host::MemoryStream bad{std::span<const uint8_t>(cut)};
    std::vector<uint8_t> unused;
    host::MemoryStream sink(&unused);
    EXPECT_FALSE(ConvertStoreRegistry(&bad, &sink));
}

// The provider the host asks when it opens a document of format 4.3.
TEST(TableConversionProvider, ConvertsOnlyRegistriesAndTheRemovedClassAtFormat43)
{
    GridmereTestHost host;
    ASSERT_TRUE(host.Ready()) << host.Error();
    InterfacePtr<IK2ServiceRegistry> registry(host.Host().HostObject(), IK2ServiceRegistry::kDefaultIID);
    // The provider is found as a service first and then asked for its conversion interface, the
    // two being on the same object.
    InterfacePtr<IK2ServiceProvider> listed(
        registry->QueryServiceProviderByClassID(kConversionService, kTableConversionProviderBoss));
    ASSERT_TRUE(listed) << "a provider of the conversion service";
    InterfacePtr<IConversionProvider> provider(listed, IConversionProvider::kDefaultIID);
    ASSERT_TRUE(provider);
    ASSERT_EQ(provider->CountConversions(), 1);
    VersionID from, to;
    provider->GetNthConversion(0, &from, &to);
    EXPECT_EQ(from, (VersionID{PluginID(0xb601), 4, 3}));
    EXPECT_EQ(to, (VersionID{PluginID(0xb601), 4, 4}));
    // Index 1 is past the single conversion, so the outputs must keep their default value.
    VersionID untouched;
    provider->GetNthConversion(1, &untouched, &untouched);
    EXPECT_EQ(untouched, VersionID{});

    // The last argument is the index of the conversion. Index 0 is the step from 4.3 to 4.4; at
    // index 1 even the registry is left alone.
    EXPECT_TRUE(provider->ShouldConvertImplementation(kTableStoreRegistryImpl, nullptr, 0));
    EXPECT_FALSE(provider->ShouldConvertImplementation(kTableStoreRegistryImpl, nullptr, 1));
    EXPECT_FALSE(provider->ShouldConvertImplementation(kTableCellListImpl, nullptr, 0));
    // The provider returns kRemoveClass, here 2, for the removed class at index 0, and
    // kNoConversion, here 0, otherwise.
    EXPECT_EQ(provider->ShouldConvertClass(ClassID(0xb661), nullptr, 0), 2);
    EXPECT_EQ(provider->ShouldConvertClass(ClassID(0xb661), nullptr, 1), 0);
    EXPECT_EQ(provider->ShouldConvertClass(kTableModelBoss, nullptr, 0), 0);
    ClassID cls;
    // A removed class maps to kInvalidClass; another class comes back as it went in.
    provider->ConvertClassID(&cls, ClassID(0xb661), nullptr, 0);
    EXPECT_EQ(cls, kInvalidClass);
    provider->ConvertClassID(&cls, kTableModelBoss, nullptr, 0);
    EXPECT_EQ(cls, kTableModelBoss);

    // A registry's bytes: two stores, then content stores of which one is
    // of the removed class.
    std::vector<uint8_t> old;
    {
        // One attribute store and one content store: 4 + 8 + 4 + 8 = 24 bytes. Dropping the
        // content entry leaves 16, with its count still present.
        host::MemoryStream out(&old);
        int32_t one = 1;
        UID store(5), content(8);
        ClassID cells(0xb606), removed(0xb661);
        out.XferInt32(one);
        out.XferUID(store);
        out.XferClassID(cells);
        out.XferInt32(one);
        out.XferUID(content);
        out.XferClassID(removed);
    }
    // Runs one conversion over the old bytes from their start and returns what was written. The
    // implementation ID must come back unchanged even when nothing is converted.
    auto convert = [&](int32_t n, ImplementationID impl, int32_t length) {
        std::vector<uint8_t> converted;
        host::MemoryStream in{std::span<const uint8_t>(old)}, out(&converted);
        ImplementationID kept;
        provider->ConvertImplementationData(&kept, impl, nullptr, n, length, &in, &out, nullptr);
        EXPECT_EQ(kept, impl);
        return converted;
    };
    EXPECT_EQ(convert(0, kTableStoreRegistryImpl, int32_t(old.size())).size(), old.size() - 8)
        << "the content store of the removed class is gone";
    // These three calls each alter one condition of the successful call, the index, the length or
    // the implementation, and nothing may be written.
    EXPECT_TRUE(convert(1, kTableStoreRegistryImpl, int32_t(old.size())).empty());
    EXPECT_TRUE(convert(0, kTableStoreRegistryImpl, 0).empty());
    EXPECT_TRUE(convert(0, kTableCellListImpl, int32_t(old.size())).empty());
}

// The row and column lists of a table.
class LineListTest : public StoreRegistryTest {
protected:
    void SetUp() override
    {
        // The base goes first because it opens the document that the table is made in.
        StoreRegistryTest::SetUp();
        m_table = m_host.NewTable(m_db, 8, 4);
        InterfacePtr<ITableStoreRegistry> registry(m_table, ITableStoreRegistry::kDefaultIID);
        m_rows = InterfacePtr<ITableSubStore>(registry->QueryBuiltInStore(0));
        m_columns = InterfacePtr<ITableSubStore>(registry->QueryBuiltInStore(1));
    }
    // The height each row has of its own, 0 for none.
    std::string Heights()
    {
        std::string out;
        // Sixteen is just a bound above the 11 rows the tests reach; the loop normally ends at the
        // first row past the table, where the run length is 0.
        for (int32_t r = 0; r < 16; ++r) {
            CellRecordRef ref;
            int32_t run = 0;
            m_rows->GetLineAttributes(ref, r, &run);
            if (run == 0)
                break;
            // Heights are cut to whole numbers and each is followed by a space, so expected
            // strings end with one.
            out += std::to_string(int(ValueIn<ITableAttrReal>(ref.attributes, kRowHeightAttrBoss, 0.0))) + " ";
        }
        return out;
    }
    AttributeBossList Height(double h)
    {
        AttributeBossList list;
        ApplyNewTableAttr<ITableAttrReal>(list, kRowHeightAttrBoss, ZelReal(h));
        return list;
    }

    UIDRef m_table;
    InterfacePtr<ITableSubStore> m_rows, m_columns;
};

TEST_F(LineListTest, InsertedRowsInheritFromTheirNeighbour)
{
    m_rows->ApplyLineAttributes(kRows, 3, 1, Height(30), UndoerRequest::kNotRequired);
    m_rows->ApplyLineAttributes(kRows, 4, 1, Height(40), UndoerRequest::kNotRequired);
    EXPECT_EQ(Heights(), "0 0 0 30 40 0 0 0 ");
    // The pair is a row and a count, and kTrue inserts after that row. With no attributes given,
    // new rows 4 and 5 copy the 30 of row 3, and the 40 moves from row 4 to row 6.
    m_rows->InsertRows({3, 2}, kTrue, nullptr, UndoerRequest::kNotRequired);
    EXPECT_EQ(Heights(), "0 0 0 30 30 30 40 0 0 0 ") << "after row 3: row 3's";
    // Inserting before row 3 still copies row 3 and not row 2, which has no height. The 40 moves
    // on to row 7.
    m_rows->InsertRows({3, 1}, kFalse, nullptr, UndoerRequest::kNotRequired);
    EXPECT_EQ(Heights(), "0 0 0 30 30 30 30 40 0 0 0 ") << "before row 3: the old row 3's";
}

TEST_F(LineListTest, EveryEditsUndoRestoresTheStoredBytes)
{
    // Rows 3 to 6 get 30 and row 7, the last, gets 40, so the edits below meet plain rows, a run
    // of equal rows and a single one.
    m_rows->ApplyLineAttributes(kRows, 3, 4, Height(30), UndoerRequest::kNotRequired);
    m_rows->ApplyLineAttributes(kRows, 7, 1, Height(40), UndoerRequest::kNotRequired);
    const std::vector<uint8_t> before = GridmereTestHost::StoredBytes(m_db, m_table.GetUID(), kRowAttributeListImpl);
    for (auto edit : std::initializer_list<std::function<void(UndoerRequest&)>>{
             [&](UndoerRequest& u) { m_rows->DeleteRows({2, 4}, u); },
             [&](UndoerRequest& u) { m_rows->ApplyLineAttributes(kRows, 1, 3, Height(50), u); },
             [&](UndoerRequest& u) { m_rows->ClearLineAttributes(kRows, 0, 8, Height(0), u); },
             [&](UndoerRequest& u) {
                 // Rows given their own attributes take the place of the inherited ones tested
                 // above. InsertRows takes a pointer, so the list needs a name.
                 const AttributeBossList given = Height(60);
                 m_rows->InsertRows({0, 2}, kFalse, &given, u);
             }}) {
        SingleUndoerRequest request;
        edit(request);
        request.OrphanUndoer()->Undo();
        // Comparing bytes, not heights, also catches a list that gives the same heights but is
        // stored differently. It also means the next edit starts from the same state.
        EXPECT_EQ(GridmereTestHost::StoredBytes(m_db, m_table.GetUID(), kRowAttributeListImpl), before);
    }
}

TEST_F(LineListTest, EachListIgnoresTheOtherDirectionAndTheCells)
{
    const std::vector<uint8_t> columns = GridmereTestHost::StoredBytes(m_db, m_table.GetUID(), kColumnAttributeListImpl);
    SingleUndoerRequest request;
    // A row height, inserted rows and a cell attribute are all offered to the column list. It must
    // neither change nor leave an undo record, so one request can serve all three calls.
    m_columns->ApplyLineAttributes(kRows, 0, 2, Height(30), request);
    m_columns->InsertRows({0, 2}, kFalse, nullptr, request);
    m_columns->ApplyCellAttributes({0, 0, 2, 2}, Height(30), request);
    EXPECT_EQ(request.Count(), 0u);
    EXPECT_EQ(GridmereTestHost::StoredBytes(m_db, m_table.GetUID(), kColumnAttributeListImpl), columns);
    CellRecordRef ref;
    m_columns->GetCellAttributes(ref, {0, 0}, nullptr);
    // Asked about a cell, the column list leaves the reference without attributes.
    EXPECT_FALSE(ref.attributes);
}

} // namespace
} // namespace gridmere
