// A table's attribute changes: what reaches the stores, what records undo
// and what is announced to the table's observers (an observer list of the
// test's own on the table), and the table-level snapshot carried between
// documents.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ZelImplementation.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// What the observers heard, each with the fill of cell (0, 0) at that moment.
std::vector<std::string> gHeard;

// Stands in as the table's observer list and notes the three attribute announcements. Structural
// events are ignored, so a test cannot detect them through gHeard.
class CRecordingObservers : public CZelImplementation<ITableObservers> {
public:
    explicit CRecordingObservers(IZelUnknown* boss) : CZelImplementation(boss) {}
    void AddObserver(ITableTargetObserver*) override {}
    void RemoveObserver(ITableTargetObserver*) override {}
    void RowsInserted(const TableRange&) override {}
    void ColumnsInserted(const TableRange&) override {}
    void RowsDeleted(const TableRange&) override {}
    void ColumnsDeleted(const TableRange&) override {}
    void CellsMerged(const GridArea&) override {}
    void CellUnmerged(const GridArea&) override {}
    void RowAttributesChanged(const TableRange& r) override { Heard("rows", r.first, r.second); }
    void ColumnAttributesChanged(const TableRange& r) override { Heard("columns", r.first, r.second); }
    // Notes the rows of the area only; the columns do not show in the recorded text.
    void CellAttributesChanged(const GridArea& a) override { Heard("cells", a.topRow, a.Rows()); }
    void TableGoingAway() override {}

private:
    // Reads the fill from the store during the announcement itself, so the text also proves
    // whether the stores had already changed by then. It is always cell (0, 0), whatever range was
    // announced: rows {2, 2} give "rows 2+2 fill" and that cell's UID.
    void Heard(const char* what, int32_t first, int32_t count)
    {
        InterfacePtr<ITableCellStore> store(this, ITableCellStore::kDefaultIID);
        UID fill;
        store->GetFillColor(fill, {0, 0});
        gHeard.push_back(std::string(what) + " " + std::to_string(first) + "+" + std::to_string(count) + " fill " +
                         std::to_string(fill.Get()));
    }
};

// Adds the recorder to the table boss under the observers' interface. The implementation number
// has to be the same in both calls.
std::string RegisterObservers(host::HostRegistrar& r)
{
    r.Implementation<CRecordingObservers>(ImplementationID(0xfe81));
    r.AddIn(kTableModelBoss, {{ITableObservers::kDefaultIID.Get(), 0xfe81}});
    return {};
}

class TableAttributesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        m_table = m_host.NewTable(m_db, 6, 4);
        m_attributes = InterfacePtr<ITableAttributes>(m_table, ITableAttributes::kDefaultIID);
        m_store = InterfacePtr<ITableCellStore>(m_table, ITableCellStore::kDefaultIID);
        // Creating the table may have announced things already; each test starts with an empty
        // record.
        gHeard.clear();
        InterfacePtr<ISwatchList> swatches(Utils<ISwatchListUtils>()->QuerySwatchList(m_db));
        m_none = "fill " + std::to_string(swatches->GetNoneSwatchUID().Get());
    }
    // Gives the value in effect for the row, which is the table's where the row has none of its
    // own, and -1 if no attribute is found.
    double RowValue(int32_t row, ClassID cls)
    {
        InterfacePtr<ITableAttrReal> v(static_cast<ITableAttrReal*>(m_store->QueryRowAttribute(row, cls, ITableAttrReal::kDefaultIID)));
        return v ? double(v->GetValue()) : -1;
    }
    std::vector<uint8_t> RowListBytes() { return GridmereTestHost::StoredBytes(m_db, m_table.GetUID(), kRowAttributeListImpl); }

    // Declared before the interface pointers so that it is destroyed after them; they must be
    // released while the host still exists.
    GridmereTestHost m_host{{RegisterObservers}};
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    InterfacePtr<ITableAttributes> m_attributes;
    InterfacePtr<ITableCellStore> m_store;
    std::string m_none; // what the cells' fill is without one of their own
};

