// The "Hyperlinks" palette loaded into a host with a document whose story
// carries the hyperlinks: rows in the sort modes and after changes, undo
// and redo, the menu's actions and their single steps, the buttons, the
// rows' drawing and tips, and Go To through the system's opener.
#include "Plug-ins/Layout/Threadbeam/HyperlinksModel.h"

#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHyperlinkModel.h"
#include "Platform/Public/IIndexHyperlinks.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/FakeOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vistrel::DialogAnswer;
using vistrel::IListBoxController;

constexpr char16_t kText[] = u"alpha beta gamma delta epsilon";

class ThreadbeamTest : public host::fixtures::HostDocumentTest {
protected:
    ThreadbeamTest() : HostDocumentTest(host::fixtures::HostSetUp{{}, {THREADBEAM_MODULE}, nullptr})
    {
        m_spread = NewPageSpread();
        OpenLayout(m_db, m_spread);
        m_db->BeginTransaction("Story");
        m_story = host::NewStory(m_db);
        InterfacePtr<ITextModel>(m_db, m_story, ITextModel::kDefaultIID)->Insert(0, WideString(std::u16string(kText)));
        m_db->EndTransaction();
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        m_actions = InterfacePtr<IActionManager>(app, IActionManager::kDefaultIID);
    }
    ~ThreadbeamTest() override
    {
        if (m_palette)
            Utils<IPaletteUtils>()->HidePalette(m_palette);
        m_palette = {};
        CloseLayout();
        m_actions = {};
    }

    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    void ShowPalette()
    {
        ASSERT_TRUE(m_actions->PerformAction(kHyperlinksPaletteActionID));
        m_palette = InterfacePtr<IControlView>(Utils<IPaletteUtils>()->QueryPalette(kHyperlinkPaletteWidgetID));
        ASSERT_TRUE(m_palette);
    }
    IControlView* List() { return vistrel::FindWidgetBelow(m_palette, kHyperlinkListWidgetID); }
    InterfacePtr<IPanelControlData> Rows() { return InterfacePtr<IPanelControlData>(List(), IPanelControlData::kDefaultIID); }
    InterfacePtr<IListBoxController> Controller()
    {
        return InterfacePtr<IListBoxController>(List(), IListBoxController::kDefaultIID);
    }
    IControlView* Row(int32_t i) { return Rows()->GetWidget(i); }
    // The rows' names, top to bottom.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> shown;
        InterfacePtr<IPanelControlData> rows(Rows());
        for (int32_t i = 0; rows && i < rows->Length(); ++i) {
            InterfacePtr<ITextControlData> name(vistrel::FindWidgetBelow(rows->GetWidget(i), kHyperlinkRowNameWidgetID),
                                                ITextControlData::kDefaultIID);
            shown.push_back(name->GetString().GetPlatformString());
        }
        return shown;
    }
    // A widget's text in a dialog transcript's list.
    static std::string Shown(const std::vector<std::pair<WidgetID, std::string>>& widgets, WidgetID id)
    {
        for (const auto& [w, text] : widgets)
            if (w == id)
                return text;
        return "(missing)";
    }
    int32_t Select(int32_t start, int32_t end)
    {
        InterfacePtr<ICommand> cmd(Utils<ISelectionCmdUtils>()->MakeSelectTextCmd(RangeData{start, end, 0}, UIDRef(m_db, m_story)));
        return Utils<ICmdUtils>()->ProcessCommand(cmd);
    }
    // The text selection's hyperlink suite.
    InterfacePtr<IHyperlinkSelectionSuite> Suite()
    {
        InterfacePtr<ISelectionManager> manager(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
        InterfacePtr<IZelUnknown> abstract(manager->QueryAbstractSelection());
        InterfacePtr<IAbstractSelection> selection(abstract, IAbstractSelection::kDefaultIID);
        std::vector<IZelUnknown*> suites = selection->QueryConcreteSuites(IHyperlinkSelectionSuite::kDefaultIID);
        for (size_t i = 1; i < suites.size(); ++i)
            suites[i]->Release();
        return InterfacePtr<IHyperlinkSelectionSuite>(suites.empty() ? nullptr : static_cast<IHyperlinkSelectionSuite*>(suites[0]));
    }
    UID Workspace() { return InterfacePtr<IDocument>(m_doc, IDocument::kDefaultIID)->GetDocWorkSpace(); }
    UID NewURLDestination(const std::string& name, const std::string& url) { return NewURLDestination(m_doc, name, url); }
    UID NewURLDestination(const UIDRef& doc, const std::string& name, const std::string& url)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewURLDestinationCmdBoss));
        cmd->SetItemList(UIDList(doc.GetDataBase(), {InterfacePtr<IDocument>(doc, IDocument::kDefaultIID)->GetDocWorkSpace()}));
        InterfacePtr<IHyperlinkNameData>(cmd, IHyperlinkNameData::kDefaultIID)->Set(ZelString(name));
        InterfacePtr<IStringData>(cmd, IStringData::kDefaultIID)->Set(ZelString(url));
        EXPECT_EQ(Utils<ICmdUtils>()->ProcessCommand(cmd), 0);
        return (*cmd->GetItemList())[0];
    }
    // A hyperlink over the text [start, end) to the destination, made as
    // one step through the selection's suite and the host's commands.
    UID Link(const std::string& name, int32_t start, int32_t end, UID destination)
    {
        EXPECT_EQ(Select(start, end), 0);
        CmdUtils::SequenceContext sequence(ZelString("New Hyperlink"));
        UID source = kInvalidUID;
        Suite()->CreateSource(&source, WideString(ZelString(name + " source")));
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewHyperlinkCmdBoss));
        InterfacePtr<IHyperlinkCmdData>(cmd, IHyperlinkCmdData::kDefaultIID)
            ->SetDestinationAndName(UIDRef(m_db, destination), WideString(ZelString(name)));
        cmd->SetItemList(UIDList(m_db, {source}));
        EXPECT_EQ(Utils<ICmdUtils>()->ProcessCommand(cmd), 0);
        EXPECT_EQ(sequence.End(), 0);
        return cmd->GetItemList()->Length() == 1 ? (*cmd->GetItemList())[0] : kInvalidUID;
    }
    int32_t SortMode()
    {
        Utils<IFrontDocUtils> front;
        InterfacePtr<threadbeam::IHyperlinkSortPref> pref(
            static_cast<threadbeam::IHyperlinkSortPref*>(front->QuerySessionWorkspace(IID_IHYPERLINKSORTPREF)));
        return pref ? pref->Get() : -99;
    }
    void SetSortMode(int32_t mode)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kSetHyperlinkSortCmdBoss));
        InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(mode);
        ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(cmd), 0);
    }
    int16_t State(ActionID action, std::string* name = nullptr)
    {
        ZelString n;
        const int16_t s = m_actions->UpdateActionState(action, &n);
        if (name)
            *name = n.GetPlatformString();
        return s;
    }
    using Image = decltype(std::declval<host::DataBase&>().StoredImage());
    Image Stored()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        return db->StoredImage();
    }
    // The last step is one undo step of that name: undone to the bytes
    // before it, redone to those after.
    void ExpectOneStep(const std::string& name, const Image& before)
    {
        Utils<ICmdUtils> cmds;
        ZelString undo;
        cmds->GetUndoName(&undo);
        EXPECT_EQ(undo.GetPlatformString(), name);
        const Image after = Stored();
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_TRUE(Stored() == before);
        ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_TRUE(Stored() == after);
    }
    // The document's destinations in its order: "name: page index zoom
    // kind factor" or "name: URL".
    std::vector<std::string> Destinations()
    {
        std::vector<std::string> out;
        InterfacePtr<IDocHyperlinkList> links(Links());
        InterfacePtr<IPageList> pages(m_doc, IPageList::kDefaultIID);
        for (int32_t i = 0; i < links->GetDestinationCount(); ++i) {
            UID uid;
            links->GetNthDestination(&uid, i);
            InterfacePtr<IHyperlinkDestObject> dest(m_db, uid, IHyperlinkDestObject::kDefaultIID);
            ZelString name, url;
            dest->GetName(&name);
            dest->GetDescription(&url);
            std::string text = name.GetPlatformString() + ": ";
            if (dest->GetDestinationClass() == kPageDestinationClass) {
                InterfacePtr<IHyperlinkPageDestData> page(m_db, uid, IHyperlinkPageDestData::kDefaultIID);
                char view[80];
                std::snprintf(view, sizeof view, "page %d zoom %d %g", int(pages->GetPageIndex(page->GetPageUID())),
                              int(page->GetZoomKind()), page->GetZoomFactor());
                text += view;
            } else {
                text += url.GetPlatformString();
            }
            out.push_back(text);
        }
        return out;
    }
    // The zoom of the front view, as a page destination stores it.
    static std::string FrontZoom()
    {
        InterfacePtr<IZelUnknown> frontView(Utils<IFrontDocUtils>()->QueryFrontView());
        InterfacePtr<ILayoutView> view(frontView, ILayoutView::kDefaultIID);
        char text[40];
        std::snprintf(text, sizeof text, "%g", view ? view->GetZoom() : -1.0);
        return text;
    }
    // The destination each hyperlink points to, by name ("-" for none).
    std::vector<std::string> LinkDestinations()
    {
        std::vector<std::string> out;
        InterfacePtr<IDocHyperlinkList> links(Links());
        for (int32_t i = 0; i < links->GetHyperlinkCount(); ++i) {
            UID uid;
            links->GetNthHyperlink(&uid, i);
            InterfacePtr<IHyperlinkObject> link(m_db, uid, IHyperlinkObject::kDefaultIID);
            InterfacePtr<IHyperlinkDestObject> dest(m_db, link->GetDestinationUID(), IHyperlinkDestObject::kDefaultIID);
            ZelString name("-");
            if (dest)
                dest->GetName(&name);
            out.push_back(name.GetPlatformString());
        }
        return out;
    }
    InterfacePtr<IDocHyperlinkList> Links() { return InterfacePtr<IDocHyperlinkList>(m_db, Workspace(), IDocHyperlinkList::kDefaultIID); }
    int32_t CountSources() { return InterfacePtr<IDocHyperlinks>(m_db, Workspace(), IDocHyperlinks::kDefaultIID)->CountSources(); }

    UID m_spread = kInvalidUID;
    UID m_story = kInvalidUID;
    InterfacePtr<IActionManager> m_actions;
    InterfacePtr<IControlView> m_palette;
};

