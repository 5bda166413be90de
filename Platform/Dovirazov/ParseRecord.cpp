/*
 * Scans a word's bytes once and turns the letters, digits and address marks it saw into flags.
 * Verify does the same for running text, then compares the lower-cased word with the one kept from
 * the call before; Parse alone neither reads nor changes that word.
 */
#include "Platform/Dovirazov/ParseRecord.h"

#include "Platform/Dovirazov/KitText.h"

namespace dvz {

void ParseRecord::Reset(bool /*textStart*/)
{
    m_flags = 0;
    m_previous.clear();
}

int32_t ParseRecord::Parse(std::string_view kit, int32_t options)
{
    bool letter = false, digit = false, address = false;
    for (size_t i = 0; i < kit.size(); ++i) {
        const char c = kit[i];
        // Digits and these marks are no letters: the letter test is needed
        // only until the first letter.
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '@' || c == '/' || c == '\\' || ((c == '.' || c == ':') && i + 1 < kit.size()))
            address = true;
        else if (!letter && IsKitLetter(c, m_code))
            letter = true;
    }
    m_flags = 0;
    if (!letter)
        m_flags |= kFlagNotChecked;
    if ((options & kParseFindDigits) && letter && digit)
        m_flags |= kFlagDigits;
    if ((options & kParseFindAddresses) && address)
        m_flags |= kFlagAddress;
    return m_flags;
}

int32_t ParseRecord::Verify(std::string_view kit)
{
    Parse(kit, kParseWordCheck);
    const std::string lower = KitLower(kit, m_code);
    // Compared in lower case, so "The the" is flagged. "5 5" is not, having no letter, but it
    // still replaces m_previous, so "the 5 the" is not flagged either.
    if (!m_previous.empty() && lower == m_previous && !(m_flags & kFlagNotChecked))
        m_flags |= kFlagRepeated;
    m_previous = lower;
    return m_flags;
}

} // namespace dvz
