// Character attributes: an ORVCharacterAttributes element to host character
// attributes, on the character records of the state. Steps run in a fixed
// order, and two of them (colour and tint) both set the fill tint: the
// later one's attribute is the list's.
#include "Plug-ins/Filters/Quennet/attributes/AttributeConversion.h"
#include "Plug-ins/Filters/Quennet/attributes/AttributeRules.h"
#include "Plug-ins/Filters/Quennet/attributes/CharacterSteps.h"
#include "Plug-ins/Filters/Quennet/attributes/ValueReaders.h"

#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"

#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ITextAttrValues.h"

#include <algorithm>

namespace quennet {

using namespace orvelle;

namespace {

// These ids do two jobs: Relative gets them as the class to mark as touched, and the Add helpers
// get them as the class of the attribute to make. Font family, font style, point size, horizontal
// scale and language have no constant here and are passed as literal ids in the entry point below.
constexpr ClassID kKerning{0x1b13};
constexpr ClassID kBaselineShift{0x1b10};
constexpr ClassID kTracking{0x1b0b};
constexpr ClassID kCase{0x1b11};
constexpr ClassID kPosition{0x1b3c};
constexpr ClassID kLeading{0x1b1b};
constexpr ClassID kStrokeWeight{0x1b0a};
constexpr ClassID kFillColor{0x1b01};
constexpr ClassID kStrokeColor{0x1b12};
constexpr ClassID kFillTint{0x1b42};
constexpr ClassID kStrokeTint{0x1b41};
constexpr ClassID kVerticalScale{0x1b15};
constexpr ClassID kLigatures{0x1b08};
constexpr ClassID kNoBreak{0x1b24};
constexpr ClassID kFigureStyle{0x1b2c};
constexpr ClassID kStrikethrough{0x1b3d};
constexpr ClassID kUnderline{0x1b2a};
constexpr ClassID kCharacterAlignment{0x1b3e};

// The weight stands in two places, the colour step and the second outline step of the entry point.
// Both must apply the same value, because in style mode both make the attribute.
constexpr double kOutlineStrokeWeight = 0.25;

// The state is returned by reference, so a record changed in one step is what the next step, and
// the next run, compares with.
AttributeConversionState& State()
{
    return GetAttributeConversionState();
}

// The value behind a getter: a copy this step owns and drops.
using Got = std::unique_ptr<Value>;

// The key is translated before it is logged, so the warning list holds the text for the user and
// not the key.
void LogTranslated(const char* key)
{
    ZelString text(key);
    text.Translate();
    GetWarningLogger()->LogWarning(text);
}

// A missing getter value ends the step before the records are read, so an absent attribute neither
// touches nor records anything. The value is clamped before the comparison, so the records hold
// what the host gets: a baseline shift of 6000 is recorded and made as 5000, and a later run of
// 7000 is then equal to it.
bool RealStep(const Got& got, double CharAttrs::*field, ClassID cls, AttributeBossList* list, double lower,
              double upper, bool lengthReader)
{
    if (!got)
        return false;
    double value = 0;
    // A length and a plain number go through different readers. Sizes and shifts pass true here,
    // scale factors pass false.
    if (lengthReader)
        GetRealValue(got.get(), value);
    else
        GetPlainReal(got.get(), value);
    value = ClampReal(value, lower, upper);
    auto& s = State();
    if (Relative(value, field, s.currentCharacter, s.styleCharacter, s.characterStyleMode, cls))
        AddRealAttribute(list, value, cls);
    return true;
}

// This is a test with side effects. Outside style mode a value that differs from the current
// record is written there and its class is touched, and the answer is true unless the style
// already holds the value. In style mode the value goes to the style record and the answer is true
// even when it is equal. Call it once per value, and put it before other conditions in an && where
// the change must be recorded anyway.
template <class T>
bool Changed(const T& value, T CharAttrs::*field, ClassID cls)
{
    auto& s = State();
    return Relative(value, field, s.currentCharacter, s.styleCharacter, s.characterStyleMode, cls);
}

// The reader fills an int32_t, which is narrowed twice: to int16_t for the record field and to
// bool16 for the attribute. The record is updated by Changed even when no attribute follows.
void BooleanStep(const Got& got, int16_t CharAttrs::*field, ClassID cls, AttributeBossList* list)
{
    if (!got)
        return;
    int32_t value = 0;
    GetBooleanValue(got.get(), value);
    if (Changed(static_cast<int16_t>(value), field, cls))
        AddBooleanAttribute(list, static_cast<bool16>(value), cls);
}

// A boolean, or a type of the enumeration kind whose non-zero values mean
// on (a strike or underline type).
template <class TypeKind>
int32_t OnOrType(const Got& got)
{
    // A plain boolean is answered as read. Otherwise the type is read as the enumeration and, if
    // that gives 0, as an unsigned integer, and the result is folded to 0 or 1. A strike type of 2
    // gives 1, so the host learns that the line is on but not which type it was.
    int32_t on = 0;
    if (dynamic_cast<const ValueBool16*>(got.get())) {
        GetBooleanValue(got.get(), on);
        return on;
    }
    int32_t type = 0;
    GetEnumValue<TypeKind>(got.get(), type);
    if (type == 0)
        GetEnumValue<ValueUnInteger32>(got.get(), type);
    return type != 0 ? 1 : 0;
}

// Turns a fraction into the host's percentage, where -1 stands for no tint, which is full colour.
// 0.5 gives 50, -0.5 gives 0, and 1.0 or 1.2 give -1. The upper limit lies just under 100 so that
// a fraction a rounding error below 1 still counts as full colour. No clearly negative fraction
// may pass through, since -0.01 would otherwise come out as the -1 marker.
double TintOf(double fraction)
{
    const double tint = fraction * 100.0;
    if (tint < -kRealTolerance)
        return 0.0;
    if (tint >= 99.99999999)
        return -1.0;
    return tint;
}

// For swatches the colour step can't do without. The exception leaves the step and makes the whole
// run answer null, so attributes made by earlier steps are lost with it.
UID SwatchOrThrow(int32_t kind, const char* missing)
{
    const UID uid = LookUpStandardSwatch(kind);
    if (uid == kInvalidUID)
        throw BadParameter(missing);
    return uid;
}

} // namespace

// Sets fill, stroke and their tints together, because outline swaps their roles: plain text has
// its colour in the fill and None in the stroke, outlined text has Paper in the fill and its
// colour in the stroke. The class ids come in as a parameter, so the step isn't tied to the ids of
// this file.
void ConvertColourStep(const ORVCharacterAttributes& e, AttributeBossList* list, const ColourClasses& c)
{
    int32_t outline = 0;
    if (Got got = e.GetOutline()) {
        GetBooleanValue(got.get(), outline);
        // Changed stands before the test of outline so that switching outline off is recorded and
        // touched too. With a current outline of 1 and a value of 0, the stroke weight class is
        // touched but no weight is made.
        if (Changed(static_cast<int16_t>(outline), &CharAttrs::outline, c.strokeWeight) && outline)
            AddRealAttribute(list, kOutlineStrokeWeight, c.strokeWeight);
    }
    // Without a tint getter the fraction stays 1.0, which becomes -1 below, so a run with no tint
    // returns to full colour after a tinted one.
    double fraction = 1.0;
    if (Got got = e.GetTint())
        GetPlainReal(got.get(), fraction);

    UID text = kInvalidUID;
    int32_t ref = -1;
    if (Got got = e.GetColorRef())
        GetReferenceValue(got.get(), ref);
    // Three cases end in Black: no reference, a reference that was not converted, and one mapped
    // to the invalid UID. A run without a colour thus still sets one, and does not keep the colour
    // of the run before it.
    if (ref == -1 || !GetUIDForElement(static_cast<ElementID>(ref), text) || text == kInvalidUID)
        text = SwatchOrThrow(kSwatchBlack, "Could not find the 'Black' Swatch");
    if (text == kInvalidUID)
        throw Exception("Cannot locate color UID from smid");

    // Outlined text is filled with paper; a document without a "Paper"
    // swatch (the host's new ones have none) leaves it unfilled, which
    // shows the same on the page.
    UID paper = outline ? LookUpStandardSwatch(kSwatchPaper) : kInvalidUID;
    if (outline && paper == kInvalidUID)
        paper = SwatchOrThrow(kSwatchNone, "Could not find the 'None' Swatch");
    const UID fill = outline ? paper : text;
    // Plain text needs the None swatch for its stroke, so a document without it fails here even
    // when its text colour was found.
    const UID stroke = outline ? text : SwatchOrThrow(kSwatchNone, "Could not find the 'None' Swatch");
    if (Changed(fill, &CharAttrs::fillColor, c.fill))
        AddUIDAttribute(list, fill, c.fill, "Unable to obtain ITextAttrUID interface");
    if (Changed(stroke, &CharAttrs::strokeColor, c.stroke))
        AddUIDAttribute(list, stroke, c.stroke, "Unable to obtain ITextAttrUID interface");

    // Held as the tint step holds it: a fraction over 1 is no tint.
    const double tint = ValuesEqual(fraction, 1.0) ? -1.0 : TintOf(fraction);
    // The stroke tint has no comparison with the records, so an outlined run makes it each time,
    // even when the run before had the same tint. The fill tint is compared with tintFraction, a
    // field apart from the fillTint field used by ConvertTintStep.
    if (outline)
        AddRealAttribute(list, tint, c.strokeTint);
    else if (Changed(tint, &CharAttrs::tintFraction, c.fillTint))
        AddRealAttribute(list, tint, c.fillTint);
}

// Must run after the colour step, since both write the same class and the later attribute stays in
// the list. It compares with its own field, fillTint, so a tint of 0.5 that is new to both records
// touches the class twice. Without a tint getter it does nothing, and the value of the colour step
// stands.
void ConvertTintStep(const ORVCharacterAttributes& e, AttributeBossList* list, ClassID fillTint)
{
    if (Got got = e.GetTint()) {
        double fraction = 0;
        GetPlainReal(got.get(), fraction);
        const double tint = TintOf(fraction);
        if (Changed(tint, &CharAttrs::fillTint, fillTint))
            AddRealAttribute(list, tint, fillTint);
    }
}

namespace {

// Null when there is no session or no application. ConvertFontStep then treats a font that isn't
// composite as missing, so the conversion goes on without a font manager.
IFontMgr* QueryFontManager()
{
    InterfacePtr<ISession> session(State().session, ISession::kDefaultIID);
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    return application ? static_cast<IFontMgr*>(QueryInterfaceOrNil(application, IFontMgr::kDefaultIID)) : nullptr;
}

// The bits are 2 for bold and 1 for italic, so 3 is both. The name serves as the style when the
// font manager offers no matching face.
const char* StyleNameOf(int32_t bits)
{
    switch (bits) {
    case 1:
        return "Italic";
    case 2:
        return "Bold";
    case 3:
        return "Bold Italic";
    default:
        return "Regular";
    }
}

// The family's face for the style bits (2 bold, 1 italic): the first
// whose name says bold and italic (or oblique) as the bits do; null when
// the family has none (a face is missing).
const ZelString* FaceOfBits(const std::vector<ZelString>& styles, int32_t bits)
{
    // The search is for words inside the name and respects case: "Bold Oblique" fits bits 3, and
    // "Book" fits bits 0 because it has neither word. Several faces can fit, and then the order of
    // the list decides. The result points into the vector, so the caller must copy the name while
    // the vector lives.
    for (const ZelString& face : styles) {
        const std::string& n = face.GetPlatformString();
        const bool bold = n.find("Bold") != std::string::npos;
        const bool italic = n.find("Italic") != std::string::npos || n.find("Oblique") != std::string::npos;
        if (bold == ((bits & 2) != 0) && italic == ((bits & 1) != 0))
            return &face;
    }
    return nullptr;
}

// Answers -1 when there is no value, which the font step reads as "not stated" and goes on to its
// next source. A value that isn't of the writing script enumeration is read as a count instead.
int32_t ScriptOf(const Got& got)
{
    int32_t script = -1;
    if (!got)
        return script;
    GetEnumValue<ValueWritingScriptEnum>(got.get(), script);
    if (!dynamic_cast<const ValueWritingScriptEnum*>(got.get()))
        GetCountValue(got.get(), script);
    return script;
}

} // namespace

// Finds the font's name, then its script, then a face for the style bits, and last makes the
// family and style attributes. The order matters: the script decides whether bold and italic are
// read, and a composite font stops after the family.
void ConvertFontStep(const ORVCharacterAttributes& e, AttributeBossList* list, ClassID familyClass, ClassID styleClass)
{
    int32_t ref = -1;
    if (Got got = e.GetFont())
        GetReferenceValue(got.get(), ref);
    if (ref == -1)
        return;
    const int32_t characterScript = ScriptOf(e.GetWritingScript());

    const UIDRef& target = GetTargetDocument();
    IDataBase* db = target.GetDataBase();
    InterfacePtr<IDocument> document(target, IDocument::kDefaultIID);
    ThrowIfNil(document.get(), "Unable to acquire IDocument");
    const UID workspace = document->GetDocWorkSpace();

    ZelString name;
    int32_t fontScript = -1;
    bool composite = false;
    Element* fontElement = nullptr;
    UID converted = kInvalidUID;
    // The reference can lead two ways. An ORVFont element gives its name and perhaps a script,
    // while an element already converted to a host object counts when that object carries
    // composite font data.
    if (GetElementByID(static_cast<ElementID>(ref), fontElement) && dynamic_cast<ORVFont*>(fontElement)) {
        const auto* font = static_cast<ORVFont*>(fontElement);
        GetTextValue(font->GetName().get(), name);
        fontScript = ScriptOf(font->GetWritingScript());
    } else if (GetUIDForElement(static_cast<ElementID>(ref), converted)) {
        InterfacePtr<ICompositeFontData> compositeFont(db, converted, ICompositeFontData::kDefaultIID);
        if (compositeFont) {
            name = compositeFont->GetName();
            composite = true;
        }
    }
    // A reference that led to no name makes no font attribute, so the run keeps the font it has.
    if (name.IsEmpty())
        return;
    // An ordinary font element may carry the name of a composite font in the document. The lookup
    // by name finds that case, so the font is not reported as missing below.
    if (!composite) {
        InterfacePtr<ICompositeFontList> composites(db, workspace, ICompositeFontList::kDefaultIID);
        composite = composites && composites->FindEntryByName(name) != kInvalidUID;
    }
    // The first source that states a script wins: composite counts as 1, then the font's own
    // script, then the character's, then 0. A font without a script on a character with script 1
    // gives 1, and bold and italic are then not read.
    const int32_t script = composite ? 1 : fontScript != -1 ? fontScript : characterScript != -1 ? characterScript : 0;

    int32_t bits = 0;
    if (script == 0) {
        int32_t on = 0;
        GetBooleanValue(e.GetBold().get(), on);
        bits += on ? 2 : 0;
        GetBooleanValue(e.GetItalics().get(), on);
        bits += on ? 1 : 0;
    }

    InterfacePtr<IFontFamilyList> families(db, workspace, IFontFamilyList::kDefaultIID);
    ThrowIfNil(families.get(), "Unable to acquire IFontFamilyList");
    ZelString style(StyleNameOf(bits));
    // Composite fonts skip the check for installed families and faces, as their names come from
    // the document and not from the font manager.
    if (!composite) {
        InterfacePtr<IFontMgr> fonts(QueryFontManager());
        if (!fonts || !fonts->FamilyExists(name, -1)) {
            // Kept by name, so the text still names the font once it is
            // installed; the composer sets it in its default meanwhile.
            GetWarningLogger()->AddMissingFont(name);
        } else {
            const std::vector<ZelString> styles = fonts->GetStyleNames(name);
            if (const ZelString* face = FaceOfBits(styles, bits)) {
                style = *face;
            } else {
                // The style keeps the name from StyleNameOf: a family with no bold face logs this
                // warning, and the text still asks for "Bold".
                ZelString warning("One or more faces are missing for the font ");
                warning.Translate();
                warning.Append(name.GetPlatformString());
                GetWarningLogger()->LogWarning(warning);
            }
        }
    }
    // This is asked for missing families too, which is how their names get into the document's
    // list. An invalid UID means there is no family to point to, so the style is dropped as well.
    const UID family = families->GetFontFamilyUID(name, 1);
    if (family == kInvalidUID)
        return;
    if (Changed(family, &CharAttrs::fontFamily, familyClass))
        AddUIDAttribute(list, family, familyClass, "Unable to acquire ITextAttrUID interface");
    if (composite)
        return;
    // The relative rule of Changed, written out for the style name. Style mode records in the
    // style and makes the attribute. Otherwise a name equal to the current one does nothing, and a
    // different one is touched and recorded but made only when the style does not already have it.
    auto& s = State();
    bool make = false;
    if (s.characterStyleMode) {
        if (s.styleCharacter)
            s.styleCharacter->fontStyle = style;
        make = true;
    } else if (!(s.currentCharacter && Same(s.currentCharacter->fontStyle, style))) {
        Touch(styleClass);
        if (s.currentCharacter)
            s.currentCharacter->fontStyle = style;
        make = !(s.styleCharacter && Same(s.styleCharacter->fontStyle, style));
    }
    if (make) {
        InterfacePtr<ITextAttrFont> attribute(
            static_cast<ITextAttrFont*>(CreateObject(styleClass, ITextAttrFont::kDefaultIID)));
        if (!attribute)
            throw FailedAllocation("Unable to acquire ITextAttrFont interface");
        attribute->Set(style, {});
        list->ApplyAttribute(attribute.get());
    }
}

namespace {

// Two enumerations share this getter and number their values differently, so the type must be
// tested first: 2 is host value 2 in the first kind, but in the second kind it falls to the
// default, 1. The second kind reaches host 2 through 11, and host 4 and 5 can come from that kind
// alone.
int32_t CharacterAlignmentOf(const Got& got)
{
    if (const auto* hang = dynamic_cast<const ValueCharacterAlignmentEnum*>(got.get())) {
        switch (hang->Get()) {
        case 0:
            return 1;
        case 1:
            return 0;
        case 2:
            return 2;
        case 3:
            return 3;
        default:
            return 1;
        }
    }
    int32_t value = -1;
    GetEnumValue<ValueAlignmentEnum>(got.get(), value);
    switch (value) {
    case 8:
        return 0;
    case 9:
        return 3;
    case 11:
        return 2;
    case 12:
        return 5;
    case 13:
        return 4;
    default:
        return 1;
    }
}

} // namespace

// Kenten has no field in the comparison, so a run with a mark makes its attributes each time. A
// run without one, or with a mark of 0, touches both classes, but not in style mode and not when
// runMark is true, where the caller wants no clearing.
void ConvertKentenMark(const Got& got, AttributeBossList* list, bool runMark)
{
    char16_t mark = 0;
    if (got)
        GetCharacterValue(got.get(), mark);
    if (!got || mark == 0) {
        if (!runMark && !State().characterStyleMode) {
            // No mark here: an earlier run's kenten override is cleared.
            Touch(kKentenKindAttrBoss);
            Touch(kKentenCharacterAttrBoss);
        }
        return;
    }
    int32_t kind = 11; // custom
    if (mark == u',')
        kind = 1;
    else if (mark == u'.')
        kind = 5;
    Skippable([&] {
        AddIntegerAttribute(list, kind, kKentenKindAttrBoss);
        // The return leaves the lambda only. The comma and full stop marks have a kind of their
        // own, 1 and 5, and need no character; kind 11 says nothing without the character that
        // follows.
        if (kind != 11)
            return;
        // The mark is already UTF-16 (the readers decode a source text
        // through its code page), and the CJK plug-in reads the custom
        // character as a UTF-16 unit: it is stored as its 16 bits, never
        // held to the signed range nor turned into a native code.
        InterfacePtr<ITextAttrInt16> character(
            static_cast<ITextAttrInt16*>(CreateObject(kKentenCharacterAttrBoss, ITextAttrInt16::kDefaultIID)));
        if (!character)
            throw FailedAllocation("Unable to acquire ITextAttrInt16 interface");
        // The cast keeps the 16 bits, so a mark at or above 0x8000 shows as negative: U+FF0A,
        // 65290, is stored as -246.
        character->Set(static_cast<int16_t>(mark));
        list->ApplyAttribute(character.get());
    });
}

// Gives other converters the RealStep of this file, with the class and limits of their choice. The
// length flag stands second here but last in RealStep, so take care when moving arguments between
// the two.
void ConvertScaledStep(const Got& got, bool length, double CharAttrs::*field, ClassID cls, AttributeBossList* list,
                       double lower, double upper)
{
    RealStep(got, field, cls, list, lower, upper, length);
}

// The paragraph-level form of ConvertParagraphExtras uses the same table.
int32_t ConvertedCharacterAlignment(const orvelle::Value* value)
{
    // The value is cloned because Got deletes what it holds, while the caller keeps its own value.
    return CharacterAlignmentOf(Got(value ? value->Clone() : nullptr));
}

std::unique_ptr<AttributeBossList> ConvertCharacterAttributes(const Element* element, int16_t styleMode)
{
    if (!element)
        return nullptr;
    // Must be set before the steps run, since Changed and the font, kenten and alignment steps
    // read the mode from the state. The null check comes first, so a null element leaves the mode
    // as it was.
    State().characterStyleMode = styleMode;
    return RunEntryPoint<ORVCharacterAttributes>(element, [](const ORVCharacterAttributes& e, AttributeBossList* list) {
        // 1: a kerning of 0 is not converted at all.
        if (Got got = e.GetKerning()) {
            double kerning = 0;
            GetNumberValue(got.get(), kerning);
            if (!ValuesEqual(kerning, 0.0) && Changed(kerning, &CharAttrs::kerning, kKerning))
                AddRealAttribute(list, kerning, kKerning);
        }
        RealStep(e.GetBaselineShift(), &CharAttrs::baselineShift, kBaselineShift, list, -5000, 5000, true);
        ConvertFontStep(e, list, ClassID(0x1b2b), ClassID(0x1b02));
        RealStep(e.GetFontSize(), &CharAttrs::pointSize, ClassID(0x1b03), list, 0.1, 1296, true);
        // Unlike kerning, a tracking of 0 is converted when it differs from the record, so a run
        // can go back to none.
        if (Got got = e.GetRangeKerning()) {
            double tracking = 0;
            GetNumberValue(got.get(), tracking);
            if (Changed(tracking, &CharAttrs::tracking, kTracking))
                AddRealAttribute(list, tracking, kTracking);
        }
        if (e.GetTrack())
            LogTranslated("Warning TW65 tracking");
        if (Got got = e.GetCharacterCase()) {
            int32_t engine = 0;
            GetEnumValue<ValueCharacterCaseEnum>(got.get(), engine);
            // The two sides number the cases differently: 1 and 2 change places, 3 stays, and
            // another value becomes 0.
            const int32_t host = engine == 1 ? 2 : engine == 2 ? 1 : engine == 3 ? 3 : 0;
            if (Changed(host, &CharAttrs::characterCase, kCase))
                Skippable([&] { AddEnumAttribute(list, host, kCase, kTextAttrCaseIID, "Unable to acquire ITextAttrCaseMode"); });
        }
        if (Got got = e.GetCharacterPosition()) {
            int32_t engine = 0;
            GetEnumValue<ValueCharacterPositionEnum>(got.get(), engine);
            // Engine value 1 is host 2, while 2 and 3 both become host 1, so the difference
            // between those two is lost.
            const int32_t host = engine == 1 ? 2 : (engine == 2 || engine == 3) ? 1 : 0;
            if (Changed(host, &CharAttrs::position, kPosition))
                Skippable([&] {
                    AddEnumAttribute(list, host, kPosition, kTextAttrPositionIID, "Unable to acquire ITextAttrPositionMode");
                });
        }
        // 8: automatic leading is -1.0; neither getter, nothing.
        {
            Got autoLeading = e.GetUseAutoLeading();
            Got leadingValue = e.GetLeading();
            int32_t isAuto = 0;
            GetBooleanValue(autoLeading.get(), isAuto);
            double leading = -1.0;
            // Automatic wins over a stated leading: with auto on and a leading of 30 the result is
            // -1. With auto off and no leading value, the condition below makes nothing.
            if (!isAuto && leadingValue)
                GetRealValue(leadingValue.get(), leading);
            if ((isAuto || leadingValue) && Changed(leading, &CharAttrs::leading, kLeading))
                AddRealAttribute(list, leading, kLeading);
        }
        // The members are set by position and share one type, so two swapped ids would compile and
        // put a colour into the wrong class.
        ConvertColourStep(e, list, {kStrokeWeight, kFillColor, kStrokeColor, kFillTint, kStrokeTint});
        // Scales are factors and use the plain reader. The upper limits differ: 20 becomes 10 for
        // the horizontal scale but stays 20 for the vertical one.
        RealStep(e.GetHorizontalScale(), &CharAttrs::horizontalScale, ClassID(0x1b06), list, 0.01, 10, false);
        RealStep(e.GetVerticalScale(), &CharAttrs::verticalScale, kVerticalScale, list, 0.01, 1000, false);
        BooleanStep(e.GetLigatures(), &CharAttrs::ligatures, kLigatures, list);
        BooleanStep(e.GetBreakLineEnd(), &CharAttrs::noBreak, kNoBreak, list);
        if (Got got = e.GetOldStyleFigures()) {
            int32_t oldStyle = 0;
            GetBooleanValue(got.get(), oldStyle);
            const int16_t host = oldStyle ? 1 : 0;
            if (Changed(host, &CharAttrs::figureStyle, kFigureStyle))
                Skippable([&] {
                    AddEnumAttribute(list, host, kFigureStyle, kTextAttrFigureStyleIID, "Unable to acquire ITextAttrFigureStyle");
                });
        }
        // 15: the outline again (recorded by the colour step, so only a
        // change the colour step did not see makes the stroke weight).
        if (Got got = e.GetOutline()) {
            int32_t on = 0;
            GetBooleanValue(got.get(), on);
            if (Changed(static_cast<int16_t>(on), &CharAttrs::outline, kStrokeWeight) && on)
                AddRealAttribute(list, kOutlineStrokeWeight, kStrokeWeight);
        }
        if (Got got = e.GetShadow()) {
            int32_t shadow = 0;
            GetBooleanValue(got.get(), shadow);
            if (shadow)
                LogTranslated("Shadow attribute is not supported for characters.");
        }
        if (Got got = e.GetStrikeThru()) {
            const auto on = static_cast<int16_t>(OnOrType<ValueStrikeThruTypeEnum>(got));
            if (Changed(on, &CharAttrs::strikethrough, kStrikethrough))
                AddBooleanAttribute(list, on, kStrikethrough);
        }
        // Runs after the colour step so that its fill tint is the one that stays. For outlined
        // text this is also the step that makes a fill tint, as the colour step makes the stroke
        // tint there.
        ConvertTintStep(e, list, kFillTint);
        if (Got got = e.GetUnderline()) {
            const auto on = static_cast<int16_t>(OnOrType<ValueUnderlineTypeEnum>(got));
            if (Changed(on, &CharAttrs::underline, kUnderline))
                Skippable([&] {
                    AddEnumAttribute(list, on, kUnderline, kTextAttrUnderlineIID, "Unable to acquire ITextAttrUnderlineMode");
                });
        }
        // False lets a run without a mark clear the kenten of an earlier run.
        ConvertKentenMark(e.GetKenten(), list, false);
        if (Got got = e.GetTsume()) {
            double tsume = 0;
            GetNumberValue(got.get(), tsume);
            // The range is tested before Changed, so a tsume of 1.5 is neither recorded nor
            // touched. The tolerance lets through values a rounding error outside 0 to 1.
            if (tsume > -kRealTolerance && tsume < 1 + kRealTolerance && Changed(tsume, &CharAttrs::tsume, kTsumeAttrBoss))
                Skippable([&] { AddRealAttribute(list, tsume, kTsumeAttrBoss); });
        }
        if (Got got = e.GetDictionaryLanguage()) {
            int32_t language = -1;
            GetEnumValue<ValueDictionaryLanguageEnum>(got.get(), language);
            if (Changed(language, &CharAttrs::language, ClassID(0x1b1d)))
                LanguageOrNothing(language, list);
        }
        // 22: always made on the character level.
        if (Got got = e.GetCharacterAlignment()) {
            // The record is set by hand and Changed is not called, so the attribute is made even
            // when equal and the class is not touched.
            const int32_t host = CharacterAlignmentOf(got);
            auto& s = State();
            if (s.characterStyleMode && s.styleCharacter)
                s.styleCharacter->characterAlignment = host;
            else if (s.currentCharacter)
                s.currentCharacter->characterAlignment = host;
            Skippable([&] {
                AddEnumAttribute(list, host, kCharacterAlignment, kTextAttrCharAlignIID, "Unable to aquire ITextAttrCharHang interface");
            });
        }
    });
}

} // namespace quennet
