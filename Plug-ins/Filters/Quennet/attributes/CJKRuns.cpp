// Ruby, kenten and warichu runs. The formatting of the ruby or kenten
// characters goes through the character steps on a fresh record, so every
// value the run sets is converted; the run's own values are always made.
#include "Plug-ins/Filters/Quennet/attributes/AttributeConversion.h"
#include "Plug-ins/Filters/Quennet/attributes/AttributeRules.h"
#include "Plug-ins/Filters/Quennet/attributes/CharacterSteps.h"
#include "Plug-ins/Filters/Quennet/attributes/ValueReaders.h"

#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/WideString.h"

namespace quennet {

using namespace orvelle;

namespace {

using Got = std::unique_ptr<Value>;

// The state's character records swapped for a fresh one, no style and no
// touched list, for the length of one run's formatting.
class FreshCharacterRecord {
public:
    // The whole state is copied in the initialiser, before the body changes anything. With no
    // style record and style mode 0, the relative rule has only the fresh record to compare with,
    // so a size equal to the running text's is still made.
    FreshCharacterRecord() : m_saved(GetAttributeConversionState())
    {
        auto& s = GetAttributeConversionState();
        s.currentCharacter = &m_record;
        s.styleCharacter = nullptr;
        s.characterStyleMode = 0;
        s.touchedClasses = nullptr;
    }
    // Runs on every way out, also when a step throws, so the state never keeps a pointer to the
    // dead record. Only the four replaced fields are put back; changes the steps make to other
    // fields stay.
    ~FreshCharacterRecord()
    {
        auto& s = GetAttributeConversionState();
        s.currentCharacter = m_saved.currentCharacter;
        s.styleCharacter = m_saved.styleCharacter;
        s.characterStyleMode = m_saved.characterStyleMode;
        s.touchedClasses = m_saved.touchedClasses;
    }
    // The state points at m_record inside this object, so a copy would restore twice and leave the
    // pointer on the wrong record.
    FreshCharacterRecord(const FreshCharacterRecord&) = delete;
    FreshCharacterRecord& operator=(const FreshCharacterRecord&) = delete;

private:
    AttributeConversionState m_saved;
    CharAttrs m_record;
};

// A null value means the run does not set it, and nothing is made; a value of 0 is set and is
// made.
void Number(const Got& got, ClassID cls, AttributeBossList* list)
{
    if (!got)
        return;
    double value = 0;
    GetNumberValue(got.get(), value);
    AddRealAttribute(list, value, cls);
}

} // namespace

// The formatting child comes first, then the run's own values. An exception outside the Skippable
// parts drops the whole list and answers null, while an alignment or spacing attribute that cannot
// be made is only left out.
std::unique_ptr<AttributeBossList> ConvertRubyRun(const Element* run)
{
    return RunEntryPoint<ORVRubiRun>(run, [](const ORVRubiRun& r, AttributeBossList* list) {
        AddBooleanAttribute(list, kTrue, kRubyAttrBoss);
        // Without a first child of this kind the formatting is skipped and the run's own values
        // are still converted.
        if (const auto* format = dynamic_cast<const ORVCharacterAttributes*>(r.GetNthChild(0))) {
            // Lives to the end of this block, so the running record is back in place before the
            // run's own values are read.
            FreshCharacterRecord fresh;
            ConvertFontStep(*format, list, kRubyFontAttrBoss, kRubyFontStyleAttrBoss);
            ConvertColourStep(*format, list,
                              {kRubyOutlineAttrBoss, kRubyColorAttrBoss, kRubyStrokeColorAttrBoss, kRubyTintAttrBoss,
                               kRubyStrokeTintAttrBoss});
            ConvertTintStep(*format, list, kRubyTintAttrBoss);
            ConvertScaledStep(format->GetFontSize(), true, &CharAttrs::pointSize, kRubyPointSizeAttrBoss, list, 0.1, 1296);
            // The last two arguments are the bounds the scale is held to: 20 comes out as 10.
            ConvertScaledStep(format->GetHorizontalScale(), false, &CharAttrs::horizontalScale, kRubyXScaleAttrBoss, list,
                              0.01, 10);
            ConvertScaledStep(format->GetVerticalScale(), false, &CharAttrs::verticalScale, kRubyYScaleAttrBoss, list,
                              0.01, 1000);
        }
        if (Got got = r.GetRubiText()) {
            ZelString text;
            GetTextValue(got.get(), text);
            InterfacePtr<ITextAttrWideString> ruby(
                static_cast<ITextAttrWideString*>(CreateObject(kRubyStringAttrBoss, ITextAttrWideString::kDefaultIID)));
            // Not wrapped in Skippable: if the ruby text itself cannot be made, the whole run is
            // given up.
            if (!ruby)
                throw FailedAllocation("Unable to acquire ITextAttrWideString interface");
            ruby->Set(WideString(text));
            list->ApplyAttribute(ruby.get());
        }
        if (Got got = r.GetAlignment()) {
            // Starts at a number no case matches, so if it is left unset the choice falls to host
            // 2.
            int32_t engine = -1;
            GetEnumValue<ValueAlignmentEnum>(got.get(), engine);
            // Host: 0 left, 1 centre, 2 right, 3 justify, 4 the JIS rule.
            const int32_t host = engine == 0 ? 0 : engine == 1 ? 1 : engine == 2 ? 2 : engine == 4 ? 3
                                 : (engine == 3 || engine == 5) ? 4 : 2;
            Skippable([&] {
                AddChoiceAttribute<IRubyAlignmentAttr>(list, host, kRubyAlignmentAttrBoss,
                                                       "Unable to aquire ITextAttrRubyAlign interface");
            });
        }
        Number(r.GetRelativeSize(), kRubyRelativeSizeAttrBoss, list);
        Number(r.GetOffset(), kRubyYOffsetAttrBoss, list);
        // Both choices share one Skippable: if the first cannot be made the second is not tried,
        // and if only the second fails the first stays in the list.
        auto spacing = [&](int32_t adjustment, int32_t overhang) {
            Skippable([&] {
                AddChoiceAttribute<IRubySpacingAttr>(list, adjustment, kRubySpacingAttrBoss,
                                                     "Unable to aquire ITextAttrCharHang interface");
                AddChoiceAttribute<IRubyOverhangAttr>(list, overhang, kRubyOverhangAttrBoss,
                                                      "Unable to aquire ITextAttrCharHang interface");
            });
        };
        // The first spacing flag is the automatic spacing, the second
        // whether ruby may reach over unrelated characters.
        if (Got got = r.GetAutoSpacing()) {
            int32_t on = 0;
            GetBooleanValue(got.get(), on);
            spacing(1, on ? 1 : 0);
        }
        // Has to follow the first flag: a false here replaces the pair it set, so the flags true
        // and false end as 0 and 0. A true value makes nothing and leaves the earlier pair
        // standing.
        if (Got got = r.GetAllowUnrelatedCharacters()) {
            int32_t on = 0;
            GetBooleanValue(got.get(), on);
            if (!on)
                spacing(0, 0);
        }
        AddBooleanAttribute(list, kFalse, kRubyTypeAttrBoss);
    });
}

// Built like the ruby run, but no attribute switches it on at the start; the mark is converted
// after the formatting child.
std::unique_ptr<AttributeBossList> ConvertKentenRun(const Element* run)
{
    return RunEntryPoint<ORVKentenRun>(run, [](const ORVKentenRun& k, AttributeBossList* list) {
        if (const auto* format = dynamic_cast<const ORVCharacterAttributes*>(k.GetNthChild(0))) {
            FreshCharacterRecord fresh;
            ConvertFontStep(*format, list, kKentenFontAttrBoss, kKentenFontStyleAttrBoss);
            ConvertColourStep(*format, list,
                              {kKentenOutlineAttrBoss, kKentenColorAttrBoss, kKentenStrokeColorAttrBoss,
                               kKentenTintAttrBoss, kKentenStrokeTintAttrBoss});
            ConvertTintStep(*format, list, kKentenTintAttrBoss);
            ConvertScaledStep(format->GetFontSize(), true, &CharAttrs::pointSize, kKentenSizeAttrBoss, list, 0.1, 1296);
            ConvertScaledStep(format->GetHorizontalScale(), false, &CharAttrs::horizontalScale, kKentenXScaleAttrBoss,
                              list, 0.01, 10);
        }
        // Outside the block above, so the mark is converted with the running state restored, not
        // against the fresh record.
        ConvertKentenMark(k.GetKentenCharacter(), list, true);
        AddBooleanAttribute(list, kFalse, kKentenPositionAttrBoss);
        Number(k.GetKentenOffset(), kKentenPlacementAttrBoss, list);
    });
}

// No value of the element is read; only its kind is checked. A null element or one of another kind
// answers null through RunEntryPoint.
std::unique_ptr<AttributeBossList> ConvertWarichuAttributes(const Element* element)
{
    return RunEntryPoint<ORVWarichuAttributes>(element, [](const ORVWarichuAttributes&, AttributeBossList* list) {
        AddBooleanAttribute(list, kTrue, kWarichuAttrBoss);
    });
}

} // namespace quennet
