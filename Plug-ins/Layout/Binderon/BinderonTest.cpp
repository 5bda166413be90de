// Binderon's decisions as tables (display names, row names, icons, sizes,
// book file names, rows an operation takes) and its book operations over a
// host's books: an add after the selection, a removal renumbering from its
// first row, each one undo step, and a one-document book's style source set
// through a scheduled command.
#include "Plug-ins/Layout/Binderon/BinderonData.h"
#include "Plug-ins/Layout/Binderon/BinderonFiles.h"
#include "Plug-ins/Layout/Binderon/BinderonNames.h"
#include "Plug-ins/Layout/Binderon/BinderonPanel.h"
#include "Plug-ins/Layout/Binderon/BinderonRegistry.h"
#include "Plug-ins/Layout/Binderon/BinderonSync.h"
#include "Plug-ins/Layout/Binderon/BookOperations.h"
#include "Plug-ins/Layout/Binderon/testing/BookDocuments.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IBooks.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace binderon;

// Each case gives a file name, the names already shown and the name expected. "Book" and "Book 3"
// leave 2 as the lowest free number, while "Bookish" merely begins with the same letters and
// doesn't count. In " Manual .v2.mrbb" the leading space and the last extension go, but the inner
// space and ".v2" stay.
TEST(BinderonNamesTest, DisplayNamesTakeTheLowestFreeNumber)
{
    struct Case {
        const char* file;
        std::vector<std::string> shown;
        const char* name;
    };
    for (const Case& c : {Case{"Book.mrbb", {}, "Book"}, Case{"Book.mrbb", {"Book"}, "Book 2"},
                          Case{"Book.mrbb", {"Book", "Book 2"}, "Book 3"}, Case{"Book.mrbb", {"Book", "Book 3"}, "Book 2"},
                          Case{"Book.mrbb", {"Book 2"}, "Book"}, Case{" Manual .v2.mrbb", {"Other"}, "Manual .v2"},
                          Case{"Book.mrbb", {"Bookish"}, "Book"}}) {
        EXPECT_EQ(BinderonDisplayName(c.file, c.shown), c.name) << c.file << " " << c.shown.size();
    }
}

TEST(BinderonNamesTest, RowsIconsSizesAndBookFileNames)
{
    struct Row {
        const char* file;
        const char* shown;
    };
    // ".mrbd" stays whole because its dot is the first character, and "a.b.mrbd" loses the last
    // part alone.
    for (const Row& r : {Row{"a.b.mrbd", "a.b"}, Row{"Chapter.MRBD", "Chapter"}, Row{"Chapter.txt", "Chapter.txt"},
                         Row{".mrbd", ".mrbd"}, Row{"plain", "plain"}})
        EXPECT_EQ(DocumentRowName(r.file, "mrbd"), r.shown) << r.file;

    EXPECT_EQ(StatusIcon(0, false), 1510);
    EXPECT_EQ(StatusIcon(1, false), 1513);
    EXPECT_EQ(StatusIcon(2, false), 1514);
    EXPECT_EQ(StatusIcon(3, false), 1515);
    // Selection changes the icon for status 3, but not for status 4 on the next line, which keeps
    // 1516.
    EXPECT_EQ(StatusIcon(3, true), 1520);
    EXPECT_EQ(StatusIcon(4, true), 1516);
    // A status outside the known ones answers 0 rather than some default icon.
    EXPECT_EQ(StatusIcon(9, false), 0);
    EXPECT_EQ(StatusTipKey(1), "MissingDocTip");
    EXPECT_EQ(StyleSourceIcon(true, false), 1511);
    EXPECT_EQ(StyleSourceIcon(true, true), 1512);
    // Small rows matter for the style source alone; another document gets 1510 at either size.
    EXPECT_EQ(StyleSourceIcon(false, true), 1510);

    // The values sit at the limits: 1024 is still shown in bytes, 1536 is 1.5 K and rounds to 2 K,
    // and 1048576 is still shown in K. 1.05 MB is 1101004.8 bytes, so 1101005 is the first whole
    // count whose truncated size reads 1.05.
    for (auto [bytes, text] : {std::pair<int64_t, const char*>{1000, "1000 bytes"}, {1024, "1024 bytes"}, {1536, "2 K"},
                               {1048576, "1024 K"}, {1572864, "1.50 MB"}, {1101005, "1.05 MB"}})
        EXPECT_EQ(FileSizeText(bytes), text) << bytes;

    EXPECT_TRUE(IsValidBookFileName("Book.mrbb", "/b/Book.mrbb", false));
    // The path is not empty here, so it is the empty name that gets refused.
    EXPECT_FALSE(IsValidBookFileName("", "/b/", false));
    EXPECT_FALSE(IsValidBookFileName("a\\b.mrbb", "/b/a\\b.mrbb", false));
    // The two bytes are the yen sign in UTF-8. The same name is accepted here and refused below,
    // with the Japanese path flag as the sole difference.
    EXPECT_TRUE(IsValidBookFileName("\xC2\xA5.mrbb", "/b/\xC2\xA5.mrbb", false));
    EXPECT_FALSE(IsValidBookFileName("\xC2\xA5.mrbb", "/b/\xC2\xA5.mrbb", true));
}

