// Dialogs and message texts without a screen.
//
// A modal dialog is answered at once with its default button; the texts it
// would show go to the diagnostic stream (stderr) as one block, so scripts
// and tests can read what the user would have seen:
//   [dialog <id>] <caption>
//   <message lines>
//   [<button caption>]
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win32 {

constexpr int32_t IDOK = 1;

// Writes the block and answers IDOK.
int32_t ShowMessageDialog(uint32_t dialogId, std::string_view caption, std::string_view message,
                          std::string_view button);

// FormatMessageA with FORMAT_MESSAGE_FROM_STRING and no inserts: "%n" is a
// line break (CR LF), "%t" a tab, "%0" ends the text, "%" before any other
// character stands for that character; "%1".."%99" have no value and stay
// as written.
std::string FormatMessageFromString(std::string_view text);

} // namespace win32
