// Chapterix loaded into a host: which actions are enabled, the Table of
// Contents dialog building a table as one step, the update of a table whose
// style has no entries, and the Define TOC Styles dialog whose Cancel takes
// back every change made in it.
#include "Plug-ins/Layout/Chapterix/ChapterixIDs.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ITOCStyles.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vistrel::DialogAnswer;
using vistrel::DialogStep;

class ChapterixTest : public ::testing::Test {
protected:
    ChapterixTest()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(CHAPTERIX_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        m_actions = InterfacePtr<IActionManager>(app, IActionManager::kDefaultIID);
    }
    ~ChapterixTest() override
    {
        m_actions = {};
        if (m_doc.GetDataBase())
            m_files->Close(m_doc, 0, kFalse, kTrue);
        m_files = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    static int32_t Run(ICommand* cmd)
    {
        const int32_t r = CmdUtils::ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return r;
    }
    UID Workspace() const { return GetWorkspaceUID(m_db); }
    InterfacePtr<ITOCStyleList> List() const { return InterfacePtr<ITOCStyleList>(m_db, Workspace(), ITOCStyleList::kDefaultIID); }
    std::vector<std::string> StyleNames() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < List()->CountStyles(); ++i)
            out.push_back(List()->GetNthStyleName(i).GetPlatformString());
        return out;
    }
    UID ParaStyle(const char* name)
    {
        InterfacePtr<IStyleNameTable> table(m_db, Workspace(), IStyleNameTable::kDefaultIID);
        if (UID found = table->FindEntryByName(ZelString(name)); found != kInvalidUID)
            return found;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateParaStyleCmdBoss));
        InterfacePtr<IStyleInfo> info(cmd, IStyleInfo::kDefaultIID);
        info->SetName(ZelString(name));
        info->SetIsParagraphStyle(kTrue);
        cmd->SetItemList(UIDList(m_db, std::vector<UID>{Workspace()}));
        EXPECT_EQ(Run(cmd), 0);
        return table->FindEntryByName(ZelString(name));
    }
    // A document of two pages with a heading on each.
    void OpenDocument()
    {
        ASSERT_EQ(m_files->New(&m_doc), 0);
        m_db = m_doc.GetDataBase();
        InterfacePtr<ICommand> spreads(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData>(spreads, INewSpreadCmdData::kDefaultIID)->Set(m_doc, 2, -1, ZelRect{0, 0, 600, 800}, 1, kFalse);
        ASSERT_EQ(Run(spreads), 0);
        InterfacePtr<IHierarchy> root(m_db, m_db->GetRootUID(), IHierarchy::kDefaultIID);
        const UID heading = ParaStyle("Heading");
        const char* texts[] = {"Start", "Finish"};
        for (int32_t page = 0; page < 2; ++page) {
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
            InterfacePtr<INewPageItemCmdData>(cmd, INewPageItemCmdData::kDefaultIID)
                ->Set(m_db, kSplineItemBoss, 0, root->GetChildUID(page), std::vector<ZelPoint>{ZelPoint{20, 20}, ZelPoint{580, 780}});
            InterfacePtr<IPageItemContentData>(cmd, IPageItemContentData::kDefaultIID)->Set(UIDRef(m_db, kInvalidUID), IPageItemContentData::kTextContent);
            ASSERT_EQ(Run(cmd), 0);
            InterfacePtr<IGraphicFrameData> frame(m_db, (*cmd->GetItemList())[0], IGraphicFrameData::kDefaultIID);
            const UID story = InterfacePtr<ITextFrame>(m_db, frame->GetContentUID(), ITextFrame::kDefaultIID)->GetStoryUID();
            m_db->BeginTransaction("Text");
            InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
            (void)model->Insert(0, WideString(ZelString(texts[page])));
            InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)))
                ->ApplyStyle(0, model->GetPrimaryStoryThreadSpan(), heading);
            m_db->EndTransaction();
        }
    }
    UID SaveStyle(const char* name, bool withEntry)
    {
        TOCStyleSettings s;
        s.name = ZelString(name);
        s.title = ZelString("Contents");
        if (withEntry) {
            TOCEntry e;
            e.styleName = ZelString("Heading");
            s.entries = {e};
        }
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSaveTOCStyleCmdBoss));
        InterfacePtr<ITOCStyleCmdData>(cmd, ITOCStyleCmdData::kDefaultIID)->SetSettings(s);
        cmd->SetItemList(UIDList(m_db, std::vector<UID>{Workspace()}));
        EXPECT_EQ(Run(cmd), 0);
        return List()->FindStyle(ZelString(name));
    }
    void MakeCurrent(UID style)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetCurrentTOCStyleCmdBoss));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_db, style));
        cmd->SetItemList(UIDList(m_db, std::vector<UID>{Workspace()}));
        ASSERT_EQ(Run(cmd), 0);
    }
    std::vector<UID> Tables() const { return m_db->UIDsOfClass(kTOCDataBoss); }
    std::string TableText(UID table) const
    {
        InterfacePtr<ITOCData> data(m_db, table, ITOCData::kDefaultIID);
        InterfacePtr<ITextModel> model(m_db, data->GetStory(), ITextModel::kDefaultIID);
        WideString text;
        model->GetText(0, model->GetPrimaryStoryThreadSpan(), &text);
        std::string out = text.GetUTF8();
        for (char& c : out)
            if (c == '\r')
                c = '|';
        return out;
    }
    bool Enabled(ActionID action) { return m_actions->UpdateActionState(action, nullptr) != kDisabled_Unselected; }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    InterfacePtr<IActionManager> m_actions;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
};