// The three sort modes over hyperlinks made A, B, C: the document's order
// reversed; by name; by icon (a URL's before a text anchor's before none)
// then name. A stored mode out of range is put back to 0 by the list.
TEST_F(ThreadbeamTest, RowsFollowTheSortModes)
{
    const UID url = NewURLDestination("site", "https://example.test/");
    Link("B", 0, 5, kInvalidUID);
    Link("c", 6, 10, url);
    Link("A", 11, 16, url);
    ShowPalette();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "c", "B"}));
    const struct {
        int32_t mode;
        std::vector<std::string> rows;
    } kModes[] = {
        {1, {"A", "B", "c"}},
        {2, {"A", "c", "B"}}, // B has no destination: its icon sorts last
        {0, {"A", "c", "B"}},
    };
    for (const auto& m : kModes) {
        SetSortMode(m.mode);
        EXPECT_EQ(Shown(), m.rows) << m.mode;
    }
    // A value of 5 stored by an older version: the list puts it back to 0.
    Utils<IPaletteUtils>()->HidePalette(m_palette);
    m_palette = {};
    SetSortMode(5);
    EXPECT_EQ(SortMode(), 2);
    Utils<IFrontDocUtils> front;
    InterfacePtr<threadbeam::IHyperlinkSortPref> pref(
            static_cast<threadbeam::IHyperlinkSortPref*>(front->QuerySessionWorkspace(IID_IHYPERLINKSORTPREF)));
    m_db->BeginTransaction("old value");
    pref->Set(5);
    m_db->EndTransaction();
    ShowPalette();
    EXPECT_EQ(SortMode(), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "c", "B"}));
}

// In mode 0 a new hyperlink is one new row at the top: every other row is
// the same widget, pointing at the same hyperlink. Its undo and redo take
// a row away and bring it back (the rows re-pointed from the top); a
// hyperlink made by another command (an import) shows too.
TEST_F(ThreadbeamTest, ANewHyperlinkAddsOneRowAndUndoRedoFollow)
{
    const UID url = NewURLDestination("site", "https://example.test/");
    Link("A", 0, 5, url);
    Link("B", 6, 10, url);
    ShowPalette();
    IControlView* b = Row(0);
    IControlView* a = Row(1);
    Link("C", 11, 16, url);
    ASSERT_EQ(Shown(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(Row(1), b);
    EXPECT_EQ(Row(2), a);

    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"B", "A"}));
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"C", "B", "A"}));

    // Made straight on the model inside some other command's step.
    m_db->BeginTransaction("import");
    InterfacePtr<IDocHyperlinks> model(m_db, Workspace(), IDocHyperlinks::kDefaultIID);
    const UID source = model->NewTextSource(WideString(u"imp"), m_story, 17, 22);
    model->NewHyperlink(WideString(u"Imported"), source, url, HyperlinkAppearance{});
    m_db->EndTransaction();
    NewURLDestination("other", "http://example.test/other"); // any command of the document
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Imported", "C", "B", "A"}));
}

// Alt with Small Palette Rows steps the sort mode 0 -> 1 -> 2 -> 0 and
// keeps the row size; without Alt the rows change size and the mode stays.
// The palette is never smaller than 207 by 55.
TEST_F(ThreadbeamTest, SmallRowsAndAltCyclingAndThePalettesSize)
{
    Link("A", 0, 5, kInvalidUID);
    ShowPalette();
    for (int32_t want : {1, 2, 0}) {
        Script().HoldAlt(true);
        m_actions->PerformAction(kSmallPaletteRowsActionID);
        Script().HoldAlt(false);
        EXPECT_EQ(SortMode(), want);
        EXPECT_EQ(Controller()->GetRowHeight(), kLargeRowHeight);
    }
    Controller()->SelectRows({0}, kTrue);
    m_actions->PerformAction(kSmallPaletteRowsActionID);
    EXPECT_EQ(Controller()->GetRowHeight(), kSmallRowHeight);
    EXPECT_EQ(Row(0)->GetHeight(), kSmallRowHeight);
    EXPECT_EQ(SortMode(), 0);
    EXPECT_EQ(State(kSmallPaletteRowsActionID), kEnabledAction | kSelectedAction);
    std::vector<int32_t> selected;
    Controller()->GetSelectedRows(selected);
    EXPECT_EQ(selected, std::vector<int32_t>{0}) << "the selection stays with the row size";

    m_palette->Resize(100, 20);
    EXPECT_EQ(m_palette->GetWidth(), 207);
    EXPECT_EQ(m_palette->GetHeight(), 55);
}