TEST(BinderonPanelTest, SizeButtonsRowsAndThePageRangeColumn)
{
    struct Size {
        PanelSize wanted, got;
    };
    // The third height is 1e-9 above its bound and the last width 1e-9 below its own, both within
    // the 1e-8 tolerance. The exact comparisons below therefore also check that such values aren't
    // rounded to the bound.
    for (const Size& c : {Size{{100, 20}, {207, 55}}, Size{{300, 200}, {300, 200}}, Size{{20000, 10000.000000001}, {10000, 10000.000000001}},
                          Size{{206.999999999, 55}, {206.999999999, 55}}}) {
        const PanelSize got = ConstrainPanelSize(c.wanted);
        EXPECT_EQ(got.width, c.got.width);
        EXPECT_EQ(got.height, c.got.height);
    }

    const UID source(3), other(4);
    struct Buttons {
        bool modified;
        std::vector<UID> selected;
        int32_t rows;
        ButtonStates states;
    };
    // With one row Synchronize is off although nothing is selected. With three rows it is off for
    // the style source alone and on again once another document is selected, with or without the
    // source.
    for (const Buttons& c : {Buttons{false, {}, 0, {false, false, false, false}}, Buttons{true, {}, 1, {true, false, false, true}},
                             Buttons{false, {source}, 3, {false, true, false, true}},
                             Buttons{false, {source, other}, 3, {false, true, true, true}},
                             Buttons{false, {other}, 3, {false, true, true, true}}})
        EXPECT_EQ(PanelButtons(c.modified, c.selected, source, c.rows), c.states) << c.rows << " " << c.selected.size();

    const std::vector<UID> entries = {UID(5), UID(6), UID(7)};
    EXPECT_EQ(FillRows(entries, kInvalidUID).current, UID(7)); // unset: the last
    EXPECT_EQ(FillRows(entries, kInvalidUID).selectedRow, 2);
    EXPECT_EQ(FillRows(entries, UID(6)).selectedRow, 1);
    EXPECT_EQ(FillRows(entries, UID(9)).current, UID(7)); // gone: the last
    // An empty book has no row to fall back on, even when a current entry is passed.
    EXPECT_EQ(FillRows({}, UID(6)).selectedRow, -1);

    // A row 194 wide: name from 40, column to 173.
    const PageRangeColumn fits = LayOutPageRange(40, 173, 20);
    // 173 - 20 - 5 = 148, which is beyond the limit of 40 + 40 = 80, so the text fits in full.
    EXPECT_EQ(fits.left, 148);
    EXPECT_FALSE(fits.ellipsize);
    // 173 - 120 - 5 = 48 would run into the name, so the column starts at the limit of 80 and is
    // shortened.
    const PageRangeColumn wide = LayOutPageRange(40, 173, 120);
    EXPECT_EQ(wide.left, 80); // never closer than 40 to the name
    EXPECT_TRUE(wide.ellipsize);
}

TEST(BinderonNamesTest, RowsOperationsTake)
{
    // The answer is the row after which documents are added. The last selected row wins, and
    // without a selection it is the last row, 6 of 7. With no rows the answer is -1, and a count
    // of -1 gives -1 even though a row is selected.
    EXPECT_EQ(InsertionIndex({2, 5}, 7), 5);
    EXPECT_EQ(InsertionIndex({}, 7), 6);
    EXPECT_EQ(InsertionIndex({}, 0), -1);
    EXPECT_EQ(InsertionIndex({1}, -1), -1);
    struct Case {
        std::vector<bool> selected;
        std::vector<int32_t> rows;
        bool whole;
    };
    // An empty selection and a full one both mean the whole book, but they differ in the rows
    // returned: none for the first, every row for the second.
    for (const Case& c : {Case{{false, false, false}, {}, true}, Case{{true, true, true}, {0, 1, 2}, true},
                          Case{{true, false, true}, {0, 2}, false}}) {
        const RowChoice choice = ChooseRows(c.selected);
        EXPECT_EQ(choice.rows, c.rows);
        EXPECT_EQ(choice.wholeBook, c.whole);
    }
    // Refused when the style source, 7, is the sole selection, since it would have nothing to
    // synchronize with.
    EXPECT_FALSE(CanSynchronize({7}, 7));
    EXPECT_TRUE(CanSynchronize({7, 8}, 7));
    EXPECT_TRUE(CanSynchronize({}, 7));
}

