// A tagged-text file imported into a story of a started host: the text, the
// styles made in the document and the runs on the story's strands, the
// whole import one undo step whose redo gives back the saved bytes, and a
// cancelled import keeping the text read so far.
#include "Plug-ins/Filters/Bracketin/TTHostStory.h"
#include "Plug-ins/Filters/Bracketin/TTFixtures.h"
#include "Plug-ins/Filters/Bracketin/TTStoryBuilder.h"
#include "Plug-ins/Filters/TaggedText/TTLimits.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IIndexHyperlinks.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace bracketin {
namespace {

// The same ids serve twice: SetUp puts them in the handler table that the importer reads tags
// with, and the tests look up overrides on the strands by them. Both uses must agree, or a run
// would print without its value.
constexpr ClassID kPointSize{0x1b03};
constexpr ClassID kLeftIndent{0x1b16};
constexpr ClassID kFillColor{0x1b01};

// Real-valued attributes read from their text, as the number handlers do.
InterfacePtr<IZelUnknown> MakeReal(ClassID cls, const std::string& text, int32_t& status)
{
    InterfacePtr<IZelUnknown> object(static_cast<IZelUnknown*>(CreateObject(cls, IID_IZELUNKNOWN)));
    InterfacePtr<ITextAttrRealNumber> value(object, ITextAttrRealNumber::kDefaultIID);
    // An object without a real value gives an empty pointer and leaves status as the caller had
    // it.
    if (!value)
        return {};
    ZelString number(text);
    int32_t error = 0;
    const double read = number.GetAsDouble(&error);
    // An empty text gives 3, a text that does not parse gives 1 and a number gives 0. With a
    // nonzero status the object is still returned but holds 0: "14" gives the value 14 and status
    // 0, "" the value 0 and status 3.
    status = text.empty() ? 3 : error ? 1 : 0;
    value->Set(status ? 0 : read);
    return object;
}

class TTHostStoryTest : public ::testing::Test {
protected:
    // The steps depend on one another: the workspace path is in the environment before the host
    // starts, the host's parts and the table plug-in are loaded before StartUp, and the document
    // is made by a handler of the started host. The ASSERT macros stop at the first step that
    // fails, and the test body is then not run.
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.LoadPlugIn(GRIDMERE_MODULE).error, "");
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(handler->New(&m_document), 0);
        // Borrowed from the document, so it is good until TearDown closes the document.
        m_db = m_document.GetDataBase();
        // These three rows are the text attributes the tests can use: cSize and cColor on
        // characters, pLeftIndent on paragraphs. Each row gives the attribute's class, the
        // interface its value is read through, and the long and short tag names. A test that needs
        // another attribute has to add its row here.
        m_handlers.Add({0, kPointSize, ITextAttrRealNumber::kDefaultIID, u"cSize", u"cs", taggedtext::kTTHandlerTextAttribute});
        m_handlers.Add({0, kFillColor, ITextAttrUID::kDefaultIID, u"cColor", u"cc", taggedtext::kTTHandlerTextAttribute});
        m_handlers.Add({1, kLeftIndent, ITextAttrRealNumber::kDefaultIID, u"pLeftIndent", u"pli",
                        taggedtext::kTTHandlerTextAttribute});
    }
    // The document is closed while the host is still running, since the handler that closes it
    // comes from the host. The temporary folder goes later, with the fixture's members.
    void TearDown() override
    {
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        handler->Close(m_document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // The import as the provider runs it: one command sequence holding the
    // new story and every edit of the builder.
    UID Import(const std::string& file, int& result, const TTLineDriver::Cancelled& cancelled = {})
    {
        Utils<ICmdUtils> cmds;
        // Opened before the story is made, so the story's own command falls inside the sequence.
        // Were it opened after, one undo would take back the text and leave an empty story behind.
        ICommandSequence* seq = cmds->BeginCommandSequence();
        // The undo step carries this name; AnImportFillsTheStoryAndUndoesAsOneStep reads it back
        // through GetUndoName.
        seq->SetName("Import Tagged Text");
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kNewStoryCmdBoss));
        cmd->SetTargetDataBase(m_db);
        EXPECT_EQ(cmds->ProcessCommand(cmd), 0);
        // The story exists once the command has been processed, and its UID is the first entry of
        // the command's item list.
        const UID story = (*cmd->GetItemList())[0];
        // Declared ahead of the target that is given it, so it is destroyed after the target. Its
        // count is checked below, which shows that the edits of the import were gathered in it.
        Compound_Undo undo;
        TTHostStory target(m_db, story, undo, MakeReal, 0);
        EXPECT_TRUE(target.IsValid());
        taggedtext::TTErrorList errors;
        // The builder starts from the target's two root styles, one asked for with true and one
        // with false. In the tests, paragraphs under an empty ParaStyle tag come out as "[No
        // paragraph style]".
        TTStoryBuilder builder(target, m_handlers, errors, target.RootStyle(true), target.RootStyle(false));
        taggedtext::TTConverterHolder converters;
        // The builder is given a view of the bytes, not a copy, so the string has to outlive this
        // call. In the tests the result is 0 for a file read to its end and 10 for a cancelled
        // one.
        result = builder.Import({reinterpret_cast<const uint8_t*>(file.data()), file.size()}, converters, cancelled);
        // A test may import several times, so the codes of the import before are dropped first.
        m_codes.clear();
        for (const taggedtext::TTErrorEntry& e : errors.Entries())
            m_codes.push_back(e.code);
        EXPECT_GT(undo.Count(), 0u);
        // The sequence is ended whatever the result was. A cancelled import is therefore kept as
        // an undo step of its own, and the cancel tests take it back with one Undo.
        EXPECT_EQ(cmds->EndCommandSequence(seq), 0);
        return story;
    }

    // Reads the total length, not just the running text, so the text of table cells follows the
    // story's last paragraph end. Expected strings have to include that text as well as the
    // paragraph end that the story has of its own.
    std::u16string Text(UID story)
    {
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        WideString text;
        model->GetText(0, model->TotalLength(), &text);
        return text.Get();
    }

    // Per run of the strand: its length, its style's name and its size or
    // indent override.
    std::string Runs(UID story, ClassID strandClass, ClassID attribute)
    {
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        InterfacePtr<IAttributeStrand> strand(
            static_cast<IAttributeStrand*>(model->QueryStrand(strandClass, IAttributeStrand::kDefaultIID)));
        std::string out;
        // Goes from run to run: the strand gives the start and length of the run that holds i, and
        // the next i is that run's end. The loop relies on each run being at least one character
        // long.
        for (int32_t i = 0; i < model->TotalLength();) {
            int32_t start = 0, length = 0;
            const UID style = strand->GetStyleUID(i, &start, &length);
            // A UID without style info prints as "-". That is how the story's own last paragraph
            // end shows on the paragraph strand, and text without a character style on the
            // character strand.
            InterfacePtr<IStyleInfo> info(m_db, style, IStyleInfo::kDefaultIID);
            InterfacePtr<ITextAttrRealNumber> value(static_cast<ITextAttrRealNumber*>(
                strand->GetOverrides(i)->QueryByClassID(attribute, ITextAttrRealNumber::kDefaultIID)));
            // One entry reads length, colon, style, then a slash and the override if there is one,
            // with a space after it. Three characters of size 14 without a style give "3:-/14 ".
            // The value is cut to a whole number, so 14.5 would print as 14 too; the tests use
            // whole sizes for this reason.
            out += std::to_string(start + length - i) + ":" + (info ? info->GetName().GetPlatformString() : "-") +
                   (value ? "/" + std::to_string(int(value->Get())) : "") + " ";
            i = start + length;
        }
        return out;
    }

    // The story as JSON: its text, the runs of both strands with their
    // styles and overrides, the document's styles with their attributes, and
    // its swatches.
    std::string Json(UID story)
    {
        // The members are written in a fixed order with fixed spacing, because the result is
        // compared with the golden file as a string. A change of a blank or of the order here
        // needs a new golden file.
        std::ostringstream out;
        auto string = [&](const std::u16string& text) {
            out << '"';
            for (char16_t c : text) {
                if (c == u'"' || c == u'\\')
                    out << '\\' << char(c);
                else if (c >= 0x20 && c < 0x7f)
                    out << char(c);
                else {
                    // An escape is six characters and the closing zero makes seven, so eight bytes
                    // hold it.
                    char b[8];
                    std::snprintf(b, sizeof b, "\\u%04x", unsigned(c));
                    out << b;
                }
            }
            out << '"';
        };
        // Writes null for a UID that is no style, so that a missing style can't be mistaken for
        // one with an empty name.
        auto name = [&](UID style) {
            InterfacePtr<IStyleInfo> info(m_db, style, IStyleInfo::kDefaultIID);
            if (info)
                string(zeltext::UTF8ToUTF16(info->GetName().GetPlatformString()));
            else
                out << "null";
        };
        // A null list writes "{}", the same as an empty one. The key of each attribute is its
        // class id in hex, such as "0x1b03" for the point size.
        auto attributes = [&](const AttributeBossList* list) {
            out << "{";
            for (int32_t n = 0; list && n < list->CountBosses(); ++n) {
                // Eight hex digits with 0x, two quotes, the colon, the blank and the closing zero
                // make 15 bytes, so the longest 32-bit id fits.
                char cls[16];
                std::snprintf(cls, sizeof cls, "\"0x%x\": ", list->GetClassN(n).Get());
                out << (n ? ", " : "") << cls;
                InterfacePtr<ITextAttrRealNumber> real(
                    static_cast<ITextAttrRealNumber*>(list->QueryBossN(n, ITextAttrRealNumber::kDefaultIID)));
                InterfacePtr<ITextAttrUID> swatch(
                    static_cast<ITextAttrUID*>(list->QueryBossN(n, ITextAttrUID::kDefaultIID)));
                // An attribute without a UID value looks up kInvalidUID here, which leaves named
                // empty and lets the choice below go on to null.
                InterfacePtr<ISwatchColor> named(m_db, swatch ? swatch->Get() : kInvalidUID, ISwatchColor::kDefaultIID);
                InterfacePtr<ITextAttrBoolean> flag(
                    static_cast<ITextAttrBoolean*>(list->QueryBossN(n, ITextAttrBoolean::kDefaultIID)));
                // The first interface that answers decides: a real number, then a boolean, then
                // the swatch's name. A UID that leads to no swatch ends as null. Swatches are
                // written by name because a UID is just a number of this database and would say
                // nothing in the golden file.
                if (real)
                    out << real->Get();
                else if (flag)
                    out << (flag->Get() ? "true" : "false");
                else if (named)
                    string(zeltext::UTF8ToUTF16(named->GetSwatchName().GetPlatformString()));
                else
                    out << "null";
            }
            out << "}";
        };
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        WideString text;
        model->GetText(0, model->TotalLength(), &text);
        out << "{\n  \"text\": ";
        string(text.Get());
        for (ClassID strandClass : {kParagraphStrandBoss, kCharacterStrandBoss}) {
            out << (strandClass == kParagraphStrandBoss ? ",\n  \"paragraphRuns\": [" : ",\n  \"characterRuns\": [");
            InterfacePtr<IAttributeStrand> strand(
                static_cast<IAttributeStrand*>(model->QueryStrand(strandClass, IAttributeStrand::kDefaultIID)));
            // The same walk as in Runs, but with all the overrides of a run and not a single
            // attribute.
            for (int32_t i = 0; i < model->TotalLength();) {
                int32_t start = 0, length = 0;
                const UID style = strand->GetStyleUID(i, &start, &length);
                out << (i ? ",\n" : "\n") << "    {\"length\": " << start + length - i << ", \"style\": ";
                name(style);
                out << ", \"overrides\": ";
                attributes(strand->GetOverrides(i));
                out << "}";
                i = start + length;
            }
            out << "\n  ]";
        }
        InterfacePtr<IDocument> doc(m_document, IDocument::kDefaultIID);
        for (bool paragraph : {true, false}) {
            out << (paragraph ? ",\n  \"paragraphStyles\": [" : ",\n  \"characterStyles\": [");
            // The two name tables sit on the same workspace object and differ in the interface id
            // they are asked for by.
            InterfacePtr<IStyleNameTable> table(m_db, doc->GetDocWorkSpace(),
                                                paragraph ? IStyleNameTable::kDefaultIID : IID_ICHARSTYLENAMETABLE);
            // Styles are written in the table's order, so the golden file also fixes the order in
            // which an import makes them.
            for (int32_t n = 0; n < table->GetNumStyles(); ++n) {
                const UID style = table->GetNthStyle(n);
                InterfacePtr<IStyleInfo> info(m_db, style, IStyleInfo::kDefaultIID);
                InterfacePtr<ITextAttributes> list(m_db, style, ITextAttributes::kDefaultIID);
                out << (n ? ",\n" : "\n") << "    {\"name\": ";
                name(style);
                out << ", \"basedOn\": ";
                name(info->GetBasedOn());
                out << ", \"next\": ";
                // The next style goes through name as well, so a style without one prints null.
                name(info->GetNextStyle());
                out << ", \"attributes\": ";
                attributes(list->GetList());
                out << "}";
            }
            out << "\n  ]";
        }
        out << ",\n  \"swatches\": [";
        InterfacePtr<ISwatchList> swatches(m_db, doc->GetDocWorkSpace(), ISwatchList::kDefaultIID);
        for (int32_t n = 0; n < swatches->CountSwatches(); ++n) {
            InterfacePtr<ISwatchColor> swatch(m_db, swatches->GetNthSwatchUID(n), ISwatchColor::kDefaultIID);
            out << (n ? ", " : "");
            // A swatch without a colour interface still takes its place in the list, as "?", so
            // the count stays right.
            string(zeltext::UTF8ToUTF16(swatch ? swatch->GetSwatchName().GetPlatformString() : std::string("?")));
        }
        out << "]";
        // The story's tables: their size and merged cells.
        out << ",\n  \"tables\": [";
        // A story without this interface gives an empty list of tables, not a failure.
        InterfacePtr<gridmere::ITableTextRanges> tables(m_db, story, gridmere::ITableTextRanges::kDefaultIID);
        for (int32_t n = 0; tables && n < tables->GetTableCount(); ++n) {
            InterfacePtr<gridmere::IGridmere> grid(tables->QueryTable(n));
            out << (n ? ", " : "") << "{\"rows\": " << grid->GetRowCount() << ", \"columns\": " << grid->GetColumnCount()
                << ", \"merged\": [";
            bool first = true;
            for (int32_t r = 0; r < grid->GetRowCount(); ++r)
                for (int32_t c = 0; c < grid->GetColumnCount(); ++c) {
                    const GridArea a = grid->GetCellArea({r, c});
                    // A merged area is written once, at its anchor, and cells of a single row and
                    // column are left out. Bottom and right lie one past the area: a cell at the
                    // top left that spans one row and two columns gives [0, 0, 1, 2].
                    if (grid->IsAnchor({r, c}) && (a.Rows() > 1 || a.Cols() > 1)) {
                        out << (first ? "" : ", ") << "[" << a.topRow << ", " << a.leftCol << ", " << a.bottomRow
                            << ", " << a.rightCol << "]";
                        first = false;
                    }
                }
            out << "]}";
        }
        out << "]";
        // The index's topics with the characters of their page references,
        // and the hyperlinks with their text and destination.
        InterfacePtr<IDocIndex> index(m_db, doc->GetDocWorkSpace(), IDocIndex::kDefaultIID);
        out << ",\n  \"index\": [";
        for (int32_t n = 0; n < index->CountPageReferences(); ++n) {
            const UID reference = index->GetPageReference(n);
            InterfacePtr<IIndexPageReference> data(m_db, reference, IIndexPageReference::kDefaultIID);
            out << (n ? ", " : "") << "{\"topic\": ";
            std::u16string levels;
            // The levels of a topic are joined from the outside in: "Fruit" with "Apples" below it
            // gives "Fruit/Apples", and a topic of one level has no slash.
            for (const IndexTopicLevel& level : index->GetTopic(data->GetTopic()).levels)
                levels += (levels.empty() ? u"" : u"/") + level.display.Get();
            string(levels);
            out << ", \"range\": " << data->GetRangeType() << ", \"at\": "
                << InterfacePtr<IOwnedItem>(m_db, reference, IOwnedItem::kDefaultIID)->GetTextIndex() << "}";
        }
        out << "]";
        InterfacePtr<IDocHyperlinks> links(m_db, doc->GetDocWorkSpace(), IDocHyperlinks::kDefaultIID);
        out << ",\n  \"hyperlinks\": [";
        for (int32_t n = 0; n < links->CountHyperlinks(); ++n) {
            InterfacePtr<IHyperlink> link(m_db, links->GetHyperlink(n), IHyperlink::kDefaultIID);
            // Start and end begin equal, so a source that sets no range asks the model for zero
            // characters below.
            RangeData range{-1, -1, 0};
            InterfacePtr<IHyperlinkSource>(m_db, link->GetSource(), IHyperlinkSource::kDefaultIID)->GetRange(&range);
            out << (n ? ", " : "") << "{\"name\": ";
            string(link->GetName().Get());
            WideString linked;
            model->GetText(range.start, range.end - range.start, &linked);
            out << ", \"text\": ";
            string(linked.Get());
            out << ", \"destination\": ";
            InterfacePtr<IHyperlinkDestination> to(m_db, link->GetDestination(), IHyperlinkDestination::kDefaultIID);
            // A link without a destination gives null, a URL its text, and any other kind the
            // position of its text anchor. The first two are strings or null and the last a
            // number, so the kinds can be told apart in the dump.
            if (!to)
                out << "null";
            else if (to->GetKind() == IHyperlinkDestination::kURL)
                string(zeltext::UTF8ToUTF16(to->GetURL().GetPlatformString()));
            else
                out << InterfacePtr<IOwnedItem>(to, IOwnedItem::kDefaultIID)->GetTextIndex();
            out << "}";
        }
        out << "]\n}\n";
        return out.str();
    }

    std::string SavedBytes()
    {
        // Each save gets its own number, copy0.vdoc and then copy1.vdoc, so a later copy does not
        // write over an earlier one.
        const std::string path = m_folder.Path() + "/copy" + std::to_string(m_copies++) + ".vdoc";
        EXPECT_TRUE(m_db->SaveACopy(SysFile(path)));
        // Opened as binary so that no byte is changed on the way in. The tests compare whole
        // files, which rests on equal document states being saved as equal bytes.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared first and so destroyed last: the folder with the workspace file and the copies
    // outlives the host.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    taggedtext::TTHandlerTable m_handlers;
    // Filled anew by each Import, in the order of the error list's entries.
    std::vector<int32_t> m_codes; // of the last import's error list
    int m_copies = 0;
};

