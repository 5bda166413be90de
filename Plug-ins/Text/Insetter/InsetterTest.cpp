// "Set Frame Options" with the built module loaded into a host: a document's
// text frame defaults or the application's, each change one undo step.
#include "Plug-ins/Text/Insetter/InsetterIDs.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextFramePrefs.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <tuple>

namespace {

using insetter::kSetFrameOptionsCmdBoss;
using Values = IFrameOptionsData::Values;

// Runs the command in a live host and compares whole sets of defaults before and after it.
// SetFrameOptions carries a Values into the command's data and processes it, Read collects the
// same fields back from a preferences object, and Tie turns both sides into tuples that compare
// field by field. A field added to Values has to be added in all three, or the tests will not
// notice it. The fixture starts the host with a new document for each test and closes both again.
auto Tie(const Values& v)
{
    return std::make_tuple(v.fixedColumnWidth, v.flag, v.preview, v.ignoreTextWrap, v.columns, v.gutter, v.columnWidth,
                           v.insets[0], v.insets[1], v.insets[2], v.insets[3], v.firstBaselineKind,
                           v.firstBaselineMinimum, v.verticalJustification, v.paragraphSpacingLimit);
}

Values Read(ITextFramePrefs* p)
{
    // The list follows the order of the members in Values; the insets stay empty here because
    // GetInsets fills them through pointers below.
    Values v{p->GetFixedColumnWidth(), p->GetFlag(), p->GetPreview(), p->GetIgnoreTextWrap(), p->GetNumberOfColumns(),
             p->GetGutter(), p->GetColumnWidth(), {}, p->GetFirstBaselineKind(), p->GetFirstBaselineMinimum(),
             p->GetVerticalJustification(), p->GetParagraphSpacingLimit()};
    p->GetInsets(&v.insets[0], &v.insets[1], &v.insets[2], &v.insets[3]);
    return v;
}

// Every field away from its default.
Values Edited()
{
    // The flag is the one exception and stays off. The four insets differ from one another, so a
    // mixed-up pair shows in the comparison.
    return Values{kTrue, kFalse, kTrue, kTrue, 3, 18, 120, {1, 2, 3, 4}, ITextFramePrefs::kFixed, 9,
                  ITextFramePrefs::kJustify, 6};
}

class InsetterTest : public ::testing::Test {
protected:
    InsetterTest()
    {
        // Set before the host's parts are registered and started, so that the session file lies in
        // the test's own folder; the destructor clears it again for the next test.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // An empty string means success. The checks are not fatal, since gtest's fatal assertions
        // cannot be used in a constructor.
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(INSETTER_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        // The handler can be created only once the host has started; it then makes the document
        // that the tests work on.
        m_handler = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(m_handler->New(&m_document), 0);
    }
    ~InsetterTest() override
    {
        // There may be no document left: a test that closes it clears the reference, and a failed
        // reopening leaves it so.
        if (m_document.GetDataBase())
            m_handler->Close(m_document, 0, kFalse, kTrue);
        // Released by hand before the shutdown, because the member itself would be destroyed only
        // after this body, when the host is already down.
        m_handler = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    static InterfacePtr<ITextFramePrefs> SessionPrefs()
    {
        return InterfacePtr<ITextFramePrefs>(
            static_cast<ITextFramePrefs*>(QueryPreferences(ITextFramePrefs::kDefaultIID, kSessionPreferences, nullptr)));
    }
    static InterfacePtr<ITextFramePrefs> DocumentPrefs(const UIDRef& document)
    {
        InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
        return InterfacePtr<ITextFramePrefs>(static_cast<ITextFramePrefs*>(
            QueryPreferences(ITextFramePrefs::kDefaultIID, kDocumentPreferences, doc.get())));
    }
    // Returns the command's error code, 0 for success, or -1 if the command or its data cannot be
    // created.
    static int32_t SetFrameOptions(const UIDRef& target, const Values& v)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetFrameOptionsCmdBoss));
        InterfacePtr<IFrameOptionsData> data(cmd, IFrameOptionsData::kDefaultIID);
        if (!cmd || !data)
            return -1;
        data->Set(v.fixedColumnWidth, v.flag, v.preview, v.ignoreTextWrap, v.columns, v.gutter, v.columnWidth,
                  v.insets[0], v.insets[1], v.insets[2], v.insets[3], v.firstBaselineKind, v.firstBaselineMinimum,
                  v.verticalJustification, v.paragraphSpacingLimit, target);
        return CmdUtils::ProcessCommand(cmd);
    }

    // Declared first and therefore destroyed last, so the folder outlives the host that has files
    // in it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_handler;
    UIDRef m_document;
};

TEST_F(InsetterTest, TheCommandsDataStartsAtTheDefaults)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetFrameOptionsCmdBoss));
    InterfacePtr<IFrameOptionsData> data(cmd, IFrameOptionsData::kDefaultIID);
    ASSERT_TRUE(data);
    Values v{data->GetFixedColumnWidth(), data->GetFlag(), data->GetPreview(), data->GetIgnoreTextWrap(),
             data->GetNumberOfColumns(), data->GetGutter(), data->GetColumnWidth(), {}, data->GetFirstBaselineKind(),
             data->GetFirstBaselineMinimum(), data->GetVerticalJustification(), data->GetParagraphSpacingLimit()};
    data->GetInsets(&v.insets[0], &v.insets[1], &v.insets[2], &v.insets[3]);
    EXPECT_EQ(Tie(v), Tie(Values{}));
    // The literal numbers are checked too, since the comparison above would still pass if the
    // struct and the command changed together.
    EXPECT_EQ(v.columns, 1);
    EXPECT_EQ(v.gutter, 12);
    EXPECT_EQ(v.columnWidth, 144);
    EXPECT_EQ(v.firstBaselineKind, ITextFramePrefs::kAscent);
    EXPECT_EQ(data->GetTarget().GetUID(), kInvalidUID);
}

