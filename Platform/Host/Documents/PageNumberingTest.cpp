// A document's pages and their numbers: a document without sections reads
// with its one section and keeps its bytes; sections number the pages from
// their start in their style with their prefix; the page an item lies on.
#include "Platform/Host/Documents/DocumentsPart.h"

#include "Platform/Host/Database/DataBase.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/IPageRange.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh host and a new document with two spreads, of three and two pages, so page
// indexes 0 to 2 lie on the first spread and 3 to 4 on the second. The expectations below count on
// that layout.
class PageNumberingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variable is set before the host starts, so the workspace path points into this
        // test's own temporary folder.
        setenv("VELTRANE_WORKSPACE", Path("workspace.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterCoreParts(m_host), "");
        ASSERT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(m_files->New(&m_doc), 0);
        m_db = m_doc.GetDataBase();
        m_db->BeginTransaction("Layout");
        // The width is shared among the spread's pages: 900 over three and 600 over two make each
        // page 300 wide. The item positions tested further down depend on this.
        m_spreads = {host::NewSpread(m_db, {0, 0, 900, 400}, 3), host::NewSpread(m_db, {0, 0, 600, 400}, 2)};
        m_db->EndTransaction();
        // The page list and the section list are both interfaces on the document's root object.
        // They are fetched once and kept, so later edits, undos and redos are read through these
        // same pointers.
        m_pages = InterfacePtr<IPageList>(m_db, m_db->GetRootUID(), IPageList::kDefaultIID);
        m_sections = InterfacePtr<ISectionList>(m_db, m_db->GetRootUID(), ISectionList::kDefaultIID);
    }
    void TearDown() override
    {
        // The error code is global and would outlast the fixture, so a command that failed on
        // purpose in one test must not leave it set for the next.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        unsetenv("VELTRANE_WORKSPACE");
    }
    // Processes a section command on the target with the settings.
    int32_t Section(ClassID cmdClass, UID target, int32_t page, int32_t number, const char* prefix,
                    const char* marker, int32_t style, UID* made = nullptr)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(cmdClass));
        InterfacePtr<ISectionCmdData>(cmd, ISectionCmdData::kDefaultIID)
            ->Set(UIDRef(m_db, target), m_pages->GetNthPageUID(page), number, ZelString(prefix), ZelString(marker),
                  kPageNumberingStyleBoss, style, kFalse, 0);
        const int32_t result = Utils<ICmdUtils>()->ProcessCommand(cmd);
        // The new section's UID is read from the command's item list. Anything but exactly one
        // item gives kInvalidUID, so the caller can tell that no single section was made.
        if (made)
            *made = cmd->GetItemList()->Length() == 1 ? (*cmd->GetItemList())[0] : kInvalidUID;
        return result;
    }
    std::string Path(const char* name) const { return (std::filesystem::path(m_folder.Path()) / name).string(); }
    // Writes a copy of the document and returns the file's raw bytes, so two states can be
    // compared exactly as stored, not just as the interfaces report them.
    std::string Saved(const char* name)
    {
        EXPECT_TRUE(m_db->SaveACopy(SysFile(Path(name))));
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every page's string, comma-separated.
    std::string Numbers()
    {
        std::string out;
        for (int32_t i = 0; i < m_pages->GetPageCount(); ++i) {
            // The text starts with a word that is no page number, so a call that succeeds without
            // writing its result shows up in the joined string.
            ZelString text("unchanged");
            EXPECT_TRUE(m_pages->GetPageString(m_pages->GetNthPageUID(i), &text));
            out += (i ? "," : "") + text.GetPlatformString();
        }
        return out;
    }

    // Members are destroyed in reverse order: the interface pointers go first, then the host, and
    // the folder last, once nothing above it still exists.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
    std::vector<UID> m_spreads;
    InterfacePtr<IPageList> m_pages;
    InterfacePtr<ISectionList> m_sections;
};

