// The colour the HTML export passes around: three 16-bit channels (red,
// green, blue); a channel above 255 is read as a 16-bit channel.
#pragma once

#include <cstdint>

namespace webberly {

struct RGBColor16 {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    friend bool operator==(const RGBColor16&, const RGBColor16&) = default;
};

} // namespace webberly
