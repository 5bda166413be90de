// The selected cells' text attributes: applied to every selected cell's
// text as one undo step that the host undoes and redoes to the same stored
// bytes, and reported over cells that agree or not.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Host/Text/TextAttrCmds.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableSuite.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gridmere {
namespace {

constexpr ClassID kSize{0x1b03};

AttributeBossList SizeList(double size)
{
    AttributeBossList list;
    InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(kSize, IID_IZELUNKNOWN)));
    InterfacePtr<ITextAttrRealNumber>(attribute, ITextAttrRealNumber::kDefaultIID)->Set(size);
    list.ApplyAttribute(attribute);
    return list;
}

double SizeIn(const AttributeBossList& list)
{
    InterfacePtr<ITextAttrRealNumber> value(
        static_cast<ITextAttrRealNumber*>(list.QueryByClassID(kSize, ITextAttrRealNumber::kDefaultIID)));
    return value ? value->Get() : -1;
}

// What each apply told the plug-ins watching it: whether they may keep
// their own values.
std::vector<bool> g_keep;

class CKeepListener final : public CResponder {
public:
    explicit CKeepListener(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        if (InterfacePtr<IBoolData> keep{mgr, IID_IKEEPTEXTVALUES})
            g_keep.push_back(keep->Get());
    }
};

constexpr ClassID kKeepListenerBoss{0x7fb20};
constexpr ImplementationID kKeepListenerImpl{0x7fb21};

std::string RegisterKeepListener(host::HostRegistrar& r)
{
    r.Implementation<CKeepListener>(kKeepListenerImpl);
    return r.Class(kKeepListenerBoss, kInvalidClass,
                   {{IK2ServiceProvider::kDefaultIID.Get(), host::kBeforeApplyTextAttrProviderImpl.Get()},
                    {IResponder::kDefaultIID.Get(), kKeepListenerImpl.Get()}});
}

class TableTextAttributeSuiteTest : public testing::StoryFixture {
protected:
    TableTextAttributeSuiteTest() : StoryFixture({&RegisterKeepListener}) {}
    void SetUp() override
    {
        StoryFixture::SetUp();
        if (HasFatalFailure())
            return;
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(m_db, m_story, 4, 3, 3, 14.0, 60.0, kTextCellStoryThreadBoss);
        ASSERT_EQ(cmds->ProcessCommand(cmd), 0);
        m_table = UIDRef(m_db, (*cmd->GetItemList())[0]);
        m_grid = InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID);
        InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
        ASSERT_TRUE(m_grid && commands);
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column)
                ASSERT_EQ(commands->SetCellText({row, column}, WideString(std::u16string(1, char16_t(u'a' + row * 3 + column)))), 0);
        m_selection = InterfacePtr<ITableSelection>(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
        m_suite = InterfacePtr<ITextAttributeSuite>(m_selection, ITextAttributeSuite::kDefaultIID);
        ASSERT_TRUE(m_selection && m_suite);
    }
    using Image = decltype(std::declval<host::DataBase&>().StoredImage());
    Image Stored()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        return db->StoredImage();
    }
    // The size override of each cell's letter, "-" where it has none: the
    // last nine letters a-i of the story (its own "abc" lies before them).
    std::string Sizes()
    {
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        WideString text;
        m_model->GetText(0, m_model->TotalLength(), &text);
        std::vector<std::string> cells;
        for (int32_t i = 0; i < m_model->TotalLength(); ++i) {
            const char16_t c = text.Get()[size_t(i)];
            if (c < u'a' || c > u'i')
                continue;
            const double size = SizeIn(*chars->GetOverrides(i));
            cells.push_back(std::string(1, char(c)) + (size < 0 ? "-" : std::to_string(int(size))) + " ");
        }
        std::string out;
        for (size_t i = cells.size() >= 9 ? cells.size() - 9 : 0; i < cells.size(); ++i)
            out += cells[i];
        return out;
    }
    // Where the cell's letter stands in the story (the last one of it).
    int32_t LetterAt(char16_t letter)
    {
        WideString text;
        m_model->GetText(0, m_model->TotalLength(), &text);
        return int32_t(std::u16string_view(text.Get()).rfind(letter));
    }
    int32_t Foci() { return InterfacePtr<ITextFocusManager>(m_model, ITextFocusManager::kDefaultIID)->CountFoci(); }
    // The held focus's range, {-1, -1} without one.
    RangeData Held(IZelUnknown* selection = nullptr)
    {
        InterfacePtr<ITextFocusHolder> holder(selection ? selection : m_selection.get(), ITextFocusHolder::kDefaultIID);
        InterfacePtr<ITextFocus> focus(holder ? holder->QueryFocus() : nullptr);
        return focus ? focus->GetRange() : RangeData{-1, -1, 0};
    }
    void Changed(SelectionMessageList* outgoing) { m_suite->SelectionChanged(nullptr, outgoing); }

    UIDRef m_table;
    InterfacePtr<IGridmere> m_grid;
    InterfacePtr<ITableSelection> m_selection;
    InterfacePtr<ITextAttributeSuite> m_suite;
};

