// The book panels loaded into a host: a book's palette made by the host's
// view request, its rows following the book's entries (names, icons, the
// current entry selected, rows kept across a change), a one-document book
// given its style source after the fill, and a palette closing its book.
#include "Plug-ins/Layout/Binderon/BinderonData.h"
#include "Plug-ins/Layout/Binderon/BinderonIDs.h"
#include "Plug-ins/Layout/Binderon/BinderonNames.h"
#include "Plug-ins/Layout/Binderon/BookOperations.h"
#include "Plug-ins/Layout/Binderon/testing/BookDocuments.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Structure/testing/BookOutputRecorder.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IBookOutput.h"
#include "Platform/Public/IBookSync.h"
#include "Platform/Public/IBooks.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace binderon;
using vistrel::IIconSuiteData;
using vistrel::IListBoxController;

class BookPanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", Path("workspace.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.RegisterHostPart(host::RegisterBookOutputRecorder), "");
        const host::LoadResult r = m_host.LoadPlugIn(BINDERON_MODULE);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        m_shelf = InterfacePtr<IBookShelf>(static_cast<IBookShelf*>(QueryInterfaceOrNil(m_host.HostObject(), IBookShelf::kDefaultIID)));
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        m_panels = InterfacePtr<IBinderonList>(static_cast<IBinderonList*>(QueryInterfaceOrNil(app, IBinderonList::kDefaultIID)));
        ASSERT_TRUE(m_shelf);
        ASSERT_TRUE(m_panels);
    }
    void TearDown() override
    {
        m_palette = {};
        m_panels = {};
        m_shelf = {};
        m_files = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    std::string Path(const std::string& name) const { return (std::filesystem::path(m_folder.Path()) / name).string(); }
    SysFile Document(const std::string& name, int32_t pages)
    {
        const SysFile file = binderon::testing::SaveDocument(m_files, Path(name), pages);
        EXPECT_FALSE(file.GetPath().empty()) << name;
        return file;
    }
    // A new book shown as the host shows a created or opened one.
    IBookModel* NewBook(const std::string& name)
    {
        const SysFile file(Path(name));
        EXPECT_EQ(CreateBookFile(file), 0);
        InterfacePtr<ICommand> view(Utils<ICmdUtils>()->CreateCommand(kBookViewRequestCmdBoss));
        InterfacePtr<ISysFileData>(view, ISysFileData::kDefaultIID)->Set(file);
        EXPECT_EQ(Utils<ICmdUtils>()->ProcessCommand(view), 0);
        const WidgetID widget = m_panels->GetWidgetIDOfAction(m_panels->GetActionOfPath(ZelString(file.GetPath())));
        m_palette = InterfacePtr<IControlView>(Utils<IPaletteUtils>()->QueryPalette(widget));
        EXPECT_TRUE(m_palette);
        return m_shelf->LookupBook(file);
    }
    IControlView* List() { return vistrel::FindWidgetBelow(m_palette, kBookContentListWidgetID); }
    InterfacePtr<IPanelControlData> Rows() { return InterfacePtr<IPanelControlData>(List(), IPanelControlData::kDefaultIID); }
    // Each row as "name range style-source-icon status-icon".
    std::vector<std::string> Shown()
    {
        std::vector<std::string> shown;
        InterfacePtr<IPanelControlData> rows(Rows());
        for (int32_t i = 0; rows && i < rows->Length(); ++i) {
            IControlView* row = rows->GetWidget(i);
            auto icon = [&](WidgetID id) {
                InterfacePtr<IIconSuiteData> data(vistrel::FindWidgetBelow(row, id), IIconSuiteData::kDefaultIID);
                return std::to_string(data ? data->GetIconID() : 0);
            };
            auto text = [&](WidgetID id) {
                InterfacePtr<ITextControlData> data(vistrel::FindWidgetBelow(row, id), ITextControlData::kDefaultIID);
                return data ? data->GetString().GetPlatformString() : std::string("?");
            };
            shown.push_back(text(kDocumentNameWidgetID) + " " + text(kPageRangeWidgetID) + " " + icon(kStyleSourceIconWidgetID) +
                            " " + icon(kDocumentStatusIconWidgetID));
        }
        return shown;
    }
    int32_t SelectedRow()
    {
        InterfacePtr<IListBoxController> c(List(), IListBoxController::kDefaultIID);
        return c ? c->GetSelected() : -2;
    }
    bool Enabled(WidgetID id)
    {
        IControlView* b = vistrel::FindWidgetBelow(m_palette, id);
        return b && b->IsEnabled();
    }
    IControlView* Cell(int32_t row, WidgetID id) { return vistrel::FindWidgetBelow(Rows()->GetWidget(row), id); }
    std::vector<int32_t> SelectedRows()
    {
        std::vector<int32_t> rows;
        InterfacePtr<IListBoxController>(List(), IListBoxController::kDefaultIID)->GetSelectedRows(rows);
        return rows;
    }
    InterfacePtr<IActionManager> Actions()
    {
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        return InterfacePtr<IActionManager>(app, IActionManager::kDefaultIID);
    }
    UID Current(IBookModel* book) { return InterfacePtr<IBookDocList>(book->GetBookRef(), IBookDocList::kDefaultIID)->GetCurrentDoc(); }
    UID Nth(IBookModel* book, int32_t n) { return InterfacePtr<IBookDocList>(book->GetBookRef(), IBookDocList::kDefaultIID)->GetNthDoc(n); }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    InterfacePtr<IBookShelf> m_shelf;
    InterfacePtr<IBinderonList> m_panels;
    InterfacePtr<IControlView> m_palette;
};

