// The one composer context every composer object of the plug-in shares:
// made by the first acquisition, destroyed by the last release, whatever
// order the composers come and go in. It is the only state that outlives a
// compose call. A paragraph's set-up (BeginParagraph) reads everything the
// per-line code needs from the paragraph's attributes into plain fields, so
// a paragraph's set-up costs that paragraph and a line reads no attribute;
// set-ups nest, and only the outermost end lets the paragraph's objects go.
#pragma once

#include "Required/Linwright/breaks/BreakRecordStore.h"
#include "Required/Linwright/lines/LinePlacement.h"
#include "Required/Linwright/justify/JustificationValues.h"
#include "Required/Linwright/text/SpecialTextSource.h"

#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/IZelUnknown.h"

#include <map>
#include <unordered_map>
#include <vector>

namespace linwright {

class RunMeasure;

// No margin adjustment: the class a paragraph names when it has none.
constexpr ClassID kNoMarginAdjustmentClass{0x223};
// The services whose providers the context keeps per class.
constexpr ServiceID kCompositionService{0x202};
constexpr ServiceID kMarginAdjustmentService{0x205};
constexpr ZelIID kCompositionObjectIID{0x21e};
constexpr ZelIID kMarginObjectIID{0x21f};
// A run's kerning method: an object of the method's class under this IID.
constexpr ZelIID kKerningMethodIID{0x3e64};

// Interfaces found once per class and kept for the context's life. A miss
// asks the service registry for the service's provider of that class, else
// the service's default provider; a class nothing answers is remembered as
// none, so it is asked for once.
class ClassLookup {
public:
    ClassLookup(ServiceID service, ZelIID iid) : m_service(service), m_iid(iid) {}
    // The interface for the class, borrowed (the lookup holds it); null
    // when there is none.
    IZelUnknown* Find(ClassID cls);
    void Clear() { m_found.clear(); }
    size_t Size() const { return m_found.size(); }

private:
    ServiceID m_service;
    ZelIID m_iid;
    std::map<ClassID, InterfacePtr<IZelUnknown>> m_found;
};

// ---- the line cost model (LineCostModel.cpp) ----
// Prices are reals, lower is better. A line priced kInfeasiblePrice must
// not be chosen (a hyphen too close to the line start, one hyphen too
// many in a row); kImpossiblePrice is a line that cannot exist (empty).
constexpr double kInfeasiblePrice = 9.99e8;
constexpr double kImpossiblePrice = 9.99e99;
// Added to the price of a line that starts at a break the text forbids.
constexpr double kGluedBreakPrice = 9.99e6;

// Fit classes of a priced line: above kFitDecent asks the strategies to
// back off, below it stops a search.
enum : int32_t { kFitVeryLoose = 1, kFitLoose = 2, kFitDecent = 3, kFitTight = 4, kFitOverfull = 5 };

// The paragraph's values the cost model reads. The host has no paragraph
// justification (0x214) or hyphenation (0x22f) attribute yet: whoever
// reads the paragraph fills them (all 0 by default: no stretch or shrink,
// and with a maximum of 0 hyphens in a row every hyphenated line is
// infeasible, so a paragraph without settings is never hyphenated).
struct LineCostSettings {
    // (maximum - desired) and (desired - minimum) of word spacing, letter
    // spacing and glyph scaling, per unit.
    double wordStretch = 0, wordShrink = 0, letterStretch = 0, letterShrink = 0, glyphStretch = 0,
           glyphShrink = 0;
    double firstLineIndent = 0, leftIndent = 0;
    double hyphenationZone = 0, hyphenationWeight = 0, lastWordWeight = 0;
    int16_t maxConsecutiveHyphens = 0;
    int16_t minHyphenDistance = 0; // the larger of the minimum characters before and after a hyphen
    int16_t minWordLength = 0;
    // The composition object's answer to its further-tab query (a ragged
    // last line after one left tab is priced only when it is 0).
    int32_t furtherTabs = 0;
};

// The two prices the paragraph's justification object gives: a short
// ragged last line, and a change of fit class from one line to the next.
// The default is our fixed model (LineCostModel.cpp, described in the
// plug-in's README).
class LinePrices {
public:
    virtual ~LinePrices() = default;
    // w the line's width, x the width it may fill (w < x).
    virtual double RaggedPrice(double w, double x) const;
    // from the fit class of the line before, to this line's, size its type
    // size (points).
    virtual double ClassChangePrice(int32_t from, int32_t to, double size) const;
};

// The advance of the tab that ends at break tabBreak for text that reaches
// x, nextBreak the next tab's break (or the line's end). The paragraph's
// tab stops answer it (tabs/); without a source a tab advances nothing.
class TabAdvanceSource {
public:
    virtual ~TabAdvanceSource() = default;
    virtual double TabAdvance(double x, int32_t tabBreak, int32_t nextBreak, const LineState* state,
                              int32_t tile) = 0;
};

class ComposerContext {
public:
    ComposerContext();
    ~ComposerContext();
    ComposerContext(const ComposerContext&) = delete;
    ComposerContext& operator=(const ComposerContext&) = delete;

