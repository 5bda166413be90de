// The host's image services: the attribute list, and export through the
// host's own JPEG format into a temporary that only a complete image turns
// into the file.
#include "Platform/Host/Database/ByteStream.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Images/ImageExport.h"
#include "Platform/Host/Images/ImageImport.h"
#include "Platform/Host/Images/ImagesPart.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/StreamUtil.h"

#include "Platform/Public/testing/PeerCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A new folder under the system's temporary path for each object, removed with its contents at the
// end, so tests do not see each other's files.
class Folder {
public:
    Folder()
    {
        // mkdtemp writes the final name over the X's in place, so it needs a string it may change.
        std::string pattern = (fs::temp_directory_path() / "host-images-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(m_path); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    // Counts the entries directly in the folder; this is how the tests notice a temporary left
    // behind.
    size_t Count() const { return size_t(std::distance(fs::directory_iterator(m_path), fs::directory_iterator())); }

private:
    fs::path m_path;
};

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// or size check.
Bytes Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A started host with the images part, on a workspace path inside its own folder. The folder is
// declared before the host and so is destroyed after it.
class ImagesHost {
public:
    ImagesHost()
    {
        // Set before StartUp, so that the path is in place when the host starts.
        setenv("VELTRANE_WORKSPACE", m_folder.File("workspace.vws").c_str(), 1);
        // An empty text means success. EXPECT is used because the ASSERT macros return from the
        // function, which a constructor does not allow.
        EXPECT_EQ(host::RegisterCoreParts(m_host), "");
        EXPECT_EQ(m_host.RegisterHostPart(&host::RegisterImagesPart), "");
        EXPECT_EQ(m_host.StartUp(), "");
    }
    ~ImagesHost()
    {
        // Shut down while the folder and the variable still exist; the variable is then removed so
        // that it does not carry over into the next test.
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    host::PlugInHost& Host() { return m_host; }
    const Folder& Dir() const { return m_folder; }

private:
    Folder m_folder;
    host::PlugInHost m_host;
};

// Gray rows of a ramp; refuses from `failAt` on.
class RampRows final : public IImageRowSource {
public:
    RampRows(int32_t width, int32_t failAt) : m_width(width), m_failAt(failAt) {}
    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    // The sources live on the test's stack, so counting references would have nothing to free.
    void AddRef() override {}
    void Release() override {}
    bool16 FillRows(RowRequest* r) override
    {
        // A request that reaches past failAt is refused whole: with failAt 20, rows 16 to 23 give
        // nothing, not even the first four. A failAt equal to the height lets every row of the
        // image through.
        if (r->firstRow + r->rows > m_failAt)
            return kFalse;
        for (int32_t y = 0; y < r->rows; ++y)
            for (int32_t x = 0; x < m_width; ++x)
                r->data[y * r->rowBytes + x] = uint8_t(x + r->firstRow + y);
        return kTrue;
    }

private:
    int32_t m_width, m_failAt;
};

TEST(ImageExport, TheJpegFormatWritesThroughATemporary)
{
    // The folder's entry count is the measure throughout: 0 after a failed export, 1 after a good
    // one, and still 1 after one refused for its colour space.
    ImagesHost host;
    InterfacePtr<IImageAttributeList> a(CreateObjectTyped<IImageAttributeList>(kImageAttributesBoss));
    ASSERT_TRUE(a);
    // Each value goes in as 4 bytes, the size that the typed reads accept. Resolutions are shifted
    // left by 16, so 150 is stored as 9830400.
    for (auto [key, value] : {std::pair{kImageWidthAttr, 40}, {kImageHeightAttr, 30}, {kImageBitsAttr, 8},
                              {kImageColorSpaceAttr, kImageGray}, {kImageSamplesAttr, 1},
                              {kImageXResolutionAttr, 150 << 16}, {kImageYResolutionAttr, 150 << 16}})
        a->SetAttribute(key, 4, &value, 0);
    EXPECT_EQ(a->GetAttributeSize(kImageWidthAttr), 4u);
    EXPECT_FALSE(a->HasAttribute(kImagePaletteAttr));

    const std::string path = host.Dir().File("out.jpg");
    // The image is 30 rows high but the source gives out at 20, so the export fails after the
    // format has been opened and set up.
    RampRows refusing(40, 20);
    EXPECT_FALSE(host::ExportImage(kImageWriterBoss, a, &refusing, path).ok);
    EXPECT_EQ(host.Dir().Count(), 0u) << "nor a temporary";

    RampRows rows(40, 30);
    ASSERT_TRUE(host::ExportImage(kImageWriterBoss, a, &rows, path).ok);
    const Bytes jpeg = Contents(path);
    ASSERT_GT(jpeg.size(), 100u);
    // A JPEG stream begins with the bytes 0xFF 0xD8, its start-of-image marker.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(host.Dir().Count(), 1u) << "no temporary left";

    const int32_t cmyk = kImageCMYK;
    // Setting the key again replaces the gray of before; the other attributes stay as they were.
    a->SetAttribute(kImageColorSpaceAttr, 4, &cmyk, 0);
    const host::ExportResult r = host::ExportImage(kImageWriterBoss, a, &rows, host.Dir().File("cmyk.jpg"));
    EXPECT_FALSE(r.ok);
    // This text comes from the check made before the temporary is created, which is why the count
    // below does not change.
    EXPECT_EQ(r.error, "the format cannot write this colour space");
    EXPECT_EQ(host.Dir().Count(), 1u);
}

// Writes the rows through a new object of the class, its JPEG settings set
// first when it has them; answers whether every step succeeded.
bool WriteJpeg(ClassID format, IImageAttributeList* a, IImageRowSource* rows, const std::string& path,
               int32_t quality, int32_t method)
{
    // Works on the format directly, with no temporary and no colour space check as in
    // host::ExportImage, so that the settings can be changed between creation and Open.
    InterfacePtr<IImageWriteFormat> filter(CreateObjectTyped<IImageWriteFormat>(format));
    if (!filter)
        return false;
    // An object without these settings skips the block, and quality and method then go unused.
    if (InterfacePtr<IJPEGSettings> settings{filter, IJPEGSettings::kDefaultIID}) {
        settings->SetQuality(quality);
        settings->SetFormatMethod(method);
    }
    InterfacePtr<IZelStream> stream(StreamUtil::CreateFileStreamWrite(std::fopen(path.c_str(), "wb")));
    const bool ok = filter->Open(stream.get()) && filter->Setup(a) && filter->WriteRows(rows);
    // Close stands first so that it runs even after a refused step.
    return filter->Close() && ok;
}

// Whether the JPEG holds a start-of-frame marker of that kind (0xC0
// baseline, 0xC2 progressive).
bool HasFrameMarker(const Bytes& jpeg, uint8_t kind)
{
    // Written as i + 1 < size because size - 1 would wrap round for an empty file. Inside the
    // compressed data a 0xFF is followed by a zero or a restart marker, so the coded pixels cannot
    // pass for a frame marker.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == kind)
            return true;
    return false;
}

// The JPEG filter is the JPEG format with settings: left at its first
// settings it writes the format's bytes; its levels and progressive scans
// give files djpeg reads back at the image's size; values outside the
// settings' sets change nothing.
TEST(ImageExport, TheJpegFilterIsTheFormatWithSettings)
{
    ImagesHost host;
    InterfacePtr<IImageAttributeList> a(CreateObjectTyped<IImageAttributeList>(kImageAttributesBoss));
    for (auto [key, value] : {std::pair{kImageWidthAttr, 40}, {kImageHeightAttr, 30}, {kImageBitsAttr, 8},
                              {kImageColorSpaceAttr, kImageGray}, {kImageSamplesAttr, 1},
                              {kImageXResolutionAttr, 72 << 16}, {kImageYResolutionAttr, 72 << 16}})
        a->SetAttribute(key, 4, &value, 0);
    // One source serves every file below: it keeps no position, so it can be read again from the
    // top.
    RampRows rows(40, 30);

    const std::string plain = host.Dir().File("format.jpg");
    ASSERT_TRUE(WriteJpeg(kImageWriterBoss, a, &rows, plain, 0, 0));
    const std::string first = host.Dir().File("filter.jpg");
    // Level 8 and baseline are the filter's first settings, so setting them must change nothing
    // against the plain format's file.
    ASSERT_TRUE(WriteJpeg(kJPEGExportFilterBoss, a, &rows, first, 8, IJPEGSettings::kBaseline));
    EXPECT_EQ(Contents(first), Contents(plain));

    // The baseline cases come first and with rising quality, since the size check in the loop
    // compares each with the case before it.
    static const struct {
        int32_t quality, method;
        uint8_t frame;
    } kCases[] = {
        {1, IJPEGSettings::kBaseline, 0xC0},
        {3, IJPEGSettings::kBaseline, 0xC0},
        {6, IJPEGSettings::kProgressive, 0xC2},
        {9, IJPEGSettings::kProgressive, 0xC2},
        {10, 1, 0xC0}, // neither is in its set: level 8, baseline
    };
    // The size of the previous case's file. Level 1 is compared with 0 and level 3 with level 1;
    // progressive files are not compared by size.
    size_t last = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.quality);
        const std::string path = host.Dir().File("q" + std::to_string(c.quality) + ".jpg");
        ASSERT_TRUE(WriteJpeg(kJPEGExportFilterBoss, a, &rows, path, c.quality, c.method));
        const Bytes jpeg = Contents(path);
        EXPECT_TRUE(HasFrameMarker(jpeg, c.frame));
        // Both values are refused, so the file must equal the plain format's byte for byte.
        if (c.quality == 10) {
            EXPECT_EQ(jpeg, Contents(plain));
        } else if (c.method == IJPEGSettings::kBaseline) {
            EXPECT_GT(jpeg.size(), last) << "a higher level keeps more";
        }
        last = jpeg.size();
        // An independent decoder reads the file back, so djpeg has to be available where the test
        // runs. For a gray image it writes a binary PGM.
        const testing_peer::PeerOutput read = testing_peer::RunPeer("djpeg -pnm -outfile " + path + ".pgm " + path);
        EXPECT_EQ(read.status, 0) << read.output;
        const Bytes pgm = Contents(path + ".pgm");
        // The expected header is 9 characters: 3 for the kind and its line end, 6 for the size and
        // its own. The min keeps a shorter file from being read past its end.
        EXPECT_EQ(std::string(pgm.begin(), pgm.begin() + std::min<size_t>(pgm.size(), 9)), "P5\n40 30\n");
    }
}

// A 4 x 3 GIF of a red and blue checker, written by the host's GIF filter.
Bytes CheckerGif(const std::string& path)
{
    InterfacePtr<IImageAttributeList> a(CreateObjectTyped<IImageAttributeList>(kImageAttributesBoss));
    // One sample of 8 bits although the colour space is RGB: each pixel is an index into the
    // palette set below.
    for (auto [key, value] : {std::pair{kImageWidthAttr, 4}, {kImageHeightAttr, 3}, {kImageBitsAttr, 8},
                              {kImageColorSpaceAttr, kImageRGB}, {kImageSamplesAttr, 1}})
        a->SetAttribute(key, 4, &value, 0);
    // Three bytes an entry: index 0 is red and index 1 is blue.
    const uint8_t palette[] = {255, 0, 0, 0, 0, 255};
    a->SetAttribute(kImagePaletteAttr, sizeof palette, palette, 0);
    class Checker final : public IImageRowSource {
    public:
        IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
        void AddRef() override {}
        void Release() override {}
        bool16 FillRows(RowRequest* r) override
        {
            for (int32_t y = 0; y < r->rows; ++y)
                for (int32_t x = 0; x < 4; ++x)
                    r->data[y * r->rowBytes + x] = uint8_t((x + r->firstRow + y) % 2);
            return kTrue;
        }
    } rows;
    // EXPECT and not ASSERT, because the function returns a value; after a failure the caller gets
    // whatever the file holds.
    EXPECT_TRUE(host::ExportImage(kGIFExportFilterBoss, a, &rows, path).ok);
    return Contents(path);
}

// The import filter manager answers the reader whose library reads the
// stream's header, the position left where it was: a JPEG or GIF the
// host's filters wrote, but neither another format nor a damaged file under
// their signatures. The readers' images are placed as the host places any.
TEST(ImagePlace, TheFilterManagerFindsOnlyRealJpegAndGif)
{
    ImagesHost host;
    InterfacePtr<IImageAttributeList> a(CreateObjectTyped<IImageAttributeList>(kImageAttributesBoss));
    for (auto [key, value] : {std::pair{kImageWidthAttr, 40}, {kImageHeightAttr, 30}, {kImageBitsAttr, 8},
                              {kImageColorSpaceAttr, kImageGray}, {kImageSamplesAttr, 1}})
        a->SetAttribute(key, 4, &value, 0);
    RampRows ramp(40, 30);
    // The inputs are made by the host's own filters, so the test needs no sample files.
    ASSERT_TRUE(host::ExportImage(kJPEGExportFilterBoss, a, &ramp, host.Dir().File("ramp.jpg")).ok);
    const Bytes jpeg = Contents(host.Dir().File("ramp.jpg"));
    const Bytes gif = CheckerGif(host.Dir().File("checker.gif"));
    const Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Each case takes one of the three inputs whole, cut short or overwritten. The two
    // signature-only cases keep 3 and 6 bytes, and the garbled one keeps its first 4, so a reader
    // that looked at the signature alone would wrongly take them.
    static const struct {
        const char* name;
        int which; // 0 the JPEG, 1 the GIF, 2 the PNG header
        size_t keep; // bytes kept from the start, 0 all
        size_t garble; // from here on the bytes are 0x55, 0 none
        const char* format; // null: no reader
    } kCases[] = {
        {"jpeg", 0, 0, 0, "JPEG"},
        {"gif", 1, 0, 0, "GIF"},
        {"png", 2, 0, 0, nullptr},
        {"jpeg signature only", 0, 3, 0, nullptr},
        {"jpeg header garbled", 0, 0, 4, nullptr},
        {"gif signature only", 1, 6, 0, nullptr},
    };
    InterfacePtr<IImageFilterManager> manager(CreateObjectTyped<IImageFilterManager>(kImageFilterManagerBoss));
    ASSERT_TRUE(manager);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A copy, so that cutting and overwriting do not touch the inputs of later cases or of the
        // placing below.
        Bytes bytes = c.which == 0 ? jpeg : c.which == 1 ? gif : png;
        if (c.keep)
            bytes.resize(c.keep);
        if (c.garble)
            std::fill(bytes.begin() + std::ptrdiff_t(c.garble), bytes.end(), uint8_t(0x55));
        // The bytes are declared before the stream, so they outlive it within each turn of the
        // loop.
        InterfacePtr<host::ByteStream> stream(host::ByteStream::OverMemory(bytes.data(), bytes.size()));
        InterfacePtr<IImageReadFormat> reader(manager->QueryFilterFor(stream));
        // Checked before the cases part, so the position must be back at 0 after a refusal as well
        // as after a find.
        EXPECT_EQ(stream->Tell(), 0);
        if (!c.format) {
            EXPECT_FALSE(reader);
            continue;
        }
        ASSERT_TRUE(reader);
        ZelString name;
        InterfacePtr<IImageReadFormatInfo>(reader, IImageReadFormatInfo::kDefaultIID)->GetFormatName(name);
        EXPECT_EQ(name, ZelString(c.format));
    }
    // A length of 0 over a valid address: the stream is empty but its pointer is not null.
    InterfacePtr<host::ByteStream> none(host::ByteStream::OverMemory(png.data(), 0));
    EXPECT_FALSE(InterfacePtr<IImageReadFormat>(manager->QueryFilterFor(none))) << "an empty stream";