// A style defined and used, a size opened and closed inside a paragraph, and an empty ParaStyle
// that leaves the style again. The header line and the definition line add no paragraph of their
// own.
const std::string kFile = "<ASCII-WIN>\r\n"
                          "<DefineParaStyle:Body=<pLeftIndent:6>>\r\n"
                          "<ParaStyle:Body>Plain <cSize:14>big<cSize:> text\r\n"
                          "<ParaStyle:>Second\r\n";

// The host gives text inserted at a run's end that run: a size or a
// character style left open in one paragraph must still not reach the text
// of the paragraphs after it, which the file gives no character state.
TEST_F(TTHostStoryTest, CharacterStateEndsWithItsParagraph)
{
    int result = -1;
    // The first paragraph leaves a size open and the third a character style, each followed by a
    // paragraph that sets neither. Both kinds of state have to be tested, since one is an override
    // on the strand and the other a style.
    const UID story = Import("<ASCII-WIN>\r\n<DefineCharStyle:Em=<cSize:9>>\r\n"
                             "<ParaStyle:>a<cSize:20>b\r\n<ParaStyle:>c\r\n"
                             "<ParaStyle:>d<CharStyle:Em>e\r\n<ParaStyle:>f\r\n",
                             result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(Text(story), u"ab\rc\rde\rf\r\r");
    // The runs cover 11 characters: "a", then "b" with its paragraph end at 20, then "c", its end
    // and "d" plain again, then "e" with its end in Em, then "f" and the last two ends. A
    // paragraph end takes the state of its own paragraph, and the text after it starts without
    // any.
    EXPECT_EQ(Runs(story, kCharacterStrandBoss, kPointSize), "1:- 2:-/20 3:- 2:Em 3:- ");
    // Ten characters come from the file. The eleventh is the story's own paragraph end, which the
    // import gives no style.
    EXPECT_EQ(Runs(story, kParagraphStrandBoss, kPointSize), "10:[No paragraph style] 1:- ");
}

// This host has no kinsoku, mojikumi or composite-font lists yet: their
// definitions make nothing, and the error list says so for each.
TEST_F(TTHostStoryTest, DefinitionsThisHostCannotKeepAreReportedAsSkipped)
{
    int result = -1;
    // The first definition uses the short form of its tag and the other two the long form. Text
    // follows them, so the test also shows that skipped definitions don't stop the import.
    const UID story = Import("<ASCII-WIN>\r\n<dks:K1=<BeforeTable:a>>\r\n<DefineMojikumiStyle:M=<MojikumiElement:1>>\r\n"
                             "<DefineCompositeFont:CF=<CFKanji:Mincho,Regular,100,0,100,100>>\r\n<ParaStyle:>x\r\n",
                             result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(Text(story), u"x\r\r");
    // One code for each definition, in the order of the file. Comparing the whole list also shows
    // that nothing else was reported.
    EXPECT_EQ(m_codes, (std::vector<int32_t>{taggedtext::kTTKinsokuSkippedMessage, taggedtext::kTTMojikumiSkippedMessage,
                                             taggedtext::kTTCompositeFontSkippedMessage}));
}

// One cell start of the largest span asks the host for ten million cells;
// the file's budget gives the table a million and says so.
TEST_F(TTHostStoryTest, ACellStartGetsNoMoreThanTheFilesCells)
{
    int result = -1;
    // The table starts with one cell and the file has no second cell start, so the whole growth
    // comes from this one span: 10000 rows by 1000 columns.
    const UID story = Import("<ASCII-WIN>\r\n<ParaStyle:>x<TableStart:1,1><RowStart:><CellStart:10000,1000>y<TableEnd:>z\r\n",
                             result);
    ASSERT_EQ(result, 0);
    InterfacePtr<gridmere::ITableTextRanges> tables(m_db, story, gridmere::ITableTextRanges::kDefaultIID);
    ASSERT_TRUE(tables);
    // The table is cut down, not dropped, and the import still gives 0.
    ASSERT_EQ(tables->GetTableCount(), 1);
    InterfacePtr<gridmere::IGridmere> grid(tables->QueryTable(0));
    // One factor is widened first, so the product is worked out in 64 bits whatever size the grid
    // has.
    EXPECT_LE(int64_t(grid->GetRowCount()) * grid->GetColumnCount(), taggedtext::kTTMaxCellsPerFile);
    // The bounds come from the grid itself, so the test asks that the one cell covers all of it
    // without fixing how the budget is shared between rows and columns.
    EXPECT_EQ(grid->GetCellArea({0, 0}), GridArea(0, 0, grid->GetRowCount(), grid->GetColumnCount()))
        << "the span is what the budget leaves";
    // The budget is reported once for the span, not once for each cell that is left out.
    EXPECT_EQ(m_codes, std::vector<int32_t>{taggedtext::kTTCellBudgetMessage});
}

TEST_F(TTHostStoryTest, AnImportFillsTheStoryAndUndoesAsOneStep)
{
    // Taken before the story exists; the bytes after the undo are held against these.
    const std::string before = SavedBytes();
    int result = -1;
    const UID story = Import(kFile, result);
    ASSERT_EQ(result, 0);
    // The file's text ahead of the story's own last paragraph end.
    EXPECT_EQ(Text(story), u"Plain big text\rSecond\r\r");
    InterfacePtr<IDocument> doc(m_document, IDocument::kDefaultIID);
    InterfacePtr<IStyleNameTable> paragraphs(m_db, doc->GetDocWorkSpace(), IStyleNameTable::kDefaultIID);
    ASSERT_NE(paragraphs->FindEntryByName("Body"), kInvalidUID) << "the file's style made in the document";
    // "Plain big text" and its paragraph end are 15 characters, "Second" and its end 7, and the
    // last 1 is the story's own end.
    EXPECT_EQ(Runs(story, kParagraphStrandBoss, kLeftIndent), "15:Body 7:[No paragraph style] 1:- ");
    // "Plain " is 6 characters, "big" 3 at size 14, and the other 14 of the 23 are plain again:
    // the empty cSize tag ends the override in the middle of the paragraph.
    EXPECT_EQ(Runs(story, kCharacterStrandBoss, kPointSize),
              "6:- 3:-/14 14:- ");
    // Taken before the undo, as the state that the redo has to bring back.
    const std::string imported = SavedBytes();

    Utils<ICmdUtils> cmds;
    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name, ZelString("Import Tagged Text"));
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_FALSE(m_db->IsValidUID(story)) << "the story goes with the one step";
    // The name table belongs to the workspace, which was there before the import, so the pointer
    // taken above can still be asked after the undo.
    EXPECT_EQ(paragraphs->FindEntryByName("Body"), kInvalidUID) << "and the style it made";
    // With nothing left to undo, the import was one step and not several.
    EXPECT_FALSE(cmds->CanUndo());
    // The saved file shows what the checks above don't look at, such as objects that an undo would
    // leave behind.
    EXPECT_EQ(SavedBytes(), before);
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(SavedBytes(), imported);
    // The story is read by the UID it had before the undo, so the redo has to bring it back under
    // the same one.
    EXPECT_EQ(Text(story), u"Plain big text\rSecond\r\r");
}

TEST_F(TTHostStoryTest, ACancelledImportKeepsTheTextReadSoFar)
{
    int lines = 0, result = -1;
    // The callback counts its calls and cancels at the third. By then "one" and "two" are in the
    // story, and "three" is not read.
    const UID story = Import("<ASCII-WIN>\r\none\r\ntwo\r\nthree\r\n", result, [&](uint64_t) { return ++lines == 3; });
    EXPECT_EQ(result, 10);
    // Both lines are whole paragraphs, and the story's own end follows them as after a full
    // import.
    EXPECT_EQ(Text(story), u"one\rtwo\r\r");
    // A cancelled import is closed as one step too, so a single undo removes the story with its
    // partial text.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_FALSE(m_db->IsValidUID(story));
}

// A table in the file becomes a table of the table plug-in anchored in the
// story: grown by the rows and columns the file uses, its spans merged at
// its end, each cell's text a thread of the story.
TEST_F(TTHostStoryTest, ATableBecomesATableOfTheStoryWithItsCellsText)
{
    const std::string before = SavedBytes();
    int result = -1;
    // The table starts with one row and two columns. Its first row holds "a" and "b", where "b"
    // spans two columns; the second "c", which spans two rows, then "d" and "e"; the third "f"
    // under the span of "c", an empty cell and "g". The hyperlink in the cell of "d" names its
    // destination "Top" before the file defines it, so it can't be bound at the moment it is read.
    const UID story = Import("<ASCII-WIN>\r\n<DefineParaStyle:Body=<pLeftIndent:6>>\r\n<ParaStyle:>Before<TableStart:1,2><RowStart:><CellStart:>a"
                             "<CellStart:1,2><ParaStyle:Body>b<RowStart:><CellStart:2,1>c<CellStart:><ParaStyle:Body>"
                             "<Hyperlink:=<HyperlinkName:Cell><HyperlinkDest:Top><HyperlinkLength:1><Hidden:0>"
                             "<BrdrVisible:0><BrdrWidth:Thin><BrdrHilight:None><BrdrStyle:Solid><BrdrColor:>>d"
                             "<CellStart:>e<RowStart:><CellStart:>f<CellStart:><CellStart:>g<TableEnd:>after"
                             "<HyperlinkDestDefn:=<HyperlinkDestName:Top><HyperlinkDestIndex:0>>\r\n",
                             result);
    ASSERT_EQ(result, 0);
    InterfacePtr<gridmere::ITableTextRanges> tables(m_db, story, gridmere::ITableTextRanges::kDefaultIID);
    ASSERT_TRUE(tables);
    ASSERT_EQ(tables->GetTableCount(), 1) << "the table joins the story's list";
    InterfacePtr<gridmere::IGridmere> grid(tables->QueryTable(0));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->GetRowCount(), 3) << "a row start and a span of two rows grow it";
    EXPECT_EQ(grid->GetColumnCount(), 3) << "a span of two columns grows it";
    // The address is a covered cell. GetAnchor leads from it to the cell at row 0, column 1, whose
    // area runs to column 3, one past its last.
    EXPECT_EQ(grid->GetCellArea(grid->GetAnchor({0, 2})), GridArea(0, 1, 1, 3));
    // The same for rows: row 2 of the first column belongs to the cell that starts in row 1.
    EXPECT_EQ(grid->GetCellArea(grid->GetAnchor({2, 0})), GridArea(1, 0, 3, 1));
    // The anchor and two row characters in the running text, then each
    // cell's own paragraphs; the covered cell's text joins the merged one.
    EXPECT_EQ(Text(story), u"\uFEFFBefore\u0016\u0017\u0017after\r\r"
                           u"a\rb\rc\rf\rd\re\rg\r");
    const UID table = tables->GetTableUID(0);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    RangeData merged;
    ASSERT_TRUE(model->GetThreadRange(table, grid->GetGridID({1, 0}), &merged));
    // "c" and "f", each with its paragraph end.
    EXPECT_EQ(merged.end - merged.start, 4);
    // The paragraph around the table holds its characters; a cell's
    // paragraph goes on into the next cell's text, and the last one's
    // style covers it through the story's own paragraph end.
    EXPECT_EQ(Runs(story, kParagraphStrandBoss, kLeftIndent),
              "16:[No paragraph style] 1:- 2:[No paragraph style] 12:Body ");
    // A hyperlink in a cell keeps its text through the merge and the row
    // characters that come after its source; it goes to the text anchor.
    InterfacePtr<IDocument> doc(m_document, IDocument::kDefaultIID);
    InterfacePtr<IDocHyperlinks> links(m_db, doc->GetDocWorkSpace(), IDocHyperlinks::kDefaultIID);
    ASSERT_EQ(links->CountHyperlinks(), 1);
    InterfacePtr<IHyperlink> link(m_db, links->GetHyperlink(0), IHyperlink::kDefaultIID);
    RangeData linked;
    ASSERT_TRUE(InterfacePtr<IHyperlinkSource>(m_db, link->GetSource(), IHyperlinkSource::kDefaultIID)->GetRange(&linked));
    WideString text;
    model->GetText(linked.start, linked.end - linked.start, &text);
    // The source is one character long, and its range still holds the right one after the text
    // around it has moved.
    EXPECT_EQ(text.Get(), u"d");
    // The destination's position is that of the anchor character at the start of the text.
    EXPECT_EQ(InterfacePtr<IOwnedItem>(m_db, link->GetDestination(), IOwnedItem::kDefaultIID)->GetTextIndex(), 0);
    const std::string imported = SavedBytes();
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_FALSE(m_db->IsValidUID(table)) << "the table goes with the import";
    // Equal bytes mean that the table's own objects, its threads and the hyperlink are gone as
    // well, not just the table's UID.
    EXPECT_EQ(SavedBytes(), before);
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(SavedBytes(), imported);
}

