// Chunk loading, the runs handed out and the chunk's post-processing. Only
// one chunk is held; the kumi-number walk reads past it through the text
// model, never further than one character beyond the kumi number each way,
// so a chunk's post-processing costs the chunk.
#include "Required/Linwright/text/ParagraphTextAccess.h"

#include "Required/Linwright/text/VerticalCharacters.h"

#include "Platform/Public/ICJKRunSettings.h"

#include <algorithm>
#include <cstddef>

namespace linwright {

namespace {

constexpr char16_t kTab = 9;
constexpr char16_t kCarriageReturn = 13;

} // namespace

void StyleRun::SetStyle(IZelUnknown* newStyle)
{
    if (newStyle)
        newStyle->AddRef();
    style = InterfacePtr<IZelUnknown>(newStyle);
    // The host's composition style (0x210) keeps no no-break value yet.
    noBreak = 0;
}

std::unique_ptr<StyleRun> StyleRun::SplitAt(int32_t n)
{
    auto rest = std::make_unique<StyleRun>(*this);
    rest->glyphCount = glyphCount - n;
    glyphCount = n;
    return rest;
}

void ParagraphTextAccess::SetUp(TextSource* source, int32_t startIndex, int32_t paragraphStart, int32_t paragraphEnd,
                                const TextAccessSettings& settings)
{
    Reset();
    m_source = source;
    m_settings = settings;
    m_chunkStart = startIndex;
    m_paragraphStart = paragraphStart;
    m_paragraphEnd = paragraphEnd;
    m_lineStart = -1;
    m_loads = 0;
    if (m_source)
        m_source->BeginRead();
}

void ParagraphTextAccess::Reset()
{
    m_runs.clear();
    m_chunkStart = 0;
    m_chunkLength = 0;
    m_chars = nullptr;
}

void ParagraphTextAccess::LoadChunk(int32_t index)
{
    m_runs.clear();
    m_chunkStart = index;
    m_chunkLength = 0;
    m_chars = nullptr;
    if (!m_source)
        return;
    ++m_loads;
    ++m_loadSerial;
    m_replaced = false;
    IZelUnknown* raw = nullptr;
    int32_t length = 0;
    const bool virtualEnd = index > m_paragraphStart && index == m_paragraphEnd - 1;
    if (virtualEnd) {
        // The paragraph's end reads as one return in the style of the
        // character before it, whatever the text holds there.
        (void)m_source->ChunkAt(index - 1, &raw, &length);
        m_virtualEnd.assign(1, kCarriageReturn);
        m_chars = m_virtualEnd.data();
        length = 1;
    } else {
        m_chars = m_source->ChunkAt(index, &raw, &length);
        if (!m_chars)
            length = 0;
        // The paragraph's last index gets a chunk of its own (above).
        const int32_t stop = m_paragraphEnd - 1 > m_paragraphStart && index < m_paragraphEnd - 1 ? m_paragraphEnd - 1
                                                                                                : m_paragraphEnd;
        length = std::max(0, std::min(length, stop - index));
    }
    InterfacePtr<IZelUnknown> style(raw);
    if (!style || length <= 0) {
        m_chars = nullptr;
        return; // the source could not serve the index: no runs
    }
    m_chunkLength = length;
    for (auto& o : m_overrides) {
        InterfacePtr<IZelUnknown> replaced(o->OverrideStyle(style));
        if (replaced && replaced.get() != style.get()) {
            style = replaced;
            m_replaced = true;
        }
    }
    StyleRun run;
    run.SetStyle(style);
    run.glyphCount = run.textCount = length;
    if (m_chunkStart == m_lineStart)
        run.flags |= kRunLineStart;
    if (virtualEnd)
        run.flags |= kRunVirtualEnd;
    for (auto& o : m_overrides)
        o->AdjustRun(run);
    m_runs.push_back(std::move(run));
    if (!virtualEnd)
        PostProcess();
}

char16_t ParagraphTextAccess::Filtered(int32_t index, char16_t c)
{
    for (auto& f : m_filters)
        c = f->Filter(index, c);
    return c;
}

int32_t ParagraphTextAccess::AppendText(int32_t index, std::u16string* text, std::vector<StyleRun>* runs, int32_t n)
{
    if (!InChunk(index))
        LoadChunk(index);
    if (!InChunk(index) || n <= 0)
        return 0;
    const int32_t offset = index - m_chunkStart;
    const int32_t taken = std::min(n, m_chunkLength - offset);
    for (int32_t i = 0; i < taken; ++i)
        text->push_back(m_filters.empty() ? m_chars[offset + i] : Filtered(index + i, m_chars[offset + i]));
    if (!runs)
        return taken;
    const size_t before = runs->size();
    if (offset == 0 && taken == m_chunkLength) {
        for (const StyleRun& r : m_runs)
            runs->push_back(r);
        m_appendedTo = runs;
        m_appendedSize = runs->size();
        m_appendedSerial = m_loadSerial;
        return taken;
    }
    // The source hands chunks of equal attributes one run style, so the
    // last run handed out joins a piece only when it came from this chunk
    // (or both hold an override's replacement), as when every chunk had a
    // style object of its own.
    const bool joinsLast =
        m_replaced || (runs == m_appendedTo && runs->size() == m_appendedSize && m_appendedSerial == m_loadSerial);
    int32_t at = 0;
    for (const StyleRun& r : m_runs) {
        const int32_t from = std::max(at, offset), to = std::min(at + r.glyphCount, offset + taken);
        at += r.glyphCount;
        if (from >= to)
            continue;
        StyleRun* last = runs->size() > before || (joinsLast && !runs->empty()) ? &runs->back() : nullptr;
        if (last && last->style.get() == r.style.get() &&
            ((last->flags & kRunVerticalForms) != 0) == ((r.flags & kRunVerticalForms) != 0) &&
            (last->flags & kRunRotatedRoman) == (r.flags & kRunRotatedRoman)) {
            last->glyphCount += to - from;
            continue;
        }
        StyleRun piece = r;
        piece.glyphCount = to - from;
        runs->push_back(std::move(piece));
    }
    m_appendedTo = runs;
    m_appendedSize = runs->size();
    m_appendedSerial = m_loadSerial;
    return taken;
}

const StyleRun& ParagraphTextAccess::RunAt(int32_t index, int32_t* offset)
{
    if (!InChunk(index))
        LoadChunk(index);
    if (m_runs.empty()) {
        m_runs.emplace_back();
        if (offset)
            *offset = 0;
        return m_runs.back();
    }
    int32_t at = m_chunkStart;
    for (const StyleRun& r : m_runs) {
        if (index < at + r.glyphCount) {
            if (offset)
                *offset = std::max(0, index - at);
            return r;
        }
        at += r.glyphCount;
    }
    if (offset)
        *offset = 0;
    return m_runs.back();
}

char16_t ParagraphTextAccess::CharAt(int32_t index)
{
    if (!InChunk(index))
        LoadChunk(index);
    if (!InChunk(index))
        return 0;
    const char16_t c = m_chars[index - m_chunkStart];
    return m_filters.empty() ? c : Filtered(index, c);
}

char16_t ParagraphTextAccess::CharBefore(int32_t index, bool inclusive, bool skipIgnorable, int32_t* skipped)
{
    if (skipped)
        *skipped = 0;
    for (int32_t i = inclusive ? index : index - 1; i >= 0; --i) {
        const char16_t c = CharAt(i);
        if (!skipIgnorable || !IsIgnorable(c))
            return c;
        if (skipped)
            ++*skipped;
    }
    return 0;
}

char16_t ParagraphTextAccess::CharAfter(int32_t index, bool inclusive, bool skipIgnorable, int32_t* skipped)
{
    if (skipped)
        *skipped = 0;
    for (int32_t i = inclusive ? index : index + 1; i < m_paragraphEnd; ++i) {
        const char16_t c = CharAt(i);
        if (!skipIgnorable || !IsIgnorable(c))
            return c;
        if (skipped)
            ++*skipped;
    }
    return 0;
}

void ParagraphTextAccess::PushStyleOverride(std::unique_ptr<StyleOverride> o)
{
    m_overrides.push_back(std::move(o));
    Reset();
}

std::unique_ptr<StyleOverride> ParagraphTextAccess::PopStyleOverride()
{
    Reset();
    if (m_overrides.empty())
        return nullptr;
    auto top = std::move(m_overrides.back());
    m_overrides.pop_back();
    return top;
}

void ParagraphTextAccess::PushCharacterFilter(std::unique_ptr<CharacterFilter> f)
{
    m_filters.push_back(std::move(f));
    Reset();
}

std::unique_ptr<CharacterFilter> ParagraphTextAccess::PopCharacterFilter()
{
    Reset();
    if (m_filters.empty())
        return nullptr;
    auto top = std::move(m_filters.back());
    m_filters.pop_back();
    return top;
}

// ---- post-processing (the Japanese composer) ---------------------------

void ParagraphTextAccess::PostProcess()
{
    if (!m_settings.japanese || m_runs.empty())
        return;
    StyleRun& run = m_runs.front();
    IZelUnknown* style = run.style.get();
    if (InterfacePtr<IWarichuSettings> warichu(style, IWarichuSettings::kDefaultIID); warichu && warichu->GetWarichu())
        run.flags |= kRunWarichu;
    if (InterfacePtr<IAsianGridSettings> grid(style, IAsianGridSettings::kDefaultIID); grid && grid->GetJidori())
        run.flags |= kRunJidori;
    if (InterfacePtr<IRubySettings> ruby(style, IRubySettings::kDefaultIID); ruby && ruby->GetRuby()) {
        run.flags |= kRunRuby;
        if (ruby->GetOpenTypePro() && !ruby->GetPerCharacter())
            run.flags |= kRunNotRubyElement;
    }
    if (!m_settings.vertical || (run.flags & (kRunRuby | kRunWarichu)))
        return;
    InterfacePtr<ITatechuyokoSettings> tcy(style, ITatechuyokoSettings::kDefaultIID);
    if (tcy && tcy->GetTatechuyoko()) {
        run.flags |= kRunTatechuyoko;
        SplitTatechuyokoAtTabs();
    } else {
        AutomaticTatechuyoko();
    }
    VerticalSplit();
}

size_t ParagraphTextAccess::CutAt(int32_t at)
{
    int32_t start = 0;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        const int32_t count = m_runs[i].glyphCount;
        if (at == start)
            return i;
        if (at < start + count) {
            std::unique_ptr<StyleRun> rest = m_runs[i].SplitAt(at - start);
            rest->textCount = rest->glyphCount;
            m_runs[i].textCount = m_runs[i].glyphCount;
            m_runs.insert(m_runs.begin() + std::ptrdiff_t(i) + 1, std::move(*rest));
            return i + 1;
        }
        start += count;
    }
    return m_runs.size();
}