// Which actions are enabled: without a document; with 0, 1 and 2 rows
// selected; with the palette closed and the text selection in one
// hyperlink's source.
TEST_F(ThreadbeamTest, ActionStatesFollowTheRowsAndTheSelection)
{
    const UID url = NewURLDestination("site", "https://example.test/");
    Link("A", 0, 5, url);
    Link("B", 6, 10, url);
    ASSERT_EQ(Select(1, 2), 0); // inside A's source
    const ActionID kActions[] = {kDeleteHyperlinkActionID, kGoToSourceActionID, kGoToDestinationActionID,
                                 kResetHyperlinkActionID, kNewHyperlinkFromURLActionID, kSmallPaletteRowsActionID,
                                 kShowHideHyperlinksActionID};
    const struct {
        const char* what;
        int palette; // -1 closed, else the rows selected
        std::vector<int32_t> rows;
        std::vector<bool> enabled; // as kActions
    } kCases[] = {
        {"palette closed", -1, {}, {false, true, true, false, true, true, true}},
        {"no row", 0, {}, {false, false, false, false, true, true, true}},
        {"one row", 1, {0}, {true, true, true, true, true, true, true}},
        {"two rows", 2, {0, 1}, {true, false, false, false, true, true, true}},
    };
    for (const auto& c : kCases) {
        if (c.palette >= 0 && !m_palette)
            ShowPalette();
        if (m_palette)
            Controller()->SelectRows(c.rows, kTrue);
        for (size_t i = 0; i < std::size(kActions); ++i)
            EXPECT_EQ((State(kActions[i]) & kEnabledAction) != 0, c.enabled[i]) << c.what << " action " << i;
    }
    // The rows follow the text selection: inside B's source, B's row.
    Controller()->SelectRows({}, kTrue);
    ASSERT_EQ(Select(7, 8), 0);
    std::vector<int32_t> followed;
    Controller()->GetSelectedRows(followed);
    EXPECT_EQ(followed, std::vector<int32_t>{0});
    // Without a document only the row size and Show Hyperlinks are enabled.
    CloseLayout();
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    m_doc = UIDRef();
    for (size_t i = 0; i < std::size(kActions); ++i)
        EXPECT_EQ((State(kActions[i]) & kEnabledAction) != 0, i >= 5) << "no document, action " << i;
    EXPECT_EQ(Rows()->Length(), 0);
}

// Delete with Yes, No, Cancel and Alt: only Yes and Alt delete, the
// hyperlinks and their sources in one step, undone and redone to the same
// stored bytes.
TEST_F(ThreadbeamTest, DeleteAsksAndIsOneStep)
{
    const UID url = NewURLDestination("site", "https://example.test/");
    Link("A", 0, 5, url);
    Link("B", 6, 10, url);
    ShowPalette();
    const struct {
        int32_t answer; // 0: Alt held, no question
        bool deleted;
    } kAnswers[] = {{2, false}, {3, false}, {1, true}, {0, true}};
    Utils<ICmdUtils> cmds;
    for (const auto& k : kAnswers) {
        Controller()->SelectRows({0}, kTrue);
        const Image before = Stored();
        const size_t asked = Script().Questions().size();
        if (k.answer)
            Script().ExpectAlert(k.answer);
        Script().HoldAlt(k.answer == 0);
        m_actions->PerformAction(kDeleteHyperlinkActionID);
        Script().HoldAlt(false);
        EXPECT_EQ(Script().Questions().size(), asked + (k.answer ? 1 : 0));
        if (k.answer) {
            EXPECT_EQ(Script().Questions().back().text, "Do you really want to delete the selected hyperlinks?");
        }
        EXPECT_EQ(Shown(), (k.deleted ? std::vector<std::string>{"A"} : std::vector<std::string>{"B", "A"})) << k.answer;
        EXPECT_EQ(CountSources(), k.deleted ? 1 : 2);
        if (!k.deleted)
            continue;
        const Image after = Stored();
        ZelString undo;
        cmds->GetUndoName(&undo);
        EXPECT_EQ(undo.GetPlatformString(), "Delete Hyperlink");
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(Stored(), before);
        EXPECT_EQ(Shown(), (std::vector<std::string>{"B", "A"}));
        ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_EQ(Stored(), after);
        ASSERT_EQ(cmds->Undo(), 0);
    }
}

// New Hyperlink From URL: the selected text names the destination; an
// existing destination of that name is reused, a name already taken by a
// hyperlink gets the next free variant. One step each.
TEST_F(ThreadbeamTest, NewHyperlinkFromURLReusesADestination)
{
    InterfacePtr<ITextModel> model(m_db, m_story, ITextModel::kDefaultIID);
    m_db->BeginTransaction("url");
    model->Insert(0, WideString(u"http://a.test "));
    m_db->EndTransaction();
    ShowPalette();
    Utils<ICmdUtils> cmds;
    for (int32_t round = 0; round < 2; ++round) {
        const Image before = Stored();
        ASSERT_EQ(Select(0, 13), 0);
        EXPECT_EQ(State(kNewHyperlinkFromURLActionID) & kEnabledAction, kEnabledAction);
        m_actions->PerformAction(kNewHyperlinkFromURLActionID);
        EXPECT_EQ(Links()->GetDestinationCount(), 1) << round;
        ZelString undo;
        cmds->GetUndoName(&undo);
        EXPECT_EQ(undo.GetPlatformString(), "New Hyperlink From URL");
        const Image after = Stored();
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(Stored(), before);
        ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_EQ(Stored(), after);
    }
    EXPECT_EQ(Shown(), (std::vector<std::string>{"http://a.test 1", "http://a.test"}));
    // A caret makes no source.
    ASSERT_EQ(Select(3, 3), 0);
    EXPECT_EQ(State(kNewHyperlinkFromURLActionID) & kEnabledAction, 0);
}

// Reset Hyperlink moves the hyperlink to the selected text in one step:
// the new source made, the old one deleted.
TEST_F(ThreadbeamTest, ResetHyperlinkMovesTheSource)
{
    const UID url = NewURLDestination("site", "https://example.test/");
    const UID link = Link("A", 0, 5, url);
    ShowPalette();
    InterfacePtr<IHyperlinkObject> a(m_db, link, IHyperlinkObject::kDefaultIID);
    const UID old = a->GetSourceUID();
    ASSERT_EQ(Select(6, 10), 0);
    Controller()->SelectRows({0}, kTrue);
    m_actions->PerformAction(kResetHyperlinkActionID);
    EXPECT_NE(a->GetSourceUID(), old);
    EXPECT_EQ(CountSources(), 1);
    InterfacePtr<IHyperlinkSource> now(m_db, a->GetSourceUID(), IHyperlinkSource::kDefaultIID);
    RangeData r;
    ASSERT_TRUE(now && now->GetRange(&r));
    EXPECT_EQ(std::make_pair(r.start, r.end), std::make_pair(6, 10));
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(a->GetSourceUID(), old);
    EXPECT_EQ(CountSources(), 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"A"});
}

// The rows' tips, and their drawing in the interface colours: selected
// rows on colour 16, others on colour 3 with an outline on large rows.
TEST_F(ThreadbeamTest, RowTipsAndColours)
{
    const UID named = NewURLDestination("site", "https://example.test/");
    const UID unnamed = NewURLDestination("", "https://example.test/u");
    Link("none", 0, 5, kInvalidUID);
    Link("named", 6, 10, named);
    Link("unnamed", 11, 16, unnamed);
    ShowPalette();
    const char* const kTips[] = {"-> [Unnamed], https://example.test/u", "-> site, https://example.test/", "[None]"};
    for (int32_t i = 0; i < 3; ++i) {
        InterfacePtr<vistrel::ITip> tip(vistrel::FindWidgetBelow(Row(i), kHyperlinkRowNameWidgetID), vistrel::ITip::kDefaultIID);
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->GetTipText({0, 0}, 0).GetPlatformString(), kTips[i]);
    }
    InterfacePtr<vistrel::ITip> buttonTip(vistrel::FindWidgetBelow(m_palette, kDeleteHyperlinkButtonWidgetID),
                                          vistrel::ITip::kDefaultIID);
    EXPECT_EQ(buttonTip->GetTipText({0, 0}, 0).GetPlatformString(), "Delete selected hyperlinks");

    InterfacePtr<vistrel::IInterfaceColors> colours(m_host.HostObject(), vistrel::IInterfaceColors::kDefaultIID);
    ASSERT_TRUE(colours);
    auto hex = [&](int32_t index) {
        vistrel::WidgetColor c;
        colours->GetRealColor(index, &c);
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
        return std::string(text);
    };
    Controller()->SelectRows({1}, kTrue);
    for (int32_t i : {0, 1}) {
        IControlView* name = vistrel::FindWidgetBelow(Row(i), kHyperlinkRowNameWidgetID);
        vistrel::GraphicsPort port;
        name->Draw(port);
        ASSERT_FALSE(port.Operations().empty());
        EXPECT_EQ(port.Operations()[0], "fill 0 0 187 19 " + hex(i == 1 ? 16 : 3)) << i;
        EXPECT_EQ(port.Operations()[1], "line 0 0 186 0 " + hex(3)) << i;
        EXPECT_NE(port.Operations().back().find(i == 1 ? "\"named\"" : "\"unnamed\""), std::string::npos);
    }
}