// A table that a cancel leaves open ends with the import: its row
// characters are in, and one undo takes all of it.
TEST_F(TTHostStoryTest, ATableOpenAtACancelEndsWithTheImport)
{
    const std::string before = SavedBytes();
    int lines = 0, result = -1;
    // The table is opened with one row and the file starts a second, but no TableEnd follows. The
    // second call of the callback cancels before the rest is read.
    const UID story = Import("<ASCII-WIN>\r\n<ParaStyle:>x<TableStart:1,1><RowStart:><CellStart:>a<RowStart:><CellStart:>b"
                             "\r\nmore\r\nrest\r\n",
                             result, [&](uint64_t) { return ++lines == 2; });
    EXPECT_EQ(result, 10);
    InterfacePtr<gridmere::ITableTextRanges> tables(m_db, story, gridmere::ITableTextRanges::kDefaultIID);
    ASSERT_EQ(tables->GetTableCount(), 1);
    EXPECT_EQ(InterfacePtr<gridmere::IGridmere>(tables->QueryTable(0))->GetRowCount(), 2);
    // "x", the table's anchor character, one row character for the second row, then the paragraph
    // end. The row character goes in when the table object is destroyed, so this also shows that
    // the open table was closed by the import.
    EXPECT_EQ(Text(story).substr(0, 4), u"x\u0016\u0017\r");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(SavedBytes(), before);
}

