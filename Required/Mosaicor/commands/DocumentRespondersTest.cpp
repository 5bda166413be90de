// Composite fonts around document life: a closing document deletes only
// the font files nothing else uses (and never leaves the folder by a stored
// name), an opened document gets the files its fonts lack, a document whose
// used fonts are gathered takes in the composite fonts its text uses, one
// whose files are walked gets the font files it lacks first, and a
// save whose text uses a composite font its list lacks takes the font in and
// saves once more.
#include "Platform/Fontrel/testing/CompositeFontFixture.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IBooks.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocumentFiles.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/testing/UnownedObserver.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Required/Mosaicor/commands/FileCommandsFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace mosaicor::test {
namespace {

class DocumentLife : public FileCommands {
protected:
    using FileCommands::FileCommands;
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
    // The document file opened as the user opens it; null when it failed.
    static IDataBase* Open(const std::string& path)
    {
        UIDRef opened;
        EXPECT_EQ(InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss))
                      ->Open(SysFile(path), &opened),
                  0);
        return opened.GetDataBase();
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

    // OK in the duplicate-name warning.
    static vistrel::DialogAnswer WarningAnswer()
    {
        vistrel::DialogAnswer answer;
        answer.title = "Composite Font";
        return answer;
    }

    IDataBase* m_other = nullptr;
};

TEST_F(DocumentLife, ANewDocumentGetsTheSessionsFontsAndTemplateOnItsOwnFamilies)
{
    IDataBase* session = Session();
    AddFontTo(session, session->GetRootUID(), "Sess")->SetFlagA(1);
    m_other = NewDocument();
    const UID workspace = WorkspaceOf(m_other);
    InterfacePtr<ICompositeFontList> list(m_other, workspace, ICompositeFontList::kDefaultIID);
    InterfacePtr<ICompositeFontData> copy(m_other, list->FindEntryByName(ZelString("Sess")), ICompositeFontData::kDefaultIID);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetFlagA(), 1);
    EXPECT_EQ(copy->GetBasedOnUID(), list->GetDefaultStyleUID());
    ASSERT_EQ(copy->CountComponents(), 2);
    InterfacePtr<IFontFamilyList> families(m_other, workspace, IFontFamilyList::kDefaultIID);
    EXPECT_EQ(InterfacePtr<ICompositeFontComponent>(copy->QueryComponent(1))->GetFontUID(),
              families->GetFontFamilyUID(ZelString("DejaVu Sans"), 0))
        << "the document's own family of that name";
    InterfacePtr<ICompositeFontList> sessionList(session, session->GetRootUID(), ICompositeFontList::kDefaultIID);
    InterfacePtr<ICompositeFontData> sessionRoot(session, sessionList->GetRootStyleUID(), ICompositeFontData::kDefaultIID);
    InterfacePtr<ICompositeFontData> root(m_other, list->GetRootStyleUID(), ICompositeFontData::kDefaultIID);
    EXPECT_EQ(root->CountComponents(), 6);
    EXPECT_EQ(root->IsEqual(sessionRoot.get()), 1) << "the session's template";
    EXPECT_FALSE(InterfacePtr<IDocument>(m_other, m_other->GetRootUID(), IDocument::kDefaultIID)->IsModified());
}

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

    m_db = Open(path);
    ASSERT_TRUE(m_db);
    // "shared" gets no file of its own name (the session has that name in
    // another case), but the duplicate-name observer gives it a renamed copy.
    EXPECT_EQ(Entries(Folder()), (std::set<std::string>{"Mine", "shared-1"}));
    InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
    EXPECT_EQ(fonts->CountFontGroupFaces(ZelString("Mine")), 1) << "usable once the open is done";

}

