// Composite fonts around document life: a closing document deletes only
// the font files nothing else uses (and never leaves the folder by a stored
// name), an opened document gets the files its fonts lack, and a save whose
// text uses a composite font its list lacks takes the font in and saves once
// more.
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Required/Mosaicor/commands/FileCommandsFixture.h"

#include <gtest/gtest.h>

namespace mosaicor::test {
namespace {

class DocumentLife : public FileCommands {
protected:
    ~DocumentLife() override
    {
        if (m_other)
            Close(m_other);
    }
    static void Close(IDataBase* db)
    {
        InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss))
            ->Close(UIDRef(db, db->GetRootUID()), IDocFileHandler::kSuppressUI, kFalse, kFalse);
    }
    static UID WorkspaceOf(IDataBase* db)
    {
        return InterfacePtr<IDocument>(db, db->GetRootUID(), IDocument::kDefaultIID)->GetDocWorkSpace();
    }
    IDataBase* NewDocument()
    {
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        EXPECT_EQ(handler->New(&document), 0);
        return document.GetDataBase();
    }
    IDataBase* Session() { return InterfacePtr<ISession>(m_host.HostObject(), ISession::kDefaultIID)->GetWorkspaceDataBase(); }
    // A story of the document set in the family.
    static void SetTextIn(IDataBase* db, const char* family)
    {
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        model->Insert(0, WideString(u"abc"));
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontUIDBoss, IID_IZELUNKNOWN)));
        InterfacePtr<IFontFamilyList> families(db, WorkspaceOf(db), IFontFamilyList::kDefaultIID);
        InterfacePtr<ITextAttrUID>(a, ITextAttrUID::kDefaultIID)->Set(families->GetFontFamilyUID(family, 1));
        AttributeBossList list;
        list.ApplyAttribute(a);
        InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)))
            ->ApplyOverrides(0, 3, list);
    }
    static bool Listed(IDataBase* db, const char* name)
    {
        InterfacePtr<ICompositeFontList> list(db, WorkspaceOf(db), ICompositeFontList::kDefaultIID);
        return list->FindEntryByName(ZelString(name)) != kInvalidUID;
    }

    IDataBase* m_other = nullptr;
};

TEST_F(DocumentLife, ClosingADocumentDeletesOnlyTheFilesNothingElseUses)
{
    for (const char* name : {"OnlyHere", "InSession", "InOther", "SetInOther"}) {
        AddFont(name);
        ASSERT_EQ(Write(name), 0) << name;
    }
    // A stored file name that would leave the folder deletes nothing.
    AddFont("Hostile")->SetFileName(ZelString("..\\outside"));
    WriteText(m_app / "Fonts" / "outside", "data");
    Rescan();
    AddFontTo(Session(), Session()->GetRootUID(), "InSession");
    m_other = NewDocument();
    AddFontTo(m_other, WorkspaceOf(m_other), "InOther");
    SetTextIn(m_other, "SetInOther");
    ASSERT_EQ(Entries(Folder()), (std::set<std::string>{"InOther", "InSession", "OnlyHere", "SetInOther"}));

    Close(m_db);
    m_db = nullptr;
    EXPECT_EQ(Entries(Folder()), (std::set<std::string>{"InOther", "InSession", "SetInOther"}));
    EXPECT_TRUE(fs::exists(m_app / "Fonts" / "outside"));
}

TEST_F(DocumentLife, AnOpenedDocumentGetsTheFilesItsFontsLack)
{
    AddFont("Mine");
    AddFont("shared");
    AddFontTo(Session(), Session()->GetRootUID(), "Shared");
    const std::string path = m_folder / "fonts.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    Close(m_db);
    m_db = nullptr;
    ASSERT_EQ(Entries(Folder()), std::set<std::string>{});

    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef opened;
    ASSERT_EQ(handler->Open(SysFile(path), &opened), 0);
    m_db = opened.GetDataBase();
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{"Mine"})
        << "a name the session has a composite font of (in any case) gets no file";
    InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
    EXPECT_EQ(fonts->CountFontGroupFaces(ZelString("Mine")), 1) << "usable once the open is done";

}

TEST_F(DocumentLife, ASaveWhoseTextUsesAFontItsListLacksTakesItInAndSavesOnceMore)
{
    AddFontTo(Session(), Session()->GetRootUID(), "Sess");
    ASSERT_EQ(WriteIn(Session(), Session()->GetRootUID(), "Sess"), 0);
    Rescan();
    SetTextIn(m_db, "Sess");
    ASSERT_FALSE(Listed(m_db, "Sess"));
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    const SysFile file(m_folder / "saved.doc");
    ASSERT_EQ(handler->SaveAs(UIDRef(m_db, m_db->GetRootUID()), &file, IDocFileHandler::kSuppressUI, 0), 0);
    EXPECT_TRUE(Listed(m_db, "Sess")) << "taken in from its file";
    InterfacePtr<IDocument> doc(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
    EXPECT_FALSE(doc->IsModified()) << "and saved once more";

    // Its own save finds nothing missing: no further one.
    ASSERT_EQ(handler->Save(UIDRef(m_db, m_db->GetRootUID()), IDocFileHandler::kSuppressUI), 0);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
} // namespace mosaicor::test
