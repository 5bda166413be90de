// The read service's edge cases: headers, resolutions, palettes, alpha,
// text tags and profiles, a reduced SubIFD, damaged files, and the code
// tables read from the module's own resources.
#include "Required/Tagwell/plugin/TagwellTestHost.h"

#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Resources.h"
#include "Required/Tagwell/tiff/Ccitt.h"
#include "Required/Tagwell/tiff/CcittCodes.h"
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/testsupport/TiffBuilder.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

namespace tagwell::test {
namespace {

using tiff::testing::TiffBuilder;

// The full English text, compared character for character with the global error string of a host
// set to language 1.
constexpr char kEnglishTiffError[] = "Error encountered while reading TIFF image. Image may be damaged or incompatible. "
                                     "Resave the image with different settings and try again.";

// A minimal uncompressed image of one strip: width x height samples of
// `bits` with `samples` per pixel, extra entries as given.
TiffBuilder Uncompressed(uint32_t width, uint32_t height, uint16_t bits, uint16_t samples, uint16_t photometric,
                         const Bytes& data)
{
    // The builder is returned unbuilt so that callers can still add entries such as a resolution
    // or a colour map. The data goes in first because the strip entry needs its offset, and
    // RowsPerStrip equals the height, which makes it a single strip.
    TiffBuilder b;
    const uint32_t at = b.AddBlob(data);
    tiff::testing::AddStripImage(b, 0, {width, height, bits, samples, 1, photometric, height, {at}, {uint32_t(data.size())}});
    return b;
}


std::string Save(const ImageHost& host, const std::string& name, const Bytes& bytes)
{
    // An existing file of that name is replaced, so cases that share a name must place their file
    // before the next one is saved.
    const std::string path = host.Dir().File(name);
    tiff::testing::WriteFile(path, bytes);
    return path;
}

InterfacePtr<IImageAttributeList> NewAttributes()
{
    return InterfacePtr<IImageAttributeList>(CreateObjectTyped<IImageAttributeList>(kImageAttributesBoss));
}

// The leading 'x' puts the header at offset 1. A reader that looked at the start of the stream
// instead of its current position would miss both valid headers.
TEST(TIFFRead, HeadersAreRecognisedAndTheStreamStaysWhereItWas)
{
    ImageHost host;
    struct Case {
        Bytes bytes;
        bool tiff;
    } cases[] = {
        {{'x', 'I', 'I', 0x2A, 0x00, 8, 0, 0, 0}, true},
        {{'x', 'M', 'M', 0x00, 0x2A, 0, 0, 0, 8}, true},
        {{'x', 'I', 'I', 0x00, 0x2A, 8, 0, 0, 0}, false},
        {{'x', 'I', 'I', 0x2A}, false}, // three bytes after the position
        {{'x'}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        InterfacePtr<IImageReadFormat> reader(CreateObjectTyped<IImageReadFormat>(kTIFFReader));
        ASSERT_TRUE(reader);
        InterfacePtr<host::ByteStream> s(host::ByteStream::OverMemory(c.bytes.data(), c.bytes.size()));
        ASSERT_EQ(s->Seek(1, kSeekFromStart), 1);
        EXPECT_EQ(reader->CanRead(s) != kFalse, c.tiff);
        // This holds for the refused and the too short streams as well: running out of bytes
        // during the check must leave neither a moved position nor an error state, since the same
        // stream may be offered to another reader.
        EXPECT_EQ(s->Tell(), 1);
        EXPECT_EQ(s->GetStreamState(), kStreamStateGood);
    }
    // This reader has been given no stream. It must report failure and leave the attribute list
    // empty, not partly filled.
    InterfacePtr<IImageReadFormat> reader(CreateObjectTyped<IImageReadFormat>(kTIFFReader));
    InterfacePtr<IImageAttributeList> a = NewAttributes();
    EXPECT_FALSE(reader->GetImageInfo(a));
    std::vector<int32_t> keys;
    a->GetKeys(keys);
    EXPECT_TRUE(keys.empty());
}

// The cases are built first and placed afterwards in one loop, which checks resolution, colour
// space, palette and alpha kind for all of them. A case that is about one attribute thus also pins
// the defaults of the others.
TEST(TIFFRead, ResolutionsPalettesAndAlphaKinds)
{
    ImageHost host;
    struct Case {
        const char* name;
        TiffBuilder file;
        int32_t xResolution;
        int32_t space;
        Bytes palette;   // key 111, empty: none
        int32_t alphaKind; // key 124, 0: none
    };
    std::vector<Case> cases;
    {
        TiffBuilder b = Uncompressed(4, 1, 8, 1, 1, Bytes(4, 9));
        // The resolution is the rational 11811/100, that is 118.11.
        b.Add(0, 282, 5, {11811, 100});
        b.Add(0, 296, 3, {3}); // centimetres
        // 118.11 per centimetre is 299.9994 per inch. Times 65536 that is 19660760.68, which must
        // be rounded to 19660761 and not cut to 19660760.
        cases.push_back({"118.11 per centimetre", b, int32_t(std::floor(118.11 * 2.54 * 65536 + 0.5)), kImageGray, {}, 0});
    }
    // Without a resolution entry the reader is expected to report 72 dpi, in 16.16 fixed point.
    cases.push_back({"no resolution", Uncompressed(4, 1, 8, 1, 1, Bytes(4, 9)), 72 << 16, kImageGray, {}, 0});
    {
        // An 8-bit map written into 16-bit fields: its values are the bytes.
        TiffBuilder b = Uncompressed(4, 1, 8, 1, 3, {0, 1, 2, 3});
        // A TIFF colour map holds all reds, then all greens, then all blues, 256 of each here,
        // while the palette attribute is interleaved. Entry 10 has 10, 245 and 5 at map indices
        // 10, 266 and 522, and must come out as bytes 30 to 32.
        std::vector<uint32_t> map(768);
        for (uint32_t i = 0; i < 256; ++i)
            map[i] = i, map[256 + i] = 255 - i, map[512 + i] = i / 2;
        b.Add(0, 320, 3, map);
        Bytes expected(768);
        for (uint32_t i = 0; i < 256; ++i)
            expected[i * 3] = uint8_t(i), expected[i * 3 + 1] = uint8_t(255 - i), expected[i * 3 + 2] = uint8_t(i / 2);
        cases.push_back({"palette of 8-bit values", b, 72 << 16, kImageRGB, expected, 0});
    }
    {
        // Three equal planes: a gray palette of one byte an entry.
        TiffBuilder b = Uncompressed(4, 1, 8, 1, 3, {0, 1, 2, 3});
        // Multiplying by 257 spreads a byte over the full 16 bits: entry 10 is 245 * 257 = 62965,
        // or 0xF5F5, whose high byte is 245 again. With equal planes the expected space becomes
        // gray although the photometric value is that of a palette.
        std::vector<uint32_t> map(768);
        for (uint32_t i = 0; i < 768; ++i)
            map[i] = (255 - i % 256) * 257;
        b.Add(0, 320, 3, map);
        Bytes expected(256);
        for (uint32_t i = 0; i < 256; ++i)
            expected[i] = uint8_t(255 - i);
        cases.push_back({"gray palette", b, 72 << 16, kImageGray, expected, 0});
    }
    {
        // A 4-bit RGB image with a 256-entry map: only the image's 16
        // entries are taken.
        TiffBuilder b = Uncompressed(4, 1, 4, 1, 2, {0x01, 0x23});
        // The planes differ by 0x1000 so that a mix-up between them shows. Entry 1 is 0x0101,
        // 0x1101 and 0x2101, giving the palette bytes 1, 17 and 33.
        std::vector<uint32_t> map(768);
        for (uint32_t i = 0; i < 768; ++i)
            map[i] = (i % 256) * 257 + (i / 256) * 0x1000 % 65536;
        b.Add(0, 320, 3, map);
        // 16 entries of 3 bytes. Green and blue are still found 256 and 512 values into the map:
        // the step between planes follows the map's length, not the 16 entries taken.
        Bytes expected(48);
        for (uint32_t j = 0; j < 16; ++j)
            for (uint32_t c = 0; c < 3; ++c)
                expected[j * 3 + c] = uint8_t(map[c * 256 + j] >> 8);
        cases.push_back({"colour map longer than the palette", b, 72 << 16, kImageRGB, expected, 0});
    }
    for (uint32_t kind : {1u, 2u}) {
        TiffBuilder b = Uncompressed(2, 1, 8, 4, 2, Bytes(8, 50));
        // Tag 338 describes the fourth sample. Its value, 1 for associated and 2 for unassociated
        // alpha, is expected unchanged in the alpha kind attribute.
        b.Add(0, 338, 3, {kind});
        cases.push_back({kind == 1 ? "associated alpha" : "unassociated alpha", b, 72 << 16, kImageRGB, {}, int32_t(kind)});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::HostImage image;
        const host::PlaceResult r = host.Place(Save(host, "case.tif", c.file.Build()), image);
        ASSERT_TRUE(r.ok) << r.error;
        IImageAttributeList* a = image.attributes;
        EXPECT_EQ(Attribute(a, kImageXResolutionAttr), c.xResolution);
        EXPECT_EQ(Attribute(a, kImageColorSpaceAttr), c.space);
        // An empty expected palette stands for an absent attribute, so this line also checks that
        // images without a map get none.
        EXPECT_EQ(AttributeBytes(a, kImagePaletteAttr), c.palette);
        EXPECT_EQ(Attribute(a, kImageAlphaKindAttr, 0), c.alphaKind);
    }
}

// A 2:1 SubIFD of an RGB image, with a profile and text tags, by libtiff.
void WriteWithReducedImage(const std::string& path, uint32_t w, uint32_t h, const Bytes& icc)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    // A fatal assertion returns only from this helper. The caller carries on and then fails when
    // it places the file.
    ASSERT_TRUE(t);
    // Level 0 is the full image and level 1 has half its width and height. The order matters
    // because of the SubIFD entry set at level 0.
    for (int level = 0; level < 2; ++level) {
        const uint32_t lw = w >> level, lh = h >> level;
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, level ? FILETYPE_REDUCEDIMAGE : 0);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, lw);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, lh);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8);
        // The resolution is halved with the size, 300 and then 150, so both images cover the same
        // area on the page and can be told apart by resolution.
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 300.0f / float(1 << level));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, 300.0f / float(1 << level));
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        if (level == 0) {
            // The zero is a placeholder. Once the entry is set, libtiff writes the next directory
            // as a SubIFD of this one and fills in its offset, so it has to be set before the
            // first TIFFWriteDirectory. Otherwise level 1 would become a second page.
            uint64_t sub[1] = {0};
            TIFFSetField(t, TIFFTAG_SUBIFD, 1, sub);
            // The profile and the texts are written to the full image only. The test relies on
            // this to see which attributes are taken from the first directory when the reduced
            // image is placed.
            TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.data());
            TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, "A description");
            TIFFSetField(t, TIFFTAG_SOFTWARE, "Layout tests");
            TIFFSetField(t, TIFFTAG_ARTIST, "A tester");
        }
        const Bytes pixels = Pattern(lw, lh, 3, 3 + level);
        for (uint32_t y = 0; y < lh; ++y)
            TIFFWriteScanline(t, const_cast<uint8_t*>(pixels.data() + y * lw * 3), y, 0);
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
}