// The buttons: Delete with one or more rows, the Go Tos with exactly one;
// Go To Destination of a URL opens it through the system's opener, a
// script address is refused; Go To Source selects the source's text.
TEST_F(ThreadbeamTest, ButtonsAndGoTo)
{
    win32::FakeOpener opener;
    const UID web = NewURLDestination("web", "https://example.test/page");
    const UID script = NewURLDestination("script", "javascript:alert(1)");
    Link("web", 0, 5, web);
    const UID scriptLink = Link("script", 6, 10, script);
    ShowPalette();
    auto enabled = [&](WidgetID id) { return vistrel::FindWidgetBelow(m_palette, id)->IsEnabled() != kFalse; };
    const struct {
        std::vector<int32_t> rows;
        bool del, source, dest;
    } kCases[] = {{{}, false, false, false}, {{0}, true, true, true}, {{0, 1}, true, false, false}};
    for (const auto& c : kCases) {
        Controller()->SelectRows(c.rows, kTrue);
        EXPECT_EQ(enabled(kDeleteHyperlinkButtonWidgetID), c.del);
        EXPECT_EQ(enabled(kGoToSourceButtonWidgetID), c.source);
        EXPECT_EQ(enabled(kGoToDestinationButtonWidgetID), c.dest);
    }
    // New Hyperlink wants selected text to make the source of.
    EXPECT_TRUE(enabled(kNewHyperlinkButtonWidgetID));
    ASSERT_EQ(Select(3, 3), 0);
    Controller()->SelectRows({}, kTrue);
    EXPECT_FALSE(enabled(kNewHyperlinkButtonWidgetID));

    // The script first: had it been opened, the opener would list it first.
    Controller()->SelectRows({0}, kTrue); // "script": refused
    m_actions->PerformAction(kGoToDestinationActionID);
    Controller()->SelectRows({1}, kTrue); // "web"
    m_actions->PerformAction(kGoToDestinationActionID);
    EXPECT_EQ(opener.Opened(1), std::vector<std::string>{"https://example.test/page"});
    EXPECT_FALSE(InterfacePtr<IHyperlinkObject>(m_db, scriptLink, IHyperlinkObject::kDefaultIID)->GoToDestination());

    Controller()->SelectRows({1}, kTrue);
    m_actions->PerformAction(kGoToSourceActionID);
    EXPECT_EQ(Suite()->CanCreateSource(), kTrue);
    WideString selected;
    Suite()->ProposeAnchorName(&selected, 0);
    EXPECT_EQ(selected.GetUTF8(), "alpha");

    // A text anchor: Go To Destination puts the caret at its character.
    InterfacePtr<IDocHyperlinks> model(m_db, Workspace(), IDocHyperlinks::kDefaultIID);
    m_db->BeginTransaction("anchor");
    const UID anchor = model->NewTextDestination(WideString(u"here"), m_story, 17);
    m_db->EndTransaction();
    const UID toAnchor = Link("anchor", 11, 16, anchor);
    ASSERT_TRUE(InterfacePtr<IHyperlinkObject>(m_db, toAnchor, IHyperlinkObject::kDefaultIID)->GoToDestination());
    InterfacePtr<ISelectionManager> manager(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
    InterfacePtr<IZelUnknown> concrete(manager->QueryConcreteSelection());
    InterfacePtr<ITextTarget> target(concrete, ITextTarget::kDefaultIID);
    InterfacePtr<ITextFocus> focus(target ? target->QueryTextFocus() : nullptr);
    ASSERT_TRUE(focus);
    EXPECT_EQ(std::make_pair(focus->GetRange().start, focus->GetRange().end), std::make_pair(17, 17));

    // Delete pressed with Alt held deletes the selected rows without asking.
    ASSERT_EQ(Shown(), (std::vector<std::string>{"anchor", "script", "web"}));
    Controller()->SelectRows({0, 1}, kTrue);
    const size_t asked = Script().Questions().size();
    InterfacePtr<IEventHandler> del(vistrel::FindWidgetBelow(m_palette, kDeleteHyperlinkButtonWidgetID),
                                    IEventHandler::kDefaultIID);
    ZelEvent press;
    press.modifiers = kAltModifier;
    EXPECT_TRUE(del->LButtonDn(press));
    EXPECT_EQ(Script().Questions().size(), asked);
    EXPECT_EQ(Shown(), std::vector<std::string>{"web"});
    EXPECT_FALSE(enabled(kDeleteHyperlinkButtonWidgetID));
}

// Show/Hide Hyperlinks names itself after the document's preference and
// flips it in one step.
TEST_F(ThreadbeamTest, ShowHideHyperlinks)
{
    std::string name;
    State(kShowHideHyperlinksActionID, &name);
    EXPECT_EQ(name, "Sho&w Hyperlinks");
    m_actions->PerformAction(kShowHideHyperlinksActionID);
    State(kShowHideHyperlinksActionID, &name);
    EXPECT_EQ(name, "Hide Hyperlinks");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    State(kShowHideHyperlinksActionID, &name);
    EXPECT_EQ(name, "Sho&w Hyperlinks");
}

} // namespace

// The New Hyperlink dialog: the selected text proposed as the name (made
// unique), the document's named destinations then "[None]", and OK one
// step making the source and the hyperlink to the chosen destination.
TEST_F(ThreadbeamTest, NewHyperlinkDialogMakesOneStep)
{
    const UID home = NewURLDestination("Home", "http://home.test");
    const UID mail = NewURLDestination("Mail", "mailto:a@b.test");
    (void)NewURLDestination("", "http://unnamed.test"); // not offered
    (void)Link("gamma", 0, 5, home);
    Utils<ICmdUtils> cmds;
    const struct {
        int32_t pick;
        std::string name;
        UID destination;
    } cases[] = {{0, "", home}, {1, "Mine", mail}, {3, "", kInvalidUID}};
    for (const auto& c : cases) {
        ASSERT_EQ(Select(11, 16), 0);
        EXPECT_EQ(State(kNewHyperlinkActionID) & kEnabledAction, kEnabledAction);
        const Image before = Stored();
        DialogAnswer answer{"New Hyperlink", {}, kOKButtonWidgetID};
        if (!c.name.empty())
            answer.type = {{kHyperlinkNameWidgetID, c.name}};
        answer.pick = {{kDestinationDropDownWidgetID, c.pick}};
        Script().Expect(answer);
        m_actions->PerformAction(kNewHyperlinkActionID);
        const vistrel::DialogTranscript& t = Script().Transcripts().back();
        EXPECT_TRUE(t.expected);
        EXPECT_EQ(t.pressed, kOKButtonWidgetID);
        EXPECT_EQ(Shown(t.shown, kHyperlinkNameWidgetID), "gamma 1") << "a used name is made unique";
        EXPECT_EQ(Shown(t.shown, kDestinationDropDownWidgetID), "Home");
        ASSERT_EQ(Links()->GetHyperlinkCount(), 2) << c.pick;
        UID made;
        Links()->GetNthHyperlink(&made, 1);
        InterfacePtr<IHyperlinkObject> link(m_db, made, IHyperlinkObject::kDefaultIID);
        ZelString name;
        link->GetName(&name);
        EXPECT_EQ(name.GetPlatformString(), c.name.empty() ? "gamma 1" : c.name);
        EXPECT_EQ(link->GetDestinationUID(), c.destination);
        EXPECT_NE(link->GetSourceUID(), kInvalidUID);
        ExpectOneStep("New Hyperlink", before);
        ASSERT_EQ(cmds->Undo(), 0);
    }
    // A caret makes no source: the action is off.
    ASSERT_EQ(Select(3, 3), 0);
    EXPECT_EQ(State(kNewHyperlinkActionID) & kEnabledAction, 0);
}

