// Books: the book file's bytes (round trip, damaged and hostile files
// refused whole), books created, filled, repaginated, saved and opened
// again, the documents' first sections renumbered, undo of a gesture as one
// step, and each document status from its file.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Structure/BookFile.h"
#include "Platform/Host/Structure/testing/BookOutputRecorder.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBookOutput.h"
#include "Platform/Public/IBooks.h"
#include "Platform/Public/IBookSync.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILinks.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using host::BookFileContent;
using host::BookFileEntry;

// Two entries unlike each other: one with real numbers, one with -1, 0 and kUnknownPageRange, so a
// round trip covers both. styleSource 1 is a valid index only while there are at least two
// entries. Tests below patch bytes at fixed offsets and change entries[0] and entries[1], so a
// change here has to keep both entries.
BookFileContent SampleContent()
{
    BookFileContent c;
    c.pageOrder = 2;
    c.insertBlankPage = true;
    c.styleSource = 1;
    c.entries = {{"/books/a.mrdoc", 3, 1, "1-3", false, 11, 22}, {"/books/b.mrdoc", -1, 0, kUnknownPageRange, true, 0, 0}};
    return c;
}

TEST(BookFileTest, ContentRoundTripsAndRelativePathsResolveAgainstTheBooksFolder)
{
    const BookFileContent c = SampleContent();
    BookFileContent back;
    std::string error;
    ASSERT_TRUE(host::ReadBookFile(host::WriteBookFile(c), "/books/x.mrbb", &back, &error)) << error;
    // Compares the whole content, so a field that is written but not read back, or the other way
    // round, shows up here as long as the sample gives it a value other than its default.
    EXPECT_EQ(back, c);

    // The book is /books/x.mrbb, so its folder is /books. "chapters/../a.mrdoc" becomes
    // /books/chapters/../a.mrdoc, and dropping the "chapters/.." pair leaves /books/a.mrdoc.
    BookFileContent relative = c;
    relative.entries[0].path = "chapters/../a.mrdoc";
    ASSERT_TRUE(host::ReadBookFile(host::WriteBookFile(relative), "/books/x.mrbb", &back, &error)) << error;
    EXPECT_EQ(back.entries[0].path, "/books/a.mrdoc");
}

// Every damaged or hostile file is refused whole with a reason; the content
// handed in stays as it was.
TEST(BookFileTest, DamagedAndHostileFilesAreRefusedWhole)
{
    const std::vector<uint8_t> good = host::WriteBookFile(SampleContent());
    // Damage made through the writer: the content is changed first and then written, so lengths
    // and counts agree with it and the reader has to refuse the value itself.
    auto with = [&](std::function<void(BookFileContent&)> change) {
        BookFileContent c = SampleContent();
        change(c);
        return host::WriteBookFile(c);
    };
    // Damage made in the bytes: overwrites in place and keeps the length, so at plus the number of
    // new bytes must stay within good. The offsets used below belong to the layout WriteBookFile
    // produces and move if that layout does.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> out = good;
        std::copy(bytes.begin(), bytes.end(), out.begin() + std::ptrdiff_t(at));
        return out;
    };
    // Numbers are stored low byte first. In the patched rows the page order starts at byte 8, a
    // flag is the single byte 12, the style source starts at 14, the entry count at 18 and the
    // first path's length at 22. The lying count ff ff ff 7f reads as 2147483647, far more than
    // the bytes could hold. "/books/./a.mrdoc" counts as a duplicate because paths are compared
    // after the "." is dropped.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"another signature", patched(0, {'X'})},
        {"an unknown page order", patched(8, {7, 0, 0, 0})},
        {"a flag that is neither 0 nor 1", patched(12, {2})},
        {"a style source past the entries", patched(14, {5, 0, 0, 0})},
        {"a count that lies", patched(18, {0xff, 0xff, 0xff, 0x7f})},
        {"a path length past the end", patched(22, {0xff, 0xff, 0, 0})},
        {"bytes after the end", [&] { auto b = good; b.push_back(0); return b; }()},
        {"an empty path", with([](BookFileContent& c) { c.entries[0].path.clear(); })},
        {"a zero byte in a path", with([](BookFileContent& c) { c.entries[0].path = std::string("/a\0b", 4); })},
        {"a path too long", with([](BookFileContent& c) { c.entries[0].path = "/" + std::string(5000, 'a'); })},
        {"a folder for a path", with([](BookFileContent& c) { c.entries[0].path = "/books/"; })},
        {"one document twice", with([](BookFileContent& c) { c.entries[1].path = "/books/./a.mrdoc"; })},
        {"a negative page count", with([](BookFileContent& c) { c.entries[0].pageCount = -5; })},
    };
    for (const auto& [what, bytes] : cases) {
        BookFileContent out = SampleContent();
        // The sample holds 2, so 3 marks the caller's content: if a failed read had copied
        // anything over before giving up, the page order would no longer be 3.
        out.pageOrder = 3;
        std::string error;
        EXPECT_FALSE(host::ReadBookFile(bytes, "/books/x.mrbb", &out, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
        EXPECT_EQ(out.pageOrder, 3) << what;
    }
    // Cuts the file at each length from 0 to one byte short of whole. This works for the sample
    // because it has default synchronize settings: a file with the extra section could be cut
    // exactly before it and still be valid.
    for (size_t n = 0; n < good.size(); ++n) {
        BookFileContent out;
        std::string error;
        EXPECT_FALSE(host::ReadBookFile(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)), "/b/x.mrbb",
                                        &out, &error))
            << n;
    }
}