    // The line composition at a position for a composer (Japanese flag as
    // the composer has it). kFalse while the line builder is not there:
    // the composer then asks the default composer, and the host's greedy
    // breaks set the line when nobody composes it.
    bool16 ComposeLineAt(IZelUnknown* lineTarget, int32_t startIndex, IZelUnknown* textBoss,
                         IZelUnknown* frameObject, int32_t japanese, int16_t vertical);

    // ---- the call's flags (set by the compose operation) ----
    void SetCallFlags(int32_t japanese, int16_t vertical)
    {
        m_japanese = japanese;
        m_vertical = vertical;
    }
    int32_t IsJapanese() const { return m_japanese; }
    int16_t IsVertical() const { return m_vertical; }

    // ---- the paragraph's set-up ----
    // attributes: the paragraph's attribute object (the run style at its
    // start, which carries the composition style 0x210 and the CJK
    // settings); layout: the object composed into; lineMeasure: the
    // composer's line measure (borrowed); cjkSize: the CJK size the caller
    // knows (below 1e-8 in magnitude: none). Missing interfaces leave their
    // fields 0 (no CJK table, no grid, Roman values).
    void BeginParagraph(IZelUnknown* attributes, IZelUnknown* layout, double* lineMeasure, double cjkSize,
                        int32_t startIndex);
    void EndParagraph();
    int16_t Nesting() const { return m_nesting; }

    int32_t ParagraphStart() const { return m_paragraphStart; }
    double* LineMeasure() const { return m_lineMeasure; }
    IZelUnknown* Layout() const { return m_layout; }
    int32_t Alignment() const { return m_alignment; }
    int32_t LastLineAlignment() const { return m_lastLineAlignment; }
    // How a justified line without a word space is set (0x210 slot 15).
    int32_t SingleWordAlignment() const { return m_singleWordAlignment; }
    // The paragraph's tab stops (0x210 slot 17; empty: default stops only).
    const TabStopTable& ParagraphTabStops() const { return m_tabStops; }
    // The paragraph's indents, in points (0x210).
    double LeftIndent() const { return m_leftIndent; }
    double FirstLineIndent() const { return m_firstLineIndent; }
    double RightIndent() const { return m_rightIndent; }
    // The paragraph's six justification capacities (0x214), and its
    // justification object, held until the outermost EndParagraph
    // (borrowed; null when the paragraph has none).
    const JustificationValues& Justification() const { return m_justification; }
    IJustificationStyle* JustificationObject() const { return m_justificationObject.get(); }
    // The paragraph's hyphenation settings (0x22f).
    double HyphenationZone() const { return m_hyphenationZone; }
    int16_t ConsecutiveHyphenLimit() const { return m_consecutiveHyphens; }
    int16_t MinimumWordLength() const { return m_minimumWordLength; }
    int16_t AfterFirst() const { return m_afterFirst; }
    int16_t BeforeLast() const { return m_beforeLast; }
    int16_t HyphenDistance() const { return m_hyphenDistance; } // the greater of the two
    double HyphenationWeight() const { return m_hyphenationWeight; }
    double LastWordWeight() const { return m_lastWordWeight; }
    // The CJK values of the paragraph (0 unless a CJK composer composes).
    int32_t LeadingModel() const { return m_leadingModel; }
    int32_t HangType() const { return m_hangType; }
    int16_t GridGyoudori() const { return m_gridGyoudori; }
    int32_t GridAlignment() const { return m_gridAlignment; }
    int16_t GridAlignFirstLine() const { return m_gridAlignFirstLine; }
    int16_t KumiNumber() const { return m_kumiNumber; }
    int16_t KumiNumberWithRoman() const { return m_kumiNumberWithRoman; }
    double CJKSize() const { return m_cjkSize; }
    int32_t CJKActive() const { return m_cjkActive; }