// An empty name and a name another hyperlink has are refused with their
// alerts; the document is left as it was.
TEST_F(ThreadbeamTest, NewHyperlinkDialogRefusesBadNames)
{
    (void)Link("gamma", 0, 5, kInvalidUID);
    const struct {
        std::string typed;
        std::string alert;
    } cases[] = {{"", "Hyperlink name must be provided."},
                 {"   ", "Hyperlink name must be provided."},
                 {"gamma", "Another hyperlink already exists with this name."}};
    for (const auto& c : cases) {
        ASSERT_EQ(Select(11, 16), 0);
        const Image before = Stored();
        const size_t alerts = Script().Alerts().size();
        Script().Expect(DialogAnswer{"New Hyperlink", {{kHyperlinkNameWidgetID, c.typed}}, kOKButtonWidgetID});
        m_actions->PerformAction(kNewHyperlinkActionID);
        ASSERT_EQ(Script().Alerts().size(), alerts + 1) << c.typed;
        EXPECT_EQ(Script().Alerts().back(), c.alert);
        EXPECT_EQ(Script().Transcripts().back().pressed, kCancelButtonWidgetID);
        EXPECT_EQ(Links()->GetHyperlinkCount(), 1);
        EXPECT_TRUE(Stored() == before);
    }
}

// Hyperlink Options opens on what the selected rows share: their common
// destination, "[None]" when none has one, "[Unnamed]" for an unnamed
// one, nothing when they differ; several rows leave the name empty and
// disabled.
TEST_F(ThreadbeamTest, HyperlinkOptionsShowsTheCommonDestination)
{
    const UID home = NewURLDestination("Home", "http://home.test");
    const UID mail = NewURLDestination("Mail", "mailto:a@b.test");
    const UID unnamed = NewURLDestination("", "http://unnamed.test");
    (void)Link("A", 0, 5, home);
    (void)Link("B", 6, 10, mail);
    (void)Link("C", 11, 16, kInvalidUID);
    (void)Link("D", 17, 22, kInvalidUID);
    (void)Link("E", 23, 30, unnamed);
    ShowPalette();
    ASSERT_EQ(Shown(), (std::vector<std::string>{"E", "D", "C", "B", "A"}));
    const struct {
        std::vector<int32_t> rows;
        std::string name;
        bool nameEnabled;
        std::string destination;
    } cases[] = {
        {{4}, "A", true, "Home"},
        {{3, 4}, "", false, ""},
        {{1, 2}, "", false, "[None]"},
        {{0}, "E", true, "[Unnamed]"},
    };
    for (const auto& c : cases) {
        Controller()->SelectRows(c.rows, kTrue);
        EXPECT_EQ(State(kHyperlinkOptionsActionID) & kEnabledAction, kEnabledAction);
        const Image before = Stored();
        DialogAnswer answer{"Hyperlink Options", {}, kCancelButtonWidgetID};
        answer.steps = {{vistrel::DialogStep::kType, kHyperlinkNameWidgetID, {}, 0, "Typed"}};
        Script().Expect(answer);
        m_actions->PerformAction(kHyperlinkOptionsActionID);
        const vistrel::DialogTranscript& t = Script().Transcripts().back();
        EXPECT_TRUE(t.expected);
        EXPECT_EQ(Shown(t.shown, kHyperlinkNameWidgetID), c.name) << c.rows.size();
        EXPECT_EQ(Shown(t.shown, kDestinationDropDownWidgetID), c.destination) << c.name;
        EXPECT_EQ(Shown(t.final, kHyperlinkNameWidgetID), c.nameEnabled ? "Typed" : "") << "typing in a disabled field";
        EXPECT_TRUE(Stored() == before) << "Cancel changes nothing";
    }
    Controller()->SelectRows({}, kTrue);
    EXPECT_EQ(State(kHyperlinkOptionsActionID) & kEnabledAction, 0);

    // A double click on a row opens its options; the New Hyperlink button
    // opens the new one.
    Script().Expect(DialogAnswer{"Hyperlink Options", {}, kCancelButtonWidgetID});
    ASSERT_TRUE(vistrel::DoubleClickRow(List(), 3));
    EXPECT_EQ(Shown(Script().Transcripts().back().shown, kHyperlinkNameWidgetID), "B");
    ASSERT_EQ(Select(6, 10), 0);
    Controller()->SelectRows({}, kTrue);
    Script().Expect(DialogAnswer{"New Hyperlink", {}, kCancelButtonWidgetID});
    InterfacePtr<IEventHandler> press(vistrel::FindWidgetBelow(m_palette, kNewHyperlinkButtonWidgetID),
                                      IEventHandler::kDefaultIID);
    ASSERT_TRUE(press);
    (void)press->LButtonDn(ZelEvent{});
    EXPECT_EQ(Script().Transcripts().back().title, "New Hyperlink");
    EXPECT_EQ(Shown(Script().Transcripts().back().shown, kHyperlinkNameWidgetID), "beta");
}

// OK in Hyperlink Options: one hyperlink renamed and pointed elsewhere;
// three sharing one unnamed destination keep their names, the first keeps
// the destination and the others get copies of their own; each one step.
TEST_F(ThreadbeamTest, HyperlinkOptionsChangesInOneStep)
{
    const UID home = NewURLDestination("Home", "http://home.test");
    const UID unnamed = NewURLDestination("", "http://unnamed.test");
    const UID a = Link("A", 0, 5, unnamed);
    const UID b = Link("B", 6, 10, unnamed);
    const UID c = Link("C", 11, 16, unnamed);
    const UID d = Link("D", 17, 22, home);
    ShowPalette();
    ASSERT_EQ(Shown(), (std::vector<std::string>{"D", "C", "B", "A"}));
    auto destinationOf = [&](UID link) {
        return InterfacePtr<IHyperlinkObject>(m_db, link, IHyperlinkObject::kDefaultIID)->GetDestinationUID();
    };
    auto nameOf = [&](UID link) {
        ZelString name;
        InterfacePtr<IHyperlinkObject>(m_db, link, IHyperlinkObject::kDefaultIID)->GetName(&name);
        return name.GetPlatformString();
    };

    // One hyperlink: renamed, its destination taken away ("[None]" is the
    // last item: Home, -, [None], -, [Unnamed]).
    Controller()->SelectRows({0}, kTrue);
    Image before = Stored();
    DialogAnswer answer{"Hyperlink Options", {{kHyperlinkNameWidgetID, "Dee"}}, kOKButtonWidgetID};
    answer.pick = {{kDestinationDropDownWidgetID, 2}};
    Script().Expect(answer);
    const size_t dialogs = Script().Transcripts().size();
    m_actions->PerformAction(kHyperlinkOptionsActionID);
    ASSERT_EQ(Script().Transcripts().size(), dialogs + 1);
    EXPECT_EQ(Shown(Script().Transcripts().back().final, kDestinationDropDownWidgetID), "[None]");
    EXPECT_EQ(nameOf(d), "Dee");
    EXPECT_EQ(destinationOf(d), kInvalidUID);
    ExpectOneStep("Hyperlink Options", before);

    // Three on one unnamed destination: two copies made.
    Controller()->SelectRows({1, 2, 3}, kTrue);
    before = Stored();
    const int32_t destinations = Links()->GetDestinationCount();
    Script().Expect(DialogAnswer{"Hyperlink Options", {{kHyperlinkNameWidgetID, "X"}}, kOKButtonWidgetID});
    m_actions->PerformAction(kHyperlinkOptionsActionID);
    EXPECT_EQ(Links()->GetDestinationCount(), destinations + 2);
    EXPECT_EQ((std::vector<std::string>{nameOf(a), nameOf(b), nameOf(c)}), (std::vector<std::string>{"A", "B", "C"}));
    const std::vector<UID> now{destinationOf(c), destinationOf(b), destinationOf(a)}; // in row order
    EXPECT_EQ(now[0], unnamed) << "the first edited keeps it";
    EXPECT_NE(now[1], unnamed);
    EXPECT_NE(now[2], unnamed);
    EXPECT_NE(now[1], now[2]);
    for (UID dest : {now[1], now[2]}) {
        InterfacePtr<IHyperlinkDestObject> copy(m_db, dest, IHyperlinkDestObject::kDefaultIID);
        ASSERT_TRUE(copy);
        ZelString url;
        copy->GetDescription(&url);
        EXPECT_TRUE(copy->IsUnnamed());
        EXPECT_EQ(url.GetPlatformString(), "http://unnamed.test");
    }
    ExpectOneStep("Hyperlink Options", before);
}