// Synchronize settings other than the default ones follow the entries;
// the default ones write nothing, so such a book keeps the older form. A
// damaged settings section fails the read like any other part.
TEST(BookFileTest, SynchronizeSettingsAreKeptAfterTheEntriesOnlyWhenChanged)
{
    const std::vector<uint8_t> plain = host::WriteBookFile(SampleContent());
    BookFileContent c = SampleContent();
    c.sync[0].entries[1].flag = false;
    // The added group guarantees that the settings differ from the default ones, whatever those
    // are, so the section has to be written.
    c.sync.push_back({"Other", {{7, "Seven", true}}});
    const std::vector<uint8_t> bytes = host::WriteBookFile(c);
    // Must be an ASSERT: the std::equal below walks bytes for the full length of plain and would
    // run past the end if bytes were shorter.
    ASSERT_GT(bytes.size(), plain.size());
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), bytes.begin()));
    BookFileContent back;
    std::string error;
    ASSERT_TRUE(host::ReadBookFile(bytes, "/books/x.mrbb", &back, &error)) << error;
    EXPECT_EQ(back, c);
    // back still holds the changed settings from the read before, so finding the defaults here
    // shows that a file without the section resets them and does not leave old ones standing.
    ASSERT_TRUE(host::ReadBookFile(plain, "/books/x.mrbb", &back, &error)) << error;
    EXPECT_EQ(back.sync, DefaultBookSyncSettings());

    // Since plain is an exact prefix of bytes, its size is the offset at which the section begins.
    const size_t section = plain.size();
    auto patched = [&](size_t at, std::vector<uint8_t> with) {
        std::vector<uint8_t> out = bytes;
        std::copy(with.begin(), with.end(), out.begin() + std::ptrdiff_t(at));
        return out;
    };
    // Goes through the writer so that the length in front of the name is right and the name's size
    // is the one thing to refuse. Index 2 must exist in c.sync, which the default groups and the
    // pushed one together provide.
    auto named = [&](std::string name) {
        BookFileContent d = c;
        d.sync[2].entries[0].name = std::move(name);
        return host::WriteBookFile(d);
    };
    // The section starts with a four-byte tag, then the group count at +4 and the length of the
    // first group's name at +8. That name is 14 bytes long, which puts its entry count at 8 + 4 +
    // 14 = 26 bytes into the section. Renaming the first default group to another length moves
    // that offset.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"another tag", patched(section, {'X'})},
        {"a group count that lies", patched(section + 4, {0xff, 0xff, 0, 0})},
        {"more groups than kept", patched(section + 4, {65, 0, 0, 0})},
        {"a group name past the end", patched(section + 8, {0xff, 0xff, 0xff, 0})},
        {"an entry count that lies", patched(section + 8 + 4 + 14, {0xff, 0xff, 0, 0})},
        {"a name too long", named(std::string(300, 'n'))},
        {"bytes after the section", [&] { auto b = bytes; b.push_back(0); return b; }()},
    };
    for (const auto& [what, damaged] : cases) {
        BookFileContent out = SampleContent();
        out.pageOrder = 3;
        EXPECT_FALSE(host::ReadBookFile(damaged, "/books/x.mrbb", &out, &error)) << what;
        EXPECT_EQ(out.pageOrder, 3) << what;
    }
    // Starts one byte into the section: cut at exactly section bytes, the file is the older form
    // and reads well, as shown above. From there on, each partial section has to fail.
    for (size_t n = section + 1; n < bytes.size(); ++n)
        EXPECT_FALSE(host::ReadBookFile(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)), "/b/x.mrbb",
                                        &back, &error))
            << n;
}