// Rows follow the book: names without the document extension, the
// repaginated ranges, the last inserted row selected; a removal keeps the
// other rows' widgets; a missing document shows its icon.
TEST_F(BookPanelsTest, RowsFollowTheBooksEntriesAndKeepTheirWidgets)
{
    IBookModel* book = NewBook("Book.mrbb");
    ASSERT_TRUE(book);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(Enabled(kPrintBookButtonWidgetID)); // an empty book prints nothing
    const SysFile a = Document("a.b.mrbd", 2), b = Document("Two.MRBD", 3), c = Document("three.txt", 1);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {a, b, c}, -1), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a.b 1-2 1510 1510", "Two 3-5 1510 1510", "three.txt 6 1510 1510"}));
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_TRUE(Enabled(kPrintBookButtonWidgetID));
    EXPECT_TRUE(Enabled(kRemoveDocumentButtonWidgetID));

    IControlView* first = Rows()->GetWidget(0);
    IControlView* last = Rows()->GetWidget(2);
    ASSERT_EQ(RemoveDocuments(m_shelf, book->GetBookFile(), {Nth(book, 1)}, 1), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a.b 1-2 1510 1510", "three.txt 3 1510 1510"}));
    EXPECT_EQ(Rows()->GetWidget(0), first);
    EXPECT_EQ(Rows()->GetWidget(1), last);

    // Undo puts the entry back with a row of its own; the others stay.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Shown().size(), 3u);
    EXPECT_EQ(Rows()->GetWidget(0), first);
    EXPECT_EQ(Rows()->GetWidget(2), last);

    // Opening a document shows it open; saving it with another page range
    // marks it changed; closing it shows it closed.
    UIDRef opened;
    ASSERT_EQ(m_files->Open(a, &opened), 0);
    EXPECT_EQ(Shown()[0], "a.b 1-2 1510 1516");
    opened.GetDataBase()->BeginTransaction("More pages");
    host::NewSpread(opened.GetDataBase(), {0, 0, 300, 400}, 1);
    opened.GetDataBase()->EndTransaction();
    ASSERT_EQ(m_files->Save(opened, 0), 0);
    m_files->Close(opened, 0, kFalse, kTrue);
    EXPECT_EQ(Shown()[0], "a.b 1-2 1510 1514");

    std::filesystem::remove(c.GetPath());
    ASSERT_EQ(Repaginate(book, 0, kTrue), 0);
    EXPECT_EQ(Shown().back().substr(Shown().back().rfind(' ') + 1), "1513");
}

// Filling never sets the style source itself: a one-document book gets
// it through a scheduled command, and its row then shows the mark.
TEST_F(BookPanelsTest, AOneDocumentBooksRowBecomesTheStyleSourceAfterTheFill)
{
    IBookModel* book = NewBook("Single.mrbb");
    ASSERT_TRUE(book);
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {Document("only.mrbd", 1)}, -1), 0);
    ASSERT_EQ(Utils<ICmdUtils>()->ProcessScheduledCommands(), 0);
    EXPECT_EQ(book->GetStyleSourceUID(), Nth(book, 0));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"only 1 1511 1510"}));
    EXPECT_FALSE(Enabled(kSynchronizeButtonWidgetID));
    // The style source came by a command of its own after the insertion.
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 2);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(book->GetStyleSourceUID(), kInvalidUID);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"only 1 1510 1510"}));
}

// A palette closing closes its book; a close the user cancels keeps both,
// and a closed book's palette goes.
TEST_F(BookPanelsTest, ClosingAPaletteClosesItsBookUnlessCancelled)
{
    IBookModel* book = NewBook("Closing.mrbb");
    ASSERT_TRUE(book);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {Document("one.mrbd", 1)}, -1), 0);
    const SysFile file = book->GetBookFile();
    const WidgetID widget = m_palette->GetWidgetID();
    EXPECT_EQ(widget.Get(), 0x10165u);

    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    script->ExpectAlert(3); // Cancel
    EXPECT_FALSE(m_panels->PaletteClosing(m_palette));
    EXPECT_TRUE(m_shelf->LookupBook(file));

    script->ExpectAlert(2); // Don't Save
    EXPECT_TRUE(m_panels->PaletteClosing(m_palette));
    EXPECT_FALSE(m_shelf->LookupBook(file));
    m_palette = {};
    EXPECT_FALSE(InterfacePtr<IControlView>(Utils<IPaletteUtils>()->QueryPalette(widget)));
    EXPECT_EQ(m_panels->GetPanelCount(), 0);
}

// Clicks in a row's cells: the name, icon or page range make the entry the
// current one and select the row (Shift adds it); the style-source mark
// makes the style source in one step without touching the selection, and
// clicking the style source again changes nothing.
TEST_F(BookPanelsTest, ClicksInCellsChooseTheCurrentEntryAndTheStyleSource)
{
    IBookModel* book = NewBook("Clicks.mrbb");
    ASSERT_TRUE(book);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {Document("a.mrbd", 1), Document("b.mrbd", 2), Document("c.mrbd", 1)}, -1), 0);
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    struct Case {
        int32_t row;
        WidgetID cell;
        bool shift;
        std::vector<int32_t> selected;
    };
    for (const Case& c : {Case{0, kDocumentNameWidgetID, false, {0}}, Case{2, kPageRangeWidgetID, true, {0, 2}},
                          Case{1, kDocumentIconWidgetID, true, {0, 1, 2}}, Case{1, kDocumentNameWidgetID, false, {0, 1, 2}},
                          Case{2, kDocumentIconWidgetID, false, {0, 1, 2}}}) {
        script->HoldShift(c.shift);
        EXPECT_TRUE(vistrel::PressAt(Cell(c.row, c.cell), {1, 1})) << c.row;
        script->HoldShift(false);
        EXPECT_EQ(Current(book), Nth(book, c.row)) << c.row;
        EXPECT_EQ(SelectedRows(), c.selected) << c.row;
    }
    InterfacePtr<IListBoxController>(List(), IListBoxController::kDefaultIID)->Select(0);

    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    EXPECT_TRUE(vistrel::ClickWidget(Cell(2, kStyleSourceIconWidgetID)));
    EXPECT_EQ(book->GetStyleSourceUID(), Nth(book, 2));
    EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{0}));
    EXPECT_EQ(Shown()[2], "c 4 1511 1510");
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1);
    EXPECT_TRUE(vistrel::ClickWidget(Cell(2, kStyleSourceIconWidgetID)));
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(book->GetStyleSourceUID(), kInvalidUID);
    EXPECT_EQ(Shown()[2], "c 4 1510 1510");
}

