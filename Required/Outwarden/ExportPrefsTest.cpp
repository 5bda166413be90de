// Export preferences: the item list and its edges, the same-size answer,
// a copy, and the documents that resolving an item opens: shared by every
// object, closed by the EndUse that brings the use count to 0 (never
// saved), one at a time past the open limit (never the target's).
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Required/Outwarden/OutwardenTestHost.h"

namespace outwarden::test {
namespace {

class Prefs : public OutwardenHost {
protected:
    InterfacePtr<IExportPrefs> NewPrefs()
    {
        return InterfacePtr<IExportPrefs>(CreateObjectTyped<IExportPrefs>(kExportDispatchBoss));
    }
    // A document saved to its own file and closed: its file.
    SysFile SavedDocument(const std::string& name)
    {
        UIDRef doc;
        EXPECT_EQ(m_files->New(&doc), 0);
        const SysFile file(Path(name));
        EXPECT_EQ(m_files->SaveAs(doc, &file, IDocFileHandler::kSuppressUI, 0), 0);
        EXPECT_EQ(m_files->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
        return file;
    }
    int32_t OpenDocuments()
    {
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        return InterfacePtr<IApplication>(session->QueryApplication())->CountDocuments();
    }
    // By its file: a closed document's database may be reused by the next.
    bool IsFileOpen(const std::string& path)
    {
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        for (int32_t i = 0; i < app->CountDocuments(); ++i)
            if (InterfacePtr<IDocument>(app->QueryNthDocument(i))->GetSysFile().GetPath() == path)
                return true;
        return false;
    }
    bool IsOpen(IDataBase* db)
    {
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        for (int32_t i = 0; i < app->CountDocuments(); ++i)
            if (InterfacePtr<IDocument>(app->QueryNthDocument(i))->GetDocDataBase() == db)
                return true;
        return false;
    }
};

TEST_F(Prefs, ItemsKeepTheirOrderAndIndexesOutsideChangeNothing)
{
    auto prefs = NewPrefs();
    ASSERT_TRUE(prefs);
    m_db->BeginTransaction("Spreads");
    const UID spread = host::NewSpread(m_db, {0, 0, 1200, 800}, 2);
    m_db->EndTransaction();
    InterfacePtr<IHierarchy> tree(m_db, spread, IHierarchy::kDefaultIID);
    const UID page1 = tree->GetChildUID(0), page2 = tree->GetChildUID(1);

    // Whole spreads: two pages of one spread are one item, the spread.
    prefs->SetItems(UIDList(m_db, {page1, page2}), kTrue);
    ASSERT_EQ(prefs->CountItems(), 1);
    EXPECT_EQ(prefs->GetItemRef(0, kFalse).GetUID(), spread);
    EXPECT_EQ(prefs->GetWholeSpreads(), kTrue);
    // Without: every page; a new first item goes before them.
    prefs->ClearItems();
    prefs->SetItems(UIDList(m_db, {page1, page2}), kFalse);
    prefs->InsertItemFirst(UIDRef(m_db, spread));
    ASSERT_EQ(prefs->CountItems(), 3);
    EXPECT_EQ(prefs->GetItemRef(0, kFalse).GetUID(), spread);
    EXPECT_EQ(prefs->FindItem(UIDRef(m_db, page2)), 2);
    EXPECT_EQ(prefs->FindItem(UIDRef(nullptr, page2)), -1) << "another database";
    EXPECT_EQ(prefs->GetItemFile(0), nullptr) << "an unsaved document has no file";

    for (int32_t outside : {-1, 3, 1000}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(prefs->GetItemRef(outside, kTrue), UIDRef(nullptr, kInvalidUID));
        EXPECT_EQ(prefs->GetItemFile(outside), nullptr);
        EXPECT_EQ(prefs->GetItemBounds(outside), ZelRect{});
        prefs->SetItemBounds(outside, {1, 2, 3, 4});
        prefs->RemoveItem(outside);
        EXPECT_EQ(prefs->CountItems(), 3);
    }
    prefs->RemoveItem(0);
    EXPECT_EQ(prefs->GetItemRef(0, kFalse).GetUID(), page1);
}

TEST_F(Prefs, AllItemsAreTheSameSizeWithinAHundredMillionthOfAPoint)
{
    struct SizeCase {
        double width;
        bool same;
    };
    const SizeCase kCases[] = {{100, true}, {100.000000001, true}, {100.1, false}, {99.9, false}};
    for (const SizeCase& c : kCases) {
        SCOPED_TRACE(c.width);
        auto prefs = NewPrefs();
        EXPECT_FALSE(prefs->AllItemsSameSize()) << "an empty list";
        prefs->AddItemWithFile(UIDRef(m_db, UID(1)), nullptr, {0, 0, 100, 200});
        prefs->AddItemWithFile(UIDRef(m_db, UID(2)), nullptr, {10, 10, ZelReal(10 + c.width), 210});
        EXPECT_EQ(prefs->AllItemsSameSize(), c.same ? kTrue : kFalse);
        // Bounds set later do not undo the answer; adding an item does.
        prefs->SetItemBounds(1, {0, 0, 5, 5});
        EXPECT_EQ(prefs->AllItemsSameSize(), c.same ? kTrue : kFalse);
        prefs->AddItemWithFile(UIDRef(m_db, UID(3)), nullptr, {0, 0, 100, 200});
        EXPECT_FALSE(prefs->AllItemsSameSize());
        prefs->SetAllItemsSameSize(1);
        EXPECT_TRUE(prefs->AllItemsSameSize());
        prefs->SetAllItemsSameSize(2);
        EXPECT_FALSE(prefs->AllItemsSameSize());
    }
}

TEST_F(Prefs, ACopyTakesItemsNamesFlagsAndTheAssociatedObject)
{
    const SysFile file = SavedDocument("source.vdoc");
    auto source = NewPrefs();
    source->BeginUse();
    source->AddItemWithFile(UIDRef(m_db, UID(7)), &file, {1, 2, 3, 4});
    const SysFile missing(Path("missing.vdoc"));
    source->AddItemWithFile(UIDRef(m_db, UID(8)), &missing, {5, 6, 7, 8});
    source->SetFileName(ZelString("out.html"));
    source->SetAuxFlag(kTrue);
    InterfacePtr<IStringData> object(CreateObjectTyped<IStringData>(kSetExportPrefsCmdBoss));
    source->SetAssociatedObject(object.get());
    source->SetTargetDataBase(m_db);

    auto copy = NewPrefs();
    copy->AddItemWithFile(UIDRef(m_db, UID(99)), nullptr, {});
    copy->CopyFrom(source);
    ASSERT_EQ(copy->CountItems(), 2);
    EXPECT_EQ(copy->GetItemRef(0, kFalse), UIDRef(m_db, UID(7)));
    ASSERT_NE(copy->GetItemFile(0), nullptr);
    EXPECT_EQ(copy->GetItemFile(0)->GetPath(), file.GetPath());
    EXPECT_EQ(copy->GetItemFile(1), nullptr) << "a file that cannot be read is not kept";
    EXPECT_EQ(copy->GetItemBounds(1), (ZelRect{5, 6, 7, 8}));
    ZelString name;
    copy->GetFileName(&name);
    EXPECT_EQ(name.GetPlatformString(), "out.html");
    EXPECT_TRUE(copy->GetAuxFlag());
    EXPECT_EQ(copy->GetAssociatedObject(), object.get());
    // The target's first item has a file: the copy resolves it, which opens
    // its document.
    EXPECT_TRUE(IsFileOpen(file.GetPath()));
    IDataBase* target = copy->GetTargetDataBase();
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->GetSysFile(), nullptr);
    EXPECT_EQ(target->GetSysFile()->GetPath(), file.GetPath());
    source->EndUse();
    EXPECT_FALSE(IsFileOpen(file.GetPath()));
}

TEST_F(Prefs, DocumentsOpenedToResolveItemsCloseUnsavedWhenTheLastUseEnds)
{
    const SysFile file = SavedDocument("closed.vdoc");
    const std::string bytes = Contents(file.GetPath());
    const int32_t before = OpenDocuments();
    IDataBase* opened = nullptr;
    {
        auto prefs = NewPrefs();
        auto other = NewPrefs();
        prefs->BeginUse();
        other->BeginUse();
        prefs->AddItemWithFile(UIDRef(nullptr, UID(1)), &file, {});
        opened = prefs->GetItemRef(0, kTrue).GetDataBase();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(OpenDocuments(), before + 1);
        // Already open: not opened again.
        EXPECT_EQ(prefs->GetItemRef(0, kTrue).GetDataBase(), opened);
        EXPECT_EQ(OpenDocuments(), before + 1);
        // A change the export made on the way is never saved.
        opened->BeginTransaction("Change");
        host::NewSpread(opened, {0, 0, 100, 100}, 1);
        opened->EndTransaction();
        other->EndUse();
        EXPECT_TRUE(IsOpen(opened)) << "another use holds it";
    }
    EXPECT_TRUE(IsOpen(opened)) << "it outlives the objects";
    NewPrefs()->EndUse();
    EXPECT_EQ(OpenDocuments(), before);
    EXPECT_FALSE(IsFileOpen(file.GetPath()));
    EXPECT_EQ(Contents(file.GetPath()), bytes);

    // The open document of the file is resolved without opening it anew,
    // and stays open after the last use.
    UIDRef doc;
    ASSERT_EQ(m_files->Open(file, &doc), 0);
    auto prefs = NewPrefs();
    prefs->BeginUse();
    prefs->AddItemWithFile(UIDRef(nullptr, UID(1)), &file, {});
    EXPECT_EQ(prefs->GetItemRef(0, kTrue).GetDataBase(), doc.GetDataBase());
    prefs->EndUse();
    EXPECT_TRUE(IsOpen(doc.GetDataBase()));
    m_files->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kFalse);