TEST(TIFFRead, TextTagsProfileAndAReducedImageChosenByResolution)
{
    ImageHost host;
    // The bytes are a plain pattern and not a real profile, so the comparison shows that the
    // reader hands them on uninterpreted.
    Bytes icc(300);
    for (size_t i = 0; i < icc.size(); ++i)
        icc[i] = uint8_t(i * 13);
    const std::string path = host.Dir().File("reduced.tif");
    WriteWithReducedImage(path, 96, 64, icc);

    host::HostImage full;
    ASSERT_TRUE(host.Place(path, full).ok);
    IImageAttributeList* a = full.attributes;
    EXPECT_EQ(AttributeBytes(a, kImageICCProfileAttr), icc);
    // The expected text attributes include the terminating NUL: the 13 characters here make 14
    // bytes. They also carry flag 1, whereas the profile has flag 0.
    const std::string description = "A description";
    EXPECT_EQ(AttributeBytes(a, kImageTextTagBase + 270), Bytes(description.begin(), description.end() + 1));
    EXPECT_EQ(a->GetAttributeFlag(kImageTextTagBase + 270), 1);
    const std::string software = "Layout tests", artist = "A tester";
    EXPECT_EQ(AttributeBytes(a, kImageTextTagBase + 305), Bytes(software.begin(), software.end() + 1));
    EXPECT_EQ(AttributeBytes(a, kImageTextTagBase + 315), Bytes(artist.begin(), artist.end() + 1));
    EXPECT_EQ(a->GetAttributeFlag(kImageTextTagBase + 315), 1);
    EXPECT_EQ(a->GetAttributeFlag(kImageICCProfileAttr), 0);

    host::HostImage file;
    host::PlaceOptions own;
    // A request far above both images selects the full one, and the result reports that image's
    // own 300 rather than the number asked for.
    own.resolution = 0x7FFFFFFF;
    host::PlaceResult r = host.Place(path, file, own);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.resolution, 300u);
    EXPECT_EQ(file.shape.width, 96);

    host::HostImage half;
    host::PlaceOptions reduced;
    // This is exactly the reduced image's resolution, so the place must choose the SubIFD: 48 x 32
    // pixels at 150 dpi.
    reduced.resolution = 150;
    r = host.Place(path, half, reduced);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.resolution, 150u);
    a = half.attributes;
    EXPECT_EQ(Attribute(a, kImageWidthAttr), 48);
    EXPECT_EQ(Attribute(a, kImageHeightAttr), 32);
    EXPECT_EQ(Attribute(a, kImageXResolutionAttr), 150 << 16);
    EXPECT_FALSE(a->HasAttribute(kImageICCProfileAttr)) << "the file's own image only";
    EXPECT_TRUE(a->HasAttribute(kImageTextTagBase + 305)) << "text tags come from the file's first image";
    TIFF* t = TIFFOpen(path.c_str(), "r");
    ASSERT_TRUE(t);
    uint16_t count = 0;
    uint64_t* offsets = nullptr;
    ASSERT_TRUE(TIFFGetField(t, TIFFTAG_SUBIFD, &count, &offsets));
    // The offset array belongs to the TIFF handle, so the value is copied out before the file is
    // closed.
    const uint64_t sub = offsets[0];
    TIFFClose(t);
    // The reduced image is not in the chain of main directories, so the libtiff side is sent to it
    // by its offset.
    const OracleImage o = ReadWithLibtiff(path, 0, false, sub);
    EXPECT_EQ(half.planes[0], o.planes[0]);
}

