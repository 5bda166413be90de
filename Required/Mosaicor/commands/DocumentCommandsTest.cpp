// The commands over font files and whole documents: a file read back and
// compared, a file loaded into another document's list (at once or
// scheduled, an older form's first class made "Kanji"), the purge that keeps
// what a list still names, a document file's fonts made available, and the
// replacement of renamed fonts in a document's text.
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IFindChange.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/commands/FileCommandsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace mosaicor::test {
namespace {

// Each helper builds a command, fills its data interfaces, runs it and reads the result flag back
// from that same command. A test can therefore check the error code and the flag separately, and
// they do not always agree.
class DocumentCommands : public FileCommands {
protected:
    ~DocumentCommands() override
    {
        // m_other stays null in a test that never called OtherDocument, so there is nothing to
        // close. This body runs before the base fixture's destructor, and the close shows no
        // dialog.
        if (m_other)
            InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss))
                ->Close(UIDRef(m_other, m_other->GetRootUID()), IDocFileHandler::kSuppressUI, kFalse, kFalse);
    }
    // A second new document; its workspace.
    UID OtherDocument()
    {
        // Call this at most once per test: a second call overwrites m_other, and the destructor
        // closes only the document it names last.
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        EXPECT_EQ(handler->New(&document), 0);
        m_other = document.GetDataBase();
        return InterfacePtr<IDocument>(m_other, m_other->GetRootUID(), IDocument::kDefaultIID)->GetDocWorkSpace();
    }
    struct Read {
        int32_t error;
        bool16 equal;
    };
    // The font to compare with is passed as database plus UID, so the target must live in a
    // database. The flag is read even when the run failed, which lets a test check that an error
    // never reports equality.
    Read ReadFile(const fs::path& file, ICompositeFontData* target)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kReadCompositeFontFileCmdBoss));
        InterfacePtr<IStringData>(cmd, IStringData::kDefaultIID)->Set(ZelString(file.string()));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(::GetDataBase(target), ::GetUID(target)));
        const int32_t error = Run(cmd);
        return {error, InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Get()};
    }
    // Runs the load command into the other document; its flag data.
    bool16 Load(const fs::path& file, int32_t caller, int32_t* error)
    {
        // OtherDocument must have run first, since the item list is built from m_other. The list
        // names the document's root, not its workspace. The caller number travels as integer data
        // and decides between loading at once and scheduling.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kLoadCompositeFontFileCmdBoss));
        InterfacePtr<IStringData>(cmd, IStringData::kDefaultIID)->Set(ZelString(file.string()));
        InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(caller);
        cmd->SetItemList(UIDList(m_other, {m_other->GetRootUID()}));
        *error = Run(cmd);
        return InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Get();
    }
    // The result is null when the list has no entry of that name; the tests use this to check that
    // a font is absent.
    InterfacePtr<ICompositeFontData> Find(IDataBase* db, UID workspace, const char* name)
    {
        InterfacePtr<ICompositeFontList> list(db, workspace, ICompositeFontList::kDefaultIID);
        return {db, list->FindEntryByName(ZelString(name)), ICompositeFontData::kDefaultIID};
    }

    // Null until OtherDocument sets it; the destructor takes a non-null value as a document still
    // to be closed.
    IDataBase* m_other = nullptr;
};

