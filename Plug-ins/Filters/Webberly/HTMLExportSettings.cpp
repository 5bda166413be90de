/*
 * Holds the HTML export options as document-wide integers plus one record per page, and moves them
 * to and from a stream. The transfer helpers make the same calls for reading and writing, so the
 * order of calls is the stored layout; ConvertStoredHTMLOptions repeats that order by hand and has
 * to stay in step. Integer options pass IsValidHTMLOption when set and when read back; it accepts
 * 0 for no option, so 0 stands for a choice not made. The page setters go through PageForWrite,
 * which lengthens the page list on demand through SetPageCount.
 */
#include "Plug-ins/Filters/Webberly/HTMLExportSettings.h"

#include "Platform/Public/IZelStream.h"
#include "Platform/Public/WLocaleSetting.h"

#include <algorithm>
#include <filesystem>

namespace webberly {

namespace {

// The name of the images sub-folder (the key "HTML_ImageFolderName").
constexpr const char* kImagesFolderName = "images";

// The flag goes first and decides whether three channels follow. When reading, the stream
// overwrites it, so a stored "absent" clears a colour the record had.
void XferColor(IZelStream* s, std::optional<RGBColor16>& color)
{
    bool16 present = color ? kTrue : kFalse;
    s->XferBool16(present);
    if (!present) {
        color.reset();
        return;
    }
    RGBColor16 c = color.value_or(RGBColor16{});
    // The bits are carried through int16_t because the stream call takes signed values: 65535 goes
    // out as -1 and comes back as 65535.
    int16_t channels[3] = {static_cast<int16_t>(c.red), static_cast<int16_t>(c.green), static_cast<int16_t>(c.blue)};
    for (int16_t& channel : channels)
        s->XferInt16(channel);
    color = RGBColor16{static_cast<uint16_t>(channels[0]), static_cast<uint16_t>(channels[1]),
                       static_cast<uint16_t>(channels[2])};
}

void XferString(IZelStream* s, std::optional<ZelString>& text)
{
    bool16 present = text ? kTrue : kFalse;
    s->XferBool16(present);
    if (!present) {
        text.reset();
        return;
    }
    ZelString value = text.value_or(ZelString());
    s->XferString(value);
    text = value;
}

// An integer option read back: a value outside its set keeps what is there.
void XferOption(IZelStream* s, HTMLOption option, int32_t& field)
{
    // Reading into a copy consumes the stored integer even when it is refused, so the next field
    // is still read from the right place. A stored 0 thus leaves the default in the field, while
    // writing passes a 0 unchecked.
    int32_t value = field;
    s->XferInt32(value);
    if (!s->IsReading() || IsValidHTMLOption(option, value))
        field = value;
}

// Transfers three integers and three optional parts in a fixed order. The page's file and title
// are not stored; they come from SetPageCount or the page setters.
void XferRecord(IZelStream* s, HTMLPageRecord& record)
{
    XferOption(s, HTMLOption::kPageExport, record.pageExport);
    XferOption(s, HTMLOption::kBackgroundKind, record.backgroundKind);
    XferOption(s, HTMLOption::kTextColorKind, record.textColorKind);
    XferColor(s, record.backgroundColor);
    std::optional<ZelString> image;
    if (record.backgroundImage)
        image = ZelString(record.backgroundImage->GetPath());
    XferString(s, image);
    if (s->IsReading()) {
        // A background image that is gone reads back as none.
        std::error_code error;
        // With the error code given, exists returns false instead of throwing, so a path that
        // cannot be examined counts as gone.
        if (image && std::filesystem::exists(image->GetPlatformString(), error))
            record.backgroundImage = SysFile(image->GetPlatformString());
        else
            record.backgroundImage.reset();
    }
    XferColor(s, record.textColor);
}

std::string FolderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().lexically_normal().string();
}

} // namespace

