// Scripts reaching tables through the host's driver: the proxies of cells,
// rows and columns and what they stand for, the specifiers that find them
// again, the properties and events of cells and tables, the contents of
// cells, and the position codes every collection shares.
#include "Required/Gridmere/scripting/ITableScriptArea.h"

#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Scripting/ScriptingPart.h"
#include "Platform/Host/Selection/SelectionPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IScriptGeometryUtils.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextScriptUtils.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using Objects = std::vector<InterfacePtr<IScript>>;

// Every area check here compares this text: the half-open bounds top, left, bottom, right, so the
// single cell at row 1, column 2 (0-based) reads "1,2,2,3". An object without ITableScriptArea,
// and a proxy whose GetArea answers an error, both read "none", so a lost area fails a comparison
// as text and not through a null pointer.
std::string AreaOf(IScript* object)
{
    InterfacePtr<ITableScriptArea> where(object, ITableScriptArea::kDefaultIID);
    GridArea area;
    if (!where || where->GetArea(&area) != 0)
        return "none";
    return testing::AreaText(area);
}

// One entry per object in the order found, so a comparison checks order and number as well as the
// areas. An object without an area stays in the list as "none" and is not skipped.
std::vector<std::string> AreasOf(const Objects& objects)
{
    std::vector<std::string> out;
    for (const auto& o : objects)
        out.push_back(AreaOf(o));
    return out;
}

// Each test starts with one 4 x 4 table in the fixture's story and speaks to it as a script would,
// through m_driver. The helpers turn replies into text or plain pointers, so the tests can be
// written as tables of cases compared with EXPECT_EQ.
class TableScriptingTest : public testing::StoryFixture {
protected:
    // The base fixture must run first, since the table is inserted into its story. The asserts are
    // fatal: when one fails, GoogleTest does not run the test body, so bodies can use m_table and
    // m_script without checking them.
    void SetUp() override
    {
        StoryFixture::SetUp();
        ASSERT_TRUE(m_utils && m_cmds && m_scripts);
        // Fixes the sequence of random draws that the position code 'any ' makes, so that a run
        // can be repeated. A test that compares two sequences has to seed again before each of
        // them.
        m_scripts->SeedPositions(7);
        m_table = Table(4, 4);
        ASSERT_TRUE(m_table);
        m_script = InterfacePtr<IScript>(m_table, IScript::kDefaultIID);
        ASSERT_TRUE(m_script);
    }
    // A new table of text cells at the story's end (before its last character).
    InterfacePtr<IGridmere> Table(int32_t rows, int32_t columns)
    {
        // The insertion point is one before the end of the primary thread, because the story's
        // closing return has to stay last. With a span of 20 characters the table goes in at index
        // 19.
        if (m_utils->InsertTable(m_model, m_model->GetPrimaryStoryThreadSpan() - 1, 0, rows, columns, ZelReal(20.0), ZelReal(40.0),
                                 kTextCellStoryThreadBoss, 0) != 0)
            return {};
        InterfacePtr<ITableTextRanges> tables(m_model, ITableTextRanges::kDefaultIID);
        // The table just inserted stands after the earlier ones in the story, so it is the last by
        // index. This holds only while tables are made at the story's end, as here.
        return InterfacePtr<IGridmere>(tables->QueryTable(tables->GetTableCount() - 1));
    }
    // Asks for the script object of an area, of the 4 x 4 table unless another is given. A failure
    // is recorded with EXPECT, since ASSERT cannot be used in a function that returns a value, and
    // an empty pointer comes back; callers that go on to use the proxy assert it or rely on the
    // area being valid.
    InterfacePtr<IScript> Proxy(const GridArea& area, IGridmere* table = nullptr)
    {
        Objects made;
        EXPECT_EQ(m_utils->MakeScriptProxy(area, table ? table : m_table.get(), &made), 0);
        return made.empty() ? InterfacePtr<IScript>() : made[0];
    }
    // Runs one specifier through the driver and returns what it found. The result code goes out
    // only when the caller passes a place for it; a caller that passes none sees a failed lookup
    // and a lookup that finds nothing in the same way, as an empty list.
    Objects Find(IScript* parent, ScriptID element, int32_t form, const ScriptData& value, int32_t* result = nullptr)
    {
        Objects found;
        const int32_t r = m_driver.Lookup(parent, element, form, value, found);
        if (result)
            *result = r;
        return found;
    }
    using Image = decltype(std::declval<host::DataBase&>().StoredImage());
    // Pending changes are written back before the image is taken, so that two images compare the
    // whole state of the document. Tests take one before a change and one after Undo, and expect
    // equal bytes.
    Image Stored()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        return db->StoredImage();
    }
    // Reads a single cell through 'tcnt'. The address is widened to the one-cell area {row, col,
    // row + 1, col + 1}; for one cell the reply is a string and not a list, which is why GetString
    // is enough here.
    std::string Text(const GridAddress& at)
    {
        ScriptData value;
        EXPECT_EQ(m_driver.Get(Proxy({at.row, at.col, at.row + 1, at.col + 1}), FourCC("tcnt"), &value), 0);
        ZelString text;
        value.GetString(&text);
        return text.GetPlatformString();
    }

    // The text a script object stands for, paragraph ends as '|' and tabs
    // as '>'; "none" when it stands for none.
    static std::string TextOf(IScript* object)
    {
        Utils<ITextScriptUtils> text;
        UIDRef where;
        int32_t start = 0, length = 0;
        // Three cases give "none": no object, no text utilities, and an object whose range cannot
        // be told, such as a paragraph whose number is gone. An empty stretch, such as an
        // insertion point, gives "" instead, so the two can be told apart.
        if (!object || !text || text->GetTextRange(object, &where, &start, &length) != 0)
            return "none";
        InterfacePtr<ITextModel> in(where, ITextModel::kDefaultIID);
        WideString chars;
        in->GetText(start, length, &chars);
        std::string out;
        // Characters from 0x80 up become '#', so the result is plain ASCII with one character for
        // each UTF-16 unit. Offsets into it are therefore offsets into the stretch.
        for (char16_t c : chars.Get())
            out += c == u'\r' ? '|' : c == u'\t' ? '>' : c < 0x80 ? char(c) : '#';
        return out;
    }
    // The one object the lookup finds, or null.
    InterfacePtr<IScript> FindOne(IScript* parent, ScriptID element, int32_t n)
    {
        // The number is the script's own: 1 is the first element, -1 the last. Finding several
        // objects gives null just as finding none does, so a caller's ASSERT_TRUE also proves that
        // the match was unique.
        Objects found = Find(parent, element, kFormByIndex, ScriptData::Int32(n));
        return found.size() == 1 ? found[0] : InterfacePtr<IScript>();
    }
    std::string Count(IScript* parent, ScriptID element)
    {
        // Sends the count event with the element type under 'kocl' and answers the number as text.
        // A refused event reads "failed", which no number equals, so a comparison with "0" cannot
        // pass by accident.
        ScriptData reply;
        if (m_driver.Event(parent, FourCC("cnte"), {{FourCC("kocl"), ScriptData::Enum(element)}}, {}, &reply) != 0)
            return "failed";
        return Show(reply);
    }
    static std::string Show(const ScriptData& v);

    Utils<ITableUtils> m_utils;
    Utils<ICmdUtils> m_cmds;
    Utils<IScriptUtils> m_scripts;
    // Stands in for the script host: lookups, property reads and writes and events all go through
    // it, so the providers are reached by the same calls in every test.
    host::ScriptDriver m_driver;
    InterfacePtr<IGridmere> m_table;
    // The script interface of the very object m_table points to. Tests compare it by pointer, for
    // instance to prove that a lookup answers the table's one script object and not a second one.
    InterfacePtr<IScript> m_script;
};

