// Trap: the container's numbers are big-endian and its offsets come from the
// file, so each is checked before the bytes it names are read; the resource
// is read line by line whatever its line ends (CR in the container, CR LF
// bare), and only the rearranged-font body is interpreted.
#include "Platform/Fontrel/CompositeFontFile.h"

#include "Platform/Fontrel/FontrelLimits.h"

#include <charconv>
#include <cstdlib>

namespace fontrel {

namespace {

// Each suffix includes its leading hyphen, so cutting it off leaves the bare face name. None is
// the tail of another, so their order does not matter.
constexpr std::string_view kCMapSuffixes[] = {"-UniJIS-UCS2-H", "-83pv-RKSJ-H", "-90ms-RKSJ-H", "-90msp-RKSJ-H",
                                              "-90pv-RKSJ-H"};

// Each byte goes through uint8_t because a plain char may be signed, and a byte such as 0x80 would
// then spread its sign over the higher bits. The caller must have checked that four bytes exist at
// this position.
uint32_t Be32(std::string_view b, size_t at)
{
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}
uint16_t Be16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1])); }

// bytes[offset, offset + length) when it lies inside the bytes.
bool Slice(std::string_view bytes, uint64_t offset, uint64_t length, std::string_view& out)
{
    // Testing the offset first keeps the subtraction from wrapping, and no sum is formed that
    // could overflow. With 10 bytes, offset 8 and length 3 fail because 3 > 2, while offset 10 and
    // length 0 give an empty slice.
    if (offset > bytes.size() || length > bytes.size() - offset)
        return false;
    out = bytes.substr(size_t(offset), size_t(length));
    return true;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(s.size() - p.size()) == p; }

