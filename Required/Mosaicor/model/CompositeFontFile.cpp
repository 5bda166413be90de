/*
 * Turns a composite font into one block of bytes and back. WriteFontFile puts the PostScript text
 * first, at a fixed place, then the CFMA, RLBL and name tables, and fills in lengths, offsets and
 * directory once they are known. ReadFontFile takes that container or bare text, and reads the
 * text first because it makes and binds the components which the other tables then adjust by
 * index, ranges or script. Offsets taken from a file are checked against the end of their block
 * through In, and errors come back as nonzero codes. ReadWriteFontFile connects both directions to
 * a stream.
 */
#include "Required/Mosaicor/model/CompositeFontFile.h"

#include "Platform/Public/IFonts.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WideString.h"
#include "Platform/Win32/CodePages.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Mosaicor/model/CodeRanges.h"
#include "Required/Mosaicor/model/FontFileLimits.h"
#include "Required/Mosaicor/model/FontNames.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace mosaicor {
namespace {

// The one checksum every directory entry holds; readers ignore it.
constexpr uint32_t kChecksum = 0x51544321; // "QTC!"
constexpr uint32_t kVersion1 = 0x00010000;
// These positions follow from four tables: 12 is the tag plus four 16-bit fields, and 76 is 12 + 4
// * 16 bytes of directory. Another table would move kResourceTableAt.
constexpr size_t kDirectoryAt = 12;
constexpr size_t kResourceTableAt = 76;
// The fields WriteFontFile stores fill the first 16 bytes, 4 + 2 + 2 + 4 + 4; the other 6 stay
// zero. ReadFontFile skips the whole header.
constexpr size_t kResourceHeaderBytes = 22;
// 6 header bytes + 4 records * 12 bytes, so it holds for exactly four names.
constexpr size_t kNameStringsAt = 54;

// Both lines are also what the reader demands, byte for byte, through Lines::Fixed; changing one
// makes existing files unreadable.
constexpr std::string_view kHeaderLine = "%!PS-Adobe-3.0 Resource-Font";
constexpr std::string_view kSubCategoryLine = "%QVOResourceSubCategory: RearrangedFont";

// ---- big-endian bytes -------------------------------------------------

struct Out {
    std::vector<uint8_t> b;
    void U8(uint8_t v) { b.push_back(v); }
    void U16(uint16_t v)
    {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    }
    void U32(uint32_t v)
    {
        U16(uint16_t(v >> 16));
        U16(uint16_t(v));
    }
    void Bytes(std::string_view s) { b.insert(b.end(), s.begin(), s.end()); }
    void Tag(const char* t) { Bytes(std::string_view(t, 4)); }
    // Overwrites bytes that must already be there, as the vector does not grow here. It serves
    // values that become known after later data has been appended.
    void At16(size_t at, uint16_t v)
    {
        b[at] = uint8_t(v >> 8);
        b[at + 1] = uint8_t(v);
    }
    void At32(size_t at, uint32_t v)
    {
        At16(at, uint16_t(v >> 16));
        At16(at + 2, uint16_t(v));
    }
    size_t Size() const { return b.size(); }
};

// Reads inside [0, size) only: every read says whether the bytes were there.
struct In {
    const uint8_t* p;
    size_t size;
    // Written as a subtraction so that a huge offset or length from a file cannot wrap round: with
    // size 10 and at 8, n may be at most 2. The test of at comes first, or size - at could wrap
    // itself.
    bool Has(size_t at, size_t n) const { return at <= size && n <= size - at; }
    bool U16(size_t at, uint16_t& v) const
    {
        if (!Has(at, 2))
            return false;
        v = uint16_t(p[at] << 8 | p[at + 1]);
        return true;
    }
    // Gives v = 0 when the bytes are not there, whereas U16 and U32 leave v as it was.
    bool I16(size_t at, int16_t& v) const
    {
        uint16_t u = 0;
        const bool ok = U16(at, u);
        v = int16_t(u);
        return ok;
    }
    bool U32(size_t at, uint32_t& v) const
    {
        uint16_t hi = 0, lo = 0;
        if (!U16(at, hi) || !U16(at + 2, lo))
            return false;
        v = uint32_t(hi) << 16 | lo;
        return true;
    }
    // The view points into the block and lasts no longer than it. Out of range looks the same as n
    // = 0, so callers that must tell them apart ask Has first.
    std::string_view Text(size_t at, size_t n) const
    {
        return Has(at, n) ? std::string_view(reinterpret_cast<const char*>(p + at), n) : std::string_view();
    }
};

// ---- helpers over the font ----------------------------------------------

// Where the font's component families are: the context's database, else
// the components' own.
IDataBase* FamiliesOf(ICompositeFontData& font)
{
    if (IDataBase* db = font.GetContext() ? ::GetDataBase(font.GetContext()) : nullptr)
        return db;
    InterfacePtr<ICompositeFontComponent> first(font.QueryComponent(0));
    return first ? ::GetDataBase(first.get()) : ::GetDataBase(&font);
}

// Gives -1 for an index without a component; the name table code turns negative scripts into 0.
int32_t ScriptOfComponent(ICompositeFontData& font, int32_t index)
{
    InterfacePtr<ICompositeFontComponent> c(font.QueryComponent(index));
    return c ? FamilyScript(FamiliesOf(font), c->GetFontUID()) : -1;
}

// A script not listed gives 0, the same as script 0. The number goes into the name records, but
// ReadNameTable does not look at it.
int32_t LanguageOfScript(int32_t script)
{
    switch (script) {
    case 1: return 11;
    case 2: return 19;
    case 3: return 23;
    case 25: return 33;
    default: return 0;
    }
}

// Pads with zeros, so 0x41 gives "0041". The digits are lower-case; HexFields accepts both cases.
std::string Hex4(uint16_t v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04x", unsigned(v));
    return buf;
}

// The composite font's name in the resource: its PostScript name when that
// is a name token, else the "QTC-" form of its name and style.
std::string ResourceFontName(ICompositeFontData& font)
{
    const std::string stored = font.GetPostScriptName().GetPlatformString();
    if (IsPostScriptNameToken(stored))
        return stored;
    // Copies, so MakeTechnologyName can change them in place without touching the font. Name AB
    // with style b gives "QTC-00410042QTC-0062".
    ZelString name = font.GetName(), style = font.GetStyleName();
    MakeTechnologyName(name);
    MakeTechnologyName(style);
    return name.GetPlatformString() + style.GetPlatformString();
}

// 8-bit text of a class's second name: Shift-JIS for a Japanese string.
std::string SecondNameBytes(const ZelString& name, int16_t* script)
{
    if (name.GetScript() == ZelString::kJapaneseScript) {
        std::string sjis;
        if (win32::ToCodePage(932, zeltext::UTF8ToUTF16(name.GetPlatformString()), sjis)) {
            *script = 3;
            return sjis;
        }
    }
    *script = name.GetScript() == ZelString::kDefaultScript ? 0 : 2;
    return name.GetPlatformString();
}

// The inverse of SecondNameBytes: script 3 is decoded from code page 932 and marked Japanese
// again. With other scripts, or bytes that do not decode, the bytes are taken as they stand.
ZelString SecondNameText(std::string_view bytes, int16_t script)
{
    std::u16string wide;
    if (script == 3 && win32::FromCodePage(932, bytes, wide)) {
        ZelString name(zeltext::UTF16ToUTF8(wide));
        name.SetScript(ZelString::kJapaneseScript);
        return name;
    }
    return ZelString(std::string(bytes));
}

// ---- the resource, written ---------------------------------------------

struct ResourceHeader {
    // The sum of last - first over the written ranges, modulo 65536: 0x30 to 0x39 adds 9 and a
    // single code adds 0.
    uint16_t spanSum = 0;
    uint32_t textLength = 0;
    uint32_t bodyLength = 0;
};

// The component names are collected first, so a component without a usable face stops the write
// before the font is changed. Component 0 gets no matrix and no ranges in the text; ReadResource
// gives it the full range itself. After an error text may hold a part of the resource, which
// WriteFontFile drops.
int32_t WriteResource(ICompositeFontData& font, std::string_view eol, std::string& text, ResourceHeader& header)
{
    const int32_t count = font.CountComponents();
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) {
        names.push_back(font.GetComponentFontName(i, 1).GetPlatformString());
        if (names.back().empty())
            return kCompositeFontNoComponentFontError;
    }
    const std::string f = ResourceFontName(font);
    // Writing therefore changes a font without a context: it keeps the name it was written under.
    if (!font.GetContext())
        font.SetPostScriptName(ZelString(f));
    size_t bodyStart = 0, bodyEnd = 0;
    auto line = [&](std::string_view l) {
        text.append(l);
        text.append(eol);
    };
    line(kHeaderLine);
    line(kSubCategoryLine);
    line("%%DocumentNeededResources: ProcSet CIDInit");
    for (const std::string& n : names)
        line("%%+ Font " + n);
    line("%%IncludeResource: ProcSet CIDInit");
    for (const std::string& n : names)
        line("%%IncludeResource: font " + n);
    line("%%BeginResource: Font " + f);
    line("%%Version: 1");
    line("/CIDInit /ProcSet findresource begin");
    // The body runs from here through the %%EndResource line and its line end. The %%EOF line
    // counts in textLength alone.
    bodyStart = text.size();
    line("%QVOStartRearrangedFont");
    line("/" + f);
    line("[");
    for (const std::string& n : names)
        line("/" + n);
    line("] beginrearrangedfont");
    for (int32_t i = 1; i < count; ++i) {
        InterfacePtr<ICompositeFontComponent> c(font.QueryComponent(i));
        if (!c)
            return kCompositeFontNoComponentFontError;
        // Size is folded into both scales: size 120 with scale 100 gives s = 1.2 and writes 100 *
        // 1.2 * 0.01 = 1.2. The reader turns that into scale 120 and leaves the size alone. The
        // baseline is not multiplied by the size, so -10 is written as -0.1.
        const double s = c->GetSize() * 0.01;
        const std::string index = std::to_string(i);
        line(index + " beginusematrix [" + ZelString::AsNumber(c->GetHorizontalScale() * s * 0.01).GetPlatformString() +
             " 0 0 " + ZelString::AsNumber(c->GetVerticalScale() * s * 0.01).GetPlatformString() + " 0 " +
             ZelString::AsNumber(c->GetBaseline() * 0.01).GetPlatformString() + "] endusematrix");
        line(index + " usefont");
        const std::vector<CompositeFontRange> ranges = c->GetResolvedRanges(font.GetContext());
        line(std::to_string(ranges.size()) + " beginbfrange");
        for (const CompositeFontRange& r : ranges) {
            line("<" + Hex4(r.first) + "> <" + Hex4(r.last) + "> <" + Hex4(r.target) + "> ");
            header.spanSum = uint16_t(header.spanSum + (r.last - r.first));
        }
        line("endbfrange");
    }
    line("endrearrangedfont");
    line("end");
    line("%%EndResource");
    bodyEnd = text.size();
    line("%%EOF");
    header.textLength = uint32_t(text.size());
    header.bodyLength = uint32_t(bodyEnd - bodyStart);
    return 0;
}

