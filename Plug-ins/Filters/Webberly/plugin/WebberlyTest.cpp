// The HTML export options in a host with the built module: defaults and
// setters, page records and their names, the Set HTML Export Options
// command's step, the stored forms (saved with a document, read back,
// damaged, and of the earlier format), and the options as script properties.
#include "Plug-ins/Filters/Webberly/HTMLExportSettings.h"
#include "Plug-ins/Filters/Webberly/HTMLPalettes.h"
#include "Plug-ins/Filters/Webberly/IHTMLRasterBuffer.h"
#include "Plug-ins/Filters/Webberly/IHTMLExportOptions.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Scripting/ScriptingPart.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/StreamUtil.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/testing/PeerCommand.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace webberly {
namespace {

// Exercises the HTML export options inside a started host that has loaded the built module, with a
// new document opened for each test. Tests reach the options in two ways: directly through the
// document's or session's preferences, or through the Set HTML Export Options command, whose data
// SetOptions fills and processes. The tests of stored forms work on HTMLExportSettings instead,
// writing to a StoredBytes memory stream and reading the bytes back through a Reader. A derived
// fixture drives the same options as script properties. The fixture's host and document are shared
// state, so SetUp must finish before any helper is called.
class Webberly : public ::testing::Test {
protected:
    // The order is fixed by what each step needs: host parts before the plug-in, the plug-in
    // before StartUp, and a running host before the file handler can be created and asked for a
    // document. A failed ASSERT here skips the test body, but TearDown still runs and has to cope
    // with a half-built fixture.
    void SetUp() override
    {
        // Set before the host is registered and started, and placed in the fixture's own temporary
        // folder so that runs share no workspace file. The last argument makes it replace a value
        // already in the environment.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult loaded = m_host.LoadPlugIn(WEBBERLY_MODULE);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        ASSERT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_TRUE(m_files);
        ASSERT_EQ(m_files->New(&m_doc), 0);
    }
    // Takes things down in the reverse order of SetUp: the document while the file handler is
    // still held, then the handler, then the host. No interface pointer of the fixture may outlive
    // ShutDown.
    void TearDown() override
    {
        // The document has no database when SetUp stopped before New, or when a test cleared m_doc
        // after closing it. In the first case m_files may be null as well, so the check also
        // guards the call through it.
        if (m_doc.GetDataBase())
            m_files->Close(m_doc, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        m_files = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // Starts from m_doc at each call. A pointer obtained earlier belongs to the document that was
    // open then, so a test that closes and reopens its document must ask again.
    InterfacePtr<IHTMLExportOptions> DocumentOptions() const
    {
        InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
        return InterfacePtr<IHTMLExportOptions>(static_cast<IHTMLExportOptions*>(
            QueryPreferences(IHTMLExportOptions::kDefaultIID, kDocumentPreferences, document.get())));
    }
    // Session preferences need no document, hence the null last argument. These are separate
    // values from the document's: changing one set leaves the other as it was.
    static InterfacePtr<IHTMLExportOptions> ApplicationOptions()
    {
        return InterfacePtr<IHTMLExportOptions>(static_cast<IHTMLExportOptions*>(
            QueryPreferences(IHTMLExportOptions::kDefaultIID, kSessionPreferences, nullptr)));
    }
    // The target the command's data takes to change the document's options. A default UIDRef in
    // its place selects the application's options.
    UIDRef DocumentWorkspace() const
    {
        InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
        return UIDRef(m_doc.GetDataBase(), document->GetDocWorkSpace());
    }
    std::string Path(const std::string& name) const { return m_folder.Path() + "/" + name; }

    // Runs the command with the data filled by fill; answers its result.
    template <typename Fill>
    int32_t SetOptions(const UIDRef& target, Fill fill)
    {
        Utils<ICmdUtils> cmdUtils;
        InterfacePtr<ICommand> cmd(cmdUtils->CreateCommand(kSetHTMLExportOptionsCmdBoss));
        InterfacePtr<IHTMLExportOptionsData> data(cmd, IHTMLExportOptionsData::kDefaultIID);
        // -1 differs from the 0 that callers assert, so a missing command or data interface fails
        // the test at the call rather than by a null dereference in fill.
        if (!cmd || !data)
            return -1;
        // Set before fill runs, so fill has only the option values to supply. Whatever fill leaves
        // alone stays unset in the data, and the command then keeps the present value of that
        // option.
        data->SetTargetWorkspace(target);
        fill(*data);
        return cmdUtils->ProcessCommand(cmd.get());
    }

    // Members are destroyed in reverse order, so the folder declared first goes last, after the
    // host and the interface pointers that may still use files in it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    UIDRef m_doc;
};

TEST_F(Webberly, OptionsStartWithTheirDefaultsOnBothWorkspaces)
{
    // Both sets of options have to start alike, so the same expectations run over the document's
    // and the application's. SCOPED_TRACE names the set in a failure message.
    for (const bool document : {false, true}) {
        SCOPED_TRACE(document ? "document" : "application");
        InterfacePtr<IHTMLExportOptions> o = document ? DocumentOptions() : ApplicationOptions();
        ASSERT_TRUE(o);
        EXPECT_EQ(o->GetExportMode(), kHTMLSingleDocument);
        EXPECT_EQ(o->GetPageCount(), 1);
        EXPECT_EQ(o->GetPageExport(0), kHTMLExportPage);
        EXPECT_EQ(o->GetPositioningMode(), kHTMLCSSPositioning);
        EXPECT_EQ(o->GetMaintainMargins(), kHTMLMaintainMargins);
        EXPECT_EQ(o->GetReservedChoice(), 33);
        EXPECT_EQ(o->GetImageFormat(), kHTMLImagesAutomatic);
        EXPECT_EQ(o->GetUseImagesSubFolder(), kHTMLUseImagesSubFolder);
        EXPECT_EQ(o->GetNavigationBar(), kHTMLNavigationTop);
        EXPECT_EQ(o->GetGIFPalette(), kHTMLPaletteAdaptive);
        EXPECT_EQ(o->GetColorDepth(), 128);
        EXPECT_EQ(o->GetJPEGQuality(), kHTMLJPEGMedium);
        EXPECT_EQ(o->GetGIFInterlace(), kHTMLGIFInterlaced);
        EXPECT_EQ(o->GetJPEGFormatMethod(), kHTMLJPEGBaseline);
        EXPECT_EQ(o->GetViewInBrowser(), kHTMLDontViewInBrowser);
        EXPECT_EQ(o->GetNonStandardText(), kHTMLMaintainAppearance);
        EXPECT_EQ(o->GetEncoding(), kHTMLEncodingUTF8);
        // Paths that were never set are null pointers, not empty paths, so callers have to test
        // before they dereference.
        EXPECT_EQ(o->GetOutputFile(), nullptr);
        EXPECT_EQ(o->GetBrowser(), nullptr);
        // ApplyOptions copies the entries 0 to 2, so index 3 is the first one past them. It reads
        // as null instead of failing.
        EXPECT_EQ(o->GetBrowserListEntry(3), nullptr);
        // Outside the records: the defaults.
        EXPECT_EQ(o->GetPageExport(7), kHTMLExportPage);
        EXPECT_EQ(o->GetBackgroundKind(7), kHTMLBackgroundNone);
        // A negative index is treated like one past the end: with a single record, -1 and 7 both
        // answer the default.
        EXPECT_EQ(o->GetTextColorKind(-1), kHTMLTextColorDefault);
        EXPECT_EQ(o->GetPageFile(7), nullptr);
    }
}

// Invalid values change nothing, equal values mark nothing changed.
TEST_F(Webberly, SettersDropInvalidAndEqualValues)
{
    // The cases run in order on one document, so after is a running value and not an independent
    // result. 1 and 257 leave the default 128, then 2 and 256 are accepted as the two ends of the
    // range, and 0 leaves the 256 of the case before. Reordering the rows changes the expected
    // numbers.
    static const struct {
        int32_t value;
        int32_t after;
    } kDepths[] = {{1, 128}, {257, 128}, {2, 2}, {256, 256}, {0, 256}};
    for (const auto& c : kDepths) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(SetOptions(DocumentWorkspace(), [&](IHTMLExportOptionsData& d) { d.SetColorDepth(c.value); }), 0);
        EXPECT_EQ(DocumentOptions()->GetColorDepth(), c.after);
    }
    // Lambdas without captures convert to plain function pointers, which lets one table hold a
    // setter and its getter. The expected numbers are the defaults of a fresh document (mode 1,
    // encoding 42, palette 21, page export 3), so an invalid value that got through would show as
    // a different number. For the output file 0 stands for a null pointer.
    static const struct {
        void (*set)(IHTMLExportOptions&);
        int32_t (*get)(IHTMLExportOptions&);
        int32_t expected;
    } kInvalid[] = {
        {[](IHTMLExportOptions& o) { o.SetExportMode(3); }, [](IHTMLExportOptions& o) { return o.GetExportMode(); }, 1},
        {[](IHTMLExportOptions& o) { o.SetEncoding(47); }, [](IHTMLExportOptions& o) { return o.GetEncoding(); }, 42},
        {[](IHTMLExportOptions& o) { o.SetGIFPalette(20); }, [](IHTMLExportOptions& o) { return o.GetGIFPalette(); }, 21},
        {[](IHTMLExportOptions& o) { o.SetPageExport(0, 5); }, [](IHTMLExportOptions& o) { return o.GetPageExport(0); }, 3},
        {[](IHTMLExportOptions& o) { o.SetOutputFile(nullptr); }, [](IHTMLExportOptions& o) { return int32_t(o.GetOutputFile() != nullptr); }, 0},
    };
    InterfacePtr<IHTMLExportOptions> o = DocumentOptions();
    for (size_t i = 0; i < std::size(kInvalid); ++i) {
        SCOPED_TRACE(i);
        kInvalid[i].set(*o);
        EXPECT_EQ(kInvalid[i].get(*o), kInvalid[i].expected);
    }

    // The flag is cleared first because the database may already count as modified. Without this
    // the EXPECT_FALSE below would say nothing about the two setters.
    m_doc.GetDataBase()->SetModified(kFalse);
    o->SetEncoding(kHTMLEncodingUTF8); // the present value
    o->SetPageExport(0, kHTMLExportPage);
    EXPECT_FALSE(m_doc.GetDataBase()->IsModified());
    // The counterpart to the equal values: a real change must set the flag, which shows that the
    // flag does react to these setters.
    o->SetEncoding(kHTMLEncodingEUCJP);
    EXPECT_TRUE(m_doc.GetDataBase()->IsModified());
}

TEST_F(Webberly, PageRecordsGrowAndTakeNamesFromTheOutputFile)
{
    InterfacePtr<IHTMLExportOptions> o = DocumentOptions();
    const SysFile skipped(Path("skipped.png"));
    // Setting record 5 of a document with one record grows the count to 6. The records in between,
    // such as 3, come into being with the default export choice.
    o->SetPageFile(5, &skipped); // no output file: new records unnamed
    EXPECT_EQ(o->GetPageCount(), 6);
    EXPECT_EQ(o->GetPageFile(3), nullptr);
    EXPECT_EQ(o->GetPageExport(3), kHTMLExportPage);

    const SysFile output(Path("site/index.html"));
    const ZelString title("Book");
    // Title and output file have to be in place before the count grows, because a new record takes
    // its name and title from them at the moment it is made.
    o->SetTitle(&title);
    o->SetOutputFile(&output);
    ASSERT_NE(o->GetImagesFolder(), nullptr);
    EXPECT_EQ(o->GetImagesFolder()->GetPath(), Path("site/images"));
    // Grows the records from 6 to 12, so 6 to 11 are new and named after site/index.html with
    // their index in two digits: 6 gives index06.html and 11 gives index11.html. The title gets
    // the number too, Book11.
    o->SetPageCount(12);
    ASSERT_NE(o->GetPageFile(6), nullptr);
    EXPECT_EQ(o->GetPageFile(6)->GetPath(), Path("site/index06.html"));
    EXPECT_EQ(o->GetPageFile(11)->GetPath(), Path("site/index11.html"));
    EXPECT_EQ(*o->GetPageTitle(11), ZelString("Book11"));
    EXPECT_EQ(o->GetPageFile(5)->GetPath(), Path("skipped.png")) << "existing records keep their files";

    // The sub-folder choice alone leaves the folder until the output file is set again.
    o->SetUseImagesSubFolder(kHTMLNoImagesSubFolder);
    EXPECT_EQ(o->GetImagesFolder()->GetPath(), Path("site/images"));
    // Setting the same path again still recomputes the images folder. This is why ApplyOptions
    // sets the sub-folder choice before the output file.
    o->SetOutputFile(&output);
    EXPECT_EQ(o->GetImagesFolder()->GetPath(), Path("site"));

    // A kind without its value reads as none.
    o->SetBackgroundKind(2, kHTMLBackgroundColor);
    EXPECT_EQ(o->GetBackgroundKind(2), kHTMLBackgroundNone);
    const IHTMLExportOptions::RGB grey{0x8000, 0x8000, 0x8000};
    o->SetBackgroundColor(2, &grey);
    // The kind is not set a second time: once the colour is there, the kind asked for earlier
    // reads as itself.
    EXPECT_EQ(o->GetBackgroundKind(2), kHTMLBackgroundColor);
    o->SetTextColorKind(2, kHTMLTextColorOverride);
    EXPECT_EQ(o->GetTextColorKind(2), kHTMLTextColorDefault);

    // Shrinking drops the records from 2 on, together with their files. Page 5 had skipped.png and
    // now answers null like any index outside the records.
    o->SetPageCount(2);
    EXPECT_EQ(o->GetPageCount(), 2);
    EXPECT_EQ(o->GetPageFile(5), nullptr);
}

TEST_F(Webberly, DeleteOutputFilesLeavesSkippedPagesFiles)
{
    InterfacePtr<IHTMLExportOptions> o = DocumentOptions();
    const SysFile output(Path("doc.html"));
    o->SetOutputFile(&output);
    // The record a document starts with was made before there was an output file, and existing
    // records keep what they have. Dropping to 0 and growing again makes all three anew, so each
    // gets a file name.
    o->SetPageCount(0);
    o->SetPageCount(3); // all three named now
    for (int32_t i = 0; i < 3; ++i)
        std::ofstream(o->GetPageFile(i)->GetPath()) << "old";
    std::ofstream(output.GetPath()) << "old";
    o->SetPageExport(1, kHTMLSkipPage);
    // With multiple documents the pages' files are deleted and the output file itself stays; page
    // 1 is skipped, so its file stays too. In single document mode below it is the output file
    // that goes.
    o->SetExportMode(kHTMLMultipleDocuments);
    o->DeleteOutputFiles();
    EXPECT_FALSE(std::filesystem::exists(o->GetPageFile(0)->GetPath()));
    EXPECT_TRUE(std::filesystem::exists(o->GetPageFile(1)->GetPath()));
    EXPECT_FALSE(std::filesystem::exists(o->GetPageFile(2)->GetPath()));
    EXPECT_TRUE(std::filesystem::exists(output.GetPath()));
    o->SetExportMode(kHTMLSingleDocument);
    o->DeleteOutputFiles();
    EXPECT_FALSE(std::filesystem::exists(output.GetPath()));
    o->DeleteOutputFiles(); // gone already: nothing to report
}

// One step: undo puts back what the command changed, stored or not, and the
// images folder that went with the old output file; redo applies it again.
TEST_F(Webberly, TheCommandIsOneStepThatUndoesAndRedoes)
{
    InterfacePtr<IHTMLExportOptions> o = DocumentOptions();
    // Set directly and not through the command, so this is the starting state that the single undo
    // further down has to restore, not a step of its own.
    const SysFile first(Path("a/first.html"));
    o->SetOutputFile(&first);
    o->SetPageCount(3);
    const SysFile second(Path("b/second.html"));
    // One command changes the folder choice, the output file, plain options and the page records
    // together. The choice has to be applied before the file for the images folder to come out as
    // b and not b/images.
    ASSERT_EQ(SetOptions(DocumentWorkspace(),
                         [&](IHTMLExportOptionsData& d) {
                             d.SetUseImagesSubFolder(kHTMLNoImagesSubFolder);
                             d.SetOutputFile(&second);
                             d.SetGIFPalette(kHTMLPaletteWeb);
                             d.SetEncoding(kHTMLEncodingISO2022JP);
                             d.SetPageCount(2);
                             d.SetPageExport(1, kHTMLSkipPage);
                         }),
              0);
    EXPECT_EQ(o->GetOutputFile()->GetPath(), second.GetPath());
    EXPECT_EQ(o->GetImagesFolder()->GetPath(), Path("b"));
    EXPECT_EQ(o->GetGIFPalette(), kHTMLPaletteWeb);
    EXPECT_EQ(o->GetEncoding(), kHTMLEncodingISO2022JP);
    EXPECT_EQ(o->GetPageCount(), 2);
    EXPECT_EQ(o->GetPageExport(1), kHTMLSkipPage);

    Utils<ICmdUtils> cmdUtils;
    ZelString name;
    cmdUtils->GetUndoName(&name);
    EXPECT_EQ(name, ZelString("Set HTML Export Options"));
    ASSERT_EQ(cmdUtils->Undo(), 0);
    EXPECT_EQ(o->GetOutputFile()->GetPath(), first.GetPath());
    // The folder has to return as it was before the command, a/images, in agreement with the
    // restored sub-folder choice and output file.
    EXPECT_EQ(o->GetImagesFolder()->GetPath(), Path("a/images"));
    EXPECT_EQ(o->GetUseImagesSubFolder(), kHTMLUseImagesSubFolder);
    EXPECT_EQ(o->GetGIFPalette(), kHTMLPaletteAdaptive);
    EXPECT_EQ(o->GetEncoding(), kHTMLEncodingUTF8);
    // The command had cut the records to two, so undo has to bring back the third as well as the
    // export choice of page 1.
    EXPECT_EQ(o->GetPageCount(), 3);
    EXPECT_EQ(o->GetPageExport(1), kHTMLExportPage);
    ASSERT_EQ(cmdUtils->Redo(), 0);
    EXPECT_EQ(o->GetOutputFile()->GetPath(), second.GetPath());
    EXPECT_EQ(o->GetGIFPalette(), kHTMLPaletteWeb);
    EXPECT_EQ(o->GetPageExport(1), kHTMLSkipPage);

    // Without pages in the data the records stay; no target: the application's options.
    ASSERT_EQ(SetOptions(DocumentWorkspace(), [](IHTMLExportOptionsData& d) { d.SetJPEGQuality(kHTMLJPEGHigh); }), 0);
    // The data's page count was 0, which means that it carries no pages. The two records are kept
    // rather than cut to none.
    EXPECT_EQ(o->GetPageCount(), 2);
    ASSERT_EQ(SetOptions(UIDRef(), [](IHTMLExportOptionsData& d) { d.SetJPEGQuality(kHTMLJPEGLow); }), 0);
    EXPECT_EQ(ApplicationOptions()->GetJPEGQuality(), kHTMLJPEGLow);
    EXPECT_EQ(o->GetJPEGQuality(), kHTMLJPEGHigh);
}

TEST_F(Webberly, AChangeOfUnstoredValuesAloneIsAStepOfItsOwn)
{
    InterfacePtr<IHTMLExportOptions> o = DocumentOptions();
    // Neither the title nor the output file is stored with the document.
    auto name = [&](const ZelString& title, const SysFile& file) {
        // Title and file go into one command, so a single undo takes both back.
        return SetOptions(DocumentWorkspace(), [&](IHTMLExportOptionsData& d) {
            d.SetTitle(&title);
            d.SetOutputFile(&file);
        });
    };
    const SysFile first(Path("a/first.html"));
    const SysFile second(Path("b/second.html"));
    ASSERT_EQ(name(ZelString("Draft"), first), 0);
    // A stored change between the two unstored ones. If the last command made no step of its own,
    // the undo below would take this one back, and the navigation bar would no longer read as
    // both.
    ASSERT_EQ(SetOptions(DocumentWorkspace(), [](IHTMLExportOptionsData& d) { d.SetNavigationBar(kHTMLNavigationBoth); }), 0);
    ASSERT_EQ(name(ZelString("Field Guide"), second), 0);
    Utils<ICmdUtils> cmdUtils;
    ASSERT_EQ(cmdUtils->Undo(), 0);
    EXPECT_EQ(o->GetTitle()->GetPlatformString(), "Draft");
    EXPECT_EQ(o->GetOutputFile()->GetPath(), first.GetPath());
    EXPECT_EQ(o->GetNavigationBar(), kHTMLNavigationBoth) << "the step before stays";
    ASSERT_EQ(cmdUtils->Redo(), 0);
    EXPECT_EQ(o->GetTitle()->GetPlatformString(), "Field Guide");
    EXPECT_EQ(o->GetOutputFile()->GetPath(), second.GetPath());
}

// Each undo takes back its own step only: the options marking themselves
// changed while a step is undone must not make a new step of that.
TEST_F(Webberly, StepsUndoneOneAfterTheOtherEachPutBackTheirOwn)
{
    InterfacePtr<IHTMLExportOptions> o = DocumentOptions();
    // The bar goes from top to bottom to both, three different values, so the value after each
    // undo or redo tells exactly which steps are applied.
    ASSERT_EQ(o->GetNavigationBar(), kHTMLNavigationTop);
    ASSERT_EQ(SetOptions(DocumentWorkspace(), [](IHTMLExportOptionsData& d) { d.SetNavigationBar(kHTMLNavigationBottom); }), 0);
    ASSERT_EQ(SetOptions(DocumentWorkspace(), [](IHTMLExportOptionsData& d) {
                  d.SetNavigationBar(kHTMLNavigationBoth);
                  d.SetGIFPalette(kHTMLPaletteWeb);
              }),
              0);
    Utils<ICmdUtils> cmdUtils;
    ASSERT_EQ(cmdUtils->Undo(), 0);
    // The first undo must stop at the value of the first step. Reading top here would mean that
    // one undo had taken back two steps.
    EXPECT_EQ(o->GetNavigationBar(), kHTMLNavigationBottom);
    EXPECT_EQ(o->GetGIFPalette(), kHTMLPaletteAdaptive);
    ASSERT_EQ(cmdUtils->Undo(), 0);
    EXPECT_EQ(o->GetNavigationBar(), kHTMLNavigationTop);
    ASSERT_EQ(cmdUtils->Redo(), 0);
    EXPECT_EQ(o->GetNavigationBar(), kHTMLNavigationBottom);
    ASSERT_EQ(cmdUtils->Redo(), 0);
    EXPECT_EQ(o->GetNavigationBar(), kHTMLNavigationBoth);
    EXPECT_EQ(o->GetGIFPalette(), kHTMLPaletteWeb);
    // Two undos straight after two redos show that going back and forth left the history intact:
    // no extra step got in between.
    ASSERT_EQ(cmdUtils->Undo(), 0);
    ASSERT_EQ(cmdUtils->Undo(), 0);
    EXPECT_EQ(o->GetNavigationBar(), kHTMLNavigationTop);
}

TEST_F(Webberly, DataCopiesEverythingAndKeepsRawValues)
{
    Utils<ICmdUtils> cmdUtils;
    // Both commands are created only for their data interfaces and are never processed, so nothing
    // in the document changes here.
    InterfacePtr<ICommand> a(cmdUtils->CreateCommand(kSetHTMLExportOptionsCmdBoss));
    InterfacePtr<ICommand> b(cmdUtils->CreateCommand(kSetHTMLExportOptionsCmdBoss));
    InterfacePtr<IHTMLExportOptionsData> from(a, IHTMLExportOptionsData::kDefaultIID);
    InterfacePtr<IHTMLExportOptionsData> to(b, IHTMLExportOptionsData::kDefaultIID);
    EXPECT_EQ(from->GetExportMode(), 0) << "a copy starts at 0, unset";
    EXPECT_EQ(from->GetPageCount(), 0);
    from->SetPageCount(2);
    // A record in the data starts at 0, unset, whereas a record of the options starts at
    // kHTMLExportPage. The data has to tell a choice that was not made from one that equals the
    // default.
    EXPECT_EQ(from->GetPageExport(1), 0);
    EXPECT_EQ(from->GetPageFile(1), nullptr);
    from->SetBackgroundKind(1, kHTMLBackgroundColor); // kept as stored, no colour needed
    const ZelString browser("/usr/bin/browser");
    from->SetBrowserListEntry(2, &browser);
    from->SetTargetWorkspace(DocumentWorkspace());
    to->CopyFrom(from.get());
    EXPECT_EQ(to->GetBackgroundKind(1), kHTMLBackgroundColor);
    EXPECT_EQ(*to->GetBrowserListEntry(2), browser);
    EXPECT_EQ(to->GetTargetWorkspace(), DocumentWorkspace());
    // Outside the records the data answers the raw 0, where the options would answer their
    // default.
    EXPECT_EQ(to->GetPageExport(5), 0);
}

// The document's options go with the document file and come back when it
// opens; paths, titles and browser settings are not part of them, and a
// background image whose file is gone comes back as none.
TEST_F(Webberly, DocumentOptionsAreSavedAndReadBack)
{
    // Both images exist while the document is saved. One is removed before the document is opened
    // again, so the difference in the result comes from reading back and not from saving.
    const std::string kept = Path("kept.gif");
    const std::string gone = Path("gone.gif");
    std::ofstream(kept) << "GIF89a";
    std::ofstream(gone) << "GIF89a";
    const SysFile keptFile(kept), goneFile(gone), output(Path("out.html"));
    // Components have 16 bits. With 0xFFFF in one colour and 255 in the other, a stored form that
    // cut or scaled them to 8 bits would not give both back.
    const IHTMLExportOptions::RGB red{0xFFFF, 0, 0}, blue{0, 0, 255};
    ASSERT_EQ(SetOptions(DocumentWorkspace(),
                         [&](IHTMLExportOptionsData& d) {
                             d.SetExportMode(kHTMLMultipleDocuments);
                             d.SetOutputFile(&output);
                             d.SetNavigationBar(kHTMLNavigationBoth);
                             d.SetColorDepth(64);
                             d.SetEncoding(kHTMLEncodingEUCJP);
                             d.SetNonStandardText(kHTMLMaintainEditability);
                             // The pages are set without a page count first: setting pages 0, 1
                             // and 2 grows the data's records, and the reopened document has
                             // three.
                             d.SetPage(0, kHTMLExportPage, nullptr, nullptr, kHTMLBackgroundColor, &red, nullptr,
                                       kHTMLTextColorOverride, &blue);
                             d.SetPage(1, kHTMLSkipPage, nullptr, nullptr, kHTMLBackgroundImage, nullptr, &keptFile,
                                       kHTMLTextColorDefault, nullptr);
                             d.SetPage(2, kHTMLExportPage, nullptr, nullptr, kHTMLBackgroundImage, nullptr, &goneFile,
                                       kHTMLTextColorDefault, nullptr);
                         }),
              0);
    const SysFile file(Path("Doc.vdoc"));
    ASSERT_EQ(m_files->SaveAs(m_doc, &file, IDocFileHandler::kSuppressUI, 0), 0);
    ASSERT_EQ(m_files->Close(m_doc, IDocFileHandler::kSuppressUI, kFalse, kTrue), 0);
    // Cleared between Close and Open so that TearDown does not close the old document a second
    // time should Open fail.
    m_doc = UIDRef();
    std::filesystem::remove(gone);
    ASSERT_EQ(m_files->Open(file, &m_doc), 0);

    InterfacePtr<IHTMLExportOptions> o = DocumentOptions();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->GetExportMode(), kHTMLMultipleDocuments);
    EXPECT_EQ(o->GetNavigationBar(), kHTMLNavigationBoth);
    EXPECT_EQ(o->GetColorDepth(), 64);
    EXPECT_EQ(o->GetEncoding(), kHTMLEncodingEUCJP);
    EXPECT_EQ(o->GetNonStandardText(), kHTMLMaintainEditability);
    EXPECT_EQ(o->GetOutputFile(), nullptr) << "paths stay with the session";
    ASSERT_EQ(o->GetPageCount(), 3);
    EXPECT_EQ(o->GetBackgroundKind(0), kHTMLBackgroundColor);
    EXPECT_EQ(*o->GetBackgroundColor(0), red);
    EXPECT_EQ(o->GetTextColorKind(0), kHTMLTextColorOverride);
    EXPECT_EQ(*o->GetTextColor(0), blue);
    EXPECT_EQ(o->GetPageExport(1), kHTMLSkipPage);
    ASSERT_NE(o->GetBackgroundImage(1), nullptr);
    EXPECT_EQ(o->GetBackgroundImage(1)->GetPath(), kept);
    EXPECT_EQ(o->GetBackgroundImage(2), nullptr);
    EXPECT_EQ(o->GetBackgroundKind(2), kHTMLBackgroundNone);
}

// Stored bytes written and read through the host's streams.
class StoredBytes {
public:
    // open_memstream keeps the addresses of m_buffer and m_size and updates both as the file is
    // written. The stream takes over m_file, so the file is never closed directly in this class.
    StoredBytes() : m_file(open_memstream(&m_buffer, &m_size)), m_stream(StreamUtil::CreateFileStreamWrite(m_file)) {}
    // The stream goes first, since releasing it closes the file that still refers to the buffer.
    // The buffer was allocated by open_memstream and is the caller's to free, after the close.
    ~StoredBytes()
    {
        if (m_stream)
            m_stream->Release();
        std::free(m_buffer);
    }
    IZelStream* Writer() { return m_stream; }
    std::string Bytes()
    {
        // m_buffer and m_size are dependable only once the memory file is flushed or closed, so
        // the stream is released before they are read. Setting it to null keeps the destructor
        // from releasing it again and lets Bytes be called twice; after the first call Writer
        // answers null.
        if (m_stream) {
            m_stream->Release(); // closes the memory file
            m_stream = nullptr;
        }
        // Built with an explicit length because the stored integers contain zero bytes, at which a
        // plain C string would end.
        return std::string(m_buffer, m_size);
    }

private:
    // These two must stay declared before m_file. Members are initialised in declaration order, so
    // further down their null and 0 would overwrite what open_memstream had already stored in
    // them.
    char* m_buffer = nullptr;
    size_t m_size = 0;
    std::FILE* m_file;
    IZelStream* m_stream;
};

// A reading stream over its own copy of the bytes (the stream borrows them).
struct Reader {
    explicit Reader(std::string bytes)
        : copy(std::move(bytes)), stream(StreamUtil::CreatePointerStreamRead(copy.data(), copy.size()))
    {
    }
    ~Reader() { stream->Release(); }
    // Declared before stream because the constructor takes its data pointer for the stream. The
    // destructor body releases the stream before this member is destroyed, so the borrowed bytes
    // outlast their reader.
    std::string copy;
    IZelStream* stream;
};

TEST_F(Webberly, StoredRecordsCountsAreCheckedAndKeptRecordsStay)
{
    HTMLExportSettings two(true);
    two.SetPageCount(2);
    two.SetInt(HTMLOption::kGIFPalette, kHTMLPaletteExact);
    StoredBytes stored;
    // The same call writes or reads according to the stream it is given, so both directions follow
    // one layout.
    two.ReadWriteDocument(stored.Writer());
    const std::string bytes = stored.Bytes();

    HTMLExportSettings five(true);
    five.SetPageCount(5);
    {
        Reader reader(bytes);
        five.ReadWriteDocument(reader.stream);
        EXPECT_NE(reader.stream->GetStreamState(), kStreamStateFailed);
    }
    // The stream holds two records but the five present ones are not cut down to them. The palette
    // below shows that the rest of the data was still taken over.
    EXPECT_EQ(five.PageCount(), 5);
    EXPECT_EQ(five.GetInt(HTMLOption::kGIFPalette), kHTMLPaletteExact);

    // Page count damaged: 40 bytes of ten options, then the count.
    static const int32_t kCounts[] = {-1, kHTMLMaxStoredPages + 1, 0x7fffffff};
    // A negative count, the first one above the limit, and the largest 32-bit value, which would
    // overflow or exhaust memory if it were used as a size.
    for (const int32_t count : kCounts) {
        SCOPED_TRACE(count);
        std::string damaged = bytes;
        // Shifting the unsigned form is well defined for -1 too, which becomes four bytes of ff.
        const auto u = static_cast<uint32_t>(count);
        const char be[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
        const char le[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
        // The stream's byte order is the host's; find which by the stored 2.
        const bool bigEndian = damaged[40] == 0 && damaged[43] == 2;
        // The count sits at bytes 40 to 43, after ten options of 4 bytes. The undamaged 2 reads 00
        // 00 00 02 in big-endian order and 02 00 00 00 in little-endian, so the order has to be
        // found before these bytes are overwritten.
        damaged.replace(40, 4, bigEndian ? be : le, 4);
        HTMLExportSettings read(true);
        Reader reader(damaged);
        read.ReadWriteDocument(reader.stream);
        EXPECT_EQ(reader.stream->GetStreamState(), kStreamStateFailed);
        // A refused count leaves the single record that new settings start with. The encoding is
        // stored last, behind the pages, so it also keeps its default.
        EXPECT_EQ(read.PageCount(), 1);
        EXPECT_EQ(read.GetInt(HTMLOption::kEncoding), kHTMLEncodingUTF8);
    }
}

// The earlier format has no encoding: the converted data gains the default.
TEST_F(Webberly, EarlierStoredOptionsGainTheEncoding)
{
    HTMLExportSettings values(true);
    values.SetPageCount(2);
    const RGBColor16 green{0, 200, 0};
    values.SetBackgroundColor(1, &green);
    // Deliberately not the default, so that the check after the conversion can tell a default
    // filled in from an old value that survived.
    values.SetInt(HTMLOption::kEncoding, kHTMLEncodingShiftJIS);
    values.SetInt(HTMLOption::kNavigationBar, kHTMLNavigationBottom);
    StoredBytes present;
    values.ReadWriteDocument(present.Writer());
    std::string bytes = present.Bytes();
    // The encoding is the last 4 bytes of the present form, so cutting them off yields the earlier
    // one.
    const std::string earlier = bytes.substr(0, bytes.size() - 4); // without the encoding

    Reader in(earlier);
    StoredBytes out;
    ASSERT_TRUE(ConvertStoredHTMLOptions(in.stream, out.Writer()));
    const std::string converted = out.Bytes();
    // The conversion adds exactly the 4 bytes of the encoding at the end and leaves everything
    // before them byte for byte the same.
    ASSERT_EQ(converted.size(), bytes.size());
    EXPECT_EQ(converted.substr(0, earlier.size()), earlier);

    HTMLExportSettings read(true);
    Reader back(converted);
    read.ReadWriteDocument(back.stream);
    EXPECT_EQ(read.GetInt(HTMLOption::kEncoding), kHTMLEncodingUTF8) << "the default, not the lost value";
    EXPECT_EQ(read.GetInt(HTMLOption::kNavigationBar), kHTMLNavigationBottom);
    ASSERT_EQ(read.PageCount(), 2);
    EXPECT_EQ(*read.Page(1)->backgroundColor, green);

    // 30 bytes end inside the ten options, which take 40, so the conversion runs out of input and
    // has to report failure.
    Reader cut(earlier.substr(0, 30));
    StoredBytes ignored;
    EXPECT_FALSE(ConvertStoredHTMLOptions(cut.stream, ignored.Writer()));
}

// Each request gets the rows it asks for, as many bytes a row as both sides
// hold; a request past the buffer's rows writes nothing and is refused.
TEST_F(Webberly, TheRasterRowSourceStaysInItsBuffer)
{
    constexpr int32_t kRowBytes = 4, kRows = 3;
    // The buffer holds the values 1 to 12, none of which is the 0xee used as filler, so a byte
    // still showing 0xee was not written.
    std::vector<uint8_t> pixels(size_t(kRowBytes) * kRows);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i + 1);
    InterfacePtr<IImageRowSource> source = NewHTMLRasterRows(pixels.data(), kRowBytes, kRows);
    ASSERT_TRUE(source);
    // A copy starts at first times 4 bytes and takes the smaller of the two row widths. For {1, 2,
    // 6} that is offset 4 with 4 of 6 bytes copied, giving 05 to 08 and two untouched bytes in the
    // first row. {2, 2, 4} is refused because 2 + 2 is more than 3 rows, and {3, 1, 4} because 3 +
    // 1 is.
    static const struct {
        int32_t first, rows, rowBytes;
        bool ok;
        const char* expected; // the destination after, as hex bytes; '.' untouched (0xee)
    } kCases[] = {
        {0, 3, 4, true, "01020304 05060708 090a0b0c"},
        {1, 2, 6, true, "05060708.. 090a0b0c.."}, // wider rows: their ends untouched
        {2, 1, 2, true, "090a"},                  // narrower rows: cut
        {0, 0, 4, true, ""},
        {2, 2, 4, false, "........"}, // runs past the last row
        {-1, 1, 4, false, "...."},
        {3, 1, 4, false, "...."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.rows));
        // At least one row is allocated, so the request for 0 rows still has a valid data pointer.
        std::vector<uint8_t> out(size_t(std::max(c.rows, 1)) * size_t(c.rowBytes), 0xee);
        RowRequest request;
        request.data = out.data();
        request.firstRow = c.first;
        request.rows = c.rows;
        request.rowBytes = c.rowBytes;
        EXPECT_EQ(source->FillRows(&request) != kFalse, c.ok);
        std::string shown;
        for (int32_t r = 0; r < c.rows; ++r) {
            if (r)
                shown += ' ';
            for (int32_t b = 0; b < c.rowBytes; ++b) {
                const uint8_t v = out[size_t(r) * size_t(c.rowBytes) + size_t(b)];
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02x", v);
                shown += v == 0xee ? std::string(".") : std::string(hex);
            }
        }
        // A refused request must leave the whole destination alone, and the table writes that as
        // an unbroken run of dots. The row separators are removed to match: two rows of 4 become 8
        // dots.
        if (!c.ok)
            shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
        EXPECT_EQ(shown, c.expected);
    }
    // The buffer interface is reached from the row source because both sit on the same object.
    // FillRows queries it anew at each call, so the null takes effect at once.
    InterfacePtr<IHTMLRasterBuffer>(source, IHTMLRasterBuffer::kDefaultIID)->SetBuffer(nullptr);
    std::vector<uint8_t> out(4, 0xee);
    RowRequest request;
    request.data = out.data();
    request.rows = 1;
    request.rowBytes = 4;
    EXPECT_FALSE(source->FillRows(&request)) << "no buffer";
}

// Each palette the options offer, built from an image with transparent
// corners, mapped and written by the host's GIF filter: gifsicle reads the
// table size, the transparent index and the interlacing back.
TEST_F(Webberly, PalettesGoThroughTheHostsGifFilter)
{
    constexpr int32_t kW = 16, kH = 12;
    std::vector<uint8_t> pixels(size_t(kW) * kH * 4);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kW + size_t(x)) * 4];
            // A block of 2 by 2 pixels in each corner is transparent, 16 of 192. The first byte of
            // a pixel is its opacity, 0 there and 255 elsewhere.
            const bool corner = (x < 2 || x >= kW - 2) && (y < 2 || y >= kH - 2);
            p[0] = corner ? 0 : 255;
            // x * 16 reaches 240 and y * 20 reaches 220, so both fit a byte and no two pixels
            // share the pair. The 176 opaque pixels therefore have 176 different colours, few
            // enough for the exact palette to succeed.
            p[1] = uint8_t(x * 16);
            p[2] = uint8_t(y * 20);
            p[3] = uint8_t((x * y) % 256);
        }
    static const struct {
        int32_t palette;
        int32_t depth;
        const char* table;
        const char* transparent;
    } kCases[] = {
        {kHTMLPaletteAdaptive, 64, "[64]", "transparent 63"},
        {kHTMLPaletteWeb, 128, "[256]", "transparent 216"}, // 217 entries in a table of 256
        {kHTMLPaletteExact, 256, "[256]", "transparent "},
        {kHTMLPaletteSystemWin, 128, "[256]", "transparent 204"},
        {kHTMLPaletteSystemMac, 128, "[256]", "transparent 204"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.palette);
        HTMLBufferPixels rows(pixels.data(), kW, kH, size_t(kW) * 4);
        HTMLPaletteBuilder builder;
        HTMLPalette palette;
        // Starts at true so that the check below passes only if the builder really clears it.
        bool exactFailed = true;
        builder.BuildForOption(c.palette, c.depth, rows, palette, true, &exactFailed);
        EXPECT_FALSE(exactFailed);
        std::vector<uint8_t> indexed;
        ASSERT_TRUE(builder.MapToPalette(rows, palette, indexed));

        InterfacePtr<IImageAttributeList> a(CreateObjectTyped<IImageAttributeList>(kImageAttributesBoss));
        // Each value is passed as 4 bytes. Two samples a pixel have to agree with the row width of
        // kW * 2 given to the row source below, and the resolution 72 << 16 is 72 in 16.16 fixed
        // point.
        for (auto [key, value] : {std::pair{kImageWidthAttr, kW}, {kImageHeightAttr, kH}, {kImageBitsAttr, 8},
                                  {kImageColorSpaceAttr, kImageRGB}, {kImageSamplesAttr, 2}, {kImageLayoutAttr, 1},
                                  {kImageXResolutionAttr, 72 << 16}, {kImageYResolutionAttr, 72 << 16}})
            a->SetAttribute(key, 4, &value, 0);
        // The palette attribute is a plain run of red, green and blue bytes, 3 for each entry: the
        // web palette's 217 entries make 651 bytes.
        std::vector<uint8_t> table;
        for (int32_t i = 0; i < palette.count; ++i)
            table.insert(table.end(), {palette.Red(i), palette.Green(i), palette.Blue(i)});
        a->SetAttribute(kImagePaletteAttr, uint32_t(table.size()), table.data(), 0);

        InterfacePtr<IImageWriteFormat> filter(CreateObjectTyped<IImageWriteFormat>(kGIFExportFilterBoss));
        // The settings are an interface of the filter itself, so they apply to this filter object
        // and are made before it is opened.
        InterfacePtr<IGIFSettings> settings(filter, IGIFSettings::kDefaultIID);
        ASSERT_TRUE(filter && settings);
        settings->SetInterlaced(kTrue);
        const std::string path = Path("palette.gif");
        InterfacePtr<IZelStream> stream(StreamUtil::CreateFileStreamWrite(std::fopen(path.c_str(), "wb")));
        // The filter is used in the order Open, Setup, WriteRows, Close. Setup brings the size and
        // the palette that the rows are then written with.
        ASSERT_TRUE(filter->Open(stream.get()));
        ASSERT_TRUE(filter->Setup(a.get()));
        InterfacePtr<IImageRowSource> source = NewHTMLRasterRows(indexed.data(), kW * 2, kH);
        ASSERT_TRUE(source);
        ASSERT_TRUE(filter->WriteRows(source.get()));
        ASSERT_TRUE(filter->Close());
        // Gives up the stream before gifsicle runs, so that the file is complete on disk when
        // another process reads it.
        stream = {};

        const testing_peer::PeerOutput gifsicle = testing_peer::RunPeer("gifsicle --info " + path);
        const std::string& info = gifsicle.output;
        EXPECT_TRUE(gifsicle.Succeeded()) << info;
        EXPECT_NE(info.find("logical screen 16x12"), std::string::npos) << info;
        // A GIF colour table has a power of two entries, so the size read back can exceed the
        // palette: 217 web colours show as 256, while 64 adaptive ones fit exactly.
        EXPECT_NE(info.find(std::string("global color table ") + c.table), std::string::npos) << info;
        EXPECT_NE(info.find(c.transparent), std::string::npos) << info;
        EXPECT_NE(info.find("interlaced"), std::string::npos) << info;
    }
}

