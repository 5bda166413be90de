// The one composer context every composer object of the plug-in shares:
// made by the first acquisition, destroyed by the last release, whatever
// order the composers come and go in. It is the only state that outlives a
// compose call. A paragraph's set-up (BeginParagraph) reads everything the
// per-line code needs from the paragraph's attributes into plain fields, so
// a paragraph's set-up costs that paragraph and a line reads no attribute;
// set-ups nest, and only the outermost end lets the paragraph's objects go.
#pragma once

#include "Required/Linwright/justify/JustificationValues.h"
#include "Required/Linwright/text/SpecialTextSource.h"

#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/IZelUnknown.h"

#include <map>

namespace linwright {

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

    // The page-number and section-marker text of the item being composed.
    SpecialTextSource& SpecialText() { return m_specialText; }

    // ---- per-class objects ----
    IZelUnknown* CompositionObject(ClassID cls) { return m_composition.Find(cls); }
    IZelUnknown* MarginObject(ClassID cls) { return m_margin.Find(cls); }
    // The kerning method of the class (an object of the class under
    // kKerningMethodIID), made once and kept for the context's life;
    // borrowed, null when the class makes none.
    IZelUnknown* KerningMethod(ClassID cls);

private:
    void ReleaseParagraphObjects();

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
    int32_t m_alignment = 0, m_lastLineAlignment = 0;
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

    int32_t m_hyphenationMode = 0;
    ClassID m_marginClass = kNoMarginAdjustmentClass;
    double m_marginSize = 0;
    int16_t m_marginFlag = 0;
    bool m_marginSuspended = false;
    int16_t m_joinShortLines = 1;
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
