// The editing commands in a document of a host with the module loaded: a new
// font starts from the list's template (or the font it names), a name the
// list has already changes nothing, an edit renames and replaces the
// components, a delete frees the fonts based on it; undo and redo of each.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace mosaicor::test {
namespace {

// Each test runs real commands against a new document in a host started for that test, then
// compares the font list, the components and the object count with what they were before. The
// constructor leaves the document's database and workspace in m_db and m_workspace, and the
// helpers read both at every call, so a test that moves to another document must set both. Create
// and RunOn fill a command's data, then its item list, and then process it. Undo and redo go
// through the same command utilities, and the tests look their fonts up again afterwards.
class EditingCommands : public ::testing::Test {
protected:
    EditingCommands()
    {
        // Both variables are set before the host parts register and the host starts, so that
        // start-up already finds this run's session file and application folder.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // The composite-font folder is this run's own: the start-up service empties it.
        setenv("VELTRANE_APP_FOLDER", m_folder.Path().c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(MOSAICOR_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        EXPECT_TRUE(handler && handler->New(&document) == 0);
        m_db = document.GetDataBase();
        // A document's root object is the document itself; its font and family lists hang on the
        // separate workspace object fetched here.
        m_workspace = InterfacePtr<IDocument>(m_db, m_db->GetRootUID(), IDocument::kDefaultIID)->GetDocWorkSpace();
    }
    ~EditingCommands() override
    {
        // Shutdown comes while both variables are still set and the temporary folder still exists,
        // since members are destroyed only after this body.
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
        unsetenv("VELTRANE_APP_FOLDER");
    }
    InterfacePtr<ICompositeFontList> List() { return {m_db, m_workspace, ICompositeFontList::kDefaultIID}; }
    // Runs the create command for the name; based on: kInvalidUID for the
    // list's default. The command's error code.
    int32_t Create(const char* name, UID basedOn = kInvalidUID)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kCreateCompositeFontCmdBoss));
        InterfacePtr<ICompositeFontData> description(cmd, ICompositeFontData::kDefaultIID);
        // The -1 keeps a command that could not be made apart from success, as the tests compare
        // the result with 0.
        if (!cmd || !description)
            return -1;
        description->SetName(ZelString(name));
        description->SetBasedOnUID(basedOn);
        cmd->SetItemList(UIDList(m_db, {m_workspace}));
        return cmds->ProcessCommand(cmd);
    }
    InterfacePtr<ICompositeFontData> Font(const char* name)
    {
        // The name is looked up at each call, so after undo, redo or a rename the result is
        // whatever object the list holds under it then.
        return {m_db, List()->FindEntryByName(ZelString(name)), ICompositeFontData::kDefaultIID};
    }

    // Declared before m_host and so destroyed after it: the folder outlives the host that keeps
    // its files there.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    IDataBase* m_db = nullptr;
    UID m_workspace = kInvalidUID;
};

// Covers both sources of components: the template when no base is given, and the named font when
// one is.
TEST_F(EditingCommands, ANewFontStartsFromTheTemplate)
{
    ASSERT_EQ(Create("Mine"), 0);
    auto font = Font("Mine");
    ASSERT_TRUE(font);
    auto list = List();
    // Create passed kInvalidUID, yet the font must store the list's default entry as its base, not
    // the invalid UID.
    EXPECT_EQ(font->GetBasedOnUID(), list->GetDefaultStyleUID());
    InterfacePtr<ICompositeFontData> root(m_db, list->GetRootStyleUID(), ICompositeFontData::kDefaultIID);
    // An ASSERT, because the loop below uses the same index on both fonts and needs equal counts.
    ASSERT_EQ(font->CountComponents(), root->CountComponents());
    EXPECT_EQ(font->CountComponents(), 6);
    for (int32_t i = 0; i < font->CountComponents(); ++i) {
        SCOPED_TRACE(i);
        // With shared components, resizing one of the new font's below would change the template
        // for every later font.
        EXPECT_NE(font->GetComponentUID(i), root->GetComponentUID(i)) << "components of its own";
        InterfacePtr<ICompositeFontComponent> a(font->QueryComponent(i)), b(root->QueryComponent(i));
        EXPECT_EQ(a->GetRanges(), b->GetRanges());
        EXPECT_EQ(a->GetName(), b->GetName());
    }
    EXPECT_EQ(font->GetFlagA(), 0);

    // Based on another font: that font's components.
    InterfacePtr<ICompositeFontComponent>(font->QueryComponent(2))->SetSize(77);
    // Component 2 of "Mine" now has size 77, so a 77 in "Second" shows the components came from
    // the font it names and not from the template.
    ASSERT_EQ(Create("Second", ::GetUID(font.get())), 0);
    auto second = Font("Second");
    EXPECT_EQ(second->GetBasedOnUID(), ::GetUID(font.get()));
    EXPECT_EQ(InterfacePtr<ICompositeFontComponent>(second->QueryComponent(2))->GetSize(), 77);
}

