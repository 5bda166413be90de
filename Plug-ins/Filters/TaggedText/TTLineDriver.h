// The reading loop of an import: the file's lines, in its encoding, through
// the converter to UTF-16 and into the tokenizer, one line at a time with the
// line counter kept in the error list and a cancel test per line. The host
// side (progress bar, dialogs, the log file) stands around it.
#pragma once

#include "Plug-ins/Filters/TaggedText/TTFormat.h"
#include "Plug-ins/Filters/TaggedText/TTTextConverter.h"
#include "Plug-ins/Filters/TaggedText/TTTokenizer.h"

#include <functional>

namespace taggedtext {

// Import results besides the tokenizer's 0, 8 and 10.
constexpr int kTTNoStream = 7;
constexpr int kTTNoHeader = 12;
constexpr int kTTNoConverter = 14;

class TTLineDriver {
public:
    // Asked once per line with the bytes read so far; true cancels.
    using Cancelled = std::function<bool(uint64_t bytesRead)>;

    TTLineDriver(TTTokenizer& tokenizer, TTErrorList& errors, TTConverterHolder& converters)
        : m_tokenizer(tokenizer), m_errors(errors), m_converters(converters)
    {
    }

    // The source from its first byte, with the header found there. 0 when the
    // whole file was read, 10 when cancelled (the rest is skipped), 12 without
    // a header, 14 without a converter, or the tokenizer's error.
    [[nodiscard]] int Run(TTByteSource& source, const TTHeaderInfo& header, const Cancelled& cancelled = {});
    // Whether the last run's 10 was the user's cancel rather than the
    // tokenizer stopping the file.
    bool WasCancelled() const { return m_cancelled; }

private:
    TTTokenizer& m_tokenizer;
    TTErrorList& m_errors;
    TTConverterHolder& m_converters;
    bool m_cancelled = false;
};

} // namespace taggedtext
