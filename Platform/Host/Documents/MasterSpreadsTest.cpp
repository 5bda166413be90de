// Master spreads: "New Master Spread" makes one of side-by-side pages in
// the document's list, as a step undone to the same stored bytes; the
// document's page list and spreads do not hold it; names and prefixes come
// back from the file; bad data changes nothing. Deleting and duplicating
// master spreads, and the document's page size, each as one step.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocumentPageSize.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IMasterSpreads.h"
#include "Platform/Public/IPageMargins.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/InterfacePtr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace {

// The helpers reach the document through m_doc and m_db and fetch interfaces afresh on each call,
// so a test that closes and reopens the document must set m_db again before using them. State is
// read back as short strings, which lets one comparison cover order, names and sizes together.
class MasterSpreadsTest : public host::fixtures::HostDocumentTest {
protected:
    void SetUp() override
    {
        // The helpers dereference m_db unchecked; a fatal failure here keeps the test body from
        // running without a database.
        ASSERT_TRUE(m_db);
    }
    // The error code is global and Apply leaves it as it is, so a failed command would otherwise
    // carry its error into the next test.
    void TearDown() override { ErrorUtils::ZelSetGlobalErrorCode(0); }
    // The new master spread; invalid when the command fails.
    UID NewMaster(int32_t pages, int32_t position = -1, ZelRect bounds = {0, 0, 500, 700}, UIDRef doc = {})
    {
        // A doc without a database stands for the open document, so a test of a wrong document
        // must pass a reference that does have one. The bounds are those of a single page: two
        // pages of {0, 0, 500, 700} come out at 0 and at 500. Position -1 puts the new master
        // last, 0 first.
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewMasterSpreadCmdBoss));
        InterfacePtr<INewMasterSpreadCmdData>(cmd, INewMasterSpreadCmdData::kDefaultIID)
            ->Set(doc.GetDataBase() ? doc : m_doc, pages, position, bounds);
        // Exactly one UID is expected in the item list after a successful run; anything else
        // counts as failure too. The error is cleared so that the next command of the same test
        // starts without it.
        if (Utils<ICmdUtils>()->ProcessCommand(cmd) != 0 || cmd->GetItemList()->Length() != 1) {
            ErrorUtils::ZelSetGlobalErrorCode(0);
            return kInvalidUID;
        }
        return (*cmd->GetItemList())[0];
    }
    // The document's master spreads: prefix-name and page sizes each.
    std::string Masters()
    {
        InterfacePtr<IMasterSpreadList> list(m_db, m_db->GetRootUID(), IMasterSpreadList::kDefaultIID);
        if (!list)
            return "no list";
        std::ostringstream out;
        // Two masters read as "B-Master 0+500x700; A-Master 0+500x700 500+500x700": list order,
        // then each child's left edge, width and height. The top edge is not shown; Bounds gives
        // it.
        for (int32_t i = 0; i < list->CountMasterSpreads(); ++i) {
            const UID spread = list->GetNthMasterSpread(i);
            InterfacePtr<IMasterSpread> master(m_db, spread, IMasterSpread::kDefaultIID);
            out << (i ? "; " : "") << master->GetPrefix().GrabCString() << "-" << master->GetName().GrabCString();
            InterfacePtr<IHierarchy> tree(m_db, spread, IHierarchy::kDefaultIID);
            // Goes over every child, not pages alone, so items on a master show up after its
            // pages. The duplicating test counts on this.
            for (int32_t p = 0; p < tree->GetChildCount(); ++p) {
                const ZelRect b = InterfacePtr<IGeometry>(m_db, tree->GetChildUID(p), IGeometry::kDefaultIID)->GetBounds();
                out << " " << double(b.left) << "+" << b.Width() << "x" << b.Height();
            }
        }
        return out.str();
    }
    int32_t DocumentPages()
    {
        InterfacePtr<IPageList> pages(m_db, m_db->GetRootUID(), IPageList::kDefaultIID);
        // -1 keeps a missing page list apart from a document with zero pages.
        return pages ? pages->GetPageCount() : -1;
    }
    // A command of the class on the items, its error cleared; its result.
    int32_t Run(ClassID cls, const std::vector<UID>& items, UIDList* made = nullptr)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(cls));
        cmd->SetItemList(UIDList(m_db, items));
        // The result is taken before the error code is cleared below, so a refused command still
        // reports its failure while the next case of a loop starts clean.
        const int32_t result = Utils<ICmdUtils>()->ProcessCommand(cmd);
        if (made)
            *made = *cmd->GetItemList();
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return result;
    }
    int32_t Apply(UID page, UID master, int32_t index)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kApplyMasterCmdBoss));
        InterfacePtr<IApplyMasterCmdData>(cmd, IApplyMasterCmdData::kDefaultIID)->Set(UIDRef(m_db, master), index);
        cmd->SetItemList(UIDList(m_db, {page}));
        // Unlike Run, this leaves the error code set on failure, so it suits calls that are
        // expected to succeed. The index counts the master's pages from 0.
        return Utils<ICmdUtils>()->ProcessCommand(cmd);
    }
    int32_t PageSize(const ZelRect& bounds, UIDRef doc = {})
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kPageSizeCmdBoss));
        // As in NewMaster, a reference without a database means the open document.
        InterfacePtr<IPageSizeCmdData>(cmd, IPageSizeCmdData::kDefaultIID)->Set(doc.GetDataBase() ? doc : m_doc, bounds);
        const int32_t result = Utils<ICmdUtils>()->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return result;
    }
    // "spread/index" of the page's master, "-" for none.
    std::string MasterOf(UID page)
    {
        InterfacePtr<IMasterPage> based(m_db, page, IMasterPage::kDefaultIID);
        // A page without the interface and a page with no master both read "-". For the second
        // page of master a the answer is a's UID followed by "/1".
        if (!based || based->GetMasterSpreadUID() == kInvalidUID)
            return "-";
        return std::to_string(based->GetMasterSpreadUID().Get()) + "/" + std::to_string(based->GetMasterPageIndex());
    }
    UID Child(UID parent, int32_t index)
    {
        // In the spreads built here the pages come first and the items after them: with two pages,
        // index 2 is the first item.
        return InterfacePtr<IHierarchy>(m_db, parent, IHierarchy::kDefaultIID)->GetChildUID(index);
    }
    int32_t Children(UID parent) { return InterfacePtr<IHierarchy>(m_db, parent, IHierarchy::kDefaultIID)->GetChildCount(); }
    std::string Bounds(UID uid)
    {
        const ZelRect b = InterfacePtr<IGeometry>(m_db, uid, IGeometry::kDefaultIID)->GetBounds();
        std::ostringstream out;
        out << double(b.left) << "," << double(b.top) << "," << double(b.right) << "," << double(b.bottom);
        return out.str();
    }

};