// The counts are taken once "Mine" exists, so they serve both halves: the repeated name must leave
// them as they are, and undoing "Other" must bring them back.
TEST_F(EditingCommands, ATakenNameChangesNothingAndUndoTakesTheFontOut)
{
    ASSERT_EQ(Create("Mine"), 0);
    auto list = List();
    const int32_t count = list->GetNumStyles();
    const int32_t objects = m_db->CountUIDs();
    // A taken name is reported as success, so only the counts below can show that nothing was
    // added.
    ASSERT_EQ(Create("Mine"), 0);
    EXPECT_EQ(list->GetNumStyles(), count);
    EXPECT_EQ(m_db->CountUIDs(), objects) << "the description's components are gone too";

    Utils<ICmdUtils> cmds;
    ASSERT_EQ(Create("Other"), 0);
    EXPECT_EQ(list->GetNumStyles(), count + 1);
    ASSERT_EQ(cmds->Undo(), 0);
    // The list is queried again after undo and after redo, so the checks don't rest on a pointer
    // obtained before the change.
    list = List();
    EXPECT_EQ(list->GetNumStyles(), count);
    EXPECT_EQ(list->FindEntryByName(ZelString("Other")), kInvalidUID);
    EXPECT_EQ(m_db->CountUIDs(), objects) << "no component left behind";
    ASSERT_EQ(cmds->Redo(), 0);
    list = List();
    auto other = Font("Other");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->CountComponents(), 6);
}

} // namespace
} // namespace mosaicor::test

namespace mosaicor::test {
namespace {

// The host's load command (0xc90a), as a book's synchronisation runs it:
// the fonts of a saved document that the workspace lacks are made there,
// each family found by name in the workspace's own list, in one step.
TEST_F(EditingCommands, LoadingFromADocumentMakesTheFontsItLacks)
{
    // "Shared" will exist in both documents and "Only There" in the source alone, which gives the
    // load one name to skip and one to make.
    ASSERT_EQ(Create("Shared"), 0);
    ASSERT_EQ(Create("Only There"), 0);
    {
        auto font = Font("Only There");
        InterfacePtr<ICompositeFontComponent> c(font->QueryComponent(4));
        InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
        c->SetFontUID(families->GetFontFamilyUID(ZelString("Source Only Sans"), 1));
        c->SetSize(80);
    }
    const SysFile file(m_folder.Path() + "/Source.vdoc");
    // The load command is given a file, not a database, so the edited fonts must be saved before
    // the document closes.
    ASSERT_TRUE(m_db->SaveAs(file));
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    ASSERT_EQ(handler->Close(UIDRef(m_db, m_db->GetRootUID()), IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);

    UIDRef target;
    ASSERT_EQ(handler->New(&target), 0);
    // The first document is closed, so both members move to the new one before Create, Font or
    // List is used again.
    m_db = target.GetDataBase();
    m_workspace = InterfacePtr<IDocument>(target, IDocument::kDefaultIID)->GetDocWorkSpace();
    // The target's "Shared" gets size 90 on component 0, a change the source never had; if the
    // load replaced the font, that 90 would be lost.
    ASSERT_EQ(Create("Shared"), 0);
    InterfacePtr<ICompositeFontComponent>(Font("Shared")->QueryComponent(0))->SetSize(90);
    // Both baselines are taken after the target's own "Shared" is made, so the differences below
    // come from the load alone.
    const int32_t before = List()->GetNumStyles();
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();

    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> load(cmds->CreateCommand(ClassID(0xc90a)));
    ASSERT_TRUE(load);
    InterfacePtr<ISysFileData>(load, ISysFileData::kDefaultIID)->Set(file);
    InterfacePtr<IIntData>(load, IIntData::kDefaultIID)->Set(7);
    InterfacePtr<IUIDData>(load, IUIDData::kDefaultIID)->Set(UIDRef(m_db, m_workspace));
    load->SetItemList(UIDList(m_db, {m_workspace}));
    ASSERT_EQ(cmds->ProcessCommand(load), 0);

    auto list = List();
    EXPECT_EQ(list->GetNumStyles(), before + 1) << "only the name it lacked";
    EXPECT_EQ(InterfacePtr<ICompositeFontComponent>(Font("Shared")->QueryComponent(0))->GetSize(), 90) << "its own kept";
    auto loaded = Font("Only There");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->CountComponents(), 6);
    InterfacePtr<ICompositeFontComponent> roman(loaded->QueryComponent(4));
    EXPECT_EQ(roman->GetSize(), 80);
    InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
    // UIDs have meaning only within their database, so the source's family UID can't be carried
    // over; the expected value is looked up by name in the target's list.
    EXPECT_EQ(roman->GetFontUID(), families->GetFontFamilyUID(ZelString("Source Only Sans"), 0))
        << "the family is the target's own";
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps + 1) << "one undo step";
    // A single undo must bring the list back to its earlier length, which ties the one counted
    // step to the whole load.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(List()->GetNumStyles(), before);
}

} // namespace
} // namespace mosaicor::test

