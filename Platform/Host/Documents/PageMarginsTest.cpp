// A page's margins and columns: a page that never had them answers a new
// page's and stores nothing; the three commands set them on the pages of
// their list, as steps undone to the same stored bytes, kept through a save
// and an open; values a page refuses change nothing.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Host/Documents/testing/PageSettingsText.h"
#include "Platform/Public/IPageMargins.h"
#include "Platform/Public/InterfacePtr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// Runs the three page settings commands against a document that has one spread with two pages and
// a frame. The helpers build a command, fill its data, give it the second page and the frame as
// items, and return the processing result. The first page is left out of the list and serves as
// the control. The tests compare the settings as text and the saved document as bytes, so they
// notice both a wrong value and a record stored when none should be. SetUp must have found the
// pages before a helper is used.
class PageMarginsTest : public host::fixtures::HostDocumentTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db);
        m_db->BeginTransaction("Layout");
        const UID spread = host::NewSpread(m_db, {0, 0, 600, 400}, 2);
        m_frame = host::NewFrame(m_db, spread, {10, 20, 110, 220});
        m_db->EndTransaction();
        InterfacePtr<IHierarchy> tree(m_db, spread, IHierarchy::kDefaultIID);
        // Picks out the pages by class, since a spread's children need not all be pages.
        for (int32_t i = 0; i < tree->GetChildCount(); ++i)
            if (m_db->GetClass(tree->GetChildUID(i)) == kPageBoss)
                m_pages.push_back(tree->GetChildUID(i));
        // Items and the tests index both pages, so a different number has to stop the test here.
        ASSERT_EQ(m_pages.size(), 2u);
    }
    // Clears the global error, so that a refused command does not affect the next test.
    void TearDown() override { ErrorUtils::ZelSetGlobalErrorCode(0); }
    // A page's margins and columns as text.
    std::string Held(UID page) { return host::fixtures::PageSettingsText(m_db, page); }
    // The frame is listed on purpose: the commands must pass over an item that is no page and
    // still succeed.
    UIDList Items() { return UIDList(m_db, {m_pages[1], m_frame}); }
    // Returns 0 when the command succeeded.
    int32_t Margins(double l, double t, double r, double b)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kSetPageMarginsCmdBoss));
        InterfacePtr<IMarginsCmdData>(cmd, IMarginsCmdData::kDefaultIID)->Set(l, t, r, b);
        cmd->SetItemList(Items());
        return Utils<ICmdUtils>()->ProcessCommand(cmd);
    }
    // A count given stands for what a caller claims: with no positions, or
    // fewer than that, no positions are handed over.
    int32_t Columns(const std::vector<ZelReal>& positions, bool16 horizontal, std::optional<int32_t> count = {})
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kSetPageColumnsCmdBoss));
        const int32_t n = count.value_or(int32_t(positions.size()));
        // A count of 3 with no positions passes null, and a count of -2 with two positions passes
        // the real pointer, so each bad count reaches the command without reading past the list.
        InterfacePtr<IPageColumnsCmdData>(cmd, IPageColumnsCmdData::kDefaultIID)
            ->Set(n > int32_t(positions.size()) ? nullptr : positions.data(), n, horizontal);
        cmd->SetItemList(Items());
        return Utils<ICmdUtils>()->ProcessCommand(cmd);
    }
    int32_t Gutter(double gutter)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kSetColumnGutterCmdBoss));
        InterfacePtr<IColumnGutterCmdData>(cmd, IColumnGutterCmdData::kDefaultIID)->Set(gutter);
        cmd->SetItemList(Items());
        return Utils<ICmdUtils>()->ProcessCommand(cmd);
    }

    UID m_frame;
    std::vector<UID> m_pages;
};

// Matches the default margin and gutter in PageMargins.cpp, so a change there must be made here
// too. The bar shows the horizontal direction; a dash takes its place for the other one.
const char* const kNewPage = "36 36 36 36 | gutter 12";

