/*
 * Turns the text of one attribute tag into a typed value and back, steered by a handler row.
 * ReadValue switches on the row's family and answers a status together with a value, so a caller
 * has something to store even when the text is empty or bad; WriteValue answers text alone.
 * Keyword families leave both switches and share a table search, while swatches, fonts, languages,
 * tables and providers are resolved through the resources passed in. Apart from what those
 * resources create, reading a tab ruler can change one lasting thing, TabStop's default alignment
 * character.
 */
#include "Plug-ins/Filters/Bracketon/TagValueCodecs.h"

#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelString.h"

#include <cmath>
#include <span>

namespace bracketon {

namespace {

// Absorbs rounding in range checks and when a kerning value is compared with its default.
constexpr double kTolerance = 1e-8;
constexpr uint32_t kTextCellStoryThreadBoss = 0xb665;
constexpr uint32_t kWarichuAlignmentClass = 0x4281;

// Words are matched exactly, so case and spaces count. A value may stand twice in a list: reading
// accepts both words, writing takes the first.
struct Keyword {
    int32_t value;
    const char* text;
};

// The span only refers to its words, which works because the arrays below have static storage.
struct KeywordList {
    TTFamily family;
    std::span<const Keyword> words;
    const char* fallback; // written for any other value
};

constexpr Keyword kBreakBefore[] = {{0, "None"}, {1, "Column"}, {2, "Page"}, {3, "Box"}, {4, "OddPage"}, {5, "EvenPage"}};
constexpr Keyword kCase[] = {{0, "Normal"}, {1, "Small Caps"}, {2, "All Caps"}, {3, "Caps To Small Caps"}};
constexpr Keyword kKinsokuType[] = {{0, "PushInFirst"}, {1, "PushOutFirst"}, {2, "PushOutOnly"}};
constexpr Keyword kLeadingModel[] = {{0, "Roman"}, {1, "JAkiBelow"}, {2, "JAkiAbove"}, {3, "Center"}};
// Value 7 is listed twice: LastType reads as 7, but 7 is written as ThinThickThin. Moving LastType
// ahead would change the written text.
constexpr Keyword kStrokeType[] = {{0, "None"},      {1, "Solid"},     {2, "ThickThick"},     {3, "ThinThin"},
                                   {4, "ThickThin"}, {5, "ThinThick"}, {6, "ThickThinThick"}, {7, "ThinThickThin"},
                                   {8, "Unknown"},   {7, "LastType"}};
constexpr Keyword kGridAlign[] = {{0, "None"},     {1, "BaseLine"}, {2, "EmTop"},    {3, "EmCenter"},
                                  {4, "EmBottom"}, {5, "ICFTop"},   {6, "ICFBottom"}};
constexpr Keyword kPageNumType[] = {{0, "Current"}, {1, "Previous"}, {2, "Next"}};
// There is no word for 0, so writing 0 gives the list's fallback, Column.
constexpr Keyword kRuleMode[] = {{1, "Column"}, {2, "Text"}};
constexpr Keyword kPosition[] = {{0, "Normal"},   {1, "Superscript"}, {2, "Subscript"},  {3, "Superior"},
                                 {4, "Inferior"}, {5, "Numerator"},   {6, "Denominator"}};
constexpr Keyword kUnderline[] = {{0, "0"}, {1, "1"}};
constexpr Keyword kAlignment[] = {{0, "Left"}, {1, "Center"}, {2, "Right"}, {3, "Justify"}};
constexpr Keyword kCharAlign[] = {{0, "Baseline"}, {1, "Center"}, {2, "Bottom"}, {3, "Top"}, {4, "ICFBottom"}, {5, "ICFTop"}};
constexpr Keyword kFigureStyle[] = {{0, "Tabular Lining"}, {1, "Proportional Oldstyle"}, {2, "Proportional Lining"},
                                    {3, "Tabular Oldstyle"}};
constexpr Keyword kRubySpacing[] = {{0, "None"}, {1, "BothSide"}, {2, "Mojikumi"}, {3, "Equal"}, {4, "Justify"}};
constexpr Keyword kRubyOverhang[] = {{0, "None"},     {1, "OneRuby"},  {2, "HalfRuby"},
                                     {3, "OneChar"},  {4, "HalfChar"}, {5, "NoLimit"}};
constexpr Keyword kRubyAlign[] = {{0, "AlignLeft"},     {1, "AlignCenter"},     {2, "AlignRight"},     {3, "AlignJustify"},
                                  {4, "AlignJISRule"},  {5, "AlignEqualSpace"}, {6, "AlignEdgeOneRuby"}};
constexpr Keyword kAltGlyphForm[] = {{0, "NoForm"},    {1, "TraditionalForm"}, {2, "ExpertForm"},     {3, "JIS78Form"},
                                     {4, "JIS83Form"}, {5, "HalfWidthForm"},   {6, "ThirdWidthForm"}, {7, "QuarterWidthForm"}};
constexpr Keyword kKinsokuHang[] = {{0, "KinsokuNoHang"}, {1, "KinsokuRegularHang"}, {2, "KinsokuForceHang"}};
constexpr Keyword kCellType[] = {{int32_t(kTextCellStoryThreadBoss), "Text"}};

// Each keyword family needs an entry here. Without one KeywordsOf answers null, and then ReadValue
// reports an empty value and WriteValue gives an empty text.
constexpr KeywordList kKeywordLists[] = {
    {TTFamily::BreakBefore, kBreakBefore, "None"},     {TTFamily::Case, kCase, "Normal"},
    {TTFamily::KinsokuType, kKinsokuType, "PushInFirst"}, {TTFamily::LeadingModel, kLeadingModel, "Roman"},
    {TTFamily::StrokeType, kStrokeType, "None"},       {TTFamily::GridAlign, kGridAlign, "None"},
    {TTFamily::PageNumType, kPageNumType, "Current"},  {TTFamily::RuleMode, kRuleMode, "Column"},
    {TTFamily::Position, kPosition, "Normal"},         {TTFamily::Underline, kUnderline, "0"},
    {TTFamily::Alignment, kAlignment, "Left"},         {TTFamily::CharAlign, kCharAlign, "Baseline"},
    {TTFamily::FigureStyle, kFigureStyle, "Tabular Lining"}, {TTFamily::RubySpacing, kRubySpacing, "None"},
    {TTFamily::RubyOverhang, kRubyOverhang, "None"},   {TTFamily::RubyAlign, kRubyAlign, "AlignLeft"},
    {TTFamily::AltGlyphForm, kAltGlyphForm, "NoForm"}, {TTFamily::KinsokuHang, kKinsokuHang, ""},
    {TTFamily::CellType, kCellType, "Text"},
};

const KeywordList* KeywordsOf(TTFamily family)
{
    for (const KeywordList& k : kKeywordLists)
        if (k.family == family)
            return &k;
    return nullptr;
}

// What the families without a default store where the text cannot be used.
constexpr int64_t kStrokeTypeFallback = 1; // Solid
constexpr int64_t kAltGlyphFallback = 0;   // NoForm

// Both limits are inclusive and widened by the tolerance. cLeading also accepts -1 whatever the
// row's limits are, while -2 has to pass them like any other number. The answer is only yes or no;
// a value slightly over a limit is kept as it is and not clamped.
bool InRange(const TTHandlerRow& row, double v)
{
    if (!row.hasRange)
        return true;
    if (std::string_view(row.longTag) == "cLeading" && std::fabs(v + 1) < kTolerance)
        return true;
    return row.lo - kTolerance <= v && v <= row.hi + kTolerance;
}

// The low 16 bits of a number, as a signed 16-bit value.
int16_t Low16(int32_t n) { return int16_t(uint16_t(uint32_t(n) & 0xFFFF)); }

// The steps the number families share: an empty text, a text that is no
// number and a number that fails the test store the default with 3, 1 and 2.
template <class Parse, class Valid, class Store>
TTRead ReadNumber(bool empty, const TTValue& def, Parse parse, Valid valid, Store store)
{
    if (empty)
        return {kTTValueEmpty, def};
    // The conversion error is tested before the range, so a text that is no number is never
    // reported as out of range. store runs last and does the narrowing or scaling.
    int32_t error = 0;
    auto n = parse(error);
    if (error)
        return {kTTValueNotConverted, def};
    if (!valid(n))
        return {kTTValueOutOfRange, def};
    return {kTTValueOK, store(n)};
}

// A plain int converts equally well to double and to int64_t, which would make the call ambiguous,
// so callers cast to int64_t first.
std::string Number(double v) { return ZelString::AsNumber(v).GetPlatformString(); }
std::string Number(int64_t v) { return std::to_string(v); }

std::string Stripped(std::string_view text)
{
    ZelString s{std::string(text)};
    s.StripWhiteSpace(2);
    return s.GetPlatformString();
}

// One piece of a tab ruler: a stop, and the piece's status.
TTValueStatus ReadTabStop(std::string_view piece, TabStop& stop)
{
    // The fields are position, alignment, alignment character, field number and leader. All but
    // the position may be missing from the right, and the stop then keeps its initial value for
    // them. After a failure the stop may be partly filled, so it must not be used unless the
    // status is OK.
    if (piece.empty())
        return kTTValueEmpty;
    size_t comma = piece.find(',');
    std::string position = Stripped(piece.substr(0, comma));
    if (comma == 0 || position.empty())
        return kTTValueNotConverted;
    int32_t error = 0;
    stop.position = ZelString(position).GetAsDouble(&error);
    if (error)
        return kTTValueNotConverted;
    if (comma == std::string_view::npos)
        return kTTValueOK;
    std::string_view rest = piece.substr(comma + 1);
    size_t c2 = rest.find(',');
    std::string keyword = Stripped(rest.substr(0, c2));
    // Stays -1 for a word that is none of the four. The index found is the stored alignment, so
    // the order here must match the list in WriteTabRuler.
    int32_t alignment = -1;
    const char* keywords[] = {"Left", "Center", "Right", "Char"};
    for (int32_t k = 0; k < 4; ++k)
        if (keyword == keywords[k])
            alignment = k;
    if (alignment < 0)
        return kTTValueOutOfRange;
    if (c2 == std::string_view::npos)
        return kTTValueOK; // no alignment character: the alignment stays as a new stop has it
    std::string_view afterAlign = rest.substr(c2 + 1);
    // Field 3, the alignment character, is the one character right after the
    // comma (not stripped).
    std::u16string wide = zeltext::UTF8ToUTF16(afterAlign);
    // The alignment is stored only together with a character: both 36,Right and 36,Right, with
    // nothing after the comma leave it untouched.
    if (wide.empty())
        return kTTValueOK;
    stop.alignment = alignment;
    stop.alignChar = wide[0];
    // A static member, so the last character read stays in force after the call, even if a later
    // field makes this stop fail.
    TabStop::gDefaultAlignChar = wide[0];
    // Starts at 1 because the alignment character may itself be a comma: in 10,Char,,,3 the text
    // after the alignment is ,,3 where the first comma is the character and the second the
    // separator.
    size_t c3 = wide.find(u',', 1);
    if (c3 == std::u16string::npos)
        return kTTValueOK;
    std::u16string tail = wide.substr(c3 + 1);
    size_t c4 = tail.find(u',');
    std::string field = Stripped(zeltext::UTF16ToUTF8(tail.substr(0, c4)));
    // An empty field number is allowed and keeps the stop's own value; 36,Left,.,,x goes on to the
    // leader x.
    if (!field.empty()) {
        stop.field = int16_t(ZelString(field).GetAsNumber(&error));
        if (error)
            return kTTValueNotConverted;
    }
    if (c4 == std::u16string::npos)
        return kTTValueOK;
    std::u16string leader = tail.substr(c4 + 1);
    // Text after a further comma is ignored. A leader with nothing left after stripping does not
    // replace the one the stop has.
    size_t end = leader.find(u',');
    std::u16string stripped = zeltext::StripWhiteSpace(leader.substr(0, end), 2);
    if (!stripped.empty())
        stop.SetLeader(stripped);
    return kTTValueOK;
}

TTRead ReadTabRuler(const std::string& text, const TTValue& def)
{
    if (text.empty())
        return {kTTValueEmpty, def};
    TabStopTable table;
    // Holds the status of the latest piece only, and that one decides the result. A bad piece
    // followed by a good one is just left out; a bad piece at the end discards all stops read
    // before it and stores the default.
    TTValueStatus status = kTTValueOK;
    std::string_view rest = text;
    // A piece counts only when a semicolon ends it. Trailing text is ignored, and a text without
    // any semicolon gives an empty table with status OK.
    for (size_t semi = rest.find(';'); semi != std::string_view::npos; semi = rest.find(';')) {
        TabStop stop;
        status = ReadTabStop(rest.substr(0, semi), stop);
        if (status == kTTValueOK)
            table.Insert(stop);
        rest.remove_prefix(semi + 1);
    }
    if (status != kTTValueOK)
        return {status, def};
    return {kTTValueOK, table};
}

std::string WriteTabRuler(const TTValue& v)
{
    std::string out;
    const TabStopTable* table = std::get_if<TabStopTable>(&v);
    if (!table)
        return out;
    const char* keywords[] = {"Left", "Center", "Right", "Char"};
    // Writes all five fields of each stop and a semicolon after the last one too, since the reader
    // takes only terminated pieces. A stop at 36 without a leader becomes 36,Left,.,0,; with
    // nothing after the final comma.
    for (const TabStop& s : table->Stops()) {
        ZelString pos;
        pos.AppendNumber(s.position);
        out += pos.GetPlatformString();
        out += ',';
        // Keeps the array index in bounds; an alignment without a keyword leaves its field blank.
        if (s.alignment >= 0 && s.alignment <= 3)
            out += keywords[s.alignment];
        out += ',';
        out += zeltext::UTF16ToUTF8(std::u16string(1, s.alignChar));
        out += ',';
        out += std::to_string(s.field);
        out += ',';
        out += zeltext::UTF16ToUTF8(s.leader);
        out += ';';
    }
    return out;
}

} // namespace

// Accepts either numeric alternative, so callers need not know which one a value holds. Any other
// alternative, such as a string or a point, counts as 0.
double AsDouble(const TTValue& v)
{
    if (auto d = std::get_if<double>(&v))
        return *d;
    if (auto i = std::get_if<int64_t>(&v))
        return double(*i);
    return 0;
}

// The counterpart of AsDouble. A double loses its fraction toward zero: 2.9 gives 2 and -2.9 gives
// -2.
int64_t AsInt(const TTValue& v)
{
    if (auto i = std::get_if<int64_t>(&v))
        return *i;
    if (auto d = std::get_if<double>(&v))
        return int64_t(*d);
    return 0;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new family. A value outside the enumeration ends at the invalid ID.
ZelIID FamilyValueInterface(TTFamily f)
{
    switch (f) {
    case TTFamily::Real:
    case TTFamily::Tracking:
    case TTFamily::Kerning: return ZelIID(0x1b06);
    case TTFamily::TableReal: return ZelIID(0xb614);
    case TTFamily::Int16: return ZelIID(0x1b07);
    case TTFamily::TableInt32: return ZelIID(0xb602);
    case TTFamily::GlyphNumber: return ZelIID(0x1b04);
    case TTFamily::SpecialGlyph: return ZelIID(0x1b14);
    case TTFamily::Boolean: return ZelIID(0x1b02);
    case TTFamily::Hyphenation: return ZelIID(0x1b0b);
    case TTFamily::BreakBefore: return ZelIID(0x1b0e);
    case TTFamily::Case: return ZelIID(0x1b0c);
    case TTFamily::KinsokuType: return ZelIID(0x4214);
    case TTFamily::LeadingModel: return ZelIID(0x4220);
    case TTFamily::StrokeType: return ZelIID(0xb626);
    case TTFamily::GridAlign: return ZelIID(0x4218);
    case TTFamily::PageNumType: return ZelIID(0x1b15);
    case TTFamily::RuleMode: return ZelIID(0x1b13);
    case TTFamily::Position: return ZelIID(0x1b0f);
    case TTFamily::Underline: return ZelIID(0x1b10);
    case TTFamily::Alignment: return ZelIID(0x1b09);
    case TTFamily::CharAlign: return ZelIID(0x1b0a);
    case TTFamily::FigureStyle: return ZelIID(0x1b16);
    case TTFamily::RubySpacing: return ZelIID(0x4217);
    case TTFamily::RubyOverhang: return ZelIID(0x4216);
    case TTFamily::RubyAlign: return ZelIID(0x4215);
    case TTFamily::AltGlyphForm: return ZelIID(0x421c);
    case TTFamily::KinsokuHang: return ZelIID(0x421f);
    case TTFamily::CellType: return ZelIID(0xb61d);
    case TTFamily::Color:
    case TTFamily::FontFamily:
    case TTFamily::Language:
    case TTFamily::KinsokuTable:
    case TTFamily::MojikumiTable: return ZelIID(0x1b01);
    case TTFamily::TableColor: return ZelIID(0xb61c);
    case TTFamily::FontStyle: return ZelIID(0x1b0d);
    case TTFamily::ServiceProvider: return ZelIID(0x1b03);
    case TTFamily::Point: return ZelIID(0x1b12);
    case TTFamily::TabRuler: return ZelIID(0x1b05);
    case TTFamily::WideString: return ZelIID(0x1b11);
    }
    return kInvalidInterfaceID;
}

// Departs from the family's interface in three cases. The first goes by class, because that row
// shares family Alignment, whose own ID is 0x1b09, with ordinary rows.
ZelIID AnsweredValueInterface(const TTHandlerRow& row)
{
    if (row.answersClass == kWarichuAlignmentClass)
        return ZelIID(0x4215);
    if (row.family == TTFamily::KinsokuHang)
        return ZelIID(0x1b02);
    if (row.family == TTFamily::TableColor)
        return ZelIID(0x1b01);
    return FamilyValueInterface(row.family);
}

// The families answering false store a fixed value in ReadValue when the text is empty, for
// instance 0 for table numbers and Solid for strokes. A new family counts as reading the default
// until it is listed here.
bool FamilyReadsDefault(TTFamily f)
{
    switch (f) {
    case TTFamily::TableReal:
    case TTFamily::TableInt32:
    case TTFamily::SpecialGlyph:
    case TTFamily::AltGlyphForm:
    case TTFamily::StrokeType:
    case TTFamily::CellType:
    case TTFamily::TableColor: return false;
    default: return true;
    }
}

// Told apart by the long tag, so any row other than pTextComposer gets 0x202. Reading and writing
// both ask here and so search the same provider list.
uint32_t ServiceOf(const TTHandlerRow& row) { return std::string_view(row.longTag) == "pTextComposer" ? 0x201 : 0x202; }

TTRead ReadValue(const TTHandlerRow& row, const std::string& text, const TTValue& defaultValue,
                 TTDocumentResources* resources)
{
    // A copy, as the class tested next replaces it. Code below must use def and not defaultValue,
    // or that class would store the caller's default.
    TTValue def = defaultValue;
    if (row.family == TTFamily::Alignment && row.answersClass == kWarichuAlignmentClass)
        def = int64_t(0); // Left, without asking the defaults
    const bool empty = text.empty();
    // The lambdas below capture this by reference, which holds because ReadNumber calls them
    // before it returns.
    ZelString zs(text);
    int32_t error = 0;
    switch (row.family) {
    case TTFamily::Real:
        return ReadNumber(empty, def, [&](int32_t& e) { return zs.GetAsDouble(&e); },
                          [&](double v) { return InRange(row, v); }, [](double v) { return TTValue(v); });
    // Uses neither default nor range: an empty text gives 0, and after a conversion error the
    // parser's result is stored along with the status.
    case TTFamily::TableReal: {
        if (empty)
            return {kTTValueEmpty, 0.0};
        double v = zs.GetAsDouble(&error);
        return {error ? kTTValueNotConverted : kTTValueOK, v};
    }
    case TTFamily::Tracking:
        // The range applies to the number in the text and the scaled value is stored: 50 is
        // checked as 50 and kept as 0.05.
        return ReadNumber(empty, def, [&](int32_t& e) { return zs.GetAsNumber(&e); },
                          [&](int32_t n) { return InRange(row, n); }, [](int32_t n) { return TTValue(n * 0.001); });
    case TTFamily::Kerning: {
        if (empty)
            return {kTTValueEmpty, def};
        double n = zs.GetAsDouble(&error);
        if (error)
            return {kTTValueNotConverted, def};
        double d = AsDouble(def);
        // Compared before range and scaling: with a default of 4.5 the text 4.5 stores 4.5 and not
        // 0.0045. WriteValue writes the default unscaled, so that text reads back to the same
        // value. Any other number is scaled, 20 to 0.02.
        if (std::fabs(n - d) < kTolerance)
            return {kTTValueOK, d};
        if (!InRange(row, n))
            return {kTTValueOutOfRange, def};
        return {kTTValueOK, n * 0.001};
    }
    case TTFamily::Int16:
        // Cut to 16 bits before the range check, so 65541 is both checked and stored as 5.
        return ReadNumber(empty, def, [&](int32_t& e) { return zs.GetAsNumber(&e); },
                          [&](int32_t n) { return InRange(row, Low16(n)); },
                          [](int32_t n) { return TTValue(int64_t(Low16(n))); });
    case TTFamily::TableInt32: {
        if (empty)
            return {kTTValueEmpty, int64_t(0)};
        int32_t n = zs.GetAsNumber(&error);
        return {error ? kTTValueNotConverted : kTTValueOK, int64_t(n)};
    }
    case TTFamily::GlyphNumber:
        return ReadNumber(empty, def, [&](int32_t& e) { return zs.GetAsNumber(&e); },
                          [&](int32_t n) { return InRange(row, n); }, [](int32_t n) { return TTValue(int64_t(n)); });
    case TTFamily::SpecialGlyph: {
        if (empty)
            return {kTTValueEmpty, int64_t(0)};
        int32_t n = zs.GetAsNumber(&error);
        // Unlike TableInt32, a failed conversion stores 0 whatever the parser returned.
        return {error ? kTTValueNotConverted : kTTValueOK, int64_t(error ? 0 : n)};
    }
    case TTFamily::Boolean:
        // Tests the low 16 bits, so 65537 counts as 1, while 2 is out of range.
        return ReadNumber(empty, def, [&](int32_t& e) { return zs.GetAsNumber(&e); },
                          [](int32_t n) { return Low16(n) == 0 || Low16(n) == 1; },
                          [](int32_t n) { return TTValue(int64_t(Low16(n))); });
    case TTFamily::Hyphenation:
        // No range: any number is a mode, 3 when its low 16 bits are not 0.
        return ReadNumber(empty, def, [&](int32_t& e) { return zs.GetAsNumber(&e); }, [](int32_t) { return true; },
                          [](int32_t n) { return TTValue(int64_t(Low16(n) ? 3 : 0)); });
    case TTFamily::Color:
    case TTFamily::TableColor: {
        const bool table = row.family == TTFamily::TableColor;
        // Table colours fall back to this value, ordinary colours to the default.
        const TTValue none = int64_t(kInvalidUID.Get());
        if (empty)
            return {kTTValueEmpty, table ? none : def};
        if (!resources)
            return {kTTValueOK, table ? none : def};
        // Existing swatches come first, so a known name creates nothing; only an unknown text is
        // parsed as a definition.
        UID swatch = resources->FindSwatch(text);
        if (swatch != kInvalidUID)
            return {kTTValueOK, int64_t(swatch.Get())};
        int32_t message = 0;
        auto entry = taggedtext::ParseColorDefinition("", text, message, true);
        // For a table colour a bare name that is no swatch is no definition either.
        if (!entry || (table && entry->kind == taggedtext::kTTColorReference))
            return {kTTValueOK, table ? none : def};
        UID made = taggedtext::CreateColorFromEntry(*entry, message, *resources);
        // A definition can parse and still make no swatch, as COLOR:RGB:Process:1,2 does. That is
        // answered as empty, with the fallback.
        if (made == kInvalidUID)
            return {kTTValueEmpty, table ? none : def};
        return {kTTValueOK, int64_t(made.Get())};
    }
    case TTFamily::FontFamily:
        if (empty || !resources)
            return {kTTValueEmpty, def};
        return {kTTValueOK, int64_t(resources->FontFamily(text).Get())};
    case TTFamily::FontStyle:
        if (empty)
            return {kTTValueEmpty, def};
        return {kTTValueOK, text};
    case TTFamily::Language: {
        if (empty || !resources)
            return {kTTValueEmpty, def};
        // Stores the default without a lookup. WriteValue uses the same words for a language that
        // has no name.
        if (text == "[No language]")
            return {kTTValueOK, def};
        UID language = resources->DocumentLanguage(text);
        // The call reports only whether the language was added, so its UID has to be fetched by a
        // second lookup.
        if (language == kInvalidUID && resources->AddApplicationLanguage(text))
            language = resources->DocumentLanguage(text);
        if (language == kInvalidUID)
            return {kTTValueEmpty, def};
        return {kTTValueOK, int64_t(language.Get())};
    }
    case TTFamily::KinsokuTable:
    case TTFamily::MojikumiTable: {
        if (empty || !resources)
            return {kTTValueEmpty, def};
        std::string name = text;
        // The short words are translated for kinsoku tables alone; for mojikumi tables they are
        // names like any other. A name that is not found still gets status OK, with the UID that
        // the lookup returned.
        if (row.family == TTFamily::KinsokuTable) {
            if (text == "Hard")
                name = kKinsokuHardName;
            else if (text == "Soft")
                name = kKinsokuSoftName;
            else if (text == "None")
                name = kKinsokuNoneName;
        }
        UID table = row.family == TTFamily::KinsokuTable ? resources->KinsokuTable(name) : resources->MojikumiTable(name);
        return {kTTValueOK, int64_t(table.Get())};
    }
    case TTFamily::ServiceProvider: {
        uint32_t service = ServiceOf(row);
        // Taken from the resources when there are any; the caller's default serves only without
        // them. An unknown provider name stores this value as well.
        TTValue providerDefault = resources ? TTValue(int64_t(resources->DefaultProvider(service).Get())) : def;
        if (empty || !resources)
            return {kTTValueEmpty, providerDefault};
        for (int32_t i = 0; i < resources->ProviderCount(service); ++i)
            if (resources->ProviderName(service, i) == text)
                return {kTTValueOK, int64_t(resources->ProviderClass(service, i).Get())};
        return {kTTValueOutOfRange, providerDefault};
    }
    case TTFamily::Point: {
        if (empty)
            return {kTTValueEmpty, def};
        // Splits at the first comma. Both halves must convert, so one bad half rejects the pair,
        // and 10 alone is not converted.
        size_t comma = text.find(',');
        if (comma == std::string::npos)
            return {kTTValueNotConverted, def};
        int32_t e1 = 0, e2 = 0;
        TTPoint p{ZelString(text.substr(0, comma)).GetAsDouble(&e1), ZelString(text.substr(comma + 1)).GetAsDouble(&e2)};
        if (e1 || e2)
            return {kTTValueNotConverted, def};
        return {kTTValueOK, p};
    }
    case TTFamily::TabRuler: return ReadTabRuler(text, def);
    case TTFamily::WideString:
        if (empty)
            return {kTTValueEmpty, def};
        return {kTTValueOK, zeltext::UTF8ToUTF16(text)};
    default: break;
    }
    // The keyword families.
    const KeywordList* list = KeywordsOf(row.family);
    if (!list)
        return {kTTValueEmpty, def};
    // An unknown word gives 0 with status OK and the default is not used: Force gives 0,
    // KinsokuForceHang gives 2.
    if (row.family == TTFamily::KinsokuHang) {
        for (const Keyword& k : list->words)
            if (text == k.text)
                return {kTTValueOK, int64_t(k.value)};
        return {empty ? kTTValueEmpty : kTTValueOK, int64_t(0)};
    }
    // The three families that replace the default here are ones for which FamilyReadsDefault
    // answers false, so the two places must change together.
    TTValue fallback = def;
    if (row.family == TTFamily::CellType)
        fallback = int64_t(0);
    else if (row.family == TTFamily::StrokeType)
        fallback = kStrokeTypeFallback;
    else if (row.family == TTFamily::AltGlyphForm)
        fallback = kAltGlyphFallback;
    if (empty)
        return {kTTValueEmpty, fallback};
    for (const Keyword& k : list->words)
        if (text == k.text)
            return {kTTValueOK, int64_t(k.value)};
    return {kTTValueOutOfRange, fallback};
}

std::string WriteValue(const TTHandlerRow& row, const TTValue& value, TTDocumentResources* resources,
                       const TTValue& defaultValue)
{
    switch (row.family) {
    case TTFamily::Real:
    case TTFamily::TableReal: return Number(AsDouble(value));
    // Thousandths are cut, not rounded: 0.0505 becomes 50.5 and is written as 50.
    case TTFamily::Tracking: return Number(int64_t(int32_t(std::trunc(AsDouble(value) * 1000))));
    case TTFamily::Kerning: {
        double v = AsDouble(value) * 1000;
        // The limits are in thousandths, so scaling comes first. 30.0 becomes 30000, which is out
        // of range, and the default is written unscaled in its place.
        if (!InRange(row, v))
            v = AsDouble(defaultValue);
        return Number(v);
    }
    case TTFamily::Int16: return Number(int64_t(int16_t(AsInt(value))));
    case TTFamily::TableInt32:
    case TTFamily::GlyphNumber:
    case TTFamily::SpecialGlyph: return Number(int64_t(int32_t(AsInt(value))));
    case TTFamily::Boolean: return AsInt(value) ? "1" : "0";
    // A stored 3 is written as 1, which ReadValue turns back into 3.
    case TTFamily::Hyphenation: return AsInt(value) ? "1" : "0";
    case TTFamily::Color:
    case TTFamily::TableColor: {
        UID uid(uint32_t(AsInt(value)));
        if (uid == kInvalidUID || !resources)
            return "None";
        return resources->ColorText(uid);
    }
    case TTFamily::FontFamily: {
        UID uid(uint32_t(AsInt(value)));
        // Where no name can be asked for, the bare number is written.
        if (uid == kInvalidUID || !resources)
            return Number(int64_t(uid.Get()));
        return resources->FontFamilyName(uid);
    }
    case TTFamily::FontStyle:
        if (auto s = std::get_if<std::string>(&value))
            return *s;
        return {};
    case TTFamily::Language: {
        std::string name = resources ? resources->LanguageName(UID(uint32_t(AsInt(value)))) : std::string();
        return name.empty() ? "[No language]" : name;
    }
    case TTFamily::KinsokuTable:
    case TTFamily::MojikumiTable: {
        UID uid(uint32_t(AsInt(value)));
        if (uid == kInvalidUID || !resources)
            return Number(int64_t(uid.Get()));
        // Compared by UID ahead of TableName, so that these tables are written with the short
        // words that ReadValue translates.
        if (row.family == TTFamily::KinsokuTable) {
            if (uid == resources->KinsokuTable(kKinsokuSoftName))
                return "Soft";
            if (uid == resources->KinsokuTable(kKinsokuHardName))
                return "Hard";
            if (uid == resources->KinsokuTable(kKinsokuNoneName))
                return "None";
        }
        return resources->TableName(uid);
    }
    case TTFamily::ServiceProvider: {
        ClassID cls(uint32_t(AsInt(value)));
        if (cls == kInvalidClass || !resources)
            return {};
        uint32_t service = ServiceOf(row);
        ClassID want = cls;
        // The first pass looks for the class itself and the second for the service's default. If
        // neither is among the providers, the text is empty.
        for (int pass = 0; pass < 2; ++pass) {
            for (int32_t i = 0; i < resources->ProviderCount(service); ++i)
                if (resources->ProviderClass(service, i) == want)
                    return resources->ProviderName(service, i);
            want = resources->DefaultProvider(service); // no provider of the class: the default's name
        }
        return {};
    }
    case TTFamily::Point: {
        // A value that holds no point is written as 0,0.
        const TTPoint* p = std::get_if<TTPoint>(&value);
        ZelString s;
        s.AppendNumber(p ? p->x : 0);
        s.Append(",");
        s.AppendNumber(p ? p->y : 0);
        return s.GetPlatformString();
    }
    case TTFamily::TabRuler: return WriteTabRuler(value);
    case TTFamily::WideString:
        if (auto s = std::get_if<std::u16string>(&value))
            return zeltext::UTF16ToUTF8(*s);
        return {};
    default: break;
    }
    const KeywordList* list = KeywordsOf(row.family);
    if (!list)
        return {};
    // Written whatever the value is, so a stored 0 gives Text too.
    if (row.family == TTFamily::CellType)
        return "Text";
    int64_t v = AsInt(value);
    // The first match wins, which settles duplicate values; a value without a word gets the list's
    // fallback.
    for (const Keyword& k : list->words)
        if (k.value == v)
            return k.text;
    return list->fallback;
}

} // namespace bracketon