// The type follows from the shape of the area within its table. One full row is a row and one full
// column is a column; two full rows are a cell range. In a 1 x 1 table the area fits all three
// descriptions and the cell wins, while in a 1 x 3 table the full width is a row.
TEST_F(TableScriptingTest, AnAreaIsACellARowAColumnOrACellRange)
{
    struct Case {
        const char* what;
        int32_t rows, columns;
        GridArea area;
        ScriptID type;
    } cases[] = {
        {"one cell", 4, 4, {1, 1, 2, 2}, kCellScriptType},
        {"a row", 4, 4, {2, 0, 3, 4}, kRowScriptType},
        {"a column", 4, 4, {0, 3, 4, 4}, kColumnScriptType},
        {"two full rows", 4, 4, {0, 0, 2, 4}, kCellScriptType},
        {"a block", 4, 4, {1, 1, 3, 3}, kCellScriptType},
        {"a cell of a table of one row and one column", 1, 1, {0, 0, 1, 1}, kCellScriptType},
        {"the row of a table of one row", 1, 3, {0, 0, 1, 3}, kRowScriptType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case of four rows uses the fixture's table; the two others get a table of their own
        // size, because the same area means different things in tables of different shape.
        InterfacePtr<IGridmere> table = c.rows == 4 ? m_table : Table(c.rows, c.columns);
        InterfacePtr<IScript> proxy = Proxy(c.area, table);
        ASSERT_TRUE(proxy);
        EXPECT_EQ(proxy->GetObjectType(), c.type);
        EXPECT_FALSE(proxy->HasBeenDeleted());
        EXPECT_EQ(proxy->GetDataBase(), m_db);
        InterfacePtr<IScript> parent(proxy->QueryParent());
        // Compared by pointer: the parent has to be the table's own script object, not another
        // object standing for the same table.
        EXPECT_EQ(parent.get(), InterfacePtr<IScript>(table, IScript::kDefaultIID).get()) << "the proxy's parent is its table";
    }
    Objects none;
    // The area asks for rows 0 to 4 of a table whose last row is 3. It is refused as a whole, as
    // is a null table, and nothing is appended to the list in either case.
    EXPECT_EQ(m_utils->MakeScriptProxy({0, 0, 5, 1}, m_table, &none), 1) << "an area outside the table";
    EXPECT_EQ(m_utils->MakeScriptProxy({0, 0, 1, 1}, nullptr, &none), 1);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(m_script->GetObjectType(), kTableScriptType);
}

// A proxy keeps its area and is judged against the table as it stands now. Nothing is marked on
// the proxy when rows go, which is why Undo alone brings it back to life, with its old type.
TEST_F(TableScriptingTest, AProxyWhoseRowsWentAwayIsDeleted)
{
    InterfacePtr<IScript> cell = Proxy({3, 1, 4, 2});
    InterfacePtr<IScript> row = Proxy({3, 0, 4, 4});
    InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
    // The range is a start and a count: from row 2, two rows. Rows 2 and 3 go, so both proxies,
    // which lie in row 3, point below the two rows that are left.
    ASSERT_EQ(commands->DeleteRows({2, 2}), 0);
    for (IScript* gone : {cell.get(), row.get()}) {
        EXPECT_TRUE(gone->HasBeenDeleted());
        // A proxy whose area is gone answers the cell type whatever it was before, so the former
        // row proxy also reads as a cell here. The type alone does not tell that a proxy is dead;
        // HasBeenDeleted and the empty specifier do.
        EXPECT_EQ(gone->GetObjectType(), kCellScriptType);
        EXPECT_TRUE(gone->GetScriptObject().IsEmpty());
    }
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_FALSE(cell->HasBeenDeleted()) << "undo brings the rows back";
    EXPECT_EQ(row->GetObjectType(), kRowScriptType);
}

// Every specifier the driver sends, as one table: what it finds under which
// parent, and its result.
TEST_F(TableScriptingTest, SpecifiersFindCellsRowsAndColumns)
{
    InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
    ASSERT_EQ(commands->MergeCells({2, 0, 4, 2}), 0); // rows 3-4, columns 1-2
    // The names carry 0-based rows while scripts count from 1: row1 is a script's row 2 and row3
    // its row 4. The left half of row3 is covered by the merged cell, whose anchor lies one row
    // higher.
    InterfacePtr<IScript> row1 = Proxy({1, 0, 2, 4}), row3 = Proxy({3, 0, 4, 4});
    // cellA is in row 0, column 1 and cellB in row 1, column 3. Taken from A to B they span rows
    // 0-1 and columns 1-3, which is the area "0,1,2,4" expected of the range.
    InterfacePtr<IScript> cellA = Proxy({0, 1, 1, 2}), cellB = Proxy({1, 3, 2, 4});
    InterfacePtr<IScript> threeCells = Proxy({0, 0, 1, 3}), oneCell = Proxy({0, 0, 1, 1});
    InterfacePtr<IScript> covered = Proxy({3, 1, 4, 2}); // inside the merged cell
    // Names put the column first: "3:2" is column 3, row 2, so 0-based row 1, column 2, or
    // "1,2,2,3". Negative parts count from the end. "2:4" means row 3, column 1, which the merged
    // cell covers, so the whole merged area "2,0,4,2" is found.
    struct Case {
        const char* what;
        // Indexes count within the parent. Cell -3 of a row of four is 4 - 3 = 1, so "1,1,2,2",
        // and -5 falls before the first. Row 1 of cellB is the row the cell lies in, in its full
        // width, not the table's first row.
        IScript* parent;
        ScriptID element;
        // 'midd' takes the element at count / 2: position 0 of one, 1 of three and 2 of four, so
        // an even count gives the later of the two middle ones. For relative forms the parent is
        // the starting point: the neighbour of the covered cell is reckoned from the merged cell,
        // so its next is "2,2,3,3".
        int32_t form;
        ScriptData value;
        // Finding nothing is not always a failure. A cell that is not there, by name or index,
        // answers 0 with no objects; a row number past the end, a relative step between rows, and
        // the cell before the first answer 1.
        int32_t result;
        // The order counts as well. Rows taken backwards from 4 to 2 come out as 3, 2, 1
        // (0-based), whereas a range of cells taken backwards finds nothing. In the merged row
        // only two cells are listed, since the merged cell is anchored in the row above.
        std::vector<std::string> found;
    } cases[] = {
        {"name 3:2", m_script, kCellScriptType, kFormByName, ScriptData::String("3:2"), 0, {"1,2,2,3"}},
        {"name -1:-1", m_script, kCellScriptType, kFormByName, ScriptData::String("-1:-1"), 0, {"3,3,4,4"}},
        {"a name inside a merge", m_script, kCellScriptType, kFormByName, ScriptData::String("2:4"), 0, {"2,0,4,2"}},
        {"a name without a colon", m_script, kCellScriptType, kFormByName, ScriptData::String("32"), 0, {}},
        {"a name off the table", m_script, kCellScriptType, kFormByName, ScriptData::String("5:1"), 0, {}},
        {"cell 2 of a row", row1, kCellScriptType, kFormByIndex, ScriptData::Int32(2), 0, {"1,1,2,2"}},
        {"cell -1 of the table", m_script, kCellScriptType, kFormByIndex, ScriptData::Int32(-1), 0, {"3,3,4,4"}},
        {"cell 0", m_script, kCellScriptType, kFormByIndex, ScriptData::Int32(0), 0, {}},
        {"'midd' of one cell", oneCell, kCellScriptType, kFormByPosition, ScriptData::Enum(FourCC("midd")), 0, {"0,0,1,1"}},
        {"'midd' of three cells", threeCells, kCellScriptType, kFormByPosition, ScriptData::Enum(FourCC("midd")), 0, {"0,1,1,2"}},
        {"'midd' of four cells", row1, kCellScriptType, kFormByPosition, ScriptData::Enum(FourCC("midd")), 0, {"1,2,2,3"}},
        {"'all ' of a merged row counts its cells once", row3, kCellScriptType, kFormByPosition,
         ScriptData::Enum(FourCC("all ")), 0, {"3,2,4,3", "3,3,4,4"}},
        {"a range", m_script, kCellScriptType, kFormByRange,
         ScriptData::List({ScriptData::Object(cellA), ScriptData::Object(cellB)}), 0, {"0,1,2,4"}},
        {"a reversed range", m_script, kCellScriptType, kFormByRange,
         ScriptData::List({ScriptData::Object(cellB), ScriptData::Object(cellA)}), 0, {}},
        {"the cell after one", cellA, kCellScriptType, kFormByRelativeIndex, ScriptData::Enum(FourCC("next")), 0, {"0,2,1,3"}},
        {"the cell before one", cellB, kCellScriptType, kFormByRelativeIndex, ScriptData::Enum(FourCC("prev")), 0, {"1,2,2,3"}},
        {"the cell before the first", oneCell, kCellScriptType, kFormByRelativeIndex, ScriptData::Enum(FourCC("prev")), 1, {}},
        {"the cell after a merged cell", covered, kCellScriptType, kFormByRelativeIndex,
         ScriptData::Enum(FourCC("next")), 0, {"2,2,3,3"}},
        {"'firs' of a row", row3, kCellScriptType, kFormByPosition, ScriptData::Enum(FourCC("firs")), 0, {"3,2,4,3"}},
        {"'last' of the table", m_script, kCellScriptType, kFormByPosition, ScriptData::Enum(FourCC("last")), 0, {"3,3,4,4"}},
        {"cell -3 of a row", row1, kCellScriptType, kFormByIndex, ScriptData::Int32(-3), 0, {"1,1,2,2"}},
        {"cell -5 of a row of four", row1, kCellScriptType, kFormByIndex, ScriptData::Int32(-5), 0, {}},
        {"rows 4 to 2", m_script, kRowScriptType, kFormByRange,
         ScriptData::List({ScriptData::Object(row3), ScriptData::Object(row1)}), 0, {"3,0,4,4", "2,0,3,4", "1,0,2,4"}},
        {"row 2 of a cell is the whole row", cellB, kRowScriptType, kFormByIndex, ScriptData::Int32(1), 0, {"1,0,2,4"}},
        {"column -1", m_script, kColumnScriptType, kFormByIndex, ScriptData::Int32(-1), 0, {"0,3,4,4"}},
        {"row 5 of four", m_script, kRowScriptType, kFormByIndex, ScriptData::Int32(5), 1, {}},
        {"'rele' of rows", row1, kRowScriptType, kFormByRelativeIndex, ScriptData::Enum(FourCC("next")), 1, {}},
        {"'midd' of four rows", m_script, kRowScriptType, kFormByPosition, ScriptData::Enum(FourCC("midd")), 0, {"2,0,3,4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t result = -1;
        const Objects found = Find(c.parent, c.element, c.form, c.value, &result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(AreasOf(found), c.found);
    }
}

// What GetScriptObject answers finds the same object again through the
// driver: 'indx' of rows and columns, 'ID  ' of a cell, 'rang' of a block
// (its bottom-right end named by the merged cell that covers it).
TEST_F(TableScriptingTest, SpecifiersRoundTrip)
{
    InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
    // The merged cell takes the lower right quarter. A one-column area inside it, the whole of it,
    // and a row that runs through it can then be compared: each is described by its own shape, not
    // by the merge.
    ASSERT_EQ(commands->MergeCells({2, 2, 4, 4}), 0);
    // The form depends on the area. A full row or column is named by index, a single position by
    // ID, and all else as a range between two cells. The merged cell as a whole spans 2 x 2
    // positions, so it is described as a range too.
    struct Case {
        GridArea area;
        ScriptID form;
    } cases[] = {
        {{2, 0, 3, 4}, FourCC("indx")}, {{0, 1, 4, 2}, FourCC("indx")}, {{1, 1, 2, 2}, FourCC("ID  ")},
        {{2, 2, 4, 4}, FourCC("rang")}, {{0, 0, 2, 3}, FourCC("rang")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::AreaText(c.area));
        InterfacePtr<IScript> proxy = Proxy(c.area);
        const ScriptObject specifier = proxy->GetScriptObject();
        EXPECT_EQ(specifier.form, c.form);
        // The specifier carries the proxy it was asked of, so the driver has the object at hand as
        // well as its description.
        EXPECT_EQ(specifier.object.get(), proxy.get());
        Objects found;
        EXPECT_EQ(m_driver.Resolve(specifier, found), 0);
        // Compared as areas and not as pointers: what must survive the round trip is the stretch
        // of the table, while the proxy found may be a different object.
        EXPECT_EQ(AreasOf(found), std::vector<std::string>{testing::AreaText(c.area)});
    }
    // The 2x3 block's range runs from the cell named 1:1 to the one named 3:2.
    const ScriptObject block = Proxy({0, 0, 2, 3})->GetScriptObject();
    ScriptData name;
    // The position asked about is row 2, column 3, inside the merge. Its anchor is row 2, column
    // 2, which in 1-based column and row order reads "3:3".
    ASSERT_EQ(m_driver.Get(Proxy({2, 3, 3, 4}), FourCC("pnam"), &name), 0);
    ZelString text;
    name.GetString(&text);
    EXPECT_EQ(text.GetPlatformString(), "3:3") << "a cell covered by a merge is named by its anchor";
    EXPECT_EQ(block.type, kCellScriptType);
}

// Gives each kind of value its own look, so that comparing texts also compares types: strings in
// double quotes, codes in single quotes, measurements with h or v in front, reals bare. A value
// that holds nothing reads "empty", which differs from the empty string, shown as two quotes.
std::string TableScriptingTest::Show(const ScriptData& v)
{
    switch (v.GetType()) {
    case ScriptData::kBoolean: {
        bool16 b = kFalse;
        v.GetBoolean(&b);
        return b ? "true" : "false";
    }
    case ScriptData::kInt32: {
        int32_t n = 0;
        v.GetInt32(&n);
        return std::to_string(n);
    }
    case ScriptData::kReal:
    case ScriptData::kUnit: {
        double d = 0;
        // A plain real carries no unit and reports a negative unit type; it is then read with unit
        // 0, so one call serves both kinds.
        v.GetUnit(&d, v.GetUnitType() < 0 ? 0 : v.GetUnitType());
        // The prefix appears only for measurements, h for unit type 0 and v for the other. %g
        // keeps six significant digits, so tiny differences vanish: 270.000000001 is shown as 270,
        // and equal texts prove equality only to that precision.
        char text[64];
        std::snprintf(text, sizeof text, "%s%g", v.GetType() == ScriptData::kUnit ? (v.GetUnitType() ? "v" : "h") : "",
                      d);
        return text;
    }
    case ScriptData::kString: {
        ZelString t;
        v.GetString(&t);
        return '"' + t.GetPlatformString() + '"';
    }
    case ScriptData::kEnum: {
        ScriptID e = 0;
        v.GetEnum(&e);
        // The four characters of a code are packed with the first in the highest byte, so they are
        // taken out from the top: shift 24, 16, 8, then the lowest byte.
        return std::string{'\'', char(e >> 24), char(e >> 16), char(e >> 8), char(e), '\''};
    }
    case ScriptData::kObject: {
        // GetObject hands over a reference that the receiver owns. The smart pointer takes it
        // without adding another, so it is released when the case ends.
        IScript* raw = nullptr;
        v.GetObject(&raw);
        InterfacePtr<IScript> o(raw);
        // A swatch is shown without saying which one, so a test that reads "swatch" proves that a
        // swatch is set, not its identity. Objects of other types are shown by their area, or as
        // "object none" when they have none.
        return o && o->GetObjectType() == FourCC("swat") ? "swatch" : "object " + AreaOf(o);
    }
    case ScriptData::kList: {
        std::string out = "[";
        // The size test is true from the second item on, because only the bracket is there before
        // the first. Nested lists are shown by the same function.
        for (const ScriptData& item : v.GetList())
            out += (out.size() > 1 ? " " : "") + Show(item);
        return out + "]";
    }
    default: return "empty";
    }
}

// The properties of cells, rows, columns and tables as one table: each set
// (through 'data', or through the creation properties 'prdt'), what it
// answers, what reads back, and one undo step putting it back.
TEST_F(TableScriptingTest, PropertiesReadSetReadBackAndUndo)
{
    // One swatch lives in the table's document and one in another. A colour property takes the
    // first and refuses the second with kScriptPropertyNotFound, since a UID means something only
    // within its own database.
    const UID own = m_db->NewUID(kColorSwatchBoss);
    IDataBase* other = m_host.NewDocument();
    const UID foreign = other->NewUID(kColorSwatchBoss);
    InterfacePtr<IScript> ownSwatch(m_db, own, IScript::kDefaultIID), foreignSwatch(other, foreign, IScript::kDefaultIID);
    ASSERT_TRUE(ownSwatch && foreignSwatch);
    ScriptData maximum;
    // The greatest row height is read from the table and not written down here, so the two height
    // cases sit exactly on the limit and half a unit past it.
    ASSERT_EQ(m_driver.Get(Proxy({1, 1, 2, 2}), FourCC("Mxht"), &maximum), 0);
    double most = 0;
    maximum.GetUnit(&most, kUnitVertical);
    // The proxies overlap: the cell at (1,1) also lies in the block and in the column. Each case
    // is therefore undone before the next one runs, or a later one would start from changed
    // values.
    InterfacePtr<IScript> cell = Proxy({1, 1, 2, 2}), row = Proxy({2, 0, 3, 4}), column = Proxy({0, 1, 4, 2}),
                          block = Proxy({0, 0, 2, 2});
    // The cases come in pairs around each limit. The baseline offset takes 8640 and refuses 8640.1
    // and -0.5; a table takes no fewer than 1 and no more than 10,000 rows, and 101 columns are
    // too many. A refusal has its own code by kind: wrong type, foreign object, value out of range
    // or plain failure.
    struct Case {
        const char* what;
        IScript* object;
        ScriptID code;
        ScriptData value;
        bool creation; // through 'prdt'
        // The result and the reading are separate expectations. A value of the wrong type in the
        // creation properties answers 0 and still changes nothing, because PrdtRule treats it as a
        // property not given; edge strokes do not follow that rule and answer the type error.
        int32_t result;
        std::string read; // after the set; empty: as before
    } cases[] = {
        {"fill tint of a cell, int32 view", cell, FourCC("filt"), ScriptData::Int32(40), false, 0, "40"},
        {"top inset, vertical units", cell, FourCC("NstT"), ScriptData::Unit(6, kUnitVertical), false, 0, "v6"},
        {"left inset in the wrong unit", cell, FourCC("NstL"), ScriptData::Unit(6, kUnitVertical), false, kScriptTypeMismatch, ""},
        {"the same in the creation properties is not given", cell, FourCC("NstL"), ScriptData::Unit(6, kUnitVertical), true, 0, ""},
        {"a real where a boolean goes", cell, FourCC("ovpr"), ScriptData::Real(1), false, kScriptTypeMismatch, ""},
        {"fill overprint", cell, FourCC("ovpr"), ScriptData::Boolean(kTrue), true, 0, "true"},
        {"fill colour of the document", cell, FourCC("flcl"), ScriptData::Object(ownSwatch), false, 0, "swatch"},
        {"fill colour of another document", cell, FourCC("flcl"), ScriptData::Object(foreignSwatch), false, kScriptPropertyNotFound, ""},
        {"diagonal line type", cell, FourCC("DLsy"), ScriptData::Enum(FourCC("Thnk")), false, 0, "'Thnk'"},
        {"an unknown line type", cell, FourCC("DLsy"), ScriptData::Enum(FourCC("wavy")), false, 1, ""},
        {"rotation 45", cell, FourCC("kang"), ScriptData::Real(45), false, 1, ""},
        {"rotation 270 within the tolerance", cell, FourCC("kang"), ScriptData::Real(270.000000001), false, 0, "270"},
        {"first baseline offset 8640", cell, FourCC("Fboa"), ScriptData::Unit(8640, kUnitVertical), false, 0, "v8640"},
        {"first baseline offset 8640.1", cell, FourCC("Fboa"), ScriptData::Unit(8640.1, kUnitVertical), false, kScriptObjectNotFound, ""},
        {"first baseline offset -0.5", cell, FourCC("Fboa"), ScriptData::Unit(-0.5, kUnitVertical), false, kScriptObjectNotFound, ""},
        {"row height past the table's maximum", row, FourCC("hght"), ScriptData::Unit(most + 0.5, kUnitVertical), false, 1, ""},
        {"row height at the maximum", row, FourCC("hght"), ScriptData::Unit(most, kUnitVertical), false, 0, "v" + Show(ScriptData::Real(most))},
        {"column width", column, FourCC("wdwh"), ScriptData::Unit(55, kUnitHorizontal), false, 0, "h55"},
        {"minimum row height of a row", row, FourCC("Mnht"), ScriptData::Unit(12, kUnitVertical), false, 0, "v12"},
        {"rows grow", row, FourCC("AuGw"), ScriptData::Boolean(kFalse), false, 0, "false"},
        {"a block's cell property is its anchor's", block, FourCC("filt"), ScriptData::Int32(70), false, 0, "70"},
        {"the row count of a block is read-only", block, FourCC("RwCt"), ScriptData::Int32(3), false, 1, ""},
        {"table rows 10001", m_script, FourCC("RwCt"), ScriptData::Int32(10001), false, kScriptObjectNotFound, ""},
        {"table rows 0", m_script, FourCC("RwCt"), ScriptData::Int32(0), false, kScriptObjectNotFound, ""},
        {"table rows 6", m_script, FourCC("RwCt"), ScriptData::Int32(6), false, 0, "6"},
        {"table rows 3", m_script, FourCC("RwCt"), ScriptData::Int32(3), false, 0, "3"},
        {"table columns 101", m_script, FourCC("colc"), ScriptData::Int32(101), false, kScriptObjectNotFound, ""},
        {"table height 120 over 4 rows", m_script, FourCC("hght"), ScriptData::Unit(120, kUnitVertical), false, 0, "v120"},
        {"table width", m_script, FourCC("wdwh"), ScriptData::Unit(200, kUnitHorizontal), false, 0, "h200"},
        {"table top border colour of another document", m_script, FourCC("TBsc"), ScriptData::Object(foreignSwatch), false, kScriptPropertyNotFound, ""},
        {"table top border type", m_script, FourCC("TBss"), ScriptData::Enum(FourCC("Thkk")), false, 0, "'Thkk'"},
        {"table top border tint, a real", m_script, FourCC("TBst"), ScriptData::Real(12.5), false, 0, "12.5"},
        {"space before the table", m_script, FourCC("spbe"), ScriptData::Unit(9, kUnitHorizontal), false, 0, "h9"},
        {"row strokes' first count, an integer", m_script, FourCC("RSfc"), ScriptData::Int32(3), false, 0, "3"},
        {"top edge weight of a block", block, FourCC("TBlw"), ScriptData::Unit(2.5, kUnitHorizontal), false, 0, "h2.5"},
        {"inner row lines' type of a block", block, FourCC("IRls"), ScriptData::Enum(FourCC("Thnn")), false, 0, "'Thnn'"},
        {"inner column lines' tint of a row", row, FourCC("IClt"), ScriptData::Real(30), false, 0, "30"},
        {"inner row lines of one cell: none to stroke", cell, FourCC("IRlw"), ScriptData::Unit(1, kUnitHorizontal), false, 1, ""},
        {"left edge colour of another document", cell, FourCC("LBlc"), ScriptData::Object(foreignSwatch), false, kScriptPropertyNotFound, ""},
        {"an edge weight in the creation properties of the wrong type is the error", cell, FourCC("BBlw"),
         ScriptData::Boolean(kTrue), true, kScriptTypeMismatch, ""},
        {"vertical justification", cell, FourCC("VJal"), ScriptData::Enum(FourCC("botm")), false, 0, "'botm'"},
        {"an unknown justification", cell, FourCC("VJal"), ScriptData::Enum(FourCC("left")), false, 1, ""},
        {"first baseline offset method", cell, FourCC("Fbof"), ScriptData::Enum(FourCC("MxHo")), false, 0, "'MxHo'"},
        {"start row", row, FourCC("Strw"), ScriptData::Enum(FourCC("pbrk")), false, 0, "'pbrk'"},
        {"keep with next", row, FourCC("Kwnr"), ScriptData::Boolean(kTrue), false, 0, "true"},
        {"a diagonal line", cell, FourCC("DLTr"), ScriptData::Boolean(kTrue), false, 0, "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptData before;
        // The result of the first read is kept and not asserted, because a property need not be
        // readable beforehand. After a refused set, and after the undo, the read has to answer the
        // same code as it did here.
        const int32_t readable = m_driver.Get(c.object, c.code, &before);
        const Image stored = Stored();
        const int32_t steps = m_cmds->GetUndoCount();
        // Both ways carry the same value. SetRecord sends it as one entry of a creation record,
        // Set sends it directly, and the case says which.
        const int32_t result = c.creation ? m_driver.SetRecord(c.object, {{c.code, c.value}})
                                          : m_driver.Set(c.object, c.code, c.value);
        EXPECT_EQ(result, c.result);
        ScriptData after;
        EXPECT_EQ(m_driver.Get(c.object, c.code, &after), c.read.empty() ? readable : 0);
        // An empty reading marks a set that must leave no trace: the value reads as before, no
        // undo step was added and the stored bytes are equal. The step count catches a command
        // that ran and happened to write the old value.
        if (c.read.empty()) {
            EXPECT_EQ(Show(after), Show(before)) << "nothing changed";
            EXPECT_EQ(m_cmds->GetUndoCount(), steps);
            EXPECT_TRUE(Stored() == stored);
            continue;
        }
        EXPECT_EQ(Show(after), c.read);
        // A set may run several commands inside, for example to resize all the rows of a table,
        // yet the user has to be able to take it back with one Undo.
        EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1) << "one undo step";
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_TRUE(Stored() == stored) << "undone to the same stored bytes";
        EXPECT_EQ(m_driver.Get(c.object, c.code, &after), readable);
        EXPECT_EQ(Show(after), Show(before));
    }
}

// Values the accessors turn: a real read through its int32 view is
// truncated toward zero, an integer in its boolean view other than 0 and 1
// cannot be read, a cell's name is its merged cell's anchor's.
TEST_F(TableScriptingTest, ValuesTheAccessorsConvert)
{
    InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
    // The conversion drops the fraction and does not round: 12.9 reads 12, -12.9 reads -12 and not
    // -13, and 0.5 reads 0.
    struct Case {
        double tint;
        int32_t read;
    } tints[] = {{12.9, 12}, {-12.9, -12}, {0.5, 0}};
    for (const Case& c : tints) {
        AttributeBossList list;
        // The attribute is applied through the table's commands and not through the script
        // property, so that the stored real keeps its fraction and only the reading converts it.
        ASSERT_TRUE(ApplyNewTableAttr<ITableAttrReal>(list, 0xb63e, ZelReal(c.tint)));
        ASSERT_EQ(commands->ApplyCellAttributes({0, 0, 1, 1}, &list), 0);
        ScriptData v;
        ASSERT_EQ(m_driver.Get(Proxy({0, 0, 1, 1}), FourCC("filt"), &v), 0);
        EXPECT_EQ(Show(v), std::to_string(c.read)) << c.tint;
    }
    AttributeBossList grows;
    // The row property 'AuGw' is a boolean seen through an integer attribute. Storing 2 directly
    // makes a value that is neither of the two it can express, and the read then fails instead of
    // passing it off as true.
    ASSERT_TRUE(ApplyNewTableAttr<ITableAttrInt32>(grows, 0xb69f, 2));
    ASSERT_EQ(commands->ApplyRowAttributes({1, 1}, &grows), 0);
    ScriptData v;
    EXPECT_EQ(m_driver.Get(Proxy({1, 0, 2, 4}), FourCC("AuGw"), &v), 1) << "2 is no boolean";

    // The merge joins rows 0-1 of columns 1-2 into one cell. The table then has 13 cells instead
    // of 16, which shifts the running numbers checked below.
    ASSERT_EQ(commands->MergeCells({0, 1, 2, 3}), 0);
    struct Named {
        GridArea area;
        const char* name;
        // The number counts cells row by row, with a merged cell counted once at its anchor: three
        // in row 0, two in row 1 and four in row 2, so the first cell of row 3 is number 10, where
        // an unmerged table would give 13.
        int32_t index;
    } names[] = {{{1, 2, 2, 3}, "2:1", 2}, {{3, 0, 4, 1}, "1:4", 10}, {{0, 0, 1, 1}, "1:1", 1}};
    for (const Named& n : names) {
        ScriptData name, index;
        EXPECT_EQ(m_driver.Get(Proxy(n.area), FourCC("pnam"), &name), 0);
        EXPECT_EQ(Show(name), std::string("\"") + n.name + "\"");
        EXPECT_EQ(m_driver.Get(Proxy(n.area), FourCC("pidx"), &index), 0);
        EXPECT_EQ(Show(index), std::to_string(n.index)) << n.name;
    }
    ScriptData count;
    // Rows and columns of an area are counted as grid lines. The merged cell inside it does not
    // lower them: an area of rows 0-1 and columns 0-2 answers 2 and 3.
    EXPECT_EQ(m_driver.Get(Proxy({0, 0, 2, 3}), FourCC("RwCt"), &count), 0);
    EXPECT_EQ(Show(count), "2");
    EXPECT_EQ(m_driver.Get(Proxy({0, 0, 2, 3}), FourCC("colc"), &count), 0);
    EXPECT_EQ(Show(count), "3");
    ScriptData line;
    // 'PRow' and 'PCol' lead from a cell to the row and the column it lies in, each in full: from
    // row 2, column 2 come "2,0,3,4" and "0,2,4,3".
    EXPECT_EQ(m_driver.Get(Proxy({2, 2, 3, 3}), FourCC("PRow"), &line), 0);
    EXPECT_EQ(Show(line), "object 2,0,3,4");
    EXPECT_EQ(m_driver.Get(Proxy({2, 2, 3, 3}), FourCC("PCol"), &line), 0);
    EXPECT_EQ(Show(line), "object 0,2,4,3");
}

// The contents of cells: one cell's text itself, several cells' a list in
// the cells' order; a list sets cell by cell ('nada' and a short list leave
// cells as they are), one text every cell; one undo step for all; the
// cells' text objects.
TEST_F(TableScriptingTest, ContentsOfCellsRowsAndTables)
{
    // The two areas share the cells at (1,0) and (1,1), so what is set through the row must show
    // up in the last two entries read through the block.
    InterfacePtr<IScript> row = Proxy({1, 0, 2, 4}), block = Proxy({0, 0, 2, 2});
    ASSERT_EQ(m_driver.Set(row, FourCC("tcnt"), ScriptData::String("same")), 0);
    EXPECT_EQ(Text({1, 0}), "same");
    EXPECT_EQ(Text({1, 3}), "same");
    const Image stored = Stored();
    const int32_t steps = m_cmds->GetUndoCount();
    // Three values for four cells: "a" and "c" replace the first and third, 'nada' skips the
    // second, and the fourth has no value. The two left alone still hold "same" from the set
    // before.
    ASSERT_EQ(m_driver.Set(row, FourCC("pcnt"),
                           ScriptData::List({ScriptData::String("a"), ScriptData::Enum(FourCC("nada")), ScriptData::String("c")})),
              0);
    EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1) << "every cell in one step";
    ScriptData read;
    ASSERT_EQ(m_driver.Get(row, FourCC("tcnt"), &read), 0);
    EXPECT_EQ(Show(read), R"(["a" "same" "c" "same"])") << "'nada' and the cells past a short list stay";
    ASSERT_EQ(m_driver.Get(block, FourCC("tcnt"), &read), 0);
    // The list runs row by row. The block's first two entries come from row 0, which was never
    // filled, and the other two from row 1.
    EXPECT_EQ(Show(read), R"(["" "" "a" "same"])");
    ASSERT_EQ(m_driver.Get(Proxy({1, 2, 2, 3}), FourCC("tcnt"), &read), 0);
    EXPECT_EQ(Show(read), R"("c")") << "one cell: its text, not a list";
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_TRUE(Stored() == stored);
    EXPECT_EQ(Text({1, 0}), "same");
    // An item that is neither text nor 'nada' fails the whole set with a type error. The cells
    // hold "same" again at this point, because the list set before was undone.
    EXPECT_EQ(m_driver.Set(row, FourCC("tcnt"), ScriptData::List({ScriptData::Int32(3)})), kScriptTypeMismatch);
    ASSERT_EQ(m_driver.Get(m_script, FourCC("tcnt"), &read), 0);
    EXPECT_EQ(read.GetList().size(), 16u) << "a table's contents: every cell";

    // 'strp': a text object per anchor cell, each its cell's text without
    // the closing return, in the cells' order; a list even for one cell,
    // and never set.
    ASSERT_EQ(m_driver.Set(row, FourCC("tcnt"),
                           ScriptData::List({ScriptData::String("w"), ScriptData::String("x"), ScriptData::String("y")})),
              0);
    Utils<ITextScriptUtils> text;
    // Turns a list of text objects into their characters. An item that is no object, is of another
    // type or has no range becomes a visible marker in its place, so the list keeps its length and
    // the comparison shows which item was wrong.
    auto textsOf = [&](const ScriptData& list) {
        std::vector<std::string> out;
        for (const ScriptData& item : list.GetList()) {
            IScript* raw = nullptr;
            UIDRef story;
            int32_t start = 0, length = 0;
            if (item.GetObject(&raw) != 0 || raw->GetObjectType() != FourCC("ctxt") ||
                text->GetTextRange(raw, &story, &start, &length) != 0) {
                out.push_back("no text object");
                // GetObject may have handed over a reference even though a later check failed, so
                // the early way out has to give it back too. Without this the object would outlive
                // the test.
                if (raw)
                    raw->Release();
                continue;
            }
            raw->Release();
            // The range is given against a story, not a cell: start and length are positions in
            // that story's text, so the characters are read from its model.
            InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
            WideString chars;
            model->GetText(start, length, &chars);
            out.push_back(chars.GetUTF8());
        }
        return out;
    };
    ASSERT_EQ(m_driver.Get(block, FourCC("strp"), &read), 0);
    EXPECT_EQ(textsOf(read), (std::vector<std::string>{"", "", "w", "x"}));
    ASSERT_EQ(m_driver.Get(Proxy({1, 3, 2, 4}), FourCC("strp"), &read), 0);
    EXPECT_EQ(textsOf(read), std::vector<std::string>{"same"}) << "one cell: still a list";
    EXPECT_EQ(m_driver.Set(row, FourCC("strp"), ScriptData::List({})), kScriptFailure) << "read-only";
}

// Events of cells, rows, columns and tables, each its command's result:
// a delete, merge or split that fails never answers 0.
TEST_F(TableScriptingTest, EventsAnswerTheirCommandsResults)
{
    ScriptData reply;
    // Only whole rows, whole columns and the table itself can be deleted by a script. A single
    // cell answers a failure and leaves the table as it was.
    EXPECT_EQ(m_driver.Event(Proxy({1, 1, 2, 2}), FourCC("delo"), {}, {}, &reply), 1) << "a cell cannot be deleted";
    EXPECT_EQ(m_driver.Event(Proxy({1, 0, 2, 4}), FourCC("delo"), {}, {}, &reply), 0);
    EXPECT_EQ(m_table->GetRowCount(), 3);
    // The area ends at row 3 because one row has just been deleted. With 4 as its lower bound it
    // would reach outside the table and no proxy would be made.
    EXPECT_EQ(m_driver.Event(Proxy({0, 2, 3, 3}), FourCC("delo"), {}, {}, &reply), 0);
    EXPECT_EQ(m_table->GetColumnCount(), 3);
    // Merging a cell with one two rows lower merges the block of three and
    // answers its top cell.
    InterfacePtr<IScript> lower = Proxy({2, 0, 3, 1});
    ASSERT_EQ(m_driver.Event(Proxy({0, 0, 1, 1}), FourCC("merg"), {{FourCC("with"), ScriptData::Object(lower)}}, {}, &reply), 0);
    // The reply is the one-position area of the top cell, while the cell itself now covers three
    // rows, as GetCellArea shows. A script that needs the merged extent has to ask the table for
    // it.
    EXPECT_EQ(Show(reply), "object 0,0,1,1");
    EXPECT_EQ(m_table->GetAnchor({2, 0}), (GridAddress{0, 0}));
    EXPECT_EQ(m_table->GetCellArea({0, 0}), (GridArea{0, 0, 3, 1}));
    EXPECT_EQ(m_driver.Event(Proxy({0, 1, 1, 2}), FourCC("Splt"), {{FourCC("usng"), ScriptData::Enum(FourCC("diag"))}}, {}, &reply), 1);
    // Splitting along the horizontal gives the table one more row, from three to four. The unknown
    // direction tried just before answers 1.
    EXPECT_EQ(m_driver.Event(Proxy({0, 1, 1, 2}), FourCC("Splt"), {{FourCC("usng"), ScriptData::Enum(FourCC("horz"))}}, {}, &reply), 0);
    EXPECT_EQ(m_table->GetRowCount(), 4);
    // The count is taken here, after the earlier events have added their own steps, so that it
    // measures the deletion of the table alone.
    const int32_t steps = m_cmds->GetUndoCount();
    EXPECT_EQ(m_driver.Event(m_script, FourCC("delo"), {}, {}, &reply), 0);
    EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1);
    InterfacePtr<ITableTextRanges> tables(m_model, ITableTextRanges::kDefaultIID);
    EXPECT_EQ(tables->GetTableCount(), 0);
}

// The diagonal lines' switch follows a line turned on and stays on when
// one of two lines is turned off; a row kept with the next reads 'nbrk' as
// its start.
TEST_F(TableScriptingTest, DiagonalSwitchAndKeeps)
{
    InterfacePtr<IScript> cell = Proxy({1, 1, 2, 2});
    InterfacePtr<ITableCellStore> store(m_table, ITableCellStore::kDefaultIID);
    // Reads the stored switch from the cell itself, past the script layer, and afresh on each
    // call. A missing attribute counts as off.
    auto lines = [&] {
        InterfacePtr<ITableAttrBoolean> on(static_cast<ITableAttrBoolean*>(
            store->QueryCellAttribute({1, 1}, kCellDiagonalLineAttrBoss, ITableAttrBoolean::kDefaultIID, nullptr)));
        return on && on->GetValue();
    };
    EXPECT_FALSE(lines());
    ASSERT_EQ(m_driver.Set(cell, FourCC("DLTl"), ScriptData::Boolean(kTrue)), 0);
    ASSERT_EQ(m_driver.Set(cell, FourCC("DLTr"), ScriptData::Boolean(kTrue)), 0);
    EXPECT_TRUE(lines());
    ASSERT_EQ(m_driver.Set(cell, FourCC("DLTl"), ScriptData::Boolean(kFalse)), 0);
    EXPECT_TRUE(lines()) << "the other line is still on";

    InterfacePtr<IScript> row = Proxy({2, 0, 3, 4});
    ASSERT_EQ(m_driver.Set(row, FourCC("Kwnr"), ScriptData::Boolean(kTrue)), 0);
    ScriptData start;
    ASSERT_EQ(m_driver.Get(row, FourCC("Strw"), &start), 0);
    // Keeping a row with the next and choosing where a row starts are answered from the same
    // state. Setting one changes what the other reads, so a script that sets both in turn ends up
    // with the last one.
    EXPECT_EQ(Show(start), "'nbrk'");
    ASSERT_EQ(m_driver.Set(row, FourCC("Strw"), ScriptData::Enum(FourCC("cbrk"))), 0);
    ASSERT_EQ(m_driver.Get(row, FourCC("Kwnr"), &start), 0);
    EXPECT_EQ(Show(start), "false") << "a start choice replaces keep-with-next";
}

// The automation stubs: the table's always the table interface; a proxy's
// follows its kind, made again when its area makes it another kind.
TEST_F(TableScriptingTest, AutomationStubsFollowTheProxysKind)
{
    InterfacePtr<IZelUnknown> tableStub(m_table->QueryInterface(OLEAutomationStub::kDefaultIID));
    ASSERT_TRUE(tableStub);
    // The pointer came from a query for this very interface, so casting it back down is valid
    // although the smart pointer knows it only as IZelUnknown.
    auto* table = static_cast<OLEAutomationStub*>(tableStub.get());
    EXPECT_EQ(table->GetCode(), kTableScriptType);
    EXPECT_STREQ(table->GetTypeLibraryID(), "9CDC7984-8607-455F-818E-8BE6F828DEEC");

    InterfacePtr<IScript> proxy = Proxy({1, 0, 2, 4});
    InterfacePtr<IZelUnknown> unknown(proxy->QueryInterface(OLEAutomationStub::kDefaultIID));
    ASSERT_TRUE(unknown);
    auto* stub = static_cast<AutomationRefCount*>(static_cast<OLEAutomationStub*>(unknown.get()));
    // The stub learns the proxy's kind in this call, so the code and the library identifier are
    // read after it. Each time the area changes the call has to come again before they are read.
    stub->VerifyObjectType();
    EXPECT_EQ(stub->GetCode(), kRowScriptType);
    EXPECT_STREQ(stub->GetTypeLibraryID(), "9FE13A74-A89B-4EF7-B6E1-1DCB6489D026");
    stub->VerifyObjectType();
    // Two checks of an unchanged row make no reset. The count goes to 1 only when the area becomes
    // a cell, which shows that the stub's objects are dropped on a change of kind and not on every
    // check.
    EXPECT_EQ(stub->GetResetCount(), 0) << "the same kind keeps its objects";
    InterfacePtr<ITableScriptArea> where(proxy, ITableScriptArea::kDefaultIID);
    // Moves the same proxy from a full row to a single cell. The proxy object stays, only its area
    // is replaced, so its stub has to notice that it now stands for something else.
    ASSERT_EQ(where->SetArea({1, 1, 2, 2}), 0);
    stub->VerifyObjectType();
    EXPECT_EQ(stub->GetCode(), kCellScriptType);
    EXPECT_STREQ(stub->GetTypeLibraryID(), "2AEDEE08-3B9C-43A1-8D17-E51098755F02");
    EXPECT_EQ(stub->GetResetCount(), 1);
    ASSERT_EQ(where->SetArea({0, 2, 4, 3}), 0);
    stub->VerifyObjectType();
    EXPECT_STREQ(stub->GetTypeLibraryID(), "9806F57B-EF22-4BC6-8FF8-8F167156A0AB");
}

// Every collection of the tables' providers declares its own interface for
// automation clients.
TEST_F(TableScriptingTest, CollectionsDeclareTheirAutomationInterfaces)
{
    // The providers are found as the host finds them, through the service registry, so a provider
    // that is written but not registered fails here.
    InterfacePtr<IK2ServiceRegistry> registry(m_host.Host().HostObject(), IK2ServiceRegistry::kDefaultIID);
    ASSERT_TRUE(registry);
    std::map<ScriptID, std::string> declared;
    for (int32_t i = 0; i < registry->GetServiceProviderCount(kScriptProviderService); ++i) {
        InterfacePtr<IK2ServiceProvider> service(registry->QueryNthServiceProvider(kScriptProviderService, i));
        InterfacePtr<IScriptProvider> provider(service, IScriptProvider::kDefaultIID);
        // A new table for each provider keeps one provider's description out of the next. A
        // service without the provider interface adds nothing.
        ScriptProviderTable table;
        if (provider)
            provider->Describe(table);
        for (const auto& c : table.collections)
            declared[c.code] = c.automationGUID;
    }
    const std::map<ScriptID, std::string> expected{{FourCC("Cels"), "32123964-F287-47F8-A447-F291E6C4E2C8"},
                                                   {FourCC("Trws"), "C4B2153C-014C-4AA7-AED0-510F6C770F19"},
                                                   {FourCC("Tcls"), "5ECDD72C-719B-49A7-9F08-D581A33A9EB6"},
                                                   {FourCC("Tbls"), "FF49C1CA-AF19-458E-AF21-0C3A797E8F89"}};
    // Only the four expected codes are looked at, so collections declared by other providers do
    // not matter. A code that nobody declared gives an empty string from the map and fails the
    // comparison.
    for (const auto& [code, guid] : expected)
        EXPECT_EQ(declared[code], guid) << std::hex << code;
}

// Rows and columns made, counted and distributed through their collections.
TEST_F(TableScriptingTest, RowsAndColumnsAreMadeCountedAndDistributed)
{
    // Spans 0-based rows 1 and 2, which a script calls 2 and 3. It serves as the place to insert,
    // as the reference of an insertion and as the area to count in.
    InterfacePtr<IScript> rows23 = Proxy({1, 0, 3, 4});
    const ScriptData row = ScriptData::Enum(kRowScriptType), column = ScriptData::Enum(kColumnScriptType);
    // New lines go beside the target or the reference. At the end of rows 1-2 the new row is row
    // 3, "3,0,4,4". Before a reference of two rows two rows are made, so the reply spans "1,0,3,4"
    // and the table grows from 4 to 6. A refused creation replies nothing and leaves 4 x 4.
    struct Case {
        const char* what;
        IScript* target;
        std::map<ScriptID, ScriptData> arguments;
        std::map<ScriptID, ScriptData> properties;
        int32_t result;
        std::string reply;
        int32_t rows, columns;
    } cases[] = {
        {"a row at the end of rows 2-3", rows23, {{FourCC("kocl"), row}, {FourCC("insh"), ScriptData::Enum(FourCC("end "))}}, {}, 0,
         "object 3,0,4,4", 5, 4},
        {"rows before rows 2-3 of the table", m_script,
         {{FourCC("kocl"), row}, {FourCC("insh"), ScriptData::List({ScriptData::Enum(FourCC("befo")), ScriptData::Object(rows23)})}},
         {}, 0, "object 1,0,3,4", 6, 4},
        {"a column at the table's start, 30 wide", m_script,
         {{FourCC("kocl"), column}, {FourCC("insh"), ScriptData::Enum(FourCC("bgng"))}},
         {{FourCC("wdwh"), ScriptData::Unit(30, kUnitHorizontal)}}, 0, "object 0,0,4,1", 4, 5},
        {"'befo' without a reference", m_script, {{FourCC("kocl"), row}, {FourCC("insh"), ScriptData::Enum(FourCC("befo"))}}, {},
         kScriptTypeMismatch, "empty", 4, 4},
        {"'afte' a table itself", rows23,
         {{FourCC("kocl"), row}, {FourCC("insh"), ScriptData::List({ScriptData::Enum(FourCC("afte")), ScriptData::Object(m_script)})}},
         {}, kScriptPropertyNotFound, "empty", 4, 4},
        {"'befo' another area of a proxy", rows23,
         {{FourCC("kocl"), row}, {FourCC("insh"), ScriptData::List({ScriptData::Enum(FourCC("befo")), ScriptData::Object(Proxy({0, 0, 1, 4}))})}},
         {}, kScriptPropertyNotFound, "empty", 4, 4},
        {"rows counted in a proxy", rows23, {{FourCC("kocl"), row}}, {}, 0, "2", 4, 4},
        {"columns counted in the table", m_script, {{FourCC("kocl"), column}}, {}, 0, "4", 4, 4},
        {"cells counted in a proxy", rows23, {{FourCC("kocl"), ScriptData::Enum(kCellScriptType)}}, {}, 0, "8", 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image stored = Stored();
        const int32_t steps = m_cmds->GetUndoCount();
        ScriptData reply;
        // The event is worked out from the case: success with the table still 4 x 4 can only be a
        // count, and the rest are creations. A creation expected to fail also leaves 4 x 4, but
        // its result is not 0, so it is still sent as one.
        const ScriptID event = c.rows == 4 && c.columns == 4 && c.result == 0 ? FourCC("cnte") : FourCC("crel");
        EXPECT_EQ(m_driver.Event(c.target, event, c.arguments, c.properties, &reply), c.result);
        EXPECT_EQ(Show(reply), c.reply);
        EXPECT_EQ(m_table->GetRowCount(), c.rows);
        EXPECT_EQ(m_table->GetColumnCount(), c.columns);
        if (!c.properties.empty()) {
            InterfacePtr<ITableGeometry> geometry(m_table, ITableGeometry::kDefaultIID);
            // Only the new column at the left edge was given a width, so it is the one measured:
            // one column, starting at column 0.
            EXPECT_DOUBLE_EQ(geometry->GetColumnsWidth(0, 1), 30.0) << "the creation properties set";
        }
        // Goes back to the step count of before the case, however many steps the event made; a
        // count makes none and the loop does not run. Every case thus starts from the same 4 x 4
        // table.
        while (m_cmds->GetUndoCount() > steps)
            ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_TRUE(Stored() == stored);
    }

    InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
    // The two rows are given unequal heights, 10 and 50, to have something to even out. The range
    // is a start and a count, so each call changes one row.
    ASSERT_EQ(commands->ResizeRows({0, 1}, 10.0), 0);
    ASSERT_EQ(commands->ResizeRows({1, 1}, 50.0), 0);
    ScriptData reply;
    EXPECT_EQ(m_driver.Event(Proxy({0, 0, 1, 4}), FourCC("Rdst"), {{FourCC("usng"), ScriptData::Enum(FourCC("horz"))}}, {}, &reply), 1)
        << "one row has nothing to share with";
    EXPECT_EQ(m_driver.Event(Proxy({0, 0, 1, 4}), FourCC("Rdst"),
                             {{FourCC("usng"), ScriptData::Enum(FourCC("horz"))}, {FourCC("thru"), ScriptData::Object(Proxy({1, 0, 2, 4}))}},
                             {}, &reply),
              0);
    // The suite's own distribute: rows that grow with their text go no
    // lower than their text needs, and text never placed needs the whole
    // row, so the shorter row is raised to the taller one's 50.
    InterfacePtr<ITableGeometry> geometry(m_table, ITableGeometry::kDefaultIID);
    // An even share of 60 would be 30 for each row. The taller row cannot go below its 50, and the
    // other is raised to match it, so the total grows to 100.
    EXPECT_DOUBLE_EQ(geometry->GetRowsHeight(0, 1), 50.0);
    EXPECT_DOUBLE_EQ(geometry->GetRowsHeight(1, 1), 50.0);
    EXPECT_EQ(m_driver.Event(rows23, FourCC("Rdst"), {{FourCC("usng"), ScriptData::Enum(FourCC("diag"))}}, {}, &reply), 1);

    ScriptData id;
    ASSERT_EQ(m_driver.Get(Proxy({1, 2, 2, 3}), FourCC("ID  "), &id), 0);
    // Scripts see the grid's own ID plus one, so an ID of 0 in the grid never appears as 0 to a
    // script.
    EXPECT_EQ(Show(id), std::to_string(m_table->GetGridID({1, 2}) + 1));
}

// Tables as elements of text: of a story in text order, counted once,
// their place; made at a story's end (before its last character), beside a
// table, in a cell of another table (whose parent the cell then is), or
// from a story's text.
TEST_F(TableScriptingTest, TablesInText)
{
    // Both go in at the story's end after the fixture's 4 x 4 table, so the text order is 4 x 4, 2
    // x 2, 1 x 3. The three shapes differ so that a table can be told by its size alone.
    InterfacePtr<IGridmere> second = Table(2, 2), third = Table(1, 3);
    InterfacePtr<IScript> story(m_model, IScript::kDefaultIID);
    ASSERT_TRUE(story);
    EXPECT_EQ(story->GetObjectType(), FourCC("cflo"));
    // Writes each table as rows * 10 + columns, so 4 x 4 reads 44 and 1 x 3 reads 13. An object
    // that is no table is left out, which then shows as a list that is too short.
    auto tableOf = [](const Objects& found) {
        std::vector<int32_t> sizes;
        for (const auto& t : found)
            if (InterfacePtr<IGridmere> g{t, IGridmere::kDefaultIID})
                sizes.push_back(g->GetRowCount() * 10 + g->GetColumnCount());
        return sizes;
    };
    const ScriptID tbl = kTableScriptType;
    struct Case {
        const char* what;
        int32_t form;
        ScriptData value;
        std::vector<int32_t> found; // rows * 10 + columns
    } cases[] = {
        {"index 1", kFormByIndex, ScriptData::Int32(1), {44}},
        {"index -1", kFormByIndex, ScriptData::Int32(-1), {13}},
        {"'last'", kFormByPosition, ScriptData::Enum(FourCC("last")), {13}},
        {"'midd'", kFormByPosition, ScriptData::Enum(FourCC("midd")), {22}},
        {"'all '", kFormByPosition, ScriptData::Enum(FourCC("all ")), {44, 22, 13}},
        {"index 4", kFormByIndex, ScriptData::Int32(4), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tableOf(Find(story, tbl, c.form, c.value)), c.found);
    }
    ScriptData reply;
    EXPECT_EQ(m_driver.Event(story, FourCC("cnte"), {{FourCC("kocl"), ScriptData::Enum(tbl)}}, {}, &reply), 0);
    EXPECT_EQ(Show(reply), "3");
    InterfacePtr<IScript> secondScript(second, IScript::kDefaultIID);
    ASSERT_EQ(m_driver.Get(secondScript, FourCC("pidx"), &reply), 0);
    EXPECT_EQ(Show(reply), "2");
    // The place a script reads for a table is the index of its anchor in the story's text, the
    // same number the table's link to the story holds.
    ASSERT_EQ(m_driver.Get(secondScript, FourCC("STof"), &reply), 0);
    InterfacePtr<ITableStoryLink> link(second, ITableStoryLink::kDefaultIID);
    EXPECT_EQ(Show(reply), std::to_string(link->GetTextIndex()));
    InterfacePtr<IScript> parent(secondScript->QueryParent());
    EXPECT_EQ(parent.get(), story.get()) << "no frame shows it: its story";
    Objects again;
    ASSERT_EQ(m_driver.Resolve(secondScript->GetScriptObject(), again), 0);
    EXPECT_EQ(tableOf(again), std::vector<int32_t>{22}) << "a table's specifier finds it again";

    // A new table at the story's end: 4 x 4 text cells before the last character.
    const int32_t length = m_model->GetPrimaryStoryThreadSpan();
    ASSERT_EQ(m_driver.Event(story, FourCC("crel"), {{FourCC("kocl"), ScriptData::Enum(tbl)}, {FourCC("insh"), ScriptData::Enum(FourCC("end "))}},
                             {{FourCC("RwCt"), ScriptData::Int32(5)}}, &reply), 0);
    // The creation gave only a row count, so the table has 5 rows and the usual 4 columns, and
    // reads 54. Being found as the last one also shows that it went to the story's end.
    EXPECT_EQ(tableOf(Find(story, tbl, kFormByIndex, ScriptData::Int32(-1))), std::vector<int32_t>{54}) << "with its creation properties";
    InterfacePtr<IGridmere> last(Find(story, tbl, kFormByIndex, ScriptData::Int32(-1))[0], IGridmere::kDefaultIID);
    InterfacePtr<ITableStoryLink> lastLink(last, ITableStoryLink::kDefaultIID);
    EXPECT_EQ(lastLink->GetTextIndex(), length - 1);
    EXPECT_EQ(m_model->GetChar(m_model->GetPrimaryStoryThreadSpan() - 1), u'\r') << "the story still ends with its return";

    EXPECT_EQ(m_driver.Event(story, FourCC("crel"), {{FourCC("kocl"), ScriptData::Enum(tbl)}, {FourCC("insh"), ScriptData::Enum(FourCC("befo"))}}, {}, &reply),
              kScriptTypeMismatch) << "'befo' without a reference";
    EXPECT_EQ(m_driver.Event(story, FourCC("crel"),
                             {{FourCC("kocl"), ScriptData::Enum(tbl)},
                              {FourCC("insh"), ScriptData::List({ScriptData::Enum(FourCC("befo")), ScriptData::Object(story)})}},
                             {}, &reply),
              kScriptPropertyNotFound) << "a reference that is no table";
    ASSERT_EQ(m_driver.Event(story, FourCC("crel"),
                             {{FourCC("kocl"), ScriptData::Enum(tbl)},
                              {FourCC("insh"), ScriptData::List({ScriptData::Enum(FourCC("afte")), ScriptData::Object(secondScript)})}},
                             {}, &reply), 0);
    // The new table has no properties of its own and reads 44. It stands between the 2 x 2 table
    // it was placed after and the 1 x 3 one that used to follow.
    EXPECT_EQ(tableOf(Find(story, tbl, kFormByPosition, ScriptData::Enum(FourCC("all ")))), (std::vector<int32_t>{44, 22, 44, 13, 54}))
        << "right after the reference";

    // Inside a cell of another table: that cell is its parent.
    InterfacePtr<IScript> cell = Proxy({1, 1, 2, 2}, second);
    // The end is the end of the cell's text here, not of the story, since the event is sent to the
    // cell's proxy.
    ASSERT_EQ(m_driver.Event(cell, FourCC("crel"), {{FourCC("kocl"), ScriptData::Enum(tbl)}, {FourCC("insh"), ScriptData::Enum(FourCC("end "))}}, {}, &reply), 0);
    IScript* raw = nullptr;
    ASSERT_EQ(reply.GetObject(&raw), 0);
    // Takes over the reference that GetObject handed out, so there is no separate Release for it,
    // unlike where a second interface is queried from it.
    InterfacePtr<IScript> inner(raw);
    InterfacePtr<IScript> innerParent(inner->QueryParent());
    ASSERT_TRUE(innerParent);
    EXPECT_EQ(innerParent->GetObjectType(), kCellScriptType);
    EXPECT_EQ(AreaOf(innerParent), "1,1,2,2");
    EXPECT_EQ(tableOf(Find(cell, tbl, kFormByPosition, ScriptData::Enum(FourCC("all ")))), std::vector<int32_t>{44});
}

// A story's text made a table: without a position the stretch is
// converted, not a new empty table inserted.
TEST_F(TableScriptingTest, ATableMadeFromAStorysText)
{
    const UID other = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, other, ITextModel::kDefaultIID);
    // Paragraph ends divide the text into rows and tabs into columns: two paragraphs of three
    // fields give the 2 x 3 table expected below.
    model->Insert(0, WideString(u"a\tb\tc\rd\te\tf"));
    InterfacePtr<IScript> story(model, IScript::kDefaultIID);
    ScriptData reply;
    ASSERT_EQ(m_driver.Event(story, FourCC("crel"), {{FourCC("kocl"), ScriptData::Enum(kTableScriptType)}}, {}, &reply), 0);
    IScript* raw = nullptr;
    ASSERT_EQ(reply.GetObject(&raw), 0);
    InterfacePtr<IGridmere> table(raw, IGridmere::kDefaultIID);
    // The table pointer holds a reference of its own from its query, so the one from GetObject is
    // given back at once, before an assert can leave the function.
    raw->Release();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(table->GetColumnCount(), 3);
}

// Paragraphs of a story as parents of tables: found by index, position
// and specifier, each holding the tables anchored in it; a table made in a
// paragraph goes before its paragraph end, and one made without a position
// is the paragraph's text made a table; a paragraph whose number the story
// no longer has is gone.
TEST_F(TableScriptingTest, TablesInAParagraph)
{
    const UID other = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, other, ITextModel::kDefaultIID);
    // With the return that a new story already ends with, this makes four paragraphs: "first",
    // three fields with tabs, an empty one and "last". Each of them is a different case for making
    // a table.
    model->Insert(0, WideString(u"first\rx\ty\tz\r\rlast"));
    InterfacePtr<IScript> story(model, IScript::kDefaultIID);
    Utils<ITextScriptUtils> text;
    ASSERT_TRUE(story && text);
    auto textOf = [](IScript* paragraph) { return TextOf(paragraph); };
    const ScriptID par = FourCC("cpar"), tbl = kTableScriptType;
    struct Case {
        const char* what;
        int32_t form;
        ScriptData value;
        std::vector<std::string> found;
    } cases[] = {
        {"index 1", kFormByIndex, ScriptData::Int32(1), {"first|"}},
        {"index -1", kFormByIndex, ScriptData::Int32(-1), {"last|"}},
        {"'midd' of four", kFormByPosition, ScriptData::Enum(FourCC("midd")), {"|"}},
        {"'all '", kFormByPosition, ScriptData::Enum(FourCC("all ")), {"first|", "x>y>z|", "|", "last|"}},
        {"index 5", kFormByIndex, ScriptData::Int32(5), {}},
        {"index -5", kFormByIndex, ScriptData::Int32(-5), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> texts;
        for (const auto& p : Find(story, par, c.form, c.value))
            texts.push_back(textOf(p));
        EXPECT_EQ(texts, c.found);
    }
    ScriptData reply;
    ASSERT_EQ(m_driver.Event(story, FourCC("cnte"), {{FourCC("kocl"), ScriptData::Enum(par)}}, {}, &reply), 0);
    EXPECT_EQ(Show(reply), "4");
    // Looks the paragraph up again on every call. The text changes as tables are made, so callers
    // ask by number each time and do not keep the pointers.
    auto paragraph = [&](int32_t n) {
        Objects found = Find(story, par, kFormByIndex, ScriptData::Int32(n));
        return found.empty() ? InterfacePtr<IScript>() : found[0];
    };
    InterfacePtr<IScript> second = paragraph(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetObjectType(), par);
    InterfacePtr<IScript> secondParent(second->QueryParent());
    EXPECT_EQ(secondParent.get(), story.get());
    Objects again;
    ASSERT_EQ(m_driver.Resolve(second->GetScriptObject(), again), 0);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(textOf(again[0]), "x>y>z|") << "its specifier finds it again";

    // Made in each paragraph: at its end, from its text, in an empty one,
    // at its start.
    auto make = [&](IScript* in, ScriptID where) {
        // A position of 0 leaves 'insh' out of the event altogether, and that absence is what asks
        // for the paragraph's text to be converted. A failed event gives back an empty pointer.
        std::map<ScriptID, ScriptData> arguments{{FourCC("kocl"), ScriptData::Enum(tbl)}};
        if (where)
            arguments[FourCC("insh")] = ScriptData::Enum(where);
        ScriptData made;
        const int32_t result = m_driver.Event(in, FourCC("crel"), arguments, {}, &made);
        IScript* raw = nullptr;
        if (result != 0 || made.GetObject(&raw) != 0)
            return InterfacePtr<IGridmere>();
        InterfacePtr<IGridmere> table(raw, IGridmere::kDefaultIID);
        raw->Release();
        return table;
    };
    auto at = [](IGridmere* table) {
        InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
        return link ? link->GetTextIndex() : -1;
    };
    InterfacePtr<IGridmere> atEnd = make(paragraph(1), FourCC("end "));
    ASSERT_TRUE(atEnd);
    EXPECT_EQ(atEnd->GetRowCount() * 10 + atEnd->GetColumnCount(), 44);
    // "first" takes positions 0 to 4, so the paragraph end was at 5. The table's anchor takes that
    // place and pushes the return on by one.
    EXPECT_EQ(at(atEnd), 5) << "before the first paragraph's end";
    const int32_t steps = m_cmds->GetUndoCount();
    InterfacePtr<IGridmere> converted = make(paragraph(2), 0);
    ASSERT_TRUE(converted);
    // The paragraph has two tabs and so three fields: one row of three columns, which reads 13.
    EXPECT_EQ(converted->GetRowCount() * 10 + converted->GetColumnCount(), 13) << "its text made a table";
    EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1);
    InterfacePtr<IGridmere> inEmpty = make(paragraph(3), 0);
    ASSERT_TRUE(inEmpty);
    EXPECT_EQ(inEmpty->GetRowCount() * 10 + inEmpty->GetColumnCount(), 44) << "nothing to convert: a new table";
    InterfacePtr<IGridmere> atStart = make(paragraph(4), FourCC("bgng"));
    ASSERT_TRUE(atStart);
    EXPECT_EQ(textOf(paragraph(1)).substr(0, 5), "first");

    // Each paragraph holds its own table.
    ASSERT_EQ(m_driver.Event(story, FourCC("cnte"), {{FourCC("kocl"), ScriptData::Enum(par)}}, {}, &reply), 0);
    EXPECT_EQ(Show(reply), "4") << "tables bring no paragraphs";
    // Listed by paragraph and not in the order made, though here the two agree. The loop finds in
    // paragraph n the table at n - 1, by pointer, so a table counted in its neighbour would be
    // noticed.
    IGridmere* expected[] = {atEnd, converted, inEmpty, atStart};
    for (int32_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        InterfacePtr<IScript> p = paragraph(n);
        ASSERT_EQ(m_driver.Event(p, FourCC("cnte"), {{FourCC("kocl"), ScriptData::Enum(tbl)}}, {}, &reply), 0);
        EXPECT_EQ(Show(reply), "1");
        const Objects found = Find(p, tbl, kFormByIndex, ScriptData::Int32(1));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(InterfacePtr<IGridmere>(found[0], IGridmere::kDefaultIID).get(), expected[n - 1]);
    }
    UIDRef where;
    int32_t lastStart = -1, lastLength = 0;
    ASSERT_EQ(text->GetTextRange(paragraph(4), &where, &lastStart, &lastLength), 0);
    EXPECT_EQ(at(atStart), lastStart) << "at the last paragraph's start";

    // Undone, the converted paragraph has its text back and no table.
    ASSERT_EQ(m_cmds->Undo(), 0);
    ASSERT_EQ(m_cmds->Undo(), 0);
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(textOf(paragraph(2)), "x>y>z|");
    ASSERT_EQ(m_driver.Event(paragraph(2), FourCC("cnte"), {{FourCC("kocl"), ScriptData::Enum(tbl)}}, {}, &reply), 0);
    EXPECT_EQ(Show(reply), "0");

    // A paragraph whose number the story no longer has is gone, and
    // nothing is made in it.
    InterfacePtr<IScript> fourth = paragraph(4);
    ASSERT_TRUE(fourth);
    EXPECT_FALSE(fourth->HasBeenDeleted());
    // The text ends with a return, four letters and the closing return, six characters in all.
    // Deleting five of them from the sixth last on joins the empty paragraph to the closing
    // return, so three paragraphs are left and number 4 is gone.
    model->Delete(model->GetPrimaryStoryThreadSpan() - 6, 5); // "last" and the return before it
    EXPECT_TRUE(fourth->HasBeenDeleted());
    EXPECT_TRUE(fourth->GetScriptObject().IsEmpty());
    EXPECT_EQ(textOf(fourth), "none");
    EXPECT_EQ(m_driver.Event(fourth, FourCC("crel"), {{FourCC("kocl"), ScriptData::Enum(tbl)}}, {}, &reply),
              kScriptReadOnly) << "no text to make it in";
    // Counting in a paragraph that is gone is no error: it succeeds and answers 0, while making a
    // table in it is refused.
    EXPECT_EQ(m_driver.Event(fourth, FourCC("cnte"), {{FourCC("kocl"), ScriptData::Enum(tbl)}}, {}, &reply), 0);
    EXPECT_EQ(Show(reply), "0");
}

// The selection as script objects: a selected row is a row object, one
// cell a cell, two full rows a cell range; a proxy made the selection
// selects its area (another tool in use gives way to the pointer tool
// first), and one whose rows went away selects nothing.
// The units scripts count text in: characters, insertion points, words
// (cut at their parent's edges), lines and text columns, each under the
// stretch it lies in, found by index or position, counted, and found again
// by its specifier while its parent has its number.
TEST_F(TableScriptingTest, UnitsOfText)
{
    const UID other = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, other, ITextModel::kDefaultIID);
    // Picked for its word edges: a comma, a hyphen, an apostrophe and leading spaces. The hyphen
    // parts two words, the apostrophe does not, and punctuation belongs to no word, which gives
    // six words with "don't" as the fifth.
    model->Insert(0, WideString(u"Alpha beta, gamma-delta don't.\r  x\r"));
    InterfacePtr<IScript> story(model, IScript::kDefaultIID);
    Utils<ITextScriptUtils> text;
    ASSERT_TRUE(story && text);
    const ScriptID chr = FourCC("cha "), ins = FourCC("cins"), word = FourCC("cwor"), line = FourCC("clin"),
                   column = FourCC("Ccol");
    InterfacePtr<IScript> first = FindOne(story, FourCC("cpar"), 1), second = FindOne(story, FourCC("cpar"), 2);
    InterfacePtr<IScript> dont = FindOne(story, word, 5);
    // Ten characters from position 3 on cut "Alpha" before its fourth letter and "gamma" after its
    // first. The words of the range are those pieces, not the whole words they belong to.
    InterfacePtr<IScript> range(text->QueryTextScript(model, 3, 10)); // "ha beta, g"
    ASSERT_TRUE(first && second && dont && range);
    EXPECT_EQ(TextOf(dont), "don't") << "an apostrophe inside a word";
    // The middle of six words is position 3, so "delta". The second paragraph is two spaces, a
    // letter and its return: four characters and so five insertion points, each an empty text.
    // Lines and text columns exist only once the text has been composed.
    struct Case {
        const char* what;
        IScript* parent;
        ScriptID element;
        int32_t form;
        ScriptData value;
        std::vector<std::string> found;
    } cases[] = {
        {"the story's words", story, word, kFormByPosition, ScriptData::Enum(FourCC("all ")),
         {"Alpha", "beta", "gamma", "delta", "don't", "x"}},
        {"the last word", story, word, kFormByIndex, ScriptData::Int32(-1), {"x"}},
        {"the middle word of six", story, word, kFormByPosition, ScriptData::Enum(FourCC("midd")), {"delta"}},
        {"a word past the end", story, word, kFormByIndex, ScriptData::Int32(7), {}},
        {"word 0", story, word, kFormByIndex, ScriptData::Int32(0), {}},
        {"the words of a range, cut at its edges", range, word, kFormByPosition, ScriptData::Enum(FourCC("all ")),
         {"ha", "beta", "g"}},
        {"the words of a paragraph", second, word, kFormByPosition, ScriptData::Enum(FourCC("all ")), {"x"}},
        {"a paragraph's first character", first, chr, kFormByIndex, ScriptData::Int32(1), {"A"}},
        {"its last, the paragraph end", first, chr, kFormByIndex, ScriptData::Int32(-1), {"|"}},
        {"the characters of a word", dont, chr, kFormByPosition, ScriptData::Enum(FourCC("all ")),
         {"d", "o", "n", "'", "t"}},
        {"the insertion points of a paragraph", second, ins, kFormByPosition, ScriptData::Enum(FourCC("all ")),
         {"", "", "", "", ""}},
        {"lines of text never composed", story, line, kFormByIndex, ScriptData::Int32(1), {}},
        {"text columns of text never composed", story, column, kFormByIndex, ScriptData::Int32(1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> texts;
        for (const auto& o : Find(c.parent, c.element, c.form, c.value)) {
            EXPECT_EQ(o->GetObjectType(), c.element);
            InterfacePtr<IScript> parent(o->QueryParent());
            // Each unit answers the very object it was looked up in as its parent, whether that is
            // the story, a paragraph, a word or a free range. Its specifier is built on that
            // chain.
            EXPECT_EQ(parent.get(), c.parent);
            texts.push_back(TextOf(o));
        }
        EXPECT_EQ(texts, c.found);
    }
    struct Counted {
        IScript* parent;
        ScriptID element;
        std::string count;
    } counts[] = {
        {story, word, "6"}, {story, chr, std::to_string(model->GetPrimaryStoryThreadSpan())}, {second, ins, "5"},
        {range, word, "3"}, {dont, chr, "5"},                                                   {story, line, "0"},
    };
    for (const Counted& c : counts)
        EXPECT_EQ(Count(c.parent, c.element), c.count) << TextOf(c.parent);

    // A unit's specifier finds it again through its parents.
    InterfacePtr<IScript> n = FindOne(dont, chr, 3);
    ASSERT_TRUE(n);
    // The description is nested: character 3 of word 5 of the story. Resolving it walks the chain
    // down again and reaches the "n" of "don't".
    const ScriptObject specifier = n->GetScriptObject();
    EXPECT_EQ(specifier.form, FourCC("indx"));
    Objects again;
    ASSERT_EQ(m_driver.Resolve(specifier, again), 0);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(TextOf(again[0]), "n");

    // A unit stands for its number: the word after a deleted one moves up,
    // and one whose number the text no longer has is gone.
    InterfacePtr<IScript> last = FindOne(story, word, 6);
    ASSERT_TRUE(last);
    // Removes the first word with its space, so five words are left. The object for word 5 now
    // stands for "x", and the one for word 6 has no word any more.
    model->Delete(0, 6); // "Alpha "
    EXPECT_EQ(TextOf(dont), "x");
    EXPECT_TRUE(last->HasBeenDeleted());
    EXPECT_TRUE(last->GetScriptObject().IsEmpty());
    EXPECT_EQ(TextOf(last), "none");
    // The parent itself is gone, and its count of characters is still answered with 0 and not
    // refused.
    EXPECT_EQ(Count(last, chr), "0");
}

// Tables in the units of a cell's text and of composed text: made after a
// word, at an insertion point and after a character, each in one undo
// step; a word of the story's own text made a table; counted in lines and
// text columns.
TEST_F(TableScriptingTest, TablesInTheUnitsOfText)
{
    InterfacePtr<IScript> cell = Proxy({1, 1, 2, 2});
    ASSERT_EQ(m_driver.Set(cell, FourCC("tcnt"), ScriptData::String(ZelString("one two three"))), 0);
    const ScriptID tbl = kTableScriptType, word = FourCC("cwor"), ins = FourCC("cins"), chr = FourCC("cha ");
    // Fetches the text object of the cell through 'strp', whose list has one item for one cell,
    // and takes over its reference. It is called again after each table made, so that the counts
    // cover the text as it is then.
    auto cellText = [&] {
        ScriptData contents;
        EXPECT_EQ(m_driver.Get(cell, FourCC("strp"), &contents), 0);
        IScript* raw = nullptr;
        if (contents.GetList().size() != 1 || contents.GetList()[0].GetObject(&raw) != 0)
            return InterfacePtr<IScript>();
        return InterfacePtr<IScript>(raw);
    };
    // Makes a table in a unit and checks the undo steps on the way: one more for a success, none
    // for a refusal. The default expects success; a caller that expects a refusal passes its code.
    auto make = [&](IScript* in, ScriptID where, int32_t expected = 0) {
        std::map<ScriptID, ScriptData> arguments{{FourCC("kocl"), ScriptData::Enum(tbl)}};
        if (where)
            arguments[FourCC("insh")] = ScriptData::Enum(where);
        ScriptData made;
        const int32_t steps = m_cmds->GetUndoCount();
        const int32_t result = m_driver.Event(in, FourCC("crel"), arguments, {}, &made);
        EXPECT_EQ(result, expected) << TextOf(in);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps + (result == 0 ? 1 : 0)) << "one undo step, or none";
        IScript* raw = nullptr;
        if (result != 0 || made.GetObject(&raw) != 0)
            return InterfacePtr<IGridmere>();
        InterfacePtr<IGridmere> table(raw, IGridmere::kDefaultIID);
        raw->Release();
        return table;
    };
    InterfacePtr<IScript> contents = cellText();
    ASSERT_TRUE(contents);
    EXPECT_EQ(Count(contents, word), "3");
    InterfacePtr<IScript> two = FindOne(contents, word, 2);
    ASSERT_TRUE(two);
    EXPECT_EQ(TextOf(two), "two");
    EXPECT_EQ(Count(two, tbl), "0");
    const Image stored = Stored();

    // Only the story's own text converts into a table: a word of a cell's
    // text stays as it is.
    EXPECT_FALSE(make(two, 0, kScriptFailure));
    EXPECT_TRUE(Stored() == stored);
    // Needs a position: with 'end ' an empty 4 x 4 table goes in right behind the word, where the
    // same word without a position was refused just above.
    InterfacePtr<IGridmere> afterWord = make(two, FourCC("end "));
    ASSERT_TRUE(afterWord);
    EXPECT_EQ(afterWord->GetRowCount() * 10 + afterWord->GetColumnCount(), 44);
    contents = cellText();
    EXPECT_EQ(Count(contents, tbl), "1");
    // An insertion point has no text to convert, so no position has to be given. The first point
    // is in front of all the text, which makes this table the first in order although it was made
    // second.
    InterfacePtr<IGridmere> atPoint = make(FindOne(contents, ins, 1), 0);
    ASSERT_TRUE(atPoint) << "at an insertion point";
    contents = cellText();
    InterfacePtr<IScript> lastChar = FindOne(contents, chr, -1);
    ASSERT_TRUE(lastChar);
    // The cell's text object leaves out the closing return, so its last character is a letter. A
    // table after it still lies within the cell's text.
    EXPECT_EQ(TextOf(lastChar), "e");
    InterfacePtr<IGridmere> afterLast = make(lastChar, FourCC("end "));
    ASSERT_TRUE(afterLast);
    contents = cellText();
    EXPECT_EQ(Count(contents, tbl), "3");
    const Objects inOrder = Find(contents, tbl, kFormByPosition, ScriptData::Enum(FourCC("all ")));
    ASSERT_EQ(inOrder.size(), 3u);
    // Text order, not the order of making: the table at the first insertion point comes before the
    // one behind the second word, and the one behind the last letter closes the list.
    IGridmere* expected[] = {atPoint, afterWord, afterLast};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(InterfacePtr<IGridmere>(inOrder[i], IGridmere::kDefaultIID).get(), expected[i]) << i;
    EXPECT_EQ(Count(FindOne(contents, word, 2), tbl), "0") << "a table after a word is not in it";
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_TRUE(Stored() == stored) << "three steps undone";
    EXPECT_EQ(Text({1, 1}), "one two three");

    // Composed, the story's lines and its frame's one column hold the table
    // where its anchor is.
    ASSERT_NE(host::NewTextFrame(m_db, m_model->GetStoryUID(), {0, 0, 400, 600}, 1, 0.0), kInvalidUID);
    // Lines and text columns come from composition, so the text has to be composed in the new
    // frame before they are looked up; without it both searches would find none.
    InterfacePtr<IFrameList>(m_model, IFrameList::kDefaultIID)->Recompose();
    InterfacePtr<IScript> story(m_model, IScript::kDefaultIID);
    const Objects lines = Find(story, FourCC("clin"), kFormByPosition, ScriptData::Enum(FourCC("all ")));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Count(story, FourCC("clin")), std::to_string(lines.size()));
    EXPECT_EQ(TextOf(lines[0]).substr(0, 13), "0123456789abc");
    int32_t holding = 0;
    // Adds up the lines that report exactly one table. A sum of 1 means that the anchor was found
    // in one line and was not counted again in the lines beside it.
    for (const auto& l : lines)
        holding += Count(l, tbl) == "1" ? 1 : 0;
    EXPECT_EQ(holding, 1) << "one line holds the table's anchor";
    EXPECT_EQ(Count(story, FourCC("Ccol")), "1");
    InterfacePtr<IScript> column = FindOne(story, FourCC("Ccol"), 1);
    ASSERT_TRUE(column);
    EXPECT_EQ(Count(column, tbl), "1");
    InterfacePtr<IScript> firstWord = FindOne(lines[0], word, 1);
    ASSERT_TRUE(firstWord);
    EXPECT_EQ(TextOf(firstWord), "0123456789abc");
    // This word is the story's own text, so it converts where the word in a cell did not. With no
    // tab and no return in it the result is one row of one column, read as 11.
    InterfacePtr<IGridmere> fromWord = make(firstWord, 0);
    ASSERT_TRUE(fromWord);
    EXPECT_EQ(fromWord->GetRowCount() * 10 + fromWord->GetColumnCount(), 11) << "the word made a table";
}