// A double-click on a selected row's name opens every selected row's
// document, the rows showing them open.
TEST_F(BookPanelsTest, ADoubleClickOpensTheSelectedDocuments)
{
    IBookModel* book = NewBook("Open.mrbb");
    ASSERT_TRUE(book);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {Document("a.mrbd", 1), Document("b.mrbd", 1), Document("c.mrbd", 1)}, -1), 0);
    InterfacePtr<IListBoxController>(List(), IListBoxController::kDefaultIID)->SelectRows({0, 2}, kTrue);
    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session->QueryApplication());
    const int32_t before = app->CountDocuments();
    EXPECT_TRUE(vistrel::DoubleClickAt(Cell(2, kDocumentNameWidgetID), {1, 1}));
    EXPECT_EQ(app->CountDocuments(), before + 2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a 1 1510 1516", "b 2 1510 1510", "c 3 1510 1516"}));
    while (app->CountDocuments() > before) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(app->CountDocuments() - 1));
        IDataBase* db = doc->GetDocDataBase();
        doc = {};
        m_files->Close(UIDRef(db, db->GetRootUID()), 0, kFalse, kTrue);
    }
}

// Remove Documents takes the selected rows away and repaginates from the
// lowest, one step; Save saves the modified book; a disabled button or a
// book no longer open takes nothing.
TEST_F(BookPanelsTest, TheStripsButtonsRemoveAndSave)
{
    IBookModel* book = NewBook("Buttons.mrbb");
    ASSERT_TRUE(book);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(),
                              {Document("a.mrbd", 1), Document("b.mrbd", 2), Document("c.mrbd", 1), Document("d.mrbd", 3)}, -1),
              0);
    InterfacePtr<IListBoxController> list(List(), IListBoxController::kDefaultIID);
    list->SelectRows({1, 3}, kTrue);
    IControlView* remove = vistrel::FindWidgetBelow(m_palette, kRemoveDocumentButtonWidgetID);
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    EXPECT_TRUE(vistrel::ClickWidget(remove));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a 1 1510 1510", "c 2 1510 1510"}));
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Shown().size(), 4u);

    list->SelectRows({}, kTrue);
    EXPECT_FALSE(Enabled(kRemoveDocumentButtonWidgetID));
    EXPECT_FALSE(vistrel::ClickWidget(remove));
    EXPECT_EQ(Shown().size(), 4u);

    IDataBase* db = book->GetBookRef().GetDataBase();
    ASSERT_TRUE(db->IsModified());
    ASSERT_TRUE(Enabled(kSaveBookButtonWidgetID));
    EXPECT_TRUE(vistrel::ClickWidget(vistrel::FindWidgetBelow(m_palette, kSaveBookButtonWidgetID)));
    EXPECT_FALSE(db->IsModified());

    // Closed: the panel it leaves behind saves nothing.
    const SysFile file = book->GetBookFile();
    InterfacePtr<IControlView> panel(m_palette);
    vistrel::TheDialogScript(m_host)->ExpectAlert(2);
    ASSERT_TRUE(m_panels->PaletteClosing(m_palette));
    ASSERT_FALSE(m_shelf->LookupBook(file));
    EXPECT_TRUE(vistrel::ClickWidget(vistrel::FindWidgetBelow(panel, kSaveBookButtonWidgetID)));
    EXPECT_FALSE(m_shelf->LookupBook(file));
}

// Add Documents asks for documents and puts them after the highest
// selected row, one step; a chosen file that cannot be read is named in an
// alert and the dialog stays open for another choice; a cancel adds nothing.
TEST_F(BookPanelsTest, AddDocumentsAsksAndKeepsTheDialogOpenForAnUnreadableFile)
{
    IBookModel* book = NewBook("Add.mrbb");
    ASSERT_TRUE(book);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {Document("a.mrbd", 1), Document("b.mrbd", 1)}, -1), 0);
    const std::string c = Document("c.mrbd", 2).GetPath(), d = Document("d.mrbd", 1).GetPath();
    InterfacePtr<IListBoxController>(List(), IListBoxController::kDefaultIID)->SelectRows({0}, kTrue);
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    script->Expect({"Add Documents", {{WidgetID(0), c + "\n" + Path("gone.mrbd")}}});
    script->Expect({"Add Documents", {{WidgetID(0), c + "\n" + d + "\n"}}});
    IControlView* add = vistrel::FindWidgetBelow(m_palette, kAddDocumentButtonWidgetID);
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    EXPECT_TRUE(vistrel::ClickWidget(add));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a 1 1510 1510", "c 2-3 1510 1510", "d 4 1510 1510", "b 5 1510 1510"}));
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1);
    EXPECT_EQ(script->Alerts(), (std::vector<std::string>{"gone.mrbd can't be added because it is in use or you don't have permission!"}));
    ASSERT_EQ(script->Transcripts().size(), 2u);
    EXPECT_EQ(script->Transcripts()[0].shown.back().second, "PubFileFamily (mrbd)\nAll Formats (*)\n");
    EXPECT_EQ(script->Pending(), 0u);

    script->Expect({"Add Documents", {{WidgetID(0), d}}, kCancelButtonWidgetID});
    EXPECT_TRUE(vistrel::ClickWidget(add));
    EXPECT_EQ(Shown().size(), 4u);
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1].substr(0, 4), "b 2 ") << "its file was renumbered meanwhile, so it shows changed";
}

// A double-click on a missing document offers to replace it: "Yes" asks for
// one document, which takes the entry's place, one step, paginated from
// there; "No" or a cancelled dialog changes nothing.
TEST_F(BookPanelsTest, AMissingDocumentIsReplacedThroughTheDialog)
{
    IBookModel* book = NewBook("Replace.mrbb");
    ASSERT_TRUE(book);
    const SysFile gone = Document("gone.mrbd", 1);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {Document("a.mrbd", 1), gone}, -1), 0);
    const std::string fresh = Document("fresh.mrbd", 2).GetPath();
    ASSERT_TRUE(std::filesystem::remove(gone.GetPath()));
    InterfacePtr<IListBoxController>(List(), IListBoxController::kDefaultIID)->SelectRows({1}, kTrue);
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();

    script->ExpectAlert(2); // No
    EXPECT_TRUE(vistrel::DoubleClickAt(Cell(1, kDocumentNameWidgetID), {1, 1}));
    script->ExpectAlert(1); // Yes, then cancel the dialog
    script->Expect({"Replace Document", {}, kCancelButtonWidgetID});
    EXPECT_TRUE(vistrel::DoubleClickAt(Cell(1, kDocumentNameWidgetID), {1, 1}));
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps);
    EXPECT_EQ(Shown()[1].substr(0, 5), "gone ");

    script->ExpectAlert(1);
    script->Expect({"Replace Document", {{WidgetID(0), fresh + "\n" + Path("other.mrbd")}}});
    EXPECT_TRUE(vistrel::DoubleClickAt(Cell(1, kDocumentNameWidgetID), {1, 1}));
    EXPECT_EQ(script->Pending(), 0u);
    ASSERT_EQ(script->Questions().size(), 3u);
    EXPECT_EQ(script->Questions()[0].text, gone.GetPath() + " is missing. Do you want to replace it with a new document?");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a 1 1510 1510", "fresh 2-3 1510 1510"}));
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Shown()[1].substr(0, 5), "gone ");
}