TEST_F(PageMarginsTest, EachCommandIsAStepOnItsPagesUndoneToTheSameBytes)
{
    EXPECT_EQ(Held(m_pages[0]), kNewPage);
    EXPECT_EQ(Held(m_frame), "none");
    // The bytes before any command ran, against which each undo is compared.
    const std::string plain = Saved("plain.doc");
    struct Case {
        const char* what;
        std::function<int32_t()> run;
        const char* after;
    };
    // Each case changes one setting and expects the others to stay at a new page's values.
    const Case cases[] = {
        {"margins", [&] { return Margins(18, 24, 30, 0); }, "18 24 30 0 | gutter 12"},
        {"columns", [&] { return Columns({36, 200, 212, 376}, kFalse); }, "36 36 36 36 - 36 200 212 376 gutter 12"},
        {"gutter", [&] { return Gutter(0); }, "36 36 36 36 | gutter 0"},
    };
    Utils<ICmdUtils> cmds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.run(), 0);
        EXPECT_EQ(Held(m_pages[1]), c.after);
        EXPECT_EQ(Held(m_pages[0]), kNewPage) << "a page not listed keeps its own";
        const std::string changed = Saved("changed.doc");
        EXPECT_NE(changed, plain);
        // The same values again change nothing and make no step: one undo
        // takes the first back.
        ASSERT_EQ(c.run(), 0);
        // If the repeated command had made a step, this undo would only take that one back and the
        // page would still show the changed values.
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(Held(m_pages[1]), kNewPage);
        EXPECT_EQ(Saved("undone.doc"), plain) << "a page back at a new page's values stores nothing";
        ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_EQ(Saved("redone.doc"), changed);
        // Puts the page back at a new page's values, which the next case takes as its start.
        ASSERT_EQ(cmds->Undo(), 0);
    }
}

TEST_F(PageMarginsTest, ValuesAPageRefusesChangeNothing)
{
    // The page starts from values unlike a new page's, so a refusal that reset it would show as
    // well as one that applied part of the new values.
    ASSERT_EQ(Margins(10, 10, 10, 10), 0);
    ASSERT_EQ(Columns({40, 100}, kTrue), 0);
    const std::string held = Held(m_pages[1]);
    const std::string before = Saved("before.doc");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<int32_t()> run;
    };
    // Each case breaks one rule. In the oversized list the positions are all 5.0, which is finite
    // and in order, so only the count can be the reason for the refusal.
    const Case cases[] = {
        {"a negative margin", [&] { return Margins(10, -1, 10, 10); }},
        {"a margin not finite", [&] { return Margins(10, 10, nan, 10); }},
        {"positions out of order", [&] { return Columns({40, 100, 90, 200}, kTrue); }},
        {"a position not finite", [&] { return Columns({40, inf}, kTrue); }},
        {"a count without its positions", [&] { return Columns({}, kTrue, 3); }},
        {"a negative count", [&] { return Columns({40, 100}, kTrue, -2); }},
        {"more positions than a page keeps",
         [&] { return Columns(std::vector<ZelReal>(size_t(IColumnPrefs::kMaxPositions) + 2, 5.0), kTrue); }},
        {"a negative gutter", [&] { return Gutter(-3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(c.run(), 0);
        // Cleared inside the loop, so the error of one case cannot pass for the refusal of the
        // next.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_EQ(Held(m_pages[1]), held);
    }
    // The bytes are compared as well, which would show a stored change that the text does not.
    EXPECT_EQ(Saved("after.doc"), before);
}

TEST_F(PageMarginsTest, MarginsAndColumnsComeBackFromTheFile)
{
    // All three commands act on the same page, which also shows that setting the gutter last keeps
    // the columns.
    ASSERT_EQ(Margins(20, 30, 40, 50), 0);
    ASSERT_EQ(Columns({20, 290, 302, 560}, kTrue), 0);
    ASSERT_EQ(Gutter(6), 0);
    const std::string held = Held(m_pages[1]);
    ASSERT_TRUE(m_db->SaveAs(SysFile(Path("columns.doc"))));
    const std::string saved = Saved("first.doc");
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    ASSERT_EQ(m_files->Open(SysFile(Path("columns.doc")), &m_doc), 0);
    // The old database pointer belonged to the closed document, so it is taken again from the
    // reopened one before a helper uses it. The page UIDs are kept and must still name the same
    // pages.
    m_db = m_doc.GetDataBase();
    EXPECT_EQ(Held(m_pages[1]), held);
    EXPECT_EQ(Held(m_pages[0]), kNewPage);
    // Saving what was just read must give the same bytes, so reading and writing have to agree on
    // the record.
    EXPECT_EQ(Saved("again.doc"), saved);
}

} // namespace