// Chosen and dropped files, tested without blocking: a fifo is refused at
// once, links are neither followed nor taken, a folder reached twice is
// walked once.
TEST(BinderonFilesTest, ChosenAndDroppedFilesAreTestedWithoutBlocking)
{
    win32::TempFolder folder;
    const std::filesystem::path root(folder.Path());
    std::filesystem::create_directories(root / "drop" / "sub");
    for (const char* name : {"drop/a.mrdoc", "drop/b.txt", "drop/sub/c.mrdoc", "drop/sub/d.mrdoc"})
        std::ofstream(root / name) << "x";
    // Opening a fifo for reading normally waits for a writer, so a check that opened it would hang
    // the test here. Mode 0600 lets the owner read it, so a permission test alone would not turn
    // it away.
    ASSERT_EQ(::mkfifo((root / "drop" / "p.mrdoc").c_str(), 0600), 0);
    // Following this link would list c and d a second time under "loop".
    std::filesystem::create_directory_symlink(root / "drop" / "sub", root / "drop" / "loop");
    std::filesystem::create_symlink(root / "drop" / "a.mrdoc", root / "drop" / "l.mrdoc");
    auto isDocument = [](const std::string& p) { return std::filesystem::path(p).extension() == ".mrdoc"; };
    const std::string d = (root / "drop").string();
    // The folder, its subfolder and a.mrdoc are given both directly and through their parent, yet
    // each document comes out once. The comparison is exact, so the order of the result counts
    // too. b.txt is left out by the predicate, p.mrdoc as a fifo and l.mrdoc as a link.
    EXPECT_EQ(CollectDroppedDocuments({d, d + "/sub", d + "/p.mrdoc", d + "/a.mrdoc"}, isDocument),
              (std::vector<std::string>{d + "/a.mrdoc", d + "/sub/c.mrdoc", d + "/sub/d.mrdoc"}));

    const std::string missingButOpen = d + "/gone.mrdoc";
    // The missing file at index 1 passes because the callback reports it as open. The fifo at
    // index 2 is the first one refused, and the alert names it without its folder.
    const ChosenFilesCheck added = CheckAddedFiles({d + "/a.mrdoc", missingButOpen, d + "/p.mrdoc", d + "/b.txt"},
                                                   [&](const std::string& p) { return p == missingButOpen; });
    EXPECT_EQ(added.refused, 2);
    EXPECT_EQ(added.alert, "p.mrdoc can't be added because it is in use or you don't have permission!");
    // -1 means that no file was refused. A null callback is accepted, and b.txt passes because
    // this check doesn't look at the kind of document.
    EXPECT_EQ(CheckAddedFiles({d + "/a.mrdoc", d + "/b.txt"}, nullptr).refused, -1);
    // Unlike the check for added files, this one takes no callback, so the missing file is refused
    // at index 1.
    EXPECT_EQ(CheckBookFiles({d + "/a.mrdoc", missingButOpen}).refused, 1);
    EXPECT_EQ(CheckBookFiles({d + "/a.mrdoc", missingButOpen}).alert, "AlreadyOpenStr");
    // A folder exists but is no book file, so it is refused as well.
    EXPECT_EQ(CheckBookFiles({d}).refused, 0);

    EXPECT_EQ(AddButtonText(d + "/a.mrdoc"), "Add");
    EXPECT_EQ(AddButtonText(d + "/sub"), "Open");
    EXPECT_EQ(AddButtonText(""), "");
    // A name of 300 characters is longer than the 255 bytes common file systems allow, so the path
    // can't be looked up and the button gets no text.
    EXPECT_EQ(AddButtonText("/" + std::string(300, 'a')), "");

    OpenAsChoice mode;
    // Mode 1 is shared and is the starting state; 0 is exclusive. Choosing exclusive also hands
    // back the key of a recommendation to show.
    EXPECT_EQ(mode.Mode(), 1);
    EXPECT_EQ(mode.ChooseExclusively(), "OpenRecommendation");
    EXPECT_EQ(mode.Mode(), 0);
    mode.ChooseShared();
    EXPECT_EQ(mode.Mode(), 1);
}