TEST_F(TableTextAttributeSuiteTest, AnAttributeOnTwoRowsIsOneStepUndoneAndRedoneToTheSameBytes)
{
    Utils<ICmdUtils> cmds;
    EXPECT_EQ(m_suite->GetTableDataBase(), nullptr) << "nothing selected";
    EXPECT_FALSE(m_suite->CanApplyAttributes());

    m_selection->Select(m_grid, {0, 1, 2, 3}, 0, kFalse, kTrue);
    EXPECT_EQ(m_suite->GetTableDataBase(), m_db);
    ASSERT_TRUE(m_suite->CanApplyAttributes());
    const Image before = Stored();
    const int32_t steps = cmds->GetUndoCount();
    const AttributeBossList size = SizeList(9);
    ASSERT_EQ(m_suite->ApplyAttributes(&size, nullptr, 0), 0);
    EXPECT_EQ(Sizes(), "a- b9 c9 d- e9 f9 g- h- i- ") << "the selected cells only";
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1) << "both rows' ranges in one step";
    const Image after = Stored();

    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_TRUE(Stored() == before);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_TRUE(Stored() == after);

    // The override taken out again over whole rows (one range).
    m_selection->Select(m_grid, {1, 0, 3, 3}, 0, kFalse, kTrue);
    ASSERT_EQ(m_suite->ApplyAttributes(nullptr, &size, 0), 0);
    EXPECT_EQ(Sizes(), "a- b9 c9 d- e- f- g- h- i- ");
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_TRUE(Stored() == after);
}

TEST_F(TableTextAttributeSuiteTest, TheReportOverCellsThatAgreeOrNot)
{
    m_selection->Select(m_grid, {1, 1, 2, 2}, 0, kFalse, kTrue); // e
    const AttributeBossList nine = SizeList(9);
    ASSERT_EQ(m_suite->ApplyAttributes(&nine, nullptr, 0), 0);
    m_selection->Select(m_grid, {0, 0, 3, 1}, 0, kFalse, kTrue); // a, d, g
    const AttributeBossList eleven = SizeList(11);
    ASSERT_EQ(m_suite->ApplyAttributes(&eleven, nullptr, 0), 0);

    struct Case {
        GridArea area;
        double common, mixed; // -1: not in that list
    } const cases[] = {
        {{1, 1, 2, 2}, 9, -1},  // e alone
        {{0, 0, 3, 1}, 11, -1}, // a, d, g: three ranges that agree
        {{1, 0, 2, 2}, -1, 11}, // d then e: the first cell's value
        {{0, 1, 1, 3}, 12, -1}, // b, c: the defaults' size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::AreaText(c.area));
        m_selection->Select(m_grid, c.area, 0, kFalse, kTrue);
        AttributeBossList common, mixed;
        m_suite->CopyToAttributeLists(&common, &mixed);
        EXPECT_EQ(SizeIn(common), c.common);
        EXPECT_EQ(SizeIn(mixed), c.mixed);
    }
}

// The selection's text focus spans the selected cells' text in the story,
// is moved (never a second one) as the selection changes, and leaves the
// story's list when the selection lets it go or selects nothing.
TEST_F(TableTextAttributeSuiteTest, TheTextFocusFollowsTheSelectedCellsAndIsGivenBack)
{
    const int32_t own = Foci();
    struct Case {
        GridArea area;
        char16_t first, last; // the letters the focus runs from and to; 0: no focus
    } const cases[] = {
        {{0, 1, 2, 3}, u'b', u'f'}, // two rows' ranges: from the first to the last
        {{0, 1, 2, 3}, u'b', u'f'}, // the same again: still one focus
        {{2, 0, 3, 1}, u'g', u'g'}, // one cell
        {{0, 0, 3, 3}, u'a', u'i'}, // rows across every column: one range
        {kZeroGridArea, 0, 0},      // nothing selected: the focus is let go
        {{1, 1, 2, 2}, u'e', u'e'}, // and a new one made
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::AreaText(c.area));
        if (c.area == kZeroGridArea)
            m_selection->Deselect(kTrue);
        else
            m_selection->Select(m_grid, c.area, 0, kFalse, kTrue);
        SelectionMessageList outgoing;
        Changed(&outgoing);
        Changed(&outgoing);
        EXPECT_EQ(outgoing.Entries().size(), 1u) << "the suite marked once";
        EXPECT_TRUE(outgoing.Has(ITextAttributeSuite::kDefaultIID));
        if (!c.first) {
            EXPECT_EQ(Held(), (RangeData{-1, -1, 0}));
            EXPECT_EQ(Foci(), own);
            continue;
        }
        // A cell's span holds its letter and the cell's end mark.
        EXPECT_EQ(Held(), (RangeData{LetterAt(c.first), LetterAt(c.last) + 2, 0}));
        EXPECT_EQ(Foci(), own + 1);
    }

    // Given back: off the story's list, and the holder holds none.
    m_suite->ReleaseTextFocus();
    EXPECT_EQ(Foci(), own);
    EXPECT_EQ(Held(), (RangeData{-1, -1, 0}));
    m_suite->ReleaseTextFocus(); // nothing left to give back
    EXPECT_EQ(Foci(), own);
}

