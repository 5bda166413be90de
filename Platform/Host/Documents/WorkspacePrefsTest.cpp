// The document's baseline grid and layout adjustment: each command sets
// its settings as one step undone to the same bytes, refuses bad settings
// with nothing changed, and the settings come back from the file; a
// document that never changed them stores nothing for them.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"

#include "Platform/Public/IBaselineGridPrefs.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILayoutAdjustmentPrefs.h"
#include "Platform/Public/InterfacePtr.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

namespace {

// Sets the document's preferences through their commands and checks them in two ways: as a line of
// text read back from the interfaces, and as the bytes of a saved copy. Set and SetLayout fill a
// command's data, process it and hand back its result, while Settings and Layout turn the current
// values into text. The tests take the saved bytes first, then try refused settings, a good
// change, undo, redo and a reopened file, in that order, because each step compares with the state
// before it.
class WorkspacePrefsTest : public host::fixtures::HostDocumentTest {
protected:
    // The error code is global, so a test that stops early must not leave it set for the next one.
    void TearDown() override { ErrorUtils::ZelSetGlobalErrorCode(0); }
    // Returns a raw pointer whose reference the caller takes over; the callers here put it
    // straight into an InterfacePtr, which releases it.
    template <class Prefs>
    Prefs* Query()
    {
        InterfacePtr<IDocument> document(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
        return static_cast<Prefs*>(QueryPreferences(Prefs::kDefaultIID, kDocumentPreferences, document.get()));
    }
    IBaselineGridPrefs* Grid() { return Query<IBaselineGridPrefs>(); }
    std::string Layout()
    {
        // Six flag digits and the snap zone: "011000 2" is adjustment off, graphics resize and
        // ruler guide moves allowed, the other three off, zone 2.
        InterfacePtr<ILayoutAdjustmentPrefs> layout(Query<ILayoutAdjustmentPrefs>());
        std::ostringstream out;
        out << int(layout->GetEnabled()) << int(layout->GetAllowGraphicsResize()) << int(layout->GetAllowRulerGuidesMove())
            << int(layout->GetIgnoreLocks()) << int(layout->GetKeepMarginAlignment())
            << int(layout->GetIgnoreRulerGuideAlignments()) << " " << layout->GetSnapZone();
        return out.str();
    }
    // An empty doc has no database and stands for the fixture's document. The flags other than
    // enabled are fixed, and differ from a new document's except for the ruler guide moves.
    int32_t SetLayout(bool16 enabled, double zone, UIDRef doc = {})
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kLayoutAdjustmentCmdBoss));
        InterfacePtr<ILayoutAdjustmentCmdData>(cmd, ILayoutAdjustmentCmdData::kDefaultIID)
            ->Set(doc.GetDataBase() ? doc : m_doc, enabled, kFalse, kTrue, kTrue, kFalse, 7, zone);
        // The result is kept before the global error is cleared, so a refusal reaches the caller
        // but does not affect the next command.
        const int32_t result = Utils<ICmdUtils>()->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return result;
    }
    std::string Settings()
    {
        InterfacePtr<IBaselineGridPrefs> grid(Grid());
        std::ostringstream out;
        // "shown " appears only when the grid is visible, so "0 12 36 75 0" is a hidden grid with
        // colour 0, division 12, start 36, view limit 75, relative to 0.
        out << (grid->GetShown() ? "shown " : "") << grid->GetColor() << " " << grid->GetDivision() << " "
            << grid->GetStart() << " " << grid->GetViewLimit() << " " << grid->GetRelativeTo();
        return out.str();
    }
    int32_t Set(int32_t color, double division, double start, double limit, int32_t relativeTo, UIDRef doc = {})
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kBaselineGridCmdBoss));
        InterfacePtr<IBaselineGridCmdData>(cmd, IBaselineGridCmdData::kDefaultIID)
            ->Set(doc.GetDataBase() ? doc : m_doc, color, division, start, limit, relativeTo);
        const int32_t result = Utils<ICmdUtils>()->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return result;
    }
};

