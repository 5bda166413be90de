/*
 * Checks the chunked file digest against a single MD5 pass in memory and the known digest of empty
 * input, and checks that unreadable paths give an empty vector.
 */
#include "Workgroup/Kestrum/dav/ContentDigest.h"

#include "Workgroup/Kestrum/settings/TestFolder.h"

#include <md5.h>

#include <gtest/gtest.h>

#include <fstream>

namespace kestrum {
namespace {

std::vector<uint8_t> SinglePassMD5(const std::string& bytes)
{
    MD5_CTX md5;
    MD5Init(&md5);
    MD5Update(&md5, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::vector<uint8_t> digest(16);
    MD5Final(digest.data(), &md5);
    return digest;
}

TEST(ContentDigestOfFile, MatchesSinglePassDigest)
{
    TestFolder folder("digest");
    // 40000 bytes take three reads of the 16384-byte buffer (16384 + 16384 + 7232); the smaller
    // sizes fit in one.
    for (const size_t size : {0u, 16u, 17u, 1000u, 40000u}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // Without i >> 8 the pattern would repeat every 256 bytes; with it, byte 256 is 1 where
        // byte 0 is 0.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + (i >> 8)); // line ends and NULs included
        const std::string path = folder / ("f" + std::to_string(size));
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_EQ(ContentDigestOfFile(path), SinglePassMD5(bytes));
    }
    // MD5 of no input: d41d8cd98f00b204e9800998ecf8427e; its sixth byte is 0.
    const std::vector<uint8_t> empty = ContentDigestOfFile(folder / "f0");
    ASSERT_EQ(empty.size(), 16u);
    EXPECT_EQ(empty[0], 0xd4);
    EXPECT_EQ(empty[5], 0x00);
    EXPECT_EQ(empty[15], 0x7e);
}

TEST(ContentDigestOfFile, NothingToRead)
{
    TestFolder folder("digest");
    EXPECT_TRUE(ContentDigestOfFile("").empty());
    EXPECT_TRUE(ContentDigestOfFile(folder / "missing").empty());
    // On Linux fopen succeeds on a folder and the first fread fails, which reaches the ferror
    // check.
    EXPECT_TRUE(ContentDigestOfFile(folder.Path()).empty()); // a folder reads as an error
}

} // namespace
} // namespace kestrum
