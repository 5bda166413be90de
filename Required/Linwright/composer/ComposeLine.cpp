// The line at a position (ComposeLine.h).
#include "Required/Linwright/composer/ComposeLine.h"

#include "Required/Linwright/composer/ComposeDriver.h"
#include "Required/Linwright/composer/ComposerContext.h"
#include "Required/Linwright/composer/DropCapLines.h"
#include "Required/Linwright/chars/CharacterClasses.h"
#include "Required/Linwright/elements/CompositionElement.h"
#include "Required/Linwright/elements/DropCapElement.h"
#include "Required/Linwright/hyphenation/HyphenationHook.h"
#include "Required/Linwright/linebuilder/LineBuilder.h"
#include "Required/Linwright/linebuilder/RubyElement.h"
#include "Required/Linwright/lines/LinePlacement.h"
#include "Required/Linwright/measure/HostRunValues.h"
#include "Required/Linwright/output/LineOutput.h"
#include "Required/Linwright/strand/ComposerStrand.h"
#include "Required/Linwright/strategies/LineFitting.h"
#include "Required/Linwright/tabs/TabStops.h"
#include "Required/Linwright/text/ParagraphTextAccess.h"
#include "Required/Linwright/text/TextSource.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ITextComposer.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace linwright {

namespace {

// The paragraph's set-up for one call, undone on every path.
class ParagraphSetUp {
public:
    ParagraphSetUp(ComposerContext& context, IZelUnknown* attributes, int32_t startIndex) : m_context(context)
    {
        m_context.BeginParagraph(attributes, nullptr, nullptr, 0, startIndex);
        m_context.LoadCostSettings();
    }
    ~ParagraphSetUp()
    {
        m_context.SetLinePlacer(nullptr);
        m_context.EndParagraph();
    }
    ParagraphSetUp(const ParagraphSetUp&) = delete;
    ParagraphSetUp& operator=(const ParagraphSetUp&) = delete;

private:
    ComposerContext& m_context;
};

// The store over one line: records kept for the next lines and edits (the
// root element, which goes with the call, detached on every path), or, for
// text whose edits do not reach the store, nothing kept from one line to
// the next, so a record of another line never stands for this one.
class LineStore {
public:
    LineStore(BreakRecordStore& store, bool keep) : m_store(store), m_keep(keep)
    {
        if (!m_keep)
            m_store.Reset();
    }
    ~LineStore()
    {
        if (m_keep)
            m_store.DetachSource();
        else
            m_store.Reset();
    }
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;

private:
    BreakRecordStore& m_store;
    bool m_keep;
};

// The tab advance the line's price reads while the driver runs, taken
// back on every path.
class TabSourceScope {
public:
    TabSourceScope(ComposerContext& context, TabAdvanceSource* tabs) : m_context(context)
    {
        m_context.SetTabAdvanceSource(tabs);
    }
    ~TabSourceScope() { m_context.SetTabAdvanceSource(nullptr); }
    TabSourceScope(const TabSourceScope&) = delete;
    TabSourceScope& operator=(const TabSourceScope&) = delete;

private:
    ComposerContext& m_context;
};

// The paragraph's characters by position from the composition's origin
// (the access reads by text index).
class AccessCharacters final : public TabCharacters {
public:
    AccessCharacters(ParagraphTextAccess& access, int32_t origin) : m_access(access), m_origin(origin) {}
    char16_t CharAt(int32_t position) override { return m_access.CharAt(m_origin + position); }

private:
    ParagraphTextAccess& m_access;
    int32_t m_origin;
};

// Inside a paragraph the first element of a line is never a drop cap.
class NoDropCap final : public DropCapQuery {
public:
    bool DropCap(IZelUnknown*, int16_t*, int16_t*) override { return false; }
};

// The width of the paragraph's drop cap block (0: none), composed on its
// own from the paragraph's start: what the lines beside it start after.
double DropCapBlockWidth(TextSource& source, int32_t paragraphStart, int32_t paragraphEnd, RunMeasure& measure,
                         DropCapFonts& fonts)
{
    ParagraphTextAccess access;
    access.SetUp(&source, paragraphStart, paragraphStart, paragraphEnd, TextAccessSettings{});
    LineBuilderMaker maker(&access, &measure);
    maker.SetDropCapFonts(&fonts);
    ParagraphElement root(&access, 0, 0, &maker);
    root.PrepareParagraph(paragraphStart, paragraphStart);
    BreakCandidate first;
    if (!root.Compose(0, &first) || root.Children().empty())
        return 0;
    const auto* cap = dynamic_cast<const DropCapElement*>(root.Children().front().get());
    return cap ? cap->BlockWidth() : 0.0;
}

InterfacePtr<ILinguisticManager> LinguisticManager()
{
    InterfacePtr<IK2ServiceRegistry> registry(gPlugInHost, IK2ServiceRegistry::kDefaultIID);
    InterfacePtr<IK2ServiceProvider> provider(registry ? registry->QueryNthServiceProvider(kLinguisticManagerService, 0)
                                                       : nullptr);
    return InterfacePtr<ILinguisticManager>(provider, ILinguisticManager::kDefaultIID);
}

// The host's run font of each style the line's output asks for, over the
// run measure's own values where it reads them.
class StyleFonts final : public OutputStyles {
public:
    explicit StyleFonts(RunMeasure& measure)
    {
        auto* host = dynamic_cast<HostRunMeasure*>(&measure);
        m_reader = host ? &host->Reader() : &m_own;
    }
    const OutputFont* FontOf(IZelUnknown* style) override
    {
        std::unique_ptr<HostRunFont>& font = m_fonts[m_reader->ValuesOf(style)];
        if (!font)
            font = std::make_unique<HostRunFont>(*m_reader->ValuesOf(style));
        return font.get();
    }
    // The glyph of the hyphen a line ending in the style shows.
    uint32_t HyphenGlyph(IZelUnknown* style) { return uint32_t(m_reader->ValuesOf(style)->font.GlyphOf(U'-')); }

private:
    HostRunValuesReader m_own;
    HostRunValuesReader* m_reader;
    std::unordered_map<const RunValues*, std::unique_ptr<HostRunFont>> m_fonts;
};

// What the fitted line leaves for its output: the root's line builders
// (their records count from the start index), the characters the line
// takes, whether it ends at a hyphenation point, and its room.
struct FittedLine {
    const ParagraphElement* root = nullptr;
    int32_t span = 0;
    bool hyphenated = false;
    double measure = 0;
    double start = 0;          // where its room starts from the host's slot (the indents)
    double origin = 0;         // where its room starts from the frame's edge (tab stops count from it)
    const TabStops* stops = nullptr; // the paragraph's
    int32_t mode = kPlaceLeft; // how the line is fitted to its measure (PlaceMode)
};

// How a line is fitted to its measure: a justified paragraph's last line
// takes the paragraph's last-line alignment, every other line (and every
// line of a paragraph that is not justified) the paragraph's alignment.
int32_t PlaceModeOf(const ComposerContext& context, bool lastLine)
{
    const int32_t alignment = context.Alignment();
    return alignment == kPlaceJustify && lastLine ? context.LastLineAlignment() : alignment;
}

// The paragraph's justification for one line: its six ranges, its letter
// spacing limits, how a line without a word space is set, and the letter
// unit (the em of the line's first character).
JustifySettings JustifySettingsOf(const ComposerContext& context, double letterUnit)
{
    JustifySettings s;
    s.ranges = context.Justification();
    if (IJustificationStyle* j = context.JustificationObject())
        j->GetLetterSpacing(&s.letterSpacing.minimum, &s.letterSpacing.desired, &s.letterSpacing.maximum);
    s.noWordSpaceAlignment = context.SingleWordAlignment();
    s.letterUnit = letterUnit;
    return s;
}

// Fits the line's glyph records (count + 1, from x 0) to width in mode:
// the line's characters as one run, justified as the line builder fits a
// run (LineJustification). A line whose letter spacing would leave its
// limits is fitted again without the check, as a second attempt is. The
// records move in place; the answer is the glyph scale.
double FitToMeasure(std::vector<OutputGlyph>* glyphs, std::u16string text, double width, int32_t mode,
                    JustifySettings settings)
{
    ShapedRun run;
    run.text = std::move(text);
    run.records = std::move(*glyphs);
    for (const char16_t c : run.text) {
        if (c == 7 || c == 8 || c == 9)
            run.flags |= kShapedTab;
        else if (c == 0x2001)
            run.flags |= kShapedFlushSpace;
    }
    PlaceOutcome placed = JustifyRun(run, width, mode, settings);
    if (placed.result == kPlaceLetterLimits) {
        settings.retrying = true;
        placed = JustifyRun(run, width, mode, settings);
    }
    const int32_t offset = ToFixed(placed.offset);
    if (offset != 0)
        for (OutputGlyph& g : run.records)
            g.x += offset;
    *glyphs = std::move(run.records);
    return placed.scale;
}

// The style the builder's character i is in (null: none).
IZelUnknown* StyleOfCharacter(const LineBuilder& builder, int32_t i)
{
    int32_t at = 0;
    for (const StyleRun& run : builder.StyleRuns()) {
        at += run.glyphCount;
        if (i < at)
            return run.style.get();
    }
    return builder.StyleRuns().empty() ? nullptr : builder.StyleRuns().back().style.get();
}

// The fitted line's glyph records through line output into a new composed
// line; null when a part of the line is not a line builder's (its output
// is not there yet) or its records fall short of the span. A line ending
// at a hyphenation point ends with its hyphen, in the style of the last
// character, as a run of its own the host sets after the line's
// characters (kComposedRunLineHyphen).
// One line builder's share of an output line.
struct OutputPart {
    LineBuilder* builder;
    int32_t n;               // characters of the line
    const RubyElement* ruby; // a ruby group's base: its ruby goes with it
    int32_t x;               // 16.16, where the part starts on the line
    const DropCapElement* dropCap = nullptr; // the drop cap's characters, at its size
};

// The style of the line's last character that counts at its end (spaces,
// invisible characters and line ends do not); null on a line of none.
IZelUnknown* LastVisibleStyle(const std::vector<OutputPart>& parts, const std::u16string& text)
{
    int32_t last = int32_t(text.size());
    while (last > 0 && (text[size_t(last - 1)] == u' ' || chars::IsIgnorable(text[size_t(last - 1)]) ||
                        chars::IsLineEnd(text[size_t(last - 1)])))
        --last;
    if (last <= 0)
        return nullptr;
    int32_t at = 0;
    for (const OutputPart& part : parts) {
        if (last - 1 < at + part.n)
            return StyleOfCharacter(*part.builder, last - 1 - at);
        at += part.n;
    }
    return nullptr;
}

InterfacePtr<IComposedRunContainer> OutputLine(ComposerContext& context, RunMeasure& measure, const FittedLine& fitted)
{
    using Part = OutputPart;
    std::vector<Part> parts;
    std::vector<OutputGlyph> glyphs;
    std::u16string text; // the line's characters
    glyphs.reserve(size_t(fitted.span) + 1); // its characters and the end
    text.reserve(size_t(fitted.span));
    bool anyRuby = false;
    int32_t taken = 0, pen = 0;
    // The drop cap's characters lead the line: its glyphs and the block's
    // width, which the line's fitting leaves as they are.
    size_t capGlyphs = 0;
    const DropCapElement* dropCap = nullptr;
    for (const auto& child : fitted.root->Children()) {
        if (taken >= fitted.span)
            break;
        if (auto* cap = dynamic_cast<DropCapElement*>(child.get()); cap && taken == 0) {
            const int32_t capStart = pen;
            for (const auto& inner : cap->Children()) {
                auto* builder = dynamic_cast<LineBuilder*>(inner.get());
                if (!builder || !builder->Run().Measured() || builder->CharacterCount() <= 0 ||
                    taken + builder->CharacterCount() > fitted.span)
                    return InterfacePtr<IComposedRunContainer>();
                const std::vector<GlyphRecord>& records = builder->Run().records;
                const int32_t n = builder->CharacterCount();
                for (int32_t i = 0; i < n; ++i) {
                    OutputGlyph g = records[size_t(i)];
                    g.x = pen + (records[size_t(i)].x - records[0].x);
                    glyphs.push_back(g);
                }
                parts.push_back(Part{builder, n, nullptr, pen, cap});
                pen += records[size_t(n)].x - records[0].x;
                text.append(builder->Run().text, 0, size_t(n));
                taken += n;
            }
            pen = capStart + ToFixed(cap->BlockWidth());
            capGlyphs = glyphs.size();
            dropCap = cap;
            continue;
        }
        auto* ruby = dynamic_cast<RubyElement*>(child.get());
        if (ruby) // a group that ends the line overhangs nothing after it
            ruby->SetAtLineEnd(taken + ruby->CharacterCount() >= fitted.span);
        auto* builder = ruby ? ruby->Base() : dynamic_cast<LineBuilder*>(child.get());
        if (!builder || !builder->Run().Measured())
            return InterfacePtr<IComposedRunContainer>();
        const std::vector<GlyphRecord>& records = builder->Run().records;
        const int32_t n = std::min(builder->CharacterCount(), fitted.span - taken);
        // A ruby group is never broken: it is on the line whole or not at all.
        if (n <= 0 || int32_t(records.size()) <= n || (ruby && n < builder->CharacterCount()))
            return InterfacePtr<IComposedRunContainer>();
        const int32_t partX = pen;
        if (ruby)
            pen += ToFixed(ruby->Fit().baseBefore);
        for (int32_t i = 0; i < n; ++i) {
            OutputGlyph g = records[size_t(i)];
            g.x = pen + (records[size_t(i)].x - records[0].x);
            glyphs.push_back(g);
        }
        pen += records[size_t(n)].x - records[0].x;
        parts.push_back(Part{builder, n, ruby, partX});
        text.append(builder->Run().text, 0, size_t(n));
        anyRuby = anyRuby || ruby;
        taken += n;
    }
    if (taken != fitted.span || parts.empty())
        return InterfacePtr<IComposedRunContainer>();
    StyleFonts fonts(measure);
    OutputGlyph end;
    end.x = pen;
    glyphs.push_back(end);
    // Tabs advance to the paragraph's stops (from the frame's edge, the
    // left indent a stop of its own), then the line is fitted.
    if (fitted.stops && text.find_first_of(u"\t\b") != std::u16string::npos) {
        const int32_t origin = ToFixed(fitted.origin);
        TabLine tabs;
        tabs.chars = text;
        tabs.positions.reserve(glyphs.size());
        for (const OutputGlyph& g : glyphs)
            tabs.positions.push_back(g.x + origin);
        tabs.rightEdge = fitted.origin + fitted.measure;
        ApplyTabs(tabs, *fitted.stops);
        for (size_t i = 0; i < glyphs.size(); ++i)
            glyphs[i].x = tabs.positions[i] - origin;
    }
    // The line fitted to its measure, less the hyphen that ends it. A line
    // holding a ruby group keeps the places its ruby fitting gave.
    double scale = 1;
    const size_t firstText = dropCap ? size_t(std::count_if(parts.begin(), parts.end(),
                                                            [](const Part& p) { return p.dropCap != nullptr; }))
                                     : 0;
    if (!anyRuby && firstText < parts.size()) {
        IZelUnknown* first = StyleOfCharacter(*parts[firstText].builder, 0);
        const OutputFont* font = fonts.FontOf(first);
        IZelUnknown* last = StyleOfCharacter(*parts.back().builder, parts.back().n - 1);
        const double hyphen = fitted.hyphenated ? measure.HyphenWidth(last) : 0.0;
        JustifySettings settings = JustifySettingsOf(context, font ? font->EmSize(false) : 0.0);
        // The tracking after the line's last visible character (or after
        // its hyphen) stands past the measure.
        settings.endAdjustment = -measure.TrailingTracking(LastVisibleStyle(parts, text));
        // Beside a drop cap the rest of the line is fitted to the room
        // after the block.
        const int32_t restX = capGlyphs < glyphs.size() ? glyphs[capGlyphs].x : 0;
        if (capGlyphs == 0 && restX == 0) {
            scale = FitToMeasure(&glyphs, text, fitted.measure - hyphen, fitted.mode, settings);
        } else {
            std::vector<OutputGlyph> rest(glyphs.begin() + std::ptrdiff_t(capGlyphs), glyphs.end());
            for (OutputGlyph& g : rest)
                g.x -= restX;
            scale = FitToMeasure(&rest, text.substr(capGlyphs), fitted.measure - hyphen - FromFixed(restX),
                                 fitted.mode, settings);
            for (size_t i = 0; i < rest.size(); ++i) {
                glyphs[capGlyphs + i] = rest[i];
                glyphs[capGlyphs + i].x += restX;
            }
        }
    }
    // The line starts where its room does: the host sets a composed line
    // from its slot's left edge, the composer's room from the indents.
    if (const int32_t start = ToFixed(fitted.start); start != 0)
        for (OutputGlyph& g : glyphs)
            g.x += start;

    InterfacePtr<IComposedRunContainer> line(CreateObjectTyped<IComposedRunContainer>(kComposedLineBoss));
    if (!line)
        return line;
    line->SetMeasure(fitted.start + fitted.measure); // the room's right edge from the slot's left
    LineOutputBuilder out(context);
    // The pen starts at the first glyph: after the leading space of a ruby
    // group that starts the line (a run is placed at the pen, its glyphs
    // from its first record).
    out.BeginLine(nullptr, FromFixed(glyphs.front().x), glyphs.data(), nullptr);
    out.AttachLine(line.get());
    if (std::fabs(scale - 1) > 1e-8)
        out.SetScale(-1, scale, 0);
    std::unique_ptr<DropCapOutputStyles> capFonts;
    if (dropCap)
        capFonts = std::make_unique<DropCapOutputStyles>(fonts, dropCap->Scale(), dropCap->DropDepth());
    for (const Part& part : parts) {
        if (part.dropCap) {
            // The drop cap's runs are its own, at its size and depth.
            part.builder->Output(out, *capFonts, 0, part.n);
            out.FlushRun(false);
            continue;
        }
        if (part.ruby) {
            // The ruby run stands before its base's run: the host counts
            // it at the base's first character.
            out.FlushRun(false);
            part.ruby->OutputRuby(line.get(), fonts, FromFixed(part.x));
        }
        part.builder->Output(out, fonts, 0, part.n);
        if (part.ruby)
            out.FlushRun(false);
    }
    out.FlushRun(true);
    if (fitted.hyphenated) {
        const Part& last = parts.back();
        IZelUnknown* style = StyleOfCharacter(*last.builder, last.n - 1);
        out.AddLineHyphen(fonts.FontOf(style), fonts.HyphenGlyph(style), measure.HyphenWidth(style));
    }
    out.EndLine();
    return line;
}

// A line of the Japanese composers is set by them only while it holds an
// element the host's own breaks cannot set (a ruby group), or ends right
// before one (the host's breaks could cut into it); the rest are the
// host's until the Japanese line builder breaks CJK text.
bool HoldsRuby(const ParagraphElement& root, int32_t span)
{
    int32_t taken = 0;
    for (const auto& child : root.Children()) {
        if (dynamic_cast<const RubyElement*>(child.get()))
            return true;
        taken += child->CharacterCount();
        if (taken > span)
            break;
    }
    return false;
}

// The kept records of the line [s, last] against the root's candidates
// from the line's start, as the store asks for them: a record the story's
// edits did not reach (the text or its looks changed unseen) shows as a
// candidate of another length, class or width.
bool SameAsKept(ParagraphElement& root, const std::vector<BreakRecord>& r, int32_t s, int32_t last)
{
    constexpr double kSame = 1e-6;
    for (int32_t k = s + 1; k <= last; ++k) {
        const BreakRecord& before = r[size_t(k) - 1];
        const BreakRecord& record = r[size_t(k)];
        BreakCandidate c;
        if (!root.NextCandidate(before.position, &c))
            return false;
        if (c.length != int32_t(record.position) - int32_t(before.position) || c.cls != record.cls ||
            std::fabs(c.width - (record.width - before.width)) > kSame ||
            std::fabs(c.spaceWidth - (record.spaceWidth - before.spaceWidth)) > kSame ||
            std::fabs(c.startWidth - record.startWidth) > kSame || std::fabs(c.endWidth - record.endWidth) > kSame)
            return false;
    }
    return true;
}

// What a composition reads of its paragraph before its origin is known:
// the story's text, the paragraph's attributes (the run style at its
// start) set up in the context, and the fonts a drop cap is sized by.
struct ParagraphReading {
    ParagraphReading(ComposerContext& context, RunMeasure& measure, ITextModel* model, int32_t paragraphStart,
                     int32_t startIndex)
        : source(model), attributes(StyleAt(source, paragraphStart)), setUp(context, attributes.get(), startIndex),
          dropCapFonts(HostReader(measure) ? *HostReader(measure) : ownValues)
    {
    }
    static InterfacePtr<IZelUnknown> StyleAt(TextSource& source, int32_t index)
    {
        IZelUnknown* style = nullptr;
        int32_t length = 0;
        source.ChunkAt(index, &style, &length);
        return InterfacePtr<IZelUnknown>(style);
    }
    static HostRunValuesReader* HostReader(RunMeasure& measure)
    {
        auto* host = dynamic_cast<HostRunMeasure*>(&measure);
        return host ? &host->Reader() : nullptr;
    }
    StoryTextSource source;
    InterfacePtr<IZelUnknown> attributes;
    ParagraphSetUp setUp;
    HostRunValuesReader ownValues;
    RunValuesDropCapFonts dropCapFonts;
};

// The paragraph's text from a start index counted from the composition's
// origin, its line builders (hyphenated through the linguistic manager in
// the paragraph's language when its mode asks), its lines' placement in
// the frame and the tab advance the line's price reads, while it lives.
struct ParagraphRoad {
    ParagraphRoad(ComposerContext& context, RunMeasure& measure, ParagraphReading& reading, int32_t startIndex,
                  int32_t origin, int32_t paragraphEnd, int32_t japanese, TileQuery* frame)
        : manager(LinguisticManager()), hook(manager.get()),
          maker(&access, &measure, context.HyphenationMode() ? &hook : nullptr),
          placer(frame, ParagraphOf(context)), stops(&context.ParagraphTabStops(), context.LeftIndent()),
          tabCharacters(access, origin),
          tabAdvance(context.Store(), stops, context.FirstLineIndent(), &tabCharacters), tabScope(context, &tabAdvance)
    {
        TextAccessSettings settings;
        settings.japanese = japanese;
        access.SetUp(&reading.source, startIndex, origin, paragraphEnd, settings);
        HyphenationSettings hyphenation;
        hyphenation.afterFirst = std::max<int16_t>(context.AfterFirst(), 1);
        hyphenation.beforeLast = std::max<int16_t>(context.BeforeLast(), 1);
        hyphenation.minWordLength = context.MinimumWordLength();
        hyphenation.mode = context.HyphenationMode();
        // The paragraph's language; a word whose text names another takes
        // its own (the line builder tells the hook each word's style).
        hyphenation.language = LanguageOfStyle(reading.attributes.get());
        hook.SetUp(hyphenation);
        maker.SetDropCapFonts(&reading.dropCapFonts);
        context.SetLinePlacer(frame ? &placer : nullptr);
    }
    static LineParagraph ParagraphOf(const ComposerContext& context)
    {
        LineParagraph paragraph;
        paragraph.leftIndent = context.LeftIndent();
        paragraph.firstLineIndent = context.FirstLineIndent();
        paragraph.rightIndent = context.RightIndent();
        return paragraph;
    }
    ParagraphTextAccess access;
    InterfacePtr<ILinguisticManager> manager;
    HyphenationHook hook;
    LineBuilderMaker maker;
    LinePlacer placer;
    // Tabs in the line's price advance to the paragraph's stops.
    const TabStops stops;
    AccessCharacters tabCharacters;
    ParagraphTabAdvance tabAdvance;
    TabSourceScope tabScope;
};

// The line's output reads the glyph records of a root over the line's own
// text: its candidates from the line's start (position `from`, counted from
// the origin) up to `to`; false when they do not end there.
bool MeasureLineText(ParagraphElement& root, int32_t from, int32_t to)
{
    while (from < to) {
        BreakCandidate c;
        if (!root.NextCandidate(from, &c) || c.length <= 0)
            return false;
        from += c.length;
    }
    return from == to;
}

// What the line's output needs of the paragraph and the line's state.
FittedLine FittedLineOf(const ComposerContext& context, const ParagraphElement& root, int32_t span,
                        const BreakRecord& end, const LineState* state, bool frame, const TabStops& stops,
                        bool lastLine)
{
    FittedLine fitted;
    fitted.root = &root;
    fitted.span = span;
    // A hyphenation point whose line end carries the hyphen's width (not an
    // emergency break, which adds none).
    fitted.hyphenated = end.cls == kBreakHyphenationPoint && end.endWidth > 0;
    fitted.measure = state && frame ? state->TotalTileWidth() : std::max(root.NaturalWidth(), 360.0);
    if (state && frame && !state->tiles.empty()) {
        fitted.start = std::max(state->tiles.front().x - state->roomLeft, 0.0);
        fitted.origin = state->tiles.front().x;
    }
    fitted.stops = &stops;
    fitted.mode = PlaceModeOf(context, lastLine);
    return fitted;
}

// How one attempt at the line ended.
enum class Fitted { kDone, kStale };

// The line at startIndex: its span (0: none) in *span. Over kept records
// (keep) the line starts at the record the store keeps there and reads the
// records it keeps after it, measuring only those the story's edits made
// dirty; its output measures the line's own text, which must give the kept
// records again (kStale: it does not, the store forgets them).
Fitted FitLineOnce(ComposerContext& context, RunMeasure& measure, ITextModel* model, int32_t startIndex,
                   const LinePlace& place, TileQuery* frame, InterfacePtr<IComposedRunContainer>* composed,
                   int32_t japanese, bool keep, int32_t* spanOut)
{
    *spanOut = 0;
    int32_t paragraphStart = 0, paragraphEnd = 0;
    if (!model || !ParagraphAt(model, startIndex, &paragraphStart, &paragraphEnd))
        return Fitted::kDone;
    const int32_t lastLineEnd = paragraphEnd; // a line reaching it is the paragraph's last
    paragraphEnd = std::min(paragraphEnd, place.textEnd);
    if (paragraphEnd <= startIndex)
        return Fitted::kDone;
    const bool atStart = startIndex == paragraphStart;
    ParagraphReading reading(context, measure, model, paragraphStart, startIndex);
    // A line the paragraph's drop cap reaches (the host's lines before it
    // in the paragraph fewer than its lines) starts beside the block. The
    // Japanese composers set no drop cap yet (their lines are mostly the
    // host's).
    std::unique_ptr<DropCapHeldLines> besideDropCap;
    {
        DropCapQuery dropCaps;
        int16_t capCharacters = 0, capLines = 0;
        if (!atStart && !japanese && dropCaps.DropCap(reading.attributes.get(), &capCharacters, &capLines) &&
            capCharacters >= 1 && capLines >= 2) {
            const int32_t before = HostLineNumberBefore(model, paragraphStart, startIndex, place.column);
            if (before >= 1 && before < capLines) {
                const double width =
                    DropCapBlockWidth(reading.source, paragraphStart, paragraphEnd, measure, reading.dropCapFonts);
                if (width > 0)
                    besideDropCap = std::make_unique<DropCapHeldLines>(
                        std::max(context.LeftIndent() + context.FirstLineIndent(), 0.0) + width, capLines - before + 1);
            }
        }
    }
    // The records of a story are kept under the key its composer strand
    // tells the store the story's edits by.
    const StoryIdentity story = keep ? ComposerStoryIdentity(::GetDataBase(model), ::GetUID(model))
                                     : StoryIdentity{model, uint32_t(startIndex)};
    BreakRecordStore& store = context.Store();
    const int32_t kept = keep ? store.KeptStart(story, paragraphStart, startIndex) : -1;
    // The composition's origin: the kept records' (the line starts at
    // record s), or the start index (record 0). The store's positions, the
    // access and the elements all count from it.
    const int32_t s = std::max(kept, 0);
    const int32_t origin = kept > 0 ? store.ParagraphStart() : startIndex;
    LineStore lineStore(store, keep);

    ParagraphRoad road(context, measure, reading, startIndex, origin, paragraphEnd, japanese, frame);
    // The root's first child starts at the start index; a drop cap is only
    // asked for at the paragraph's start.
    NoDropCap noDropCap;
    DropCapQuery* dropCapQuery = atStart && !japanese ? nullptr : &noDropCap;
    ParagraphElement root(&road.access, japanese, 0, &road.maker, dropCapQuery);
    root.PrepareParagraph(startIndex, origin);

    SingleLineStrategy strategy;
    strategy.Init(paragraphStart, paragraphEnd - paragraphStart, besideDropCap.get(), 0, startIndex, atStart);
    strategy.KeepRecordsPastBreak(keep);
    DriverRun run;
    run.story = story;
    run.source = &root;
    run.startIndex = startIndex;
    run.atParagraphStart = atStart;
    run.column = place.column;
    run.y = place.y;
    run.paragraphIndex = keep ? paragraphStart : -1;
    const int32_t last = RunDriver(context, strategy, run);
    const auto& records = store.Records();
    if (last <= s || size_t(last) >= records.size())
        return Fitted::kDone;
    // A line with no room in any frame is the host's to set (overset).
    const LineState* state = records[size_t(last)].line.get();
    if (frame && (!state || state->column < 0))
        return Fitted::kDone;
    const int32_t span = std::min<int32_t>(int32_t(records[size_t(last)].position) - int32_t(records[size_t(s)].position),
                                           place.textEnd - startIndex);
    if (japanese && !HoldsRuby(root, span))
        return Fitted::kDone;
    // The line's output reads its line builders' glyph records: the root's
    // when it measured every record of the line, else those of a root that
    // measures the line's own text, which gives the kept records again.
    ParagraphElement lineRoot(&road.access, japanese, 0, &road.maker, dropCapQuery);
    const ParagraphElement* output = &root;
    if (store.FirstReused() <= last) {
        lineRoot.PrepareParagraph(startIndex, origin);
        if (!SameAsKept(lineRoot, records, s, last))
            return Fitted::kStale;
        output = &lineRoot;
    }
    if (composed && span > 0)
        *composed = OutputLine(context, measure,
                               FittedLineOf(context, *output, span, records[size_t(last)], state, frame != nullptr,
                                            road.stops, startIndex + span >= lastLineEnd));
    *spanOut = span;
    return Fitted::kDone;
}

int32_t FitLine(ComposerContext& context, RunMeasure& measure, ITextModel* model, int32_t startIndex,
                const LinePlace& place, TileQuery* frame, InterfacePtr<IComposedRunContainer>* composed,
                int32_t japanese = 0)
{
    // Records are kept across lines and edits for Roman text of a story
    // whose composer strand tells this store of its edits (the strands tell
    // the one context the composers share).
    const bool keep = !japanese && &context == CurrentComposerContext() && HasComposerStrand(model);
    int32_t span = 0;
    if (FitLineOnce(context, measure, model, startIndex, place, frame, composed, japanese, keep, &span) ==
        Fitted::kStale) {
        // Measured afresh from the line's start: every record the line
        // reads is measured, so it is not found stale again.
        context.Store().Reset();
        FitLineOnce(context, measure, model, startIndex, place, frame, composed, japanese, keep, &span);
    }
    return span;
}

// The mode rule's view of a story and the host's line container.
class StoryModeFacts final : public ModeFacts {
public:
    StoryModeFacts(ITextModel* model, IComposerLineContainer* lines) : m_model(model), m_lines(lines) {}
    void ParagraphAt(int32_t index, int32_t* start, int32_t* length) override
    {
        int32_t end = 0;
        if (!linwright::ParagraphAt(m_model, index, start, &end)) {
            *start = index;
            end = index;
        }
        *length = end - *start;
    }
    int32_t StoryEnd() override { return m_model->TotalLength(); }
    char16_t CharacterAt(int32_t index) override
    {
        if (index < 0 || index >= m_model->TotalLength())
            return 0;
        WideString text;
        m_model->GetText(index, 1, &text);
        return text.Length() > 0 ? text.Get()[0] : char16_t(0);
    }
    // Warichu is the Japanese composers' only, and they hand paragraphs
    // back before the rule is asked.
    bool HasWarichu(int32_t, int32_t) override { return false; }
    bool LineContinues(int32_t index) override { return m_lines->LineContinues(index) != kFalse; }
    void RestartAt(int32_t index, int32_t paragraphStart, int32_t* targetKey, double* startOffset) override
    {
        ZelReal offset = *startOffset;
        m_lines->RestartAt(index, paragraphStart, targetKey, &offset);
        *startOffset = double(offset);
    }

private:
    ITextModel* m_model;
    IComposerLineContainer* m_lines;
};

// The lines the driver traces back, kept for their output.
class KeptLines final : public LineSink {
public:
    void TakeBatch(int32_t, std::vector<EmittedLine>& lines) override
    {
        for (EmittedLine& line : lines)
            m_lines.push_back(std::move(line));
    }
    std::vector<EmittedLine>& Lines() { return m_lines; }

private:
    std::vector<EmittedLine> m_lines;
};

// Lines are handed to the host in batches of this many.
constexpr size_t kHandedBatch = 41;

} // namespace