TEST_F(PageNumberingTest, ADocumentWithoutSectionsNumbersItsPagesFromOneAndKeepsItsBytes)
{
    // The baseline is saved before the first question about pages or sections, so the later
    // comparison would catch a default section being written merely because it was read.
    const std::string before = Saved("before.doc");
    ASSERT_TRUE(m_pages && m_sections);
    ASSERT_EQ(m_pages->GetPageCount(), 5);
    InterfacePtr<IHierarchy> second(m_db, m_spreads[1], IHierarchy::kDefaultIID);
    EXPECT_EQ(m_pages->GetNthPageUID(3), second->GetChildUID(0)) << "the second spread's pages follow the first's";
    // Five pages have indexes 0 to 4, so 5 is the first index past the end and gives kInvalidUID.
    // The reverse question answers -1 for a UID that is not a page.
    EXPECT_EQ(m_pages->GetNthPageUID(5), kInvalidUID);
    EXPECT_EQ(m_pages->GetPageIndex(second->GetChildUID(1)), 4);
    EXPECT_EQ(m_pages->GetPageIndex(m_spreads[0]), -1);
    EXPECT_EQ(m_sections->CountSections(), 1);
    EXPECT_EQ(m_sections->GetNthSection(0), m_db->GetRootUID()) << "the first section is the document's own";
    EXPECT_EQ(m_sections->GetSectionOfPage(m_pages->GetNthPageUID(4)), m_db->GetRootUID());
    InterfacePtr<ISection> first(m_db, m_db->GetRootUID(), ISection::kDefaultIID);
    EXPECT_EQ(first->GetStartPage(), m_pages->GetNthPageUID(0));
    EXPECT_EQ(Numbers(), "1,2,3,4,5");
    ZelString text("unchanged");
    // On failure the text is emptied rather than left as it was, so a caller never goes on showing
    // an old number.
    EXPECT_FALSE(m_pages->GetPageString(m_spreads[0], &text));
    EXPECT_TRUE(text.IsEmpty()) << "not a page";
    EXPECT_EQ(Saved("after.doc"), before) << "reading pages and sections changes no byte";

    // A first section set back to a plain one stores what it stored before.
    m_db->BeginTransaction("Section");
    first->SetStartNumber(7);
    m_db->EndTransaction();
    EXPECT_EQ(Numbers(), "7,8,9,10,11");
    EXPECT_NE(Saved("seven.doc"), before);
    m_db->BeginTransaction("Section");
    // A start number of 1 is what an untouched document reads as, so setting it must bring back
    // the original bytes rather than store an explicit 1.
    first->SetStartNumber(1);
    m_db->EndTransaction();
    EXPECT_EQ(Saved("again.doc"), before);
}