// Both ends of a range count. Apart from the colour depth the ranges do not overlap, so a value
// meant for another option is refused: 5 is a positioning mode but no export mode.
bool IsValidHTMLOption(HTMLOption option, int32_t value)
{
    auto in = [value](int32_t low, int32_t high) { return value >= low && value <= high; };
    switch (option) {
    case HTMLOption::kExportMode: return in(1, 2);
    case HTMLOption::kPageExport: return in(3, 4);
    case HTMLOption::kPositioningMode: return in(5, 6);
    case HTMLOption::kMaintainMargins: return in(7, 8);
    case HTMLOption::kImageFormat: return in(9, 11);
    case HTMLOption::kBackgroundKind: return in(12, 14);
    case HTMLOption::kTextColorKind: return in(15, 16);
    case HTMLOption::kNavigationBar: return in(17, 20);
    case HTMLOption::kGIFPalette: return in(21, 25);
    case HTMLOption::kJPEGQuality: return in(26, 29);
    case HTMLOption::kUseImagesSubFolder: return in(30, 31);
    case HTMLOption::kReservedChoice: return in(32, 33);
    case HTMLOption::kGIFInterlace: return in(34, 35);
    case HTMLOption::kJPEGFormatMethod: return in(36, 37);
    case HTMLOption::kViewInBrowser: return in(38, 39);
    case HTMLOption::kNonStandardText: return in(40, 41);
    case HTMLOption::kEncoding: return in(42, 46);
    case HTMLOption::kColorDepth: return in(2, 256);
    }
    return false;
}

int32_t DefaultHTMLEncoding()
{
    return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet ? kHTMLEncodingShiftJIS : kHTMLEncodingUTF8;
}

HTMLPageRecord HTMLPageRecord::Blank()
{
    HTMLPageRecord r;
    r.pageExport = 0;
    r.backgroundKind = 0;
    r.textColorKind = 0;
    return r;
}

// Compares the paths as text after resolving . and .. parts, so the files need not exist, and two
// links to one file count as different.
bool SamePath(const SysFile& a, const SysFile& b)
{
    return std::filesystem::path(a.GetPath()).lexically_normal() == std::filesystem::path(b.GetPath()).lexically_normal();
}

// The result includes the dot. A dot before the last slash belongs to a folder, so /out.d/page has
// no extension, while a.tar.gz gives .gz.
std::string HTMLFileExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return path.substr(dot);
}

// The sign is not counted and 0 has one digit. Widening to 64 bits first keeps the negation of the
// smallest int32_t from overflowing.
int32_t CountDecimalDigits(int32_t value)
{
    int32_t digits = 1;
    for (int64_t v = value < 0 ? -static_cast<int64_t>(value) : value; v >= 10; v /= 10)
        ++digits;
    return digits;
}

// With namesPages the settings start with defaults and one page; otherwise the options are 0 and
// there are no pages. The flag also decides later whether the images folder follows the output
// file and whether new pages get names.
HTMLExportSettings::HTMLExportSettings(bool namesPages) : m_namesPages(namesPages)
{
    const int32_t start = namesPages ? 1 : 0;
    m_exportMode = start ? kHTMLSingleDocument : 0;
    m_positioningMode = start ? kHTMLCSSPositioning : 0;
    m_maintainMargins = start ? kHTMLMaintainMargins : 0;
    m_reservedChoice = start ? 33 : 0;
    m_imageFormat = start ? kHTMLImagesAutomatic : 0;
    m_useImagesSubFolder = start ? kHTMLUseImagesSubFolder : 0;
    m_navigationBar = start ? kHTMLNavigationTop : 0;
    m_gifPalette = start ? kHTMLPaletteAdaptive : 0;
    m_colorDepth = start ? 128 : 0;
    m_jpegQuality = start ? kHTMLJPEGMedium : 0;
    m_gifInterlace = start ? kHTMLGIFInterlaced : 0;
    m_jpegFormatMethod = start ? kHTMLJPEGBaseline : 0;
    m_viewInBrowser = start ? kHTMLDontViewInBrowser : 0;
    m_nonStandardText = start ? kHTMLMaintainAppearance : 0;
    m_encoding = start ? DefaultHTMLEncoding() : 0;
    if (namesPages)
        m_pages.emplace_back();
}

// Shared by SetInt and GetInt. A new document-wide option needs a case here and in
// IsValidHTMLOption, or SetInt refuses it.
int32_t* HTMLExportSettings::IntField(HTMLOption option)
{
    switch (option) {
    case HTMLOption::kExportMode: return &m_exportMode;
    case HTMLOption::kPositioningMode: return &m_positioningMode;
    case HTMLOption::kMaintainMargins: return &m_maintainMargins;
    case HTMLOption::kImageFormat: return &m_imageFormat;
    case HTMLOption::kNavigationBar: return &m_navigationBar;
    case HTMLOption::kGIFPalette: return &m_gifPalette;
    case HTMLOption::kJPEGQuality: return &m_jpegQuality;
    case HTMLOption::kUseImagesSubFolder: return &m_useImagesSubFolder;
    case HTMLOption::kReservedChoice: return &m_reservedChoice;
    case HTMLOption::kGIFInterlace: return &m_gifInterlace;
    case HTMLOption::kJPEGFormatMethod: return &m_jpegFormatMethod;
    case HTMLOption::kViewInBrowser: return &m_viewInBrowser;
    case HTMLOption::kNonStandardText: return &m_nonStandardText;
    case HTMLOption::kEncoding: return &m_encoding;
    case HTMLOption::kColorDepth: return &m_colorDepth;
    default: return nullptr; // page options live in the records
    }
}

