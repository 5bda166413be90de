// The greedy line break both composers use (the story's and the cells'
// engine): the last ICU line-break opportunity within limit whose text, less
// its trailing blanks, fits width; a return ends the line where it stands;
// when no opportunity fits, as many characters as fit (at least one, a
// surrogate pair whole). advances holds one advance per UTF-16 unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

int32_t BreakLine(const std::u16string& text, int32_t limit, const std::vector<double>& advances, double width);

} // namespace host