TEST_F(MasterSpreadsTest, NewMasterSpreadsAreListedApartFromTheSpreadsAndGoWithTheirUndo)
{
    const int32_t pages = DocumentPages();
    // Kept to compare with a save made after the undos; equal strings under different file names
    // mean equal contents, including whatever Masters does not print.
    const std::string plain = Saved("plain.doc");
    EXPECT_EQ(Masters(), "");

    const UID first = NewMaster(2);
    ASSERT_NE(first, kInvalidUID);
    EXPECT_EQ(m_db->GetClass(first), kMasterSpreadBoss);
    // Position 0 moves this master to the front, yet it still gets the prefix B, because A is in
    // use: the prefix follows what is free, not the place in the list.
    const UID second = NewMaster(1, 0);
    ASSERT_NE(second, kInvalidUID);
    EXPECT_EQ(Masters(), "B-Master 0+500x700; A-Master 0+500x700 500+500x700") << "the second put first";
    EXPECT_EQ(DocumentPages(), pages) << "master pages are none of the document's";
    InterfacePtr<IHierarchy> root(m_db, m_db->GetRootUID(), IHierarchy::kDefaultIID);
    // Master spreads are not children of the root, so code that walks the root's children meets
    // ordinary spreads only.
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
        EXPECT_EQ(m_db->GetClass(root->GetChildUID(i)), kSpreadBoss);

    const std::string both = Saved("both.doc");
    Utils<ICmdUtils> cmds;
    // Each master was its own step, so the first undo removes the one made last and leaves A.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Masters(), "A-Master 0+500x700 500+500x700");
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Masters(), "");
    EXPECT_EQ(Saved("undone.doc"), plain) << "a document without master spreads stores none";
    ASSERT_EQ(cmds->Redo(), 0);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Saved("redone.doc"), both);
}