TEST_F(PageNumberingTest, SectionsNumberTheirPagesInTheirStyleWithTheirPrefix)
{
    m_db->BeginTransaction("Sections");
    const UID appendix = m_db->NewUID(kSectionBoss);
    InterfacePtr<ISection> a(m_db, appendix, ISection::kDefaultIID);
    a->SetStartPage(m_pages->GetNthPageUID(2));
    a->SetStartNumber(4);
    a->SetPrefix(ZelString("B-"));
    a->SetMarker(ZelString("Appendix"));
    a->SetStyle(kPageNumberingStyleBoss, 2);
    m_sections->AddSection(appendix);
    m_sections->AddSection(appendix); // once only
    m_db->EndTransaction();
    // The count is two because the document's own section comes first and is counted without
    // having been added; the section added twice counts once.
    EXPECT_EQ(m_sections->CountSections(), 2);
    // The third page starts the new section at 4 in lowercase Roman, giving B-iv. The two pages
    // before it stay with the document's section and keep 1 and 2.
    EXPECT_EQ(Numbers(), "1,2,B-iv,B-v,B-vi");
    EXPECT_EQ(m_sections->GetSectionOfPage(m_pages->GetNthPageUID(1)), m_db->GetRootUID());
    EXPECT_EQ(m_sections->GetSectionOfPage(m_pages->GetNthPageUID(2)), appendix);
    ZelString marker;
    a->GetMarker(&marker);
    EXPECT_EQ(marker.GetPlatformString(), "Appendix");

    struct StyleCase {
        ClassID cls;
        int32_t index;
        int32_t start;
        const char* numbers;
    };
    // Index 0 is Arabic, 1 and 2 are upper and lowercase Roman, 3 and 4 upper and lowercase
    // letters. Letters run on after Z without a zero: 26 is Z and 27 is AA, while 702, which is 26
    // * 26 + 26, is zz and 703 is aaa. A number its style cannot write falls back to Arabic for
    // that page alone, so one section can mix both.
    const StyleCase kStyles[] = {
        {kPageNumberingStyleBoss, 0, 4, "B-4,B-5,B-6"},
        {kPageNumberingStyleBoss, 1, 3998, "B-MMMCMXCVIII,B-MMMCMXCIX,B-4000"}, // Roman stops at 3999
        {kPageNumberingStyleBoss, 3, 25, "B-Y,B-Z,B-AA"},
        {kPageNumberingStyleBoss, 4, 702, "B-zz,B-aaa,B-aab"},
        {kPageNumberingStyleBoss, 2, -1, "B--1,B-0,B-i"}, // none before 1
        {kPageNumberingStyleBoss, 9, 1, "B-1,B-2,B-3"},
        {ClassID(0x4c11), 1, 1, "B-1,B-2,B-3"}, // a style this host does not know: Arabic
    };
    // The same section is changed in place for each case, so its prefix and start page carry over
    // and the first two pages must go on reading 1,2.
    for (const StyleCase& c : kStyles) {
        SCOPED_TRACE(c.numbers);
        m_db->BeginTransaction("Style");
        a->SetStyle(c.cls, c.index);
        a->SetStartNumber(c.start);
        m_db->EndTransaction();
        EXPECT_EQ(Numbers(), std::string("1,2,") + c.numbers);
    }

    // A section whose start page is none of the document's numbers nothing.
    m_db->BeginTransaction("Start");
    // With a spread as its start page the section claims no pages, and the last three return to
    // the document's section, which counts straight on to 5.
    a->SetStartPage(m_spreads[0]);
    m_db->EndTransaction();
    EXPECT_EQ(Numbers(), "1,2,3,4,5");
}

TEST_F(PageNumberingTest, AnItemLiesOnThePageItsCentreFallsInElseTheOneItOverlapsMostElseTheNearest)
{
    m_db->BeginTransaction("Items");
    struct ItemCase {
        const char* name;
        ZelRect bounds;
        int32_t page; // index in the document
    } kItems[] = {
        {"inside the second page", {320, 10, 380, 50}, 1},
        {"centre on the third page", {550, 10, 700, 50}, 2},
        {"above the pages, nearest the first", {10, -200, 50, -100}, 0},
        {"past the right edge", {950, 10, 990, 50}, 2},
    };
    std::vector<UID> frames;
    for (const ItemCase& c : kItems)
        frames.push_back(host::NewFrame(m_db, m_spreads[0], c.bounds));
    // Bounds are read within the item's own spread: 310 lies on that spread's second page, which
    // is index 3 + 1 = 4 in the document, not on the first spread's second page.
    const UID onSecond = host::NewFrame(m_db, m_spreads[1], {310, 10, 320, 20});
    m_db->EndTransaction();
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(kItems[i].name);
        EXPECT_EQ(m_pages->GetPageOfItem(frames[i]), m_pages->GetNthPageUID(kItems[i].page));
    }
    EXPECT_EQ(m_pages->GetPageOfItem(onSecond), m_pages->GetNthPageUID(4));
    EXPECT_EQ(m_pages->GetPageOfItem(m_pages->GetNthPageUID(3)), m_pages->GetNthPageUID(3)) << "a page lies on itself";
    EXPECT_EQ(m_pages->GetPageOfItem(m_spreads[0]), kInvalidUID);
    EXPECT_EQ(m_pages->GetPageOfItem(kInvalidUID), kInvalidUID);
}