// ---- the resource, read -------------------------------------------------

enum class LineEnd { kCR, kCRLF };

struct Lines {
    In in;
    size_t at;
    LineEnd mode;

    // At most kMaxResourceLine characters; a longer line continues as the
    // next one. kCompositeFontEndOfDataError at the end before any.
    int32_t Read(std::string& line)
    {
        line.clear();
        if (at >= in.size)
            return kCompositeFontEndOfDataError;
        // A last line without a line end still counts; the call after it reports the end of the
        // data. A line of exactly the maximum length leaves its line end behind, which comes back
        // as an empty line. In kCRLF mode a lone CR or LF stays in the text.
        while (at < in.size && line.size() < kMaxResourceLine) {
            const char c = char(in.p[at++]);
            if (mode == LineEnd::kCR && c == '\r')
                return 0;
            if (mode == LineEnd::kCRLF && c == '\r' && at < in.size && in.p[at] == '\n') {
                ++at;
                return 0;
            }
            line.push_back(c);
        }
        return 0;
    }
    // Compares the next bytes in place, line end included, without searching for one. Too few
    // bytes and wrong bytes give different errors.
    int32_t Fixed(std::string_view line)
    {
        const std::string_view eol = mode == LineEnd::kCR ? "\r" : "\r\n";
        const size_t n = line.size() + eol.size();
        if (!in.Has(at, n))
            return kCompositeFontEndOfDataError;
        const std::string_view got = in.Text(at, n);
        at += n;
        return got.substr(0, line.size()) == line && got.substr(line.size()) == eol ? 0
                                                                                      : kCompositeFontLiteralMismatchError;
    }
};