// The colour table's colours, tints and gradients become swatches of the
// document; a gradient with a stop that names nothing takes back the colour
// made for its other stop and falls back to "Black".
TEST_F(TTHostStoryTest, TheColourTableMakesColoursTintsAndGradients)
{
    int result = -1;
    // Pale is a tint of a named colour. Dusk is a gradient whose second stop is a tint given in
    // place. Broken has a good colour in its first stop and an unknown name in its second. The
    // text then uses one swatch of each kind on one character each.
    const UID story = Import("<ASCII-WIN>\r\n<ColorTable:=<Sky:COLOR:RGB:Process:0,0.2,1><Pale:TINT:Sky;40>"
                             "<Clay:COLOR:LAB:Process:60,30,-20><Dusk:GRAD:Radial:0;Sky;50|100;TINT:Clay;20;25>"
                             "<Broken:GRAD:Linear:0;COLOR:RGB:Process:1,0,1;50|100;Nowhere;50>"
                             "<Key:COLOR:CMYK:Process:0,0,0,1>>\r\n"
                             "<ParaStyle:><cColor:Dusk>x<cColor:Pale>y<cColor:Broken>z\r\n",
                             result);
    ASSERT_EQ(result, 0);
    InterfacePtr<ISwatchList> swatches(Utils<ISwatchListUtils>()->QuerySwatchList(m_db));
    std::vector<std::string> names;
    for (int32_t n = 0; n < swatches->CountSwatches(); ++n)
        names.push_back(InterfacePtr<ISwatchColor>(m_db, swatches->GetNthSwatchUID(n), ISwatchColor::kDefaultIID)
                            ->GetSwatchName()
                            .GetPlatformString());
    // Black and None were in the document already. A tint is named after its colour and
    // percentage, so Pale becomes "Sky 40%", and the stop of Dusk adds "Clay 20%" ahead of Dusk
    // itself. Between Dusk and Key there is nothing: neither Broken nor the colour made for its
    // first stop is left.
    EXPECT_EQ(names, (std::vector<std::string>{"Black", "None", "Sky", "Sky 40%", "Clay", "Clay 20%", "Dusk", "Key"}));

    const UID sky = swatches->FindSwatch("Sky"), pale = swatches->FindSwatch("Sky 40%");
    const UID clay = swatches->FindSwatch("Clay"), dusk = swatches->FindSwatch("Dusk");
    InterfacePtr<IColorData> paleColor(m_db, pale, IColorData::kDefaultIID);
    // The tint refers to the swatch of its colour and does not stand alone.
    EXPECT_EQ(InterfacePtr<ISwatchReference>(m_db, pale, ISwatchReference::kDefaultIID)->GetReferenceUID(), sky);
    EXPECT_EQ(InterfacePtr<ISwatchTint>(m_db, pale, ISwatchTint::kDefaultIID)->GetTint(), 40);
    // The green of Sky is 0.2, so at 40 % it is 1 - 0.8 * 0.4 = 0.68. The small margin allows for
    // rounding of the real numbers.
    EXPECT_NEAR(paleColor->GetComponent(1), 1 - (1 - 0.2) * 0.4, 1e-9) << "RGB light toward white";
    InterfacePtr<IColorData> clayColor(m_db, clay, IColorData::kDefaultIID);
    EXPECT_EQ(clayColor->GetSpaceKind(), kColorSpaceKindLab);
    EXPECT_EQ(clayColor->GetComponent(2), -20) << "Lab kept in its own units";
    // The format's own black: components in the host's units, 0 to 1.
    InterfacePtr<IColorData> key(m_db, swatches->FindSwatch("Key"), IColorData::kDefaultIID);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetSpaceKind(), kColorSpaceKindCMYK);
    EXPECT_EQ(key->GetComponent(3), 1.0) << "full black, not 1 %";
    EXPECT_EQ(key->GetComponent(0), 0.0);
    InterfacePtr<IGradientData> gradient(m_db, dusk, IGradientData::kDefaultIID);
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->GetFillType(), kGradientRadial);
    ASSERT_EQ(gradient->CountStops(), 2);
    EXPECT_EQ(gradient->GetStopColor(0), sky);
    // The stop given as a tint points to a tint swatch, not to Clay with a percentage beside it.
    EXPECT_EQ(gradient->GetStopColor(1), swatches->FindSwatch("Clay 20%"));
    EXPECT_EQ(gradient->GetStopPosition(1), 100);
    EXPECT_EQ(gradient->GetMidpoint(1), 25);

    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    // Gives the fill colour set on the character at i, or kInvalidUID if it has none, so a missing
    // override fails the comparisons below and is not read through a null pointer.
    auto colorAt = [&](int32_t i) {
        InterfacePtr<ITextAttrUID> value(
            static_cast<ITextAttrUID*>(strand->GetOverrides(i)->QueryByClassID(kFillColor, ITextAttrUID::kDefaultIID)));
        return value ? value->Get() : kInvalidUID;
    };
    EXPECT_EQ(colorAt(0), dusk);
    EXPECT_EQ(colorAt(1), pale);
    // The text asked for Broken, which does not exist, and takes the document's own black.
    EXPECT_EQ(colorAt(2), swatches->GetBlackSwatchUID());

    // The swatches go with the import's one undo.
    const int32_t total = m_db->CountUIDs();
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    // Black and None are left. The list belongs to the workspace, so it can still be read after
    // the undo.
    EXPECT_EQ(swatches->CountSwatches(), 2);
    // Fewer objects than before the undo: the swatches are deleted from the database, not just
    // taken off the list.
    EXPECT_LT(m_db->CountUIDs(), total);
}