    // A file that does not open: an invalid reference and no message of
    // the open's own.
    const std::string junk = Path("junk.vdoc");
    WriteFile(junk, "not a document");
    const SysFile junkFile(junk);
    prefs->BeginUse();
    prefs->AddItemWithFile(UIDRef(nullptr, UID(1)), &junkFile, {});
    EXPECT_EQ(prefs->GetItemRef(1, kTrue), UIDRef(nullptr, kInvalidUID));
    EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0);
    prefs->EndUse();
}

TEST_F(Prefs, PastAHundredOpenedTheEarliestClosesButNeverTheTarget)
{
    constexpr int32_t kFiles = 103;
    auto prefs = NewPrefs();
    prefs->BeginUse();
    for (int32_t i = 0; i < kFiles; ++i) {
        const SysFile file = SavedDocument("doc" + std::to_string(i) + ".vdoc");
        prefs->AddItemWithFile(UIDRef(nullptr, UID(1)), &file, {});
    }
    const int32_t before = OpenDocuments();
    IDataBase* target = nullptr;
    for (int32_t i = 0; i < kFiles; ++i) {
        IDataBase* db = prefs->GetItemRef(i, kTrue).GetDataBase();
        ASSERT_NE(db, nullptr) << i;
        if (i == 0)
            prefs->SetTargetDataBase(target = db);
    }
    auto open = [&](int32_t i) { return IsFileOpen(prefs->GetItemFile(i)->GetPath()); };
    // 101 open when the 102nd came: the first is the target, so the
    // second closed; then the third for the 103rd.
    EXPECT_TRUE(open(0));
    EXPECT_FALSE(open(1));
    EXPECT_FALSE(open(2));
    EXPECT_TRUE(open(3));
    EXPECT_EQ(OpenDocuments(), before + 101);
    EXPECT_EQ(prefs->GetTargetDataBase(), target);
    prefs->EndUse();
    EXPECT_EQ(OpenDocuments(), before);
}

} // namespace
} // namespace outwarden::test