// Gives each test its own folder and a started host, and drives books through commands just as a
// caller would. The helpers pass results on through m_items, which Run refills each time, so a
// helper that needs a result has to copy it before the next Run.
class BooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before anything of the host is registered or started, so that the workspace file
        // lies in the test's own folder. The final 1 overwrites a value inherited from the
        // environment.
        setenv("VELTRANE_WORKSPACE", Path("workspace.vws").c_str(), 1);
        // Registration and StartUp return an empty string on success and the reason otherwise, so
        // comparing with "" prints that reason. Parts are registered before StartUp. If an ASSERT
        // fails here, the test body is skipped but TearDown still runs.
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        // Read here and not in the constructor, so a derived fixture can switch it off in its own
        // constructor, which runs before SetUp.
        if (m_outputEngine) {
            ASSERT_EQ(m_host.RegisterHostPart(host::RegisterBookOutputRecorder), "");
        }
        if (m_extraPart) {
            ASSERT_EQ(m_host.RegisterHostPart(m_extraPart), "");
        }
        ASSERT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        m_shelf = InterfacePtr<IBookShelf>(static_cast<IBookShelf*>(
            QueryInterfaceOrNil(m_host.HostObject(), IBookShelf::kDefaultIID)));
        ASSERT_TRUE(m_shelf);
    }
    void TearDown() override
    {
        // Both pointers are let go while the host is still running. Left to the destructor, they
        // would be released after ShutDown, since members are destroyed only once TearDown has
        // returned.
        m_shelf = {};
        m_files = {};
        m_host.ShutDown();
        // The error code is global to the process, so one left by a failing command would
        // otherwise still be set when the next test starts.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        unsetenv("VELTRANE_WORKSPACE");
    }
    // Builds the name only and creates nothing, so tests also use it for files meant to be
    // missing. Names with a slash, such as far/doc7.mrdoc, work too.
    std::string Path(const std::string& name) const { return (std::filesystem::path(m_folder.Path()) / name).string(); }

    // A document file of that many pages.
    std::string Document(const std::string& name, int32_t pages)
    {
        UIDRef doc;
        // EXPECT and not ASSERT: ASSERT returns without a value and so does not compile in a
        // function that returns one. A failure is recorded and the helper goes on.
        EXPECT_EQ(m_files->New(&doc), 0);
        IDataBase* db = doc.GetDataBase();
        // The spread is added inside a transaction that ends before SaveAs, so the file holds the
        // finished pages.
        db->BeginTransaction("Pages");
        // All the pages go on one spread, each 300 wide and 400 high: three pages make it 900
        // wide. The page count is what the book ranges are worked out from, so a document of 3
        // pages shows as 1-3.
        host::NewSpread(db, {0, 0, 300.0 * pages, 400}, pages);
        db->EndTransaction();
        const std::string path = Path(name);
        const SysFile file(path);
        EXPECT_EQ(m_files->SaveAs(doc, &file, 0, 0), 0);
        m_files->Close(doc, 0, kFalse, kTrue);
        return path;
    }
    // Creates a command, lets fill set its data, processes it and returns its result, 0 for
    // success. The raw pointer given to fill is good only during that call.
    int32_t Run(ClassID cls, const std::function<void(ICommand*)>& fill)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        fill(cmd.get());
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        // Copied after processing because a command may leave its results there: preparing
        // documents, for one, leaves the new entries. The copy is needed since the command goes
        // away when Run returns. It is taken after a failure as well.
        m_items = *cmd->GetItemList();
        return result;
    }
    // A null result means that the book is not on the shelf after the command. The tests look the
    // book up again after closing and reopening it and do not go on using the pointer returned
    // here.
    IBookModel* Create(const std::string& path)
    {
        EXPECT_EQ(Run(kBookCreateCmdBoss,
                      [&](ICommand* c) { InterfacePtr<IBookFileCmdData>(c, IBookFileCmdData::kDefaultIID)->SetPath(ZelString(path)); }),
                  0);
        return m_shelf->LookupBook(SysFile(path));
    }
    // Hands the result back unchecked, as some tests expect the open to fail.
    int32_t Open(const std::string& path)
    {
        const int32_t r = Run(kBookOpenCmdBoss, [&](ICommand* c) {
            InterfacePtr<IBookFileCmdData>(c, IBookFileCmdData::kDefaultIID)->SetPath(ZelString(path));
        });
        return r;
    }
    // Prepare and insert in one sequence, then repaginate from the
    // insertion, as the panel's add does.
    int32_t Add(IBookModel* book, const std::vector<std::string>& paths, int32_t after)
    {
        // Everything until this object goes out of scope is one undo step, so a single Undo takes
        // back the entries and their new page ranges together. An early return ends the sequence
        // too.
        CmdUtils::SequenceContext step(ZelString("Add Documents"));
        std::vector<SysFile> files;
        for (const std::string& p : paths)
            files.emplace_back(p);
        int32_t r = Run(kBookPrepareDocsCmdBoss, [&](ICommand* c) {
            InterfacePtr<IBookDocsCmdData> d(c, IBookDocsCmdData::kDefaultIID);
            d->SetBookPath(book->GetBookFile());
            d->SetFiles(files);
        });
        if (r != 0)
            return r;
        // Taken out of m_items at once, because the insert's own Run replaces the list. These are
        // the entries that preparing made; inserting then puts them into the book's order.
        const std::vector<UID> made = m_items.UIDs();
        r = Run(kBookInsertDocsCmdBoss, [&](ICommand* c) {
            InterfacePtr<IBookDocsCmdData> d(c, IBookDocsCmdData::kDefaultIID);
            d->SetBookPath(book->GetBookFile());
            d->SetDocs(made);
            // The position is the row the new entries go after: 0 puts them behind the first
            // entry, -1 in front of all.
            d->SetPosition(after);
        });
        // Starting at the row before the insertion is enough, as the ranges ahead of it do not
        // change. An order of -1 keeps the one the book has stored.
        return r != 0 ? r : Repaginate(book, after, -1);
    }
    // start is a row, and -1 covers the book from its beginning. A negative order means the stored
    // one, while 0 and up are passed on as they are.
    int32_t Repaginate(IBookModel* book, int32_t start, int32_t order, bool force = false)
    {
        InterfacePtr<IBookPagination> stored(book->GetBookRef(), IBookPagination::kDefaultIID);
        return Run(kBookRepaginateCmdBoss, [&](ICommand* c) {
            // This is the command's own IBookPagination, which carries the request, and not the
            // book's, which is stored above. The book's changes only when the command runs.
            InterfacePtr<IBookPagination> p(c, IBookPagination::kDefaultIID);
            p->SetPageOrder(order >= 0 ? order : stored->GetPageOrder());
            p->SetBookRef(book->GetBookRef());
            InterfacePtr<IIntData>(c, IIntData::kDefaultIID)->Set(start);
            InterfacePtr<IBoolData>(c, IBoolData::kDefaultIID)->Set(force ? kTrue : kFalse);
        });
    }
    // One text per document in book order, as the entries have it stored: a document of one page
    // gives "1" and a longer one gives "5-8". Nothing is counted here, so it shows what the last
    // repagination left.
    std::vector<std::string> Ranges(IBookModel* book)
    {
        std::vector<std::string> out;
        InterfacePtr<IBookDocList> list(book->GetBookRef(), IBookDocList::kDefaultIID);
        for (int32_t i = 0; i < list->GetDocCount(); ++i) {
            InterfacePtr<IBookDocEntry> e(book->GetBookRef().GetDataBase(), list->GetNthDoc(i), IBookDocEntry::kDefaultIID);
            ZelString range;
            e->GetPageRange(&range);
            out.push_back(range.GetPlatformString());
        }
        return out;
    }
    // Returns the entry's UID, which stays with the entry when rows shift. Take the UIDs before a
    // move or removal and not the row numbers.
    UID Nth(IBookModel* book, int32_t n)
    {
        return InterfacePtr<IBookDocList>(book->GetBookRef(), IBookDocList::kDefaultIID)->GetNthDoc(n);
    }
    // The start number of the first section of the document in its file.
    int32_t StartNumberInFile(const std::string& path)
    {
        // Reads the number from the saved file, so changes in an open copy that were not saved do
        // not count. Returns -1 if the document cannot be opened.
        UIDRef doc;
        EXPECT_EQ(m_files->Open(SysFile(path), &doc), 0);
        if (!doc.GetDataBase())
            return -1;
        InterfacePtr<ISectionList> sections(doc.GetDataBase(), doc.GetDataBase()->GetRootUID(), ISectionList::kDefaultIID);
        InterfacePtr<ISection> first(doc.GetDataBase(), sections->GetNthSection(0), ISection::kDefaultIID);
        const int32_t n = first->GetStartNumber();
        m_files->Close(doc, 0, kFalse, kTrue);
        return n;
    }
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    std::vector<uint8_t> Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Empty unless a derived fixture sets it in its constructor; SetUp then registers it after the
    // host's own parts and before StartUp.
    std::function<std::string(host::HostRegistrar&)> m_extraPart;
    bool m_outputEngine = true; // the recorder standing for the book output engine
    // Declared before the host so that it is destroyed after it: the folder with its files
    // outlasts everything that may still have one of them open.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    InterfacePtr<IBookShelf> m_shelf;
    // The item list of the last command run, replaced by each Run.
    UIDList m_items;
};

// A stand-in for the book-panel plug-in's registry: what the host asks of it.
std::vector<std::string> gPanelCalls;
// Writes down the calls that matter to the tests and gives a neutral answer to the rest. The log
// is a global because the host creates this object from its registration and the test never holds
// it.
class CRecordingPanels final : public CZelImplementation<IBinderonList> {
public:
    explicit CRecordingPanels(IZelUnknown* boss) : CZelImplementation(boss) {}
    ActionID AddBook(const ZelString& path, const SysFile&) override
    {
        // Just the file name is logged, since the folder differs from run to run.
        gPanelCalls.push_back("add " + std::filesystem::path(path.GetPlatformString()).filename().string());
        // A fixed action, so the test can tell whether the host shows the panel it got from here:
        // 0x10134 is 65844 in the log.
        return ActionID(0x10134);
    }
    bool16 ShowPanelOfView(IZelUnknown*) override { return kFalse; }
    bool16 ShowPanel(ActionID action, bool16 toggle) override
    {
        gPanelCalls.push_back("show " + std::to_string(action.Get()) + (toggle ? " toggle" : ""));
        return kTrue;
    }
    void CloseBookByPath(const SysFile& file) override
    {
        gPanelCalls.push_back("close " + std::filesystem::path(file.GetPath()).filename().string());
    }
    void ClosePanel(ActionID) override {}
    WidgetID GetWidgetIDOfAction(ActionID) override { return WidgetID(0); }
    WidgetID GetWidgetIDOfPanel(UID) override { return WidgetID(0); }
    IZelUnknown* QueryPanelControlData(WidgetID) override { return nullptr; }
    int32_t GetPanelCount() override { return 0; }
    bool16 IsPanelOfBook(IZelUnknown*) override { return kFalse; }
    const std::vector<std::pair<ZelString, ActionID>>& GetOpenBookList() override { return m_books; }
    // Kept and handed back by GetOpenBookList unchanged, so the host reads the list it stored.
    void SetOpenBookList(const std::vector<std::pair<ZelString, ActionID>>& books) override { m_books = books; }
    ActionID GetActionOfPath(const ZelString&) override { return kInvalidActionID; }
    bool16 PaletteClosing(IZelUnknown*) override { return kTrue; }
    void Reconnect() override {}

private:
    std::vector<std::pair<ZelString, ActionID>> m_books;
};