TEST_F(WorkspacePrefsTest, TheCommandSetsTheGridAsAStepAndRefusesBadSettings)
{
    EXPECT_EQ(Settings(), "0 12 36 75 0");
    const std::string before = Saved("before.doc");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int32_t color;
        double division, start, limit;
        int32_t relativeTo;
    };
    // Each row spoils one field of otherwise accepted settings, so a refusal can only come from
    // that field.
    const Case refused[] = {
        {"a negative colour", -1, 12, 36, 75, 0},
        {"no step", 0, 0, 36, 75, 0},
        {"a step not finite", 0, nan, 36, 75, 0},
        {"a negative start", 0, 12, -1, 75, 0},
        {"a negative view limit", 0, 12, 36, -5, 0},
        {"no such place to start from", 0, 12, 36, 75, 2},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(Set(c.color, c.division, c.start, c.limit, c.relativeTo), 0);
    }
    // The database is real, so Set does not fall back to m_doc; it is the UID that names no
    // document.
    EXPECT_NE(Set(0, 14, 20, 100, 1, UIDRef(m_db, UID(123456))), 0) << "no document";
    EXPECT_EQ(Settings(), "0 12 36 75 0");
    EXPECT_TRUE(Saved("refused.doc") == before) << "nothing stored";

    ASSERT_EQ(Set(3, 14.4, 20, 100, IBaselineGridPrefs::kTopMargin), 0);
    EXPECT_EQ(Settings(), "3 14.4 20 100 1");
    const std::string set = Saved("set.doc");
    // The single Undo below proves this: had the repeat recorded a step, that undo would take back
    // only the repeat and the grid would still read "3 14.4 20 100 1".
    ASSERT_EQ(Set(3, 14.4, 20, 100, 1), 0) << "the same again: no step";
    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Settings(), "0 12 36 75 0");
    EXPECT_TRUE(Saved("undone.doc") == before) << "undone to the same bytes";
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_TRUE(Saved("redone.doc") == set);

    // Visibility is not among the command's data, so it is set on the preferences directly, after
    // the undo and redo checks whose bytes it could change.
    InterfacePtr<IBaselineGridPrefs>(Grid())->SetShown(kTrue);
    ASSERT_TRUE(m_db->SaveAs(SysFile(Path("grid.doc"))));
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    ASSERT_EQ(m_files->Open(SysFile(Path("grid.doc")), &m_doc), 0);
    // The old database belonged to the closed document; Query reads through m_db, so it must
    // follow the reopened one.
    m_db = m_doc.GetDataBase();
    EXPECT_EQ(Settings(), "shown 3 14.4 20 100 1");
}

TEST_F(WorkspacePrefsTest, LayoutAdjustmentIsSetAsAStepAndRefusesABadSnapZone)
{
    EXPECT_EQ(Layout(), "011000 2");
    const std::string before = Saved("before.doc");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN needs its own case: it compares false with everything, so a plain test for a zone below
    // zero would let it through.
    for (double zone : {-1.0, nan})
        EXPECT_NE(SetLayout(kTrue, zone), 0) << zone;
    EXPECT_NE(SetLayout(kTrue, 4, UIDRef(m_db, UID(123456))), 0) << "no document";
    EXPECT_EQ(Layout(), "011000 2");
    EXPECT_TRUE(Saved("refused.doc") == before) << "nothing stored";

    ASSERT_EQ(SetLayout(kTrue, 4), 0);
    // Enabled, then the fixed flags kFalse, kTrue, kTrue, kFalse and 7 give 1 0 1 1 0 1, followed
    // by zone 4.
    EXPECT_EQ(Layout(), "101101 4") << "a flag given as 7 reads as true";
    const std::string set = Saved("set.doc");
    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_TRUE(Saved("undone.doc") == before) << "undone to the same bytes";
    ASSERT_EQ(cmds->Redo(), 0);
    ASSERT_TRUE(m_db->SaveAs(SysFile(Path("layout.doc"))));
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    ASSERT_EQ(m_files->Open(SysFile(Path("layout.doc")), &m_doc), 0);
    m_db = m_doc.GetDataBase();
    EXPECT_EQ(Layout(), "101101 4");
}

} // namespace
