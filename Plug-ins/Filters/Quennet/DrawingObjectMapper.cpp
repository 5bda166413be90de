// The base of the page-item mappers: the item, its path and its layer, the
// stroke and fill mapped on its behalf, and the transforms of pass 3.
#include "Plug-ins/Filters/Quennet/PageItemMappers.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/ElementValues.h"
#include "Plug-ins/Filters/Quennet/MapperFactory.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/InterfacePtr.h"

#include <cmath>

namespace quennet {

namespace {

// Turns a drawing element into a page item in two passes over the same mapper object. Pass 2
// creates the item, enters its UID in the conversion maps, sets its path and has its stroke and
// fill mapped; pass 3 starts from the item UID kept in the mapper and does nothing when pass 2
// made no item. The transforms read their values from the source element, but change the path
// points the item holds by then, so each builds on the ones before it. A failed host command has
// its error code cleared and costs just that step.
constexpr double kEpsilon = 1e-8;

// Runs the command on the items; false when it fails (the host's error
// code is then cleared: the step is skipped, the conversion goes on).
bool RunOn(ICommand* cmd, const UIDList& items)
{
    if (!cmd)
        return false;
    cmd->SetItemList(items);
    if (CmdUtils::ProcessCommand(cmd) != 0) {
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return false;
    }
    return true;
}

bool SetWholePath(IDataBase* db, UID item, const std::vector<ZelPathPoint>& points, bool closed)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetPathPointsCmdBoss));
    InterfacePtr<IPathPointsCmdData> data(cmd, IPathPointsCmdData::kDefaultIID);
    if (!data)
        return false;
    // The command takes an open flag, the opposite of the closed flag used here. TransformItems
    // turns IsPathOpen round the same way, so a path read and written back keeps its state.
    data->Set(kWholeItemPath, points, closed ? kFalse : kTrue);
    return RunOn(cmd, UIDList(db, {item}));
}

void LogWarning(const char* text) { GetWarningLogger()->LogWarning(ZelString(text)); }

} // namespace

// The spread driver is null when the driver given is not one. Map tests for this, and the methods
// that use the driver unchecked, such as GetSpreadLayerUID and AddMask's caller, rely on being
// reached through Map.
DrawingObjectMapper::DrawingObjectMapper(orvelle::Element* element, int32_t ownerID, DriverSet& driver)
    : ElementMapper(element, ownerID, driver), m_spread(AsSpreadDriver(driver))
{
}

void DrawingObjectMapper::Map(IDataBase* db, UIDRef* document, int32_t pass)
{
    if (!m_spread || !GetElement() || !db)
        return;
    if (pass == 2) {
        // Starts the element with no error code standing from earlier work.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        m_db = db;
        // Without a document the reference has no valid UID; if no layer list can be had from it,
        // GetSpreadLayerUID falls back to the spread.
        m_document = document ? *document : UIDRef(db, kInvalidUID);
        m_item = CreatePageItem(kInvalidUID);
        if (m_item == kInvalidUID)
            return;
        m_spread->SetLastItemUID(m_item);
        SetItemPath();
        // The stroke first, then the fill, each mapped at once on the
        // item's behalf.
        for (orvelle::Element* part : {GetStrokeElement(), GetFillElement()}) {
            if (!part)
                continue;
            // The owner ID passed on is the one CreatePageItem has just entered in the element UID
            // map, so the item has to exist first. The mapper lives for this one call, so a stroke
            // or fill gets no pass 3 from here.
            if (std::unique_ptr<ElementMapper> mapper = CreateMapper(part, GetElementID(), GetDriver()))
                mapper->Map(db, document, 2);
        }
    } else if (pass == 3 && m_item != kInvalidUID) {
        ApplyGraphicAttributes();
    }
}