    // The paragraph's CJK tables from its IAsianComposeSettings, fetched on
    // first use and kept until the outermost EndParagraph; borrowed, null
    // when the paragraph names none.
    IMojikumiTable* SpacingTable();
    IKinsokuTable* KinsokuTable();

    // ---- spacing next to CJK text ----
    // Four shares of the font size that a flat spacing cell of the
    // mojikumi walk takes as its shrink and stretch: 0 and 1 for a space
    // next to CJK text, 2 and 3 for a Latin letter before a space or a
    // letter. Zeros (the cells stay flat) until whoever reads the
    // paragraph's justification sets them.
    void SetCjkSpaceValues(double spaceShrink, double spaceStretch, double letterShrink, double letterStretch)
    {
        m_cjkSpaceValues[0] = spaceShrink;
        m_cjkSpaceValues[1] = spaceStretch;
        m_cjkSpaceValues[2] = letterShrink;
        m_cjkSpaceValues[3] = letterStretch;
    }
    double CjkSpaceValue(int32_t i) const { return i >= 0 && i < 4 ? m_cjkSpaceValues[i] : 0.0; }

    // ---- hyphenation mode ----
    // The mode an attribute's value gives: 0 → 0, 1 → 1, 2 → 7, any other → 15.
    static int32_t HyphenationModeFor(int32_t attributeMode);
    void SetHyphenationMode(int32_t mode);
    int32_t HyphenationMode() const { return m_hyphenationMode; }

    // ---- margin adjustment and join preference ----
    ClassID MarginAdjustmentClass() const { return m_marginClass; }
    // The story's margin-adjustment size (points) and flag (0x257).
    double MarginAdjustmentSize() const { return m_marginSize; }
    int16_t MarginAdjustmentFlag() const { return m_marginFlag; }
    bool MarginAdjustmentSuspended() const { return m_marginSuspended; }
    void SetMarginAdjustmentSuspended(bool suspended) { m_marginSuspended = suspended; }
    int16_t JoinShortLines() const { return m_joinShortLines; }
    void SetJoinShortLines(int16_t join) { m_joinShortLines = join; }
    // The alignment of tile index of count in a line of the kind (line
    // placement's rule: join set, ragged kinds go justified between tiles).
    int32_t EffectiveAlignment(int32_t count, int32_t index, int32_t kind) const;

    // The module's run measure for the lines it composes (borrowed; null:
    // the context composes no line and the host's breaks set it).
    void SetLineRunMeasure(RunMeasure* measure) { m_lineRunMeasure = measure; }
    RunMeasure* LineRunMeasure() const { return m_lineRunMeasure; }

    // The page-number and section-marker text of the item being composed.
    SpecialTextSource& SpecialText() { return m_specialText; }

