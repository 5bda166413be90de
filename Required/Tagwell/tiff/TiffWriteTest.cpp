// Files we write: read a tiffcp-made source with our reader, write a copy
// with our writer, and let tiffinfo, tiffdump and tiffcmp judge it.
#include "Required/Tagwell/tiff/testsupport/TempDir.h"

#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/MemoryIO.h"
#include "Required/Tagwell/tiff/StripLayout.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tagwell::tiff::testing {
namespace {

// `file` and `image` point at the same object, once as the untyped handle and once with its type,
// so disposing of `file` ends both.
struct Opened {
    void* library = nullptr;
    void* file = nullptr;
    TiffImage* image = nullptr;
};

Opened Open(MemoryIO& io, uint16_t mode, bool create)
{
    // The ASSERT macros of gtest need a function that returns void, so this helper and Rewrite use
    // EXPECT and run on after a failure.
    Opened o;
    EXPECT_EQ(ImLibOpen(&o.library), 0);
    EXPECT_EQ(ImNewImageFileObject(&o.file), 0);
    const uint32_t lib = ImLibHandle(o.library);
    const uint32_t createFlag = create ? 1 : 0;
    // The open settings go in one by one by number, with the value's size in bytes, and have to be
    // complete before ImOpenImageFile.
    EXPECT_EQ(ImOpenSet(o.file, 1, &mode, 2), 0);
    EXPECT_EQ(ImOpenSet(o.file, 2, &createFlag, 4), 0);
    EXPECT_EQ(ImOpenSet(o.file, 3, &lib, 4), 0);
    EXPECT_EQ(ImOpenSet(o.file, 4, &io.handle, 4), 0);
    EXPECT_EQ(ImOpenImageFile(o.file), 0);
    o.image = static_cast<TiffImage*>(o.file);
    return o;
}

void Close(Opened& o, int write)
{
    // The reverse of Open: the library goes last, because the file was opened with its handle.
    EXPECT_EQ(ImCloseImageFile(o.file, write), 0);
    EXPECT_EQ(ImDisposeImageFileObject(o.file), 0);
    EXPECT_EQ(ImLibClose(o.library), 0);
}

// Decodes every strip of the source, then writes them into a new file with
// the source's tags.
std::vector<uint8_t> Rewrite(const std::vector<uint8_t>& source, uint16_t compression = 0)
{
    MemoryIO in(source);
    Opened src = Open(in, 1, false);
    TiffImage* s = src.image;
    // The destination gets the same setting below, also before TileCodingStart. Tiles pass from
    // one image to the other byte for byte, so both caches must use one format.
    s->viSet.keepBits = 1;
    EXPECT_EQ(TileCodingStart(s, s->derived.width, s->derived.rowsPerStrip), 0);
    const uint32_t strips = TileCount(s);
    std::vector<std::vector<uint8_t>> cache;
    MovableMemory& mem = GlobalMemory();
    for (uint32_t i = 0; i < strips; ++i) {
        TileNode node;
        EXPECT_EQ(TileNodeInit(s, i, &node), 0);
        node.memory = mem.Alloc(s->virtualImage.cacheTileBytes);
        EXPECT_EQ(ReadTileFromFile(s, &node), 0);
        auto* p = static_cast<uint8_t*>(mem.Lock(node.memory));
        // The bytes are copied out because the tile block is freed in this same round. The last
        // strip takes a whole tile too, even if it has fewer rows.
        cache.emplace_back(p, p + s->virtualImage.cacheTileBytes);
        mem.Unlock(node.memory);
        mem.Free(node.memory);
    }
    TileCodingStop(s);

    MemoryIO out;
    Opened dst = Open(out, 2, true);
    TiffImage* d = dst.image;
    EXPECT_EQ(ImCopyTags(s, d), 0);
    // The copied positions and lengths belong to the source file. The new ones are known after the
    // strips are written and are set then.
    EXPECT_EQ(ImDeleteTag(d, tag::StripOffsets), 0);
    EXPECT_EQ(ImDeleteTag(d, tag::StripByteCounts), 0);
    // A value of 0 keeps the source's compression. A change has to come before
    // ImCalcDerivedValues, which brings the derived values up to date with the tags.
    if (compression) {
        EXPECT_EQ(ImSetTag(d, tag::Compression, 3, 1, &compression), 0);
    }
    EXPECT_EQ(ImCalcDerivedValues(d), 0);
    d->viSet.keepBits = 1;
    EXPECT_EQ(TileCodingStart(d, d->derived.width, d->derived.rowsPerStrip), 0);
    std::vector<TileNode> nodes(strips);
    for (uint32_t i = 0; i < strips; ++i) {
        EXPECT_EQ(TileNodeInit(d, i, &nodes[i]), 0);
        nodes[i].memory = mem.Alloc(d->virtualImage.cacheTileBytes);
        std::memcpy(mem.Lock(nodes[i].memory), cache[i].data(), cache[i].size());
        mem.Unlock(nodes[i].memory);
        EXPECT_EQ(WriteTileToFile(d, &nodes[i]), 0) << "strip " << i;
    }
    std::vector<uint32_t> offsets, counts;
    for (TileNode& n : nodes) {
        offsets.push_back(n.offset);
        counts.push_back(n.byteCount);
        mem.Free(n.memory);
    }
    EXPECT_EQ(ImSetTag(d, tag::StripOffsets, 4, strips, offsets.data()), 0);
    EXPECT_EQ(ImSetTag(d, tag::StripByteCounts, 4, strips, counts.data()), 0);
    TileCodingStop(d);
    Close(dst, 1);
    Close(src, 0);
    return out.bytes;
}

TEST(TiffWrite, CopiesPassTiffinfoTiffdumpAndTiffcmp)
{
    TempDir dir;
    // Entries left out of the initialisers are null pointers, which the loops below skip when they
    // build the command lines.
    struct Case {
        const char* convert[12];
        const char* tiffcp[6];
    };
    // A width of 53 leaves spare bits in packed rows: 7 bytes at 1 bit (3 bits over), 27 at 4 bits
    // (4 over). Likewise, 31 rows at 5 per strip end in a strip of one row.
    const Case cases[] = {
        {{"-size", "53x31", "gradient:black-white", "-depth", "8"}, {"-c", "none", "-r", "5"}},
        {{"-size", "53x31", "plasma:fractal", "-seed", "3", "-depth", "8"}, {"-c", "lzw", "-r", "4"}},
        {{"-size", "53x31", "plasma:fractal", "-seed", "4", "-depth", "8"}, {"-c", "lzw:2", "-r", "6", "-B"}},
        {{"-size", "53x31", "plasma:fractal", "-seed", "5", "-depth", "8"}, {"-c", "packbits", "-r", "3"}},
        {{"-size", "53x31", "plasma:fractal", "-seed", "6", "-depth", "8"}, {"-c", "lzw", "-p", "separate"}},
        {{"-size", "53x31", "gradient:white-black", "-monochrome", "-depth", "1"}, {"-c", "packbits", "-r", "8"}},
        {{"-size", "53x31", "gradient:red-blue", "-colors", "12", "-type", "Palette", "-depth", "4"},
         {"-c", "lzw", "-r", "9"}},
        {{"-size", "53x31", "gradient:white-black", "-depth", "4", "-colorspace", "Gray"}, {"-c", "none", "-r", "7"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string made = dir.File("made" + std::to_string(n) + ".tif");
        const std::string source = dir.File("source" + std::to_string(n) + ".tif");
        const std::string copy = dir.File("copy" + std::to_string(n) + ".tif");
        ++n;
        SCOPED_TRACE(source);
        std::vector<std::string> args = {"convert"};
        for (const char* a : c.convert)
            if (a)
                args.push_back(a);
        args.push_back(made);
        ASSERT_EQ(RunTool(args), 0);
        args = {"tiffcp"};
        for (const char* a : c.tiffcp)
            if (a)
                args.push_back(a);
        args.insert(args.end(), {made, source});
        ASSERT_EQ(RunTool(args), 0);
        WriteFile(copy, Rewrite(ReadFile(source)));
        std::string log;
        EXPECT_EQ(RunTool({"tiffinfo", "-D", copy}, &log), 0) << log;
        // A libtiff tool can print a warning and still exit with 0, so the text is searched as
        // well.
        EXPECT_EQ(log.find("Error"), std::string::npos) << log;
        EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
        EXPECT_EQ(RunTool({"tiffdump", copy}, &log), 0) << log;
        EXPECT_EQ(RunTool({"tiffcmp", source, copy}, &log), 0) << log;
        // The tool prints the differences it finds, so an empty log means it found none. This also
        // counts on RunTool replacing the earlier text in `log`.
        EXPECT_EQ(log, "");
    }
}

TEST(TiffWrite, ModifiedHuffmanCopyPassesTiffcmp)
{
    TempDir dir;
    const std::string made = dir.File("made.tif"), source = dir.File("bilevel.tif"), copy = dir.File("mh.tif");
    // A row of 2203 pixels fills 275 bytes and 3 bits, so it does not end on a byte. The 47 rows
    // at 11 per strip make 5 strips, the last with 3 rows.
    ASSERT_EQ(RunTool({"convert", "-size", "2203x47", "plasma:fractal", "-seed", "9", "-monochrome", "-depth", "1", made}), 0);
    ASSERT_EQ(RunTool({"tiffcp", "-c", "none", "-r", "11", made, source}), 0);
    WriteFile(copy, Rewrite(ReadFile(source), 2));
    std::string log;
    EXPECT_EQ(RunTool({"tiffinfo", "-D", copy}, &log), 0) << log;
    EXPECT_NE(log.find("CCITT RLE"), std::string::npos) << log;
    EXPECT_EQ(RunTool({"tiffcmp", source, copy}, &log), 0) << log;
    // This one line is the whole difference allowed: compression 1 in the source against 2 in the
    // copy. A differing pixel would add text and fail the test.
    EXPECT_EQ(log, "Compression: 1 2\n");
}

} // namespace
} // namespace tagwell::tiff::testing
