/*
 * Works out a drop cap's extent and size by plain calculation, keeping no state between calls. The
 * drop-cap element counts its characters first, fills its children with DropCapCharacter filtering
 * what they read, and computes the geometry last, scaling the filled characters by the result.
 */
#include "Required/Linwright/elements/DropCap.h"

#include <cmath>

namespace linwright {

namespace {

bool Ignorable(char16_t c) { return c == 0x0007 || c == 0x00ad || c == 0x200b || c == 0xfeff; }
bool EndsDropCap(char16_t c) { return c == 10 || c == 13 || c == 22 || c == 23; }

} // namespace

DropCapCharacters CountDropCapCharacters(const std::function<char16_t(int32_t)>& charAt, int32_t start,
                                         int32_t end, int32_t count)
{
    DropCapCharacters out;
    int32_t i = start;
    int32_t counted = 0;
    while (counted < count && i < end) {
        const char16_t c = charAt(i);
        if (EndsDropCap(c))
            return DropCapCharacters{i - start, 0}; // fewer than asked: none extra
        ++i;
        if (!Ignorable(c))
            ++counted;
    }
    // "A", U+200B, "B", space, "c" with a count of 2 gives 4 characters, 2 of them extra.
    while (i < end && charAt(i) == u' ')
        ++i;
    out.characters = i - start;
    out.extra = out.characters - counted;
    return out;
}

DropCapCharacters CountDropCapCharacters(const std::u16string& text, size_t start, int32_t count)
{
    return CountDropCapCharacters([&text](int32_t i) { return text[size_t(i)]; }, int32_t(start),
                                  int32_t(text.size()), count);
}

char16_t DropCapCharacter(char16_t c, int32_t index, int32_t start, int32_t count)
{
    return c == u' ' && index < start + count ? char16_t(0x00a0) : c;
}

bool ComputeDropCapGeometry(const DropCapGeometryInput& in, DropCapGeometry* out)
{
    // Written as negated comparisons so that NaN is refused too; the divisions below need these
    // values above zero.
    if (in.lines < 1 || !(in.unitHeight > 0) || !(in.capSize > 0) || !(in.bodySize > 0))
        return false;
    DropCapGeometry g;
    const double lines = in.lines, u1 = in.unitHeight, leading = in.bodyLeading;
    if (in.gridGyoudori >= 1 && in.layoutGrid) {
        const double n = in.gridGyoudori;
        // For n = 2, cell 10, scale 1, gap 4 and 3 lines: pitch 24, height 80, dropDepth 56.
        g.pitch = n * in.cell * in.verticalScale + (n - 1) * in.lineGap;
        g.height = (n - 1) * in.lineGap * (lines - 1) + g.pitch * lines;
        g.dropDepth = ((n - 1) * in.lineGap + g.pitch) * (lines - 1);
    } else if (in.gridGyoudori >= 1) {
        g.pitch = in.gridGyoudori * in.gridPitch;
        g.height = g.pitch * lines;
        g.dropDepth = g.pitch * (lines - 1);
    } else {
        g.pitch = leading;
        if (in.gridAlignment != 0 && in.framePitch > 1e-8) {
            const double p = in.framePitch;
            const double d = in.gridAlignment == 3 && in.emCentreStep > 1e-8 ? in.emCentreStep : p;
            // Rounds up to whole steps, but forgives an excess below about a hundredth: with both
            // steps 12, leading 15 gives 24 and 12.1 gives 12.
            g.pitch = leading <= 1e-8 ? p : std::floor(leading / d + 0.99) * p;
        }
        // Body size 10, unit height 0.7, pitch 12 and 3 lines give 7 + 24 = 31.
        g.height = in.bodySize * u1 + (lines - 1) * g.pitch;
        g.dropDepth = (lines - 1) * g.pitch;
    }
    // A first character of another size than the body: the block grows so
    // that the body's lines still meet it.
    const double b = in.capSize, body = in.bodySize;
    // When pitch equals leading, a first character twice the body size doubles the height.
    if (std::abs(b - body) >= 1e-8)
        g.height += (b / body - 1) * (g.pitch != leading ? body * u1 + (lines - 1) * leading : g.height);
    g.size = g.height / u1;
    g.scale = g.size / b;
    g.blockDepth = lines * g.pitch;
    if (in.romanAutoLeading && b > body + 1e-8)
        g.baselineOffset = g.height + g.pitch - body * u1 - g.blockDepth + in.bodyCapHeight;
    // Differs from dropDepth on a layout grid: 72 - 24 = 48 against 56 in the example above.
    g.depthLessOneLine = g.blockDepth - g.pitch;
    *out = g;
    return true;
}

} // namespace linwright
