/*
 * Turns drawn page items into GIF or JPEG files for exported HTML pages and builds the IMG element
 * that shows each one; it also copies background images that are already GIF or JPEG. A rendered
 * item goes from its bounds to a pixel size, then to a free numbered file name, one or two
 * offscreen renders, an image filter and finally the element. Files are written through a
 * replacement that is committed last, so a failed step does not put a half-written image at the
 * final path. The caller keeps the running file number and the message key, and passes both from
 * item to item.
 */
#include "Plug-ins/Filters/Webberly/plugin/HTMLImageExport.h"

#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"
#include "Plug-ins/Filters/Webberly/HTMLPalettes.h"
#include "Plug-ins/Filters/Webberly/IHTMLRasterBuffer.h"
#include "Platform/Host/Database/FileReplacement.h"
#include "Platform/Public/FileUtils.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/StreamUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace webberly {

namespace {

constexpr int32_t kMaxSide = 32767; // what the offscreen and the filters take
// The whole number 72 sits in the upper 16 bits, 16.16 fixed point, which makes the stored value
// 4718592.
constexpr int32_t kResolution72 = 72 << 16;

struct ImageSize {
    int32_t width = 1, height = 1;
};

// A side in whole pixels, at least 1; past kMaxSide (or not a number) it
// is kMaxSide + 1, which no image takes.
int32_t Side(double from, double to)
{
    // Rounds to the nearest whole pixel: a side from 10.2 to 110.6 is 100.4 long, becomes 100.9
    // after adding the half, and floors to 100.
    const double side = std::floor(to - from + 0.5);
    // A value that is not a number differs from itself, which the first test catches. Both cases
    // must leave before the cast below, because converting such a double to int32_t is undefined.
    if (side != side || side > kMaxSide)
        return kMaxSide + 1;
    return side < 1 ? 1 : int32_t(side);
}

ImageSize SizeOf(const ZelRect& b)
{
    ImageSize s;
    s.width = Side(double(b.left), double(b.right));
    s.height = Side(double(b.top), double(b.bottom));
    return s;
}

// The first message set is the one that stays, so a later general failure does not hide a more
// specific cause. Low memory is the exception and replaces whatever was there.
void SetMessage(std::string& message, const char* key)
{
    if (message.empty() || std::string(key) == kHTMLLowMemoryKey)
        message = key;
}

// The item drawn over a background of one byte value, as 8-bit RGB rows.
bool Render(const UIDRef& item, const ZelRect& bounds, const ImageSize& size, uint8_t background,
            std::vector<uint8_t>& rgb)
{
    InterfacePtr<IPageItemDrawer> drawer(item, IPageItemDrawer::kDefaultIID);
    InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kHTMLOffscreenViewPortBoss));
    if (!offscreen)
        offscreen = InterfacePtr<IOffscreen>(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
    // The buffer must have its final size and background before its address goes to the offscreen,
    // which draws straight into it. The product is taken in size_t because the largest image,
    // 32767 by 32767 at 3 bytes a pixel, needs 3221028867 bytes, more than an int32_t holds. A
    // failed allocation throws and is caught in ExportRenderedItem.
    rgb.assign(size_t(size.width) * size_t(size.height) * 3, background);
    if (!drawer || !offscreen || !offscreen->Create(rgb.data(), size.width, size.height, size.width * 3, 3))
        return false;
    offscreen->SetDrawingSettings(item.GetDataBase(), 72, nullptr);
    IGraphicsPort* port = offscreen->GetPort();
    // Moves the top left corner of the bounds to pixel 0, 0 at scale 1, so an item at left 100,
    // top 50 starts at the first byte of the buffer.
    port->SetTransform(1, -double(bounds.left), -double(bounds.top));
    drawer->Draw(port, 0);
    offscreen->Finish();
    return true;
}

void SetInt(IImageAttributeList* a, int32_t key, int32_t value) { a->SetAttribute(key, 4, &value, 0); }

// Describes 8-bit RGB rows at 72 dpi; the result is null when the list cannot be created.
// WriteJpeg leaves that test to WriteImage, while WriteGif has to make it itself because it adds a
// palette first.
InterfacePtr<IImageAttributeList> Attributes(const ImageSize& size, int32_t samples)
{
    InterfacePtr<IImageAttributeList> a(CreateObjectTyped<IImageAttributeList>(kImageAttributesBoss));
    if (!a)
        return a;
    SetInt(a.get(), kImageWidthAttr, size.width);
    SetInt(a.get(), kImageHeightAttr, size.height);
    SetInt(a.get(), kImageBitsAttr, 8);
    SetInt(a.get(), kImageSamplesAttr, samples);
    SetInt(a.get(), kImageColorSpaceAttr, kImageRGB);
    SetInt(a.get(), kImageXResolutionAttr, kResolution72);
    SetInt(a.get(), kImageYResolutionAttr, kResolution72);
    SetInt(a.get(), kImageLayoutAttr, 1);
    return a;
}