// The whole trimmed text must be a number that fits 32 bits: "12a" fails because parsing stops
// before the end, though out then already holds 12. A base 16 number takes no "0x" prefix.
bool Number(std::string_view text, uint32_t& out, int base = 10)
{
    text = Trim(text);
    if (text.empty())
        return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// "<hex>" fields of a range line.
bool RangeLine(std::string_view line, CompositeRange& range)
{
    // Reads up to three fields and ignores whatever stands between or after them. Eight hex digits
    // are the most a field may have, which is what 32 bits hold.
    uint32_t values[3];
    int count = 0;
    while (count < 3) {
        const size_t open = line.find('<');
        if (open == std::string_view::npos)
            break;
        const size_t close = line.find('>', open);
        if (close == std::string_view::npos || close - open - 1 > 8 || !Number(line.substr(open + 1, close - open - 1), values[count], 16))
            return false;
        ++count;
        line.remove_prefix(close + 1);
    }
    if (count < 2 || values[0] > values[1] || values[1] > 0x10FFFF)
        return false;
    // A missing third value repeats the first: "<20> <7E>" gives {0x20, 0x7E, 0x20}, while "<20>
    // <7E> <100>" gives {0x20, 0x7E, 0x100}.
    range = {values[0], values[1], count == 3 ? values[2] : values[0]};
    return true;
}

class Resource {
public:
    explicit Resource(std::string_view text) : m_text(text) {}
    bool Next(std::string_view& line)
    {
        // Reaching the line limit looks to the caller like the end of the text, and in both cases
        // line keeps its previous content.
        if (m_at >= m_text.size() || ++m_lines > kMaxResourceLines)
            return false;
        size_t end = m_text.find_first_of("\r\n", m_at);
        if (end == std::string_view::npos)
            end = m_text.size();
        line = Trim(m_text.substr(m_at, end - m_at));
        m_at = end;
        // CR followed by LF is taken as one line end, while CR CR leaves an empty line between the
        // two.
        if (m_at < m_text.size() && m_text[m_at] == '\r')
            ++m_at;
        if (m_at < m_text.size() && m_text[m_at] == '\n')
            ++m_at;
        return true;
    }

private:
    std::string_view m_text;
    size_t m_at = 0;
    size_t m_lines = 0;
};

bool Fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

bool ParseResource(std::string_view text, CompositeFontFile& out, std::string* error)
{
    Resource r(text);
    std::string_view line;
    if (!r.Next(line) || !StartsWith(line, "%!PS-") || line.find("Resource-Font") == std::string_view::npos)
        return Fail(error, "not a font resource");
    if (!r.Next(line) || line != "%QVOResourceSubCategory: RearrangedFont")
        return Fail(error, "not a rearranged font");
    while (r.Next(line) && line != "%QVOStartRearrangedFont") {
    }
    // The skipping loop also stops when the text runs out, so the marker is compared again before
    // the next line is taken as the name. The name needs at least one character after its slash.
    if (line != "%QVOStartRearrangedFont" || !r.Next(line) || line.size() < 2 || line[0] != '/')
        return Fail(error, "the font's name is missing");
    out.postScriptName = std::string(line.substr(1));
    if (!r.Next(line) || line != "[")
        return Fail(error, "the component list is missing");
    for (;;) {
        if (!r.Next(line))
            return Fail(error, "the component list is cut short");
        if (line == "] beginrearrangedfont")
            break;
        if (line.size() < 2 || line[0] != '/' || out.components.size() >= kMaxComponents)
            return Fail(error, "a bad component name");
        out.components.emplace_back().fontName = std::string(line.substr(1));
    }
    if (out.components.empty())
        return Fail(error, "a font without components");
    // Component 0 starts with the full range 0 to 0xFFFF, by the same first-value rule as a
    // two-field line. The others get their ranges from the lists below.
    out.components[0].ranges.push_back({0, 0xFFFF, 0});
    CompositeComponent* current = nullptr;
    // Index 0 is refused, so component 0 keeps its range and matrix; with three components, 1 and
    // 2 are accepted. The pointers returned stay valid because no component is added after this
    // point.
    auto component = [&](std::string_view index) -> CompositeComponent* {
        uint32_t i = 0;
        if (!Number(index, i) || i == 0 || i >= out.components.size())
            return nullptr;
        return &out.components[i];
    };
    while (r.Next(line)) {
        if (line == "endrearrangedfont")
            return true;
        // Splits at the first space: "1 usefont" gives head "1" and rest "usefont". A line without
        // a space has an empty rest, and a line that matches no case below is passed over.
        const size_t space = line.find(' ');
        const std::string_view head = line.substr(0, space);
        const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (EndsWith(line, "endusematrix")) {
            CompositeComponent* c = component(head);
            const size_t open = line.find('['), close = line.find(']');
            if (!c || open == std::string_view::npos || close == std::string_view::npos || close < open)
                return Fail(error, "a bad matrix");
            // strtod needs a terminated string, which a view into the file does not give, so the
            // numbers are copied first. Each call resumes where the last one stopped; too few
            // numbers fail, extra ones are ignored.
            std::string numbers(line.substr(open + 1, close - open - 1));
            char* at = numbers.data();
            for (double& m : c->matrix) {
                char* end = nullptr;
                m = std::strtod(at, &end);
                if (end == at)
                    return Fail(error, "a bad matrix");
                at = end;
            }
        } else if (rest == "usefont") {
            // The chosen component stays current until the next usefont, so several range lists
            // may add to it.
            if (!(current = component(head)))
                return Fail(error, "usefont names no component");
        } else if (rest == "beginbfrange") {
            uint32_t count = 0;
            // The limit counts the ranges already stored as well as the announced ones, and is
            // tested before a single range is read.
            if (!current || !Number(head, count) || current->ranges.size() + count > kMaxRangesPerComponent)
                return Fail(error, "a bad range list");
            for (uint32_t i = 0; i < count; ++i) {
                CompositeRange range;
                if (!r.Next(line) || !RangeLine(line, range))
                    return Fail(error, "a bad range");
                current->ranges.push_back(range);
            }
            // The announced count must match exactly: with a count of 2, the third line has to be
            // the end marker.
            if (!r.Next(line) || line != "endbfrange")
                return Fail(error, "a range list without its end");
        }
    }
    return Fail(error, "the font is cut short");
}

// The name table's family (name ID 1) and style (2) records: the first
// family record is the font's family, a later one its display name.
bool ParseNames(std::string_view table, CompositeFontFile& out)
{
    if (table.size() < 6)
        return false;
    const uint16_t count = Be16(table, 2), storage = Be16(table, 4);
    // The header takes 6 bytes and each record 12, so 3 records need a table of at least 42 bytes.
    if (size_t(6) + size_t(count) * 12 > table.size() || storage > table.size())
        return false;
    bool family = false;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t at = 6 + size_t(i) * 12;
        const uint16_t nameID = Be16(table, at + 6), length = Be16(table, at + 8), offset = Be16(table, at + 10);
        std::string_view text;
        // Every record is bounds-checked, even one whose name is not used, so a single bad record
        // rejects the table.
        if (!Slice(table, uint64_t(storage) + offset, length, text))
            return false;
        if (nameID == 1 && !family) {
            out.familyName = std::string(text);
            // Set even when the text is empty, so the first family record counts as the family
            // regardless. Among later ones the last that is not empty becomes the display name.
            family = true;
        } else if (nameID == 1 && !text.empty()) {
            out.displayName = std::string(text);
        } else if (nameID == 2) {
            out.styleName = std::string(text);
        }
    }
    return true;
}

} // namespace