// Without a document only the styles dialog; with one the Table of Contents
// dialog; with the text cursor in a table, the update too.
TEST_F(ChapterixTest, ActionsAreEnabledByDocumentAndSelection)
{
    const ActionID actions[] = {kTOCStylesAction, kTOCDialogAction, kTOCDialogContextAction, kUpdateTOCAction,
                                kUpdateTOCContextAction, kUpdateTOCCurrentStyleAction};
    struct Case {
        const char* what;
        std::vector<bool> enabled;
    };
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < std::size(actions); ++i)
            EXPECT_EQ(Enabled(actions[i]), c.enabled[i]) << std::hex << actions[i].Get();
    };
    check({"no document", {true, false, false, false, false, false}});
    OpenDocument();
    check({"a document", {true, true, true, false, false, true}});
    MakeCurrent(SaveStyle("Chapters", true));
    Script().Expect(DialogAnswer{"Table of Contents", {}, kOKButtonWidgetID});
    ASSERT_TRUE(m_actions->PerformAction(kTOCDialogAction));
    ASSERT_EQ(Tables().size(), 1u);
    InterfacePtr<ITOCData> table(m_db, Tables()[0], ITOCData::kDefaultIID);
    InterfacePtr<ICommand> select(Utils<ISelectionCmdUtils>()->MakeSelectTextCmd(RangeData{2, 2}, UIDRef(m_db, table->GetStory())));
    ASSERT_EQ(Run(select), 0);
    check({"the text cursor in the table", {true, true, true, true, true, true}});
}

// "Table of Contents..." builds the table of the current style in one step;
// Update with the style emptied meanwhile warns and changes nothing.
TEST_F(ChapterixTest, TheDialogBuildsATableAndAnEmptiedStyleIsNotUpdated)
{
    OpenDocument();
    const UID chapters = SaveStyle("Chapters", true);
    MakeCurrent(chapters);
    Script().Expect(DialogAnswer{"Table of Contents", {{kTOCTitleEditWidgetID, "Inhalt"}}, kOKButtonWidgetID});
    ASSERT_TRUE(m_actions->PerformAction(kTOCDialogAction));
    ASSERT_EQ(Tables().size(), 1u);
    EXPECT_EQ(TableText(Tables()[0]), "Inhalt|Start\t1|Finish\t2|");
    InterfacePtr<ITOCData> table(m_db, Tables()[0], ITOCData::kDefaultIID);
    EXPECT_EQ(table->GetStyle(), chapters);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_TRUE(Tables().empty()) << "one undo takes the table away";
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    ASSERT_EQ(Tables().size(), 1u);

    SaveStyle("Chapters", false);
    InterfacePtr<ITOCData> again(m_db, Tables()[0], ITOCData::kDefaultIID);
    InterfacePtr<ICommand> select(Utils<ISelectionCmdUtils>()->MakeSelectTextCmd(RangeData{1, 1}, UIDRef(m_db, again->GetStory())));
    ASSERT_EQ(Run(select), 0);
    const std::string before = TableText(Tables()[0]);
    const size_t alerts = Script().Alerts().size();
    ASSERT_TRUE(m_actions->PerformAction(kUpdateTOCAction));
    ASSERT_EQ(Script().Alerts().size(), alerts + 1);
    EXPECT_EQ(Script().Alerts().back(), "You must include one or more paragraph styles in order to create a table of contents.");
    EXPECT_EQ(TableText(Tables()[0]), before);
}

