/*
 * Holds the string's less trivial work: translation, filling in ^n markers, reading and writing
 * numbers, and stripping blanks. The number readers trim a view of the text, so the string itself
 * stays unchanged, and they report trouble through an optional error flag. Both directions use
 * from_chars and to_chars, which ignore the C locale. Reading and stripping share one idea of a
 * blank, IsStripSpace.
 */
#include "Platform/Public/ZelString.h"

#include "Platform/Public/HostRuntime.h"

#include <charconv>
#include <cmath>

void ZelString::SetCString(const char* text, int16_t translatable)
{
    // Null becomes the empty string, and any nonzero flag is stored as kTrue. The script is left
    // as it was.
    m_text = text ? text : "";
    m_translatable = translatable ? kTrue : kFalse;
}

void ZelString::Translate()
{
    IHostRuntime* runtime = GetHostRuntime();
    // With no runtime, as with a key that has no entry, text and mark both stay as they are, so a
    // later call can still translate.
    if (!runtime)
        return;
    if (auto translation = runtime->Translate(m_text)) {
        m_text = std::move(*translation);
        m_translatable = kFalse;
    }
}

void ReplaceStringParameters(ZelString* s, const ZelString* p1, const ZelString* p2, const ZelString* p3,
                             const ZelString* p4, const ZelString* p5, const ZelString* p6, const ZelString* p7,
                             const ZelString* p8, const ZelString* p9)
{
    if (!s)
        return;
    const ZelString* params[] = {p1, p2, p3, p4, p5, p6, p7, p8, p9};
    // A reference into *s, which therefore must not change until the loop is done. Building the
    // result in out also lets *s be one of its own parameters.
    const std::string& in = s->GetPlatformString();
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // A caret is a marker only before a digit 1 to 9; "^0", a caret at the end and the first
        // caret of "^^1" are copied as they stand. With p1 "x", "^^1" becomes "^x".
        if (in[i] == '^' && i + 1 < in.size() && in[i + 1] >= '1' && in[i + 1] <= '9') {
            if (const ZelString* p = params[in[i + 1] - '1']) {
                out += p->GetPlatformString();
                // Skips the digit; the loop's own step then moves past it.
                ++i;
                continue;
            }
        }
        out += in[i];
    }
    *s = ZelString(std::move(out));
}

namespace {

bool IsStripSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsStripSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsStripSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

double ZelString::GetAsDouble(int32_t* error) const
{
    // Decimal numbers only, whatever the C locale says the point is.
    std::string_view text = Trimmed(m_text);
    size_t skip = (!text.empty() && text.front() == '+') ? 1 : 0;
    std::string_view digits = text.substr(skip);
    size_t lead = (!digits.empty() && digits.front() == '-') ? 1 : 0;
    // from_chars would also accept "inf" and "nan", so a digit or a point must come first, after
    // an optional minus: "-.5" passes, "nan" does not.
    bool startsDecimal = digits.size() > lead && ((digits[lead] >= '0' && digits[lead] <= '9') || digits[lead] == '.');
    double value = 0;
    // end stays at the start unless a number is read, so the completeness test below fails for a
    // lone ".". For "12pt" it stops at the p: the answer is 12 with the error set.
    const char* end = digits.data();
    if (startsDecimal) {
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec == std::errc())
            end = ptr;
        else
            value = 0;
    }
    if (error)
        *error = (end != digits.data() + digits.size() || digits.empty() || !startsDecimal || !std::isfinite(value)) ? 1 : 0;
    return std::isfinite(value) ? value : 0;
}

int32_t ZelString::GetAsNumber(int32_t* error) const
{
    std::string_view text = Trimmed(m_text);
    // from_chars takes a minus but no plus, so a leading plus is stepped over by hand.
    size_t skip = (!text.empty() && text.front() == '+') ? 1 : 0;
    // Read in 64 bits so that a value just outside the 32-bit range is seen and refused, not
    // wrapped: "2147483648" gives 0 with the error set, while "12pt" gives 12 with the error set.
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + skip, text.data() + text.size(), value);
    bool bad = ec != std::errc() || ptr != text.data() + text.size() || value < INT32_MIN || value > INT32_MAX;
    if (ec != std::errc() || value < INT32_MIN || value > INT32_MAX)
        value = 0;
    if (error)
        *error = bad ? 1 : 0;
    return int32_t(value);
}

ZelString ZelString::AsNumber(double value, int32_t precision, bool16 thousands, bool16 sign)
{
    ZelString out;
    out.AppendNumber(value, precision, thousands, sign);
    return out;
}

ZelString ZelString::AsNumber(int32_t value) { return ZelString(std::to_string(value)); }

void ZelString::AppendNumber(double value, int32_t precision, bool16, bool16)
{
    char buffer[64];
    // For 1.5, a negative precision writes "1.5" and a precision of 2 writes "1.50".
    std::to_chars_result r = precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, value)
                                           : std::to_chars(buffer, buffer + sizeof buffer, value,
                                                           std::chars_format::fixed, precision);
    // Negative zero compares equal to 0, so this test catches it too.
    if (value == 0) // no "-0"
        r = std::to_chars(buffer, buffer + sizeof buffer, 0.0);
    m_text.append(buffer, r.ptr);
}

void ZelString::StripWhiteSpace(int32_t mode)
{
    size_t begin = 0, end = m_text.size();
    // In "  a b " with mode 2, begin stops at 2 and end at 5, leaving "a b". In a text of blanks
    // alone begin meets end and the result is empty. Any mode but 0, 1 and 2 removes nothing.
    if (mode == 0 || mode == 2)
        while (begin < end && IsStripSpace(m_text[begin]))
            ++begin;
    if (mode == 1 || mode == 2)
        while (end > begin && IsStripSpace(m_text[end - 1]))
            --end;
    m_text = m_text.substr(begin, end - begin);
}
