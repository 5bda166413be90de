// The built module in a started host: the import provider found through the
// import service, its tests of files and streams, an import into a new
// story undone in one step, the options dialog cancelled (no story, error
// 2) and confirmed (the options stored on the session workspace).
#include "Plug-ins/Filters/Bracketin/BracketinIDs.h"
#include "Plug-ins/Filters/Bracketin/ITTImportPrefs.h"

#include "Platform/Host/Images/ImageFormatsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IImportProvider.h"
#include "Platform/Public/IPlace.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/StreamUtil.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Runs the import provider inside a started host, with the table, export and import modules loaded
// and a fresh document for each test. SetUp finds the provider through the service registry; the
// Import helper feeds it bytes and hands back the error code it left. Dialogs and the progress bar
// are scripted: a test queues its answers before the import, since the import blocks until its
// dialogs are closed, and reads the transcripts afterwards. Most checks compare the number of
// stories, the story's text and the stored options.
class TTImportProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the host starts, so that the session workspace, and the options saved on it,
        // lie in the test's own folder and one test's options do not reach the next.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        // The modules are loaded before StartUp. The first one brings the tables that the table
        // test looks into.
        for (const char* module : {GRIDMERE_MODULE, BRACKETON_MODULE, BRACKETIN_MODULE})
            ASSERT_EQ(m_host.LoadPlugIn(module).error, "") << module;
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        InterfacePtr<IK2ServiceRegistry> registry(session, IK2ServiceRegistry::kDefaultIID);
        ASSERT_TRUE(registry);
        // Asked for by class ID, since the service is neither a default nor a session provider.
        InterfacePtr<IK2ServiceProvider> service(
            registry->QueryServiceProviderByClassID(kImportService, kTTImportProviderBoss));
        ASSERT_TRUE(service);
        ZelString name;
        service->GetName(&name);
        EXPECT_EQ(name, ZelString("TaggedTextImportService"));
        // The service provider and the import provider are two interfaces of one object.
        m_provider = InterfacePtr<IImportProvider>(service, IImportProvider::kDefaultIID);
        ASSERT_TRUE(m_provider);
    }
    void TearDown() override
    {
        // The fixture's hold on the provider is given up first, while the document is open and the
        // host with the provider's module still runs.
        m_provider = InterfacePtr<IImportProvider>();
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        handler->Close(m_document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // The import of the bytes: the global error code it left and the story.
    int32_t Import(const std::string& bytes, int32_t uiFlags, UIDRef& story)
    {
        // The bytes belong to the caller and outlive the stream, which is used up within this
        // call.
        InterfacePtr<IZelStream> stream(StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size()));
        m_provider->Import(m_db, stream, uiFlags, &story);
        // The code is read and then cleared, so that it neither leaks into the next import nor
        // blocks a later command such as Undo.
        const int32_t code = ErrorUtils::ZelGetGlobalErrorCode();
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return code;
    }
    // Counted in the document's database, so a story that a failed import left behind would show
    // up here.
    int32_t Stories() { return int32_t(m_db->UIDsOfClass(kTextStoryBoss).size()); }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    // Hands out the bare queried pointer; the callers put it into an InterfacePtr.
    ITTImportPrefs* Prefs()
    {
        return static_cast<ITTImportPrefs*>(QueryPreferences(ITTImportPrefs::kDefaultIID, kSessionPreferences, nullptr));
    }

    // Declared before the host, so it is destroyed after it: the folder outlives what the host
    // keeps there.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    InterfacePtr<IImportProvider> m_provider;
};