TEST_F(TableScriptingTest, TheSelectionAndScriptObjects)
{
    Utils<ISelectionUtils> utils;
    // The helper comes back with a reference that the pointer takes over. The suite is then
    // queried from that same object, so what is selected through one is reported by the other.
    InterfacePtr<ITableSelection> selection(static_cast<ITableSelection*>(utils->QueryTableSelectionHelper()));
    InterfacePtr<IScriptSelectionSuite> suite(selection, IScriptSelectionSuite::kDefaultIID);
    ASSERT_TRUE(selection && suite);
    // Without a list to fill, the suite answers its failure code before it looks at the selection.
    EXPECT_EQ(suite->AppendSelectionScriptObjects(nullptr), 1);
    struct Case {
        GridArea area;
        ScriptID type;
    } cases[] = {{{2, 0, 3, 4}, kRowScriptType}, {{0, 3, 4, 4}, kColumnScriptType}, {{1, 1, 2, 2}, kCellScriptType},
                 {{0, 0, 2, 4}, kCellScriptType}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::AreaText(c.area));
        // Each case replaces the selection of the one before, so the one object reported belongs
        // to the area just selected.
        selection->Select(m_table, c.area, 0, kFalse, kTrue);
        Objects objects;
        ASSERT_EQ(suite->AppendSelectionScriptObjects(&objects), 0);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0]->GetObjectType(), c.type);
        EXPECT_EQ(AreaOf(objects[0]), testing::AreaText(c.area));
    }
    InterfacePtr<IScript> proxy = Proxy({3, 1, 4, 3});
    InterfacePtr<IScriptSelectionSuite> own(proxy, IScriptSelectionSuite::kDefaultIID);
    ASSERT_TRUE(own);
    Objects none;
    // The same suite sits on the proxy, but a proxy does not have the interface that reports a
    // selection, so it cannot append anything. It can still select its own area, as the next call
    // does.
    EXPECT_EQ(own->AppendSelectionScriptObjects(&none), 1) << "a proxy is no selection";
    ASSERT_EQ(own->SelectScriptObject(0), 0);
    EXPECT_EQ(selection->GetArea(), (GridArea{3, 1, 4, 3}));
    // Sets up the branch in which the suite has to build and run the tool change before it
    // selects. Without this the pointer tool would count as in use and the branch would be passed
    // over.
    host::SetPointerToolInUse(false);
    EXPECT_EQ(Proxy({0, 0, 1, 1})->GetObjectType(), kCellScriptType);
    EXPECT_EQ(InterfacePtr<IScriptSelectionSuite>(Proxy({0, 0, 1, 1}), IScriptSelectionSuite::kDefaultIID)->SelectScriptObject(0), 0);
    Utils<IUtilityServices> services;
    InterfacePtr<ITool> pointer(static_cast<ITool*>(services->QueryService(ITool::kDefaultIID)));
    ASSERT_TRUE(pointer);
    EXPECT_TRUE(pointer->IsInUse()) << "another tool in use gives way to the pointer tool";
    EXPECT_EQ(selection->GetArea(), (GridArea{0, 0, 1, 1}));
    // A tool of the manager's in use gives way through the tool change.
    InterfacePtr<IToolManager> tools(CTool::ApplicationManager());
    ASSERT_TRUE(tools);
    ToolRecord other;
    // The tool forms a group of its own, being its own first member, so making it active puts the
    // pointer tool out of use. The assert that follows makes sure of that before the suite is
    // called.
    other.toolClass = other.groupFirst = ClassID(0xfe70);
    ASSERT_TRUE(tools->AddTool(other));
    ASSERT_TRUE(tools->SetActiveTool(other.toolClass));
    ASSERT_FALSE(pointer->IsInUse());
    // The count is compared after the selection: changing the tool goes through a command and
    // selecting through the table selection, and neither may leave a step that Undo would take
    // back in place of the user's last edit.
    const int32_t steps = m_cmds->GetUndoCount();
    ASSERT_EQ(InterfacePtr<IScriptSelectionSuite>(Proxy({2, 2, 3, 3}), IScriptSelectionSuite::kDefaultIID)->SelectScriptObject(0), 0);
    EXPECT_EQ(tools->GetActiveTool(), kPointerToolBoss);
    EXPECT_TRUE(pointer->IsInUse());
    EXPECT_EQ(selection->GetArea(), (GridArea{2, 2, 3, 3}));
    EXPECT_EQ(m_cmds->GetUndoCount(), steps) << "a tool change is no undo step";
    // The proxy still works here, so the failure after the row is deleted comes from the missing
    // area alone. The suite checks the area before the tool, so a dead proxy does not change the
    // tool either.
    ASSERT_EQ(own->SelectScriptObject(0), 0);
    InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
    ASSERT_EQ(commands->DeleteRows({3, 1}), 0);
    EXPECT_EQ(own->SelectScriptObject(0), 1) << "its area is gone";
}

