// Hyphenation, justification and tabs. The hyphenation and justification
// values compare with the sub-records of the current and the style
// paragraph record; the tab list is converted whole, never relatively.
#include "Plug-ins/Filters/Quennet/attributes/AttributeConversion.h"
#include "Plug-ins/Filters/Quennet/attributes/AttributeRules.h"
#include "Plug-ins/Filters/Quennet/attributes/ValueReaders.h"

#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"

#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/WideString.h"

namespace quennet {

using namespace orvelle;

namespace {

using Got = std::unique_ptr<Value>;

// Each ID is used twice: as the class of the attribute added to the list, and as the class handed
// to Relative, which the test sees as touched when a value equals the style's.
constexpr ClassID kHyphenation{0x1b1f};
constexpr ClassID kHyphenateCapitals{0x1b22};
constexpr ClassID kZone{0x1b25};
constexpr ClassID kMinimumBefore{0x1b20};
constexpr ClassID kMinimumAfter{0x1b21};
constexpr ClassID kShortestWord{0x1b23};
constexpr ClassID kLadderLimit{0x1b14};
constexpr ClassID kTabRuler{0x1b29};

AttributeConversionState& State()
{
    return GetAttributeConversionState();
}

// Points into the state's own record, not at a copy, so what a comparison writes there is seen by
// the next one. Null when there is no current paragraph.
HyphAttrs* CurrentHyph()
{
    ParaAttrs* p = State().currentParagraph;
    return p ? &p->Hyph() : nullptr;
}

// Decides whether a value needs an attribute, and also brings the current record up to date:
// converting the same values a second time adds nothing. If the style already has minimumBefore 3,
// a value of 3 adds no attribute but marks the class as touched. Call it once for each value that
// is present.
template <class T>
bool HyphChanged(const T& value, T HyphAttrs::*field, ClassID cls)
{
    auto& s = State();
    return Relative(value, field, CurrentHyph(), s.styleHyphenation, s.paragraphStyleMode, cls);
}

void IntegerStep(const Got& got, int32_t HyphAttrs::*field, ClassID cls, AttributeBossList* list)
{
    // An absent value must return before the comparison; otherwise the 0 below would be compared
    // and recorded as if the element had asked for it.
    if (!got)
        return;
    int32_t value = 0;
    GetIntegerValue(got.get(), value);
    if (HyphChanged(value, field, cls))
        AddIntegerAttribute(list, value, cls);
}

// The kinsoku table of that name in the target document's workspace;
// kInvalidUID when it has none (or no kinsoku list).
UID KinsokuTableNamed(const ZelString& name)
{
    const UIDRef& target = GetTargetDocument();
    InterfacePtr<IDocument> document(target, IDocument::kDefaultIID);
    // This throw happens while the argument for AddKinsoku is evaluated, outside its Skippable, so
    // it leaves KinsokuStep instead of skipping one attribute.
    if (!document)
        throw Exception("Unable to acquire IDocument");
    InterfacePtr<IKinsokuTableList> tables(target.GetDataBase(), document->GetDocWorkSpace(),
                                           IKinsokuTableList::kDefaultIID);
    return tables ? tables->LookupByName(name) : kInvalidUID;
}

// An unknown table adds nothing, so a kinsoku attribute already in the list stays in force.
void AddKinsoku(AttributeBossList* list, UID table)
{
    if (table != kInvalidUID)
        Skippable([&] { AddUIDAttribute(list, table, kKinsokuAttrBoss, "Unable to acquire ITextAttrUID interface"); });
}

// The order matters: the custom table is added after the built-in one, and the later attribute
// wins in the list. Unlike the other steps, neither is compared with the current or the style
// record.
void KinsokuStep(const ORVHyphenationAttributes& e, AttributeBossList* list)
{
    if (Got got = e.GetKinsokushori()) {
        int32_t set = -1;
        GetEnumValue<ValueKinsokuShoriEnum>(got.get(), set);
        // The strings are lookup keys, not messages, so they must match the table names in the
        // document. Set 0 and 1 pick the first two; every other value, including the unread -1,
        // picks the third, which adds nothing if the list has no table of that name.
        const char* name = set == 0 ? "強い禁則" : set == 1 ? "弱い禁則" : "禁則しない";
        AddKinsoku(list, KinsokuTableNamed(ZelString(name)));
    }
    if (Got got = e.GetCustomKinsokuShori()) {
        // The custom value may hold a name or a reference. The name is tried first, and the
        // reference only when the text comes out empty; a name that is not found does not fall
        // back to it.
        ZelString name;
        GetTextValue(got.get(), name);
        if (!name.IsEmpty()) {
            AddKinsoku(list, KinsokuTableNamed(name));
        } else {
            int32_t ref = -1;
            GetReferenceValue(got.get(), ref);
            UID table = kInvalidUID;
            // The reference resolves only if its element was recorded in the ID map beforehand;
            // otherwise no attribute is added.
            if (ref != -1 && GetUIDForElement(static_cast<ElementID>(ref), table))
                AddKinsoku(list, table);
        }
    }
}

} // namespace

// Returns null only for a null element here; the rest is left to RunEntryPoint. The mode and the
// style's sub-record go into the shared state before the lambda runs, because HyphChanged reads
// them from there and not from parameters.
std::unique_ptr<AttributeBossList> ConvertHyphenationAttributes(const Element* element, int16_t styleMode)
{
    if (!element)
        return nullptr;
    auto& s = State();
    s.paragraphStyleMode = styleMode;
    // Set on every call, also to null, so that a sub-record from an earlier style is not compared
    // by mistake.
    s.styleHyphenation = s.styleParagraph ? &s.styleParagraph->Hyph() : nullptr;
    return RunEntryPoint<ORVHyphenationAttributes>(element, [](const ORVHyphenationAttributes& e, AttributeBossList* list) {
        Got on = e.GetOn();
        Got type = e.GetHyphenationType();
        // One of the two is enough to set the mode. A type without an on value leaves isOn at 0
        // and so gives mode 0.
        if (on || type) {
            int32_t isOn = 0;
            int32_t kind = 0;
            GetBooleanValue(on.get(), isOn);
            GetEnumValue<ValueHyphenationTypeEnum>(type.get(), kind);
            // Off gives 0 whatever the type; on gives 1 for type 0 and 3 for any other, so on with
            // type 2 is 3.
            const int32_t mode = !isOn ? 0 : kind != 0 ? 3 : 1;
            if (HyphChanged(mode, &HyphAttrs::mode, kHyphenation))
                Skippable([&] {
                    AddEnumAttribute(list, mode, kHyphenation, kTextAttrHyphenationIID,
                                     "Unable to acquire ITextAttrHyphenationMode interface");
                });
        }
        if (Got got = e.GetBreakCapitalizedWords()) {
            int32_t capitals = 0;
            GetBooleanValue(got.get(), capitals);
            if (HyphChanged(capitals, &HyphAttrs::capitals, kHyphenateCapitals))
                AddBooleanAttribute(list, static_cast<bool16>(capitals), kHyphenateCapitals);
        }
        if (Got got = e.GetZone()) {
            double zone = 0;
            GetRealValue(got.get(), zone);
            if (HyphChanged(zone, &HyphAttrs::zone, kZone))
                AddRealAttribute(list, zone, kZone);
        }
        IntegerStep(e.GetMinimumBefore(), &HyphAttrs::minimumBefore, kMinimumBefore, list);
        IntegerStep(e.GetMinimumAfter(), &HyphAttrs::minimumAfter, kMinimumAfter, list);
        IntegerStep(e.GetSmallestWord(), &HyphAttrs::shortestWord, kShortestWord, list);
        Got unlimited = e.GetConsecutiveHyphensUnlimited();
        Got limit = e.GetConsecutiveHyphensLimit();
        // Both values feed one attribute, in which 0 means no limit. Unlimited with a limit of 4
        // gives 0, and the 4 is not read; a limit of 4 alone gives 4.
        if (unlimited || limit) {
            int32_t isUnlimited = 0;
            int32_t value = 0;
            GetBooleanValue(unlimited.get(), isUnlimited);
            if (!isUnlimited)
                GetIntegerValue(limit.get(), value);
            if (HyphChanged(value, &HyphAttrs::ladderLimit, kLadderLimit))
                AddIntegerAttribute(list, value, kLadderLimit);
        }
        KinsokuStep(e, list);
    });
}

std::unique_ptr<AttributeBossList> ConvertJustificationAttributes(const Element* element, int16_t styleMode)
{
    if (!element)
        return nullptr;
    auto& s = State();
    s.paragraphStyleMode = styleMode;
    // Must be set before RunEntryPoint, since the lambda takes it from the state.
    s.styleJustification = s.styleParagraph ? &s.styleParagraph->Just() : nullptr;
    return RunEntryPoint<ORVJustificationAttributes>(element, [](const ORVJustificationAttributes& e, AttributeBossList* list) {
        struct Row {
            Got got;
            double JustAttrs::*field;
            ClassID cls;
        };
        // The getters run once, and each row owns its value until the loop is done. Rows are
        // ordered by desired, maximum and minimum, while the class IDs run by word, letter and
        // glyph (0x1b2d to 0x1b2f are the word spaces), so a row's field and class have to be
        // matched by hand.
        Row rows[] = {
            {e.GetDesiredGlyphSpace(), &JustAttrs::desiredGlyph, ClassID(0x1b33)},
            {e.GetDesiredLetterSpace(), &JustAttrs::desiredLetter, ClassID(0x1b30)},
            {e.GetDesiredWordSpace(), &JustAttrs::desiredWord, ClassID(0x1b2d)},
            {e.GetMaximumGlyphSpace(), &JustAttrs::maximumGlyph, ClassID(0x1b34)},
            {e.GetMaximumLetterSpace(), &JustAttrs::maximumLetter, ClassID(0x1b31)},
            {e.GetMaximumWordSpace(), &JustAttrs::maximumWord, ClassID(0x1b2e)},
            {e.GetMinimumGlyphSpace(), &JustAttrs::minimumGlyph, ClassID(0x1b35)},
            {e.GetMinimumLetterSpace(), &JustAttrs::minimumLetter, ClassID(0x1b32)},
            {e.GetMinimumWordSpace(), &JustAttrs::minimumWord, ClassID(0x1b2f)},
        };
        auto& st = State();
        JustAttrs* current = st.currentParagraph ? &st.currentParagraph->Just() : nullptr;
        for (const Row& row : rows) {
            if (!row.got)
                continue;
            double value = 0;
            // Read as a plain number, with zone above going through GetRealValue instead; a value
            // of 0.25 has to reach the attribute as 0.25.
            GetPlainReal(row.got.get(), value);
            if (Relative(value, row.field, current, st.styleJustification, st.paragraphStyleMode, row.cls))
                AddRealAttribute(list, value, row.cls);
        }
    });
}

// Builds one table from the tabs and puts it in a single ruler attribute. Nothing is compared, so
// an element without tabs still yields a ruler, one with no stops.
std::unique_ptr<AttributeBossList> ConvertTabList(const Element* element, int16_t /*styleMode: not read*/)
{
    if (!element)
        return nullptr;
    return RunEntryPoint<ORVTabList>(element, [](const ORVTabList& e, AttributeBossList* list) {
        TabStopTable table;
        // Alignment given to a tab with an unknown value when no tab was accepted before it.
        int32_t previous = 0;
        for (int32_t i = 0; i < e.GetChildCount(); ++i) {
            const auto* tab = dynamic_cast<const ORVTab*>(e.GetNthChild(i));
            if (!tab)
                continue;
            Got position = tab->GetPosition();
            Got alignment = tab->GetTabAlignment();
            // A tab needs both a position and an alignment. One that is dropped here does not
            // change previous.
            if (!position || !alignment)
                continue;
            TabStop stop;
            GetRealValue(position.get(), stop.position);
            // Set before the optional read, so a tab without its own character gets a full stop
            // and not the host's default.
            stop.alignChar = u'.';
            if (Got on = tab->GetAlignOn())
                GetCharacterValue(on.get(), stop.alignChar);
            ZelString leader;
            GetTextValue(tab->GetLeader().get(), leader);
            stop.SetLeader(WideString(leader).Get());
            int32_t engine = -1;
            GetEnumValue<ValueTabAlignmentEnum>(alignment.get(), engine);
            // Values 0 to 3 pass through unchanged. 4 and 5 both become 3 with a fixed character,
            // full stop or comma, which replaces whatever GetAlignOn gave: 4 with '#' ends as a
            // full stop.
            switch (engine) {
            case 0:
            case 1:
            case 2:
            case 3:
                stop.alignment = engine;
                break;
            case 4:
                stop.alignment = 3;
                stop.alignChar = u'.';
                break;
            case 5:
                stop.alignment = 3;
                stop.alignChar = u',';
                break;
            default:
                // Only the alignment is carried over, not the character: after a 5, an unknown 9
                // gives alignment 3 with a full stop, not a comma.
                stop.alignment = previous;
                break;
            }
            // Keeps the converted alignment, so a 5 is remembered as 3.
            previous = stop.alignment;
            // Each stop carries its own alignment character; the host's
            // default for new stops is left alone, so a conversion never
            // changes the tabs the user makes later.
            table.Insert(stop);
        }
        InterfacePtr<ITextAttrTabs> ruler(static_cast<ITextAttrTabs*>(CreateObject(kTabRuler, ITextAttrTabs::kDefaultIID)));
        if (!ruler)
            throw FailedAllocation("Unable to acquire ITextAttrTabSettings");
        // The table is complete before the ruler goes to the list, so the attribute is applied
        // with its final content.
        ruler->Set(table);
        list->ApplyAttribute(ruler.get());
    });
}

} // namespace quennet
