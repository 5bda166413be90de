// The stored blocks of the CJK settings on the run style, field by field at
// their stored offsets (raw little-endian, padding included), and the pure
// rules the settings answer by.
#pragma once

#include "Platform/Public/ZelMatrix.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace orientyl {

static_assert(std::endian::native == std::endian::little, "the blocks are stored in the host's byte order");

struct ComposeBlock {
    double akiBefore = -1.0;
    double akiAfter = -1.0;
    double tsume = 0.0;
    double classValue = 1.0;
    double specialClassValue = 1.0;
    double reservedReal = 0.0;
    double rotation = 0.0;
    double shataiPercentage = 0.0;
    double shataiAngle = 0.0;
    uint32_t mojikumiTable = 0;
    uint32_t tsumeTable = 0;
    uint32_t kinsokuTable = 0;
    int16_t reservedShort = 0;
    uint8_t padding[2] = {};
    int32_t kinsokuType = 0;
    // Rensuuji, the class switches 6-12, reserved bit 15, leading model 1.
    uint32_t flags = 0x00019FD0;
};
static_assert(sizeof(ComposeBlock) == 96 && offsetof(ComposeBlock, mojikumiTable) == 72 &&
              offsetof(ComposeBlock, reservedShort) == 84 && offsetof(ComposeBlock, kinsokuType) == 88 &&
              offsetof(ComposeBlock, flags) == 92);

struct GridBlock {
    int32_t alignment = 0;
    int16_t jidori = 0;
    int16_t gyoudori = 0;
    int16_t firstLine = 0;
    uint8_t padding[2] = {};
};
static_assert(sizeof(GridBlock) == 12 && offsetof(GridBlock, firstLine) == 8);

struct TatechuyokoBlock {
    double xOffset = 0.0;
    double yOffset = 0.0;
    int16_t kumiNumber = 0;
    int16_t tatechuyoko = 0;
    int16_t rotateRoman = 0;
    int16_t kumiNumberWithRoman = 0;
};
static_assert(sizeof(TatechuyokoBlock) == 24 && offsetof(TatechuyokoBlock, kumiNumberWithRoman) == 22);

struct WarichuBlock {
    double size = 0.5;
    double lineGap = 0.0;
    int32_t alignment = 7; // auto
    int16_t lines = 0;
    int16_t minCharsBefore = 3;
    int16_t minCharsAfter = 3;
    int16_t on = 0;
    int16_t autoResizeParen = 1;
    uint8_t padding[2] = {};
};
static_assert(sizeof(WarichuBlock) == 32 && offsetof(WarichuBlock, alignment) == 16 &&
              offsetof(WarichuBlock, autoResizeParen) == 28);

struct RubyBlock {
    double autoScaleMin = 0.0;
    double pointSize = -1.0;
    double relativeSize = 0.5;
    double xScale = 1.0;
    double yScale = 1.0;
    double xOffset = 0.0;
    double yOffset = 0.0;
    double fillTint = -1.0;
    double strokeTint = -1.0;
    double outline = 0.0;
    uint32_t fillColor = 0;
    uint32_t strokeColor = 0;
    uint32_t font = 0;
    int32_t designValueCount = 0; // 0-5
    int32_t designValues[5] = {};
    uint8_t overhangAmount = 2;
    uint8_t spacing = 2;
    uint8_t alignment = 0;
    uint8_t padding1 = 0;
    int16_t fillOverprint = 0;
    int16_t strokeOverprint = 0;
    uint16_t flags = 0;
    uint8_t padding2[2] = {};
};
static_assert(sizeof(RubyBlock) == 128 && offsetof(RubyBlock, fillColor) == 80 &&
              offsetof(RubyBlock, designValueCount) == 92 && offsetof(RubyBlock, overhangAmount) == 116 &&
              offsetof(RubyBlock, fillOverprint) == 120 && offsetof(RubyBlock, flags) == 124);

struct KentenBlock {
    double size = -1.0;
    double relatedSize = 0.5;
    double xScale = 1.0;
    double yScale = 1.0;
    double reservedReal = 0.0;
    double placement = 0.0;
    double fillTint = -1.0;
    double strokeTint = -1.0;
    double outline = -1.0;
    uint32_t fillColor = 0;
    uint32_t strokeColor = 0;
    uint32_t font = 0;
    int32_t alignment = 1;
    int16_t fillOverprint = -1;
    int16_t strokeOverprint = -1;
    int16_t character = 0;
    uint8_t kind = 0;
    // Bit 0 the position (1 below/left), bits 1-3 the character set (1).
    uint8_t positionAndSet = 0x02;
};
static_assert(sizeof(KentenBlock) == 96 && offsetof(KentenBlock, fillColor) == 72 &&
              offsetof(KentenBlock, alignment) == 84 && offsetof(KentenBlock, character) == 92 &&
              offsetof(KentenBlock, kind) == 94 && offsetof(KentenBlock, positionAndSet) == 95);

// The class rules by a character type (UnicodeClass::GetCharacterType):
// whether the class value applies to it, and the value it gets.
bool ClassEnabled(int32_t type, uint32_t flags, double specialClassValue);
double ClassValueFor(int32_t type, uint32_t flags, double classValue, double specialClassValue);

// Post-concatenates the slant-and-compress matrix of a percentage and an
// angle to transform; nothing at all at a percentage up to 1e-8.
void ApplyShatai(ZelMatrix& transform, bool vertical, double percentage, double angle, bool adjustRotation,
                 bool adjustTsume, double* adjustment, ZelMatrix* shatai);

// A stored warichu alignment resolved against the paragraph's alignment and
// that of its last line: 7 (auto) in a justified paragraph gives 4-6.
int32_t ResolveWarichuAlignment(int32_t stored, int32_t paragraph, int32_t lastLine);

// The kenten character of a kind: 0x30-0x39 for kinds 1-10 (the marks of
// the built-in kenten font), the custom character for 11, else 0.
int16_t KentenCharacterCode(uint8_t kind, int16_t custom);

} // namespace orientyl
