// The shared composer context: its reference count, the paragraph set-up
// and the caches of per-class objects. The plug-in runs on the host's
// thread only, so the count needs no lock.
#include "Required/Linwright/composer/ComposerContext.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IStoryOptions.h"
#include "Platform/Public/Utils.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace linwright {

namespace {

// Outside AcquireComposerContext and ReleaseComposerContext the pointer is non-null exactly while
// the count is above zero. Both functions must keep the two in step.
ComposerContext* gContext = nullptr;
int32_t gReferences = 0;

constexpr double kTolerance = 1e-8;

} // namespace

IZelUnknown* ClassLookup::Find(ClassID cls)
{
    // The end iterator, not a null pointer, marks a class not yet asked for. An entry holding null
    // is a remembered miss and is returned as it is.
    auto it = m_found.find(cls);
    if (it != m_found.end())
        return it->second.get();
    InterfacePtr<IK2ServiceRegistry> registry(gPlugInHost, IK2ServiceRegistry::kDefaultIID);
    InterfacePtr<IK2ServiceProvider> provider(registry ? registry->QueryServiceProviderByClassID(m_service, cls)
                                                       : nullptr);
    // The default provider's answer is stored under the class that was asked for, so two classes
    // that both fall back get an entry each.
    if (!provider && registry)
        provider = InterfacePtr<IK2ServiceProvider>(registry->QueryDefaultServiceProvider(m_service));
    InterfacePtr<IZelUnknown> found(provider, m_iid);
    // A null result is stored too, so a class asked for before anything answers it stays null
    // until Clear.
    return m_found.emplace(cls, std::move(found)).first->second.get();
}

ComposerContext::ComposerContext() = default;

ComposerContext::~ComposerContext()
{
    // An open set-up ends with the context.
    ReleaseParagraphObjects();
}

bool16 ComposerContext::ComposeLineAt(IZelUnknown*, int32_t, IZelUnknown*, IZelUnknown*, int32_t japanese,
                                      int16_t vertical)
{
    // Only the flags are recorded here. BeginParagraph reads the Japanese flag to decide whether
    // the CJK values are loaded, so the flags have to be set before the set-up.
    SetCallFlags(japanese, vertical);
    return kFalse;
}

void ComposerContext::ReleaseParagraphObjects()
{
    m_attributes = InterfacePtr<IZelUnknown>();
    m_justificationObject = InterfacePtr<IJustificationStyle>();
    m_spacingTable = InterfacePtr<IMojikumiTable>();
    m_kinsokuTable = InterfacePtr<IKinsokuTable>();
    // Lets the next SpacingTable call fetch from the new paragraph's attributes. Left true, that
    // call would hand back the null pointers just stored above.
    m_tablesFetched = false;
}

