// Error code table of the codec.
#include "Required/Squeezel/codec/CodecErrors.h"

namespace squeezel {

namespace {
// Pairs each error code with a fixed text, for reading as a whole or by code. Both functions use
// the same constant array, so the span and the texts stay valid for the whole run.
constexpr CodecErrorEntry kTable[] = {
    {kErrInvalidParameter, "invalid encoding parameter"},
    {kErrCommentTooLong, "comment too long"},
    {kErrOptionCombination, "option combination not allowed"},
    {kErrEmptyBitField, "empty bit field"},
    {kErrUnsupportedProcess, "unsupported JPEG process"},
    {kErrOutOfMemory, "out of memory"},
    {kErrUnexpectedEnd, "unexpected end of data"},
    {kErrInvalidData, "invalid JPEG data"},
    {kErrOutOfRange, "value out of supported range"},
    {kErrOutOfOrder, "encoder used out of order"},
    {kErrCannotReposition, "target cannot be repositioned"},
    {kErrInvalidHuffmanTable, "invalid Huffman table"},
    {kErrHuffmanTableTooLarge, "Huffman table too large or negative text length"},
    {kErrNoErrorProc, "error without error procedure"},
    {kErrAllocationUnwind, "allocation failed"},
};
} // namespace

std::span<const CodecErrorEntry> CodecErrorTable() { return kTable; }

// Searches instead of indexing because the codes have gaps: 5 is followed by 7, and 17 by 514.
// Code 6 matches no row and gives null.
const char* CodecErrorText(int32_t code)
{
    for (const auto& e : kTable)
        if (e.code == code)
            return e.text;
    return nullptr;
}

} // namespace squeezel