// A table shown in a text frame: the frame is its parent and holds it
// among its tables; the frame's script object stands for what it shows.
TEST_F(TableScriptingTest, ATableInATextFrame)
{
    const UID frame = host::NewTextFrame(m_db, m_model->GetStoryUID(), {0, 0, 400, 600}, 1, 0.0);
    ASSERT_NE(frame, kInvalidUID);
    InterfacePtr<IFrameList> frames(m_model, IFrameList::kDefaultIID);
    // The parent can be told only after composition, when it is known which frame the table's text
    // went into. A table that no frame shows answers its story instead.
    frames->Recompose();
    InterfacePtr<IScript> frameScript(m_db, frame, IScript::kDefaultIID);
    ASSERT_TRUE(frameScript);
    EXPECT_EQ(frameScript->GetObjectType(), FourCC("txtf"));
    InterfacePtr<IScript> parent(m_script->QueryParent());
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->GetObjectType(), FourCC("txtf"));
    const Objects found = Find(frameScript, kTableScriptType, kFormByPosition, ScriptData::Enum(FourCC("all ")));
    ASSERT_EQ(found.size(), 1u);
    // The frame finds the table's own script object, so parent and child lead to each other and
    // not to copies.
    EXPECT_EQ(found[0].get(), m_script.get());
}