namespace mosaicor::test {
namespace {

// Runs a command on the workspace for the font; the command's error code.
int32_t RunOn(ClassID cls, IDataBase* db, UID workspace, UID font, const std::function<void(ICompositeFontData*)>& describe = {})
{
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> cmd(cmds->CreateCommand(cls));
    // Gives -1 for a command that can't be created, which fails the callers' comparison with 0.
    if (!cmd)
        return -1;
    InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(db, font));
    // The pointer handed over comes from a temporary InterfacePtr that lasts until describe
    // returns, so a callback must not keep it. The description has to be complete before the
    // command is processed.
    if (describe)
        describe(InterfacePtr<ICompositeFontData>(cmd, ICompositeFontData::kDefaultIID).get());
    cmd->SetItemList(UIDList(db, {workspace}));
    return cmds->ProcessCommand(cmd);
}

// Follows a base font and its child through delete, undo and redo, then tries the same delete on
// the list's root entry.
TEST_F(EditingCommands, DeletingAFontFreesTheFontsBasedOnItAndUndoBindsThemAgain)
{
    ASSERT_EQ(Create("Base"), 0);
    const UID base = List()->FindEntryByName(ZelString("Base"));
    ASSERT_EQ(Create("Child", base), 0);
    const UID child = List()->FindEntryByName(ZelString("Child"));
    // Counted with "Base" still present: one font object and six components, the 7 that must be
    // gone after the delete.
    const int32_t objects = m_db->CountUIDs();
    ASSERT_EQ(RunOn(kDeleteCompositeFontCmdBoss, m_db, m_workspace, base), 0);
    EXPECT_EQ(List()->FindEntryByName(ZelString("Base")), kInvalidUID);
    EXPECT_FALSE(m_db->IsValidUID(base));
    EXPECT_EQ(m_db->CountUIDs(), objects - 7) << "the font and its six components";
    // The child's base becomes kInvalidUID; it does not fall back to the list's default entry as a
    // newly created font does.
    EXPECT_EQ(Font("Child")->GetBasedOnUID(), kInvalidUID);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    // Undo must restore the font under its old UID, because the child's link is that UID and a
    // font remade under another would leave it unbound.
    EXPECT_EQ(List()->FindEntryByName(ZelString("Base")), base);
    EXPECT_EQ(Font("Child")->GetBasedOnUID(), base);
    EXPECT_EQ(Font("Base")->CountComponents(), 6);
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(Font("Child")->GetBasedOnUID(), kInvalidUID);
    EXPECT_EQ(List()->FindEntryByName(ZelString("Child")), child);

    const UID root = List()->GetRootStyleUID();
    // Deleting the root entry returns 0 like a real delete, so the validity of its UID is what
    // shows that it was refused.
    ASSERT_EQ(RunOn(kDeleteCompositeFontCmdBoss, m_db, m_workspace, root), 0);
    EXPECT_TRUE(m_db->IsValidUID(root)) << "the root entry stays";
}

// The edit must keep the font's UID while its name and components change, so that whatever refers
// to the font by UID still finds it.
TEST_F(EditingCommands, AnEditRenamesAndReplacesTheComponentsUndoneAndRedone)
{
    ASSERT_EQ(Create("Old"), 0);
    const UID font = List()->FindEntryByName(ZelString("Old"));
    // The description's components replace the font's whole set, so it starts with a copy of the
    // present six; resizing one and adding "Extra" then makes seven.
    ASSERT_EQ(RunOn(kEditCompositeFontCmdBoss, m_db, m_workspace, font, [&](ICompositeFontData* d) {
                  d->SetName(ZelString("New"));
                  InterfacePtr<ICompositeFontData> old(m_db, font, ICompositeFontData::kDefaultIID);
                  d->CopyComponentsFrom(old.get());
                  InterfacePtr<ICompositeFontComponent>(d->QueryComponent(1))->SetSize(70);
                  InterfacePtr<ICompositeFontComponent>(d->AddNewComponent())->SetName(ZelString("Extra"));
              }),
              0);
    // An ASSERT inside a lambda returns from the lambda only, so a missing font ends this check
    // but not the test.
    auto check = [&](const char* name, int32_t components, double size) {
        SCOPED_TRACE(name);
        auto f = Font(name);
        ASSERT_TRUE(f);
        EXPECT_EQ(::GetUID(f.get()), font);
        EXPECT_EQ(f->CountComponents(), components);
        EXPECT_EQ(InterfacePtr<ICompositeFontComponent>(f->QueryComponent(1))->GetSize(), size);
    };
    check("New", 7, 70);
    EXPECT_EQ(List()->FindEntryByName(ZelString("Old")), kInvalidUID);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    // 100 is the size component 1 had from the template, so undo must restore the old component
    // values as well as the name and the count of six.
    check("Old", 6, 100);
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    check("New", 7, 70);
}

} // namespace
} // namespace mosaicor::test

