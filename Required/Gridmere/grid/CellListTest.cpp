// The cell list: records of rows that share their attributes, their split
// and merge, a cell's list and uniform block, GridIDs and contents of
// cells, every edit's undo back to the stored bytes, and the record's
// stream form.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/DatabasePart.h"
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/VOS.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/CellTextIDs.h"
#include "Required/Gridmere/celltext/ICellContentRecord.h"
#include "Required/Gridmere/grid/CellRowRecord.h"
#include "Required/Gridmere/grid/ICellContentStore.h"
#include "Required/Gridmere/grid/IGridIDs.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableSubStore.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// A content kind of the tests' own (class 0xfe80), persistent, with a value.
constexpr ClassID kTestContentBoss{0xfe80};
constexpr ImplementationID kTestContentImpl{0xfe80};

class CTestContent : public CCellContent<> {
public:
    explicit CTestContent(IZelUnknown* boss) : CCellContent(boss) {}
    ClassID GetContentType() override { return kTestContentBoss; }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferInt32(value); }
    int32_t value = 0;
};

// Kept in its record as a text cell's content is: its changes mark the
// record through ICellContentRecord.
std::string RegisterTestContent(host::HostRegistrar& r)
{
    r.Implementation<CTestContent>(kTestContentImpl);
    return r.Class(kTestContentBoss, kInvalidClass,
                   {{ITableCellContent::kDefaultIID.Get(), kTestContentImpl.Get()},
                    {ICellContentRecord::kDefaultIID.Get(), kCellContentRecordImpl.Get()},
                    {IVOSOwnedObject::kDefaultIID.Get(), kCellContentOwnedImpl.Get()}});
}

AttributeBossList Fill(UID color)
{
    AttributeBossList list;
    ApplyNewTableAttr<ITableAttrUID>(list, kCellFillColorAttrBoss, color);
    return list;
}

class CellListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
    }
    void Use(const UIDRef& table)
    {
        m_table = table;
        // The model stays live: the tests edit the cell list alone, and a
        // stored grid that no longer agrees with it is refused when read.
        m_model = InterfacePtr<IGridmere>(table, IGridmere::kDefaultIID);
        m_cellsUID = GridmereTestHost::CellList(table);
        m_cells = InterfacePtr<ITableSubStore>(m_db, m_cellsUID, ITableSubStore::kDefaultIID);
        m_list = InterfacePtr<IVOSList>(m_cells, IVOSList::kDefaultIID);
    }
    std::vector<int32_t> Records()
    {
        m_list->MergeNeighbours();
        std::vector<int32_t> rows;
        VOS_SimpleCursor cursor(m_list);
        for (cursor.Position(0); cursor.GetObject(); cursor.Next())
            rows.push_back(cursor.GetObject()->GetLength());
        return rows;
    }
    // Everything the cell list stores: its own section and its records, each
    // as it stands in its one-section form (a record keeping its rows in a
    // rows page with the page's rows in place of its reference), with every
    // record offered to merge first (the list merges only records that
    // changed, so equal tables may differ in where records begin).
    std::vector<uint8_t> Bytes()
    {
        AttributeBossList untouched;
        ApplyNewTableAttr<ITableAttrUID>(untouched, kCellUIDAttrBoss, UID(1));
        const int32_t rows = m_list->GetLength();
        m_cells->ClearCellAttributes({0, 0, rows, 1}, untouched, UndoerRequest::kNotRequired);
        m_list->MergeNeighbours();
        return Image();
    }
    // Likewise, as the list is now (no edit, no merge).
    std::vector<uint8_t> Image()
    {
        std::vector<uint8_t> all = GridmereTestHost::StoredBytes(m_db, m_cellsUID, kTableCellListImpl);
        VOS_SimpleCursor cursor(m_list);
        for (cursor.Position(0); cursor.GetObject(); cursor.Next()) {
            const std::vector<uint8_t> bytes = OneSection(*static_cast<CellRowRecord*>(cursor.GetObject()));
            all.insert(all.end(), bytes.begin(), bytes.end());
        }
        return all;
    }
    std::vector<uint8_t> OneSection(CellRowRecord& record)
    {
        std::vector<uint8_t> bytes;
        host::MemoryStream out(&bytes);
        record.ReadWrite(&out, kInvalidImpl);
        const std::vector<UID> pages = record.RowsPages();
        if (pages.empty())
            return bytes;
        // Less the paged form's mark and what names the pages.
        bytes.resize(bytes.size() - (pages.size() == 1 ? 8 : 8 + 8 * pages.size()));
        // Each page: its row count, its rows' GridIDs, then the matrix of its
        // rows (their count first); the one section: every row's GridIDs,
        // then one matrix.
        std::vector<uint8_t> matrices;
        int32_t rows = 0;
        for (UID uid : pages) {
            const std::vector<uint8_t> page = GridmereTestHost::StoredBytes(m_db, uid, kCellRowsPageImpl);
            host::MemoryStream in{std::span<const uint8_t>(page)};
            int32_t n = 0;
            in.XferInt32(n);
            for (int32_t r = 0; r < n; ++r) {
                int32_t ids = 0;
                in.XferInt32(ids);
                for (int32_t i = 0; i < ids; ++i) {
                    int32_t id = 0;
                    in.XferInt32(id);
                }
            }
            const auto idsEnd = page.begin() + std::ptrdiff_t(in.Tell());
            bytes.insert(bytes.end(), page.begin() + 4, idsEnd);
            matrices.insert(matrices.end(), idsEnd + 4, page.end());
            rows += n;
        }
        std::vector<uint8_t> count;
        host::MemoryStream(&count).XferInt32(rows);
        bytes.insert(bytes.end(), count.begin(), count.end());
        bytes.insert(bytes.end(), matrices.begin(), matrices.end());
        return bytes;
    }
    // The rows page of a record holding its row.
    static UID PageOfRow(CellRowRecord& record, int32_t row)
    {
        const std::vector<UID> pages = record.RowsPages();
        const std::vector<int32_t> rows = record.RowsPageRows();
        for (size_t i = 0; i < pages.size(); row -= rows[i], ++i)
            if (row < rows[i])
                return pages[i];
        return kInvalidUID;
    }
    // Opens a copy of a fixture document (a path under the test data) and
    // uses the table it holds (its first, the only one); its UID, or none.
    UID OpenFixture(const std::string& fixture)
    {
        const std::string path = m_folder.Path() + "/fixture.doc";
        std::filesystem::copy_file(GRIDMERE_GRID_TESTDATA "/" + fixture, path,
                                   std::filesystem::copy_options::overwrite_existing);
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef root;
        if (handler->Open(SysFile(path), &root) != 0)
            return kInvalidUID;
        m_db = root.GetDataBase();
        for (uint32_t i = 1; i < 4096; ++i)
            if (m_db->GetClass(UID(i)) == kTableModelBoss) {
                Use(UIDRef(m_db, UID(i)));
                return UID(i);
            }
        return kInvalidUID;
    }
    // A document saved before rows pages: a table of 70 x 5 cells in records
    // of 65, 3 and 2 rows (the 3 with a fill, row 66 with GridIDs, a content
    // of value 42 at row 67, column 4).
    UID OneSectionFixture() { return OpenFixture("one-section/cells-70x5.doc"); }
    // Each record's rows pages' rows, in row order (none: one section).
    std::vector<std::vector<int32_t>> PageRows()
    {
        std::vector<std::vector<int32_t>> out;
        VOS_SimpleCursor cursor(m_list);
        for (cursor.Position(0); cursor.GetObject(); cursor.Next())
            out.push_back(static_cast<CellRowRecord*>(cursor.GetObject())->RowsPageRows());
        return out;
    }
    // Whether every record's pages hold its rows within the pages' bounds.
    std::string PagesSettled()
    {
        VOS_SimpleCursor cursor(m_list);
        for (cursor.Position(0); cursor.GetObject(); cursor.Next()) {
            auto& record = *static_cast<CellRowRecord*>(cursor.GetObject());
            const std::vector<int32_t> rows = record.RowsPageRows();
            int32_t sum = 0;
            for (int32_t n : rows) {
                if (n < 1 || n > CellRowRecord::kMaxPageRows)
                    return "a page of " + std::to_string(n) + " rows";
                sum += n;
            }
            if (!rows.empty() && sum != record.Rows())
                return "pages of " + std::to_string(sum) + " rows in a record of " + std::to_string(record.Rows());
            if (rows.size() != record.RowsPages().size())
                return "rows without a page";
        }
        return "";
    }
    // The GridID in column 0 of every row.
    std::vector<GridID> FirstColumn()
    {
        InterfacePtr<ICellGridIDs> ids(m_cells, ICellGridIDs::kDefaultIID);
        std::vector<GridID> out(size_t(m_list->GetLength()), kInvalidGridID);
        for (int32_t r = 0; r < int32_t(out.size()); ++r)
            ids->GetCellGridID(out[size_t(r)], {r, 0});
        return out;
    }
    // The stored bytes of every rows page of the list, by UID.
    std::map<uint32_t, std::vector<uint8_t>> StoredPages()
    {
        std::map<uint32_t, std::vector<uint8_t>> out;
        VOS_SimpleCursor cursor(m_list);
        for (cursor.Position(0); cursor.GetObject(); cursor.Next())
            for (UID page : static_cast<CellRowRecord*>(cursor.GetObject())->RowsPages())
                out[page.Get()] = GridmereTestHost::StoredBytes(m_db, page, kCellRowsPageImpl);
        return out;
    }
    // The fill of every cell, row by row.
    std::string Cells()
    {
        std::string out;
        for (int32_t r = 0; r < m_list->GetLength(); ++r) {
            out += "|";
            for (int32_t c = 0; c < 6; ++c)
                out += std::to_string(AttributeAt({r, c}).Get());
        }
        return out;
    }
    UID AttributeAt(const GridAddress& at, GridArea* uniform = nullptr)
    {
        CellRecordRef ref;
        m_cells->GetCellAttributes(ref, at, uniform);
        return ValueIn<ITableAttrUID>(ref.attributes, kCellFillColorAttrBoss, kInvalidUID);
    }

    win32::TempFolder m_folder;
    GridmereTestHost m_host{{RegisterTestContent}};
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    InterfacePtr<IGridmere> m_model;
    UID m_cellsUID;
    InterfacePtr<ITableSubStore> m_cells;
    InterfacePtr<IVOSList> m_list;
};