// A cell's fill gradient is measured against the table's first frame: a
// set changes only its own part of the gradient, in one undo step, and a
// value of the wrong shape changes nothing.
TEST_F(TableScriptingTest, FillGradientsOfCells)
{
    InterfacePtr<IScript> cell = Proxy({1, 1, 2, 2}), block = Proxy({0, 0, 2, 2});
    ScriptData value;
    // Reading and setting both answer a failure as long as no frame shows the table, because there
    // is no box to measure the gradient against.
    EXPECT_EQ(m_driver.Get(cell, FourCC("pgfa"), &value), 1) << "a table shown in no frame has no measure";
    EXPECT_EQ(m_driver.Set(cell, FourCC("pgfa"), ScriptData::Real(30)), 1);
    // The frame does not start at the origin, so a start point that was measured from the frame
    // and not from the page would read back shifted by 30 and 40.
    ASSERT_NE(host::NewTextFrame(m_db, m_model->GetStoryUID(), {30, 40, 430, 640}, 1, 0.0), kInvalidUID);
    InterfacePtr<IFrameList>(m_model, IFrameList::kDefaultIID)->Recompose();

    const auto point = [](double x, double y) {
        return ScriptData::List({ScriptData::Unit(x, kUnitHorizontal), ScriptData::Unit(y, kUnitVertical)});
    };
    // Angle, length and start.
    const auto read = [&](IScript* object) {
        std::vector<std::string> out;
        for (ScriptID code : {FourCC("pgfa"), FourCC("pgfl"), FourCC("pgst")}) {
            ScriptData v;
            EXPECT_EQ(m_driver.Get(object, code, &v), 0);
            out.push_back(Show(v));
        }
        return out;
    };
    // Kept to compare with at the very end: after all sets, undos and redos the cell has to read
    // as it did first.
    const std::vector<std::string> initial = read(cell);
    // Both halves of a start have to be right: a list of exactly two, the horizontal unit first
    // and the vertical second. A wrong shape or type answers the type error, while a number of the
    // right type that is not finite answers the range error.
    struct Case {
        const char* what;
        IScript* object;
        ScriptID code;
        ScriptData value;
        int32_t result;
        std::string read; // the property after the set; empty: refused
    } cases[] = {
        {"the angle", cell, FourCC("pgfa"), ScriptData::Real(30), 0, "30"},
        {"the length", cell, FourCC("pgfl"), ScriptData::Real(50), 0, "50"},
        {"the start", cell, FourCC("pgst"), point(120, 90), 0, "[h120 v90]"},
        {"the start of a block", block, FourCC("pgst"), point(60.5, 44), 0, "[h60.5 v44]"},
        {"a start of three numbers", cell, FourCC("pgst"),
         ScriptData::List({ScriptData::Real(1), ScriptData::Real(2), ScriptData::Real(3)}), kScriptTypeMismatch, ""},
        {"a start of one number", cell, FourCC("pgst"), ScriptData::List({ScriptData::Real(1)}), kScriptTypeMismatch, ""},
        {"a start that is no list", cell, FourCC("pgst"), ScriptData::Real(12), kScriptTypeMismatch, ""},
        {"a start with its units crossed", cell, FourCC("pgst"),
         ScriptData::List({ScriptData::Unit(1, kUnitVertical), ScriptData::Unit(2, kUnitHorizontal)}), kScriptTypeMismatch, ""},
        {"a start at infinity", cell, FourCC("pgst"), point(std::numeric_limits<double>::infinity(), 2),
         kScriptValueOutOfRange, ""},
        {"an angle that is no number", cell, FourCC("pgfa"), ScriptData::String(ZelString("wide")), kScriptTypeMismatch, ""},
        {"a length that is no number", cell, FourCC("pgfl"), ScriptData::Real(std::nan("")), kScriptValueOutOfRange, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> before = read(c.object);
        const Image stored = Stored();
        const int32_t steps = m_cmds->GetUndoCount();
        EXPECT_EQ(m_driver.Set(c.object, c.code, c.value), c.result);
        const std::vector<std::string> after = read(c.object);
        if (c.read.empty()) {
            EXPECT_EQ(after, before) << "nothing changed";
            EXPECT_EQ(m_cmds->GetUndoCount(), steps);
            EXPECT_TRUE(Stored() == stored);
            continue;
        }
        // Only the property's own part changes.
        const size_t part = c.code == FourCC("pgfa") ? 0 : c.code == FourCC("pgfl") ? 1 : 2;
        // Checks all three parts against the expected change: part 0 is the angle, 1 the length
        // and 2 the start. Setting one through the whole gradient could easily disturb the others.
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(after[k], k == part ? c.read : before[k]) << "part " << k;
        EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1) << "one undo step";
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_TRUE(Stored() == stored) << "undone to the same stored bytes";
        EXPECT_EQ(read(c.object), before);
        // Redo has to bring back all three parts, not only the one set. The last Undo then clears
        // the case away for the next one.
        ASSERT_EQ(m_cmds->Redo(), 0);
        EXPECT_EQ(read(c.object), after);
        ASSERT_EQ(m_cmds->Undo(), 0);
    }
    EXPECT_EQ(read(cell), initial);
}

