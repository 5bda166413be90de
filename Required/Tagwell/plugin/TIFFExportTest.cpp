// Exporting TIFF through the host: written files pass tiffinfo -D, tiffdump
// shows the tags as the writer sets them, tiffcmp finds them equal to the
// file they were placed from; a cancelled or failed export leaves no file.
#include "Required/Tagwell/plugin/TagwellTestHost.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace tagwell::test {
namespace {

namespace fs = std::filesystem;

// The lines tiffcmp prints, without the compression (ours is LZW).
std::string TiffcmpDifferences(const std::string& a, const std::string& b)
{
    // Returns what tiffcmp printed, so an empty string means equal files. The exit code is checked
    // as well, but the differences are in the text; lines that begin with "Compression:" are left
    // out.
    std::string out;
    EXPECT_EQ(RunTool({"tiffcmp", a, b}, &out), 0);
    std::istringstream lines(out);
    std::string line, kept;
    while (std::getline(lines, line))
        if (line.rfind("Compression:", 0) != 0)
            kept += line + "\n";
    return kept;
}

std::string Dump(const std::string& path)
{
    std::string out;
    EXPECT_EQ(RunTool({"tiffdump", path}, &out), 0);
    return out;
}

// The numerator and denominator of a RATIONAL tag of the first directory of
// a little-endian file, as stored.
std::pair<uint32_t, uint32_t> StoredRational(const Bytes& file, uint16_t tag)
{
    // Both helpers assemble little-endian values and return 32 bits, so shifting the upper half by
    // 16 loses nothing.
    auto u16 = [&](size_t at) { return uint32_t(file[at] | file[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    const uint32_t ifd = u32(4);
    for (uint32_t i = 0, n = u16(ifd); i < n; ++i) {
        // A directory is a two-byte count followed by 12-byte entries, so entry 2 starts 26 bytes
        // in. An entry holds tag, type, count and value.
        const size_t e = ifd + 2 + 12 * i;
        if (u16(e) == tag && u16(e + 2) == 5) {
            // A RATIONAL (type 5) takes eight bytes and does not fit the entry's four-byte value
            // field, which therefore holds the offset of the two numbers.
            const uint32_t at = u32(e + 8);
            return {u32(at), u32(at + 4)};
        }
    }
    // No such tag. A denominator of 0 cannot be mistaken for one of the expected resolutions.
    return {0, 0};
}

// One source file, made by a command line, and the pieces of text tiffdump must show for its
// export. Each piece may stand anywhere in the dump.
struct ExportCase {
    const char* name;
    std::vector<std::string> make; // {src}: the source file
    std::vector<std::string> dumpShows;
    bool compareWithTiffcmp = true;
};

TEST(TIFFExport, PlacedFilesExportAsTheToolsExpect)
{
    ImageHost host;
    const TempDir& dir = host.Dir();
    WritePnm(dir.File("wide.ppm"), Pattern(1000, 50, 3, 4), 1000, 50, 3);
    WritePnm(dir.File("gray.pgm"), Pattern(61, 37, 1, 5), 61, 37, 1);
    WritePnm(dir.File("rgb.ppm"), Pattern(61, 37, 3, 6), 61, 37, 3);
    // The alpha channel is a ramp from left to right, so associated and unassociated alpha give
    // different colour samples. Both alpha cases start from this file.
    ASSERT_EQ(RunTool({"/usr/bin/convert", dir.File("rgb.ppm"), "-alpha", "set", "-channel", "A", "-fx", "i/w",
                       "-compress", "none", dir.File("rgba.tif")}),
              0);
    const std::string im = "/usr/bin/convert";
    // The strip numbers of the first case follow from its row size: 1000 x 3 = 3000 bytes, of
    // which 21 rows (63000) stay under 65536 bytes and 22 (66000) do not. 50 rows then make strips
    // of 21, 21 and 8, hence three offsets.
    const ExportCase cases[] = {
        {"RGB of width 1000 at 300 dpi",
         {im, dir.File("wide.ppm"), "-density", "300", "-units", "PixelsPerInch", "-compress", "none", "{src}"},
         {"RowsPerStrip (278) LONG (4) 1<21>", "StripOffsets (273) LONG (4) 3<", "XResolution (282) RATIONAL (5) 1<300>",
          "Compression (259) SHORT (3) 1<5>"}},
        {"gray", {im, dir.File("gray.pgm"), "-compress", "none", "{src}"}, {"Photometric (262) SHORT (3) 1<1>"}},
        {"unassociated alpha", {im, dir.File("rgba.tif"), "-define", "tiff:alpha=unassociated", "{src}"},
         {"ExtraSamples (338) SHORT (3) 1<2>"}},
        {"associated alpha", {im, dir.File("rgba.tif"), "-define", "tiff:alpha=associated", "{src}"},
         {"ExtraSamples (338) SHORT (3) 1<1>"}},
        {"CMYK", {im, dir.File("rgb.ppm"), "-colorspace", "CMYK", "-compress", "none", "{src}"},
         {"Photometric (262) SHORT (3) 1<5>", "InkSet (332) SHORT (3) 1<1>"}},
        {"palette", {im, dir.File("rgb.ppm"), "-colors", "100", "-type", "palette", "-compress", "none", "{src}"},
         {"Photometric (262) SHORT (3) 1<3>", "Colormap (320) SHORT (3) 768<"}},
        {"planar", {"tiffcp", "-p", "separate", "-c", "none", "{rgb}", "{src}"}, {"PlanarConfig (284) SHORT (3) 1<2>"}},
    };
    // Must exist before the loop, since the planar case has tiffcp split this file into planes.
    ASSERT_EQ(RunTool({im, dir.File("rgb.ppm"), "-compress", "none", dir.File("rgb.tif")}), 0);
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = dir.File("source.tif"), out = dir.File("out.tif");
        std::vector<std::string> argv;
        // A placeholder is replaced when it is the whole argument; one inside a longer argument
        // would reach the tool as it stands.
        for (const std::string& a : c.make)
            argv.push_back(a == "{src}" ? source : a == "{rgb}" ? dir.File("rgb.tif") : a);
        ASSERT_EQ(RunTool(argv), 0);
        host::HostImage image;
        ASSERT_TRUE(host.Place(source, image).ok);
        const host::ExportResult r = host::ExportImage(kTIFFWriter, image, out);
        ASSERT_TRUE(r.ok) << r.error;
        std::string info;
        // With -D tiffinfo reads the image data too, so damaged strips show up and not just bad
        // tags.
        EXPECT_EQ(RunTool({"tiffinfo", "-D", out}, &info), 0) << info;
        EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
        // Matches both "Error" and "error".
        EXPECT_EQ(info.find("rror"), std::string::npos) << info;
        const std::string dump = Dump(out);
        for (const std::string& shown : c.dumpShows)
            EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
        // The export has to equal the placed file in tags as well as pixels, with the compression
        // alone left out.
        EXPECT_EQ(TiffcmpDifferences(source, out), "");
    }
}

// A host image made directly: its attributes and rows.
host::HostImage MakeImage(int32_t width, int32_t height, int32_t samples, int32_t space, int32_t resolution,
                          const Bytes& palette = {})
{
    // Builds the image in the order its parts depend on each other: attributes, the shape derived
    // from them, the planes that Begin sets up for that shape, and last the pixels. Depth is fixed
    // at 8 bits and layout at 1, with all samples of a pixel together in planes[0]; a caller that
    // changes an attribute afterwards must redo the shape and Begin.
    host::HostImage image;
    image.attributes = InterfacePtr<IImageAttributeList>(CreateObjectTyped<IImageAttributeList>(kImageAttributesBoss));
    IImageAttributeList* a = image.attributes;
    for (auto [key, value] : {std::pair{kImageWidthAttr, width}, {kImageHeightAttr, height}, {kImageBitsAttr, 8},
                              {kImageColorSpaceAttr, space}, {kImageSamplesAttr, samples}, {kImageLayoutAttr, 1},
                              {kImageXResolutionAttr, resolution}})
        a->SetAttribute(key, 4, &value, 0);
    // Set before shape.From, so that the shape is derived from the complete list.
    if (!palette.empty())
        a->SetAttribute(kImagePaletteAttr, uint32_t(palette.size()), palette.data(), 0);
    EXPECT_TRUE(image.shape.From(a));
    EXPECT_TRUE(image.Begin(image.shape));
    const Bytes pixels = Pattern(uint32_t(width), uint32_t(height), uint32_t(samples), 11);
    std::memcpy(image.planes[0].data(), pixels.data(), pixels.size());
    return image;
}

TEST(TIFFExport, TagsOfResolutionInksAndPalettes)
{
    ImageHost host;
    // 256 colours of three bytes each, red, green and blue together.
    Bytes palette(768);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = uint8_t(i * 7 + i / 3);
    struct Case {
        const char* name;
        host::HostImage image;
        std::vector<std::string> dumpShows;
        // The fraction as stored, in lowest terms: 72.5 dpi is 4751360 / 65536 in fixed point and
        // becomes 145 / 2, while 300 dpi becomes 300 / 1.
        std::pair<uint32_t, uint32_t> xResolution;
    } cases[] = {
        {"72.5 dpi", MakeImage(9, 4, 1, kImageGray, 72 * 65536 + 32768), {}, {145, 2}},
        {"six inks", MakeImage(9, 4, 6, kImageSeparation1 << 5, 300 << 16),
         {"Photometric (262) SHORT (3) 1<5>", "InkSet (332) SHORT (3) 1<2>", "NumberOfInks (334) SHORT (3) 1<6>"},
         {300, 1}},
        {"palette", MakeImage(9, 4, 1, kImageRGB, 72 << 16, palette), {"Photometric (262) SHORT (3) 1<3>"}, {72, 1}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = host.Dir().File("out.tif");
        ASSERT_TRUE(host::ExportImage(kTIFFWriter, c.image, out).ok);
        const std::string dump = Dump(out);
        for (const std::string& shown : c.dumpShows)
            EXPECT_NE(dump.find(shown), std::string::npos) << shown << "\n" << dump;
        EXPECT_EQ(dump.find("Indexed"), std::string::npos);
        EXPECT_EQ(StoredRational(tiff::testing::ReadFile(out), 282), c.xResolution);
        const OracleImage o = ReadWithLibtiff(out);
        EXPECT_EQ(o.planes[0], c.image.planes[0]);
    }
    // Every case writes the same file, so this is the export of the last one. The palette case
    // must stay at the end of the table.
    TIFF* t = TIFFOpen(host.Dir().File("out.tif").c_str(), "r");
    ASSERT_TRUE(t);
    // The three tables belong to the open TIFF and are valid until TIFFClose, so the comparison
    // comes before it.
    uint16_t *red, *green, *blue;
    ASSERT_TRUE(TIFFGetField(t, TIFFTAG_COLORMAP, &red, &green, &blue));
    for (int j = 0; j < 256; ++j) {
        // An 8-bit value v is widened to 16 bits as v x 257, which takes 0 to 0 and 255 to 65535.
        EXPECT_EQ(red[j], palette[size_t(j) * 3] * 257);
        EXPECT_EQ(blue[j], palette[size_t(j) * 3 + 2] * 257);
    }
    TIFFClose(t);
}

// Rows that run out after `rows` rows.
class FailingRows final : public IImageRowSource {
public:
    // The limit is fixed and not counted down, so one object can serve several exports and fails
    // at the same row each time.
    FailingRows(const host::HostImage& image, int32_t rows) : m_rows(image), m_left(rows) {}
    // These objects live on the stack of a test, so reference counting does nothing and no other
    // interface is offered.
    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    void AddRef() override {}
    void Release() override {}
    bool16 FillRows(RowRequest* r) override
    {
        // A request that reaches past the limit is refused whole. With a limit of 30 and strips of
        // 21 rows the first strip is delivered and the second, ending at 42, fails, so the export
        // breaks off with data already requested.
        if (r->firstRow + r->rows > m_left)
            return kFalse;
        return m_rows.FillRows(r);
    }

private:
    host::HostImageRowSource m_rows;
    int32_t m_left;
};

size_t FilesIn(const std::string& dir)
{
    // Adds 1 for each entry whose extension is not .vws; anything else counts, temporaries
    // included.
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        n += e.path().extension() != ".vws";
    return n;
}

TEST(TIFFExport, CancelledFailedAndRefusedExportsLeaveNoFile)
{
    ImageHost host;
    const host::HostImage image = MakeImage(1000, 60, 3, kImageRGB, 72 << 16); // strips of 21 rows
    const std::string folder = host.Dir().File("out");
    fs::create_directory(folder);
    const std::string out = folder + "/out.tif";

    host.Progress().CancelAt("Writing TIFF", 30);
    EXPECT_FALSE(host::ExportImage(kTIFFWriter, image, out).ok);
    EXPECT_EQ(FilesIn(folder), 0u) << "nor a temporary";
    ASSERT_EQ(host.Progress().Bars().size(), 1u);
    const host::ProgressRecord& bar = host.Progress().Bars()[0];
    EXPECT_EQ(bar.title, "Writing TIFF");
    EXPECT_EQ(bar.maximum, 60);
    EXPECT_TRUE(bar.cancelled);
    EXPECT_TRUE(bar.closed);
    // Progress advances by strips, so the cancel set for 30 takes effect at the first position
    // beyond it, 42. The last strip, which would report 60, is not written.
    EXPECT_EQ(bar.positions, (std::vector<int32_t>{21, 42}));
    host.Progress().Clear();

    FailingRows refusing(image, 30);
    EXPECT_FALSE(host::ExportImage(kTIFFWriter, image.attributes, &refusing, out).ok);
    EXPECT_EQ(FilesIn(folder), 0u);

    // A file already there stays as it was.
    tiff::testing::WriteFile(out, Bytes{1, 2, 3});
    // The failure must leave the old bytes in place, so the target cannot be overwritten until the
    // export has succeeded.
    EXPECT_FALSE(host::ExportImage(kTIFFWriter, image.attributes, &refusing, out).ok);
    EXPECT_EQ(tiff::testing::ReadFile(out), (Bytes{1, 2, 3}));
    EXPECT_EQ(FilesIn(folder), 1u);
    // The same path with a complete source: the old file is replaced, and the count of one shows
    // that nothing is left beside it.
    ASSERT_TRUE(host::ExportImage(kTIFFWriter, image, out).ok);
    EXPECT_EQ(ReadWithLibtiff(out).planes[0], image.planes[0]);
    EXPECT_EQ(FilesIn(folder), 1u);
}

TEST(TIFFExport, TheWriterThroughItsInterfaces)
{
    ImageHost host;
    // Both pointers are interfaces of one writer object, the second obtained by query. That object
    // is used again for the failing stream at the end, after its refused Setup.
    InterfacePtr<IImageWriteFormat> writer(CreateObjectTyped<IImageWriteFormat>(kTIFFWriter));
    InterfacePtr<IImageWriteFormatInfo> info(writer, IImageWriteFormatInfo::kDefaultIID);
    ASSERT_TRUE(writer && info);
    EXPECT_TRUE(writer->CanWrite(1, 2));
    EXPECT_FALSE(writer->CanWrite(2, 1));
    ImageColorSpaceSupport support;
    EXPECT_FALSE(info->GetColorSpaceSupport(16, &support));
    EXPECT_TRUE(info->GetColorSpaceSupport(kImageGray, &support));
    EXPECT_EQ(support.bytes[10], 2);
    EXPECT_EQ(support.bytes[12], 8);
    EXPECT_TRUE(info->GetColorSpaceSupport(kImageSeparation1 << 3, &support));
    EXPECT_EQ(support.bytes[0], 3);
    EXPECT_FALSE(writer->Setup(nullptr)) << "Setup needs Open";

    struct Case {
        const char* name;
        int32_t width, height, samples, space, bits;
        // As many rows as fit 65535 bytes, but at least one and at most the image's height: rows
        // of 1 byte give all 5, rows of 90000 bytes give 1, and rows of 3000 bytes give 21.
        uint32_t rowsPerStrip;
    } sizes[] = {
        {"1-bit, width 8", 8, 5, 1, kImageGray, 1, 5},
        {"rows over 65535 bytes", 30000, 3, 3, kImageRGB, 8, 1},
        {"RGB of width 1000", 1000, 50, 3, kImageRGB, 8, 21},
    };
    for (const Case& c : sizes) {
        SCOPED_TRACE(c.name);
        host::HostImage image = MakeImage(c.width, c.height, c.samples, c.space, 72 << 16);
        const int32_t bits = c.bits;
        // MakeImage has set up shape and planes for 8 bits, so both are derived again after the
        // depth changes; otherwise the 1-bit case would export with the old row size.
        image.attributes->SetAttribute(kImageBitsAttr, 4, &bits, 0);
        ASSERT_TRUE(image.shape.From(image.attributes));
        ASSERT_TRUE(image.Begin(image.shape));
        const std::string out = host.Dir().File("sized.tif");
        ASSERT_TRUE(host::ExportImage(kTIFFWriter, image, out).ok);
        TIFF* t = TIFFOpen(out.c_str(), "r");
        ASSERT_TRUE(t);
        uint32_t rps = 0;
        TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &rps);
        EXPECT_EQ(rps, c.rowsPerStrip);
        // Rounds up, so a short last strip counts: (50 + 21 - 1) / 21 = 3.
        EXPECT_EQ(TIFFNumberOfStrips(t), (uint32_t(c.height) + rps - 1) / rps);
        TIFFClose(t);
    }

    // A stream whose flush fails: Close says so.
    host::HostImage small = MakeImage(8, 8, 1, kImageGray, 72 << 16);
    // On Linux /dev/full opens normally but fails each write that reaches it for lack of space.
    // Small output stays in the stream's buffer at first, so the error appears at the flush in
    // Close, and a caller must check that result even when WriteRows succeeded.
    InterfacePtr<host::ByteStream> full(host::ByteStream::OverFileWrite(std::fopen("/dev/full", "wb")));
    ASSERT_TRUE(full);
    ASSERT_TRUE(writer->Open(full));
    ASSERT_TRUE(writer->Setup(small.attributes));
    host::HostImageRowSource rows(small);
    EXPECT_TRUE(writer->WriteRows(&rows)) << "the rows fit the stream's buffer";
    EXPECT_FALSE(writer->Close());
}

} // namespace
} // namespace tagwell::test