bool Contains(std::string_view line, std::string_view phrase) { return line.find(phrase) != std::string_view::npos; }

// A decimal index before the first blank; nullopt when there is none.
std::optional<int32_t> LeadingIndex(std::string_view line)
{
    // Without a blank the whole line is taken as digits. At most nine of them keep v below
    // 1,000,000,000, which fits in int32_t.
    const size_t blank = line.find(' ');
    const std::string_view digits = line.substr(0, blank);
    if (digits.empty() || digits.size() > 9)
        return std::nullopt;
    int32_t v = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Up to three hexadecimal numbers, each between "<" and ">", each read from
// at most five characters.
std::vector<uint16_t> HexFields(std::string_view line)
{
    std::vector<uint16_t> out;
    size_t at = 0;
    // Empty brackets give 0, and a character that is not hexadecimal ends its number. Five digits
    // are cut to the low 16 bits, so 13041 becomes 0x3041. Without a closing bracket the number
    // still counts, and the search stops.
    while (out.size() < 3) {
        const size_t open = line.find('<', at);
        if (open == std::string_view::npos)
            break;
        const size_t close = line.find('>', open + 1);
        const std::string_view digits = line.substr(open + 1, std::min<size_t>(close == std::string_view::npos ? line.size() : close - open - 1, 5));
        uint32_t v = 0;
        for (const char c : digits) {
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0)
                break;
            v = v * 16 + uint32_t(d);
        }
        out.push_back(uint16_t(v));
        if (close == std::string_view::npos)
            break;
        at = close + 1;
    }
    return out;
}

// The matrix numbers of a "beginusematrix" line: the six between "[" and
// "]"; fewer when the line holds fewer.
std::vector<double> MatrixFields(std::string_view line)
{
    std::vector<double> out;
    const size_t open = line.find('[');
    if (open == std::string_view::npos)
        return out;
    const size_t close = line.find(']', open);
    std::string_view inside = line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
    // "[1.2 0 0 1 0 -0.1]" gives six numbers, of which ReadResource uses 0, 3 and 5. Leading
    // blanks are dropped in each round, so a run of them separates like one.
    while (!inside.empty() && out.size() < 6) {
        const size_t start = inside.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        inside.remove_prefix(start);
        const size_t end = inside.find(' ');
        int32_t error = 0;
        out.push_back(ZelString(std::string(inside.substr(0, end))).GetAsDouble(&error));
        inside.remove_prefix(end == std::string_view::npos ? inside.size() : end);
    }
    return out;
}