class BookPanelsTest : public BooksTest {
protected:
    BookPanelsTest()
    {
        // The log outlives a single test, so lines from an earlier one have to go before the host
        // starts.
        gPanelCalls.clear();
        m_extraPart = [](host::HostRegistrar& r) {
            // The number here and the one in the AddIn below must match: the first names the
            // implementation, the second attaches it to the application under the IBinderonList
            // interface.
            r.Implementation<CRecordingPanels>(ImplementationID(0x10102));
            r.AddIn(kApplicationBoss, {{IBinderonList::kDefaultIID.Get(), 0x10102}});
            // An empty string reports success, which is what SetUp compares with.
            return std::string();
        };
    }
};

// A view request shows the book's panel through the application's
// registry, and a closed book's panel goes; without a registry both go on.
TEST_F(BookPanelsTest, AViewRequestShowsTheBooksPanelAndAClosedBookLosesIt)
{
    IBookModel* book = Create(Path("Book.mrbb"));
    ASSERT_TRUE(book);
    ASSERT_EQ(Run(kBookViewRequestCmdBoss, [&](ICommand* c) {
                  InterfacePtr<ISysFileData>(c, ISysFileData::kDefaultIID)->Set(SysFile(Path("Book.mrbb")));
              }),
              0);
    // Closed.mrbb was never opened, so the request fails. It must not reach the registry either:
    // the log compared at the end has no line for it.
    EXPECT_NE(Run(kBookViewRequestCmdBoss, [&](ICommand* c) {
                  InterfacePtr<ISysFileData>(c, ISysFileData::kDefaultIID)->Set(SysFile(Path("Closed.mrbb")));
              }),
              0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    ASSERT_EQ(Run(kBookCloseCmdBoss, [&](ICommand* c) {
                  c->SetItemList(UIDList(book->GetBookRef().GetDataBase(), {book->GetBookRef().GetUID()}));
              }),
              0);
    // 65844 is the action AddBook returned, so the panel shown is the one just added. The order
    // matters as well: add, then show, then close.
    EXPECT_EQ(gPanelCalls, (std::vector<std::string>{"add Book.mrbb", "show 65844 toggle", "close Book.mrbb"}));
}

// The plain fixture registers no IBinderonList. The request still returns 0, so a missing registry
// is not treated as an error.
TEST_F(BooksTest, WithoutAPanelRegistryAViewRequestDoesNothing)
{
    Create(Path("Book.mrbb"));
    EXPECT_EQ(Run(kBookViewRequestCmdBoss, [&](ICommand* c) {
                  InterfacePtr<ISysFileData>(c, ISysFileData::kDefaultIID)->Set(SysFile(Path("Book.mrbb")));
              }),
              0);
}

TEST_F(BooksTest, DocumentsOnTheNextOddPageAreNumberedInTheBookAndInTheirFiles)
{
    const std::vector<std::string> docs = {Document("a.mrdoc", 3), Document("b.mrdoc", 4), Document("c.mrdoc", 2)};
    IBookModel* book = Create(Path("Book.mrbb"));
    ASSERT_TRUE(book);
    InterfacePtr<IBookPagination> pagination(book->GetBookRef(), IBookPagination::kDefaultIID);
    ASSERT_EQ(Add(book, docs, -1), 0);
    // The default order runs on without gaps: 3 pages take 1-3, the next 4 take 4-7 and the last 2
    // take 8-9.
    EXPECT_EQ(Ranges(book), (std::vector<std::string>{"1-3", "4-7", "8-9"}));
    // The second document is open: it is renumbered as it is, in one step
    // of its own, and counted from its pages.
    UIDRef open;
    ASSERT_EQ(m_files->Open(SysFile(docs[1]), &open), 0);
    // Each document now starts on an odd page. After 1-3 the next page is 4, so the second moves
    // to 5 and takes 5-8. After that comes 9, which is odd already, so the third starts there
    // without a gap.
    ASSERT_EQ(Repaginate(book, -1, IBookPagination::kNextOdd, true), 0);
    EXPECT_EQ(Ranges(book), (std::vector<std::string>{"1-3", "5-8", "9-10"}));
    InterfacePtr<ISectionList> sections(open.GetDataBase(), open.GetDataBase()->GetRootUID(), ISectionList::kDefaultIID);
    EXPECT_EQ(InterfacePtr<ISection>(open.GetDataBase(), sections->GetNthSection(0), ISection::kDefaultIID)->GetStartNumber(), 5);
    // The section list belongs to the open document, so it is let go before the document is saved
    // and closed.
    sections = {};
    EXPECT_TRUE(open.GetDataBase()->IsModified()); // the user saves it
    // The renumbering of an open document reaches its file only through this save. Without it the
    // check of docs[1] below would not find 5. The other two were closed, and their files were
    // written by the repagination itself.
    EXPECT_EQ(m_files->Save(open, 0), 0);
    m_files->Close(open, 0, kFalse, kTrue);
    // The order passed to the command is also stored in the book, which is why it can be found
    // again after reopening.
    EXPECT_EQ(pagination->GetPageOrder(), IBookPagination::kNextOdd);
    EXPECT_EQ(StartNumberInFile(docs[0]), 1);
    EXPECT_EQ(StartNumberInFile(docs[1]), 5);
    EXPECT_EQ(StartNumberInFile(docs[2]), 9);

    // Saved, closed and opened again: the same book.
    ASSERT_EQ(Run(kBookSaveCmdBoss, [&](ICommand* c) { c->SetItemList(UIDList(book->GetBookRef().GetDataBase(), {book->GetBookRef().GetUID()})); }), 0);
    EXPECT_FALSE(book->GetBookRef().GetDataBase()->IsModified());
    ASSERT_EQ(Run(kBookCloseCmdBoss, [&](ICommand* c) { c->SetItemList(UIDList(book->GetBookRef().GetDataBase(), {book->GetBookRef().GetUID()})); }), 0);
    EXPECT_EQ(m_shelf->GetBookCount(), 0);
    ASSERT_EQ(Open(Path("Book.mrbb")), 0);
    // Closing took the book off the shelf, so the old pointer must not be used; the reopened book
    // has to be looked up.
    book = m_shelf->LookupBook(SysFile(Path("Book.mrbb")));
    ASSERT_TRUE(book);
    EXPECT_EQ(Ranges(book), (std::vector<std::string>{"1-3", "5-8", "9-10"}));
    EXPECT_EQ(InterfacePtr<IBookPagination>(book->GetBookRef(), IBookPagination::kDefaultIID)->GetPageOrder(),
              IBookPagination::kNextOdd);
}

TEST_F(BooksTest, AnAddIsOneUndoStepAndRemovingRenumbersFromTheFirstRemoved)
{
    std::vector<std::string> docs;
    for (int i = 0; i < 4; ++i)
        docs.push_back(Document("d" + std::to_string(i) + ".mrdoc", 2));
    IBookModel* book = Create(Path("Book.mrbb"));
    ASSERT_EQ(Add(book, {docs[0], docs[1]}, -1), 0);
    // Inserting behind row 0 gives the order d0, d2, d3, d1. With two pages each, the ranges run
    // from 1-2 to 7-8.
    ASSERT_EQ(Add(book, {docs[2], docs[3]}, 0), 0); // after the first
    EXPECT_EQ(Ranges(book), (std::vector<std::string>{"1-2", "3-4", "5-6", "7-8"}));

    // One Undo takes back preparing, inserting and repaginating together: two entries are left,
    // and d1 has its 3-4 again.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Ranges(book), (std::vector<std::string>{"1-2", "3-4"}));
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(Ranges(book).size(), 4u);

    // Rows 3 and 1 go (d1 and d3 in book order d0 d2 d3 d1): renumbered from 1.
    {
        // The braces around this matter: the sequence must end before the Undo below, so that
        // removal and renumbering form one finished step.
        CmdUtils::SequenceContext step(ZelString("Remove Document"));
        // Both UIDs are read before anything is removed, since rows shift afterwards. Row 3 is d1
        // and row 1 is d2, which leaves d0 and d3. They are given out of order on purpose of no
        // sorting being needed by the caller.
        const std::vector<UID> gone = {Nth(book, 3), Nth(book, 1)};
        ASSERT_EQ(Run(kBookRemoveDocsCmdBoss, [&](ICommand* c) {
                      InterfacePtr<IBookDocsCmdData> d(c, IBookDocsCmdData::kDefaultIID);
                      d->SetBookPath(book->GetBookFile());
                      d->SetDocs(gone);
                  }),
                  0);
        // Row 1 is the lowest row removed, and entries ahead of it keep their ranges. d3, which
        // had 5-6, moves up to 3-4.
        ASSERT_EQ(Repaginate(book, 1, -1), 0);
    }
    EXPECT_EQ(Ranges(book), (std::vector<std::string>{"1-2", "3-4"}));
    ZelString name;
    InterfacePtr<IBookDocEntry>(book->GetBookRef().GetDataBase(), Nth(book, 1), IBookDocEntry::kDefaultIID)->GetFileName(&name);
    EXPECT_EQ(name.GetPlatformString(), "d3.mrdoc");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Ranges(book), (std::vector<std::string>{"1-2", "3-4", "5-6", "7-8"}));
}

