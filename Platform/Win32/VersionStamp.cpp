#include "Platform/Win32/VersionStamp.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace win32 {

namespace {
// Built at run time so that this reader does not carry a stamp itself.
std::string Marker()
{
    std::string marker = "VELTRANE-FILE";
    marker += "-VERSION:";
    return marker;
}

constexpr size_t kStampTextLimit = 24; // "65535.65535.65535.65535"
} // namespace

bool GetFileVersionStamp(const std::string& nativePath, std::array<uint16_t, 4>& version)
{
    std::ifstream in(nativePath, std::ios::binary);
    if (!in)
        return false;
    const std::string marker = Marker();
    // Read in pieces that overlap by the marker's length so a stamp across a
    // boundary is found.
    std::vector<char> buffer(1 << 16);
    std::string carry;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        std::string chunk = carry + std::string(buffer.data(), static_cast<size_t>(in.gcount()));
        size_t at = chunk.find(marker);
        if (at != std::string::npos) {
            std::string text = chunk.substr(at + marker.size(), kStampTextLimit);
            if (text.size() < kStampTextLimit && in) {
                char more[kStampTextLimit];
                in.read(more, sizeof more);
                text.append(more, static_cast<size_t>(in.gcount()));
            }
            text = text.substr(0, text.find('\0'));
            std::array<uint16_t, 4> numbers{};
            size_t pos = 0;
            for (int i = 0; i < 4; ++i) {
                size_t start = pos;
                unsigned long value = 0;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 5)
                    value = value * 10 + static_cast<unsigned long>(text[pos++] - '0');
                if (pos == start || value > 65535)
                    return false;
                numbers[static_cast<size_t>(i)] = static_cast<uint16_t>(value);
                if (i < 3) {
                    if (pos >= text.size() || text[pos] != '.')
                        return false;
                    ++pos;
                }
            }
            if (pos != text.size())
                return false;
            version = numbers;
            return true;
        }
        carry = chunk.size() > marker.size() ? chunk.substr(chunk.size() - marker.size()) : chunk;
    }
    return false;
}

} // namespace win32
