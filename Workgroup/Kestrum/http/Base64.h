// Base64 of RFC 2045 without line breaks, and a tolerant decoder: characters
// outside the alphabet count as padding, and padding seen anywhere shortens
// every later group.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

std::string Base64Encode(std::span<const uint8_t> bytes);
inline std::string Base64Encode(std::string_view text)
{
    return Base64Encode(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::vector<uint8_t> Base64Decode(std::string_view text);

} // namespace kestrum
