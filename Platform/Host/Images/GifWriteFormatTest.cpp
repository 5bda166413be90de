// The host's GIF export filter, read back by gifsicle (the file's structure)
// and ImageMagick (its pixels).
#include "Platform/Host/Database/ByteStream.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Images/ImageExport.h"
#include "Platform/Host/Images/ImagesPart.h"
#include "Platform/Public/IImages.h"

#include "Platform/Public/testing/PeerCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a directory and a running host of its own. The host's workspace file is placed
// in that same directory, which is why a listing of it may show files besides the GIFs.
class GifHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place and returns the same buffer, so the pattern has
        // to be a writable string.
        std::string pattern = (fs::temp_directory_path() / "host-gif-XXXXXX").string();
        m_dir = mkdtemp(pattern.data());
        // Set before the parts are registered and the host starts, so that whatever reads the
        // variable on the way up finds the test's own path.
        setenv("VELTRANE_WORKSPACE", (m_dir / "workspace.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterCoreParts(m_host), "");
        ASSERT_EQ(m_host.RegisterHostPart(&host::RegisterImagesPart), "");
        ASSERT_EQ(m_host.StartUp(), "");
    }
    void TearDown() override
    {
        // The host goes down first, since its workspace lies in the directory that is deleted two
        // steps later.
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
        fs::remove_all(m_dir);
    }
    std::string File(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
    host::PlugInHost m_host;
};

// Rows of index (and mask) bytes held by the test.
class IndexRows final : public IImageRowSource {
public:
    // The bytes are packed: a row is width * channels long with no padding, and with two channels
    // each index is followed by its mask byte.
    IndexRows(std::vector<uint8_t> bytes, int32_t width, int32_t channels)
        : m_bytes(std::move(bytes)), m_width(width), m_channels(channels)
    {
    }
    // No other interface is offered, and counting does nothing, so a test can keep the source on
    // its stack as long as it outlives the export.
    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    void AddRef() override {}
    void Release() override {}
    bool16 FillRows(RowRequest* r) override
    {
        const size_t rowBytes = size_t(m_width) * size_t(m_channels);
        // The source offset counts from firstRow, the destination offset from 0, and each side has
        // its own row length. With width 5 and 2 channels a request from row 3 starts at byte 30.
        // The request must stay within the rows the test supplied.
        for (int32_t y = 0; y < r->rows; ++y)
            std::copy_n(m_bytes.data() + size_t(r->firstRow + y) * rowBytes, rowBytes, r->data + size_t(y) * size_t(r->rowBytes));
        return kTrue;
    }

private:
    std::vector<uint8_t> m_bytes;
    int32_t m_width, m_channels;
};

// Describes an interleaved RGB image of 8 bits per sample with a palette of the given number of
// entries. Callers vary only the size, the channels and the entries, so that a refusal can be
// traced to one of these.
InterfacePtr<IImageAttributeList> Attributes(int32_t width, int32_t height, int32_t channels, int32_t entries)
{
    InterfacePtr<IImageAttributeList> a(CreateObjectTyped<IImageAttributeList>(kImageAttributesBoss));
    for (auto [key, value] : {std::pair{kImageWidthAttr, width}, {kImageHeightAttr, height}, {kImageBitsAttr, 8},
                              {kImageColorSpaceAttr, kImageRGB}, {kImageSamplesAttr, channels},
                              {kImageXResolutionAttr, 72 << 16}, {kImageYResolutionAttr, 72 << 16},
                              {kImageLayoutAttr, 1}})
        a->SetAttribute(key, 4, &value, 0);
    std::vector<uint8_t> palette;
    // Entry i is (60i, 255 - 60i, 20i), so entry 3 is (180, 75, 60). The expected pixels are
    // computed by the same formula and have to change with it. Larger entries wrap at 256, which
    // is harmless where just their number matters.
    for (int32_t i = 0; i < entries; ++i)
        palette.insert(palette.end(), {uint8_t(i * 60), uint8_t(255 - i * 60), uint8_t(i * 20)});
    // With no entries the attribute is set with a size of 0, which is the "no palette" case below.
    a->SetAttribute(kImagePaletteAttr, uint32_t(palette.size()), palette.data(), 0);
    return a;
}

std::string RunTool(const std::string& command, int* status = nullptr)
{
    const testing_peer::PeerOutput run = testing_peer::RunPeer(command);
    if (status)
        *status = run.status;
    return run.output;
}

// Decodes to four bytes per pixel, red, green, blue and alpha, so a 5 x 10 image gives 200 bytes.
// The tool's output is copied by its length, because pixel data contains zero bytes.
std::vector<uint8_t> Pixels(const std::string& gif)
{
    const std::string raw = RunTool("convert " + gif + " -depth 8 rgba:-");
    return std::vector<uint8_t>(raw.begin(), raw.end());
}

// A 5 x 10 image of four colours, index 3 transparent, written interlaced
// by the filter object itself (its settings), and plain through the host's
// export (a temporary renamed over the file).
TEST_F(GifHost, PaletteImagesAreReadBackByGifsicleAndImageMagick)
{
    constexpr int32_t kWidth = 5, kHeight = 10;
    std::vector<uint8_t> rows;
    std::vector<uint8_t> expected;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            // The colours run in diagonals, so neighbouring rows differ and rows put back in the
            // wrong order would show. Ten rows are also enough to give each of GIF's four
            // interlace passes at least one row.
            const uint8_t index = uint8_t((x + y) % 4);
            rows.push_back(index);
            rows.push_back(index == 3 ? 0 : 255);
            // A transparent pixel reads as its palette colour with alpha 0.
            expected.insert(expected.end(), {uint8_t(index * 60), uint8_t(255 - index * 60), uint8_t(index * 20),
                                             uint8_t(index == 3 ? 0 : 255)});
        }

    const std::string interlacedPath = File("interlaced.gif");
    {
        // The filter and the stream are let go at the end of this block, before the tools open the
        // file.
        InterfacePtr<IImageWriteFormat> filter(CreateObjectTyped<IImageWriteFormat>(kGIFExportFilterBoss));
        // The settings are a second interface of the filter object itself, so what is set here
        // applies to the image this filter writes.
        InterfacePtr<IGIFSettings> settings(filter, IGIFSettings::kDefaultIID);
        ASSERT_TRUE(filter && settings);
        EXPECT_FALSE(settings->GetInterlaced());
        settings->SetInterlaced(kTrue);
        std::FILE* file = std::fopen(interlacedPath.c_str(), "wb");
        InterfacePtr<host::ByteStream> stream(host::ByteStream::OverFileWrite(file));
        InterfacePtr<IImageAttributeList> a = Attributes(kWidth, kHeight, 2, 4);
        // The filter is driven in this order: the stream, then the image's attributes, then the
        // rows, then Close. Each step is asserted because the next one builds on it.
        ASSERT_TRUE(filter->Open(stream.get()));
        ASSERT_TRUE(filter->Setup(a.get()));
        IndexRows source(rows, kWidth, 2);
        ASSERT_TRUE(filter->WriteRows(&source));
        ASSERT_TRUE(filter->Close());
    }
    int status = -1;
    const std::string info = RunTool("gifsicle --info " + interlacedPath, &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("logical screen 5x10"), std::string::npos) << info;
    EXPECT_NE(info.find("global color table [4]"), std::string::npos) << info;
    EXPECT_NE(info.find("interlaced"), std::string::npos) << info;
    EXPECT_NE(info.find("transparent 3"), std::string::npos) << info;
    EXPECT_EQ(Pixels(interlacedPath), expected);

    // Without the mask: every pixel opaque, GIF87a, not interlaced.
    std::vector<uint8_t> plain;
    // Steps over the mask bytes: 100 bytes of index and mask become 50 bytes of index.
    for (size_t i = 0; i < rows.size(); i += 2)
        plain.push_back(rows[i]);
    const std::string plainPath = File("plain.gif");
    InterfacePtr<IImageAttributeList> a = Attributes(kWidth, kHeight, 1, 3 + 1);
    IndexRows source(plain, kWidth, 1);
    // The export is given a class rather than an object, so the interlacing set on the earlier
    // filter has no part in it.
    ASSERT_TRUE(host::ExportImage(kGIFExportFilterBoss, a, &source, plainPath).ok);
    const std::string plainInfo = RunTool("gifsicle --info " + plainPath, &status);
    EXPECT_EQ(status, 0) << plainInfo;
    EXPECT_EQ(plainInfo.find("interlaced"), std::string::npos) << plainInfo;
    EXPECT_EQ(plainInfo.find("transparent"), std::string::npos) << plainInfo;
    const std::vector<uint8_t> pixels = Pixels(plainPath);
    // Asserted rather than expected, because the next line indexes into the pixels.
    ASSERT_EQ(pixels.size(), expected.size());
    // The first row holds the indices 0, 1, 2, 3, 0, so byte 3 * 4 + 3 = 15 is the alpha of its
    // first pixel with index 3.
    EXPECT_EQ(pixels[3 * 4 + 3], 255) << "index 3 is a colour here";
}

