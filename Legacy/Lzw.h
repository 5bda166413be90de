// LZW code streams of image strips: 9- to 12-bit codes, most significant bit
// first, 256 clear and 257 end, new strings from 258; the width grows when
// the code count after a clear reaches a power of two.
//
// Both directions work on movable blocks and never step outside the blocks
// or sizes they are given; the input of the decoder is left unchanged.
#pragma once

#include "Legacy/SpooldenApi.h"

#include <cstdint>

// Output bound for an input of that many bytes; 16432 when the output or
// code block would reach 64 KiB, 16385 when memory runs out.
SPOOLDEN_API SpErr LzwCmOpen(HGLOBAL32* context, uint32_t largestInputSize, HGLOBAL32* outputHandle);
// 16432 when the stream does not fit the context's blocks.
SPOOLDEN_API SpErr LzwCmStrip(HGLOBAL32 context, uint32_t inputSize, const void* input, uint32_t* outputSize);
SPOOLDEN_API SpErr LzwCmClose(HGLOBAL32 context);

SPOOLDEN_API SpErr LzwDeOpen(uint32_t largestCodeCount, HGLOBAL32* tableHandle, HGLOBAL32* codeBlockHandle);
// 16433 for a damaged stream or too much output, 16434 without a leading
// clear code, 16386 when a block cannot be locked.
SPOOLDEN_API SpErr LzwDeChunk(HGLOBAL32 inputHandle, uint32_t inputSize, HGLOBAL32 codeBlockHandle,
                              HGLOBAL32 tableHandle, uint32_t largestOutputSize, HGLOBAL32 outputHandle);
SPOOLDEN_API SpErr LzwDeClose(HGLOBAL32 tableHandle, HGLOBAL32 codeBlockHandle);
