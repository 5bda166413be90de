// Byte counts as short texts for progress and lists. Counts are 64-bit, so
// sizes past 4 GiB read right; units come from the program's string
// resources (7149 "GB", 7150 "MB", 7151 "KB" in English) through the loader
// the program installs, English without one. Numbers are written in the
// user's locale (NoCaseText.h), so a decimal comma may appear.
#pragma once

#include <cstdint>
#include <string>

// "%.1f " and a unit for 1 KB and more, with a ".0" before the unit removed
// (12.0 GB gives 12 GB); "%d" and three spaces below that.
std::string FormatByteSize(uint64_t bytes);

// "0K", "1023b", "1023KB", "9.9MB", "10MB": units fixed, whole numbers cut
// down.
std::string FormatByteSizeShort(uint64_t bytes);

// The program's string resource of the given number in the chosen language;
// an empty text when it has none.
using StringResourceLoader = std::string (*)(uint32_t id);
void SetStringResourceLoader(StringResourceLoader loader);