TEST(BinderonSyncTest, GroupsFollowTheirEntriesAndAGroupSetsThemAll)
{
    // The second group holds two entries with the same kind and name on purpose, to show that one
    // update reaches both.
    SyncSettings s = {{"General Styles", {{0x1, "Paragraph Styles", true}, {0x2, "Character Styles", false}, {0x3, "Swatches", true}}},
                      {"CJK Styles", {{0x4, "Kinsoku Sets", false}, {0x4, "Kinsoku Sets", false}, {0x5, "Mojikumi Sets", false}}}};
    EXPECT_EQ(GroupState(s[0]), TriState::kMixed);
    EXPECT_EQ(GroupState(s[1]), TriState::kUnselected);
    UpdateSyncSettings(s, 0x4, "CJK Styles", "Kinsoku Sets", true, false); // both of that kind and name
    EXPECT_TRUE(s[1].entries[0].flag && s[1].entries[1].flag && !s[1].entries[2].flag);
    EXPECT_EQ(GroupState(s[1]), TriState::kMixed);
    // Kind 0 and the empty name match no entry; with the whole-group flag set they are ignored and
    // every entry is switched on.
    UpdateSyncSettings(s, 0, "General Styles", "", true, true);
    EXPECT_EQ(GroupState(s[0]), TriState::kSelected);
    UpdateSyncSettings(s, 0, "CJK Styles", "", false, true);
    EXPECT_EQ(GroupState(s[1]), TriState::kUnselected);
    // The copy lets the whole structure be compared, so a change to any group would show, not just
    // one to the entry named.
    const SyncSettings before = s;
    UpdateSyncSettings(s, 0x1, "No Such Group", "Paragraph Styles", false, false);
    EXPECT_EQ(s, before);
    EXPECT_EQ(GroupState(SyncGroup{"Empty", {}}), TriState::kUnselected);

    // Five documents, the style source the first.
    const std::vector<UID> docs = {UID(1), UID(2), UID(3), UID(4), UID(5)};
    EXPECT_TRUE(SyncWholeBook({}, docs, UID(1)));
    // The style source, document 1, is left out of the selection and it is still the whole book.
    EXPECT_TRUE(SyncWholeBook({UID(2), UID(3), UID(4), UID(5)}, docs, UID(1)));
    EXPECT_TRUE(SyncWholeBook(docs, docs, UID(1)));
    EXPECT_FALSE(SyncWholeBook({UID(1), UID(2), UID(3), UID(4)}, docs, UID(1))); // 5 stays out
    EXPECT_FALSE(SyncWholeBook({UID(2), UID(3), UID(4)}, docs, UID(1)));
}

// What the registry asks of the host's panels and menus, in order.
class RecordingSink : public MenuSink {
public:
    void AddSeparator() override { calls.push_back("separator+"); }
    void RemoveSeparator() override { calls.push_back("separator-"); }
    bool CreatePanel(const PanelEntry& e) override
    {
        // The call is recorded before the refusal is answered, so a refused panel still appears in
        // the log.
        calls.push_back("panel+ " + e.displayName);
        return !refuse;
    }
    void ClosePanel(const PanelEntry& e) override { calls.push_back("panel- " + e.displayName); }
    std::vector<std::string> calls;
    bool refuse = false;
};

