// The responders that give workspaces their table defaults: a new document's
// workspace gets them from its own swatches, a document opened or reverted
// without them gets them, and one that has its own keeps them.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// The tests drive a real test host rather than calling the responders: they make, save, close,
// reopen and revert documents, and then look at what the workspace holds. The small helpers read
// one value each from a workspace or its list, with an invalid UID or a negative number standing
// for a missing attribute. The fixture owns the host and the one file path the tests save to. The
// second test runs its cases in a loop over that same path, so each case closes its document
// before the next one saves.
UIDRef WorkspaceOf(IDataBase* db)
{
    InterfacePtr<IDocument> document(db, db->GetRootUID(), IDocument::kDefaultIID);
    return UIDRef(db, document ? document->GetDocWorkSpace() : kInvalidUID);
}

// The workspace's default list (0xb62a).
InterfacePtr<ITableAttrList> WorkspaceList(const UIDRef& workspace)
{
    return InterfacePtr<ITableAttrList>(workspace.GetDataBase(), workspace.GetUID(), IID_IWORKSPACETABLEATTRLIST);
}

UID RowStrokeColor(ITableAttrList* list)
{
    InterfacePtr<ITableAttrUID> color(
        static_cast<ITableAttrUID*>(list->QueryByClassID(kRowStrokeColorAttrBoss, ITableAttrUID::kDefaultIID)));
    return color ? color->GetValue() : kInvalidUID;
}

ZelReal LeftInset(ITableAttrList* list)
{
    InterfacePtr<ITableAttrReal> inset(
        static_cast<ITableAttrReal*>(list->QueryByClassID(kCellLeftInsetAttrBoss, ITableAttrReal::kDefaultIID)));
    // An inset of -1.0 equals neither 4.0 nor 9.0, the values compared below, so a list without
    // the attribute fails the comparison instead of passing by chance.
    return inset ? inset->GetValue() : ZelReal(-1.0);
}

class TableDefaultsRespondersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.Ready()) << m_host.Error(); }
    std::string Path(const char* name) { return (std::filesystem::temp_directory_path() / (m_stem + name)).string(); }
    void TearDown() override
    {
        // The error code overload does not throw when the file is missing, which is the case after
        // a test that saved nothing.
        std::error_code ec;
        std::filesystem::remove(Path(".doc"), ec);
    }

    GridmereTestHost m_host;
    // The process id is part of the name so that two test processes running at once do not write
    // the same file.
    std::string m_stem = "GridmereDefaults" + std::to_string(::getpid());
};

TEST_F(TableDefaultsRespondersTest, ANewDocumentsWorkspaceGetsDefaultsFromItsOwnSwatches)
{
    IDataBase* db = m_host.NewDocument();
    ASSERT_TRUE(db);
    const UIDRef workspace = WorkspaceOf(db);
    InterfacePtr<IWorkspaceTableDefaults> defaults(db, workspace.GetUID(), IWorkspaceTableDefaults::kDefaultIID);
    ASSERT_TRUE(defaults);
    ASSERT_NE(defaults->GetDefaultsUID(), kInvalidUID) << "made when the workspace was";
    InterfacePtr<ITableAttrList> made(defaults->GetDefaultsRef(), ITableAttrList::kDefaultIID);
    InterfacePtr<ITableAttrList> list = WorkspaceList(workspace);
    ASSERT_TRUE(made && list);
    // Checked before the two counts are compared, because two empty lists would be equal as well.
    EXPECT_GT(list->CountBosses(), 100);
    EXPECT_EQ(list->CountBosses(), made->CountBosses()) << "the workspace's list is the defaults' list";
    InterfacePtr<ISwatchList> swatches(db, workspace.GetUID(), ISwatchList::kDefaultIID);
    ASSERT_TRUE(swatches);
    EXPECT_EQ(RowStrokeColor(list), swatches->GetBlackSwatchUID()) << "the document's own swatch";
    // The workspace was filled inside a transaction, so this also checks that the modified flag
    // was put back after it ended.
    EXPECT_FALSE(db->IsModified()) << "what a new document holds is no change of the user's";

    // The session's workspace got its own when it was made.
    InterfacePtr<ISession> session(m_host.Host().HostObject(), ISession::kDefaultIID);
    InterfacePtr<IWorkspaceTableDefaults> sessionDefaults(
        static_cast<IWorkspaceTableDefaults*>(session->QueryWorkspace(IWorkspaceTableDefaults::kDefaultIID)));
    ASSERT_TRUE(sessionDefaults);
    EXPECT_NE(sessionDefaults->GetDefaultsUID(), kInvalidUID);
}