// Writes the image through the filter into a temporary renamed over the
// path once every step succeeded.
bool WriteImage(IImageWriteFormat* filter, IImageAttributeList* a, IImageRowSource* rows, const std::string& path)
{
    if (!filter || !a || !rows)
        return false;
    host::FileReplacement out(path);
    if (out.Descriptor() < 0)
        return false;
    const int fd = out.Release();
    std::FILE* file = fdopen(fd, "wb");
    // The descriptor was released from the replacement above, so when no FILE takes it over it has
    // to be closed here.
    if (!file) {
        ::close(fd);
        return false;
    }
    InterfacePtr<IZelStream> stream(StreamUtil::CreateFileStreamWrite(file));
    bool ok = stream && filter->Open(stream.get()) && filter->Setup(a) && filter->WriteRows(rows);
    // Close stands on the left of the && so that it runs even when an earlier step failed; the
    // other way round, a failure would skip it.
    ok = filter->Close() && ok;
    // This has to come after the filter's Close, which may still write to the stream, and before
    // Commit, so that buffered bytes are in the file before it takes its final name.
    stream = {}; // closes the file
    return ok && out.Commit();
}

// The stem, the first number from `next` on whose file is not in the
// folder (made when missing), and the extension; `next` moves past it. A
// run starts at 1 and only adds files, so the numbers below `next` stay
// taken and each file costs the same however many came before it. The
// reference names the file from the HTML files beside the folder.
bool NewFileIn(IHTMLExportOptions& options, const std::string& folder, const std::string& stem,
               const std::string& extension, int32_t& next, std::string& path, std::string& reference)
{
    if (folder.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The result of creating the folder is not used, since it is also false for a folder that
    // already exists; what counts is whether a directory is there now.
    if (!std::filesystem::is_directory(folder, error))
        return false;
    // With stem "pic", extension ".gif" and next at 3, an existing pic3.gif is skipped, pic4.gif
    // is chosen and next becomes 5. The loop stops short of INT32_MAX so that n + 1 cannot
    // overflow.
    for (int32_t n = std::max(next, 1); n < INT32_MAX; ++n) {
        const std::string name = stem + std::to_string(n) + extension;
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        // The link itself is looked at, not its target, so a dangling symbolic link also counts as
        // a taken name.
        if (std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
            continue;
        path = candidate.string();
        reference = name;
        next = n + 1;
        if (options.GetUseImagesSubFolder() == kHTMLUseImagesSubFolder) {
            ZelString sub("HTML_ImageFolderName");
            sub.Translate();
            // Joined with a backslash as a platform path; both callers pass the reference through
            // ZelStringToURL before it goes into HTML.
            reference = sub.GetPlatformString() + "\\" + name;
        }
        return true;
    }
    return false;
}

std::string Translated(const char* key)
{
    ZelString text(key);
    text.Translate();
    return text.GetPlatformString();
}

// Whether the host's import filter manager finds a GIF or JPEG reader for
// the bytes.
bool IsGIFOrJPEG(const std::vector<uint8_t>& bytes)
{
    InterfacePtr<IZelStream> stream(StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size()));
    InterfacePtr<IImageFilterManager> manager(CreateObjectTyped<IImageFilterManager>(kImageFilterManagerBoss));
    InterfacePtr<IImageReadFormat> reader(stream && manager ? manager->QueryFilterFor(stream.get()) : nullptr);
    InterfacePtr<IImageReadFormatInfo> info(reader, IImageReadFormatInfo::kDefaultIID);
    if (!info)
        return false;
    ZelString name;
    info->GetFormatName(name);
    const std::string& text = name.GetPlatformString();
    return text.find("GIF") != std::string::npos || text.find("JPEG") != std::string::npos;
}

// The JPEG filter's level for the options' quality.
int32_t FilterQuality(int32_t quality)
{
    switch (quality) {
    case kHTMLJPEGLow: return 1;
    case kHTMLJPEGHigh: return 6;
    case kHTMLJPEGMaximum: return 8;
    // Any quality other than the three above gets level 3.
    default: return 3;
    }
}

// Needs only the render over white, because JPEG has no transparency: unpainted areas simply come
// out white.
bool WriteJpeg(std::vector<uint8_t>& white, const ImageSize& size, IHTMLExportOptions& options,
               const std::string& path)
{
    InterfacePtr<IImageWriteFormat> filter(CreateObjectTyped<IImageWriteFormat>(kJPEGExportFilterBoss));
    InterfacePtr<IJPEGSettings> settings(filter, IJPEGSettings::kDefaultIID);
    if (!settings)
        return false;
    settings->SetQuality(FilterQuality(options.GetJPEGQuality()));
    settings->SetFormatMethod(options.GetJPEGFormatMethod() == kHTMLJPEGProgressive ? IJPEGSettings::kProgressive
                                                                                    : IJPEGSettings::kBaseline);
    InterfacePtr<IImageRowSource> source = NewHTMLRasterRows(white.data(), size.width * 3, size.height);
    InterfacePtr<IImageAttributeList> a = Attributes(size, 3);
    return WriteImage(filter.get(), a.get(), source.get(), path);
}

// Pixels that neither render painted (white on white, black on black) are
// transparent; every other pixel is opaque in its colour over white.
bool WriteGif(const std::vector<uint8_t>& white, const std::vector<uint8_t>& black, const ImageSize& size,
              IHTMLExportOptions& options, const std::string& path, std::string& message)
{
    const size_t count = size_t(size.width) * size_t(size.height);
    std::vector<uint8_t> pixels(count * 4);
    bool transparent = false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* w = &white[i * 3];
        const uint8_t* k = &black[i * 3];
        // An unpainted pixel shows each background unchanged, 255 in one render and 0 in the
        // other. A pixel painted white is 255 in both and so stays opaque, which a single render
        // could not tell apart.
        const bool unpainted = w[0] == 255 && w[1] == 255 && w[2] == 255 && k[0] == 0 && k[1] == 0 && k[2] == 0;
        transparent = transparent || unpainted;
        // Four bytes a pixel with the opacity first, then red, green and blue.
        pixels[i * 4] = unpainted ? 0 : 255;
        pixels[i * 4 + 1] = w[0];
        pixels[i * 4 + 2] = w[1];
        pixels[i * 4 + 3] = w[2];
    }
    HTMLBufferPixels rows(pixels.data(), size.width, size.height, size_t(size.width) * 4);
    HTMLPaletteBuilder builder;
    HTMLPalette palette;
    bool exactFailed = false;
    builder.BuildForOption(options.GetGIFPalette(), options.GetColorDepth(), rows, palette, transparent, &exactFailed);
    // Not a failure of the export: the message is recorded and the image is still written with the
    // palette that was built.
    if (exactFailed)
        SetMessage(message, kHTMLGifPaletteExactErrorKey);
    std::vector<uint8_t> indexed;
    if (!builder.MapToPalette(rows, palette, indexed))
        return false;
    // With transparency each pixel takes two bytes in the indexed rows instead of one, so the
    // attribute list and the row width below must both use this number.
    const int32_t samples = builder.Transparency() ? 2 : 1;
    InterfacePtr<IImageAttributeList> a = Attributes(size, samples);
    if (!a)
        return false;
    std::vector<uint8_t> table;
    // The filter gets the palette as packed red, green, blue triples, so 256 colours make a table
    // of 768 bytes.
    for (int32_t i = 0; i < palette.count; ++i)
        table.insert(table.end(), {palette.Red(i), palette.Green(i), palette.Blue(i)});
    a->SetAttribute(kImagePaletteAttr, uint32_t(table.size()), table.data(), 0);
    InterfacePtr<IImageWriteFormat> filter(CreateObjectTyped<IImageWriteFormat>(kGIFExportFilterBoss));
    InterfacePtr<IGIFSettings> settings(filter, IGIFSettings::kDefaultIID);
    if (!settings)
        return false;
    settings->SetInterlaced(options.GetGIFInterlace() == kHTMLGIFInterlaced ? kTrue : kFalse);
    InterfacePtr<IImageRowSource> source = NewHTMLRasterRows(indexed.data(), size.width * samples, size.height);
    return WriteImage(filter.get(), a.get(), source.get(), path);
}

} // namespace