// A focus whose document closed is let go without touching its story (the
// story and its focus manager went with the document).
TEST_F(TableTextAttributeSuiteTest, AFocusOfAClosedDocumentIsOnlyLetGo)
{
    m_selection->Select(m_grid, {0, 0, 1, 1}, 0, kFalse, kTrue);
    SelectionMessageList outgoing;
    Changed(&outgoing);
    ASSERT_NE(Held().start, -1);
    m_grid = InterfacePtr<IGridmere>();
    m_model = InterfacePtr<ITextModel>();
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    handler->Close(UIDRef(m_db, m_db->GetRootUID()), IDocFileHandler::kSuppressUI, kFalse, kTrue);
    m_db = nullptr;
    EXPECT_EQ(Held(), (RangeData{-1, -1, 0}));
    m_suite->ReleaseTextFocus();
    SelectionMessageList again;
    Changed(&again);
    EXPECT_EQ(Held(), (RangeData{-1, -1, 0}));
}

// Command and Alt held together tell the watching plug-ins, for every
// selected cell's range, not to keep their values; either alone does not.
TEST_F(TableTextAttributeSuiteTest, CommandAndAltTogetherTellPlugInsNotToKeepTheirValues)
{
    vistrel::DialogScript& script = *vistrel::TheDialogScript(m_host.Host());
    m_selection->Select(m_grid, {0, 1, 2, 3}, 0, kFalse, kTrue); // two ranges
    const AttributeBossList size = SizeList(9);
    struct Case {
        bool alt, command, keep;
    } const cases[] = {{false, false, true}, {true, false, true}, {false, true, true}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alt) + std::to_string(c.command));
        script.HoldAlt(c.alt);
        script.HoldCommand(c.command);
        g_keep.clear();
        ASSERT_EQ(m_suite->ApplyAttributes(&size, nullptr, 0), 0);
        EXPECT_EQ(g_keep, std::vector<bool>(2, c.keep));
    }
    script.HoldAlt(false);
    script.HoldCommand(false);
}

// The suites a selection change marks, as the abstract selection passes
// them on.
class MarkedSuites : public CObserver {
public:
    MarkedSuites() : CObserver(nullptr, ZelIID(0xfe87)) {}
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        // The abstract selection's own lists (highlight messages share the protocol).
        if (change != kAbstractSelectionBoss || protocol != IID_ISELECTIONMESSAGEPROTOCOL || !changedBy)
            return;
        for (const auto& [suite, data] : static_cast<SelectionMessageList*>(changedBy)->Entries())
            suites.push_back(suite.Get());
    }
    std::vector<uint32_t> suites;
};

// The host's own table selection tells its suite extensions of each change
// it makes: the text focus follows the cells, and the abstract selection's
// observers hear that the text-attribute and table suites changed.
TEST_F(TableTextAttributeSuiteTest, TheHostsTableSelectionTellsItsSuitesOfEachChange)
{
    Utils<ISelectionUtils> utils;
    InterfacePtr<ITableSelection> selection(static_cast<ITableSelection*>(utils->QueryTableSelectionHelper()));
    InterfacePtr<IZelUnknown> abstract(utils->QueryActiveSelection());
    InterfacePtr<ISubject> subject(abstract, ISubject::kDefaultIID);
    ASSERT_TRUE(selection && subject);
    MarkedSuites marked;
    subject->AttachObserver(&marked, IID_ISELECTIONMESSAGEPROTOCOL, ZelIID(0xfe87));
    selection->Select(m_grid, {0, 1, 2, 3}, 0, kFalse, kTrue);
    EXPECT_EQ(Held(selection), (RangeData{LetterAt(u'b'), LetterAt(u'f') + 2, 0}));
    EXPECT_EQ(marked.suites, (std::vector<uint32_t>{IID_ITABLESUITE.Get(), ITextAttributeSuite::kDefaultIID.Get()}));
    selection->Deselect(kTrue);
    EXPECT_EQ(Held(selection), (RangeData{-1, -1, 0})) << "nothing selected: the focus let go";
    subject->DetachObserver(&marked, IID_ISELECTIONMESSAGEPROTOCOL, ZelIID(0xfe87));
}

} // namespace
} // namespace gridmere
