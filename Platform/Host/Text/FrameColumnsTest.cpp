// The column and inset commands on text frames: values left as -1 (or
// masked) stay each frame's own, a refusal by any frame changes none, undo
// and redo give the stored values back and forth, and values as they were
// make no step.
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ITextFrameColumns.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Runs the two commands through ICmdUtils on a pair of frames and compares whole value sets before
// and after. The fixture makes a two-column and a three-column frame, so one command can suit the
// first and be refused by the second. The helpers build a command, fill its data interfaces,
// process it on both frames and hand back the result code. One test also saves, closes and reopens
// the document to read the settings from the file.
struct Columns {
    int32_t count;
    double gutter, width;
    int32_t fixed;
    bool operator==(const Columns&) const = default;
};
struct Insets {
    double l, t, r, b;
    bool operator==(const Insets&) const = default;
};

class FrameColumnsTest : public host::fixtures::HostDocumentTest {
protected:
    FrameColumnsTest()
    {
        m_db->BeginTransaction("Frames");
        // 300 wide: two columns with gutter 12 are 144 each; three are 92.
        m_two = host::NewTextFrame(m_db, host::NewStory(m_db), ZelRect{0, 0, 300, 200}, 2, 12.0);
        // A story of its own for each frame: they are not chained, so what one test command does
        // to the first frame's layout does not move text in the second.
        m_three = host::NewTextFrame(m_db, host::NewStory(m_db), ZelRect{0, 300, 300, 500}, 3, 12.0);
        m_db->EndTransaction();
    }
    // Reads through the frame's own interface, so an unfixed width is the worked-out one and the
    // comparisons also cover that calculation.
    Columns ColumnsOf(UID frame)
    {
        InterfacePtr<ITextColumnData> c(m_db, frame, ITextColumnData::kDefaultIID);
        return {c->GetColumnCount(), double(c->GetGutter()), double(c->GetColumnWidth()), c->GetFixedWidth()};
    }
    Insets InsetsOf(UID frame)
    {
        ZelReal l, t, r, b;
        InterfacePtr<ITextInset>(m_db, frame, ITextInset::kDefaultIID)->GetInsets(&l, &t, &r, &b);
        return {double(l), double(t), double(r), double(b)};
    }
    // -1 in a field leaves that value to the frames. The command is returned so that a test can
    // ask it about its undoability after processing.
    InterfacePtr<ICommand> SetColumns(const Columns& c, int32_t* result)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTextColumnsCmdBoss));
        EXPECT_TRUE(cmd);
        InterfacePtr<ITextColumnData>(cmd, ITextColumnData::kDefaultIID)->Set(c.count, c.gutter, c.width, c.fixed);
        cmd->SetItemList(UIDList(m_db, std::vector<UID>{m_two, m_three}));
        *result = CmdUtils::ProcessCommand(cmd);
        // A refusal sets the global error code; it is cleared here so that it does not carry over
        // into the next command of the test.
        ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kSuccess);
        return cmd;
    }
    // A set bit in mask keeps that side of the frame: 1 left, 2 top, 4 right, 8 bottom.
    InterfacePtr<ICommand> SetInsets(const Insets& v, int32_t mask, int32_t* result)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTextInsetCmdBoss));
        EXPECT_TRUE(cmd);
        InterfacePtr<ITextInset>(cmd, ITextInset::kDefaultIID)->SetInsets(v.l, v.t, v.r, v.b);
        InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(mask);
        cmd->SetItemList(UIDList(m_db, std::vector<UID>{m_two, m_three}));
        *result = CmdUtils::ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kSuccess);
        return cmd;
    }
    std::string UndoName()
    {
        ZelString name;
        Utils<ICmdUtils>()->GetUndoName(&name);
        return name.GetPlatformString();
    }

    UID m_two = kInvalidUID;
    UID m_three = kInvalidUID;
};

