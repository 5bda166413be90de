// The problems of one tagged-text import: the message texts by code, the
// list that every Part of the reader reports into with the line it was
// reading, the text of the problem-tags list and the bytes of the error log.
// Codes 2 to 6 (the lexer's) keep no message; 7 and 8 are alerts and go to
// no list; 96, 97 and every code outside the table's ranges add nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace taggedtext {

struct TTMessage {
    int32_t code;
    const char* key;     // the string-table key, shown as it stands when it has no entry
    const char* english; // the English table's text, null where it is the key itself
};

// Messages the reader adds to the format's 86 (new ones go last, values
// never change): bytes that are not text in the file's encoding (once per
// line, p1 the encoding's name), a table cut to the file's budget of cells
// (p1 the budget, p2 and p3 the rows and columns kept), a table or span cut
// to the largest table (p1, p2 asked; p3, p4 kept), and kinsoku, mojikumi
// and composite-font definitions skipped for want of their plug-ins (p1
// the name).
constexpr int32_t kTTBadBytesMessage = 104;
constexpr int32_t kTTCellBudgetMessage = 105;
constexpr int32_t kTTTableClampMessage = 106;
constexpr int32_t kTTKinsokuSkippedMessage = 107;
constexpr int32_t kTTMojikumiSkippedMessage = 108;
constexpr int32_t kTTCompositeFontSkippedMessage = 109;

// The messages in code order: the format's 86, then the reader's own.
std::span<const TTMessage> Messages();
// The untranslated message of a code, or null.
const char* MessageOfCode(int32_t code);

struct TTErrorEntry {
    std::u16string text;                // the last 20 characters of the text reported, or empty
    std::optional<std::string> message; // translated, parameters replaced; none for codes 2 to 6
    int32_t code = 0;
    int32_t line = 0;
};

class TTErrorList {
public:
    // An alert with the buttons Yes, No, Cancel: answers 1, 2 or 3.
    using Alert = std::function<int(const std::string& message)>;

    static constexpr size_t kTextKept = 20;

    void SetAlert(Alert alert) { m_alert = std::move(alert); }
    // The line counter of the running import, recorded with each entry.
    void SetLine(int32_t line) { m_line = line; }
    int32_t Line() const { return m_line; }

    // ReportTTError: codes 2-6 answer -1 after adding the entry; 7 and 8 the
    // alert's button; the message codes 1 after adding the entry; others -1.
    int Report(int32_t code, std::u16string_view text = {}, const char* p1 = nullptr, const char* p2 = nullptr,
               const char* p3 = nullptr, const char* p4 = nullptr);

    const std::vector<TTErrorEntry>& Entries() const { return m_entries; }
    bool Empty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }

    // The problem-tags dialog's list: one line per entry, each ended by LF.
    std::string DialogText() const;
    // The error log's bytes: one line per entry, each ended by CR LF; the
    // erroneous text in ASCII with "<0x%04X>" for the rest.
    std::string LogBytes() const;

private:
    Alert m_alert;
    int32_t m_line = 0;
    std::vector<TTErrorEntry> m_entries;
};

} // namespace taggedtext
