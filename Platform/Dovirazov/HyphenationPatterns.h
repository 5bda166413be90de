// Hyphenation patterns (a pattern file of the hyphen library) and the
// kit's break marks: one byte per character, 0 for no break after it. The
// low four bits give the quality (4 normal 50, 5 good 75, 6 weak 25; high
// bits 7 make 90), the high four bits a spelling change at the break, which
// BreakParts applies. Pattern levels 1 give normal breaks, higher odd levels
// good ones; the file's own minimum lengths are not applied (callers give
// theirs), but the library never breaks after the first or before the last
// character; a pattern's non-standard break becomes the spelling change that
// gives the same two parts, or no break when none does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct _HyphenDict;

namespace dvz {

int32_t QualityOfMark(uint8_t mark);

// The two parts of kit text at a break after character p with mark m.
void BreakParts(std::string_view kit, size_t p, uint8_t mark, std::string* first, std::string* second);

class HyphenationPatterns {
public:
    // Null when the file cannot be read; an empty file gives patterns that
    // find no break.
    static std::unique_ptr<HyphenationPatterns> Open(const std::string& path, uint8_t code);
    ~HyphenationPatterns();

    uint8_t Code() const { return m_code; }
    int32_t LanguageCode() const { return 0; } // pattern files carry none
    // Writes kit.size() marks (kit is at most kPatternPiece characters);
    // the number of breaks.
    int32_t Marks(std::string_view kit, uint8_t* marks) const;
    // Gives the marks of kit their spelling changes (and drops breaks whose
    // change no mark can say).
    void PostProcess(std::string_view kit, uint8_t* marks) const;

private:
    HyphenationPatterns() = default;
    bool Run(std::string_view kit, std::string& hyphens, char*** rep, int** pos, int** cut, size_t* wordBytes) const;

    _HyphenDict* m_dict = nullptr;
    uint32_t m_codePage = 0;
    uint8_t m_code = 1;
};

} // namespace dvz
