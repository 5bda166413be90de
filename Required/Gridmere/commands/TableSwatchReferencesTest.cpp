// The swatches a table reports to the host and the changes of its
// references, each an undoable table command.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// Each test gets its own host, document and 3 by 3 table, with the commands, swatch references and
// cell store all queried from that same table. What goes in through the commands can therefore be
// read back through the store.
class TableSwatchReferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        m_table = m_host.NewTable(m_db, 3, 3);
        m_commands = InterfacePtr<ITableCommands>(m_table, ITableCommands::kDefaultIID);
        m_references = InterfacePtr<ISwatchReferenceData>(m_table, ISwatchReferenceData::kDefaultIID);
        m_store = InterfacePtr<ITableCellStore>(m_table, ITableCellStore::kDefaultIID);
        // A fatal failure in SetUp keeps the test body from running, so the tests use these
        // pointers without checking them.
        ASSERT_TRUE(m_commands && m_references && m_store);
    }
    // A colour swatch of the document, CMYK, listed unless `listed` is false.
    UID Swatch(const char* name, std::vector<double> cmyk, bool listed = true)
    {
        // The swatch is made directly in the database, not by a command, so it adds no undo step.
        // With `listed` false it exists in the document but stays out of the swatch list, which is
        // the state ResolveSwatches has to deal with.
        const UID swatch = m_db->NewUID(kColorSwatchBoss);
        InterfacePtr<ISwatchColor>(m_db, swatch, ISwatchColor::kDefaultIID)->SetSwatchName(name);
        InterfacePtr<IColorData>(m_db, swatch, IColorData::kDefaultIID)->SetColor(kProcessColor, kColorSpaceKindCMYK, cmyk);
        if (listed) {
            Utils<ISwatchListUtils> utils;
            InterfacePtr<ISwatchList> list(utils->QuerySwatchList(m_db));
            list->AddSwatch(swatch);
        }
        return swatch;
    }
    // A negative tint leaves the tint attribute out altogether, whereas 0 is a real tint and is
    // applied.
    void Fill(const GridArea& area, UID color, double tint = -1)
    {
        AttributeBossList list;
        ApplyNewTableAttr<ITableAttrUID>(list, kCellFillColorAttrBoss, color);
        if (tint >= 0)
            ApplyNewTableAttr<ITableAttrReal>(list, kCellFillTintAttrBoss, ZelReal(tint));
        ASSERT_EQ(m_commands->ApplyCellAttributes(area, &list), 0);
    }
    UID FillAt(const GridAddress& at)
    {
        UID color;
        m_store->GetFillColor(color, at);
        return color;
    }
    // CollectUsedSwatches inserts by binary search into the vector it is given, so it needs a
    // sorted one; starting from an empty vector meets that, and the result comes back sorted.
    std::vector<UID> Used()
    {
        std::vector<UID> used;
        m_references->CollectUsedSwatches(used, kFalse);
        return used;
    }
    std::string UndoName()
    {
        ZelString name;
        m_cmds->GetUndoName(&name);
        return name.GetPlatformString();
    }

    // Declared first and so destroyed last: the interface pointers below are released while the
    // host still exists.
    GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    InterfacePtr<ITableCommands> m_commands;
    InterfacePtr<ISwatchReferenceData> m_references;
    InterfacePtr<ITableCellStore> m_store;
    Utils<ICmdUtils> m_cmds;
};

TEST_F(TableSwatchReferencesTest, ReportsEachUsedSwatchOnceAndNothingWhenSkipped)
{
    // Taken before any fill, so the expected list does not depend on which swatches a new table
    // starts with.
    const std::vector<UID> initial = Used(); // the table's own strokes and fills
    const UID red = Swatch("Red", {0, 1, 1, 0}), blue = Swatch("Blue", {1, 1, 0, 0});
    Fill({0, 0, 1, 1}, red);
    Fill({2, 2, 3, 3}, red);
    Fill({1, 1, 2, 2}, blue, 50);
    std::vector<UID> expected = initial;
    for (UID u : {red, blue})
        expected.push_back(u);
    // The two new UIDs were appended at the end, while Used answers in UID order. Red fills two
    // cells but is expected once.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Used(), expected);

    std::vector<UID> untouched{UID(3)};
    m_references->CollectUsedSwatches(untouched, kTrue);
    EXPECT_EQ(untouched, std::vector<UID>{UID(3)});

    // A swatch no list uses changes nothing and records nothing.
    const int32_t steps = m_cmds->GetUndoCount();
    // The rule answers kInvalidUID for each colour it meets, so each replacement list stays empty
    // and Change runs neither Apply command.
    m_references->ReplaceSwatches({Swatch("Unused", {0, 0, 1, 0})}, red);
    m_references->ReplaceDeletedSwatches({Swatch("Gone", {0, 0, 0, 1})});
    EXPECT_EQ(m_cmds->GetUndoCount(), steps);
}