// A document saved without defaults (or with its own changed ones), opened
// again or reverted.
TEST_F(TableDefaultsRespondersTest, ADocumentOpenedOrRevertedGetsDefaultsOnlyWhenItHasNone)
{
    struct Case {
        const char* name;
        bool revert;
        bool withoutDefaults;
    };
    static const Case kCases[] = {
        {"opened, none", false, true},
        {"opened, its own", false, false},
        {"reverted, none", true, true},
        {"reverted, its own", true, false},
    };
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    ASSERT_TRUE(files);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        IDataBase* db = m_host.NewDocument();
        ASSERT_TRUE(db);
        UIDRef workspace = WorkspaceOf(db);
        db->BeginTransaction("Test");
        if (c.withoutDefaults) {
            // As a document saved before its workspace kept table defaults.
            std::vector<uint8_t> none;
            host::MemoryStream out(&none);
            UID invalid = kInvalidUID;
            // Writes the bytes of an invalid reference, which are then read back as the
            // workspace's stored defaults.
            out.XferReference(invalid);
            InterfacePtr<IBossIdentity> boss(workspace, IBossIdentity::kDefaultIID);
            // The span is taken here, after the write; taken earlier it would cover the still
            // empty vector.
            host::MemoryStream in{std::span<const uint8_t>(none)};
            ASSERT_TRUE(boss && boss->TransferImplementation(kDocTableDefaultsImpl, &in));
            // The stored value was replaced through a stream and not by a setter, so it is marked
            // dirty by hand inside the transaction.
            boss->Dirty(nullptr, kDocTableDefaultsImpl, kTrue);
            // The list NewDocument filled must go too; otherwise the count and inset checks at the
            // end would pass on old content.
            WorkspaceList(workspace)->ClearAllOverrides();
        } else {
            // The user's own inset in the workspace's list.
            AttributeBossList own;
            // 9.0 differs from the 4.0 expected of installed defaults, so the two outcomes can be
            // told apart.
            ASSERT_TRUE(ApplyNewTableAttr<ITableAttrReal>(own, kCellLeftInsetAttrBoss, ZelReal(9.0)));
            WorkspaceList(workspace)->ApplyAttributes(&own);
        }
        db->EndTransaction();
        const SysFile file(Path(".doc"));
        UIDRef document(db, db->GetRootUID());
        ASSERT_EQ(files->SaveAs(document, &file, 0, 0), 0);
        // Both ways end with the document read from the file again, but a revert signals a
        // different responder registration than an open.
        if (c.revert) {
            ASSERT_EQ(files->Revert(&document, 0), 0);
        } else {
            ASSERT_EQ(files->Close(document, 0, kFalse, kTrue), 0);
            ASSERT_EQ(files->Open(file, &document), 0);
        }
        // The document reference was passed by address and may name another database now, so the
        // database and workspace are looked up afresh.
        db = document.GetDataBase();
        workspace = WorkspaceOf(db);
        InterfacePtr<IWorkspaceTableDefaults> defaults(db, workspace.GetUID(), IWorkspaceTableDefaults::kDefaultIID);
        InterfacePtr<ITableAttrList> list = WorkspaceList(workspace);
        ASSERT_TRUE(defaults && list);
        EXPECT_NE(defaults->GetDefaultsUID(), kInvalidUID);
        EXPECT_GT(list->CountBosses(), 100);
        // With no defaults of its own the document shows the installed inset, 4.0; with its own it
        // must still show 9.0.
        EXPECT_EQ(LeftInset(list), ZelReal(c.withoutDefaults ? 4.0 : 9.0)) << "its own list is kept";
        InterfacePtr<ISwatchList> swatches(db, workspace.GetUID(), ISwatchList::kDefaultIID);
        EXPECT_EQ(RowStrokeColor(list), swatches->GetBlackSwatchUID());
        EXPECT_FALSE(db->IsModified()) << "opening changes nothing of the user's";
        ASSERT_EQ(files->Close(document, 0, kFalse, kTrue), 0);
    }
}

} // namespace
} // namespace gridmere
