// Tables of contents: built from the included styles' paragraphs with the
// pages of their frames, placed as one undo step, replaced and updated;
// the paragraph styles over a book; styles loaded from another document.
#include "Platform/Host/Program/testing/HostDocumentTest.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IBooks.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ITOCStyles.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"

#include <fstream>

namespace {

using host::fixtures::HostDocumentTest;

std::string Utf8(const WideString& w) { return w.GetUTF8(); }

// Most helpers act through commands, as the tests do, and many take the database as an argument
// because two tests work with a second document. Those that must return a value check with EXPECT,
// since a gtest ASSERT can only be used in a function returning void.
class TOCBuildTest : public HostDocumentTest {
protected:
    static UID WorkspaceOf(IDataBase* db) { return GetWorkspaceUID(db); }
    // The result is read before the global error code is set back to 0. Tests that expect a
    // failure, such as an update without a table, can then run further commands without the old
    // error still standing.
    static int32_t Run(ICommand* cmd)
    {
        const int32_t r = CmdUtils::ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return r;
    }
    // Finds the style by name or creates it, so callers may ask for the same name repeatedly and
    // get one style. The new style carries nothing but its name and the paragraph flag. The UID
    // has meaning only in the database passed in.
    static UID ParaStyle(IDataBase* db, const char* name)
    {
        InterfacePtr<IStyleNameTable> table(db, WorkspaceOf(db), IStyleNameTable::kDefaultIID);
        UID found = table->FindEntryByName(ZelString(name));
        if (found != kInvalidUID)
            return found;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateParaStyleCmdBoss));
        InterfacePtr<IStyleInfo> info(cmd, IStyleInfo::kDefaultIID);
        info->SetName(ZelString(name));
        info->SetIsParagraphStyle(kTrue);
        cmd->SetItemList(UIDList(db, std::vector<UID>{WorkspaceOf(db)}));
        EXPECT_EQ(Run(cmd), 0);
        // The UID is taken from the name table again, not from the command, so the lookup also
        // shows that the new style was registered under its name.
        return table->FindEntryByName(ZelString(name));
    }
    // Pages of a document: one spread of one page each, at the end.
    static void AddPages(const UIDRef& doc, int32_t count)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        // The new spreads follow the existing ones, so page indexes already in use stay valid. A
        // failed ASSERT here leaves only this helper, not the test that called it.
        InterfacePtr<INewSpreadCmdData>(cmd, INewSpreadCmdData::kDefaultIID)->Set(doc, count, -1, ZelRect{0, 0, 600, 800}, 1, kFalse);
        ASSERT_EQ(Run(cmd), 0);
    }
    // A frame on the page holding paragraphs of (style, text).
    static UID FrameWithText(const UIDRef& doc, int32_t page, const std::vector<std::pair<const char*, const char*>>& paragraphs)
    {
        IDataBase* db = doc.GetDataBase();
        InterfacePtr<IPageList> pages(doc, IPageList::kDefaultIID);
        const UID pageUID = pages->GetNthPageUID(page);
        // The frame's two corner points are set 20 units inside the page's bounds. Two frames made
        // on the same page therefore cover the same area, as happens when "Interlude" is added
        // later.
        const ZelRect r = InterfacePtr<IGeometry>(db, pageUID, IGeometry::kDefaultIID)->GetBounds();
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
        InterfacePtr<INewPageItemCmdData>(cmd, INewPageItemCmdData::kDefaultIID)
            ->Set(db, kSplineItemBoss, 0, InterfacePtr<IHierarchy>(db, pageUID, IHierarchy::kDefaultIID)->GetSpreadUID(),
                  std::vector<ZelPoint>{ZelPoint{double(r.left) + 20, double(r.top) + 20}, ZelPoint{double(r.right) - 20, double(r.bottom) - 20}});
        // No existing content is named, only the kind wanted, so the frame gets a text story of
        // its own. The lines below reach that story from the new item: its graphic frame data
        // gives the content UID, and the text frame there gives the story UID.
        InterfacePtr<IPageItemContentData>(cmd, IPageItemContentData::kDefaultIID)->Set(UIDRef(db, kInvalidUID), IPageItemContentData::kTextContent);
        EXPECT_EQ(Run(cmd), 0);
        InterfacePtr<IGraphicFrameData> frame(db, (*cmd->GetItemList())[0], IGraphicFrameData::kDefaultIID);
        const UID story = InterfacePtr<ITextFrame>(db, frame->GetContentUID(), ITextFrame::kDefaultIID)->GetStoryUID();
        // Styles are resolved before the transaction opens because ParaStyle may run a create
        // command of its own. The vector runs parallel to the paragraphs and is read by the same
        // index.
        std::vector<UID> styles;
        for (const auto& p : paragraphs)
            styles.push_back(ParaStyle(db, p.first));
        db->BeginTransaction("Text");
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
        int32_t at = 0;
        // Each paragraph but the last brings its own return. The last one ends with the character
        // that already closes the story, which is why its style range is one longer than its text.
        // With "Appendix" and "Notes.", the first inserts 9 characters at 0 and styles 9; the
        // second inserts 6 at 9 and styles 7.
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            std::string text = paragraphs[i].second;
            if (i + 1 < paragraphs.size())
                text += '\r';
            const WideString w{ZelString(text)};
            (void)model->Insert(at, w);
            (void)strand->ApplyStyle(at, w.Length() + (i + 1 < paragraphs.size() ? 0 : 1), styles[i]);
            // The position advances by the length of the wide string, not by the byte count of the
            // source text, since that is the unit the model's positions use.
            at += w.Length();
        }
        db->EndTransaction();
        return story;
    }
    // The settings most tests start from. Level 1 leaves its entry style unset, so its lines keep
    // "Heading 1"; level 2 sends its lines to "Entry 2". Calling this also creates "Entry 2" in
    // the database if it is absent, and the stored UID must be used with that database only. The
    // headings are matched by name, so they need not exist yet.
    static TOCStyleSettings Chapters(IDataBase* db)
    {
        TOCStyleSettings s;
        s.name = ZelString("Chapters");
        s.title = ZelString("Contents");
        TOCEntry heading;
        heading.styleName = ZelString("Heading 1");
        heading.level = 1;
        TOCEntry section;
        section.styleName = ZelString("Heading 2");
        section.level = 2;
        section.entryStyle = ParaStyle(db, "Entry 2");
        s.entries = {heading, section};
        return s;
    }
    // The build and place steps in one sequence, as the dialog runs them.
    static UID BuildAndPlace(const UIDRef& doc, const TOCStyleSettings& s, UID style, bool replace, const ZelString& book = ZelString())
    {
        IDataBase* db = doc.GetDataBase();
        // The sequence is opened before either command is made and covers the rest of the
        // function, which is what lets a test remove the table with a single Undo. Both failure
        // paths abort it, so that a build whose placing fails is not kept.
        CmdUtils::SequenceContext sequence(ZelString(replace ? "Replace Table of Content" : "Create Table of Content"));
        InterfacePtr<ICommand> build(CmdUtils::CreateCommand(kBuildTOCCmdBoss));
        InterfacePtr<ITOCStyleCmdData> data(build, ITOCStyleCmdData::kDefaultIID);
        data->SetTarget(doc);
        data->SetSettings(s);
        data->SetStyle(style);
        data->SetReplaceExisting(replace ? kTrue : kFalse);
        data->SetBookPath(book);
        // The command works on the workspace of the target's database, while the document itself
        // goes in through SetTarget.
        build->SetItemList(UIDList(db, std::vector<UID>{WorkspaceOf(db)}));
        if (Run(build) != 0) {
            sequence.Abort();
            return kInvalidUID;
        }
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlaceTOCCmdBoss));
        InterfacePtr<ITOCStyleCmdData> placed(place, ITOCStyleCmdData::kDefaultIID);
        placed->SetTarget(doc);
        placed->SetStyle(style);
        // The two commands share no state by themselves. The story and list produced by the build
        // are handed over here, so the build command must have run successfully and still be alive
        // at this point.
        placed->SetResult(data->GetResultStory(), data->GetResultList());
        if (Run(place) != 0) {
            sequence.Abort();
            return kInvalidUID;
        }
        // The first item of the place command is the story of the table, not its frame: callers
        // pass it straight to StoryText and ParagraphStyles.
        return (*place->GetItemList())[0];
    }
    static std::string StoryText(IDataBase* db, UID story)
    {
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        if (!model)
            return "<none>";
        WideString text;
        model->GetText(0, model->GetPrimaryStoryThreadSpan(), &text);
        std::string out = Utf8(text);
        for (char& c : out)
            if (c == '\r')
                c = '\n';
        return out;
    }
    // Gives one name for each paragraph, in text order. The same strand is queried twice: as
    // IStrand for where a paragraph starts and ends, and as IAttributeStrand for its style.
    static std::vector<std::string> ParagraphStyles(IDataBase* db, UID story)
    {
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        InterfacePtr<IAttributeStrand> styles(static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
        InterfacePtr<IStrand> paragraphs(static_cast<IStrand*>(model->QueryStrand(kParagraphStrandBoss, IStrand::kDefaultIID)));
        std::vector<std::string> out;
        for (int32_t at = 0; at < model->GetPrimaryStoryThreadSpan();) {
            int32_t s = 0, n = 0, rs = 0, rn = 0;
            paragraphs->FindRun(at, &s, &n);
            // The run reported with the style is not used for stepping. Neighbouring paragraphs
            // may share a style, as the two "Entry 2" lines do, and each must still give an item
            // of its own.
            const UID style = styles->GetStyleUID(at, &rs, &rn);
            InterfacePtr<IStyleInfo> info(db, style, IStyleInfo::kDefaultIID);
            // A style UID without style info is listed as "-", which is how an unstyled title
            // shows up in the expected lists.
            out.push_back(info ? info->GetName().GetPlatformString() : "-");
            // The step goes to the end of the paragraph run, and by at least one character, so a
            // run of length zero cannot keep the loop in place.
            at = s + std::max(n, 1);
        }
        return out;
    }
    UID Workspace() const { return WorkspaceOf(m_db); }
    InterfacePtr<ITOCStyleList> List() const { return InterfacePtr<ITOCStyleList>(m_db, Workspace(), ITOCStyleList::kDefaultIID); }
    // Saving under a name already in the list changes that style's settings. The update test
    // relies on this: it saves twice and goes on using the UID from the first save.
    UID SaveStyle(const TOCStyleSettings& s)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSaveTOCStyleCmdBoss));
        InterfacePtr<ITOCStyleCmdData>(cmd, ITOCStyleCmdData::kDefaultIID)->SetSettings(s);
        cmd->SetItemList(UIDList(m_db, std::vector<UID>{Workspace()}));
        EXPECT_EQ(Run(cmd), 0);
        return List()->FindStyle(s.name);
    }
};