// Three books with the same file name in different folders go through the registry, and the sink's
// log is compared as a whole at the end. That checks the order of the calls as well as their
// number.
TEST(BinderonRegistryTest, PanelsAreNamedNumberedAndClosedWithTheirWindowMenuSeparator)
{
    RecordingSink sink;
    BinderonRegistry list(sink);
    const int32_t a = list.AddBook("/x/Book.mrbb");
    const int32_t b = list.AddBook("/y/Book.mrbb");
    const int32_t c = list.AddBook("/z/Book.mrbb");
    // The first IDs are one above the starting values of the counters, 0x10133 and 0x10164.
    EXPECT_EQ(a, 0x10134);
    EXPECT_EQ(list.GetWidgetIDOfAction(a), 0x10165);
    EXPECT_EQ(list.AddBook("/y/Book.mrbb"), b); // listed: no second panel
    EXPECT_EQ(list.GetPanelCount(), 3);
    list.CloseBookByPath("/y/Book.mrbb");
    EXPECT_EQ(list.GetActionOfPath("/y/Book.mrbb"), kNoActionID);
    const int32_t d = list.AddBook("/w/Book.mrbb");
    EXPECT_EQ(list.Entries().back().displayName, "Book 2"); // the closed name again
    // Names are given again but ActionIDs are not: the closed panel had 0x10135 and the new one
    // gets 0x10137, after 0x10136.
    EXPECT_GT(d, c);
    // Both names are refused before the sink is asked, so neither leaves a trace in the log below.
    EXPECT_EQ(list.AddBook("/w/a\\b.mrbb"), kNoActionID);
    EXPECT_EQ(list.AddBook(""), kNoActionID);
    for (int32_t action : {a, c, d})
        EXPECT_TRUE(list.ClosePanel(action));
    // The panel is gone already, so the answer is false and the sink hears nothing.
    EXPECT_FALSE(list.ClosePanel(a));
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"separator+", "panel+ Book", "panel+ Book 2", "panel+ Book 3",
                                                    "panel- Book 2", "panel+ Book 2", "panel- Book", "panel- Book 3",
                                                    "panel- Book 2", "separator-"}));
    // Adding after the last closed brings the separator back; a panel
    // that cannot be made adds nothing.
    sink.calls.clear();
    // The list is empty again, so the next add is a first panel: the separator goes in, the panel
    // is refused and the separator comes out.
    sink.refuse = true;
    EXPECT_EQ(list.AddBook("/v/Book.mrbb"), kNoActionID);
    EXPECT_EQ(list.GetPanelCount(), 0);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"separator+", "panel+ Book", "separator-"}));
}

