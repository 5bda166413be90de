// The mojikumi class (0 to 25) of a character by writing direction, with the
// caller's test for class 12 and a glyph ID (-1: none).
#pragma once

#include "Platform/Public/ICJKTables.h"

#include <cstdint>

namespace orientyl {

int16_t MojikumiCharClass(uint16_t ch, bool vertical, const MojikumiCharTest* test, int32_t glyphID);

} // namespace orientyl