TEST_F(MasterSpreadsTest, BadDataChangesNothing)
{
    const std::string plain = Saved("plain.doc");
    // NaN compares false with everything, so a check such as "width <= 0" alone would let it
    // through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int32_t pages;
        ZelRect bounds;
        bool elsewhere;
    };
    const Case cases[] = {
        {"no pages", 0, {0, 0, 500, 700}, false},
        {"empty bounds", 1, {0, 0, 0, 700}, false},
        {"bounds not finite", 1, {0, 0, nan, 700}, false},
        {"no document", 1, {0, 0, 500, 700}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wrong document is a UID in the real database that is not the root. Since it has a
        // database, NewMaster does not fall back to the open document.
        EXPECT_EQ(NewMaster(c.pages, -1, c.bounds, c.elsewhere ? UIDRef(m_db, UID(123456)) : UIDRef()), kInvalidUID);
        EXPECT_EQ(Masters(), "");
    }
    // Compares the whole file, as a refused command could leave traces that the master list does
    // not show.
    EXPECT_EQ(Saved("after.doc"), plain);
}

TEST_F(MasterSpreadsTest, NamesAndPrefixesComeBackFromTheFile)
{
    const UID body = NewMaster(2);
    ASSERT_NE(body, kInvalidUID);
    ASSERT_NE(NewMaster(1), kInvalidUID);
    {
        // The inner block lets go of the interface before the document is closed further down.
        InterfacePtr<IMasterSpread> master(m_db, body, IMasterSpread::kDefaultIID);
        // The setters are called directly, with no command around them, so the transaction is
        // opened by hand.
        m_db->BeginTransaction("Rename");
        master->SetName("Body");
        EXPECT_FALSE(master->SetPrefix("")) << "an empty prefix is refused";
        // Changing A to BD frees the letter A, which the next new master is then expected to take.
        EXPECT_TRUE(master->SetPrefix("BD"));
        m_db->EndTransaction();
    }
    const std::string held = Masters();
    EXPECT_EQ(held, "BD-Body 0+500x700 500+500x700; B-Master 0+500x700");
    // With BD and B in the list, a prefix derived from the count would be C; the expected A shows
    // that the first free letter is used.
    EXPECT_NE(NewMaster(1), kInvalidUID);
    EXPECT_EQ(Masters(), held + "; A-Master 0+500x700") << "a free letter is taken again";
    // Removes only the third master, so the list matches the held string again before it is saved.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);

    ASSERT_TRUE(m_db->SaveAs(SysFile(Path("masters.doc"))));
    const std::string saved = Saved("first.doc");
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    ASSERT_EQ(m_files->Open(SysFile(Path("masters.doc")), &m_doc), 0);
    // The old pointer belonged to the closed document; every helper below reads through this one.
    m_db = m_doc.GetDataBase();
    EXPECT_EQ(Masters(), held);
    // Saving what was just read must give the same contents, so nothing is lost or altered by a
    // round trip.
    EXPECT_EQ(Saved("again.doc"), saved);
}