bool HTMLExportSettings::SetInt(HTMLOption option, int32_t value)
{
    int32_t* field = IntField(option);
    if (!field || !IsValidHTMLOption(option, value) || *field == value)
        return false;
    *field = value;
    return true;
}

int32_t HTMLExportSettings::GetInt(HTMLOption option) const
{
    // The cast is needed because IntField hands out a writable pointer; nothing is written through
    // it here. A page option reads as 0.
    const int32_t* field = const_cast<HTMLExportSettings*>(this)->IntField(option);
    return field ? *field : 0;
}

bool HTMLExportSettings::SetOutputFile(const SysFile* file)
{
    if (!file)
        return false;
    bool changed = false;
    if (!m_outputFile || !SamePath(*m_outputFile, *file)) {
        m_outputFile = *file;
        changed = true;
    }
    if (m_namesPages) {
        // The images folder follows the output file, also when the path stayed.
        std::string folder = FolderOf(file->GetPath());
        // For /out/doc.html the folder becomes /out/images, or stays /out when the sub-folder is
        // not used.
        if (m_useImagesSubFolder == kHTMLUseImagesSubFolder)
            folder = (std::filesystem::path(folder) / kImagesFolderName).string();
        const SysFile images(folder);
        // The call stands left of || so that it runs even when changed is already true.
        changed = SetImagesFolder(&images) || changed;
    }
    return changed;
}

bool HTMLExportSettings::SetTitle(const ZelString* title)
{
    if (!title || (m_title && *m_title == *title))
        return false;
    m_title = *title;
    return true;
}

bool HTMLExportSettings::SetImagesFolder(const SysFile* folder)
{
    if (!folder || (m_imagesFolder && SamePath(*m_imagesFolder, *folder)))
        return false;
    m_imagesFolder = *folder;
    return true;
}

bool HTMLExportSettings::SetBrowser(const ZelString* browser)
{
    if (!browser)
        return false;
    m_browser = *browser;
    return true;
}

bool HTMLExportSettings::SetBrowserListEntry(int32_t index, const ZelString* browser)
{
    if (!browser || index < 0 || index > 2)
        return false;
    m_browserList[static_cast<size_t>(index)] = *browser;
    return true;
}

// Null means an index outside 0 to 2 or an empty slot. The pointer refers into the settings, so do
// not keep it across a change of that entry.
const ZelString* HTMLExportSettings::BrowserListEntry(int32_t index) const
{
    if (index < 0 || index > 2 || !m_browserList[static_cast<size_t>(index)])
        return nullptr;
    return &*m_browserList[static_cast<size_t>(index)];
}

// Shrinking drops records from the end. Growing appends and, with namesPages, names the new pages
// from the output file and title; records already there keep their names, and a later change of
// file or title does not rename them.
bool HTMLExportSettings::SetPageCount(int32_t count)
{
    if (count < 0 || count == PageCount())
        return false;
    const int32_t old = PageCount();
    if (!m_namesPages) {
        m_pages.resize(static_cast<size_t>(count), HTMLPageRecord::Blank());
        return true;
    }
    m_pages.resize(static_cast<size_t>(count));
    std::string base;
    std::string extension;
    if (m_outputFile) {
        const std::string& path = m_outputFile->GetPath();
        extension = HTMLFileExtension(path);
        base = path.substr(0, path.size() - extension.size());
    }
    // The width comes from the new count: growing to 12 with /out/doc.html gives a new page 3 the
    // file /out/doc03.html. The title takes the bare number, such as Report3.
    const int32_t width = CountDecimalDigits(count);
    for (int32_t i = old; i < count; ++i) {
        HTMLPageRecord& record = m_pages[static_cast<size_t>(i)];
        if (!base.empty()) {
            const std::string number = std::to_string(i);
            const std::string zeros(static_cast<size_t>(std::max(0, width - CountDecimalDigits(i))), '0');
            record.pageFile = SysFile(base + zeros + number + extension);
            std::string title = m_title ? m_title->GetPlatformString() : std::string();
            record.pageTitle = ZelString(title + number);
        }
        record.pageExport = kHTMLExportPage;
    }
    return true;
}

