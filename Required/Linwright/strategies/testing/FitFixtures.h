// Test support for the line-fitting strategies: a paragraph of words whose
// candidates end after each blank (and at marked hyphenation points), a
// column of one fixed measure, a paragraph style with its alignments, and
// the container's lines before a composition.
#pragma once

#include "Required/Linwright/composer/ComposeDriver.h"
#include "Required/Linwright/lines/LinePlacement.h"

#include "Platform/Public/IRunStyle.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace linwright::testing {

// Characters as wide as 4 + their code mod 4, a blank 3, a hyphen 3. A '|'
// in a word marks a hyphenation point (priority 50, the hyphen its end
// width); '\t' ends a tab segment (class 1), '\7' is an indent marker
// (class 4, a candidate of its own glued to the text before it), '\n' a
// forced line break; the text's end is the paragraph's end.
class WordParagraph final : public BreakSource {
public:
    static constexpr double kBlank = 3, kHyphen = 3;
    static double WidthOf(char16_t c) { return c == u' ' ? kBlank : c < 32 ? 0.0 : 4 + double(c % 4); }
    explicit WordParagraph(std::u16string marked = {}) { SetText(std::move(marked)); }
    void SetText(std::u16string marked)
    {
        text.clear();
        points.clear();
        for (char16_t c : marked) {
            if (c == u'|')
                points.push_back(int32_t(text.size()));
            else
                text.push_back(c);
        }
    }
    std::u16string text;
    std::vector<int32_t> points; // positions of hyphenation points, ascending
    int32_t asked = 0;
    bool NextCandidate(int32_t position, BreakCandidate* out) override
    {
        ++asked;
        if (position < 0 || size_t(position) >= text.size())
            return false;
        *out = BreakCandidate{};
        size_t end = size_t(position);
        bool point = false;
        if (text[end] == 7) {
            // The indent marker alone, no break before it.
            out->length = 1;
            out->cls = kBreakAfterIndentMarker;
            out->flags = kBreakNoBreakBefore | kBreakNoBreakAfter;
            out->metrics.SetFirstFive(12);
            if (end + 1 == text.size())
                out->cls = kBreakParagraphEnd;
            return true;
        }
        while (end < text.size()) {
            const char16_t c = text[end];
            if (c == 7)
                break; // the marker is a candidate of its own
            ++end;
            if (c == u' ' || c == u'\t' || c == u'\n')
                break;
            if (std::binary_search(points.begin(), points.end(), int32_t(end)) && end < text.size() &&
                text[end] != u' ') {
                point = true;
                break;
            }
        }
        // Blanks after the word go with it.
        while (!point && end < text.size() && text[end] == u' ' && text[end - 1] == u' ')
            ++end;
        double blanks = 0;
        for (size_t i = size_t(position); i < end; ++i) {
            out->width += WidthOf(text[i]);
            if (text[i] == u' ')
                blanks += kBlank;
        }
        out->spaceWidth = blanks;
        out->length = int32_t(end) - position;
        out->metrics.SetFirstFive(12);
        const char16_t last = text[end - 1];
        if (point) {
            out->cls = kBreakHyphenationPoint;
            out->priority = 50;
            out->endWidth = kHyphen;
        } else if (last == u' ') {
            out->endWidth = -kBlank;
            out->flags = kBreakTrailingSpaces;
        }
        if (end < text.size() && text[end] == 7)
            out->flags |= kBreakNoBreakAfter;
        if (last == u'\t')
            out->cls = kBreakAfterTab;
        else if (last == u'\n')
            out->cls = kBreakForcedLine;
        if (end == text.size())
            out->cls = kBreakParagraphEnd;
        return true;
    }
};

// A column of one measure, 14 points a line, as deep as asked.
class FixedColumn final : public TileQuery {
public:
    explicit FixedColumn(double measure, double depth = 1e6) : m_measure(measure), m_depth(depth) {}
    bool Query(const TileRequest&, TileAnswer* a) override
    {
        a->frameStart = 0;
        a->frameEnd = m_measure;
        if (a->y + 14 > m_depth) {
            a->column = -1;
            return true;
        }
        a->column = 0;
        a->rects.assign(1, ZelRect{0, a->y, m_measure, a->y + 14});
        return true;
    }
    UID FrameOf(int32_t) override { return UID(7); }
    double ColumnOffset(int32_t) override { return 0; }

private:
    double m_measure, m_depth;
};

