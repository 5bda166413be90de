// The pixel side of the TIFF library's exported functions: the virtual image
// (an image cut into tiles, each brought into memory on demand, locked while
// used and evicted under one library-wide memory budget) and the direct
// reads that deliver its pixels in the caller's sample format. Every routine
// answers a 16-bit code, 0 for success (TiffErrors.h); `image` is an image
// object of TiffLibrary.h.
//
// Options are set before ImViStart and take effect there. A tile is locked,
// used and unlocked; its address is valid only while it is locked.
#pragma once

#include <cstdint>

extern "C" {

int16_t ImViSet(void* image, uint16_t key, const void* value, uint32_t size);
int16_t ImViGet(void* image, uint16_t key, void* out, uint32_t size);
int16_t ImViStart(void* image);
// flush nonzero: dirty and never-stored tiles are written and, for an image
// being written, the strip or tile tables are set.
int16_t ImViStop(void* image, int flush);
// operation 1 lock (the address in *pointer), 2 mark dirty, 3 unlock, 4 flush,
// 5 release (flag nonzero: flush first).
int16_t _ImViPTile(uint16_t operation, void* image, uint16_t plane, uint32_t row, uint32_t column, int flag,
                   uint8_t** pointer);
int16_t ImViFlushImage(void* image);
int16_t ImViHiPri(void* image);
// Free tile memory; *bytes drops by what was freed, down to 0.
int16_t ImViNeedMem(void* library, uint32_t* bytes);
int16_t ImViNeedFileMem(void* image, uint32_t* bytes);
int16_t ImViNeedImageMem(void* image, uint32_t* bytes);

int16_t ImDRdSet(void* image, uint16_t key, const void* value, uint32_t size);
int16_t ImDRdGet(void* image, uint16_t key, void* out, uint32_t size);
// The span [x0, x1) of a row, samples interleaved; *bytes is what was taken
// from the cache. A row at or past ImageLength, or a span outside the width,
// answers 0x2A2D and writes nothing.
int16_t ImDRdRow(void* image, uint32_t row, uint32_t x0, uint32_t x1, uint8_t* buffer, uint32_t* bytes);
// One sample (plane) of each pixel of the span, one byte per pixel.
int16_t ImDRdSampleRow(void* image, uint16_t plane, uint32_t row, uint32_t x0, uint32_t x1, uint8_t* buffer,
                       uint32_t* bytes);
int16_t ImDRdRect(void* image, uint32_t row0, uint32_t row1, uint32_t x0, uint32_t x1, uint8_t* buffer,
                  uint32_t stride);
// The tile at (row, column), converted and locked until ImDRdUnlockTile.
int16_t ImDRdLockTile(void* image, uint32_t row, uint32_t column, uint32_t* rowBytes, uint32_t* rowStride,
                      uint8_t** tile);
int16_t ImDRdUnlockTile(void* image, uint32_t row, uint32_t column);

int16_t PlanarToChunky(uint32_t count, uint16_t planes, uint8_t** planeRows, uint8_t* out);
int16_t ChunkyToPlanar(uint32_t count, uint16_t planes, const uint8_t* in, uint8_t** planeRows);
int16_t ChunkyToPlane(uint32_t count, uint16_t step, uint16_t sample, const uint8_t* in, uint8_t* out);

} // extern "C"