// Works in two stages, the list of component fonts and then the rest up to "endrearrangedfont". A
// font without components gets one per listed name; otherwise the existing ones are bound by
// index. Changes are applied as lines are read, so an error leaves the earlier ones in place.
int32_t ReadResource(ICompositeFontData& font, Lines& lines)
{
    if (int32_t e = lines.Fixed(kHeaderLine))
        return e;
    if (int32_t e = lines.Fixed(kSubCategoryLine))
        return e;
    const bool makeComponents = font.CountComponents() == 0;
    std::string line;
    int32_t k = 0;
    for (;;) {
        if (int32_t e = lines.Read(line))
            return e;
        // Lines before the list are passed over. The first other line after it ends the list and
        // is not examined again, and a text without a list runs into the end-of-data error.
        const bool named = Contains(line, "%%+ Font ") || Contains(line, "%%+ font ");
        if (!named) {
            if (k > 0)
                break;
            continue;
        }
        if (k >= kMaxResourceComponents)
            return kCompositeFontEndOfDataError;
        if (makeComponents)
            InterfacePtr<ICompositeFontComponent>(font.AddNewComponent());
        // The marker is 9 characters long, so the rest of the line is the PostScript name.
        const ZelString name(line.size() > 9 ? line.substr(9) : std::string());
        if (int32_t e = font.SetComponentFontByPostScriptName(k, name))
            return e;
        ++k;
    }
    IDataBase* families = FamiliesOf(font);
    if (InterfacePtr<ICompositeFontComponent> base{font.QueryComponent(0)}) {
        // The text carries no ranges for component 0, so it gets every 16-bit code mapped to
        // itself, flagged with its font's script, or with 1 if that is negative. Unnamed
        // components are numbered from 1, hence "1" here and index + 1 below.
        base->ClearRanges();
        if (base->GetName().IsEmpty())
            base->SetName(ZelString("1"));
        const int32_t script = FamilyScript(families, base->GetFontUID());
        base->AddIdentityRange(0x0000, 0xffff, script < 0 ? 1 : script);
    }
    // A line read after "usefont" that opens no range block is examined
    // like any other.
    bool pending = false;
    // Stops a text that does not reach "endrearrangedfont" in time. Lines inside a range block are
    // not counted here but limited by kMaxRangeLines for their block.
    for (int32_t count = 0;; ++count) {
        if (count >= kMaxResourceLines)
            return kCompositeFontEndOfDataError;
        if (!pending)
            if (int32_t e = lines.Read(line))
                return e;
        pending = false;
        if (Contains(line, "%%BeginResource: Font") || Contains(line, "%%BeginResource: font")) {
            // The marker with its blank is 22 characters long. ReadNameTable may replace this name
            // later.
            if (line.size() > 22)
                font.SetName(ZelString(line.substr(22)));
        } else if (Contains(line, "beginusematrix")) {
            const std::optional<int32_t> index = LeadingIndex(line);
            InterfacePtr<ICompositeFontComponent> c(index ? font.QueryComponent(*index) : nullptr);
            const std::vector<double> m = MatrixFields(line);
            // With fewer than six numbers the component stays as it was. The factor 100 undoes the
            // writer's 0.01, so 1.2 becomes a scale of 120.
            if (c && m.size() == 6) {
                c->SetHorizontalScale(m[0] * 100);
                c->SetVerticalScale(m[3] * 100);
                c->SetBaseline(m[5] * 100);
            }
        } else if (Contains(line, "usefont")) {
            const std::optional<int32_t> index = LeadingIndex(line);
            InterfacePtr<ICompositeFontComponent> c(index ? font.QueryComponent(*index) : nullptr);
            // A name already there is kept. Component 1 without one becomes "2" and stops being
            // primary; the class table may rename it later.
            if (c && c->GetName().IsEmpty()) {
                c->SetName(ZelString(std::to_string(*index + 1)));
                c->SetPrimary(0);
            }
            if (int32_t e = lines.Read(line))
                return e;
            const bool chars = Contains(line, " beginbfchar");
            // The continue passes over the end test at the bottom, but the pending line reaches it
            // one round later. Without pending, an "endrearrangedfont" straight after "usefont"
            // would be lost.
            if (!chars && !Contains(line, " beginbfrange")) {
                pending = true;
                continue;
            }
            const std::optional<int32_t> entries = LeadingIndex(line);
            if (!entries || *entries > kMaxRangeLines)
                return kCompositeFontEndOfDataError;
            // Comes after the count is accepted, so a bad count leaves the old ranges alone.
            if (c)
                c->ClearRanges();
            const int32_t script = c ? FamilyScript(families, c->GetFontUID()) : -1;
            const std::optional<int32_t> number = c ? LeadingIndex(c->GetName().GetPlatformString()) : std::nullopt;
            // True for a bare number above 6, such as "7" for the component at index 6, the first
            // one behind six predefined classes; "6" and "7 b" do not qualify. Ranges of such a
            // component that map to themselves get flag 0 instead of -1.
            const bool numbered = number && *number > 6 && c->GetName().GetPlatformString().find(' ') == std::string::npos;
            for (int32_t i = 0; i < *entries; ++i) {
                // Read even when the index names no component, so that the lines of the block are
                // not taken for commands afterwards.
                if (int32_t e = lines.Read(line))
                    return e;
                const std::vector<uint16_t> v = HexFields(line);
                if (!c || v.empty())
                    continue;
                CompositeFontRange r;
                if (chars) {
                    // With codes 41 and 61 the single character 0x41 maps to 0x61. A number left
                    // out of the line falls back to the first one, here and for ranges.
                    r.first = r.last = v[0];
                    r.target = v.size() > 1 ? v[1] : v[0];
                } else {
                    r.first = v[0];
                    r.last = v.size() > 1 ? v[1] : v[0];
                    r.target = v.size() > 2 ? v[2] : v[0];
                }
                r.flag = script == 1 ? 1 : -1;
                if (numbered && r.flag == -1 && r.target == r.first)
                    r.flag = 0;
                c->AddRangeRecord(r.first, r.last, r.target, r.flag);
            }
        } else if (Contains(line, "%%BeginData:")) {
            // The number after the first blank is a byte count, starting after this line's end:
            // "%%BeginData: 120" skips 120 bytes. The jump keeps data that looks like text from
            // being read as lines.
            const size_t blank = line.find(' ');
            const std::optional<int32_t> bytes =
                blank == std::string::npos ? std::nullopt : LeadingIndex(std::string_view(line).substr(blank + 1));
            if (!bytes || !lines.in.Has(lines.at, size_t(*bytes)))
                return kCompositeFontEndOfDataError;
            lines.at += size_t(*bytes);
        }
        if (Contains(line, "endrearrangedfont"))
            return 0;
    }
}

// ---- the class table ----------------------------------------------------

void WriteClassTable(ICompositeFontData& font, Out& o, size_t start)
{
    const int32_t count = font.CountComponents();
    o.U32(kVersion1);
    o.U32(0);
    o.U16(uint16_t(count));
    o.U16(uint16_t(count * 18)); // rewritten below
    std::string strings;
    // Lives outside the loop, so a component without ranges repeats the kind of the one before it,
    // or 3 if it comes first.
    uint16_t kind = 3;
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<ICompositeFontComponent> c(font.QueryComponent(i));
        std::vector<CompositeFontRange> ranges;
        std::string first;
        std::string second;
        int16_t script = 0;
        if (c) {
            ranges = c->GetResolvedRanges(font.GetContext());
            first = c->GetName().GetPlatformString();
            // Translates a copy, so first keeps the stored name while second holds the translated
            // one, which is the one ReadClassTable restores.
            ZelString shown = c->GetName();
            shown.Translate();
            second = SecondNameBytes(shown, &script);
        }
        if (!ranges.empty())
            kind = ranges[0].flag == 1 ? 3 : ranges[0].flag == 0 ? 0 : 1;
        o.U16(kind);
        o.U16(c && c->GetPrimary() == 0 ? 1 : 0);
        o.U16(uint16_t(ranges.size()));
        o.U16(0);
        o.U16(uint16_t(first.size()));
        o.U16(uint16_t(strings.size()));
        strings += first;
        o.U16(uint16_t(script));
        o.U16(uint16_t(second.size()));
        o.U16(uint16_t(strings.size()));
        strings += second;
        for (const CompositeFontRange& r : ranges) {
            o.U16(r.first);
            o.U16(r.last);
            o.U16(r.target);
        }
    }
    // Counted from the start of this table, because o already holds the tables before it. The
    // value is known now that the records are complete.
    o.At16(start + 10, uint16_t(o.Size() - start));
    o.Bytes(strings);
    o.U8(0);
}

