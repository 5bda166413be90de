// The HTML export provider (class 0x13901) and its export driver: a document
// becomes one HTML file of all exported pages, or one file a page with
// navigation links, each HTML 4.0 Strict with its CSS. Each page's text
// frames become absolutely positioned DIVs ("#layerN" rules) holding their
// paragraphs as DIV and SPAN elements. Every file is written whole through
// the host's file replacement (a temporary renamed over the target).
#include "Plug-ins/Filters/Webberly/HTMLElements.h"
#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"
#include "Plug-ins/Filters/Webberly/HTMLStyles.h"
#include "Plug-ins/Filters/Webberly/HTMLTextEncoding.h"
#include "Plug-ins/Filters/Webberly/IHTMLExportOptions.h"
#include "Plug-ins/Filters/Webberly/plugin/HTMLExportDialog.h"
#include "Plug-ins/Filters/Webberly/plugin/HTMLImageExport.h"

#include "Platform/Host/Database/FileReplacement.h"
#include "Platform/Public/FileUtils.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IIndexHyperlinks.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/IExportProvider.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/RangeProgressBar.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WideString.h"
#include "Platform/Vistrel/CAlert.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace webberly {

using gridmere::IGridmere;
using gridmere::ITableFrameList;
using gridmere::ITableAttrInt32;
using gridmere::ITableAttrReal;
using gridmere::ITableCellStore;
using gridmere::ITableLayout;
using namespace gridmere; // attribute classes
using gridmere::ITableStoryLink;

constexpr ImplementationID kHTMLExportProviderImpl{0x13901};