// An unnamed page destination shared by three hyperlinks: the first keeps
// it, the others get copies on the same page at the same zoom.
TEST_F(ThreadbeamTest, HyperlinkOptionsCopiesAnUnnamedPageDestination)
{
    InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewPageDestinationCmdBoss));
    InterfacePtr<IPageList> pages(m_doc, IPageList::kDefaultIID);
    InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_db, pages->GetNthPageUID(0)));
    InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(2);
    InterfacePtr<IRealData>(cmd, IRealData::kDefaultIID)->Set(1.5);
    cmd->SetItemList(UIDList(m_db, {Workspace()}));
    ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(cmd), 0);
    const UID unnamed = (*cmd->GetItemList())[0];
    for (int32_t i = 0; i < 3; ++i)
        (void)Link(std::string(1, char('A' + i)), i * 6, i * 6 + 5, unnamed);
    ShowPalette();
    Controller()->SelectRows({0, 1, 2}, kTrue);
    const Image before = Stored();
    Script().Expect(DialogAnswer{"Hyperlink Options", {}, kOKButtonWidgetID});
    m_actions->PerformAction(kHyperlinkOptionsActionID);
    EXPECT_EQ(Destinations(), (std::vector<std::string>(3, ": page 0 zoom 2 1.5")));
    InterfacePtr<IDocHyperlinkList> list(Links());
    std::vector<UID> pointed;
    for (int32_t i = 0; i < list->GetHyperlinkCount(); ++i) {
        UID uid;
        list->GetNthHyperlink(&uid, i);
        pointed.push_back(InterfacePtr<IHyperlinkObject>(m_db, uid, IHyperlinkObject::kDefaultIID)->GetDestinationUID());
    }
    std::sort(pointed.begin(), pointed.end());
    EXPECT_EQ(std::unique(pointed.begin(), pointed.end()), pointed.end()) << "each its own";
    ExpectOneStep("Hyperlink Options", before);
}

// The In-document list: the open documents with the hyperlinks' own
// selected, then "-" and "Browse...". Browse asks for a document and opens
// it unseen (the user's document stays in front, no undo step), listed
// after a second "-"; a cancel, a file that is no document and a missing one
// (with an alert) go back to the chosen entry; a document already open is
// chosen, not opened again. The destination list follows the chosen
// document; one of another document is refused at OK (this host keeps a
// hyperlink's destination in its own document). OK and Cancel close what
// the dialog opened.
TEST_F(ThreadbeamTest, TheInDocumentListOpensDocumentsThroughBrowse)
{
    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session->QueryApplication());
    const UID home = NewURLDestination("Home", "http://home.test");
    UIDRef other;
    ASSERT_EQ(m_files->New(&other), 0);
    (void)NewURLDestination(other, "Away", "http://away.test");
    const SysFile file(m_folder.Path() + "/Other.mrbd");
    ASSERT_EQ(m_files->SaveAs(other, &file, 0, 0), 0);
    ASSERT_EQ(m_files->Close(other, 0, kFalse, kTrue), 0);
    UIDRef second;
    ASSERT_EQ(m_files->New(&second), 0);
    (void)NewURLDestination(second, "Bee", "http://bee.test");
    std::ofstream(m_folder.Path() + "/notes.txt") << "not a document";
    InterfacePtr<IDocument> mine(m_doc, IDocument::kDefaultIID);
    app->SetFrontDocument(mine);
    ZelString name, secondName;
    mine->GetName(&name);
    InterfacePtr<IDocument>(second, IDocument::kDefaultIID)->GetName(&secondName);
    ASSERT_EQ(Select(11, 16), 0);
    const int32_t documents = app->CountDocuments();
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    const Image before = Stored();

    using vistrel::DialogStep;
    auto pick = [](WidgetID list, int32_t item) { return DialogStep{DialogStep::kPick, list, {}, item}; };
    auto locate = [&](const std::string& path, WidgetID press = kOKButtonWidgetID) {
        Script().Expect(DialogAnswer{"Locate Marrowby File", {{WidgetID(0), path}}, press});
    };
    // [mine, second, -, Browse...]; then [mine, second, -, Other.mrbd, -, Browse...].
    DialogAnswer answer{"New Hyperlink", {}, kOKButtonWidgetID};
    answer.steps = {pick(kInDocumentDropDownWidgetID, 3), pick(kInDocumentDropDownWidgetID, 3),
                    pick(kInDocumentDropDownWidgetID, 3), pick(kInDocumentDropDownWidgetID, 3),
                    pick(kInDocumentDropDownWidgetID, 1), pick(kDestinationDropDownWidgetID, 0),
                    pick(kInDocumentDropDownWidgetID, 5), pick(kInDocumentDropDownWidgetID, 4),
                    pick(kInDocumentDropDownWidgetID, 3)};
    Script().Expect(answer);
    locate("", kCancelButtonWidgetID);
    locate(m_folder.Path() + "/notes.txt");
    locate(m_folder.Path() + "/Missing.mrbd");
    locate(file.GetPath());
    locate(file.GetPath());
    const size_t alerts = Script().Alerts().size();
    m_actions->PerformAction(kNewHyperlinkActionID);
    const vistrel::DialogTranscript& t = Script().Transcripts().back();
    EXPECT_EQ(t.title, "New Hyperlink");
    EXPECT_EQ(Shown(t.shown, kInDocumentDropDownWidgetID), name.GetPlatformString());
    EXPECT_EQ(Shown(t.shown, kDestinationDropDownWidgetID), "Home");
    std::vector<std::string> typed;
    for (const auto& [widget, text] : t.typed)
        typed.push_back(text);
    EXPECT_EQ(typed, (std::vector<std::string>{name.GetPlatformString(), name.GetPlatformString(),
                                               name.GetPlatformString(), "Other.mrbd",
                                               secondName.GetPlatformString(), "Bee", "Other.mrbd",
                                               name.GetPlatformString(), "Other.mrbd"}))
        << "a separator chooses the first entry; the document open already is listed once";
    EXPECT_EQ(Shown(t.final, kDestinationDropDownWidgetID), "Away");
    EXPECT_EQ(Script().Pending(), 0u);
    ASSERT_EQ(Script().Alerts().size(), alerts + 3);
    EXPECT_EQ(Script().Alerts()[alerts], "The document could not be found or opened.");
    EXPECT_EQ(Script().Alerts()[alerts + 1], "The document could not be found or opened.");
    EXPECT_EQ(Script().Alerts()[alerts + 2], "A hyperlink's destination must lie in the hyperlink's own document.");
    EXPECT_EQ(t.pressed, kCancelButtonWidgetID);
    EXPECT_EQ(app->CountDocuments(), documents) << "the document opened for the dialog is closed";
    EXPECT_EQ(Links()->GetHyperlinkCount(), 0);
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps);
    EXPECT_TRUE(Stored() == before);

    // Back to the hyperlinks' own document: its destinations again, and OK
    // makes the hyperlink as one step; the opened document is closed.
    answer.steps = {pick(kInDocumentDropDownWidgetID, 3), pick(kInDocumentDropDownWidgetID, 0)};
    Script().Expect(answer);
    locate(file.GetPath());
    m_actions->PerformAction(kNewHyperlinkActionID);
    const vistrel::DialogTranscript& u = Script().Transcripts().back();
    EXPECT_EQ(u.pressed, kOKButtonWidgetID);
    EXPECT_EQ(Shown(u.final, kInDocumentDropDownWidgetID), name.GetPlatformString());
    EXPECT_EQ(Shown(u.final, kDestinationDropDownWidgetID), "Home");
    InterfacePtr<IDocument> front(app->QueryFrontDocument());
    EXPECT_EQ(front.get(), mine.get());
    EXPECT_EQ(app->CountDocuments(), documents);
    ASSERT_EQ(Links()->GetHyperlinkCount(), 1);
    UID made;
    Links()->GetNthHyperlink(&made, 0);
    EXPECT_EQ(InterfacePtr<IHyperlinkObject>(m_db, made, IHyperlinkObject::kDefaultIID)->GetDestinationUID(), home);
    ExpectOneStep("New Hyperlink", before);
    EXPECT_EQ(m_files->Close(second, 0, kFalse, kTrue), 0);
}

