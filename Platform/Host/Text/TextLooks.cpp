#include "Platform/Host/Text/TextLooks.h"

#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ITextAttrValues.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// Sizes beyond these set nothing sensible; a stored or applied value out of
// them is held to them rather than trusted.
constexpr double kMinSize = 0.1, kMaxSize = 1296;

double Real(IDataBase* db, const RunAttributes& runs, ClassID cls, bool* fromDefaults = nullptr)
{
    InterfacePtr<ITextAttrRealNumber> value(static_cast<ITextAttrRealNumber*>(
        QueryAttributeOfRuns(db, runs, false, cls, ITextAttrRealNumber::kDefaultIID, fromDefaults)));
    return value ? value->Get() : NAN;
}

} // namespace

TextLooks::TextLooks(ITextModel* model, TextMeasurer* measurer)
    : m_model(model), m_measurer(measurer),
      m_characters(model ? static_cast<IAttributeStrand*>(
                               model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID))
                         : nullptr),
      m_paragraphs(model ? static_cast<IAttributeStrand*>(
                               model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID))
                         : nullptr),
      m_length(model ? model->TotalLength() : 0)
{
}

const TextLook& TextLooks::At(int32_t index, int32_t* end)
{
    const int32_t asked = index;
    index = std::clamp(index, 0, std::max(m_length - 1, 0));
    int32_t stretchEnd = std::max(m_length, asked + 1);
    Key key{nullptr, kInvalidUID, nullptr, kInvalidUID};
    if (m_length > 0) {
        for (int strand = 0; strand < 2; ++strand) {
            IAttributeStrand* s = strand == 0 ? m_characters.get() : m_paragraphs.get();
            if (!s)
                continue;
            int32_t start = 0, length = 0;
            const UID style = s->GetStyleUID(index, &start, &length);
            const AttributeBossList* overrides = s->GetOverrides(index);
            if (overrides && overrides->CountBosses() == 0)
                overrides = nullptr; // no overrides, whichever empty list says so
            if (strand == 0)
                key = Key{overrides, style, std::get<2>(key), std::get<3>(key)};
            else
                key = Key{std::get<0>(key), std::get<1>(key), overrides, style};
            if (asked == index && length > 0)
                stretchEnd = std::min(stretchEnd, start + length);
        }
    }
    if (end)
        *end = std::max(stretchEnd, asked + 1);
    return Resolve(key);
}

const TextLook& TextLooks::Resolve(const Key& key)
{
    auto found = m_looks.find(key);
    if (found != m_looks.end())
        return found->second;
    IDataBase* db = m_model ? ::GetDataBase(m_model) : nullptr;
    const RunAttributes runs{std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key)};
    TextLook look;
    std::string family, style;
    if (db) {
        InterfacePtr<ITextAttrUID> font(static_cast<ITextAttrUID*>(
            QueryAttributeOfRuns(db, runs, false, kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
        if (font && font->Get() != kInvalidUID)
            if (InterfacePtr<IFontFamily> f{db, font->Get(), IFontFamily::kDefaultIID})
                family = f->GetFamilyName().GrabCString();
        InterfacePtr<ITextAttrFont> typeface(static_cast<ITextAttrFont*>(
            QueryAttributeOfRuns(db, runs, false, kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)));
        if (typeface)
            style = typeface->GetStyleName().GrabCString();
        const double size = Real(db, runs, kTextAttrPointSizeBoss);
        if (std::isfinite(size) && size > 0)
            look.size = std::clamp(size, kMinSize, kMaxSize);
        bool automatic = true;
        const double leading = Real(db, runs, kTextAttrLeadingBoss, &automatic);
        if (!automatic && std::isfinite(leading) && leading > 0)
            look.leading = std::min(leading, 5 * kMaxSize);
        const double tracking = Real(db, runs, kTextAttrTrackingBoss);
        if (std::isfinite(tracking))
            look.tracking = std::clamp(tracking, -1000.0, 10000.0);
        const double scale = Real(db, runs, kTextAttrXScaleBoss);
        if (std::isfinite(scale) && scale > 0)
            look.xScale = std::clamp(scale, 0.01, 10.0);
    }
    if (m_measurer) {
        look.face = m_measurer->FindFace(family, style);
        look.metrics = m_measurer->GetMetrics(look.face, look.size);
    }
    return m_looks.emplace(key, look).first->second;
}

} // namespace host
