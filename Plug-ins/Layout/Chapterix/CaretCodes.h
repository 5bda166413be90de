// The caret codes of the separator texts: a special character is shown as
// a caret and a letter ("^t" a tab) and read back the same way. Encoding
// then decoding gives every text back, except that the two bullets share
// "^8", which reads as the bullet of the interface's script.
#pragma once

#include <string>
#include <string_view>

namespace chapterix {

std::u16string EncodeCaretCodes(std::u16string_view text);
// japanese: "^8" gives U+30FB (the Japanese locale), else U+2022.
std::u16string DecodeCaretCodes(std::u16string_view shown, bool japanese);

} // namespace chapterix