TEST_F(PageNumberingTest, SectionCommandsAreStepsUndoneToTheSameBytes)
{
    Utils<ICmdUtils> cmds;
    const std::string plain = Saved("plain.doc");
    UID made = kInvalidUID;
    // Style index 3 gives uppercase letters, so with the prefix C the fourth and fifth pages read
    // CA and CB.
    ASSERT_EQ(Section(kNewSectionCmdBoss, m_db->GetRootUID(), 3, 1, "C", "Back", 3, &made), 0);
    ASSERT_NE(made, kInvalidUID);
    EXPECT_EQ(m_db->GetClass(made), kSectionBoss);
    EXPECT_EQ(Numbers(), "1,2,3,CA,CB");
    const std::string withSection = Saved("section.doc");
    // The document's root stands for the first section here. The third page is passed as its
    // start, yet only number, prefix and style take effect: 10 in uppercase Roman runs X, XI, XII
    // from the first page.
    ASSERT_EQ(Section(kChangeSectionCmdBoss, m_db->GetRootUID(), 2, 10, "", "", 1), 0);
    EXPECT_EQ(Numbers(), "X,XI,XII,CA,CB") << "the first section keeps the first page";

    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(Numbers(), "1,2,3,CA,CB");
    EXPECT_EQ(Saved("undone1.doc"), withSection);
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(m_sections->CountSections(), 1);
    EXPECT_EQ(Numbers(), "1,2,3,4,5");
    // Undoing the creation must leave nothing of the new section in the stored file, which the
    // section count alone would not show.
    EXPECT_EQ(Saved("undone2.doc"), plain);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(Numbers(), "1,2,3,CA,CB");

    // Targets of another kind change nothing.
    const int32_t steps = cmds->GetUndoCount();
    EXPECT_NE(Section(kNewSectionCmdBoss, m_spreads[0], 1, 1, "", "", 0), 0) << "a new section's target is the document";
    EXPECT_NE(Section(kChangeSectionCmdBoss, m_spreads[0], 1, 1, "", "", 0), 0) << "a change's is a listed section";
    EXPECT_EQ(cmds->GetUndoCount(), steps);
    EXPECT_EQ(Numbers(), "1,2,3,CA,CB");
}

} // namespace