// A table in a text frame shown by a page item on the second spread: its
// cells' gradient start is in the page coordinates of that spread's first
// page, and in the pasteboard's once no page item shows the text frame
// (undone and redone with the link).
TEST_F(TableScriptingTest, TheGradientStartOfATableInAFrameOnTheSecondSpread)
{
    UID frame = kInvalidUID;
    m_db->BeginTransaction("Layout");
    host::NewSpread(m_db, {0, 0, 612, 792}, 1);
    // The spread's first page begins at (100, 900) on the pasteboard. That is the shift between
    // the two readings of the same point further down.
    const UID second = host::NewSpread(m_db, {100, 900, 700, 1300}, 2);
    frame = host::NewFrame(m_db, second, {150, 950, 550, 1250});
    m_db->EndTransaction();
    // Puts the story into the frame by a command whose data is the story and whose item is the
    // frame. The composition after it is what lets the table find its frame.
    InterfacePtr<ICommand> content(CmdUtils::CreateCommand(kTextFrameContentCmdBoss));
    InterfacePtr<IUIDData>(content, IUIDData::kDefaultIID)->Set(UIDRef(m_db, m_story));
    content->SetItemList(UIDList(m_db, {frame}));
    ASSERT_EQ(CmdUtils::ProcessCommand(content), 0);
    InterfacePtr<IFrameList>(m_model, IFrameList::kDefaultIID)->Recompose();

    InterfacePtr<IScript> cell = Proxy({1, 1, 2, 2});
    const auto start = [&] {
        ScriptData v;
        EXPECT_EQ(m_driver.Get(cell, FourCC("pgst"), &v), 0);
        return Show(v);
    };
    ASSERT_EQ(m_driver.Set(cell, FourCC("pgst"),
                           ScriptData::List({ScriptData::Unit(120, kUnitHorizontal), ScriptData::Unit(90, kUnitVertical)})),
              0);
    EXPECT_EQ(start(), "[h120 v90]") << "from the second spread's first page";
    // The link is cut inside a transaction of its own, so that Undo and Redo can take it away and
    // bring it back as one step.
    m_db->BeginTransaction("Unlink");
    InterfacePtr<IGraphicFrameData>(m_db, frame, IGraphicFrameData::kDefaultIID)->SetContentUID(kInvalidUID);
    m_db->EndTransaction();
    // The gradient did not move, only the origin it is told from: 120 + 100 = 220 and 90 + 900 =
    // 990.
    EXPECT_EQ(start(), "[h220 v990]") << "shown by no page item: from the pasteboard's origin";
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(start(), "[h120 v90]") << "the link undone";
    ASSERT_EQ(m_cmds->Redo(), 0);
    EXPECT_EQ(start(), "[h220 v990]") << "and redone";
}