// Synchronize and Print take the selected documents, or the whole book
// with none or all selected; Alt turns printing into export; a selection
// of only the style source synchronises nothing and disables the button.
TEST_F(BookPanelsTest, SynchronizeAndPrintTakeTheChosenDocuments)
{
    IBookModel* book = NewBook("Out.mrbb");
    ASSERT_TRUE(book);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {Document("a.mrbd", 1), Document("b.mrbd", 1), Document("c.mrbd", 1)}, -1), 0);
    ASSERT_TRUE(vistrel::ClickWidget(Cell(0, kStyleSourceIconWidgetID)));
    InterfacePtr<IBookOutputRecord> record(static_cast<IBookOutputRecord*>(QueryInterfaceOrNil(m_host.HostObject(), IBookOutputRecord::kDefaultIID)));
    ASSERT_TRUE(record);
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    InterfacePtr<IListBoxController> list(List(), IListBoxController::kDefaultIID);
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    struct Case {
        std::vector<int32_t> selected;
        WidgetID button;
        bool alt;
        std::string recorded; // empty: nothing
        bool syncEnabled;
    };
    const Case cases[] = {
        {{}, kPrintBookButtonWidgetID, false, "print Out.mrbb: all", true},
        {{0, 2}, kPrintBookButtonWidgetID, false, "print Out.mrbb: a.mrbd, c.mrbd", true},
        {{0, 2}, kPrintBookButtonWidgetID, true, "export Out.mrbb: a.mrbd, c.mrbd", true},
        {{0, 1, 2}, kSynchronizeButtonWidgetID, false, "synchronize Out.mrbb: all", true},
        {{0}, kSynchronizeButtonWidgetID, false, "", false},
        {{1}, kSynchronizeButtonWidgetID, false, "synchronize Out.mrbb: b.mrbd", true},
        {{1}, kSynchronizeButtonWidgetID, true, "", true}, // the options dialog, cancelled
    };
    script->Expect({"Synchronize Options", {}, kCancelButtonWidgetID});
    for (const Case& c : cases) {
        record->Clear();
        list->SelectRows(c.selected, kTrue);
        script->HoldAlt(c.alt);
        EXPECT_TRUE(vistrel::PressAt(vistrel::FindWidgetBelow(m_palette, c.button), {1, 1}));
        script->HoldAlt(false);
        EXPECT_EQ(record->GetLines(), c.recorded.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.recorded})
            << c.recorded;
        EXPECT_EQ(Enabled(kSynchronizeButtonWidgetID), c.syncEnabled) << c.recorded;
    }
    EXPECT_EQ(script->Pending(), 0u) << "Alt on Synchronize opens its options";
    // Nothing of it is an undo step.
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps);
}

// The fly-out menu of the panel in use: what is enabled and how the
// output items are named, by the documents and the selection.
TEST_F(BookPanelsTest, TheBookMenuEnablesAndNamesItsItemsByTheSelection)
{
    IBookModel* book = NewBook("Menu.mrbb");
    ASSERT_TRUE(book);
    InterfacePtr<IActionManager> actions(Actions());
    ASSERT_TRUE(actions);
    auto menu = [&] {
        std::vector<ShownMenuItem> items;
        actions->ShowMenu("BinderonPopup", &items);
        std::string shown;
        for (const ShownMenuItem& item : items)
            if (item.name != "-")
                shown += (item.state & kEnabledAction ? "+" : ".") + item.name + "\n";
        return shown;
    };
    const std::string empty = "+Add &Document...\n.Rep&lace Document...\n.Remo&ve Document\n.&Save Book\n+Save Book &As...\n"
                              "+&Close Book\n.Prefl&ight Book...\n.Packa&ge Book...\n.&Export Book to PDF...\n.&Print Book...\n"
                              ".Document In&formation...\n.S&ynchronize Book\n.Synchronize &Options...\n.&Repaginate\n"
                              "+&Book Page Numbering Options...\n.Document Page &Numbering Options...\n+Small Palette Rows\n";
    EXPECT_EQ(menu(), empty);

    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {Document("a.mrbd", 1), Document("b.mrbd", 1), Document("c.mrbd", 1)}, -1), 0);
    ASSERT_TRUE(vistrel::ClickWidget(Cell(0, kStyleSourceIconWidgetID)));
    InterfacePtr<IListBoxController> list(List(), IListBoxController::kDefaultIID);
    struct Case {
        std::vector<int32_t> selected;
        std::string shown;
    };
    const Case cases[] = {
        // Only the style source: no synchronising; one document chosen.
        {{0}, "+Add &Document...\n+Rep&lace Document...\n+Remo&ve Document\n+&Save Book\n+Save Book &As...\n+&Close Book\n"
              "+Prefl&ight Selected Documents...\n+Packa&ge Selected Documents...\n+&Export Selected Documents to PDF...\n"
              "+&Print Selected Documents...\n+Document In&formation...\n.S&ynchronize Selected Documents\n"
              "+Synchronize &Options...\n+&Repaginate\n+&Book Page Numbering Options...\n"
              "+Document Page &Numbering Options...\n+Small Palette Rows\n"},
        // Two rows: no replacing or numbering options of one document.
        {{1, 2}, "+Add &Document...\n.Rep&lace Document...\n+Remo&ve Document\n+&Save Book\n+Save Book &As...\n+&Close Book\n"
                 "+Prefl&ight Selected Documents...\n+Packa&ge Selected Documents...\n+&Export Selected Documents to PDF...\n"
                 "+&Print Selected Documents...\n+Document In&formation...\n+S&ynchronize Selected Documents\n"
                 "+Synchronize &Options...\n+&Repaginate\n+&Book Page Numbering Options...\n"
                 ".Document Page &Numbering Options...\n+Small Palette Rows\n"},
        // Every row is the book, as none is.
        {{0, 1, 2}, "+Add &Document...\n.Rep&lace Document...\n+Remo&ve Document\n+&Save Book\n+Save Book &As...\n+&Close Book\n"
                    "+Prefl&ight Book...\n+Packa&ge Book...\n+&Export Book to PDF...\n+&Print Book...\n"
                    "+Document In&formation...\n+S&ynchronize Book\n+Synchronize &Options...\n+&Repaginate\n"
                    "+&Book Page Numbering Options...\n.Document Page &Numbering Options...\n+Small Palette Rows\n"},
    };
    for (const Case& c : cases) {
        list->SelectRows(c.selected, kTrue);
        EXPECT_EQ(menu(), c.shown) << c.selected.size();
    }
    // Save Book follows the book's unsaved changes.
    ASSERT_TRUE(actions->PerformAction(ActionID(kSaveBookAction)));
    EXPECT_FALSE(actions->UpdateActionState(ActionID(kSaveBookAction), nullptr) & kEnabledAction);
    ASSERT_TRUE(actions->PerformAction(ActionID(kRemoveDocumentAction)));
    EXPECT_EQ(Shown().size(), 0u);
    EXPECT_TRUE(actions->UpdateActionState(ActionID(kSaveBookAction), nullptr) & kEnabledAction);
}