int32_t FitLineAt(ComposerContext& context, RunMeasure& measure, ITextModel* model, int32_t startIndex,
                  const LinePlace& place, TileQuery* frame)
{
    return FitLine(context, measure, model, startIndex, place, frame, nullptr);
}

bool16 ComposeLineInStory(ComposerContext& context, IZelUnknown* lineTarget, int32_t startIndex,
                          IZelUnknown* textBoss, IZelUnknown* frameObject, int32_t japanese, int16_t vertical)
{
    context.SetCallFlags(japanese, vertical);
    RunMeasure* measure = context.LineRunMeasure();
    InterfacePtr<IComposerLineTarget> target(lineTarget, IComposerLineTarget::kDefaultIID);
    InterfacePtr<ITextModel> model(textBoss, ITextModel::kDefaultIID);
    if (vertical || !measure || !target || !model)
        return kFalse;
    target->Prepare();
    LinePlace place;
    ZelReal y = 0;
    target->GetPlace(&place.column, &y);
    place.y = double(y);
    place.textEnd = target->GetTextEnd();
    InterfacePtr<IParcelModel> parcels(frameObject, IParcelModel::kDefaultIID);
    InterfacePtr<IParcelList> list(textBoss, IParcelList::kDefaultIID);
    ParcelTileQuery query(parcels.get(), list.get());
    // Page numbers and section markers show the page of the frame the line
    // goes into.
    context.SpecialText().SetItem(::GetDataBase(model.get()),
                                  list ? list->GetFrameUID(place.column) : kInvalidUID);
    InterfacePtr<IComposedRunContainer> line;
    const int32_t span =
        FitLine(context, *measure, model.get(), startIndex, place, parcels ? &query : nullptr, &line, japanese);
    if (span <= 0)
        return kFalse;
    // The line as it was set; without one (a part whose output is not
    // there yet) the host sets the span in the looks of its text.
    if (line)
        target->SetComposedLine(line.get(), span);
    else
        target->SetLineSpan(span);
    return kTrue;
}