void ParagraphTextAccess::SplitTatechuyokoAtTabs()
{
    // Each stretch of tabs inside a tatechuyoko run becomes a plain run.
    for (int32_t i = 0; i < m_chunkLength;) {
        if (m_chars[i] != kTab) {
            ++i;
            continue;
        }
        int32_t j = i;
        while (j < m_chunkLength && m_chars[j] == kTab)
            ++j;
        const size_t first = CutAt(i), last = CutAt(j);
        for (size_t r = first; r < last; ++r)
            m_runs[r].flags &= int16_t(~kRunTatechuyoko);
        i = j;
    }
}

bool ParagraphTextAccess::Qualifies(char16_t c, bool* letter) const
{
    if (c == 0xfeff)
        return true;
    // Page-number and section markers qualify by their text, which the
    // special-text source gives; without it they break the stretch.
    if (c == 24 || c == 25 || IsBreakCharacter(c) || StandsUprightInVertical(c, m_settings.writingScript, false))
        return false;
    if (!IsRomanDigit(c) && letter)
        *letter = true;
    return true;
}

void ParagraphTextAccess::AutomaticTatechuyoko()
{
    const int32_t kumi = m_settings.kumiNumber;
    if (kumi <= 0)
        return;
    ITextModel* model = m_source ? m_source->Model() : nullptr;
    const auto counts = [](char16_t c) { return c == 0xfeff ? 0 : 1; };
    for (int32_t i = 0; i < m_chunkLength;) {
        bool letter = false;
        if (!Qualifies(m_chars[i], &letter)) {
            ++i;
            continue;
        }
        int32_t j = i, length = 0;
        while (j < m_chunkLength && Qualifies(m_chars[j], &letter))
            length += counts(m_chars[j++]);
        // A stretch that runs on across the chunk's edges is counted whole,
        // as far as one past the kumi number.
        if (model && i == 0)
            for (int32_t k = m_chunkStart - 1; k >= m_paragraphStart && length <= kumi; --k) {
                const char16_t c = model->GetChar(k);
                if (!Qualifies(c, &letter))
                    break;
                length += counts(c);
            }
        if (model && j == m_chunkLength)
            for (int32_t k = m_chunkStart + j; k < m_paragraphEnd - 1 && length <= kumi; ++k) {
                const char16_t c = model->GetChar(k);
                if (!Qualifies(c, &letter))
                    break;
                length += counts(c);
            }
        bool tatechuyokoBefore = false;
        if (length <= kumi && (m_settings.kumiNumberWithRoman || !letter)) {
            const size_t first = CutAt(i), last = CutAt(j);
            for (size_t r = first; r < last; ++r)
                tatechuyokoBefore = tatechuyokoBefore || (m_runs[r].flags & kRunTatechuyoko);
            if (!tatechuyokoBefore)
                for (size_t r = first; r < last; ++r)
                    m_runs[r].flags |= kRunTatechuyoko;
        }
        i = j;
    }
}