// Gives the new item's UID, or kInvalidUID when nothing was made: silently for a deleted master's
// placeholder, with a warning for a missing path or a failed command. An invalid parent stands for
// the element's layer on the spread.
UID DrawingObjectMapper::CreatePageItem(UID parent)
{
    if (IsDeletedMasterPlaceholder())
        return kInvalidUID;
    std::vector<ZelPathPoint> points;
    bool closed = false;
    // Only tests that there is a path: the points are dropped here, and SetItemPath builds them
    // again once the item exists.
    if (!BuildPath(points, closed)) {
        LogWarning("A drawing object without a usable path was left out.");
        return kInvalidUID;
    }
    ZelPoint topLeft{0, 0}, bottomRight{0, 0};
    GetBounds(topLeft, bottomRight);
    if (parent == kInvalidUID)
        parent = GetSpreadLayerUID();
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreatePageItemCmdBoss));
    InterfacePtr<ICreatePageItemCmdData> data(create, ICreatePageItemCmdData::kDefaultIID);
    // Having no command data at all throws out of the mapping, unlike a command that fails, which
    // costs one item and a warning.
    ThrowIfNil(data.get(), "Unable to create the page item command");
    data->Set(kSplineItemBoss, UIDRef(m_db, parent),
              ZelRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    UID item = kInvalidUID;
    // The command starts with an empty item list and, once it has run, holds the new item there; a
    // success that lists no item counts as a failure below.
    if (RunOn(create, UIDList(m_db)) && !create->GetItemList()->IsEmpty())
        item = (*create->GetItemList())[0];
    if (item == kInvalidUID) {
        LogWarning("A drawing object could not be placed on its spread and was left out.");
        return kInvalidUID;
    }
    // The group key is the parent's UID number: an item under parent 300 joins list 300. Both
    // entries are made only for an item that exists, so neither map names a failed one.
    AddGroupMember(m_db, static_cast<int32_t>(parent.Get()), item);
    AddElementUID(item, static_cast<ElementID>(GetElementID()));
    return item;
}

void DrawingObjectMapper::SetItemPath()
{
    std::vector<ZelPathPoint> points;
    bool closed = false;
    if (BuildPath(points, closed))
        SetWholePath(m_db, m_item, points, closed);
}

// ---- values ----------------------------------------------------------------------

const orvelle::Value* DrawingObjectMapper::Peek(const char* getter) const { return PeekValue(GetElement(), getter); }
double DrawingObjectMapper::ReadReal(const char* getter, double fallback) const
{
    // The qualifier is needed: the member of the same name hides the free function.
    return quennet::ReadReal(GetElement(), getter, fallback);
}
bool DrawingObjectMapper::ReadBool(const char* getter) const { return quennet::ReadBool(GetElement(), getter); }
int32_t DrawingObjectMapper::ReadInt(const char* getter, int32_t fallback) const
{
    return quennet::ReadInt(GetElement(), getter, fallback);
}
int32_t DrawingObjectMapper::ReadID(const char* getter) const { return quennet::ReadID(GetElement(), getter); }

ZelPoint DrawingObjectMapper::PageOffset() const { return m_spread ? m_spread->GetSpreadOrigin() : ZelPoint{0, 0}; }

// From page to spread coordinates: with the spread's origin at (100, 50), the page point (10, 20)
// becomes (110, 70).
ZelPoint DrawingObjectMapper::Place(const orvelle::OVPoint& p) const
{
    const ZelPoint o = PageOffset();
    return {double(p.X()) + double(o.x), double(p.Y()) + double(o.y)};
}

// Both corners are written even when the element has no bounding box, then from a default
// rectangle. The callers here ignore the result and depend on that.
bool DrawingObjectMapper::GetBounds(ZelPoint& topLeft, ZelPoint& bottomRight)
{
    const auto* box = dynamic_cast<const orvelle::ValueRectangle*>(Peek("GetBoundingBox"));
    const orvelle::OVRect r = box ? box->GetRect() : orvelle::OVRect();
    topLeft = Place({r.Left(), r.Top()});
    bottomRight = Place({r.Right(), r.Bottom()});
    return box != nullptr;
}

UID DrawingObjectMapper::GetSpreadLayerUID()
{
    // The element's layer as the layer mapper recorded it; a layer the map
    // does not know, or none, is the document's first, whose part of the
    // spread is the spread itself.
    const UID spread = m_spread->GetSpreadUID();
    UID layer = kInvalidUID;
    const int32_t id = ReadID("GetLayer");
    // The sign is tested before the cast, since -1 would become 4294967295 and pass for an ID.
    if (id < 0 || !GetUIDForElement(static_cast<ElementID>(id), layer))
        return spread;
    InterfacePtr<ILayerList> layers(m_document, ILayerList::kDefaultIID);
    const UID part = layers ? layers->GetSpreadLayer(spread, layer) : kInvalidUID;
    return part != kInvalidUID ? part : spread;
}

double DrawingObjectMapper::GetRotation() { return ReadReal("GetRotation", 0); }
double DrawingObjectMapper::GetSkew() { return ReadReal("GetSkew", 0); }
// A scale that is not given reads as 1, which ApplyScale skips; 0 would flatten the item to a
// point.
double DrawingObjectMapper::GetHorizontalScale() { return ReadReal("GetHorizontalScale", 1); }
double DrawingObjectMapper::GetVerticalScale() { return ReadReal("GetVerticalScale", 1); }
bool DrawingObjectMapper::IsFlippedHorizontally() { return ReadBool("GetHorizontalFlipping"); }
bool DrawingObjectMapper::IsFlippedVertically() { return ReadBool("GetVerticalFlipping"); }
bool DrawingObjectMapper::IsNonPrinting() { return ReadBool("GetNonPrinting"); }
bool DrawingObjectMapper::IsDeletedMasterPlaceholder() { return ReadBool("GetIsPlaceholderForDeletedMasterObject"); }