    InterfacePtr<IK2ServiceRegistry> registry(host.Host().HostObject(), IK2ServiceRegistry::kDefaultIID);
    InterfacePtr<host::ByteStream> gifStream(host::ByteStream::OverMemory(gif.data(), gif.size()));
    // Starts without an attribute list, so PlaceImage has to make one.
    host::HostImage checker;
    ASSERT_TRUE(host::PlaceImage(registry, gifStream, checker).ok);
    ASSERT_EQ(checker.shape.width, 4);
    ASSERT_EQ(checker.shape.height, 3);
    // Written as one palette index a pixel, the image comes back as three colour samples.
    ASSERT_EQ(checker.shape.samples, 3);
    const uint8_t* row = checker.Row(0, 1);
    // Six bytes are the first two pixels of row 1. Their indexes are (0 + 1) % 2 = 1 and (1 + 1) %
    // 2 = 0.
    EXPECT_EQ(Bytes(row, row + 6), (Bytes{0, 0, 255, 255, 0, 0})) << "blue, then red";

    InterfacePtr<host::ByteStream> jpegStream(host::ByteStream::OverMemory(jpeg.data(), jpeg.size()));
    host::HostImage gray;
    ASSERT_TRUE(host::PlaceImage(registry, jpegStream, gray).ok);
    EXPECT_EQ(gray.shape.width, 40);
    EXPECT_EQ(gray.shape.height, 30);
    EXPECT_EQ(gray.shape.samples, 1);
    // Row 10, column 20 of the ramp is 20 + 10 = 30; JPEG coding is lossy, so a difference of up
    // to 4 is accepted.
    EXPECT_NEAR(int(gray.Row(0, 10)[20]), 30, 4) << "the ramp's value there, within the JPEG's loss";
}

TEST(ImagePlace, AStreamNoFormatReadsIsRefused)
{
    ImagesHost host;
    InterfacePtr<IK2ServiceRegistry> registry(host.Host().HostObject(), IK2ServiceRegistry::kDefaultIID);
    // PlaceImage refuses a null registry with another text, so the test makes sure of the registry
    // first.
    ASSERT_TRUE(registry);
    const Bytes data{'I', 'I', 42, 0, 8, 0, 0, 0};
    InterfacePtr<host::ByteStream> s(host::ByteStream::OverMemory(data.data(), data.size()));
    host::HostImage image;
    const host::PlaceResult r = host::PlaceImage(registry, s, image);
    EXPECT_FALSE(r.ok);
    // The exact text shows that the place stopped at the search for a reader and not at a later
    // step such as Open.
    EXPECT_EQ(r.error, "no image format reads this file");
}

} // namespace