// Finds the resource and the optional name table, parses the resource first, then lets the name
// table supply the family, style and display names. On failure out may be partly filled.
bool ParseCompositeFontFile(std::string_view bytes, CompositeFontFile& out, std::string* error)
{
    out = CompositeFontFile{};
    if (bytes.size() > kMaxCompositeFileBytes)
        return Fail(error, "too large for a font");
    // The resource starts as the whole input, so a bare resource file goes straight to the parser;
    // the container branch narrows it to one table.
    std::string_view resource = bytes, names;
    if (bytes.substr(0, 4) == "typ1") {
        if (bytes.size() < 12)
            return Fail(error, "the header is cut short");
        const uint16_t tables = Be16(bytes, 4);
        // The header takes 12 bytes and each entry 16, so 2 tables need at least 44 bytes before
        // any entry is read.
        if (tables > kMaxFileTables || 12 + size_t(tables) * 16 > bytes.size())
            return Fail(error, "a bad table directory");
        bool cid = false;
        for (uint16_t i = 0; i < tables; ++i) { // a later entry of one tag wins
            const size_t at = 12 + size_t(i) * 16;
            const std::string_view tag = bytes.substr(at, 4);
            std::string_view data;
            if (!Slice(bytes, Be32(bytes, at + 8), Be32(bytes, at + 12), data))
                return Fail(error, "a table lies outside the file");
            if (tag == "CID ") {
                if (data.size() < 22)
                    return Fail(error, "the resource table is cut short");
                // The first 22 bytes of this table are skipped and the resource text follows them.
                resource = data.substr(22);
                cid = true;
            } else if (tag == "name") {
                names = data;
            }
        }
        if (!cid)
            return Fail(error, "no resource table");
    }
    if (!ParseResource(resource, out, error))
        return false;
    if (!names.empty() && !ParseNames(names, out))
        return Fail(error, "a bad name table");
    // The order matters: the family falls back to the PostScript name first, so that the display
    // name can then fall back to a family that is filled in.
    if (out.familyName.empty())
        out.familyName = out.postScriptName;
    if (out.displayName.empty())
        out.displayName = out.familyName;
    return true;
}

std::string_view ComponentFaceName(std::string_view fontName)
{
    // The name must be longer than the suffix, so the result is not empty when the name is nothing
    // but a suffix. "Gothic-90ms-RKSJ-H" gives "Gothic", a view into the caller's text that must
    // not outlive it.
    for (std::string_view suffix : kCMapSuffixes)
        if (fontName.size() > suffix.size() && EndsWith(fontName, suffix))
            return fontName.substr(0, fontName.size() - suffix.size());
    return fontName;
}

} // namespace fontrel