// Hyperlink Options over another document's destinations: a UID names a
// destination only in its own document, so the edited hyperlink's
// destination is not found among them (item 0 is chosen), even where that
// document has a destination of the same UID.
TEST_F(ThreadbeamTest, HyperlinkOptionsInAnotherDocumentMatchesNoDestination)
{
    const UID home = NewURLDestination("Home", "http://home.test");
    (void)Link("A", 0, 5, home);
    UIDRef other;
    ASSERT_EQ(m_files->New(&other), 0);
    (void)NewURLDestination(other, "First", "http://first.test");
    UID same = kInvalidUID;
    for (int32_t i = 0; same < home && i < int32_t(home.Get()); ++i)
        same = NewURLDestination(other, "Same", "http://same.test");
    ASSERT_EQ(same, home) << "the other document's destination of the same UID";
    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication>(session->QueryApplication())->SetFrontDocument(InterfacePtr<IDocument>(m_doc, IDocument::kDefaultIID));
    ShowPalette();
    Controller()->SelectRows({0}, kTrue);
    DialogAnswer answer{"Hyperlink Options", {}, kCancelButtonWidgetID};
    answer.steps = {{vistrel::DialogStep::kPick, kInDocumentDropDownWidgetID, {}, 1}};
    Script().Expect(answer);
    m_actions->PerformAction(kHyperlinkOptionsActionID);
    const vistrel::DialogTranscript& t = Script().Transcripts().back();
    EXPECT_EQ(Shown(t.shown, kDestinationDropDownWidgetID), "Home");
    EXPECT_EQ(Shown(t.final, kDestinationDropDownWidgetID), "First");
    EXPECT_EQ(m_files->Close(other, 0, kFalse, kTrue), 0);
}

namespace {

using vistrel::DialogStep;

DialogStep Pick(WidgetID list, int32_t item) { return DialogStep{DialogStep::kPick, list, {}, item}; }
DialogStep Click(WidgetID button) { return DialogStep{DialogStep::kClick, button}; }
DialogStep SelectRows(WidgetID list, std::vector<int32_t> rows) { return DialogStep{DialogStep::kSelectRows, list, std::move(rows)}; }
DialogStep Type(WidgetID field, std::string text) { return DialogStep{DialogStep::kType, field, {}, 0, std::move(text)}; }

// The type list's rows: the page, text-anchor and URL panels.
constexpr int32_t kPageRow = 0;
constexpr int32_t kTextRow = 1;
constexpr int32_t kURLRow = 2;

} // namespace

// New Hyperlink Destination makes one destination per OK, one undo step:
// a page proposed as "Page ^1" (made unique) on the front view's page at
// its zoom, the zoom entry's kind ("Inherit Zoom": kind 0, factor 0), or
// a URL, which is stored and never opened.
TEST_F(ThreadbeamTest, NewDestinationDialogMakesOneStepPerOK)
{
    win32::FakeOpener opener;
    NewPageSpread();
    const std::string zoom = FrontZoom();
    const struct {
        const char* what;
        std::vector<std::pair<WidgetID, std::string>> typed;
        std::vector<DialogStep> steps;
        std::string made;
    } kCases[] = {
        {"the proposed page", {}, {SelectRows(kDestinationTypeListWidgetID, {kPageRow})}, "Page 1: page 0 zoom 0 " + zoom},
        {"made unique", {}, {SelectRows(kDestinationTypeListWidgetID, {kPageRow}), Pick(kZoomDropDownWidgetID, 3)},
         "Page 1 1: page 0 zoom 2 " + zoom},
        {"inherit zoom on page 2",
         {{kPageDestinationNameWidgetID, "Back"}, {kPageFieldWidgetID, "2"}},
         {SelectRows(kDestinationTypeListWidgetID, {kPageRow}), Pick(kZoomDropDownWidgetID, 6)},
         "Back: page 1 zoom 0 0"},
        {"a URL",
         {{kURLDestinationNameWidgetID, "Docs"}, {kURLFieldWidgetID, "https://example.test/docs"}},
         {SelectRows(kDestinationTypeListWidgetID, {kURLRow})},
         "Docs: https://example.test/docs"},
    };
    EXPECT_EQ(State(kNewDestinationActionID), kEnabledAction);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const Image before = Stored();
        const size_t count = Destinations().size();
        DialogAnswer answer{"New Hyperlink Destination", c.typed, kOKButtonWidgetID};
        answer.steps = c.steps;
        Script().Expect(answer);
        m_actions->PerformAction(kNewDestinationActionID);
        ASSERT_EQ(Destinations().size(), count + 1);
        EXPECT_EQ(Destinations().back(), c.made);
        ExpectOneStep("New Hyperlink Destination", before);
    }
    EXPECT_TRUE(opener.Opened(0, std::chrono::milliseconds(0)).empty()) << "a URL destination is only stored";
}