// The menu's Save Book As saves the book under the chosen name, its panel
// following it; Close Book closes it, and a close the user cancels keeps
// the book and its panel (and leaves no failure behind for the next).
TEST_F(BookPanelsTest, TheBookMenuSavesAsAndClosesTheBook)
{
    IBookModel* book = NewBook("First.mrbb");
    ASSERT_TRUE(book);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {Document("a.mrbd", 2)}, -1), 0);
    InterfacePtr<IActionManager> actions(Actions());
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    script->Expect({"Save Book As", {{WidgetID(0), Path("Second.mrbb")}}});
    ASSERT_TRUE(actions->PerformAction(ActionID(kSaveBookAsAction)));
    EXPECT_EQ(script->Pending(), 0u);
    EXPECT_EQ(book->GetBookFile().GetPath(), Path("Second.mrbb"));
    EXPECT_TRUE(std::filesystem::is_regular_file(Path("Second.mrbb")));

    // A change, then Close Book answered Cancel, then Don't Save.
    InterfacePtr<IListBoxController>(List(), IListBoxController::kDefaultIID)->SelectRows({0}, kTrue);
    ASSERT_TRUE(actions->PerformAction(ActionID(kRemoveDocumentAction))) << "the panel follows the book's new path";
    ASSERT_TRUE(book->GetBookRef().GetDataBase()->IsModified());
    const SysFile file = book->GetBookFile();
    const WidgetID widget = m_palette->GetWidgetID();
    script->ExpectAlert(3);
    ASSERT_TRUE(actions->PerformAction(ActionID(kCloseBookAction)));
    EXPECT_TRUE(m_shelf->LookupBook(file));
    EXPECT_TRUE(InterfacePtr<IControlView>(Utils<IPaletteUtils>()->QueryPalette(widget)));
    script->ExpectAlert(2);
    ASSERT_TRUE(actions->PerformAction(ActionID(kCloseBookAction)));
    EXPECT_FALSE(m_shelf->LookupBook(file));
    m_palette = {};
    EXPECT_FALSE(InterfacePtr<IControlView>(Utils<IPaletteUtils>()->QueryPalette(widget)));
}

// Book Page Numbering Options: shown from the book, Insert Blank Page
// enabled only for the odd and even orders, OK storing the settings and
// repaginating in one step, nothing done without a change.
TEST_F(BookPanelsTest, PageNumberingOptionsStoreTheOrderAndRepaginateInOneStep)
{
    IBookModel* book = NewBook("Numbering.mrbb");
    ASSERT_TRUE(book);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {Document("a.mrbd", 3), Document("b.mrbd", 4), Document("c.mrbd", 2)}, -1), 0);
    InterfacePtr<IActionManager> actions(Actions());
    InterfacePtr<IBookPagination> pagination(book->GetBookRef(), IBookPagination::kDefaultIID);
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    using Step = vistrel::DialogStep;
    auto ranges = [&] {
        std::string out;
        for (const std::string& row : Shown())
            out += row.substr(0, row.find(' ', 2)) + ";";
        return out;
    };
    auto stored = [&] {
        return std::to_string(pagination->GetPageOrder()) + (pagination->GetInsertBlankPage() ? " blank" : "") +
               (pagination->GetAutoPagination() ? " auto" : "");
    };
    const std::string before = ranges(), storedBefore = stored();
    ASSERT_EQ(before, "a 1-3;b 4-7;c 8-9;");
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();

    struct Case {
        std::vector<Step> steps;
        WidgetID press;
        std::string typed;  // what the steps found, "widget=shown" each
        std::string stored; // the book's settings afterwards
        std::string ranges;
        int32_t newSteps;
    };
    const Case cases[] = {
        // No change: no command.
        {{}, kOKButtonWidgetID, "", storedBefore, before, 0},
        // The blank page box takes nothing while documents continue.
        {{{Step::kCheck, kInsertBlankPageWidgetID, {}, 2}}, kOKButtonWidgetID, "0x1013a=(disabled);", storedBefore, before, 0},
        // Next odd page, a blank page, no automatic pagination: one step.
        {{{Step::kChoose, kPageOrderClusterWidgetID, {}, int32_t(kNextOddPageWidgetID.Get())},
          {Step::kCheck, kInsertBlankPageWidgetID, {}, 2},
          {Step::kCheck, kAutoPaginationWidgetID, {}, 0}},
         kOKButtonWidgetID, "0x10135=0x10138;0x1013a=[x] Insert &Blank Page;0x1013b=[ ] &Automatic Pagination;", "2 blank",
         "a 1-3;b 5-8;c 9-10;", 1},
        // Back to continuing: Insert Blank Page is disabled again and
        // stored off whatever it shows.
        {{{Step::kChoose, kPageOrderClusterWidgetID, {}, int32_t(kContinuePageWidgetID.Get())},
          {Step::kCheck, kInsertBlankPageWidgetID, {}, 2}},
         kOKButtonWidgetID, "0x10135=0x10137;0x1013a=(disabled);", "1", before, 1},
        // Cancel keeps everything.
        {{{Step::kChoose, kPageOrderClusterWidgetID, {}, int32_t(kNextEvenPageWidgetID.Get())}}, kCancelButtonWidgetID,
         "0x10135=0x10139;", "1", before, 0},
    };
    int32_t expectedSteps = steps;
    for (const Case& c : cases) {
        script->Expect({"Book Page Numbering Options", {}, c.press, {}, {}, {}, {}, {}, c.steps});
        ASSERT_TRUE(actions->PerformAction(ActionID(kPageNumberingOptionsAction)));
        ASSERT_EQ(script->Pending(), 0u);
        std::string typed;
        for (const auto& [id, text] : script->Transcripts().back().typed) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%x", id.Get());
            typed += std::string(hex) + "=" + text + ";";
        }
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(stored(), c.stored) << c.typed;
        EXPECT_EQ(ranges(), c.ranges) << c.typed;
        expectedSteps += c.newSteps;
        EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), expectedSteps) << c.typed;
    }
    // The dialog opens on the stored settings.
    auto shownOf = [&](size_t dialog, WidgetID id) {
        for (const auto& [w, text] : script->Transcripts()[dialog].shown)
            if (w == id)
                return text;
        return std::string("?");
    };
    EXPECT_EQ(shownOf(2, kPageOrderClusterWidgetID), "0x10137");
    EXPECT_EQ(shownOf(2, kAutoPaginationWidgetID), "[x] &Automatic Pagination");
    EXPECT_EQ(shownOf(3, kPageOrderClusterWidgetID), "0x10138");
    EXPECT_EQ(shownOf(3, kInsertBlankPageWidgetID), "[x] Insert &Blank Page");
    EXPECT_EQ(shownOf(3, kAutoPaginationWidgetID), "[ ] &Automatic Pagination");

    // The odd-page step undone and redone whole (the last step undone
    // first).
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(stored(), "2 blank");
    EXPECT_EQ(ranges(), "a 1-3;b 5-8;c 9-10;");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(stored(), storedBefore);
    EXPECT_EQ(ranges(), before);
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(stored(), "2 blank");
    EXPECT_EQ(ranges(), "a 1-3;b 5-8;c 9-10;");
}