TEST_F(FrameColumnsTest, ValuesLeftUnsetStayEachFramesOwn)
{
    // The expected widths follow from 300 less the gutters: gutter 20 gives (300 - 20) / 2 = 140
    // and (300 - 40) / 3; four columns with gutter 12 give (300 - 36) / 4 = 66 in both frames.
    static const struct {
        const char* what;
        Columns apply, two, three;
    } cases[] = {
        {"a gutter change keeps the counts", {-1, 20, -1, -1}, {2, 20, 140, 0}, {3, 20, 260.0 / 3, 0}},
        {"a count for both", {4, -1, -1, -1}, {4, 12, 66, 0}, {4, 12, 66, 0}},
        {"a fixed width kept with each", {-1, -1, 50, 1}, {2, 12, 50, 1}, {3, 12, 50, 1}},
        {"fixed with no width keeps the current one", {-1, -1, -1, 1}, {2, 12, 144, 1}, {3, 12, 92, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t result = -1;
        SetColumns(c.apply, &result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(ColumnsOf(m_two), c.two);
        EXPECT_EQ(ColumnsOf(m_three), c.three);
        EXPECT_EQ(UndoName(), "Set Text Frame Columns");
        // Each case is undone, so the next starts from the fixture's values; this also shows that
        // one command on two frames is one step.
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(ColumnsOf(m_two), (Columns{2, 12, 144, 0}));
        EXPECT_EQ(ColumnsOf(m_three), (Columns{3, 12, 92, 0}));
    }
    int32_t result = -1;
    SetColumns({4, -1, -1, -1}, &result);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(ColumnsOf(m_three).count, 4);
}

TEST_F(FrameColumnsTest, ColumnsAFrameCannotTakeChangeNoFrame)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Gutter 150 leaves two columns 300 - 150 = 150 to share but three columns 300 - 300 = 0. The
    // first frame therefore accepts and the second refuses, which exercises the putting back. The
    // other cases are refused at the first frame.
    static const struct {
        const char* what;
        Columns apply;
    } cases[] = {
        {"no width left in the three columns", {-1, 150, -1, -1}},
        {"no column", {0, -1, -1, -1}},
        {"a negative gutter", {-1, -5, -1, -1}},
        {"a fixed width of nothing", {-1, -1, 0, 1}},
        {"a gutter not a number", {-1, nan, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as success, so the check below passes just when the command itself reported a
        // failure.
        int32_t result = 0;
        SetColumns(c.apply, &result);
        EXPECT_NE(result, 0);
        EXPECT_EQ(ColumnsOf(m_two), (Columns{2, 12, 144, 0})) << "the frame that could take it is kept";
        EXPECT_EQ(ColumnsOf(m_three), (Columns{3, 12, 92, 0}));
    }
}

TEST_F(FrameColumnsTest, InsetsLeaveMaskedSidesAndNarrowTheColumns)
{
    int32_t result = -1;
    SetInsets({6, 7, 8, 9}, 0, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(InsetsOf(m_two), (Insets{6, 7, 8, 9}));
    // (300 - 6 - 8 - 12) / 2 = 137; the top and bottom insets play no part in the width.
    EXPECT_EQ(ColumnsOf(m_two).width, 137) << "the width of a column inside the insets";
    EXPECT_EQ(UndoName(), "Set Text Frame Insets");

    // Only the top and bottom given (left and right masked).
    SetInsets({100, 1, 100, 2}, 1 | 4, &result);
    ASSERT_EQ(result, 0);
    // Left 6 and right 8 are the frame's own from the first command; the 100s given for the masked
    // sides are ignored.
    EXPECT_EQ(InsetsOf(m_three), (Insets{6, 1, 8, 2}));

    // For insets -1 is not a "keep" marker as it is for columns; sides are kept through the mask,
    // so this is a plain negative value.
    SetInsets({-1, 0, 0, 0}, 0, &result);
    EXPECT_NE(result, 0);
    EXPECT_EQ(InsetsOf(m_two), (Insets{6, 1, 8, 2})) << "a negative inset changes nothing";

    InterfacePtr<ICommand> same = SetInsets({6, 1, 8, 2}, 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(same->GetUndoability(), ICommand::kAutoUndo) << "values as they were make no step";

    // The refused command and the one without change left no step, so the first undo takes back
    // the masked command and the second the one before it.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(InsetsOf(m_two), (Insets{6, 7, 8, 9}));
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(InsetsOf(m_two), (Insets{0, 0, 0, 0}));
}

// Insets and a fixed width are stored with the frame; a frame left as new
// reads back as new.
TEST_F(FrameColumnsTest, SettingsAreStoredWithTheFrame)
{
    int32_t result = -1;
    SetInsets({6, 7, 8, 9}, 0, &result);
    ASSERT_EQ(result, 0);
    SetColumns({-1, -1, 50, 1}, &result);
    ASSERT_EQ(result, 0);
    m_db->BeginTransaction("Plain");
    // Never given insets or a fixed width, so it shows what a frame reads as when it has neither.
    const UID plain = host::NewTextFrame(m_db, host::NewStory(m_db), ZelRect{0, 600, 300, 700}, 1, 0.0);
    m_db->EndTransaction();

    const SysFile file((m_folder.Path() + "/frames.doc").c_str());
    ASSERT_EQ(m_files->SaveAs(m_doc, &file, 0, 0), 0);
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    m_doc = UIDRef();
    ASSERT_EQ(m_files->Open(file, &m_doc), 0);
    // The old database went with the closed document, so the pointer is taken again; the frames'
    // UIDs still name the same frames after reopening.
    m_db = m_doc.GetDataBase();
    EXPECT_EQ(InsetsOf(m_three), (Insets{6, 7, 8, 9}));
    // The fixed 50 comes back as stored, not reduced by the insets that were stored with it.
    EXPECT_EQ(ColumnsOf(m_three), (Columns{3, 12, 50, 1}));
    EXPECT_EQ(InsetsOf(plain), (Insets{0, 0, 0, 0}));
    EXPECT_EQ(ColumnsOf(plain), (Columns{1, 0, 300, 0}));
}

} // namespace