const HTMLPageRecord* HTMLExportSettings::Page(int32_t index) const
{
    if (index < 0 || index >= PageCount())
        return nullptr;
    return &m_pages[static_cast<size_t>(index)];
}

// Writing past the end also creates the pages between: index 4 on a list of one grows it to five.
// The limit is the largest count ReadWriteDocument accepts. Growing may move the records, so
// pointers obtained earlier become invalid.
HTMLPageRecord* HTMLExportSettings::PageForWrite(int32_t index)
{
    if (index < 0 || index >= kHTMLMaxStoredPages)
        return nullptr;
    if (index >= PageCount())
        SetPageCount(index + 1);
    return &m_pages[static_cast<size_t>(index)];
}

namespace {

// The comparison is passed in because files are compared with SamePath and the other types with
// ==. An empty field counts as different from every value.
template <typename T, typename Same>
bool StoreOptional(std::optional<T>& field, const T* value, Same same)
{
    if (!value || (field && same(*field, *value)))
        return false;
    field = *value;
    return true;
}

} // namespace

bool HTMLExportSettings::SetPageExport(int32_t index, int32_t value)
{
    // Checked before PageForWrite, so a refused value does not lengthen the page list.
    if (!IsValidHTMLOption(HTMLOption::kPageExport, value))
        return false;
    HTMLPageRecord* r = PageForWrite(index);
    if (!r || r->pageExport == value)
        return false;
    r->pageExport = value;
    return true;
}

bool HTMLExportSettings::SetPageFile(int32_t index, const SysFile* file)
{
    HTMLPageRecord* r = file ? PageForWrite(index) : nullptr;
    return r && StoreOptional(r->pageFile, file, SamePath);
}

bool HTMLExportSettings::SetPageTitle(int32_t index, const ZelString* title)
{
    HTMLPageRecord* r = title ? PageForWrite(index) : nullptr;
    return r && StoreOptional(r->pageTitle, title, [](const ZelString& a, const ZelString& b) { return a == b; });
}

bool HTMLExportSettings::SetBackgroundKind(int32_t index, int32_t kind)
{
    if (!IsValidHTMLOption(HTMLOption::kBackgroundKind, kind))
        return false;
    HTMLPageRecord* r = PageForWrite(index);
    if (!r || r->backgroundKind == kind)
        return false;
    r->backgroundKind = kind;
    return true;
}

bool HTMLExportSettings::SetBackgroundColor(int32_t index, const RGBColor16* color)
{
    HTMLPageRecord* r = color ? PageForWrite(index) : nullptr;
    return r && StoreOptional(r->backgroundColor, color, [](const RGBColor16& a, const RGBColor16& b) { return a == b; });
}

bool HTMLExportSettings::SetBackgroundImage(int32_t index, const SysFile* file)
{
    HTMLPageRecord* r = file ? PageForWrite(index) : nullptr;
    return r && StoreOptional(r->backgroundImage, file, SamePath);
}

bool HTMLExportSettings::SetTextColorKind(int32_t index, int32_t kind)
{
    if (!IsValidHTMLOption(HTMLOption::kTextColorKind, kind))
        return false;
    HTMLPageRecord* r = PageForWrite(index);
    if (!r || r->textColorKind == kind)
        return false;
    r->textColorKind = kind;
    return true;
}

bool HTMLExportSettings::SetTextColor(int32_t index, const RGBColor16* color)
{
    HTMLPageRecord* r = color ? PageForWrite(index) : nullptr;
    return r && StoreOptional(r->textColor, color, [](const RGBColor16& a, const RGBColor16& b) { return a == b; });
}