// Gives each test a running host with a temporary folder, a document file handler and a book
// shelf. SetUp registers the host's parts and the panel data class before starting the host, and
// TearDown lets go of the interfaces before shutting it down.
class BookOperationsTest : public ::testing::Test {
protected:
    static constexpr ClassID kPanelDataBoss{0x10101};
    void SetUp() override
    {
        // Set before the host is registered and started, and unset in TearDown, so that no later
        // test in the process is pointed at a folder that no longer exists.
        setenv("VELTRANE_WORKSPACE", Path("workspace.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        // The panel's data on a class of its own, as the plug-in's resources give it.
        ASSERT_EQ(m_host.RegisterHostPart([](host::HostRegistrar& r) {
            r.Implementation<CBinderonData>(kBinderonDataImpl);
            return r.Class(kPanelDataBoss, kInvalidClass, {{IBinderonData::kDefaultIID.Get(), kBinderonDataImpl.Get()}});
        }),
                  "");
        ASSERT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        m_shelf = InterfacePtr<IBookShelf>(
            static_cast<IBookShelf*>(QueryInterfaceOrNil(m_host.HostObject(), IBookShelf::kDefaultIID)));
        ASSERT_TRUE(m_shelf);
    }
    void TearDown() override
    {
        // The interfaces belong to the running host, so they are released before it shuts down.
        m_shelf = {};
        m_files = {};
        m_host.ShutDown();
        // The error code is global; clearing it keeps a failure provoked in one test from reaching
        // the next.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        unsetenv("VELTRANE_WORKSPACE");
    }
    std::string Path(const std::string& name) const { return (std::filesystem::path(m_folder.Path()) / name).string(); }
    SysFile Document(const std::string& name, int32_t pages)
    {
        const SysFile file = binderon::testing::SaveDocument(m_files, Path(name), pages);
        // A fatal ASSERT can't be used in a function that returns a value, so a failed save is
        // reported here and the test goes on.
        EXPECT_FALSE(file.GetPath().empty()) << name;
        return file;
    }
    // Gives each entry as its file name, a space and its page range, read anew from the book on
    // each call, so one comparison covers both order and numbering.
    std::vector<std::string> Rows(IBookModel* book)
    {
        std::vector<std::string> out;
        InterfacePtr<IBookDocList> list(book->GetBookRef(), IBookDocList::kDefaultIID);
        for (int32_t i = 0; i < list->GetDocCount(); ++i) {
            InterfacePtr<IBookDocEntry> e(book->GetBookRef().GetDataBase(), list->GetNthDoc(i), IBookDocEntry::kDefaultIID);
            ZelString name, range;
            e->GetFileName(&name);
            e->GetPageRange(&range);
            out.push_back(name.GetPlatformString() + " " + range.GetPlatformString());
        }
        return out;
    }
    UID Nth(IBookModel* book, int32_t n)
    {
        return InterfacePtr<IBookDocList>(book->GetBookRef(), IBookDocList::kDefaultIID)->GetNthDoc(n);
    }

    // Members are destroyed in reverse order, so the folder declared first outlives the host and
    // the interfaces that use files in it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    InterfacePtr<IBookShelf> m_shelf;
};

TEST_F(BookOperationsTest, AddingAfterTheSelectionAndRemovingRenumberAsOneStepEach)
{
    const SysFile bookFile(Path("Book.mrbb"));
    ASSERT_EQ(CreateBookFile(bookFile), 0);
    IBookModel* book = m_shelf->LookupBook(bookFile);
    ASSERT_TRUE(book);
    std::vector<SysFile> docs;
    for (int i = 0; i < 6; ++i)
        docs.push_back(Document("c" + std::to_string(i) + ".mrdoc", 1));
    ASSERT_EQ(InsertDocuments(m_shelf, bookFile, docs, -1), 0);
    // Rows 2 and 5 selected: the new one goes after row 5.
    const SysFile extra = Document("new.mrdoc", 2);
    // InsertionIndex gives 5 here. The new document has two pages, so after six single pages it is
    // numbered 7-8.
    ASSERT_EQ(InsertDocuments(m_shelf, bookFile, {extra}, InsertionIndex({2, 5}, 6)), 0);
    EXPECT_EQ(Rows(book), (std::vector<std::string>{"c0.mrdoc 1", "c1.mrdoc 2", "c2.mrdoc 3", "c3.mrdoc 4", "c4.mrdoc 5",
                                                    "c5.mrdoc 6", "new.mrdoc 7-8"}));
    // Rows 3 and 1 go; numbered again from row 1.
    ASSERT_EQ(RemoveDocuments(m_shelf, bookFile, {Nth(book, 3), Nth(book, 1)}, 1), 0);
    // Rows 1 and 3 held c1 and c3. Each single page after them moves up, and the last document
    // goes from 7-8 to 5-6.
    EXPECT_EQ(Rows(book), (std::vector<std::string>{"c0.mrdoc 1", "c2.mrdoc 2", "c4.mrdoc 3", "c5.mrdoc 4", "new.mrdoc 5-6"}));
    // One undo brings back both removed rows together with their old numbers; the second takes
    // back the earlier add.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Rows(book).size(), 7u);
    EXPECT_EQ(Rows(book)[3], "c3.mrdoc 4");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Rows(book).size(), 6u);

    // A failing add (a file that is no document) leaves the book as it was.
    const int32_t objects = book->GetBookRef().GetDataBase()->CountUIDs();
    // The first file is valid and the second doesn't exist. An unchanged UID count afterwards
    // shows that nothing made for the valid one stays in the book's database.
    EXPECT_NE(InsertDocuments(m_shelf, bookFile, {Document("ok.mrdoc", 1), SysFile(Path("missing.mrdoc"))}, -1), 0);
    // The failed add may leave the global error code set, which would disturb the steps that
    // follow.
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(book->GetBookRef().GetDataBase()->CountUIDs(), objects);
    // A book file that was never created answers 1 and not a crash or a silent success.
    EXPECT_EQ(InsertDocuments(m_shelf, SysFile(Path("None.mrbb")), docs, -1), 1);
}

TEST_F(BookOperationsTest, APanelsDataChangesOnlyForAnotherValueAndIsKeptWithItsDatabase)
{
    UIDRef doc;
    ASSERT_EQ(m_files->New(&doc), 0);
    IDataBase* db = doc.GetDataBase();
    db->BeginTransaction("Panel");
    const UID panel = db->NewUID(kPanelDataBoss);
    InterfacePtr<IBinderonData> data(db, panel, IBinderonData::kDefaultIID);
    ASSERT_TRUE(data);
    data->SetBookPath(ZelString("/b/Book.mrbb"));
    data->SetValue(7);
    data->SetBusy(kTrue);
    db->EndTransaction();
    // Clears the mark left by the first transaction, so that the check below sees just what the
    // second one did.
    db->SetModified(kFalse);
    db->BeginTransaction("Same");
    data->SetBookPath(ZelString("/b/Book.mrbb"));
    data->SetValue(7);
    data->SetBusy(kTrue);
    db->EndTransaction();
    EXPECT_FALSE(db->IsModified());
    // Changing one value is enough to mark the database as modified again.
    db->BeginTransaction("Other");
    data->SetValue(8);
    db->EndTransaction();
    EXPECT_TRUE(db->IsModified());
    // The interface is released before its database is saved and closed; the same is done for the
    // reopened copy at the end.
    data = {};
    ASSERT_TRUE(db->SaveACopy(SysFile(Path("panel.mrdoc"))));
    m_files->Close(doc, 0, kFalse, kTrue);
    UIDRef again;
    ASSERT_EQ(m_files->Open(SysFile(Path("panel.mrdoc")), &again), 0);
    // The panel keeps its UID in the saved copy, so the old UID finds it after reopening. The
    // value read is 8, from the last change.
    InterfacePtr<IBinderonData> read(again.GetDataBase(), panel, IBinderonData::kDefaultIID);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetBookPath().GetPlatformString(), "/b/Book.mrbb");
    EXPECT_EQ(read->GetValue(), 8);
    EXPECT_TRUE(read->IsBusy());
    read = {};
    m_files->Close(again, 0, kFalse, kTrue);
}

