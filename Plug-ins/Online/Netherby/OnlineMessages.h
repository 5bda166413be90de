// The messages of the online service: one per result code (the string key;
// its English text is the same but for code 5's), and the question asked
// before a missing component is downloaded.
#pragma once

#include <cstdint>

namespace netherby {

// The key of a code's message; codes without one of their own share the
// unknown error's.
const char* MessageKeyOfCode(int32_t code);

inline constexpr const char* kUnknownErrorKey = "An unknown Netherby error has occurred";
inline constexpr const char* kDownloadQuestionKey = "NetherbyDownloadQuestion";

} // namespace netherby