TEST(TIFFRead, DamagedFilesFailWithTheTranslatedKey)
{
    // The strip alone is 64 * 16 = 1024 bytes, so a file cut to 500 bytes cannot hold it. The
    // other case keeps 6 bytes, fewer than the 8 of a TIFF header.
    const Bytes good = Uncompressed(64, 16, 8, 1, 1, Pattern(64, 16, 1)).Build();
    struct Case {
        const char* name;
        Bytes bytes;
        uint16_t language;
        // The German literal is split after \xe4 because a hex escape takes in all the hex digits
        // that follow, and the next letter, d, is one.
        const char* text; // in the language's code page
    } cases[] = {
        {"cut in the strip", Bytes(good.begin(), good.begin() + 500), 1, kEnglishTiffError},
        {"cut in the header", Bytes(good.begin(), good.begin() + 6), 3,
         "Beim Lesen des TIFF-Bildes ist ein Fehler aufgetreten. Das Bild ist m\xf6glicherweise besch\xe4" "digt oder "
         "nicht kompatibel. Speichern Sie das Bild mit anderen Einstellungen erneut und versuchen Sie es noch einmal."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The language is fixed when the host is made, so the cases cannot share one.
        ImageHost host(true, c.language);
        host::HostImage image;
        EXPECT_FALSE(host.Place(Save(host, "cut.tif", c.bytes), image).ok);
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0x2a01);
        Utils<IErrorUtils> errors;
        EXPECT_EQ(errors->GetGlobalErrorString().GetPlatformString(), c.text);
    }
}