// New (confirmed in the Table of Contents dialog) and Delete inside the
// Define TOC Styles dialog are taken back by its Cancel; a New cancelled in
// the Table of Contents dialog leaves no style behind.
TEST_F(ChapterixTest, CancelInDefineTOCStylesRestoresTheStyles)
{
    OpenDocument();
    SaveStyle("Chapters", true);
    SaveStyle("Figures", true);
    const std::vector<std::string> before = StyleNames();

    // New, cancelled in the Table of Contents dialog, then OK.
    Script().Expect(DialogAnswer{"Table of Contents Styles", {}, kOKButtonWidgetID, {}, {}, {}, {}, {},
                                 {DialogStep{DialogStep::kClick, kDefineTOCStyleNewWidgetID}}});
    Script().Expect(DialogAnswer{"New Table of Contents Style", {}, kCancelButtonWidgetID});
    ASSERT_TRUE(m_actions->PerformAction(kTOCStylesAction));
    EXPECT_EQ(StyleNames(), before) << "a cancelled New leaves nothing";

    // New (named in the Table of Contents dialog) and the two styles
    // deleted, then Cancel.
    Script().Expect(DialogAnswer{"Table of Contents Styles", {}, kCancelButtonWidgetID, {}, {}, {}, {}, {},
                                 {DialogStep{DialogStep::kClick, kDefineTOCStyleNewWidgetID},
                                  DialogStep{DialogStep::kSelectRows, kTOCStyleListWidgetID, {1, 2}},
                                  DialogStep{DialogStep::kClick, kDefineTOCStyleDeleteWidgetID}}});
    Script().Expect(DialogAnswer{"New Table of Contents Style", {{kTOCStyleNameEditWidgetID, "Tables"}}, kOKButtonWidgetID});
    Script().ExpectAlert(1);
    ASSERT_TRUE(m_actions->PerformAction(kTOCStylesAction));
    bool deleted = false;
    for (const auto& q : Script().Questions())
        deleted = deleted || q.text == "Delete the selected table of contents styles?";
    EXPECT_TRUE(deleted) << "two rows: the plural question";
    EXPECT_EQ(StyleNames(), before) << "Cancel takes back the New and the Delete";

    // The same with OK keeps them, and the selected style becomes current.
    Script().Expect(DialogAnswer{"Table of Contents Styles", {}, kOKButtonWidgetID, {}, {}, {}, {}, {},
                                 {DialogStep{DialogStep::kSelectRows, kTOCStyleListWidgetID, {2}},
                                  DialogStep{DialogStep::kClick, kDefineTOCStyleDeleteWidgetID},
                                  DialogStep{DialogStep::kSelectRows, kTOCStyleListWidgetID, {1}}}});
    Script().ExpectAlert(1);
    ASSERT_TRUE(m_actions->PerformAction(kTOCStylesAction));
    EXPECT_EQ(StyleNames(), (std::vector<std::string>{"[Default]", "Chapters"}));
    EXPECT_EQ(List()->GetCurrentStyle(), List()->FindStyle(ZelString("Chapters")));
}

} // namespace