// Script coordinates are measured from the first page of an object's
// spread; what lies on no spread is measured from the pasteboard's origin.
TEST_F(TableScriptingTest, TheOriginOfScriptCoordinates)
{
    Utils<IScriptGeometryUtils> geometry;
    ASSERT_TRUE(geometry);
    UID spread = kInvalidUID, item = kInvalidUID, bare = kInvalidUID;
    m_db->BeginTransaction("Layout");
    // Two pages from (100, 50) on. Whatever lies on this spread, the frame and the text shown in
    // it alike, is measured from that corner and not from its own.
    spread = host::NewSpread(m_db, {100, 50, 700, 450}, 2);
    item = host::NewFrame(m_db, spread, {300, 200, 400, 260});
    bare = host::NewSpread(m_db, {0, 900, 300, 1200}, 0);
    const UID shown = host::NewTextFrame(m_db, m_story, {300, 200, 400, 260}, 1, 0.0);
    const UID loose = host::NewTextFrame(m_db, m_story, {300, 200, 400, 260}, 1, 0.0);
    // Of two text frames with the same bounds only this one is linked to a page item. It gets the
    // spread's origin through that link, and the other falls back to (0, 0).
    InterfacePtr<IGraphicFrameData>(m_db, item, IGraphicFrameData::kDefaultIID)->SetContentUID(shown);
    m_db->EndTransaction();
    InterfacePtr<IScript> spreadScript(m_db, spread, IScript::kDefaultIID), itemScript(m_db, item, IScript::kDefaultIID),
        bareScript(m_db, bare, IScript::kDefaultIID), storyScript(m_model, IScript::kDefaultIID),
        shownScript(m_db, shown, IScript::kDefaultIID), looseScript(m_db, loose, IScript::kDefaultIID);
    struct Case {
        const char* what;
        IScript* object;
        int32_t result;
        ZelPoint origin;
    } cases[] = {
        {"a frame on a spread of two pages", itemScript, 0, {100, 50}},
        {"the spread itself", spreadScript, 0, {100, 50}},
        {"a spread without pages", bareScript, 0, {0, 900}},
        {"a text frame the frame shows", shownScript, 0, {100, 50}},
        {"a text frame no page item shows", looseScript, 0, {0, 0}},
        {"a story, on no spread", storyScript, 0, {0, 0}},
        {"no object", nullptr, 1, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with a value that no valid case expects, so the case without an object also shows
        // that a failed call leaves the caller's point untouched.
        ZelPoint origin{-1, -1};
        EXPECT_EQ(geometry->GetOrigin(c.object, &origin), c.result);
        EXPECT_EQ(double(origin.x), double(c.origin.x));
        EXPECT_EQ(double(origin.y), double(c.origin.y));
    }
}

// The limits of a table's counts are inclusive: 10,000 rows and 100
// columns are accepted.
TEST_F(TableScriptingTest, TheCountLimitsAreAccepted)
{
    EXPECT_EQ(m_driver.Set(m_script, FourCC("colc"), ScriptData::Int32(100)), 0);
    EXPECT_EQ(m_table->GetColumnCount(), 100);
    // Back to three columns before the rows go up, so the table grows to 30,000 cells; with 100
    // columns it would be a million.
    EXPECT_EQ(m_driver.Set(m_script, FourCC("colc"), ScriptData::Int32(3)), 0);
    EXPECT_EQ(m_driver.Set(m_script, FourCC("RwCt"), ScriptData::Int32(10000)), 0);
    EXPECT_EQ(m_table->GetRowCount(), 10000);
    EXPECT_EQ(m_driver.Set(m_script, FourCC("RwCt"), ScriptData::Int32(10001)), kScriptObjectNotFound);
    // One row too many is refused as a whole: the count stays at 10,000 and is not cut down to the
    // limit.
    EXPECT_EQ(m_table->GetRowCount(), 10000);
}

TEST_F(TableScriptingTest, PositionCodesOfTheHost)
{
    // Positions are 0-based and the middle is count / 2: 0 of one, 1 of three, 2 of four. Having
    // no elements is no error: the call answers 0 and chooses nothing.
    struct Case {
        ScriptID code;
        int32_t count;
        std::vector<int32_t> positions;
    } cases[] = {
        {FourCC("midd"), 1, {0}}, {FourCC("midd"), 3, {1}}, {FourCC("midd"), 4, {2}},
        {FourCC("firs"), 3, {0}}, {FourCC("last"), 3, {2}}, {FourCC("all "), 3, {0, 1, 2}},
        {FourCC("midd"), 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> got;
        EXPECT_EQ(m_scripts->ChoosePositions(c.code, c.count, got), 0);
        EXPECT_EQ(got, c.positions);
    }
    std::vector<int32_t> none;
    // 'next' is a relative code and not a position, so it is refused and the list stays unused.
    EXPECT_EQ(m_scripts->ChoosePositions(FourCC("next"), 3, none), 1);
    // 'any ' over more elements than r * (c - 1) holds in 32 bits: every
    // draw lands among them, and the same seed draws the same.
    const int32_t large = 1000000;
    // With a million elements a draw r greater than 2147 times 999,999 no longer fits in 32 bits
    // and could turn negative. Each call appends to the list, so 200 calls leave 200 draws to
    // check.
    std::vector<int32_t> first, second;
    for (int32_t i = 0; i < 200; ++i)
        ASSERT_EQ(m_scripts->ChoosePositions(FourCC("any "), large, first), 0);
    for (int32_t p : first)
        ASSERT_TRUE(p >= 0 && p < large) << p;
    m_scripts->SeedPositions(7);
    for (int32_t i = 0; i < 200; ++i)
        m_scripts->ChoosePositions(FourCC("any "), large, second);
    EXPECT_EQ(first.size(), second.size());
    m_scripts->SeedPositions(7);
    std::vector<int32_t> again;
    for (int32_t i = 0; i < 200; ++i)
        m_scripts->ChoosePositions(FourCC("any "), large, again);
    // Both lists were drawn right after seeding with 7, so they must agree draw by draw. Drawing
    // on without a new seed would continue the sequence and give other numbers.
    EXPECT_EQ(second, again);
}

} // namespace
} // namespace gridmere
