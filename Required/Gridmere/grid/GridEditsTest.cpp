// The structural edits of a table: the order in which every party hears of
// each edit (a log of recording stand-ins: an attribute store, a content
// store, the frame list, an observer and its suite), each edit undone and
// redone to the same stored bytes and notices, covered lines collapsing
// after merges, and splits.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/grid/IGridIDs.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

std::vector<std::string> g_calls;

std::string A(const GridArea& a) { return testing::AreaText(a); }
std::string R(const LineRange& r) { return std::to_string(r.first) + "+" + std::to_string(r.second); }

// Class IDs and implementation IDs are separate number spaces here: 0xfe8a is the observer's class
// but the frame list's implementation. RegisterLogParts holds the pairing, so change both places
// together.
constexpr ClassID kLogStoreBoss{0xfe88};
constexpr ClassID kLogContentBoss{0xfe89};
constexpr ClassID kLogObserverBoss{0xfe8a};

// Records the structural and area calls and leaves every other store method to
// TableSubStoreDefaults. It keeps no cell data, so it can show that a store was asked and in which
// order, but not that its data came back.
class CLogStore : public TableSubStoreDefaults<CZelImplementation<ITableSubStore>> {
public:
    explicit CLogStore(IZelUnknown* boss) : TableSubStoreDefaults(boss) {}
    void InsertRows(const LineRange& r, bool16 after, const AttributeBossList*, UndoerRequest&) override
    {
        // The range is logged as the store receives it, which is the caller's reference lines and
        // side. Inserting {2, 1} after logs "2+1 after" here, while the frame list and the
        // observer hear of the new line itself as "3+1".
        g_calls.push_back("store InsertRows " + R(r) + (after ? " after" : " before"));
    }
    void InsertColumns(const LineRange& r, bool16 after, const AttributeBossList*, UndoerRequest&) override
    {
        g_calls.push_back("store InsertColumns " + R(r) + (after ? " after" : " before"));
    }
    void DeleteRows(const LineRange& r, UndoerRequest&) override { g_calls.push_back("store DeleteRows " + R(r)); }
    void DeleteColumns(const LineRange& r, UndoerRequest&) override { g_calls.push_back("store DeleteColumns " + R(r)); }
    void CellsMerged(const GridArea& a, UndoerRequest&) override { g_calls.push_back("store CellsMerged " + A(a)); }
    void CellUnmerged(const GridArea& a, UndoerRequest&) override { g_calls.push_back("store CellUnmerged " + A(a)); }
    // Its data over an area is the area's size.
    struct Snapshot final : AreaSnapshot {
        explicit Snapshot(const GridArea& a) : area(a) {}
        // Logged when a block is about to enter a table. The paste cases expect it ahead of
        // anything that takes the old cells out.
        void MoveToTable(const UIDRef&, const UIDRef&) override { g_calls.push_back("store data told"); }
        GridArea area;
    };
    std::unique_ptr<AreaSnapshot> SaveArea(const GridArea& a) override
    {
        g_calls.push_back("store SaveArea " + A(a));
        return std::make_unique<Snapshot>(a);
    }
    // The log line ends in " kept" only if the caller wants the data back. Without that the result
    // is null, so a caller that asks for no snapshot has nothing to restore from.
    std::unique_ptr<AreaSnapshot> ClearArea(const GridArea& a, bool16 save) override
    {
        g_calls.push_back("store ClearArea " + A(a) + (save ? " kept" : ""));
        return save ? std::make_unique<Snapshot>(a) : nullptr;
    }
    void RestoreArea(const GridAddress& at, const AreaSnapshot&) override
    {
        g_calls.push_back("store RestoreArea " + std::to_string(at.row) + "," + std::to_string(at.col));
    }
    ImplementationID GetImplementationID() override { return ImplementationID(0xfe88); }
};

// The text of cells by address; a block of it holds the text relative to
// the block's top-left.
using CellTexts = std::map<GridAddress, std::string>;

// Cells without text have no entry, so the result holds only cells that have some. With relative
// set, the text at 3,2 of an area starting at 2,1 is stored under 1,1; otherwise it keeps its own
// address.
CellTexts TextsIn(const CellTexts& texts, const GridArea& area, bool relative)
{
    CellTexts out;
    for (const auto& [at, text] : texts)
        if (area.Contains(at))
            out[relative ? GridAddress{at.row - area.topRow, at.col - area.leftCol} : at] = text;
    return out;
}

// The stand-in's state by its UID: the database may let go of the object
// between calls.
using StoreKey = std::pair<IDataBase*, UID>;
// The database is part of the key because a UID is a number within one database, and the paste
// test has tables in two documents at once.
std::map<StoreKey, CellTexts> g_texts;
// Written by SetTable and read by QueryGridmere, so a content store instantiated anew can still
// find its table.
std::map<StoreKey, UID> g_tableOf;