// Range texts over five pages numbered "1,2,B-iv,B-v,B-vi": the utility reads
// them into pages, and the page list writes a list of pages back in the
// same syntax, so what it writes reads as the same pages.
TEST_F(PageNumberingTest, RangeTextsNamePagesByTheirNumbersAndPositionsAndReadBackWhatThePageListWrites)
{
    m_db->BeginTransaction("Sections");
    const UID appendix = m_db->NewUID(kSectionBoss);
    InterfacePtr<ISection> a(m_db, appendix, ISection::kDefaultIID);
    a->SetStartPage(m_pages->GetNthPageUID(2));
    a->SetStartNumber(4);
    a->SetPrefix(ZelString("B-"));
    a->SetStyle(kPageNumberingStyleBoss, 2);
    m_sections->AddSection(appendix);
    m_db->EndTransaction();
    ASSERT_EQ(Numbers(), "1,2,B-iv,B-v,B-vi");
    InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
    Utils<IPageRangeUtils> ranges;
    ASSERT_TRUE(ranges);

    struct RangeCase {
        const char* text;
        bool valid;
        std::vector<int32_t> pages; // indexes
    };
    // A plain name is matched against what a page shows, while +n is a position counted from 1, so
    // +3 finds the page reading B-iv and 3 finds none. A missing end of a range means the first or
    // last page, but a lone hyphen is refused. A trailing comma is allowed and an empty part
    // between two commas is not.
    const RangeCase kCases[] = {
        {"1", true, {0}},
        {"1-2", true, {0, 1}},
        {" 2 , B-v ", true, {1, 3}},
        {"B-iv-B-vi", true, {2, 3, 4}}, // a prefix with a hyphen of its own
        {"B-vi-2", true, {4, 3, 2, 1}}, // backward
        {"-2", true, {0, 1}},
        {"B-v-", true, {3, 4}},
        {"+3-+5", true, {2, 3, 4}},
        {"+1, 1, 1-2", true, {0, 1}}, // a page named twice is listed once
        {"1,", true, {0}},
        {"", false, {}},
        {"3", false, {}}, // no page shows 3
        {"1, 9", false, {}}, // never a part of what was asked
        {"+6", false, {}},
        {"+0", false, {}},
        {"+99999999999999999999", false, {}},
        {"1,,2", false, {}},
        {"-", false, {}},
        {"B-x", false, {}},
    };
    for (const RangeCase& c : kCases) {
        SCOPED_TRACE(c.text);
        // The list starts with no database and a stray UID, so the test shows that parsing
        // replaces both. A refused text must leave the list empty but still tied to the document's
        // database.
        UIDList pages(nullptr, {UID(99)});
        EXPECT_EQ(ranges->ParsePageRange(document, ZelString(c.text), &pages), c.valid ? kTrue : kFalse);
        EXPECT_EQ(ranges->CheckPageRange(nullptr, document, ZelString(c.text)), c.valid ? kTrue : kFalse);
        EXPECT_EQ(pages.GetDataBase(), m_db);
        std::vector<UID> expected;
        for (int32_t i : c.pages)
            expected.push_back(m_pages->GetNthPageUID(i));
        EXPECT_EQ(pages.UIDs(), expected);
    }
    EXPECT_FALSE(ranges->ParsePageRange(nullptr, ZelString("1"), nullptr));

    struct WriteCase {
        std::vector<int32_t> pages;
        bool absolute;
        const char* text;
    };
    // Neighbouring pages in ascending order are joined into a range: indexes 0, 1, 2 become 1-B-iv
    // and index 4 stands alone. The order of the list is kept, so 3 then 1 is written as B-v, 2.
    const WriteCase kWrites[] = {
        {{0, 1, 2, 4}, false, "1-B-iv, B-vi"},
        {{0, 1, 2, 4}, true, "+1-+3, +5"},
        {{3, 1}, false, "B-v, 2"},
        {{}, false, ""},
    };
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.text);
        UIDList list(m_db);
        for (int32_t i : c.pages)
            list.Append(m_pages->GetNthPageUID(i));
        list.Append(m_spreads[0]); // not a page: left out
        ZelString text("unchanged");
        m_pages->GetPageRangeString(list, &text, c.absolute, !c.absolute, c.absolute ? 2 : 1);
        EXPECT_EQ(text.GetPlatformString(), c.text);
        UIDList back;
        // An empty list is written as an empty text, which the parser refuses as a range, so only
        // lists with pages are read back.
        if (!c.pages.empty()) {
            ASSERT_TRUE(ranges->ParsePageRange(document, text, &back));
            list.Remove(m_spreads[0]);
            EXPECT_EQ(back.UIDs(), list.UIDs());
        }
    }
}

