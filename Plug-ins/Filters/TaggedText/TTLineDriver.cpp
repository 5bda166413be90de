/*
 * Reads an import line by line: each line comes off the byte source, is decoded to UTF-16 unless
 * the file is 16-bit already, and goes to the tokenizer. The error list is given the line number
 * first, so that it is current for whatever the line causes to be reported. The header must have
 * been recognised beforehand, and the converter taken before the loop is given back after it.
 */
#include "Plug-ins/Filters/TaggedText/TTLineDriver.h"

namespace taggedtext {

int TTLineDriver::Run(TTByteSource& source, const TTHeaderInfo& header, const Cancelled& cancelled)
{
    // Cleared ahead of the early returns, so a run ending with 12 or 14 does not answer for an
    // earlier cancel.
    m_cancelled = false;
    if (!header.Recognised() || !header.entry)
        return kTTNoHeader;
    const bool sixteenBit = header.encoding == kTTEncodingUnicode;
    TTLineReader reader(source, header.lineEnd, sixteenBit, header.entry->bigEndian);
    TTTextConverter* converter = nullptr;
    if (!sixteenBit) {
        converter = m_converters.GetConverter(kTTEncodingUnicode, header.encoding);
        if (!converter)
            return kTTNoConverter;
    }
    // Only ANSI with CR line ends counts as Mac; Big Five with CR is still Windows.
    const TTPlatform platform =
        header.encoding == kTTEncodingANSI && header.lineEnd == kTTLineEndCR ? kTTPlatformMac : kTTPlatformWindows;

    std::u16string line;
    std::string bytes;
    size_t replaced = 0;
    auto next = [&] {
        if (sixteenBit)
            return reader.ReadLine(line);
        if (!reader.ReadLine(bytes))
            return false;
        line.clear();
        replaced = converter->Decode(bytes, line, platform);
        return true;
    };
    int result = kTTOK;
    if (next()) { // the header line is dropped
        while (next()) {
            m_errors.SetLine(reader.LineNumber());
            if (replaced) {
                // One message per line, quoting the text up to its first
                // replacement.
                const size_t bad = line.find(u'\uFFFD');
                const std::u16string_view upTo(line.data(), bad == std::u16string::npos ? line.size() : bad + 1);
                (void)m_errors.Report(kTTBadBytesMessage, upTo,
                                      header.encoding == kTTEncodingBig5 ? "Big Five" : "Shift-JIS");
            }
            // Asked before parsing, so the line at which the user cancels is not parsed.
            if (cancelled && cancelled(reader.BytesConsumed())) {
                result = kTTStopped;
                m_cancelled = true;
                break;
            }
            int rc = m_tokenizer.ParseWholeLine(line);
            if (rc != kTTOK) {
                result = rc;
                break;
            }
        }
    }
    if (result == kTTOK)
        m_tokenizer.SetState(kTTStateEndOfFile);
    m_converters.ReleaseConverter();
    return result;
}

} // namespace taggedtext