TEST_F(CellListTest, InsertedRowsComeInRecordsOfAtMost64)
{
    Use(m_host.NewTable(m_db, 0, 4));
    m_cells->InsertRows({0, 10}, kFalse, nullptr, UndoerRequest::kNotRequired);
    EXPECT_EQ(Records(), std::vector<int32_t>{10});
    Use(m_host.NewTable(m_db, 0, 4));
    m_cells->InsertRows({0, 130}, kFalse, nullptr, UndoerRequest::kNotRequired);
    EXPECT_EQ(Records(), (std::vector<int32_t>{2, 64, 64}));
    EXPECT_EQ(m_list->GetLength(), 130);
}

// A saved table whose last cell-list page is damaged on disk: the list fails
// whole when first used, so inserting rows changes nothing, crashes nothing
// and leaves the global error code set.
TEST_F(CellListTest, RowsInsertedIntoAListWithAPageThatCannotBeReadFailCleanly)
{
    Use(m_host.NewTable(m_db, 0, 4));
    m_cells->InsertRows({0, 3000}, kFalse, nullptr, UndoerRequest::kNotRequired);
    UIDList pages(m_db);
    m_list->CollectPageUIDs(pages);
    ASSERT_GE(pages.Length(), 3) << "a directory and two leaves at least";
    auto* db = static_cast<host::DataBase*>(m_db);
    const std::string path = m_folder.Path() + "/table.doc";
    ASSERT_TRUE(db->SaveAs(SysFile(path)));
    std::string error;
    std::unique_ptr<host::DataBase> reopened = host::DataBase::Open(m_host.Host().Model(), SysFile(path), nullptr, &error);
    ASSERT_TRUE(reopened) << error;
    std::vector<uint8_t> last;
    const UID leaf = pages[pages.Length() - 1];
    ASSERT_TRUE(reopened->StoredSection(leaf, host::kVOSPageImpl, last));
    last.resize(last.size() / 2);
    host::ChangeSet damage;
    host::StoredChange cut(host::StoredChange::kSection, leaf, kVOSPageBoss, host::kVOSPageImpl);
    cut.hadBefore = cut.hasAfter = true;
    cut.after = last;
    damage.changes.push_back(std::move(cut));
    reopened->Apply(damage, false);
    const auto image = reopened->StoredImage();

    ErrorUtils::ZelSetGlobalErrorCode(0);
    {
        InterfacePtr<ITableSubStore> cells(reopened.get(), m_cellsUID, ITableSubStore::kDefaultIID);
        ASSERT_TRUE(cells);
        cells->InsertRows({0, 10}, kFalse, nullptr, UndoerRequest::kNotRequired);
        cells->InsertRows({2999, 10}, kTrue, nullptr, UndoerRequest::kNotRequired);
        InterfacePtr<IVOSList> list(cells, IVOSList::kDefaultIID);
        EXPECT_EQ(list->GetLength(), 0) << "a list that cannot be read reads as empty";
    }
    EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), IErrorUtils::kFailure);
    const std::string why = ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
    EXPECT_NE(why.find("page " + std::to_string(leaf.Get()) + " cannot be read"), std::string::npos) << why;
    ErrorUtils::ZelSetGlobalErrorCode(0);
    reopened->WriteBackAll();
    EXPECT_EQ(reopened->StoredImage(), image) << "nothing stored changed";
}

