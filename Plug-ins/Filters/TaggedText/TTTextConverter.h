// Text conversion between the file encodings of tagged text and UTF-16, line
// by line on import and for what the subsystem writes (the error log,
// attribute values). The special-character form "<0x%04X>" crosses in both
// directions: 8-bit input decodes it to the code unit it names (a backslash
// protects the "<" behind it), 8-bit output writes it for every character
// the target cannot hold. Shift-JIS and Big Five go through the font
// engine's CMaps, which may be missing: the converter is then made in mode 9
// and not handed out.
#pragma once

#include "Plug-ins/Filters/TaggedText/TTFormat.h"

#include "Platform/Fontrel/CMaps.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace taggedtext {

enum TTConverterMode : int32_t {
    kTTUnicodeToASCII = 0,
    kTTASCIIToUnicode = 1,
    kTTUnicodeToBig5 = 2,
    kTTUnicodeToShiftJIS = 3,
    kTTBig5ToUnicode = 4,
    kTTShiftJISToUnicode = 5,
    kTTUnicodeToUnicode = 6,
    kTTANSIToUnicode = 7,
    kTTUnicodeToANSI = 8,
    kTTConverterFailed = 9,
};

// The ANSI table an import reads with.
enum TTPlatform : int32_t { kTTPlatformMac = 0, kTTPlatformWindows = 1 };

// How the converter shows its error alerts: message 8 (no memory), 102 (a
// CMap missing on the way to Unicode, p1 its name) and 103 (on the way from
// Unicode, p1 and p2 the two names).
using TTConverterAlert = std::function<void(int32_t code, std::string_view p1, std::string_view p2)>;

class TTTextConverter {
public:
    // Mode 9 when the pair is unsupported or a CMap is missing (alerted).
    TTTextConverter(TTEncoding to, TTEncoding from, const TTConverterAlert& alert);
    ~TTTextConverter();
    TTTextConverter(const TTTextConverter&) = delete;
    TTTextConverter& operator=(const TTTextConverter&) = delete;

    TTConverterMode Mode() const { return m_mode; }
    TTEncoding To() const { return m_to; }
    TTEncoding From() const { return m_from; }

    // 8-bit text to UTF-16, appended to out (modes 1, 4, 5, 7). Each byte
    // sequence that is no Shift-JIS or Big Five text becomes one U+FFFD and
    // the rest is read on; the answer counts them.
    size_t Decode(std::string_view bytes, std::u16string& out, TTPlatform platform = kTTPlatformWindows) const;
    // UTF-16 to the target's bytes, appended to out (modes 0, 2, 3, 6, 8;
    // mode 6 appends the units' bytes, little-endian).
    void Encode(std::u16string_view text, std::string& out) const;

    // The call form: with no destination, the size the output needs (bytes
    // of UTF-16 for a Unicode target, two per unit); with one, the size
    // written, at most destinationSize.
    size_t Convert(const void* source, size_t sourceSize, void* destination, size_t destinationSize,
                   TTPlatform platform = kTTPlatformWindows) const;

private:
    size_t DecodeRun(std::string_view bytes, std::u16string& out, TTPlatform platform) const;
    bool EncodeOne(std::u16string_view character, std::string& out) const;

    TTEncoding m_to, m_from;
    TTConverterMode m_mode = kTTConverterFailed;
    fontrel::CMapSetHandle m_set = 0;
    fontrel::CMapHandle m_cmap = 0;
    fontrel::ConverterHandle m_converter = 0;
};

// One converter held at a time: asking for the same pair again answers it,
// another pair destroys it first. Null for a pair that cannot be made.
class TTConverterHolder {
public:
    explicit TTConverterHolder(TTConverterAlert alert = {}) : m_alert(std::move(alert)) {}
    TTTextConverter* GetConverter(TTEncoding to, TTEncoding from);
    void ReleaseConverter() { m_held.reset(); }

private:
    TTConverterAlert m_alert;
    std::unique_ptr<TTTextConverter> m_held;
};

// Characters that a written value escapes with a backslash.
bool NeedsEscape(char16_t c);
// The text with a backslash before every character NeedsEscape accepts.
std::u16string EscapeText(std::u16string_view text);
// UTF-16 text in an encoding: Unicode as UTF-16 little-endian units,
// anything else through a converter from Unicode. False when none can be
// made.
bool TextInEncoding(std::u16string_view text, TTEncoding encoding, std::string& out);

// The special-character form of one code unit: "<0x%04X>".
void AppendSpecialForm(char16_t unit, std::string& out);

} // namespace taggedtext