TEST_F(TTImportProviderTest, FilesAndStreamsAreKnownByTheirHeader)
{
    EXPECT_EQ(m_provider->GetFileType(0), 0x54455854u);
    EXPECT_EQ(m_provider->GetExtension(0, 0), ZelString("TXT"));
    std::vector<ZelString> extensions;
    InterfacePtr<IFileTypeRegistry> types(CreateObjectTyped<IFileTypeRegistry>(kFileTypeRegistryBoss));
    ASSERT_TRUE(types);
    types->GetImportExtensions(extensions);
    // Exactly one entry: the host has collected the extension from the provider, and has not
    // listed it twice.
    EXPECT_EQ(std::count(extensions.begin(), extensions.end(), ZelString("TXT")), 1)
        << "the host's file types hold what its import providers take";
    auto stream = [&](const std::string& bytes) {
        InterfacePtr<IZelStream> s(StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size()));
        const int32_t answer = m_provider->CanImportStream(s);
        // The import reads from the current position, so a test that moved the stream would make
        // the import miss the header.
        EXPECT_EQ(s->Tell(), 0) << "the stream goes back to its start";
        return answer;
    };
    auto file = [&](const std::string& name, const std::string& bytes) {
        const std::string path = m_folder.Path() + "/" + name;
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before CanImportFile opens the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return m_provider->CanImportFile(SysFile(path));
    };
    // The header is accepted without its closing bracket, and the stream is shorter than the
    // provider's read limit.
    EXPECT_EQ(stream("<ASCII-WIN"), IImportProvider::kFullImport) << "ten bytes, no line end";
    EXPECT_EQ(stream("<ANSI-WIN>\r\nx"), IImportProvider::kFullImport);
    EXPECT_EQ(stream("plain text\r\n"), IImportProvider::kCannotImport);
    EXPECT_EQ(file("a.txt", "<ANSI-WIN>\r\nx"), IImportProvider::kFullImport) << "the extension in any case";
    EXPECT_EQ(file("b.TXT", "no header\r\n"), IImportProvider::kCannotImport);
    // The same bytes as a.txt, so the extension alone decides.
    EXPECT_EQ(file("c.doc", "<ANSI-WIN>\r\nx"), IImportProvider::kCannotImport) << "the stream test would pass";
}

TEST_F(TTImportProviderTest, AnImportMakesAStoryThatOneUndoTakesAway)
{
    const int32_t before = Stories();
    UIDRef story;
    ASSERT_EQ(Import("<ASCII-WIN>\r\n<DefineParaStyle:Body=>\r\n<ParaStyle:Body>He<cSize:14>llo<cSize:>\r\n", 0, story), 0);
    ASSERT_NE(story.GetUID(), kInvalidUID);
    InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
    WideString text;
    model->GetText(0, model->TotalLength(), &text);
    // The header and the style definition add no text, and the tags in the third line vanish. The
    // first return ends that line; the second is the one that closes the story.
    EXPECT_EQ(text.Get(), u"Hello\r\r");
    // The attribute read by its handler object.
    InterfacePtr<IAttributeStrand> characters(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    // Position 3 lies inside the sized run: "He" takes 0 and 1, "llo" takes 2 to 4, and the size
    // is set back after that.
    InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
        characters->GetOverrides(3)->QueryByClassID(ClassID(0x1b03), ITextAttrRealNumber::kDefaultIID)));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->Get(), 14);
    // The strand and the model are let go before the undo takes away the story they belong to.
    characters = InterfacePtr<IAttributeStrand>();
    model = InterfacePtr<ITextModel>();
    EXPECT_EQ(Stories(), before + 1);
    // One Undo has to remove the new story together with the text and attributes put into it,
    // which holds only if the whole import is a single step.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Stories(), before);

    // No header: nothing is made.
    EXPECT_EQ(Import("no header\r\n", 0, story), IErrorUtils::kFailure);
    // The variable still held the UID of the first import, so this also proves that the provider
    // resets it.
    EXPECT_EQ(story.GetUID(), kInvalidUID);
    EXPECT_EQ(Stories(), before);
}