// The paragraphs of the included styles in page order, with their pages,
// under the title; an entry of "same style" keeps the paragraph's style,
// another takes its own. One undo takes the whole table away.
TEST_F(TOCBuildTest, BuildsTheTableInPageOrderAndPlacesItAsOneStep)
{
    AddPages(m_doc, 3);
    // The story on the third page is made first: the order is the pages'.
    FrameWithText(m_doc, 2, {{"Heading 1", "Appendix"}, {"Body", "Notes."}});
    // "Body" and "Heading 3" have no entry in the settings, so their paragraphs must be missing
    // from the table even though they stand between included ones.
    FrameWithText(m_doc, 0, {{"Heading 1", "Getting Started"}, {"Body", "Text."}, {"Heading 2", "Installing"}});
    FrameWithText(m_doc, 1, {{"Body", "More."}, {"Heading 2", "First Steps"}, {"Heading 3", "Not included"}});
    const TOCStyleSettings s = Chapters(m_db);
    const UID style = SaveStyle(s);
    // Counted after the text frames are made and before the table is built, so that the comparison
    // after Undo measures the table's story alone.
    const size_t stories = m_db->UIDsOfClass(kTextStoryBoss).size();

    const UID table = BuildAndPlace(m_doc, s, style, false);
    ASSERT_NE(table, kInvalidUID);
    EXPECT_EQ(StoryText(m_db, table), "Contents\n"
                                      "Getting Started\t1\n"
                                      "Installing\t1\n"
                                      "First Steps\t2\n"
                                      "Appendix\t3\n");
    EXPECT_EQ(ParagraphStyles(m_db, table), (std::vector<std::string>{"-", "Heading 1", "Entry 2", "Entry 2", "Heading 1"}))
        << "no \"TOC title\" style: the title keeps none";
    InterfacePtr<ITOCPlacedCount> placed(m_db, style, ITOCPlacedCount::kDefaultIID);
    EXPECT_EQ(placed->CountPlaced(), 1);
    InterfacePtr<IPageList> pages(m_doc, IPageList::kDefaultIID);

    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(m_db->UIDsOfClass(kTextStoryBoss).size(), stories) << "one undo takes the table away";
    EXPECT_EQ(placed->CountPlaced(), 0);
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    // The old UID is used on purpose: Redo has to bring the table back under the same story UID,
    // or references held to it would no longer work.
    EXPECT_EQ(StoryText(m_db, table), "Contents\nGetting Started\t1\nInstalling\t1\nFirst Steps\t2\nAppendix\t3\n");

    // Built again with Replace, the same story takes the new text and the
    // table's own paragraphs are never collected.
    FrameWithText(m_doc, 1, {{"Heading 1", "Interlude"}});
    // Getting the same UID back shows that the story was reused. The table's level 1 lines are
    // themselves in "Heading 1", so collecting them would repeat entries in the text checked next.
    EXPECT_EQ(BuildAndPlace(m_doc, s, style, true), table);
    EXPECT_EQ(StoryText(m_db, table), "Contents\nGetting Started\t1\nInstalling\t1\nFirst Steps\t2\nInterlude\t2\nAppendix\t3\n");
    EXPECT_EQ(placed->CountPlaced(), 1);
}

