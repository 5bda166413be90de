// Fills and strokes of converted page items.
#include "Plug-ins/Filters/Quennet/FillStrokeMappers.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/ElementValues.h"
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace quennet {

namespace {

// Slack for the angle and size comparisons in GradientPlacement and for treating a stroke weight
// as zero. An angle of 90.000000005, for example, still counts as lying in the 0 to 90 range.
constexpr double kEpsilon = 1e-8;

template <class Value, class T>
void AddValue(ObjAttributeBossList& list, ClassID cls, T value)
{
    InterfacePtr<Value> attribute(CreateObjectTyped<Value>(cls));
    ThrowIfNil(attribute.get(), "Unable to create the attribute");
    attribute->Set(value);
    list.AddAttribute(attribute.get());
}

// Kept apart from AddValue because a swatch reference is set through SetReferenceUID, not Set.
void AddSwatch(ObjAttributeBossList& list, ClassID cls, UID swatch)
{
    InterfacePtr<ISwatchReference> attribute(CreateObjectTyped<ISwatchReference>(cls));
    ThrowIfNil(attribute.get(), "Unable to create the colour attribute");
    attribute->SetReferenceUID(swatch);
    list.AddAttribute(attribute.get());
}

// Runs one step; the conversion's exceptions end only that step.
template <class Step>
void Step_(Step step)
{
    // Nothing is rolled back: attributes a step added before it threw stay in the list and are
    // still applied. A return inside a step likewise ends that step alone.
    try {
        step();
    } catch (const Exception&) {
    }
}

} // namespace

// m_spread is null when the driver is not a spread's, and Map chooses its work by that. An owner
// of -1 means the mapper acts for no item.
FillStrokeMapperBase::FillStrokeMapperBase(orvelle::Element* element, int32_t ownerID, DriverSet& driver)
    : ElementMapper(element, ownerID, driver), m_spread(AsSpreadDriver(driver))
{
    // On an item's behalf the element is the element map's.
    if (m_spread && ownerID != -1)
        ReleaseElementOwnership();
}

// The two passes exclude each other: pass 1 works only outside a spread, pass 2 only inside one
// and with an owner. A fill or stroke met in a spread without an owner therefore does nothing in
// either pass.
void FillStrokeMapperBase::Map(IDataBase* db, UIDRef*, int32_t pass)
{
    if (!GetElement())
        return;
    if (pass == 1 && !m_spread) {
        // Recorded once, as the unsupported mapper records.
        if (m_recorded)
            return;
        m_recorded = true;
        const auto id = static_cast<ElementID>(GetElementID());
        // An owned element moves into the map, so this mapper no longer frees it. Otherwise only
        // the raw pointer is handed over and ownership stays where it was.
        if (OwnsElement())
            AddElementByID(id, std::unique_ptr<orvelle::Element>(ReleaseElementOwnership()));
        else
            AddBorrowedElementByID(id, GetElement());
        return;
    }
    if (pass != 2 || !m_spread || GetOwnerID() == -1 || !db)
        return;
    try {
        // The item must already be recorded under its owner's element ID when this pass runs; if
        // it is not, the fill or stroke is skipped silently.
        UID item = kInvalidUID;
        if (!GetUIDForElement(static_cast<ElementID>(GetOwnerID()), item))
            return;
        ObjAttributeBossList list;
        AddAttributes(db, list);
        // An empty list is normal, for example for a fill without colour, overprint or gradient,
        // and issues no command.
        if (list.CountAttributes() == 0)
            return;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyGraphicAttrCmdBoss));
        InterfacePtr<IApplyGraphicAttrCmdData> data(cmd, IApplyGraphicAttrCmdData::kDefaultIID);
        ThrowIfNil(data.get(), "Unable to create the graphic attribute command");
        // An item's fill and stroke arrive through separate commands, so neither may clear what
        // the other has set.
        data->SetKeepOtherAttributes();
        data->SetApplyToItems();
        data->SetAttributeList(&list);
        cmd->SetItemList(UIDList(db, {item}));
        if (CmdUtils::ProcessCommand(cmd) != 0) {
            // The failure is reduced to a warning: the global error code goes back to 0 so that
            // one item's fill or stroke does not leave the conversion in an error state.
            ErrorUtils::ZelSetGlobalErrorCode(0);
            GetWarningLogger()->LogWarning(ZelString("The fill or stroke of a drawing object could not be applied."));
        }
    } catch (const Exception&) {
    }
}

// An absent reference and an unresolved one differ. With no colour ID the result is false and the
// caller adds neither colour nor tint; with ID 12 but no swatch recorded for it, the result is
// true with the "None" swatch.
bool FillStrokeMapperBase::ColourSwatch(UID& swatch) const
{
    const int32_t id = ReadID(GetElement(), "GetColorRef");
    if (id < 0)
        return false;
    if (!GetUIDForElement(static_cast<ElementID>(id), swatch) || swatch == kInvalidUID)
        swatch = LookUpStandardSwatch(kSwatchNone);
    return swatch != kInvalidUID;
}