TEST_F(TableAttributesTest, ARowHeightSetsTheMinimumAndClearingTheHeightAloneDoesNothing)
{
    SingleUndoerRequest request;
    m_attributes->SetRowHeight({2, 2}, 20.0, &request);
    for (int32_t row : {2, 3}) {
        EXPECT_EQ(RowValue(row, kRowHeightAttrBoss), 20.0);
        EXPECT_EQ(RowValue(row, kRowMinRowSizeAttrBoss), 20.0);
    }
    // Row 4 is the first one past the range {2, 2}, which covers rows 2 and 3.
    EXPECT_EQ(RowValue(4, kRowHeightAttrBoss), 1.0) << "the table's value";
    EXPECT_EQ(gHeard, std::vector<std::string>{"rows 2+2 " + m_none});

    gHeard.clear();
    const std::vector<uint8_t> before = RowListBytes();
    AttributeBossList heightOnly;
    ApplyNewTableAttr<ITableAttrReal>(heightOnly, kRowHeightAttrBoss, ZelReal(20.0));
    SingleUndoerRequest nothing;
    // The height is the one attribute that row clearing holds back, so the stores' list comes out
    // empty and the change stops before any store, undo record or announcement. The stored bytes,
    // the record count and gHeard check those three.
    m_attributes->ClearRowAttributes({2, 2}, &heightOnly, &nothing);
    EXPECT_EQ(RowListBytes(), before);
    EXPECT_EQ(nothing.Count(), 0u);
    EXPECT_TRUE(gHeard.empty());

    // One undo takes back both attributes, since SetRowHeight set them in one change; the row
    // falls back to the table's values.
    request.OrphanUndoer()->Undo();
    EXPECT_EQ(RowValue(2, kRowHeightAttrBoss), 1.0);
    EXPECT_EQ(RowValue(2, kRowMinRowSizeAttrBoss), 3.0);
}

// The position must reach the store although nothing is announced, neither when applied nor when
// undone.
TEST_F(TableAttributesTest, ColumnPositionsAloneAreNoChangeOfTheUsers)
{
    AttributeBossList positions;
    ApplyNewTableAttr<ITableAttrReal>(positions, kColStartPositionAttrBoss, ZelReal(12.0));
    SingleUndoerRequest request;
    m_attributes->ApplyColumnAttributes({1, 1}, &positions, &request);
    // Asks for the column's own override, so a value coming from the table level cannot satisfy
    // the check.
    InterfacePtr<ITableAttrReal> stored(
        static_cast<ITableAttrReal*>(m_store->QueryColumnAttributeOverride(1, kColStartPositionAttrBoss, ITableAttrReal::kDefaultIID)));
    ASSERT_TRUE(stored) << "the store has it";
    EXPECT_EQ(double(stored->GetValue()), 12.0);
    EXPECT_TRUE(gHeard.empty());
    // The stores' own records are there; the announcements' are not.
    std::unique_ptr<Undoer> undo = request.OrphanUndoer();
    gHeard.clear();
    undo->Undo();
    EXPECT_TRUE(gHeard.empty());
}

// Three announcements are expected: on applying, on undo and on redo. The one on undo must already
// see the former fill, which fails if it runs before the stores have restored themselves; the one
// on redo must see 77 again.
TEST_F(TableAttributesTest, UndoingACellChangeAnnouncesItAfterTheStoresRestoredThemselves)
{
    AttributeBossList fill;
    ApplyNewTableAttr<ITableAttrUID>(fill, kCellFillColorAttrBoss, UID(77));
    SingleUndoerRequest request;
    m_attributes->ApplyCellAttributes({0, 0, 2, 2}, &fill, &request);
    std::unique_ptr<Undoer> undo = request.OrphanUndoer();
    undo->Undo();
    undo->Redo();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"cells 0+2 fill 77", "cells 0+2 " + m_none, "cells 0+2 fill 77"}));

    SingleUndoerRequest empty;
    // Top and bottom are both 1, so the area has no rows despite its two columns. The request
    // still gets a record, the one that does nothing.
    m_attributes->ApplyCellAttributes({1, 1, 1, 3}, &fill, &empty);
    EXPECT_TRUE(dynamic_cast<NullUndoer*>(empty.OrphanUndoer().get())) << "an empty area";
}