// A document file the host reads and closes again (a book's walk) gets the
// files only of fonts the font engine lists but cannot use, and nothing
// stays attached to it: its close deletes no file.
TEST_F(DocumentLife, AFileTheHostReadsAndClosesGetsOnlyTheFilesTheEngineCannotUse)
{
    const std::string stalePostScriptName = AddFont("Stale")->GetPostScriptName().GetPlatformString();
    AddFont("Unlisted");
    const std::string path = m_folder / "read.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    Close(m_db);
    m_db = nullptr;
    // The engine lists "Stale" from a file whose roman face is missing.
    fontrel::testing::FixtureFont stale = fontrel::testing::JapaneseWithRoman(stalePostScriptName, "Stale");
    stale.components[1].fontName = "NoSuchFace-UniJIS-UCS2-H";
    fs::create_directories(Folder());
    fontrel::testing::WriteFile(Folder() / "Stale", fontrel::testing::ContainerBytes(stale));
    Rescan();
    InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
    ASSERT_NE(InterfacePtr<IZelFont>(fonts->QueryFont(ZelString(stalePostScriptName)))->GetFontState(),
              IZelFont::kStateAvailable);

    InterfacePtr<host::IDocumentStore> store(host::QueryDocumentStore(m_host.HostObject()));
    UIDRef read;
    ASSERT_EQ(store->OpenDocument(SysFile(path), false, IDocumentSignalData::kOpenedToRead, &read), 0);
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{"Stale"}) << "no file for a font the engine does not list";
    Rescan();
    EXPECT_EQ(InterfacePtr<IZelFont>(fonts->QueryFont(ZelString(stalePostScriptName)))->GetFontState(),
              IZelFont::kStateAvailable)
        << "written again";
    store->CloseDocument(read.GetDataBase());
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{"Stale"});
}

// Fonts whose names the session already has: an equal definition stays, one
// with another baseline and one whose name differs only in letter case get
// renamed copies with files, the text follows, the old definitions go.
TEST_F(DocumentLife, OnOpenClashingFontsGetNewNamesAndTheTextFollows)
{
    IDataBase* session = Session();
    for (const char* name : {"Same", "Base", "CASE"})
        AddFontTo(session, session->GetRootUID(), name);
    AddFont("Same");
    InterfacePtr<ICompositeFontComponent>(AddFont("Base")->QueryComponent(1))->SetBaseline(-10);
    AddFont("case");
    // Faces named "Ryumin-Light" and "Ryumin-Light-83pv-RKSJ-H" are one (on
    // the second component: the test faces cover no Japanese, so they
    // cannot be a base font, and a renamed copy could not be written).
    const auto onFace = [](ICompositeFontData* font, IDataBase* db, UID workspace, const char* family) {
        InterfacePtr<IFontFamilyList> families(db, workspace, IFontFamilyList::kDefaultIID);
        InterfacePtr<ICompositeFontComponent> c(font->QueryComponent(1));
        c->SetFontUID(families->GetFontFamilyUID(ZelString(family), 1));
        c->SetStyleName(ZelString("Light"));
    };
    onFace(AddFontTo(session, session->GetRootUID(), "Twin").get(), session, session->GetRootUID(), "Ryumin");
    onFace(AddFont("Twin").get(), m_db, m_workspace, "Ryumin Alt");
    SetTextIn(m_db, "Base");
    const std::string path = m_folder / "clash.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    Close(m_db);

    vistrel::DialogScript& script = *vistrel::TheDialogScript(m_host);
    script.Expect(WarningAnswer());
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef opened;
    ASSERT_EQ(handler->Open(SysFile(path), &opened), 0);
    m_db = opened.GetDataBase();
    for (const char* name : {"Same", "Twin", "Base-1", "case-1"})
        EXPECT_TRUE(Listed(m_db, name)) << name;
    EXPECT_FALSE(Listed(m_db, "Twin-1"));
    for (const char* name : {"Base", "case"})
        EXPECT_FALSE(Listed(m_db, name)) << name << " replaced";
    EXPECT_EQ(Entries(Folder()), (std::set<std::string>{"Base-1", "case-1"}));
    InterfacePtr<IUsedFontList> used(InterfacePtr<IDocument>(m_db, m_db->GetRootUID(), IDocument::kDefaultIID),
                                     IUsedFontList::kDefaultIID);
    used->Refresh();
    ASSERT_EQ(used->CountNames(IUsedFontList::kUsedFamilies), 1);
    EXPECT_EQ(used->GetName(IUsedFontList::kUsedFamilies, 0), ZelString("Base-1"));
    // The warning names the document and lists each rename once.
    ASSERT_EQ(script.Unexpected(), 0);
    ASSERT_FALSE(script.Transcripts().empty());
    const vistrel::DialogTranscript& shown = script.Transcripts().back();
    EXPECT_EQ(shown.title, "Composite Font");
    std::map<WidgetID, std::string> texts(shown.shown.begin(), shown.shown.end());
    EXPECT_EQ(texts[WidgetID(0xcb10)], "The document \"clash.doc\" uses one or more composite font names, which "
                                       "already exist in your document or on your system.");
    EXPECT_EQ(texts[WidgetID(0xcb0d)], "Base :\nDuplicated composite font name is replaced by \"Base-1\"\n\n"
                                       "case :\nDuplicated composite font name is replaced by \"case-1\"\n\n");
    auto manager = InterfacePtr<ICompositeFontManager>(m_db, WorkspaceOf(m_db), ICompositeFontManager::kDefaultIID);
    EXPECT_EQ(manager->CountRenameCandidates() + manager->CountNewNames(), 0) << "the dialog took the table";

    // Closed again before the scheduled replacement runs: it finds no
    // document and changes nothing (it used to read the closed database).
    Close(m_db);
    Utils<ICmdUtils> cmds;
    ICommandSequence* seq = cmds->BeginCommandSequence();
    ASSERT_EQ(handler->Open(SysFile(path), &opened), 0);
    Close(opened.GetDataBase());
    m_db = nullptr;
    (void)cmds->EndCommandSequence(seq);
    SUCCEED();
}