// What the filter refuses leaves no file (the host's export removes its
// temporary).
TEST_F(GifHost, DamagedImagesAreRefused)
{
    // Each case breaks one rule. Two entries allow the indices 0 and 1, so 2 is too large. The
    // masked case hides pixels of index 1 and index 2, while a GIF image has a single transparent
    // index.
    static const struct {
        const char* what;
        int32_t channels;
        int32_t entries;
        std::vector<uint8_t> rows; // 2 x 1
        bool setupOk;
    } kCases[] = {
        {"an index past the palette", 1, 2, {0, 2}, true},
        {"masked pixels of two indices", 2, 4, {1, 0, 2, 0}, true},
        {"no palette", 1, 0, {0, 0}, false},
        {"three samples", 3, 4, {0, 0, 0, 0, 0, 0}, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<IImageAttributeList> a = Attributes(2, 1, c.channels, c.entries);
        IndexRows source(c.rows, 2, c.channels);
        const std::string path = File("bad.gif");
        const host::ExportResult r = host::ExportImage(kGIFExportFilterBoss, a, &source, path);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(fs::exists(path));
        // Looks at the whole directory and not just at the target path, so that a temporary under
        // another name is noticed too. Names starting with "workspace" belong to the running host.
        for (const auto& entry : fs::directory_iterator(m_dir))
            EXPECT_EQ(entry.path().filename().string().rfind("workspace", 0), 0u) << entry.path() << " left behind";
    }
    // A GIF colour table holds at most 256 entries. The filter is called directly here to show
    // that Open still succeeds and that Setup is the step that refuses, before any row is asked
    // for.
    InterfacePtr<IImageAttributeList> big = Attributes(2, 1, 1, 257);
    InterfacePtr<IImageWriteFormat> filter(CreateObjectTyped<IImageWriteFormat>(kGIFExportFilterBoss));
    std::FILE* file = std::fopen(File("never.gif").c_str(), "wb");
    InterfacePtr<host::ByteStream> stream(host::ByteStream::OverFileWrite(file));
    ASSERT_TRUE(filter->Open(stream.get()));
    EXPECT_FALSE(filter->Setup(big.get())) << "257 entries";
}

} // namespace