void ParagraphTextAccess::VerticalSplit()
{
    // Runs other than tatechuyoko are cut wherever the upright or the
    // rotated-Roman classification changes; pieces take 0x8 and 0x40.
    InterfacePtr<ITatechuyokoSettings> tcy(m_runs.front().style, ITatechuyokoSettings::kDefaultIID);
    const bool rotateRoman = tcy && tcy->GetRotateRoman();
    const auto kind = [&](char16_t c) {
        int16_t flags = 0;
        if (StandsUprightInVertical(c, m_settings.writingScript, false))
            flags |= kRunUpright;
        if (rotateRoman && !IsRotationExempt(c))
            flags |= kRunRotatedRoman;
        return flags;
    };
    std::vector<StyleRun> split;
    int32_t at = 0;
    for (StyleRun& run : m_runs) {
        const int32_t end = at + run.glyphCount;
        if (run.flags & kRunTatechuyoko) {
            split.push_back(std::move(run));
            at = end;
            continue;
        }
        while (at < end) {
            const int16_t k = kind(m_chars[at]);
            int32_t stop = at + 1;
            while (stop < end && kind(m_chars[stop]) == k)
                ++stop;
            StyleRun piece = run;
            piece.glyphCount = piece.textCount = stop - at;
            piece.flags = int16_t((piece.flags & ~kRunVerticalForms) | k);
            split.push_back(std::move(piece));
            at = stop;
        }
    }
    m_runs = std::move(split);
}

} // namespace linwright