TEST_F(TableAttributesTest, TheSameDefaultsLeaveTheTableUnchanged)
{
    const UID defaults = m_attributes->GetDefaultsUID();
    ASSERT_NE(defaults, kInvalidUID);
    // Writes everything out first, so that a dirty flag seen afterwards can only come from the
    // call under test.
    static_cast<host::DataBase*>(m_db)->WriteBackAll();
    m_attributes->SetDefaultsUID(defaults);
    EXPECT_FALSE(m_host.Host().Model().IsDirty(m_attributes, kTableAttributesImpl));
    EXPECT_TRUE(gHeard.empty());
    m_attributes->SetDefaultsUID(kInvalidUID);
    EXPECT_TRUE(m_host.Host().Model().IsDirty(m_attributes, kTableAttributesImpl));
    // A change of defaults is announced as a change of all rows, here the table's six.
    EXPECT_EQ(gHeard, std::vector<std::string>{"rows 0+6 " + m_none});
}

// The colour is a UID and means nothing outside its own document, while the weight is a plain
// number; together they show that references are translated and values are kept.
TEST_F(TableAttributesTest, ASnapshotCarriesTheTableLevelAttributesIntoAnotherDocument)
{
    InterfacePtr<ISwatchList> swatches(Utils<ISwatchListUtils>()->QuerySwatchList(m_db));
    const UID black = swatches->GetBlackSwatchUID();
    AttributeBossList own;
    ApplyNewTableAttr<ITableAttrUID>(own, kOuterTopStrokeColorAttrBoss, black);
    ApplyNewTableAttr<ITableAttrReal>(own, kOuterTopStrokeWeightAttrBoss, ZelReal(3.0));
    m_attributes->ApplyTableAttributes(&own);

    TableAttrSnapshot snapshot;
    snapshot.Capture(m_attributes);
    IDataBase* other = m_host.NewDocument();
    const UIDRef target = m_host.NewTable(other, 2, 2);
    // Takes the target's own defaults away, so a valid UID found later must have come from the
    // snapshot.
    InterfacePtr<ITableAttributes>(target, ITableAttributes::kDefaultIID)->SetDefaultsUID(kInvalidUID);
    // Has to happen before ApplyTo, which would otherwise give the target UIDs of the source
    // document.
    snapshot.MoveToDatabase(m_db, other);
    InterfacePtr<ITableAttributes> moved(target, ITableAttributes::kDefaultIID);
    snapshot.ApplyTo(moved);

    const UID defaults = moved->GetDefaultsUID();
    EXPECT_NE(defaults, kInvalidUID);
    EXPECT_EQ(other->GetClass(defaults), kTableDefaultsBoss) << "a defaults object of the target";
    InterfacePtr<ITableAttrList> copied(other, defaults, ITableAttrList::kDefaultIID);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->CountBosses(), 142);
    InterfacePtr<ITableCellStore> store(target, ITableCellStore::kDefaultIID);
    UID color;
    double weight = 0;
    // Reads the stroke through a corner cell, whose top side lies on the table's outer edge, and
    // so checks that the table-level attribute really takes effect there.
    store->GetStrokeColor(color, {0, 0}, kTopSide, nullptr, nullptr);
    store->GetStrokeWeight(weight, {0, 0}, kTopSide, nullptr, nullptr);
    EXPECT_EQ(weight, 3.0);
    InterfacePtr<ISwatchColor> swatch(other, color, ISwatchColor::kDefaultIID);
    ASSERT_TRUE(swatch) << "the colour names a swatch of the target";
    // Compared by name, because the same swatch may have different UIDs in the two documents.
    EXPECT_EQ(swatch->GetSwatchName(), ZelString("Black"));
}

} // namespace
} // namespace gridmere