namespace mosaicor::test {
namespace {

// A session font copied into the document by either command: its name,
// components and flag A, based on the document's default entry, every
// component on the document's own family of that name. Nothing else comes
// along (no family object beside the list's, not the session font it is
// based on); undo and redo take it out and put it back; a name the document
// has already changes nothing.
TEST_F(EditingCommands, CopiesFromTheSessionLandOnTheDocumentsOwnFamilies)
{
    IDataBase* session = InterfacePtr<ISession>(m_host.HostObject(), ISession::kDefaultIID)->GetWorkspaceDataBase();
    // In the session's database the root object is the workspace itself, unlike a document, where
    // it has to be asked for.
    const UID sessionWorkspace = session->GetRootUID();
    InterfacePtr<ICompositeFontList> sessionList(session, sessionWorkspace, ICompositeFontList::kDefaultIID);
    auto create = [&](const char* name, UID basedOn) {
        return RunOn(kCreateCompositeFontCmdBoss, session, sessionWorkspace, kInvalidUID, [&](ICompositeFontData* d) {
            d->SetName(ZelString(name));
            d->SetBasedOnUID(basedOn);
        });
    };
    ASSERT_EQ(create("Base", kInvalidUID), 0);
    // "Sess" is based on a session font the document lacks, so a copy that kept the base's UID or
    // brought "Base" along would fail the checks below.
    ASSERT_EQ(create("Sess", sessionList->FindEntryByName(ZelString("Base"))), 0);
    const UID source = sessionList->FindEntryByName(ZelString("Sess"));
    InterfacePtr<ICompositeFontData> from(session, source, ICompositeFontData::kDefaultIID);
    ASSERT_TRUE(from);
    // New fonts have flag A at 0, so a 1 in the copy can only come from this source.
    from->SetFlagA(1);
    InterfacePtr<IFontFamilyList> sessionFamilies(session, sessionWorkspace, IFontFamilyList::kDefaultIID);
    InterfacePtr<ICompositeFontComponent> roman(from->QueryComponent(4));
    roman->SetFontUID(sessionFamilies->GetFontFamilyUID(ZelString("Session Only Sans"), 1));
    roman->SetSize(70);
    // Component 5 loses its family, to cover the case where there is no name to look up and the
    // copy must stay at kInvalidUID.
    InterfacePtr<ICompositeFontComponent>(from->QueryComponent(5))->SetFontUID(kInvalidUID);

    InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
    // The two commands differ in their target item: the copy takes the document's workspace, the
    // other the document's root object. Everything else is run and checked alike.
    const struct {
        const char* name;
        ClassID command;
        UIDList items;
    } cases[] = {
        {"copy", kCopyCompositeFontCmdBoss, UIDList(m_db, {m_workspace})},
        {"add to document", kAddCompositeFontToDocumentCmdBoss, UIDList(m_db, {m_db->GetRootUID()})},
    };
    Utils<ICmdUtils> cmds;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t objects = m_db->CountUIDs();
        const int32_t familyCount = families->CountFamilies();
        const int32_t entries = List()->GetNumStyles();
        auto run = [&] {
            InterfacePtr<ICommand> cmd(cmds->CreateCommand(c.command));
            ASSERT_TRUE(cmd);
            // The source is named together with the session's database, while the item list
            // belongs to the document's, so the command works across two databases.
            InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(session, source));
            cmd->SetItemList(c.items);
            ASSERT_EQ(cmds->ProcessCommand(cmd), 0);
        };
        run();
        auto check = [&] {
            auto copy = Font("Sess");
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy->GetFlagA(), 1);
            EXPECT_EQ(copy->GetBasedOnUID(), List()->GetDefaultStyleUID());
            ASSERT_EQ(copy->CountComponents(), 6);
            for (int32_t k = 0; k < 6; ++k) {
                SCOPED_TRACE(k);
                InterfacePtr<ICompositeFontComponent> to(copy->QueryComponent(k)), was(from->QueryComponent(k));
                // A component without a family gives a null pointer here, which selects the
                // kInvalidUID expectation below.
                InterfacePtr<IFontFamily> sourceFamily(session, was->GetFontUID(), IFontFamily::kDefaultIID);
                EXPECT_EQ(to->GetFontUID(), sourceFamily ? families->GetFontFamilyUID(sourceFamily->GetFamilyName(), 0)
                                                         : kInvalidUID);
                EXPECT_EQ(to->GetRanges(), was->GetRanges());
            }
            // The loop's comparison would also hold if the family lookup itself gave kInvalidUID,
            // so the component with the session's family is checked for a real one.
            EXPECT_NE(InterfacePtr<ICompositeFontComponent>(copy->QueryComponent(4))->GetFontUID(), kInvalidUID);
            EXPECT_EQ(InterfacePtr<ICompositeFontComponent>(copy->QueryComponent(4))->GetSize(), 70);
            EXPECT_EQ(families->CountFamilies(), familyCount + 1) << "\"Session Only Sans\" joins the list";
            // One font, six components and one family make 8 new objects; bringing "Base" along
            // would add at least its own object to that.
            EXPECT_EQ(m_db->CountUIDs(), objects + 7 + 1) << "the font, its components and the new family only";
            EXPECT_EQ(List()->GetNumStyles(), entries + 1);
        };
        check();
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(List()->FindEntryByName(ZelString("Sess")), kInvalidUID);
        EXPECT_EQ(m_db->CountUIDs(), objects);
        ASSERT_EQ(cmds->Redo(), 0);
        check();
        // Taken after the redo, so this count includes the step that made the copy.
        const int32_t steps = cmds->GetUndoCount();
        run();
        EXPECT_EQ(m_db->CountUIDs(), objects + 8) << "a taken name changes nothing";
        // Undoes until the count is below steps, which also takes out the copy itself, whether or
        // not the repeated run added a step. With steps at 5, a count of 5 or 6 ends at 4. The
        // next case needs a document without "Sess" and its family.
        while (cmds->GetUndoCount() >= steps)
            ASSERT_EQ(cmds->Undo(), 0);
        ASSERT_EQ(List()->FindEntryByName(ZelString("Sess")), kInvalidUID);
    }
}

} // namespace
} // namespace mosaicor::test