// New names: "-n" after the name, a name of 28 characters or more cut to 26
// first; from the eleventh try on each try takes one more character off a
// cut name ("-11" after 25 of them), while a short one keeps all of it.
TEST_F(DocumentLife, NewNamesAreNumberedAfterTheNameOrItsFirstCharacters)
{
    const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"; // 30
    const std::string cut = longName.substr(0, 26);
    IDataBase* session = Session();
    std::vector<std::string> taken = {longName, "Short"};
    for (int n = 1; n <= 10; ++n) {
        taken.push_back(cut + "-" + std::to_string(n));
        taken.push_back("Short-" + std::to_string(n));
    }
    for (const std::string& name : taken)
        AddFontTo(session, session->GetRootUID(), name);
    InterfacePtr<ICompositeFontComponent>(AddFont(longName)->QueryComponent(1))->SetSize(70);
    InterfacePtr<ICompositeFontComponent>(AddFont("Short")->QueryComponent(1))->SetSize(70);
    const std::string path = m_folder / "names.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    Close(m_db);

    vistrel::TheDialogScript(m_host)->Expect(WarningAnswer());
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef opened;
    ASSERT_EQ(handler->Open(SysFile(path), &opened), 0);
    m_db = opened.GetDataBase();
    EXPECT_TRUE(Listed(m_db, (longName.substr(0, 25) + "-11").c_str()));
    EXPECT_TRUE(Listed(m_db, "Short-11"));
    EXPECT_FALSE(Listed(m_db, longName.c_str()));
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

// Whoever gathers a document's used fonts (here the test) has the composite
// fonts its text uses but its list lacks taken in from their files, once,
// each component on the document's own family.
TEST_F(DocumentLife, GatheringUsedFontsTakesInTheCompositeFontsTheTextUses)
{
    AddFontTo(Session(), Session()->GetRootUID(), "Sess");
    ASSERT_EQ(WriteIn(Session(), Session()->GetRootUID(), "Sess"), 0);
    Rescan();
    SetTextIn(m_db, "Sess");
    SetTextIn(m_db, "DejaVu Sans");
    ASSERT_FALSE(Listed(m_db, "Sess"));
    InterfacePtr<IUsedFontList> used(InterfacePtr<IDocument>(m_db, m_db->GetRootUID(), IDocument::kDefaultIID),
                                     IUsedFontList::kDefaultIID);
    used->Refresh();
    InterfacePtr<ICompositeFontList> list(m_db, m_workspace, ICompositeFontList::kDefaultIID);
    InterfacePtr<ICompositeFontData> taken(m_db, list->FindEntryByName(ZelString("Sess")), ICompositeFontData::kDefaultIID);
    ASSERT_TRUE(taken) << "taken in from its file";
    ASSERT_EQ(taken->CountComponents(), 2);
    InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
    EXPECT_EQ(InterfacePtr<ICompositeFontComponent>(taken->QueryComponent(1))->GetFontUID(),
              families->GetFontFamilyUID(ZelString("DejaVu Sans"), 0));
    EXPECT_EQ(used->CountFonts(), 2) << "the list the responder was told of stands";

    const int32_t fonts = list->GetNumStyles();
    used->Refresh();
    EXPECT_EQ(list->GetNumStyles(), fonts) << "a font the list has is not taken in again";
}

// A walk of an open document's files (the host tells the document-files
// responders first) finds the file of the composite font its text uses,
// written because it was missing; a name the session has a composite font
// of gets none. The document closes and opens again as before.
TEST_F(DocumentLife, WalkingADocumentsFilesWritesTheFilesItsCompositeFontsLackFirst)
{
    AddFont("Walked");
    AddFont("Listed");
    AddFont("shared");
    AddFontTo(Session(), Session()->GetRootUID(), "Shared");
    SetTextIn(m_db, "Walked");
    SetTextIn(m_db, "DejaVu Sans");
    const std::string path = m_folder / "walked.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    ASSERT_EQ(Entries(Folder()), std::set<std::string>{});

    InterfacePtr<IDocumentFileList> files(InterfacePtr<IDocument>(m_db, m_db->GetRootUID(), IDocument::kDefaultIID),
                                          IDocumentFileList::kDefaultIID);
    ASSERT_TRUE(files);
    files->Walk();
    EXPECT_EQ(Entries(Folder()), (std::set<std::string>{"Listed", "Walked"}));
    const auto walked = [&] {
        std::set<std::string> names;
        for (int32_t i = 0; i < files->CountFiles(); ++i)
            names.insert(fs::path(files->GetNthFile(i).GetPlatformString()).filename().string());
        return names;
    };
    std::set<std::string> found = walked();
    EXPECT_EQ(found.count("Walked"), 1u) << "the written file is among the document's files";
    EXPECT_EQ(found.count("Listed"), 0u) << "the text does not use it";
    EXPECT_EQ(found.size(), 2u) << "and the installed face's file";
    EXPECT_TRUE(files->GetNthFile(files->CountFiles()).IsEmpty());
    InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
    EXPECT_EQ(fonts->CountFontGroupFaces(ZelString("Walked")), 1) << "usable once the walk is done";

    files->Walk();
    EXPECT_EQ(walked(), found) << "nothing more to write";
    files = InterfacePtr<IDocumentFileList>();

    // The observers the walk attached leave with the document: its close
    // deletes its files, and the next open (heard by the application's
    // document list) finds no observer of the closed document.
    Close(m_db);
    m_db = nullptr;
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{});
    m_db = Open(path);
    ASSERT_TRUE(m_db);
    EXPECT_EQ(Entries(Folder()), (std::set<std::string>{"Listed", "Walked", "shared-1"}));
}