// How an entry's line is made: the page number after, before or left out,
// the separator, the entries of a level sorted, the run-in entries joined.
TEST_F(TOCBuildTest, EntryLinesFollowTheirSettings)
{
    AddPages(m_doc, 2);
    FrameWithText(m_doc, 0, {{"Heading 1", "Zebra"}, {"Heading 2", "b"}, {"Heading 2", "a"}});
    FrameWithText(m_doc, 1, {{"Heading 1", "Apple"}});
    // Each case changes a fresh copy of the Chapters settings and gives the whole expected text.
    // Entry 0 is "Heading 1" and entry 1 is "Heading 2".
    struct Case {
        const char* what;
        std::function<void(TOCStyleSettings&)> change;
        const char* text;
    };
    // Sorting level 1 moves whole groups: "Apple" goes before "Zebra", and "b" and "a" travel with
    // "Zebra" in their old order. Sorting level 2 works inside its parent only. A run-in level
    // joins its neighbours with "; " into one paragraph, each keeping its page number. A changed
    // separator or number position touches only the level it is set on.
    const Case cases[] = {
        {"after, one tab", [](TOCStyleSettings&) {}, "Contents\nZebra\t1\nb\t1\na\t1\nApple\t2\n"},
        {"before, a dot leader", [](TOCStyleSettings& s) { s.entries[0].pageNumberPosition = 1; s.entries[0].separator = ZelString(". "); },
         "Contents\n1. Zebra\nb\t1\na\t1\n2. Apple\n"},
        {"no page number", [](TOCStyleSettings& s) { s.entries[1].pageNumberPosition = 2; }, "Contents\nZebra\t1\nb\na\nApple\t2\n"},
        {"level 1 sorted with what hangs below", [](TOCStyleSettings& s) { s.entries[0].sortAlphabetically = 1; },
         "Contents\nApple\t2\nZebra\t1\nb\t1\na\t1\n"},
        {"level 2 sorted", [](TOCStyleSettings& s) { s.entries[1].sortAlphabetically = 1; }, "Contents\nZebra\t1\na\t1\nb\t1\nApple\t2\n"},
        {"level 2 run in", [](TOCStyleSettings& s) { s.entries[1].runIn = 1; }, "Contents\nZebra\t1\nb\t1; a\t1\nApple\t2\n"},
        {"no title", [](TOCStyleSettings& s) { s.title = ZelString(); }, "Zebra\t1\nb\t1\na\t1\nApple\t2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first round may create "Entry 2" as a step of its own. That happens before the table
        // is built, so the Undo at the end of the round still takes away the table and not the
        // style.
        TOCStyleSettings s = Chapters(m_db);
        c.change(s);
        // No saved style is involved here; the table is built from the settings alone.
        const UID table = BuildAndPlace(m_doc, s, kInvalidUID, false);
        ASSERT_NE(table, kInvalidUID);
        EXPECT_EQ(StoryText(m_db, table), c.text);
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    }
    TOCStyleSettings none = Chapters(m_db);
    none.entries.clear();
    EXPECT_EQ(BuildAndPlace(m_doc, none, kInvalidUID, false), kInvalidUID) << "a style of no entries builds nothing";
}

// Update: the tables built with a style, rebuilt with its settings as they
// are now; without a table the command fails.
TEST_F(TOCBuildTest, UpdateRebuildsThePlacedTables)
{
    AddPages(m_doc, 1);
    const UID story = FrameWithText(m_doc, 0, {{"Heading 1", "One"}});
    TOCStyleSettings s = Chapters(m_db);
    const UID style = SaveStyle(s);
    // The flag and the style reference are both set on the command: the flag asks for the update
    // by style, and the reference says which one. The result is returned unchecked because the
    // first call is meant to fail.
    auto update = [&](bool byStyle) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kUpdateTOCCmdBoss));
        InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Set(byStyle ? kTrue : kFalse);
        InterfacePtr<ITOCStyleRef>(cmd, ITOCStyleRef::kDefaultIID)->Set(UIDRef(m_db, style));
        cmd->SetItemList(UIDList(m_db, std::vector<UID>{Workspace()}));
        return Run(cmd);
    };
    EXPECT_NE(update(true), 0) << "no table yet";
    const UID table = BuildAndPlace(m_doc, s, style, false);
    ASSERT_NE(table, kInvalidUID);
    // The placed story does not hold the style directly. It refers to another object, whose
    // ITOCData names the style the table was built with.
    InterfacePtr<IUIDReference> mark(m_db, table, IID_ITOCSTORYDATA);
    ASSERT_TRUE(mark);
    InterfacePtr<ITOCData> data(m_db, mark->GetReferenceUID(), ITOCData::kDefaultIID);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetStyle(), style);

    m_db->BeginTransaction("Edit");
    (void)InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID)->Insert(3, WideString(ZelString(" and Only")));
    m_db->EndTransaction();
    s.title = ZelString("Inhalt");
    // Changes the saved style, not the table. The command below receives only the style's UID, so
    // the new title can reach the table only through the saved settings.
    SaveStyle(s);
    ASSERT_EQ(update(true), 0);
    EXPECT_EQ(StoryText(m_db, table), "Inhalt\nOne and Only\t1\n");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(StoryText(m_db, table), "Contents\nOne\t1\n") << "the update is one step";
}

