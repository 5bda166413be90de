// The Open from Workgroup Server dialog with its server browser list,
// through the workgroup menu of the loaded module against the real Kestrum
// and Apache: choosing the server, into a folder and back up by the path
// popup, sorting by size as text, the type filter, several files opened
// and checked out, and the location kept across a restart; Place from
// Workgroup on the front document's server with the place options and the
// Shift key.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"

#include "Platform/Public/IActions.h"
#include "Platform/Public/IPlace.h"
#include "Platform/Vistrel/ListWidgets.h"

#include <set>

namespace {

using namespace lumerin;
using lumtest::Host;
using vistrel::DialogStep;
namespace fs = std::filesystem;

class BrowseDialogs : public lumtest::WorkgroupFixture {
protected:
    // Two real documents (a, b), two that only show their sizes, a JPEG
    // and a folder with one document.
    static void Files(Host& host)
    {
        UIDRef doc = NewDocument(host, 1);
        const fs::path saved = lumtest::Root() / "browse-source.mrbd";
        const SysFile file(saved.string());
        ASSERT_EQ(host.HostFiles()->SaveAs(doc, &file, IDocFileHandler::kSuppressUI, 0), 0);
        ASSERT_EQ(host.HostFiles()->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
        for (const char* name : {"open/a.mrbd", "open/b.mrbd", "open/sub/d.mrbd"})
            lumtest::WriteFile(OnServer(name), lumtest::ReadFile(saved));
        lumtest::WriteFile(OnServer("open/nine.mrbd"), std::string(9 * 1024, 'n'));
        lumtest::WriteFile(OnServer("open/ten.mrbd"), std::string(10 * 1024, 't'));
        lumtest::WriteFile(OnServer("open/photo.jpg"), std::string(2 * 1024, 'j'));
    }
    // What the steps showed, in order (the widget's state after each).
    static std::vector<std::string> Typed(const vistrel::DialogTranscript& t)
    {
        std::vector<std::string> out;
        for (const auto& [id, text] : t.typed)
            out.push_back(text);
        return out;
    }
    static bool Locked(const std::string& url)
    {
        return lumtest::LockDiscovery(url).find("activelock") != std::string::npos;
    }
};

constexpr auto kSelect = DialogStep::kSelectRows;
constexpr auto kPick = DialogStep::kPick;

TEST_F(BrowseDialogs, IntoAFolderBackUpByThePathAndOpenTwoFilesCheckedOut)
{
    {
        auto host = Start("open");
        Files(*host);
        vistrel::DialogAnswer open{"", {}, kOKButtonWidgetID};
        const int32_t server = host->OnSession<IWorkgroupServerList>()->IndexOfNickname(ZelString("Server open"));
        open.steps = {
            {kPick, kServerPopupWidgetID, {}, server},   // the server
            {kSelect, kBrowserRowsWidgetID, {}},          // (shows the rows)
            {DialogStep::kDoubleClick, kBrowserRowsWidgetID, {3}},
            {kSelect, kBrowserRowsWidgetID, {}},
            {kPick, kPathPopupWidgetID, {}, 1},          // one level up
            {kSelect, kBrowserRowsWidgetID, {0, 1, 3}},  // a, b and the folder
            {DialogStep::kClick, kCheckOutButtonWidgetID},
        };
        host->Script().Expect(open);
        Choose(*host, kOpenFromWorkgroupAction);
        ASSERT_EQ(host->Script().Transcripts().size(), 1u);
        const auto& t = host->Script().Transcripts()[0];
        EXPECT_EQ(t.title, "Workgroup Server");
        const std::vector<std::string> typed = Typed(t);
        ASSERT_EQ(typed.size(), 7u);
        EXPECT_EQ(typed[1], "a.mrbd | b.mrbd | nine.mrbd | sub | ten.mrbd") << "the JPEG is no readable document";
        EXPECT_EQ(typed[3], "d.mrbd");
        EXPECT_EQ(host->Script().WaitCursors(), 1) << "into the folder under the wait cursor";
        EXPECT_EQ(typed[4], "Server open") << "the path popup at the server's root";
        EXPECT_EQ(typed[5], "*a.mrbd | *b.mrbd | nine.mrbd | *sub | ten.mrbd");
        EXPECT_EQ(t.pressed, kOKButtonWidgetID);
        EXPECT_TRUE(Locked(URL("open/a.mrbd")));
        EXPECT_TRUE(Locked(URL("open/b.mrbd")));
        EXPECT_FALSE(Locked(URL("open/nine.mrbd")));
        InterfacePtr<ISession> session(host->Raw().HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        EXPECT_EQ(app->CountDocuments(), 2) << "the two files, not the folder";
        EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
        EXPECT_EQ(host->Script().Unexpected(), 0);
        for (int32_t i = app->CountDocuments(); i-- > 0;) {
            InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
            const UIDRef ref(doc->GetDocDataBase(), doc->GetDocDataBase()->GetRootUID());
            ASSERT_EQ(host->FilesOf(ref)->Close(ref, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
        }
    }

    // After a restart the browser opens on the same server and folder;
    // by size the texts sort ("10 KB" before "9 KB"), and All Documents
    // shows the JPEG too. Only folders selected: Open goes into the first.
    auto host = Restart("open");
    InterfacePtr<IBrowseLocation> where(CreateObjectTyped<IBrowseLocation>(kBrowserListBoss));
    where->SetSortColumn(2, kFalse);
    vistrel::DialogAnswer again{"Open from Server open", {}, kOKButtonWidgetID};
    again.steps = {{kSelect, kBrowserRowsWidgetID, {}},
                   {kPick, kFilesOfTypePopupWidgetID, {}, 1},
                   {kSelect, kBrowserRowsWidgetID, {0}}};
    host->Script().Expect(again);
    Choose(*host, kOpenFromWorkgroupAction);
    ASSERT_EQ(host->Script().Transcripts().size(), 1u);
    const auto& t = host->Script().Transcripts()[0];
    const std::vector<std::string> typed = Typed(t);
    ASSERT_EQ(typed.size(), 3u);
    const std::string bySize = typed[0];
    EXPECT_EQ(bySize.rfind("sub", 0), 0u) << bySize << ": a folder's empty size sorts first";
    EXPECT_LT(bySize.find("ten.mrbd"), bySize.find("nine.mrbd")) << "\"10 KB\" before \"9 KB\"";
    EXPECT_EQ(bySize.find("photo.jpg"), std::string::npos);
    EXPECT_NE(typed[2].find("photo.jpg"), std::string::npos) << "All Documents shows the JPEG";
    EXPECT_EQ(typed[2].rfind("*sub", 0), 0u);
    EXPECT_EQ(t.pressed, kCancelButtonWidgetID) << "a folder alone never closes the dialog";
    InterfacePtr<IBrowseLocation> after(CreateObjectTyped<IBrowseLocation>(kBrowserListBoss));
    EXPECT_EQ(after->GetFolder().GetPlatformString(), URL("open/sub/")) << "it went into the folder";
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

TEST_F(BrowseDialogs, SaveAsNeedsAnExtensionAndNewFolderMakesTheCollectionAndGoesIntoIt)
{
    auto host = Start("saveas");
    UIDRef doc = NewDocument(*host, 1);
    // Servers of earlier tests are still defined: this test's by its place.
    const int32_t server = host->OnSession<IWorkgroupServerList>()->IndexOfNickname(ZelString("Server saveas"));
    vistrel::DialogAnswer saveAs{"Save As To Workgroup Server", {}, kOKButtonWidgetID};
    saveAs.steps = {{kPick, kServerPopupWidgetID, {}, server},
                    {DialogStep::kClick, kNewFolderButtonWidgetID},
                    {DialogStep::kType, kSaveAsNameWidgetID, {}, 0, "doc"}};
    host->Script().Expect(saveAs);
    host->Script().Expect({"New Folder", {{kNewFolderNameWidgetID, "made"}}, kOKButtonWidgetID});
    Choose(*host, kSaveAsToWorkgroupAction);
    EXPECT_TRUE(fs::is_directory(OnServer("saveas/made"))) << "the collection is on the server";
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{"The URL you entered requires a file name extension."});
    ASSERT_EQ(host->Script().Transcripts().size(), 2u);
    EXPECT_EQ(host->Script().Transcripts()[1].pressed, kCancelButtonWidgetID) << "no extension: the dialog stays";
    InterfacePtr<IBrowseLocation> where(CreateObjectTyped<IBrowseLocation>(kBrowserListBoss));
    EXPECT_EQ(where->GetFolder().GetPlatformString(), URL("saveas/made/")) << "the browser went into it";

    // Again in the new folder: a name the server already has is refused,
    // and a name with its extension is saved there as a managed document.
    fs::create_directories(OnServer("saveas/made/taken"));
    host->Script().Clear();
    saveAs.title = "Save As To Server saveas";
    saveAs.steps = {{DialogStep::kClick, kNewFolderButtonWidgetID},
                    {DialogStep::kType, kSaveAsNameWidgetID, {}, 0, "doc.mrbd"}};
    host->Script().Expect(saveAs);
    host->Script().Expect({"New Folder", {{kNewFolderNameWidgetID, "taken"}}, kOKButtonWidgetID});
    host->Script().ExpectAlert(1); // the success message
    Choose(*host, kSaveAsToWorkgroupAction);
    ASSERT_FALSE(host->Script().Alerts().empty());
    EXPECT_EQ(host->Script().Alerts()[0], "A folder with that name already exists.");
    EXPECT_TRUE(fs::exists(OnServer("saveas/made/doc.mrbd")));
    ASSERT_EQ(host->Script().Questions().size(), 1u);
    EXPECT_EQ(host->Script().Questions()[0].text.rfind("The file doc.mrbd has been added to Server saveas", 0), 0u)
        << host->Script().Questions()[0].text;
    EXPECT_EQ(host->Script().Unexpected(), 0);
    (void)doc;
}

// Place shows what can be placed (the JPEG with the placeable icon) on the
// front document's server, whose popup cannot change; Shift at Open sets
// Show Import Options although its box is off, the options become the
// host's place preferences and the downloaded file is in the place cursor.
TEST_F(BrowseDialogs, PlaceShowsPlaceableFilesAndShiftShowsTheImportOptions)
{
    auto host = Start("place");
    (void)AddAndOpen(*host, URL("place/layout.mrbd"));
    Choose(*host, kCheckOutAction); // links are added to a checked-out document
    lumtest::WriteFile(OnServer("place/photo.jpg"), std::string(2 * 1024, 'j'));
    lumtest::WriteFile(OnServer("place/notes.zzq"), "not placeable");
    fs::create_directories(OnServer("place/art"));
    host->Script().Clear();
    vistrel::DialogAnswer place{"Place From Server place", {}, kOKButtonWidgetID};
    place.check = {{kShowImportOptionsWidgetID, ITriStateControlData::kUnselected},
                   {kRetainFormatWidgetID, ITriStateControlData::kUnselected}};
    place.steps = {{kSelect, kBrowserRowsWidgetID, {}},
                   {kPick, kFilesOfTypePopupWidgetID, {}, 1},
                   {kSelect, kBrowserRowsWidgetID, {}},
                   {kPick, kFilesOfTypePopupWidgetID, {}, 0},
                   {kSelect, kBrowserRowsWidgetID, {1}}};
    place.holdShift = true;
    host->Script().Expect(place);
    Choose(*host, kPlaceFromWorkgroupAction);
    ASSERT_EQ(host->Script().Transcripts().size(), 1u);
    const auto& t = host->Script().Transcripts()[0];
    const std::vector<std::string> typed = Typed(t);
    ASSERT_EQ(typed.size(), 5u);
    EXPECT_EQ(typed[0], "art | photo.jpg") << "placeable files and folders only";
    EXPECT_EQ(typed[2], "art | layout.mrbd | notes.zzq | photo.jpg");
    EXPECT_EQ(typed[4], "art | *photo.jpg");
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    std::vector<std::string> icons;
    for (const auto& [id, text] : t.final)
        if (id == kRowIconWidgetID)
            icons.push_back(text);
    EXPECT_EQ(icons, (std::vector<std::string>{"icon 3002", "icon 3009"}));
    for (const auto& [id, text] : t.shown) {
        if (id == kServerPopupWidgetID) {
            EXPECT_EQ(text, "Server place");
        }
    }
    EXPECT_EQ(t.pressed, kOKButtonWidgetID);
    EXPECT_EQ(host->Script().Unexpected(), 0);

    Utils<IPlaceUtils> placing;
    SysFile loaded;
    int32_t choice = 0;
    ASSERT_TRUE(placing->GetLoadedFile(&loaded, &choice));
    EXPECT_EQ(loaded.GetPath(), Replica(*host, URL("place/photo.jpg")));
    EXPECT_TRUE(fs::exists(loaded.GetPath())) << "downloaded";
    EXPECT_EQ(choice, IPlaceUtils::kPlaceShowingImportOptions) << "Shift was down";
    const PlaceFileOptions prefs = host->Workspace<IPlaceOptionsData>()->Get();
    EXPECT_TRUE(prefs.showImportOptions);
    EXPECT_FALSE(prefs.retainFormat);
    EXPECT_TRUE(prefs.convertQuotes);
}

// The dialog manager makes many widgets of one view resource at once, each
// whole and its own; a resource it cannot find gives none.
TEST_F(BrowseDialogs, RowWidgetsAreMadeTogetherEachWithItsOwnCells)
{
    auto host = Start("");
    InterfacePtr<ISession> session(host->Raw().HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session->QueryApplication());
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    std::vector<IControlView*> made;
    ASSERT_EQ(dialogs->CreateWidgetsFromView(RsrcSpec{0, kLumerinPlugInID, 501, kBrowserRowView}, 3, made), 3);
    ASSERT_EQ(made.size(), 3u);
    std::vector<InterfacePtr<IControlView>> rows(made.begin(), made.end());
    std::set<IControlView*> cells;
    for (const auto& row : rows) {
        for (WidgetID id : {kRowNameWidgetID, kRowOwnerWidgetID, kRowSizeWidgetID, kRowDateWidgetID, kRowIconWidgetID}) {
            InterfacePtr<IPanelControlData> panel(row, IPanelControlData::kDefaultIID);
            IControlView* cell = panel ? panel->FindWidget(id) : nullptr;
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->GetParentWidget(), row.get());
            cells.insert(cell);
        }
    }
    EXPECT_EQ(cells.size(), 15u) << "no cell is shared";
    InterfacePtr<ITextControlData> first(InterfacePtr<IPanelControlData>(rows[0], IPanelControlData::kDefaultIID)
                                             ->FindWidget(kRowNameWidgetID),
                                         ITextControlData::kDefaultIID);
    first->SetString(ZelString("changed"));
    InterfacePtr<ITextControlData> second(InterfacePtr<IPanelControlData>(rows[1], IPanelControlData::kDefaultIID)
                                              ->FindWidget(kRowNameWidgetID),
                                          ITextControlData::kDefaultIID);
    EXPECT_NE(second->GetString().GetPlatformString(), "changed");
    std::vector<IControlView*> none;
    EXPECT_EQ(dialogs->CreateWidgetsFromView(RsrcSpec{0, kLumerinPlugInID, 501, 0x7fff}, 2, none), 0);
    EXPECT_EQ(dialogs->CreateWidgetsFromView(RsrcSpec{0, kLumerinPlugInID, 501, kBrowserRowView}, 0, none), 0);
    EXPECT_TRUE(none.empty());
}

// The browser list keeps its row widgets from folder to folder: a folder
// with fewer members, one with more, and the same folder again after the
// server changed each show exactly their own members, in order, with
// nothing selected; a row selected before is not selected in its new place.
TEST_F(BrowseDialogs, RowsShownBeforeShowOnlyTheNewMembersWithNothingSelected)
{
    auto host = Start("rows");
    for (const char* name : {"rows/a.txt", "rows/b.txt", "rows/c.txt", "rows/small/x.txt"})
        lumtest::WriteFile(OnServer(name), "text");
    InterfacePtr<ISession> session(host->Raw().HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session->QueryApplication());
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    InterfacePtr<IControlView> widget(
        dialogs->CreateWidgetFromView(RsrcSpec{0, kLumerinPlugInID, 501, kBrowserListView}));
    InterfacePtr<IBrowseLocation> where(widget, IBrowseLocation::kDefaultIID);
    InterfacePtr<IServerBrowserList> browser(widget, IServerBrowserList::kDefaultIID);
    ASSERT_TRUE(where && browser);
    where->SetFilter(1, kFalse); // All Documents: the text files too
    IControlView* box = vistrel::FindRelatedWidget(widget, kBrowserRowsWidgetID);
    InterfacePtr<vistrel::IListBoxController> list(box, vistrel::IListBoxController::kDefaultIID);
    ASSERT_TRUE(list);
    // The rows' names, a selected one marked with "*".
    auto shown = [&] {
        std::string text;
        InterfacePtr<IPanelControlData> rows(box, IPanelControlData::kDefaultIID);
        for (int32_t i = 0; rows && i < rows->Length(); ++i) {
            InterfacePtr<IPanelControlData> cells(rows->GetWidget(i), IPanelControlData::kDefaultIID);
            InterfacePtr<ITextControlData> name(cells ? cells->FindWidget(kRowNameWidgetID) : nullptr,
                                                ITextControlData::kDefaultIID);
            text += std::string(text.empty() ? "" : " | ") + (rows->GetWidget(i)->IsHilited() ? "*" : "") +
                    (name ? name->GetString().GetPlatformString() : "?");
        }
        return text;
    };
    where->GoTo(ZelString(URL("rows/")), ZelString("Server rows"), 0, kFalse);
    browser->Populate();
    EXPECT_EQ(shown(), "a.txt | b.txt | c.txt | small");
    list->SelectRows({1, 3}, kFalse);
    EXPECT_EQ(shown(), "a.txt | *b.txt | c.txt | *small");
    where->SetFolder(ZelString(URL("rows/small/")), 1, 0, kFalse, kFalse);
    browser->Populate();
    EXPECT_EQ(shown(), "x.txt") << "fewer members: the rest of the rows go";
    list->SelectRows({0}, kFalse);
    where->GoUp(1, 0, kFalse);
    browser->Populate();
    EXPECT_EQ(shown(), "a.txt | b.txt | c.txt | small") << "more members: rows are made for them";
    list->SelectRows({0, 2}, kFalse);
    fs::remove(OnServer("rows/a.txt"));
    lumtest::WriteFile(OnServer("rows/aa.txt"), "text");
    lumtest::WriteFile(OnServer("rows/d.txt"), "text");
    browser->Refresh();
    EXPECT_EQ(shown(), "aa.txt | b.txt | c.txt | d.txt | small");
    EXPECT_EQ(browser->SelectedCount(), 0);
    EXPECT_EQ(browser->URLAt(3).GetPlatformString(), URL("rows/d.txt"));
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
}

} // namespace