// Unlike the recording store this one holds real text, so a paste and its undo can be checked by
// content as well as by order. Cut blocks, copy blocks and Visit move the text; the notices about
// added, removed or merged cells are only logged and leave it alone.
class CLogContent : public CZelImplementation<ITableStoryThread> {
public:
    explicit CLogContent(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The first use for a store creates an empty entry. The reference points into the global map,
    // so it stays good after the interface pointer it was reached through is released.
    CellTexts& Texts() { return g_texts[Key()]; }
    StoreKey Key() { return {::GetDataBase(this), ::GetUID(this)}; }
    // Carries text keyed from the block's own top-left, with no tie to the table it came from, so
    // the same block can be put at another place or into another document.
    struct Block final : CellContentBlock {
        void MoveToTable(const UIDRef&, const UIDRef&) override { g_calls.push_back("content data told"); }
        // Looks up the content store of the table it is given instead of remembering the source
        // store, which is what lets a block copied in one document land in another. It writes only
        // the cells that have text and clears none, so old text in the area must have been cut
        // beforehand.
        void PutInto(IGridmere* table, const GridArea& area) override
        {
            InterfacePtr<ITableStoreRegistry> registry(table, ITableStoreRegistry::kDefaultIID);
            InterfacePtr<ITableStoryThread> store(registry->QueryContentStoreByClass(kTextCellStoryThreadBoss));
            // Only the area's top-left is used: an entry at 0,1 put into an area starting at 2,1
            // goes to 2,2. The cast holds because the fixture registers a CLogContent under this
            // class.
            for (const auto& [at, t] : text)
                static_cast<CLogContent*>(store.get())->Texts()[{area.topRow + at.row, area.leftCol + at.col}] = t;
        }
        CellTexts text;
    };
    std::unique_ptr<CellContentBlock> CreateCopyBlock(const GridArea& a) override
    {
        g_calls.push_back("content CreateCopyBlock " + A(a));
        auto block = std::make_unique<Block>();
        block->text = TextsIn(Texts(), a, true);
        return block;
    }
    // The text in the area is erased whether or not it is kept; keep only decides if the caller
    // gets a block holding it or null.
    std::unique_ptr<CellContentBlock> CreateCutBlock(const GridArea& a, bool16 keep) override
    {
        g_calls.push_back("content CreateCutBlock " + A(a) + (keep ? " kept" : ""));
        std::unique_ptr<Block> block;
        // The copy has to be taken before the erase below, or the kept block would be empty and an
        // undo would have no text to put back.
        if (keep) {
            block = std::make_unique<Block>();
            block->text = TextsIn(Texts(), a, true);
        }
        std::erase_if(Texts(), [&](const auto& e) { return a.Contains(e.first); });
        return block;
    }
    // The store does not write the text itself. It finds its table and hands it to the block,
    // whose PutInto comes back to this store through the registry.
    void Visit(const GridArea& a, CellContentBlock& data) override
    {
        g_calls.push_back("content Visit " + A(a));
        InterfacePtr<IGridmere> grid(QueryGridmere());
        data.PutInto(grid, a);
    }
    // Side is logged as a bare number. The expected logs pair 3 with content taken from above, 4
    // with content from below and 0 with new cells left empty.
    void CellsAdded(const GridArea& a, int32_t side, UndoerRequest&) override
    {
        g_calls.push_back("content CellsAdded " + A(a) + " side " + std::to_string(side));
    }
    // The text of the removed cells stays in the map; of the members here, CreateCutBlock is the
    // one that erases.
    void CellsRemoved(const GridArea& a, UndoerRequest&) override { g_calls.push_back("content CellsRemoved " + A(a)); }
    void GetName(ZelString& out) override { out = ZelString("Log"); }
    // Answers with the class under which the fixture registers this store, so it stands in the
    // text store's place.
    ClassID GetContentType() override { return kTextCellStoryThreadBoss; }
    ImplementationID GetImplementationID() override { return ImplementationID(0xfe89); }
    void SetTable(UID t) override { g_tableOf[Key()] = t; }
    bool16 AreaHasText(const GridArea&) override { return kFalse; }
    void ClearText(const GridArea&, UndoerRequest&) override {}
    // Instantiated from the remembered UID on each call instead of holding a table pointer, in
    // keeping with objects that the database may let go of.
    IGridmere* QueryGridmere() override
    {
        return static_cast<IGridmere*>(InstantiateOrNil(::GetDataBase(this), g_tableOf[Key()], IGridmere::kDefaultIID));
    }
    void MergeCells(const GridArea& a, UndoerRequest&) override { g_calls.push_back("content MergeCells " + A(a)); }
    int32_t ScaleText(const GridArea&, const double&, const double&, int32_t) override { return 0; }
};

// Logs just the two structural calls. The queries answer as if the table had no frames, with an
// invalid UID or a null layout, so the tests need no layout.
class CLogFrames : public CZelImplementation<ITableFrameList> {
public:
    explicit CLogFrames(IZelUnknown* boss) : CZelImplementation(boss) {}
    void DamageArea(const GridArea&) override {}
    void DamageRows(int32_t, int32_t, bool16) override {}
    void DamageRow(int32_t) override {}
    UID GetFrameForRow(int32_t) override { return kInvalidUID; }
    ITableLayout* QueryLayoutForRow(int32_t) override { return nullptr; }
    void ClearFrames() override {}
    void TouchRowCharacter(int32_t) override {}
    void InsertRows(int32_t row, int32_t count, bool16 noText) override
    {
        g_calls.push_back("frames InsertRows " + R({row, count}) + (noText ? " noText" : ""));
    }
    void DeleteRows(int32_t row, int32_t count, bool16 noText) override
    {
        g_calls.push_back("frames DeleteRows " + R({row, count}) + (noText ? " noText" : ""));
    }
    void FrameComposed(ITableLayout*) override {}
    // Gives an empty snapshot and not null, so code that keeps one for undo has an object to hand
    // back to Restore, which ignores it.
    std::unique_ptr<FrameSnapshot> Snapshot(int32_t, int32_t) override { return std::make_unique<FrameSnapshot>(); }
    void Restore(const FrameSnapshot&) override {}
};

// Shares its boss with CLogSuite. Only this interface is passed to AddObserver, so the suite's log
// lines are reached by way of the observer's object.
class CLogObserver : public CZelImplementation<ITableTargetObserver> {
public:
    explicit CLogObserver(IZelUnknown* boss) : CZelImplementation(boss) {}
    IGridmere* QueryTable() override { return nullptr; }
    UIDRef GetTableRef() override { return {}; }
    void SetArea(const GridArea&) override {}
    GridArea GetArea() override { return {}; }
    void RowsInserted(const Range& r) override { g_calls.push_back("observer RowsInserted " + R(r)); }
    void ColumnsInserted(const Range& r) override { g_calls.push_back("observer ColumnsInserted " + R(r)); }
    void RowsDeleted(const Range& r) override { g_calls.push_back("observer RowsDeleted " + R(r)); }
    void ColumnsDeleted(const Range& r) override { g_calls.push_back("observer ColumnsDeleted " + R(r)); }
    void Clear() override {}
    void Detach() override {}
    void Attach(const UIDRef&) override {}
};

// Logs merges and unmerges, for which the observer interface has no method. The line notices are
// left silent here because CLogObserver already records them, and logging both would double the
// expected lists.
class CLogSuite : public CZelImplementation<ICellAttributeSuite> {
public:
    explicit CLogSuite(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountValues(ClassID) override { return 0; }
    IZelUnknown* QueryValue(int32_t, ClassID, ZelIID) override { return nullptr; }
    void RowsInserted(const Range&) override {}
    void ColumnsInserted(const Range&) override {}
    void RowsDeleted(const Range&) override {}
    void ColumnsDeleted(const Range&) override {}
    void CellsMerged(const GridArea& a) override { g_calls.push_back("suite CellsMerged " + A(a)); }
    void CellUnmerged(const GridArea& a) override { g_calls.push_back("suite CellUnmerged " + A(a)); }
    void TableChanged() override {}
    void AreaAttributesChanged() override {}
    void Invalidate() override {}
    bool16 IsValid() override { return kFalse; }
    uint32_t GetStamp() override { return 0; }
    void CopyToAttributeLists(AttributeBossList*, AttributeBossList*) override {}
};

// Binds each implementation ID to its class first, then describes the three bosses in terms of
// those IDs. The fixture hands this function to the test host, which is why it has the registrar
// as its only parameter.
std::string RegisterLogParts(host::HostRegistrar& r)
{
    r.Implementation<CLogStore>(ImplementationID(0xfe88));
    r.Implementation<CLogContent>(ImplementationID(0xfe89));
    r.Implementation<CLogFrames>(ImplementationID(0xfe8a));
    r.Implementation<CLogObserver>(ImplementationID(0xfe8b));
    r.Implementation<CLogSuite>(ImplementationID(0xfe8c));
    // The frame list is added to the table model's boss itself, not to a boss of its own, so
    // tables made by this host carry the recording one without further setup.
    r.AddIn(kTableModelBoss, {{ITableFrameList::kDefaultIID.Get(), 0xfe8a}});
    return r.Class(kLogStoreBoss, kInvalidClass, {{ITableSubStore::kDefaultIID.Get(), 0xfe88}}) +
           r.Class(kLogContentBoss, kInvalidClass, {{ITableStoryThread::kDefaultIID.Get(), 0xfe89}}) +
           r.Class(kLogObserverBoss, kInvalidClass,
                   {{ITableTargetObserver::kDefaultIID.Get(), 0xfe8b}, {ICellAttributeSuite::kDefaultIID.Get(), 0xfe8c}});
}

class GridEditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a host
        // that did not start.
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        // One observer serves all the tables of a test. The log does not say which table spoke, so
        // a test must drain it before working on the next one.
        m_observer = InterfacePtr<ITableTargetObserver>(CreateObjectTyped<ITableTargetObserver>(kLogObserverBoss));
    }
    // A table with the recording store, a recording content store and the
    // observer, placed (it has an owned item), heights 20 and widths 50.
    UIDRef Table(int32_t rows, int32_t columns, IDataBase* in = nullptr)
    {
        // A null database means the fixture's own document; the paste test passes a second one to
        // get a source elsewhere.
        IDataBase* db = in ? in : m_db;
        const UIDRef table = m_host.NewTable(db, rows, columns);
        InterfacePtr<ITableStoreRegistry> registry(table, ITableStoreRegistry::kDefaultIID);
        registry->AddAttributeStore(db->NewUID(kLogStoreBoss));
        registry->AddContentStore(kTextCellStoryThreadBoss, db->NewUID(kLogContentBoss));
        // The owned item is just some object in the same database. This log store is never added
        // to the registry, so it writes nothing to the log.
        InterfacePtr<ITableStoryLink>(table, ITableStoryLink::kDefaultIID)->SetOwnedItem(db->NewUID(kLogStoreBoss));
        InterfacePtr<ITableObservers>(table, ITableObservers::kDefaultIID)->AddObserver(m_observer);
        // Makes the text class the table-wide cell type, the same class under which the content
        // store was registered above.
        InterfacePtr<ITableAttributes> attributes(table, ITableAttributes::kDefaultIID);
        AttributeBossList type;
        ApplyNewTableAttr<ITableAttrCellType>(type, kCellDefaultCellTypeAttrBoss, kTextCellStoryThreadBoss);
        attributes->ApplyTableAttributes(&type);
        // Every cell has its GridID, as a new table's cells have.
        InterfacePtr<ITableSubStore> ids(registry->QueryAttributeStoreByClass(kGridIDAllocatorBoss));
        InterfacePtr<IGridIDAllocator> allocator(ids, IGridIDAllocator::kDefaultIID);
        InterfacePtr<ITableSubStore> cellList(registry->QueryBuiltInStore(2));
        InterfacePtr<ICellGridIDs> cellIDs(cellList, ICellGridIDs::kDefaultIID);
        // One row of IDs comes back per table row, and each is written from column 0: a table of 3
        // rows and 2 columns gets three rows of two. Image reads these IDs back by address.
        GridIDRows made = allocator->NewGridIDs({0, 0, rows, columns});
        for (int32_t r = 0; r < rows; ++r)
            cellIDs->PutCellGridIDs(r, 0, made[size_t(r)]);
        // The expected sizes in the later tests are worked out from these values, such as 20 + 30
        // = 50 for merged rows and 50 + 50 = 100 for merged columns.
        attributes->SetRowHeight({0, rows}, 20.0, nullptr);
        attributes->SetColumnWidth({0, columns}, 50.0, nullptr);
        // Must come last: the setup above may itself reach the recording parts, and those lines
        // would otherwise head the log of the first edit.
        g_calls.clear();
        return table;
    }
    // Assigning to the result replaces all the text of the table's store, which is how a test sets
    // up its contents without going through an edit or the log.
    static CellTexts& Texts(const UIDRef& table)
    {
        InterfacePtr<ITableStoreRegistry> registry(table, ITableStoreRegistry::kDefaultIID);
        InterfacePtr<ITableStoryThread> store(registry->QueryContentStoreByClass(kTextCellStoryThreadBoss));
        return static_cast<CLogContent*>(store.get())->Texts();
    }
    // Returns the lines so far and leaves the log empty. Calling it and dropping the result is the
    // way to discard the calls of a step that is not under test.
    static std::vector<std::string> Calls() { return std::exchange(g_calls, {}); }
    // Matches at position 0 only, so "observer" selects "observer RowsInserted 1+1" but not a line
    // that has the word further on. The order of the lines is kept.
    static std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }
    // Every stored record but the GridID pools' and the allocator's, whose
    // free lists may come back in another order; the cells' GridIDs are
    // compared by address instead.
    auto Image(const UIDRef& table)
    {
        // The records are those of the whole of m_db, including tables made by earlier cases. The
        // table argument only chooses whose GridIDs are added, and it has to live in m_db.
        auto* db = static_cast<host::DataBase*>(m_db);
        // Changes may still sit in live objects; without writing them back the image would show
        // the state before the edit.
        db->WriteBackAll();
        auto image = db->StoredImage();
        std::erase_if(image, [](const auto& e) {
            return e.second.first == kGridAddressPoolBoss || e.second.first == kGridIDAllocatorBoss;
        });
        // A record by section (the order sections were first written back
        // in is no part of the data): one entry per (UID, implementation).
        std::map<std::pair<uint32_t, uint32_t>, std::pair<ClassID, std::vector<uint8_t>>> sections;
        for (const auto& [uid, record] : image) {
            const std::vector<uint8_t>& d = record.second;
            // A section is a four-byte ID, a four-byte length and then that many bytes, low byte
            // first. A length of 3 at position 0 makes a section of 11 bytes, and the next starts
            // at 11. Adding 8 to p, instead of subtracting it from the size, keeps a record
            // shorter than 8 bytes from wrapping around.
            for (size_t p = 0; p + 8 <= d.size();) {
                // The top byte is widened to unsigned before the shift, since a value of 128 or
                // more shifted by 24 would run into the sign bit of an int.
                const uint32_t id = d[p] | d[p + 1] << 8 | d[p + 2] << 16 | uint32_t(d[p + 3]) << 24;
                const uint32_t n = d[p + 4] | d[p + 5] << 8 | d[p + 6] << 16 | uint32_t(d[p + 7]) << 24;
                // The header is kept with the data. A length that runs past the record is cut at
                // the record's end, and the step below then ends the loop.
                sections[{uid, id}] = {record.first, std::vector<uint8_t>(d.begin() + long(p),
                                                                          d.begin() + long(std::min(d.size(), p + 8 + n)))};
                p += 8 + n;
            }
        }
        // Read from the table, row by row and four bytes per cell, so a cell that comes back with
        // a different ID shows up, as does a changed number of cells.
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        std::vector<uint8_t> ids;
        for (int32_t r = 0; r < grid->GetRowCount(); ++r)
            for (int32_t c = 0; c < grid->GetColumnCount(); ++c) {
                const uint32_t id = uint32_t(grid->GetGridID({r, c}));
                ids.insert(ids.end(), {uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)});
            }
        // Filed under the pair 0, 0, so Differing treats the GridIDs like any other entry and
        // names them by those zeros.
        sections[{0, 0}] = {kInvalidClass, ids};
        return sections;
    }
    // The UIDs whose records differ, for a readable failure.
    template <class Image>
    static std::string Differing(const Image& a, const Image& b)
    {
        // An empty result means both images are equal. An entry reads UID:class/implementation.
        std::string out;
        // Covers entries that the second image lacks as well as those whose bytes or class
        // changed.
        for (const auto& [uid, rec] : a)
            if (!b.count(uid) || b.at(uid) != rec)
                out += " " + std::to_string(uid.first) + ":" + std::to_string(rec.first.Get()) + "/" +
                       std::to_string(uid.second);
        // Entries found only in the second image get a plus sign, which tells a record left over
        // from one that was altered.
        for (const auto& [uid, rec] : b)
            if (!a.count(uid))
                out += " +" + std::to_string(uid.first) + ":" + std::to_string(rec.first.Get()) + "/" +
                       std::to_string(uid.second);
        return out;
    }
    static double Height(const UIDRef& t, int32_t row)
    {
        return double(InterfacePtr<ITableGeometry>(t, ITableGeometry::kDefaultIID)->GetRowsHeight(row, 1));
    }
    static double Width(const UIDRef& t, int32_t column)
    {
        return double(InterfacePtr<ITableGeometry>(t, ITableGeometry::kDefaultIID)->GetColumnsWidth(column, 1));
    }

    // Declared ahead of the observer pointer on purpose of lifetime: members are destroyed in
    // reverse order, so the observer is released while the host still exists.
    GridmereTestHost m_host{{&RegisterLogParts}};
    IDataBase* m_db = nullptr;
    InterfacePtr<ITableTargetObserver> m_observer;
};