// Document Information: opened on the first selected document, Prev and
// Next stepping through the book and wrapping, the panel's selection
// following and given back at the close; a missing file shows its name and
// location only; Replace... replaces the shown document in one step.
TEST_F(BookPanelsTest, DocumentInformationStepsThroughTheBookAndReplaces)
{
    IBookModel* book = NewBook("Info.mrbb");
    ASSERT_TRUE(book);
    const SysFile gone = Document("gone.mrbd", 1);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {Document("a&b.mrbd", 3), Document("c.mrbd", 2), gone}, -1), 0);
    std::filesystem::remove(gone.GetPath());
    InterfacePtr<IActionManager> actions(Actions());
    InterfacePtr<IListBoxController> list(List(), IListBoxController::kDefaultIID);
    list->SelectRows({1, 2}, kTrue);
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    using Step = vistrel::DialogStep;
    const Step next{Step::kClick, kDocInfoNextWidgetID}, prev{Step::kClick, kDocInfoPrevWidgetID};
    auto final = [&](WidgetID id) {
        for (const auto& [w, text] : script->Transcripts().back().final)
            if (w == id)
                return text;
        return std::string("?");
    };
    struct Case {
        std::vector<Step> steps;
        std::string name, status, range, location;
    };
    const Case cases[] = {
        {{}, "c.mrbd", "OK", "4-5", Path("c.mrbd")},
        {{next, next}, "a&&b.mrbd", "OK", "1-3", Path("a&b.mrbd")},
        // Its file does not answer: the fields of the one before stay.
        {{prev, prev}, "gone.mrbd", "OK", "1-3", Path("gone.mrbd")},
        {{prev, prev, prev, prev}, "a&&b.mrbd", "OK", "1-3", Path("a&b.mrbd")},
    };
    for (const Case& k : cases) {
        script->Expect({"Document Information", {}, kOKButtonWidgetID, {}, {}, {}, {}, {}, k.steps});
        ASSERT_TRUE(actions->PerformAction(ActionID(kDocumentInformationAction)));
        ASSERT_EQ(script->Pending(), 0u);
        EXPECT_EQ(final(kDocInfoNameWidgetID), k.name);
        EXPECT_EQ(final(kDocInfoStatusWidgetID), k.status) << k.name;
        EXPECT_EQ(final(kDocInfoPageRangeWidgetID), k.range) << k.name;
        EXPECT_EQ(final(kDocInfoLocationWidgetID), k.location) << k.name;
        // Back to the selection it opened on.
        EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{1, 2})) << k.name;
    }
    EXPECT_EQ(final(kDocInfoSizeWidgetID), FileSizeText(int64_t(std::filesystem::file_size(Path("a&b.mrbd")))));
    EXPECT_NE(final(kDocInfoDateWidgetID).find(", "), std::string::npos) << final(kDocInfoDateWidgetID);

    // Replace... on the missing document, then Done.
    const std::string fresh = Document("fresh.mrbd", 4).GetPath();
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    script->Expect({"Document Information", {}, kOKButtonWidgetID, {}, {}, {}, {}, {}, {next, {Step::kClick, kDocInfoReplaceWidgetID}}});
    script->Expect({"Replace Document", {{WidgetID(0), fresh}}});
    ASSERT_TRUE(actions->PerformAction(ActionID(kDocumentInformationAction)));
    EXPECT_EQ(script->Pending(), 0u);
    EXPECT_EQ(final(kDocInfoNameWidgetID), "fresh.mrbd");
    EXPECT_EQ(final(kDocInfoPageRangeWidgetID), "6-9");
    EXPECT_EQ(final(kDocInfoStatusWidgetID), "OK");
    EXPECT_EQ(Shown()[2], "fresh 6-9 1510 1510");
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Shown()[2].substr(0, 5), "gone ");
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(Shown()[2], "fresh 6-9 1510 1510");

    // No selection: no dialog.
    list->SelectRows({}, kTrue);
    const size_t shown = script->Transcripts().size();
    (void)actions->PerformAction(ActionID(kDocumentInformationAction));
    EXPECT_EQ(script->Transcripts().size(), shown);
}