TEST_F(CellListTest, AnEditSplitsRecordsAndClearingLetsThemMergeBack)
{
    Use(m_host.NewTable(m_db, 5, 4));
    EXPECT_EQ(Records(), std::vector<int32_t>{5});
    const AttributeBossList fill = Fill(UID(7));
    m_cells->ApplyCellAttributes({2, 1, 4, 3}, fill, UndoerRequest::kNotRequired);
    EXPECT_EQ(Records(), (std::vector<int32_t>{2, 2, 1}));
    EXPECT_EQ(AttributeAt({3, 2}), UID(7));
    EXPECT_EQ(AttributeAt({3, 3}), kInvalidUID);
    m_cells->ClearCellAttributes({2, 1, 4, 3}, fill, UndoerRequest::kNotRequired);
    EXPECT_EQ(Records(), std::vector<int32_t>{5});
}

TEST_F(CellListTest, ACellsListCoversTheRestOfItsRecordAndRun)
{
    Use(m_host.NewTable(m_db, 7, 4));
    m_cells->ApplyCellAttributes({2, 2, 7, 4}, Fill(UID(9)), UndoerRequest::kNotRequired);
    EXPECT_EQ(Records(), (std::vector<int32_t>{2, 5}));
    GridArea uniform;
    EXPECT_EQ(AttributeAt({3, 2}, &uniform), UID(9));
    EXPECT_EQ(uniform, GridArea(3, 2, 7, 4));
    EXPECT_EQ(AttributeAt({3, 0}, &uniform), kInvalidUID);
    EXPECT_EQ(uniform, GridArea(3, 0, 7, 2));
    EXPECT_EQ(AttributeAt({0, 3}, &uniform), kInvalidUID);
    EXPECT_EQ(uniform, GridArea(0, 3, 2, 4)) << "runs that end before the column: the rest of the row";
}