// The file with its first directory's entry `tag` rewritten as `count`
// values of `type` held in the entry (little-endian classic TIFF).
Bytes WithEntry(Bytes file, uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    // Values are put together and written low byte first, so the file must be little-endian. It is
    // passed by value: the caller's bytes stay as they were, and calls can be nested to change
    // several tags.
    auto get16 = [&](size_t at) { return uint32_t(file[at] | file[at + 1] << 8); };
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    // Bytes 4 to 7 of the header hold the offset of the first directory. That starts with a 2-byte
    // entry count, followed by 12-byte entries: tag, type, count and a 4-byte value field.
    const size_t ifd = get16(4) | get16(6) << 16;
    for (uint32_t i = 0, n = get16(ifd); i < n; ++i) {
        const size_t e = ifd + 2 + 12 * i;
        if (get16(e) != tag)
            continue;
        put(e + 2, type, 2);
        put(e + 4, count, 4);
        // The whole value field is cleared first, because a single SHORT fills only its first two
        // bytes and the old upper half would remain.
        put(e + 8, 0, 4);
        put(e + 8, value, type == 3 ? 2 : 4);
        // Two SHORTs just fit in the field, and both get the same value. Callers must keep to one
        // value, or two of type SHORT; anything longer would be read as an offset.
        if (type == 3 && count == 2)
            put(e + 10, value, 2);
        return file;
    }
    // The function returns a value, so it can only record a failure. The unchanged file is
    // returned, and the test is still marked as failed.
    ADD_FAILURE() << "no tag " << tag;
    return file;
}