TEST_F(MasterSpreadsTest, ApplyMasterBasesPagesOnAMasterPageAsAStep)
{
    m_db->BeginTransaction("Layout");
    // This spread also serves below as the one that is no master.
    const UID spread = host::NewSpread(m_db, {0, 0, 600, 400}, 1);
    m_db->EndTransaction();
    const UID master = NewMaster(2);
    ASSERT_NE(master, kInvalidUID);
    InterfacePtr<IPageList> pages(m_db, m_db->GetRootUID(), IPageList::kDefaultIID);
    ASSERT_GT(pages->GetPageCount(), 0);
    const UID page = pages->GetNthPageUID(0);
    InterfacePtr<IHierarchy> masterTree(m_db, master, IHierarchy::kDefaultIID);
    const UID masterPage = masterTree->GetChildUID(0);
    // Clears the error code, unlike the fixture's Apply, because the loop of refused cases goes on
    // after each failure.
    const auto apply = [this](UID on, UID spreadOf, int32_t index) {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kApplyMasterCmdBoss));
        InterfacePtr<IApplyMasterCmdData>(cmd, IApplyMasterCmdData::kDefaultIID)->Set(UIDRef(m_db, spreadOf), index);
        cmd->SetItemList(UIDList(m_db, {on}));
        const int32_t result = Utils<ICmdUtils>()->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return result;
    };
    // Tells a page without the interface ("none") from a page with no master (the invalid UID and
    // -1), which MasterOf folds into one answer.
    const auto masterOf = [this](UID p) {
        InterfacePtr<IMasterPage> based(m_db, p, IMasterPage::kDefaultIID);
        return based ? std::to_string(based->GetMasterSpreadUID().Get()) + "/" + std::to_string(based->GetMasterPageIndex())
                     : std::string("none");
    };
    const std::string none = std::to_string(kInvalidUID.Get()) + "/-1";
    EXPECT_EQ(masterOf(page), none);
    const std::string plain = Saved("plain.doc");

    ASSERT_EQ(apply(page, master, 1), 0);
    const std::string based = std::to_string(master.Get()) + "/1";
    EXPECT_EQ(masterOf(page), based);
    const std::string applied = Saved("applied.doc");

    struct Case {
        const char* what;
        UID on, spread;
        int32_t index;
    };
    // The master has two pages, so 0 and 1 are valid and 2 is the first index past them. The last
    // case would make a spread depend on itself.
    const Case refused[] = {
        {"a spread that is no master", page, spread, 0},
        {"an index past the master's pages", page, master, 2},
        {"a negative index", page, master, -1},
        {"a master page based on its own spread", masterPage, master, 1},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(apply(c.on, c.spread, c.index), 0);
        // A refusal must also leave the earlier master in place rather than reset it.
        EXPECT_EQ(masterOf(page), based);
        EXPECT_EQ(masterOf(masterPage), none);
    }
    EXPECT_EQ(Saved("refused.doc"), applied);

    Utils<ICmdUtils> cmds;
    // Applying the current master succeeds without adding a step; the single undo below proves it
    // by going straight back to no master.
    ASSERT_EQ(apply(page, master, 1), 0) << "the same master again: no step";
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(masterOf(page), none);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Saved("redone.doc"), applied);
    // The index 0 passed with the invalid UID is not kept: the page reads -1 again, as it did
    // before any master was applied.
    ASSERT_EQ(apply(page, kInvalidUID, 0), 0);
    EXPECT_EQ(masterOf(page), none) << "the invalid UID takes the master away";
}

// Deleting a master takes its pages and items with it; the pages based on
// it (the document's and another master's) lose their master, the others
// keep theirs; undo gives back the same bytes.
TEST_F(MasterSpreadsTest, DeletingAMasterTakesItsItemsAndThePagesBasedOnItLoseIt)
{
    m_db->BeginTransaction("Layout");
    const UID spread = host::NewSpread(m_db, {0, 0, 1000, 700}, 2);
    m_db->EndTransaction();
    const UID a = NewMaster(2), b = NewMaster(1);
    ASSERT_NE(a, kInvalidUID);
    ASSERT_NE(b, kInvalidUID);
    m_db->BeginTransaction("Items");
    // An item on the master itself, to check that its UID goes with the spread.
    const UID item = host::NewFrame(m_db, a, {20, 20, 80, 80});
    m_db->EndTransaction();
    const UID first = Child(spread, 0), second = Child(spread, 1), bPage = Child(b, 0);
    // Three kinds of page are set up: a document page on a, a document page on b, and a page of
    // master b on a. Only the second may keep its master.
    ASSERT_EQ(Apply(first, a, 1), 0);
    ASSERT_EQ(Apply(second, b, 0), 0);
    ASSERT_EQ(Apply(bPage, a, 0), 0);
    const std::string before = Saved("before.doc");

    struct Case {
        const char* what;
        std::vector<UID> items;
    };
    // A list is refused as a whole: {a, a} holds a master that could be deleted alone, yet nothing
    // may go.
    const Case refused[] = {
        {"a spread that is no master", {spread}},
        {"a master named twice", {a, a}},
        {"no master at all", {}},
        {"a master page", {Child(a, 0)}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(Run(kDeleteMasterSpreadCmdBoss, c.items), 0);
    }
    EXPECT_EQ(Saved("refused.doc"), before);

    ASSERT_EQ(Run(kDeleteMasterSpreadCmdBoss, {a}), 0);
    // The remaining master keeps its prefix B; deleting A does not renumber the others.
    EXPECT_EQ(Masters(), "B-Master 0+500x700");
    EXPECT_EQ(MasterOf(first), "-");
    EXPECT_EQ(MasterOf(second), std::to_string(b.Get()) + "/0") << "based on another master: kept";
    EXPECT_EQ(MasterOf(bPage), "-") << "a master's page based on the deleted one";
    EXPECT_FALSE(m_db->IsValidUID(item));
    EXPECT_FALSE(m_db->IsValidUID(a));
    const std::string deleted = Saved("deleted.doc");

    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    // The master returns under its old UID, so the references to it are valid again.
    EXPECT_EQ(MasterOf(first), std::to_string(a.Get()) + "/1");
    EXPECT_EQ(Saved("undone.doc"), before);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Saved("redone.doc"), deleted);
}