// A four-character code from text of four characters.
ScriptID Code(const char* s)
{
    // The first character goes into the top byte, so Hexm becomes 0x4865786d. The cast to uint8_t
    // keeps a character above 127 from being sign-extended over the bytes beside it.
    return ScriptID(uint8_t(s[0])) << 24 | ScriptID(uint8_t(s[1])) << 16 | ScriptID(uint8_t(s[2])) << 8 | ScriptID(uint8_t(s[3]));
}

// What a script reads back, as text: an enumeration's code, a boolean, a string.
std::string ScriptValue(const ScriptData& v)
{
    // The type is found by trying: a getter that does not answer kScriptNoError passes the value
    // on to the next one. A value that is none of the three reads as a question mark, which
    // matches no expected text in these tests.
    ScriptID code = 0;
    bool16 on = kFalse;
    ZelString text;
    if (v.GetEnum(&code) == kScriptNoError)
        return std::string{char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    if (v.GetBoolean(&on) == kScriptNoError)
        return on ? "true" : "false";
    if (v.GetString(&text) == kScriptNoError)
        return text.GetPlatformString();
    return "?";
}

// Adds script access to the base fixture, so that a test can set a property through the driver and
// check the very same options through DocumentOptions.
class WebberlyScripting : public Webberly {
protected:
    InterfacePtr<IScript> DocumentObject() const
    {
        Utils<IScriptUtils> utils;
        return InterfacePtr<IScript>(utils->QueryScriptObject(m_doc));
    }
    static InterfacePtr<IScript> ApplicationObject()
    {
        Utils<IScriptUtils> utils;
        return InterfacePtr<IScript>(utils->QueryApplicationObject());
    }
    std::string Get(IScript* object, const char* code)
    {
        ScriptData v;
        const int32_t result = m_driver.Get(object, Code(code), &v);
        // A failure is turned into text as well, so comparisons show the result number in their
        // message. Tests recognise it by the word error at the start.
        return result == kScriptNoError ? ScriptValue(v) : "error " + std::to_string(result);
    }
    host::ScriptDriver m_driver;
};

TEST_F(WebberlyScripting, PropertiesSetTheDocumentsOptionsInOneStepAndReadThemBack)
{
    InterfacePtr<IScript> doc = DocumentObject();
    ASSERT_TRUE(doc);
    InterfacePtr<IHTMLExportOptions> o = DocumentOptions();
    const std::string output = Path("site/index.html");
    // Undo puts back a value that was set (the options have no unset).
    const ZelString oldTitle("Draft");
    const SysFile oldOutput(Path("draft/draft.html"));
    o->SetTitle(&oldTitle);
    o->SetOutputFile(&oldOutput);
    // option points to the getter behind the property. It is null for the title and the output
    // file, which have no integer value and are compared by their text alone.
    struct Case {
        const char* code;
        ScriptData value;
        std::string readBack;
        int32_t (IHTMLExportOptions::*option)();
        int32_t stored; // the option's value after the set
    };
    const std::vector<Case> cases = {
        {"Hexm", ScriptData::Enum(FourCC("Hemd")), "Hemd", &IHTMLExportOptions::GetExportMode, kHTMLMultipleDocuments},
        {"Hlam", ScriptData::Enum(FourCC("Hlan")), "Hlan", &IHTMLExportOptions::GetPositioningMode, kHTMLNoPositioning},
        {"Hmar", ScriptData::Boolean(kFalse), "false", &IHTMLExportOptions::GetMaintainMargins, kHTMLIgnoreMargins},
        {"Hgra", ScriptData::Enum(FourCC("Hjpg")), "Hjpg", &IHTMLExportOptions::GetImageFormat, kHTMLImagesJPEG},
        {"Hgrf", ScriptData::Boolean(kFalse), "false", &IHTMLExportOptions::GetUseImagesSubFolder, kHTMLNoImagesSubFolder},
        {"Hnbl", ScriptData::Enum(FourCC("Hnbn")), "Hnbn", &IHTMLExportOptions::GetNavigationBar, kHTMLNavigationNone},
        {"Hpre", ScriptData::Boolean(kTrue), "true", &IHTMLExportOptions::GetViewInBrowser, kHTMLViewInBrowser},
        {"Hgin", ScriptData::Boolean(kFalse), "false", &IHTMLExportOptions::GetGIFInterlace, kHTMLGIFNotInterlaced},
        {"Hjpr", ScriptData::Boolean(kTrue), "true", &IHTMLExportOptions::GetJPEGFormatMethod, kHTMLJPEGProgressive},
        {"Hoti", ScriptData::String(ZelString("Field Guide")), "Field Guide", nullptr, 0},
        {"Hofi", ScriptData::String(ZelString(output)), output, nullptr, 0},
    };
    Utils<ICmdUtils> cmdUtils;
    // Each case sets, undoes and redoes, and so leaves its value in place for the ones after it.
    // The order of the table matters at its end: the sub-folder is switched off before the output
    // file is set, which makes the images folder site.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int32_t before = c.option ? (o.get()->*c.option)() : 0;
        // Taken as a script sees it, before the set, so the undo is checked through the property
        // as well as through the option.
        const std::string shownBefore = Get(doc, c.code);
        ASSERT_EQ(m_driver.Set(doc, Code(c.code), c.value), kScriptNoError);
        EXPECT_EQ(Get(doc, c.code), c.readBack);
        if (c.option) {
            EXPECT_EQ((o.get()->*c.option)(), c.stored);
        }
        ZelString name;
        cmdUtils->GetUndoName(&name);
        EXPECT_EQ(name, ZelString("Set HTML Export Options"));
        ASSERT_EQ(cmdUtils->Undo(), 0);
        EXPECT_EQ(Get(doc, c.code), shownBefore);
        if (c.option) {
            EXPECT_EQ((o.get()->*c.option)(), before);
        }
        ASSERT_EQ(cmdUtils->Redo(), 0);
        EXPECT_EQ(Get(doc, c.code), c.readBack);
    }
    EXPECT_EQ(o->GetTitle() ? o->GetTitle()->GetPlatformString() : "", "Field Guide");
    ASSERT_TRUE(o->GetOutputFile());
    EXPECT_EQ(o->GetOutputFile()->GetPath(), output);
    // The output file set after the sub-folder choice: the images beside it.
    ASSERT_TRUE(o->GetImagesFolder());
    EXPECT_EQ(o->GetImagesFolder()->GetPath(), Path("site"));
    // The application's defaults are not the document's.
    EXPECT_EQ(ApplicationOptions()->GetNavigationBar(), kHTMLNavigationTop);
    EXPECT_EQ(Get(ApplicationObject(), "Hnbl"), "Hnbt");
}