TEST(TIFFRead, DamagedHeadersAreRefusedBeforeAnythingIsSizedByThem)
{
    ImageHost host;
    const TempDir& dir = host.Dir();
    WritePnm(dir.File("rgb.ppm"), Pattern(64, 64, 3, 6), 64, 64, 3);
    WritePnm(dir.File("flat.pgm"), Bytes(6000 * 6000), 6000, 6000, 1);
    // 100000 rows a strip is more than the 64 rows of the image, which puts it all in one strip.
    const std::string im = "/usr/bin/convert", oneStrip = "tiff:rows-per-strip=100000";
    const Bytes lzw = tiff::testing::ReadFile(MakeWithTools(dir, {{im, "{rgb.ppm}", "-define", oneStrip, "-compress", "lzw", "{next}"}}));
    // Strips of 8 rows: bands of a few MB even with 65535 samples a pixel.
    const Bytes lzw8 = tiff::testing::ReadFile(
        MakeWithTools(dir, {{im, "{rgb.ppm}", "-define", "tiff:rows-per-strip=8", "-compress", "lzw", "{next}"}}));
    const Bytes raw8 = tiff::testing::ReadFile(
        MakeWithTools(dir, {{im, "{rgb.ppm}", "-define", "tiff:rows-per-strip=8", "-compress", "none", "{next}"}}));
    const Bytes raw = tiff::testing::ReadFile(MakeWithTools(dir, {{im, "{rgb.ppm}", "-define", oneStrip, "-compress", "none", "{next}"}}));
    // 36 MB of gray in a small LZW file: sound, but more than the memory left.
    const Bytes flat = tiff::testing::ReadFile(MakeWithTools(dir, {{im, "{flat.pgm}", "-compress", "lzw", "{next}"}}));
    // The tool runs above return values and cannot stop the test themselves. Checking here keeps
    // broken inputs from being edited by WithEntry and placed.
    ASSERT_FALSE(HasFailure());
    constexpr uint16_t kShort = 3, kLong = 4;
    const std::string refused = "the image cannot be opened";
    // The edited headers contradict the data or ask for far too much. BitsPerSample 16 makes the
    // raw strip 64 * 64 * 3 * 2 = 24576 bytes where the file holds 12288, and 65535 x 65535 RGB
    // pixels would take nearly 13 GB. The last case has a sound header and must fail differently,
    // for want of room.
    const struct {
        const char* name;
        Bytes file;
        std::string error; // of the place
    } cases[] = {
        {"SamplesPerPixel 65535, three BitsPerSample", WithEntry(lzw8, 277, kShort, 1, 65535), refused},
        {"SamplesPerPixel 65535, one BitsPerSample, LZW",
         WithEntry(WithEntry(lzw8, 277, kShort, 1, 65535), 258, kShort, 1, 8), refused},
        {"SamplesPerPixel 65535, one BitsPerSample, uncompressed",
         WithEntry(WithEntry(raw8, 277, kShort, 1, 65535), 258, kShort, 1, 8), refused},
        {"SamplesPerPixel 4, one BitsPerSample, uncompressed",
         WithEntry(WithEntry(raw8, 277, kShort, 1, 4), 258, kShort, 1, 8), refused},
        {"BitsPerSample 16 over 8-bit strips", WithEntry(raw, 258, kShort, 1, 16), refused},
        {"BitsPerSample 65535", WithEntry(lzw, 258, kShort, 1, 65535), refused},
        {"65535 x 65535 pixels in one strip",
         WithEntry(WithEntry(WithEntry(lzw, 256, kLong, 1, 65535), 257, kLong, 1, 65535), 278, kLong, 1, 65535),
         refused},
        {"ImageLength and RowsPerStrip 2^32 - 1",
         WithEntry(WithEntry(lzw, 257, kLong, 1, 0xFFFFFFFF), 278, kLong, 1, 0xFFFFFFFF), refused},
        {"two strip offsets for one strip", WithEntry(raw, 273, kShort, 2, 8), refused},
        {"a sound image larger than the memory left", flat, "no room for the image"},
    };
    // The files are written before the fork, so the child only has to place them and does not
    // spend its small memory allowance on preparing them.
    std::vector<std::string> paths;
    for (const auto& c : cases) {
        paths.push_back(dir.File("damaged" + std::to_string(paths.size()) + ".tif"));
        tiff::testing::WriteFile(paths.back(), c.file);
    }
    // The places run in a child whose address space is held to what the
    // host maps now plus 32 MiB: a buffer sized by the header kills it.
    std::fflush(nullptr);
    // With the output buffers flushed just before, the child does not inherit pending text and
    // print it a second time.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test framework, and assertions made here would not reach
    // the parent. It prints mismatches to stderr, counts them and leaves through _exit, which also
    // skips the destructors, so the parent's temporary files stay.
    if (child == 0) {
        // The limit holds for the child alone. Status 77 tells the parent that it could not be
        // set, which is reported as a skip and not as a failure.
        if (!tiff::testing::LimitAddressSpace(32u << 20))
            _exit(77);
        int failures = 0;
        for (size_t i = 0; i < std::size(cases); ++i) {
            // An exception such as std::bad_alloc counts as a failure of its case, and the
            // remaining cases still run.
            try {
                // The reader refuses the file as damaged (0x2a01), not for
                // want of memory.
                ErrorUtils::ZelSetGlobalErrorCode(0);
                host::HostImage image;
                const host::PlaceResult r = host.Place(paths[i], image);
                const int32_t code = ErrorUtils::ZelGetGlobalErrorCode();
                // The text and the code must both match: refused files set 0x2a01, while the sound
                // image that finds no room must leave the code at 0.
                if (r.ok || r.error != cases[i].error || code != (cases[i].error == refused ? 0x2a01 : 0)) {
                    std::fprintf(stderr, "%s: placed %d, \"%s\", error code 0x%x\n", cases[i].name, int(r.ok),
                                 r.error.c_str(), unsigned(code));
                    ++failures;
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", cases[i].name, e.what());
                ++failures;
            }
        }
        // _exit does not flush stdio, so the messages have to be written out here.
        std::fflush(nullptr);
        _exit(failures ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The skip comes first, since 77 would otherwise be taken for failed cases below.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "the address space cannot be limited here";
    // A child killed by a signal has no exit status, so this is checked apart and names the
    // signal.
    EXPECT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the cases above";
}

TEST(TIFFRead, ModifiedHuffmanStripsDecodeWithTheModulesCodeTables)
{
    // The module's tables are those of T.4, as the library builds them in.
    win32::HMODULE module = nullptr;
    {
        ImageHost host;
        module = win32::GetModuleHandleA(TAGWELL_MODULE);
        ASSERT_TRUE(module);
        for (uint32_t name = 1; name <= 4; ++name) {
            win32::HRSRC r = win32::FindResourceA(module, win32::ResourceId{name}, win32::ResourceId{301u});
            ASSERT_TRUE(r);
            // The size must match exactly before the bytes are compared, because memcmp reads that
            // many bytes from the resource.
            ASSERT_EQ(win32::SizeofResource(module, r), tiff::kCcittCodeCount);
            EXPECT_EQ(std::memcmp(win32::LockResource(win32::LoadResource(module, r)),
                                  tiff::CcittResourceTable(uint16_t(name)), tiff::kCcittCodeCount),
                      0);
        }

        // A bilevel strip (runs of black and white) coded here with the
        // built-in tables, placed through the module, which reads its own.
        const uint32_t w = 37, h = 9;
        // A row of 37 pixels takes 5 bytes, and the last 3 bits stay zero. The runs shift and
        // change length from row to row: row 0 starts with a set pixel, so its code has to open
        // with an empty white run, while row 2 starts with a clear one.
        Bytes rows(size_t((w + 7) / 8) * h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                if ((x + 3 * y) % 11 < 4 + y % 3)
                    rows[y * 5 + x / 8] |= uint8_t(0x80 >> (x % 8));
        void* library = nullptr;
        void* image = nullptr;
        ASSERT_EQ(ImLibOpen(&library), 0);
        ASSERT_EQ(ImNewSubImageObject(&image), 0);
        // The image object is created without reference to the library, so the link is set by hand
        // before the tables are asked for through it.
        static_cast<tiff::TiffImage*>(image)->library = static_cast<tiff::LibraryRecord*>(library);
        uint16_t err = 0;
        const tiff::CcittTables* tables = tiff::CcittTablesFor(static_cast<tiff::TiffImage*>(image), &err);
        ASSERT_TRUE(tables);
        Bytes coded(4096);
        // The length goes in as the room in the buffer and comes back as the number of bytes
        // coded, to which the buffer is then cut.
        uint64_t length = coded.size();
        ASSERT_EQ(tiff::CcittEncodeStrip(*tables, h, w, rows.data(), (w + 7) / 8, coded.data(), &length), 0);
        coded.resize(length);
        // The image still refers to the library, so it is disposed of before the library is
        // closed.
        EXPECT_EQ(ImDisposeSubImageObject(image), 0);
        EXPECT_EQ(ImLibClose(library), 0);

        TiffBuilder b;
        const uint32_t at = b.AddBlob(coded);
        // Compression 2 is TIFF's Modified Huffman scheme, and photometric 0 makes clear bits
        // white, which agrees with the encoder's treatment of set bits as black.
        tiff::testing::AddStripImage(b, 0, {w, h, 1, 1, 2, 0, h, {at}, {uint32_t(coded.size())}});
        host::HostImage placed;
        const host::PlaceResult r = host.Place(Save(host, "mh.tif", b.Build()), placed);
        ASSERT_TRUE(r.ok) << r.error;
        // The coding is lossless, so the plane must equal the source byte for byte, including the
        // zero padding bits at the end of the rows.
        EXPECT_EQ(placed.planes[0], rows);
    }
}

} // namespace
} // namespace tagwell::test