// A duplicate comes right after its source with the next free prefix, the
// same pages (bounds, margins, columns, masters) and a copy of each item.
TEST_F(MasterSpreadsTest, ADuplicateMasterCopiesPagesSettingsAndItemsAsAStep)
{
    const UID a = NewMaster(2), b = NewMaster(1);
    ASSERT_NE(a, kInvalidUID);
    ASSERT_NE(b, kInvalidUID);
    {
        m_db->BeginTransaction("Settings");
        InterfacePtr<IMasterSpread>(m_db, a, IMasterSpread::kDefaultIID)->SetName("Body");
        // Settings go on the second page, so a copy that handled only the first page would be
        // noticed. The order is left, top, right, bottom, as in GetMargins below.
        InterfacePtr<IMarginPrefs>(m_db, Child(a, 1), IMarginPrefs::kDefaultIID)->SetMargins(10, 20, 30, 40);
        // The edges come in pairs: columns from 10 to 100 and from 120 to 200, with the gutter of
        // 20 between them.
        const ZelReal positions[] = {10, 100, 120, 200};
        InterfacePtr<IColumnPrefs> columns(m_db, Child(a, 1), IColumnPrefs::kDefaultIID);
        columns->SetColumns(positions, 4, kFalse);
        columns->SetGutter(20);
        // The first frame lies over the right page and the second over the left, so a copy sorted
        // by place would differ from one in the spread's order.
        host::NewFrame(m_db, a, {520, 20, 580, 80});
        host::NewFrame(m_db, a, {20, 100, 80, 180});
        m_db->EndTransaction();
    }
    // Gives the source page a master of its own, which the copied page must share.
    ASSERT_EQ(Apply(Child(a, 0), b, 0), 0);
    const std::string before = Saved("before.doc");

    EXPECT_NE(Run(kDuplicateMasterSpreadCmdBoss, {Child(a, 0)}), 0) << "a page is no master spread";
    EXPECT_EQ(Saved("refused.doc"), before);

    UIDList made(m_db);
    ASSERT_EQ(Run(kDuplicateMasterSpreadCmdBoss, {a}, &made), 0);
    ASSERT_EQ(made.Length(), 1);
    const UID copy = made[0];
    const std::string body = "Body 0+500x700 500+500x700 520+60x60 20+60x80"; // the pages, then the items
    // A and B are taken, so the copy becomes C, while the name Body is carried over. It stands
    // between its source and B, not at the end.
    EXPECT_EQ(Masters(), "A-" + body + "; C-" + body + "; B-Master 0+500x700");
    EXPECT_EQ(MasterOf(Child(copy, 0)), std::to_string(b.Get()) + "/0");
    ZelReal l = 0, t = 0, r = 0, bottom = 0;
    InterfacePtr<IMarginPrefs>(m_db, Child(copy, 1), IMarginPrefs::kDefaultIID)->GetMargins(&l, &t, &r, &bottom);
    EXPECT_EQ(std::vector<double>({l, t, r, bottom}), std::vector<double>({10, 20, 30, 40}));
    InterfacePtr<IColumnPrefs> columns(m_db, Child(copy, 1), IColumnPrefs::kDefaultIID);
    EXPECT_EQ(columns->CountPositions(), 4);
    EXPECT_EQ(double(columns->GetPosition(2)), 120);
    EXPECT_FALSE(columns->GetHorizontal());
    EXPECT_EQ(double(columns->GetGutter()), 20);
    ASSERT_EQ(Children(copy), 4) << "two pages, two items";
    EXPECT_EQ(Bounds(Child(copy, 2)), "520,20,580,80");
    EXPECT_EQ(Bounds(Child(copy, 3)), "20,100,80,180");
    // The copy has items of its own, not references to the source's.
    EXPECT_NE(Child(copy, 2), Child(a, 2));
    EXPECT_EQ(Children(a), 4) << "the source keeps its own";

    // One undo takes back the spread, its pages, settings and items together.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Saved("undone.doc"), before);
}

