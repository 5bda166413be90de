// The codec's error codes: one table holds each value and its text. Values
// never change; new ones go last.
#pragma once

#include <cstdint>
#include <span>

namespace squeezel {

enum CodecError : int32_t {
    kErrInvalidParameter = 1,
    kErrCommentTooLong = 2,
    kErrOptionCombination = 3,
    kErrEmptyBitField = 4,
    kErrUnsupportedProcess = 5,
    kErrOutOfMemory = 7,
    kErrUnexpectedEnd = 10,
    kErrInvalidData = 12,
    kErrOutOfRange = 13,
    kErrOutOfOrder = 14,
    kErrCannotReposition = 15,
    kErrInvalidHuffmanTable = 16,
    kErrHuffmanTableTooLarge = 17,
    kErrNoErrorProc = 514,
    kErrAllocationUnwind = 515,
};

struct CodecErrorEntry {
    int32_t code;
    const char* text;
};

// Every code with its text, in ascending order.
std::span<const CodecErrorEntry> CodecErrorTable();

// Text of code, or null for a value that is not in the table.
const char* CodecErrorText(int32_t code);

} // namespace squeezel
