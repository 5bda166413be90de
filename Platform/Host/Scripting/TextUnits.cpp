// Characters and insertion points by index, words by a walk over the text in
// pieces, lines and text columns through the story's wax strand.
#include "Platform/Host/Scripting/TextUnits.h"

#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WideString.h"

#include <algorithm>

namespace host {

namespace {

// Cuts a stretch of a story into units and answers how many there are and where number n lies.
// Counting and finding share their helpers, so both agree on what a unit is: words come from one
// walk over the text, lines and columns from the composed line numbers of the story's wax strand,
// and characters and insertion points from arithmetic on the bounds alone. Nothing is kept between
// calls, so each answer follows the text and its composition as they are at that moment.
constexpr char16_t kApostrophe = u'\'', kRightQuote = u'\u2019';

// Each word of the stretch in text order, until visit answers false.
template <class Visit>
void ForEachWord(ITextModel* story, int32_t start, int32_t length, Visit visit)
{
    // The text is fetched in pieces, so a long stretch is not copied whole. The open word and the
    // character before live outside the loop, which keeps a word that crosses a piece's edge in
    // one part.
    constexpr int32_t kPiece = 4096;
    const int32_t end = start + length;
    int32_t wordStart = -1;
    // The characters before and at the one looked at (an apostrophe waits
    // for the character after it).
    char16_t before = 0;
    WideString piece;
    for (int32_t at = start; at < end; at += kPiece) {
        const int32_t count = std::min(kPiece, end - at);
        story->GetText(at, count, &piece);
        for (int32_t i = 0; i < count && i < int32_t(piece.Length()); ++i) {
            const char16_t c = piece[i];
            const int32_t index = at + i;
            // With "don't" at 10, the apostrophe at 13 has n before it and t after it, so the word
            // runs on as [10, 15). The character after is asked of the story, as it may lie in the
            // next piece, and only inside the stretch: an apostrophe at the stretch's end closes
            // the word.
            if (IsWordCharacter(c)) {
                if (wordStart < 0)
                    wordStart = index;
            } else if (wordStart >= 0 && (c == kApostrophe || c == kRightQuote) && IsWordCharacter(before) &&
                       index + 1 < end && IsWordCharacter(story->GetChar(index + 1))) {
                // inside a word
            } else if (wordStart >= 0) {
                if (!visit(wordStart, index - wordStart))
                    return;
                wordStart = -1;
            }
            before = c;
        }
    }
    // A word that reaches the stretch's end meets no breaking character, so it is told here.
    if (wordStart >= 0)
        visit(wordStart, end - wordStart);
}

// The lines of the stretch: the strand and the first and last line's
// numbers; no strand when none of it is composed.
struct LineSpan {
    InterfacePtr<IWaxStrand> wax;
    int32_t first = -1, last = -1;
};

LineSpan LinesOf(ITextModel* story, int32_t start, int32_t length)
{
    LineSpan lines;
    InterfacePtr<IWaxStrand> wax(story, IWaxStrand::kDefaultIID);
    if (!wax || length <= 0 || (lines.first = wax->FindLine(start)) < 0)
        return lines;
    // The last character is asked for, not the end: the end may already belong to the next line.
    lines.last = wax->FindLine(start + length - 1);
    // The stretch's end is not composed yet, so the span stops at the last composed line.
    if (lines.last < 0)
        lines.last = wax->GetLineCount() - 1;
    if (lines.last >= lines.first)
        lines.wax = wax;
    return lines;
}

int32_t ParcelOfLine(IWaxStrand* wax, int32_t line)
{
    InterfacePtr<IWaxLine> l(wax->QueryNthLine(line));
    return l ? l->GetParcelIndex() : -1;
}

// [from, to) cut to [start, end); false when nothing is left.
bool Clip(int32_t from, int32_t to, int32_t start, int32_t end, int32_t* unitStart, int32_t* unitLength)
{
    // A line [90, 130) in a stretch [100, 120) becomes start 100, length 20. When nothing is left
    // the outputs stay untouched.
    from = std::max(from, start);
    to = std::min(to, end);
    if (to <= from)
        return false;
    *unitStart = from;
    *unitLength = to - from;
    return true;
}

} // namespace

ScriptID TextUnitType(TextUnit unit)
{
    switch (unit) {
    case TextUnit::kCharacter: return FourCC("cha ");
    case TextUnit::kInsertionPoint: return FourCC("cins");
    case TextUnit::kWord: return FourCC("cwor");
    case TextUnit::kLine: return FourCC("clin");
    case TextUnit::kColumn: return FourCC("Ccol");
    }
    return 0;
}

bool TextUnitOfType(ScriptID type, TextUnit* unit)
{
    // The codes stand only in TextUnitType; a new unit must join this list too, or its type is not
    // found.
    for (TextUnit u : {TextUnit::kCharacter, TextUnit::kInsertionPoint, TextUnit::kWord, TextUnit::kLine, TextUnit::kColumn})
        if (TextUnitType(u) == type) {
            if (unit)
                *unit = u;
            return true;
        }
    return false;
}

bool IsWordCharacter(char16_t c)
{
    if (c < 0x80)
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (c < 0xc0) // Latin-1 spaces, punctuation and symbols, but its letters
        return c == 0xaa || c == 0xb5 || c == 0xba;
    if (c == 0xd7 || c == 0xf7)
        return false;
    if ((c >= 0x2000 && c <= 0x2bff) || // punctuation, symbols, arrows, shapes
        (c >= 0x2e00 && c <= 0x2e7f) || (c >= 0x3000 && c <= 0x303f) || // CJK spaces and punctuation
        (c >= 0xe000 && c <= 0xf8ff) ||                                  // private use: the story's markers
        (c >= 0xfe10 && c <= 0xfe1f) || (c >= 0xfe30 && c <= 0xfe4f) || c == 0xfeff ||
        (c >= 0xff01 && c <= 0xff0f) || (c >= 0xff1a && c <= 0xff20) || (c >= 0xff3b && c <= 0xff40) ||
        (c >= 0xff5b && c <= 0xff65) || c >= 0xfff0)
        return false;
    // What no range above excludes is a word character, both halves of a surrogate pair included.
    return true;
}

int32_t CountTextUnits(TextUnit unit, ITextModel* story, int32_t start, int32_t length)
{
    if (!story || start < 0 || length < 0)
        return 0;
    switch (unit) {
    case TextUnit::kCharacter: return length;
    // One point before each character and one after the last, so an empty stretch still has one.
    case TextUnit::kInsertionPoint: return length + 1;
    case TextUnit::kWord: {
        int32_t n = 0;
        ForEachWord(story, start, length, [&](int32_t, int32_t) { return ++n, true; });
        return n;
    }
    case TextUnit::kLine:
    case TextUnit::kColumn: {
        const LineSpan lines = LinesOf(story, start, length);
        if (!lines.wax)
            return 0;
        if (unit == TextUnit::kLine)
            return lines.last - lines.first + 1;
        // Columns are counted by parcel number: first line in parcel 2 and last in parcel 4 make
        // 3.
        const int32_t p0 = ParcelOfLine(lines.wax, lines.first), p1 = ParcelOfLine(lines.wax, lines.last);
        return p0 < 0 || p1 < p0 ? 0 : p1 - p0 + 1;
    }
    }
    return 0;
}

bool NthTextUnit(TextUnit unit, ITextModel* story, int32_t start, int32_t length, int32_t n, int32_t* unitStart,
                 int32_t* unitLength)
{
    if (!story || start < 0 || length < 0 || n < 0 || !unitStart || !unitLength)
        return false;
    const int32_t end = start + length;
    switch (unit) {
    case TextUnit::kCharacter:
    case TextUnit::kInsertionPoint:
        if (n > length || (unit == TextUnit::kCharacter && n == length))
            return false;
        *unitStart = start + n;
        *unitLength = unit == TextUnit::kCharacter ? 1 : 0;
        return true;
    case TextUnit::kWord: {
        bool found = false;
        ForEachWord(story, start, length, [&](int32_t s, int32_t l) {
            // n counts down over the words passed: for n = 2 two words go by, and the third finds
            // n at 0 and ends the walk.
            if (n-- > 0)
                return true;
            *unitStart = s;
            *unitLength = l;
            found = true;
            return false;
        });
        return found;
    }
    case TextUnit::kLine:
    case TextUnit::kColumn: {
        const LineSpan lines = LinesOf(story, start, length);
        IWaxStrand* wax = lines.wax.get();
        const int32_t first = lines.first, last = lines.last;
        if (!wax)
            return false;
        int32_t from = first, to = first;
        if (unit == TextUnit::kLine) {
            if (first + n > last)
                return false;
            from = to = first + n;
        } else {
            const int32_t parcel = ParcelOfLine(wax, first) + n;
            const int32_t firstOfParcel = wax->GetFirstLineOfParcel(parcel);
            // The first line's parcel is tested by itself, since -1 plus n = 1 would look like the
            // valid parcel 0.
            if (ParcelOfLine(wax, first) < 0 || firstOfParcel < 0)
                return false;
            from = firstOfParcel;
            to = firstOfParcel + wax->GetLineCountOfParcel(parcel) - 1;
        }
        InterfacePtr<IWaxLine> a(wax->QueryNthLine(from)), b(wax->QueryNthLine(to));
        // A column that begins past the stretch leaves nothing after the cut, so it answers false
        // like a missing one.
        return a && b && Clip(a->GetTextStart(), b->GetTextStart() + b->GetTextSpan(), start, end, unitStart, unitLength);
    }
    }
    return false;
}

} // namespace host
