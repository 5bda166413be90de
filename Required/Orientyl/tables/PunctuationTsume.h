// The punctuation rule of tsume: half of a full-width bracket's or stop's
// blank goes (-0.5 em on its open side), a quarter on each side of the
// middle dots. Answers whether either value is not zero.
#pragma once

#include <cstdint>

namespace orientyl {

bool PunctuationTsume(uint16_t ch, bool vertical, double& before, double& after);

} // namespace orientyl
