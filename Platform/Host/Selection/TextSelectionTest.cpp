// The text selection: selected by the select-text command, in force until
// page items are selected, the selection is cleared or the story's document
// closes; its focus follows the story's edits, and its text-attribute suite,
// reached through the abstract selection, changes the selected text as one
// undo step undone to the same stored bytes.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Gives each test its own host over a temporary folder, with one new document and one story into
// which ten characters are inserted: "abcdef", a carriage return and "ghi". The helpers go through
// the public interfaces, so a test sees the selection as other parts of the program would.
class TextSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before StartUp, so that a workspace path read while starting already lies in this
        // test's folder.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(m_files->New(&m_document), 0);
        m_db = m_document.GetDataBase();
        m_story = UIDRef(m_db, host::NewStory(m_db));
        m_model = InterfacePtr<ITextModel>(m_story, ITextModel::kDefaultIID);
        m_model->Insert(0, WideString(u"abcdef\rghi"));
        m_manager = InterfacePtr<ISelectionManager>(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
        ASSERT_TRUE(m_manager);
    }
    void TearDown() override
    {
        // The interface pointers are let go while the host still runs. Left to the fixture's
        // destructor, they would release their objects only after ShutDown.
        m_manager = InterfacePtr<ISelectionManager>();
        m_model = InterfacePtr<ITextModel>();
        m_files = InterfacePtr<IDocFileHandler>();
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    // Returns -1 when no command could be made, otherwise the result of processing the command, so
    // a test can tell the two refusals apart.
    int32_t Select(int32_t start, int32_t end, const UIDRef& story)
    {
        Utils<ISelectionCmdUtils> utils;
        RangeData range;
        range.start = start;
        range.end = end;
        InterfacePtr<ICommand> cmd(utils->MakeSelectTextCmd(range, story));
        if (!cmd)
            return -1;
        const int32_t result = Utils<ICmdUtils>()->ProcessCommand(cmd);
        // The result is already held, so clearing the global code only keeps an expected refusal
        // from carrying over into later calls.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return result;
    }
    // Asks the manager afresh on every call and answers with the class of the concrete selection's
    // boss, or kInvalidClass when that gives no identity.
    ClassID InForce()
    {
        InterfacePtr<IZelUnknown> concrete(m_manager->QueryConcreteSelection());
        InterfacePtr<IBossIdentity> identity(concrete, IID_IBOSSIDENTITY);
        return identity ? identity->GetClass() : kInvalidClass;
    }
    // The text selection's focus range as "start-end", or "none".
    std::string Focus()
    {
        InterfacePtr<IZelUnknown> concrete(m_manager->QueryConcreteSelection());
        InterfacePtr<ITextTarget> target(concrete, ITextTarget::kDefaultIID);
        // A selection without a text target leaves this pointer null, which Focus reports as
        // "none".
        InterfacePtr<ITextFocus> focus(target ? target->QueryTextFocus() : nullptr);
        return focus ? std::to_string(focus->GetStart(nullptr)) + "-" + std::to_string(focus->GetEnd()) : "none";
    }
    // Counts at the story rather than through the selection, which shows whether a replaced or
    // cleared selection left its focus behind.
    int32_t StoryFoci()
    {
        InterfacePtr<ITextFocusManager> foci(m_story, ITextFocusManager::kDefaultIID);
        return foci->CountFoci();
    }

    // Declared first and so destroyed last: the folder outlasts the host that keeps files in it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    UIDRef m_story;
    InterfacePtr<ITextModel> m_model;
    InterfacePtr<ISelectionManager> m_manager;
};