// A document's change is one named step; its undo restores exactly that
// document's defaults and never touches the application's; redo writes
// them again.
TEST_F(InsetterTest, ADocumentsDefaultsChangeInOneStepAndUndoRestoresOnlyThem)
{
    InterfacePtr<ITextFramePrefs> session = SessionPrefs(), own = DocumentPrefs(m_document);
    ASSERT_TRUE(session && own);
    // If both were the same object, the checks that the application's defaults stay unchanged
    // would mean nothing.
    ASSERT_NE(session.get(), own.get());
    // Earlier state of the document that is not the defaults, set by a step of its own.
    Values before;
    // An undo that only went back to the built-in 1 column and gutter 12 would fail against these
    // values.
    before.columns = 2;
    before.gutter = 6;
    ASSERT_EQ(SetFrameOptions(m_document, before), 0);
    const Values sessionBefore = Read(session);

    Utils<ICmdUtils> cmds;
    // Read after the first command, so that the difference counts the second one alone.
    const int32_t undos = cmds->GetUndoCount();
    ASSERT_EQ(SetFrameOptions(m_document, Edited()), 0);
    EXPECT_EQ(cmds->GetUndoCount(), undos + 1);
    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Set Frame Options");
    EXPECT_EQ(Tie(Read(own)), Tie(Edited()));
    EXPECT_EQ(Tie(Read(session)), Tie(sessionBefore));

    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Tie(Read(own)), Tie(before));
    EXPECT_EQ(Tie(Read(session)), Tie(sessionBefore));
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Tie(Read(own)), Tie(Edited()));
    // Undone a second time to show that the redo left the step able to restore the earlier values.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Tie(Read(own)), Tie(before));
}

// The invalid target is the application's defaults; the documents keep theirs.
TEST_F(InsetterTest, AnInvalidTargetChangesTheApplicationsDefaults)
{
    InterfacePtr<ITextFramePrefs> session = SessionPrefs(), own = DocumentPrefs(m_document);
    ASSERT_TRUE(session && own);
    const Values ownBefore = Read(own), sessionBefore = Read(session);
    // A default UIDRef has no valid UID, so the command goes to the application's defaults.
    ASSERT_EQ(SetFrameOptions(UIDRef(), Edited()), 0);
    EXPECT_EQ(Tie(Read(session)), Tie(Edited()));
    EXPECT_EQ(Tie(Read(own)), Tie(ownBefore));
    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Tie(Read(session)), Tie(sessionBefore));
}

// Values the defaults cannot hold fail the command: no step, nothing changed.
TEST_F(InsetterTest, ValuesTheDefaultsCannotHoldAreRefused)
{
    InterfacePtr<ITextFramePrefs> own = DocumentPrefs(m_document);
    ASSERT_TRUE(own);
    const Values before = Read(own);
    struct Case {
        const char* what;
        void (*spoil)(Values&);
    };
    // Each case spoils a single field of a set that is otherwise accepted, so the refusal can come
    // from that field only.
    const Case cases[] = {
        {"no columns", [](Values& v) { v.columns = 0; }},
        {"41 columns", [](Values& v) { v.columns = 41; }},
        {"baseline kind 6", [](Values& v) { v.firstBaselineKind = 6; }},
        {"justification -1", [](Values& v) { v.verticalJustification = -1; }},
        {"gutter not a number", [](Values& v) { v.gutter = std::nan(""); }},
        {"infinite inset", [](Values& v) { v.insets[2] = HUGE_VAL; }},
    };
    Utils<ICmdUtils> cmds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Values v = Edited();
        c.spoil(v);
        const int32_t undos = cmds->GetUndoCount();
        EXPECT_NE(SetFrameOptions(m_document, v), 0);
        // The failed command's error is cleared so that it does not carry over into the next case.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_EQ(cmds->GetUndoCount(), undos);
        // The whole set is compared because the valid fields, such as gutter 18, must not have
        // been written before the bad one was found.
        EXPECT_EQ(Tie(Read(own)), Tie(before));
    }
    // 40 is the highest count accepted, next to the refused 41; it also shows that the rest of the
    // edited set is valid.
    Values edge = Edited();
    edge.columns = 40;
    EXPECT_EQ(SetFrameOptions(m_document, edge), 0);
    EXPECT_EQ(own->GetNumberOfColumns(), 40);
}

// A document keeps its defaults when saved and opened again.
TEST_F(InsetterTest, ADocumentsDefaultsAreStoredWithIt)
{
    ASSERT_EQ(SetFrameOptions(m_document, Edited()), 0);
    const SysFile file((m_folder.Path() + "/frames.doc").c_str());
    ASSERT_EQ(m_handler->SaveAs(m_document, &file, 0, 0), 0);
    // Closed before reopening, so that the values read below have to come from the file.
    ASSERT_EQ(m_handler->Close(m_document, 0, kFalse, kTrue), 0);
    // Cleared at once, so that the destructor does not close the same document again if opening
    // fails.
    m_document = UIDRef();
    ASSERT_EQ(m_handler->Open(file, &m_document), 0);
    // Fetched anew, as the reopened document has its own preferences object.
    InterfacePtr<ITextFramePrefs> own = DocumentPrefs(m_document);
    ASSERT_TRUE(own);
    EXPECT_EQ(Tie(Read(own)), Tie(Edited()));
}

} // namespace