TEST_F(BooksTest, PaginationSettingsAreStoredAsOneStepAndUnknownOrdersContinue)
{
    IBookModel* book = Create(Path("Book.mrbb"));
    InterfacePtr<IBookPagination> stored(book->GetBookRef(), IBookPagination::kDefaultIID);
    EXPECT_EQ(stored->GetPageOrder(), IBookPagination::kContinue);
    // Sets the three settings through one command, so they are stored together and one Undo takes
    // back one call.
    auto set = [&](int32_t order, bool16 blank) {
        return Run(kBookSetPaginationCmdBoss, [&](ICommand* c) {
            InterfacePtr<IBookPagination> p(c, IBookPagination::kDefaultIID);
            p->SetBookRef(book->GetBookRef());
            p->SetPageOrder(order);
            p->SetInsertBlankPage(blank);
            p->SetAutoPagination(kFalse);
        });
    };
    ASSERT_EQ(set(IBookPagination::kNextEven, kTrue), 0);
    EXPECT_EQ(stored->GetPageOrder(), IBookPagination::kNextEven);
    EXPECT_TRUE(stored->GetInsertBlankPage());
    EXPECT_FALSE(stored->GetAutoPagination());
    // 0 is not one of the known orders. The command does not fail but stores kContinue instead.
    ASSERT_EQ(set(0, kFalse), 0);
    EXPECT_EQ(stored->GetPageOrder(), IBookPagination::kContinue);
    // Takes back the second call only, so the page order is kNextEven again and not the kContinue
    // the book began with.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    stored = InterfacePtr<IBookPagination>(book->GetBookRef(), IBookPagination::kDefaultIID);
    EXPECT_EQ(stored->GetPageOrder(), IBookPagination::kNextEven);
}

TEST_F(BooksTest, MovingEntriesPutsThemAfterThePositionInBookOrder)
{
    std::vector<std::string> docs;
    for (int i = 0; i < 4; ++i)
        docs.push_back(Document("m" + std::to_string(i) + ".mrdoc", 1));
    IBookModel* book = Create(Path("Book.mrbb"));
    ASSERT_EQ(Add(book, docs, -1), 0);
    // The UIDs in their first order serve as names: whatever row an entry ends up on, its index in
    // this list tells which document it is.
    const std::vector<UID> before = {Nth(book, 0), Nth(book, 1), Nth(book, 2), Nth(book, 3)};
    struct Case {
        std::vector<int> moved;
        int32_t after;
        std::vector<int> order;
    };
    // The position counts rows as they are before the move. Moving 0 behind row 2 gives 1 2 0 3.
    // Moving {3, 1} to -1 puts them first, in book order 1 3 and not in the order given. Position
    // 9 is past the last row, so 0 and 2 go to the end: 1 3 0 2.
    for (const Case& c : {Case{{0}, 2, {1, 2, 0, 3}}, Case{{3, 1}, -1, {1, 3, 0, 2}}, Case{{0, 2}, 9, {1, 3, 0, 2}}}) {
        std::vector<UID> moved;
        for (int i : c.moved)
            moved.push_back(before[size_t(i)]);
        ASSERT_EQ(Run(kBookMoveDocsCmdBoss, [&](ICommand* cmd) {
                      InterfacePtr<IBookDocsCmdData> d(cmd, IBookDocsCmdData::kDefaultIID);
                      d->SetBookPath(book->GetBookFile());
                      d->SetDocs(moved);
                      d->SetPosition(c.after);
                  }),
                  0);
        std::vector<int> order;
        for (int32_t i = 0; i < 4; ++i)
            order.push_back(int(std::find(before.begin(), before.end(), Nth(book, i)) - before.begin()));
        EXPECT_EQ(order, c.order) << c.after;
        // Puts the first order back, so each case starts from 0 1 2 3 and its expected order can
        // be read by itself.
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    }
}