namespace {

const char* const kFormatName = "HTML";

std::u16string ToUTF16(const ZelString& text) { return WideString(text).Get(); }

// One page of the document, in spread then page order.
struct ExportPage {
    int32_t index = 0; // from 0 over the whole document
    UID uid = kInvalidUID;
    UID spread = kInvalidUID;
    ZelRect bounds;
};

// The state of one export run (one a run, reset for each file).
struct ExportRun {
    IHTMLExportOptions* options = nullptr;
    IDataBase* db = nullptr;
    HTMLTextEncoder encoder{kHTMLEncodingUTF8};
    int32_t mode = kHTMLSingleDocument;
    int32_t positioning = kHTMLCSSPositioning;
    int32_t navigation = kHTMLNavigationNone;
    int32_t runningTop = 0;
    double pageTop = 0;
    double pageLeft = 0;
    double nextPageOffset = 0;
    int32_t layer = 1;
    int32_t zIndex = 1;
    int32_t styleCounter = 1;
    TaskProgressBar* progress = nullptr; // with the full interface only
    int32_t exportedItems = 0;
    std::string pendingMessage;
    std::string imagesFolder; // beside the output file
    int32_t nextImageNumber = 1;
    std::string backgroundURL; // the copied background image, when there is one
    // The hyperlinks of the document's text, by story, in text order; read
    // once an export.
    struct TextLink {
        int32_t start = 0, end = 0;
        std::string href; // escaped when set as the attribute
    };
    std::map<UID, std::vector<TextLink>> links;
    // The text anchors (link destinations in the text), by story: index
    // and name as their links' href names them after the "#".
    std::map<UID, std::vector<std::pair<int32_t, std::string>>> anchors;
    // The text colour: the options' override of record 0, when on (run
    // swatches give no colour of their own yet).
    HTMLTextColorSource colors;
};

// One file being made: its root, STYLE and BODY (the BODY joins the root
// only once the file is complete).
struct ExportFile {
    std::string path;
    HTMLStringSink sink;
    std::unique_ptr<HTMLDocumentNode> root;
    HTMLStyle* style = nullptr;
    std::unique_ptr<HTMLContainer> body;
    HTMLParagraphStyleTable paragraphStyles;
    HTMLTextStyleTable textStyles;
    std::set<std::string> usedNames;
    // The paragraph styles used in the file, with the text record of the
    // first paragraph of each: their two rules go into the STYLE at the end.
    std::map<std::string, std::pair<HTMLParagraphStyle, HTMLTextStyle>> textOfParagraph;
    std::vector<std::string> paragraphOrder;
};

std::string FileNamePart(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The file of a page in a multiple-documents export: the options' page
// file, else one beside the output file numbered from 1.
std::string PageFilePath(ExportRun& run, const std::string& output, int32_t index)
{
    if (const SysFile* file = run.options->GetPageFile(index); file && !file->GetPath().empty())
        return file->GetPath();
    const std::filesystem::path out(output);
    std::string stem = out.stem().string();
    const std::string ext = out.has_extension() ? out.extension().string() : std::string(".html");
    return (out.parent_path() / (stem + std::to_string(index + 1) + ext)).string();
}

std::string EncodeText(ExportRun& run, const std::u16string& text)
{
    std::string out;
    run.encoder.EncodeHTMLText(text.data(), text.size(), out);
    return out;
}

void StartFile(ExportRun& run, ExportFile& file, const std::u16string& title)
{
    file.root = std::make_unique<HTMLDocumentNode>(file.sink);
    auto head = std::make_unique<HTMLHead>(run.encoder.Encoding());
    head->AppendChild(MakeHTMLTitle(EncodeText(run, title)));
    file.style = static_cast<HTMLStyle*>(head->AppendChild(std::make_unique<HTMLStyle>()));
    file.root->AppendChild(std::move(head));
    file.body = MakeHTMLBody();
    const int32_t background = run.options->GetBackgroundKind(0);
    if (background == kHTMLBackgroundColor) {
        if (const RGBColor16* color = run.options->GetBackgroundColor(0)) {
            CSSRule rule;
            rule.AddColor("background-color", *color);
            file.body->SetStyleAttribute("style", rule);
        }
    } else if (background == kHTMLBackgroundImage && !run.backgroundURL.empty()) {
        // Strict's BODY has no background attribute. The URL is
        // percent-encoded: nothing in it ends the url().
        CSSRule rule;
        rule.AddDeclaration("background-image", "url(" + run.backgroundURL + ")");
        file.body->SetStyleAttribute("style", rule);
    }
    run.zIndex = 1;
    run.runningTop = 0;
    run.layer = 1;
    run.styleCounter = 1;
}

// The paragraph class of text without a named paragraph style.
const char* const kParagraphClass = "NormalParagraphStyle";

// The two rules of every paragraph style the file used.
void FinishParagraphRules(ExportRun& run, ExportFile& file)
{
    const HTMLTextColorSource& colors = run.colors;
    for (const std::string& name : file.paragraphOrder) {
        const auto& [paragraph, text] = file.textOfParagraph.at(name);
        AppendParagraphStyleRules(*file.style, colors, paragraph, text);
    }
    file.paragraphOrder.clear();
}

// Writes the file through a temporary renamed over the target; on failure
// the pending message names the reason and the target is left as it was.
bool WriteFile(ExportRun& run, ExportFile& file)
{
    // Strict's BODY holds at least one block: a page with nothing to
    // show gets an empty DIV.
    if (file.body->ChildCount() == 0)
        file.body->AppendChild(MakeHTMLDiv());
    file.root->AppendChild(std::move(file.body));
    file.root->Write();
    host::FileReplacement out(file.path);
    const std::string& bytes = file.sink.Text();
    if (out.Descriptor() < 0 || !out.Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ||
        !out.Commit()) {
        run.pendingMessage = "HTML_UnknownFileError";
        return false;
    }
    return true;
}

void ShowPendingMessage(ExportRun& run)
{
    if (run.pendingMessage.empty())
        return;
    const ZelString message(run.pendingMessage); // translated by the alert
    vistrel::CAlert::ErrorAlert(message);
    run.pendingMessage.clear();
}

// The block DIV a page separator or navigation bar sits in.
std::unique_ptr<HTMLContainer> PositionedDiv(ExportRun& run, int32_t topAdvance)
{
    auto div = MakeHTMLDiv();
    CSSRule rule;
    if (run.positioning == kHTMLCSSPositioning) {
        run.runningTop += topAdvance;
        rule.AddDeclaration("position", "absolute");
        rule.AddNumber("top", run.runningTop, "px");
        rule.AddNumber("left", static_cast<int32_t>(run.pageLeft), "px");
        rule.AddNumber("margin", 0, "px");
        rule.AddNumber("padding", 0, "px");
    }
    rule.AddNumber("z-index", run.zIndex++, "");
    div->SetStyleAttribute("style", rule);
    return div;
}

void AddNavigationBar(ExportRun& run, ExportFile& file, const std::vector<ExportPage>& pages, size_t at,
                      const std::string& output)
{
    const ExportPage* previous = nullptr;
    const ExportPage* next = nullptr;
    for (size_t i = at; i-- > 0;)
        if (run.options->GetPageExport(pages[i].index) != kHTMLSkipPage) {
            previous = &pages[i];
            break;
        }
    for (size_t i = at + 1; i < pages.size(); ++i)
        if (run.options->GetPageExport(pages[i].index) != kHTMLSkipPage) {
            next = &pages[i];
            break;
        }
    if (!previous && !next)
        return;
    auto div = PositionedDiv(run, 4);
    auto link = [&](const ExportPage& page, const char* key) {
        ZelString text(key);
        text.Translate();
        auto a = MakeHTMLLink(EncodeText(run, ToUTF16(text)));
        a->SetAttribute("href", FileUtils::ZelStringToURL(ZelString(FileNamePart(PageFilePath(run, output, page.index))))
                                    .GetPlatformString());
        div->AppendChild(std::move(a));
    };
    if (previous)
        link(*previous, "HTML_Previous");
    if (next)
        link(*next, "HTML_Next");
    file.body->AppendChild(std::move(div));
}


// Bytes a URL may not hold as they are (outside printable ASCII, space,
// quotes, angle brackets) percent-encoded; everything else, "%" included,
// stays as the document gave it.
std::string PercentEncodeURL(std::string_view url)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (char c : url) {
        const auto b = static_cast<uint8_t>(c);
        if (b <= 0x20 || b >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`') {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// The text hyperlinks of the document: a URL destination with an allowed
// scheme, or a text anchor ("#" and its name, percent-encoded as UTF-8).
// The page (its index among pages) that shows the story's character: the
// frame of the chain holding it, then the page of the frame's spread that
// holds the frame's centre; -1 when none does.
int32_t PageOfText(ExportRun& run, const std::vector<ExportPage>& pages,
                   const std::map<UID, std::vector<size_t>>& pagesOfSpread, const std::map<UID, UID>& spreadOfItem,
                   UID story, int32_t index)
{
    InterfacePtr<IFrameList> frames(run.db, story, IFrameList::kDefaultIID);
    if (!frames || frames->GetFrameCount() == 0)
        return -1;
    UID frameUID = frames->GetNthFrameUID(0);
    if (frames->GetFrameCount() > 1) {
        frames->RecomposeThruIndex(index);
        for (int32_t i = 0; i < frames->GetFrameCount(); ++i) {
            const int32_t first = frames->GetFrameTextStart(i);
            if (first >= 0 && index >= first && index < first + frames->GetFrameTextSpan(i)) {
                frameUID = frames->GetNthFrameUID(i);
                break;
            }
        }
    }
    InterfacePtr<ITextFrame> frame(run.db, frameUID, ITextFrame::kDefaultIID);
    const auto spread = spreadOfItem.find(frameUID);
    if (!frame || spread == spreadOfItem.end())
        return -1;
    const auto found = pagesOfSpread.find(spread->second);
    if (found == pagesOfSpread.end())
        return -1;
    const ZelRect b = frame->GetBounds();
    const double x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
    for (size_t at : found->second) {
        const ZelRect& p = pages[at].bounds;
        if (x >= p.left && x < p.right && y >= p.top && y < p.bottom)
            return pages[at].index;
    }
    return pages[found->second.front()].index;
}

void ReadTextLinks(ExportRun& run, IDocument* document, const std::vector<ExportPage>& pages, const std::string& output)
{
    std::map<UID, std::vector<size_t>> pagesOfSpread;
    for (size_t i = 0; i < pages.size(); ++i)
        pagesOfSpread[pages[i].spread].push_back(i);
    // The spread of every item, for links across page files (one walk).
    std::map<UID, UID> spreadOfItem;
    if (run.mode == kHTMLMultipleDocuments)
        for (const auto& [spreadUID, list] : pagesOfSpread) {
            std::vector<UID> stack{spreadUID};
            while (!stack.empty()) {
                const UID uid = stack.back();
                stack.pop_back();
                if (uid != spreadUID)
                    spreadOfItem.emplace(uid, spreadUID);
                InterfacePtr<IHierarchy> node(run.db, uid, IHierarchy::kDefaultIID);
                for (int32_t i = 0; node && i < node->GetChildCount(); ++i)
                    if (!spreadOfItem.count(node->GetChildUID(i)))
                        stack.push_back(node->GetChildUID(i));
            }
        }
    InterfacePtr<IDocHyperlinks> hyperlinks(run.db, document->GetDocWorkSpace(), IDocHyperlinks::kDefaultIID);
    if (!hyperlinks)
        return;
    for (int32_t i = 0; i < hyperlinks->CountHyperlinks(); ++i) {
        InterfacePtr<IHyperlink> link(run.db, hyperlinks->GetHyperlink(i), IHyperlink::kDefaultIID);
        if (!link)
            continue;
        InterfacePtr<IHyperlinkSource> source(run.db, link->GetSource(), IHyperlinkSource::kDefaultIID);
        InterfacePtr<IHyperlinkDestination> destination(run.db, link->GetDestination(),
                                                        IHyperlinkDestination::kDefaultIID);
        RangeData range;
        if (!source || !destination || !source->GetRange(&range) || range.End() <= range.Start())
            continue;
        ExportRun::TextLink text;
        text.start = range.Start();
        text.end = range.End();
        if (destination->GetKind() == IHyperlinkDestination::kURL) {
            const std::string url = destination->GetURL().GetPlatformString();
            if (!FileUtils::IsAllowedLinkURL(url))
                continue;
            text.href = PercentEncodeURL(url);
        } else if (destination->GetKind() == IHyperlinkDestination::kTextAnchor) {
            text.href = "#" + PercentEncodeURL(destination->GetName().ToZelString().GetPlatformString());
            // One file a page: the file of the page that shows the anchor
            // goes in front, when that page is exported.
            InterfacePtr<IOwnedItem> owned(run.db, link->GetDestination(), IOwnedItem::kDefaultIID);
            InterfacePtr<ITextModel> model(owned ? owned->QueryTextModel() : nullptr);
            if (run.mode == kHTMLMultipleDocuments && owned && model) {
                const int32_t page = PageOfText(run, pages, pagesOfSpread, spreadOfItem, model->GetStoryUID(),
                                                owned->GetTextIndex());
                if (page >= 0 && run.options->GetPageExport(page) != kHTMLSkipPage)
                    text.href = FileUtils::ZelStringToURL(ZelString(FileNamePart(PageFilePath(run, output, page))))
                                    .GetPlatformString() +
                                text.href;
            }
        } else {
            continue;
        }
        run.links[source->GetStory()].push_back(std::move(text));
    }
    for (auto& [story, list] : run.links)
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    for (int32_t i = 0; i < hyperlinks->CountDestinations(); ++i) {
        const UID uid = hyperlinks->GetDestination(i);
        InterfacePtr<IHyperlinkDestination> destination(run.db, uid, IHyperlinkDestination::kDefaultIID);
        InterfacePtr<IOwnedItem> owned(run.db, uid, IOwnedItem::kDefaultIID);
        if (!destination || !owned || destination->GetKind() != IHyperlinkDestination::kTextAnchor ||
            owned->GetTextIndex() < 0)
            continue;
        InterfacePtr<ITextModel> model(owned->QueryTextModel());
        if (!model)
            continue;
        run.anchors[model->GetStoryUID()].emplace_back(
            owned->GetTextIndex(), PercentEncodeURL(destination->GetName().ToZelString().GetPlatformString()));
    }
    for (auto& [story, list] : run.anchors)
        std::sort(list.begin(), list.end());
}

// ---- text frames ------------------------------------------------------------

// The frame's range of its story: the whole story for a frame alone in
// its chain, else the range the frame list gives it.
bool FrameTextRange(IDataBase* db, UID frameUID, ITextModel** model, int32_t* start, int32_t* length)
{
    InterfacePtr<ITextFrame> frame(db, frameUID, ITextFrame::kDefaultIID);
    if (!frame || frame->GetStoryUID() == kInvalidUID)
        return false;
    InterfacePtr<IFrameList> frames(db, frame->GetStoryUID(), IFrameList::kDefaultIID);
    if (!frames)
        return false;
    *model = frames->QueryTextModel();
    if (!*model)
        return false;
    const int32_t n = frames->FindFrameIndex(frameUID);
    if (frames->GetFrameCount() <= 1 || n < 0) {
        // The story's own text; the threads after it (table cells) are
        // written where their tables stand.
        *start = 0;
        *length = (*model)->GetPrimaryStoryThreadSpan();
        return true;
    }
    frames->RecomposeThruIndex(frames->GetFrameTextStart(n));
    *start = frames->GetFrameTextStart(n);
    *length = *start < 0 ? 0 : frames->GetFrameTextSpan(n);
    return true;
}

// The records of the text at index: the paragraph's formatting and the
// character formatting in force there.
void ReadRecords(ExportRun& run, ITextAttributeAccess* access, int32_t index, HTMLParagraphStyle* paragraph,
                 HTMLTextStyle* text, IAttributeStrand* runs = nullptr)
{
    InterfacePtr<IZelUnknown> runStyle(access ? access->QueryRunStyleAt(index, IRunStyle::kDefaultIID) : nullptr);
    if (paragraph) {
        paragraph->spaceBefore = 0;
        paragraph->spaceAfter = 0;
        InterfacePtr<ICompositionStyle> composition(runStyle, ICompositionStyle::kDefaultIID);
        if (composition) {
            paragraph->leftIndent = composition->GetLeftIndent();
            paragraph->rightIndent = composition->GetRightIndent();
            paragraph->firstLineIndent = composition->GetFirstLineIndent();
            paragraph->SetHostAlignment(composition->GetAlignment(), false);
        } else {
            paragraph->leftIndent = paragraph->rightIndent = paragraph->firstLineIndent = 0;
            paragraph->alignment = 1;
        }
    }
    if (text) {
        InterfacePtr<IRunFontStyle> font(runStyle, IRunFontStyle::kDefaultIID);
        text->size = font ? font->GetPointSize() : 12;
        text->leading = text->size * 1.2;
        if (font) {
            text->font = font->GetFontFamily();
            InterfacePtr<IFontFamily> family(run.db, text->font, IFontFamily::kDefaultIID);
            if (family)
                text->family = ToUTF16(family->GetFamilyName());
            text->SetFontStyleName(ToUTF16(font->GetStyleName()));
        }
        // The leading of the text defaults counts as automatic (1.2 times
        // the size); a run's own leading is its override.
        const AttributeBossList* overrides = runs ? runs->GetOverrides(index) : nullptr;
        if (overrides && overrides->ContainsClass(kTextAttrLeadingBoss)) {
            InterfacePtr<ITextAttrRealNumber> leading(static_cast<ITextAttrRealNumber*>(
                overrides->QueryByClassID(kTextAttrLeadingBoss, ITextAttrRealNumber::kDefaultIID)));
            if (leading && leading->Get() > 0)
                text->leading = leading->Get();
        }
        text->position = 1;
        text->capitalisation = 1;
    }
}

// The class of a record: an equal record named before, else a new
// "dynamic-style-N" rule in the STYLE (or the wanted name, when free).
template <typename Record, typename WriteCSS>
std::string ClassOf(ExportRun& run, ExportFile& file, HTMLStyleTable<Record>& table, Record record,
                    const std::string& wanted, WriteCSS writeCSS)
{
    if (const std::string* name = table.Find(record))
        return *name;
    if (!wanted.empty() && !file.usedNames.count(wanted)) {
        record.className = wanted;
    } else {
        record.className = "dynamic-style-" + std::to_string(run.styleCounter++);
        auto rule = std::make_unique<CSSRule>("." + record.className);
        writeCSS(record, rule.get());
        file.style->AppendRule(std::move(rule));
    }
    file.usedNames.insert(record.className);
    table.Add(record);
    return record.className;
}

// The frame's text as paragraphs: a DIV each, of the paragraph's class
// ("DIV" + the class of its style, or a dynamic-style class for formatting
// of its own), holding a SPAN for each run of equal character formatting;
// a run formatted otherwise than its paragraph gets a dynamic-style class.
void WriteParagraphs(ExportRun& run, ExportFile& file, ITextModel* model, int32_t start, int32_t length,
                     HTMLContainer& into)
{
    WideString text;
    model->GetText(start, length, &text);
    const std::u16string& chars = text.Get();
    InterfacePtr<ITextAttributeAccess> access(model, ITextAttributeAccess::kDefaultIID);
    InterfacePtr<IAttributeStrand> runs(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    InterfacePtr<IAttributeStrand> paragraphs(
        static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
    const HTMLTextColorSource& colors = run.colors;
    static const std::vector<ExportRun::TextLink> kNoLinks;
    const auto found = run.links.find(model->GetStoryUID());
    const std::vector<ExportRun::TextLink>& links = found == run.links.end() ? kNoLinks : found->second;
    // The link holding story index i, or null; the index of the next link
    // boundary after i (or INT32_MAX).
    auto linkAt = [&](int32_t i, int32_t* boundary) -> const ExportRun::TextLink* {
        auto it = std::upper_bound(links.begin(), links.end(), i, [](int32_t v, const auto& l) { return v < l.start; });
        *boundary = it == links.end() ? INT32_MAX : it->start;
        if (it != links.begin()) {
            const ExportRun::TextLink& before = *std::prev(it);
            if (i < before.end) {
                *boundary = std::min(*boundary, before.end);
                return &before;
            }
        }
        return nullptr;
    };
    static const std::vector<std::pair<int32_t, std::string>> kNoAnchors;
    const auto foundAnchors = run.anchors.find(model->GetStoryUID());
    const auto& anchors = foundAnchors == run.anchors.end() ? kNoAnchors : foundAnchors->second;
    auto nextAnchor = std::lower_bound(anchors.begin(), anchors.end(), std::make_pair(start, std::string()));
    const std::string* pendingAnchor = nullptr;
    size_t from = 0;
    while (from < chars.size()) {
        size_t end = chars.find(u'\r', from);
        const size_t next = end == std::u16string::npos ? chars.size() : end + 1;
        if (end == std::u16string::npos)
            end = chars.size();
        const int32_t at = start + static_cast<int32_t>(from);
        // The paragraph's style gives the class name; its formatting, when
        // another paragraph of that name was formatted otherwise, a
        // dynamic-style class.
        std::string styleClass = kParagraphClass;
        if (paragraphs) {
            int32_t s = 0, l = 0;
            const UID style = paragraphs->GetStyleUID(at, &s, &l);
            InterfacePtr<IStyleInfo> info(run.db, style, IStyleInfo::kDefaultIID);
            if (info && !info->GetName().IsEmpty())
                styleClass = HTMLParagraphClassName(ToUTF16(info->GetName()), u"[No paragraph style]", kParagraphClass);
        }
        HTMLParagraphStyle paragraphRecord;
        HTMLTextStyle paragraphText;
        ReadRecords(run, access.get(), at, &paragraphRecord, &paragraphText, runs.get());
        const std::string paragraphClass =
            ClassOf(run, file, file.paragraphStyles, paragraphRecord, styleClass,
                    [&](const HTMLParagraphStyle& r, CSSRule* rule) { WriteParagraphCSS(r, rule, nullptr); });
        const bool ownStyle = paragraphClass.rfind("dynamic-style-", 0) != 0;
        auto div = std::make_unique<HTMLContainer>("DIV", true, true);
        div->SetAttribute("class", ownStyle ? "DIV" + paragraphClass : paragraphClass);
        if (ownStyle && !file.textOfParagraph.count(paragraphClass)) {
            paragraphText.className = paragraphClass;
            paragraphRecord.className = paragraphClass;
            file.textOfParagraph.emplace(paragraphClass, std::make_pair(paragraphRecord, paragraphText));
            file.paragraphOrder.push_back(paragraphClass);
        }
        // The text rule the paragraph's runs fall back on: its style's (a
        // paragraph of a dynamic class keeps its style's text rule).
        const auto styleText = file.textOfParagraph.find(ownStyle ? paragraphClass : styleClass);
        const std::string textClass = styleText == file.textOfParagraph.end() ? std::string() : styleText->first;
        const HTMLTextStyle& base = styleText == file.textOfParagraph.end() ? paragraphText : styleText->second.second;
        size_t pos = from;
        HTMLContainer* span = nullptr;
        std::string currentClass;
        while (pos < end) {
            size_t runEnd = end;
            if (runs) {
                int32_t s = 0, l = 0;
                runs->GetStyleUID(start + static_cast<int32_t>(pos), &s, &l);
                if (l > 0)
                    runEnd = std::min<size_t>(end, static_cast<size_t>(s + l - start));
            }
            if (runEnd <= pos)
                runEnd = end;
            int32_t boundary = INT32_MAX;
            const ExportRun::TextLink* link = linkAt(start + static_cast<int32_t>(pos), &boundary);
            if (boundary != INT32_MAX && boundary - start > static_cast<int32_t>(pos))
                runEnd = std::min<size_t>(runEnd, static_cast<size_t>(boundary - start));
            // A text anchor at or before this run waits for the next text
            // outside a link; the run ends before the next anchor.
            while (nextAnchor != anchors.end() && nextAnchor->first <= start + static_cast<int32_t>(pos)) {
                pendingAnchor = &nextAnchor->second;
                ++nextAnchor;
            }
            if (nextAnchor != anchors.end() && nextAnchor->first - start > static_cast<int32_t>(pos))
                runEnd = std::min<size_t>(runEnd, static_cast<size_t>(nextAnchor->first - start));
            HTMLTextStyle record;
            ReadRecords(run, access.get(), start + static_cast<int32_t>(pos), nullptr, &record, runs.get());
            std::string spanClass = textClass;
            if (!record.Equals(base) && WriteTextCSS(colors, record, nullptr, &base))
                spanClass = ClassOf(run, file, file.textStyles, record, "",
                                    [&](const HTMLTextStyle& r, CSSRule* rule) { WriteTextCSS(colors, r, rule, nullptr); });
            std::string encoded;
            run.encoder.EncodeHTMLText(chars.data() + pos, runEnd - pos, encoded);
            if (!encoded.empty()) {
                // A new SPAN only where the character formatting changes; a
                // link goes into the SPAN that is open.
                if (!span || spanClass != currentClass) {
                    auto fresh = std::make_unique<HTMLContainer>("SPAN", false, false);
                    if (!spanClass.empty())
                        fresh->SetAttribute("class", spanClass);
                    span = static_cast<HTMLContainer*>(div->AppendChild(std::move(fresh)));
                    currentClass = spanClass;
                }
                auto node = std::make_unique<HTMLTextNode>(std::move(encoded));
                if (link) {
                    auto a = std::make_unique<HTMLContainer>("A", false, false);
                    a->SetAttribute("href", link->href);
                    a->AppendChild(std::move(node));
                    span->AppendChild(std::move(a));
                } else if (pendingAnchor) {
                    auto a = std::make_unique<HTMLContainer>("A", false, false);
                    a->SetAttribute("name", *pendingAnchor);
                    a->AppendChild(std::move(node));
                    span->AppendChild(std::move(a));
                    pendingAnchor = nullptr;
                } else {
                    span->AppendChild(std::move(node));
                }
            }
            pos = runEnd;
        }
        if (div->ChildCount() > 0)
            into.AppendChild(std::move(div));
        from = next;
    }
}

// A real as CSS writes it: C locale, no exponent, at most four decimals.
std::string CSSReal(double value)
{
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (error != std::errc())
        return "0";
    std::string text(buffer, end);
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text == "-0" || text.empty() ? "0" : text;
}

// A cell's vertical justification (top, middle, bottom; justified has no
// CSS form) and, side by side (left, right, top, bottom), its padding (the
// inset beyond the 4 points a browser's cell keeps anyway) and its stroke,
// in points.
void WriteCellLook(ITableCellStore* store, const GridAddress& at, CSSRule& style)
{
    int32_t justification = 1;
    if (store) {
        InterfacePtr<ITableAttrInt32> value(static_cast<ITableAttrInt32*>(
            store->QueryCellAttribute(at, kTextCellVerticalJustificationAttrBoss, ITableAttrInt32::kDefaultIID, nullptr)));
        if (value)
            justification = value->GetValue();
    }
    static const char* const kAlign[] = {"top", "middle", "bottom"};
    if (justification >= 0 && justification <= 2)
        style.AddDeclaration("vertical-align", kAlign[justification]);
    if (!store)
        return;
    static const ClassID kInsets[] = {kCellLeftInsetAttrBoss, kCellRightInsetAttrBoss, kCellTopInsetAttrBoss,
                                      kCellBottomInsetAttrBoss};
    static const char* const kPadding[] = {"padding-left", "padding-right", "padding-top", "padding-bottom"};
    static const char* const kBorder[] = {"border-left", "border-right", "border-top", "border-bottom"};
    for (int side = 0; side < 4; ++side) {
        InterfacePtr<ITableAttrReal> inset(
            static_cast<ITableAttrReal*>(store->QueryCellAttribute(at, kInsets[side], ITableAttrReal::kDefaultIID, nullptr)));
        const double value = inset ? static_cast<double>(inset->GetValue()) : 0;
        style.AddDeclaration(kPadding[side], CSSReal(value > 4.00000001 ? value - 4 : 0) + "pt");
        double weight = 0;
        store->GetStrokeWeight(weight, at, side, nullptr, nullptr);
        style.AddDeclaration(kBorder[side], CSSReal(weight) + "pt solid");
    }
}

// A table anchored in the text: a TABLE of its rows, a TD for each anchor
// cell (spans as colspan and rowspan) holding the cell's text as
// paragraphs. What Strict's TD lacks (width, height, valign) goes into
// `style`.
void WriteTable(ExportRun& run, ExportFile& file, ITextModel* model, const UIDRef& table, HTMLContainer& into)
{
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    if (!grid)
        return;
    InterfacePtr<ITableLayout> layout;
    InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
    if (frames && grid->GetRowCount() > 0)
        layout = InterfacePtr<ITableLayout>(table.GetDataBase(), frames->GetFrameForRow(0), ITableLayout::kDefaultIID);
    InterfacePtr<ITableCellStore> store(table, ITableCellStore::kDefaultIID);
    auto real = [](IZelUnknown* attribute, double fallback) {
        InterfacePtr<ITableAttrReal> value(static_cast<ITableAttrReal*>(attribute));
        return value ? static_cast<double>(value->GetValue()) : fallback;
    };
    auto element = std::make_unique<HTMLContainer>("TABLE", true, false);
    // One border width when the four outer strokes agree, else 1.
    int32_t border = 1;
    if (store) {
        double weights[4];
        const ClassID outer[4] = {kOuterLeftStrokeWeightAttrBoss, kOuterRightStrokeWeightAttrBoss,
                                  kOuterTopStrokeWeightAttrBoss, kOuterBottomStrokeWeightAttrBoss};
        for (int i = 0; i < 4; ++i)
            weights[i] = real(store->QueryTableAttribute(outer[i], ITableAttrReal::kDefaultIID), 1.0);
        bool same = true;
        for (int i = 1; i < 4; ++i)
            same = same && std::fabs(weights[i] - weights[0]) < 1e-8;
        if (same)
            border = static_cast<int32_t>(std::floor(weights[0] + 0.5));
    }
    element->SetIntAttribute("border", border);
    element->SetIntAttribute("cellspacing", 0);
    for (int32_t row = 0; row < grid->GetRowCount(); ++row) {
        auto tr = std::make_unique<HTMLContainer>("TR", true, false);
        for (int32_t col = 0; col < grid->GetColumnCount(); ++col) {
            const GridAddress at(row, col);
            if (!grid->IsAnchor(at))
                continue;
            const GridSpan span = grid->GetCellSpan(at);
            auto td = std::make_unique<HTMLContainer>("TD", false, true);
            if (layout) {
                const ZelRect cell = layout->GetCellGridRect(at);
                CSSRule style;
                style.AddNumber("width", static_cast<int32_t>(cell.right - cell.left), "px");
                style.AddNumber("height", static_cast<int32_t>(cell.bottom - cell.top), "px");
                WriteCellLook(store.get(), at, style);
                td->SetStyleAttribute("style", style);
            }
            if (span.cols > 1)
                td->SetIntAttribute("colspan", span.cols);
            if (span.rows > 1)
                td->SetIntAttribute("rowspan", span.rows);
            RangeData range{};
            if (model->GetThreadRange(table.GetUID(), static_cast<int32_t>(grid->GetGridID(at)), &range) &&
                range.start >= 0 && range.end > range.start) {
                // The cell's thread ends in its paragraph end; what is
                // before it is the cell's text.
                WriteParagraphs(run, file, model, range.start, range.end - range.start, *td);
            }
            tr->AppendChild(std::move(td));
        }
        element->AppendChild(std::move(tr));
    }
    into.AppendChild(std::move(element));
}

constexpr char16_t kTableRowCharacter = 0x17;

// The frame's text: paragraphs, and at each table's anchor the table (its
// own text, the cells' threads, is written inside it).
void WriteFrameText(ExportRun& run, ExportFile& file, ITextModel* model, int32_t start, int32_t length,
                    HTMLContainer& into)
{
    struct Anchor {
        int32_t index;
        UIDRef table;
        int32_t textEnd; // the story index after the anchor and row characters
    };
    std::vector<Anchor> anchors;
    InterfacePtr<IStrand> owned(static_cast<IStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IStrand::kDefaultIID)));
    IDataBase* db = ::GetDataBase(model);
    if (owned) {
        UIDList items(db);
        owned->CollectItems(start, length, &items);
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<ITableLayout> layout(db, items[i], ITableLayout::kDefaultIID);
            if (!layout)
                continue;
            const UIDRef table = layout->GetTableRef();
            InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
            if (!link || link->GetTextIndex() < start || link->GetTextIndex() >= start + length)
                continue;
            // The anchor character and the table's row characters after it
            // stand for the table in the story's own text.
            int32_t after = link->GetTextIndex() + 1;
            while (after < start + length && model->GetChar(after) == kTableRowCharacter)
                ++after;
            anchors.push_back({link->GetTextIndex(), table, after});
        }
    }
    std::sort(anchors.begin(), anchors.end(), [](const Anchor& a, const Anchor& b) { return a.index < b.index; });
    int32_t at = start;
    const int32_t end = start + length;
    for (const Anchor& anchor : anchors) {
        if (anchor.index < at)
            continue;
        if (anchor.index > at)
            WriteParagraphs(run, file, model, at, anchor.index - at, into);
        WriteTable(run, file, model, anchor.table, into);
        at = std::min(end, anchor.textEnd);
    }
    if (at < end)
        WriteParagraphs(run, file, model, at, end - at, into);
}

// The "#layerN" rule and id of an item's DIV; the rule goes in front of
// the STYLE's later rules.
void PositionItemDiv(ExportRun& run, ExportFile& file, HTMLContainer& div, const ZelRect& item, const ZelRect& reference)
{
    const std::string id = "layer" + std::to_string(run.layer);
    auto rule = std::make_unique<CSSRule>("#" + id);
    const int32_t top = static_cast<int32_t>(std::floor(run.pageTop + (item.top - reference.top) + run.nextPageOffset + 0.5));
    const int32_t left = static_cast<int32_t>(std::floor(item.left - reference.left + 0.5));
    const int32_t width = std::max<int32_t>(1, static_cast<int32_t>(std::floor(item.right - item.left + 0.5)));
    const int32_t height = std::max<int32_t>(1, static_cast<int32_t>(std::floor(item.bottom - item.top + 0.5)));
    if (run.positioning == kHTMLCSSPositioning) {
        rule->AddDeclaration("position", "absolute");
        rule->AddNumber("top", top, "px");
        rule->AddNumber("left", left, "px");
    }
    rule->AddNumber("height", height, "px");
    rule->AddNumber("width", width, "px");
    run.runningTop = std::max(run.runningTop, top + height);
    rule->AddNumber("padding", 0, "px");
    rule->AddNumber("margin", 0, "px");
    rule->AddNumber("z-index", run.zIndex++, "");
    div.SetAttribute("id", id);
    file.style->InsertChild(std::move(rule), static_cast<size_t>(run.layer));
    ++run.layer;
}

// The page's text frames and the items drawn as images, in drawing order,
// each as its DIV; without a file only counted (for the progress bar:
// items of shown layers, wherever they lie). False when the user
// cancelled.
bool ExportPageItems(ExportRun& run, ExportFile* file, const ExportPage& page, int32_t* count = nullptr)
{
    InterfacePtr<IHierarchy> spread(run.db, page.spread, IHierarchy::kDefaultIID);
    if (!spread)
        return true;
    // The document's own layer holds the items placed on the spread
    // itself; another layer's items lie in its part on the spread. Items of
    // a hidden layer are left out.
    auto visible = [&](UID layer) {
        InterfacePtr<IDocumentLayer> l(run.db, layer, IDocumentLayer::kDefaultIID);
        return !l || l->IsVisible();
    };
    const bool firstLayerShown = visible(run.db->GetRootUID());
    std::vector<UID> stack;
    for (int32_t i = spread->GetChildCount(); i-- > 0;) {
        const UID child = spread->GetChildUID(i);
        InterfacePtr<ISpreadLayer> part(run.db, child, ISpreadLayer::kDefaultIID);
        if (part ? visible(part->GetDocLayerUID()) : firstLayerShown)
            stack.push_back(child);
    }
    while (!stack.empty()) {
        const UID uid = stack.back();
        stack.pop_back();
        InterfacePtr<ITextFrame> frame(run.db, uid, ITextFrame::kDefaultIID);
        const bool rendered = !frame && IsRenderedItem(run.db, uid);
        if (!frame && !rendered) {
            InterfacePtr<IHierarchy> node(run.db, uid, IHierarchy::kDefaultIID);
            if (node)
                for (int32_t i = node->GetChildCount(); i-- > 0;)
                    stack.push_back(node->GetChildUID(i));
            continue;
        }
        if (!file) {
            ++*count;
            continue;
        }
        if (run.progress) {
            if (run.progress->WasCancelled())
                return false;
            ZelString text("[HTML]Exporting item ^1");
            text.Translate();
            std::string shown = text.GetPlatformString();
            if (const size_t at = shown.find("^1"); at != std::string::npos)
                shown.replace(at, 2, std::to_string(++run.exportedItems));
            run.progress->DoTask(ZelString(shown));
        }
        InterfacePtr<IGeometry> geometry(run.db, uid, IGeometry::kDefaultIID);
        const ZelRect bounds = frame ? frame->GetBounds() : geometry ? geometry->GetBounds() : ZelRect{};
        const ZelRect& ref = page.bounds;
        if (bounds.right <= ref.left || bounds.left >= ref.right || bounds.bottom <= ref.top || bounds.top >= ref.bottom)
            continue; // wholly outside the page
        if (rendered) {
            // An item that cannot be written gets no DIV; the pending
            // message says so at the end.
            std::unique_ptr<HTMLElement> img =
                ExportRenderedItem(UIDRef(run.db, uid), bounds, *run.options, run.imagesFolder, run.nextImageNumber,
                                   run.pendingMessage);
            if (!img)
                continue;
            auto div = MakeHTMLDiv();
            div->AppendChild(std::move(img));
            PositionItemDiv(run, *file, *div, bounds, ref);
            file->body->AppendChild(std::move(div));
            continue;
        }
        ITextModel* rawModel = nullptr;
        int32_t start = 0, length = 0;
        if (!FrameTextRange(run.db, uid, &rawModel, &start, &length))
            continue;
        InterfacePtr<ITextModel> model(rawModel);
        auto div = MakeHTMLDiv();
        WriteFrameText(run, *file, model.get(), start, length, *div);
        PositionItemDiv(run, *file, *div, bounds, ref);
        file->body->AppendChild(std::move(div));
    }
    return !run.progress || !run.progress->WasCancelled();
}

// ---- the driver ---------------------------------------------------------------

// The pages in spread order, then page order on each spread (a spread's
// pages are its first children), in one walk over the spreads.
std::vector<ExportPage> DocumentPages(IDataBase* db)
{
    std::vector<ExportPage> pages;
    InterfacePtr<IHierarchy> root(db, db->GetRootUID(), IHierarchy::kDefaultIID);
    if (!root)
        return pages;
    for (int32_t s = 0; s < root->GetChildCount(); ++s) {
        const UID spreadUID = root->GetChildUID(s);
        InterfacePtr<ISpread> spread(db, spreadUID, ISpread::kDefaultIID);
        InterfacePtr<IHierarchy> node(db, spreadUID, IHierarchy::kDefaultIID);
        if (!spread || !node)
            continue;
        for (int32_t p = 0; p < spread->GetNumPages() && p < node->GetChildCount(); ++p) {
            ExportPage page;
            page.index = static_cast<int32_t>(pages.size());
            page.uid = node->GetChildUID(p);
            page.spread = spreadUID;
            InterfacePtr<IGeometry> geometry(db, page.uid, IGeometry::kDefaultIID);
            if (geometry)
                page.bounds = geometry->GetBounds();
            pages.push_back(page);
        }
    }
    return pages;
}

bool OpenTarget(ExportRun& run, const std::string& path)
{
    std::error_code error;
    const std::filesystem::path target(path);
    if (path.empty() || std::filesystem::is_directory(target, error) ||
        !std::filesystem::is_directory(target.has_parent_path() ? target.parent_path() : ".", error)) {
        run.pendingMessage = "HTML_UnknownFileError";
        return false;
    }
    return true;
}

void ExportDocument(const SysFile& output, IDocument* document, int32_t uiFlags)
{
    InterfacePtr<IHTMLExportOptions> options(static_cast<IHTMLExportOptions*>(
        QueryPreferences(IHTMLExportOptions::kDefaultIID, kDocumentPreferences, document)));
    if (!options)
        return;
    ExportRun run;
    run.options = options.get();
    run.db = ::GetDataBase(document);
    run.encoder = HTMLTextEncoder(options->GetEncoding());
    run.mode = options->GetExportMode();
    run.positioning = options->GetPositioningMode();
    run.navigation = options->GetNavigationBar();
    run.colors.swatchToRGB = [](UID, RGBColor16&) { return false; };
    if (options->GetTextColorKind(0) == kHTMLTextColorOverride && options->GetTextColor(0)) {
        run.colors.overrideOn = true;
        run.colors.overrideColor = *options->GetTextColor(0);
    }
    const std::vector<ExportPage> pages = DocumentPages(run.db);
    int32_t exported = 0;
    for (const ExportPage& page : pages)
        if (options->GetPageExport(page.index) != kHTMLSkipPage)
            ++exported;
    const std::string outputPath = output.GetPath();
    run.imagesFolder = ImagesFolderBeside(outputPath, *options);
    if (options->GetBackgroundKind(0) == kHTMLBackgroundImage && options->GetBackgroundImage(0))
        run.backgroundURL = CopyBackgroundImage(*options->GetBackgroundImage(0), *options, run.imagesFolder);
    ReadTextLinks(run, document, pages, outputPath);
    // With the full interface: a progress bar of the items to export, which
    // the user may cancel.
    std::unique_ptr<TaskProgressBar> progress;
    if (uiFlags == IExportProvider::kFullUI) {
        int32_t items = 0;
        for (const ExportPage& page : pages)
            if (options->GetPageExport(page.index) != kHTMLSkipPage)
                ExportPageItems(run, nullptr, page, &items);
        progress = std::make_unique<TaskProgressBar>(ZelString("HTML_Export"), items + 1);
        run.progress = progress.get();
    }
    const bool navigationTop = run.navigation == kHTMLNavigationTop || run.navigation == kHTMLNavigationBoth;
    const bool navigationBottom = run.navigation == kHTMLNavigationBottom || run.navigation == kHTMLNavigationBoth;

    ExportFile single;
    if (run.mode != kHTMLMultipleDocuments) {
        if (!OpenTarget(run, outputPath)) {
            ShowPendingMessage(run);
            return;
        }
        single.path = outputPath;
        const ZelString* title = options->GetTitle();
        StartFile(run, single, title && !title->IsEmpty() ? ToUTF16(*title)
                                                       : ToUTF16(ZelString(std::filesystem::path(outputPath).stem().string())));
    } else if (navigationTop && exported > 1) {
        run.pageTop = 24;
    }
    for (size_t at = 0; at < pages.size(); ++at) {
        const ExportPage& page = pages[at];
        if (options->GetPageExport(page.index) == kHTMLSkipPage)
            continue;
        if (run.mode == kHTMLMultipleDocuments) {
            ExportFile file;
            file.path = PageFilePath(run, outputPath, page.index);
            if (!OpenTarget(run, file.path)) {
                ShowPendingMessage(run);
                continue;
            }
            const ZelString* title = options->GetPageTitle(page.index);
            StartFile(run, file, title && !title->IsEmpty()
                                     ? ToUTF16(*title)
                                     : ToUTF16(ZelString(std::filesystem::path(file.path).stem().string())));
            if (navigationTop)
                AddNavigationBar(run, file, pages, at, outputPath);
            if (!ExportPageItems(run, &file, page))
                return; // cancelled: this page's file is not written, earlier ones stay
            FinishParagraphRules(run, file);
            if (navigationBottom)
                AddNavigationBar(run, file, pages, at, outputPath);
            WriteFile(run, file);
            ShowPendingMessage(run);
            continue;
        }
        if (page.index == 0 && pages.size() > 1) {
            // An A holds inline content only: the anchor sits in a DIV.
            auto div = MakeHTMLDiv();
            auto anchor = MakeHTMLAnchor();
            anchor->SetAttribute("name", "Page: 1");
            div->AppendChild(std::move(anchor));
            single.body->AppendChild(std::move(div));
        }
        if (!ExportPageItems(run, &single, page))
            return; // cancelled: nothing is written, an existing file stays as it was
        if (exported > 1) {
            // The page separator: the anchor of the next page's number
            // around a rule. An A holds inline content only, so the HR
            // stands beside the anchor inside the DIV.
            auto div = PositionedDiv(run, 72);
            auto anchor = MakeHTMLAnchor();
            anchor->SetAttribute("name", "Page: " + std::to_string(page.index + 2));
            div->AppendChild(std::move(anchor));
            div->AppendChild(MakeHTMLRule());
            single.body->AppendChild(std::move(div));
            if (run.positioning == kHTMLCSSPositioning) {
                run.runningTop += 24;
                run.nextPageOffset = run.runningTop;
            }
        }
    }
    if (run.mode != kHTMLMultipleDocuments) {
        FinishParagraphRules(run, single);
        WriteFile(run, single);
        ShowPendingMessage(run);
    }
}

class CHTMLExportProvider final : public CExportProvider {
public:
    explicit CHTMLExportProvider(IZelUnknown* boss) : CExportProvider(boss) {}

    void DoExportToFile(const SysFile& file, IDocument* document, IZelUnknown*, const ZelString& formatName,
                        int32_t uiFlags) override
    {
        if (!document || formatName != ZelString(kFormatName))
            return;
        m_db = ::GetDataBase(document);
        // With the full interface the user chooses the options first: a
        // cancelled dialog exports nothing.
        // cancelled dialog exports nothing; the file is then the one the
        // user named there.
        if (uiFlags != IExportProvider::kFullUI) {
            ExportDocument(file, document, uiFlags);
            return;
        }
        if (!PrepareHTMLExport(file, document, int32_t(DocumentPages(m_db).size())))
            return;
        InterfacePtr<IHTMLExportOptions> options(static_cast<IHTMLExportOptions*>(
            QueryPreferences(IHTMLExportOptions::kDefaultIID, kDocumentPreferences, document)));
        const SysFile* chosen = options ? options->GetOutputFile() : nullptr;
        ExportDocument(chosen ? SysFile(*chosen) : file, document, uiFlags);
    }
    bool16 CanExportThisFormat(IDocument* document, IZelUnknown* selection, const ZelString& formatName) override
    {
        return document && selection && !formatName.IsEmpty() && formatName == ZelString(kFormatName);
    }
    int32_t CountFormats() override { return 1; }
    ZelString GetNthFormatName(int32_t) override { return ZelString(kFormatName); }
    ZelString GetFormatExtension(const ZelString&) override { return ZelString("html"); }

private:
    IDataBase* m_db = nullptr; // the database of the last exported document
};

} // namespace
} // namespace webberly

ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLExportProvider, webberly::kHTMLExportProviderImpl)
