// The one way the composer reads a paragraph: one chunk of characters at a
// time from a text source, cut into style runs, each run marked with the
// composition features that apply to it (ruby, tatechuyoko, warichu,
// jidori, upright or rotated glyphs in vertical text). Elements may replace
// styles (overrides) and characters (filters) for a while; pushing or
// popping one resets the access, so the next read loads the chunk again
// through them. Repeated reads inside the loaded chunk cost no host call.
#pragma once

#include "Required/Linwright/text/TextSource.h"

#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WideString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace linwright {

// Run flags.
enum : int16_t {
    kRunJidori = 0x1,
    kRunTatechuyoko = 0x2,
    kRunWarichu = 0x4,
    kRunUpright = 0x8,
    kRunRuby = 0x10,
    kRunSpecial = 0x20,
    kRunRotatedRoman = 0x40,
    kRunLayoutObject = 0x80,
    kRunCJKWidth = 0x100,
    kRunVirtualEnd = 0x2000,
    kRunLineStart = 0x4000,
};
constexpr int16_t kRunNotRubyElement = int16_t(0x8000);
// Upright and rotated Roman together: vertical glyph forms and metrics.
constexpr int16_t kRunVerticalForms = kRunUpright | kRunRotatedRoman;

// One run of the loaded chunk. Copies hold their own style reference.
struct StyleRun {
    InterfacePtr<IZelUnknown> style;
    int32_t glyphCount = 0; // characters the run covers in the text being built
    int32_t textCount = 0;  // text characters it covered before the shaper's edits
    int16_t flags = 0;
    int16_t noBreak = 0;
    IZelUnknown* layoutObject = nullptr; // valid with kRunLayoutObject
    int32_t reserved = 0;

    void SetStyle(IZelUnknown* newStyle); // takes a reference, reads the no-break value
    void Clear() { *this = StyleRun{}; }
    // A new record equal to this one with glyphCount - n; this keeps n.
    std::unique_ptr<StyleRun> SplitAt(int32_t n);
};

class StyleOverride {
public:
    virtual ~StyleOverride() = default;
    // A replacement for the style (one new reference), or null to keep it.
    virtual IZelUnknown* OverrideStyle(IZelUnknown* style) = 0;
    virtual void AdjustRun(StyleRun& run) = 0;
};

class CharacterFilter {
public:
    virtual ~CharacterFilter() = default;
    virtual char16_t Filter(int32_t index, char16_t c) = 0;
};

// What the paragraph's set-up tells the access (the Japanese composer's
// values; all 0 in the Roman composers).
struct TextAccessSettings {
    int32_t japanese = 0;
    int16_t vertical = 0;
    int16_t kumiNumber = 0;
    int16_t kumiNumberWithRoman = 0;
    int32_t writingScript = 0; // the font's writing script (1 Japanese)
};

class ParagraphTextAccess {
public:
    ParagraphTextAccess() = default;
    ParagraphTextAccess(const ParagraphTextAccess&) = delete;
    ParagraphTextAccess& operator=(const ParagraphTextAccess&) = delete;

    // A paragraph [paragraphStart, paragraphEnd) read from source (borrowed
    // until the next SetUp) from startIndex on. Each SetUp begins a new read
    // of the source: after an edit of the story or its styles, set up again.
    void SetUp(TextSource* source, int32_t startIndex, int32_t paragraphStart, int32_t paragraphEnd,
               const TextAccessSettings& settings);
    void SetLineStart(int32_t index) { m_lineStart = index; }

    void LoadChunk(int32_t index);
    // Up to n characters from index onto text and their runs onto runs; the
    // number taken, never past the loaded chunk's end (0 outside the text).
    int32_t AppendText(int32_t index, std::u16string* text, std::vector<StyleRun>* runs, int32_t n);
    // The run holding index (an empty run when the chunk holds none).
    const StyleRun& RunAt(int32_t index, int32_t* offset = nullptr);
    char16_t CharAt(int32_t index);
    char16_t CharBefore(int32_t index, bool inclusive, bool skipIgnorable, int32_t* skipped = nullptr);
    char16_t CharAfter(int32_t index, bool inclusive, bool skipIgnorable, int32_t* skipped = nullptr);
    void Reset();

    // Pushing resets; so does popping, which hands the top back.
    void PushStyleOverride(std::unique_ptr<StyleOverride> o);
    std::unique_ptr<StyleOverride> PopStyleOverride();
    void PushCharacterFilter(std::unique_ptr<CharacterFilter> f);
    std::unique_ptr<CharacterFilter> PopCharacterFilter();

    int32_t ChunkStart() const { return m_chunkStart; }
    int32_t ChunkLength() const { return m_chunkLength; }
    const std::vector<StyleRun>& Runs() const { return m_runs; }
    int32_t ParagraphStart() const { return m_paragraphStart; }
    int32_t ParagraphEnd() const { return m_paragraphEnd; }
    // Host calls made for chunks since SetUp (what the cache saves).
    int32_t ChunkLoads() const { return m_loads; }

private:
    bool InChunk(int32_t index) const
    {
        return m_chunkLength > 0 && index >= m_chunkStart && index < m_chunkStart + m_chunkLength;
    }
    char16_t Filtered(int32_t index, char16_t c);
    void PostProcess();
    void SplitTatechuyokoAtTabs();
    void AutomaticTatechuyoko();
    void VerticalSplit();
    // Cuts runs so that a run starts at chunk offset `at`; the index of it.
    size_t CutAt(int32_t at);
    bool Qualifies(char16_t c, bool* letter) const;

    std::vector<StyleRun> m_runs;
    std::vector<std::unique_ptr<StyleOverride>> m_overrides;
    std::vector<std::unique_ptr<CharacterFilter>> m_filters;
    TextSource* m_source = nullptr;
    TextAccessSettings m_settings;
    const char16_t* m_chars = nullptr;
    std::u16string m_virtualEnd;
    int32_t m_chunkStart = 0;
    int32_t m_paragraphEnd = 0;
    int32_t m_paragraphStart = 0;
    int32_t m_lineStart = -1;
    int32_t m_chunkLength = 0;
    int32_t m_loads = 0;
    // Which chunk the runs last handed out came from (AppendText joins only
    // a piece of the same chunk to them); the serial never restarts.
    uint64_t m_loadSerial = 0;
    bool m_replaced = false; // the chunk's style is an override's replacement
    const std::vector<StyleRun>* m_appendedTo = nullptr;
    size_t m_appendedSize = 0;
    uint64_t m_appendedSerial = 0;
    StyleRun m_empty;
};

// A character filter in force while it lives: pushed onto the access (when
// there is one) on construction and popped on every path out.
class ScopedCharacterFilter {
public:
    ScopedCharacterFilter(ParagraphTextAccess* access, std::unique_ptr<CharacterFilter> filter) : m_access(access)
    {
        if (m_access)
            m_access->PushCharacterFilter(std::move(filter));
    }
    ~ScopedCharacterFilter()
    {
        if (m_access)
            (void)m_access->PopCharacterFilter();
    }
    ScopedCharacterFilter(const ScopedCharacterFilter&) = delete;
    ScopedCharacterFilter& operator=(const ScopedCharacterFilter&) = delete;

private:
    ParagraphTextAccess* m_access;
};

} // namespace linwright