TEST_F(WebberlyScripting, AGetReadsTheOptionsAndProcessesNoCommand)
{
    InterfacePtr<IScript> doc = DocumentObject();
    InterfacePtr<IHTMLExportOptions> o = DocumentOptions();
    // Changed behind the script's back: a get shows the options as they are.
    o->SetImageFormat(kHTMLImagesGIF);
    EXPECT_EQ(Get(doc, "Hgra"), "Hgif");
    ASSERT_EQ(m_driver.Set(doc, FourCC("Hnbl"), ScriptData::Enum(FourCC("Hnbb"))), kScriptNoError);
    Utils<ICmdUtils> cmdUtils;
    // The set and its undo leave a step waiting to be redone. That step is the probe: it
    // disappears as soon as a new command is processed.
    ASSERT_EQ(cmdUtils->Undo(), 0);
    ASSERT_TRUE(cmdUtils->CanRedo());
    for (const char* code : {"Hexm", "Hofi", "Hoti", "Hlam", "Hmar", "Hgra", "Hgrf", "Hnbl", "Hpre", "Hgin", "Hjpr"})
        EXPECT_NE(Get(doc, code).rfind("error", 0), 0u) << code;
    // A processed command would have dropped the redo step.
    EXPECT_TRUE(cmdUtils->CanRedo());
    ASSERT_EQ(cmdUtils->Redo(), 0);
    EXPECT_EQ(o->GetNavigationBar(), kHTMLNavigationBottom);
    // The image format was set directly and belongs to no step, so undo and redo of the navigation
    // bar leave it alone.
    EXPECT_EQ(Get(doc, "Hgra"), "Hgif");
}