// True for a graphic frame or spline item that has no children, is not a text frame and can draw
// itself. A null database gives the invalid class and therefore false.
bool IsRenderedItem(IDataBase* db, UID item)
{
    const ClassID cls = db ? db->GetClass(item) : kInvalidClass;
    if (cls != kGraphicFrameBoss && cls != kSplineItemBoss)
        return false;
    InterfacePtr<IHierarchy> node(db, item, IHierarchy::kDefaultIID);
    InterfacePtr<ITextFrame> text(db, item, ITextFrame::kDefaultIID);
    InterfacePtr<IPageItemDrawer> drawer(db, item, IPageItemDrawer::kDefaultIID);
    return node && node->GetChildCount() == 0 && !text && drawer;
}

namespace {
// The bytes of a readable regular file that the host reads as GIF or JPEG.
bool ReadGIFOrJPEGFile(const std::string& source, std::vector<uint8_t>& bytes)
{
    if (!FileUtils::IsReadableRegularFile(source))
        return false;
    try {
        std::ifstream in(source, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that could not be opened leaves the stream neither good nor at its end, and is
        // refused here.
        if (!in.good() && !in.eof())
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return IsGIFOrJPEG(bytes);
}
} // namespace

bool IsGIFOrJPEGFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    return ReadGIFOrJPEGFile(path, bytes);
}

// Returns the URL for the copy, or an empty string when any step fails. The copy keeps the
// source's name with a number added: sky.gif becomes sky1.gif, and a second copy into the same
// folder becomes sky2.gif.
std::string CopyBackgroundImage(const SysFile& image, IHTMLExportOptions& options, const std::string& imagesFolder)
{
    const std::string& source = image.GetPath();
    std::vector<uint8_t> bytes;
    // Tested before a name is looked for, because NewFileIn creates the folder and a refused image
    // should not leave one behind.
    if (!ReadGIFOrJPEGFile(source, bytes))
        return {};
    const std::filesystem::path name = std::filesystem::path(source).filename();
    int32_t next = 1;
    std::string path, reference;
    if (!NewFileIn(options, imagesFolder, name.stem().string(), name.extension().string(), next, path, reference))
        return {};
    host::FileReplacement out(path);
    if (out.Descriptor() < 0 || !out.Write(bytes.data(), bytes.size()) || !out.Commit())
        return {};
    return FileUtils::ZelStringToURL(ZelString(reference)).GetPlatformString();
}

// Must follow the same option and the same translated folder name as NewFileIn, or the references
// in the HTML would not lead to the files.
std::string ImagesFolderBeside(const std::string& output, IHTMLExportOptions& options)
{
    std::filesystem::path folder = std::filesystem::path(output).parent_path();
    if (options.GetUseImagesSubFolder() == kHTMLUseImagesSubFolder) {
        ZelString sub("HTML_ImageFolderName");
        sub.Translate();
        folder /= sub.GetPlatformString();
    }
    // An output path without a directory, such as page.html, has an empty parent; NewFileIn
    // refuses an empty folder, so the current directory is named explicitly.
    return folder.empty() ? std::string(".") : folder.string();
}

// Returns null with a message set when the item gives no image. A returned element does not mean
// the message is empty, as the palette message can accompany a written GIF.
std::unique_ptr<HTMLElement> ExportRenderedItem(const UIDRef& item, const ZelRect& bounds,
                                                IHTMLExportOptions& options, const std::string& imagesFolder,
                                                int32_t& nextNumber, std::string& message)
{
    const ImageSize size = SizeOf(bounds);
    const bool jpeg = options.GetImageFormat() == kHTMLImagesJPEG;
    std::string path, reference;
    // The size is tested first, so an item that is too large neither creates the folder nor uses
    // up a number. A failure after this point does use one, leaving a gap in the numbering.
    if (size.width > kMaxSide || size.height > kMaxSide || !NewFileIn(options, imagesFolder, Translated("HTML_ImageFileName"), jpeg ? ".jpg" : ".gif", nextNumber,
                   path, reference)) {
        SetMessage(message, kHTMLBadImageKey);
        return nullptr;
    }
    bool written = false;
    try {
        std::vector<uint8_t> white, black;
        if (Render(item, bounds, size, 255, white)) {
            if (jpeg)
                written = WriteJpeg(white, size, options, path);
            else if (Render(item, bounds, size, 0, black))
                written = WriteGif(white, black, size, options, path, message);
        }
    } catch (const std::bad_alloc&) {
        SetMessage(message, kHTMLLowMemoryKey);
        return nullptr;
    }
    if (!written) {
        // Has no effect if a message is already there, for instance the one WriteGif sets for an
        // exact palette.
        SetMessage(message, kHTMLBadImageKey);
        return nullptr;
    }
    const std::string url = FileUtils::ZelStringToURL(ZelString(reference)).GetPlatformString();
    auto img = std::make_unique<HTMLElement>("IMG");
    // Strict's IMG has no border attribute: the border goes into the style.
    CSSRule border;
    border.AddNumber("border-width", 0, "px");
    img->SetStyleAttribute("style", border);
    // The same whole-pixel size the file was rendered at, so the page shows it unscaled.
    img->SetIntAttribute("height", size.height);
    img->SetIntAttribute("width", size.width);
    img->SetAttribute("src", url);
    // The alternative text is the bare file name: images/pic4.gif gives pic4.gif, and a URL
    // without a slash is used whole.
    const size_t slash = url.rfind('/');
    img->SetAttribute("alt", slash == std::string::npos ? url : url.substr(slash + 1));
    return img;
}

} // namespace webberly