// One file in every header imports to the one story of the golden dump.
TEST_F(TTHostStoryTest, OneFileInEveryHeaderImportsToTheGoldenStory)
{
    // Holds something for each part of the dump: colours, both kinds of style, characters outside
    // ASCII, escaped angle brackets, an index entry, a hyperlink with a URL over the four letters
    // of "here", and a table with a merged cell. The accented and the Chinese character are what
    // the headers' encodings have to carry through.
    const std::u16string body = u"<ColorTable:=<Sky:COLOR:RGB:Process:0,0.5,1><Ink:COLOR:CMYK:Spot:1,0,0,0>>|"
                                u"<DefineParaStyle:Body=<pLeftIndent:6>>|<DefineCharStyle:Em=<cSize:14><cColor:Ink>>|"
                                u"<ParaStyle:Body>Caf\u00e9 \u4e2d <CharStyle:Em>au lait<CharStyle:> <cSize:9>small<cSize:>|"
                                u"<ParaStyle:><cColor:Sky>tail<cColor:> \\<tag\\>|"
                                u"<ParaStyle:>Fruit<IndexEntry:=<IndexEntryType:IndexPageEntry>"
                                u"<IndexEntryRangeType:kCurrentPage><IndexEntryDisplayString:Apples>> "
                                u"<HyperlinkDestDefn:=<HyperlinkDestName:Home><HyperlinkDestUrl:https://example.org/>>"
                                u"<Hyperlink:=<HyperlinkName:Go><HyperlinkDest:Home><HyperlinkLength:4><Hidden:0>"
                                u"<BrdrVisible:1><BrdrWidth:Thin><BrdrHilight:None><BrdrStyle:Solid><BrdrColor:0,0,255>>"
                                u"here|"
                                u"<ParaStyle:>Grid<TableStart:2,2><RowStart:><CellStart:1,2><ParaStyle:Body>wide"
                                u"<RowStart:><CellStart:>x<CellStart:>y<TableEnd:>|";
    std::ifstream in(BRACKETIN_TESTDATA "/golden/story.json", std::ios::binary);
    const std::string golden((std::istreambuf_iterator<char>(in)), {});
    // A file that can't be opened reads as an empty string. Stopping here gives one clear failure
    // instead of one for each header.
    ASSERT_FALSE(golden.empty());
    for (const TTFixtureHeader& h : kTTFixtureHeaders) {
        // Adds the header to any failure message below, since the checks are the same for all of
        // them.
        SCOPED_TRACE(h.header);
        int result = -1;
        const UID story = Import(TaggedFile(h, body), result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Json(story), golden);
        // An assertion and not an expectation: if the import stayed in the document, the dumps of
        // the headers after it would hold its styles and swatches too.
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0) << "the next header's styles are made anew";
    }
}

} // namespace
} // namespace bracketin
