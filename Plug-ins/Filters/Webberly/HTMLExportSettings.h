// The values behind the HTML export options and their free-standing copy:
// the integer options, paths and strings (absent when unset) and one record
// a document page. Setters answer whether the value changed; invalid
// integers and null pointers change nothing. Stored forms are read through
// the host's stream with every count checked before use.
#pragma once

#include "Plug-ins/Filters/Webberly/HTMLColor.h"
#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelString.h"

#include <array>
#include <deque>
#include <optional>

class IZelStream;

namespace webberly {

// The most page records a stored form may hold; a larger count is damage.
constexpr int32_t kHTMLMaxStoredPages = 100000;

enum class HTMLOption : uint8_t {
    kExportMode,
    kPageExport,
    kPositioningMode,
    kMaintainMargins,
    kImageFormat,
    kBackgroundKind,
    kTextColorKind,
    kNavigationBar,
    kGIFPalette,
    kJPEGQuality,
    kUseImagesSubFolder,
    kReservedChoice,
    kGIFInterlace,
    kJPEGFormatMethod,
    kViewInBrowser,
    kNonStandardText,
    kEncoding,
    kColorDepth,
};

bool IsValidHTMLOption(HTMLOption option, int32_t value);

// The encoding a new set of options starts with: Shift_JIS under a Japanese
// application locale (code 257), else UTF-8.
int32_t DefaultHTMLEncoding();

struct HTMLPageRecord {
    int32_t pageExport = kHTMLExportPage;
    std::optional<SysFile> pageFile;
    std::optional<ZelString> pageTitle;
    int32_t backgroundKind = kHTMLBackgroundNone;
    std::optional<RGBColor16> backgroundColor;
    std::optional<SysFile> backgroundImage;
    int32_t textColorKind = kHTMLTextColorDefault;
    std::optional<RGBColor16> textColor;

    // Every integer 0: the free-standing copy's new records.
    static HTMLPageRecord Blank();
};

bool SamePath(const SysFile& a, const SysFile& b);

// "Dirty" semantics (the options on a workspace) or plain storage (the
// free-standing copy): the options validate, compare and name new pages'
// files; the copy stores what is valid and names nothing.
class HTMLExportSettings {
public:
    explicit HTMLExportSettings(bool namesPages);

    bool SetInt(HTMLOption option, int32_t value);
    int32_t GetInt(HTMLOption option) const;

    bool SetOutputFile(const SysFile* file); // recomputes the images folder (options only)
    bool SetTitle(const ZelString* title);
    bool SetImagesFolder(const SysFile* folder);
    bool SetBrowser(const ZelString* browser);               // always replaces
    bool SetBrowserListEntry(int32_t index, const ZelString* browser); // always replaces
    const SysFile* OutputFile() const { return m_outputFile ? &*m_outputFile : nullptr; }
    const ZelString* Title() const { return m_title ? &*m_title : nullptr; }
    const SysFile* ImagesFolder() const { return m_imagesFolder ? &*m_imagesFolder : nullptr; }
    const ZelString* Browser() const { return m_browser ? &*m_browser : nullptr; }
    const ZelString* BrowserListEntry(int32_t index) const;

    // Resizes to exactly count (negative: nothing). New records of the
    // options are exported and, with an output file, named after it.
    bool SetPageCount(int32_t count);
    int32_t PageCount() const { return static_cast<int32_t>(m_pages.size()); }
    // Null outside.
    const HTMLPageRecord* Page(int32_t index) const;

    bool SetPageExport(int32_t index, int32_t value);
    bool SetPageFile(int32_t index, const SysFile* file);
    bool SetPageTitle(int32_t index, const ZelString* title);
    bool SetBackgroundKind(int32_t index, int32_t kind);
    bool SetBackgroundColor(int32_t index, const RGBColor16* color);
    bool SetBackgroundImage(int32_t index, const SysFile* file);
    bool SetTextColorKind(int32_t index, int32_t kind);
    bool SetTextColor(int32_t index, const RGBColor16* color);

    // The stored forms. Reading: integers outside their sets keep the
    // present value; a page count outside 0..kHTMLMaxStoredPages fails the
    // stream and reads no record; a stored count below the present one
    // leaves the extra records in place.
    void ReadWriteDocument(IZelStream* stream);
    void ReadWriteApplication(IZelStream* stream);

    void CopyFrom(const HTMLExportSettings& other) { *this = other; }

    // The files an export writes: single, the output file; multiple, every
    // exported page's file.
    std::deque<SysFile> OutputFiles() const;

private:
    HTMLPageRecord* PageForWrite(int32_t index);
    int32_t* IntField(HTMLOption option); // null for the page options

    bool m_namesPages;
    int32_t m_exportMode;
    std::optional<SysFile> m_outputFile;
    std::optional<ZelString> m_title;
    std::deque<HTMLPageRecord> m_pages;
    int32_t m_positioningMode;
    int32_t m_maintainMargins;
    int32_t m_reservedChoice;
    int32_t m_imageFormat;
    int32_t m_useImagesSubFolder;
    std::optional<SysFile> m_imagesFolder;
    int32_t m_navigationBar;
    int32_t m_gifPalette;
    int32_t m_colorDepth;
    int32_t m_jpegQuality;
    int32_t m_gifInterlace;
    int32_t m_jpegFormatMethod;
    int32_t m_viewInBrowser;
    std::optional<ZelString> m_browser;
    std::array<std::optional<ZelString>, 3> m_browserList;
    int32_t m_nonStandardText;
    int32_t m_encoding;
};

// Stored document options of the earlier format (no encoding) rewritten in
// the present one: the same values, then the default encoding. False when
// the input is damaged (its page count out of bounds or the stream short).
bool ConvertStoredHTMLOptions(IZelStream* in, IZelStream* out);

// The file extension with its point ("" without one) and the decimal digits
// of a count (0 has one).
std::string HTMLFileExtension(const std::string& path);
int32_t CountDecimalDigits(int32_t value);

} // namespace webberly