bool16 ComposeParagraphInStory(ComposerContext& context, IZelUnknown* textBoss, int32_t startIndex,
                               IZelUnknown* frameObject, int32_t* targetKey, double* startOffset,
                               IZelUnknown* lineContainer, int32_t japanese, int16_t vertical)
{
    context.SetCallFlags(japanese, vertical);
    RunMeasure* measure = context.LineRunMeasure();
    InterfacePtr<IComposerLineContainer> container(lineContainer, IComposerLineContainer::kDefaultIID);
    InterfacePtr<ITextModel> model(textBoss, ITextModel::kDefaultIID);
    if (vertical || japanese || !measure || !container || !model || !targetKey || !startOffset)
        return kFalse;
    int32_t paragraphStart = 0, paragraphEnd = 0;
    if (!ParagraphAt(model.get(), startIndex, &paragraphStart, &paragraphEnd))
        return kFalse;
    // A paragraph with a drop cap is set line by line: its lines beside the
    // block read the host's lines before them.
    {
        DropCapQuery dropCaps;
        int16_t capCharacters = 0, capLines = 0;
        StoryTextSource source(model.get());
        InterfacePtr<IZelUnknown> attributes = ParagraphReading::StyleAt(source, paragraphStart);
        if (dropCaps.DropCap(attributes.get(), &capCharacters, &capLines) && capCharacters >= 1)
            return kFalse;
    }
    StoryModeFacts facts(model.get(), container.get());
    int32_t start = startIndex;
    const int32_t mode = ChooseCompositionMode(facts, japanese != 0, &start, targetKey, startOffset);
    // Nothing to compose; or a short or long paragraph, which the single-line
    // strategy sets line by line as the host asks for each.
    if (mode != kModeParagraphFromStart && mode != kModeParagraphInside)
        return kFalse;
    LinePlace place;
    ZelReal y = 0;
    container->GetPlace(&place.column, &y);
    place.y = double(y);
    place.textEnd = container->GetTextEnd();
    const int32_t lastLineEnd = paragraphEnd;
    paragraphEnd = std::min(paragraphEnd, place.textEnd);
    if (paragraphEnd <= start)
        return kFalse;
    InterfacePtr<IParcelModel> parcels(frameObject, IParcelModel::kDefaultIID);
    InterfacePtr<IParcelList> list(textBoss, IParcelList::kDefaultIID);
    ParcelTileQuery query(parcels.get(), list.get());
    TileQuery* frame = parcels ? &query : nullptr;
    // Page numbers and section markers show the page of the frame a line
    // goes into: the first line's while the paragraph is broken, each line's
    // own when it is set.
    IDataBase* db = ::GetDataBase(model.get());
    auto showPageOf = [&](int32_t column) {
        context.SpecialText().SetItem(db, list && column >= 0 ? list->GetFrameUID(column) : kInvalidUID);
    };
    showPageOf(place.column);

    const bool atStart = start == paragraphStart;
    ParagraphReading reading(context, *measure, model.get(), paragraphStart, start);
    // A store of its own for the call: the records the per-line road keeps
    // for the story's edits are not this composition's.
    BreakRecordStore& store = context.Store();
    LineStore lineStore(store, false);
    ParagraphRoad road(context, *measure, reading, start, start, paragraphEnd, japanese, frame);
    NoDropCap noDropCap;
    ParagraphElement root(&road.access, japanese, 0, &road.maker, &noDropCap);
    root.PrepareParagraph(start, start);

    ParagraphStrategy strategy;
    strategy.Init(paragraphStart, paragraphEnd - paragraphStart, nullptr, *targetKey, start, atStart);
    KeptLines lines;
    DriverRun run;
    run.story = StoryIdentity{model.get(), uint32_t(start)};
    run.source = &root;
    run.sink = &lines;
    run.startIndex = start;
    run.atParagraphStart = atStart;
    run.startOffset = *startOffset;
    run.column = place.column;
    run.y = place.y;
    run.japanese = japanese;
    run.vertical = vertical;
    RunDriver(context, strategy, run);

    // Each line's output from a root over its own text; the lines go to the
    // container in batches, each with the room it was composed in. A line
    // with no room in any frame (overset) and those after it are the
    // host's.
    const std::vector<BreakRecord>& records = store.Records();
    std::vector<InterfacePtr<IComposedRunContainer>> held;
    std::vector<IZelUnknown*> batch;
    std::vector<int32_t> spans;
    std::vector<ZelReal> widths;
    int32_t at = start, batchStart = start;
    size_t record = 0;
    auto hand = [&] {
        if (!spans.empty())
            container->AddLines(batchStart, int32_t(spans.size()), batch.data(), spans.data(), widths.data());
        batchStart = at;
        held.clear();
        batch.clear();
        spans.clear();
        widths.clear();
    };
    for (const EmittedLine& line : lines.Lines()) {
        const LineState* state = line.state.get();
        if (!state || (frame && state->column < 0) || line.characters <= 0 || at + line.characters > place.textEnd)
            break;
        const int32_t from = at - start, to = from + line.characters;
        while (record < records.size() && int32_t(records[record].position) < to)
            ++record;
        if (record >= records.size() || int32_t(records[record].position) != to)
            break;
        showPageOf(state->column);
        ParagraphElement lineRoot(&road.access, japanese, 0, &road.maker, &noDropCap);
        lineRoot.PrepareParagraph(at, start);
        if (!MeasureLineText(lineRoot, from, to))
            break;
        held.push_back(OutputLine(context, *measure,
                                  FittedLineOf(context, lineRoot, line.characters, records[record], state,
                                               frame != nullptr, road.stops, at + line.characters >= lastLineEnd)));
        batch.push_back(held.back().get());
        spans.push_back(line.characters);
        widths.push_back(state->roomWidth);
        at += line.characters;
        if (spans.size() >= kHandedBatch)
            hand();
    }
    hand();
    return at > start ? kTrue : kFalse;
}

} // namespace linwright
