// The TIFF library's 16-bit result codes: one list, expanded into the
// constants and their texts. 0 is success; values never change.
#pragma once

#include <cstdint>

// Keeps every nonzero result code in one macro list whose rows give a constant name, a 16-bit
// value and a text. A user passes in a macro of three parameters, and the list applies it to each
// row: here that yields the constants, and the source file that implements ErrorTable and
// ErrorText builds its lookup table the same way. A new code therefore needs one new row and
// nothing else. Warnings share the list with errors, so a nonzero code does not by itself mean
// that an operation failed.
#define TAGWELL_TIFF_ERRORS(X) \
    X(kImBadArgument, 0x2A01, "invalid argument or state") \
    X(kImNoWidth, 0x2A04, "ImageWidth is 0 or missing") \
    X(kImNoLength, 0x2A05, "ImageLength is 0 or missing") \
    X(kImNoOffsets, 0x2A06, "neither StripOffsets nor TileOffsets") \
    X(kImBadSamples, 0x2A07, "SamplesPerPixel is 0, or too many planes") \
    X(kImRowPathCompression, 0x2A08, "compression not supported by the row path") \
    X(kImBadPhotometric, 0x2A09, "photometric interpretation not supported") \
    X(kImBadPredictor, 0x2A0A, "Predictor other than 1 or 2") \
    X(kImBadBits, 0x2A0C, "bits per sample not supported") \
    X(kImOffsetCount, 0x2A0D, "wrong number of strip or tile offsets") \
    X(kImNotTiffOrder, 0x2A0E, "file starts with neither II nor MM") \
    X(kImBadFillOrder, 0x2A0F, "FillOrder other than 1") \
    X(kImPredictorBits, 0x2A12, "Predictor 2 needs 8 or 4 bits per sample") \
    X(kImPackBitsOverrun, 0x2A14, "PackBits run beyond the row") \
    X(kImBadCcittCode, 0x2A16, "invalid CCITT code") \
    X(kImCcittOverflow, 0x2A17, "CCITT encoder output overflow") \
    X(kImWarnCompression32771, 0x2A18, "warning: compression 32771") \
    X(kImSkipEntry, 0x2A19, "directory entry cannot be read") \
    X(kImCcittNeedsBilevel, 0x2A1A, "CCITT needs one sample of one bit") \
    X(kImWarnLargeStrip, 0x2A1B, "warning: strip larger than 65535 bytes") \
    X(kImByteCountCount, 0x2A1C, "wrong number of byte counts, or both kinds present") \
    X(kImWarnNoByteCounts, 0x2A1D, "warning: StripByteCounts missing") \
    X(kImWarnNextDirectory, 0x2A1E, "warning: next-directory offset unreadable") \
    X(kImWarnPackBitsBits, 0x2A1F, "warning: PackBits with more than 1 bit per sample") \
    X(kImWarnNoPhotometric, 0x2A20, "warning: PhotometricInterpretation missing") \
    X(kImPackBitsRowLength, 0x2A25, "PackBits row length mismatch") \
    X(kImNoColorMap, 0x2A27, "ColorMap missing") \
    X(kImColorMapTooLong, 0x2A28, "ColorMap too long") \
    X(kImWarnLargeTile, 0x2A29, "warning: large compressed tiled image") \
    X(kImPaletteChannels, 0x2A2C, "palette image with more than one colour channel") \
    X(kImRowOutside, 0x2A2D, "row outside the image") \
    X(kImWarnExtraSamples, 0x2A2F, "warning: extra samples without ExtraSamples") \
    X(kImWrongKind, 0x2A32, "object of the wrong kind") \
    X(kImTileOutside, 0x2A34, "tile index outside the image") \
    X(kImTileNotLocked, 0x2A35, "tile not locked or not loaded") \
    X(kImTileNoMemory, 0x2A36, "tile without memory") \
    X(kImNotFound, 0x2A37, "element not found") \
    X(kImRootLink, 0x2A3A, "link before, or unlink of, a root image") \
    X(kImHasFirstChild, 0x2A3B, "target already has a first sub-image") \
    X(kImHasChildren, 0x2A3C, "unlink of an image with sub-images") \
    X(kImVirtualRunning, 0x2A3E, "virtual image is running") \
    X(kImUnlinkNew, 0x2A40, "unlink of a new image") \
    X(kImTileLocked, 0x2A41, "tile already locked") \
    X(kImTileNotWritten, 0x2A42, "tile not written") \
    X(kImReadOnly, 0x2A43, "image opened read-only") \
    X(kImBadKey, 0x2A44, "unrecognised key, or tag to copy missing") \
    X(kImNeedsDirect, 0x2A45, "write mode needs direct strips") \
    X(kImBadLength, 0x2A47, "length does not match, or buffer too small") \
    X(kImBadLineWork, 0x2A4A, "bad line-work row, or no ColorTable") \
    X(kImKeyNotReadable, 0x2A4D, "key not allowed for reading back") \
    X(kImBadPixelKey, 0x2A4E, "unrecognised pixel-side key") \
    X(kImNotSupported, 0x2A4F, "not supported") \
    X(kImBadDirectKey, 0x2A51, "unrecognised direct-read key") \
    X(kImBadFieldKey, 0x2A55, "unrecognised internal field key") \
    X(kImTagNotReadable, 0x2A56, "tag read without open image, or enumeration ended") \
    X(kImCopyTagNull, 0x2A57, "ImCopyTag without source or target") \
    X(kImCopyTagsNull, 0x2A58, "ImCopyTags without source or target") \
    X(kImDeleteTagNull, 0x2A59, "ImDeleteTag without an image") \
    X(kImGetOtherBad, 0x2A5A, "ImGetOther without image, buffer or length") \
    X(kImBitsDiffer, 0x2A64, "BitsPerSample values differ") \
    X(kImPackBitsMinus128, 0x2A75, "PackBits code -128") \
    X(kImListNoMemory, 0x4000, "out of memory (lists)") \
    X(kImNoMemory, 0x4001, "out of memory") \
    X(kImCannotLock, 0x4002, "memory block cannot be locked") \
    X(kImEndOfData, 0x4011, "read reached the end of the data") \
    X(kImLzwEncode, 0x4030, "LZW encoder failure") \
    X(kImLzwDecode, 0x4031, "LZW decoder failure") \
    X(kImNotTiff, 0x7444, "not a TIFF file") \
    X(kImResourceFailed, 0xFFFF, "resource cannot be loaded")

