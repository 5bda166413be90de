// The JPEG codec plug-in loaded into the host: the decoder service reads
// cjpeg's files as djpeg does and takes resolution, profile and resources
// from their segments; damaged data sets the host's error code with its
// translated text; the encoder writes what djpeg reads.
#include "Platform/Host/Database/ByteStream.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ReloadedModulesLeakCheck.h"
#include "Required/Squeezel/codec/JpegTestSupport.h"
#include "Required/Squeezel/plugin/IJPEGCodec.h"

#include <cmath>
#include <cstdlib>

namespace squeezel::test {
namespace {

// Runs the plug-in inside a host for the length of one test. The constructor goes through
// registration, load and start-up in that order and the destructor undoes them, so services
// created with CreateObjectTyped are available while the object lives. A test must therefore
// declare it before its first decoder or encoder.
class CodecHost {
public:
    explicit CodecHost(uint16_t language = 1)
    {
        // The workspace path is in the environment before the host parts are registered and
        // started, and it lies in this object's own directory, so tests do not share a workspace
        // file.
        setenv("VELTRANE_WORKSPACE", (m_dir / "workspace.vws").c_str(), 1);
        m_host.SetLanguage(language);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(SQUEEZEL_MODULE);
        // Failures here are recorded with EXPECT, since googletest's ASSERT macros return from the
        // function and cannot be used in a constructor. A failed load thus still runs on into
        // StartUp.
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
    }
    ~CodecHost()
    {
        // The error code is global, not part of the host object. Without this reset the code set
        // by a damaged stream would still stand in the next test, and a check for 0 there would
        // fail.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    const TempDir& Dir() const { return m_dir; }

private:
    // Declared before m_host so that it is destroyed after it: the directory with the workspace
    // file outlives the host.
    TempDir m_dir;
    host::PlugInHost m_host;
};

// What one pass of Open, ReadRows and Close gave. The numbers in info stay good, but its profile
// and resources pointers refer to the decoder's blocks and dangle after Close, so tests compare
// the copies instead.
struct Read {
    bool opened = false;
    bool rowsRead = false;
    JPEGImageInfo info;
    Bytes pixels;
    Bytes profile, resources; // copied before Close
    bool closed = false;
};

// Runs the whole life of a decoder over a JPEG held in memory. The default request of 0 asks for
// converted colour, 5 for the components as stored. A failed Open skips the rows and leaves the
// pixels empty, but Close is called either way.
Read Decode(const Bytes& jpeg, int16_t components = 0)
{
    Read r;
    InterfacePtr<IJPEGDecoder> decoder(CreateObjectTyped<IJPEGDecoder>(kJPEGDecoderBoss));
    EXPECT_TRUE(decoder);
    InterfacePtr<host::ByteStream> stream(host::ByteStream::OverMemory(jpeg.data(), jpeg.size()));
    r.info.components = components;
    r.opened = decoder->Open(&r.info, stream) != kFalse;
    if (r.opened) {
        // Open has replaced the requested component count by the real one, so the buffer can be
        // sized only now: 93 x 61 pixels of 3 components take 17019 bytes.
        r.pixels.resize(size_t(r.info.width) * r.info.height * size_t(r.info.components));
        r.rowsRead = decoder->ReadRows(r.pixels.data(), r.info.height) != kFalse;
        if (r.info.profile)
            r.profile.assign(r.info.profile, r.info.profile + r.info.profileLength);
        if (r.info.resources)
            r.resources.assign(r.info.resources, r.info.resources + r.info.resourcesLength);
    }
    r.closed = decoder->Close() != kFalse;
    return r;
}

// Smooth content: lossy coding stays close to it.
Image SmoothImage(int width, int height, int channels)
{
    // Samples stay within 128 +/- 90, that is 38 to 218, so nothing clips. The channel number
    // enters both frequency and phase, which makes exchanged channels show: at x = y = 0 channel 0
    // is 128 and channel 1 is 203.
    Image image{width, height, channels, Bytes(size_t(width) * height * channels)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                image.pixels[(size_t(y) * width + x) * channels + c] =
                    uint8_t(128 + 90 * std::sin(0.04 * x * (1 + c) + 0.05 * y + c) * std::cos(0.03 * y));
    return image;
}

TEST(JPEGDecoder, CjpegFilesReadAsDjpegReadsThem)
{
    CodecHost host;
    const TempDir& dir = host.Dir();
    {
        // The inner scope closes the stream, and so flushes the script, before cjpeg is run on it.
        std::ofstream scans(dir / "scans.txt");
        scans << "0;\n1;\n2;\n"; // sequential, one component a scan
    }
    // An ICC profile too large for one segment: its header's size, then bytes.
    Bytes icc(150000);
    // The term i / 251 shifts the pattern as it goes on. i * 31 alone repeats every 256 bytes, and
    // a piece put back at the wrong offset could go unseen.
    for (size_t i = 0; i < icc.size(); ++i)
        icc[i] = uint8_t(i * 31 + i / 251);
    // The first four bytes are the profile's size, big-endian: 0x000249F0. At up to 65519 bytes a
    // segment it needs three, of 65519, 65519 and 18962 bytes.
    icc[0] = 0, icc[1] = 0x02, icc[2] = 0x49, icc[3] = 0xF0; // 150000
    WriteFile(dir / "big.icc", icc);
    struct Case {
        const char* name;
        int channels;
        std::string options;
        bool profile;
    } cases[] = {
        {"grey", 1, "-grayscale -quality 80", false},
        {"4:2:0", 3, "-quality 75", false},
        {"progressive", 3, "-progressive -quality 85", false},
        {"restarts", 3, "-restart 2B -quality 90 -sample 1x1", false},
        {"components in separate scans", 3, "-scans " + dir / "scans.txt", false},
        {"a profile over 65519 bytes", 3, "-icc " + dir / "big.icc", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither 93 nor 61 is a multiple of 8 or 16, so each file has partly filled blocks at its
        // right and bottom edges.
        WritePnm(dir / "in.pnm", MakeImage(93, 61, c.channels));
        ASSERT_EQ(Shell("cjpeg " + c.options + " -outfile " + dir / "a.jpg " + dir / "in.pnm"), 0);
        // With -nosmooth djpeg repeats subsampled chroma instead of interpolating it. The 4:2:0
        // file could otherwise differ from our rows by more than the small limits below.
        ASSERT_EQ(Shell("djpeg -nosmooth -dct int -outfile " + dir / "ref.pnm " + dir / "a.jpg"), 0);
        const Read r = Decode(ReadFile(dir / "a.jpg"));
        ASSERT_TRUE(r.opened);
        EXPECT_TRUE(r.rowsRead);
        EXPECT_TRUE(r.closed);
        EXPECT_EQ(r.info.width, 93);
        EXPECT_EQ(r.info.components, c.channels);
        const Difference d = Compare(r.pixels, ReadPnm(dir / "ref.pnm").pixels);
        EXPECT_LE(d.maximum, 3);
        EXPECT_LE(d.mean, 0.5);
        // The profile is compared byte for byte in full, and the files made without one must yield
        // none.
        EXPECT_EQ(r.profile, c.profile ? icc : Bytes());
        EXPECT_EQ(r.info.resolution, 72 << 16) << "cjpeg's JFIF segment has no units";
    }
}

// A baseline grey stream of 8 x 8 pixels with the given segments in place of
// its own JFIF segment.
Bytes WithSegments(const CodecHost& host, const std::vector<Bytes>& segments)
{
    // Splices segments into a real file: the start-of-image marker, then the given segments, then
    // what followed cjpeg's JFIF segment. Since that one is dropped, a case without a Jfif entry
    // tests a stream that has no JFIF segment at all.
    const TempDir& dir = host.Dir();
    WritePnm(dir / "g.pnm", MakeImage(8, 8, 1));
    EXPECT_EQ(Shell("cjpeg -grayscale -outfile " + dir / "g.jpg " + dir / "g.pnm"), 0);
    const Bytes base = ReadFile(dir / "g.jpg");
    Bytes out(base.begin(), base.begin() + 2);
    size_t at = 2;
    // A segment's length counts its own two bytes but not the marker's two, hence the extra 2. A
    // JFIF segment of length 16 moves the copy position from 2 to 20.
    if (base[2] == 0xFF && base[3] == 0xE0)
        at += 2 + size_t(base[4] << 8 | base[5]);
    for (const Bytes& s : segments)
        out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), base.begin() + long(at), base.end());
    return out;
}

Bytes Segment(uint8_t marker, const Bytes& payload)
{
    // The stored length includes its own two bytes, so a payload of 14 bytes is written with
    // length 16, as 00 10. The field has 16 bits, which limits the payload to 65533 bytes.
    const size_t length = payload.size() + 2;
    Bytes s{0xFF, marker, uint8_t(length >> 8), uint8_t(length)};
    s.insert(s.end(), payload.begin(), payload.end());
    return s;
}

Bytes Text(const std::string& text, bool terminated)
{
    // The closing zero is optional because one of the identifiers built below goes without it.
    Bytes b(text.begin(), text.end());
    if (terminated)
        b.push_back(0);
    return b;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

Bytes Jfif(uint8_t units, uint16_t x)
{
    // Only the horizontal density varies, written high byte first: 300 becomes 01 2C. The vertical
    // one stays 72, so an expected 300 shows that the decoder took the horizontal value.
    return Segment(0xE0, Join({Text("JFIF", true), {1, 2, units, uint8_t(x >> 8), uint8_t(x), 0, 72, 0, 0}}));
}

Bytes Doduz(uint16_t value)
{
    // The value is big-endian and follows four zero bytes after the identifier; 150 is stored as
    // 00 96.
    return Segment(0xED, Join({Text("Doduz", true), {0, 0, 0, 0, uint8_t(value >> 8), uint8_t(value), 0, 0}}));
}

Bytes IccChunk(uint8_t sequence, const Bytes& data)
{
    // The sequence number is the caller's, while the chunk count is fixed at 2, so cases should
    // pass two chunks.
    return Segment(0xE2, Join({Text("ICC_PROFILE", true), {sequence, 2}, data}));
}

Bytes Resources30(const Bytes& data)
{
    // The identifier takes 12 bytes with its closing zero, and the data follow at once.
    return Segment(0xED, Join({Text("Pixmere 3.0", true), data}));
}

Bytes Resources25(uint32_t resolution, const Bytes& data)
{
    // Here the identifier has no closing zero. Eight bytes come between it and the data: the 16.16
    // resolution, big-endian, and four zeros. 200 << 16 is stored as 00 C8 00 00.
    return Segment(0xED, Join({Text("Veltrane_Pixmere2.5:", false),
                               {uint8_t(resolution >> 24), uint8_t(resolution >> 16), uint8_t(resolution >> 8),
                                uint8_t(resolution), 0, 0, 0, 0},
                               data}));
}

TEST(JPEGDecoder, ResolutionProfileAndResourcesFromTheSegments)
{
    CodecHost host;
    const Bytes profileHead{0, 0, 0, 10}; // a profile of 10 bytes
    struct Case {
        const char* name;
        // Order matters: these go into the stream as listed, and several cases depend on which
        // segment comes first.
        std::vector<Bytes> segments;
        // As 16.16 fixed point. Dots per centimetre are converted and rounded: 118 x 2.54 =
        // 299.72, which gives 19642450. The separate resolution segment counts when a JFIF density
        // of 0 came before it; with no JFIF segment the default of 72 stays, as it does for a
        // value of 10000. A stored 200 in the older resource segment is reported as 200.5.
        int32_t resolution;
        // Chunks are joined as they arrive, whatever their sequence numbers, up to the size in the
        // first four bytes of the first one. With a size of 10, a chunk of 8 bytes and one of 3
        // give 10 bytes and the last byte, 7, is dropped. A first chunk too short to hold the
        // size, or a size above 255 x 65519 = 16707345, gives no profile, even if a good chunk
        // follows.
        Bytes profile;
        // Segments of the newer kind are joined in order. An older one that follows them adds
        // neither its data nor its resolution.
        Bytes resources;
    } cases[] = {
        {"JFIF without units", {Jfif(0, 300)}, 72 << 16, {}, {}},
        {"JFIF in dots per inch", {Jfif(1, 300)}, 300 << 16, {}, {}},
        {"JFIF in dots per centimetre", {Jfif(2, 118)}, int32_t(std::floor(118 * 2.54 * 65536 + 0.5)), {}, {}},
        {"JFIF density 0, then the resolution segment", {Jfif(1, 0), Doduz(150)}, 150 << 16, {}, {}},
        {"JFIF density 0 alone", {Jfif(1, 0)}, 72 << 16, {}, {}},
        {"resolution segment over the 72 of Open", {Doduz(150)}, 72 << 16, {}, {}},
        {"resolution segment of 10000", {Jfif(1, 0), Doduz(10000)}, 72 << 16, {}, {}},
        {"ICC chunks in arrival order",
         {IccChunk(2, Join({profileHead, {1, 2, 3}})), IccChunk(1, {4, 5, 6})},
         72 << 16, Join({profileHead, {1, 2, 3, 4, 5, 6}}), {}},
        {"ICC chunks past the header's size", {IccChunk(1, Join({profileHead, {1, 2, 3, 4}})), IccChunk(2, {5, 6, 7})},
         72 << 16, Join({profileHead, {1, 2, 3, 4, 5, 6}}), {}},
        {"ICC first chunk under four bytes", {IccChunk(1, {0, 0, 0}), IccChunk(2, Join({profileHead, {1}}))},
         72 << 16, {}, {}},
        {"ICC size beyond 255 segments", {IccChunk(1, {0xFF, 0, 0, 0, 1}), IccChunk(2, Join({profileHead, {1}}))},
         72 << 16, {}, {}},
        {"two resource segments", {Resources30({1, 2, 3}), Resources30({4, 5})}, 72 << 16, {}, {1, 2, 3, 4, 5}},
        {"older resources after newer ones", {Resources30({1, 2}), Resources25(200 << 16, {9, 9})}, 72 << 16, {}, {1, 2}},
        {"older resources", {Resources25(200 << 16, {7, 8, 9})}, (200 << 16) + 32768, {}, {7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = Decode(WithSegments(host, c.segments));
        ASSERT_TRUE(r.opened);
        // Odd or refused segments must not stop the picture itself from being read.
        EXPECT_TRUE(r.rowsRead);
        EXPECT_EQ(r.info.resolution, c.resolution);
        EXPECT_EQ(r.profile, c.profile);
        EXPECT_EQ(r.resources, c.resources);
    }
}

TEST(JPEGDecoder, ComponentsAsStoredRowsBeyondTheEndAndDamagedData)
{
    // Language 3 is what makes the error text at the end of this test German.
    CodecHost host(3);
    const TempDir& dir = host.Dir();
    // Gray content in colour: stored, Cb and Cr are 128.
    Image grey = SmoothImage(32, 16, 3);
    // Equal red, green and blue give a luma of the same value and neutral chroma, so the stored
    // and the converted decoding can be checked against each other without a reference file.
    for (size_t i = 0; i < grey.pixels.size(); i += 3)
        grey.pixels[i + 1] = grey.pixels[i + 2] = grey.pixels[i];
    WritePnm(dir / "grey.pnm", grey);
    ASSERT_EQ(Shell("cjpeg -quality 95 -sample 1x1 -outfile " + dir / "a.jpg " + dir / "grey.pnm"), 0);
    const Bytes jpeg = ReadFile(dir / "a.jpg");
    const Read stored = Decode(jpeg, 5);
    ASSERT_TRUE(stored.rowsRead);
    const Read rgb = Decode(jpeg, 0);
    ASSERT_TRUE(rgb.rowsRead);
    for (size_t i = 0; i < stored.pixels.size(); i += 3) {
        EXPECT_NEAR(stored.pixels[i + 1], 128, 2);
        EXPECT_NEAR(stored.pixels[i + 2], 128, 2);
        EXPECT_NEAR(rgb.pixels[i + 1], rgb.pixels[i], 2);
        EXPECT_NEAR(stored.pixels[i], rgb.pixels[i], 2);
    }

    {
        InterfacePtr<IJPEGDecoder> decoder(CreateObjectTyped<IJPEGDecoder>(kJPEGDecoderBoss));
        InterfacePtr<host::ByteStream> stream(host::ByteStream::OverMemory(jpeg.data(), jpeg.size()));
        JPEGImageInfo info;
        ASSERT_TRUE(decoder->Open(&info, stream));
        // Room for one row more than the image has, 32 x 3 x 17 = 1632 bytes, so the buffer is as
        // large as the request made of ReadRows.
        Bytes rows(size_t(info.width) * 3 * (info.height + 1));
        EXPECT_FALSE(decoder->ReadRows(rows.data(), info.height + 1));
        // The failed read carries over: Close reports it too, although the stream itself was
        // sound.
        EXPECT_FALSE(decoder->Close());
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0) << "asking too much is no damage";
    }

    // Damaged: a Huffman table cut short. The error names the codec's code
    // and reads in the host's language.
    Bytes damaged = jpeg;
    // Finds the first Huffman table marker, FF C4, and sets its length to 3. That leaves one byte
    // of payload where a table needs at least its class byte and 16 counts. The search starts
    // behind the start-of-image marker, and the bound keeps i + 3 inside the data.
    for (size_t i = 2; i + 4 < damaged.size(); ++i)
        if (damaged[i] == 0xFF && damaged[i + 1] == 0xC4) {
            damaged[i + 2] = 0, damaged[i + 3] = 3;
            break;
        }
    const Read r = Decode(damaged);
    // The damage may come to light in Open or in ReadRows; the test accepts either.
    EXPECT_FALSE(r.opened && r.rowsRead);
    const int32_t code = ErrorUtils::ZelGetGlobalErrorCode();
    // The host's code is 0x1c01 plus the codec's own, which must lie in 1 to 55: 7170 to 7224 in
    // decimal.
    EXPECT_GT(code, 0x1c01);
    EXPECT_LE(code, 0x1c01 + 55);
    Utils<IErrorUtils> errors;
    // The expected text is in a single-byte encoding, with \xf6 and \xe4 for the umlauts. The
    // literal is split after \xe4 because the d that follows is a hex digit and would be read as
    // part of the escape.
    EXPECT_EQ(errors->GetGlobalErrorString().GetPlatformString(),
              "Beim Lesen des JPEG-Bildes ist ein Fehler aufgetreten. Das Bild ist m\xf6glicherweise besch\xe4" "digt "
              "oder nicht kompatibel. Speichern Sie das Bild mit anderen Einstellungen erneut und versuchen Sie es "
              "noch einmal.");
}

// The result of each encoder call and the finished file, read back after the stream was committed
// and released.
struct Written {
    bool opened = false, rows = false, closed = false;
    Bytes bytes;
};

// Runs an encoder over a file and calls WriteRows and Close even if Open refused, so a refused
// request also shows that the later calls cope with it.
Written Encode(const Image& image, uint8_t mode, int32_t quality = 0, const Bytes& resources = {})
{
    Written w;
    InterfacePtr<IJPEGEncoder> encoder(CreateObjectTyped<IJPEGEncoder>(kJPEGEncoderBoss));
    EXPECT_TRUE(encoder);
    TempDir dir;
    const std::string path = dir / "out.jpg";
    InterfacePtr<host::ByteStream> stream(host::ByteStream::OverFileWrite(std::fopen(path.c_str(), "wb")));
    JPEGWriteInfo info;
    info.xDensity = info.yDensity = 300;
    info.width = uint16_t(image.width);
    info.height = uint16_t(image.height);
    info.components = int16_t(image.channels);
    info.quality = quality;
    info.mode = mode;
    info.resources = resources.empty() ? nullptr : resources.data();
    info.resourcesLength = int32_t(resources.size());
    w.opened = encoder->Open(&info, stream) != kFalse;
    w.rows = encoder->WriteRows(image.pixels.data(), image.height) != kFalse;
    w.closed = encoder->Close() != kFalse;
    // Commit and the release of the stream come before ReadFile; the last bytes could otherwise
    // still be in a buffer and missing from the result.
    EXPECT_TRUE(stream->Commit());
    stream = InterfacePtr<host::ByteStream>();
    w.bytes = ReadFile(path);
    return w;
}

TEST(JPEGEncoder, EveryModeAndComponentCountIsReadByDjpeg)
{
    CodecHost host;
    const TempDir& dir = host.Dir();
    for (uint8_t mode : {0, 1, 2})
        for (int channels : {1, 3, 4}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", components " + std::to_string(channels));
            // 70 x 45 leaves partly filled blocks at both edges.
            const Image image = SmoothImage(70, 45, channels);
            const Written w = Encode(image, mode);
            ASSERT_TRUE(w.opened && w.rows && w.closed);
            WriteFile(dir / "ours.jpg", w.bytes);
            ASSERT_EQ(Shell("djpeg -outfile " + dir / "back.pnm " + dir / "ours.jpg"), 0);
            const std::vector<int> markers = MarkerSequence(w.bytes);
            const bool jfif = std::find(markers.begin(), markers.end(), 0xE0) != markers.end();
            // Of the nine combinations just two carry a JFIF segment: mode 0 with one and with
            // three components.
            EXPECT_EQ(jfif, mode == 0 && channels != 4);
            // Four components are left out here because a PNM file from djpeg holds grey or RGB,
            // not ink; they are compared through our own decoder below.
            if (channels != 4) {
                const Difference d = Compare(ReadPnm(dir / "back.pnm").pixels, image.pixels);
                EXPECT_LE(d.mean, 3.0);
            }
            // Our own decoder reads every one back, YCCK included.
            const Read back = Decode(w.bytes);
            ASSERT_TRUE(back.rowsRead);
            EXPECT_LE(Compare(back.pixels, image.pixels).mean, 3.0);
        }
}

// CMYK files under the colour-transform segment hold inverted ink: ours read
// right in ImageMagick and Ghostscript, theirs right in ours. Ghostscript
// shows a JPEG file through its own viewjpeg program and writes one through
// its jpegcmyk device; bitcmyk hands out its rendering as raw ink.
TEST(JPEGCodec, CmykFilesReadRightInImageMagickAndGhostscriptAndTheirsInOurs)
{
    CodecHost host;
    const TempDir& dir = host.Dir();
    const std::string convert = "/usr/bin/convert";
    const std::string viewjpeg = "$(ls /usr/share/ghostscript/*/lib/viewjpeg.ps | head -1)";
    // Renders a JPEG to raw ink, one device pixel for each image pixel: the page is as many points
    // wide and high as the image has pixels, at 72 dpi. With 256 levels an ink takes one byte, so
    // the output has the layout of the image's own pixels and can be compared directly.
    auto ghostscriptInk = [&](const std::string& jpeg, const std::string& raw) {
        return Shell("gs -q -dNOSAFER -dBATCH -dNOPAUSE -sDEVICE=bitcmyk -dGrayValues=256 -sOutputFile=" + raw + " " +
                     viewjpeg + " -c \"(" + jpeg + ") << /PageSize 2 index viewJPEGgetsize 2 array astore "
                     "/HWResolution [ 72 72 ] >> setpagedevice viewJPEG showpage\"");
    };
    const Image ink = SmoothImage(48, 40, 4);
    const std::string size = std::to_string(ink.width) + "x" + std::to_string(ink.height);
    {
        SCOPED_TRACE("ours");
        for (uint8_t mode : {0, 2}) {
            SCOPED_TRACE("mode " + std::to_string(mode));
            const Written w = Encode(ink, mode);
            ASSERT_TRUE(w.opened && w.rows && w.closed);
            WriteFile(dir / "ours.jpg", w.bytes);
            ASSERT_EQ(Shell(convert + " " + dir / "ours.jpg" + " -depth 8 cmyk:" + dir / "magick.cmyk"), 0);
            EXPECT_LE(Compare(ReadFile(dir / "magick.cmyk"), ink.pixels).mean, 3.0) << "ImageMagick";
            ASSERT_EQ(ghostscriptInk(dir / "ours.jpg", dir / "gs.cmyk"), 0);
            EXPECT_LE(Compare(ReadFile(dir / "gs.cmyk"), ink.pixels).mean, 3.0) << "Ghostscript";
            // A round trip through our own codec would also pass if both sides forgot the
            // inversion. The two outside readers above and the as-stored check below rule that
            // out.
            EXPECT_LE(Compare(Decode(w.bytes).pixels, ink.pixels).mean, 3.0) << "ours";
            const Read stored = Decode(w.bytes, 5);
            ASSERT_TRUE(stored.rowsRead);
            EXPECT_GT(Compare(stored.pixels, ink.pixels).mean, 40.0) << "as stored, the ink is inverted";
        }
    }
    {
        SCOPED_TRACE("ImageMagick's");
        WriteFile(dir / "ink.cmyk", ink.pixels);
        // Raw CMYK has no header, so the size and depth must be given on the command line.
        ASSERT_EQ(Shell(convert + " -size " + size + " -depth 8 cmyk:" + dir / "ink.cmyk" + " -quality 95 " +
                        dir / "magick.jpg"),
                  0);
        const Read r = Decode(ReadFile(dir / "magick.jpg"));
        ASSERT_TRUE(r.rowsRead);
        ASSERT_EQ(r.info.components, 4);
        EXPECT_LE(Compare(r.pixels, ink.pixels).mean, 3.0);
    }
    {
        SCOPED_TRACE("Ghostscript's");
        // A PostScript image of the ink, rendered by the jpegcmyk device.
        std::string hex;
        // The ink goes into the PostScript program as hex digits, two a byte, high half first; the
        // > after them ends the data for ASCIIHexDecode.
        static const char digits[] = "0123456789abcdef";
        for (uint8_t b : ink.pixels)
            hex += digits[b >> 4], hex += digits[b & 15];
        // The page is one point for each pixel and is rendered at 72 dpi, so nothing is resampled.
        // The negative height in ImageMatrix puts the first row at the top, and Decode maps 0 to
        // no ink and 255 to full ink.
        const std::string ps = "<< /PageSize [" + std::to_string(ink.width) + " " + std::to_string(ink.height) +
                               "] >> setpagedevice /DeviceCMYK setcolorspace " + std::to_string(ink.width) + " " +
                               std::to_string(ink.height) + " scale << /ImageType 1 /Width " +
                               std::to_string(ink.width) + " /Height " + std::to_string(ink.height) +
                               " /BitsPerComponent 8 /Decode [0 1 0 1 0 1 0 1] /ImageMatrix [" +
                               std::to_string(ink.width) + " 0 0 -" + std::to_string(ink.height) + " 0 " +
                               std::to_string(ink.height) + "] /DataSource currentfile /ASCIIHexDecode filter >> image\n" +
                               hex + ">\nshowpage\n";
        WriteFile(dir / "ink.ps", Bytes(ps.begin(), ps.end()));
        ASSERT_EQ(Shell("gs -q -dNOSAFER -dBATCH -dNOPAUSE -sDEVICE=jpegcmyk -r72 -dJPEGQ=95 -sOutputFile=" +
                        dir / "gs.jpg " + dir / "ink.ps"),
                  0);
        const Read r = Decode(ReadFile(dir / "gs.jpg"));
        ASSERT_TRUE(r.rowsRead);
        ASSERT_EQ(r.info.components, 4);
        EXPECT_LE(Compare(r.pixels, ink.pixels).mean, 3.0);
    }
}

TEST(JPEGEncoder, ResourcesBecomeSegmentsAfterJfifAndBadRequestsAreRefused)
{
    CodecHost host;
    // More than one segment can hold, with a pattern whose period of 253 does not divide the piece
    // size, so pieces joined in the wrong order would show.
    Bytes resources(70000);
    for (size_t i = 0; i < resources.size(); ++i)
        resources[i] = uint8_t(i % 253);
    const Image image = SmoothImage(16, 16, 3);
    const Written w = Encode(image, 0, 2, resources);
    ASSERT_TRUE(w.closed);
    const std::vector<int> markers = MarkerSequence(w.bytes);
    ASSERT_GE(markers.size(), 6u);
    EXPECT_EQ(std::vector<int>(markers.begin(), markers.begin() + 6),
              (std::vector<int>{0xD8, 0xE0, 0xED, 0xED, 0xED, 0xEE}));
    std::vector<size_t> sizes;
    // Walks the segments from behind the start-of-image marker up to the start of scan (DA), where
    // coded data without a length begins. Each step adds the two marker bytes to the stored
    // length.
    for (size_t i = 2; i + 4 < w.bytes.size();) {
        if (w.bytes[i] != 0xFF)
            break;
        const size_t length = size_t(w.bytes[i + 2] << 8 | w.bytes[i + 3]);
        // The length less its own two bytes and the 12-byte identifier is the data carried: 32014
        // gives 32000.
        if (w.bytes[i + 1] == 0xED)
            sizes.push_back(length - 2 - 12);
        if (w.bytes[i + 1] == 0xDA)
            break;
        i += 2 + length;
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{32000, 32000, 6000}));
    EXPECT_EQ(Decode(w.bytes).resources, resources);

    Image two = image;
    // Only the channel count changes. The pixels keep three bytes each, so the buffer is larger
    // than two components need when Encode goes on to WriteRows.
    two.channels = 2;
    EXPECT_FALSE(Encode(two, 0).opened);
    EXPECT_FALSE(Encode(image, 0, 9).opened);
    EXPECT_FALSE(Encode(image, 0, -3).opened);
    EXPECT_TRUE(Encode(image, 0, -2).closed);
    EXPECT_TRUE(Encode(image, 0, 8).closed);

    // Rows missing at Close: the end of the stream was not written.
    InterfacePtr<IJPEGEncoder> encoder(CreateObjectTyped<IJPEGEncoder>(kJPEGEncoderBoss));
    TempDir dir;
    const std::string path = dir / "short.jpg";
    InterfacePtr<host::ByteStream> stream(host::ByteStream::OverFileWrite(std::fopen(path.c_str(), "wb")));
    JPEGWriteInfo info;
    info.width = 16, info.height = 16, info.components = 3;
    ASSERT_TRUE(encoder->Open(&info, stream));
    ASSERT_TRUE(encoder->Open(&info, stream)) << "a filter left open is closed first";
    // Half of the 16 rows, sent after the second Open, which began a new image.
    ASSERT_TRUE(encoder->WriteRows(image.pixels.data(), 8));
    EXPECT_FALSE(encoder->Close());
}

} // namespace
} // namespace squeezel::test
