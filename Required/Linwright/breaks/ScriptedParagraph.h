// A scripted root element for the store's tests and benchmark: a
// paragraph's text whose candidates end after each blank (and at its end,
// a paragraph-end break), each character as wide as 1 + its code mod 5.
#pragma once

#include "Required/Linwright/breaks/BreakRecordStore.h"

#include <string>

namespace linwright::test {

class ScriptedParagraph final : public BreakSource {
public:
    std::u16string text; // the paragraph, its end included
    int32_t asked = 0;
    static double WidthOf(char16_t c) { return 1 + c % 5; }
    bool NextCandidate(int32_t position, BreakCandidate* out) override
    {
        ++asked;
        if (position < 0 || size_t(position) >= text.size())
            return false;
        *out = BreakCandidate{};
        size_t end = size_t(position);
        while (end < text.size() && text[end] != u' ' && text[end] != u'\r')
            ++end;
        if (end < text.size())
            ++end; // the blank or the end goes with the segment
        for (size_t i = size_t(position); i < end; ++i) {
            out->width += WidthOf(text[i]);
            if (text[i] == u' ')
                out->spaceWidth += WidthOf(text[i]);
        }
        out->length = int32_t(end) - position;
        out->cls = text[end - 1] == u'\r' ? kBreakParagraphEnd : kBreakOrdinary;
        out->metrics.SetFirstFive(12);
        return true;
    }
};

// Every record of the paragraph made or measured again, as a driver run
// would ask for them; the index of the paragraph-end record.
inline int32_t EnsureAll(BreakRecordStore& store)
{
    for (int32_t i = 1;; ++i) {
        if (!store.Ensure(i))
            return i - 1;
        if (store.Records()[size_t(i)].cls == kBreakParagraphEnd)
            return i;
    }
}

} // namespace linwright::test