    // ---- per-class objects ----
    IZelUnknown* CompositionObject(ClassID cls) { return m_composition.Find(cls); }
    IZelUnknown* MarginObject(ClassID cls) { return m_margin.Find(cls); }
    // The kerning method of the class (an object of the class under
    // kKerningMethodIID), made once and kept for the context's life;
    // borrowed, null when the class makes none.
    IZelUnknown* KerningMethod(ClassID cls);

    // ---- the paragraph's break records and the line cost model ----
    BreakRecordStore& Store() { return m_store; }
    // The per-paragraph state of the cost model cleared, the store prepared
    // for the paragraph; FinishParagraph clears both again.
    void PrepareParagraph(const StoryIdentity& story, BreakSource* source, int32_t startIndex,
                          bool atParagraphStart, double startOffset, int32_t heightMetric);
    // The same for one line over the records the store keeps of the
    // paragraph at paragraphIndex (BreakRecordStore::PrepareLine): the
    // record the line starts at.
    int32_t PrepareLine(const StoryIdentity& story, BreakSource* source, int32_t paragraphIndex, int32_t startIndex,
                        bool atParagraphStart, double startOffset, int32_t heightMetric);
    void FinishParagraph();
    LineCostSettings& CostSettings() { return m_cost; }
    // Borrowed; null puts the model's defaults back.
    void SetLinePrices(const LinePrices* prices) { m_prices = prices ? prices : &m_fixedPrices; }
    void SetTabAdvanceSource(TabAdvanceSource* tabs) { m_tabs = tabs; }
    // The placement of a line's state (borrowed); without one a line is
    // set as if there were no frame: max(2 x width, 360).
    void SetLinePlacer(LinePlacer* placer) { m_placer = placer; }
    // The Japanese justification kind (IAsianComposeSettings' kinsoku type,
    // 0 push in first, 1 push out first, 2 push out only).
    int32_t JapaneseJustification() const { return m_japaneseJustification; }
    void SetJapaneseJustification(int32_t kind) { m_japaneseJustification = kind; }

    // The price of the path that ends with the line of records a..b, and
    // its fit class. Both records and the ones between them must exist.
    double LineCost(int32_t a, int32_t b, int32_t* fitClass);
    // The width the line a..b may fill; the line state of b is replaced.
    double AvailableWidth(int32_t a, int32_t b);
    // The width of the text of a..b with its tabs resolved (state null:
    // b's); addTabs adds each tab's advance to W of the breaks after it.
    double LineWidth(int32_t a, int32_t b, int32_t tile, const LineState* state, bool atEnd, bool addTabs);
    double StretchWidth(int32_t a, int32_t b);
    double BreakPenalty(int32_t endBreak, bool last, int32_t startBreak, double size);
    double RomanBadness(double x, int32_t a, int32_t b, int32_t tile, int32_t mode, int32_t* fitClass,
                        const LineState* state);
    double JapaneseBadness(double x, int32_t a, int32_t b, int32_t tile, int32_t mode, int32_t* fitClass,
                           const LineState* state);
    // Deals the breaks a..b to the tiles of state (two or more).
    double TileDistribution(int32_t a, int32_t b, int32_t mode, int32_t* fitClass, LineState* state);
    // The cached prices dropped, the cached end index kept: the next price
    // of a line to that end is computed again (and leaves its line state).
    void ForgetCachedPrices()
    {
        m_cacheStarts.clear();
        m_cacheEntries.clear();
        m_cacheIndex.clear();
    }
    // Break i may not end a line: its text forbids a break after it and
    // the next one's before it.
    bool IsGlued(int32_t i) const { return Glued(i); }
    // The paragraph's values set up by BeginParagraph copied into the cost
    // model's settings.
    void LoadCostSettings();
    // The cost cache (tests): its end index (-1 empty) and entries.
    int32_t CachedEnd() const { return m_cacheEnd; }
    size_t CachedStarts() const { return m_cacheStarts.size(); }

private:
    void ReleaseParagraphObjects();
    struct CostEntry {
        double price = 0;
        int32_t fitClass = 0;
    };
    void ClearCostCache();
    bool Glued(int32_t i) const;
    bool AnyFreeBetween(int32_t a, int32_t b) const;
    int32_t MarkersIn(int32_t a, int32_t b, int kind);
    double SizeOf(int32_t first, int32_t last);
    double ShrinkCapacity(double w, int32_t a, int32_t b);
    double Badness(double x, int32_t a, int32_t b, int32_t tile, int32_t mode, int32_t* fitClass,
                   const LineState* state);
    double DealPrice(int32_t a, int32_t b, int32_t mode, const std::vector<int32_t>& deal, double bound,
                     int32_t* fitClass, const LineState* state);