// A document that is an open chapter of an open book keeps its fonts' files
// when it closes (the book's other uses need them); once the book is closed
// the same document's close deletes them.
TEST_F(DocumentLife, ClosingAnOpenChapterOfABookKeepsItsFontFiles)
{
    AddFont("Chapter");
    ASSERT_EQ(Write("Chapter"), 0);
    Rescan();
    const std::string path = m_folder / "chapter.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    Utils<ICmdUtils> cmds;
    const auto run = [&](ClassID cls, const auto& fill) {
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(cls));
        fill(cmd.get());
        EXPECT_EQ(cmds->ProcessCommand(cmd), 0) << cls.Get();
        return *cmd->GetItemList();
    };
    const std::string bookPath = m_folder / "Book.mrbb";
    run(kBookCreateCmdBoss, [&](ICommand* c) {
        InterfacePtr<IBookFileCmdData>(c, IBookFileCmdData::kDefaultIID)->SetPath(ZelString(bookPath));
    });
    const UIDList entries = run(kBookPrepareDocsCmdBoss, [&](ICommand* c) {
        InterfacePtr<IBookDocsCmdData> d(c, IBookDocsCmdData::kDefaultIID);
        d->SetBookPath(SysFile(bookPath));
        d->SetFiles({SysFile(path)});
    });
    run(kBookInsertDocsCmdBoss, [&](ICommand* c) {
        InterfacePtr<IBookDocsCmdData> d(c, IBookDocsCmdData::kDefaultIID);
        d->SetBookPath(SysFile(bookPath));
        d->SetDocs(entries.UIDs());
        d->SetPosition(-1);
    });

    Close(m_db);
    m_db = nullptr;
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{"Chapter"}) << "in use by the book";

    InterfacePtr<IBookShelf> shelf(m_host.HostObject(), IBookShelf::kDefaultIID);
    const UIDRef book = shelf->LookupBook(SysFile(bookPath))->GetBookRef();
    run(kBookCloseCmdBoss, [&](ICommand* c) { c->SetItemList(UIDList(book.GetDataBase(), {book.GetUID()})); });
    IDataBase* opened = Open(path);
    ASSERT_TRUE(opened);
    Close(opened);
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{}) << "no book uses it now";
}