// Only the block at (1, 1) holds red, so Change issues a single Apply Cell Attributes and the
// table's own list is not touched.
TEST_F(TableSwatchReferencesTest, ReplacingOneCellsSwatchIsOneUndoableCommandOnThatCell)
{
    const UID red = Swatch("Red", {0, 1, 1, 0}), green = Swatch("Green", {1, 0, 1, 0});
    Fill({1, 1, 2, 2}, red);
    const UID other = FillAt({0, 0});
    const int32_t steps = m_cmds->GetUndoCount();
    m_references->ReplaceSwatches({red}, green);
    EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1);
    EXPECT_EQ(UndoName(), "Apply Cell Attributes");
    EXPECT_EQ(FillAt({1, 1}), green);
    // Besides the corner, these are the left, right and lower neighbours of the changed cell,
    // where an area one row or column too large would show.
    for (GridAddress at : {GridAddress(0, 0), GridAddress(1, 0), GridAddress(1, 2), GridAddress(2, 1)})
        EXPECT_EQ(FillAt(at), other);
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(FillAt({1, 1}), red);
}

TEST_F(TableSwatchReferencesTest, DeletedSwatchGivesWayToItsColourAtTheUsesTint)
{
    const UID red = Swatch("Red", {0, 1, 0.5, 0});
    const struct {
        const char* use;
        GridAddress cell;
        double tint; // -1: no tint attribute
        double magenta, yellow;
    } cases[] = {
        {"tint 40", {0, 0}, 40, 0.4, 0.2},
        {"untinted", {2, 2}, -1, 1, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.use);
        Fill(GridArea(c.cell, GridSpan(1, 1)), red, c.tint);
        InterfacePtr<IZelUnknown> tint(m_store->QueryCellAttributeOverride(c.cell, kCellFillTintAttrBoss,
                                                                           IID_IZELUNKNOWN, nullptr));
        // Makes sure the untinted case really has no tint override on the cell, so that it
        // exercises the fallback to 100.
        ASSERT_EQ(tint != nullptr, c.tint >= 0);
        m_references->ReplaceDeletedSwatches({red});
        const UID made = FillAt(c.cell);
        ASSERT_NE(made, red);
        InterfacePtr<IColorData> color(m_db, made, IColorData::kDefaultIID);
        ASSERT_TRUE(color);
        EXPECT_EQ(color->GetSpaceKind(), kColorSpaceKindCMYK);
        EXPECT_NEAR(color->GetComponent(0), 0, 1e-9);
        EXPECT_NEAR(color->GetComponent(1), c.magenta, 1e-9);
        EXPECT_NEAR(color->GetComponent(2), c.yellow, 1e-9);
        InterfacePtr<ISwatchColor> unnamed(m_db, made, ISwatchColor::kDefaultIID);
        EXPECT_TRUE(unnamed->GetSwatchName().IsEmpty());
        Utils<ISwatchListUtils> utils;
        EXPECT_FALSE(utils->IsSwatchOf(m_db, made)) << "the stand-in colour is not listed";
    }
}