// A class is tied to a component by its ranges and not by its position, so ReadResource must have
// set them. Classes that match no component are passed over, which lets one long table serve a
// font with few components.
int32_t ReadClassTable(ICompositeFontData& font, const In& in, size_t start, size_t length)
{
    const In t{in.p + start, length};
    int16_t classes = 0, stringsAt = 0;
    if (!t.I16(8, classes) || !t.I16(10, stringsAt) || classes < 0 || stringsAt < 0 || size_t(stringsAt) > length)
        return kCompositeFontEndOfDataError;
    size_t at = 12;
    for (int16_t i = 0; i < classes; ++i) {
        int16_t record[9] = {};
        for (int k = 0; k < 9; ++k)
            if (!t.I16(at + 2 * size_t(k), record[k]))
                return kCompositeFontEndOfDataError;
        at += 18;
        // Covers the whole block of ranges, so the three reads in the loop need no check. Counts
        // are signed, so one above 0x7fff is negative and refused.
        if (record[2] < 0 || !t.Has(at, size_t(record[2]) * 6))
            return kCompositeFontEndOfDataError;
        std::vector<CompositeFontRange> ranges;
        // Reverses the kinds of WriteClassTable: 3 is flag 1, 0 is flag 0 and others are -1. The
        // first class gets 1 whatever its kind.
        const int32_t flag = i == 0 || record[0] == 3 ? 1 : record[0] == 0 ? 0 : -1;
        for (int16_t r = 0; r < record[2]; ++r, at += 6) {
            uint16_t first = 0, last = 0, target = 0;
            t.U16(at, first);
            t.U16(at + 2, last);
            t.U16(at + 4, target);
            ranges.push_back({first, last, target, flag});
        }
        const int32_t index = font.FindComponentWithRanges(int32_t(ranges.size()), ranges);
        InterfacePtr<ICompositeFontComponent> c(index >= 0 ? font.QueryComponent(index) : nullptr);
        if (!c)
            continue;
        // Checked after the match, so a bad string position in a class that is passed over does
        // not fail the file.
        if (record[7] < 0 || record[8] < 0 || !t.Has(size_t(stringsAt) + size_t(record[8]), size_t(record[7])))
            return kCompositeFontEndOfDataError;
        c->SetName(SecondNameText(t.Text(size_t(stringsAt) + size_t(record[8]), size_t(record[7])), record[6]));
        c->SetPrimary(record[1] == 0 ? 1 : 0);
    }
    return 0;
}

// ---- the built-in class table ---------------------------------------------

struct BuiltInRange {
    uint16_t first, last, target;
};
struct BuiltInClass {
    // The reader tests secondary for zero or not, so 256 here and 1 from WriteClassTable both make
    // a component not primary.
    uint16_t kind, secondary;
    const char* first;
    const char* second; // Shift-JIS
    std::vector<BuiltInRange> ranges;
};

// The target of a span starts at its own first code: {0x8152, 0x8155} becomes {0x8152, 0x8155,
// 0x8152}. Classes with other targets list their ranges in full.
std::vector<BuiltInRange> Identity(std::initializer_list<std::pair<uint16_t, uint16_t>> spans)
{
    std::vector<BuiltInRange> out;
    for (auto [a, b] : spans)
        out.push_back({a, b, a});
    return out;
}

