/*
 * Keeps lists of 16-bit code ranges, each mapping its codes to targets at a constant offset, and
 * answers lookups on them. MergeRange edits the caller's list in place and leaves it sorted;
 * RangesForCharacters builds its result through it, one character at a time, while
 * ConvertLegacyRanges sorts the converted codes itself and appends ranges directly. The lookups
 * scan in list order, so they also answer on a list that is not sorted. Nothing is remembered
 * between calls; the shared data are the constant tables of the predefined classes.
 */
#include "Required/Mosaicor/model/CodeRanges.h"

#include <algorithm>
#include <utility>

namespace mosaicor {
namespace {

// The predefined classes' Unicode ranges, added as identity ranges in this
// order with the class's flag. "Symbols" lists FF0D twice: the second add
// changes nothing.
const CompositeFontRange kKanjiRanges[] = {
    {0x0000, 0xffff, 0x0000, 1},
};
const CompositeFontRange kKanaRanges[] = {
    {0x3041, 0x3093, 0x3041, 1}, {0x309d, 0x309e, 0x309d, 1}, {0x30a1, 0x30f6, 0x30a1, 1},
    {0x30fc, 0x30fe, 0x30fc, 1},
};
const CompositeFontRange kPunctuationRanges[] = {
    {0x2014, 0x2016, 0x2014, 1}, {0x2018, 0x2019, 0x2018, 1}, {0x201c, 0x201d, 0x201c, 1},
    {0x2025, 0x2026, 0x2025, 1}, {0x2032, 0x2033, 0x2032, 1}, {0x2225, 0x2225, 0x2225, 1},
    {0x3001, 0x3002, 0x3001, 1}, {0x3008, 0x3011, 0x3008, 1}, {0x3014, 0x3015, 0x3014, 1},
    {0x301c, 0x301c, 0x301c, 1}, {0x30fb, 0x30fb, 0x30fb, 1}, {0xff01, 0xff01, 0xff01, 1},
    {0xff08, 0xff09, 0xff08, 1}, {0xff0c, 0xff0c, 0xff0c, 1}, {0xff0e, 0xff0f, 0xff0e, 1},
    {0xff1a, 0xff1b, 0xff1a, 1}, {0xff1f, 0xff1f, 0xff1f, 1}, {0xff3b, 0xff3b, 0xff3b, 1},
    {0xff3d, 0xff3d, 0xff3d, 1}, {0xff5b, 0xff5b, 0xff5b, 1}, {0xff5d, 0xff5e, 0xff5d, 1},
};
// Rows are not strictly ascending: 2030 comes before 2020..2021, and FF0D before FF0A. MergeRange
// sorts them as they are added, so code reading this table directly must not search it as a sorted
// list.
const CompositeFontRange kSymbolsRanges[] = {
    {0x00a2, 0x00a3, 0x00a2, 1}, {0x00a7, 0x00a8, 0x00a7, 1}, {0x00ac, 0x00ac, 0x00ac, 1},
    {0x00b0, 0x00b1, 0x00b0, 1}, {0x00b4, 0x00b4, 0x00b4, 1}, {0x00b6, 0x00b6, 0x00b6, 1},
    {0x00d7, 0x00d7, 0x00d7, 1}, {0x00f7, 0x00f7, 0x00f7, 1}, {0x0391, 0x03a1, 0x0391, 1},
    {0x03a3, 0x03a9, 0x03a3, 1}, {0x03b1, 0x03c1, 0x03b1, 1}, {0x03c3, 0x03c9, 0x03c3, 1},
    {0x0401, 0x0401, 0x0401, 1}, {0x0410, 0x044f, 0x0410, 1}, {0x0451, 0x0451, 0x0451, 1},
    {0x2010, 0x2010, 0x2010, 1}, {0x2030, 0x2030, 0x2030, 1}, {0x2020, 0x2021, 0x2020, 1},
    {0x203b, 0x203b, 0x203b, 1}, {0x2103, 0x2103, 0x2103, 1}, {0x212b, 0x212b, 0x212b, 1},
    {0x2190, 0x2193, 0x2190, 1}, {0x21d2, 0x21d2, 0x21d2, 1}, {0x21d4, 0x21d4, 0x21d4, 1},
    {0x2200, 0x2200, 0x2200, 1}, {0x2202, 0x2203, 0x2202, 1}, {0x2207, 0x2208, 0x2207, 1},
    {0x220b, 0x220b, 0x220b, 1}, {0x2212, 0x2212, 0x2212, 1}, {0x221a, 0x221a, 0x221a, 1},
    {0x221d, 0x221e, 0x221d, 1}, {0x2220, 0x2220, 0x2220, 1}, {0x2227, 0x222c, 0x2227, 1},
    {0x2234, 0x2235, 0x2234, 1}, {0x223d, 0x223d, 0x223d, 1}, {0x2252, 0x2252, 0x2252, 1},
    {0x2260, 0x2261, 0x2260, 1}, {0x2266, 0x2267, 0x2266, 1}, {0x226a, 0x226b, 0x226a, 1},
    {0x2282, 0x2283, 0x2282, 1}, {0x2286, 0x2287, 0x2286, 1}, {0x22a5, 0x22a5, 0x22a5, 1},
    {0x2312, 0x2312, 0x2312, 1}, {0x25a0, 0x25a1, 0x25a0, 1}, {0x25b2, 0x25b3, 0x25b2, 1},
    {0x25bc, 0x25bd, 0x25bc, 1}, {0x25c6, 0x25c7, 0x25c6, 1}, {0x25cb, 0x25cb, 0x25cb, 1},
    {0x25ce, 0x25cf, 0x25ce, 1}, {0x25ef, 0x25ef, 0x25ef, 1}, {0x2605, 0x2606, 0x2605, 1},
    {0x2640, 0x2640, 0x2640, 1}, {0x2642, 0x2642, 0x2642, 1}, {0x266a, 0x266a, 0x266a, 1},
    {0x266d, 0x266d, 0x266d, 1}, {0x266f, 0x266f, 0x266f, 1}, {0x3003, 0x3003, 0x3003, 1},
    {0x3006, 0x3007, 0x3006, 1}, {0x3012, 0x3013, 0x3012, 1}, {0x309b, 0x309c, 0x309b, 1},
    {0xff03, 0xff06, 0xff03, 1}, {0xff0d, 0xff0d, 0xff0d, 1}, {0xff0a, 0xff0b, 0xff0a, 1},
    {0xff0d, 0xff0d, 0xff0d, 1}, {0xff10, 0xff19, 0xff10, 1}, {0xff1c, 0xff1e, 0xff1c, 1},
    {0xff20, 0xff3a, 0xff20, 1}, {0xff3c, 0xff3c, 0xff3c, 1}, {0xff3e, 0xff5a, 0xff3e, 1},
    {0xff5c, 0xff5c, 0xff5c, 1}, {0xffe3, 0xffe3, 0xffe3, 1}, {0xffe5, 0xffe5, 0xffe5, 1},
};
// 0030..0039 is left out and forms the Numbers class. From 00A0 to 00FF this table and Symbols
// divide the codes with no gap or overlap: A0..A1 here, A2..A3 there, A4..A6 here. Moving a code
// means changing both.
const CompositeFontRange kAlphabeticRanges[] = {
    {0x0020, 0x002f, 0x0020, -1}, {0x003a, 0x007f, 0x003a, -1}, {0x00a0, 0x00a1, 0x00a0, -1},
    {0x00a4, 0x00a6, 0x00a4, -1}, {0x00a9, 0x00ab, 0x00a9, -1}, {0x00ad, 0x00af, 0x00ad, -1},
    {0x00b2, 0x00b3, 0x00b2, -1}, {0x00b5, 0x00b5, 0x00b5, -1}, {0x00b7, 0x00d6, 0x00b7, -1},
    {0x00d8, 0x00f6, 0x00d8, -1}, {0x00f8, 0x00ff, 0x00f8, -1}, {0x0131, 0x0131, 0x0131, -1},
    {0x0152, 0x0153, 0x0152, -1}, {0x0160, 0x0161, 0x0160, -1}, {0x0178, 0x0178, 0x0178, -1},
    {0x017d, 0x017e, 0x017d, -1}, {0x0192, 0x0192, 0x0192, -1}, {0x02c6, 0x02c7, 0x02c6, -1},
    {0x02d8, 0x02dd, 0x02d8, -1}, {0x2013, 0x2013, 0x2013, -1}, {0x201a, 0x201a, 0x201a, -1},
    {0x201e, 0x201e, 0x201e, -1}, {0x2022, 0x2022, 0x2022, -1}, {0x2039, 0x203a, 0x2039, -1},
    {0x2044, 0x2044, 0x2044, -1}, {0x20ac, 0x20ac, 0x20ac, -1}, {0x2122, 0x2122, 0x2122, -1},
    {0x2206, 0x2206, 0x2206, -1}, {0x220f, 0x220f, 0x220f, -1}, {0x2211, 0x2211, 0x2211, -1},
    {0x2248, 0x2248, 0x2248, -1}, {0x2264, 0x2265, 0x2264, -1}, {0x25ca, 0x25ca, 0x25ca, -1},
    {0xfb00, 0xfb06, 0xfb00, -1},
};
const CompositeFontRange kNumbersRanges[] = {
    {0x0030, 0x0039, 0x0030, -1},
};

// A row's position is the index PredefinedClassIndex returns, so reordering changes what an index
// means. Each row repeats the flag stored in its table's ranges; change the two together. Kanji
// spans 0000..FFFF and so overlaps the other classes.
const PredefinedClass kClasses[] = {
    {"Kanji", 1, kKanjiRanges},          {"Kana", 1, kKanaRanges},
    {"Punctuation", 1, kPunctuationRanges}, {"Symbols", 1, kSymbolsRanges},
    {"Alphabetic", -1, kAlphabeticRanges}, {"Numbers", -1, kNumbersRanges},
};

// Offset of a range's mapping, 16-bit: two ranges map alike when equal.
uint16_t Offset(const CompositeFontRange& r) { return uint16_t(r.target - r.first); }

bool Joins(const CompositeFontRange& before, const CompositeFontRange& after)
{
    // The sum is wider than 16 bits: a range ending at FFFF gives 10000, which no first code
    // equals, so nothing joins by wrapping to 0000.
    return uint32_t(before.last) + 1 == after.first && Offset(before) == Offset(after) && before.flag == after.flag;
}

} // namespace

void MergeRange(RangeList& ranges, CompositeFontRange added)
{
    if (added.last < added.first)
        return;
    RangeList merged;
    merged.reserve(ranges.size() + 2);
    for (const CompositeFontRange& r : ranges) {
        if (r.last < added.first || r.first > added.last) {
            merged.push_back(r);
            continue;
        }
        if (r.first < added.first)
            merged.push_back({r.first, uint16_t(added.first - 1), r.target, r.flag});
        if (r.last > added.last) {
            // The tail's target moves on by the codes skipped: 0041..0050 to 0141, cut at 0045,
            // leaves a tail from 0046 with target 0141 + 5 = 0146. added.last is below r.last
            // here, so adding 1 cannot wrap.
            const uint16_t from = uint16_t(added.last + 1);
            merged.push_back({from, r.last, uint16_t(r.target + (from - r.first)), r.flag});
        }
    }
    // Sorted by first code (a stored list out of order is sorted as well);
    // the new range goes before any range starting at the same code, which
    // cannot overlap it any more.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const CompositeFontRange& a, const CompositeFontRange& b) { return a.first < b.first; });
    auto at = std::lower_bound(merged.begin(), merged.end(), added.first,
                               [](const CompositeFontRange& r, uint16_t code) { return r.first < code; });
    at = merged.insert(at, added);
    // The following neighbour goes first, because erasing it leaves at valid. With 0043..0044
    // added between 0041..0042 and 0045..0046, this step makes 0043..0046 and the next 0041..0046.
    // Offsets are equal, so the surviving range's target needs no change.
    if (at + 1 != merged.end() && Joins(*at, *(at + 1))) {
        at->last = (at + 1)->last;
        merged.erase(at + 1);
    }
    if (at != merged.begin() && Joins(*(at - 1), *at)) {
        (at - 1)->last = at->last;
        merged.erase(at);
    }
    ranges = std::move(merged);
}

const CompositeFontRange* RangeOf(const RangeList& ranges, uint16_t code)
{
    for (const CompositeFontRange& r : ranges)
        if (r.first <= code && code <= r.last)
            return &r;
    return nullptr;
}

bool MapCode(const RangeList& ranges, int32_t code, int32_t* target)
{
    // The bounds are checked before narrowing; otherwise 10041 would be cut to 0041 and could
    // match.
    const CompositeFontRange* r = code >= 0 && code <= 0xffff ? RangeOf(ranges, uint16_t(code)) : nullptr;
    if (!r)
        return false;
    if (target)
        *target = uint16_t(code - r->first + r->target);
    return true;
}

// value packs the code in bits 0..15, the wanted flag in 16..23 and a byte in 24..31 that passes
// through to the result. Unlike in MapCode, a range holding the code under another flag is passed
// over and the search goes on.
bool MapCodeWithFlag(const RangeList& ranges, int32_t value, int32_t* result)
{
    const uint16_t code = uint16_t(value & 0xffff);
    // Read as signed, so FF becomes -1. A range's -1 is compared as 0, so no range matches that; a
    // result passed in again, with its flag byte FF, therefore finds nothing.
    const int8_t wanted = int8_t((uint32_t(value) >> 16) & 0xff);
    for (const CompositeFontRange& r : ranges) {
        const int32_t flag = r.flag == -1 ? 0 : r.flag;
        if (flag != wanted || code < r.first || code > r.last)
            continue;
        const uint16_t mapped = uint16_t(code - r.first + r.target);
        if (result)
            *result = int32_t((uint32_t(value) & 0xff000000u) | 0x00ff0000u | mapped);
        return true;
    }
    return false;
}

// Accepts on an empty list, on a range with this flag or flag 0, or when every range has flag -1.
// A list with flags -1 and 1 refuses 2, because the 1 clears allRoman.
bool AcceptsFlag(const RangeList& ranges, int32_t flag)
{
    if (ranges.empty())
        return true;
    bool allRoman = true;
    for (const CompositeFontRange& r : ranges) {
        if (r.flag == flag || r.flag == 0)
            return true;
        allRoman = allRoman && r.flag == -1;
    }
    return allRoman;
}

std::u16string CoveredCharacters(const RangeList& ranges)
{
    // The 32-bit counter below lets a range 0000..FFFF end, where a 16-bit one would wrap to 0. A
    // target reached from two ranges appears twice.
    std::u16string text;
    for (const CompositeFontRange& r : ranges)
        for (uint32_t i = 0; i <= uint32_t(r.last - r.first); ++i)
            if (const uint16_t c = uint16_t(r.target + i))
                text.push_back(char16_t(c));
    return text;
}

RangeList RangesForCharacters(const RangeList& old, std::u16string_view text, int32_t flag)
{
    RangeList ranges;
    for (const char16_t ch : text) {
        const uint16_t c = uint16_t(ch);
        if (c == 0)
            continue;
        uint16_t source = c;
        // The first old range whose targets include c decides; with none, c is its own source.
        // With 0010..0012 mapped to 0041, c = 0042 gives 0042 + 0010 - 0041 = 0011.
        for (const CompositeFontRange& r : old)
            if (r.target <= c && uint32_t(c) <= uint32_t(r.target) + (r.last - r.first)) {
                source = uint16_t(c + r.first - r.target);
                break;
            }
        MergeRange(ranges, {source, source, c, flag});
    }
    return ranges;
}

std::span<const PredefinedClass> PredefinedClasses() { return kClasses; }

// CCompositeFontComponent takes -1 to mean a user-defined class.
int32_t PredefinedClassIndex(std::string_view name)
{
    for (size_t i = 0; i < std::size(kClasses); ++i)
        if (name == kClasses[i].name)
            return int32_t(i);
    return -1;
}

RangeList ConvertLegacyRanges(const RangeList& old, bool userDefined,
                              const std::function<uint16_t(uint16_t code, int32_t flag)>& convert)
{
    RangeList ranges;
    // The marker is looked for in the first range alone. Masking with EFFF clears one bit, so
    // F040..F0FC becomes E040..E0FC; the other ranges, userDefined and convert then play no part.
    const bool marker = !old.empty() && (old[0].first & 0xf000) == 0xf000 && old[0].target == 0 && old[0].flag == -1;
    if (marker) {
        // A user-defined character row F0xx of the old form: E0xx with the
        // fixed target E040.
        MergeRange(ranges, {uint16_t(old[0].first & 0xefff), uint16_t(old[0].last & 0xefff), 0xe040, -1});
        return ranges;
    }
    // Each converted code with its flag in the order added; sorted by code,
    // the last add of a code wins (as adding the codes one by one would
    // give), and consecutive codes of one flag make one range. The cost is
    // the codes converted, where merging code by code would copy the list
    // for each.
    std::vector<std::pair<uint16_t, int32_t>> codes;
    for (const CompositeFontRange& r : old) {
        // The result's flag may turn from -1 to 0, but convert is still given the stored r.flag.
        const int32_t flag = userDefined && r.flag == -1 ? 0 : r.flag;
        for (uint32_t c = r.first; c <= r.last; ++c) {
            const uint16_t u = convert(uint16_t(c), r.flag);
            if (u != 0 || c == 0)
                codes.emplace_back(u, flag);
        }
    }
    // The sort must be stable: it compares codes alone, and the loop below keeps the last of equal
    // codes, which is the last added as long as their order is preserved.
    std::stable_sort(codes.begin(), codes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i + 1 < codes.size() && codes[i + 1].first == codes[i].first)
            continue;
        const auto [u, flag] = codes[i];
        // Codes arrive ascending and without repeats, so appending keeps the ranges sorted and
        // apart without MergeRange.
        if (!ranges.empty() && uint32_t(ranges.back().last) + 1 == u && ranges.back().flag == flag)
            ranges.back().last = u;
        else
            ranges.push_back({u, u, u, flag});
    }
    return ranges;
}

} // namespace mosaicor
