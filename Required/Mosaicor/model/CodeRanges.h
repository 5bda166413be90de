// The code ranges of a composite-font component, as plain values: the merge
// that adds a range, the lookups, the characters a list covers, the
// predefined character classes and the conversion of Shift-JIS ranges. The
// component object (CompositeFontComponent.cpp) keeps its list through
// these, so the rules are tested without a host.
//
// Invariant kept by MergeRange: the list is sorted by first code and its
// ranges do not overlap; no code another range covered is lost except the
// ones the new range takes over.
#pragma once

#include "Platform/Public/ICompositeFonts.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace mosaicor {

using RangeList = std::vector<CompositeFontRange>;

// The new range takes codes first..last; a range it overlaps keeps its codes
// before and after (each piece mapping as before); the new range joins a
// touching neighbour that maps with the same offset and flag. A range whose
// last is below its first changes nothing.
void MergeRange(RangeList& ranges, CompositeFontRange added);

// The first range (in list order) holding code; null when none.
const CompositeFontRange* RangeOf(const RangeList& ranges, uint16_t code);
bool MapCode(const RangeList& ranges, int32_t code, int32_t* target);
bool MapCodeWithFlag(const RangeList& ranges, int32_t value, int32_t* result);
bool AcceptsFlag(const RangeList& ranges, int32_t flag);
// Every target code of every range in order, 0 left out.
std::u16string CoveredCharacters(const RangeList& ranges);
// The ranges a user-defined class gets for the characters typed: each
// character, mapped back through the old ranges' targets to its source code,
// added as a single code with the flag.
RangeList RangesForCharacters(const RangeList& old, std::u16string_view text, int32_t flag);

// The six predefined classes, in component order.
struct PredefinedClass {
    const char* name;
    int32_t flag;
    std::span<const CompositeFontRange> ranges; // identity ranges (target = first), in the order added
};
std::span<const PredefinedClass> PredefinedClasses();
// Index 0..5 of a predefined class name (compared exactly), -1 otherwise.
int32_t PredefinedClassIndex(std::string_view name);

// The legacy form keeps Shift-JIS codes. convert(code, flag) answers the
// Unicode code (the CJK plug-in's character-code utilities), 0 for a code
// that is no character: that code is left out (code 0 itself stays). A
// later range's code replaces an earlier one's; consecutive codes of one
// flag make one range. The cost is the codes the old ranges cover, which a
// caller reading stored data bounds by kMaxLegacyRangeCodes.
constexpr int64_t kMaxLegacyRangeCodes = 0x10000; // a sorted list without overlaps covers no more
RangeList ConvertLegacyRanges(const RangeList& old, bool userDefined,
                              const std::function<uint16_t(uint16_t code, int32_t flag)>& convert);

} // namespace mosaicor