namespace {

// Save Style stores the dialog's settings under a confirmed name: a name of
// blanks is refused, a listed name asks first ("No" keeps the dialog open
// and saves nothing), a new name makes a style.
TEST_F(ChapterixTest, SaveStyleChecksTheNameBeforeTheStyleIsStored)
{
    OpenDocument();
    MakeCurrent(SaveStyle("Chapters", true));
    const std::vector<std::string> before = StyleNames();
    struct Case {
        const char* what;
        const char* name;
        int32_t answer; // to the replace question; 0: none asked
        std::vector<std::string> styles;
        const char* alert;
    };
    const Case cases[] = {
        {"blanks", "   ", 0, before, "Empty Table of Contents Style Name"},
        {"a listed name, not replaced", "Chapters", 2, before, nullptr},
        {"a new name", " Mine ", 0, {"[Default]", "Chapters", "Mine"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t alerts = Script().Alerts().size(), questions = Script().Questions().size();
        Script().Expect(DialogAnswer{"Table of Contents", {}, kCancelButtonWidgetID, {}, {}, {}, {}, {},
                                     {DialogStep{DialogStep::kClick, kTOCSaveStyleButtonWidgetID}}});
        Script().Expect(DialogAnswer{"Save Style", {{kSaveTOCStyleNameWidgetID, c.name}}, kOKButtonWidgetID});
        if (c.answer)
            Script().ExpectAlert(c.answer);
        ASSERT_TRUE(m_actions->PerformAction(kTOCDialogAction));
        EXPECT_EQ(StyleNames(), c.styles);
        EXPECT_EQ(Script().Questions().size(), questions + (c.answer ? 1 : 0));
        if (c.answer) {
            EXPECT_EQ(Script().Questions().back().text, "TOC Style name Chapters already exists. Do you want to replace it?");
        }
        if (c.alert) {
            ASSERT_EQ(Script().Alerts().size(), alerts + 1);
            EXPECT_EQ(Script().Alerts().back(), c.alert);
        }
    }
    InterfacePtr<ITOCStyle> mine(m_db, List()->FindStyle(ZelString("Mine")), ITOCStyle::kDefaultIID);
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->GetSettings().entries.size(), 1u) << "the dialog's settings";
    EXPECT_EQ(mine->GetSettings().entries[0].styleName.GetPlatformString(), "Heading");
}

} // namespace

namespace {

// A document without "TOC title" and "TOC body text": building makes them
// (their point sizes 30 and 12), the title and an entry of the body-text
// style take them, and one undo takes the styles away with the table.
TEST_F(ChapterixTest, TheDefaultStylesAreMadeWithTheTable)
{
    OpenDocument();
    TOCStyleSettings s;
    s.name = ZelString("Bodies");
    s.title = ZelString("Contents");
    TOCEntry e;
    e.styleName = ZelString("Heading");
    e.entryStyle = kTOCBodyTextStyleUID;
    s.entries = {e};
    InterfacePtr<ICommand> save(CmdUtils::CreateCommand(kSaveTOCStyleCmdBoss));
    InterfacePtr<ITOCStyleCmdData>(save, ITOCStyleCmdData::kDefaultIID)->SetSettings(s);
    save->SetItemList(UIDList(m_db, std::vector<UID>{Workspace()}));
    ASSERT_EQ(Run(save), 0);
    MakeCurrent(List()->FindStyle(ZelString("Bodies")));
    InterfacePtr<IStyleNameTable> table(m_db, Workspace(), IStyleNameTable::kDefaultIID);
    const int32_t styles = table->GetNumStyles();

    Script().Expect(DialogAnswer{"Table of Contents", {}, kOKButtonWidgetID});
    ASSERT_TRUE(m_actions->PerformAction(kTOCDialogAction));
    ASSERT_EQ(Tables().size(), 1u);
    struct Made {
        const char* name;
        double size;
    };
    for (const Made& m : {Made{"TOC title", 30}, Made{"TOC body text", 12}}) {
        SCOPED_TRACE(m.name);
        const UID style = table->FindEntryByName(ZelString(m.name));
        ASSERT_NE(style, kInvalidUID);
        InterfacePtr<ITextAttributes> attributes(m_db, style, ITextAttributes::kDefaultIID);
        InterfacePtr<ITextAttrRealNumber> size(
            static_cast<ITextAttrRealNumber*>(attributes->QueryByClassID(kTextAttrPointSizeBoss, ITextAttrRealNumber::kDefaultIID)));
        ASSERT_TRUE(size);
        EXPECT_EQ(size->Get(), m.size);
    }
    InterfacePtr<ITOCData> data(m_db, Tables()[0], ITOCData::kDefaultIID);
    InterfacePtr<ITextModel> model(m_db, data->GetStory(), ITextModel::kDefaultIID);
    InterfacePtr<IAttributeStrand> paragraphs(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    int32_t start = 0, length = 0;
    EXPECT_EQ(paragraphs->GetStyleUID(0, &start, &length), table->FindEntryByName(ZelString("TOC title")));
    EXPECT_EQ(paragraphs->GetStyleUID(model->GetPrimaryStoryThreadSpan() - 2, &start, &length),
              table->FindEntryByName(ZelString("TOC body text")));

    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_TRUE(Tables().empty());
    EXPECT_EQ(table->GetNumStyles(), styles) << "the styles go with the table";
}

} // namespace

namespace {

// Add takes the selected rows of the sorted available list into the
// entries; Remove takes included rows out again, and a dialog left with no
// entry is refused.
TEST_F(ChapterixTest, AddAndRemoveMoveStylesBetweenTheLists)
{
    OpenDocument();
    ParaStyle("Body");
    ParaStyle("Aside");
    MakeCurrent(SaveStyle("Chosen", false));
    Script().Expect(DialogAnswer{"Table of Contents", {}, kOKButtonWidgetID, {}, {}, {}, {}, {},
                                 {DialogStep{DialogStep::kSelectRows, kTOCAvailableListWidgetID, {2}},
                                  DialogStep{DialogStep::kClick, kTOCAddButtonWidgetID}}});
    ASSERT_TRUE(m_actions->PerformAction(kTOCDialogAction));
    ASSERT_EQ(Tables().size(), 1u) << "\"Heading\", the third of Aside, Body, Heading";
    EXPECT_EQ(TableText(Tables()[0]), "Contents|Start\t1|Finish\t2|");

    MakeCurrent(SaveStyle("Chapters", true));
    const size_t alerts = Script().Alerts().size();
    Script().Expect(DialogAnswer{"Table of Contents", {}, kOKButtonWidgetID, {}, {}, {}, {}, {},
                                 {DialogStep{DialogStep::kSelectRows, kTOCIncludeListWidgetID, {0}},
                                  DialogStep{DialogStep::kClick, kTOCRemoveButtonWidgetID}}});
    ASSERT_TRUE(m_actions->PerformAction(kTOCDialogAction));
    ASSERT_EQ(Script().Alerts().size(), alerts + 1);
    EXPECT_EQ(Script().Alerts().back(), "You must include one or more paragraph styles in order to create a table of contents.");
    EXPECT_EQ(Tables().size(), 1u) << "nothing built";
}

} // namespace

namespace {

// Another style chosen in the dialog's menu is loaded and built with.
TEST_F(ChapterixTest, AStyleChosenInTheMenuIsTheOneBuilt)
{
    OpenDocument();
    MakeCurrent(SaveStyle("Chosen", false));
    const UID chapters = SaveStyle("Chapters", true);
    Script().Expect(DialogAnswer{"Table of Contents", {}, kOKButtonWidgetID, {}, {}, {}, {}, {},
                                 {DialogStep{DialogStep::kPick, kTOCStyleMenuWidgetID, {}, 2}}});
    ASSERT_TRUE(m_actions->PerformAction(kTOCDialogAction));
    ASSERT_EQ(Tables().size(), 1u);
    EXPECT_EQ(TableText(Tables()[0]), "Contents|Start\t1|Finish\t2|");
    EXPECT_EQ(InterfacePtr<ITOCData>(m_db, Tables()[0], ITOCData::kDefaultIID)->GetStyle(), chapters);
}

} // namespace
