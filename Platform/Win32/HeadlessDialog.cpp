/*
 * Builds a dialog's text as one string and writes it to stderr in a single call, and expands
 * percent escapes in one pass from left to right.
 */
#include "Platform/Win32/HeadlessDialog.h"

#include <cctype>
#include <cstdio>

namespace win32 {

int32_t ShowMessageDialog(uint32_t dialogId, std::string_view caption, std::string_view message,
                          std::string_view button)
{
    std::string block = "[dialog " + std::to_string(dialogId) + "] " + std::string(caption) + "\n";
    // Dropping CR turns the CR LF breaks that FormatMessageFromString produces into plain line
    // feeds.
    for (char c : message)
        if (c != '\r')
            block += c;
    block += "\n[" + std::string(button) + "]\n";
    std::fwrite(block.data(), 1, block.size(), stderr);
    std::fflush(stderr);
    return IDOK;
}

std::string FormatMessageFromString(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A lone "%" at the very end is kept as it stands, which also keeps the read of the next
        // character in range.
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        char next = text[++i];
        if (next == 'n')
            out += "\r\n";
        else if (next == 't')
            out += '\t';
        else if (next == '0')
            break;
        else if (std::isdigit(static_cast<unsigned char>(next))) {
            // Only the first digit is handled here; in "%12" the 2 follows as ordinary text.
            out += '%';
            out += next;
        } else
            out += next;
    }
    return out;
}

} // namespace win32