TEST_F(TextSelectionTest, SelectedTextIsInForceFollowsTheStoryAndEndsWithAnotherSelection)
{
    Utils<ICmdUtils> cmds;
    // Taken after the fixture's own edits, so the later comparison concerns selecting alone.
    const int32_t steps = cmds->GetUndoCount();
    EXPECT_EQ(InForce(), kDocDefaultsSelectionBoss);
    ASSERT_EQ(Select(2, 5, m_story), 0);
    EXPECT_EQ(InForce(), kTextSelectionBoss);
    EXPECT_EQ(Focus(), "2-5");
    EXPECT_EQ(cmds->GetUndoCount(), steps) << "selecting is no undo step";
    EXPECT_EQ(StoryFoci(), 1);

    // Two characters put in ahead of the range move both of its ends by two, from 2-5 to 4-7.
    m_model->Insert(0, WideString(u"xy"));
    EXPECT_EQ(Focus(), "4-7") << "the focus follows the text";

    // Another range: the old focus leaves the story.
    ASSERT_EQ(Select(0, 0, m_story), 0);
    EXPECT_EQ(Focus(), "0-0");
    EXPECT_EQ(StoryFoci(), 1);

    struct Refused {
        const char* what;
        int32_t start, end;
    } const refused[] = {{"before the story", -1, 2}, {"past its end", 3, 99}, {"backwards", 5, 3}};
    // The story now holds twelve inserted characters, so 99 lies well past its end. Each refusal
    // must also leave the standing 0-0 selection alone.
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(Select(r.start, r.end, m_story), 1);
        EXPECT_EQ(Focus(), "0-0") << "the selection as it was";
    }
    // A UID that names no story still yields a command, which then fails with 1. The empty
    // reference on the next line yields no command at all.
    EXPECT_EQ(Select(0, 1, UIDRef(m_db, UID(9999))), 1) << "no story there";
    EXPECT_EQ(Select(0, 1, UIDRef()), -1) << "no command without a story";

    m_manager->DeselectAll();
    EXPECT_EQ(InForce(), kDocDefaultsSelectionBoss);
    EXPECT_EQ(StoryFoci(), 0);
}

TEST_F(TextSelectionTest, TheSelectedTextsAttributesChangeAsOneStepUndoneToTheSameBytes)
{
    // Covers "bcd" and leaves out "a", which the mixed check further down depends on.
    ASSERT_EQ(Select(1, 4, m_story), 0);
    InterfacePtr<IZelUnknown> abstract(m_manager->QueryAbstractSelection());
    InterfacePtr<IAbstractSelection> selection(abstract, IAbstractSelection::kDefaultIID);
    std::vector<IZelUnknown*> suites = selection->QueryConcreteSuites(ITextAttributeSuite::kDefaultIID);
    ASSERT_EQ(suites.size(), 1u) << "the text selection's suite";
    // The static cast relies on the suites having been asked for by this same interface's ID.
    InterfacePtr<ITextAttributeSuite> suite(static_cast<ITextAttributeSuite*>(suites[0]));
    EXPECT_EQ(suite->GetTableDataBase(), m_db);

    auto* db = static_cast<host::DataBase*>(m_db);
    // Pending changes are written back before each of the two images is taken, so the comparison
    // at the end sets like against like.
    db->WriteBackAll();
    const auto before = db->StoredImage();
    InterfacePtr<IZelUnknown> size(static_cast<IZelUnknown*>(CreateObject(ClassID(0x1b03), IID_IZELUNKNOWN)));
    InterfacePtr<ITextAttrRealNumber>(size, ITextAttrRealNumber::kDefaultIID)->Set(30);
    ASSERT_EQ(suite->ApplyAttribute(size), 0);

    AttributeBossList common, mixed;
    suite->CopyToAttributeLists(&common, &mixed);
    EXPECT_TRUE(common.ContainsClass(ClassID(0x1b03)));
    ASSERT_EQ(Select(0, 3, m_story), 0);
    // The range is now "abc": "a" lacks the attribute while "b" and "c" have it, so the class must
    // turn up as mixed. The suite pointer is the one obtained for 1-4, so it must answer for the
    // present selection.
    suite->CopyToAttributeLists(&common, &mixed);
    EXPECT_TRUE(mixed.ContainsClass(ClassID(0x1b03))) << "the first character keeps the defaults' size";

    Utils<ICmdUtils> cmds;
    // Selecting 0-3 added no undo step, so a single Undo reaches the attribute change.
    ASSERT_EQ(cmds->Undo(), 0);
    db->WriteBackAll();
    EXPECT_TRUE(db->StoredImage() == before);

    // A text cursor covers no text.
    ASSERT_EQ(Select(2, 2, m_story), 0);
    EXPECT_FALSE(suite->CanApplyAttributes());
}

TEST_F(TextSelectionTest, ClosingTheStorysDocumentEndsTheTextSelection)
{
    ASSERT_EQ(Select(1, 3, m_story), 0);
    // Drops the fixture's own hold on the story before its document closes.
    m_model = InterfacePtr<ITextModel>();
    ASSERT_EQ(m_files->Close(m_document, 0, kFalse, kTrue), 0);
    EXPECT_NE(InForce(), kTextSelectionBoss);
    EXPECT_EQ(Focus(), "none");
}

} // namespace
