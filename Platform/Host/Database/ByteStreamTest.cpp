// Streams over memory and files: reads within the bytes and zeros past them,
// writes at any position, a file that refuses a write failing the stream.
#include "Platform/Host/Database/ByteStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ByteStream, ReadsWithinItsBytesAndFailsPastThem)
{
    const Bytes data{1, 2, 3, 4, 5};
    InterfacePtr<host::ByteStream> s(host::ByteStream::OverMemory(data.data(), data.size()));
    uint8_t two[2];
    s->XferBytes(two, 2);
    EXPECT_EQ(two[1], 2);
    EXPECT_EQ(s->Seek(-1, kSeekFromEnd), 4);
    // One byte is left at position 4, so a request for two is refused whole.
    s->XferBytes(two, 2);
    EXPECT_EQ(s->GetStreamState(), kStreamStateEOF);
    EXPECT_EQ(two[0], 0) << "a read past the end gives zeros, not old bytes";
    // Position 5 would be allowed, 6 is not; the refused seek leaves the EOF state, and the next,
    // successful one clears it.
    EXPECT_EQ(s->Seek(6, kSeekFromStart), -1);
    EXPECT_EQ(s->Seek(1, kSeekFromStart), 1);
    EXPECT_EQ(s->GetStreamState(), kStreamStateGood);
    int16_t v = 0;
    s->SetSwapBytes(kTrue);
    // Bytes 2 and 3 would read as 0x0302 on a little-endian host; swapped they give 0x0203.
    s->XferInt16(v);
    EXPECT_EQ(v, 0x0203);
    EXPECT_EQ(s->Size(), 5);
    EXPECT_TRUE(s->IsReading());

    win32::TempFolder folder;
    EXPECT_EQ(host::ByteStream::OpenFileRead(folder.Path()), nullptr) << "a folder is no file";
    EXPECT_EQ(host::ByteStream::OpenFileRead(folder / "missing"), nullptr);
}

TEST(ByteStream, WritesAtAnyPositionAndReportsWhatTheFileRefused)
{
    win32::TempFolder folder;
    const std::string path = folder / "out.bin";
    {
        InterfacePtr<host::ByteStream> s(host::ByteStream::OverFileWrite(std::fopen(path.c_str(), "wb")));
        uint8_t bytes[3] = {7, 8, 9};
        EXPECT_EQ(s->Seek(4, kSeekFromStart), 4);
        s->XferBytes(bytes, 3);
        // Going back to write one byte must neither truncate the file nor lower its size, which
        // stays 4 + 3 = 7. Positions 1 to 3 were skipped and read back as zeros.
        EXPECT_EQ(s->Seek(0, kSeekFromStart), 0);
        s->XferBytes(bytes, 1);
        EXPECT_EQ(s->Size(), 7);
        EXPECT_TRUE(s->Commit());
    }
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              (Bytes{7, 0, 0, 0, 7, 8, 9}));

    InterfacePtr<host::ByteStream> full(host::ByteStream::OverFileWrite(std::fopen("/dev/full", "wb")));
    // At 1 MiB the block is far larger than the 64 KiB stdio buffer, so the write has to reach the
    // device and fails at once; a few bytes could stay buffered until Commit.
    Bytes block(1 << 20, 1);
    full->XferBytes(block.data(), int32_t(block.size()));
    EXPECT_EQ(full->GetStreamState(), kStreamStateFailed);
    EXPECT_FALSE(full->Commit());
}

} // namespace
