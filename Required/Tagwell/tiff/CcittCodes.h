// The Modified Huffman run-length codes of ITU-T T.4 §4.1.1 (Tables 2/T.4
// and 3/T.4, with the extended make-up codes shared by both colours), laid out
// as resource type 301: name 1 white values, 2 black values, 3 white lengths,
// 4 black lengths; 104 bytes each, indexed by code number. Values are stored
// right-aligned; their leading zeros are implied by the length.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tagwell::tiff {

inline constexpr size_t kCcittCodeCount = 104;

// The table of resource name 1..4.
const uint8_t* CcittResourceTable(uint16_t name);

} // namespace tagwell::tiff