TEST_F(DocumentCommands, AFileReadBackEqualsItsFontAndADamagedOneFails)
{
    auto font = AddFont("Mine");
    auto other = AddFont("Other");
    // Only "Mine" is written to a file, so this font, changed to size 70, is compared with a file
    // that does not describe it.
    InterfacePtr<ICompositeFontComponent>(other->QueryComponent(1))->SetSize(70);
    ASSERT_EQ(Write("Mine"), 0);
    EXPECT_EQ(ReadFile(Folder() / "Mine", font.get()).error, 0);
    EXPECT_EQ(ReadFile(Folder() / "Mine", font.get()).equal, kTrue);
    EXPECT_EQ(ReadFile(Folder() / "Mine", other.get()).equal, kFalse) << "another size";

    std::vector<uint8_t> bytes = ReadBytes(Folder() / "Mine");
    // Half of a valid file: the start is intact and the data simply ends early, so 1000 bytes
    // would become 500.
    bytes.resize(bytes.size() / 2);
    WriteText(m_app / "cut", std::string(bytes.begin(), bytes.end()));
    // Three kinds of failure: a truncated file, a path that does not exist, and a directory. The
    // target is the font that compared equal above, so a false flag here comes from the failed
    // read and not from a difference.
    for (const fs::path& bad : {m_app / "cut", m_app / "missing", m_app}) {
        SCOPED_TRACE(bad.string());
        const Read r = ReadFile(bad, font.get());
        EXPECT_EQ(r.error, 1);
        EXPECT_EQ(r.equal, kFalse);
    }
}

TEST_F(DocumentCommands, AFileLoadsIntoADocumentsListAtOnceForTheUsedFontResponderElseScheduled)
{
    AddFont("Mine");
    ASSERT_EQ(Write("Mine"), 0);
    const UID workspace = OtherDocument();
    int32_t error = -1;
    EXPECT_EQ(Load(Folder() / "Mine", kUsedFontsResponderCaller, &error), kTrue);
    EXPECT_EQ(error, 0);
    auto loaded = Find(m_other, workspace, "Mine");
    ASSERT_TRUE(loaded) << "created before the command returned";
    EXPECT_EQ(loaded->CountComponents(), 2);
    // A UID has meaning only within its own database, so the component's font is looked up in
    // m_other. A UID carried over from the first document would not lead to the expected family
    // here.
    InterfacePtr<IFontFamily> family(m_other, InterfacePtr<ICompositeFontComponent>(loaded->QueryComponent(1))->GetFontUID(),
                                     IFontFamily::kDefaultIID);
    ASSERT_TRUE(family) << "families of the document it went into";
    EXPECT_EQ(family->GetFamilyName(), ZelString("DejaVu Sans"));

    // An older form names its first class otherwise: it becomes "Kanji"
    // over every code. Loaded by another caller inside a sequence, the font
    // comes when the sequence ends; for the used-font responder at once.
    auto old = AddFont("Older");
    // Renaming component 0 before the write is what gives the file its older form; the load has to
    // turn "1" into "Kanji".
    InterfacePtr<ICompositeFontComponent>(old->QueryComponent(0))->SetName(ZelString("1"));
    ASSERT_EQ(Write("Older"), 0);
    AddFont("Third");
    ASSERT_EQ(Write("Third"), 0);
    Utils<ICmdUtils> cmds;
    ICommandSequence* seq = cmds->BeginCommandSequence();
    // The flag is true although the font is not in the list yet: for a scheduled load it does not
    // mean that the font exists.
    EXPECT_EQ(Load(Folder() / "Older", 0, &error), kTrue);
    EXPECT_FALSE(Find(m_other, workspace, "Older")) << "scheduled";
    EXPECT_EQ(Load(Folder() / "Third", kUsedFontsResponderCaller, &error), kTrue);
    // "Third" is loaded after "Older" yet appears first, because its caller number skips the
    // scheduling even while a sequence is open.
    EXPECT_TRUE(Find(m_other, workspace, "Third")) << "at once";
    (void)cmds->EndCommandSequence(seq);
    // Looked up again only after the sequence has ended, since the scheduled load runs at that
    // point.
    auto older = Find(m_other, workspace, "Older");
    ASSERT_TRUE(older);
    InterfacePtr<ICompositeFontComponent> first(older->QueryComponent(0));
    EXPECT_EQ(first->GetName().GetPlatformString(), "Kanji");
    // A single range from 0 to 0xffff covers all 65,536 sixteen-bit codes.
    EXPECT_EQ(first->GetRanges(), (std::vector<CompositeFontRange>{{0, 0xffff, 0, 1}}));

    EXPECT_EQ(Load(m_app / "missing", kUsedFontsResponderCaller, &error), kFalse);
    EXPECT_EQ(error, 1);
}