bool FillStrokeMapperBase::TintPercent(double& tint) const
{
    const orvelle::Value* value = PeekValue(GetElement(), "GetTint");
    if (!value)
        return false;
    double fraction = 0;
    // The engine's tint is a fraction, so 0.35 becomes 35. A tint that is set but not a finite
    // number becomes 0 and still returns true; only an unset one returns false.
    tint = ReadRealValue(value, fraction) && std::isfinite(fraction) ? fraction * 100 : 0;
    return true;
}

void FillMapper::AddAttributes(IDataBase* db, ObjAttributeBossList& list)
{
    Step_([&] {
        // The warning does not end the step: a patterned fill still gets its plain colour and
        // tint.
        if (ReadEnum<orvelle::ValueFillPatternEnum>(GetElement(), "GetPattern", 0) != 0)
            GetWarningLogger()->LogWarning(ZelString("No fill patterns are supported at this time."));
        UID swatch = kInvalidUID;
        if (!ColourSwatch(swatch))
            return;
        AddSwatch(list, kFillColorAttrBoss, swatch);
        double tint = 0;
        if (TintPercent(tint))
            AddValue<IGraphicAttrRealNumber>(list, kFillTintAttrBoss, tint);
    });
    Step_([&] {
        // Only a set overprint is written; a false or missing one adds no attribute.
        if (ReadBool(GetElement(), "GetOverprint"))
            AddValue<IGraphicAttrBoolean>(list, kOverprintFillAttrBoss, bool16(kTrue));
    });
    // The gradient comes after the flat colour and uses the same attribute class, so its swatch is
    // the later entry. If no gradient swatch can be made, the flat colour is what remains.
    Step_([&] { AddGradient(db, list); });
}

// The box has y growing downwards, so b - t is its height. For a box 100 wide and 50 high at the
// origin, angle 0 gives start (0, 50) and length 100, while a radial gradient gives start (50, 25)
// and length 50, half the width.
void FillMapper::GradientPlacement(const ZelRect& box, bool radial, double a, ZelPoint& start, double& length)
{
    const double l = box.left, t = box.top, r = box.right, b = box.bottom;
    if (radial) {
        start = {(l + r) / 2, (t + b) / 2};
        length = (b - t) + kEpsilon >= (r - l) ? (b - t) / 2 : (r - l) / 2;
        return;
    }
    // The upper bound is inclusive and the lower one usually open, so neighbouring ranges do not
    // overlap: 90 still starts at the bottom-left, 90.1 at the bottom-right.
    auto in = [a](double from, double to, bool closedLow) {
        return (closedLow ? a >= from : a > from) && a <= to;
    };
    // Each branch pairs a positive quadrant with the same quadrant one turn back. An angle of -300
    // is 60 plus a full turn back, so both start at the bottom-left.
    if (in(-kEpsilon, 90 + kEpsilon, true) || in(-360 - kEpsilon, -270 + kEpsilon, true))
        start = {l, b};
    else if (in(90 + kEpsilon, 180 + kEpsilon, false) || in(-270 + kEpsilon, -180 + kEpsilon, false))
        start = {r, b};
    else if (in(180 + kEpsilon, 270 + kEpsilon, false) || in(-180 + kEpsilon, -90 + kEpsilon, false))
        start = {r, t};
    else if (in(270 + kEpsilon, 360 + kEpsilon, false) || (a > -90 + kEpsilon && a < -kEpsilon))
        start = {l, t};
    else
        start = {0, 0};
    // The length is the box's extent along the gradient's direction, and the absolute values keep
    // it positive in every quadrant. At 30 degrees the 100 by 50 box gives 50 * 0.5 + 100 * 0.866,
    // about 111.6.
    const double rad = a * 0.0174533;
    length = (b - t) * std::fabs(std::sin(rad)) + (r - l) * std::fabs(std::cos(rad));
}

