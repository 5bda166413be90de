// A document with text frames exported as HTML through the host's export
// dispatcher (and the provider directly): the files are HTML 4.0 Strict
// that the SGML parser (with strict.dtd) and tidy read without a word, with
// one positioned DIV a frame, its paragraphs, the page anchors of a single
// file and the navigation links of one file a page.
#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"
#include "Plug-ins/Filters/Webberly/IHTMLExportOptions.h"
#include "Plug-ins/Filters/Webberly/IHTMLRasterBuffer.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Images/ImageFormatsPart.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IExportProvider.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/IIndexHyperlinks.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/TempFolder.h"
#include "Plug-ins/Filters/Webberly/HTMLBrowsers.h"

#include "Platform/Public/testing/PeerCommand.h"

#include <gtest/gtest.h>

#include <optional>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace webberly {
namespace {

// The catalog through which onsgmls finds the HTML DTD. ExpectValid fails, and does not skip, when
// it is not installed.
constexpr const char* kCatalog = "/usr/share/xml/w3c-sgml-lib/schema/dtd/sgml.soc";

using testing_peer::PeerOutput;
using testing_peer::RunPeer;

// A file that cannot be opened reads as an empty string, so a test that only checks for absent
// text would pass on a missing file; those tests also call ExpectValid or check that the text is
// not empty. Binary mode keeps the line ends and encoded bytes as written.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts matches that do not overlap, since the search goes on behind the last match: "aa" is
// found twice in "aaaa". The text looked for must not be empty, because the position would then
// never advance.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Every test gets its own host with the three plug-ins loaded, one new document and a temporary
// folder for its output. The helpers build pages and frames straight in the document's database,
// Export runs the provider without dialogs, and ExpectValid hands the result to the outside tools.
// The tests then look for exact pieces of the written HTML.
class HTMLExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is new for each test, so no session settings pass from one test to the next.
        // The variable is set before the host starts and removed again in TearDown.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // One registry for the process: the plug-in's registry reader takes
        // its file when it first looks and keeps it while it stays loaded.
        static const win32::TempFolder registry;
        const std::string file = registry.Path() + "/registry.reg";
        // The variable and the call name the same file, so keys a test writes through the win32
        // functions here are the ones the plug-in looks up. As the file is shared by all tests of
        // the process, a test that adds keys must delete them again.
        setenv("VELTRANE_REGISTRY", file.c_str(), 1);
        win32::SetRegistryFile(file);
        // The order matters: the host's own parts are registered first, the plug-ins are loaded on
        // top of them, and StartUp runs once all are known. An ASSERT that fails here skips the
        // test's body, but TearDown still runs.
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        for (const char* module : {OUTWARDEN_MODULE, GRIDMERE_MODULE, WEBBERLY_MODULE}) {
            const host::LoadResult loaded = m_host.LoadPlugIn(module);
            ASSERT_TRUE(loaded.ok) << loaded.error;
        }
        ASSERT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_TRUE(m_files);
        ASSERT_EQ(m_files->New(&m_doc), 0);
        // Set last, and so also the sign for TearDown that there is a document to close.
        m_db = m_doc.GetDataBase();
    }
    void TearDown() override
    {
        // Null when SetUp stopped before the document was made; m_files may be null as well then,
        // so nothing is closed.
        if (m_db)
            m_files->Close(m_doc, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        // Released by hand because the member would otherwise be destroyed only after ShutDown has
        // run.
        m_files = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // Gives the stored options of the document. The tests call its setters directly, without a
    // command, so preparing a case adds no undo step; the dialog tests rely on this when they
    // compare undo names.
    InterfacePtr<IHTMLExportOptions> Options() const
    {
        InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
        return InterfacePtr<IHTMLExportOptions>(static_cast<IHTMLExportOptions*>(
            QueryPreferences(IHTMLExportOptions::kDefaultIID, kDocumentPreferences, document.get())));
    }
    // The document's pages, made up to count (one spread of two pages each
    // after the first).
    std::vector<UID> Pages(int32_t count)
    {
        InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
        InterfacePtr<IPageList> list(document, IPageList::kDefaultIID);
        // Pages are added and never removed. A later call with a smaller count returns all pages
        // there are, so the vector can be longer than asked for.
        if (list->GetPageCount() < count) {
            m_db->BeginTransaction("Spreads");
            // The loop asks for the page count again after each spread and so does not depend on
            // how many pages one call adds.
            while (list->GetPageCount() < count)
                host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1);
            m_db->EndTransaction();
        }
        std::vector<UID> pages;
        for (int32_t i = 0; i < list->GetPageCount(); ++i)
            pages.push_back(list->GetNthPageUID(i));
        return pages;
    }
    ZelRect PageBounds(UID page) const
    {
        return InterfacePtr<IGeometry>(m_db, page, IGeometry::kDefaultIID)->GetBounds();
    }
    // A text frame with the text on the page, offset (dx, dy) from its
    // top left corner.
    UID AddFrame(UID page, double dx, double dy, double w, double h, const std::u16string& text)
    {
        // Page bounds need not start at zero, so the offsets are added to the page's corner. The
        // exporter's positions come out relative to the page again: a frame at offset (36, 48) is
        // written with left: 36px and top: 48px.
        const ZelRect p = PageBounds(page);
        m_db->BeginTransaction("Frame");
        const UID story = host::NewStory(m_db);
        const UID frame = host::NewTextFrame(m_db, story, ZelRect{p.left + dx, p.top + dy, p.left + dx + w, p.top + dy + h}, 1, 0);
        InterfacePtr<IHierarchy> pageNode(m_db, page, IHierarchy::kDefaultIID);
        // The frame becomes a child of the page's parent, beside the page and not below it. Which
        // page it belongs to follows from its position alone, which is how a frame can be put
        // outside every page.
        InterfacePtr<IHierarchy>(m_db, pageNode->GetParentUID(), IHierarchy::kDefaultIID)->AddChild(frame);
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        // The story is new, so position 0 is its start and the offsets tests use later are offsets
        // into this text. A "\r" ends a paragraph and counts as one character.
        model->Insert(0, WideString(text));
        m_db->EndTransaction();
        return frame;
    }
    // A frame of the host's own (a drawn outline, nothing inside), offset
    // (dx, dy) from the page's top left corner.
    UID AddDrawnFrame(UID page, double dx, double dy, double w, double h)
    {
        const ZelRect p = PageBounds(page);
        InterfacePtr<IHierarchy> pageNode(m_db, page, IHierarchy::kDefaultIID);
        // The item is made by the host's own command, so no transaction is opened here. The two
        // points are its opposite corners.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
        InterfacePtr<INewPageItemCmdData>(cmd, INewPageItemCmdData::kDefaultIID)
            ->Set(m_db, kSplineItemBoss, 0, pageNode->GetParentUID(),
                  {{p.left + dx, p.top + dy}, {p.left + dx + w, p.top + dy + h}});
        // Both a failed command and an unexpected number of new items give kInvalidUID. The tests
        // check for it with ASSERT_NE, since an image test without its item would prove nothing.
        if (CmdUtils::ProcessCommand(cmd) != 0 || cmd->GetItemList()->Length() != 1)
            return kInvalidUID;
        return (*cmd->GetItemList())[0];
    }
    // Creates a new provider object on each call, so no test depends on state left in an earlier
    // one.
    InterfacePtr<IExportProvider> Provider() const
    {
        return InterfacePtr<IExportProvider>(CreateObjectTyped<IExportProvider>(kHTMLExportProviderBoss));
    }
    void Export(const std::string& file)
    {
        InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
        // With the interface suppressed no dialog answer need be prepared, and the stored options
        // apply as they are. The call returns nothing, so the tests judge an export by the files
        // it leaves.
        Provider()->DoExportToFile(SysFile(file), document.get(), nullptr, ZelString("HTML"), IExportProvider::kSuppressUI);
    }
    // Both peers read the file without a word (another charset than UTF-8
    // converted by iconv first).
    void ExpectValidIn(const std::string& path, const std::string& charset) const
    {
        if (charset == "UTF-8")
            return ExpectValid(path);
        // The converted copy stays beside the original under this name.
        // EveryEncodingGivesAValidFileOfItsCharset reads it back to compare the text as UTF-8, so
        // the suffix must stay the same in both places.
        const std::string converted = path + ".utf8.html";
        const PeerOutput iconv = RunPeer("iconv -f " + charset + " -t UTF-8 " + path + " > " + converted);
        // A failed conversion leaves this helper only; the calling test goes on and reports its
        // own checks too.
        ASSERT_EQ(iconv.status, 0) << iconv.output;
        ExpectValid(converted);
    }
    // Both peers read the file without a word.
    static void ExpectValid(const std::string& path)
    {
        ASSERT_TRUE(std::filesystem::exists(kCatalog)) << "w3c-sgml-lib is not installed";
        // The switch -s suppresses the parser's normal output, so any text that comes back is a
        // message. That is why the output must be empty as well as the status zero.
        const PeerOutput sgml =
            RunPeer(std::string("SP_CHARSET_FIXED=YES SP_ENCODING=UTF-8 onsgmls -s -c ") + kCatalog + " " + path);
        EXPECT_EQ(sgml.status, 0) << sgml.output;
        EXPECT_EQ(sgml.output, "");
        // tidy warns that the page anchors' names ("Page: 2") are no ids;
        // errors it must not find.
        const PeerOutput tidy = RunPeer("tidy -q -e -utf8 " + path);
        // The status of tidy is 1 for warnings and 2 for errors, so anything below 2 is accepted.
        EXPECT_LT(tidy.status, 2) << tidy.output;
        EXPECT_EQ(tidy.output.find("Error"), std::string::npos) << tidy.output;
    }
    std::string Path(const std::string& name) const { return m_folder.Path() + "/" + name; }

    // Declared first so that it is constructed before the host and destroyed after it; the host's
    // files lie in this folder while it runs.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
};

TEST_F(HTMLExport, ProviderOffersTheOneFormatHTML)
{
    InterfacePtr<IExportProvider> provider = Provider();
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->CountFormats(), 1);
    EXPECT_EQ(provider->GetNthFormatName(0), ZelString("HTML"));
    // The index is not checked against the count: with one format, index 5 gets the same name as
    // index 0. The extension, likewise, does not depend on the name asked about.
    EXPECT_EQ(provider->GetNthFormatName(5), ZelString("HTML"));
    EXPECT_EQ(provider->GetFormatExtension(ZelString("anything")), ZelString("html"));
    InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
    // The format is offered only when the document, the selection and the exact name are all
    // there. The comparison is case-sensitive, so "html" is refused like an empty name.
    static const struct {
        bool document, selection;
        const char* format;
        bool expected;
    } kCases[] = {{true, true, "HTML", true},   {true, true, "html", false}, {true, true, "", false},
                  {false, true, "HTML", false}, {true, false, "HTML", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.format);
        // The document object stands in for the selection too. These cases distinguish null from
        // not null and nothing finer.
        EXPECT_EQ(bool(provider->CanExportThisFormat(c.document ? document.get() : nullptr,
                                                     c.selection ? document.get() : nullptr, ZelString(c.format))),
                  c.expected);
    }
    // The export service finds it among its providers.
    InterfacePtr<IK2ServiceRegistry> registry(m_host.HostObject(), IK2ServiceRegistry::kDefaultIID);
    bool found = false;
    for (int32_t i = 0; i < registry->GetServiceProviderCount(kExportProviderService); ++i) {
        InterfacePtr<IK2ServiceProvider> service(registry->QueryNthServiceProvider(kExportProviderService, i));
        // A provider of this service need not have the interface, hence the null check. The
        // plug-in's own is recognised by what it offers, one format named HTML, and not by its
        // place in the registry, which depends on what else is loaded.
        InterfacePtr<IExportProvider> p(service, IExportProvider::kDefaultIID);
        if (p && p->CountFormats() == 1 && p->GetNthFormatName(0) == ZelString("HTML"))
            found = true;
    }
    EXPECT_TRUE(found);
    // Another format name, or no document, writes nothing.
    provider->DoExportToFile(SysFile(Path("no.html")), document.get(), nullptr, ZelString("html"), 0);
    // Both attempts aim at the same file, so the single check below covers the wrong name and the
    // missing document together.
    provider->DoExportToFile(SysFile(Path("no.html")), nullptr, nullptr, ZelString("HTML"), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("no.html")));
}