std::vector<BuiltInClass> BuiltInClasses()
{
    std::vector<BuiltInClass> c = {
        {3, 0, "Kanji", "\x8a\xbf\x8e\x9a", Identity({{0x8140, 0xfcfc}})},
        {3, 256, "Hiragana", "\x82\xd0\x82\xe7\x82\xaa\x82\xc8",
         Identity({{0x8154, 0x8155}, {0x829f, 0x82f1}, {0x879f, 0x879f}, {0x87a1, 0x87a1}, {0x87a3, 0x87a3},
                   {0x87a5, 0x87a5}, {0x87a7, 0x87a7}, {0x87c1, 0x87c1}, {0x87e1, 0x87e1}, {0x87e3, 0x87e3},
                   {0x87e5, 0x87e5}, {0x87ec, 0x87ec}, {0xeb54, 0xeb55}, {0xec9f, 0xecf1}})},
        {3, 256, "Katakana", "\x83\x4a\x83\x5e\x83\x4a\x83\x69",
         Identity({{0x8152, 0x8153}, {0x8340, 0x837e}, {0x8380, 0x8396}, {0x8840, 0x8840}, {0x8842, 0x8842},
                   {0x8844, 0x8844}, {0x8846, 0x8846}, {0x8848, 0x8848}, {0x8862, 0x8862}, {0x8883, 0x8883},
                   {0x8885, 0x8885}, {0x8887, 0x8887}, {0x888e, 0x888e}, {0x8895, 0x8896}, {0xeb52, 0xeb53},
                   {0xed40, 0xed7e}, {0xed80, 0xed96}})},
        {3, 256, "Onbiki", "\x89\xb9\x88\xf8\x82\xab", Identity({{0x815b, 0x815b}, {0x865b, 0x865b}, {0xeb5b, 0xeb5b}})},
        {3, 0, "All Punct.", "\x96\xf1\x95\xa8",
         Identity({{0x8141, 0x8147}, {0x815c, 0x815c}, {0x815e, 0x815e}, {0x8160, 0x8161}, {0x8163, 0x8163},
                   {0x8165, 0x816e}, {0x8171, 0x8171}, {0x8175, 0x817a}, {0x818c, 0x818d}, {0xeb41, 0xeb46},
                   {0xeb5c, 0xeb5c}, {0xeb5e, 0xeb5e}, {0xeb60, 0xeb61}, {0xeb63, 0xeb63}, {0xeb65, 0xeb6e},
                   {0xeb71, 0xeb7a}, {0xeb8c, 0xeb8d}})},
        {3, 256, "Punct.", "\x8b\xe5\x93\xc7\x93\x5f",
         Identity({{0x8141, 0x8147}, {0x815c, 0x815c}, {0x815e, 0x815e}, {0x8160, 0x8161}, {0x8163, 0x8163},
                   {0x8641, 0x8642}, {0x865c, 0x865c}, {0x8660, 0x8661}, {0x8663, 0x8663}, {0xeb41, 0xeb46},
                   {0xeb5c, 0xeb5c}, {0xeb5e, 0xeb5e}, {0xeb60, 0xeb61}, {0xeb63, 0xeb63}})},
        {3, 256, "Quotat.", "\x88\xf8\x97\x70\x95\x84",
         Identity({{0x8165, 0x8168}, {0x8175, 0x8178}, {0x818c, 0x818d}, {0x8665, 0x8668}, {0x8675, 0x8678},
                   {0xeb65, 0xeb68}, {0xeb75, 0xeb78}, {0xeb8c, 0xeb8d}})},
        {3, 256, "Parens.", "\x83\x70\x81\x5b\x83\x8c\x83\x93\x97\xde",
         Identity({{0x8169, 0x816e}, {0x8171, 0x8171}, {0x8179, 0x817a}, {0x8669, 0x866e}, {0x8671, 0x8674},
                   {0x8679, 0x867a}, {0xeb69, 0xeb6e}, {0xeb71, 0xeb74}, {0xeb79, 0xeb7a}})},
        {0, 0, "Roman", "\x89\xa2\x95\xb6\x2f\x8b\x4c\x8d\x86",
         {{0x0000, 0x0026, 0x0000}, {0x0027, 0x0027, 0x00a9}, {0x0028, 0x005b, 0x0028}, {0x005c, 0x005c, 0x00a5},
          {0x005d, 0x005f, 0x005d}, {0x0060, 0x0060, 0x00c1}, {0x0061, 0x007d, 0x0061}, {0x007e, 0x007e, 0x00c4},
          {0x007f, 0x007f, 0x007f}}},
        {3, 0, "Kana", "\x89\xbc\x96\xbc",
         Identity({{0x8152, 0x8155}, {0x815b, 0x815b}, {0x829f, 0x82f1}, {0x8340, 0x837e}, {0x8380, 0x8396},
                   {0xeb52, 0xeb55}, {0xeb5b, 0xeb5b}, {0xec9f, 0xecf1}, {0xed40, 0xed7e}, {0xed80, 0xed96}})},
    };
    static const char* const kGaiji[] = {"Gaiji F0", "Gaiji F1", "Gaiji F2", "Gaiji F3", "Gaiji F4", "Gaiji F5",
                                         "Gaiji F6", "Gaiji F7", "Gaiji F8", "Gaiji F9", "Gaiji FA", "Gaiji FB"};
    static const char* const kGaijiShown[] = {
        "\x8a\x4f\x8e\x9a\x20\x97\xf1\x20\x46\x30", "\x8a\x4f\x8e\x9a\x20\x97\xf1\x20\x46\x31",
        "\x8a\x4f\x8e\x9a\x20\x97\xf1\x20\x46\x32", "\x8a\x4f\x8e\x9a\x20\x97\xf1\x20\x46\x33",
        "\x8a\x4f\x8e\x9a\x20\x97\xf1\x20\x46\x34", "\x8a\x4f\x8e\x9a\x20\x97\xf1\x20\x46\x35",
        "\x8a\x4f\x8e\x9a\x20\x97\xf1\x20\x46\x36", "\x8a\x4f\x8e\x9a\x20\x97\xf1\x20\x46\x37",
        "\x8a\x4f\x8e\x9a\x20\x97\xf1\x20\x46\x38", "\x8a\x4f\x8e\x9a\x20\x97\xf1\x20\x46\x39",
        "\x8a\x4f\x8e\x9a\x20\x97\xf1\x20\x46\x41", "\x8a\x4f\x8e\x9a\x20\x97\xf1\x20\x46\x42"};
    for (int i = 0; i < 12; ++i) {
        // i = 0 gives 0xf000 to 0xf0ff and i = 11 gives 0xfb00 to 0xfbff. The target is 0, not the
        // code itself.
        const uint16_t row = uint16_t(0xf000 + (i << 8));
        c.push_back({3, 256, kGaiji[i], kGaijiShown[i], {{row, uint16_t(row | 0xff), 0}}});
    }
    return c;
}

// Must keep the layout of WriteClassTable, since ReadClassTable reads both. This table starts at
// 0, so the position to fill in is plain 10, and the script is 3 because the second names are
// Shift-JIS.
std::vector<uint8_t> MakeBuiltInClassTable()
{
    const std::vector<BuiltInClass> classes = BuiltInClasses();
    Out o;
    o.U32(kVersion1);
    o.U32(0);
    o.U16(uint16_t(classes.size()));
    o.U16(0);
    std::string strings;
    for (const BuiltInClass& c : classes) {
        const std::string_view first = c.first, second = c.second;
        o.U16(c.kind);
        o.U16(c.secondary);
        o.U16(uint16_t(c.ranges.size()));
        o.U16(0);
        o.U16(uint16_t(first.size()));
        o.U16(uint16_t(strings.size()));
        strings += first;
        o.U16(3);
        o.U16(uint16_t(second.size()));
        o.U16(uint16_t(strings.size()));
        strings += second;
        for (const BuiltInRange& r : c.ranges) {
            o.U16(r.first);
            o.U16(r.last);
            o.U16(r.target);
        }
    }
    o.At16(10, uint16_t(o.Size()));
    o.Bytes(strings);
    o.U8(0);
    return o.b;
}

// ---- the name table -------------------------------------------------------

struct NameRecord {
    uint16_t encoding, language, nameID;
    std::string text;
};

