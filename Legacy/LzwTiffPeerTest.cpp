// libtiff's LZW codec speaks the same code stream (MSB first, 9 to 12 bits,
// the same width steps): strips pass between the two in both directions.
#include "Legacy/Lzw.h"
#include "Legacy/ResultCodes.h"

#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kWidth = 1000;
constexpr uint32_t kRows = 16;

Bytes Sample()
{
    Bytes b;
    std::mt19937 rng(11);
    for (int i = 0; b.size() < kWidth * kRows; ++i) {
        if (i % 5 == 4)
            for (int k = 0; k < 700; ++k)
                b.push_back(static_cast<uint8_t>(rng()));
        for (char c : "row " + std::to_string(i) + " grey ramp ")
            b.push_back(static_cast<uint8_t>(c));
    }
    b.resize(kWidth * kRows);
    return b;
}

TIFF* OpenStrip(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kRows);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kRows);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    return tif;
}

TEST(LzwTiffPeer, LibtiffDecodesOurStrips)
{
    Bytes data = Sample();
    HGLOBAL32 ctx = 0, out = 0;
    ASSERT_EQ(LzwCmOpen(&ctx, static_cast<uint32_t>(data.size()), &out), kOk);
    uint32_t size = 0;
    ASSERT_EQ(LzwCmStrip(ctx, static_cast<uint32_t>(data.size()), data.data(), &size), kOk);
    win32::TempFolder dir;
    std::string path = dir / "ours.tif";
    TIFF* tif = OpenStrip(path);
    ASSERT_NE(tif, nullptr);
    ASSERT_EQ(TIFFWriteRawStrip(tif, 0, win32::GlobalLock(out), size), static_cast<tmsize_t>(size));
    win32::GlobalUnlock(out);
    TIFFClose(tif);
    LzwCmClose(ctx);

    tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    Bytes back(data.size());
    EXPECT_EQ(TIFFReadEncodedStrip(tif, 0, back.data(), static_cast<tmsize_t>(back.size())),
              static_cast<tmsize_t>(back.size()));
    TIFFClose(tif);
    EXPECT_EQ(back, data);
}

TEST(LzwTiffPeer, WeDecodeLibtiffStrips)
{
    Bytes data = Sample();
    win32::TempFolder dir;
    std::string path = dir / "theirs.tif";
    TIFF* tif = OpenStrip(path);
    ASSERT_NE(tif, nullptr);
    ASSERT_EQ(TIFFWriteEncodedStrip(tif, 0, data.data(), static_cast<tmsize_t>(data.size())),
              static_cast<tmsize_t>(data.size()));
    TIFFClose(tif);

    tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    uint64_t* counts = nullptr;
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts));
    auto rawSize = static_cast<uint32_t>(counts[0]);
    HGLOBAL32 in = win32::GlobalAlloc(win32::GMEM_MOVEABLE, rawSize);
    ASSERT_EQ(TIFFReadRawStrip(tif, 0, win32::GlobalLock(in), rawSize), static_cast<tmsize_t>(rawSize));
    win32::GlobalUnlock(in);
    TIFFClose(tif);

    HGLOBAL32 table = 0, codes = 0;
    ASSERT_EQ(LzwDeOpen(rawSize * 8 / 9 + 1, &table, &codes), kOk);
    HGLOBAL32 out = win32::GlobalAlloc(win32::GMEM_MOVEABLE, data.size());
    EXPECT_EQ(LzwDeChunk(in, rawSize, codes, table, static_cast<uint32_t>(data.size()), out), kOk);
    auto* p = static_cast<const uint8_t*>(win32::GlobalLock(out));
    EXPECT_EQ(Bytes(p, p + data.size()), data);
    win32::GlobalUnlock(out);
    win32::GlobalFree(out);
    win32::GlobalFree(in);
    LzwDeClose(table, codes);
}

} // namespace