// The File menu's export: the dispatcher offers "HTML" in its save dialog
// and the chosen file is written.
TEST_F(HTMLExport, TheExportDialogOffersAndWritesHTML)
{
    const std::vector<UID> pages = Pages(1);
    AddFrame(pages[0], 36, 36, 200, 50, u"Through the dialog");
    // The dispatcher is reached as the default provider of its service, as the menu would reach
    // it, and not by creating the plug-in's provider. This makes the test cover the registration
    // as well as the writing.
    InterfacePtr<IK2ServiceRegistry> registry(m_host.HostObject(), IK2ServiceRegistry::kDefaultIID);
    InterfacePtr<IK2ServiceProvider> service(registry->QueryDefaultServiceProvider(kExportDispatchService));
    InterfacePtr<IExportDispatch> dispatch(service, IExportDispatch::kDefaultIID);
    ASSERT_TRUE(dispatch);
    const std::string file = Path("dialog.html");
    vistrel::DialogAnswer answer;
    answer.title = "Export";
    // The file goes into widget 0 and the first entry of the type list, widget 1, is picked. The
    // same list is read back below to see which formats the dialog offered.
    answer.type = {{WidgetID(0), file}};
    answer.pick = {{WidgetID(1), 0}};
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    // Answers are used in the order they are queued, and the dialogs run inside ExportDocument, so
    // both must be ready before the call: first the save dialog, then the export options.
    script->Expect(answer);
    script->Expect(vistrel::DialogAnswer{"Export HTML", {}});
    dispatch->ExportDocument(nullptr);
    ASSERT_EQ(script->Transcripts().size(), 2u) << "the save dialog, then the options";
    EXPECT_EQ(script->Transcripts().back().title, "Export HTML");
    std::string shown;
    // The first transcript is the save dialog's. If it had no widget 1 the text stays empty and
    // the comparison fails.
    for (const auto& [id, text] : script->Transcripts().front().shown)
        if (id == WidgetID(1))
            shown = text;
    EXPECT_EQ(shown, "HTML (html)\n");
    EXPECT_NE(Contents(file).find("Through the dialog"), std::string::npos);
    ExpectValid(file);
}