// Family and PostScript name go under script 0, style and name under the script of component 0,
// which ReadNameTable works out again to find them. The strings follow in the order of the
// records, as the running offsets assume.
void WriteNameTable(ICompositeFontData& font, Out& o)
{
    const int32_t script = std::max(ScriptOfComponent(font, 0), 0);
    const uint16_t s = uint16_t(script), l = uint16_t(LanguageOfScript(script));
    const std::string family = font.GetFamilyPostScriptName().GetPlatformString();
    std::string postScript = font.GetPostScriptName().GetPlatformString();
    if (postScript.empty())
        postScript = family;
    const NameRecord records[4] = {{0, 0, 1, family},
                                   {s, l, 2, font.GetStyleName().GetPlatformString()},
                                   {0, 0, 6, postScript},
                                   {s, l, 1, font.GetName().GetPlatformString()}};
    o.U16(0);
    o.U16(4);
    o.U16(uint16_t(kNameStringsAt));
    uint16_t offset = 0;
    for (const NameRecord& r : records) {
        o.U16(1);
        o.U16(r.encoding);
        o.U16(r.language);
        o.U16(r.nameID);
        o.U16(uint16_t(r.text.size()));
        o.U16(offset);
        offset = uint16_t(offset + r.text.size());
    }
    for (const NameRecord& r : records)
        o.Bytes(r.text);
}

int32_t ReadNameTable(ICompositeFontData& font, const In& in, size_t start, size_t length)
{
    const In t{in.p + start, length};
    const int32_t script = std::max(ScriptOfComponent(font, 0), 0);
    const uint16_t s = uint16_t(script);
    struct Expected {
        uint16_t encoding, nameID, length = 0, offset = 0;
    } expected[4] = {{0, 1}, {s, 2}, {0, 6}, {s, 1}};
    uint16_t count = 0, stringsAt = 0;
    // Makes sure that the records lie inside the table, so the reads in the loop need no check.
    if (!t.U16(2, count) || !t.U16(4, stringsAt) || !t.Has(6, size_t(count) * 12))
        return kCompositeFontEndOfDataError;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t f[6] = {};
        for (int k = 0; k < 6; ++k)
            t.U16(6 + size_t(i) * 12 + 2 * size_t(k), f[k]);
        // A later match replaces an earlier one. With script 0 the family and the name share the
        // key {0, 1}; WriteNameTable puts the name last, so it fills both slots and texts[3] is
        // still the name.
        for (Expected& e : expected)
            if (e.nameID == f[3] && e.encoding == f[1]) {
                e.length = f[4];
                e.offset = f[5];
            }
    }
    std::string texts[4];
    for (int k = 0; k < 4; ++k) {
        if (expected[k].length == 0)
            continue;
        const size_t at = size_t(stringsAt) + expected[k].offset;
        if (!t.Has(at, expected[k].length))
            return kCompositeFontEndOfDataError;
        texts[k] = std::string(t.Text(at, expected[k].length));
    }
    // The font keeps its name if neither record has text, but style and PostScript name are set
    // even to empty, which clears older values.
    if (!texts[3].empty())
        font.SetName(ZelString(texts[3]));
    else if (!texts[0].empty())
        font.SetName(ZelString(texts[0]));
    font.SetStyleName(ZelString(texts[1]));
    font.SetPostScriptName(ZelString(texts[2]));
    return 0;
}

// ---- the container ----------------------------------------------------------

void DirectoryEntry(Out& o, size_t entry, const char* tag, size_t offset, size_t length)
{
    const size_t at = kDirectoryAt + 16 * entry;
    std::memcpy(&o.b[at], tag, 4);
    o.At32(at + 4, kChecksum);
    o.At32(at + 8, uint32_t(offset));
    o.At32(at + 12, uint32_t(length));
}

struct Table {
    bool present = false;
    size_t offset = 0, length = 0;
};

} // namespace

int32_t WriteFontFile(ICompositeFontData& font, std::vector<uint8_t>& out)
{
    Out o;
    o.Tag("typ1");
    o.U16(4);
    o.U16(128);
    o.U16(3);
    o.U16(112);
    // Reserves directory and resource header as zeros, 98 bytes in total, so the text can follow
    // at once. Both are filled in later, when lengths and spanSum are known.
    o.b.resize(kResourceTableAt + kResourceHeaderBytes, 0);
    std::string text;
    ResourceHeader header;
    // The CR must agree with the mode ReadFontFile picks for a container. An error returns here
    // with out unchanged.
    if (int32_t e = WriteResource(font, "\r", text, header))
        return e;
    o.Bytes(text);
    const size_t h = kResourceTableAt;
    o.At32(h, kVersion1);
    o.At16(h + 4, 1);
    o.At16(h + 6, header.spanSum);
    o.At32(h + 8, header.textLength);
    o.At32(h + 12, header.bodyLength);
    DirectoryEntry(o, 1, "CID ", kResourceTableAt, o.Size() - kResourceTableAt);

    const size_t cfma = o.Size();
    o.U32(kVersion1);
    o.U16(uint16_t(font.GetFlagB()));
    o.U32(uint32_t(font.CountComponents()));
    for (int32_t i = 0; i < font.CountComponents(); ++i) {
        InterfacePtr<ICompositeFontComponent> c(font.QueryComponent(i));
        // A component that cannot be had is written as four zeros, which keeps the later 8-byte
        // records in step with their indexes.
        const CompositeFontSwitches sw = c ? c->GetSwitches() : CompositeFontSwitches{0, 0, 0, 0};
        for (int16_t v : sw)
            o.U16(uint16_t(v));
    }
    DirectoryEntry(o, 0, "CFMA", cfma, o.Size() - cfma);

    const size_t rlbl = o.Size();
    WriteClassTable(font, o, rlbl);
    DirectoryEntry(o, 2, "RLBL", rlbl, o.Size() - rlbl);

    const size_t name = o.Size();
    WriteNameTable(font, o);
    DirectoryEntry(o, 3, "name", name, o.Size() - name);
    out = std::move(o.b);
    return 0;
}