    int32_t m_japanese = 0;
    int16_t m_vertical = 0;

    ClassLookup m_composition{kCompositionService, kCompositionObjectIID};
    ClassLookup m_margin{kMarginAdjustmentService, kMarginObjectIID};
    std::map<ClassID, InterfacePtr<IZelUnknown>> m_kerningMethods;

    int16_t m_nesting = 0;
    int32_t m_paragraphStart = -1;
    double* m_lineMeasure = nullptr;
    IZelUnknown* m_layout = nullptr;
    InterfacePtr<IZelUnknown> m_attributes;
    int32_t m_alignment = 0, m_lastLineAlignment = 0, m_singleWordAlignment = 0;
    TabStopTable m_tabStops;
    double m_leftIndent = 0, m_firstLineIndent = 0, m_rightIndent = 0;
    JustificationValues m_justification;
    InterfacePtr<IJustificationStyle> m_justificationObject;
    double m_hyphenationZone = 0, m_hyphenationWeight = 0, m_lastWordWeight = 0;
    int16_t m_consecutiveHyphens = 0, m_minimumWordLength = 0, m_afterFirst = 0, m_beforeLast = 0;
    int16_t m_hyphenDistance = 0;
    int32_t m_leadingModel = 0, m_hangType = 0;
    int16_t m_gridGyoudori = 0, m_gridAlignFirstLine = 0;
    int32_t m_gridAlignment = 0;
    int16_t m_kumiNumber = 0, m_kumiNumberWithRoman = 0;
    double m_cjkSize = 0;
    int32_t m_cjkActive = 0;
    bool m_tablesFetched = false;
    InterfacePtr<IMojikumiTable> m_spacingTable;
    InterfacePtr<IKinsokuTable> m_kinsokuTable;

    double m_cjkSpaceValues[4] = {0, 0, 0, 0};

    int32_t m_hyphenationMode = 0;
    ClassID m_marginClass = kNoMarginAdjustmentClass;
    double m_marginSize = 0;
    int16_t m_marginFlag = 0;
    bool m_marginSuspended = false;
    int16_t m_joinShortLines = 1;

    // The part the cost model owns.
    BreakRecordStore m_store;
    int32_t m_cacheEnd = -1;
    std::vector<int32_t> m_cacheStarts;
    std::vector<CostEntry> m_cacheEntries;
    std::unordered_map<int32_t, size_t> m_cacheIndex; // start -> entry
    LineCostSettings m_cost;
    LinePrices m_fixedPrices;
    const LinePrices* m_prices = &m_fixedPrices;
    TabAdvanceSource* m_tabs = nullptr;
    LinePlacer* m_placer = nullptr;
    int32_t m_japaneseJustification = 0;
    RunMeasure* m_lineRunMeasure = nullptr;
    SpecialTextSource m_specialText;
};

// The shared context, made on the first call; every call is matched by one
// release. Null only when it cannot be made.
ComposerContext* AcquireComposerContext();
void ReleaseComposerContext();

// Test view of the shared state: the live context (null when none) and the
// count of acquisitions held.
ComposerContext* CurrentComposerContext();
int32_t ComposerContextReferences();

} // namespace linwright