using Edit = std::function<void(IGridmere*, UndoerRequest&)>;

// The whole log is compared, so an extra, missing or misplaced call fails a case. Order differs by
// edit: an insert tells the store before the frames, a delete the frames before the store, and a
// merge starts with the store while an unmerge ends its store and content calls with it.
TEST_F(GridEditsTest, EachEditCallsItsPartiesInOrder)
{
    // Size is the table before the edit, and calls is the full expected log. In the merge of
    // 0,0,2,2 the covered cells are reported in strips: the rest of the first row as 0,1,1,2, then
    // the row below as 1,0,2,2. The anchor at 0,0 is in neither.
    struct Case {
        const char* name;
        GridSpan size;
        Edit edit;
        std::vector<std::string> calls;
    } cases[] = {
        {"rows before row 0 take the content below",
         {3, 2},
         [](IGridmere* g, UndoerRequest& u) { g->InsertRows({0, 2}, kFalse, 0.0, 0, u); },
         {"store InsertRows 0+2 before", "frames InsertRows 0+2", "content CellsAdded 0,0,2,2 side 4",
          "observer RowsInserted 0+2"}},
        {"rows after the last take the content above",
         {3, 2},
         [](IGridmere* g, UndoerRequest& u) { g->InsertRows({2, 1}, kTrue, 0.0, 0, u); },
         {"store InsertRows 2+1 after", "frames InsertRows 3+1", "content CellsAdded 3,0,4,2 side 3",
          "observer RowsInserted 3+1"}},
        {"content mode 1 leaves new cells empty",
         {3, 2},
         [](IGridmere* g, UndoerRequest& u) { g->InsertColumns({0, 1}, kTrue, 0.0, 1, u); },
         {"store InsertColumns 0+1 after", "content CellsAdded 0,1,3,2 side 0", "observer ColumnsInserted 1+1"}},
        {"deleted rows: content, listeners reversed, stores, then the row below refilled",
         {5, 2},
         [](IGridmere* g, UndoerRequest& u) { g->DeleteRows({1, 2}, u); },
         {"content CellsRemoved 1,0,3,2", "frames DeleteRows 1+2", "store DeleteRows 1+2",
          "content CellsAdded 1,0,2,1 side 3", "content CellsAdded 1,1,2,2 side 3", "observer RowsDeleted 1+2"}},
        {"a merge",
         {4, 3},
         [](IGridmere* g, UndoerRequest& u) { g->MergeCells({0, 0, 2, 2}, u); },
         {"store CellsMerged 0,0,2,2", "content CellsRemoved 0,1,1,2",
          "content CellsRemoved 1,0,2,2", "suite CellsMerged 0,0,2,2"}},
        {"an unmerge",
         {4, 3},
         [](IGridmere* g, UndoerRequest& u) {
             // The merge is only preparation: it asks for no undo record, and its calls are
             // cleared so that the log starts with the unmerge.
             g->MergeCells({0, 0, 2, 2}, UndoerRequest::kNotRequired);
             g_calls.clear();
             g->UnmergeCell({0, 0}, u);
         },
         {"content CellsAdded 0,1,1,2 side 1", "content CellsAdded 1,0,2,2 side 3", "store CellUnmerged 0,0,2,2",
          "suite CellUnmerged 0,0,2,2"}},
        {"a split inside a row inserts one",
         {2, 2},
         [](IGridmere* g, UndoerRequest& u) { g->SplitCell({0, 0}, kTrue, u); },
         {"store InsertRows 0+1 after", "frames InsertRows 1+1", "content CellsAdded 1,0,2,1 side 3",
          "observer RowsInserted 1+1"}},
        {"a paste of a whole block: data told, contents and every store taken out, then put back",
         {4, 3},
         [](IGridmere* g, UndoerRequest& u) {
             // Copying logs calls of its own, so they are cleared before the paste. The paste
             // takes ownership of the block. A block of 2 by 2 at 2,1 covers 2,1,4,3, which just
             // reaches the last row and column of this table.
             std::unique_ptr<CellBlock> block = g->CopyCellBlock({0, 0, 2, 2});
             g_calls.clear();
             g->PasteCellBlock({2, 1}, kPasteWholeBlock, std::move(block), u);
         },
         {"store data told", "content data told", "content CreateCutBlock 2,1,4,3 kept",
          "store ClearArea 2,1,4,3 kept", "store RestoreArea 2,1", "content Visit 2,1,4,3"}},
        {"a paste of cell attributes leaves the other stores alone",
         {4, 3},
         [](IGridmere* g, UndoerRequest& u) {
             // The same block and place as above with another kind: the cell contents are still
             // cut and replaced, but the recording store must see neither ClearArea nor
             // RestoreArea.
             std::unique_ptr<CellBlock> block = g->CopyCellBlock({0, 0, 2, 2});
             g_calls.clear();
             g->PasteCellBlock({2, 1}, kPasteCellAttributes, std::move(block), u);
         },
         {"store data told", "content data told", "content CreateCutBlock 2,1,4,3 kept", "content Visit 2,1,4,3"}},
        {"a copy saves every store and content",
         {4, 3},
         [](IGridmere* g, UndoerRequest&) { g->CopyCellBlock({1, 1, 3, 3}); },
         {"store SaveArea 1,1,3,3", "content CreateCopyBlock 1,1,3,3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef table = Table(c.size.rows, c.size.cols);
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        // A fresh request for each case, so a record from one edit cannot be taken for that of the
        // next.
        SingleUndoerRequest undo;
        c.edit(grid, undo);
        std::vector<std::string> calls = Calls();
        std::erase_if(calls, [](const std::string& s) { return s.rfind("frames", 0) == 0 && s.find("Insert") == s.npos && s.find("Delete") == s.npos; });
        EXPECT_EQ(calls, c.calls);
    }

    const UIDRef table = Table(2, 2);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    SingleUndoerRequest none;
    // An insert of zero rows tells nobody and changes nothing, yet the request still receives an
    // undoer, so a caller can collect one without treating the empty edit apart.
    grid->InsertRows({0, 0}, kFalse, 0.0, 0, none);
    EXPECT_EQ(none.Count(), 1u) << "one NullUndoer";
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(grid->GetRowCount(), 2);
}

// Each edit is run, undone, redone and undone again, with the stored image checked at every stop.
// The second undo shows that a redo leaves the record fit for use once more.
TEST_F(GridEditsTest, UndoAndRedoGiveBackTheSameStoredBytesAndNotices)
{
    // The two merges differ in reach. In three columns, 1,1,3,3 leaves column 0 out, so both rows
    // keep a cell of their own; 1,0,3,3 takes the full width, so row 2 is covered and collapses,
    // and the undo has to bring a whole row back.
    struct Case {
        const char* name;
        GridSpan size;
        Edit edit;
    } cases[] = {
        {"insert rows", {4, 3}, [](IGridmere* g, UndoerRequest& u) { g->InsertRows({1, 2}, kTrue, 30.0, 0, u); }},
        {"insert columns", {4, 3}, [](IGridmere* g, UndoerRequest& u) { g->InsertColumns({0, 2}, kFalse, 0.0, 0, u); }},
        {"delete rows", {5, 3}, [](IGridmere* g, UndoerRequest& u) { g->DeleteRows({1, 2}, u); }},
        {"delete columns", {4, 4}, [](IGridmere* g, UndoerRequest& u) { g->DeleteColumns({0, 1}, u); }},
        {"merge", {4, 3}, [](IGridmere* g, UndoerRequest& u) { g->MergeCells({1, 1, 3, 3}, u); }},
        {"merge collapsing rows", {4, 3}, [](IGridmere* g, UndoerRequest& u) { g->MergeCells({1, 0, 3, 3}, u); }},
        {"split", {2, 2}, [](IGridmere* g, UndoerRequest& u) { g->SplitCell({1, 1}, kFalse, u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef table = Table(c.size.rows, c.size.cols);
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        const auto before = Image(table);
        SingleUndoerRequest undo;
        c.edit(grid, undo);
        // Only the observer's lines are kept for comparison with the redo; the calls to the stores
        // and the frame list are not held to be the same.
        const std::vector<std::string> notices = Only(Calls(), "observer");
        const auto after = Image(table);
        // Without this an edit that did nothing would pass all the undo checks below.
        ASSERT_NE(before, after);
        // The record now belongs to the test, which can run it back and forth directly.
        std::unique_ptr<Undoer> record = undo.OrphanUndoer();
        record->Undo();
        EXPECT_EQ(Differing(Image(table), before), "");
        // Drops what the undo logged, so that the next reading holds the redo's notices alone.
        Calls();
        record->Redo();
        EXPECT_EQ(Only(Calls(), "observer"), notices);
        EXPECT_EQ(Differing(Image(table), after), "");
        record->Undo();
        EXPECT_EQ(Differing(Image(table), before), "") << "again";
    }
}

// The block comes from a second document, so its attributes have to be carried over and not just
// referred to. Each kind of paste is checked for its result, its undo, its redo and a second undo.
TEST_F(GridEditsTest, PastedBlocksAreUndoneToTheCellsAndTableAttributesBefore)
{
    const auto inset = [](double v) {
        AttributeBossList list;
        ApplyNewTableAttr<ITableAttrReal>(list, kCellLeftInsetAttrBoss, ZelReal(v));
        return list;
    };
    // The caches are invalidated first, so that the value does not come from a lookup made before
    // the paste or the undo.
    const auto tableInset = [](const UIDRef& t) {
        InterfacePtr<ITableCellStore> store(t, ITableCellStore::kDefaultIID);
        store->InvalidateCaches();
        InterfacePtr<ITableAttrReal> v(
            static_cast<ITableAttrReal*>(store->QueryTableAttribute(kCellLeftInsetAttrBoss, ITableAttrReal::kDefaultIID)));
        return double(v->GetValue());
    };
    const auto cellInset = [](const UIDRef& t, const GridAddress& at) {
        InterfacePtr<ITableCellStore> store(t, ITableCellStore::kDefaultIID);
        InterfacePtr<ITableAttrReal> v(static_cast<ITableAttrReal*>(
            store->QueryCellAttribute(at, kCellLeftInsetAttrBoss, ITableAttrReal::kDefaultIID, nullptr)));
        return double(v->GetValue());
    };
    // The cell list's records split where a paste took its area out and
    // stay so (the same cells over more records), and swatches and defaults
    // copied in from the other document stay behind unused: the stored
    // bytes compared are the rest, the cells' values are compared one by one.
    constexpr ClassID kRecordPageBoss{0x237};
    // With a null reference everything but the record pages is returned. With one, entries whose
    // key the reference lacks are dropped too, so leftovers from the paste do not count, while a
    // reference record that is gone or altered still shows as a difference.
    const auto stored = [&](const UIDRef& t, const auto& reference) {
        auto image = Image(t);
        std::erase_if(image, [&](const auto& e) {
            return e.second.first == kRecordPageBoss || (reference && !reference->count(e.first));
        });
        return image;
    };
    using Sections = decltype(Image(UIDRef()));
    // Sixteen values in row order; the bounds are fixed at 4 because the targets it is used on are
    // 4 by 4.
    const auto insets = [&](const UIDRef& t) {
        std::vector<double> out;
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t c = 0; c < 4; ++c)
                out.push_back(cellInset(t, {r, c}));
        return out;
    };

    // The source, in another document: a merged pair of cells with their
    // own inset and text, and a table-level inset of 3.
    IDataBase* other = m_host.NewDocument();
    const UIDRef source = Table(3, 3, other);
    InterfacePtr<ITableAttributes> sourceAttributes(source, ITableAttributes::kDefaultIID);
    // Three different values keep the origins apart: 3 is the source's table inset, 5 belongs to
    // its merged cells and 9 is the target's own table inset.
    const AttributeBossList three = inset(3), five = inset(5), nine = inset(9);
    sourceAttributes->ApplyTableAttributes(&three);
    // Covers row 0, columns 0 and 1, the very pair merged below, so the merged cell has this inset
    // whichever of the two it is taken from.
    sourceAttributes->ApplyCellAttributes({0, 0, 1, 2}, &five, nullptr);
    InterfacePtr<IGridmere> from(source, IGridmere::kDefaultIID);
    from->MergeCells({0, 0, 1, 2}, UndoerRequest::kNotRequired);
    // Written straight into the map after the merge, because this store's MergeCells moves no
    // text.
    Texts(source) = {{{0, 0}, "merged"}, {{1, 1}, "one"}};

    const struct {
        const char* name;
        int32_t kind;
        double tableInsetAfter;
    } cases[] = {{"a whole block brings its table attributes", kPasteWholeBlock, 3},
                 {"cell attributes keep the table's own", kPasteCellAttributes, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef target = Table(4, 4);
        InterfacePtr<ITableAttributes>(target, ITableAttributes::kDefaultIID)->ApplyTableAttributes(&nine);
        // The paste will cover 1,1,3,3. The text at 2,2 lies inside and has to be replaced, while
        // the one at 0,0 lies outside and has to survive.
        Texts(target) = {{{2, 2}, "old"}, {{0, 0}, "kept"}};
        InterfacePtr<IGridmere> grid(target, IGridmere::kDefaultIID);
        // The cast gives the null pointer a type: the lambda calls count through its reference,
        // which would not compile for a plain nullptr.
        const Sections before = stored(target, static_cast<const Sections*>(nullptr));
        const std::vector<double> insetsBefore = insets(target);
        const CellTexts textsBefore = Texts(target);

        SingleUndoerRequest undo;
        // The copied area shifts by one row and one column: the merged pair arrives at 1,1 with a
        // span of one row by two columns, and the source's text "one" moves from 1,1 to 2,2.
        grid->PasteCellBlock({1, 1}, c.kind, from->CopyCellBlock({0, 0, 2, 2}), undo);
        EXPECT_EQ(grid->GetCellSpan({1, 1}), GridSpan(1, 2));
        EXPECT_DOUBLE_EQ(cellInset(target, {1, 1}), 5);
        EXPECT_DOUBLE_EQ(tableInset(target), c.tableInsetAfter);
        const CellTexts pasted{{{0, 0}, "kept"}, {{1, 1}, "merged"}, {{2, 2}, "one"}};
        EXPECT_EQ(Texts(target), pasted);
        const Sections after = stored(target, static_cast<const Sections*>(nullptr));
        const std::vector<double> insetsAfter = insets(target);

        std::unique_ptr<Undoer> record = undo.OrphanUndoer();
        record->Undo();
        // Filtered by the earlier image's keys, so what was copied in from the other document and
        // stays behind is not reported.
        EXPECT_EQ(Differing(stored(target, &before), before), "");
        EXPECT_EQ(insets(target), insetsBefore);
        EXPECT_EQ(grid->GetCellSpan({1, 1}), GridSpan(1, 1));
        EXPECT_DOUBLE_EQ(tableInset(target), 9);
        EXPECT_EQ(Texts(target), textsBefore);
        record->Redo();
        EXPECT_EQ(Differing(stored(target, &after), after), "");
        EXPECT_EQ(insets(target), insetsAfter);
        EXPECT_EQ(Texts(target), pasted);
        record->Undo();
        EXPECT_EQ(Differing(stored(target, &before), before), "") << "again";
        EXPECT_EQ(insets(target), insetsBefore);
    }

    // A block that would leave the grid or cut a merged cell is refused.
    const UIDRef target = Table(4, 4);
    InterfacePtr<IGridmere> grid(target, IGridmere::kDefaultIID);
    // Merges rows 0 and 1 of column 2. It does not fill the width, so no row collapses and the
    // table stays 4 by 4.
    grid->MergeCells({0, 2, 2, 3}, UndoerRequest::kNotRequired);
    const auto before = Image(target);
    // At 3,3 the block would need rows and columns up to 5 in a table of 4. At 1,1 it would cover
    // 1,1,3,3 and take the lower half of the cell merged above but not its upper half.
    for (GridAddress at : {GridAddress(3, 3), GridAddress(1, 1)}) {
        SingleUndoerRequest refused;
        grid->PasteCellBlock(at, kPasteWholeBlock, from->CopyCellBlock({0, 0, 2, 2}), refused);
        // A refused paste also leaves one undoer in the request, just as an empty insert does.
        EXPECT_EQ(refused.Count(), 1u);
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), IErrorUtils::kFailure);
        // The code is global: left set, it would let the second refusal pass on the first one's
        // error and would carry over into later tests.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        // This is the unfiltered image, record pages included, so a refusal has to come before any
        // part of the target is taken out.
        EXPECT_EQ(Differing(Image(target), before), "");
    }
}

TEST_F(GridEditsTest, MergesCollapseCoveredLinesAndTheLineBeforeTakesTheirSize)
{
    // A full-width merge of rows 1-2 of four rows of 20 points (row 2 of
    // 30), the rows of fixed height unless a case says otherwise.
    struct Case {
        // Cls, row and value name one attribute set on one row before the merge; height is what
        // row 1 must measure afterwards. The first case only repeats the fixed setting on row 0,
        // outside the merge, so it shows the plain sum of 20 + 30. In the second that sum of 50 is
        // held to 35, and in the third row 2 grows with its text, so row 1 stays at 20.
        const char* name;
        ClassID cls;
        int32_t row;
        double value;
        double height;
    } cases[] = {
        {"the row above takes the sum", kRowAutoGrowAttrBoss, 0, 0.0, 50.0},
        {"capped at the row's maximum", kRowMaxRowSizeAttrBoss, 1, 35.0, 35.0},
        {"a row that grows with its text keeps every height", kRowAutoGrowAttrBoss, 2, 1.0, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef t = Table(4, 3);
        InterfacePtr<ITableAttributes> attributes(t, ITableAttributes::kDefaultIID);
        AttributeBossList fixed, setting;
        ApplyNewTableAttr<ITableAttrInt32>(fixed, kRowAutoGrowAttrBoss, 0);
        // Applied to all four rows first, so that the case's own setting, put on a single row
        // below, is not overwritten.
        attributes->ApplyRowAttributes({0, 4}, &fixed, nullptr);
        attributes->SetRowHeight({2, 1}, 30.0, nullptr);
        // The value is kept as a double for both kinds of attribute: auto-grow takes it as an
        // integer, the maximum as a real.
        c.cls == kRowAutoGrowAttrBoss ? ApplyNewTableAttr<ITableAttrInt32>(setting, c.cls, int32_t(c.value))
                                      : ApplyNewTableAttr<ITableAttrReal>(setting, c.cls, c.value);
        attributes->ApplyRowAttributes({c.row, 1}, &setting, nullptr);
        InterfacePtr<IGridmere> grid(t, IGridmere::kDefaultIID);
        // Rows 1 and 2 over all three columns, so no cell is left that starts in row 2 and the row
        // can go. That happens in each case, even where the height is not passed on.
        grid->MergeCells({1, 0, 3, 3}, UndoerRequest::kNotRequired);
        EXPECT_EQ(grid->GetRowCount(), 3) << "the covered row went";
        EXPECT_DOUBLE_EQ(Height(t, 1), c.height);
    }

    // A full-height merge of columns widens the column on the left.
    const UIDRef t = Table(3, 4);
    InterfacePtr<IGridmere> grid(t, IGridmere::kDefaultIID);
    // Columns 1 and 2 over all three rows: column 2 goes, and column 1 becomes 50 + 50 wide.
    grid->MergeCells({0, 1, 3, 3}, UndoerRequest::kNotRequired);
    EXPECT_EQ(grid->GetColumnCount(), 3);
    EXPECT_DOUBLE_EQ(Width(t, 1), 100.0);

    // An area that cannot be merged changes nothing.
    SingleUndoerRequest refused;
    // A single cell is no merge. The request still gets its one undoer, and the table keeps the
    // three columns left by the merge above.
    grid->MergeCells({0, 0, 1, 1}, refused);
    EXPECT_EQ(refused.Count(), 1u);
    EXPECT_EQ(grid->GetColumnCount(), 3);
}

TEST_F(GridEditsTest, SplitsNeedSixPointsAndKeepTheHeightsAddingUp)
{
    UIDRef t = Table(3, 2);
    InterfacePtr<ITableAttributes> attributes(t, ITableAttributes::kDefaultIID);
    // The two heights sit on either side of the limit: 5.9 is refused and exactly 6.0 is accepted.
    // The flag picks the direction, so the low row can still be split across its width.
    attributes->SetRowHeight({0, 1}, 5.9, nullptr);
    attributes->SetRowHeight({1, 1}, 6.0, nullptr);
    InterfacePtr<IGridmere> grid(t, IGridmere::kDefaultIID);
    EXPECT_FALSE(grid->CanSplitCell({0, 0}, kTrue));
    EXPECT_TRUE(grid->CanSplitCell({1, 0}, kTrue));
    EXPECT_TRUE(grid->CanSplitCell({0, 0}, kFalse)) << "50 points wide";

    // The 6 points become two rows of 3, so the rows below do not move. The cell in the other
    // column was not split and has to span both rows, as 1,1,3,2.
    grid->SplitCell({1, 0}, kTrue, UndoerRequest::kNotRequired);
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_DOUBLE_EQ(Height(t, 1) + Height(t, 2), 6.0);
    EXPECT_DOUBLE_EQ(Height(t, 1), 3.0);
    EXPECT_EQ(grid->GetCellArea({1, 1}), GridArea(1, 1, 3, 2)) << "the other column's cell spans both";

    // On a line: the merged cell is cut, nothing is inserted.
    t = Table(2, 2);
    // The old pointer still refers to the first table, so it has to be taken again after t
    // changes.
    grid = InterfacePtr<IGridmere>(t, IGridmere::kDefaultIID);
    // Only column 0 is merged, so neither row is fully covered and both remain. With two rows of
    // 20 points the middle of the cell falls on the line between them, and the split can reuse
    // that line, making 1,0 an anchor again.
    grid->MergeCells({0, 0, 2, 1}, UndoerRequest::kNotRequired);
    grid->SplitCell({0, 0}, kTrue, UndoerRequest::kNotRequired);
    EXPECT_EQ(grid->GetRowCount(), 2);
    EXPECT_TRUE(grid->IsAnchor({1, 0}));
}

} // namespace
} // namespace gridmere