// The attribute tags of a table, its rows, columns and cells reach the
// table through the handlers' table attribute objects.
TEST_F(TTImportProviderTest, ATablesAttributeTagsReachTheTable)
{
    UIDRef story;
    // Two rows of two columns. The first cell spans 1 row and 2 columns, so the first row has one
    // cell tag and the second has two. The column, the row and the cell each carry one attribute
    // with a value of its own: 50, 20 and 4.
    ASSERT_EQ(Import("<ASCII-WIN>\r\n<ParaStyle:>x<TableStart:2,2><ColStart:<tColAttrWidth:50>>"
                     "<RowStart:<tRowAttrHeight:20>><CellStart:1,2<tCellAttrLeftInset:4>>ab<RowStart:><CellStart:>c<CellStart:>d"
                     "<TableEnd:>y\r\n",
                     0, story),
              0);
    InterfacePtr<gridmere::ITableTextRanges> tables(story, gridmere::ITableTextRanges::kDefaultIID);
    ASSERT_TRUE(tables);
    ASSERT_EQ(tables->GetTableCount(), 1);
    InterfacePtr<gridmere::ITableCellStore> cells(m_db, tables->GetTableUID(0), gridmere::ITableCellStore::kDefaultIID);
    ASSERT_TRUE(cells);
    // A missing attribute turns into -1, which equals none of the expected values, so the check
    // fails instead of dereferencing null.
    auto real = [](IZelUnknown* object) {
        InterfacePtr<gridmere::ITableAttrReal> value(static_cast<gridmere::ITableAttrReal*>(object));
        return value ? double(value->GetValue()) : -1.0;
    };
    EXPECT_EQ(real(cells->QueryColumnAttribute(0, ClassID(0xb60d), gridmere::ITableAttrReal::kDefaultIID)), 50);
    EXPECT_EQ(real(cells->QueryRowAttribute(0, ClassID(0xb60c), gridmere::ITableAttrReal::kDefaultIID)), 20);
    GridArea uniform;
    EXPECT_EQ(real(cells->QueryCellAttribute({0, 0}, ClassID(0xb62b), gridmere::ITableAttrReal::kDefaultIID, &uniform)),
              4);
    InterfacePtr<gridmere::IGridmere> grid(tables->QueryTable(0));
    // Row 0, column 1 is covered by the merge, so its anchor is looked up first: that is row 0,
    // column 0, whose area covers both columns.
    EXPECT_EQ(grid->GetCellArea(grid->GetAnchor({0, 1})), GridArea(0, 0, 1, 2)) << "the span is one merged cell";
    InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
    WideString text;
    model->GetText(0, model->TotalLength(), &text);
    // The main text comes first: x, the anchor character, one row character for the second row, y,
    // the line's return and the closing return. The cell texts follow as separate threads, "ab",
    // "c" and "d", each with its own return; the merged cell has just one.
    EXPECT_EQ(text.Get(), u"x\u0016\u0017y\r\rab\rc\rd\r");
}

TEST_F(TTImportProviderTest, CancellingTheProgressBarKeepsTheTextReadSoFar)
{
    std::string file = "<ASCII-WIN>\r\n";
    for (int i = 0; i < 100; ++i)
        file += "line " + std::to_string(i) + "\r\n";
    Utils<host::IProgressScript> progress;
    // Scripted before the import, by the title the user sees and a position on the bar.
    progress->Script()->CancelAt("Veltrane Marrowby Tagged Text", 50);
    UIDRef story;
    // A cancel at the bar is no failure: the code is 0 and the story stays.
    ASSERT_EQ(Import(file, 0, story), 0);
    ASSERT_NE(story.GetUID(), kInvalidUID);
    InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
    WideString text;
    model->GetText(0, model->TotalLength(), &text);
    EXPECT_EQ(text.Get().rfind(u"line 0\rline 1\r", 0), 0u);
    EXPECT_EQ(text.Get().find(u"line 99"), std::u16string::npos) << "the rest of the file is skipped";
    EXPECT_NE(text.Get().find(u"line 48\r"), std::u16string::npos);
    const host::ProgressRecord& bar = progress->Script()->Bars().back();
    EXPECT_TRUE(bar.cancelled);
    EXPECT_TRUE(bar.closed);
}