// The document on show opened and closed while the dialog is up: its
// status follows ("Open", then "OK"); the other document's open changes
// nothing on show.
TEST_F(BookPanelsTest, DocumentInformationFollowsTheShownDocumentOpeningAndClosing)
{
    IBookModel* book = NewBook("Follow.mrbb");
    ASSERT_TRUE(book);
    const SysFile a = Document("a.mrbd", 1), b = Document("b.mrbd", 2);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {a, b}, -1), 0);
    InterfacePtr<IListBoxController> list(List(), IListBoxController::kDefaultIID);
    list->SelectRows({1}, kTrue);
    UIDRef opened, other;
    using Step = vistrel::DialogStep;
    auto run = [](std::function<void()> f) { return Step{Step::kRun, kDocInfoStatusWidgetID, {}, 0, {}, std::move(f)}; };
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    script->Expect({"Document Information", {}, kOKButtonWidgetID, {}, {}, {}, {}, {},
                    {run([&] { ASSERT_EQ(m_files->Open(b, &opened), 0); }),
                     run([&] { ASSERT_EQ(m_files->Open(a, &other), 0); }),
                     run([&] { m_files->Close(opened, 0, kFalse, kTrue); })}});
    InterfacePtr<IActionManager> actions(Actions());
    ASSERT_TRUE(actions->PerformAction(ActionID(kDocumentInformationAction)));
    ASSERT_EQ(script->Pending(), 0u);
    const vistrel::DialogTranscript& t = script->Transcripts().back();
    ASSERT_EQ(t.typed.size(), 3u);
    EXPECT_EQ(t.typed[0].second, "Open");
    EXPECT_EQ(t.typed[1].second, "Open");
    EXPECT_EQ(t.typed[2].second, "OK");
    EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{1}));
    m_files->Close(other, 0, kFalse, kTrue);
}

// A double-click on the status icon replaces a missing document and does
// nothing for one that is there.
TEST_F(BookPanelsTest, ADoubleClickOnAMissingDocumentsStatusReplacesIt)
{
    IBookModel* book = NewBook("Status.mrbb");
    ASSERT_TRUE(book);
    const SysFile gone = Document("gone.mrbd", 1);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(), {Document("a.mrbd", 2), gone}, -1), 0);
    std::filesystem::remove(gone.GetPath());
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    EXPECT_TRUE(vistrel::DoubleClickAt(Cell(0, kDocumentStatusIconWidgetID), {1, 1}));
    EXPECT_EQ(script->Transcripts().size(), 0u);
    script->Expect({"Replace Document", {{WidgetID(0), Document("new.mrbd", 3).GetPath()}}});
    EXPECT_TRUE(vistrel::DoubleClickAt(Cell(1, kDocumentStatusIconWidgetID), {1, 1}));
    EXPECT_EQ(script->Pending(), 0u);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a 1-2 1510 1510", "new 3-5 1510 1510"}));
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1);
}

// New Book asks for the file, starting on "Book", and shows the new book's
// panel; a cancel makes nothing. Open Book opens the first chosen file
// alone, shared, after refusing a file that cannot be read.
TEST_F(BookPanelsTest, NewBookAndOpenBookShowTheBooksPanels)
{
    InterfacePtr<IActionManager> actions(Actions());
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    script->Expect({"New Book", {}, kCancelButtonWidgetID});
    ASSERT_TRUE(actions->PerformAction(ActionID(kNewBookAction)));
    EXPECT_EQ(m_shelf->GetBookCount(), 0);
    ASSERT_EQ(script->Transcripts().size(), 1u);
    EXPECT_EQ(script->Transcripts()[0].shown.front(), std::make_pair(WidgetID(0), std::string("Book")));

    script->Expect({"New Book", {{WidgetID(0), Path("Made.mrbb")}}});
    ASSERT_TRUE(actions->PerformAction(ActionID(kNewBookAction)));
    ASSERT_EQ(m_shelf->GetBookCount(), 1);
    EXPECT_NE(m_panels->GetActionOfPath(ZelString(Path("Made.mrbb"))), kInvalidActionID);
    EXPECT_TRUE(std::filesystem::is_regular_file(Path("Made.mrbb")));

    ASSERT_EQ(CreateBookFile(SysFile(Path("Two.mrbb"))), 0);
    ASSERT_EQ(CreateBookFile(SysFile(Path("Three.mrbb"))), 0);
    for (const char* name : {"Two.mrbb", "Three.mrbb"}) {
        InterfacePtr<ICommand> close(Utils<ICmdUtils>()->CreateCommand(kBookCloseCmdBoss));
        IBookModel* book = m_shelf->LookupBook(SysFile(Path(name)));
        ASSERT_TRUE(book);
        close->SetItemList(UIDList(book->GetBookRef().GetDataBase(), {book->GetBookRef().GetUID()}));
        ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(close), 0);
    }
    script->Expect({"Open", {{WidgetID(0), Path("None.mrbb")}}});
    script->Expect({"Open", {{WidgetID(0), Path("Two.mrbb") + "\n" + Path("Three.mrbb")}}});
    ASSERT_TRUE(actions->PerformAction(ActionID(kOpenBookAction)));
    EXPECT_EQ(script->Pending(), 0u);
    EXPECT_EQ(script->Alerts(), (std::vector<std::string>{"AlreadyOpenStr"}));
    IBookModel* two = m_shelf->LookupBook(SysFile(Path("Two.mrbb")));
    ASSERT_TRUE(two);
    EXPECT_TRUE(two->IsShared());
    EXPECT_FALSE(m_shelf->LookupBook(SysFile(Path("Three.mrbb"))));
    EXPECT_NE(m_panels->GetActionOfPath(ZelString(Path("Two.mrbb"))), kInvalidActionID);
    EXPECT_EQ(m_panels->GetPanelCount(), 2);
}