TEST_F(DocumentCommands, ThePurgeKeepsTheFilesOfFontsAListOrAnOpenDocumentNames)
{
    AddFont("Kept");
    auto gone = AddFont("Gone");
    ASSERT_EQ(Write("Kept"), 0);
    ASSERT_EQ(Write("Gone"), 0);
    // Taking the font off the list after its file was written leaves a file that no list names,
    // which is what the purge looks for.
    InterfacePtr<ICompositeFontList>(m_db, m_workspace, ICompositeFontList::kDefaultIID)->RemoveStyle(::GetUID(gone.get()));
    gone = InterfacePtr<ICompositeFontData>();
    // A composite font the engine finds elsewhere in "Fonts" is not the
    // folder's to purge.
    auto loose = AddFont("Loose");
    ASSERT_EQ(Write("Loose"), 0);
    fs::rename(Folder() / "Loose", m_app / "Fonts" / "Loose");
    // "Loose" is taken off the list too, so if its file survives, the reason can only be where it
    // lies and not a list entry.
    InterfacePtr<ICompositeFontList>(m_db, m_workspace, ICompositeFontList::kDefaultIID)->RemoveStyle(::GetUID(loose.get()));
    loose = InterfacePtr<ICompositeFontData>();
    // The rescan must follow the writes and the move, so that the font manager's groups match what
    // is on disk.
    Rescan();
    InterfacePtr<IFontMgr> fonts(m_host.HostObject(), IFontMgr::kDefaultIID);
    // The font groups beyond the plain families are the composite fonts: 10 groups with 7 family
    // names would give 3. This shows that the engine knows all three before the purge starts.
    ASSERT_EQ(fonts->CountFontGroups() - int32_t(fonts->GetFamilyNames().size()), 3) << "Gone, Kept and Loose";
    ASSERT_EQ(Entries(Folder()), (std::set<std::string>{"Gone", "Kept"}));

    InterfacePtr<ICommand> purge(CmdUtils::CreateCommand(kPurgeCompositeFontFilesCmdBoss));
    EXPECT_EQ(Run(purge), 0);
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{"Kept"}) << "the open document lists it";
    EXPECT_TRUE(fs::exists(m_app / "Fonts" / "Loose")) << "only files of the composite-font folder";
}

TEST_F(DocumentCommands, ADocumentFilesFontsAreMadeAvailableAndItIsClosedAgain)
{
    AddFont("Mine");
    ASSERT_EQ(Write("Mine"), 0);
    Rescan();
    const std::string path = m_folder / "fonts.doc";
    // The save must come before the loop, because the second pass has only the file on disk to
    // read from.
    ASSERT_TRUE(m_db->SaveAs(SysFile(path)));
    InterfacePtr<IApplication> app(InterfacePtr<ISession>(m_host.HostObject(), ISession::kDefaultIID)->QueryApplication());
    // Counted while the document is still open. If this is 1, the first pass expects 1 after the
    // command and the second expects 0.
    const int32_t open = app->CountDocuments();
    // The open case has to come first, as the second pass closes the document for good.
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        if (closed) {
            InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss))
                ->Close(UIDRef(m_db, m_db->GetRootUID()), IDocFileHandler::kSuppressUI, kFalse, kFalse);
            // The database goes with its document, so the pointer is cleared to keep later code
            // from using it.
            m_db = nullptr;
            // Confirms that the document is really closed; otherwise the second pass would repeat
            // the first.
            ASSERT_EQ(app->CountDocuments(), open - 1);
        }
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kRegisterDocumentCompositeFontsCmdBoss));
        InterfacePtr<IStringData>(cmd, IStringData::kDefaultIID)->Set(ZelString(path));
        EXPECT_EQ(Run(cmd), 0);
        EXPECT_EQ(InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Get(), kTrue) << "its font is available";
        EXPECT_EQ(app->CountDocuments(), closed ? open - 1 : open) << "a document opened for it is closed again";
    }
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kRegisterDocumentCompositeFontsCmdBoss));
    InterfacePtr<IStringData>(cmd, IStringData::kDefaultIID)->Set(ZelString(m_folder / "no-such.doc"));
    EXPECT_EQ(Run(cmd), 0) << "a file that does not open is passed over";
    // The error code is 0 here as well, so only the flag tells that no font was made available.
    EXPECT_EQ(InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Get(), kFalse);
}

