/*
 * Feeds a file in 16 KiB pieces to one MD5 state and returns a digest only if reading reached the
 * end.
 */
#include "Workgroup/Kestrum/dav/ContentDigest.h"

#include "Platform/Win32/Paths.h"

#include <md5.h>

#include <cstdio>
#include <memory>

namespace kestrum {

std::vector<uint8_t> ContentDigestOfFile(const std::string& path)
{
    if (path.empty())
        return {};
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(win32::ToNativePath(path).c_str(), "rb"), &std::fclose);
    if (!file)
        return {};
    MD5_CTX md5;
    MD5Init(&md5);
    uint8_t chunk[16384];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        MD5Update(&md5, chunk, n);
    // fread gives 0 at the end and on failure alike; unchecked, a half-read file would yield a
    // digest.
    if (std::ferror(file.get()))
        return {};
    std::vector<uint8_t> digest(16);
    MD5Final(digest.data(), &md5);
    return digest;
}

} // namespace kestrum