// Here the host's delete command drives the replacement instead of a direct call on the table's
// references, which shows that deletion reaches the table and shares its undo step.
TEST_F(TableSwatchReferencesTest, DeletingASwatchFromTheDocumentReplacesItsUsesInTheTableInOneStep)
{
    const UID red = Swatch("Red", {0, 1, 0.5, 0}), green = Swatch("Green", {1, 0, 1, 0});
    Fill({0, 0, 1, 1}, red, 40);
    Fill({2, 2, 3, 3}, red);
    Utils<ISwatchListUtils> utils;
    // The replacement is optional: with kInvalidUID the command's UID data is left unset. The
    // result is ProcessCommand's, 0 on success.
    auto remove = [&](UID swatch, UID replacement) {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kDeleteSwatchCmdBoss));
        cmd->SetItemList(UIDList(m_db, {swatch}));
        if (replacement != kInvalidUID)
            InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_db, replacement));
        return m_cmds->ProcessCommand(cmd);
    };
    // The -1 lies outside the range of a component, so a fill without colour data fails the
    // comparison instead of dereferencing null.
    auto magenta = [&](const GridAddress& at) {
        InterfacePtr<IColorData> color(m_db, FillAt(at), IColorData::kDefaultIID);
        return color ? color->GetComponent(1) : -1;
    };

    const int32_t steps = m_cmds->GetUndoCount();
    ASSERT_EQ(remove(red, kInvalidUID), 0);
    EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1) << "the table's commands inside the deletion's step";
    EXPECT_EQ(UndoName(), "Delete Swatch");
    EXPECT_FALSE(m_db->IsValidUID(red));
    EXPECT_FALSE(utils->IsSwatchOf(m_db, red));
    EXPECT_NEAR(magenta({0, 0}), 0.4, 1e-9) << "the colour for the tint of 40";
    EXPECT_NEAR(magenta({2, 2}), 1, 1e-9) << "untinted: the colour for 100";
    // One Undo restores the swatch, its place in the list and both fills, since the table's
    // changes belong to the deletion's step.
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_TRUE(utils->IsSwatchOf(m_db, red));
    EXPECT_EQ(FillAt({0, 0}), red);
    EXPECT_EQ(FillAt({2, 2}), red);

    // With a replacement named, every use takes it.
    ASSERT_EQ(remove(red, green), 0);
    EXPECT_EQ(FillAt({0, 0}), green);
    EXPECT_EQ(FillAt({2, 2}), green);

    // The reserved swatches stay, and so does everything else.
    InterfacePtr<ISwatchList> list(utils->QuerySwatchList(m_db));
    const int32_t count = list->CountSwatches();
    // A refused deletion leaves its error in the global code, which is cleared after each refusal
    // so that it cannot be taken for the next command's.
    EXPECT_EQ(remove(list->GetBlackSwatchUID(), kInvalidUID), 1);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(remove(green, green), 1) << "replaced by itself";
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(list->CountSwatches(), count);
    EXPECT_EQ(FillAt({0, 0}), green);
}

// Three outcomes are covered. The carried swatch resolves to another UID, so it goes into `from`,
// its target into `to`, and the cell changes. The listed one resolves to itself and goes only into
// `to`. The stray one does not resolve and enters neither list.
TEST_F(TableSwatchReferencesTest, ResolvingMapsUnlistedSwatchesToTheListedOneOfTheirName)
{
    const UID listed = Swatch("Teal", {1, 0, 0.3, 0});
    const UID carried = Swatch("Teal", {1, 0, 0.3, 0}, false);
    const UID stray = Swatch("Nowhere", {0, 0, 0, 0.5}, false);
    Fill({0, 0, 1, 1}, carried);
    Fill({1, 1, 2, 2}, listed);
    Fill({2, 2, 3, 3}, stray);
    UIDList from(m_db), to(m_db);
    m_references->ResolveSwatches(from, to);
    EXPECT_EQ(from.UIDs(), std::vector<UID>{carried});
    // Only membership is checked, because `to` also receives the swatches of the table's own
    // attributes that resolve.
    EXPECT_GE(to.Location(listed), 0);
    EXPECT_LT(to.Location(carried), 0);
    EXPECT_LT(to.Location(stray), 0) << "a swatch that resolves to nothing is left alone";
    EXPECT_EQ(FillAt({0, 0}), listed);
    EXPECT_EQ(FillAt({1, 1}), listed);
    EXPECT_EQ(FillAt({2, 2}), stray);
    // Two fills lead to the listed swatch, one by resolving and one by being it already; the
    // Location test before each append keeps the entry single.
    const auto once = std::count(to.UIDs().begin(), to.UIDs().end(), listed);
    EXPECT_EQ(once, 1);
}

} // namespace
} // namespace gridmere