namespace tagwell::tiff {

// Success stays out of the list, so ErrorTable has no row for it and ErrorText answers for 0
// before it searches the table.
inline constexpr uint16_t kImOk = 0;
// Turns one row into a typed constant; the text is not used in this expansion. Being inline, the
// constant may be defined in each source file that includes the header. Exported functions return
// these codes as int16_t, so a value from 0x8000 up turns negative there: kImResourceFailed,
// 0xFFFF, reads as -1 and no longer compares equal to the constant unless it is cast back to
// uint16_t.
#define TAGWELL_TIFF_CONSTANT(name, value, text) inline constexpr uint16_t name = value;
// A name listed twice fails to compile here as a redefinition. A value listed twice does not, and
// ErrorText would then give the text of the earlier row for both, so values have to be kept
// distinct by hand.
TAGWELL_TIFF_ERRORS(TAGWELL_TIFF_CONSTANT)
#undef TAGWELL_TIFF_CONSTANT

struct ErrorInfo {
    // Filled from the row's value inside braces, so a value above 0xFFFF is rejected by the
    // compiler as a narrowing conversion.
    uint16_t code;
    // The constant's own spelling, made from the row by the preprocessor, for example
    // "kImNoWidth"; renaming a constant changes this string too.
    const char* name;
    // Like name, points to a string literal, which lives as long as the program and must not be
    // freed.
    const char* text;
};

// Every code with its name and text, in the order of the list.
const ErrorInfo* ErrorTable(unsigned* count);
// The text of a code; "unknown error" for a value not in the table.
const char* ErrorText(uint16_t code);

} // namespace tagwell::tiff