TEST_F(HTMLExport, TextFramesOfOnePageBecomePositionedParagraphs)
{
    const std::vector<UID> pages = Pages(1);
    // Covers the four characters that need escaping, a paragraph end and the euro sign, which
    // takes three bytes in UTF-8.
    AddFrame(pages[0], 36, 48, 200, 100, u"First <para> & \"quoted\"\rSecond paragraph \u20ac");
    // Tests the rounding to whole pixels: the top of 400.4 becomes 400, and the width of 0.4,
    // which would round to 0, is raised to 1 so that the DIV does not vanish.
    AddFrame(pages[0], 300, 400.4, 0.4, 20, u"Thin");
    // Lies far off the page. It must take no layer number, so layer2 is the last one in the file.
    AddFrame(pages[0], 5000, 5000, 10, 10, u"Outside the page");
    const std::string file = Path("one.html");
    Export(file);
    const std::string html = Contents(file);
    ASSERT_FALSE(html.empty());
    ExpectValid(file);
    EXPECT_EQ(html.find("Page: "), std::string::npos) << "one page: no anchor, no separator";
    EXPECT_NE(html.find("#layer1 {position: absolute; top: 48px; left: 36px; height: 100px; width: 200px; "
                        "padding: 0px; margin: 0px; z-index: 1}"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("#layer2 {position: absolute; top: 400px; left: 300px; height: 20px; width: 1px;"),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("layer3"), std::string::npos) << "the frame outside the page is left out";
    EXPECT_NE(html.find("First &lt;para&gt; &amp; &quot;quoted&quot;"), std::string::npos) << html;
    EXPECT_NE(html.find("Second paragraph \xE2\x82\xAC"), std::string::npos);
    // Two paragraphs in the first frame and one in the thin frame make three. A paragraph of the
    // frame outside the page would make it four.
    EXPECT_EQ(Count(html, "<DIV class=\"DIVNormalParagraphStyle\">"), 3u);
    EXPECT_NE(html.find("<TITLE>one</TITLE>"), std::string::npos) << "without a title: the file's name";
}

// Character and paragraph formatting of their own become dynamic-style
// classes; equal formatting shares one.
TEST_F(HTMLExport, FormattedRunsAndParagraphsGetSharedDynamicClasses)
{
    const std::vector<UID> pages = Pages(1);
    // The ranges below count into this text: "Plain and " fills 0 to 9, "big words" starts at 10,
    // its paragraph end is 19, "Big paragraph" starts at 20 and "Plain again" at 34.
    const UID frame = AddFrame(pages[0], 36, 36, 400, 300, u"Plain and big words\rBig paragraph\rPlain again");
    InterfacePtr<ITextFrame> f(m_db, frame, ITextFrame::kDefaultIID);
    InterfacePtr<ITextModel> model(m_db, f->GetStoryUID(), ITextModel::kDefaultIID);
    m_db->BeginTransaction("Sizes");
    AttributeBossList size;
    InterfacePtr<IZelUnknown> value(static_cast<IZelUnknown*>(CreateObject(kTextAttrPointSizeBoss, ITextAttrRealNumber::kDefaultIID)));
    // The value is set before the attribute goes into the list, and the one list is then applied
    // to two separate runs. That gives them equal formatting, which the export has to recognise
    // and share.
    InterfacePtr<ITextAttrRealNumber>(value, ITextAttrRealNumber::kDefaultIID)->Set(20);
    size.ApplyAttribute(value);
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    chars->ApplyOverrides(10, 9, size);  // "big words"
    chars->ApplyOverrides(20, 13, size); // "Big paragraph"
    // The last paragraph centred: its own paragraph rule, its text the
    // style's.
    AttributeBossList centred;
    InterfacePtr<IZelUnknown> alignment(CreateObject(kTextAttrAlignBodyBoss, IID_IZELUNKNOWN));
    // The value 1 is the one the export writes as text-align: center.
    InterfacePtr<ITextAttrInt32>(alignment, kTextAttrAlignmentIID)->Set(1);
    centred.ApplyAttribute(alignment);
    InterfacePtr<IAttributeStrand>(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)))
        ->ApplyOverrides(34, 11, centred);
    m_db->EndTransaction();
    const std::string file = Path("styled.html");
    Export(file);
    const std::string html = Contents(file);
    ExpectValid(file);
    // A run border splits the paragraph into two SPANs, the first with the style's class and the
    // second with the dynamic one. The space before "big" stays in the first, since the override
    // starts at 10.
    EXPECT_NE(html.find("<SPAN class=\"NormalParagraphStyle\">Plain and </SPAN><SPAN class=\"dynamic-style-1\">big words</SPAN>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<SPAN class=\"dynamic-style-1\">Big paragraph</SPAN>"), std::string::npos) << html;
    // Two runs use the class and its rule is written once.
    EXPECT_EQ(Count(html, ".dynamic-style-1 {"), 1u);
    // The leading was not set, so it follows from the size: 20 times 1.2 is 24.
    EXPECT_NE(html.find("font-size: 20px; line-height: 24px"), std::string::npos) << "automatic leading";
    EXPECT_EQ(html.find("font-family: ''"), std::string::npos) << "text in the default family names none";
    // The first two paragraphs differ from the style in their characters only and keep its DIV
    // class. The centred third has a class of its own, so two are left of three.
    EXPECT_EQ(Count(html, "<DIV class=\"DIVNormalParagraphStyle\">"), 2u);
    EXPECT_EQ(Count(html, ".DIVNormalParagraphStyle {"), 1u);
    // Paragraph and character classes share one numbering: the size took 1, so the alignment gets
    // 2. The text inside keeps the style's SPAN class because no character was changed.
    EXPECT_NE(html.find("<DIV class=\"dynamic-style-2\">\r\n<SPAN class=\"NormalParagraphStyle\">Plain again</SPAN>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find(".dynamic-style-2 {"), std::string::npos);
    EXPECT_NE(html.find("text-align: center"), std::string::npos);
}

// Text hyperlinks become A elements inside their runs: the URL escaped and
// percent-encoded, a scheme other than http, https, ftp or mailto left
// without a link; a text anchor names the text at its place.
TEST_F(HTMLExport, TextHyperlinksBecomeLinksWithAllowedSchemesOnly)
{
    const std::vector<UID> pages = Pages(1);
    const std::u16string text = u"Visit site, run script, mail us, see intro.";
    const UID frame = AddFrame(pages[0], 36, 36, 400, 100, text);
    const UID story = InterfacePtr<ITextFrame>(m_db, frame, ITextFrame::kDefaultIID)->GetStoryUID();
    InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
    InterfacePtr<IDocHyperlinks> links(m_db, document->GetDocWorkSpace(), IDocHyperlinks::kDefaultIID);
    ASSERT_TRUE(links);
    // The cases are a URL with characters to encode, a scheme that is not allowed, an allowed
    // scheme in capitals, and a link to a place in the text. The words must occur in this order
    // and once each, as find takes the first match.
    static const struct {
        const char16_t* word;
        const char* url; // null: a text anchor named "Intro part"
    } kLinks[] = {{u"site", "http://example.test/a b?x=1&y=\"2\""},
                  {u"script", "javascript:alert(1)"},
                  {u"mail", "MAILTO:someone@example.test"},
                  {u"intro", nullptr}};
    m_db->BeginTransaction("Links");
    int n = 0;
    for (const auto& l : kLinks) {
        const int32_t at = static_cast<int32_t>(text.find(l.word));
        const int32_t end = at + static_cast<int32_t>(std::u16string(l.word).size());
        // Names have to differ, so a digit is appended: link0 to link3, with an "s" behind it for
        // the source. One character is enough for up to ten links.
        const WideString name(u"link" + std::u16string(1, char16_t(u'0' + n++)));
        // The anchor is put at position 0, in front of "Visit", so the text before the first link
        // has to become a named A element.
        const UID destination = l.url ? links->NewURLDestination(name, ZelString(l.url))
                                      : links->NewTextDestination(WideString(u"Intro part"), story, 0);
        // The source covers the characters from at up to but not including end.
        const UID source = links->NewTextSource(WideString(name.Get() + u"s"), story, at, end);
        ASSERT_NE(destination, kInvalidUID);
        ASSERT_NE(source, kInvalidUID);
        links->NewHyperlink(name, source, destination, HyperlinkAppearance{});
    }
    m_db->EndTransaction();
    const std::string file = Path("links.html");
    Export(file);
    const std::string html = Contents(file);
    ExpectValid(file);
    // The anchor's element runs to where the next link starts, since A elements must not be
    // nested. In the URL the space becomes %20 and the quotes %22, as percent-encoding, while the
    // ampersand becomes &amp; as HTML escaping. The name gets the same %20 as the link that points
    // to it further down.
    EXPECT_NE(html.find("<SPAN class=\"NormalParagraphStyle\"><A name=\"Intro%20part\">Visit </A><A href=\"http://example.test/a%20b?x=1&amp;y=%222%22\">site</A>, run "),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("javascript"), std::string::npos);
    // The refused link leaves its word in the text as plain characters; just the A element is
    // missing.
    EXPECT_NE(html.find("run script, "), std::string::npos);
    // The scheme is compared without regard to case but written as it was typed.
    EXPECT_NE(html.find("<A href=\"MAILTO:someone@example.test\">mail</A>"), std::string::npos);
    EXPECT_NE(html.find("<A href=\"#Intro%20part\">intro</A>"), std::string::npos);
}

// A table anchored in the text is a TABLE at its place, a TD a cell with
// the cell's text; the text after it goes on below.
TEST_F(HTMLExport, TablesInTheTextBecomeTables)
{
    const std::vector<UID> pages = Pages(1);
    const UID frame = AddFrame(pages[0], 36, 36, 400, 600, u"Before\rAfter <end>");
    const UID story = InterfacePtr<ITextFrame>(m_db, frame, ITextFrame::kDefaultIID)->GetStoryUID();
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> cmd(cmds->CreateCommand(gridmere::kNewTableCmdBoss));
    ASSERT_TRUE(cmd);
    // Position 7 is the start of the second paragraph, behind the six letters of "Before" and its
    // paragraph end. The table has 2 rows and 3 columns, so the cells run from (0, 0) to (1, 2).
    InterfacePtr<gridmere::INewTableCmdData>(cmd, gridmere::INewTableCmdData::kDefaultIID)
        ->Set(m_db, story, 7, 2, 3, 20.0, 60.0, gridmere::kTextCellStoryThreadBoss);
    ASSERT_EQ(cmds->ProcessCommand(cmd), 0);
    // The command leaves the new table in its item list. The grid, the cell text and the
    // attributes below are all reached from this one reference.
    const UIDRef table = cmd->GetItemList()->GetRef(0);
    InterfacePtr<gridmere::IGridmere> grid(table, gridmere::IGridmere::kDefaultIID);
    InterfacePtr<gridmere::ITableCellText> cells(InterfacePtr<IZelUnknown>(grid->QueryTextCellStore()),
                                                 gridmere::ITableCellText::kDefaultIID);
    ASSERT_EQ(cells->SetCellText({0, 0}, WideString(u"A & B"), 1), 0);
    ASSERT_EQ(cells->SetCellText({1, 2}, WideString(u"<last>"), 1), 0);
    // Cells (1, 0) and (1, 1) merged.
    InterfacePtr<ICommand> merge(cmds->CreateCommand(gridmere::kMergeCellsCmdBoss));
    ASSERT_TRUE(merge);
    // An area is given as top, left, bottom, right with the last two exclusive: (1, 0, 2, 2) is
    // row 1, columns 0 and 1. The look further down uses (0, 1, 1, 2) for the single cell (0, 1).
    InterfacePtr<gridmere::ICellAreaCmdData>(merge, gridmere::ICellAreaCmdData::kDefaultIID)->SetArea(GridArea(1, 0, 2, 2));
    merge->SetItemList(UIDList(table.GetDataBase(), {table.GetUID()}));
    ASSERT_EQ(cmds->ProcessCommand(merge), 0);
    // Cell (0, 1) bottom-justified with a left inset of 6 points.
    m_db->BeginTransaction("Cell look");
    AttributeBossList look;
    // The value 2 comes out as vertical-align: bottom in the checks below.
    gridmere::ApplyNewTableAttr<gridmere::ITableAttrInt32>(look, gridmere::kTextCellVerticalJustificationAttrBoss, 2);
    gridmere::ApplyNewTableAttr<gridmere::ITableAttrReal>(look, gridmere::kCellLeftInsetAttrBoss, ZelReal(6.0));
    InterfacePtr<gridmere::ITableAttributes>(table, gridmere::ITableAttributes::kDefaultIID)
        ->ApplyCellAttributes(GridArea(0, 1, 1, 2), &look, nullptr);
    m_db->EndTransaction();
    // The table and its changes were made directly in the model, so the frame is composed again
    // before the export reads it.
    InterfacePtr<IFrameList>(m_db, story, IFrameList::kDefaultIID)->Recompose();
    const std::string file = Path("table.html");
    Export(file);
    const std::string html = Contents(file);
    ExpectValid(file);
    EXPECT_EQ(Count(html, "<TABLE"), 1u) << html;
    EXPECT_EQ(Count(html, "<TR>"), 2u);
    // Six cells less the one swallowed by the merge.
    EXPECT_EQ(Count(html, "<TD "), 5u) << "the merged cell once";
    EXPECT_EQ(Count(html, "colspan=\"2\""), 1u);
    EXPECT_NE(html.find("A &amp; B"), std::string::npos);
    EXPECT_EQ(Count(html, "vertical-align: top"), 4u) << "the table defaults: top";
    // The inset of 6 points less the 4 that a cell keeps in any case leaves a padding of 2. The
    // four other cells have the default inset of 4, which leaves 0.
    EXPECT_EQ(Count(html, "vertical-align: bottom; padding-left: 2pt;"), 1u) << html;
    EXPECT_EQ(Count(html, "padding-left: 0pt;"), 4u) << "the 4 points a cell keeps anyway";
    EXPECT_NE(html.find("&lt;last&gt;"), std::string::npos);
    // The order in the file must be the order in the story: paragraph, table, paragraph.
    const size_t before = html.find("Before"), tableAt = html.find("<TABLE"), after = html.find("After &lt;end&gt;");
    EXPECT_LT(before, tableAt);
    EXPECT_LT(tableAt, after);
    // Needed besides the order checks, because a text that is not found has the position npos, the
    // largest value, and would pass as lying behind the table.
    EXPECT_NE(after, std::string::npos) << html;
}

TEST_F(HTMLExport, SingleDocumentOfThreePagesHasItsAnchors)
{
    const std::vector<UID> pages = Pages(3);
    // The digit is made by adding the index to the character 1, so this holds for up to nine
    // pages.
    for (size_t i = 0; i < pages.size(); ++i)
        AddFrame(pages[i], 72, 72, 300, 50, u"Page text " + std::u16string(1, char16_t(u'1' + i)));
    const std::string file = Path("three.html");
    Export(file);
    const std::string html = Contents(file);
    ExpectValid(file);
    // Three pages have four anchors, the last one closing the file, and three rules. Counting
    // instead of searching also catches an anchor written twice.
    for (const char* anchor : {"name=\"Page: 1\"", "name=\"Page: 2\"", "name=\"Page: 3\"", "name=\"Page: 4\""})
        EXPECT_EQ(Count(html, anchor), 1u) << anchor;
    EXPECT_EQ(Count(html, "<HR>"), 3u);
    // Each page's content lies below the separator before it.
    EXPECT_NE(html.find("#layer1 {position: absolute; top: 72px;"), std::string::npos) << html;
    // Both frames sit 72 below the top of their page. The second comes out at 290, so everything
    // of page 2 is moved down by 218 in the common file.
    EXPECT_NE(html.find("#layer2 {position: absolute; top: 290px;"), std::string::npos) << html;
}

// One file a page: a link to a text anchor on another page names that
// page's file; to an anchor on a skipped page it keeps "#" and the name.
TEST_F(HTMLExport, LinksToTextAnchorsNameThePageFile)
{
    const std::vector<UID> pages = Pages(3);
    const UID from = AddFrame(pages[0], 72, 72, 300, 50, u"Go there, or here");
    const UID there = AddFrame(pages[1], 72, 72, 300, 50, u"There");
    const UID here = AddFrame(pages[2], 72, 72, 300, 50, u"Here");
    auto story = [&](UID frame) { return InterfacePtr<ITextFrame>(m_db, frame, ITextFrame::kDefaultIID)->GetStoryUID(); };
    InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
    InterfacePtr<IDocHyperlinks> links(m_db, document->GetDocWorkSpace(), IDocHyperlinks::kDefaultIID);
    m_db->BeginTransaction("Links");
    // "Go there" is characters 0 to 8 and "here" is 13 to 17, the ends exclusive. Both links lie
    // in the first page's text and point to the starts of the stories on pages 2 and 3.
    links->NewHyperlink(WideString(u"l1"), links->NewTextSource(WideString(u"s1"), story(from), 0, 8),
                        links->NewTextDestination(WideString(u"T"), story(there), 0), HyperlinkAppearance{});
    links->NewHyperlink(WideString(u"l2"), links->NewTextSource(WideString(u"s2"), story(from), 13, 17),
                        links->NewTextDestination(WideString(u"H"), story(here), 0), HyperlinkAppearance{});
    m_db->EndTransaction();
    InterfacePtr<IHTMLExportOptions> o = Options();
    o->SetExportMode(kHTMLMultipleDocuments);
    o->SetPageCount(3);
    // Page indexes start at 0, so this skips the third page, the one the second link leads to. The
    // number of pages is set before a single page is addressed.
    o->SetPageExport(2, kHTMLSkipPage);
    Export(Path("p.html"));
    // In this mode the page number goes before the extension: p.html gives p1.html and p2.html.
    const std::string first = Contents(Path("p1.html"));
    ExpectValid(Path("p1.html"));
    EXPECT_NE(first.find("<A href=\"p2.html#T\">Go there</A>"), std::string::npos) << first;
    // No file exists for page 3, so no file is named in the link. The link remains, though, unlike
    // one with a forbidden scheme, which is dropped.
    EXPECT_NE(first.find("<A href=\"#H\">here</A>"), std::string::npos) << first;
    // The other end of the first link: its text must carry the name that the link in p1.html asks
    // for.
    EXPECT_NE(Contents(Path("p2.html")).find("<A name=\"T\">There</A>"), std::string::npos);
}

TEST_F(HTMLExport, MultipleDocumentsLinkTheExportedPagesOnly)
{
    const std::vector<UID> pages = Pages(3);
    for (size_t i = 0; i < pages.size(); ++i)
        AddFrame(pages[i], 72, 72, 300, 50, u"Text of page " + std::u16string(1, char16_t(u'1' + i)));
    InterfacePtr<IHTMLExportOptions> o = Options();
    o->SetExportMode(kHTMLMultipleDocuments);
    o->SetPageCount(3);
    // The middle page is skipped so that the neighbours in the navigation are not simply the
    // numbers next to one's own.
    o->SetPageExport(1, kHTMLSkipPage);
    o->SetNavigationBar(kHTMLNavigationTop);
    const std::string file = Path("site.html");
    Export(file);
    EXPECT_FALSE(std::filesystem::exists(Path("site2.html"))) << "the skipped page";
    const std::string first = Contents(Path("site1.html"));
    // A skipped page leaves a gap in the numbering, so the third page is still site3.html and not
    // site2.html.
    const std::string third = Contents(Path("site3.html"));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(third.empty());
    ExpectValid(Path("site1.html"));
    ExpectValid(Path("site3.html"));
    // Next leads over the gap from 1 to 3 and Prev back from 3 to 1. The ends have no link: the
    // first page has no Prev and the last no Next.
    EXPECT_NE(first.find("<A href=\"site3.html\">Next &gt;</A>"), std::string::npos) << first;
    EXPECT_EQ(first.find("&lt; Prev"), std::string::npos);
    EXPECT_NE(third.find("<A href=\"site1.html\">&lt; Prev</A>"), std::string::npos) << third;
    EXPECT_EQ(third.find("Next &gt;"), std::string::npos);
    EXPECT_NE(third.find("Text of page 3"), std::string::npos);
    // The navigation bar at the top: 4px, the content 24 lower.
    EXPECT_NE(first.find("top: 4px"), std::string::npos);
    // The frame's own 72 plus the 24 by which the bar moves the content.
    EXPECT_NE(first.find("#layer1 {position: absolute; top: 96px;"), std::string::npos) << first;
}

// The options' text colour override colours the paragraph styles' text,
// and the BODY's background colour goes into its style.
TEST_F(HTMLExport, TextColourOverrideAndBackgroundColour)
{
    const std::vector<UID> pages = Pages(1);
    AddFrame(pages[0], 36, 36, 200, 50, u"Coloured");
    InterfacePtr<IHTMLExportOptions> o = Options();
    // The components are written as two hex digits each: 255, 0, 0 gives #FF0000, and 0x10, 0x20,
    // 0x30 gives #102030.
    const RGBColor16 red{255, 0, 0}, paper{0x10, 0x20, 0x30};
    o->SetTextColor(0, &red);
    // A colour and the choice to use it are stored apart, for text and background alike, so both
    // calls are needed. The 0 is the page record.
    o->SetTextColorKind(0, kHTMLTextColorOverride);
    o->SetBackgroundColor(0, &paper);
    o->SetBackgroundKind(0, kHTMLBackgroundColor);
    const std::string file = Path("colour.html");
    Export(file);
    const std::string html = Contents(file);
    ExpectValid(file);
    EXPECT_NE(html.find("color: #FF0000"), std::string::npos) << html;
    EXPECT_NE(html.find("<BODY style=\"background-color: #102030\">"), std::string::npos) << html;
}

// With the full interface a progress bar counts the items; cancelling it
// stops the export: the page being made is not written, earlier pages'
// files stay, and an existing file of the cancelled page keeps its bytes.
TEST_F(HTMLExport, CancellingTheProgressBarStopsTheExport)
{
    const std::vector<UID> pages = Pages(3);
    for (size_t i = 0; i < pages.size(); ++i)
        AddFrame(pages[i], 72, 72, 300, 50, u"Page " + std::u16string(1, char16_t(u'1' + i)));
    InterfacePtr<IHTMLExportOptions> o = Options();
    o->SetExportMode(kHTMLMultipleDocuments);
    o->SetPageCount(3);
    // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
    // before the export starts.
    std::ofstream(Path("c2.html"), std::ios::binary) << "kept";
    Utils<host::IProgressScript> progress;
    ASSERT_TRUE(progress);
    // The cancel is set up beforehand, since the progress bar exists only inside the export call.
    // It takes effect at 2, while page 2 is being made: c1.html is finished by then, c2.html must
    // not be touched and c3.html is never begun.
    progress->Script()->CancelAt("", 2);
    // The full interface opens the options dialog first. Without a prepared answer for it the
    // export would not get as far as the progress bar.
    vistrel::TheDialogScript(m_host)->Expect(vistrel::DialogAnswer{"Export HTML", {}});
    InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
    Provider()->DoExportToFile(SysFile(Path("c.html")), document.get(), nullptr, ZelString("HTML"),
                               IExportProvider::kFullUI);
    ASSERT_FALSE(progress->Script()->Bars().empty());
    // The last bar recorded is taken, in case another was shown before it.
    const host::ProgressRecord& bar = progress->Script()->Bars().back();
    EXPECT_EQ(bar.title, "HTML Export");
    EXPECT_EQ(bar.maximum, 4) << "three items and one";
    EXPECT_TRUE(bar.closed);
    ASSERT_FALSE(bar.tasks.empty());
    EXPECT_EQ(bar.tasks.front().first, "Exporting item 1");
    EXPECT_NE(Contents(Path("c1.html")).find("Page 1"), std::string::npos);
    EXPECT_EQ(Contents(Path("c2.html")), "kept");
    EXPECT_FALSE(std::filesystem::exists(Path("c3.html")));
}

TEST_F(HTMLExport, ItemsOfAHiddenLayerAreLeftOut)
{
    const std::vector<UID> pages = Pages(1);
    AddFrame(pages[0], 36, 36, 200, 50, u"On the hidden layer");
    m_db->BeginTransaction("Hide");
    // The frame went onto the layer this call hides. A change to the document needs an open
    // transaction, even for a single flag.
    InterfacePtr<IDocumentLayer>(m_db, m_db->GetRootUID(), IDocumentLayer::kDefaultIID)->SetVisible(kFalse);
    m_db->EndTransaction();
    const std::string file = Path("hidden.html");
    Export(file);
    const std::string html = Contents(file);
    // A page with nothing left to show must still be a valid file, so it is parsed before its text
    // is searched.
    ExpectValid(file);
    EXPECT_EQ(html.find("On the hidden layer"), std::string::npos);
    // A hidden item leaves neither a rule nor an empty DIV and uses up no number.
    EXPECT_EQ(html.find("layer1"), std::string::npos);
}

// The export's encoding: the META names it, the bytes are its own, and a
// character it lacks is a reference.
TEST_F(HTMLExport, EveryEncodingGivesAValidFileOfItsCharset)
{
    const std::vector<UID> pages = Pages(1);
    // Chosen so that each encoding lacks something: Latin-1 has the accented letter but neither
    // the Japanese nor the euro sign, the Japanese encodings have their own characters but neither
    // of the others, and UTF-8 has them all. The last part needs escaping in every encoding.
    AddFrame(pages[0], 36, 36, 300, 100, u"Caf\u00e9 \u65e5\u672c\u8a9e \u20ac & <b>");
    static const struct {
        int32_t encoding;
        // Used both as the name for iconv and in the file's name. It is also what the META is
        // compared with, except that ISO-8859-1 is expected in small letters there.
        const char* charset;
        const char* text; // the frame's text after iconv to UTF-8
    } kCases[] = {
        {kHTMLEncodingUTF8, "UTF-8", "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE2\x82\xAC &amp; &lt;b&gt;"},
        {kHTMLEncodingISO8859_1, "ISO-8859-1", "Caf\xC3\xA9 &#26085;&#26412;&#35486; &#8364; &amp; &lt;b&gt;"},
        {kHTMLEncodingShiftJIS, "Shift_JIS", "Caf&#233; \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E &#8364; &amp; &lt;b&gt;"},
        {kHTMLEncodingISO2022JP, "ISO-2022-JP", "Caf&#233; \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E &#8364; &amp; &lt;b&gt;"},
        {kHTMLEncodingEUCJP, "EUC-JP", "Caf&#233; \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E &#8364; &amp; &lt;b&gt;"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.charset);
        // The same document is exported again with one option changed, so differences between the
        // files come from the encoding alone.
        Options()->SetEncoding(c.encoding);
        const std::string file = Path(std::string("enc-") + c.charset + ".html");
        Export(file);
        ExpectValidIn(file, c.charset);
        // ExpectValidIn makes a converted copy for every charset but UTF-8, where the original is
        // read itself.
        const std::string html = Contents(c.encoding == kHTMLEncodingUTF8 ? file : file + ".utf8.html");
        EXPECT_NE(html.find(std::string("charset=") + (c.encoding == kHTMLEncodingISO8859_1 ? "iso-8859-1" : c.charset)),
                  std::string::npos);
        EXPECT_NE(html.find(c.text), std::string::npos) << html;
    }
}

// Items that draw themselves become image files in the images folder, each
// in its positioned DIV: GIF by default (transparent where the item paints
// nothing, with the options' palette and interlacing), JPEG when the options
// ask for it; every file is read back by its peer.
TEST_F(HTMLExport, DrawnItemsBecomeImageFilesOfTheirSize)
{
    // Checked first and apart from the export, so that a missing offscreen is reported as such and
    // not as missing images later.
    EXPECT_TRUE(InterfacePtr<IOffscreen>(CreateObjectTyped<IOffscreen>(ClassID{0x13908})))
        << "the module's offscreen, which the items are drawn into";
    const std::vector<UID> pages = Pages(1);
    ASSERT_NE(AddDrawnFrame(pages[0], 50, 60, 40, 30), kInvalidUID);
    // The width of 0.3 tests the lower bound: an image must have at least one pixel in each
    // direction.
    ASSERT_NE(AddDrawnFrame(pages[0], 100, 200, 0.3, 12), kInvalidUID); // 1 pixel wide
    AddFrame(pages[0], 36, 300, 200, 40, u"Beside the images");
    // Between them the cases cover both formats and the automatic choice, two palettes,
    // interlacing on and off, and images beside the file or in the folder.
    static const struct {
        const char* name;
        int32_t format, palette, interlace, subFolder;
        const char* src;       // of the first image
        const char* peerCheck; // in gifsicle's --info, or djpeg's size
    } kCases[] = {
        {"automatic", kHTMLImagesAutomatic, kHTMLPaletteAdaptive, kHTMLGIFInterlaced, kHTMLUseImagesSubFolder,
         "images/image1.gif", "interlaced"},
        {"web", kHTMLImagesGIF, kHTMLPaletteWeb, kHTMLGIFNotInterlaced, kHTMLNoImagesSubFolder, "image1.gif",
         "transparent 216"},
        {"jpeg", kHTMLImagesJPEG, kHTMLPaletteAdaptive, kHTMLGIFInterlaced, kHTMLUseImagesSubFolder,
         "images/image1.jpg", "P6\n40 30\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<IHTMLExportOptions> o = Options();
        // The four options are set anew for each case, because the document keeps what the case
        // before has stored.
        o->SetImageFormat(c.format);
        o->SetGIFPalette(c.palette);
        o->SetGIFInterlace(c.interlace);
        o->SetUseImagesSubFolder(c.subFolder);
        const std::string folder = Path(c.name);
        // Each case has a folder of its own, so its images start at number 1. In a shared folder
        // the numbers would go on from the case before.
        std::filesystem::create_directories(folder);
        const std::string file = folder + "/drawn.html";
        Export(file);
        const std::string html = Contents(file);
        ExpectValid(file);
        const std::string first = c.src;
        // Cuts off the last five characters, the digit and the extension, and puts a 2 before the
        // extension: images/image1.gif becomes images/image2.gif. This works for any extension of
        // three letters.
        const std::string second = first.substr(0, first.size() - 5) + "2" + first.substr(first.size() - 4);
        // One point is one pixel, so the 40 by 30 item gives an image of that size. The
        // alternative text is the bare file name, without the folder.
        EXPECT_NE(html.find("<DIV id=\"layer1\">\r\n<IMG style=\"border-width: 0px\" height=\"30\" width=\"40\" src=\"" +
                            first + "\" alt=\"image1" + first.substr(first.size() - 4) + "\">\r\n\t\t</DIV>"),
                  std::string::npos)
            << html;
        EXPECT_NE(html.find("#layer1 {position: absolute; top: 60px; left: 50px; height: 30px; width: 40px;"),
                  std::string::npos)
            << html;
        EXPECT_NE(html.find("height=\"12\" width=\"1\" src=\"" + second + "\""), std::string::npos) << html;
        EXPECT_NE(html.find("Beside the images"), std::string::npos);

        const std::string image = folder + "/" + first;
        // An ASSERT, since the tools below would otherwise report a missing file in their own
        // confusing way.
        ASSERT_TRUE(std::filesystem::exists(image)) << image;
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + second));
        if (c.format == kHTMLImagesJPEG) {
            const PeerOutput read = RunPeer("djpeg -pnm -outfile " + image + ".ppm " + image);
            ASSERT_EQ(read.status, 0) << read.output;
            // The nine characters are the start of a PPM file: the three of "P6" with its line end
            // and the six of "40 30" with its own. They prove the size and that the image decodes
            // in colour.
            EXPECT_EQ(Contents(image + ".ppm").substr(0, 9), c.peerCheck);
            // The checks below are about transparency and interlacing as a GIF stores them; JPEG
            // has no transparency.
            continue;
        }
        const PeerOutput info = RunPeer("gifsicle --info " + image);
        ASSERT_EQ(info.status, 0) << info.output;
        EXPECT_NE(info.output.find("logical screen 40x30"), std::string::npos) << info.output;
        EXPECT_NE(info.output.find("transparent"), std::string::npos) << "the frame's inside is unpainted";
        EXPECT_NE(info.output.find(c.peerCheck), std::string::npos) << info.output;
        // Compares two truths, so the word must be there when interlacing is asked for and absent
        // when it is not.
        EXPECT_EQ(info.output.find("interlaced") != std::string::npos, c.interlace == kHTMLGIFInterlaced);
        // The outline is opaque, the inside it leaves unpainted transparent.
        const PeerOutput rgba = RunPeer("convert " + image + " -depth 8 rgba:-");
        ASSERT_EQ(rgba.output.size(), size_t(40 * 30 * 4)) << rgba.output.substr(0, 200);
        // Rows follow each other without padding and alpha is the fourth byte of a pixel: (20, 15)
        // is pixel 620, so its alpha is byte 2483.
        auto alpha = [&](int x, int y) { return uint8_t(rgba.output[size_t(y * 40 + x) * 4 + 3]); };
        // Steps of 13 visit 0, 13, 26 and 39, so both corners are among the points tested on the
        // top and bottom edges.
        for (int x = 0; x < 40; x += 13) {
            EXPECT_EQ(alpha(x, 0), 255) << x;
            EXPECT_EQ(alpha(x, 29), 255) << x;
        }
        EXPECT_EQ(alpha(0, 15), 255);
        EXPECT_EQ(alpha(20, 15), 0);
        EXPECT_EQ(alpha(5, 5), 0);
    }

    // Exporting again beside the images of the last run keeps them: the
    // new images take the next free numbers.
    const std::string folder = Path("jpeg");
    // Uses the folder of the last case, whose options are still stored in the document. It already
    // holds images 1 and 2, which is why the second run must use 3 and 4. The bytes of image 1 are
    // kept to prove that it was not written over.
    const std::string kept = Contents(folder + "/images/image1.jpg");
    Export(folder + "/drawn.html");
    const std::string html = Contents(folder + "/drawn.html");
    EXPECT_NE(html.find("src=\"images/image3.jpg\""), std::string::npos) << html;
    EXPECT_NE(html.find("src=\"images/image4.jpg\""), std::string::npos) << html;
    EXPECT_EQ(Contents(folder + "/images/image1.jpg"), kept);
}

// An image that cannot be written gives no element and leaves the rest of
// the page: a file stands where the images folder would be made.
TEST_F(HTMLExport, AnImageThatCannotBeWrittenGivesNoElement)
{
    const std::vector<UID> pages = Pages(1);
    ASSERT_NE(AddDrawnFrame(pages[0], 50, 60, 40, 30), kInvalidUID);
    AddFrame(pages[0], 36, 300, 200, 40, u"Still written");
    // The file takes the name that the images folder would have, so the folder cannot be made.
    std::ofstream(Path("images")) << "not a folder";
    const std::string file = Path("blocked.html");
    Export(file);
    const std::string html = Contents(file);
    ExpectValid(file);
    // Not even an element with a broken source may remain. The text frame shows that the failure
    // did not end the export.
    EXPECT_EQ(html.find("<IMG"), std::string::npos) << html;
    EXPECT_NE(html.find("Still written"), std::string::npos);
    EXPECT_EQ(Contents(Path("images")), "not a folder");

    // With the folder free, an item wider than an image may be gets no
    // element either; the other is written.
    std::filesystem::remove(Path("images"));
    // The width of 40000 is beyond what an image may have, while the first item stays as it was.
    // One item fails and the other succeeds in the same run.
    ASSERT_NE(AddDrawnFrame(pages[0], 0, 400, 40000, 10), kInvalidUID);
    Export(file);
    const std::string again = Contents(file);
    ExpectValid(file);
    EXPECT_EQ(Count(again, "<IMG"), 1u) << again;
    // The good item gets number 1, so the failed export before has used up no number.
    EXPECT_NE(again.find("width=\"40\" src=\"images/image1.gif\""), std::string::npos) << again;
}

// An 8 x 8 gray JPEG written by the host's JPEG filter.
void WriteJpeg(const std::string& path)
{
    std::vector<uint8_t> gray(64);
    // A ramp from 0 to 252 in steps of 4, so the picture has some content to compress.
    for (size_t i = 0; i < gray.size(); ++i)
        gray[i] = uint8_t(i * 4);
    // The row source is given a pointer to the pixels, so the vector is declared before it and
    // outlives it.
    InterfacePtr<IImageRowSource> rows = NewHTMLRasterRows(gray.data(), 8, 8);
    ASSERT_TRUE(rows);
    InterfacePtr<IImageAttributeList> a(CreateObjectTyped<IImageAttributeList>(kImageAttributesBoss));
    // Describes the rows to the filter: 8 by 8 pixels, 8 bits, one gray sample. The 4 below is the
    // size of the value in bytes, so the values must be 32-bit integers. The filter has to find
    // the same dimensions here as in the row source.
    for (auto [key, value] : {std::pair{kImageWidthAttr, 8}, {kImageHeightAttr, 8}, {kImageBitsAttr, 8},
                              {kImageColorSpaceAttr, kImageGray}, {kImageSamplesAttr, 1}})
        a->SetAttribute(key, 4, &value, 0);
    ASSERT_TRUE(Utils<IImageExportUtils>()->ExportImage(kJPEGExportFilterBoss, a, rows, SysFile(path)));
}

// The page background image is copied byte for byte into the images folder
// and named in the BODY's style, but only when the host's import finds it a
// GIF or JPEG: a file of another format under either name, or one that is
// not there, is not copied and the BODY has no background image.
TEST_F(HTMLExport, OnlyARealGifOrJpegBackgroundIsCopied)
{
    const std::vector<UID> pages = Pages(1);
    AddFrame(pages[0], 36, 36, 200, 50, u"On a background");
    WriteJpeg(Path("photo.jpg"));
    // Starts with the PNG signature under the name of a GIF, so a check of the extension alone
    // would let it through.
    std::ofstream(Path("fake.gif"), std::ios::binary) << "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
    static const struct {
        const char* source;
        const char* copy; // in the images folder; null: none
    } kCases[] = {
        {"photo.jpg", "photo1.jpg"},
        {"photo.jpg", "photo2.jpg"}, // the first copy stays
        {"fake.gif", nullptr},
        {"gone.jpg", nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.source);
        // Does nothing when the folder is there already. The folder must stay the same for all
        // cases, since the second depends on the copy the first has left.
        std::filesystem::create_directories(Path("site"));
        InterfacePtr<IHTMLExportOptions> o = Options();
        const SysFile image(Path(c.source));
        o->SetBackgroundImage(0, &image);
        // The kind stays set to image in the failing cases too. The missing style in the BODY is
        // therefore the export's decision and not a lack of the option.
        o->SetBackgroundKind(0, kHTMLBackgroundImage);
        const std::string file = Path("site/page.html");
        Export(file);
        const std::string html = Contents(file);
        ExpectValid(file);
        if (!c.copy) {
            EXPECT_EQ(html.find("background-image"), std::string::npos) << html;
            EXPECT_FALSE(std::filesystem::exists(Path(std::string("site/images/") + c.source)));
            continue;
        }
        EXPECT_NE(html.find(std::string("<BODY style=\"background-image: url(images/") + c.copy + ")\">"),
                  std::string::npos)
            << html;
        // The exit status of cmp is 0 only for identical files, which shows that the image was
        // copied and not encoded again.
        const PeerOutput same = RunPeer("cmp " + Path(c.source) + " " + Path(std::string("site/images/") + c.copy));
        EXPECT_EQ(same.status, 0) << same.output;
    }
    EXPECT_TRUE(std::filesystem::exists(Path("site/images/photo1.jpg")));
}

TEST_F(HTMLExport, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    Pages(1);
    // The folder does not exist and the export must not create it. The page is there so that there
    // would be something to write.
    const std::string file = Path("missing-folder/out.html");
    Export(file);
    EXPECT_FALSE(std::filesystem::exists(file));
}


// The Export HTML dialog, driven as a user would: the panels show the
// stored options, the list switches panels, Export applies the choices to
// the document and the application in Set HTML Export Options steps, and
// Cancel changes and writes nothing.
class HTMLExportDialog : public HTMLExport {
protected:
    static std::string Text(const std::vector<std::pair<WidgetID, std::string>>& widgets, uint32_t id)
    {
        // A widget that is absent gives this text, so a wrong number shows up in the failure
        // message instead of as an empty field. If a widget occurs twice the last one counts.
        std::string found = "(none)";
        for (const auto& [w, text] : widgets)
            if (w == WidgetID(id))
                found = text;
        return found;
    }
    // Runs an export with the full interface and the answer; the dialog's transcript.
    vistrel::DialogTranscript Run(vistrel::DialogAnswer answer, const std::string& file)
    {
        // The title is set here for all callers, since an answer is matched to the dialog of that
        // name. Answers for dialogs opened from within it must be queued by the test before this
        // call.
        answer.title = "Export HTML";
        vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
        script->Expect(std::move(answer));
        InterfacePtr<IDocument> document(m_doc, IDocument::kDefaultIID);
        Provider()->DoExportToFile(SysFile(file), document.get(), nullptr, ZelString("HTML"), IExportProvider::kFullUI);
        // The last transcript is the export dialog's, even when others were opened from it,
        // because theirs are complete earlier. Without a dialog an empty transcript is returned
        // and the checks on it fail, not the access.
        return script->Transcripts().empty() ? vistrel::DialogTranscript{} : script->Transcripts().back();
    }
    static vistrel::DialogStep Pick(uint32_t list, int32_t item)
    {
        // The fields of a step are its kind, the widget, the rows, a number and a text; what a
        // kind does not use is left empty. Items are counted from 0, separators included.
        return vistrel::DialogStep{vistrel::DialogStep::kPick, WidgetID(list), {}, item};
    }
    static vistrel::DialogStep ShowPanel(int32_t row)
    {
        // The rows follow the panel list from 0: Documents, Formatting, Layout, Graphics, Options.
        return vistrel::DialogStep{vistrel::DialogStep::kSelectRows, WidgetID(0x607), {row}};
    }
    static vistrel::DialogStep Type(uint32_t box, std::string text)
    {
        return vistrel::DialogStep{vistrel::DialogStep::kType, WidgetID(box), {}, 0, std::move(text)};
    }
    static vistrel::DialogStep Choose(uint32_t cluster, uint32_t button)
    {
        // The number field carries the widget ID of the button to choose, not its position in the
        // cluster.
        return vistrel::DialogStep{vistrel::DialogStep::kChoose, WidgetID(cluster), {}, int32_t(button)};
    }
    static vistrel::DialogStep SelectRow(int32_t row)
    {
        // Selects in the list of pages, where row 0 is the first page. Its name and title fields
        // then edit that row.
        return vistrel::DialogStep{vistrel::DialogStep::kSelectRows, WidgetID(0x13e09), {row}};
    }
};

TEST_F(HTMLExportDialog, PanelsShowTheStoredOptionsAndExportAppliesWhatWasChosen)
{
    Pages(1);
    InterfacePtr<IHTMLExportOptions> o = Options();
    // Each value differs from what the steps below choose or is left alone by them, so the test
    // can tell a changed option from one that is merely kept.
    o->SetMaintainMargins(kHTMLMaintainMargins);
    o->SetEncoding(kHTMLEncodingShiftJIS);
    o->SetGIFPalette(kHTMLPaletteWeb);
    o->SetNavigationBar(kHTMLNavigationBoth);
    o->SetJPEGFormatMethod(kHTMLJPEGBaseline);
    vistrel::DialogAnswer answer;
    // The depth is typed twice on purpose: first under the Web palette, where the box is disabled
    // and the text must be lost, then under Exact, where it is accepted. The second value has a
    // fraction to show how it is stored.
    answer.steps = {ShowPanel(2),            // Layout
                    Pick(0x13e27, 0),        // margins "None"
                    ShowPanel(3),            // Graphics
                    Type(0x13e31, "32"),     // the Web palette has no depth
                    Pick(0x13e2f, 2),        // Exact
                    Type(0x13e31, "64.9"),
                    ShowPanel(4),            // Options
                    Pick(0x13e5e, 1)};       // a separator
    const vistrel::DialogTranscript t = Run(answer, Path("chosen.html"));
    ASSERT_EQ(t.title, "Export HTML");
    EXPECT_TRUE(t.expected);
    // As it opened: the list names the panels in their order, the first shown.
    EXPECT_EQ(Text(t.shown, 0x607), "*Documents | Formatting | Layout | Graphics | Options");
    EXPECT_EQ(Text(t.shown, 0x623), "Documents");
    EXPECT_EQ(Text(t.shown, 0x13e27), "Maintain");
    EXPECT_EQ(Text(t.shown, 0x13e29), "Both");
    EXPECT_EQ(Text(t.shown, 0x13e2f), "Web");
    EXPECT_EQ(Text(t.shown, 0x13e37), "Baseline");
    EXPECT_EQ(Text(t.shown, 0x13e5e), "Japanese (Shift-JIS)");
    // The steps as the user saw them.
    ASSERT_EQ(t.typed.size(), 8u);
    EXPECT_EQ(t.typed[2].second, "Documents | Formatting | Layout | *Graphics | Options");
    EXPECT_EQ(t.typed[3].second, "(disabled)");
    EXPECT_EQ(t.typed[5].second, "64.9");
    EXPECT_EQ(Text(t.final, 0x623), "Options");

    EXPECT_EQ(o->GetMaintainMargins(), kHTMLIgnoreMargins);
    EXPECT_EQ(o->GetGIFPalette(), kHTMLPaletteExact);
    // The fraction is cut off, not rounded: 64.9 is stored as 64.
    EXPECT_EQ(o->GetColorDepth(), 64);
    EXPECT_EQ(o->GetEncoding(), kHTMLEncodingShiftJIS) << "a separator keeps the stored encoding";
    EXPECT_EQ(o->GetNavigationBar(), kHTMLNavigationBoth);
    EXPECT_EQ(o->GetJPEGFormatMethod(), kHTMLJPEGBaseline);
    // Export writes the choices to the document and to the application's defaults. The defaults
    // are read through the session's preferences, with no document.
    InterfacePtr<IHTMLExportOptions> app(static_cast<IHTMLExportOptions*>(
        QueryPreferences(IHTMLExportOptions::kDefaultIID, kSessionPreferences, nullptr)));
    EXPECT_EQ(app->GetColorDepth(), 64) << "the application's defaults follow";
    EXPECT_TRUE(std::filesystem::exists(Path("chosen.html")));
    // The stored encoding governs the file as well, so it is converted before it is parsed.
    ExpectValidIn(Path("chosen.html"), "Shift_JIS");

    // The document's change is one step.
    Utils<ICmdUtils> cmdUtils;
    ZelString name;
    cmdUtils->GetUndoName(&name);
    EXPECT_EQ(name, ZelString("Set HTML Export Options"));
    // One undo has to take back all the document's changes together. The values expected are those
    // set before the dialog was opened.
    ASSERT_EQ(cmdUtils->Undo(), 0);
    EXPECT_EQ(o->GetMaintainMargins(), kHTMLMaintainMargins);
    EXPECT_EQ(o->GetGIFPalette(), kHTMLPaletteWeb);
}

TEST_F(HTMLExportDialog, ThePaletteEnablesTheColourDepthAndCancelChangesNothing)
{
    Pages(1);
    InterfacePtr<IHTMLExportOptions> o = Options();
    // Stored values and what the colour depth box then allows.
    struct Case {
        int32_t palette;
        const char* shown;
        bool depthEnabled;
    };
    for (const Case& c : {Case{kHTMLPaletteAdaptive, "Adaptive (no dither)", true}, Case{kHTMLPaletteWeb, "Web", false},
                          Case{kHTMLPaletteExact, "Exact", true}, Case{kHTMLPaletteSystemWin, "System (Win)", false},
                          Case{kHTMLPaletteSystemMac, "System (Mac)", false}}) {
        SCOPED_TRACE(c.shown);
        o->SetGIFPalette(c.palette);
        // Set anew for each palette and different from the typed 16, so a cancelled value that was
        // stored all the same would be noticed.
        o->SetColorDepth(128);
        vistrel::DialogAnswer answer;
        answer.press = kCancelButtonWidgetID;
        // Changes three things on purpose, the depth, the image format and the encoding, so that
        // Cancel has something to discard on more than one panel.
        answer.steps = {ShowPanel(3), Type(0x13e31, "16"), Pick(0x13e2b, 2), Pick(0x13e5e, 6)};
        const std::string file = Path("cancelled.html");
        Utils<ICmdUtils> cmdUtils;
        ZelString before;
        // The name of the latest undo step is compared before and after. A step added by the
        // cancelled dialog would change it.
        cmdUtils->GetUndoName(&before);
        const vistrel::DialogTranscript t = Run(answer, file);
        EXPECT_EQ(Text(t.shown, 0x13e2f), c.shown);
        ASSERT_EQ(t.typed.size(), 4u);
        EXPECT_EQ(t.typed[1].second, c.depthEnabled ? "16" : "(disabled)");
        EXPECT_EQ(t.pressed, kCancelButtonWidgetID);
        EXPECT_FALSE(std::filesystem::exists(file)) << "nothing exported";
        EXPECT_EQ(o->GetColorDepth(), 128);
        EXPECT_EQ(o->GetImageFormat(), kHTMLImagesAutomatic);
        EXPECT_EQ(o->GetEncoding(), kHTMLEncodingUTF8);
        ZelString after;
        cmdUtils->GetUndoName(&after);
        EXPECT_EQ(after, before) << "no step";
    }
}

TEST_F(HTMLExportDialog, PageRowsNumberTheirFilesAndTitlesByTheDocumentsPageCount)
{
    struct Case {
        int32_t pages;
        const char* first;
        const char* last;
    };
    // The two cases lie on either side of the change from one digit to two: with 9 pages the
    // numbers have one digit, with 10 they are padded, so page 1 becomes name01.html.
    for (const Case& c : {Case{9, "name1.html", "name9.html"}, Case{10, "name01.html", "name10.html"}}) {
        SCOPED_TRACE(c.pages);
        // Both cases use the one document, which grows from 9 pages to 10. The second therefore
        // starts with the names stored by the first and must still number them anew.
        Pages(c.pages);
        InterfacePtr<IHTMLExportOptions> o = Options();
        o->SetExportMode(kHTMLMultipleDocuments);
        vistrel::DialogAnswer answer;
        // Selects the last row, so that its file name appears in the name field at the end.
        answer.steps = {SelectRow(c.pages - 1)};
        const vistrel::DialogTranscript t = Run(answer, Path("name.html"));
        // A cluster shows the ID of its chosen button as text; 0x13e08 is the one for a file a
        // page.
        EXPECT_EQ(Text(t.shown, 0x13e50), "0x13e08") << "one file a page";
        EXPECT_EQ(Text(t.shown, 0x13e45), "name.html");
        EXPECT_EQ(Text(t.shown, 0x13e0d), "name");
        EXPECT_EQ(Text(t.final, 0x13e4a), c.last);
        ASSERT_EQ(o->GetPageCount(), c.pages);
        EXPECT_EQ(o->GetPageFile(0)->GetPath(), Path(c.first));
        EXPECT_EQ(o->GetPageFile(c.pages - 1)->GetPath(), Path(c.last));
        // Titles are not padded as the file names are: the number is simply put behind the base
        // name.
        EXPECT_EQ(o->GetPageTitle(c.pages - 1)->GetPlatformString(), "name" + std::to_string(c.pages));
        EXPECT_TRUE(std::filesystem::exists(Path(c.last)));
    }
}

TEST_F(HTMLExportDialog, ARowsNameAndTitleAreEditedThroughItsFields)
{
    Pages(3);
    Options()->SetExportMode(kHTMLMultipleDocuments);
    vistrel::DialogAnswer answer;
    // The order tells the story: type with no row selected, edit both fields of row 1, then move
    // to row 0. The last move shows that the edits are kept when the selection leaves the row.
    answer.steps = {Type(0x13e4a, "ignored.html"), // no row selected: disabled
                    SelectRow(1), Type(0x13e4a, "second.html"), Type(0x13e4b, "The second"), SelectRow(0)};
    const vistrel::DialogTranscript t = Run(answer, Path("site.html"));
    ASSERT_EQ(t.typed.size(), 5u);
    EXPECT_EQ(t.typed[0].second, "(disabled)");
    // Row 0 was never edited, so it shows its numbered default and not the name typed for row 1.
    EXPECT_EQ(Text(t.final, 0x13e4a), "site1.html");
    InterfacePtr<IHTMLExportOptions> o = Options();
    // The field takes a bare name and the stored path is in the folder of the exported file.
    EXPECT_EQ(o->GetPageFile(1)->GetPath(), Path("second.html"));
    EXPECT_EQ(o->GetPageTitle(1)->GetPlatformString(), "The second");
    EXPECT_TRUE(std::filesystem::exists(Path("second.html")));
    EXPECT_FALSE(std::filesystem::exists(Path("ignored.html")));
}

TEST_F(HTMLExportDialog, RangesChooseThePagesAndMarkThemForOneFileAPage)
{
    Pages(4);
    InterfacePtr<IHTMLExportOptions> o = Options();
    // A stored choice of pages shows as a range.
    o->SetPageCount(4);
    // Leaves out page 1 of 4, so the dialog has to show the remaining pages as "2-4". Indexes
    // count from 0, the range from 1.
    o->SetPageExport(0, kHTMLSkipPage);
    {
        vistrel::DialogAnswer answer;
        answer.press = kCancelButtonWidgetID;
        const vistrel::DialogTranscript t = Run(answer, Path("r.html"));
        // 0x13e44 is the button for a range of pages and 0x13e43, chosen further down, the one for
        // all pages.
        EXPECT_EQ(Text(t.shown, 0x13e52), "0x13e44");
        EXPECT_EQ(Text(t.shown, 0x13e46), "2-4");
    }
    // One file: the range's pages only.
    {
        vistrel::DialogAnswer answer;
        // Pages 2 and 3 are the indexes 1 and 2. The page that was skipped before stays skipped,
        // and the fourth joins it.
        answer.steps = {Type(0x13e46, "2-3")};
        Run(answer, Path("r.html"));
        EXPECT_EQ(o->GetExportMode(), kHTMLSingleDocument);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(o->GetPageExport(i), i == 1 || i == 2 ? kHTMLExportPage : kHTMLSkipPage) << i;
    }
    // Going to one file a page marks exactly the range's pages.
    {
        vistrel::DialogAnswer answer;
        // The range is typed while the dialog is still in single-file mode and carried over by the
        // switch. Marking has to clear pages 2 and 3, chosen by the run before, and not just add 1
        // and 4.
        answer.steps = {Type(0x13e46, "1, 4"), Choose(0x13e50, 0x13e08)};
        Run(answer, Path("r.html"));
        EXPECT_EQ(o->GetExportMode(), kHTMLMultipleDocuments);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(o->GetPageExport(i), i == 0 || i == 3 ? kHTMLExportPage : kHTMLSkipPage) << i;
        EXPECT_TRUE(std::filesystem::exists(Path("r4.html")));
        EXPECT_FALSE(std::filesystem::exists(Path("r2.html")));
    }
    // "All Pages" disables the range box.
    {
        vistrel::DialogAnswer answer;
        answer.press = kCancelButtonWidgetID;
        // The document is in the mode of a file a page by now, so the steps go back to a single
        // file first and then choose all pages before trying the box.
        answer.steps = {Choose(0x13e50, 0x13e07), Choose(0x13e52, 0x13e43), Type(0x13e46, "1")};
        const vistrel::DialogTranscript t = Run(answer, Path("r.html"));
        ASSERT_EQ(t.typed.size(), 3u);
        EXPECT_EQ(t.typed[2].second, "(disabled)");
    }
}

TEST_F(HTMLExportDialog, WrongFieldsAreReportedAndAnExistingFileIsAskedAboutOnce)
{
    Pages(2);
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    // Both files exist with known bytes: the first is the one given to the export, the second the
    // one typed into the dialog.
    std::ofstream(Path("chosen.html")) << "old";
    std::ofstream(Path("other.html")) << "old";
    InterfacePtr<IHTMLExportOptions> o = Options();
    // Empty fields: the dialog does not close with Export, nothing changes.
    struct Wrong {
        std::vector<vistrel::DialogStep> steps;
        const char* alert;
    };
    // The second case has to choose the range button first, since an empty range matters only when
    // it is used.
    for (const Wrong& w : {Wrong{{Type(0x13e45, "")}, "Filename is empty."},
                           Wrong{{Choose(0x13e52, 0x13e44), Type(0x13e46, "")}, "The page range is empty."}}) {
        SCOPED_TRACE(w.alert);
        // Drops the alerts and transcripts of the case before, so the checks see this run alone.
        script->Clear();
        vistrel::DialogAnswer answer;
        answer.steps = w.steps;
        const vistrel::DialogTranscript t = Run(answer, Path("chosen.html"));
        // The alert keeps the dialog open, so Export is not recorded as the button that ended it.
        EXPECT_NE(t.pressed, kOKButtonWidgetID);
        ASSERT_FALSE(script->Alerts().empty());
        EXPECT_EQ(script->Alerts().back(), w.alert);
        EXPECT_EQ(Contents(Path("chosen.html")), "old");
    }
    // The file chosen in the save dialog is not asked about again; another
    // existing one is, once: No keeps everything, Yes replaces it.
    script->Clear();
    // A plain answer accepts the dialog as it opens, with the file name it was given.
    Run(vistrel::DialogAnswer{}, Path("chosen.html"));
    EXPECT_TRUE(script->Questions().empty());
    EXPECT_NE(Contents(Path("chosen.html")), "old");
    // The reply 2 is No and 1 is Yes. No must come first, because after Yes the file no longer
    // holds the old bytes.
    for (const int32_t reply : {2, 1}) {
        SCOPED_TRACE(reply);
        script->Clear();
        script->ExpectAlert(reply);
        vistrel::DialogAnswer answer;
        answer.steps = {Type(0x13e45, "other.html")};
        Run(answer, Path("chosen.html"));
        ASSERT_EQ(script->Questions().size(), 1u);
        EXPECT_EQ(script->Questions()[0].text, Path("other.html") + " already exists. Do you want to replace it?");
        // Both sides are truths: the old bytes are there exactly when the answer was No.
        EXPECT_EQ(Contents(Path("other.html")) == "old", reply == 2);
    }
}

// "Other..." asks for a browser: a new one is listed before "Other..." and
// chosen (the oldest of three dropped), one already listed by its file name
// is chosen as it is, a cancel keeps the browser chosen before; Export
// stores the chosen browser and the listed ones.
TEST_F(HTMLExportDialog, LocateBrowserListsTheChosenBrowserAndKeepsThree)
{
    Pages(1);
    std::vector<std::string> browsers;
    for (const char* name : {"one", "two", "three", "four"}) {
        browsers.push_back(Path(name));
        std::ofstream(browsers.back()) << "browser";
    }
    InterfacePtr<IHTMLExportOptions> o = Options();
    o->SetViewInBrowser(kHTMLViewInBrowser);
    const ZelString first(browsers[0]), gone(Path("gone"));
    // The first entry names a file that does not exist and is not listed. The list therefore opens
    // with "one" at 0 and "Other..." at 1, which the first pick below depends on.
    o->SetBrowserListEntry(0, &gone);
    o->SetBrowserListEntry(1, &first);
    o->SetBrowser(&first);
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    // An empty path stands for pressing Cancel in the browser dialog. The calls below queue five
    // answers, one for each time "Other..." is picked.
    auto locate = [&](const std::string& path) {
        if (path.empty())
            script->Expect({"Locate Browser", {}, kCancelButtonWidgetID});
        else
            script->Expect({"Locate Browser", {{WidgetID(0), path}}});
    };
    locate(browsers[1]);
    locate(browsers[2]);
    locate(browsers[3]);
    locate("");
    locate(Path("elsewhere/three"));
    vistrel::DialogAnswer answer;
    // "Other..." moves down as browsers are added: it is at 1 beside "one", at 2 after "two" and
    // at 3 after "three". Adding "four" drops "one", so it stays at 3. The next two picks are the
    // cancel, which leaves "four", and the known file name, which selects "three".
    answer.steps = {Pick(0x13e0f, 1), Pick(0x13e0f, 2), Pick(0x13e0f, 3), Pick(0x13e0f, 3), Pick(0x13e0f, 3)};
    const vistrel::DialogTranscript t = Run(answer, Path("out.html"));
    // Nothing pending means that each pick really opened its dialog. A pick that hit a browser
    // instead would leave an answer over.
    EXPECT_EQ(script->Pending(), 0u);
    EXPECT_EQ(Text(t.shown, 0x13e0f), "one");
    ASSERT_EQ(t.typed.size(), 5u);
    const char* const shown[] = {"two", "three", "four", "four", "three"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(t.typed[i].second, shown[i]) << i;
    ASSERT_TRUE(o->GetBrowser());
    // The path stored is that of the browser listed first under this name, not the one in the
    // other folder that was located last.
    EXPECT_EQ(o->GetBrowser()->GetPlatformString(), browsers[2]);
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(o->GetBrowserListEntry(i)) << i;
        // The entries are "two", "three" and "four", the array shifted by one because the oldest
        // was dropped. The missing file has lost its place too.
        EXPECT_EQ(o->GetBrowserListEntry(i)->GetPlatformString(), browsers[size_t(i) + 1]) << i;
    }
}

// The browsers the system lists come first: the first one's item is chosen
// when it is the stored browser, the second follows it, a located browser of
// the same file name is not listed again, and picking a system browser
// stores its path without making it a located entry.
TEST_F(HTMLExportDialog, BrowsersTheSystemListsComeBeforeTheLocatedOnes)
{
    Pages(1);
    const std::string first = Path("programs/") + kFirstListedBrowser, second = Path("other/") + kSecondListedBrowser;
    // The located browser has the file name of the second system browser but lies in another
    // folder. The file names are compared, not the paths, so it must not appear twice.
    const std::string located = Path(std::string("mine/") + kSecondListedBrowser), own = Path("own");
    for (const std::string& file : {first, second, located, own}) {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file) << "browser";
    }
    const std::string appPaths = std::string(win32::kSystemVersionKey) + "\\App Paths";
    // Removes the keys when the test ends, also when an ASSERT leaves it early, because the
    // registry file outlives this test. It holds a reference, so the string must be declared
    // before it.
    struct Unlisted {
        const std::string& key;
        ~Unlisted()
        {
            for (const char* program : {kFirstListedBrowser, kSecondListedBrowser})
                win32::RegDeleteKeyA(win32::HKEY_LOCAL_MACHINE, (key + "\\" + program).c_str());
        }
    } unlisted{appPaths};
    for (const auto& [program, path] : {std::pair{kFirstListedBrowser, first}, std::pair{kSecondListedBrowser, second}}) {
        const std::string key = appPaths + "\\" + program;
        win32::ScopedKey made;
        ASSERT_EQ(win32::RegCreateKeyExA(win32::HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, win32::KEY_ALL_ACCESS,
                                         nullptr, made.Out(), nullptr),
                  win32::ERROR_SUCCESS);
        // The unnamed value of a program's key is its full path. The length includes the closing
        // zero, as a REG_SZ value requires.
        ASSERT_EQ(win32::RegSetValueExA(made.Get(), nullptr, 0, win32::REG_SZ,
                                        reinterpret_cast<const uint8_t*>(path.c_str()), uint32_t(path.size() + 1)),
                  win32::ERROR_SUCCESS);
    }
    InterfacePtr<IHTMLExportOptions> o = Options();
    o->SetViewInBrowser(kHTMLViewInBrowser);
    const ZelString stored(first), dropped(located), mine(own);
    o->SetBrowser(&stored);
    o->SetBrowserListEntry(0, &dropped);
    o->SetBrowserListEntry(1, &mine);
    vistrel::DialogAnswer answer;
    // The list is the first system browser at 0, the second at 1 and "own" at 2; the entry with
    // the repeated name is left out. If it were listed, item 2 would be that one and not "own".
    answer.steps = {Pick(0x13e0f, 2), Pick(0x13e0f, 1)};
    const vistrel::DialogTranscript t = Run(answer, Path("out.html"));
    EXPECT_EQ(Text(t.shown, 0x13e0f), kFirstListedBrowser);
    ASSERT_EQ(t.typed.size(), 2u);
    EXPECT_EQ(t.typed[0].second, "own");
    EXPECT_EQ(t.typed[1].second, kSecondListedBrowser);
    ASSERT_TRUE(o->GetBrowser());
    // The path comes from the registry, not from the stored entry with the same file name.
    EXPECT_EQ(o->GetBrowser()->GetPlatformString(), second);
    ASSERT_TRUE(o->GetBrowserListEntry(0));
    EXPECT_EQ(o->GetBrowserListEntry(0)->GetPlatformString(), located) << "a stored entry stays stored";
    ASSERT_TRUE(o->GetBrowserListEntry(1));
    EXPECT_EQ(o->GetBrowserListEntry(1)->GetPlatformString(), own);
    // Two entries were stored and picking a system browser must not make a third.
    EXPECT_FALSE(o->GetBrowserListEntry(2));
    std::string path = "unchanged";
    // A failed lookup must leave the caller's string as it was, so callers may keep a default in
    // it.
    EXPECT_FALSE(LookUpBrowserInAppPaths("absent.exe", &path));
    EXPECT_EQ(path, "unchanged");
}

