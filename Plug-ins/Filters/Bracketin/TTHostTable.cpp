/*
 * Builds a table inside a story and fills, grows, merges and formats its cells while a file is
 * imported. New makes the table object, gives it its stores and size, and puts its characters into
 * the running text; the methods then work through the plug-in's commands for the grid and through
 * the text model for the cells' text. What the model returns for each edit is handed to the
 * collector given to New. A failed table command has its global error cleared, so the import goes
 * on without that step. The object has to live until the cells are done, because its destructor
 * adds the row characters still owed.
 */
#include "Plug-ins/Filters/Bracketin/TTHostTable.h"
#include "Plug-ins/Filters/Bracketin/TTHostStory.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/WideString.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <algorithm>

namespace bracketin {

namespace {

// The table plug-in's classes: the table, its cell list and GridID
// allocator.
constexpr ClassID kTableModelClass{0xb608};
constexpr ClassID kTableCellListClass{0xb606};
constexpr ClassID kGridIDAllocatorClass{0xb60a};

} // namespace

// Takes over the attributes that hold a host object and passes over the rest, null entries
// included. The result may be empty, which is why the Apply methods look at its count before they
// issue a command.
AttributeBossList HostAttributeList(const std::vector<TTAttributeRef>& attributes)
{
    AttributeBossList list;
    for (const TTAttributeRef& a : attributes)
        if (auto* host = dynamic_cast<const TTHostAttribute*>(a.get()); host && host->Object())
            list.ApplyAttribute(host->Object());
    return list;
}

// The grid and command interfaces may come out empty here; New checks both before it uses the
// table.
TTHostTable::TTHostTable(UIDRef table, InterfacePtr<ITextModel> model, int32_t anchor, Collector collect)
    : m_table(table), m_model(std::move(model)), m_grid(table, gridmere::IGridmere::kDefaultIID),
      m_commands(table, gridmere::ITableCommands::kDefaultIID), m_anchor(anchor), m_collect(std::move(collect))
{
}

// A table made with one row and grown to three owes two characters, which go in at the anchor plus
// one, right behind those already there.
TTHostTable::~TTHostTable()
{
    // The row characters of the rows added since the table was made: put
    // in once the table is done, so nothing recorded at a cell's text
    // moves while the table is built.
    if (const int32_t missing = RowCount() - m_rowsInStory; missing > 0)
        m_collect(m_model->Insert(m_anchor + m_rowsInStory,
                                  WideString(std::u16string(size_t(missing), kTableRowCharacter))));
}

void TTHostTable::Done(int32_t code)
{
    if (code != 0)
        ErrorUtils::ZelSetGlobalErrorCode(0);
}

// Gives null if the size or position can't be used or the table can't be made. The index has to
// lie inside the running text, so the table stands ahead of the story's last paragraph end. The
// text is touched after the table has its size, so a failure before that leaves the story as it
// was.
std::unique_ptr<TTHostTable> TTHostTable::New(IDataBase* db, UID story, int32_t index, int32_t rows, int32_t columns,
                                              double rowHeight, double columnWidth, Collector collect)
{
    InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
    if (!db || !model || rows < 1 || columns < 1 || index < 0 || index >= model->GetPrimaryStoryThreadSpan())
        return nullptr;
    const UID table = db->NewUID(kTableModelClass);
    if (table == kInvalidUID)
        return nullptr; // no table plug-in
    const UIDRef ref(db, table);
    std::unique_ptr<TTHostTable> out(new TTHostTable(ref, model, index, std::move(collect)));
    if (!out->m_grid || !out->m_commands || !out->Sized(rows, columns, rowHeight, columnWidth)) {
        db->DeleteUID(table);
        return nullptr;
    }
    // The anchor character for the first row, a row character for each
    // further one; the table joins the story's list of tables.
    std::u16string characters(1, kTableAnchorCharacter);
    // One character for each row: three rows give the anchor character and two row characters.
    characters.append(size_t(rows - 1), kTableRowCharacter);
    out->m_collect(model->Insert(index, WideString(characters)));
    // The destructor compares this with the grid's row count to find the rows added later.
    out->m_rowsInStory = rows;
    if (InterfacePtr<gridmere::ITableStoryLink> link{ref, gridmere::ITableStoryLink::kDefaultIID})
        link->Attach(story);
    return out;
}

bool TTHostTable::Sized(int32_t rows, int32_t columns, double rowHeight, double columnWidth)
{
    IDataBase* db = m_table.GetDataBase();
    const UID workspace = GetWorkspaceUID(db);
    InterfacePtr<gridmere::IWorkspaceTableDefaults> defaults(db, workspace, gridmere::IWorkspaceTableDefaults::kDefaultIID);
    const UID cells = defaults ? db->NewUID(kTableCellListClass) : kInvalidUID;
    // Each object is asked for once the one before it exists, so on failure the invalid ones tell
    // what there is to delete.
    const UID ids = cells != kInvalidUID ? db->NewUID(kGridIDAllocatorClass) : kInvalidUID;
    // The steps of a new table, each a command of the import: its stores,
    // its defaults (the document's), its rows and columns.
    const bool made = ids != kInvalidUID && m_commands->AddTableStore(UIDRef(db, cells)) == 0 &&
                      m_commands->AddTableStore(UIDRef(db, ids)) == 0 &&
                      m_commands->SetTableAttributesUID(UIDRef(db, defaults->GetOrCreateDefaults(defaults))) == 0 &&
                      m_commands->InsertRows({0, rows}, 0, rowHeight) == 0 &&
                      m_commands->InsertColumns({0, columns}, 0, columnWidth) == 0 &&
                      m_grid->GetRowCount() == rows && m_grid->GetColumnCount() == columns;
    if (made)
        return true;
    // Clears the error of the failed step, so that the missing table does not fail the commands
    // after it.
    ErrorUtils::ZelSetGlobalErrorCode(0);
    for (UID uid : {cells, ids})
        if (uid != kInvalidUID)
            db->DeleteUID(uid);
    return false;
}

int32_t TTHostTable::RowCount() { return m_grid->GetRowCount(); }

int32_t TTHostTable::ColumnCount() { return m_grid->GetColumnCount(); }

// The new rows go after the last one, which exists because New refuses a table without rows. Their
// characters are left to the destructor.
void TTHostTable::AppendRows(int32_t count, double height)
{
    if (count >= 1)
        Done(m_commands->InsertRows({RowCount() - 1, count}, 1, height));
}

// Columns have no character in the running text, so nothing is owed for them later.
void TTHostTable::AppendColumns(int32_t count, double width)
{
    if (count >= 1)
        Done(m_commands->InsertColumns({ColumnCount() - 1, count}, 1, width));
}

// Takes any cell of a merged area, since the address is led to its anchor first.
GridArea TTHostTable::CellArea(const GridAddress& at) { return m_grid->GetCellArea(m_grid->GetAnchor(at)); }

// False means that the cell has no text yet, or no id to look it up by. The range then holds
// nothing to rely on.
bool TTHostTable::CellThread(const GridAddress& anchor, RangeData& range)
{
    const GridID key = m_grid->GetGridID(anchor);
    return key != kInvalidGridID && m_model->GetThreadRange(m_table.GetUID(), key, &range);
}

void TTHostTable::Merge(const GridArea& area)
{
    // A refused area leaves both the text and the grid as they were.
    if (!m_grid->CanMergeCells(area))
        return;
    // The covered cells' text goes to the end of the merged cell's, each
    // cell's text its own paragraphs, before their threads go.
    const GridAddress anchor = area.TopLeft();
    std::u16string moved;
    for (int32_t row = area.topRow; row < area.bottomRow; ++row)
        for (int32_t col = area.leftCol; col < area.rightCol; ++col) {
            const GridAddress at(row, col);
            RangeData range;
            // Passes over the merged cell itself, cells already covered by an earlier merge, and
            // cells without text. The rest are taken row by row, which sets the order of the moved
            // text.
            if (at == anchor || !m_grid->IsAnchor(at) || !CellThread(at, range))
                continue;
            WideString text;
            m_model->GetText(range.start, range.end - range.start, &text);
            m_collect(m_model->RemoveStoryThread(m_table.GetUID(), m_grid->GetGridID(at)));
            moved += text.Get();
        }
    if (!moved.empty()) {
        RangeData range;
        // Asked for after the threads are removed, since their removal can shift the merged cell's
        // text.
        if (CellThread(anchor, range)) {
            // Before the merged cell's last paragraph end, so the text stays in its thread.
            moved.pop_back();
            // With "c" in the merged cell and "f" moved, the thread "c\r" becomes "c\rf\r": the
            // dropped paragraph end is replaced by the one the cell already has.
            m_collect(m_model->Insert(range.end - 1, WideString(u"\r" + moved)));
        } else {
            // A merged cell without text gets a new thread at the story's end, and the moved text
            // keeps its last paragraph end.
            m_collect(m_model->InsertStoryThread(m_table.GetUID(), m_grid->GetGridID(anchor), m_model->TotalLength(),
                                                 WideString(moved)));
        }
    }
    Done(m_commands->MergeCells(area));
}

void TTHostTable::ApplyTableAttributes(const std::vector<TTAttributeRef>& list)
{
    const AttributeBossList attributes = HostAttributeList(list);
    if (attributes.CountBosses() > 0)
        Done(m_commands->ApplyTableAttributes(&attributes));
}

void TTHostTable::ApplyRowAttributes(int32_t row, const std::vector<TTAttributeRef>& list)
{
    const AttributeBossList attributes = HostAttributeList(list);
    // A row outside the grid is ignored, and so is an empty list.
    if (attributes.CountBosses() > 0 && row >= 0 && row < RowCount())
        Done(m_commands->ApplyRowAttributes({row, 1}, &attributes));
}

void TTHostTable::ApplyColumnAttributes(int32_t column, const std::vector<TTAttributeRef>& list)
{
    const AttributeBossList attributes = HostAttributeList(list);
    if (attributes.CountBosses() > 0 && column >= 0 && column < ColumnCount())
        Done(m_commands->ApplyColumnAttributes({column, 1}, &attributes));
}

void TTHostTable::ApplyCellAttributes(const GridArea& area, const std::vector<TTAttributeRef>& list)
{
    const AttributeBossList attributes = HostAttributeList(list);
    if (attributes.CountBosses() > 0 && !area.IsEmpty())
        Done(m_commands->ApplyCellAttributes(area, &attributes));
}

// Gives the position where the cell's text starts and makes the text if there is none. If that
// can't be done, the table's anchor is returned, so the caller still gets a position in the story.
int32_t TTHostTable::CellTextIndex(const GridArea& area)
{
    const GridAddress anchor = area.TopLeft();
    RangeData range;
    if (!CellThread(anchor, range)) {
        // The cell's first text: its thread, one paragraph end, after the
        // story's other threads.
        const GridID key = m_grid->GetGridID(anchor);
        if (key == kInvalidGridID)
            return m_anchor;
        m_collect(m_model->InsertStoryThread(m_table.GetUID(), key, m_model->TotalLength(), WideString(u"\r")));
        if (!CellThread(anchor, range))
            return m_anchor;
    }
    return range.start;
}

} // namespace bracketin