// A book's table covers its open documents in book order, with the pages
// the book's numbering gives them; the paragraph styles collected over the
// book list the document's own first.
TEST_F(TOCBuildTest, ABookOfTwoChaptersGivesOneTable)
{
    AddPages(m_doc, 2);
    FrameWithText(m_doc, 0, {{"Heading 1", "Chapter One"}, {"Heading 2", "Beginnings"}});
    FrameWithText(m_doc, 1, {{"Heading 2", "Middles"}});
    UIDRef second;
    ASSERT_EQ(m_files->New(&second), 0);
    AddPages(second, 2);
    // The second document's first page stays empty, so the page number of "Chapter Two" depends on
    // both the book's numbering and the position inside the chapter.
    FrameWithText(second, 1, {{"Heading 1", "Chapter Two"}, {"Sidebar", "Aside"}});
    const std::string one = m_folder.Path() + "/One.vdoc", two = m_folder.Path() + "/Two.vdoc";
    const SysFile oneFile(one), twoFile(two);
    // The book takes its chapters as files, so both documents must be saved before they are
    // prepared. They stay open, and the table is built from them in that state.
    ASSERT_EQ(m_files->SaveAs(m_doc, &oneFile, 0, 0), 0);
    ASSERT_EQ(m_files->SaveAs(second, &twoFile, 0, 0), 0);

    const std::string bookPath = m_folder.Path() + "/Guide.mrbd";
    // Returns the result together with a copy of the item list, because the command is released
    // when the lambda ends.
    auto run = [](ClassID cls, const std::function<void(ICommand*)>& fill) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        fill(cmd.get());
        const int32_t r = Run(cmd);
        return std::make_pair(r, *cmd->GetItemList());
    };
    ASSERT_EQ(run(kBookCreateCmdBoss, [&](ICommand* c) { InterfacePtr<IBookFileCmdData>(c, IBookFileCmdData::kDefaultIID)->SetPath(ZelString(bookPath)); }).first, 0);
    InterfacePtr<IBookShelf> shelf(m_host.HostObject(), IBookShelf::kDefaultIID);
    IBookModel* book = shelf->LookupBook(SysFile(bookPath));
    ASSERT_TRUE(book);
    // Preparing turns the files into items of the book, and the insert step below takes those
    // items' UIDs. The file order given here becomes the chapter order of the table.
    const auto prepared = run(kBookPrepareDocsCmdBoss, [&](ICommand* c) {
        InterfacePtr<IBookDocsCmdData> d(c, IBookDocsCmdData::kDefaultIID);
        d->SetBookPath(book->GetBookFile());
        d->SetFiles({oneFile, twoFile});
    });
    ASSERT_EQ(prepared.first, 0);
    ASSERT_EQ(run(kBookInsertDocsCmdBoss, [&](ICommand* c) {
                  InterfacePtr<IBookDocsCmdData> d(c, IBookDocsCmdData::kDefaultIID);
                  d->SetBookPath(book->GetBookFile());
                  d->SetDocs(prepared.second.UIDs());
                  d->SetPosition(-1);
              }).first,
              0);
    // Runs after both chapters are inserted and before the table is built, so the numbering covers
    // the whole book.
    ASSERT_EQ(run(kBookRepaginateCmdBoss, [&](ICommand* c) {
                  InterfacePtr<IBookPagination> p(c, IBookPagination::kDefaultIID);
                  p->SetPageOrder(1);
                  p->SetBookRef(book->GetBookRef());
                  InterfacePtr<IIntData>(c, IIntData::kDefaultIID)->Set(0);
                  InterfacePtr<IBoolData>(c, IBoolData::kDefaultIID)->Set(kFalse);
              }).first,
              0);

    // Collected before Chapters is called for this document, which would create "Entry 2" there.
    // "Heading 1" is used in both chapters but listed once, and "Sidebar" comes only from the
    // second, so 2 of the 3 names are the document's own.
    InterfacePtr<ICommand> collect(CmdUtils::CreateCommand(kCollectTOCParaStylesCmdBoss));
    InterfacePtr<ITOCBookData>(collect, ITOCBookData::kDefaultIID)->Set(ZelString(bookPath), kTrue);
    collect->SetItemList(UIDList(m_db, std::vector<UID>{Workspace()}));
    ASSERT_EQ(Run(collect), 0);
    InterfacePtr<ITOCParaStyleNames> names(collect, ITOCParaStyleNames::kDefaultIID);
    std::vector<std::string> listed;
    for (const auto& n : names->Get())
        listed.push_back(n.first.GetPlatformString());
    EXPECT_EQ(listed, (std::vector<std::string>{"Heading 1", "Heading 2", "Sidebar"})) << "the book's other styles last";
    EXPECT_EQ(names->GetOwnCount(), 2);

    TOCStyleSettings s = Chapters(m_db);
    s.includeBookDocuments = kTrue;
    const UID table = BuildAndPlace(m_doc, s, kInvalidUID, false, ZelString(bookPath));
    ASSERT_NE(table, kInvalidUID);
    // "Chapter Two" is on the second page of its document and follows a chapter of 2 pages, hence
    // 2 + 2 = 4.
    EXPECT_EQ(StoryText(m_db, table), "Contents\nChapter One\t1\nBeginnings\t1\nMiddles\t2\nChapter Two\t4\n");
    // The book path is still passed, but with this setting off the table covers only the target
    // document. The table built before is still there, and its "Heading 1" lines must not turn up
    // as entries.
    s.includeBookDocuments = kFalse;
    EXPECT_EQ(StoryText(m_db, BuildAndPlace(m_doc, s, kInvalidUID, false, ZelString(bookPath))),
              "Contents\nChapter One\t1\nBeginnings\t1\nMiddles\t2\n");
    m_files->Close(second, 0, kFalse, kFalse);
}

