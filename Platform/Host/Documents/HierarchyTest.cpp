// The tree's child lists at document size: a long list lies in pages, so an
// edit writes, keeps and reads back the page it touched; the order of the
// children survives edits at page boundaries, undo, redo, save and reopen; a
// list stored in one section (as every document before the pages had it)
// reads as it was and keeps its bytes until it is edited; a page that cannot
// be read or that two lists name refuses the open; deleting an item takes its
// pages with it, and a copy into another database lists the copied children
// in pages of its own.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Documents/Hierarchy.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class HierarchyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterCoreParts(m_host), "");
        ASSERT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(m_files->New(&m_doc), 0);
        m_db = static_cast<host::DataBase*>(m_doc.GetDataBase());
        m_utils = std::make_unique<Utils<ICmdUtils>>();
        m_cmds = m_utils->operator->();
        ASSERT_TRUE(m_cmds);
    }
    void TearDown() override
    {
        if (m_doc.GetDataBase())
            m_files->Close(m_doc, 0, kFalse, kTrue);
        m_utils.reset();
        m_files = InterfacePtr<IDocFileHandler>();
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    std::string Path(const char* name) const { return (std::filesystem::path(m_folder.Path()) / name).string(); }

    // A spread holding `count` frames, made in a step of its own.
    UID MakeSpread(int32_t count, std::vector<UID>& children)
    {
        m_db->BeginTransaction("spread");
        const UID spread = host::NewSpread(m_db, {0, 0, 612, 792}, 1);
        for (int32_t i = 0; i < count; ++i)
            host::NewFrame(m_db, spread, {double(i % 500), 0, double(i % 500) + 10, 10});
        m_db->EndTransaction();
        children = Children(m_db, spread);
        return spread;
    }
    // An empty spread holding one group of `count` frames, made in a step of
    // its own; `items` gets the frames in order.
    UID MakeGroup(int32_t count, std::vector<UID>& items)
    {
        std::vector<UID> spreadChildren;
        const UID spread = MakeSpread(0, spreadChildren);
        m_db->BeginTransaction("group");
        for (int32_t i = 0; i < count; ++i)
            items.push_back(host::NewFrame(m_db, spread, {0, 0, 10, 10}));
        const UID group = host::NewGroup(m_db, items);
        m_db->EndTransaction();
        m_spread = spread;
        return group;
    }
    static std::vector<UID> Children(IDataBase* db, UID uid)
    {
        InterfacePtr<IHierarchy> tree(db, uid, IHierarchy::kDefaultIID);
        std::vector<UID> out;
        for (int32_t i = 0; tree && i < tree->GetChildCount(); ++i)
            out.push_back(tree->GetChildUID(i));
        return out;
    }
    // Each child names the parent that lists it.
    static void ExpectParents(IDataBase* db, UID parent, const std::vector<UID>& children)
    {
        for (UID child : children) {
            InterfacePtr<IHierarchy> tree(db, child, IHierarchy::kDefaultIID);
            ASSERT_TRUE(tree);
            ASSERT_EQ(tree->GetParentUID(), parent) << child.Get();
        }
    }
    // Reopened from a save: the children as given.
    void ExpectSavedAndReopened(UID spread, const std::vector<UID>& children)
    {
        const SysFile file(Path("tree.doc"));
        ASSERT_EQ(m_files->SaveAs(m_doc, &file, 0, 0), 0);
        ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
        m_doc = UIDRef();
        ASSERT_EQ(m_files->Open(file, &m_doc), 0) << ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
        m_db = static_cast<host::DataBase*>(m_doc.GetDataBase());
        EXPECT_EQ(Children(m_db, spread), children);
        ExpectParents(m_db, spread, children);
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    UIDRef m_doc;
    host::DataBase* m_db = nullptr;
    UID m_spread = kInvalidUID; // the spread of the last MakeGroup
    std::unique_ptr<Utils<ICmdUtils>> m_utils;
    ICmdUtils* m_cmds = nullptr;
};

// Adds and removes at the front, inside, at the end and at page boundaries,
// each a step: it writes and reads back about one page whatever the list's
// length, and the list is what a plain vector edited alike holds, after the
// step, its undo and its redo, and after a save and reopen.
TEST_F(HierarchyTest, AnEditCostsThePageItTouchedAndKeepsTheOrder)
{
    // The bound: one full page (kPageChildren children of 4 bytes) twice
    // over for a split, the frame's own sections, and the lists of pages.
    constexpr size_t kBound = 12000;
    for (int32_t length : {3000, 60000}) {
        SCOPED_TRACE(std::to_string(length) + " children");
        std::vector<UID> plain;
        const UID spread = MakeSpread(length, plain);
        ASSERT_EQ(int32_t(plain.size()), length + 1) << "the page and the frames";
        EXPECT_FALSE(host::ChildPageUIDs(m_db, spread).empty()) << "a long list lies in pages";
        struct Edit {
            const char* name;
            int32_t at; // where a frame goes in (-1: last), or -2: remove the child at `removeAt`
            int32_t removeAt;
        };
        const Edit edits[] = {
            {"add first", 0, 0},
            {"add inside", length / 2, 0},
            {"add last", -1, 0},
            {"add at the second page's start", host::CHierarchy::kFillChildren, 0},
            {"remove first", -2, 0},
            {"remove inside", -2, length / 3},
            {"remove last", -2, -1},
        };
        for (const Edit& e : edits) {
            SCOPED_TRACE(e.name);
            const std::vector<UID> before = plain;
            m_db->ResetCounts();
            m_db->BeginTransaction(e.name);
            InterfacePtr<IHierarchy> tree(m_db, spread, IHierarchy::kDefaultIID);
            if (e.at == -2) {
                const size_t at = e.removeAt < 0 ? plain.size() - 1 : size_t(e.removeAt);
                tree->RemoveChild(plain[at]);
                plain.erase(plain.begin() + long(at));
            } else {
                const UID frame = m_db->NewUID(kGraphicFrameBoss);
                tree->AddChild(frame, e.at);
                plain.insert(e.at < 0 ? plain.end() : plain.begin() + e.at, frame);
            }
            tree = InterfacePtr<IHierarchy>();
            m_db->EndTransaction();
            EXPECT_LE(m_db->Counts().bytesWritten, kBound);
            EXPECT_EQ(Children(m_db, spread), plain);

            m_db->ResetCounts();
            ASSERT_EQ(m_cmds->Undo(), 0);
            EXPECT_LE(m_db->Counts().bytesReread, kBound) << "undo";
            EXPECT_EQ(Children(m_db, spread), before) << "undo";
            m_db->ResetCounts();
            ASSERT_EQ(m_cmds->Redo(), 0);
            EXPECT_LE(m_db->Counts().bytesReread, kBound) << "redo";
            EXPECT_EQ(Children(m_db, spread), plain) << "redo";
        }
        ExpectParents(m_db, spread, plain);
        ExpectSavedAndReopened(spread, plain);
    }
}

// Many adds on one page split it; many removes empty pages, join small
// ones and at last bring the list back to its one section. Every state
// undoes to the one before, and the whole run undoes to the start.
TEST_F(HierarchyTest, PagesSplitJoinAndGoBackToOneSectionAsTheListChanges)
{
    constexpr int32_t kPage = host::CHierarchy::kPageChildren;
    std::vector<UID> plain;
    const UID spread = MakeSpread(kPage, plain); // the page and kPage frames: just past one section
    const std::vector<UID> start = plain;
    const size_t pagesAtStart = host::ChildPageUIDs(m_db, spread).size();
    ASSERT_EQ(pagesAtStart, 3u);

    // Into one place until that page splits, in one step.
    m_db->BeginTransaction("adds");
    InterfacePtr<IHierarchy> tree(m_db, spread, IHierarchy::kDefaultIID);
    for (int32_t i = 0; i < kPage; ++i) {
        const UID frame = m_db->NewUID(kGraphicFrameBoss);
        tree->AddChild(frame, 100);
        plain.insert(plain.begin() + 100, frame);
    }
    tree = InterfacePtr<IHierarchy>();
    m_db->EndTransaction();
    EXPECT_EQ(Children(m_db, spread), plain);
    EXPECT_GT(host::ChildPageUIDs(m_db, spread).size(), pagesAtStart) << "the page split";
    const std::vector<UID> grown = plain;

    // Removed from the front down to a few: pages empty and go, and the
    // list goes back to its one section.
    m_db->BeginTransaction("removes");
    tree = InterfacePtr<IHierarchy>(m_db, spread, IHierarchy::kDefaultIID);
    while (plain.size() > 10) {
        tree->RemoveChild(plain[plain.size() / 3]);
        plain.erase(plain.begin() + long(plain.size() / 3));
    }
    tree = InterfacePtr<IHierarchy>();
    m_db->EndTransaction();
    EXPECT_EQ(Children(m_db, spread), plain);
    EXPECT_TRUE(host::ChildPageUIDs(m_db, spread).empty());
    for (UID page : m_db->UIDsOfClass(host::kChildPageBoss))
        ADD_FAILURE() << "page " << page.Get() << " left behind";

    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(Children(m_db, spread), grown);
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(Children(m_db, spread), start);
    EXPECT_EQ(host::ChildPageUIDs(m_db, spread).size(), pagesAtStart);
    ASSERT_EQ(m_cmds->Redo(), 0);
    ASSERT_EQ(m_cmds->Redo(), 0);
    EXPECT_EQ(Children(m_db, spread), plain);
    ExpectParents(m_db, spread, plain);
    ExpectSavedAndReopened(spread, plain);
}

// A document whose long child list is in one section, as every document
// saved before the pages holds it: it opens with its children, is saved
// untouched with the same bytes, and its next add puts the list in pages.
TEST_F(HierarchyTest, AListStoredInOneSectionReadsAsItWasAndGoesIntoPagesAtItsNextEdit)
{
    constexpr int32_t kLength = 3000;
    const std::string path = Path("one-section.doc");
    UID spread;
    std::vector<UID> children;
    std::vector<uint8_t> oneSection;
    {
        // Frames that name the spread, and the spread's section written in
        // the one-section form: its parent, the count and the children.
        host::DataBase db(m_host.Model(), kDocBoss);
        spread = host::NewSpread(&db, {0, 0, 612, 792}, 1);
        children = Children(&db, spread);
        for (int32_t i = 0; i < kLength; ++i) {
            const UID frame = db.NewUID(kGraphicFrameBoss);
            InterfacePtr<IHierarchy>(&db, frame, IHierarchy::kDefaultIID)->SetParentUID(spread);
            children.push_back(frame);
        }
        host::MemoryStream out(&oneSection);
        UID parent = db.GetRootUID();
        out.XferReference(parent);
        PersistUIDList list(&db, children);
        list.ReadWrite(&out);
        db.WriteBackAll();
        host::ChangeSet write;
        host::StoredChange change(host::StoredChange::kSection, spread, kSpreadBoss, host::kHierarchyImpl);
        change.hadBefore = change.hasAfter = true;
        change.after = oneSection;
        write.changes.push_back(std::move(change));
        db.Apply(write, false);
        ASSERT_TRUE(db.SaveAs(SysFile(path)));
    }
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    m_doc = UIDRef();
    ASSERT_EQ(m_files->Open(SysFile(path), &m_doc), 0) << ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
    m_db = static_cast<host::DataBase*>(m_doc.GetDataBase());
    EXPECT_EQ(Children(m_db, spread), children);
    EXPECT_TRUE(host::ChildPageUIDs(m_db, spread).empty());

    const SysFile again(Path("untouched.doc"));
    ASSERT_EQ(m_files->SaveAs(m_doc, &again, 0, 0), 0);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(m_db->StoredSection(spread, host::kHierarchyImpl, stored));
    EXPECT_EQ(stored, oneSection) << "saved untouched, the same bytes";

    m_db->BeginTransaction("add");
    const UID frame = m_db->NewUID(kGraphicFrameBoss);
    InterfacePtr<IHierarchy>(m_db, spread, IHierarchy::kDefaultIID)->AddChild(frame, 7);
    m_db->EndTransaction();
    children.insert(children.begin() + 7, frame);
    EXPECT_EQ(Children(m_db, spread), children);
    EXPECT_FALSE(host::ChildPageUIDs(m_db, spread).empty());
    ASSERT_EQ(m_cmds->Undo(), 0);
    ASSERT_TRUE(m_db->StoredSection(spread, host::kHierarchyImpl, stored));
    EXPECT_EQ(stored, oneSection) << "undone, the one section again";
    ASSERT_EQ(m_cmds->Redo(), 0);
    ExpectSavedAndReopened(spread, children);
}

// A page of children cut short, or one that two lists name, refuses the
// open with its reason and leaves the file as it was.
TEST_F(HierarchyTest, APageThatCannotBeReadOrThatTwoListsNameRefusesTheOpen)
{
    struct Case {
        const char* name;
        bool cut; // else a second spread lists the first spread's page
        const char* reason;
    };
    const Case cases[] = {
        {"a page cut short", true, "lists its children in page"},
        {"a page two lists name", false, "as a child, whose parent is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("damaged.doc");
        {
            host::DataBase db(m_host.Model(), kDocBoss);
            const UID spread = host::NewSpread(&db, {0, 0, 612, 792}, 1);
            const UID other = host::NewSpread(&db, {0, 0, 612, 792}, 1);
            for (int32_t i = 0; i < 2000; ++i)
                host::NewFrame(&db, spread, {0, 0, 10, 10});
            const std::vector<UID> pages = host::ChildPageUIDs(&db, spread);
            ASSERT_GE(pages.size(), 2u);
            db.WriteBackAll();
            host::StoredChange change(host::StoredChange::kSection, pages[1], host::kChildPageBoss,
                                      host::kChildPageImpl);
            if (c.cut) {
                ASSERT_TRUE(db.StoredSection(pages[1], host::kChildPageImpl, change.after));
                change.after.resize(change.after.size() / 2);
            } else {
                // The other spread's list: its parent, the paged form, one page.
                change = host::StoredChange(host::StoredChange::kSection, other, kSpreadBoss, host::kHierarchyImpl);
                host::MemoryStream out(&change.after);
                UID parent = db.GetRootUID(), page = pages[1];
                uint32_t paged = 0xffffffffu;
                int32_t count = 1;
                out.XferReference(parent);
                out.XferUInt32(paged);
                out.XferInt32(count);
                out.XferReference(page);
            }
            change.hadBefore = change.hasAfter = true;
            host::ChangeSet damage;
            damage.changes.push_back(std::move(change));
            db.Apply(damage, false);
            ASSERT_TRUE(db.SaveAs(SysFile(path)));
        }
        const auto bytes = std::filesystem::file_size(path);
        UIDRef opened;
        EXPECT_EQ(m_files->Open(SysFile(path), &opened), IErrorUtils::kFailure);
        EXPECT_EQ(opened, UIDRef());
        const std::string why = ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
        EXPECT_NE(why.find("damaged page items"), std::string::npos) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(std::filesystem::file_size(path), bytes) << "the file is left as it was";
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
}

// Deleting a group of many items takes its pages with it, and its undo
// brings group, items and pages back.
TEST_F(HierarchyTest, DeletingAnItemTakesThePagesOfItsChildren)
{
    std::vector<UID> items;
    const UID group = MakeGroup(1500, items);
    ASSERT_EQ(Children(m_db, group), items);
    const std::vector<UID> pages = host::ChildPageUIDs(m_db, group);
    ASSERT_FALSE(pages.empty());

    m_db->BeginTransaction("delete");
    InterfacePtr<IHierarchy>(m_db, m_spread, IHierarchy::kDefaultIID)->RemoveChild(group);
    EXPECT_TRUE(host::DeleteWithChildPages(m_db, group));
    m_db->EndTransaction();
    for (UID page : pages)
        EXPECT_FALSE(m_db->IsValidUID(page)) << page.Get();
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(Children(m_db, group), items);
    EXPECT_EQ(host::ChildPageUIDs(m_db, group), pages);
}

// A deep copy of a group of many items into another database: the copy
// lists the items' copies in order, in pages of the copy's own that name it.
TEST_F(HierarchyTest, ACopyOfALongListListsTheCopiesInPagesOfItsOwn)
{
    std::vector<UID> items;
    const UID group = MakeGroup(1500, items);

    host::DataBase target(m_host.Model(), kDocBoss);
    UIDFixUpTable copied;
    const std::vector<UID> copies = target.CopyObjects(*m_db, {group}, &copied);
    ASSERT_EQ(copies.size(), 1u);
    std::vector<UID> expected;
    for (UID item : items)
        expected.push_back(copied.at(item));
    EXPECT_EQ(Children(&target, copies[0]), expected);
    ExpectParents(&target, copies[0], expected);
    const std::vector<UID> pages = host::ChildPageUIDs(&target, copies[0]);
    ASSERT_FALSE(pages.empty());
    for (UID page : pages) {
        InterfacePtr<host::IChildPage> p(&target, page, host::IChildPage::kDefaultIID);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetOwnerUID(), copies[0]);
    }
    EXPECT_EQ(Children(m_db, group), items) << "the source as it was";
}

} // namespace