// The last five options come after the page records, so their place in the stream depends on the
// page count.
void HTMLExportSettings::ReadWriteDocument(IZelStream* s)
{
    XferOption(s, HTMLOption::kExportMode, m_exportMode);
    XferOption(s, HTMLOption::kPositioningMode, m_positioningMode);
    XferOption(s, HTMLOption::kMaintainMargins, m_maintainMargins);
    XferOption(s, HTMLOption::kReservedChoice, m_reservedChoice);
    XferOption(s, HTMLOption::kImageFormat, m_imageFormat);
    XferOption(s, HTMLOption::kUseImagesSubFolder, m_useImagesSubFolder);
    XferOption(s, HTMLOption::kNavigationBar, m_navigationBar);
    XferOption(s, HTMLOption::kGIFPalette, m_gifPalette);
    XferOption(s, HTMLOption::kColorDepth, m_colorDepth);
    XferOption(s, HTMLOption::kJPEGQuality, m_jpegQuality);
    int32_t count = PageCount();
    s->XferInt32(count);
    // Tested before the count is used, since a failed read or a damaged value could send the loop
    // below past the records.
    if (count < 0 || count > kHTMLMaxStoredPages || s->GetStreamState() != kStreamStateGood) {
        s->SetFailed();
        return;
    }
    // The list grows but does not shrink: with five pages here and three stored, the last two keep
    // their contents.
    if (s->IsReading() && count > PageCount())
        SetPageCount(count);
    for (int32_t i = 0; i < count; ++i)
        XferRecord(s, m_pages[static_cast<size_t>(i)]);
    XferOption(s, HTMLOption::kGIFInterlace, m_gifInterlace);
    XferOption(s, HTMLOption::kJPEGFormatMethod, m_jpegFormatMethod);
    XferOption(s, HTMLOption::kViewInBrowser, m_viewInBrowser);
    XferOption(s, HTMLOption::kNonStandardText, m_nonStandardText);
    XferOption(s, HTMLOption::kEncoding, m_encoding);
}

// The browser option is also part of ReadWriteDocument, so the stream read last decides. Each list
// slot has its own presence flag, so an empty one keeps its place.
void HTMLExportSettings::ReadWriteApplication(IZelStream* s)
{
    XferOption(s, HTMLOption::kViewInBrowser, m_viewInBrowser);
    XferString(s, m_browser);
    for (auto& entry : m_browserList)
        XferString(s, entry);
}

// Files come in page order. With several documents, a page without a file or not marked for export
// is left out; with no export mode chosen the list is empty.
std::deque<SysFile> HTMLExportSettings::OutputFiles() const
{
    std::deque<SysFile> files;
    if (m_exportMode == kHTMLSingleDocument && m_outputFile) {
        files.push_back(*m_outputFile);
    } else if (m_exportMode == kHTMLMultipleDocuments) {
        for (const HTMLPageRecord& r : m_pages)
            if (r.pageFile && r.pageExport == kHTMLExportPage)
                files.push_back(*r.pageFile);
    }
    return files;
}

// Copies stored options that end before the encoding and adds the encoding of the current locale.
// The option values are copied unchecked, since XferOption tests them when the result is read. The
// first stream has to be reading and the second writing.
bool ConvertStoredHTMLOptions(IZelStream* in, IZelStream* out)
{
    auto copyInt = [&] {
        int32_t v = 0;
        in->XferInt32(v);
        out->XferInt32(v);
    };
    for (int i = 0; i < 10; ++i)
        copyInt();
    int32_t count = 0;
    in->XferInt32(count);
    // Ten integers are already in the output here, so after this return its content is incomplete.
    if (count < 0 || count > kHTMLMaxStoredPages || in->GetStreamState() != kStreamStateGood)
        return false;
    out->XferInt32(count);
    for (int32_t i = 0; i < count; ++i) {
        // Records pass through as read: an image path stays even when its
        // file is gone, the reading side decides.
        int32_t ints[3] = {};
        for (int32_t& v : ints) {
            in->XferInt32(v);
            out->XferInt32(v);
        }
        // Part 0 is the background colour, 1 the image path and 2 the text colour, in the order of
        // XferRecord.
        for (int part = 0; part < 3; ++part) {
            bool16 present = kFalse;
            in->XferBool16(present);
            out->XferBool16(present);
            if (!present)
                continue;
            if (part == 1) {
                ZelString path;
                in->XferString(path);
                out->XferString(path);
            } else {
                for (int c = 0; c < 3; ++c) {
                    int16_t v = 0;
                    in->XferInt16(v);
                    out->XferInt16(v);
                }
            }
        }
    }
    // These are the four options ReadWriteDocument transfers between the page records and the
    // encoding.
    for (int i = 0; i < 4; ++i)
        copyInt();
    int32_t encoding = DefaultHTMLEncoding();
    out->XferInt32(encoding);
    return in->GetStreamState() == kStreamStateGood && out->GetStreamState() == kStreamStateGood;
}

} // namespace webberly