// "Choose..." (enabled with the image background) asks for an image: a
// JPEG is named and stored at Export; a PNG named .gif shows "None", and
// Export then keeps the image stored before and sets no background.
TEST_F(HTMLExportDialog, ChooseTakesAGIFOrJPEGImageForTheBackground)
{
    Pages(1);
    WriteJpeg(Path("photo.jpg"));
    WriteJpeg(Path("earlier.jpg"));
    std::ofstream(Path("fake.gif"), std::ios::binary) << "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
    InterfacePtr<IHTMLExportOptions> o = Options();
    const SysFile earlier(Path("earlier.jpg"));
    // An image is stored but no kind set, so the first case can show that a rejected choice
    // neither replaces the image nor turns the background on.
    o->SetBackgroundImage(0, &earlier);
    vistrel::DialogScript* script = vistrel::TheDialogScript(m_host);
    struct Case {
        const char* chosen;
        const char* name;
        int32_t kind;
        const char* stored;
    };
    // The order matters: the rejected file comes first, while earlier.jpg is still the stored
    // image. The accepted one then replaces it.
    for (const Case& c : {Case{"fake.gif", "None", kHTMLBackgroundNone, "earlier.jpg"},
                          Case{"photo.jpg", "photo.jpg", kHTMLBackgroundImage, "photo.jpg"}}) {
        SCOPED_TRACE(c.chosen);
        script->Clear();
        // One answer is queued although the button is clicked twice. The first click comes before
        // the image button is chosen, while "Choose..." is disabled, and must open nothing.
        script->Expect({"Open an Image File", {{WidgetID(0), Path(c.chosen)}}});
        vistrel::DialogAnswer answer;
        answer.steps = {ShowPanel(1), vistrel::DialogStep{vistrel::DialogStep::kClick, WidgetID(0x13e22)},
                        Choose(0x13e58, 0x13e1e), vistrel::DialogStep{vistrel::DialogStep::kClick, WidgetID(0x13e22)}};
        const vistrel::DialogTranscript t = Run(answer, Path("background.html"));
        EXPECT_EQ(script->Pending(), 0u) << "a press while disabled asks nothing";
        ASSERT_EQ(script->Transcripts().size(), 2u);
        // The open dialog is finished before the export dialog around it, so its transcript is the
        // first of the two. Its last widget is the list of file types.
        EXPECT_EQ(script->Transcripts()[0].shown.back().second,
                  "Image Files (gif)\nImage Files (jpg)\nGIF Files (gif)\nJPEG Files (jpg)\n");
        EXPECT_EQ(Text(t.final, 0x13e21), c.name);
        // The kind follows from the file that was chosen, even though the image button was
        // selected in both cases.
        EXPECT_EQ(o->GetBackgroundKind(0), c.kind);
        ASSERT_TRUE(o->GetBackgroundImage(0));
        EXPECT_EQ(o->GetBackgroundImage(0)->GetPath(), Path(c.stored));
    }
}