TEST_F(BookOperationsTest, AnEntrysDocumentIsBroughtForwardOrOfferedForReplacement)
{
    const SysFile bookFile(Path("Book.mrbb"));
    ASSERT_EQ(CreateBookFile(bookFile), 0);
    IBookModel* book = m_shelf->LookupBook(bookFile);
    const SysFile kept = Document("kept.mrdoc", 1), gone = Document("gone.mrdoc", 1);
    ASSERT_EQ(InsertDocuments(m_shelf, bookFile, {kept, gone}, -1), 0);
    // The file goes after the add, because adding a document that doesn't exist fails.
    std::filesystem::remove(gone.GetPath());
    IDataBase* db = book->GetBookRef().GetDataBase();
    EXPECT_TRUE(IsSingleSelectionMissing(UIDList(db, {Nth(book, 1)})));
    EXPECT_FALSE(IsSingleSelectionMissing(UIDList(db, {Nth(book, 0)})));
    // Two entries are no single selection, even when both are the same missing one.
    EXPECT_FALSE(IsSingleSelectionMissing(UIDList(db, {Nth(book, 1), Nth(book, 1)})));

    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session->QueryApplication());
    int replaced = 0;
    // Counts its calls and answers 0 for success, so the test can tell whether a replacement was
    // asked for.
    auto replace = [&] { return ++replaced, 0; };
    UIDRef doc;
    ASSERT_EQ(BringEntryDocumentForward(app, UIDRef(db, Nth(book, 0)), replace, &doc), 0);
    ASSERT_TRUE(doc.GetDataBase());
    const int32_t open = app->CountDocuments();
    UIDRef again;
    ASSERT_EQ(BringEntryDocumentForward(app, UIDRef(db, Nth(book, 0)), replace, &again), 0);
    EXPECT_EQ(again.GetDataBase(), doc.GetDataBase()); // brought forward, not opened twice
    EXPECT_EQ(app->CountDocuments(), open);

    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    // The alert is answered with its second button, which declines. The call still returns 0, so
    // declining is no error, and the callback isn't run.
    script->ExpectAlert(2);
    EXPECT_EQ(BringEntryDocumentForward(app, UIDRef(db, Nth(book, 1)), replace, &again), 0);
    EXPECT_EQ(replaced, 0);
    // The first button accepts, and now the callback runs once.
    script->ExpectAlert(1);
    EXPECT_EQ(BringEntryDocumentForward(app, UIDRef(db, Nth(book, 1)), replace, &again), 0);
    EXPECT_EQ(replaced, 1);
    m_files->Close(doc, 0, kFalse, kTrue);
}

TEST_F(BookOperationsTest, OpeningThreeSelectedWithTheSecondMissingAsksOnceAndOpensTheOthers)
{
    const SysFile bookFile(Path("Book.mrbb"));
    ASSERT_EQ(CreateBookFile(bookFile), 0);
    IBookModel* book = m_shelf->LookupBook(bookFile);
    const SysFile one = Document("one.mrdoc", 1), two = Document("two.mrdoc", 1), three = Document("three.mrdoc", 1);
    ASSERT_EQ(InsertDocuments(m_shelf, bookFile, {one, two, three}, -1), 0);
    std::filesystem::remove(two.GetPath());
    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session->QueryApplication());
    const int32_t before = app->CountDocuments();
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    // Taken before the operation, so that alerts from earlier steps don't count.
    const size_t alerts = script->Alerts().size();
    script->ExpectAlert(2); // No: the entry stays as it is
    IDataBase* db = book->GetBookRef().GetDataBase();
    EXPECT_EQ(OpenSelectedDocuments(app, UIDList(db, {Nth(book, 0), Nth(book, 1), Nth(book, 2)}), nullptr), 0);
    // The missing document in the middle doesn't stop the third from opening: three selected, two
    // more open.
    EXPECT_EQ(app->CountDocuments(), before + 2);
    // Fatal on purpose: the next line reads the last alert, which must exist.
    ASSERT_EQ(script->Alerts().size(), alerts + 1);
    EXPECT_NE(script->Alerts().back().find(two.GetPath()), std::string::npos);
    EXPECT_EQ(script->Unexpected(), 0);
    // Closes from the end until the count is back where it started. The database pointer is
    // fetched first, and the document interface is released before its document is closed.
    while (app->CountDocuments() > before) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(app->CountDocuments() - 1));
        IDataBase* docDB = doc->GetDocDataBase();
        doc = {};
        m_files->Close(UIDRef(docDB, docDB->GetRootUID()), 0, kFalse, kTrue);
    }
}

