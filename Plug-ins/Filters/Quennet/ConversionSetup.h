// What the publication element sets for the rest of one conversion: the page
// size the spreads are made at, the source platform and the source's
// encoding. The engine driver of a file holds one, so nothing of one file's
// setup reaches the next file's conversion.
#pragma once

#include "Platform/Public/ZelGeometry.h"

#include <cstdint>

namespace quennet {

struct ConversionSetup {
    // The page's bounds in points (left 0, top 0, width, height); letter
    // portrait until the publication gives a size.
    ZelRect pageBounds{0, 0, 612, 792};
    // 0 for the source platform code 1, 1 for code 2, -1 for any other or
    // none given.
    int32_t platformIndex = -1;
    // The source's encoding code as given (0 when none was).
    int32_t encodingCode = 0;
    // The font engine's encoding converter the text translator takes: 1 for
    // encoding 209, 2 for 386; 0 while none was chosen.
    int32_t encodingConverter = 0;
    // The target document's spreads as the spread mappers count them:
    // counted once, the first time a spread is made, then one more per
    // spread made (-1 before).
    int32_t spreadCount = -1;
};

} // namespace quennet
