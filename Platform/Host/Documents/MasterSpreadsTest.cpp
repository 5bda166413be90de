// Master spreads: "New Master Spread" makes one of side-by-side pages in
// the document's list, as a step undone to the same stored bytes; the
// document's page list and spreads do not hold it; names and prefixes come
// back from the file; bad data changes nothing.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IMasterSpreads.h"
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

class MasterSpreadsTest : public host::fixtures::HostDocumentTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db);
    }
    void TearDown() override { ErrorUtils::ZelSetGlobalErrorCode(0); }
    // The new master spread; invalid when the command fails.
    UID NewMaster(int32_t pages, int32_t position = -1, ZelRect bounds = {0, 0, 500, 700}, UIDRef doc = {})
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewMasterSpreadCmdBoss));
        InterfacePtr<INewMasterSpreadCmdData>(cmd, INewMasterSpreadCmdData::kDefaultIID)
            ->Set(doc.GetDataBase() ? doc : m_doc, pages, position, bounds);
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
        for (int32_t i = 0; i < list->CountMasterSpreads(); ++i) {
            const UID spread = list->GetNthMasterSpread(i);
            InterfacePtr<IMasterSpread> master(m_db, spread, IMasterSpread::kDefaultIID);
            out << (i ? "; " : "") << master->GetPrefix().GrabCString() << "-" << master->GetName().GrabCString();
            InterfacePtr<IHierarchy> tree(m_db, spread, IHierarchy::kDefaultIID);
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
        return pages ? pages->GetPageCount() : -1;
    }

};

TEST_F(MasterSpreadsTest, NewMasterSpreadsAreListedApartFromTheSpreadsAndGoWithTheirUndo)
{
    const int32_t pages = DocumentPages();
    const std::string plain = Saved("plain.doc");
    EXPECT_EQ(Masters(), "");

    const UID first = NewMaster(2);
    ASSERT_NE(first, kInvalidUID);
    EXPECT_EQ(m_db->GetClass(first), kMasterSpreadBoss);
    const UID second = NewMaster(1, 0);
    ASSERT_NE(second, kInvalidUID);
    EXPECT_EQ(Masters(), "B-Master 0+500x700; A-Master 0+500x700 500+500x700") << "the second put first";
    EXPECT_EQ(DocumentPages(), pages) << "master pages are none of the document's";
    InterfacePtr<IHierarchy> root(m_db, m_db->GetRootUID(), IHierarchy::kDefaultIID);
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
        EXPECT_EQ(m_db->GetClass(root->GetChildUID(i)), kSpreadBoss);

    const std::string both = Saved("both.doc");
    Utils<ICmdUtils> cmds;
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
        EXPECT_EQ(NewMaster(c.pages, -1, c.bounds, c.elsewhere ? UIDRef(m_db, UID(123456)) : UIDRef()), kInvalidUID);
        EXPECT_EQ(Masters(), "");
    }
    EXPECT_EQ(Saved("after.doc"), plain);
}

TEST_F(MasterSpreadsTest, NamesAndPrefixesComeBackFromTheFile)
{
    const UID body = NewMaster(2);
    ASSERT_NE(body, kInvalidUID);
    ASSERT_NE(NewMaster(1), kInvalidUID);
    {
        InterfacePtr<IMasterSpread> master(m_db, body, IMasterSpread::kDefaultIID);
        m_db->BeginTransaction("Rename");
        master->SetName("Body");
        EXPECT_FALSE(master->SetPrefix("")) << "an empty prefix is refused";
        EXPECT_TRUE(master->SetPrefix("BD"));
        m_db->EndTransaction();
    }
    const std::string held = Masters();
    EXPECT_EQ(held, "BD-Body 0+500x700 500+500x700; B-Master 0+500x700");
    EXPECT_NE(NewMaster(1), kInvalidUID);
    EXPECT_EQ(Masters(), held + "; A-Master 0+500x700") << "a free letter is taken again";
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);

    ASSERT_TRUE(m_db->SaveAs(SysFile(Path("masters.doc"))));
    const std::string saved = Saved("first.doc");
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    ASSERT_EQ(m_files->Open(SysFile(Path("masters.doc")), &m_doc), 0);
    m_db = m_doc.GetDataBase();
    EXPECT_EQ(Masters(), held);
    EXPECT_EQ(Saved("again.doc"), saved);
}

TEST_F(MasterSpreadsTest, ApplyMasterBasesPagesOnAMasterPageAsAStep)
{
    m_db->BeginTransaction("Layout");
    const UID spread = host::NewSpread(m_db, {0, 0, 600, 400}, 1);
    m_db->EndTransaction();
    const UID master = NewMaster(2);
    ASSERT_NE(master, kInvalidUID);
    InterfacePtr<IPageList> pages(m_db, m_db->GetRootUID(), IPageList::kDefaultIID);
    ASSERT_GT(pages->GetPageCount(), 0);
    const UID page = pages->GetNthPageUID(0);
    InterfacePtr<IHierarchy> masterTree(m_db, master, IHierarchy::kDefaultIID);
    const UID masterPage = masterTree->GetChildUID(0);
    const auto apply = [this](UID on, UID spreadOf, int32_t index) {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kApplyMasterCmdBoss));
        InterfacePtr<IApplyMasterCmdData>(cmd, IApplyMasterCmdData::kDefaultIID)->Set(UIDRef(m_db, spreadOf), index);
        cmd->SetItemList(UIDList(m_db, {on}));
        const int32_t result = Utils<ICmdUtils>()->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return result;
    };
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
    const Case refused[] = {
        {"a spread that is no master", page, spread, 0},
        {"an index past the master's pages", page, master, 2},
        {"a negative index", page, master, -1},
        {"a master page based on its own spread", masterPage, master, 1},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(apply(c.on, c.spread, c.index), 0);
        EXPECT_EQ(masterOf(page), based);
        EXPECT_EQ(masterOf(masterPage), none);
    }
    EXPECT_EQ(Saved("refused.doc"), applied);

    Utils<ICmdUtils> cmds;
    ASSERT_EQ(apply(page, master, 1), 0) << "the same master again: no step";
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(masterOf(page), none);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Saved("redone.doc"), applied);
    ASSERT_EQ(apply(page, kInvalidUID, 0), 0);
    EXPECT_EQ(masterOf(page), none) << "the invalid UID takes the master away";
}

} // namespace