// A document's text set in composite fonts by family name, as a Japanese
// interface names them.
class Replacement : public DocumentCommands {
protected:
    Replacement()
    {
        m_families = InterfacePtr<IFontFamilyList>(m_db, m_workspace, IFontFamilyList::kDefaultIID);
        m_story = host::NewStory(m_db);
        InterfacePtr<ITextModel> model(m_db, m_story, ITextModel::kDefaultIID);
        // Three words of three letters, starting at 0, 4 and 8; Set and Families rely on this
        // spacing.
        model->Insert(0, WideString(u"aaa bbb ccc"));
        // The order matters: the test pairs m_fonts with its name tables by index.
        for (const char* family : {"Old", "Unused", "Kept"})
            m_fonts.push_back(AddFont(family));
        for (const char* family : {"Old-1", "Unused-1"})
            AddFont(family);
        // "Unused" is applied to no word, so the test also covers a renamed font that the text
        // does not need.
        Set(0, "Old");
        Set(4, "Kept");
        Set(8, "Old");
    }
    ~Replacement() override { m_families = InterfacePtr<IFontFamilyList>(); }
    // The attribute stores the UID of the family, not its name, so the family must already be in
    // the document's list. The override covers the three characters from the given position.
    void Set(int32_t at, const char* family)
    {
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontUIDBoss, IID_IZELUNKNOWN)));
        InterfacePtr<ITextAttrUID>(a, ITextAttrUID::kDefaultIID)->Set(m_families->GetFontFamilyUID(family, 1));
        AttributeBossList list;
        list.ApplyAttribute(a);
        InterfacePtr<ITextModel> model(m_db, m_story, ITextModel::kDefaultIID);
        InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)))
            ->ApplyOverrides(at, 3, list);
    }
    // Each word's family.
    std::string Families()
    {
        std::string out;
        InterfacePtr<ITextModel> model(m_db, m_story, ITextModel::kDefaultIID);
        InterfacePtr<ITextAttributeAccess> access(model, ITextAttributeAccess::kDefaultIID);
        // Steps over a word and its space: positions 0, 4 and 8 fit, the last ending at 11, while
        // 12 would need 15 characters. A word without a family gives "?", and every entry ends
        // with a space, including the last.
        for (int32_t at = 0; at + 3 <= model->TotalLength(); at += 4) {
            InterfacePtr<ITextAttrUID> uid(
                static_cast<ITextAttrUID*>(access->QueryAttributeAt(at, at + 3, kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
            InterfacePtr<IFontFamily> family(m_db, uid ? uid->Get() : kInvalidUID, IFontFamily::kDefaultIID);
            out += (family ? family->GetFamilyName().GetPlatformString() : "?") + " ";
        }
        return out;
    }
    bool Listed(const char* name) { return bool(Find(m_db, m_workspace, name)); }

    InterfacePtr<IFontFamilyList> m_families;
    UID m_story = kInvalidUID;
    std::vector<InterfacePtr<ICompositeFontData>> m_fonts;
};

TEST_F(Replacement, RenamedFontsTakeOverTheTextAndTheOldOnesGoInOneStep)
{
    auto manager = InterfacePtr<ICompositeFontManager>(m_db, m_workspace, ICompositeFontManager::kDefaultIID);
    const char* const kOld[] = {"Old", "Unused", "Kept"};
    // Runs parallel to kOld and m_fonts; the empty string stands for a font that was given no new
    // name.
    const char* const kNew[] = {"Old-1", "Unused-1", ""};
    for (size_t i = 0; i < 3; ++i) {
        // Both records are keyed by the UID of the old font, which ties the old name to the new
        // one.
        manager->AddRenameCandidate(::GetUID(m_fonts[i].get()), ZelString(kOld[i]));
        manager->AddNewName(::GetUID(m_fonts[i].get()), ZelString(kNew[i]));
    }
    // The pointers are released before the command deletes two of these fonts; the manager has
    // already been given the UIDs.
    m_fonts.clear();
    // The session's own find-and-change settings come back afterwards.
    InterfacePtr<IFindChangeSettings> settings(static_cast<IFindChangeSettings*>(
        InterfacePtr<ISession>(m_host.HostObject(), ISession::kDefaultIID)->QueryWorkspace(IFindChangeSettings::kDefaultIID)));
    FindChangeOptions mine;
    // Distinctive values, so that the checks after the run can tell restored settings from ones
    // the replacement left behind.
    mine.caseSensitive = 1;
    mine.findText = WideString(u"x");
    settings->SetOptions(mine);

    vistrel::DialogScript& script = *vistrel::TheDialogScript(m_host);
    vistrel::DialogAnswer ok;
    ok.title = "Composite Font";
    // The answer has to be queued before the command runs, because the warning comes up during the
    // run.
    script.Expect(ok);
    Utils<ICmdUtils> cmds;
    // Taken before the run, so that a rise of exactly one shows that the text change and both
    // deletions share one undo step.
    const int32_t steps = cmds->GetUndoCount();
    InterfacePtr<ICommand> replace(CmdUtils::CreateCommand(kReplaceCompositeFontCmdBoss));
    replace->SetItemList(UIDList(m_db, {m_db->GetRootUID()}));
    EXPECT_EQ(Run(replace), 0);
    // The words at 0 and 8 move from "Old" to "Old-1", while the one at 4 keeps its font.
    EXPECT_EQ(Families(), "Old-1 Kept Old-1 ");
    EXPECT_FALSE(Listed("Old"));
    EXPECT_FALSE(Listed("Unused")) << "not used by the text: deleted without a change";
    EXPECT_TRUE(Listed("Kept")) << "no new name: skipped";
    EXPECT_TRUE(Listed("Old-1"));
    EXPECT_EQ(settings->GetOptions().caseSensitive, 1);
    EXPECT_EQ(settings->GetOptions().findText, WideString(u"x"));
    // The warning lists the renames that took (not the one without a new
    // name) and takes the table.
    ASSERT_EQ(script.Unexpected(), 0);
    ASSERT_EQ(script.Transcripts().size(), 1u);
    // The widget and text pairs of the last dialog become a map, so the warning can be fetched by
    // its widget ID.
    std::map<WidgetID, std::string> shown(script.Transcripts().back().shown.begin(),
                                          script.Transcripts().back().shown.end());
    EXPECT_EQ(shown[WidgetID(0xcb0d)], "Old :\nDuplicated composite font name is replaced by \"Old-1\"\n\n"
                                       "Unused :\nDuplicated composite font name is replaced by \"Unused-1\"\n\n");
    // Counts cannot be negative, so a sum of zero means that both tables are empty.
    EXPECT_EQ(manager->CountRenameCandidates() + manager->CountNewNames(), 0);

    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Replace a composite font");
    ASSERT_EQ(cmds->Undo(), 0);
    // One undo has to bring back the text's fonts and the deleted list entries together, even
    // "Unused", which no word refers to.
    EXPECT_EQ(Families(), "Old Kept Old ");
    EXPECT_TRUE(Listed("Old"));
    EXPECT_TRUE(Listed("Unused"));
    // Redo must repeat both halves of the step, the change of text and the deletion.
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Families(), "Old-1 Kept Old-1 ");
    EXPECT_FALSE(Listed("Old"));
}

} // namespace
} // namespace mosaicor::test