TEST_F(HTMLExportDialog, ColourListsShowTheStoredColourAsAWebColourOrCustom)
{
    Pages(1);
    InterfacePtr<IHTMLExportOptions> o = Options();
    struct Case {
        std::optional<RGBColor16> stored;
        const char* item;
        const char* swatch;
    };
    // First with nothing stored (a set colour cannot be unset).
    for (const Case& c : {Case{std::nullopt, "Black", "#000000"}, Case{RGBColor16{0xcccc, 0x9999, 0x9999}, "Dusty Rose", "#cc9999"},
                          Case{RGBColor16{0xcccd, 0x9999, 0x9999}, "Custom", "#cc9999"},
                          Case{RGBColor16{0x1200, 0x3400, 0x5600}, "Custom", "#123456"}}) {
        SCOPED_TRACE(c.item);
        if (c.stored)
            o->SetTextColor(0, &*c.stored);
        vistrel::DialogAnswer answer;
        // Cancelled, so each case finds the colour it has set itself and not one written back by
        // the dialog.
        answer.press = kCancelButtonWidgetID;
        const vistrel::DialogTranscript t = Run(answer, Path("colours.html"));
        EXPECT_EQ(Text(t.shown, 0x13e19), c.item);
        EXPECT_EQ(Text(t.shown, 0x13e1a), c.swatch);
        EXPECT_EQ(Text(t.shown, 0x13e1f), "Black") << "no background colour stored";
    }
}