void FillMapper::AddGradient(IDataBase* db, ObjAttributeBossList& list)
{
    // Children of type 39 are not driven on their own, as the element filter test lists, so the
    // gradient has to be read here through its fill.
    const orvelle::Element* gradient = GetElement()->GetChild(39);
    if (!gradient)
        return; // a flat fill
    const int32_t type = ReadEnum<orvelle::ValueGradientTypeEnum>(gradient, "GetType", 0);
    // Types 1 and 5 to 7 are radial; any other, including the 0 used for a missing type, is
    // linear.
    const bool radial = type == 1 || (type >= 5 && type <= 7);
    std::string name = "Orvelle Gradient";
    if (const auto* text = dynamic_cast<const orvelle::ValueString*>(PeekValue(gradient, "GetName")))
        if (!text->GetString().IsEmpty())
            name = text->GetString().Text();
    Utils<ISwatchListUtils> lists;
    ThrowIfNil(static_cast<ISwatchListUtils*>(lists), "no swatch list utilities");
    std::vector<UID> stops;
    std::vector<double> positions, midpoints;
    if (const auto* list = dynamic_cast<const orvelle::ValueGradientStopList*>(PeekValue(gradient, "GetGradientStopList")))
        for (const orvelle::OVGradientStop& stop : list->Items()) {
            // The three vectors stay parallel, one entry per stop. A stop whose colour has no
            // recorded swatch is still prepared, with kInvalidUID, so the positions keep matching.
            UID colour = kInvalidUID;
            GetUIDForElement(stop.colorId, colour);
            stops.push_back(lists->PrepareGradientStop(db, colour));
            positions.push_back(stop.position);
            midpoints.push_back(stop.midpoint);
        }
    const UID swatch = lists->CreateGradientSwatch(db, ZelString(name.c_str()), radial ? kGradientRadial : kGradientLinear,
                                                   stops, positions, midpoints);
    if (swatch == kInvalidUID) {
        GetWarningLogger()->LogWarning(ZelString("A gradient fill could not be converted; the fill is flat."));
        return;
    }
    AddSwatch(list, kFillColorAttrBoss, swatch);
    double angle = 0;
    // Without a readable angle, for a radial gradient too, the item gets the swatch but no
    // placement attributes.
    if (!ReadRealValue(PeekValue(gradient, "GetAngle"), angle))
        return;
    UID item = kInvalidUID;
    // Map has already resolved this owner to an item, so the result is not tested again. Missing
    // geometry throws below, which ends the step with the gradient swatch already in the list.
    GetUIDForElement(static_cast<ElementID>(GetOwnerID()), item);
    InterfacePtr<IGeometry> geometry(db, item, IGeometry::kDefaultIID);
    ThrowIfNil(geometry.get(), "no item geometry");
    ZelPoint start{0, 0};
    double length = 0;
    GradientPlacement(geometry->GetBounds(), radial, radial ? 0 : angle, start, length);
    AddValue<IGraphicAttrRealNumber>(list, kGradientFillStartXAttrBoss, double(start.x));
    AddValue<IGraphicAttrRealNumber>(list, kGradientFillStartYAttrBoss, double(start.y));
    AddValue<IGraphicAttrRealNumber>(list, kGradientFillAngleAttrBoss, radial ? 0.0 : angle);
    AddValue<IGraphicAttrRealNumber>(list, kGradientFillLengthAttrBoss, length);
}

// Several engine styles share one class, and 0 tells AddAttributes to leave the stroke type unset.
int32_t StrokeMapper::StrokeClassOfStyle(int32_t style)
{
    switch (style) {
    case 0:
    case 1:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14: return kDashedStrokeClass;
    case 2: return kDottedStrokeClass;
    case 3: return kThinThinStrokeClass;
    case 4: return kThickThinStrokeClass;
    case 5: return kThinThickStrokeClass;
    case 6: return kThickThinThickStrokeClass;
    case 7: return kThinThickThinStrokeClass;
    case 8:
    case 9: return kSolidStrokeClass;
    default: return 0;
    }
}

void StrokeMapper::AddAttributes(IDataBase*, ObjAttributeBossList& list)
{
    const orvelle::Element* e = GetElement();
    Step_([&] {
        UID swatch = kInvalidUID;
        if (!ColourSwatch(swatch))
            return;
        AddSwatch(list, kStrokeColorAttrBoss, swatch);
        double tint = 0;
        if (TintPercent(tint))
            AddValue<IGraphicAttrRealNumber>(list, kStrokeTintAttrBoss, tint);
    });
    // This must follow the colour step: for a weightless stroke it adds "None" as a second, later
    // stroke colour. A missing or non-finite weight counts as 0 and takes the same path.
    Step_([&] {
        double weight = ReadReal(e, "GetWeight", 0);
        if (!std::isfinite(weight))
            weight = 0;
        // A stroke of no weight shows no colour.
        if (std::fabs(weight) < kEpsilon)
            AddSwatch(list, kStrokeColorAttrBoss, LookUpStandardSwatch(kSwatchNone));
        AddValue<IGraphicAttrRealNumber>(list, kStrokeWeightAttrBoss, weight);
    });
    Step_([&] {
        if (ReadBool(e, "GetOverprint"))
            AddValue<IGraphicAttrBoolean>(list, kOverprintStrokeAttrBoss, bool16(kTrue));
    });
    Step_([&] {
        // The attribute is written even when the element has no limit, and 4.0 also replaces a
        // non-finite one.
        double limit = ReadReal(e, "GetMiterLimit", 4.0);
        AddValue<IGraphicAttrRealNumber>(list, kMiterLimitAttrBoss, std::isfinite(limit) ? limit : 4.0);
    });
    Step_([&] {
        // The fallback is -1 because 0 is a real style, a dashed one; a missing style thus maps to
        // no class and adds no stroke type.
        const int32_t style = ReadEnum<orvelle::ValueStrokeStyleEnum>(e, "GetStyle", -1);
        if (style == 8)
            GetWarningLogger()->LogWarning(ZelString("Triple stroke style is converted as solid stroke."));
        if (const int32_t cls = StrokeClassOfStyle(style))
            AddValue<IGraphicAttrInt32>(list, kStrokeTypeAttrBoss, cls);
    });
}

} // namespace quennet