// The page list answers as a walk of the spreads would after pages and
// spreads are put in, taken out and moved, and after each of those is
// undone and redone; with no released objects kept, so that undo puts
// spreads' child lists back into records whose objects are gone.
TEST_F(PageNumberingTest, ThePageListFollowsPagesAndSpreadsThroughEditsUndoAndRedo)
{
    dynamic_cast<host::DataBase*>(m_db)->SetKeptBosses(0);
    // The hierarchy is fetched anew on each call, so no pointer to a spread or page is held across
    // an edit, an undo or a redo.
    auto tree = [this](UID uid) { return InterfacePtr<IHierarchy>(m_db, uid, IHierarchy::kDefaultIID); };
    // Works out the expected pages from the hierarchy alone, without asking the page list.
    // Children of the root that are not spreads are skipped, and a spread's pages are its leading
    // children, so the inner loop stops at the first child of another class.
    auto walk = [&] {
        std::vector<UID> pages;
        InterfacePtr<IHierarchy> root = tree(m_db->GetRootUID());
        for (int32_t i = 0; i < root->GetChildCount(); ++i) {
            if (m_db->GetClass(root->GetChildUID(i)) != kSpreadBoss)
                continue;
            InterfacePtr<IHierarchy> spread = tree(root->GetChildUID(i));
            for (int32_t n = 0; n < spread->GetChildCount() && m_db->GetClass(spread->GetChildUID(n)) == kPageBoss; ++n)
                pages.push_back(spread->GetChildUID(n));
        }
        return pages;
    };
    // Checks both directions, index to UID and UID to index, since one could be stale while the
    // other is right. The ASSERT leaves only this lambda, so the test goes on to its next step.
    auto check = [&](const std::string& when) {
        SCOPED_TRACE(when);
        const std::vector<UID> pages = walk();
        ASSERT_EQ(m_pages->GetPageCount(), int32_t(pages.size()));
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(m_pages->GetNthPageUID(int32_t(i)), pages[i]) << i;
            EXPECT_EQ(m_pages->GetPageIndex(pages[i]), int32_t(i)) << i;
        }
        EXPECT_EQ(m_pages->GetNthPageUID(int32_t(pages.size())), kInvalidUID);
        EXPECT_EQ(m_pages->GetPageIndex(m_spreads[0]), -1);
    };
    check("as made"); // the index is built here, before the edits
    // The page is remembered by UID because its index may shift as the edits run.
    const UID firstLast = m_pages->GetNthPageUID(2);

    struct Edit {
        const char* what;
        std::function<void()> run;
    };
    // The edits build on one another and must run in this order. The page count goes from 5 to 6,
    // back to 5, then to 9, where the last two edits leave it because they only move things.
    const std::vector<Edit> edits = {
        {"a page put first in the second spread",
         [&] { tree(m_spreads[1])->AddChild(m_db->NewUID(kPageBoss), 0); }},
        {"the first spread's last page taken out", [&] { tree(m_spreads[0])->RemoveChild(firstLast); }},
        {"a spread of four pages put in at the front",
         [&] {
             const UID spread = host::NewSpread(m_db, {0, 0, 800, 400}, 4);
             // The new spread is already a child of the root when NewSpread returns, so it is
             // taken out before being put in at the front.
             tree(m_db->GetRootUID())->RemoveChild(spread);
             tree(m_db->GetRootUID())->AddChild(spread, 0);
         }},
        {"the second spread moved to the end",
         [&] {
             tree(m_db->GetRootUID())->RemoveChild(m_spreads[1]);
             tree(m_db->GetRootUID())->AddChild(m_spreads[1]);
         }},
        {"a page moved between spreads",
         [&] {
             // This asks the page list inside the open transaction, when the edit runs and not
             // when the table is built, so the page comes from the four-page spread now at the
             // front.
             const UID page = m_pages->GetNthPageUID(0);
             tree(tree(page)->GetParentUID())->RemoveChild(page);
             tree(m_spreads[0])->AddChild(page, 1);
         }},
    };
    for (const Edit& e : edits) {
        // One transaction per edit makes each a single undo step, even where it takes a child out
        // and puts it back elsewhere. The loops below rely on one undo or redo per edit.
        m_db->BeginTransaction(e.what);
        e.run();
        m_db->EndTransaction();
        check(e.what);
    }
    // Steps are undone last first. The unsigned index is tested before it is decremented, so the
    // loop ends after edit 0 without wrapping round.
    for (size_t i = edits.size(); i-- > 0;) {
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        check(std::string("undone: ") + edits[i].what);
    }
    // Redo replays the recorded steps in their first order. The edits' functions are not run
    // again, as that would make new pages and spreads instead of restoring the old ones.
    for (const Edit& e : edits) {
        ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
        check(std::string("redone: ") + e.what);
    }
}
