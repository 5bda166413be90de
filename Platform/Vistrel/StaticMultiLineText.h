// Multi-line static text: a line breaker (ILineBreaker 0x644, on the widget)
// splits the widget's text into lines no wider than the widget, and the view
// draws them one under another. Widths are in points of the headless port
// (kCharWidth a character). The trap: a word longer than a line is cut
// inside, or it would never fit; a paragraph end always breaks.
#pragma once

#include "Platform/Public/WideString.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/GraphicsPort.h"

#include <algorithm>
#include <vector>

class ILineBreaker : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x644};
    // 3: the lines of the text for a width in points; at least one character
    // a line, none for an empty text.
    virtual std::vector<ZelString> BreakLines(const ZelString& text, int32_t width) = 0;

protected:
    ~ILineBreaker() = default;
};

namespace vistrel {

constexpr int32_t kLineHeight = 12;

// Breaks at the last space that keeps a line within the width; the spaces
// at a break are dropped.
class StaticTextLineBreaker : public CZelImplementation<ILineBreaker> {
public:
    explicit StaticTextLineBreaker(IZelUnknown* boss) : CZelImplementation(boss) {}
    std::vector<ZelString> BreakLines(const ZelString& text, int32_t width) override
    {
        const WideString all(text);
        const int32_t perLine = std::max<int32_t>(1, width / kCharWidth);
        std::vector<ZelString> lines;
        int32_t at = 0;
        const int32_t n = all.Length();
        auto isEnd = [&](int32_t i) { return all[i] == u'\r' || all[i] == u'\n'; };
        while (at < n) {
            int32_t end = at;
            while (end < n && end - at < perLine && !isEnd(end))
                ++end;
            int32_t next = end;
            const bool soft = end < n && !isEnd(end);
            if (soft && all[end] != u' ') {
                int32_t space = end;
                while (space > at && all[space - 1] != u' ')
                    --space;
                if (space > at)
                    end = next = space; // the word moves to the next line
            }
            int32_t trimmed = end;
            while (trimmed > at && all[trimmed - 1] == u' ')
                --trimmed;
            lines.push_back(Slice(all, at, trimmed));
            if (soft) {
                while (next < n && all[next] == u' ')
                    ++next;
            } else if (next < n) {
                next += all[next] == u'\r' && next + 1 < n && all[next + 1] == u'\n' ? 2 : 1;
            }
            at = next;
        }
        return lines;
    }

private:
    static ZelString Slice(const WideString& text, int32_t from, int32_t to)
    {
        WideString part;
        for (int32_t i = from; i < to; ++i)
            part.Append(text[i]);
        return part.ToZelString();
    }
};

// Draws the widget's text as the boss's line breaker breaks it for the
// widget's width.
class StaticMultiLineTextView : public CControlView {
public:
    explicit StaticMultiLineTextView(IZelUnknown* boss) : CControlView(boss) {}
    std::vector<ZelString> GetLines()
    {
        InterfacePtr<ITextControlData> data(this, ITextControlData::kDefaultIID);
        InterfacePtr<ILineBreaker> breaker(this, ILineBreaker::kDefaultIID);
        if (!data || !breaker)
            return {};
        return breaker->BreakLines(data->GetString(), GetWidth());
    }
    void Draw(GraphicsPort& port) override
    {
        const std::vector<ZelString> lines = GetLines();
        for (size_t i = 0; i < lines.size(); ++i)
            port.DrawText("static", lines[i], {0, int32_t(i) * kLineHeight});
    }
};

} // namespace vistrel