void ComposerContext::BeginParagraph(IZelUnknown* attributes, IZelUnknown* layout, double* lineMeasure,
                                     double cjkSize, int32_t startIndex)
{
    // Only the depth is counted: the fields are replaced, not stacked. After a nested set-up ends,
    // they still hold the nested paragraph's values.
    ++m_nesting;
    m_layout = layout;
    m_lineMeasure = lineMeasure;
    m_paragraphStart = startIndex;
    ReleaseParagraphObjects();
    // The InterfacePtr below takes over one reference, so one is added for it and the caller keeps
    // its own.
    if (attributes)
        attributes->AddRef();
    m_attributes = InterfacePtr<IZelUnknown>(attributes);

    InterfacePtr<ICompositionStyle> composition(attributes, ICompositionStyle::kDefaultIID);
    m_alignment = composition ? composition->GetAlignment() : 0;
    m_lastLineAlignment = composition ? composition->GetLastLineAlignment() : 0;
    m_singleWordAlignment = composition ? composition->GetSingleWordAlignment() : 0;
    m_tabStops = composition ? composition->GetTabStops() : TabStopTable();
    m_leftIndent = composition ? composition->GetLeftIndent() : 0;
    m_firstLineIndent = composition ? composition->GetFirstLineIndent() : 0;
    m_rightIndent = composition ? composition->GetRightIndent() : 0;

    // The story's margin adjustment, from the story the run lies in.
    m_marginClass = kNoMarginAdjustmentClass;
    // The defaults go in before the story is looked up, so a run without a database, story or
    // options object does not inherit the previous paragraph's adjustment.
    m_marginSize = 0;
    m_marginFlag = 0;
    // Each set-up lifts a suspension, so SetMarginAdjustmentSuspended has effect only when called
    // after BeginParagraph.
    m_marginSuspended = false;
    InterfacePtr<IRunStyle> run(attributes, IRunStyle::kDefaultIID);
    if (run && run->GetDataBase() && run->GetStory() != kInvalidUID) {
        if (InterfacePtr<IStoryOptions> options{run->GetDataBase(), run->GetStory(), IStoryOptions::kDefaultIID}) {
            m_marginClass = options->GetMarginAdjustmentClass();
            m_marginSize = options->GetMarginAdjustmentSize();
            m_marginFlag = options->GetMarginAdjustmentFlag();
        }
    }

    InterfacePtr<IHyphenationStyle> hyphenation(attributes, IHyphenationStyle::kDefaultIID);
    SetHyphenationMode(HyphenationModeFor(hyphenation ? hyphenation->GetHyphenationMode() : 0));
    m_hyphenationZone = hyphenation ? hyphenation->GetHyphenationZone() : 0;
    m_consecutiveHyphens = hyphenation ? hyphenation->GetConsecutiveLimit() : 0;
    m_minimumWordLength = hyphenation ? hyphenation->GetMinimumWordLength() : 0;
    m_afterFirst = hyphenation ? hyphenation->GetAfterFirst() : 0;
    m_beforeLast = hyphenation ? hyphenation->GetBeforeLast() : 0;
    m_hyphenDistance = std::max(m_afterFirst, m_beforeLast);
    m_hyphenationWeight = hyphenation ? hyphenation->GetHyphenationWeight() : 0;
    m_lastWordWeight = hyphenation ? hyphenation->GetLastWordWeight() : 0;

    m_justificationObject = InterfacePtr<IJustificationStyle>(attributes, IJustificationStyle::kDefaultIID);
    m_justification.FillFromJustification(m_justificationObject.get());

    // The CJK values, read only while a CJK composer composes; the Roman
    // composers see 0.
    m_cjkActive = m_japanese ? 1 : 0;
    // Cleared before the early return below, so a Roman paragraph set up after a CJK one does not
    // keep that one's values.
    m_leadingModel = m_hangType = m_gridAlignment = 0;
    m_gridGyoudori = m_gridAlignFirstLine = m_kumiNumber = m_kumiNumberWithRoman = 0;
    m_cjkSize = 0;
    // This also overwrites a kind given through SetJapaneseJustification, which therefore has to
    // be called after the set-up.
    m_japaneseJustification = 0;
    if (!m_cjkActive)
        return;
    if (InterfacePtr<IAsianComposeSettings> cjk(attributes, IAsianComposeSettings::kDefaultIID); cjk) {
        m_leadingModel = cjk->GetLeadingModel();
        m_hangType = cjk->GetHangType();
        m_japaneseJustification = cjk->GetKinsokuType();
    }
    if (InterfacePtr<IAsianGridSettings> grid(attributes, IAsianGridSettings::kDefaultIID); grid) {
        m_gridGyoudori = grid->GetGridGyoudori();
        m_gridAlignment = grid->GetGridAlignment();
        m_gridAlignFirstLine = grid->GetGridAlignFirstLine();
    }
    if (InterfacePtr<ITatechuyokoSettings> tcy(attributes, ITatechuyokoSettings::kDefaultIID); tcy) {
        m_kumiNumber = tcy->GetKumiNumber();
        m_kumiNumberWithRoman = tcy->GetKumiNumberWithRoman();
    }
    // Compared by magnitude: 1e-9 and -1e-9 both become 0, while 12 is kept as given.
    m_cjkSize = std::fabs(cjkSize) < kTolerance ? 0.0 : cjkSize;
}

