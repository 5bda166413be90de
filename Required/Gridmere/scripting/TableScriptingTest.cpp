// Scripts reaching tables through the host's driver: the proxies of cells,
// rows and columns and what they stand for, the specifiers that find them
// again, the properties and events of cells and tables, the contents of
// cells, and the position codes every collection shares.
#include "Required/Gridmere/scripting/ITableScriptArea.h"

#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Scripting/ScriptingPart.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridmere {
namespace {

using Objects = std::vector<InterfacePtr<IScript>>;

std::string AreaOf(IScript* object)
{
    InterfacePtr<ITableScriptArea> where(object, ITableScriptArea::kDefaultIID);
    GridArea area;
    if (!where || where->GetArea(&area) != 0)
        return "none";
    return testing::AreaText(area);
}

std::vector<std::string> AreasOf(const Objects& objects)
{
    std::vector<std::string> out;
    for (const auto& o : objects)
        out.push_back(AreaOf(o));
    return out;
}

class TableScriptingTest : public testing::StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        ASSERT_TRUE(m_utils && m_cmds && m_scripts);
        m_scripts->SeedPositions(7);
        m_table = Table(4, 4);
        ASSERT_TRUE(m_table);
        m_script = InterfacePtr<IScript>(m_table, IScript::kDefaultIID);
        ASSERT_TRUE(m_script);
    }
    // A new table of text cells at the story's end (before its last character).
    InterfacePtr<IGridmere> Table(int32_t rows, int32_t columns)
    {
        if (m_utils->InsertTable(m_model, m_model->TotalLength() - 1, 0, rows, columns, ZelReal(20.0), ZelReal(40.0),
                                 kTextCellStoryThreadBoss, 0) != 0)
            return {};
        InterfacePtr<ITableTextRanges> tables(m_model, ITableTextRanges::kDefaultIID);
        return InterfacePtr<IGridmere>(tables->QueryTable(tables->GetTableCount() - 1));
    }
    InterfacePtr<IScript> Proxy(const GridArea& area, IGridmere* table = nullptr)
    {
        Objects made;
        EXPECT_EQ(m_utils->MakeScriptProxy(area, table ? table : m_table.get(), &made), 0);
        return made.empty() ? InterfacePtr<IScript>() : made[0];
    }
    Objects Find(IScript* parent, ScriptID element, int32_t form, const ScriptData& value, int32_t* result = nullptr)
    {
        Objects found;
        const int32_t r = m_driver.Lookup(parent, element, form, value, found);
        if (result)
            *result = r;
        return found;
    }
    using Image = decltype(std::declval<host::DataBase&>().StoredImage());
    Image Stored()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        return db->StoredImage();
    }
    std::string Text(const GridAddress& at)
    {
        ScriptData value;
        EXPECT_EQ(m_driver.Get(Proxy({at.row, at.col, at.row + 1, at.col + 1}), FourCC("tcnt"), &value), 0);
        ZelString text;
        value.GetString(&text);
        return text.GetPlatformString();
    }

    Utils<ITableUtils> m_utils;
    Utils<ICmdUtils> m_cmds;
    Utils<IScriptUtils> m_scripts;
    host::ScriptDriver m_driver;
    InterfacePtr<IGridmere> m_table;
    InterfacePtr<IScript> m_script;
};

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
        InterfacePtr<IGridmere> table = c.rows == 4 ? m_table : Table(c.rows, c.columns);
        InterfacePtr<IScript> proxy = Proxy(c.area, table);
        ASSERT_TRUE(proxy);
        EXPECT_EQ(proxy->GetObjectType(), c.type);
        EXPECT_FALSE(proxy->HasBeenDeleted());
        EXPECT_EQ(proxy->GetDataBase(), m_db);
        InterfacePtr<IScript> parent(proxy->QueryParent());
        EXPECT_EQ(parent.get(), InterfacePtr<IScript>(table, IScript::kDefaultIID).get()) << "the proxy's parent is its table";
    }
    Objects none;
    EXPECT_EQ(m_utils->MakeScriptProxy({0, 0, 5, 1}, m_table, &none), 1) << "an area outside the table";
    EXPECT_EQ(m_utils->MakeScriptProxy({0, 0, 1, 1}, nullptr, &none), 1);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(m_script->GetObjectType(), kTableScriptType);
}

TEST_F(TableScriptingTest, AProxyWhoseRowsWentAwayIsDeleted)
{
    InterfacePtr<IScript> cell = Proxy({3, 1, 4, 2});
    InterfacePtr<IScript> row = Proxy({3, 0, 4, 4});
    InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
    ASSERT_EQ(commands->DeleteRows({2, 2}), 0);
    for (IScript* gone : {cell.get(), row.get()}) {
        EXPECT_TRUE(gone->HasBeenDeleted());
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
    InterfacePtr<IScript> row1 = Proxy({1, 0, 2, 4}), row3 = Proxy({3, 0, 4, 4});
    InterfacePtr<IScript> cellA = Proxy({0, 1, 1, 2}), cellB = Proxy({1, 3, 2, 4});
    InterfacePtr<IScript> threeCells = Proxy({0, 0, 1, 3}), oneCell = Proxy({0, 0, 1, 1});
    struct Case {
        const char* what;
        IScript* parent;
        ScriptID element;
        int32_t form;
        ScriptData value;
        int32_t result;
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
    ASSERT_EQ(commands->MergeCells({2, 2, 4, 4}), 0);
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
        EXPECT_EQ(specifier.object.get(), proxy.get());
        Objects found;
        EXPECT_EQ(m_driver.Resolve(specifier, found), 0);
        EXPECT_EQ(AreasOf(found), std::vector<std::string>{testing::AreaText(c.area)});
    }
    // The 2x3 block's range runs from the cell named 1:1 to the one named 3:2.
    const ScriptObject block = Proxy({0, 0, 2, 3})->GetScriptObject();
    ScriptData name;
    ASSERT_EQ(m_driver.Get(Proxy({2, 3, 3, 4}), FourCC("pnam"), &name), 0);
    ZelString text;
    name.GetString(&text);
    EXPECT_EQ(text.GetPlatformString(), "3:3") << "a cell covered by a merge is named by its anchor";
    EXPECT_EQ(block.type, kCellScriptType);
}

TEST_F(TableScriptingTest, PositionCodesOfTheHost)
{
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
    EXPECT_EQ(m_scripts->ChoosePositions(FourCC("next"), 3, none), 1);
    // 'any ' over more elements than r * (c - 1) holds in 32 bits: every
    // draw lands among them, and the same seed draws the same.
    const int32_t large = 1000000;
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
    EXPECT_EQ(second, again);
}

} // namespace
} // namespace gridmere