TEST_F(WebberlyScripting, BadValuesAndUnhandledPropertiesChangeNothing)
{
    InterfacePtr<IScript> doc = DocumentObject();
    InterfacePtr<IScript> app = ApplicationObject();
    InterfacePtr<IHTMLExportOptions> o = DocumentOptions();
    Utils<ICmdUtils> cmdUtils;

    // An unlisted code sets nothing, yet is answered as done.
    EXPECT_EQ(m_driver.Set(doc, FourCC("Hgra"), ScriptData::Enum(FourCC("Hpng"))), kScriptNoError);
    EXPECT_EQ(o->GetImageFormat(), kHTMLImagesAutomatic);

    // A value of the wrong type is the reader's error, and no step is made.
    ASSERT_EQ(m_driver.Set(doc, FourCC("Hnbl"), ScriptData::Enum(FourCC("Hnbb"))), kScriptNoError);
    // Leaves a redo step pending, so that a rejected value which still made a step would show by
    // CanRedo turning false.
    ASSERT_EQ(cmdUtils->Undo(), 0);
    struct Bad {
        const char* code;
        ScriptData value;
    };
    // The text Hnbn is spelled like a valid navigation code, yet it is refused because it arrives
    // as a string. It is the type of the value that counts here.
    for (const Bad& b : std::vector<Bad>{{"Hnbl", ScriptData::String(ZelString("Hnbn"))},
                                         {"Hgin", ScriptData::Enum(FourCC("Hgif"))},
                                         {"Hoti", ScriptData::Boolean(kTrue)}}) {
        EXPECT_EQ(m_driver.Set(doc, Code(b.code), b.value), kScriptTypeMismatch) << b.code;
        EXPECT_TRUE(cmdUtils->CanRedo()) << b.code;
    }
    EXPECT_EQ(o->GetNavigationBar(), kHTMLNavigationTop);
    EXPECT_EQ(o->GetGIFInterlace(), kHTMLGIFInterlaced);

    // The palette and the JPEG quality are described but answered as any
    // property nobody serves.
    ScriptData v;
    // The answer for a property that does not exist is taken from the host at run time, so the
    // comparison depends on no particular error number.
    const int32_t unknown = m_driver.Get(doc, FourCC("Hzzz"), &v);
    for (const char* code : {"Hgpa", "Hjqu"}) {
        EXPECT_EQ(m_driver.Get(doc, Code(code), &v), unknown) << code;
        EXPECT_EQ(m_driver.Set(doc, Code(code), ScriptData::Int32(1)), m_driver.Set(doc, FourCC("Hzzz"), ScriptData::Int32(1)));
    }
    EXPECT_EQ(o->GetGIFPalette(), kHTMLPaletteAdaptive);
    EXPECT_EQ(o->GetJPEGQuality(), kHTMLJPEGMedium);

    // What was set for the document does not ride along to the application.
    ASSERT_EQ(m_driver.Set(doc, FourCC("Hgra"), ScriptData::Enum(FourCC("Hjpg"))), kScriptNoError);
    // The two sets go to different targets and different properties. The application must take
    // over only the browser choice, and the document must keep its JPEG format.
    ASSERT_EQ(m_driver.Set(app, FourCC("Hpre"), ScriptData::Boolean(kTrue)), kScriptNoError);
    EXPECT_EQ(ApplicationOptions()->GetViewInBrowser(), kHTMLViewInBrowser);
    EXPECT_EQ(ApplicationOptions()->GetImageFormat(), kHTMLImagesAutomatic);
    EXPECT_EQ(o->GetImageFormat(), kHTMLImagesJPEG);
}

} // namespace
} // namespace webberly