// A wrong field keeps the dialog from making anything: the alert, the
// field put back, the document as it was; so does a text anchor without a
// text insertion point.
TEST_F(ThreadbeamTest, NewDestinationDialogRefusesWrongFields)
{
    (void)NewURLDestination("Site", "https://example.test/");
    const struct {
        const char* what;
        std::vector<std::pair<WidgetID, std::string>> typed;
        std::vector<DialogStep> steps;
        std::string alert;
    } kCases[] = {
        {"no name", {{kPageDestinationNameWidgetID, "  "}}, {SelectRows(kDestinationTypeListWidgetID, {kPageRow})},
         "Hyperlink Destination name must be provided."},
        {"a name taken", {{kPageDestinationNameWidgetID, "Site"}}, {},
         "Another hyperlink destination already exists with this name."},
        {"no insertion point", {}, {SelectRows(kDestinationTypeListWidgetID, {kTextRow})},
         "A text anchor needs a text insertion point."},
        {"no such page", {{kPageFieldWidgetID, "9"}}, {SelectRows(kDestinationTypeListWidgetID, {kPageRow})},
         "The document has no page of that name."},
        {"no URL", {{kURLFieldWidgetID, ""}}, {SelectRows(kDestinationTypeListWidgetID, {kURLRow})}, "URL must be provided"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const Image before = Stored();
        const size_t alerts = Script().Alerts().size();
        DialogAnswer answer{"New Hyperlink Destination", c.typed, kOKButtonWidgetID};
        answer.steps = c.steps;
        Script().Expect(answer);
        m_actions->PerformAction(kNewDestinationActionID);
        ASSERT_EQ(Script().Alerts().size(), alerts + 1);
        EXPECT_EQ(Script().Alerts().back(), c.alert);
        EXPECT_EQ(Script().Transcripts().back().pressed, kCancelButtonWidgetID);
        EXPECT_TRUE(Stored() == before);
    }
}

// Hyperlink Destination Options: Edit, another type and OK put a page
// destination of the same name in a URL destination's place, its three
// hyperlinks pointing to it, in one step; a rename applied by moving on, a
// deletion and then Cancel leave the document as it was.
TEST_F(ThreadbeamTest, DestinationOptionsRetypesInOneStepAndCancelPutsBack)
{
    const UID site = NewURLDestination("Site", "https://example.test/");
    for (int32_t i = 0; i < 3; ++i)
        (void)Link("to site " + std::to_string(i), i * 6, i * 6 + 5, site);
    const std::string zoom = FrontZoom();
    {
        DialogAnswer top{"New Hyperlink Destination", {{kPageDestinationNameWidgetID, "Top"}}, kOKButtonWidgetID};
        top.steps = {SelectRows(kDestinationTypeListWidgetID, {kPageRow})};
        Script().Expect(top);
        m_actions->PerformAction(kNewDestinationActionID);
    }
    ASSERT_EQ(Destinations(), (std::vector<std::string>{"Site: https://example.test/", "Top: page 0 zoom 0 " + zoom}));

    const Image before = Stored();
    DialogAnswer retype{"Hyperlink Destination Options", {}, kOKButtonWidgetID};
    retype.steps = {Click(kEditDestinationButtonWidgetID), SelectRows(kDestinationTypeListWidgetID, {kPageRow}),
                    Pick(kZoomDropDownWidgetID, 6)};
    Script().Expect(retype);
    m_actions->PerformAction(kDestinationOptionsActionID);
    EXPECT_EQ(Destinations(), (std::vector<std::string>{"Top: page 0 zoom 0 " + zoom, "Site: page 0 zoom 0 0"}));
    EXPECT_EQ(LinkDestinations(), (std::vector<std::string>{"Site", "Site", "Site"}));
    ExpectOneStep("Hyperlink Destination Options", before);

    // Browsing shows fields without letting them be typed into.
    const Image retyped = Stored();
    DialogAnswer browse{"Hyperlink Destination Options", {}, kOKButtonWidgetID};
    browse.steps = {Type(kPageDestinationNameWidgetID, "Typed")};
    Script().Expect(browse);
    m_actions->PerformAction(kDestinationOptionsActionID);
    EXPECT_EQ(Shown(Script().Transcripts().back().typed, kPageDestinationNameWidgetID), "(disabled)");
    EXPECT_TRUE(Stored() == retyped);

    DialogAnswer cancelled{"Hyperlink Destination Options", {}, kCancelButtonWidgetID};
    cancelled.steps = {Click(kEditDestinationButtonWidgetID), Type(kPageDestinationNameWidgetID, "Renamed"),
                       Pick(kDestinationDropDownWidgetID, 1), Click(kDeleteDestinationButtonWidgetID)};
    Script().Expect(cancelled);
    m_actions->PerformAction(kDestinationOptionsActionID);
    // Before Cancel "Top" had its new name and "Site" was gone.
    EXPECT_EQ(Shown(Script().Transcripts().back().final, kDestinationDropDownWidgetID), "Renamed");
    EXPECT_TRUE(Stored() == retyped);
    EXPECT_EQ(LinkDestinations(), (std::vector<std::string>{"Site", "Site", "Site"}));
}

// A text insertion point makes the text-anchor panel the first: a caret or
// a range (proposing its text as the name) takes a new anchor; in the
// options dialog a checked "Set to current text insertion point" moves the
// edited anchor there, unchecked only renames it; each one step.
TEST_F(ThreadbeamTest, TextAnchorsAreMadeAtTheInsertionPointAndMoved)
{
    auto anchorAt = [&](const std::string& name) {
        InterfacePtr<IDocHyperlinkList> links(Links());
        for (int32_t i = 0; i < links->GetDestinationCount(); ++i) {
            UID uid;
            links->GetNthDestination(&uid, i);
            ZelString n;
            InterfacePtr<IHyperlinkDestObject>(m_db, uid, IHyperlinkDestObject::kDefaultIID)->GetName(&n);
            if (n.GetPlatformString() == name)
                return InterfacePtr<IOwnedItem>(m_db, uid, IOwnedItem::kDefaultIID)->GetTextIndex();
        }
        return -2;
    };
    const struct {
        const char* what;
        int32_t start, end;
        const char* dialog;
        std::vector<DialogStep> steps;
        std::string name;
        int32_t at;
    } kCases[] = {
        {"a caret", 6, 6, "New Hyperlink Destination", {}, "Text Anchor", 6},
        {"a range names it", 11, 16, "New Hyperlink Destination", {}, "gamma", 11},
        {"moved to the caret", 23, 23, "Hyperlink Destination Options",
         {Click(kEditDestinationButtonWidgetID), Type(kTextDestinationNameWidgetID, "Moved")}, "Moved", 23},
        {"only renamed", 3, 3, "Hyperlink Destination Options",
         {Click(kEditDestinationButtonWidgetID), DialogStep{DialogStep::kCheck, kInsertionPointBoxWidgetID, {}, 0},
          Type(kTextDestinationNameWidgetID, "Renamed")},
         "Renamed", 23},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Select(c.start, c.end), 0);
        const Image before = Stored();
        DialogAnswer answer{c.dialog, {}, kOKButtonWidgetID};
        answer.steps = c.steps;
        Script().Expect(answer);
        m_actions->PerformAction(std::string(c.dialog) == "New Hyperlink Destination" ? kNewDestinationActionID
                                                                                      : kDestinationOptionsActionID);
        EXPECT_EQ(anchorAt(c.name), c.at);
        ExpectOneStep(c.dialog, before);
    }
    EXPECT_EQ(Destinations().size(), 2u);
}

// Hyperlink Destination Options with nothing to show offers "[None]" and
// edits nothing; an edited name cleared before moving on is refused (the
// alert, the stored name back, the list back on that destination).
TEST_F(ThreadbeamTest, DestinationOptionsKeepsAWrongEditShown)
{
    DialogAnswer empty{"Hyperlink Destination Options", {}, kOKButtonWidgetID};
    empty.steps = {Click(kEditDestinationButtonWidgetID), Type(kPageDestinationNameWidgetID, "X")};
    Script().Expect(empty);
    Image before = Stored();
    m_actions->PerformAction(kDestinationOptionsActionID);
    EXPECT_EQ(Shown(Script().Transcripts().back().final, kDestinationDropDownWidgetID), "[None]");
    EXPECT_EQ(Shown(Script().Transcripts().back().typed, kPageDestinationNameWidgetID), "(disabled)");
    EXPECT_TRUE(Stored() == before);

    (void)NewURLDestination("First", "https://example.test/1");
    (void)NewURLDestination("Second", "https://example.test/2");
    before = Stored();
    const size_t alerts = Script().Alerts().size();
    DialogAnswer cleared{"Hyperlink Destination Options", {}, kOKButtonWidgetID};
    cleared.steps = {Click(kEditDestinationButtonWidgetID), Type(kURLDestinationNameWidgetID, ""),
                     Pick(kDestinationDropDownWidgetID, 1)};
    Script().Expect(cleared);
    m_actions->PerformAction(kDestinationOptionsActionID);
    ASSERT_EQ(Script().Alerts().size(), alerts + 1);
    EXPECT_EQ(Script().Alerts().back(), "Hyperlink Destination name must be provided.");
    const auto& shown = Script().Transcripts().back().final;
    EXPECT_EQ(Shown(shown, kDestinationDropDownWidgetID), "First");
    EXPECT_EQ(Shown(shown, kURLDestinationNameWidgetID), "First");
    EXPECT_EQ(Destinations(), (std::vector<std::string>{"First: https://example.test/1", "Second: https://example.test/2"}));
}