// The page size: every page of the spreads and master spreads, side by
// side again; items stay; the document keeps it in its file, and a
// document that never changed it stores nothing for it.
TEST_F(MasterSpreadsTest, ThePageSizeResizesEveryPageAsAStepAndComesBackFromTheFile)
{
    m_db->BeginTransaction("Layout");
    const UID spread = host::NewSpread(m_db, {0, 0, 1200, 800}, 2);
    const UID item = host::NewFrame(m_db, spread, {10, 10, 50, 50});
    m_db->EndTransaction();
    const UID master = NewMaster(1);
    ASSERT_NE(master, kInvalidUID);
    InterfacePtr<IDocumentPageSize> size(m_db, m_db->GetRootUID(), IDocumentPageSize::kDefaultIID);
    ASSERT_TRUE(size);
    // 612 matches neither the spread 1200 wide nor the master page 500 wide made above, so the
    // size is the document's own value and is not measured from its pages.
    EXPECT_EQ(size->GetPageBounds().Width(), 612);
    const std::string before = Saved("before.doc");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        ZelRect bounds;
        bool elsewhere;
    };
    const Case refused[] = {
        {"empty bounds", {0, 0, 300, 0}, false},
        {"bounds not finite", {0, 0, nan, 200}, false},
        {"no document", {0, 0, 300, 200}, true},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Here the wrong document is a live spread, so a UID that exists is still refused when it
        // is not the document.
        EXPECT_NE(PageSize(c.bounds, c.elsewhere ? UIDRef(m_db, spread) : UIDRef()), 0);
    }
    EXPECT_EQ(Saved("refused.doc"), before);

    ASSERT_EQ(PageSize({0, 0, 300, 200}), 0);
    EXPECT_EQ(Bounds(Child(spread, 0)), "0,0,300,200");
    // The second page starts where the first now ends, at 300, and the spread's bounds grow to 2 x
    // 300 = 600 wide.
    EXPECT_EQ(Bounds(Child(spread, 1)), "300,0,600,200");
    EXPECT_EQ(Bounds(spread), "0,0,600,200");
    EXPECT_EQ(Bounds(Child(master, 0)), "0,0,300,200");
    // Items are neither scaled nor moved with the pages.
    EXPECT_EQ(Bounds(item), "10,10,50,50");
    EXPECT_EQ(size->GetPageBounds().Height(), 200);
    const std::string sized = Saved("sized.doc");
    // 350 - 50 = 300 and 250 - 50 = 200: only width and height count, not the position. The undo
    // below, which reaches the state before resizing, shows that no step was added.
    ASSERT_EQ(PageSize({50, 50, 350, 250}), 0) << "the same size elsewhere: no step";

    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Saved("undone.doc"), before);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Saved("redone.doc"), sized);

    // Lets go of the interface before its document is closed.
    size = {};
    ASSERT_TRUE(m_db->SaveAs(SysFile(Path("sized-file.doc"))));
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    ASSERT_EQ(m_files->Open(SysFile(Path("sized-file.doc")), &m_doc), 0);
    m_db = m_doc.GetDataBase();
    InterfacePtr<IDocumentPageSize> read(m_db, m_db->GetRootUID(), IDocumentPageSize::kDefaultIID);
    EXPECT_EQ(read->GetPageBounds().Width(), 300);
    EXPECT_EQ(read->GetPageBounds().Height(), 200);
}

} // namespace