// Synchronize Options: the book's settings as a tree of boxes (a group's
// box set or cleared sets its entries, and shows mixed), OK storing a
// change in one step, "&Synchronize" synchronising with what the tree
// shows and storing nothing, the whole-book flag by the selection.
TEST_F(BookPanelsTest, SynchronizeOptionsShowStoreAndSynchronizeTheSettings)
{
    IBookModel* book = NewBook("Sync.mrbb");
    ASSERT_TRUE(book);
    ASSERT_EQ(InsertDocuments(m_shelf, book->GetBookFile(),
                              {Document("s&t.mrbd", 1), Document("b.mrbd", 1), Document("c.mrbd", 1), Document("d.mrbd", 1),
                               Document("e.mrbd", 1)},
                              -1),
              0);
    ASSERT_TRUE(vistrel::ClickWidget(Cell(0, kStyleSourceIconWidgetID)));
    InterfacePtr<IBookOutputRecord> record(static_cast<IBookOutputRecord*>(QueryInterfaceOrNil(m_host.HostObject(), IBookOutputRecord::kDefaultIID)));
    InterfacePtr<IBookSyncSettings> stored(book->GetBookRef(), IBookSyncSettings::kDefaultIID);
    ASSERT_TRUE(record && stored);
    InterfacePtr<IActionManager> actions(Actions());
    InterfacePtr<IListBoxController> list(List(), IListBoxController::kDefaultIID);
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    using Step = vistrel::DialogStep;
    auto boxes = [&](const std::vector<std::pair<WidgetID, std::string>>& widgets) {
        std::string out;
        for (const auto& [id, text] : widgets)
            if (id == kSyncCheckBoxWidgetID || id == kSyncSourcePathWidgetID)
                out += text + "\n";
        return out;
    };
    const Step clearGeneral{Step::kCheck, kSyncCheckBoxWidgetID, {}, 0};
    const Step syncNow{Step::kClick, kSyncNowButtonWidgetID};

    // As opened: every kind set, the source's path with its ampersand; OK
    // without a change does nothing.
    list->SelectRows({1}, kTrue);
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    script->Expect({"Synchronize Options", {}, kOKButtonWidgetID});
    ASSERT_TRUE(actions->PerformAction(ActionID(kSyncOptionsAction)));
    ASSERT_EQ(script->Pending(), 0u);
    EXPECT_EQ(boxes(script->Transcripts().back().shown),
              "[x] General Styles\n[x] Paragraph Styles\n[x] Character Styles\n[x] Table of Contents Styles\n[x] Swatches\n"
              "[x] CJK Styles\n[x] Kinsoku Sets\n[x] Mojikumi Sets\n" + Path("s&&t.mrbd") + "\n");
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps);

    // The first group cleared, then OK: stored in one step, nothing synchronised.
    record->Clear();
    script->Expect({"Synchronize Options", {}, kOKButtonWidgetID, {}, {}, {}, {}, {}, {clearGeneral}});
    ASSERT_TRUE(actions->PerformAction(ActionID(kSyncOptionsAction)));
    EXPECT_EQ(boxes(script->Transcripts().back().final),
              "[ ] General Styles\n[ ] Paragraph Styles\n[ ] Character Styles\n[ ] Table of Contents Styles\n[ ] Swatches\n"
              "[x] CJK Styles\n[x] Kinsoku Sets\n[x] Mojikumi Sets\n" + Path("s&&t.mrbd") + "\n");
    EXPECT_TRUE(record->GetLines().empty());
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1);
    BookSyncSettings cleared = DefaultBookSyncSettings();
    for (BookSyncEntry& e : cleared[0].entries)
        e.flag = false;
    EXPECT_EQ(stored->Get(), cleared);
    // Opened again it shows what the book keeps.
    script->Expect({"Synchronize Options", {}, kCancelButtonWidgetID});
    ASSERT_TRUE(actions->PerformAction(ActionID(kSyncOptionsAction)));
    EXPECT_EQ(boxes(script->Transcripts().back().shown).substr(0, 40), "[ ] General Styles\n[ ] Paragraph Styles\n");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(stored->Get(), DefaultBookSyncSettings());
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(stored->Get(), cleared);

    // "&Synchronize": the documents chosen when it opened, with the settings
    // shown; nothing stored, even with OK pressed after it.
    struct Case {
        std::vector<int32_t> selected;
        std::string recorded;
    };
    const Case cases[] = {
        {{}, "synchronize Sync.mrbb: all"},
        {{1, 2, 3, 4}, "synchronize Sync.mrbb: all"}, // every document but the style source
        {{1, 2, 3}, "synchronize Sync.mrbb: b.mrbd, c.mrbd, d.mrbd"},
        {{0}, ""},                                      // the style source alone: the button is disabled
    };
    for (const Case& c : cases) {
        record->Clear();
        list->SelectRows(c.selected, kTrue);
        const int32_t before = Utils<ICmdUtils>()->GetUndoCount();
        script->Expect({"Synchronize Options", {}, kOKButtonWidgetID, {}, {}, {}, {}, {}, {{Step::kCheck, kSyncCheckBoxWidgetID, {}, 2}, syncNow}});
        ASSERT_TRUE(actions->PerformAction(ActionID(kSyncOptionsAction)));
        EXPECT_EQ(record->GetLines(), c.recorded.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.recorded})
            << c.recorded;
        EXPECT_EQ(stored->Get(), c.recorded.empty() ? DefaultBookSyncSettings() : cleared) << c.recorded;
        if (c.recorded.empty()) {
            // OK stored the group set again (the dialog stayed open).
            EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), before + 1);
        }
    }

    // One entry of a group cleared shows the group mixed; the group's box
    // set sets every entry again.
    BookSyncSettings mixed = DefaultBookSyncSettings();
    mixed[1].entries[0].flag = false;
    InterfacePtr<ICommand> store(Utils<ICmdUtils>()->CreateCommand(kBookSyncCmdBoss));
    InterfacePtr<IBookSyncSettings>(store, IBookSyncSettings::kDefaultIID)->Set(mixed);
    InterfacePtr<IBookSyncCmdData>(store, IBookSyncCmdData::kDefaultIID)
        ->Set(book->GetBookFile(), UIDList(book->GetBookRef().GetDataBase()), kTrue, kFalse, kTrue);
    ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(store), 0);
    script->Expect({"Synchronize Options", {}, kCancelButtonWidgetID});
    ASSERT_TRUE(actions->PerformAction(ActionID(kSyncOptionsAction)));
    EXPECT_NE(boxes(script->Transcripts().back().shown).find("[-] CJK Styles\n[ ] Kinsoku Sets\n[x] Mojikumi Sets\n"),
              std::string::npos);

    // The settings stay with the book file.
    const SysFile file = book->GetBookFile();
    ASSERT_TRUE(actions->PerformAction(ActionID(kSaveBookAction)));
    ASSERT_TRUE(actions->PerformAction(ActionID(kCloseBookAction)));
    ASSERT_FALSE(m_shelf->LookupBook(file));
    m_palette = {};
    ASSERT_EQ(OpenBookFile(file, true), 0);
    IBookModel* reopened = m_shelf->LookupBook(file);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(InterfacePtr<IBookSyncSettings>(reopened->GetBookRef(), IBookSyncSettings::kDefaultIID)->Get(), mixed);
}

} // namespace