TEST_F(CellListTest, EveryEditsUndoRestoresTheStoredBytes)
{
    const struct {
        const char* name;
        std::function<void(ITableSubStore*, UndoerRequest&)> edit;
    } edits[] = {
        {"apply", [](ITableSubStore* s, UndoerRequest& u) { s->ApplyCellAttributes({1, 1, 5, 3}, Fill(UID(3)), u); }},
        {"clear", [](ITableSubStore* s, UndoerRequest& u) { s->ClearCellAttributes({0, 0, 2, 2}, Fill(UID(0)), u); }},
        {"insert rows", [](ITableSubStore* s, UndoerRequest& u) { s->InsertRows({2, 3}, kTrue, nullptr, u); }},
        {"delete rows", [](ITableSubStore* s, UndoerRequest& u) { s->DeleteRows({1, 3}, u); }},
        {"insert columns", [](ITableSubStore* s, UndoerRequest& u) { s->InsertColumns({1, 2}, kFalse, nullptr, u); }},
        {"delete columns", [](ITableSubStore* s, UndoerRequest& u) { s->DeleteColumns({0, 2}, u); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        Use(m_host.NewTableWithoutGridIDs(m_db, 6, 4));
        m_cells->ApplyCellAttributes({0, 0, 3, 2}, Fill(UID(5)), UndoerRequest::kNotRequired);
        m_cells->ApplyCellAttributes({4, 1, 6, 4}, Fill(UID(6)), UndoerRequest::kNotRequired);
        const std::vector<uint8_t> before = Bytes();
        SingleUndoerRequest request;
        e.edit(m_cells, request);
        const std::string after = Cells();
        EXPECT_NE(Bytes(), before);
        std::unique_ptr<Undoer> undoer = request.OrphanUndoer();
        undoer->Undo();
        EXPECT_EQ(Bytes(), before);
        // A redo gives the same cells; runs that an insertion left apart may
        // have joined.
        undoer->Redo();
        EXPECT_EQ(Cells(), after);
    }
}

TEST_F(CellListTest, ColumnEditsOfATableWithoutRowsRecordANullUndoer)
{
    Use(m_host.NewTable(m_db, 0, 0));
    SingleUndoerRequest request;
    m_cells->InsertColumns({0, 3}, kFalse, nullptr, request);
    EXPECT_TRUE(dynamic_cast<NullUndoer*>(request.OrphanUndoer().get()));
    EXPECT_EQ(m_list->GetLength(), 0);
}

TEST_F(CellListTest, CellsKeepGridIDsAndBoundContents)
{
    Use(m_host.NewTableWithoutGridIDs(m_db, 4, 4));
    InterfacePtr<ICellGridIDs> ids(m_cells, ICellGridIDs::kDefaultIID);
    ids->PutCellGridIDs(1, 1, {10, 11});
    ids->PutCellGridIDs(1, 3, {13});
    InterfacePtr<IGridmere> model(m_table, IGridmere::kDefaultIID);
    EXPECT_EQ(model->GetGridID({1, 0}), kInvalidGridID);
    EXPECT_EQ(model->GetGridID({1, 2}), 11);
    EXPECT_EQ(model->GetGridID({1, 3}), 13);
    GridIDRows taken = ids->TakeCellGridIDs({1, 2, 2, 4});
    EXPECT_EQ(taken, (GridIDRows{{11, 13}}));
    EXPECT_EQ(model->GetGridID({1, 2}), kInvalidGridID);
    EXPECT_EQ(model->GetGridID({1, 1}), 10);

    InterfacePtr<ICellContentStore> contents(m_table, ICellContentStore::kDefaultIID);
    contents->CreateCellContent(kTestContentBoss, {1, 1});
    InterfacePtr<ITableCellContent> content(contents->QueryCellContent({1, 1}));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->GetGridmere(), m_table);
    EXPECT_EQ(content->GetGridID(), 10);
    EXPECT_EQ(content->GetGridAddress(), GridAddress(1, 1));
    EXPECT_FALSE(contents->QueryCellContent({1, 2}));
    std::shared_ptr<ICellContentIterator> iterator = model->NewCellContentIterator();
    InterfacePtr<ITableCellContent> again(iterator->QueryCellContent({1, 1}));
    EXPECT_EQ(again.get(), content.get());
    EXPECT_FALSE(InterfacePtr<ITableCellContent>(iterator->QueryCellContent({3, 3})));
}

// A record cut near one end or in the middle, and merged back with its
// neighbours, moves its smaller side: every row must keep its GridIDs and
// contents whichever side moved.
TEST_F(CellListTest, RecordsCutAndMergedAnywhereKeepEveryRow)
{
    Use(m_host.NewTable(m_db, 300, 4));
    InterfacePtr<ICellGridIDs> ids(m_cells, ICellGridIDs::kDefaultIID);
    for (int32_t r = 0; r < 300; ++r)
        ids->PutCellGridIDs(r, 0, {r + 1});
    InterfacePtr<ICellContentStore> contents(m_table, ICellContentStore::kDefaultIID);
    const GridAddress near{2, 1}, far{297, 2};
    contents->CreateCellContent(kTestContentBoss, near);
    contents->CreateCellContent(kTestContentBoss, far);
    const std::vector<uint8_t> before = Bytes();
    ASSERT_EQ(Records(), std::vector<int32_t>{300});
    InterfacePtr<IGridmere> model(m_table, IGridmere::kDefaultIID);
    auto everyRowKept = [&] {
        for (int32_t r = 0; r < 300; ++r)
            if (model->GetGridID({r, 0}) != r + 1)
                return false;
        InterfacePtr<ITableCellContent> a(contents->QueryCellContent(near)), b(contents->QueryCellContent(far));
        return a && b && a->GetGridAddress() == near && b->GetGridAddress() == far &&
               !InterfacePtr<ITableCellContent>(contents->QueryCellContent({3, 1}));
    };
    const struct {
        GridArea area;
        std::vector<int32_t> records;
    } cases[] = {
        {{1, 0, 4, 2}, {1, 3, 296}},
        {{295, 1, 299, 3}, {295, 4, 1}},
        {{0, 0, 1, 4}, {1, 299}},
        {{150, 0, 152, 4}, {150, 2, 148}},
        {{299, 0, 300, 1}, {299, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records.size() == 3 ? c.records[1] : c.records[0]);
        m_cells->ApplyCellAttributes(c.area, Fill(UID(9)), UndoerRequest::kNotRequired);
        EXPECT_EQ(Records(), c.records);
        EXPECT_TRUE(everyRowKept());
        m_cells->ClearCellAttributes(c.area, Fill(UID(9)), UndoerRequest::kNotRequired);
        EXPECT_EQ(Records(), std::vector<int32_t>{300});
        EXPECT_TRUE(everyRowKept());
    }
    EXPECT_EQ(Bytes(), before);
}

// Records merge only up to a bound, so the pages a step dirties hold a
// bounded number of rows: the step's write-back and the re-reads of its undo
// cost the rows it touched, not the table. Rows going into their record at
// once and rows made as records of their own, at the middle of each table.
TEST_F(CellListTest, AStepWritesBackAndUndoesWhatItTouchedNotTheTable)
{
    auto* db = static_cast<host::DataBase*>(m_db);
    Utils<ICmdUtils> cmds;
    struct Cost {
        size_t written = 0, reread = 0;
    };
    auto stepCost = [&](int32_t rows, bool16 copyNeighbour) {
        Use(m_host.NewTable(m_db, rows, 4));
        m_list->MergeNeighbours(); // the table's new records join before the step
        db->BeginTransaction("Insert Rows"); // what making the table left dirty is written back first
        db->ResetCounts();
        m_cells->InsertRows({rows / 2 + 3, 100}, copyNeighbour, nullptr, UndoerRequest::kNotRequired);
        db->EndTransaction();
        Cost cost;
        cost.written = db->Counts().bytesWritten;
        EXPECT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(m_list->GetLength(), rows);
        cost.reread = db->Counts().bytesReread;
        return cost;
    };
    for (const bool16 copyNeighbour : {kTrue, kFalse}) {
        SCOPED_TRACE(copyNeighbour ? "into the record" : "records of their own");
        const Cost small = stepCost(20000, copyNeighbour), large = stepCost(100000, copyNeighbour);
        EXPECT_GT(small.written, 0u);
        EXPECT_GT(small.reread, 0u);
        EXPECT_LT(large.written, small.written * 3 / 2);
        EXPECT_LT(large.reread, small.reread * 3 / 2);
    }
}

TEST_F(CellListTest, ATableComesBackFromItsFileWithItsCells)
{
    const std::string path = ::testing::TempDir() + "/cells.doc";
    {
        Use(m_host.NewTable(m_db, 70, 5));
        m_cells->ApplyCellAttributes({65, 1, 68, 3}, Fill(UID(4)), UndoerRequest::kNotRequired);
        InterfacePtr<ICellGridIDs>(m_cells, ICellGridIDs::kDefaultIID)->PutCellGridIDs(66, 0, {1, 2, 3});
        InterfacePtr<ICellContentStore> contents(m_table, ICellContentStore::kDefaultIID);
        contents->CreateCellContent(kTestContentBoss, {67, 4});
        InterfacePtr<ITableCellContent> content(contents->QueryCellContent({67, 4}));
        static_cast<CTestContent*>(content.get())->value = 42;
        ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    }
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef reopened;
    ASSERT_EQ(handler->Open(SysFile(path), &reopened), 0);
    const UIDRef table(reopened.GetDataBase(), m_table.GetUID());
    m_db = reopened.GetDataBase();
    Use(table);
    EXPECT_EQ(Records(), (std::vector<int32_t>{65, 3, 2}));
    EXPECT_EQ(AttributeAt({66, 2}), UID(4));
    InterfacePtr<IGridmere> model(table, IGridmere::kDefaultIID);
    EXPECT_EQ(model->GetRowCount(), 70);
    EXPECT_EQ(model->GetGridID({66, 2}), 3);
    InterfacePtr<ITableCellContent> content(model->QueryCellContent({67, 4}));
    ASSERT_TRUE(content);
    EXPECT_EQ(static_cast<CTestContent*>(content.get())->value, 42);
}

// A record of more cells than its section keeps keeps its rows in a rows
// page: a step that changes its rows, or a content of its cells, writes
// that page, not the list's page of records; undone and redone through the
// host's steps to the same bytes.
TEST_F(CellListTest, ARecordsRowsAndTheirContentsAreWrittenInItsRowsPage)
{
    auto* db = static_cast<host::DataBase*>(m_db);
    Utils<ICmdUtils> cmds;
    Use(m_host.NewTable(m_db, 300, 4));
    InterfacePtr<ICellGridIDs> ids(m_cells, ICellGridIDs::kDefaultIID);
    for (int32_t r = 0; r < 300; ++r)
        ids->PutCellGridIDs(r, 0, {r + 1});
    InterfacePtr<ICellContentStore> contents(m_table, ICellContentStore::kDefaultIID);
    contents->CreateCellContent(kTestContentBoss, {250, 3});
    auto rowsKept = [&](int32_t inserted, int32_t at) {
        for (int32_t r = 0; r < 300 + inserted; ++r) {
            const GridID expected = r < at ? r + 1 : r < at + inserted ? kInvalidGridID : r + 1 - inserted;
            GridID id = kInvalidGridID;
            ids->GetCellGridID(id, {r, 0});
            if (id != expected)
                return "row " + std::to_string(r);
        }
        InterfacePtr<ITableCellContent> content(contents->QueryCellContent({250 + (at <= 250 ? inserted : 0), 3}));
        return std::string(content ? "" : "no content");
    };
    m_list->MergeNeighbours();
    ASSERT_EQ(Records(), std::vector<int32_t>{300});
    VOS_SimpleCursor first(m_list);
    first.Position(0);
    const UID page = PageOfRow(*static_cast<CellRowRecord*>(first.GetObject()), 250);
    ASSERT_EQ(m_db->GetClass(page), kCellRowsPageBoss);

    // A content's own change marks the rows page and nothing else.
    db->BeginTransaction("Content");
    db->ResetCounts();
    {
        InterfacePtr<ITableCellContent> content(contents->QueryCellContent({250, 3}));
        static_cast<CTestContent*>(content.get())->value = 7;
        InterfacePtr<ICellContentRecord>(content, ICellContentRecord::kDefaultIID)->RecordChanged();
    }
    db->EndTransaction();
    EXPECT_EQ(db->Counts().sectionsWritten, 1u);
    const std::vector<uint8_t> page7 = GridmereTestHost::StoredBytes(m_db, page, kCellRowsPageImpl);
    EXPECT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(static_cast<CTestContent*>(InterfacePtr<ITableCellContent>(contents->QueryCellContent({250, 3})).get())->value, 0);
    EXPECT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(static_cast<CTestContent*>(InterfacePtr<ITableCellContent>(contents->QueryCellContent({250, 3})).get())->value, 7);
    EXPECT_EQ(GridmereTestHost::StoredBytes(m_db, page, kCellRowsPageImpl), page7);

    const struct {
        const char* where;
        int32_t at, count;
    } inserts[] = {{"at the end", 300, 1}, {"in the middle", 150, 2}, {"at the top", 0, 70}};
    for (const auto& c : inserts) {
        SCOPED_TRACE(c.where);
        const std::vector<uint8_t> before = Image();
        db->BeginTransaction("Insert Rows");
        m_cells->InsertRows({c.at, c.count}, kFalse, nullptr, UndoerRequest::kNotRequired);
        db->EndTransaction();
        EXPECT_EQ(rowsKept(c.count, c.at), "");
        const std::vector<uint8_t> after = Image();
        EXPECT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(Image(), before);
        EXPECT_EQ(rowsKept(0, 0), "");
        EXPECT_EQ(cmds->Redo(), 0);
        EXPECT_EQ(Image(), after);
        EXPECT_EQ(rowsKept(c.count, c.at), "");
        EXPECT_EQ(cmds->Undo(), 0);
    }
}

// A document saved when every record kept its rows in its own section reads
// as it did and keeps those bytes while nothing edits it; a record whose rows
// change takes a rows page in that step, and an undo gives the one section
// back.
TEST_F(CellListTest, ADocumentOfRecordsInTheirOneSectionReadsAsItDidAndPagesARecordWhenEdited)
{
    const UID tableUID = OneSectionFixture();
    ASSERT_NE(tableUID, kInvalidUID);
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDList pages(m_db);
    m_list->CollectPageUIDs(pages);
    auto listBytes = [&] {
        std::vector<uint8_t> all;
        for (UID p : pages.UIDs()) {
            std::vector<uint8_t> bytes = GridmereTestHost::StoredBytes(m_db, p, ImplementationID(0xfe26));
            all.insert(all.end(), bytes.begin(), bytes.end());
        }
        return all;
    };
    const std::vector<uint8_t> stored = listBytes();
    auto cellsAsSaved = [&] {
        InterfacePtr<ITableCellContent> content(m_model->QueryCellContent({67, 4}));
        return AttributeAt({66, 2}) == UID(4) && m_model->GetGridID({66, 2}) == 3 && content &&
               static_cast<CTestContent*>(content.get())->value == 42;
    };
    auto rowsPages = [&] {
        std::vector<bool> paged;
        VOS_SimpleCursor cursor(m_list);
        for (cursor.Position(0); cursor.GetObject(); cursor.Next())
            paged.push_back(!static_cast<CellRowRecord*>(cursor.GetObject())->RowsPages().empty());
        return paged;
    };
    EXPECT_EQ(Records(), (std::vector<int32_t>{65, 3, 2}));
    EXPECT_TRUE(cellsAsSaved());
    EXPECT_EQ(rowsPages(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(listBytes(), stored) << "read, the records keep their bytes";

    auto* db = static_cast<host::DataBase*>(m_db);
    Utils<ICmdUtils> cmds;
    db->BeginTransaction("GridIDs");
    InterfacePtr<ICellGridIDs>(m_cells, ICellGridIDs::kDefaultIID)->PutCellGridIDs(10, 0, {7});
    db->EndTransaction();
    EXPECT_EQ(rowsPages(), (std::vector<bool>{true, false, false})) << "the record of 65 x 5 cells";
    EXPECT_EQ(m_model->GetGridID({10, 0}), 7);
    EXPECT_TRUE(cellsAsSaved());
    EXPECT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(listBytes(), stored);
    EXPECT_EQ(rowsPages(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(cellsAsSaved());
    EXPECT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(m_model->GetGridID({10, 0}), 7);

    // Saved with its rows page and opened again.
    const std::string again = ::testing::TempDir() + "/one-section-paged.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(again)));
    UIDRef reopened;
    ASSERT_EQ(handler->Open(SysFile(again), &reopened), 0);
    m_db = reopened.GetDataBase();
    Use(UIDRef(m_db, tableUID));
    EXPECT_EQ(rowsPages(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(m_model->GetGridID({10, 0}), 7);
    EXPECT_TRUE(cellsAsSaved());
}

// A record's rows lie in pages of about 64 rows: a step writes the pages
// holding the rows it changed (a page cut where it split or grew past its
// bound, a thin one joined with its neighbour), not the record; undone and
// redone through the host's steps to the same stored bytes.
TEST_F(CellListTest, AStepWritesTheRowsPagesItTouchesNotTheRecord)
{
    auto* db = static_cast<host::DataBase*>(m_db);
    Utils<ICmdUtils> cmds;
    const struct {
        const char* what;
        int32_t rows;
        std::function<void(ITableSubStore*, std::vector<GridID>&)> edit;
        size_t pagesWritten;
    } cases[] = {
        {"a row into its record", 400,
         [](ITableSubStore* s, std::vector<GridID>& m) {
             s->InsertRows({200, 1}, kFalse, nullptr, UndoerRequest::kNotRequired);
             m.insert(m.begin() + 200, kInvalidGridID);
         },
         1},
        {"a row cutting a full record", 512,
         [](ITableSubStore* s, std::vector<GridID>& m) {
             s->InsertRows({300, 1}, kFalse, nullptr, UndoerRequest::kNotRequired);
             m.insert(m.begin() + 300, kInvalidGridID);
         },
         2},
        {"rows growing a page past its bound", 300,
         [](ITableSubStore* s, std::vector<GridID>& m) {
             s->InsertRows({10, 100}, kFalse, nullptr, UndoerRequest::kNotRequired);
             m.insert(m.begin() + 10, 100, kInvalidGridID);
         },
         3},
        {"rows deleted leaving thin pages", 400,
         [](ITableSubStore* s, std::vector<GridID>& m) {
             s->DeleteRows({20, 50}, UndoerRequest::kNotRequired);
             m.erase(m.begin() + 20, m.begin() + 70);
         },
         1},
        {"a GridID", 400,
         [](ITableSubStore* s, std::vector<GridID>& m) {
             InterfacePtr<ICellGridIDs>(s, ICellGridIDs::kDefaultIID)->PutCellGridIDs(333, 0, {9999});
             m[333] = 9999;
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Use(m_host.NewTable(m_db, c.rows, 4));
        InterfacePtr<ICellGridIDs> ids(m_cells, ICellGridIDs::kDefaultIID);
        std::vector<GridID> model;
        for (int32_t r = 0; r < c.rows; ++r) {
            ids->PutCellGridIDs(r, 0, {r + 1});
            model.push_back(r + 1);
        }
        db->BeginTransaction("Settle");
        m_list->MergeNeighbours();
        db->EndTransaction();
        ASSERT_EQ(Records(), std::vector<int32_t>{c.rows});
        ASSERT_GE(PageRows().front().size(), 5u);
        const std::map<uint32_t, std::vector<uint8_t>> before = StoredPages();
        const auto imageBefore = db->StoredImage();

        db->BeginTransaction("Edit");
        c.edit(m_cells, model);
        db->EndTransaction();
        EXPECT_EQ(FirstColumn(), model);
        EXPECT_EQ(PagesSettled(), "");
        size_t written = 0;
        for (const auto& [uid, bytes] : StoredPages())
            if (auto it = before.find(uid); it == before.end() || it->second != bytes)
                ++written;
        EXPECT_EQ(written, c.pagesWritten);
        const auto imageAfter = db->StoredImage();
        const std::vector<GridID> edited = model;

        EXPECT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(db->StoredImage(), imageBefore);
        std::vector<GridID> original;
        for (int32_t r = 0; r < c.rows; ++r)
            original.push_back(r + 1);
        EXPECT_EQ(FirstColumn(), original);
        EXPECT_EQ(cmds->Redo(), 0);
        EXPECT_EQ(db->StoredImage(), imageAfter);
        EXPECT_EQ(FirstColumn(), edited);
        EXPECT_EQ(PagesSettled(), "");
    }
}

// Random edits of a paged table, each a host step: undone one by one back to
// each step's stored bytes and rows, redone forward again, then saved and
// read back with every row's GridID and every cell's fill.
TEST_F(CellListTest, RandomStepsUndoAndRedoToTheSameBytesAndSurviveASave)
{
    auto* db = static_cast<host::DataBase*>(m_db);
    Utils<ICmdUtils> cmds;
    Use(m_host.NewTable(m_db, 700, 4));
    InterfacePtr<ICellGridIDs> ids(m_cells, ICellGridIDs::kDefaultIID);
    InterfacePtr<ICellContentStore> contents(m_table, ICellContentStore::kDefaultIID);
    GridID next = 1;
    db->BeginTransaction("Fill");
    for (int32_t r = 0; r < 700; ++r)
        ids->PutCellGridIDs(r, 0, {next++});
    contents->CreateCellContent(kTestContentBoss, {350, 2});
    m_list->MergeNeighbours();
    db->EndTransaction();

    struct State {
        std::map<uint32_t, std::pair<ClassID, std::vector<uint8_t>>> image;
        std::vector<GridID> ids;
        std::string cells;
    };
    auto now = [&] { return State{db->StoredImage(), FirstColumn(), Cells()}; };
    std::vector<State> states{now()};
    std::mt19937 random(47);
    auto pick = [&](int32_t n) { return int32_t(random() % uint32_t(std::max(n, 1))); };
    for (int step = 0; step < 40; ++step) {
        const int32_t rows = m_list->GetLength();
        const int32_t kind = pick(6);
        SCOPED_TRACE("step " + std::to_string(step) + ", kind " + std::to_string(kind));
        db->BeginTransaction("Step");
        switch (kind) {
        case 0:
        case 1: {
            const int32_t counts[] = {1, 2, 17, 70, 130};
            m_cells->InsertRows({pick(rows + 1), counts[pick(5)]}, kind == 0 ? kTrue : kFalse, nullptr,
                                UndoerRequest::kNotRequired);
            break;
        }
        case 2:
            if (rows > 100)
                m_cells->DeleteRows({pick(rows - 90), 1 + pick(90)}, UndoerRequest::kNotRequired);
            break;
        case 3:
            ids->PutCellGridIDs(pick(rows), 0, {next++});
            break;
        case 4: {
            const int32_t top = pick(rows);
            m_cells->ApplyCellAttributes({top, 1, std::min(rows, top + 1 + pick(200)), 3}, Fill(UID(2 + pick(3))),
                                         UndoerRequest::kNotRequired);
            break;
        }
        default:
            m_cells->ClearCellAttributes({0, 0, rows, 4}, Fill(UID(0)), UndoerRequest::kNotRequired);
            break;
        }
        db->EndTransaction();
        ASSERT_EQ(PagesSettled(), "");
        // A step that changed nothing stored (a clear with nothing to clear)
        // is no step of the host's.
        if (State state = now(); state.image != states.back().image)
            states.push_back(std::move(state));
    }
    auto same = [&](const State& s) {
        return db->StoredImage() == s.image && FirstColumn() == s.ids && Cells() == s.cells;
    };
    for (size_t i = states.size() - 1; i > 0; --i) {
        SCOPED_TRACE("undo to " + std::to_string(i - 1));
        ASSERT_EQ(cmds->Undo(), 0);
        ASSERT_TRUE(same(states[i - 1]));
    }
    for (size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE("redo to " + std::to_string(i));
        ASSERT_EQ(cmds->Redo(), 0);
        ASSERT_TRUE(same(states[i]));
    }
    const std::string path = m_folder.Path() + "/random.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef reopened;
    ASSERT_EQ(handler->Open(SysFile(path), &reopened), 0);
    m_db = reopened.GetDataBase();
    Use(UIDRef(m_db, m_table.GetUID()));
    EXPECT_EQ(FirstColumn(), states.back().ids);
    EXPECT_EQ(Cells(), states.back().cells);
    EXPECT_EQ(PagesSettled(), "");
}

// An edit that writes a list's page anyway gives a record of that page that
// still keeps more than a section's cells in its section (a document saved
// before rows pages) its rows page in the same step: the step writes about
// what it wrote before, the rows moving from the list's page to the record's
// page, and its undo gives the stored bytes back.
TEST_F(CellListTest, AnEditOfAListsPageGivesItsOldOneSectionRecordsTheirRowsPages)
{
    Utils<ICmdUtils> cmds;
    const struct {
        const char* what;
        std::function<void()> step;
        std::function<bool()> done; // what the step did, as the list answers
    } cases[] = {
        {"a row inserted beside the record", [this] { m_cells->InsertRows({68, 1}, kFalse, nullptr, UndoerRequest::kNotRequired); },
         [this] { return m_list->GetLength() == 71 && m_model->GetGridID({66, 2}) == 3; }},
        {"a row's GridIDs taken out",
         [this] { InterfacePtr<ICellGridIDs>(m_cells, ICellGridIDs::kDefaultIID)->TakeCellGridIDs({66, 0, 67, 5}); },
         [this] { return m_model->GetGridID({66, 2}) == kInvalidGridID; }},
        {"a content created",
         [this] { InterfacePtr<ICellContentStore>(m_cells, ICellContentStore::kDefaultIID)->CreateCellContent(kTestContentBoss, {68, 1}); },
         [this] {
             return InterfacePtr<ITableCellContent>(InterfacePtr<ICellContentStore>(m_cells, ICellContentStore::kDefaultIID)->QueryCellContent({68, 1})) != nullptr;
         }},
        {"a content removed",
         [this] { InterfacePtr<ICellContentStore>(m_cells, ICellContentStore::kDefaultIID)->RemoveCellContent({67, 4}); },
         [this] {
             return InterfacePtr<ITableCellContent>(InterfacePtr<ICellContentStore>(m_cells, ICellContentStore::kDefaultIID)->QueryCellContent({67, 4})) == nullptr;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UID tableUID = OneSectionFixture();
        ASSERT_NE(tableUID, kInvalidUID);
        auto* db = static_cast<host::DataBase*>(m_db);
        const auto stored = db->StoredImage();
        UIDList pages(m_db);
        m_list->CollectPageUIDs(pages);
        size_t listBytes = 0;
        for (UID p : pages.UIDs())
            listBytes += GridmereTestHost::StoredBytes(m_db, p, ImplementationID(0xfe26)).size();
        ASSERT_EQ(PageRows(), (std::vector<std::vector<int32_t>>{{}, {}, {}}));

        db->BeginTransaction("Edit");
        db->ResetCounts();
        c.step();
        db->EndTransaction();
        const auto pagesOnly65 = [&] {
            std::vector<std::vector<int32_t>> expected(PageRows().size());
            expected.front() = {65};
            return PageRows() == expected;
        };
        EXPECT_TRUE(pagesOnly65()) << "the record of 65 x 5 cells, in one page";
        EXPECT_TRUE(c.done());
        // The list's pages, of which the rows moved to their page (and a
        // content made, its own few bytes).
        EXPECT_LE(db->Counts().bytesWritten, listBytes + 96);
        EXPECT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(db->StoredImage(), stored);
        EXPECT_EQ(PageRows(), (std::vector<std::vector<int32_t>>{{}, {}, {}}));
        EXPECT_FALSE(c.done());
        EXPECT_EQ(cmds->Redo(), 0);
        EXPECT_TRUE(pagesOnly65());
        EXPECT_TRUE(c.done());
    }
}

// A document saved when a large record kept its rows in one rows page reads
// as it did and keeps its bytes while nothing edits it; an insertion into
// that record cuts its page into pages of about 64 rows in that step, whose
// undo gives the one page back byte for byte.
TEST_F(CellListTest, ADocumentOfRecordsInOneRowsPageReadsAsItDidAndCutsThePageWhenEdited)
{
    const UID tableUID = OpenFixture("one-rows-page/cells-300x4.doc");
    ASSERT_NE(tableUID, kInvalidUID);
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    auto* db = static_cast<host::DataBase*>(m_db);
    const auto stored = db->StoredImage();
    std::vector<GridID> saved;
    for (int32_t r = 0; r < 300; ++r)
        saved.push_back(r + 1);
    auto cellsAsSaved = [&](int32_t shift) {
        // The cell list's own contents: a grid that no longer agrees with the
        // list is refused when the document is read again.
        InterfacePtr<ICellContentStore> contents(m_cells, ICellContentStore::kDefaultIID);
        InterfacePtr<ITableCellContent> content(contents->QueryCellContent({250 + shift, 3}));
        return AttributeAt({292 + shift, 2}) == UID(4) && AttributeAt({289 + shift, 2}) == kInvalidUID && content &&
               static_cast<CTestContent*>(content.get())->value == 42;
    };
    EXPECT_EQ(Records(), (std::vector<int32_t>{290, 5, 5}));
    EXPECT_EQ(PageRows(), (std::vector<std::vector<int32_t>>{{290}, {}, {}}));
    EXPECT_EQ(FirstColumn(), saved);
    EXPECT_TRUE(cellsAsSaved(0));
    db->WriteBackAll();
    EXPECT_EQ(db->StoredImage(), stored) << "read, nothing is written";

    Utils<ICmdUtils> cmds;
    db->BeginTransaction("Insert Rows");
    m_cells->InsertRows({100, 3}, kFalse, nullptr, UndoerRequest::kNotRequired);
    db->EndTransaction();
    std::vector<GridID> inserted = saved;
    inserted.insert(inserted.begin() + 100, 3, kInvalidGridID);
    EXPECT_EQ(PageRows().front().size(), 5u) << "293 rows in pages of about 64";
    EXPECT_EQ(PagesSettled(), "");
    EXPECT_EQ(FirstColumn(), inserted);
    EXPECT_TRUE(cellsAsSaved(3));
    EXPECT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(db->StoredImage(), stored);
    EXPECT_EQ(PageRows(), (std::vector<std::vector<int32_t>>{{290}, {}, {}}));
    EXPECT_EQ(FirstColumn(), saved);
    EXPECT_TRUE(cellsAsSaved(0));
    EXPECT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(FirstColumn(), inserted);

    const std::string again = m_folder.Path() + "/one-rows-page-cut.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(again)));
    UIDRef reopened;
    ASSERT_EQ(handler->Open(SysFile(again), &reopened), 0);
    m_db = reopened.GetDataBase();
    Use(UIDRef(m_db, tableUID));
    EXPECT_EQ(PageRows().front().size(), 5u);
    EXPECT_EQ(FirstColumn(), inserted);
    EXPECT_TRUE(cellsAsSaved(3));
}

// A rows page read with rows its record does not count, or from a stream
// that does not hold its rows, leaves the record its rows without GridIDs:
// the table keeps its length and no lookup reads past the rows.
TEST_F(CellListTest, ARowsPageThatDisagreesWithItsRecordLeavesItsRowsEmpty)
{
    auto ints = [](std::initializer_list<int32_t> values) {
        std::vector<uint8_t> bytes;
        host::MemoryStream out(&bytes);
        for (int32_t v : values)
            out.XferInt32(v);
        return bytes;
    };
    const struct {
        const char* why;
        std::vector<uint8_t> bytes;
        bool streamGood;
    } cases[] = {
        {"two rows for a page of 50", ints({2, 1, 5, 1, 6, 2, 0, 0}), true},
        {"rows the stream does not hold", ints({100, 1}), false},
        {"no rows", ints({0, 0}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Use(m_host.NewTable(m_db, 100, 4));
        InterfacePtr<ICellGridIDs> ids(m_cells, ICellGridIDs::kDefaultIID);
        ids->PutCellGridIDs(40, 0, {9});
        m_list->MergeNeighbours();
        ASSERT_EQ(Records(), std::vector<int32_t>{100});
        VOS_SimpleCursor cursor(m_list);
        cursor.Position(0);
        const UID page = PageOfRow(*static_cast<CellRowRecord*>(cursor.GetObject()), 40);
        ASSERT_EQ(m_db->GetClass(page), kCellRowsPageBoss);
        InterfacePtr<IBossIdentity> identity(m_db, page, IID_IBOSSIDENTITY);
        host::MemoryStream in{std::span<const uint8_t>(c.bytes)};
        identity->TransferImplementation(kCellRowsPageImpl, &in);
        EXPECT_EQ(in.GetStreamState() == kStreamStateGood, c.streamGood);
        GridID id = 1;
        ids->GetCellGridID(id, {40, 0});
        EXPECT_EQ(id, kInvalidGridID);
        ids->GetCellGridID(id, {99, 3});
        EXPECT_EQ(id, kInvalidGridID);
        EXPECT_EQ(m_list->GetLength(), 100);
    }
}

TEST(CellRowRecord, ABadRecordFailsItsStreamAndIsLeftEmpty)
{
    GridmereTestHost host;
    ASSERT_TRUE(host.Ready()) << host.Error();
    auto ints = [](std::initializer_list<int32_t> values) {
        std::vector<uint8_t> bytes;
        host::MemoryStream out(&bytes);
        for (int32_t v : values)
            out.XferInt32(v);
        return bytes;
    };
    const struct {
        const char* why;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no rows", ints({0, 0})},
        {"more GridIDs than the stream holds", ints({0, 1, 100})},
        {"a contents matrix of other rows", ints({0, 2, 0, 0, 1, 0})},
        {"rows in a page without its reference", ints({0, 3, -1, 0})},
        {"no rows in a page", ints({0, 0, -1, 5})},
        {"pages that do not add up to the rows", ints({0, 3, -2, 2, 5, 1, 6, 1})},
        {"a page of no rows", ints({0, 2, -2, 2, 5, 2, 6, 0})},
        {"more pages than the stream holds", ints({0, 3, -2, 3, 5, 1})},
        {"more pages than rows", ints({0, 1, -2, 2, 5, 1, 6, 1})},
        {"a run of length 0", [] {
             std::vector<uint8_t> b;
             host::MemoryStream out(&b);
             int32_t one = 1, zero = 0;
             bool16 none = kFalse;
             out.XferInt32(one);
             out.XferInt32(zero);
             out.XferBool16(none);
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        InterfacePtr<VOS_Object> record(static_cast<VOS_Object*>(CreateObject(kCellRowRecordBoss, VOS_Object::kDefaultIID)));
        ASSERT_TRUE(record);
        host::MemoryStream in{std::span<const uint8_t>(c.bytes)};
        record->ReadWrite(&in, kInvalidImpl);
        EXPECT_NE(in.GetStreamState(), kStreamStateGood);
        EXPECT_EQ(record->GetLength(), 0);
    }
}

} // namespace
} // namespace gridmere