// An escape at the very end of an unclosed tag on the last line stops the
// parse with 10, which is the file's failure, not the user's cancel: the
// import fails, takes its story back and writes its problems to the log.
TEST_F(TTImportProviderTest, AFileThatStopsTheParseFailsAndWritesTheLog)
{
    const char* saved = std::getenv("XDG_STATE_HOME");
    // Copied at once, because the setenv below may invalidate the pointer getenv gave. Afterwards
    // the pointer is used only to tell whether the variable was set.
    const std::string savedValue = saved ? saved : "";
    const std::string state = m_folder.Path() + "/state";
    // Sends the log into the test's folder, so the check reads what this import wrote and the
    // user's own log is left alone.
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    const std::string log = state + "/Veltrane/Logs/TaggedTextImportErr.log";

    const int32_t before = Stories();
    UIDRef story;
    // The C++ escape stands for one backslash, the last byte of the file: the tag has no closing
    // bracket and the line no end.
    EXPECT_EQ(Import("<ASCII-WIN>\r\nkept\r\nlast <cSize:1\\", 0, story), IErrorUtils::kFailure);
    EXPECT_EQ(story.GetUID(), kInvalidUID);
    EXPECT_EQ(Stories(), before);
    std::ifstream in(log, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written.rfind("<Line No>:- 3 <Error>:- Error: The tagged text importer was expecting a matching closing tag", 0),
              0u)
        << written;
    EXPECT_NE(written.find("<Erroneous Text>:-cSize:1\\"), std::string::npos);
    // The problems of a failed import go to the log instead of the dialog.
    EXPECT_EQ(Script().Transcripts().size(), 0u) << "no problem-tags dialog for a failed import";

    if (saved)
        setenv("XDG_STATE_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

TEST_F(TTImportProviderTest, ProblemTagsAreListedAtTheEndUnlessTheOptionsSayNot)
{
    const std::string file = "<ASCII-WIN>\r\nabc<Bogus:1>def\r\n";
    // The text the dialog showed in its list, or a marker that matches no expected message when
    // the list was absent.
    auto shown = [&](const vistrel::DialogTranscript& t) {
        for (const auto& [widget, text] : t.shown)
            if (widget == kTTProblemTagsListWidgetID)
                return text;
        return std::string("(no list)");
    };
    UIDRef story;
    // The options are still untouched here, so showing the problems is what an import does by
    // default.
    Script().Expect(vistrel::DialogAnswer{"Tagged Text Import", {}, kTTContinueButtonWidgetID});
    ASSERT_EQ(Import(file, 0, story), 0);
    ASSERT_EQ(Script().Transcripts().size(), 1u);
    EXPECT_EQ(shown(Script().Transcripts()[0]),
              "<Line No>:- 2 <Error>:- Importing invalid tag \"<Bogus:1>\" as text. <Erroneous Text>:- <Bogus:1>\n")
        << "the message in its English text";

    // Cancel there: the story keeps what was read.
    Script().Expect(vistrel::DialogAnswer{"Tagged Text Import", {}, kTTCancelImportButtonWidgetID});
    // Cancelling in this dialog comes after the text is in, so the import still answers 0.
    ASSERT_EQ(Import(file, 0, story), 0);
    ASSERT_NE(story.GetUID(), kInvalidUID);
    InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
    // The unknown tag is kept as text: 3 + 9 + 3 characters and two returns make 17.
    EXPECT_EQ(model->TotalLength(), int32_t(std::u16string(u"abc<Bogus:1>def\r\r").size()));
    model = InterfacePtr<ITextModel>();

    // The same file still has its problem, but no answer is queued: a dialog would be counted as
    // unexpected and add a third transcript.
    InterfacePtr<ITTImportPrefs>(Prefs())->SetProblemTagsSetting(ITTImportPrefs::kHideProblemTags);
    ASSERT_EQ(Import(file, 0, story), 0);
    EXPECT_EQ(Script().Transcripts().size(), 2u) << "no dialog";
    EXPECT_EQ(Script().Unexpected(), 0);
}

// "Save Log" writes the list where the user chooses, as the error log's
// bytes, and keeps the dialog open; a cancelled choice writes nothing, and a
// file that cannot be written says so.
TEST_F(TTImportProviderTest, SaveLogWritesTheListWhereTheUserChooses)
{
    const std::string path = m_folder.Path() + "/Problems.txt";
    const std::string unwritable = m_folder.Path() + "/no such folder/Problems.txt";
    vistrel::DialogAnswer problems{"Tagged Text Import", {}, kTTContinueButtonWidgetID};
    // Three presses in the one problem dialog, each opening a save dialog. The answers queued
    // below meet them in order: a path that works, a cancel, and a path in a folder that does not
    // exist.
    problems.steps = {{vistrel::DialogStep::kClick, kTTSaveLogButtonWidgetID},
                      {vistrel::DialogStep::kClick, kTTSaveLogButtonWidgetID},
                      {vistrel::DialogStep::kClick, kTTSaveLogButtonWidgetID}};
    Script().Expect(problems);
    Script().Expect(vistrel::DialogAnswer{"Save As", {{WidgetID(0), path}}, kOKButtonWidgetID});
    Script().Expect(vistrel::DialogAnswer{"Save As", {}, kCancelButtonWidgetID});
    Script().Expect(vistrel::DialogAnswer{"Save As", {{WidgetID(0), unwritable}}, kOKButtonWidgetID});
    UIDRef story;
    ASSERT_EQ(Import("<ASCII-WIN>\r\ncaf\xe9<Bogus:\xe9>\r\n", 0, story), 0);
    // No answer left over means that the three save dialogs really opened.
    EXPECT_EQ(Script().Pending(), 0u);
    EXPECT_EQ(Script().Unexpected(), 0);
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    // The byte 0xE9 appears in two forms: the message holds it as UTF-8, while the quoted text
    // spells it as a character code. The entry ends in a carriage return and line feed, where the
    // dialog's text has a line feed alone.
    EXPECT_EQ(written, "<Line No>:- 2 <Error>:- Importing invalid tag \"<Bogus:\xc3\xa9>\" as text. "
                       "<Erroneous Text>:-<Bogus:<0x00E9>>\r\n");
    // One alert for three presses: neither the successful save nor the cancelled one raises any.
    ASSERT_EQ(Script().Alerts().size(), 1u);
    EXPECT_NE(Script().Alerts()[0].find("could not be saved"), std::string::npos);
    // Three save dialogs and the problem dialog. The latter opened first but comes last, because
    // it is recorded when it closes.
    ASSERT_EQ(Script().Transcripts().size(), 4u);
    EXPECT_EQ(Script().Transcripts().back().pressed, kTTContinueButtonWidgetID) << "the dialog stayed open";
}

TEST_F(TTImportProviderTest, TheOptionsDialogCancelledMakesNoStoryAndConfirmedStoresTheOptions)
{
    const int32_t before = Stories();
    UIDRef story;
    // The plain uiFlags value 0 of the other tests skips this dialog; kFullUI brings it up before
    // anything is made.
    Script().Expect(vistrel::DialogAnswer{"Veltrane Marrowby Tags Import Options", {}, kCancelButtonWidgetID});
    EXPECT_EQ(Import("<ASCII-WIN>\r\nx\r\n", IImportProvider::kFullUI, story), IErrorUtils::kCancel);
    EXPECT_EQ(story.GetUID(), kInvalidUID);
    EXPECT_EQ(Stories(), before);

    InterfacePtr<ITTImportPrefs> prefs(Prefs());
    ASSERT_TRUE(prefs);
    // Read after the cancelled dialog: both options still have their starting value 0.
    EXPECT_EQ(prefs->GetConflictPolicy(), 0);
    EXPECT_EQ(prefs->GetProblemTagsSetting(), 0);
    // Picks the file's definition and clears the check box, so both options have to change from
    // what was just checked.
    Script().Expect(vistrel::DialogAnswer{"Veltrane Marrowby Tags Import Options",
                                          {},
                                          kOKButtonWidgetID,
                                          {{kTTConflictClusterWidgetID, kTTTaggedFileDefinitionWidgetID}},
                                          {{kTTShowProblemTagsWidgetID, 0}}});
    // The text holds no unknown tag, so the options dialog is the only one to expect.
    EXPECT_EQ(Import("<ASCII-WIN>\r\nx\r\n", IImportProvider::kFullUI, story), 0);
    EXPECT_NE(story.GetUID(), kInvalidUID);
    // Read through the pointer queried before the import: the dialog has changed the session's own
    // options, not a copy of them.
    EXPECT_EQ(prefs->GetConflictPolicy(), ITTImportPrefs::kFileDefinitionWins);
    EXPECT_EQ(prefs->GetProblemTagsSetting(), ITTImportPrefs::kHideProblemTags);
    EXPECT_EQ(Script().Unexpected(), 0);
}

} // namespace