TEST_F(BookOperationsTest, ADocumentSavedWithOtherPagesIsMarkedChangedUntilItOpens)
{
    const SysFile bookFile(Path("Book.mrbb"));
    ASSERT_EQ(CreateBookFile(bookFile), 0);
    IBookModel* book = m_shelf->LookupBook(bookFile);
    const SysFile doc = Document("ch.mrdoc", 3);
    ASSERT_EQ(InsertDocuments(m_shelf, bookFile, {doc}, -1), 0);
    UIDRef open;
    ASSERT_EQ(m_files->Open(doc, &open), 0);
    EXPECT_EQ(DocumentPageRange(open.GetDataBase()), "1-3");
    InterfacePtr<IBookDocEntry> entry(book->GetBookRef().GetDataBase(), Nth(book, 0), IBookDocEntry::kDefaultIID);
    // The range is passed in as text, so the test can act out a save with other pages without
    // changing the document.
    EXPECT_FALSE(NoteDocumentSaved(book, doc, "1-3")); // the same range: untouched
    EXPECT_FALSE(entry->IsChanged());
    EXPECT_TRUE(NoteDocumentSaved(book, doc, "1-4"));
    EXPECT_TRUE(entry->IsChanged());
    EXPECT_TRUE(NoteDocumentOpened(book, doc));
    EXPECT_FALSE(entry->IsChanged());
    // A document the book doesn't list is reported as not noted.
    EXPECT_FALSE(NoteDocumentOpened(book, SysFile(Path("other.mrdoc"))));
    entry = {};
    m_files->Close(open, 0, kFalse, kTrue);
}

TEST_F(BookOperationsTest, AOneDocumentBookGetsItsStyleSourceThroughAScheduledCommand)
{
    const SysFile bookFile(Path("Book.mrbb"));
    ASSERT_EQ(CreateBookFile(bookFile), 0);
    IBookModel* book = m_shelf->LookupBook(bookFile);
    EXPECT_FALSE(ScheduleSingleStyleSource(book)); // no document
    ASSERT_EQ(InsertDocuments(m_shelf, bookFile, {Document("only.mrdoc", 3)}, -1), 0);
    // Adding the document doesn't choose a style source by itself.
    EXPECT_EQ(book->GetStyleSourceUID(), kInvalidUID);
    ASSERT_TRUE(ScheduleSingleStyleSource(book));
    EXPECT_EQ(book->GetStyleSourceUID(), kInvalidUID); // nothing changes until the scheduled command runs
    ASSERT_EQ(Utils<ICmdUtils>()->ProcessScheduledCommands(), 0);
    EXPECT_EQ(book->GetStyleSourceUID(), Nth(book, 0));
    // The style source is set now, so there is nothing left to schedule.
    EXPECT_FALSE(ScheduleSingleStyleSource(book));

    // The book file's own path and a busy panel.
    EXPECT_TRUE(EnsureBookOpen(m_shelf, SysFile(Path("absent.mrbb")), true));
    // The same absent file gives the opposite answer, so the last argument alone decides here.
    EXPECT_FALSE(EnsureBookOpen(m_shelf, SysFile(Path("absent.mrbb")), false));
    // Renumbering is scheduled too, so the commands have to be processed before the rows are read.
    ASSERT_EQ(ScheduleRepaginate(book), 0);
    ASSERT_EQ(Utils<ICmdUtils>()->ProcessScheduledCommands(), 0);
    EXPECT_EQ(Rows(book), (std::vector<std::string>{"only.mrdoc 1-3"}));
}

} // namespace
