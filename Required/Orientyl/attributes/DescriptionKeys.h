// The string-table keys the attribute reporters translate when they
// describe a value: labels, the names of choices, aki and forms, and the
// fixed words. Every language's table must give each of them.
#pragma once

#include <string>
#include <vector>

namespace orientyl {

std::vector<std::string> DescriptionKeys();

} // namespace orientyl