int32_t ReadFontFile(ICompositeFontData& font, const std::vector<uint8_t>& file)
{
    const In in{file.data(), file.size()};
    Table cfma, cid, rlbl, name;
    // Bare text is read with CRLF line ends, the form WritePlaceholderResource writes.
    LineEnd mode = LineEnd::kCRLF;
    if (in.Text(0, 4) == "typ1") {
        uint16_t tables = 0;
        if (!in.U16(4, tables) || tables > kMaxFontFileTables || !in.Has(kDirectoryAt, size_t(tables) * 16))
            return kCompositeFontEndOfDataError;
        for (uint16_t i = 0; i < tables; ++i) {
            const size_t at = kDirectoryAt + 16 * size_t(i);
            const std::string_view tag = in.Text(at, 4);
            uint32_t offset = 0, length = 0;
            in.U32(at + 8, offset);
            in.U32(at + 12, length);
            Table* t = tag == "CFMA" ? &cfma : tag == "CID " ? &cid : tag == "RLBL" ? &rlbl : tag == "name" ? &name : nullptr;
            // The contents of these two tables are not read; their presence sets FlagA.
            if (tag == "bdat" || tag == "post")
                font.SetFlagA(1);
            if (!t)
                continue;
            // A later entry of the same tag wins; each table lies inside
            // the file.
            if (!in.Has(offset, length))
                return kCompositeFontEndOfDataError;
            *t = {true, offset, length};
        }
        mode = LineEnd::kCR;
        if (!cid.present)
            return kCompositeFontNoResourceTableError;
        if (cid.length < kResourceHeaderBytes)
            return kCompositeFontEndOfDataError;
    } else {
        cid = {true, 0, file.size()};
    }
    // In a container the text starts behind the 22 header bytes and ends with the table; bare text
    // starts at 0.
    const size_t resourceAt = mode == LineEnd::kCR ? cid.offset + kResourceHeaderBytes : 0;
    Lines lines{In{file.data() + resourceAt, cid.offset + cid.length - resourceAt}, 0, mode};
    if (int32_t e = ReadResource(font, lines))
        return e;

    if (cfma.present) {
        const In t{file.data() + cfma.offset, cfma.length};
        uint32_t count = 0;
        if (!t.U32(6, count) || !t.Has(10, size_t(count) * 8))
            return kCompositeFontEndOfDataError;
        // Stops at the shorter of the two counts, so extra records are ignored and extra
        // components keep their switches. The first of the four stored values decides.
        for (uint32_t i = 0; i < count && int64_t(i) < font.CountComponents(); ++i) {
            int16_t first = 0;
            t.I16(10 + size_t(i) * 8, first);
            if (InterfacePtr<ICompositeFontComponent> c{font.QueryComponent(int32_t(i))})
                c->SetSwitches(first == 1 ? 1 : 0);
        }
    }
    if (rlbl.present) {
        if (int32_t e = ReadClassTable(font, in, rlbl.offset, rlbl.length))
            return e;
    } else {
        // Without an RLBL table the built-in classes are matched in its place and can name the
        // components whose ranges fit.
        const std::vector<uint8_t>& builtIn = BuiltInClassTable();
        const In b{builtIn.data(), builtIn.size()};
        if (int32_t e = ReadClassTable(font, b, 0, builtIn.size()))
            return e;
    }
    if (name.present)
        if (int32_t e = ReadNameTable(font, in, name.offset, name.length))
            return e;
    return 0;
}

const std::vector<uint8_t>& BuiltInClassTable()
{
    // Built on the first call and kept to the end of the program, so the view ReadFontFile takes
    // of it stays valid.
    static const std::vector<uint8_t> table = MakeBuiltInClassTable();
    return table;
}

// Reading takes everything from the current position to the end of the stream, so nothing else may
// follow the font there. A null stream or a failed write gives 1.
int32_t ReadWriteFontFile(ICompositeFontData& font, IZelStream* s)
{
    if (!s)
        return 1;
    if (s->IsWriting()) {
        std::vector<uint8_t> bytes;
        if (int32_t e = WriteFontFile(font, bytes))
            return e; // nothing written
        s->XferBytes(bytes.data(), int32_t(bytes.size()));
        return s->GetStreamState() == kStreamStateFailed ? 1 : 0;
    }
    const int64_t size = s->Size(), at = s->Tell();
    if (size < 0 || at < 0 || size - at > kMaxFontFileBytes)
        return kCompositeFontEndOfDataError;
    std::vector<uint8_t> bytes(size_t(size - at));
    if (!bytes.empty())
        s->XferBytes(bytes.data(), int32_t(bytes.size()));
    if (s->GetStreamState() == kStreamStateFailed)
        return kCompositeFontEndOfDataError;
    return ReadFontFile(font, bytes);
}

// Both components use the default font, so its name is listed twice. The component at index 1 maps
// 0x20 to 0x60 to itself, and without a matrix line its scales are left alone on reading. out is
// assigned at the end, so a failure leaves it unchanged.
int32_t WritePlaceholderResource(std::string& out)
{
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    InterfacePtr<IZelFont> font(fonts ? fonts->QueryDefaultFont() : nullptr);
    // Without a font manager or a default font this is empty and goes through the same name test
    // as a real one.
    const std::string d = font ? font->GetPostScriptName().GetPlatformString() : std::string();
    if (!IsPostScriptNameToken(d))
        return 1;
    constexpr std::string_view kName = "QTC-Dummy Font";
    std::string text;
    const auto line = [&text](std::string_view a, std::string_view b = {}) {
        text.append(a).append(b).append("\r\n");
    };
    line(kHeaderLine);
    line(kSubCategoryLine);
    line("%%DocumentNeededResources: ProcSet CIDInit");
    line("%%+ Font ", d);
    line("%%+ Font ", d);
    line("%%IncludeResource: ProcSet CIDInit");
    line("%%IncludeResource: font ", d);
    line("%%IncludeResource: font ", d);
    line("%%BeginResource: Font ", kName);
    line("%%Version: 1");
    line("/CIDInit /ProcSet findresource begin");
    line("%QVOStartRearrangedFont");
    line("/", kName);
    line("[");
    line("/", d);
    line("/", d);
    line("] beginrearrangedfont");
    line("1 usefont");
    line("1 beginbfrange");
    line("<20> <60> <20>");
    line("endbfrange");
    line("endrearrangedfont");
    line("end");
    line("%%EndResource");
    line("%%EOF");
    out = std::move(text);
    return 0;
}

} // namespace mosaicor
