// Paragraph attributes: an ORVParagraphAttributes element to host paragraph
// attributes on the paragraph records; the extras compared with the style
// only; drop caps given on the character level. A sheet's paragraphs (the
// Excel reader) keep only their left indent and alignment.
#include "Plug-ins/Filters/Quennet/attributes/AttributeConversion.h"
#include "Plug-ins/Filters/Quennet/attributes/AttributeRules.h"
#include "Plug-ins/Filters/Quennet/attributes/ValueReaders.h"

#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"

#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ITextAttrValues.h"

namespace quennet {

// Declared outside the unnamed namespace below so that it keeps external linkage; moved inside, it
// would name a different function local to this file.
int32_t ConvertedCharacterAlignment(const orvelle::Value* value);

using namespace orvelle;

namespace {

using Got = std::unique_ptr<Value>;

constexpr ClassID kFirstIndent{0x1b18};
constexpr ClassID kLeftIndent{0x1b16};
constexpr ClassID kRightIndent{0x1b17};
constexpr ClassID kSpaceBefore{0x1b26};
constexpr ClassID kSpaceAfter{0x1b27};
constexpr ClassID kAutoLeading{0x1b1a};
constexpr ClassID kLeading{0x1b1b};
constexpr ClassID kRuleAboveOn{0x1b5c};
constexpr ClassID kRuleBelowOn{0x1b5d};
constexpr ClassID kBreakBefore{0x1b37};
constexpr ClassID kDropCapCharacters{0x1b0d};
constexpr ClassID kDropCapLines{0x1b0e};
constexpr ClassID kKeepLines{0x1b40};
constexpr ClassID kKeepAllLines{0x1b38};
constexpr ClassID kKeepLastLines{0x1b3b};
constexpr ClassID kKeepFirstLines{0x1b3a};
constexpr ClassID kKeepWithNext{0x1b39};
constexpr ClassID kBodyAlignment{0x1b05};
constexpr ClassID kLastLineAlignment{0x1b04};
constexpr ClassID kCharacterAlignment{0x1b3e};

// The classes of one paragraph rule.
struct RuleClasses {
    // kAbove and kBelow fill these members by position, so a change of order here has to be made
    // in both. The overprint IDs do not follow on from the other seven.
    ClassID color, stroke, tint, offset, leftIndent, rightIndent, mode, overprint;
};
constexpr RuleClasses kAbove{ClassID(0x1b4c), ClassID(0x1b4d), ClassID(0x1b4e), ClassID(0x1b4f),
                             ClassID(0x1b50), ClassID(0x1b51), ClassID(0x1b52), ClassID(0x1b5a)};
constexpr RuleClasses kBelow{ClassID(0x1b53), ClassID(0x1b54), ClassID(0x1b55), ClassID(0x1b56),
                             ClassID(0x1b57), ClassID(0x1b58), ClassID(0x1b59), ClassID(0x1b5b)};

// The steps share their context through this state: the current and style records, the style mode,
// the reader ID and the drop cap flag.
AttributeConversionState& State()
{
    return GetAttributeConversionState();
}

// Compares a value with the same field of the current and style records. It is not just a test:
// ConvertCharacterDropCap calls it and drops the answer, so a call must not be removed because its
// result looks unused. T is deduced from both the value and the field, which is why callers cast
// to int16_t for the 16-bit fields.
template <class T>
bool Changed(const T& value, T ParaAttrs::*field, ClassID cls)
{
    auto& s = State();
    return Relative(value, field, s.currentParagraph, s.styleParagraph, s.paragraphStyleMode, cls);
}

// An absent value returns before the comparison, so it neither makes an attribute nor counts as a
// change to 0.
void RealStep(const Got& got, double ParaAttrs::*field, ClassID cls, AttributeBossList* list)
{
    if (!got)
        return;
    double value = 0;
    GetRealValue(got.get(), value);
    if (Changed(value, field, cls))
        AddRealAttribute(list, value, cls);
}

void BooleanStep(const Got& got, int16_t ParaAttrs::*field, ClassID cls, AttributeBossList* list)
{
    if (!got)
        return;
    int32_t value = 0;
    GetBooleanValue(got.get(), value);
    if (Changed(static_cast<int16_t>(value), field, cls))
        AddBooleanAttribute(list, static_cast<bool16>(value), cls);
}

// An integer; answers whether the attribute was made.
bool IntegerStep(const Got& got, int16_t ParaAttrs::*field, ClassID cls, AttributeBossList* list)
{
    if (!got)
        return false;
    int32_t value = 0;
    GetIntegerValue(got.get(), value);
    if (!Changed(static_cast<int16_t>(value), field, cls))
        return false;
    AddIntegerAttribute(list, value, cls);
    return true;
}

// A separate step because both the sheet path and the full path of ConvertParagraphAttributes use
// it, as they do AlignmentStep.
void LeftIndentStep(const ORVParagraphAttributes& e, AttributeBossList* list)
{
    RealStep(e.GetLeftIndent(), &ParaAttrs::leftIndent, kLeftIndent, list);
}

// Splits one engine alignment into two host attributes, one for the body lines and one for the
// last line. Engine 3 gives body 3 and last 0, justified with the last line left; engine 4 gives 3
// for both.
void AlignmentStep(const ORVParagraphAttributes& e, AttributeBossList* list)
{
    Got got = e.GetAlignment();
    if (!got)
        return;
    int32_t engine = 0;
    GetEnumValue<ValueAlignmentEnum>(got.get(), engine);
    // Host: 0 left, 1 centre, 2 right, 3 justified. An engine value outside
    // 0-4 is set left, a valid alignment.
    int32_t body = 0;
    int32_t last = 0;
    switch (engine) {
    case 1:
        body = last = 1;
        break;
    case 2:
        body = last = 2;
        break;
    case 3:
        body = 3;
        break;
    case 4:
        body = last = 3;
        break;
    default:
        break;
    }
    // Body and last line are compared separately, so going from engine 3 to engine 4 changes only
    // the last-line value, from 0 to 3.
    if (Changed(body, &ParaAttrs::bodyAlignment, kBodyAlignment))
        Skippable([&] {
            AddEnumAttribute(list, body, kBodyAlignment, kTextAttrAlignmentIID, "Unable to aquire ITextAttrRubyAlign interface");
        });
    if (Changed(last, &ParaAttrs::lastLineAlignment, kLastLineAlignment))
        Skippable([&] {
            AddEnumAttribute(list, last, kLastLineAlignment, kTextAttrAlignmentIID,
                             "Unable to aquire ITextAttrRubyAlign interface");
        });
}

// Folds three switches into one host mode. They are tested in the order column, page, frame and a
// later one overrides an earlier one, so page and frame both on give 3. With all three absent
// nothing is made, but switches that are present and off still give mode 0, which can replace a
// break set earlier.
void BreakBeforeStep(const ORVParagraphAttributes& e, AttributeBossList* list)
{
    Got column = e.GetColumnBreakBefore();
    Got page = e.GetPageBreakBefore();
    Got frame = e.GetFrameBreakBefore();
    if (!column && !page && !frame)
        return;
    int32_t mode = 0;
    int32_t on = 0;
    GetBooleanValue(column.get(), on);
    mode = on ? 1 : mode;
    GetBooleanValue(page.get(), on);
    mode = on ? 2 : mode;
    GetBooleanValue(frame.get(), on);
    mode = on ? 3 : mode;
    if (Changed(mode, &ParaAttrs::breakBefore, kBreakBefore))
        Skippable([&] {
            AddEnumAttribute(list, mode, kBreakBefore, kTextAttrBreakBeforeIID,
                             "Unable to acquire ITextAttrBreakBeforeMode interface");
        });
}

// One option becomes two booleans, made together on a single comparison: 0 gives off and off, 1
// gives on and on, 2 gives kKeepLines on and kKeepAllLines off.
void KeepStep(const ORVParagraphAttributes& e, AttributeBossList* list)
{
    if (Got got = e.GetKeepLinesTogetherOption()) {
        int32_t option = -1;
        GetEnumValue<ValueKeepLinesTogetherOptionEnum>(got.get(), option);
        // Changed stands first, so it runs for any option given, while an option outside 0 to 2
        // makes no attribute.
        if (Changed(option, &ParaAttrs::keepOption, kKeepLines) && option >= 0 && option <= 2) {
            AddBooleanAttribute(list, option != 0, kKeepLines);
            AddBooleanAttribute(list, option == 1, kKeepAllLines);
        }
    }
    // The line counts are converted whatever the option was, each compared with its own field. The
    // engine's end count goes to the last lines and its start count to the first lines.
    IntegerStep(e.GetKeepLinesTogetherEndNumberOfLines(), &ParaAttrs::keepLastLines, kKeepLastLines, list);
    IntegerStep(e.GetKeepLinesTogetherStartNumberOfLines(), &ParaAttrs::keepFirstLines, kKeepFirstLines, list);
    IntegerStep(e.GetKeepWithNextNumberOfLines(), &ParaAttrs::keepWithNextLines, kKeepWithNext, list);
}

// Does for a field inside ruleAbove or ruleBelow what Changed does for a direct field of
// ParaAttrs. A missing record is passed on as null, because a member pointer must not be applied
// to a null record.
template <class T>
bool RuleChanged(const T& value, T RuleAttrs::*field, RuleAttrs ParaAttrs::*rule, ClassID cls)
{
    auto& s = State();
    return Relative(value, field, s.currentParagraph ? &(s.currentParagraph->*rule) : nullptr,
                    s.styleParagraph ? &(s.styleParagraph->*rule) : nullptr, s.paragraphStyleMode, cls);
}

// Converts one paragraph rule. The flag picks the class set and the record together, so values of
// the rule above are not compared with those of the rule below. offsetBase is the length that a
// percentage offset is taken of.
void OneRule(const ORVParagraphRule& r, bool above, double offsetBase, AttributeBossList* list)
{
    const RuleClasses& c = above ? kAbove : kBelow;
    RuleAttrs ParaAttrs::*rule = above ? &ParaAttrs::ruleAbove : &ParaAttrs::ruleBelow;
    // Used for the two indents and, at the end, for the stroke weight, which comes from the stroke
    // child and not from the rule itself.
    auto real = [&](const Got& got, double RuleAttrs::*field, ClassID cls) {
        if (!got)
            return;
        double value = 0;
        GetRealValue(got.get(), value);
        if (RuleChanged(value, field, rule, cls))
            AddRealAttribute(list, value, cls);
    };
    real(r.GetIndentLeft(), &RuleAttrs::leftIndent, c.leftIndent);
    real(r.GetIndentRight(), &RuleAttrs::rightIndent, c.rightIndent);
    if (Got got = r.GetStrokeWidth()) {
        int32_t width = 0;
        GetEnumValue<ValueStrokeWidthEnum>(got.get(), width);
        // Width value 2 keeps its number as the host mode; every other value becomes 1.
        const int32_t mode = width == 2 ? 2 : 1;
        if (RuleChanged(mode, &RuleAttrs::mode, rule, c.mode))
            Skippable([&] {
                AddEnumAttribute(list, mode, c.mode, kTextAttrRuleModeIID, "Unable to acquire ITextAttrParaRuleMode interface");
            });
    }
    // The offset: by its type when the rule gives one, else from the
    // baseline-relative getters.
    bool hasOffset = false;
    double offset = 0;
    // Kind 1 is an absolute offset. Any other kind is a share of offsetBase: 0.25 of a base of 18
    // gives 4.5.
    if (Got type = r.GetOffsetType()) {
        int32_t kind = 0;
        GetEnumValue<ValueOffsetTypeEnum>(type.get(), kind);
        if (kind == 1) {
            Got value = r.GetOffsetValue();
            GetRealValue(value.get(), offset);
        } else {
            Got percent = r.GetOffsetPercent();
            GetPlainReal(percent.get(), offset);
            offset *= offsetBase;
        }
        hasOffset = true;
    } else {
        Got isAuto = above ? r.GetTopAboveBaselineAuto() : r.GetBottomBelowBaselineAuto();
        Got value = above ? r.GetTopAboveBaseline() : r.GetBottomBelowBaseline();
        int32_t automatic = 0;
        GetBooleanValue(isAuto.get(), automatic);
        // The automatic flag wins over an explicit value and gives offset 0. With neither,
        // hasOffset stays false and the offset is left alone, which a plain 0 could not express.
        if (automatic) {
            offset = 0;
            hasOffset = true;
        } else if (value) {
            GetRealValue(value.get(), offset);
            hasOffset = true;
        }
    }
    if (hasOffset && RuleChanged(offset, &RuleAttrs::offset, rule, c.offset))
        AddRealAttribute(list, offset, c.offset);

    // The stroke is the rule's first child. Without one, the indents, mode and offset made above
    // stand, while colour, tint, overprint and weight are left out.
    const auto* line = dynamic_cast<const ORVStroke*>(r.GetNthChild(0));
    if (!line)
        return;
    UID color = kInvalidUID;
    int32_t ref = -1;
    if (Got got = line->GetColorRef())
        GetReferenceValue(got.get(), ref);
    // Black stands in both when the stroke names no colour and when its reference leads to no
    // usable UID.
    if (ref == -1 || !GetUIDForElement(static_cast<ElementID>(ref), color) || color == kInvalidUID)
        color = LookUpStandardSwatch(kSwatchBlack);
    // The swatch lookup can fail too. An invalid UID must not reach the comparison, since it is
    // also the records' marker for an unset colour.
    if (color != kInvalidUID && RuleChanged(color, &RuleAttrs::color, rule, c.color))
        AddUIDAttribute(list, color, c.color, "Unable to acquire ITextAttrUID interface");
    // A missing tint counts as full colour, so tint is compared for every stroke, unlike
    // overprint, which is skipped when absent. The host value is a percentage: 0.5 becomes 50.
    double fraction = 1.0;
    if (Got got = line->GetTint())
        GetPlainReal(got.get(), fraction);
    const double tint = fraction * 100.0;
    if (RuleChanged(tint, &RuleAttrs::tint, rule, c.tint))
        AddRealAttribute(list, tint, c.tint);
    if (Got got = line->GetOverprint()) {
        int32_t overprint = 0;
        GetBooleanValue(got.get(), overprint);
        if (RuleChanged(static_cast<int16_t>(overprint), &RuleAttrs::overprint, rule, c.overprint))
            AddBooleanAttribute(list, static_cast<bool16>(overprint), c.overprint);
    }
    real(line->GetWeight(), &RuleAttrs::stroke, c.stroke);
}

// Works out the base for percentage offsets before converting the rules: space before plus leading
// for the rule above, leading plus space after for the one below. With 6 before, leading 12 and 3
// after, the bases are 18 and 15. They are read from this element, not from the records.
void RulesStep(const ORVParagraphAttributes& e, AttributeBossList* list)
{
    double spaceBefore = 0;
    double leading = 0;
    double spaceAfter = 0;
    // The temporary that owns the value lives until the end of the full statement, so the raw
    // pointer stays valid for the call.
    GetRealValue(e.GetSpaceBefore().get(), spaceBefore);
    GetRealValue(e.GetLeading().get(), leading);
    GetRealValue(e.GetSpaceAfter().get(), spaceAfter);
    // This tests whether the element gives the setting, not whether it is on, so the details of a
    // rule that is switched off are converted as well. The on/off attribute itself comes from
    // BooleanStep.
    if (e.GetRuleAbove())
        if (const auto* rule = dynamic_cast<const ORVParagraphRule*>(e.GetNthChild(0)))
            OneRule(*rule, true, spaceBefore + leading, list);
    if (e.GetRuleBelow())
        if (const auto* rule = dynamic_cast<const ORVParagraphRule*>(e.GetNthChild(1)))
            OneRule(*rule, false, leading + spaceAfter, list);
}

// Applies the attributes of a referenced hyphenation and justification style as a group. The
// comparison is between style IDs, not attribute by attribute, so it is written out here instead
// of going through Changed.
void HJStyleStep(const ORVParagraphAttributes& e, AttributeBossList* list)
{
    Got got = e.GetHyphenationAndJustificationStyle();
    if (!got)
        return;
    int32_t id = -1;
    GetReferenceValue(got.get(), id);
    AttributeBossList* styleList = nullptr;
    GetHJStyleAttributes(static_cast<ElementID>(id), styleList);
    auto& s = State();
    // While a style is being converted the ID is stored on the style record and the attributes are
    // applied without any comparison.
    if (s.paragraphStyleMode) {
        if (s.styleParagraph)
            s.styleParagraph->hjStyle = id;
        if (styleList)
            list->ApplyAttributes(styleList);
        return;
    }
    if (s.currentParagraph && s.currentParagraph->hjStyle == id)
        return;
    // The classes are touched as soon as the ID differs from the current one, before the style
    // comparison below can return, so text going back to its style's own ID still has them
    // touched.
    if (styleList)
        for (int32_t i = 0; i < styleList->CountBosses(); ++i)
            Touch(styleList->GetClassN(i));
    if (s.styleParagraph && s.styleParagraph->hjStyle == id)
        return;
    // Only an ID that differs from both records gets here, to be stored as current and applied.
    if (s.currentParagraph)
        s.currentParagraph->hjStyle = id;
    if (styleList)
        list->ApplyAttributes(styleList);
}

// Shared by the grid alignment and hanging punctuation choices. Their attributes use different
// interfaces, so the caller passes the matching AddChoiceAttribute instance as a function pointer.
void ChoiceStep(const Got& got, int32_t ParaAttrs::*field, ClassID cls, const char* message, AttributeBossList* list,
                void (*add)(AttributeBossList*, int32_t, ClassID, const char*))
{
    if (!got)
        return;
    int32_t on = 0;
    GetBooleanValue(got.get(), on);
    if (Changed(on, field, cls))
        Skippable([&] { add(list, on, cls, message); });
}

} // namespace

// Runs the paragraph steps over one element. A null element answers null before the shared state
// is touched. The style mode has to be stored before any step runs, because Changed and
// RuleChanged read it from the state and not from a parameter.
std::unique_ptr<AttributeBossList> ConvertParagraphAttributes(const Element* element, int16_t styleMode)
{
    if (!element)
        return nullptr;
    State().paragraphStyleMode = styleMode;
    return RunEntryPoint<ORVParagraphAttributes>(element, [](const ORVParagraphAttributes& e, AttributeBossList* list) {
        if (State().readerID == kExcelReaderID) {
            LeftIndentStep(e, list);
            AlignmentStep(e, list);
            return;
        }
        RealStep(e.GetFirstIndent(), &ParaAttrs::firstIndent, kFirstIndent, list);
        LeftIndentStep(e, list);
        RealStep(e.GetRightIndent(), &ParaAttrs::rightIndent, kRightIndent, list);
        RealStep(e.GetSpaceBefore(), &ParaAttrs::spaceBefore, kSpaceBefore, list);
        RealStep(e.GetSpaceAfter(), &ParaAttrs::spaceAfter, kSpaceAfter, list);
        // 6: always made.
        if (Got got = e.GetAutoLeading()) {
            // No record is consulted or updated here, so the same percentage is added again for
            // every element that gives one.
            double percent = 0;
            GetPlainReal(got.get(), percent);
            AddRealAttribute(list, percent, kAutoLeading);
        }
        BooleanStep(e.GetRuleAbove(), &ParaAttrs::ruleAboveOn, kRuleAboveOn, list);
        BooleanStep(e.GetRuleBelow(), &ParaAttrs::ruleBelowOn, kRuleBelowOn, list);
        BreakBeforeStep(e, list);
        // The flag is set only when an attribute was really made, by either drop cap step.
        // ConvertCharacterDropCap reads it later, so the paragraph's attributes have to be
        // converted before the character level's drop cap.
        if (IntegerStep(e.GetDropCapNumberOfCharacters(), &ParaAttrs::dropCapCharacters, kDropCapCharacters, list))
            State().dropCapSeen = 1;
        if (IntegerStep(e.GetDropCapNumberOfLines(), &ParaAttrs::dropCapLines, kDropCapLines, list))
            State().dropCapSeen = 1;
        KeepStep(e, list);
        RulesStep(e, list);
        AlignmentStep(e, list);
        HJStyleStep(e, list);
        ChoiceStep(e.GetLockToBaselineGrid(), &ParaAttrs::gridAlignment, kGridAlignmentAttrBoss,
                   "Unable to aquire ITextAttrAlign interface", list, AddChoiceAttribute<IGridAlignmentAttr>);
        ChoiceStep(e.GetHangingPunctuation(), &ParaAttrs::kinsokuHang, kKinsokuHangTypeAttrBoss,
                   "Unable to aquire ITextAttrKinsokuHangType interface", list, AddChoiceAttribute<IKinsokuHangTypeAttr>);
    });
}

// Handles two kinds of element: a hyphenation element gives the dictionary language, and otherwise
// a paragraph element gives leading and character alignment.
std::unique_ptr<AttributeBossList> ConvertParagraphExtras(const Element* element, int16_t styleMode)
{
    if (!element)
        return nullptr;
    auto& s = State();
    s.paragraphStyleMode = styleMode;
    // Compared with the style only: the current record is out of the way
    // for the call.
    ParaAttrs* current = s.currentParagraph;
    // Must be undone before returning. A return added between here and the restore at the end
    // would leave later conversions without their current record.
    s.currentParagraph = nullptr;
    std::unique_ptr<AttributeBossList> result;
    if (dynamic_cast<const ORVHyphenationAttributes*>(element)) {
        result = RunEntryPoint<ORVHyphenationAttributes>(element, [&s](const ORVHyphenationAttributes& e, AttributeBossList* list) {
            if (Got got = e.GetDictionaryLanguage()) {
                int32_t language = -1;
                GetEnumValue<ValueDictionaryLanguageEnum>(got.get(), language);
                // The engine's language value is compared, not the UID, so an unchanged language
                // needs no lookup in the document.
                if (AgainstStyle(language, &ParaAttrs::language, s.styleParagraph, s.paragraphStyleMode))
                    LanguageOrNothing(language, list);
            }
        });
    } else {
        result = RunEntryPoint<ORVParagraphAttributes>(element, [&s](const ORVParagraphAttributes& e, AttributeBossList* list) {
            Got autoLeading = e.GetUseAutoLeading();
            Got leadingValue = e.GetLeading();
            int32_t isAuto = 0;
            GetBooleanValue(autoLeading.get(), isAuto);
            // Automatic leading is written as -1.0 and wins over an explicit value: automatic on
            // with leading 12 gives -1.0. With automatic off and no leading given, nothing is
            // made.
            if (isAuto || leadingValue) {
                double leading = -1.0;
                if (!isAuto)
                    GetRealValue(leadingValue.get(), leading);
                if (AgainstStyle(leading, &ParaAttrs::leading, s.styleParagraph, s.paragraphStyleMode))
                    AddRealAttribute(list, leading, kLeading);
            }
            if (Got got = e.GetCharacterAlignment()) {
                // Converted before the comparison, so the records hold host alignments and not
                // engine values.
                const int32_t host = ConvertedCharacterAlignment(got.get());
                if (AgainstStyle(host, &ParaAttrs::characterAlignment, s.styleParagraph, s.paragraphStyleMode))
                    Skippable([&] {
                        AddEnumAttribute(list, host, kCharacterAlignment, kTextAttrCharAlignIID,
                                         "Unable to aquire ITextAttrCharHang interface");
                    });
            }
        });
    }
    // Puts back the record taken out above, so later steps compare with the running text again.
    s.currentParagraph = current;
    return result;
}

// Reads the drop cap from a character element but makes paragraph attributes and compares with the
// paragraph records.
std::unique_ptr<AttributeBossList> ConvertCharacterDropCap(const Element* element, int16_t styleMode)
{
    if (!element)
        return nullptr;
    State().paragraphStyleMode = styleMode;
    return RunEntryPoint<ORVCharacterAttributes>(element, [](const ORVCharacterAttributes& e, AttributeBossList* list) {
        auto one = [&](Got got, int16_t ParaAttrs::*field, ClassID cls) {
            if (got) {
                int32_t value = 0;
                GetIntegerValue(got.get(), value);
                // The answer is ignored on purpose: the call is made for the records, and a value
                // that is given becomes an attribute even if it equals the earlier one.
                Changed(static_cast<int16_t>(value), field, cls);
                AddIntegerAttribute(list, value, cls);
            } else if (!State().dropCapSeen) {
                // With no value here and no drop cap seen on the paragraph, 0 is run against the
                // records but no attribute is added. Once one has been seen, its values are left
                // as they are.
                Changed(static_cast<int16_t>(0), field, cls);
            }
        };
        // Characters and lines are handled independently, so an element that gives only one of
        // them makes one attribute and the other takes the absent path.
        one(e.GetDropCapNumberOfCharacters(), &ParaAttrs::dropCapCharacters, kDropCapCharacters);
        one(e.GetDropCapNumberOfLines(), &ParaAttrs::dropCapLines, kDropCapLines);
    });
}

} // namespace quennet