namespace {

// The element the map holds under the getter's ID when it is of the type:
// an ID naming anything else (bad input) names nothing, so no mapper is
// made over an element the map owns.
orvelle::Element* MappedElementOfType(int32_t id, int32_t type)
{
    orvelle::Element* element = nullptr;
    if (id < 0 || !GetElementByID(static_cast<ElementID>(id), element) || !element)
        return nullptr;
    return element->GetElementType() == type ? element : nullptr;
}

} // namespace

orvelle::Element* DrawingObjectMapper::GetStrokeElement() { return MappedElementOfType(ReadID("GetStrokeId"), 108); }

orvelle::Element* DrawingObjectMapper::GetFillElement() { return MappedElementOfType(ReadID("GetFillId"), 27); }

// The IDs in the order listed, duplicates included; empty when the value is absent or of another
// type.
std::vector<int32_t> DrawingObjectMapper::GetMaskedElementIds()
{
    std::vector<int32_t> ids;
    if (const auto* list = dynamic_cast<const orvelle::ValueIdRefList*>(Peek("GetMaskedObjectsIdRefList")))
        for (uint32_t id : list->Items())
            ids.push_back(static_cast<int32_t>(id));
    return ids;
}

// The fixed point of rotation, skew, scale and flip, in spread coordinates: the given origin or
// else the middle of the box, so corners (10, 20) and (50, 100) give (30, 60). It comes from the
// source element and not from the item, so it stays put while the transforms change the path.
ZelPoint DrawingObjectMapper::GetReferencePoint()
{
    if (const auto* origin = dynamic_cast<const orvelle::ValuePoint*>(Peek("GetTransformationOrigin")))
        return Place(origin->GetPoint());
    ZelPoint topLeft{0, 0}, bottomRight{0, 0};
    GetBounds(topLeft, bottomRight);
    return {(double(topLeft.x) + double(bottomRight.x)) / 2, (double(topLeft.y) + double(bottomRight.y)) / 2};
}

// ---- pass 3 ----------------------------------------------------------------------

ZelMatrix DrawingObjectMapper::About(const ZelPoint& p, const ZelMatrix& m)
{
    // The factors act from left to right: move p to the origin, apply m, move back. Scaling by 2
    // about (10, 10) takes (12, 10) to (2, 0), then (4, 0), then (14, 10), and leaves (10, 10)
    // where it is.
    return ZelMatrix::Translation(-double(p.x), -double(p.y)) * m * ZelMatrix::Translation(p.x, p.y);
}

void DrawingObjectMapper::TransformItems(const std::vector<UID>& items, const ZelMatrix& m)
{
    for (UID item : items) {
        if (InterfacePtr<IPathGeometry> geometry{m_db, item, IPathGeometry::kDefaultIID}) {
            std::vector<ZelPathPoint> points;
            // An item with path geometry but no points is passed over; it is not tried as a group.
            if (geometry->GetNumPaths() < 1 || !geometry->GetPathPoints(0, points) || points.empty())
                continue;
            for (ZelPathPoint& p : points) {
                // The direction points are positions like the anchor, so all three take the same
                // matrix; moving the anchor alone would bend the curves.
                p.SetAnchorPoint(m.Transform(p.GetAnchorPoint()));
                p.SetLeftDirPoint(m.Transform(p.GetLeftDirPoint()));
                p.SetRightDirPoint(m.Transform(p.GetRightDirPoint()));
            }
            SetWholePath(m_db, item, points, geometry->IsPathOpen(0) == kFalse);
            continue;
        }
        // A group: its members move, and its bounds follow theirs.
        InterfacePtr<IHierarchy> tree(m_db, item, IHierarchy::kDefaultIID);
        if (!tree || tree->GetChildCount() == 0)
            continue;
        // The child UIDs are collected before any command changes a member.
        std::vector<UID> members;
        for (int32_t i = 0; i < tree->GetChildCount(); ++i)
            members.push_back(tree->GetChildUID(i));
        // The members go first because the union below reads their new bounds. A nested group has
        // by then been resized by its own call.
        TransformItems(members, m);
        ZelRect bounds;
        bool any = false;
        for (UID member : members)
            if (InterfacePtr<IGeometry> g{m_db, member, IGeometry::kDefaultIID}) {
                // The first member's bounds are taken as they are, so the default rectangle never
                // enters the union: (10, 10, 20, 20) and (30, 5, 40, 15) give (10, 5, 40, 20).
                bounds = any ? RectUnion(bounds, g->GetBounds()) : g->GetBounds();
                any = true;
            }
        InterfacePtr<ICommand> resize(CmdUtils::CreateCommand(kResizeItemsCmdBoss));
        InterfacePtr<IBoundsData> data(resize, IBoundsData::kDefaultIID);
        // With no member bounds to go by, the group keeps its own.
        if (data && any) {
            data->Set({bounds});
            RunOn(resize, UIDList(m_db, {item}));
        }
    }
}

