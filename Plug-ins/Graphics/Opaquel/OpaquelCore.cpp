/*
 * Converts between stored values and what a list, slider or text field shows, and works out
 * flattener flags and menu item states. Results depend only on the arguments and constant tables,
 * so no order of calls is needed. The slider functions first pass their range through Ordered, and
 * TickPositions places its marks with ValueToPosition so that ticks and values agree.
 * ParseResolution strips what is special to resolutions and leaves the number to ParseFieldNumber;
 * ResolutionText goes the other way through FormatFieldNumber.
 */
#include "Plug-ins/Graphics/Opaquel/OpaquelCore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace opaquel {

namespace {

// (value, row): the one table the panel and the drop shadow dialog share.
constexpr std::pair<int32_t, int32_t> kBlendModeRows[16] = {
    {0, 0},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 8},   {7, 9},
    {8, 11},  {9, 12},  {10, 13}, {11, 14}, {12, 16}, {13, 17}, {14, 18}, {15, 19},
};

// Differences up to this size count as none: Ordered does not swap for them, and ValueToPosition
// treats such a span as empty.
constexpr double kEpsilon = 0.00000001;

} // namespace

// The separators sit at rows 1, 7, 10 and 15, the rows kBlendModeRows skips, so a row added here
// shifts the numbers in that table too.
const std::vector<const char*>& BlendModeRows()
{
    static const std::vector<const char*> rows = {
        "Normal",      "-",          "Multiply",   "Screen",     "Overlay",  "Soft Light", "Hard Light",
        "-",           "Color Dodge", "Color Burn", "-",          "Darken",   "Lighten",    "Difference",
        "Exclusion",   "-",          "Hue",        "Saturation", "Color",    "Luminosity",
    };
    return rows;
}

int32_t BlendModeToListIndex(int32_t blendMode)
{
    for (const auto& [value, row] : kBlendModeRows)
        if (value == blendMode)
            return row;
    return -1;
}

int32_t ListIndexToBlendMode(int32_t row)
{
    for (const auto& [value, r] : kBlendModeRows)
        if (r == row)
            return value;
    return 0;
}

SliderRange Ordered(SliderRange range)
{
    if (range.minimum - range.maximum > kEpsilon)
        std::swap(range.minimum, range.maximum);
    return range;
}

int32_t ValueToPosition(double value, SliderRange range, int32_t left, int32_t right)
{
    range = Ordered(range);
    const double span = range.maximum - range.minimum;
    // Written as a negation so that a NaN span also ends here, before the division.
    if (!(span > kEpsilon) || !std::isfinite(value))
        return left;
    // Level 4 of 1 to 5 on a track from 4 to 104 gives floor(100 * 3 / 4 + 0.5) + 4 = 79.
    const double x = std::floor(double(right - left) * (value - range.minimum) / span + 0.5) + double(left);
    // Clamped while still a double, since converting one outside the int32_t range is undefined.
    return int32_t(std::clamp(x, double(INT32_MIN), double(INT32_MAX)));
}

std::vector<int32_t> TickPositions(SliderRange range, int32_t left, int32_t right)
{
    range = Ordered(range);
    std::vector<int32_t> ticks;
    // The limit on the span also bounds the length of the list.
    if (!std::isfinite(range.minimum) || !std::isfinite(range.maximum) || range.maximum - range.minimum > 100000)
        return ticks;
    // A range of 1 to 5 gives ticks at 2, 3 and 4.
    for (double v = std::trunc(range.minimum) + 1; v < range.maximum - kEpsilon; v += 1)
        ticks.push_back(ValueToPosition(v, range, left, right));
    return ticks;
}

double PositionToValue(int32_t x, SliderRange range, int32_t trackLeft, int32_t trackRight)
{
    range = Ordered(range);
    if (trackRight <= trackLeft)
        return range.minimum;
    // With x 67, a track from 4 to 104 and a range of 1 to 5: 63 * 4 / 100 + 1 + 0.5 = 4.02, so 4.
    // The 64-bit differences cannot overflow.
    const double value = std::floor(double(int64_t(x) - trackLeft) * (range.maximum - range.minimum) /
                                        double(int64_t(trackRight) - trackLeft) +
                                    range.minimum + 0.5);
    // A fractional end can win over the rounding: at the right end of 1 to 4.6 the floor gives 5
    // and the clamp 4.6.
    return std::clamp(value, range.minimum, range.maximum);
}

std::optional<double> ParseFieldNumber(const std::string& text)
{
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    if (!*begin)
        return std::nullopt;
    char* end = nullptr;
    // strtod sets errno only on failure, so an old ERANGE would refuse a good number.
    errno = 0;
    const double v = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE || !std::isfinite(v))
        return std::nullopt;
    std::string rest(end);
    rest.erase(0, rest.find_first_not_of(" \t"));
    // For a rest with nothing in it npos + 1 wraps to 0, and the erase is harmless.
    rest.erase(rest.find_last_not_of(" \t") + 1);
    if (!rest.empty() && rest != "%" && rest != "pt")
        return std::nullopt;
    return v;
}

std::string FormatFieldNumber(double value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    std::string s(buffer);
    // The decimal point stops the trim: "300.000" becomes "300.", then "300".
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // A small negative such as -0.0004 prints as "-0.000" and is trimmed to "-0".
    if (s == "-0")
        s = "0";
    return s;
}

// ---- flattener settings -------------------------------------------------------------

const std::vector<const char*>& ResolutionRows()
{
    static const std::vector<const char*> kRows = {"72", "150", "300", "600", "900", "1200", "1600"};
    return kRows;
}

std::string ResolutionText(double dpi) { return std::fabs(dpi) < 0.00000001 ? "Auto" : FormatFieldNumber(dpi); }

std::optional<double> ParseResolution(const std::string& text)
{
    std::string t = text;
    t.erase(0, t.find_first_not_of(" \t"));
    t.erase(t.find_last_not_of(" \t") + 1);
    std::string lower = t;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "auto")
        return 0.0;
    // "1200 dpi" leaves "1200 ", whose trailing blank ParseFieldNumber accepts.
    if (lower.size() > 3 && lower.compare(lower.size() - 3, 3, "dpi") == 0)
        t.resize(t.size() - 3);
    const std::optional<double> v = ParseFieldNumber(t);
    // ParseFieldNumber lets "%" and "pt" through, but neither is a unit of resolution.
    if (!v || t.find_first_of("%t") != std::string::npos || *v < 0 || *v > 9600)
        return std::nullopt;
    return v;
}

int32_t MergeFlattenerFlags(int32_t flags, bool textToOutlines, bool strokesToFills, bool clipComplexRegions)
{
    auto set = [&flags](int32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); };
    set(0x01, textToOutlines);
    set(0x10, strokesToFills);
    set(0x80, clipComplexRegions);
    return flags;
}

SpreadFlattening ClassifySpread(int32_t overrideMask, int32_t useTransparency)
{
    // Tested before bit 0x2, so a mask of 63 with transparency unused is None, not Custom.
    if ((overrideMask & 0x1) && useTransparency == 0)
        return SpreadFlattening::kNone;
    return (overrideMask & 0x2) ? SpreadFlattening::kCustom : SpreadFlattening::kDefault;
}

int16_t SpreadItemState(int32_t selected, int32_t ofClass, bool customSettingsEqual)
{
    if (selected <= 0)
        return 0;
    if (ofClass == 0)
        return 1;
    return ofClass == selected && customSettingsEqual ? 3 : 5;
}

} // namespace opaquel