void ComposerContext::EndParagraph()
{
    // An end without a matching begin is ignored, so the depth never goes below zero here.
    if (m_nesting <= 0)
        return;
    // With two set-ups open, the first end takes the depth from 2 to 1 and keeps the objects, and
    // the second reaches 0 and releases them. The plain fields, apart from the margin class, keep
    // their values until the next BeginParagraph.
    if (--m_nesting > 0)
        return;
    ReleaseParagraphObjects();
    m_marginClass = kNoMarginAdjustmentClass;
}

IMojikumiTable* ComposerContext::SpacingTable()
{
    if (!m_tablesFetched) {
        // Set before the settings are queried, so a paragraph that has none is asked only once.
        m_tablesFetched = true;
        InterfacePtr<IAsianComposeSettings> cjk(m_attributes, IAsianComposeSettings::kDefaultIID);
        if (cjk) {
            m_spacingTable = InterfacePtr<IMojikumiTable>(cjk->QueryMojikumiTable());
            m_kinsokuTable = InterfacePtr<IKinsokuTable>(cjk->QueryKinsokuTable());
        }
    }
    return m_spacingTable.get();
}

IKinsokuTable* ComposerContext::KinsokuTable()
{
    // Called for its side effect: the one fetch fills both tables, whichever is asked for first.
    SpacingTable();
    return m_kinsokuTable.get();
}

int32_t ComposerContext::HyphenationModeFor(int32_t attributeMode)
{
    switch (attributeMode) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 7;
    default:
        return 15;
    }
}

void ComposerContext::SetHyphenationMode(int32_t mode) { m_hyphenationMode = mode; }

// For three tiles with join set, kind 0 gives 3, 3, 0, kind 1 gives 2, 3, 0 and kind 2 gives 2, 3,
// 3. Without join, kind 1 gives 2, 1, 0 and the other kinds stay as they are on every tile. A line
// of one tile keeps its kind either way.
int32_t ComposerContext::EffectiveAlignment(int32_t count, int32_t index, int32_t kind) const
{
    if (count <= 1)
        return kind;
    const bool last = index + 1 == count;
    if (m_joinShortLines) {
        switch (kind) {
        case 0:
            return last ? 0 : 3;
        case 1:
            return index == 0 ? 2 : last ? 0 : 3;
        case 2:
            return index != 0 ? 3 : 2;
        default:
            return kind;
        }
    }
    if (kind == 1)
        return index == 0 ? 2 : last ? 0 : 1;
    return kind;
}

IZelUnknown* ComposerContext::KerningMethod(ClassID cls)
{
    // Returned before the lookup, so the invalid class never gets an entry in the map.
    if (cls == kInvalidClass)
        return nullptr;
    auto it = m_kerningMethods.find(cls);
    if (it != m_kerningMethods.end())
        return it->second.get();
    InterfacePtr<IZelUnknown> method(CreateObject(cls, kKerningMethodIID));
    return m_kerningMethods.emplace(cls, std::move(method)).first->second.get();
}

ComposerContext* AcquireComposerContext()
{
    if (!gContext) {
        gContext = new (std::nothrow) ComposerContext();
        // The count is not raised on failure, so a caller that receives null holds nothing and
        // must not release.
        if (!gContext)
            return nullptr;
    }
    ++gReferences;
    return gContext;
}

void ReleaseComposerContext()
{
    // A surplus release with no acquisition held does nothing. While others still hold the
    // context, though, it would use up one of their references.
    if (gReferences <= 0)
        return;
    if (--gReferences == 0) {
        delete gContext;
        // Cleared so that the next acquisition makes a new context, with empty caches, instead of
        // returning the deleted one.
        gContext = nullptr;
    }
}

// Takes no reference, so the pointer is good only while some acquisition is held.
ComposerContext* CurrentComposerContext() { return gContext; }
int32_t ComposerContextReferences() { return gReferences; }

} // namespace linwright