// Loading takes another document's styles (a listed name replaced, its
// references found again by name); a file that is no document fails and
// changes nothing.
TEST_F(TOCBuildTest, LoadsStylesFromAnotherDocument)
{
    UIDRef other;
    ASSERT_EQ(m_files->New(&other), 0);
    IDataBase* odb = other.GetDataBase();
    TOCStyleSettings theirs = Chapters(odb);
    theirs.titleStyle = ParaStyle(odb, "Entry 2");
    // SaveStyle is bound to the fixture's own document, so saving into the other one needs a
    // variant that takes the database.
    auto save = [&](IDataBase* db, const TOCStyleSettings& s) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSaveTOCStyleCmdBoss));
        InterfacePtr<ITOCStyleCmdData>(cmd, ITOCStyleCmdData::kDefaultIID)->SetSettings(s);
        cmd->SetItemList(UIDList(db, std::vector<UID>{WorkspaceOf(db)}));
        EXPECT_EQ(Run(cmd), 0);
    };
    save(odb, theirs);
    TOCStyleSettings figures;
    figures.name = ZelString("Figures");
    save(odb, figures);
    const std::string path = m_folder.Path() + "/Styles.vdoc";
    const SysFile file(path);
    ASSERT_EQ(m_files->SaveAs(other, &file, 0, 0), 0);
    // Closed before loading, so the styles have to come from the saved file.
    ASSERT_EQ(m_files->Close(other, 0, kFalse, kTrue), 0);

    // Same name as one of the other document's styles but with another title and no entries, so a
    // replacement can be told from a style left alone.
    TOCStyleSettings mine;
    mine.name = ZelString("Chapters");
    mine.title = ZelString("Old");
    SaveStyle(mine);
    // Created here so that the loaded references have a style of that name to find. The UIDs
    // stored by the other document belong to its own database and say nothing about this one.
    const UID entry2 = ParaStyle(m_db, "Entry 2");
    auto load = [&](const std::string& p) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kLoadTOCStylesCmdBoss));
        InterfacePtr<ISysFileData>(cmd, ISysFileData::kDefaultIID)->Set(SysFile(p));
        cmd->SetItemList(UIDList(m_db, std::vector<UID>{Workspace()}));
        return Run(cmd);
    };
    // The list is queried anew on each call, so the names reflect the state after the latest
    // command or Undo. "[Default]" is in the list without the test having saved it.
    auto names = [&] {
        std::vector<std::string> out;
        for (int32_t i = 0; i < List()->CountStyles(); ++i)
            out.push_back(List()->GetNthStyleName(i).GetPlatformString());
        return out;
    };
    const std::string broken = m_folder.Path() + "/Broken.vdoc";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the load tries to read it.
    std::ofstream(broken) << "not a document";
    for (const std::string& bad : {broken, m_folder.Path() + "/Missing.vdoc"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(load(bad), 0);
        EXPECT_EQ(names(), (std::vector<std::string>{"[Default]", "Chapters"}));
    }
    ASSERT_EQ(load(path), 0);
    // The replaced style keeps its place in the list, and the new one is added after it.
    EXPECT_EQ(names(), (std::vector<std::string>{"[Default]", "Chapters", "Figures"}));
    InterfacePtr<ITOCStyle> loaded(m_db, List()->FindStyle(ZelString("Chapters")), ITOCStyle::kDefaultIID);
    EXPECT_EQ(loaded->GetSettings().title.GetPlatformString(), "Contents");
    EXPECT_EQ(loaded->GetSettings().titleStyle, entry2) << "found again by name";
    // Uses at() so that a style loaded without its second entry throws, where an index would read
    // past the end.
    EXPECT_EQ(loaded->GetSettings().entries.at(1).entryStyle, entry2);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"[Default]", "Chapters"})) << "one step";
}

} // namespace