// A paragraph's hyphenation settings.
class ParagraphHyphenation final : public IHyphenationStyle {
public:
    int32_t mode = 0;
    double zone = 0, weight = 0, lastWeight = 0;
    int16_t limit = 0, shortest = 0, after = 0, before = 0;
    int32_t refs = 1;
    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    int32_t GetHyphenationMode() override { return mode; }
    double GetHyphenationZone() override { return zone; }
    int16_t GetConsecutiveLimit() override { return limit; }
    int16_t GetMinimumWordLength() override { return shortest; }
    int16_t GetAfterFirst() override { return after; }
    int16_t GetBeforeLast() override { return before; }
    double GetHyphenationWeight() override { return weight; }
    double GetLastWordWeight() override { return lastWeight; }
    bool16 GetHyphenateCapitals() override { return kTrue; }
    UID GetLanguage() override { return kInvalidUID; }
    void SetHyphenationMode(int32_t v) override { mode = v; }
    void SetHyphenationZone(double v) override { zone = v; }
    void SetConsecutiveLimit(int16_t v) override { limit = v; }
    void SetMinimumWordLength(int16_t v) override { shortest = v; }
    void SetAfterFirst(int16_t v) override { after = v; }
    void SetBeforeLast(int16_t v) override { before = v; }
    void SetHyphenationWeight(double v) override { weight = v; }
    void SetLastWordWeight(double v) override { lastWeight = v; }
    void SetHyphenateCapitals(bool16) override {}
    void SetLanguage(UID) override {}
};

// A paragraph's composition style: alignments and indents, and its
// hyphenation settings.
class ParagraphLooks final : public ICompositionStyle {
public:
    int32_t alignment = 0, lastLine = 0;
    double left = 0, first = 0, right = 0;
    ParagraphHyphenation hyphenation;
    int32_t refs = 1;
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        if (iid == ICompositionStyle::kDefaultIID || iid == IID_IZELUNKNOWN) {
            AddRef();
            return this;
        }
        if (iid == IHyphenationStyle::kDefaultIID) {
            hyphenation.AddRef();
            return &hyphenation;
        }
        return nullptr;
    }
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    int32_t GetAlignment() override { return alignment; }
    int32_t GetLastLineAlignment() override { return lastLine; }
    void SetAlignment(int32_t v) override { alignment = v; }
    void SetLastLineAlignment(int32_t v) override { lastLine = v; }
    double GetLeftIndent() override { return left; }
    double GetFirstLineIndent() override { return first; }
    double GetRightIndent() override { return right; }
    void SetLeftIndent(double v) override { left = v; }
    void SetFirstLineIndent(double v) override { first = v; }
    void SetRightIndent(double v) override { right = v; }
    bool16 GetNoBreak() override { return kFalse; }
    void SetNoBreak(bool16) override {}
    int32_t GetSingleWordAlignment() override { return 0; }
    void SetSingleWordAlignment(int32_t) override {}
    const TabStopTable& GetTabStops() override { return tabs; }
    void SetTabStops(const TabStopTable& v) override { tabs = v; }
    int16_t GetDropCapCharacters() override { return 0; }
    int16_t GetDropCapLines() override { return 0; }
    void SetDropCapCharacters(int16_t) override {}
    void SetDropCapLines(int16_t) override {}
    TabStopTable tabs;
};

// The container's lines, by their first character.
class ScriptedLines final : public HeldLines {
public:
    std::map<int32_t, HeldLine> lines;
    bool LineContaining(int32_t index, HeldLine* out) override
    {
        auto it = lines.upper_bound(index);
        if (it == lines.begin())
            return false;
        *out = std::prev(it)->second;
        return true;
    }
};

// The lines a driver run hands over: their lengths in characters.
class CollectedLines final : public LineSink {
public:
    std::vector<int32_t> lengths;
    std::vector<int32_t> batches;
    std::vector<EmittedLine> lines;
    void TakeBatch(int32_t, std::vector<EmittedLine>& batch) override
    {
        batches.push_back(int32_t(batch.size()));
        for (EmittedLine& l : batch) {
            lengths.push_back(l.characters);
            lines.push_back(l);
        }
    }
};

} // namespace linwright::testing