// Whoever watches an opened document's fonts (here a test responder attaches
// a watcher to each opened document) is told once per new name given on
// open, after its font's file was written.
class DocumentFontsWatcher final : public testing_observer::UnownedObserver {
public:
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override
    {
        if (protocol == IID_IDOCUMENTFONTPROTOCOL)
            heard.push_back(change.Get());
    }
    std::vector<uint32_t> heard;
};
DocumentFontsWatcher gFontsWatcher;

class CWatchOpenedDocument final : public CResponder {
public:
    explicit CWatchOpenedDocument(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
        if (InterfacePtr<ISubject> subject{data->GetDocument(), ISubject::kDefaultIID})
            subject->AttachObserver(&gFontsWatcher, IID_IDOCUMENTFONTPROTOCOL, IID_IDOCUMENTFONTPROTOCOL);
    }
};

class DocumentFontsOnOpen : public DocumentLife {
protected:
    DocumentFontsOnOpen()
        : DocumentLife([](host::HostRegistrar& r) {
              r.Implementation<CWatchOpenedDocument>(0xfe7d);
              return r.Class(0xfe7d, kInvalidClass, {{0x124, 0xe30}, {0x169, 0xfe7d}});
          })
    {
        gFontsWatcher.heard.clear();
    }
};

TEST_F(DocumentFontsOnOpen, EachNewNameTellsTheDocumentsFontWatchers)
{
    AddFontTo(Session(), Session()->GetRootUID(), "Base");
    InterfacePtr<ICompositeFontComponent>(AddFont("Base")->QueryComponent(1))->SetBaseline(-10);
    AddFont("Own");
    const std::string path = m_folder / "renamed.doc";
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    Close(m_db);
    m_db = nullptr;

    vistrel::DialogScript& script = *vistrel::TheDialogScript(m_host);
    script.Expect(WarningAnswer());
    m_db = Open(path);
    ASSERT_TRUE(m_db);
    ASSERT_TRUE(Listed(m_db, "Base-1"));
    EXPECT_EQ(gFontsWatcher.heard, std::vector<uint32_t>{kDocumentFontsChangedMessage.Get()})
        << "once, for the one new name";
}

} // namespace
} // namespace mosaicor::test