TEST_F(BooksTest, ADamagedBookFileFailsTheOpenAndChangesNothing)
{
    const std::string path = Path("Damaged.mrbb");
    std::vector<uint8_t> bytes = host::WriteBookFile(SampleContent());
    // Guards the erase below, which steps back three bytes from the end.
    ASSERT_GT(bytes.size(), 3u);
    bytes.erase(bytes.end() - 3, bytes.end());
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the open reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_NE(Open(path), 0);
    EXPECT_NE(ErrorUtils::ZelGetGlobalErrorCode(), 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(m_shelf->GetBookCount(), 0);
    // The refused file must be left byte for byte as it was.
    EXPECT_EQ(Bytes(path), bytes);

    // Nor does a fifo hold the open: it is no regular file.
    ASSERT_EQ(::mkfifo(Path("fifo.mrbb").c_str(), 0600), 0);
    // Opening a fifo for reading normally waits until someone writes to it, and nobody does here.
    // An open that did not look at the kind of file first would hang the test instead of failing
    // it.
    EXPECT_NE(Open(Path("fifo.mrbb")), 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(m_shelf->GetBookCount(), 0);
}

TEST_F(BooksTest, PreparingRefusesFilesThatAreNoReadableDocumentsAndMakesNothing)
{
    const std::string doc = Document("a.mrdoc", 1);
    ASSERT_EQ(::mkfifo(Path("pipe.mrdoc").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder.mrdoc"));
    IBookModel* book = Create(Path("Book.mrbb"));
    ASSERT_EQ(Add(book, {doc}, -1), 0);
    // Counted after one successful add, so it holds the book's objects with one entry. A refused
    // add must come back to this number, or it left half-made entries behind.
    const int32_t objects = book->GetBookRef().GetDataBase()->CountUIDs();
    // In turn: a fifo, a folder, a file that does not exist, a document the book lists already,
    // and one new document named twice in the same request.
    for (const std::vector<std::string>& files : std::vector<std::vector<std::string>>{
             {Path("pipe.mrdoc")}, {Path("folder.mrdoc")}, {Path("none.mrdoc")}, {doc}, {Path("b.mrdoc"), Path("b.mrdoc")}}) {
        // Only the last case has two files. Its document is made just now, so that it is readable
        // and the repetition is the reason for the refusal.
        if (files.size() == 2)
            Document("b.mrdoc", 1);
        EXPECT_NE(Add(book, files, -1), 0) << files[0];
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_EQ(book->GetBookRef().GetDataBase()->CountUIDs(), objects) << files[0];
    }
    EXPECT_EQ(Ranges(book).size(), 1u);
}

TEST_F(BooksTest, EachStatusComesFromTheDocumentsFile)
{
    const std::vector<std::string> docs = {Document("ok.mrdoc", 1), Document("gone.mrdoc", 1), Document("edited.mrdoc", 1),
                                           Document("marked.mrdoc", 1), Document("open.mrdoc", 1)};
    IBookModel* book = Create(Path("Book.mrbb"));
    ASSERT_EQ(Add(book, docs, -1), 0);
    IDataBase* db = book->GetBookRef().GetDataBase();
    std::filesystem::remove(docs[1]);
    // Appending makes the file longer than it was when the book took it in, which is enough for it
    // to count as changed.
    std::ofstream(docs[2], std::ios::app) << "more bytes";
    ASSERT_EQ(Run(kBookSetDocChangedCmdBoss, [&](ICommand* c) {
                  c->SetItemList(UIDList(db, {Nth(book, 3)}));
                  InterfacePtr<IBoolData>(c, IBoolData::kDefaultIID)->Set(kTrue);
              }),
              0);
    UIDRef open;
    ASSERT_EQ(m_files->Open(SysFile(docs[4]), &open), 0);
    Utils<IBookUtils> utils;
    std::vector<int32_t> status;
    for (int32_t i = 0; i < 5; ++i)
        status.push_back(utils->GetDocStatus(UIDRef(db, Nth(book, i))));
    // Rows 2 and 3 give the same status by different ways: the first because its file differs, the
    // other because the command marked it although its file was not touched.
    EXPECT_EQ(status, (std::vector<int32_t>{IBookUtils::kDocOK, IBookUtils::kDocMissing, IBookUtils::kDocChanged,
                                            IBookUtils::kDocChanged, IBookUtils::kDocOpen}));

    // An open chapter of the book, an open document the book does not list,
    // a document without a file and no book.
    const std::string other = Document("other.mrdoc", 1);
    UIDRef unlisted;
    ASSERT_EQ(m_files->Open(SysFile(other), &unlisted), 0);
    UIDRef unsaved;
    // New without a SaveAs: this document has no file by which the book could find it.
    ASSERT_EQ(m_files->New(&unsaved), 0);
    const struct {
        const char* what;
        UIDRef document;
        IBookModel* book;
        bool16 inBook;
        int32_t index;
    } kChapters[] = {
        {"an open chapter", open, book, kTrue, 4},
        {"not listed", unlisted, book, kFalse, -1},
        {"no file", unsaved, book, kFalse, -1},
        {"no book", open, nullptr, kFalse, -1},
    };
    for (const auto& c : kChapters) {
        // Set to -1 before each call, which is also what is expected when the document is not in
        // the book. The open chapter must give its row, 4, as it was added fifth.
        int32_t index = -1;
        EXPECT_EQ(utils->IsOpenInBook(c.document, c.book, &index), c.inBook) << c.what;
        EXPECT_EQ(index, c.index) << c.what;
    }
    m_files->Close(unsaved, 0, kFalse, kTrue);
    m_files->Close(unlisted, 0, kFalse, kTrue);
    m_files->Close(open, 0, kFalse, kTrue);
}

TEST_F(BooksTest, AReplacedEntryIsFoundByItsNewDocumentUntilUndone)
{
    const std::string a = Document("a.mrdoc", 2), b = Document("b.mrdoc", 5), c = Document("c.mrdoc", 1);
    IBookModel* book = Create(Path("Book.mrbb"));
    ASSERT_EQ(Add(book, {a, b}, -1), 0);
    InterfacePtr<IBookDocList> list(book->GetBookRef(), IBookDocList::kDefaultIID);
    // Replacing keeps the entry and changes its document, so this UID must find c after the
    // command and a again after the Undo.
    const UID first = Nth(book, 0);
    {
        CmdUtils::SequenceContext step(ZelString("Replace Document"));
        ASSERT_EQ(Run(kBookReplaceDocCmdBoss, [&](ICommand* cmd) {
                      InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(book->GetBookRef().GetDataBase(), first));
                      InterfacePtr<ISysFileData>(cmd, ISysFileData::kDefaultIID)->Set(SysFile(c));
                  }),
                  0);
        // Starts at the replaced row because its length may have changed: c has 1 page where a had
        // 2, so the second document moves from 3-7 to 2-6.
        ASSERT_EQ(Repaginate(book, 0, -1), 0);
    }
    EXPECT_EQ(list->FindDoc(SysFile(c)), first);
    EXPECT_EQ(list->FindDoc(SysFile(a)), kInvalidUID);
    EXPECT_EQ(Ranges(book), (std::vector<std::string>{"1", "2-6"}));
    // The second document is listed already: it cannot replace the first.
    EXPECT_NE(Run(kBookReplaceDocCmdBoss, [&](ICommand* cmd) {
                  InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(book->GetBookRef().GetDataBase(), first));
                  InterfacePtr<ISysFileData>(cmd, ISysFileData::kDefaultIID)->Set(SysFile(b));
              }),
              0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    // One Undo brings back both the old document and the old ranges. It also shows that the
    // refused replacement before it left no step of its own, or that would have been undone
    // instead.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    list = InterfacePtr<IBookDocList>(book->GetBookRef(), IBookDocList::kDefaultIID);
    EXPECT_EQ(list->FindDoc(SysFile(a)), first);
    EXPECT_EQ(list->FindDoc(SysFile(c)), kInvalidUID);
    EXPECT_EQ(Ranges(book), (std::vector<std::string>{"1-2", "3-7"}));
}

// Closing a modified book asks first: Cancel keeps it open (2), Save
// writes it, and with no interface nothing is asked and nothing written.
TEST_F(BooksTest, ClosingAModifiedBookAsksBeforeItsChangesGo)
{
    const std::string doc = Document("a.mrdoc", 1);
    IBookModel* book = Create(Path("Book.mrbb"));
    ASSERT_EQ(Add(book, {doc}, -1), 0);
    // The file as it is before the added document is saved; the addition is so far only in the
    // open book.
    const std::vector<uint8_t> empty = Bytes(Path("Book.mrbb"));
    // Takes book by reference, so after the book is reopened and looked up again it closes the new
    // one. With flags 2 the user is asked, with 0 nobody is.
    auto close = [&](int32_t flags) {
        return Run(kBookCloseCmdBoss, [&](ICommand* c) {
            c->SetItemList(UIDList(book->GetBookRef().GetDataBase(), {book->GetBookRef().GetUID()}));
            InterfacePtr<IIntData>(c, ZelIID(0x10010))->Set(flags);
            InterfacePtr<IBoolData>(c, ZelIID(0x10015))->Set(kTrue);
        });
    };
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    ASSERT_TRUE(script);
    // The answer has to be set up before the close that asks for it. Answer 3 leaves the book
    // open, and the command returns 2, which is neither success nor the flags passed in.
    script->ExpectAlert(3);
    EXPECT_EQ(close(2), 2);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    ASSERT_EQ(m_shelf->LookupBook(SysFile(Path("Book.mrbb"))), book);
    EXPECT_EQ(Bytes(Path("Book.mrbb")), empty);
    // Answer 1 saves and then closes. That the file was written shows when it is opened again: the
    // document added earlier is there with range 1.
    script->ExpectAlert(1);
    EXPECT_EQ(close(2), 0);
    EXPECT_EQ(m_shelf->GetBookCount(), 0);
    ASSERT_EQ(Open(Path("Book.mrbb")), 0);
    book = m_shelf->LookupBook(SysFile(Path("Book.mrbb")));
    EXPECT_EQ(Ranges(book), (std::vector<std::string>{"1"}));

    ASSERT_EQ(Add(book, {Document("b.mrdoc", 2)}, 0), 0);
    // The file lists one document while the open book has two. After the close it must still be
    // these bytes, so the second addition is gone.
    const std::vector<uint8_t> one = Bytes(Path("Book.mrbb"));
    EXPECT_EQ(close(0), 0); // no question, nothing written
    EXPECT_EQ(Bytes(Path("Book.mrbb")), one);
}

// A book larger than one stretch of entries: moves across stretches, a
// removal emptying one, an insertion splitting one, each undone, with every
// index and look-up checked against the order expected.
// The output commands hand the engine what they were asked and change
// nothing; one naming an entry of another book, or a book not open, fails
// and hands it nothing.
TEST_F(BooksTest, OutputCommandsAreRecordedAndRefuseEntriesOfOtherBooks)
{
    IBookModel* book = Create(Path("Out.mrbb"));
    IBookModel* other = Create(Path("Other.mrbb"));
    ASSERT_EQ(Add(book, {Document("a.mrbd", 1), Document("b.mrbd", 1)}, -1), 0);
    ASSERT_EQ(Add(other, {Document("c.mrbd", 1)}, -1), 0);
    InterfacePtr<IBookOutputRecord> record(
        static_cast<IBookOutputRecord*>(QueryInterfaceOrNil(m_host.HostObject(), IBookOutputRecord::kDefaultIID)));
    ASSERT_TRUE(record);
    IDataBase* db = book->GetBookRef().GetDataBase();
    // The add left the book modified. Clearing the flag lets the check at the end see whether an
    // output command sets it.
    db->SetModified(kFalse);
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    auto output = [&](ClassID cls, const SysFile& file, const UIDList& entries, bool whole) {
        return Run(cls, [&](ICommand* c) {
            // The synchronize command takes its data through an interface of its own. Asking the
            // command for it decides which data to fill, so one helper serves all three classes.
            if (InterfacePtr<IBookSyncCmdData> sync{c, IBookSyncCmdData::kDefaultIID})
                sync->Set(file, entries, whole, kTrue, kFalse);
            else
                InterfacePtr<IBookOutputCmdData>(c, IBookOutputCmdData::kDefaultIID)->Set(file, entries, whole);
        });
    };
    struct Case {
        ClassID cls;
        SysFile file;
        UIDList entries;
        bool whole;
        bool ok;
    };
    const SysFile closed(Path("Closed.mrbb"));
    // With whole set, the entry list stays empty and the record says "all"; otherwise it names the
    // entries given. The three refused rows use an entry of another open book, a UID that is no
    // entry, and a book that is not open.
    const Case cases[] = {
        {kBookSyncCmdBoss, book->GetBookFile(), UIDList(db, {Nth(book, 1)}), false, true},
        {kBookPrintCmdBoss, book->GetBookFile(), UIDList(db), true, true},
        {kBookExportCmdBoss, book->GetBookFile(), UIDList(db, {Nth(book, 0), Nth(book, 1)}), false, true},
        {kBookPrintCmdBoss, book->GetBookFile(), UIDList(other->GetBookRef().GetDataBase(), {Nth(other, 0)}), false, false},
        {kBookPrintCmdBoss, book->GetBookFile(), UIDList(db, {UID(9999)}), false, false},
        {kBookExportCmdBoss, closed, UIDList(db), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(output(c.cls, c.file, c.entries, c.whole) == 0, c.ok) << c.cls.Get();
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    // Exactly three lines, in the order run: the refused commands must not reach the recorder at
    // all.
    EXPECT_EQ(record->GetLines(), (std::vector<std::string>{"synchronize Out.mrbb: b.mrbd", "print Out.mrbb: all",
                                                             "export Out.mrbb: a.mrbd, b.mrbd"}));
    EXPECT_FALSE(db->IsModified());
    // Output does not change the book, so it must not add a step the user would then have to undo.
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps);
}

// Without an output engine on the session the output commands fail with
// the reason rather than report a print or export that never happened.
class BooksWithoutOutputEngineTest : public BooksTest {
protected:
    // Set in the constructor because SetUp reads it when deciding whether to register the
    // recorder.
    BooksWithoutOutputEngineTest() { m_outputEngine = false; }
};

TEST_F(BooksWithoutOutputEngineTest, OutputCommandsFailAndLeaveTheBookAlone)
{
    IBookModel* book = Create(Path("Out.mrbb"));
    ASSERT_EQ(Add(book, {Document("a.mrbd", 1)}, -1), 0);
    IDataBase* db = book->GetBookRef().GetDataBase();
    db->SetModified(kFalse);
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    for (ClassID cls : {kBookSyncCmdBoss, kBookPrintCmdBoss, kBookExportCmdBoss}) {
        const int32_t code = Run(cls, [&](ICommand* c) {
            if (InterfacePtr<IBookSyncCmdData> sync{c, IBookSyncCmdData::kDefaultIID})
                sync->Set(book->GetBookFile(), UIDList(db), kTrue, kTrue, kFalse);
            else
                InterfacePtr<IBookOutputCmdData>(c, IBookOutputCmdData::kDefaultIID)->Set(book->GetBookFile(), UIDList(db), kTrue);
        });
        EXPECT_NE(code, 0) << cls.Get();
        // The text is compared as well as the code, so each of the three commands has to fail for
        // this reason and not for another one.
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorString().GetPlatformString(), "the host has no book output engine");
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    EXPECT_FALSE(db->IsModified());
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps);
}

TEST_F(BooksTest, ALargeBookKeepsItsOrderAcrossItsStretchesThroughEditsAndUndo)
{
    host::BookFileContent content;
    // None of these far/ documents exists. Opening the book works from its own file and needs none
    // of them, which keeps 2500 entries quick to set up.
    for (int i = 0; i < 2500; ++i)
        content.entries.push_back({Path("far/doc" + std::to_string(i) + ".mrdoc"), 1, i + 1, std::to_string(i + 1)});
    const std::vector<uint8_t> bytes = host::WriteBookFile(content);
    std::ofstream(Path("Large.mrbb"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_EQ(Open(Path("Large.mrbb")), 0);
    IBookModel* book = m_shelf->LookupBook(SysFile(Path("Large.mrbb")));
    ASSERT_TRUE(book);
    // Reads all rows in order and checks the opposite direction too: the index looked up for an
    // entry must be the row it was read from.
    auto order = [&] {
        std::vector<UID> out;
        InterfacePtr<IBookDocList> list(book->GetBookRef(), IBookDocList::kDefaultIID);
        for (int32_t i = 0; i < list->GetDocCount(); ++i) {
            out.push_back(list->GetNthDoc(i));
            EXPECT_EQ(list->GetDocIndex(out.back()), i);
        }
        return out;
    };
    auto docs = [&](ClassID cls, std::vector<UID> entries, int32_t position) {
        return Run(cls, [&](ICommand* c) {
            InterfacePtr<IBookDocsCmdData> d(c, IBookDocsCmdData::kDefaultIID);
            d->SetBookPath(book->GetBookFile());
            d->SetDocs(entries);
            d->SetPosition(position);
        });
    };
    const std::vector<UID> start = order();
    ASSERT_EQ(start.size(), 2500u);
    std::vector<UID> expect = start;

    // The first and the last go after index 2000.
    ASSERT_EQ(docs(kBookMoveDocsCmdBoss, {start[0], start[2499]}, 2000), 0);
    // The expected order is worked out by hand. Once the first is gone, the entry that was on row
    // 2000 is at 1999, so inserting at 2000 puts both moved entries right behind it.
    expect.erase(expect.begin());
    expect.pop_back();
    expect.insert(expect.begin() + 2000, {start[0], start[2499]});
    EXPECT_EQ(order(), expect);
    // A whole stretch and more go.
    std::vector<UID> gone(expect.begin() + 100, expect.begin() + 1300);
    ASSERT_EQ(docs(kBookRemoveDocsCmdBoss, gone, -1), 0);
    // Rows 100 to 1299 go, 1200 entries, which leaves 1300.
    expect.erase(expect.begin() + 100, expect.begin() + 1300);
    EXPECT_EQ(order(), expect);
    // A new document in the middle.
    ASSERT_EQ(Add(book, {Document("middle.mrdoc", 1)}, 600), 0);
    InterfacePtr<IBookDocList> list(book->GetBookRef(), IBookDocList::kDefaultIID);
    const UID middle = list->FindDoc(SysFile(Path("middle.mrdoc")));
    ASSERT_NE(middle, kInvalidUID);
    // Added behind row 600, so it becomes row 601.
    expect.insert(expect.begin() + 601, middle);
    EXPECT_EQ(order(), expect);

    // Three steps to take back: the move, the removal and the add. The add counts once, although
    // it ran three commands.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(order(), start);
    EXPECT_EQ(list->FindDoc(SysFile(Path("middle.mrdoc"))), kInvalidUID);
    EXPECT_EQ(list->FindDoc(SysFile(Path("far/doc7.mrdoc"))), start[7]);
    // Redo goes forward from the oldest undone step, so this repeats the move alone and not the
    // removal or the add.
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    std::vector<UID> moved = start;
    moved.erase(moved.begin());
    moved.pop_back();
    moved.insert(moved.begin() + 2000, {start[0], start[2499]});
    EXPECT_EQ(order(), moved);
}

} // namespace