// Whatever is thrown on the way ends this step alone, so one bad value does not stop the rest of
// the conversion.
void DrawingObjectMapper::ApplyRotation()
{
    try {
        const double angle = GetRotation();
        // An angle of rounding size counts as none, which saves rewriting the whole path for no
        // visible change.
        if (std::fabs(angle) < kEpsilon)
            return;
        ZelMatrix turn;
        turn.Rotate(-angle); // the host turns clockwise on the page
        TransformItems({m_item}, About(GetReferencePoint(), turn));
    } catch (...) {
    }
}

void DrawingObjectMapper::ApplySkew()
{
    try {
        const double angle = GetSkew();
        if (std::fabs(angle) < kEpsilon)
            return;
        ZelMatrix shear;
        shear.Skew(-angle, 0); // y grows downwards: the top goes right
        TransformItems({m_item}, About(GetReferencePoint(), shear));
    } catch (...) {
    }
}

void DrawingObjectMapper::ApplyScale()
{
    try {
        const double h = GetHorizontalScale(), v = GetVerticalScale();
        // Skipped only when both factors are 1. With h 2, v 1 and the reference point (30, 60),
        // the point (50, 100) goes to (70, 100).
        if (std::fabs(h - 1) < kEpsilon && std::fabs(v - 1) < kEpsilon)
            return;
        TransformItems({m_item}, About(GetReferencePoint(), ZelMatrix::Scaling(h, v)));
    } catch (...) {
    }
}

void DrawingObjectMapper::ApplyFlip()
{
    try {
        const bool h = IsFlippedHorizontally(), v = IsFlippedVertically();
        if (!h && !v)
            return;
        // A factor of -1 mirrors about the reference point: with its x at 30, a horizontal flip
        // takes x 50 to 10. Both flips together make a half turn.
        TransformItems({m_item}, About(GetReferencePoint(), ZelMatrix::Scaling(h ? -1 : 1, v ? -1 : 1)));
    } catch (const Exception&) {
    }
}

void DrawingObjectMapper::ApplyTransformationMatrix()
{
    const auto* value = dynamic_cast<const orvelle::ValueMatrix*>(Peek("GetTransformationMatrix"));
    if (!value)
        return;
    const orvelle::OVMatrix& m = value->GetMatrix();
    const ZelMatrix matrix{m.A(), m.B(), m.C(), m.D(), m.Tx(), m.Ty()};
    // Only an exact identity is skipped; there is no tolerance here as there is for angles and
    // scales.
    if (matrix == ZelMatrix())
        return;
    // The matrix works in the page's coordinates.
    const ZelPoint o = PageOffset();
    // The path is in spread coordinates, so the page's offset is taken off and put back around the
    // matrix. With the origin at (100, 0) and a matrix that doubles, (110, 0) becomes (10, 0),
    // then (20, 0), then (120, 0); without the offset it would land at (220, 0).
    TransformItems({m_item}, ZelMatrix::Translation(-double(o.x), -double(o.y)) * matrix * ZelMatrix::Translation(o.x, o.y));
}

void DrawingObjectMapper::ApplyNonPrinting()
{
    try {
        if (IsNonPrinting())
            m_spread->AddNonPrintingItem(GetElementID());
    } catch (const Exception&) {
    }
}

// Takes any item, not just the mapper's own. It throws when the command's data cannot be had,
// while a command that fails is passed over.
void DrawingObjectMapper::SetItemLocked(UID item, bool locked)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kLockItemsCmdBoss));
    InterfacePtr<IIntData> state(cmd, IIntData::kDefaultIID);
    ThrowIfNil(state.get(), "Unable to create the lock command");
    state->Set(locked ? 1 : 0);
    RunOn(cmd, UIDList(m_db, {item}));
}

void DrawingObjectMapper::ApplyLock()
{
    try {
        // An absent or false value leaves the item as it was created; no unlock command is run.
        if (ReadBool("GetLockPosition"))
            SetItemLocked(m_item, true);
    } catch (const Exception&) {
    }
}

void DrawingObjectMapper::ReportMaskedElements()
{
    try {
        const std::vector<int32_t> ids = GetMaskedElementIds();
        if (!ids.empty())
            m_spread->AddMask(m_item, ids);
    } catch (const Exception&) {
    }
}

} // namespace quennet
