// The rules of Opaquel that need no host: the blend mode list shared by the
// panel and the drop shadow dialog, the tick-mark slider's geometry, and
// reading a number out of a field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace opaquel {

// The rows of the blend mode list, top to bottom ("-" rows separate).
const std::vector<const char*>& BlendModeRows();
// The row of a blend mode value; -1 for a value not in the list.
int32_t BlendModeToListIndex(int32_t blendMode);
// The blend mode of a row; Normal (0) for a separator or a row not there.
int32_t ListIndexToBlendMode(int32_t row);

// The tick-mark slider over a frame (left to right) and a range.
struct SliderRange {
    double minimum = 0, maximum = 0;
};
// The range with its ends in order (swapped when the minimum is above the
// maximum by more than 1e-8).
SliderRange Ordered(SliderRange range);
// The x of a value: floor((right - left) * (v - min) / (max - min) + 0.5) + left.
int32_t ValueToPosition(double value, SliderRange range, int32_t left, int32_t right);
// The x of every whole value strictly between the ends.
std::vector<int32_t> TickPositions(SliderRange range, int32_t left, int32_t right);
// The whole value at an x of the track (its ends given): the x measured
// from the track's left end, the value rounded (half-way up) and clamped to
// the range.
double PositionToValue(int32_t x, SliderRange range, int32_t trackLeft, int32_t trackRight);

// A field's text as a finite number (surrounding blanks allowed, a "%" or
// "pt" after it); none for a blank field or one that is no number.
std::optional<double> ParseFieldNumber(const std::string& text);
// A value as a field shows it (no trailing zeros; at most 3 decimals).
std::string FormatFieldNumber(double value);

// ---- flattener settings -------------------------------------------------------------

// The flattener level's slider: 1 (rasters, faster) to 5 (vectors).
constexpr SliderRange kFlattenerLevelRange{1, 5};
// The rows of the resolution combo boxes, in dpi.
const std::vector<const char*>& ResolutionRows();
// A resolution as its box shows it: "Auto" for 0 (below 1e-8 either way),
// else the number.
std::string ResolutionText(double dpi);
// A resolution's box read back: "Auto" is 0, a number 0 to 9600 itself;
// none for anything else.
std::optional<double> ParseResolution(const std::string& text);
// The flags with the three options set or cleared; every other bit kept.
int32_t MergeFlattenerFlags(int32_t flags, bool textToOutlines, bool strokesToFills, bool clipComplexRegions);

// How a spread is flattened, from its override mask and its use of
// transparency: None (mask bit 0x1, not used), else Custom (mask bit 0x2),
// else Default.
enum class SpreadFlattening { kDefault, kNone, kCustom };
SpreadFlattening ClassifySpread(int32_t overrideMask, int32_t useTransparency);
// The state of the item of one class: disabled with no spread selected,
// enabled when no spread is of the class, enabled and checked when all are
// and every custom spread's settings equal the first spread's, else enabled
// with the mixed mark (5).
int16_t SpreadItemState(int32_t selected, int32_t ofClass, bool customSettingsEqual);

} // namespace opaquel