TEST_F(HTMLExportDialog, FormattingGoesToTheFirstPageRecord)
{
    Pages(2);
    InterfacePtr<IHTMLExportOptions> o = Options();
    const RGBColor16 rose{0xcccc, 0x9999, 0x9999};
    // A stored override colour enables the pair though the box shows unticked;
    // the colour chosen is written.
    o->SetTextColor(0, &rose);
    o->SetTextColorKind(0, kHTMLTextColorOverride);
    {
        vistrel::DialogAnswer answer;
        // Item 17 of the colour list is blue and item 24 white, as the stored values below show.
        // The other two steps choose the colour background and the first alternative for text that
        // HTML cannot show as it is.
        answer.steps = {ShowPanel(1), Pick(0x13e19, 17), // Blue
                        Choose(0x13e58, 0x13e1d), Pick(0x13e1f, 24), Pick(0x13e5b, 1)};
        const vistrel::DialogTranscript t = Run(answer, Path("f.html"));
        EXPECT_EQ(Text(t.shown, 0x13e4e), "[ ] &Override Color:");
        EXPECT_EQ(Text(t.final, 0x13e1a), "#0000ff");
        EXPECT_EQ(o->GetTextColorKind(0), kHTMLTextColorOverride);
        // The list stores full 16-bit components, 0xffff and not 0xff, while the swatch shows two
        // digits of each.
        EXPECT_EQ(*o->GetTextColor(0), (RGBColor16{0, 0, 0xffff}));
        EXPECT_EQ(o->GetBackgroundKind(0), kHTMLBackgroundColor);
        EXPECT_EQ(*o->GetBackgroundColor(0), (RGBColor16{0xffff, 0xffff, 0xffff}));
        EXPECT_EQ(o->GetNonStandardText(), kHTMLMaintainEditability);
        // The document has two pages, so a colour written to every record would appear here.
        EXPECT_EQ(o->GetBackgroundColor(1), nullptr) << "record 0 only";
        EXPECT_NE(Contents(Path("f.html")).find("background-color"), std::string::npos);
    }
    // Ticking the box on and off leaves no override; Image without a GIF or
    // JPEG file stores no background.
    std::ofstream(Path("fake.gif"), std::ios::binary) << "\x89PNG\r\n\x1a\n not a gif";
    const SysFile fake(Path("fake.gif"));
    o->SetBackgroundImage(0, &fake);
    {
        vistrel::DialogAnswer answer;
        // The 2 ticks the box and the 0 clears it again. With the box cleared the colour list is
        // disabled, so the pick that follows must be refused.
        answer.steps = {ShowPanel(1), vistrel::DialogStep{vistrel::DialogStep::kCheck, WidgetID(0x13e4e), {}, 2},
                        vistrel::DialogStep{vistrel::DialogStep::kCheck, WidgetID(0x13e4e), {}, 0},
                        Pick(0x13e19, 0), Choose(0x13e58, 0x13e1e)};
        const vistrel::DialogTranscript t = Run(answer, Path("f.html"));
        EXPECT_EQ(Text(t.shown, 0x13e21), "None") << "a PNG under a GIF name";
        ASSERT_EQ(t.typed.size(), 5u);
        EXPECT_EQ(t.typed[3].second, "(disabled)");
        EXPECT_EQ(o->GetTextColorKind(0), kHTMLTextColorDefault);
        // The blue of the first block is still stored. Switching the override off changes the kind
        // and leaves the colour.
        EXPECT_EQ(*o->GetTextColor(0), (RGBColor16{0, 0, 0xffff})) << "no colour written";
        EXPECT_EQ(o->GetBackgroundKind(0), kHTMLBackgroundNone);
    }
}

TEST_F(HTMLExportDialog, ItsPanelsBelongToItAloneAndNotToThePreferences)
{
    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session->QueryApplication());
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    ASSERT_TRUE(dialogs);
    // The ID is that of the export dialog's panels. Were they registered for preferences dialogs
    // in general, the new dialog would have loaded them and its panel would not be empty.
    InterfacePtr<IDialog> preferences(dialogs->CreatePreferencesDialog(WidgetID(0x13e03)));
    ASSERT_TRUE(preferences);
    EXPECT_EQ(preferences->GetDialogPanel()->Length(), 0) << "no preferences panel is loaded";
}

} // namespace
} // namespace webberly
