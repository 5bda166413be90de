/*
 * Turns the tags and text that the tokenizer delivers into edits on a story target. Import runs
 * the whole pass and Deliver routes each delivery to a handler, where an answer of 1 means carry
 * on and other answers go back to the caller. Text goes in at m_position, while style and
 * attribute tags open runs that note where they start, get a length when they close and reach the
 * story after their paragraph has ended. Tables, index entries, hyperlinks and CJK tables share
 * that position, so whatever inserts characters must move it on.
 */
#include "Plug-ins/Filters/Bracketin/TTStoryBuilder.h"

#include "Plug-ins/Filters/TaggedText/TTLimits.h"

#include "Platform/Public/FileUtils.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelString.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

namespace bracketin {

namespace {

constexpr ClassID kFontAttr{0x1b2b};
constexpr ClassID kRubyAttr{0x422d};
constexpr ClassID kSkewAttr{0x1b4b};
constexpr int32_t kRoman = 256;
constexpr double kTTDefaultColumnWidth = 144.0;
constexpr int32_t kJapanese = 257;

// The colour attributes whose value is a swatch the builder finds itself.
bool IsColorClass(ClassID cls)
{
    static constexpr uint32_t kClasses[] = {0x1b01, 0x1b12, 0x1b4c, 0x1b53, 0x4240, 0x4257, 0xb635, 0xb638, 0xb63d,
                                            0xb649, 0xb64a, 0xb64b, 0xb64c, 0xb654, 0xb657, 0xb65a, 0xb65d, 0xb67b,
                                            0xb67c, 0xb67f, 0xb680, 0xb684, 0xb685, 0xb68a, 0xb68b};
    return std::find(std::begin(kClasses), std::end(kClasses), cls.Get()) != std::end(kClasses);
}

// Defaults are kept as text so that they pass through the same attribute parsing as values read
// from the file; cls is there to ask whether a style already sets that attribute.
struct FeatureDefault {
    const char* name;
    uint32_t cls;
    const char* roman;
    const char* japanese;
};
constexpr FeatureDefault kParagraphDefaults[] = {
    {"pAutoLeadPercent", 0x1b1a, "1.2", "1.75"},
    {"pHyphenationZone", 0x1b25, "36.0", "28.346"},
    {"pRuleAboveStroke", 0x1b4d, "1.0", "0.709"},
    {"pRuleBelowStroke", 0x1b54, "1.0", "0.709"},
};

std::string UTF8(std::u16string_view text) { return zeltext::UTF16ToUTF8(text); }

std::string Stripped(std::string text)
{
    ZelString s(std::move(text));
    s.StripWhiteSpace(2);
    return s.GetPlatformString();
}

// A missing value and an empty one both come out as an empty string, which the attribute handlers
// read as "close the run" and the style handlers as "use the default style".
std::string ValueOf(const std::u16string* text) { return text ? UTF8(Unescape(*text)) : std::string(); }

// A table tag's numbers: fields separated by ",", each a real truncated
// toward zero; empty fields are skipped, the first field without a number
// ends the list.
std::vector<int64_t> TableNumbers(const std::string& value)
{
    std::vector<int64_t> numbers;
    size_t at = 0;
    // Letting at equal the size keeps a trailing comma harmless: "3," yields 3, then an empty
    // field that is skipped, and the missing comma ends the loop.
    while (at <= value.size()) {
        size_t comma = value.find(',', at);
        std::string field = Stripped(value.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (!field.empty()) {
            const char* begin = field.c_str();
            char* end = nullptr;
            double v = std::strtod(begin, &end);
            // The test of the first character comes on top of strtod's own check, which would also
            // take words such as "inf" or "nan". What follows the number is ignored, so "2.9,,-1x"
            // gives 2 and -1.
            if (end == begin || !std::isfinite(v) || (*begin != '-' && *begin != '+' && *begin != '.' &&
                                                       (*begin < '0' || *begin > '9')))
                break;
            // The limit is applied while the value is still a double, because converting a double
            // that does not fit into int64_t is undefined behaviour. It also leaves plenty of room
            // for the sums made later from these numbers.
            numbers.push_back(v > 1e12 ? int64_t(1e12) : v < -1e12 ? int64_t(-1e12) : int64_t(v));
        }
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return numbers;
}

// The lower bound is 1, so a zero or negative count or span from the file acts as 1.
int32_t Clamped(int64_t v, int32_t limit) { return int32_t(std::clamp<int64_t>(v, 1, limit)); }

} // namespace

// A run without an attribute, as left by a value that could not be turned into one, does nothing
// here. Such a run still exists so that its closing tag finds something to close. With start 12,
// length 3 and a paragraph whose last is 15, the length grows to 4.
void TTAttrRun::Apply(TTStoryTarget& story)
{
    if (disabled || !attribute)
        return;
    int32_t first = 0, last = 0;
    if (length > 0 && story.ParagraphOf(start, first, last) && last == start + length)
        ++length; // a run that stops right before its paragraph's end covers it
    // Level 2 marks a paragraph attribute; character attributes are opened with level 3.
    if (length > 0 && start >= 0)
        story.ApplyAttributes(level == 2, start, length, {attribute}, false);
}

// Runs that never got a length, or whose style has no valid UID, are passed over, so the text
// keeps what it has.
void TTStyleRun::Apply(TTStoryTarget& story)
{
    if (length >= 1 && start >= 0 && style != kInvalidUID)
        story.ApplyStyle(!character, start, length, style);
}

TTStoryBuilder::TTStoryBuilder(TTStoryTarget& story, const TTHandlerTable& handlers, TTErrorList& errors,
                               UID rootParagraphStyle, UID rootCharacterStyle)
    : m_story(story), m_handlers(handlers), m_errors(errors), m_paraStyles(true, rootParagraphStyle),
      m_charStyles(false, rootCharacterStyle)
{
}

TTStoryBuilder::~TTStoryBuilder() = default;

// An unrecognised header returns before the story is touched. After the driver stops, for whatever
// reason, the closing steps still run, so a cancelled or failed import leaves finished paragraphs
// and tables behind, and the driver's result is returned unchanged.
int TTStoryBuilder::Import(std::span<const uint8_t> file, TTConverterHolder& converters,
                           const TTLineDriver::Cancelled& cancelled)
{
    TTHeaderInfo header = DetectHeader(file);
    m_lineEnd = header.lineEnd;
    if (!header.Recognised())
        return kTTNoHeader;
    // The frame: one carriage return that the text pushes ahead of it and
    // that goes again at the end, neither kept in the undo.
    m_story.InsertText(0, u"\r", false);
    TTTokenizer tokenizer(*this, &m_handlers, m_errors);
    TTLineDriver driver(tokenizer, m_errors, converters);
    TTMemorySource source(file);
    int result = driver.Run(source, header, cancelled);
    m_cancelled = driver.WasCancelled();
    // A table the file (or a cancel) left open ends with the import, so it
    // is whole and all of it is in the import's undo.
    TableEnd();
    // The frame's return has been pushed ahead of the text and stands at m_position once TableEnd
    // has moved that past an open table. Hyperlinks come last, when the text they cover and the
    // destinations they name are all in place.
    m_story.DeleteText(m_position, 1, false);
    EndParagraph();
    ApplyPendingParagraph();
    CreateHyperlinks();
    return result;
}

// Handlers run before m_lastTag is updated, so they can look at the tag that came before theirs.
// Text deliveries must carry d.second and the attribute tags d.first, since both are dereferenced
// without a test; the cases that go through ValueOf accept null.
int TTStoryBuilder::Deliver(const TTDelivery& d)
{
    int answer = 1;
    TTTagCode recorded = d.code;
    switch (d.code) {
    case kTTText:
        // An unknown tag is answered with kTTInsertAsText, and the text that follows it is
        // reported here before it goes in. An answer other than 1 leaves that text out. Since
        // m_lastTag becomes kTTText afterwards, further text is not reported again.
        if (m_lastTag == kTTUnknownTag) {
            answer = m_errors.Report(52, *d.second, UTF8(*d.second).c_str());
            if (answer != 1)
                break;
        }
        answer = InsertText(*d.second);
        break;
    case kTTDefineParaStyle: answer = DefineStyle(true, d); break;
    case kTTDefineCharStyle: answer = DefineStyle(false, d); break;
    case kTTParaStyle: answer = ApplyParagraphStyle(ValueOf(d.first)); break;
    case kTTCharStyle: answer = ApplyCharacterStyle(ValueOf(d.first)); break;
    case kTTAbort: answer = EndParagraph(); break;
    case kTTCharAttribute:
        answer = CharacterAttribute(Stripped(UTF8(Unescape(*d.first))), ValueOf(d.second));
        break;
    case kTTParaAttribute: answer = ParagraphAttribute(Stripped(UTF8(Unescape(*d.first))), ValueOf(d.second)); break;
    case kTTColorTable: answer = DefineColorTable(d.chain); break;
    case kTTUnknownTag: answer = kTTInsertAsText; break;
    case kTTVersion: SetVersion(ValueOf(d.first)); break;
    case kTTTableStart: answer = TableStart(d); break;
    // Rows and columns that spans add go in before the cells' text.
    case kTTRowStart: ApplyPendingParagraph(); answer = RowStart(d); break;
    case kTTColStart: ApplyPendingParagraph(); answer = ColumnStart(d); break;
    case kTTCellStart: ApplyPendingParagraph(); answer = CellStart(d); break;
    case kTTTableEnd: answer = TableEnd(); break;
    case kTTIndexEntry: answer = IndexEntry(d); break;
    case kTTHyperlinkDestDefn: answer = HyperlinkDestination(d); break;
    case kTTHyperlink: answer = Hyperlink(d); break;
    case kTTDefineKinsokuStyle: answer = DefineKinsokuStyle(d); break;
    case kTTDefineMojikumiStyle: answer = DefineMojikumiStyle(d); break;
    case kTTDefineCompositeFont: answer = DefineCompositeFont(d); break;
    case kTTFeatureSet: SetFeatureSet(ValueOf(d.first)); break;
    default:
        // Stray sub-tags and the row and cell ends: ignored, and recorded
        // by their own code so that the text after them is no unknown tag.
        break;
    }
    m_lastTag = recorded;
    return answer;
}

// Text with no open paragraph starts one in the default style. ApplyParagraphStyle moves into a
// new cell by itself, which is why the move here is needed just for a paragraph that is already
// open. The return after a header tag is dropped once: a second return finds kTTText as the last
// tag and does make a paragraph.
int TTStoryBuilder::InsertText(const std::u16string& text)
{
    if (!ParagraphOpen()) {
        // The feature set is a header tag like the version: its line end
        // makes no empty paragraph either.
        static constexpr TTTagCode kHeadTags[] = {kTTDefineParaStyle,    kTTDefineCharStyle,     kTTColorTable,
                                                  kTTDefineKinsokuStyle, kTTVersion,             kTTFeatureSet,
                                                  kTTDefineMojikumiStyle, kTTDefineCompositeFont};
        if (text == u"\r" && std::find(std::begin(kHeadTags), std::end(kHeadTags), m_lastTag) != std::end(kHeadTags))
            return 1;
        int answer = ApplyParagraphStyle({});
        if (answer != 1)
            return answer;
    } else if (m_lastTag == kTTCellStart) {
        MoveToCellText(); // the next cell's text goes into that cell, in the paragraph in force
    }
    // The position advances by what the story reports as inserted, not by the length of the text,
    // so that it stays a true story index.
    m_position += StoryInsert(m_position, text);
    return 1;
}

// Every recorded run position is a plain character index, so an insertion before the pending
// paragraph's end would make them stale; in that case the runs go on first. At or past the end the
// indexes stay true, and the runs are applied after the insertion to just their own range.
int32_t TTStoryBuilder::StoryInsert(int32_t index, std::u16string_view text)
{
    if (m_pending && index < m_pending->end)
        ApplyPendingParagraph(); // inside the ended paragraph: its runs are to follow the text
    const int32_t grown = m_story.InsertText(index, text, true);
    ApplyPendingParagraph();
    return grown;
}

// The pending paragraph is taken out of m_pending first, so a second call finds nothing to do.
// Call this before any step that shifts text inside the ended paragraph, such as adding rows to a
// table.
void TTStoryBuilder::ApplyPendingParagraph()
{
    std::unique_ptr<PendingParagraph> pending = std::move(m_pending);
    if (!pending)
        return;
    // Attributes gathered from the paragraph before go on first and the paragraph's own runs after
    // them, so that its own values end up on top. The runs follow in the order they were opened,
    // with the paragraph style at the front.
    if (!pending->carried.empty())
        m_story.ApplyAttributes(true, pending->carriedStart, pending->carriedLength, pending->carried, true);
    if (pending->runs)
        for (auto& run : *pending->runs)
            run->Apply(m_story);
}

// Closing sets lengths and applies nothing. The lists hold plain pointers to runs owned by
// Set().runs, so clearing them destroys no run. A run opened at 5 and closed at position 12 gets
// length 7.
void TTStoryBuilder::CloseCharacterRuns()
{
    for (TTAttrRun* run : Set().openCharacter)
        run->length = m_position - run->start;
    Set().openCharacter.clear();
    if (Set().characterStyle) {
        Set().characterStyle->length = m_position - Set().characterStyle->start;
        Set().characterStyle = nullptr;
    }
}

// Gives the open runs their lengths and packs the paragraph into m_pending, to be applied around
// the next insertion. It can be called with no paragraph open; then there is no style to measure
// and usually nothing to pack.
int TTStoryBuilder::EndParagraph()
{
    CloseCharacterRuns();
    for (TTAttrRun* run : Set().openParagraph)
        run->length = m_position - run->start;
    Set().openParagraph.clear();
    if (Set().paragraphStyle) {
        int32_t length = m_position - Set().paragraphStyle->start;
        // An empty paragraph has no character for its style to cover, so a return is inserted and
        // the style run gets length 1. StoryInsert also applies a paragraph that was still pending
        // at that point.
        if (length == 0) {
            m_position += StoryInsert(m_position, u"\r");
            length = 1;
        }
        Set().paragraphStyle->length = length;
    }
    ApplyPendingParagraph(); // nothing was inserted since the one before ended
    auto pending = std::make_unique<PendingParagraph>();
    // For the range of this paragraph, collects the attributes that tags set in the paragraph
    // before it. Where such a run has no attribute, the story's default for its class stands in.
    // They are applied with the last argument true, unlike ordinary runs.
    if (!Set().previousParagraphAttrs.empty() && Set().paragraphStyle) {
        for (const TTAttrRun& run : Set().previousParagraphAttrs)
            pending->carried.push_back(run.attribute ? run.attribute : m_story.DefaultAttribute(run.attributeClass));
        pending->carriedStart = Set().paragraphStyle->start;
        pending->carriedLength = Set().paragraphStyle->length;
    }
    // This must come after the loop above has read the previous list. The hand-over happens at
    // each paragraph end, so attributes reach one paragraph further and no more.
    Set().previousParagraphAttrs = std::move(Set().thisParagraphAttrs);
    // A vector that was moved from has unspecified contents, so it is emptied explicitly before
    // the next paragraph fills it.
    Set().thisParagraphAttrs.clear();
    pending->runs = std::move(Set().runs);
    pending->end = m_position;
    if (pending->runs || !pending->carried.empty())
        m_pending = std::move(pending);
    // A cell's text goes in wherever its cell is, so the runs of an open
    // paragraph there may already lag behind the text; applied at once, the
    // host keeps them with their text as before.
    if (m_table)
        ApplyPendingParagraph();
    // The style run belongs to the pending paragraph by now and may already have been destroyed by
    // the call above, so the plain pointer to it must not outlive this method.
    Set().paragraphStyle = nullptr;
    return 1;
}

// Runs when a style is first used rather than when it is defined, so a definition may refer to a
// style that appears later in the file. A table that is done costs nothing to ask for again. A
// zero flag counts as success, and a nonzero one adds a summary message after what the table
// itself reported.
int TTStoryBuilder::ResolveStyles(TTStyleTable& table)
{
    if (table.Done())
        return 1;
    int32_t flag = 0;
    int answer = table.ResolveStyleTable(flag, m_story, m_errors);
    if (!flag)
        return 1;
    if (answer != 1)
        return answer;
    // Flag 1: a reference missing or broken; 2: a cycle.
    const bool paragraph = table.IsParagraph();
    return m_errors.Report(flag == 2 ? (paragraph ? 33 : 34) : (paragraph ? 35 : 36));
}

// An empty name means the default name with the root style. An unknown name is reported, and if
// the answer is 1 the run is still made with the root style. Null is returned just when answer is
// not 1, so callers can return answer straight away.
std::unique_ptr<TTStyleRun> TTStoryBuilder::NewStyleRun(TTStyleTable& table, const std::string& name, int& answer)
{
    const bool paragraph = table.IsParagraph();
    auto run = std::make_unique<TTStyleRun>();
    run->start = m_position;
    run->character = !paragraph;
    run->name = name.empty() ? table.DefaultName() : name;
    run->style = table.RootStyle();
    answer = 1;
    if (!name.empty()) {
        int32_t index = table.LookupDefinitionByName(name, true);
        if (index >= 0)
            run->style = table.Definitions()[size_t(index)]->style;
        else if ((answer = m_errors.Report(paragraph ? 31 : 32, {}, name.c_str())) != 1)
            return nullptr;
    }
    return run;
}

// Starts a new paragraph and so ends the open one. The move into a new cell comes first, and the
// old paragraph is therefore measured up to the new position. Styles are resolved before anything
// changes, so a refusal there leaves the old paragraph open.
int TTStoryBuilder::ApplyParagraphStyle(const std::string& name)
{
    if (m_lastTag == kTTCellStart)
        MoveToCellText();
    int answer = ResolveStyles(m_paraStyles);
    if (answer != 1)
        return answer;
    EndParagraph();
    m_defaultsActive = false;
    auto run = NewStyleRun(m_paraStyles, name, answer);
    if (!run)
        return answer;
    Set().paragraphStyle = run.get();
    // EndParagraph handed the former list of runs to the pending paragraph, so a new one is needed
    // before any attribute can open. The style run goes in first and is thus applied before the
    // attributes and defaults that override it.
    Set().runs = std::make_unique<std::vector<std::unique_ptr<TTRun>>>();
    Set().runs->push_back(std::move(run));
    m_defaultsActive = true;
    answer = ParagraphDefaults();
    if (answer != 1)
        return answer;
    return CharacterDefaults(false, nullptr);
}

// A character style closes all open character attributes as well as the style before it. That
// includes the defaults, which are opened again from this position when they are in force.
int TTStoryBuilder::ApplyCharacterStyle(const std::string& name)
{
    int answer = ResolveStyles(m_charStyles);
    if (answer != 1)
        return answer;
    CloseCharacterRuns();
    auto run = NewStyleRun(m_charStyles, name, answer);
    if (!run)
        return answer;
    // Without a paragraph there is no list to own the run, so it is dropped and the tag has no
    // effect beyond its name check.
    if (Set().runs) {
        Set().characterStyle = run.get();
        Set().runs->push_back(std::move(run));
    }
    if (m_defaultsActive)
        return CharacterDefaults(false, nullptr);
    return 1;
}

// The result and error are independent: a colour that cannot be found yields an attribute with the
// class's default swatch and also error 50. Callers should report the error and still use an
// attribute that came back.
TTAttributeRef TTStoryBuilder::CreateAttribute(ClassID cls, const std::string& value, int32_t& error)
{
    error = 0;
    if (value.empty()) {
        error = 50;
        return nullptr;
    }
    if (cls == kFontAttr) {
        std::string family = value;
        for (const CompositeFontDefinition& f : m_compositeFonts)
            if (f.name == value)
                family = f.documentName; // the name the file's composite font got
        TTAttributeRef font = m_story.CreateFontAttribute(family);
        if (!font)
            error = 49;
        return font;
    }
    if (IsColorClass(cls)) {
        UID swatch = m_story.FindSwatch(value);
        // A colour name is looked for among the document's swatches first and in the file's colour
        // table second. If neither has it, the value itself is read as a definition without a
        // name.
        if (swatch == kInvalidUID)
            if (TTColorEntry* entry = m_colors.LookupColorByName(value))
                swatch = entry->uid;
        if (swatch == kInvalidUID) {
            int32_t code = 0;
            auto entry = ParseColorDefinition("", value, code);
            if (entry) {
                // Here a code next to an entry is a warning: it is reported at once and not
                // returned, because the colour can still be made.
                if (code)
                    m_errors.Report(code, {}, value.c_str());
                int32_t made = 0;
                swatch = CreateColorFromEntry(*entry, made, m_story);
                if (swatch == kInvalidUID) {
                    if (made && made != 58)
                        m_errors.Report(made, {}, value.c_str());
                    error = 50;
                }
            } else {
                error = code;
            }
        }
        // A swatch is supplied even after a failure, so the text gets the default colour while
        // error still tells the caller that the asked one was not available.
        if (error || swatch == kInvalidUID)
            swatch = m_story.DefaultSwatch(cls);
        TTAttributeRef attribute = m_story.CreateColorAttribute(cls, swatch);
        if (!attribute)
            error = 50;
        return attribute;
    }
    if (cls == kRubyAttr)
        m_story.EnsureCJKStrand();
    std::string text = value;
    // Files below version 2.0 have the sign of the skew turned: "10" becomes -10. The small
    // tolerance lets a 2.0 that was parsed slightly low count as 2.0. A value that is not a number
    // is passed on as it stands, for CreateAttribute to judge.
    if (cls == kSkewAttr && m_version < 2.0 - 1e-8) {
        int32_t bad = 0;
        double v = ZelString(value).GetAsDouble(&bad);
        if (!bad)
            text = ZelString::AsNumber(-v).GetPlatformString();
    }
    int32_t status = 0;
    TTAttributeRef attribute = m_story.CreateAttribute(cls, text, status);
    switch (status) {
    case 1: error = 51; break;
    case 2: error = 49; break;
    case 3: error = 50; break;
    default: break;
    }
    return attribute;
}

// Needs an open paragraph, as Set().runs must exist; both callers check that. If an error is
// reported and answered with 1, the run is opened even with a null attribute. The returned pointer
// stays good while the list grows, since the list holds unique_ptrs, but not beyond the
// paragraph's application.
TTAttrRun* TTStoryBuilder::OpenAttributeRun(int32_t level, const std::string& name, ClassID cls,
                                            const std::string& value, int& answer)
{
    int32_t error = 0;
    TTAttributeRef attribute = CreateAttribute(cls, value, error);
    answer = error ? m_errors.Report(error, {}, name.c_str(), value.c_str()) : 1;
    if (answer != 1)
        return nullptr;
    auto run = std::make_unique<TTAttrRun>();
    run->start = m_position;
    run->level = level;
    run->name = name;
    run->attributeClass = cls;
    run->attribute = attribute;
    TTAttrRun* open = run.get();
    (level == 2 ? Set().openParagraph : Set().openCharacter).push_back(open);
    Set().runs->push_back(std::move(run));
    return open;
}

// A value opens a run from the current position and an empty value closes the open run of the same
// class. With asDefault set, the call comes from CharacterDefaults: it then stays silent about
// repeats and never calls back into the defaults, which is what ends the recursion between the
// two. A name without a handler is ignored.
int TTStoryBuilder::CharacterAttribute(const std::string& name, const std::string& value, bool asDefault)
{
    if (!ParagraphOpen())
        return m_errors.Report(30, {}, name.c_str());
    ClassID cls;
    ZelIID iid;
    if (!m_handlers.LookupHandlerClass(zeltext::UTF8ToUTF16(name), cls, iid))
        return 1;
    auto open = std::find_if(Set().openCharacter.begin(), Set().openCharacter.end(),
                             [&](const TTAttrRun* r) { return r->attributeClass == cls; });
    if (!value.empty()) {
        // A value from the file takes over from a default. For cSize or cFont this closes the run
        // in force first, so the file's first "cSize" is not reported as a repeat of the default
        // one.
        if (m_defaultsActive && !asDefault) {
            int answer = CharacterDefaults(true, &name);
            if (answer != 1)
                return answer;
            // The call above may have erased an element of the list, which invalidates the
            // iterator, so the search is repeated.
            open = std::find_if(Set().openCharacter.begin(), Set().openCharacter.end(),
                                [&](const TTAttrRun* r) { return r->attributeClass == cls; });
        }
        if (open != Set().openCharacter.end()) {
            int answer = asDefault ? 1 : m_errors.Report(24, {}, name.c_str(), name.c_str());
            if (answer == 1) {
                (*open)->length = m_position - (*open)->start;
                Set().openCharacter.erase(open);
            }
        }
        int answer = 1;
        OpenAttributeRun(3, name, cls, value, answer);
        return answer;
    }
    if (open != Set().openCharacter.end()) {
        (*open)->length = m_position - (*open)->start;
        Set().openCharacter.erase(open);
        // Once the file's own value ends, the text that follows needs the defaults again, so they
        // are opened from here.
        if (m_defaultsActive && !asDefault)
            return CharacterDefaults(false, nullptr);
        return 1;
    }
    return asDefault ? 1 : m_errors.Report(28, {}, name.c_str(), name.c_str());
}

// Works like CharacterAttribute but without defaults of its own. When a class that is already open
// gets another value, the first run is ended at this position if the answer is 1.
int TTStoryBuilder::ParagraphAttribute(const std::string& name, const std::string& value)
{
    if (!ParagraphOpen())
        return m_errors.Report(29, {}, name.c_str());
    ClassID cls;
    ZelIID iid;
    if (!m_handlers.LookupHandlerClass(zeltext::UTF8ToUTF16(name), cls, iid))
        return 1;
    auto open = std::find_if(Set().openParagraph.begin(), Set().openParagraph.end(),
                             [&](const TTAttrRun* r) { return r->attributeClass == cls; });
    if (!value.empty()) {
        if (open != Set().openParagraph.end()) {
            int answer = m_errors.Report(23, {}, name.c_str(), name.c_str());
            if (answer == 1) {
                (*open)->length = m_position - (*open)->start;
                Set().openParagraph.erase(open);
            }
            return answer; // the new value is not applied
        }
        int answer = 1;
        // A copy is kept because the run itself is destroyed once its paragraph has been applied,
        // while EndParagraph needs its class and attribute for the paragraph after. The copy's
        // length is never filled in and not read.
        if (TTAttrRun* run = OpenAttributeRun(2, name, cls, value, answer))
            Set().thisParagraphAttrs.push_back(*run);
        return answer;
    }
    if (open != Set().openParagraph.end()) {
        (*open)->length = m_position - (*open)->start;
        Set().openParagraph.erase(open);
        return 1;
    }
    return m_errors.Report(27, {}, name.c_str(), name.c_str());
}

// When the file names a feature set other than the host's, text without explicit values would take
// the host's defaults. The file's own defaults are therefore set as paragraph attributes: a
// Japanese file in a host with another set gets pAutoLeadPercent 1.75, unless the paragraph's
// style carries that class. A feature set of -1 means none was named.
int TTStoryBuilder::ParagraphDefaults()
{
    if (m_featureSet == -1 || m_featureSet == m_story.HostFeatureSet() || !Set().paragraphStyle)
        return 1;
    int32_t index = m_paraStyles.LookupDefinitionByStyle(Set().paragraphStyle->style, true);
    const TTStyleDefinition* style = index >= 0 ? m_paraStyles.Definitions()[size_t(index)].get() : nullptr;
    for (const FeatureDefault& f : kParagraphDefaults) {
        if (style && style->Carries(ClassID(f.cls)))
            continue;
        int answer = ParagraphAttribute(f.name, m_featureSet == kJapanese ? f.japanese : f.roman);
        if (answer != 1)
            return answer;
    }
    return 1;
}

// Works in two ways. With applying false it opens the file's default size and font at the current
// position; with applying true it closes the default that the named attribute is about to replace.
// Nothing happens when the feature sets agree or when styles in force carry both size and font.
int TTStoryBuilder::CharacterDefaults(bool applying, const std::string* name)
{
    if (m_featureSet == -1 || m_featureSet == m_story.HostFeatureSet())
        return 1;
    // Either style in force can supply the attribute, and a default run on top would hide that
    // value, so both the paragraph and the character style are asked.
    auto carried = [&](ClassID cls) {
        if (Set().paragraphStyle) {
            int32_t i = m_paraStyles.LookupDefinitionByStyle(Set().paragraphStyle->style, true);
            if (i >= 0 && m_paraStyles.Definitions()[size_t(i)]->Carries(cls))
                return true;
        }
        if (Set().characterStyle) {
            int32_t i = m_charStyles.LookupDefinitionByStyle(Set().characterStyle->style, true);
            if (i >= 0 && m_charStyles.Definitions()[size_t(i)]->Carries(cls))
                return true;
        }
        return false;
    };
    const bool sizeCarried = carried(ClassID(0x1b03));
    const bool fontCarried = carried(kFontAttr);
    if (sizeCarried && fontCarried)
        return 1;
    const bool japanese = m_featureSet == kJapanese;
    // For a file that is not Japanese, the line ending picks the font: carriage returns alone give
    // Times, other endings Times New Roman.
    const std::string font = japanese ? "Tamsel Mincho Std" : m_lineEnd == kTTLineEndCR ? "Times" : "Times New Roman";
    if (applying) {
        if (name && (*name == "cSize" || *name == "cFont"))
            return CharacterAttribute(*name, {}, true);
        return 1;
    }
    if (!sizeCarried) {
        int answer = CharacterAttribute("cSize", japanese ? "9.213" : "12.0", true);
        if (answer != 1)
            return answer;
    }
    if (!fontCarried)
        return CharacterAttribute("cFont", font, true);
    return 1;
}

// Reads the sub-tags shared by style definitions and table tags. error must be 0 on entry, since
// it is written just on a failure, and it keeps the last code so that the caller can give one
// message for the whole definition. An empty list with answer other than 1 means the reading was
// stopped.
std::vector<TTAttributeRef> TTStoryBuilder::ReadDefinitionBody(std::span<const TTTagNode> chain, std::string& basedOn,
                                                               std::string& next, std::string* shortcut,
                                                               int32_t& error, int& answer)
{
    std::vector<TTAttributeRef> list;
    answer = 1;
    for (const TTTagNode& node : chain) {
        std::string name = Stripped(UTF8(Unescape(node.name)));
        std::string value = node.value ? UTF8(Unescape(*node.value)) : std::string();
        switch (node.code) {
        case kTTCharAttribute:
        case kTTParaAttribute:
        case kTTTableAttribute:
        case kTTRowAttribute:
        case kTTColumnAttribute:
        case kTTCellAttribute: {
            ClassID cls;
            ZelIID iid;
            if (m_handlers.LookupHandlerClass(zeltext::UTF8ToUTF16(name), cls, iid)) {
                int32_t code = 0;
                if (TTAttributeRef a = CreateAttribute(cls, value, code)) {
                    // Within a definition the later value of a class replaces the earlier one in
                    // place, so the list holds at most one attribute per class.
                    auto same = std::find_if(list.begin(), list.end(), [&](auto& x) { return x->Class() == cls; });
                    if (same != list.end())
                        *same = a;
                    else
                        list.push_back(a);
                }
                if (code)
                    error = code;
            }
            continue;
        }
        case kTTNextStyle: next = value; continue;
        case kTTBasedOn: basedOn = value; continue;
        case kTTKeyboardShortcut:
            // A caller that passes no shortcut string does not accept this tag, and it falls
            // through to the message for a misplaced sub-tag.
            if (shortcut) {
                *shortcut = value;
                continue;
            }
            break;
        default: break;
        }
        error = 53;
        answer = m_errors.Report(53, {}, name.c_str(), value.c_str());
        if (answer != 1)
            return {};
    }
    return list;
}

// The first definition of a name stands and a later one is reported and dropped. A definition with
// faulty attributes is still added if the answer is 1, with those attributes that could be made.
int TTStoryBuilder::DefineStyle(bool paragraph, const TTDelivery& d)
{
    TTStyleTable& table = paragraph ? m_paraStyles : m_charStyles;
    std::string name = ValueOf(d.first);
    if (table.LookupDefinitionByName(name, true) >= 0)
        return m_errors.Report(paragraph ? 45 : 46, {}, name.c_str());
    std::string basedOn, next, shortcut;
    int32_t error = 0;
    int answer = 1;
    std::vector<TTAttributeRef> attributes = ReadDefinitionBody(d.chain, basedOn, next, &shortcut, error, answer);
    if (answer != 1)
        return answer;
    if (error) {
        answer = m_errors.Report(paragraph ? 47 : 48, {}, name.c_str());
        if (answer != 1)
            return answer;
    }
    auto def = std::make_unique<TTStyleDefinition>();
    def->name = name;
    // The base and next styles are kept by name here and turned into styles by ResolveStyles, so
    // the order of definitions in the file does not matter.
    def->basedOnName = Stripped(basedOn);
    def->nextStyleName = Stripped(next);
    def->keyboardShortcut = Stripped(shortcut);
    def->attributes = std::move(attributes);
    table.Add(std::move(def));
    return 1;
}

// A file gets one colour table: once entries exist, another table is reported and ignored. All
// entries are collected before they are resolved, because a colour may refer to another one in the
// same table.
int TTStoryBuilder::DefineColorTable(std::span<const TTTagNode> chain)
{
    if (!m_colors.Entries().empty())
        return m_errors.Report(54);
    for (const TTTagNode& node : chain) {
        std::string name = UTF8(Unescape(node.name));
        if (node.code != kTTColorDefinition)
            return m_errors.Report(57, {}, name.c_str());
        int32_t code = 0;
        std::unique_ptr<TTColorEntry> entry;
        if (name.empty() || !node.value)
            code = 57;
        else
            entry = ParseColorDefinition(name, Stripped(UTF8(Unescape(*node.value))), code);
        // An entry that parsed with a warning is reported and still added. One that gave code 57,
        // such as a definition without a name or value, is passed over silently and the loop goes
        // on.
        if (entry) {
            if (code)
                m_errors.Report(code, {}, name.c_str());
            m_colors.Add(std::move(entry));
        } else if (code != 57) {
            return m_errors.Report(code, {}, name.c_str());
        }
    }
    if (m_colors.Done())
        return 1;
    int32_t flag = 0;
    int answer = m_colors.ResolveColorTable(flag, m_story, m_errors);
    if (!flag)
        return 1;
    if (answer != 1)
        return answer;
    // Flag 1: a colour that could not be made (a base or stop missing);
    // 3: a cycle.
    return m_errors.Report(flag == 3 ? 95 : 94);
}

// Null means there is nothing to apply, whether the tag had no sub-tags or an answer stopped the
// reading, so callers just test the pointer. Base and next style names have no meaning for a table
// tag and are discarded.
std::unique_ptr<std::vector<TTAttributeRef>> TTStoryBuilder::TableAttributes(const TTDelivery& d)
{
    if (d.chain.empty())
        return nullptr;
    std::string basedOn, next;
    int32_t error = 0;
    int answer = 1;
    auto list = std::make_unique<std::vector<TTAttributeRef>>(ReadDefinitionBody(d.chain, basedOn, next, nullptr, error, answer));
    if (answer != 1)
        return nullptr;
    if (error && m_errors.Report(47, {}, ValueOf(d.first).c_str()) != 1)
        return nullptr;
    return list;
}

// TableStart resets the flag, so a table with many oversized spans gives one message, with the
// numbers of the first.
void TTStoryBuilder::ReportClamp(int64_t rows, int64_t columns, int32_t keptRows, int32_t keptColumns)
{
    if (m_clampReported)
        return;
    m_clampReported = true;
    (void)m_errors.Report(kTTTableClampMessage, {}, std::to_string(rows).c_str(), std::to_string(columns).c_str(),
                          std::to_string(keptRows).c_str(), std::to_string(keptColumns).c_str());
}

// Shrinks the asked grid until it fits the cells left over from earlier tables; the current table
// counts with its full grid. With 100 cells left, a new 50 by 10 table becomes 10 by 10, and a
// table of 20 by 4 asked to be 20 by 8 becomes 20 by 5. An existing grid never shrinks. Callers
// must ask for at least the rows and columns it has, as std::clamp needs its bounds in order.
void TTStoryBuilder::FitToCellBudget(int32_t& rows, int32_t& columns)
{
    const int64_t allowed = std::max<int64_t>(0, kTTMaxCellsPerFile - m_cellsOfEarlierTables);
    if (int64_t(rows) * columns <= allowed)
        return;
    const int32_t haveRows = m_table ? m_table->RowCount() : 0;
    const int32_t haveColumns = m_table ? m_table->ColumnCount() : 0;
    // Columns give way first, down to what the rows kept leave room for.
    const int64_t keptRows = std::max<int64_t>(haveRows, 1);
    columns = int32_t(std::clamp<int64_t>(allowed / keptRows, haveColumns, columns));
    rows = columns > 0 ? int32_t(std::clamp<int64_t>(allowed / columns, haveRows, rows)) : haveRows;
    if (!m_budgetReported) {
        m_budgetReported = true;
        (void)m_errors.Report(kTTCellBudgetMessage, {}, std::to_string(kTTMaxCellsPerFile).c_str(),
                              std::to_string(rows).c_str(), std::to_string(columns).c_str());
    }
}

// The row count is the first number and the column count the last, so "5,3" and "5,1,3" both ask
// for 5 by 3. Missing numbers act as 1. Where no table comes about, m_table stays null and the
// later table tags do nothing.
int TTStoryBuilder::TableStart(const TTDelivery& d)
{
    if (m_table)
        return 1; // a table start inside a table: ignored
    std::vector<int64_t> numbers = TableNumbers(ValueOf(d.first));
    int32_t rows = numbers.empty() ? 1 : Clamped(numbers[0], kTTMaxTableRows);
    int32_t columns = numbers.size() < 2 ? 1 : Clamped(numbers.back(), kTTMaxTableColumns);
    m_budgetReported = false;
    m_clampReported = false;
    if ((!numbers.empty() && numbers[0] > kTTMaxTableRows) || (numbers.size() >= 2 && numbers.back() > kTTMaxTableColumns))
        ReportClamp(numbers[0], numbers.size() < 2 ? 1 : numbers.back(), rows, columns);
    FitToCellBudget(rows, columns);
    if (rows < 1 || columns < 1)
        return 1; // the file's cells are spent: the table's tags are stray ones
    // NewTable puts characters into the story, so the same rule holds as in StoryInsert: a pending
    // paragraph that reaches past this position is applied before, any other one after.
    if (m_pending && m_position < m_pending->end)
        ApplyPendingParagraph();
    std::unique_ptr<TTTableTarget> table = m_story.NewTable(m_position, rows, columns, 0.0, kTTDefaultColumnWidth);
    ApplyPendingParagraph(); // after the table's characters went in at the text position
    if (!table)
        return 1; // no table: its tags are stray ones
    // The dispatch's own steps, once the table exists.
    m_tableAnchor = m_position;
    // Row and column are counted from 1, and 0 means that no row or cell has started yet. The
    // calls on the table take them less one.
    m_row = 0;
    m_column = 0;
    m_merges.clear();
    m_table = std::move(table);
    if (auto list = TableAttributes(d))
        m_table->ApplyTableAttributes(*list);
    return 1;
}

// Row tags count upwards, and the table grows just when the count passes what it has; rows that an
// earlier span added are reused. The column count starts again so that the next cell tag lands in
// the first column.
int TTStoryBuilder::RowStart(const TTDelivery& d)
{
    if (!m_table)
        return 1;
    if (m_row + 1 > kTTMaxTableRows)
        ReportClamp(int64_t(m_row) + 1, m_table->ColumnCount(), kTTMaxTableRows, m_table->ColumnCount());
    m_row = std::min(m_row + 1, kTTMaxTableRows);
    m_column = 0;
    if (m_row > m_table->RowCount()) {
        int32_t rows = m_row, columns = m_table->ColumnCount();
        FitToCellBudget(rows, columns);
        if (int32_t missing = rows - m_table->RowCount(); missing > 0)
            m_table->AppendRows(missing, 0.0);
        m_row = std::min(m_row, m_table->RowCount()); // past the budget: the last row again
    }
    if (auto list = TableAttributes(d))
        m_table->ApplyRowAttributes(m_row - 1, *list);
    return 1;
}

// Column tags share m_column with the cells, and RowStart sets it back. Unlike a cell, a column
// tag never widens the table.
int TTStoryBuilder::ColumnStart(const TTDelivery& d)
{
    if (!m_table)
        return 1;
    m_column = std::min(m_column + 1, kTTMaxTableColumns);
    if (m_column > m_table->ColumnCount())
        return 1; // a column the table does not have
    if (auto list = TableAttributes(d))
        m_table->ApplyColumnAttributes(m_column - 1, *list);
    return 1;
}

// Moves on by one column per cell tag, whatever the span of the cell before. In row 2, a cell that
// becomes the third with value "2,3" gets bottom 3 and right 5, both exclusive edges counted from
// 0, so the table grows to at least 3 rows and 5 columns.
int TTStoryBuilder::CellStart(const TTDelivery& d)
{
    if (!m_table || m_row == 0)
        return 1; // no row to put the cell in
    m_column = std::min(m_column + 1, kTTMaxTableColumns);
    std::vector<int64_t> numbers = TableNumbers(ValueOf(d.first));
    int32_t spanRows = numbers.empty() ? 1 : Clamped(numbers[0], kTTMaxTableRows);
    int32_t spanColumns = numbers.size() < 2 ? 1 : Clamped(numbers[1], kTTMaxTableColumns);
    const int32_t bottom = std::min(m_row - 1 + spanRows, kTTMaxTableRows);
    const int32_t right = std::min(m_column - 1 + spanColumns, kTTMaxTableColumns);
    // The asked edges are worked out from the unclamped numbers in 64 bits, so that a cut can be
    // noticed and reported with the file's own figures. A zero or negative span was raised, not
    // cut, and gives no message.
    const int64_t askedBottom = int64_t(m_row) - 1 + (numbers.empty() ? 1 : numbers[0]);
    const int64_t askedRight = int64_t(m_column) - 1 + (numbers.size() < 2 ? 1 : numbers[1]);
    if (askedBottom > bottom || askedRight > right)
        ReportClamp(askedBottom, askedRight, bottom, right);
    int32_t rows = std::max(bottom, m_table->RowCount()), columns = std::max(right, m_table->ColumnCount());
    FitToCellBudget(rows, columns);
    if (int32_t missing = columns - m_table->ColumnCount(); missing > 0)
        m_table->AppendColumns(missing, kTTDefaultColumnWidth);
    if (int32_t missing = rows - m_table->RowCount(); missing > 0)
        m_table->AppendRows(missing, 0.0);
    // Past the budget the cell is the row's last one, and its span what fits.
    m_column = std::min(m_column, m_table->ColumnCount());
    GridArea area(m_row - 1, m_column - 1, std::min(bottom, m_table->RowCount()),
                  std::min(std::max(right, m_column), m_table->ColumnCount()));
    // Merging waits until TableEnd, so that the cells keep their own grid places while the rest of
    // the table is still being filled.
    if (area.Rows() > 1 || area.Cols() > 1)
        m_merges.push_back(area);
    if (auto list = TableAttributes(d))
        m_table->ApplyCellAttributes(m_table->CellArea({m_row - 1, m_column - 1}), *list);
    return 1;
}

// The index is asked from the table on each call rather than remembered, because text put into
// earlier cells shifts the later ones. Without a table or a cell the position stays where it is.
void TTStoryBuilder::MoveToCellText()
{
    if (!m_table || m_row == 0 || m_column == 0)
        return;
    GridArea area = m_table->CellArea({m_row - 1, m_column - 1});
    m_position = std::clamp(m_table->CellTextIndex(area), 0, m_story.TextLength());
}

// Import also calls this for a table that was left open. The paragraph is ended while m_table is
// still set, which makes EndParagraph apply its runs at once, before merging can move any text.
int TTStoryBuilder::TableEnd()
{
    if (!m_table)
        return 1; // outside a table: ignored
    if (Set().paragraphStyle)
        EndParagraph();
    else if (Set().characterStyle)
        CloseCharacterRuns();
    Set() = ParagraphSet();
    CreateHyperlinkSources(); // while the cells' positions are the ones recorded
    for (const GridArea& area : m_merges)
        m_table->Merge(area);
    m_merges.clear();
    // After the table's characters, one per row: rows that spans added
    // count too, so the text after the table never lands inside it.
    const int32_t rows = std::max(m_row, m_table->RowCount());
    // The counts are taken before the table object goes away. A table of 3 by 4 uses up 12 cells
    // of the file's budget, and with its anchor at 10 the text goes on at 13.
    m_cellsOfEarlierTables += int64_t(m_table->RowCount()) * m_table->ColumnCount();
    m_table.reset();
    m_position = std::clamp(m_tableAnchor + rows, 0, m_story.TextLength());
    m_row = 0;
    m_column = 0;
    return 1;
}

namespace {

// The comparison is exact, including case, so a keyword in another spelling gets the fallback
// value.
int32_t KeywordValue(const std::u16string& text, std::initializer_list<std::pair<const char16_t*, int32_t>> words,
                     int32_t otherwise)
{
    for (auto& [word, value] : words)
        if (text == word)
            return value;
    return otherwise;
}

int32_t NumberOf(const std::u16string& text) { return ZelString(UTF8(text)).GetAsNumber(); }

} // namespace

// A comma splits levels, one space after it is dropped and a doubled comma stands for a comma in
// the text. "Cats, big,,old" gives the levels "Cats" and "big,old". Four levels are the limit:
// "a,b,c,d,e" has a fifth and returns a topic with no levels at all.
TTIndexTopic SplitTopicLevels(std::u16string text)
{
    TTIndexTopic topic;
    std::vector<std::u16string> levels;
    size_t from = 0;
    while (levels.size() < 4 && from < text.size()) {
        size_t comma = text.find(u',', from);
        if (comma == std::u16string::npos || comma + 1 >= text.size())
            break;
        if (text[comma + 1] == u' ') {
            levels.push_back(text.substr(0, comma));
            text.erase(0, comma + 2);
        } else if (text[comma + 1] == u',') {
            text.erase(comma, 1);
            from = comma + 1;
        } else {
            levels.push_back(text.substr(0, comma));
            text.erase(0, comma + 1);
        }
    }
    if (levels.size() < 4 && !text.empty()) {
        levels.push_back(text);
        for (auto& l : levels)
            topic.levels.push_back({l, {}});
    }
    return topic;
}

// The sub-tags are read by position with i as the cursor, so their order matters: the optional
// style, the range or reference type with its operand, then the topic levels. The first value
// decides between a page entry and a cross-reference, and the latter puts no marker in the text.
int TTStoryBuilder::IndexEntry(const TTDelivery& d)
{
    TTDocumentLinks* links = m_story.Links();
    std::vector<std::u16string> names, values;
    for (const TTTagNode& n : d.chain) {
        names.push_back(zeltext::StripWhiteSpace(Unescape(n.name), 2));
        values.push_back(n.value ? Unescape(*n.value) : std::u16string());
    }
    if (!links || names.empty())
        return 1;
    const bool page = values[0] == kTTIndexPageEntryLong || values[0] == kTTIndexPageEntryShort;
    size_t i = 1;
    // Takes up to four levels, each with an optional sort string directly after it, and leaves i
    // behind what it has read.
    auto readLevels = [&] {
        TTIndexTopic topic;
        while (i < names.size() && topic.levels.size() < 4) {
            TTIndexTopic::Level level{values[i++], {}};
            if (i < names.size() && (names[i] == u"IndexEntrySortString" || names[i] == u"IdxEnSortStr"))
                level.sort = values[i++];
            topic.levels.push_back(level);
        }
        return topic;
    };
    if (page) {
        UID pageStyle = kInvalidUID;
        if (i < names.size() && (names[i] == u"IndexEntryStyle" || names[i] == u"IdxEnStyle")) {
            // Style UIDs are wanted here, so the character styles are resolved before the lookup.
            // A name that is not found leaves the page style invalid, and the entry is still made.
            int answer = ResolveStyles(m_charStyles);
            if (answer != 1)
                return answer;
            int32_t at = m_charStyles.LookupDefinitionByName(Stripped(UTF8(values[i])), true);
            if (at >= 0)
                pageStyle = m_charStyles.Definitions()[size_t(at)]->style;
            ++i;
        }
        if (i >= names.size())
            return 1; // no range type: nothing is made
        int32_t range = KeywordValue(values[i++],
                                     {{u"kNoPageRange", 0}, {u"kCurrentPage", 1}, {u"kToNextStyleChange", 2},
                                      {u"kToNextUseOfStyle", 3}, {u"kToEndOfStory", 4}, {u"kToEndOfDocument", 5},
                                      {u"kToEndOfSection", 6}, {u"kForNextNParagraphs", 7}, {u"kForNextNPages", 8}},
                                     0);
        UID nextUse = kInvalidUID;
        int32_t count = 0;
        if (range == 3 && i < names.size()) {
            std::string style = Stripped(UTF8(values[i++]));
            int32_t at = m_paraStyles.LookupDefinitionByName(style, true);
            if (at >= 0) {
                nextUse = m_paraStyles.Definitions()[size_t(at)]->style;
            } else if ((at = m_charStyles.LookupDefinitionByName(style, true)) >= 0) {
                nextUse = m_charStyles.Definitions()[size_t(at)]->style;
            }
        } else if ((range == 7 || range == 8) && i < names.size()) {
            count = NumberOf(values[i++]);
        }
        TTIndexTopic topic = readLevels();
        // The marker is a character of the story and needs a paragraph around it. Opening one may
        // also move the position into a cell, so the marker's index is read afterwards, and before
        // the insertion moves it on.
        if (!ParagraphOpen()) {
            int answer = ApplyParagraphStyle({});
            if (answer != 1)
                return answer;
        }
        // The marker's insertion is kept in the undo like all the text, so
        // that undoing the import leaves no marker behind.
        int32_t marker = m_position;
        m_position += StoryInsert(m_position, u"\uFEFF");
        links->AddPageReference(topic, range, pageStyle, nextUse, count, marker);
        return 1;
    }
    if (i >= names.size())
        return 1;
    std::u16string referenced = zeltext::StripWhiteSpace(values[i++], 2);
    int32_t type = 0;
    std::u16string custom;
    if (i < names.size())
        type = KeywordValue(values[i++],
                            {{u"kSeeOrAlso", 0}, {u"kSee", 1}, {u"kSeeAlso", 2}, {u"kSeeHerein", 3},
                             {u"kSeeAlsoHerein", 4}, {u"kCustomBefore", 5}, {u"kCustomAfter", 6}},
                            0);
    if ((type == 5 || type == 6) && i < names.size())
        custom = zeltext::StripWhiteSpace(values[i++], 2);
    TTIndexTopic topic = readLevels();
    links->AddCrossReference(topic, type, custom, SplitTopicLevels(referenced));
    return 1;
}

// The first sub-tag names the destination and the second tells its kind. next follows the optional
// zoom sub-tags of a page destination, so that it ends at the place of the optional hidden flag.
int TTStoryBuilder::HyperlinkDestination(const TTDelivery& d)
{
    TTDocumentLinks* links = m_story.Links();
    if (!links || d.chain.size() < 2)
        return 1;
    auto value = [&](size_t i) { return d.chain[i].value ? Unescape(*d.chain[i].value) : std::u16string(); };
    auto named = [&](size_t i, const char16_t* a, const char16_t* b) {
        if (i >= d.chain.size())
            return false;
        std::u16string n = zeltext::StripWhiteSpace(Unescape(d.chain[i].name), 2);
        return n == a || n == b;
    };
    std::u16string asked = value(0);
    std::u16string name = links->UniqueHyperlinkName(asked);
    UID destination = kInvalidUID;
    size_t next = 2;
    if (named(1, u"HyperlinkDestPage", u"HplDestPage")) {
        int32_t zoomType = 0;
        double zoomFactor = 0.0;
        if (named(2, u"HyperlinkDestPageZoomType", u"HplDestPageZoomType")) {
            zoomType = KeywordValue(value(2),
                                    {{u"Fixed", 0}, {u"Fit in Window", 1}, {u"Fit Width", 2}, {u"Fit Height", 3},
                                     {u"Fit View", 4}, {u"Fit Visible", 6}, {u"Inherit Zoom", 0}},
                                    0);
            next = 3;
            if (named(3, u"HyperlinkDestPageZoomFactor", u"HplDestPageZoomFactor")) {
                zoomFactor = ZelString(UTF8(value(3))).GetAsDouble();
                next = 4;
            }
        }
        destination = links->NewPageDestination(name, NumberOf(value(1)), zoomType, zoomFactor);
    } else if (named(1, u"HyperlinkDestUrl", u"HplDestUrl")) {
        std::string url = UTF8(value(1));
        if (FileUtils::IsAllowedLinkURL(url))
            destination = links->NewURLDestination(name, url);
    } else if (named(1, u"HyperlinkDestIndex", u"HplDestIdx")) {
        int32_t index = NumberOf(value(1));
        // An index outside the story makes no destination. The anchor adds a character of its own,
        // so an anchor at or before the current position pushes that position on by one.
        if (index >= 0 && index <= m_story.TextLength()) {
            ApplyPendingParagraph(); // the anchor's character may go inside the ended paragraph
            destination = links->NewTextDestination(name, index);
            if (destination != kInvalidUID && index <= m_position)
                ++m_position; // the anchor's character
        }
    }
    if (destination != kInvalidUID && next < d.chain.size() && NumberOf(value(next)) != 0)
        links->HideDestination(destination);
    // Queued links find their destination by name at the end of the import, so those that used the
    // asked name are pointed to the name the destination was actually given.
    if (name != asked)
        for (PendingHyperlink& h : m_hyperlinks)
            if (h.destination == asked)
                h.destination = name;
    return 1;
}

// The link covers text that has not been delivered yet, so its range is just noted: at position 40
// with length 12 it is 40 up to, not including, 52. The sum is made in 64 bits and capped, since a
// length from the file could overflow.
int TTStoryBuilder::Hyperlink(const TTDelivery& d)
{
    if (d.chain.size() < 9)
        return 1; // a hyperlink needs all its sub-tags
    auto value = [&](size_t i) { return d.chain[i].value ? Unescape(*d.chain[i].value) : std::u16string(); };
    PendingHyperlink h;
    h.name = value(0);
    h.destination = value(1);
    int64_t length = std::max<int64_t>(0, NumberOf(value(2)));
    h.start = m_position;
    h.end = int32_t(std::min<int64_t>(int64_t(m_position) + length, INT32_MAX));
    h.appearance.hidden = NumberOf(value(3)) != 0 ? kTrue : kFalse;
    h.appearance.visible = NumberOf(value(4)) != 0 ? kTrue : kFalse;
    h.appearance.width = KeywordValue(value(5), {{u"Thin", 1}, {u"Medium", 2}, {u"Thick", 3}}, 1);
    h.appearance.highlight = KeywordValue(value(6), {{u"None", 0}, {u"Invert", 1}, {u"Inset", 2}, {u"Outline", 3}}, 0);
    h.appearance.style = KeywordValue(value(7), {{u"Solid", 0}, {u"Dashed", 1}}, 0);
    std::string colour = UTF8(value(8));
    // Reads up to three numbers separated by commas and stops at the first one that is not
    // readable, keeping those before it.
    for (size_t at = 0; h.appearance.borderColor.size() < 3 && at <= colour.size();) {
        size_t comma = colour.find(',', at);
        int32_t bad = 0;
        double c = ZelString(colour.substr(at, comma == std::string::npos ? std::string::npos : comma - at)).GetAsDouble(&bad);
        if (bad)
            break;
        h.appearance.borderColor.push_back(c);
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    m_hyperlinks.push_back(std::move(h));
    return 1;
}

// Called at the end of each table and once more at the end of the import; links that already have
// a source are skipped. An empty range makes no source. The last index is inclusive, so 40 up to
// 52 is passed as 40 and 51.
void TTStoryBuilder::CreateHyperlinkSources()
{
    TTDocumentLinks* links = m_story.Links();
    if (!links)
        return;
    const int32_t length = m_story.TextLength();
    for (PendingHyperlink& h : m_hyperlinks) {
        if (h.source != kInvalidUID)
            continue;
        // A length that runs past the story is clipped to it.
        int32_t first = std::clamp(h.start, 0, length);
        int32_t end = std::clamp(h.end, first, length);
        if (end <= first)
            continue;
        h.source = links->NewHyperlinkSource(links->UniqueHyperlinkName(h.name), first, end - 1);
    }
}

// Destinations may stand after the links that use them in the file, so names are looked up here,
// when all have been read. A link without a source is dropped.
void TTStoryBuilder::CreateHyperlinks()
{
    TTDocumentLinks* links = m_story.Links();
    if (!links) {
        m_hyperlinks.clear();
        return;
    }
    CreateHyperlinkSources();
    for (const PendingHyperlink& h : m_hyperlinks)
        if (h.source != kInvalidUID)
            links->NewHyperlink(h.source, h.name, links->FindDestination(h.destination), h.appearance);
    m_hyperlinks.clear();
    links->Finish();
}

namespace {

// Mojikumi rows and columns to character classes (-1: none), and the flags
// that choose, per pair of classes, which of a pair's two cells a grid cell
// is.
constexpr int kMojikumiClass[26] = {-1, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, -1, -1, -1, -1, 13, 15, -1, -1, 6, 16, 17, 13, 14};
constexpr const char* kMojikumiFlags[18] = {
    "000000000000000011", "111101111111111111", "000000000000001111", "000000000000001111", "111111111111111111",
    "111111111111111111", "111111111111111111", "000000000000000011", "000000000000000011", "000000000000000011",
    "000000000000000011", "000000000000001111", "000000000000001111", "000000000000000011", "000000000000000011",
    "000000000000000011", "000000000000000011", "000000000000000011"};
constexpr int32_t kMojikumiCells = 26 * 26;

// The fields of a value split at unescaped commas, unescaped.
std::vector<std::u16string> CommaFields(std::u16string_view value)
{
    std::vector<std::u16string> fields;
    std::u16string field;
    for (size_t i = 0; i < value.size(); ++i) {
        if (IsEscapeCharacter(value[i]) && i + 1 < value.size()) {
            field.push_back(value[++i]);
            continue;
        }
        if (value[i] == u',') {
            fields.push_back(field);
            field.clear();
            continue;
        }
        field.push_back(value[i]);
    }
    // The last field is added even when it is empty, so "a," gives two fields and an empty value
    // gives one; callers can rely on having at least one.
    fields.push_back(field);
    return fields;
}

double NumberField(const std::u16string& field)
{
    return ZelString(Stripped(zeltext::UTF16ToUTF8(field))).GetAsDouble();
}

} // namespace

// Takes the last character of each field between commas: "a,b,c" gives "abc". It has to work on
// the raw value, since after unescaping a comma that is meant as a character could not be told
// from a separator. The escaped character is jumped over, and the separator behind it then picks
// it up.
std::u16string KinsokuCharacters(std::u16string_view value)
{
    std::u16string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (IsEscapeCharacter(value[i]) && i + 1 < value.size()) {
            ++i;
            continue;
        }
        if (value[i] == u',' && i > 0)
            out.push_back(value[i - 1]);
    }
    if (!value.empty())
        out.push_back(value.back());
    return out;
}

// Needs a CJK object, which callers check first. A definition that the document already has is
// kept, unless the conflict policy is 1 and it is not the default one; then a new one is made
// under the name with "-" and whatever makes it unique.
std::string TTStoryBuilder::NameToCreate(TTCJKResources::Kind kind, const std::string& name, bool& create)
{
    TTCJKResources* cjk = m_story.CJK();
    UID found = cjk->Find(kind, name);
    create = found == kInvalidUID || (m_story.ConflictPolicy() == 1 && found != cjk->Default(kind));
    if (!create || found == kInvalidUID)
        return name;
    return MakeUniqueStyleName(name + "-", [&](const std::string& c) { return cjk->Find(kind, c) != kInvalidUID; });
}

int TTStoryBuilder::ReportSkipped(TTCJKResources::Kind kind, const std::string& name)
{
    const int32_t code = kind == TTCJKResources::kKinsoku    ? kTTKinsokuSkippedMessage
                         : kind == TTCJKResources::kMojikumi ? kTTMojikumiSkippedMessage
                                                             : kTTCompositeFontSkippedMessage;
    return m_errors.Report(code, {}, name.c_str());
}

// fill runs within this call and just when the table was created, so it may refer to the caller's
// definition, which must be moved away afterwards and not before. A definition that made no table
// is still recorded by the caller, so that a second one of the same name is caught.
void TTStoryBuilder::CreateCJKTable(TTCJKResources::Kind kind, TTDefinitionHead& def,
                                    const std::function<void(TTCJKResources&, UID)>& fill)
{
    TTCJKResources* cjk = m_story.CJK();
    if (!cjk) {
        ReportSkipped(kind, def.name);
        return;
    }
    bool create = false;
    std::string documentName = NameToCreate(kind, def.name, create);
    if (!create)
        return;
    UID table = cjk->Create(kind, documentName);
    if (table != kInvalidUID)
        fill(*cjk, table);
    else
        ReportSkipped(kind, def.name);
    def.alternativeName = documentName; // the file's name still tells redefinitions
    def.style = table;
}

// Sub-tags other than the four tables, and those without a value, are ignored. If the same table
// comes twice, the later one replaces the earlier.
int TTStoryBuilder::DefineKinsokuStyle(const TTDelivery& d)
{
    std::string name = Stripped(ValueOf(d.first));
    for (const KinsokuDefinition& k : m_kinsoku)
        if (k.name == name)
            return m_errors.Report(45, {}, name.c_str());
    KinsokuDefinition def;
    for (const TTTagNode& n : d.chain) {
        if (!n.value)
            continue;
        int slot = n.code == kTTBeforeTable ? 0 : n.code == kTTAfterTable ? 1 : n.code == kTTHangingTable ? 2
                 : n.code == kTTNotSeparateTable ? 3 : -1;
        if (slot >= 0)
            def.sets[slot] = KinsokuCharacters(*n.value);
    }
    def.name = name;
    CreateCJKTable(TTCJKResources::kKinsoku, def, [&](TTCJKResources& cjk, UID table) { cjk.SetKinsoku(table, def.sets); });
    m_kinsoku.push_back(std::move(def));
    return 1;
}

// Elements fill the grid row by row, and cells that the file leaves out keep their default.
// numbers lives outside the loop on purpose: an element "0.5" after "0.1,0.2,0.3,1,2" is read as
// 0.5, 0.2, 0.3, 1, 2.
int TTStoryBuilder::DefineMojikumiStyle(const TTDelivery& d)
{
    std::string name = Stripped(ValueOf(d.first));
    for (const MojikumiDefinition& m : m_mojikumi)
        if (m.name == name)
            return m_errors.Report(45, {}, name.c_str());
    MojikumiDefinition def;
    def.name = name;
    def.cells.assign(kMojikumiCells, MojikumiAki());
    int32_t filled = 0;
    double numbers[5] = {0, 0, 0, 0, 0}; // a first element's missing numbers are 0
    for (const TTTagNode& n : d.chain) {
        if (n.code != kTTMojikumiElement || !n.value)
            continue;
        if (filled >= kMojikumiCells)
            break; // the grid has no room for more
        std::vector<std::u16string> fields = CommaFields(*n.value);
        for (size_t k = 0; k < fields.size(); ++k)
            numbers[std::min<size_t>(k, 4)] = NumberField(fields[k]); // further numbers replace the fifth
        def.cells[size_t(filled++)].Set(numbers[0], numbers[1], numbers[2], int16_t(int32_t(numbers[3])),
                                        int16_t(int32_t(numbers[4])));
    }
    CreateCJKTable(TTCJKResources::kMojikumi, def, [&](TTCJKResources& cjk, UID table) {
        for (int32_t r = 0; r < 26; ++r)
            for (int32_t c = 0; c < 26; ++c) {
                const MojikumiAki& cell = def.cells[size_t(r * 26 + c)];
                int rc = kMojikumiClass[r], cc = kMojikumiClass[c];
                // The test for -1 must come before the flags are indexed. Cells that take the
                // other arm are stored with row and column exchanged.
                if (rc >= 0 && cc >= 0 && kMojikumiFlags[rc][cc] == '1')
                    cjk.SetMojikumiCell(table, 1, r, c, cell);
                else
                    cjk.SetMojikumiCell(table, 0, c, r, cell);
            }
    });
    m_mojikumi.push_back(std::move(def));
    return 1;
}

// Just fonts that were really made are recorded. For a font that the document already had,
// CreateAttribute therefore finds no entry and uses the name as the file gives it.
int TTStoryBuilder::DefineCompositeFont(const TTDelivery& d)
{
    std::string name = Stripped(ValueOf(d.first));
    for (const CompositeFontDefinition& f : m_compositeFonts)
        if (f.name == name)
            return m_errors.Report(45, {}, name.c_str());
    TTCJKResources* cjk = m_story.CJK();
    if (!cjk)
        return ReportSkipped(TTCJKResources::kCompositeFont, name);
    bool create = false;
    std::string documentName = NameToCreate(TTCJKResources::kCompositeFont, name, create);
    if (!create)
        return 1;
    UID font = cjk->Create(TTCJKResources::kCompositeFont, documentName);
    if (font == kInvalidUID)
        return ReportSkipped(TTCJKResources::kCompositeFont, name);
    CompositeFontDefinition def;
    def.name = name;
    def.documentName = documentName;
    def.font = font;
    def.entries.resize(6);
    bool unsupported = false;
    int32_t index = -1;
    for (const TTTagNode& n : d.chain) {
        if (!n.value)
            continue;
        switch (n.code) {
        case kTTCFKanji: index = 0; break;
        case kTTCFKana: index = 1; break;
        case kTTCFFullPunctuation: index = 2; break;
        case kTTCFFullSymbols: index = 3; break;
        case kTTCFHalfSymbols: index = 4; break;
        case kTTCFHalfNumbers: index = 5; break;
        default:
            // The first six places belong to the fixed kinds, so a custom entry never goes below
            // 6: after the fixed ones the first lands at 6 and the next at 7.
            index = std::max(index + 1, 6);
            if (size_t(index) >= def.entries.size())
                def.entries.resize(size_t(index) + 1);
            def.entries[size_t(index)].name = Stripped(UTF8(Unescape(n.name)));
            break;
        }
        // The reference is taken after the possible resize, which would otherwise leave it
        // pointing to freed memory.
        TTCompositeFontEntry& e = def.entries[size_t(index)];
        std::vector<std::u16string> f = CommaFields(*n.value);
        auto text = [&](size_t k) { return k < f.size() ? Stripped(UTF8(f[k])) : std::string(); };
        e.family = cjk->FontFamily(text(0));
        e.style = text(1);
        if (f.size() > 2)
            e.size = NumberField(f[2]);
        if (f.size() > 3)
            e.baselineShift = NumberField(f[3]);
        if (f.size() > 4)
            e.horizontalScale = NumberField(f[4]);
        if (f.size() > 5)
            e.verticalScale = NumberField(f[5]);
        if (index >= 6 && f.size() > 6)
            e.characters = zeltext::StripWhiteSpace(f[6], 2);
        // Entries 0 and 1 are set back to 100 percent and no shift where the file says otherwise,
        // so a kana size of 120 becomes 100. One message at the end covers all such changes, and
        // the font is set whatever its answer is.
        if (index <= 1) {
            // Kanji and kana keep their size, scales and baseline.
            for (double* v : {&e.size, &e.horizontalScale, &e.verticalScale})
                if (std::fabs(*v - 100) >= 1e-8) {
                    *v = 100;
                    unsupported = true;
                }
            if (std::fabs(e.baselineShift) >= 1e-8) {
                e.baselineShift = 0;
                unsupported = true;
            }
        }
    }
    int answer = unsupported ? m_errors.Report(100) : 1;
    cjk->SetCompositeFont(font, def.entries);
    m_compositeFonts.push_back(std::move(def));
    return answer;
}

// A value that is not a number is reported and the former version stays in force. Since
// CreateAttribute uses the version to choose the sign of the skew, the tag affects just the
// attributes created after it.
void TTStoryBuilder::SetVersion(const std::string& value)
{
    int32_t error = 0;
    double v = ZelString(Stripped(value)).GetAsDouble(&error);
    if (error)
        m_errors.Report(47, {}, value.c_str());
    else
        m_version = v;
}

// A name that matches neither set leaves the former setting. While that is -1, the default methods
// add nothing and the host's own defaults hold.
void TTStoryBuilder::SetFeatureSet(const std::string& value)
{
    std::string v = Stripped(value);
    if (v == "Marrowby-Roman")
        m_featureSet = kRoman;
    else if (v == "Marrowby-Japanese")
        m_featureSet = kJapanese;
}

} // namespace bracketin
