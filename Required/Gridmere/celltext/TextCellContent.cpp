// The content of a text cell (class 0xb666): binds the cell to its table
// and keeps its composition state in its layout data. Whenever the row
// fitting places or moves one of its parcels it works out which attribute
// values changed and which text must be composed again, and reports that
// range as damaged: through the story when the text's direction changed,
// else to the frame list the parcel engine names.
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/CellTextIDs.h"
#include "Required/Gridmere/celltext/ITextCellContent.h"
#include "Required/Gridmere/celltext/ITextCellLayoutData.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <cmath>
#include <numbers>

namespace gridmere {

namespace {

// One absolute tolerance serves angles in degrees as well as lengths and depths, so Near compares
// plain numbers and does not wrap: 360 is not near 0.
constexpr double kTolerance = 1e-8;

bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

// The ranges a placement must compose again, collected into one.
class DamageRange {
public:
    // The collection starts empty as start -1, length 0. A cell without a thread passes exactly
    // these values as its text range, so Open is false from the outset and AddIfOpen then drops
    // everything.
    DamageRange(int32_t textStart, int32_t textSpan) : m_textStart(textStart), m_textSpan(textSpan) {}
    // Whether more may be added: nothing once the collection starts at the
    // cell's text start or covers its whole span.
    bool Open() const { return m_start != m_textStart && m_length != m_textSpan; }
    void Add(int32_t s, int32_t n)
    {
        // The engine calls are preceded by s = -1, n = 0, so a call that reports nothing ends here
        // and leaves the collection as it was.
        if (n <= 0)
            return;
        if (m_length == 0) {
            m_start = s;
            m_length = n;
            return;
        }
        // The result is one hull, not a list, so text between two ranges is damaged too: 10 for 5
        // characters joined with 20 for 3 gives from 10 and length 23 - 10 = 13.
        const int32_t from = std::min(m_start, s);
        m_length = std::max(m_start + m_length, s + n) - from;
        m_start = from;
    }
    void AddIfOpen(int32_t s, int32_t n)
    {
        if (Open())
            Add(s, n);
    }
    int32_t Start() const { return m_start; }
    int32_t Length() const { return m_length; }

private:
    int32_t m_textStart, m_textSpan;
    int32_t m_start = -1;
    int32_t m_length = 0;
};

enum class Admitted { kNone, kHorizontal, kVertical };

// Sorts an angle into upright or upside down (0, 180) and quarter turns (90, 270), as far as the
// flags allow. With verticalAlone false, a quarter turn needs the horizontal flag as well as the
// vertical one; with it true, the vertical flag is enough.
Admitted AdmitAngle(double angle, int32_t allowed, bool verticalAlone)
{
    if ((allowed & ITextCellContent::kHorizontalRotations) && (Near(angle, 0) || Near(angle, 180)))
        return Admitted::kHorizontal;
    if ((verticalAlone || (allowed & ITextCellContent::kHorizontalRotations)) &&
        (allowed & ITextCellContent::kVerticalRotations) && (Near(angle, 90) || Near(angle, 270)))
        return Admitted::kVertical;
    return Admitted::kNone;
}

// Text that is not composed vertically is turned by a quarter, the sign depending on the story
// direction. A rotation of 90 gives 180 with the direction set and 0 without it; with vertical
// composition it stays 90.
double EffectiveAngle(double rotation, bool vertical, bool direction)
{
    return rotation + (vertical ? 0 : direction ? 90 : -90);
}

// Reads one attribute of the cell at the given address. On false, out is left untouched, so
// callers that test the result first keep the value mirrored in the layout data when the table has
// no store or the cell no such attribute.
template <class Value, class Attr>
bool CellValue(IGridmere* table, const GridAddress& at, ClassID cls, Value* out)
{
    InterfacePtr<ITableCellStore> store(table, ITableCellStore::kDefaultIID);
    if (!store)
        return false;
    InterfacePtr<Attr> attr(static_cast<Attr*>(store->QueryCellAttribute(at, cls, Attr::kDefaultIID, nullptr)));
    if (!attr)
        return false;
    *out = Value(attr->GetValue());
    return true;
}

// Has no fields of its own: the parcel state lives in the layout data and the composed text in the
// parcel engine, both fetched anew from this object in each call. The parcel getters answer 0 or
// kInvalidUID when the layout data cannot be had.
class CTextCellContent final : public CCellContent<ITextCellContent> {
public:
    explicit CTextCellContent(IZelUnknown* boss) : CCellContent(boss) {}

    ClassID GetContentType() override { return kTextCellStoryThreadBoss; }
    int32_t GetParcelCount() override
    {
        InterfacePtr<ITextCellLayoutData> data = Data();
        return data ? data->GetParcelCount() : 0;
    }
    void InsertParcel(int32_t index) override
    {
        // The slot is added to the layout data before the engine hears of it, so the engine finds
        // it there if it asks back. RemoveParcel runs the other way round and tells the engine
        // while the slot still exists.
        if (InterfacePtr<ITextCellLayoutData> data = Data())
            data->InsertParcel(index);
        if (InterfacePtr<IParcelModel> engine = Engine())
            engine->ParcelInserted(index);
    }
    void RemoveParcel(int32_t index) override
    {
        if (InterfacePtr<IParcelModel> engine = Engine())
            engine->ParcelRemoved(index);
        if (InterfacePtr<ITextCellLayoutData> data = Data())
            data->RemoveParcel(index);
    }

    // Compares the incoming placement and the table's attributes with the mirrored values,
    // collects the damage, lets Geometry report it, and only then writes the new values back.
    // Storing a value earlier would hide the change from the comparisons that follow.
    void UpdateParcel(int32_t index, UID frame, const ZelMatrix& parcelMatrix, const ZelRect& cell,
                      const ZelRect& bounds, const ZelRect& depthRect, int32_t allowed) override
    {
        InterfacePtr<ITextCellLayoutData> data = Data();
        if (!data || index < 0 || index >= data->GetParcelCount())
            return;
        int32_t textStart = -1, textSpan = 0;
        TextRange(&textStart, &textSpan);
        const UID storedFrame = data->GetFrameUID(index);
        const bool frameChanged = frame != storedFrame;
        const bool matrixChanged = !(parcelMatrix == *data->GetParcelMatrix(index));
        bool forced = frameChanged || matrixChanged;
        // Frame and matrix may be the same while the frame itself has moved on the pasteboard. The
        // bounds are therefore mapped through the frame's present matrix and compared with the
        // stored pasteboard bounds. This is skipped when the bounds differ, because Geometry
        // forces the update then anyway, and when there are no stored pasteboard bounds to compare
        // with.
        if (!forced && frame != kInvalidUID && data->GetBounds(index) == bounds &&
            !RectIsEmpty(data->GetPasteboardBounds(index))) {
            InterfacePtr<IZelUnknown> item(GetGridmere().GetDataBase(), frame, IID_IZELUNKNOWN);
            if (!((parcelMatrix * InnerToPasteboardMatrix(item)).TransformRect(bounds) == data->GetPasteboardBounds(index)))
                forced = true;
        }

        // The attributes against what the data mirrors.
        InterfacePtr<IGridmere> table(GetGridmere(), IGridmere::kDefaultIID);
        const GridAddress at = GetGridAddress();
        DamageRange damage(textStart, textSpan);
        bool throughModel = false, newMatrix = false;
        bool vertical = data->GetVerticalComposition();
        int32_t value = 0;
        if (CellValue<int32_t, ITableAttrInt32>(table, at, kTextCellVerticalCompositionAttrBoss, &value) &&
            bool(value) != vertical) {
            vertical = bool(value);
            damage.AddIfOpen(textStart, textSpan);
            // Of the attributes read here, only vertical composition sends the damage through the
            // story. A changed rotation also damages the whole text and needs a new content
            // matrix, but goes to the frame list.
            throughModel = newMatrix = true;
        }
        const bool direction = data->GetStoryDirection();
        double rotation = data->GetRotation();
        if (double r = 0; CellValue<double, ITableAttrReal>(table, at, kCellRotationAttrBoss, &r) && !Near(r, rotation)) {
            rotation = r;
            damage.AddIfOpen(textStart, textSpan);
            newMatrix = true;
        }
        int32_t firstLine = data->GetFirstLineOffset();
        double real = data->GetCellRealValue();
        bool firstChanged = false;
        if (CellValue<int32_t, ITableAttrInt32>(table, at, kTextCellFirstLineOffsetAttrBoss, &value) &&
            value != firstLine) {
            firstLine = value;
            firstChanged = true;
        }
        if (double r = 0; CellValue<double, ITableAttrReal>(table, at, kCellRealAttrBoss, &r) && !Near(r, real)) {
            real = r;
            firstChanged = true;
        }
        const int32_t parcels = data->GetParcelCount();
        // Only the first character of each parcel is added. Open is tested once, before the loop,
        // because the first Add already starts at textStart and would shut out the later parcels.
        // With text at 100 and spans of 40 and 30, characters 100 and 140 are added, which gives
        // start 100, length 41.
        if (firstChanged && damage.Open())
            for (int32_t i = 0, p = textStart; i < parcels; p += data->GetTextSpan(i), ++i)
                damage.Add(p, 1);
        int32_t justification = data->GetVerticalJustification();
        double space = data->GetMaxInterParagraphSpace();
        bool justChanged = false;
        if (CellValue<int32_t, ITableAttrInt32>(table, at, kTextCellVerticalJustificationAttrBoss, &value) &&
            value != justification) {
            justification = value;
            justChanged = true;
        }
        if (double r = 0;
            CellValue<double, ITableAttrReal>(table, at, kTextCellMaxVJInterParaSpaceAttrBoss, &r) && !Near(r, space)) {
            space = r;
            justChanged = true;
        }
        if (justChanged) {
            // The spans of all parcels are summed, so the damage covers the text placed in
            // parcels, which may be less than the whole thread.
            int32_t sum = 0;
            for (int32_t i = 0; i < parcels; ++i)
                sum += data->GetTextSpan(i);
            damage.AddIfOpen(textStart, sum);
        }

        // Depth and the admitted flag.
        bool admitted = false;
        // Starts from the stored depth. Geometry looks at the depth only when the angle is
        // admitted, so without admission the stored depth survives, whatever is passed.
        double depth = data->GetCompositionDepth(index);
        if (allowed & kHorizontalRotations) {
            switch (AdmitAngle(EffectiveAngle(rotation, vertical, direction), allowed, false)) {
            case Admitted::kHorizontal:
                admitted = true;
                depth = depthRect.Height();
                break;
            case Admitted::kVertical:
                admitted = true;
                // At a quarter turn the lines stack across the rectangle, so its width is the
                // depth: 200 wide and 50 high gives 200 here, but 50 for a horizontal angle.
                depth = depthRect.Width();
                break;
            case Admitted::kNone:
                depth = 0;
                break;
            }
        }

        // While Geometry and the engine calls in it run, the slot names no frame, and GetFrameUID
        // answers kInvalidUID for it. The frame is put in once Geometry has returned.
        data->SetFrameUID(index, kInvalidUID);
        const bool boundsChanged =
            Geometry(data, index, bounds, admitted, depth, forced, damage, throughModel, textStart, textSpan);
        data->SetFrameUID(index, frameChanged ? frame : storedFrame);

        if (frameChanged || matrixChanged)
            data->SetParcelMatrix(index, parcelMatrix);
        data->SetRotation(rotation);
        data->SetFirstLineOffset(firstLine);
        data->SetCellRealValue(real);
        data->SetVerticalJustification(justification);
        data->SetMaxInterParagraphSpace(space);
        data->SetVerticalComposition(vertical ? kTrue : kFalse);
        data->SetStoryDirection(direction ? kTrue : kFalse);
        // ComputeContentMatrix is given nothing but the index and works from the layout data, so
        // the matrix, rotation and composition flags have to be stored first. EndPoint maps
        // through the content matrix and must come last.
        if (newMatrix || boundsChanged)
            Recompute(data, index);
        EndPoint(data, index, cell);
    }

    void SetAllowedRotations(int32_t index, int32_t allowed) override
    {
        InterfacePtr<ITextCellLayoutData> data = Data();
        if (!data || index < 0 || index >= data->GetParcelCount())
            return;
        int32_t textStart = -1, textSpan = 0;
        TextRange(&textStart, &textSpan);
        const bool admitted = AdmitAngle(EffectiveAngle(data->GetRotation(), data->GetVerticalComposition(),
                                                        data->GetStoryDirection()),
                                         allowed, true) != Admitted::kNone;
        DamageRange damage(textStart, textSpan);
        // Bounds and depth are passed as they are stored, so nothing counts as moved or resized.
        // What can change is the admitted flag and, if the angle is admitted, the depth, for
        // instance from 0 to twice the height.
        Geometry(data, index, data->GetBounds(index), admitted, data->GetCompositionDepth(index), false, damage, false,
                 textStart, textSpan);
    }

    void SetParcelBounds(int32_t index, const ZelRect& cell, const ZelRect& bounds) override
    {
        // SetBoundsOnly returns false only for an index out of range, not for unchanged bounds, so
        // the end point follows a new cell rectangle even when the bounds stay the same.
        if (InterfacePtr<ITextCellLayoutData> data = Data(); data && SetBoundsOnly(data, index, bounds))
            EndPoint(data, index, cell);
    }
    void SetParcelBoundsKeepEnd(int32_t index, const ZelRect& bounds) override
    {
        if (InterfacePtr<ITextCellLayoutData> data = Data())
            SetBoundsOnly(data, index, bounds);
    }
    void MoveParcel(int32_t index, ZelReal dx, ZelReal dy) override
    {
        InterfacePtr<ITextCellLayoutData> data = Data();
        if (!data)
            return;
        ZelRect r = data->GetBounds(index);
        // Both edges of each axis shift by the same amount, so the size is kept and the engine is
        // asked about a move rather than a resize. The end point is not updated here.
        r = {double(r.left) + dx, double(r.top) + dy, double(r.right) + dx, double(r.bottom) + dy};
        SetBoundsOnly(data, index, r);
    }
    double GetUnrotatedHeight(int32_t index) override
    {
        InterfacePtr<ITextCellLayoutData> data = Data();
        InterfacePtr<IParcelModel> engine = Engine();
        if (!data || !engine)
            return 0;
        const ZelMatrix m = data->GetContentMatrix(index);
        // The angle is read back from the content matrix in degrees, and negative results are
        // raised by 360. Only 0 and 180 yield a height; a quarter turn, with a = 0 and b = 1,
        // gives 90 and the answer 0.
        double angle = std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
        if (angle < -kTolerance)
            angle += 360;
        if (angle >= 360 - kTolerance)
            angle = std::fmod(angle, 360);
        if (!(Near(angle, 0) || Near(angle, 180)))
            return 0;
        return engine->GetComposedBounds(index).Height();
    }
    bool16 GetParcelAcceptingInvals(int32_t) override { return kTrue; }
    UID GetFrameUID(int32_t index) override
    {
        InterfacePtr<ITextCellLayoutData> data = Data();
        return data ? data->GetFrameUID(index) : kInvalidUID;
    }

private:
    InterfacePtr<ITextCellLayoutData> Data()
    {
        return InterfacePtr<ITextCellLayoutData>(this, ITextCellLayoutData::kDefaultIID);
    }
    InterfacePtr<IParcelModel> Engine() { return InterfacePtr<IParcelModel>(this, IParcelModel::kDefaultIID); }

    // The cell's thread in the story of its table: start -1, span 0 without.
    void TextRange(int32_t* start, int32_t* span)
    {
        *start = -1;
        *span = 0;
        // The thread is looked up by the table's UID and the cell's grid ID. If the link, the
        // story or the thread is missing, the values set above stand, and DamageRange takes them
        // as closed.
        InterfacePtr<ITableStoryLink> link(GetGridmere(), ITableStoryLink::kDefaultIID);
        InterfacePtr<ITextModel> story(link ? link->QueryStoryTextModel() : nullptr);
        RangeData r;
        if (story && story->GetThreadRange(GetGridmere().GetUID(), GetGridID(), &r)) {
            *start = r.start;
            *span = r.Length();
        }
    }

    void Recompute(ITextCellLayoutData* data, int32_t index)
    {
        data->ComputeContentMatrix(index);
        if (InterfacePtr<IParcelInvalidation> inval{this, IParcelInvalidation::kDefaultIID})
            inval->InvalidateParcel(index);
    }

    // The bounds of slots 17-19: no angle admitted, reported to the frames.
    bool SetBoundsOnly(ITextCellLayoutData* data, int32_t index, const ZelRect& bounds)
    {
        // The result tells whether the index was valid, not whether anything changed.
        if (index < 0 || index >= data->GetParcelCount())
            return false;
        int32_t textStart = -1, textSpan = 0;
        TextRange(&textStart, &textSpan);
        DamageRange damage(textStart, textSpan);
        if (Geometry(data, index, bounds, false, 0, false, damage, false, textStart, textSpan))
            Recompute(data, index);
        return true;
    }

    void EndPoint(ITextCellLayoutData* data, int32_t index, const ZelRect& cell)
    {
        const ZelRect mapped = data->GetContentMatrix(index).TransformRect(cell);
        data->SetEndPoint(index, {mapped.right, mapped.bottom});
    }

    // The geometry step: new bounds, the text the engine says they
    // displace, the admitted flag and the depth; whether the bounds changed.
    bool Geometry(ITextCellLayoutData* data, int32_t index, const ZelRect& bounds, bool admitted, double depth,
                  bool forced, DamageRange& damage, bool throughModel, int32_t textStart, int32_t textSpan)
    {
        const ZelRect old = data->GetBounds(index);
        // This comparison is exact, while moved and resized allow the tolerance. A difference
        // below it is still stored, but the engine is not asked about it.
        const bool changed = !(old == bounds);
        forced = forced || changed;
        bool moved = !Near(old.top, bounds.top) || !Near(old.left, bounds.left);
        const bool resized = !Near(old.Width(), bounds.Width()) || !Near(old.Height(), bounds.Height());
        // A parcel that tracks the pasteboard counts as moved even if its bounds stand still, for
        // example when its frame or matrix changed.
        if (!moved && forced && data->GetTrackPasteboard(index))
            moved = true;
        InterfacePtr<IParcelModel> engine = Engine();
        int32_t s = -1, n = 0;
        if (resized && engine) {
            engine->ParcelResized(index, old, bounds, &s, &n);
            damage.AddIfOpen(s, n);
        }
        if (moved && engine) {
            s = -1, n = 0;
            engine->ParcelMoved(index, &s, &n);
            damage.AddIfOpen(s, n);
        }
        const double stored = data->GetCompositionDepth(index);
        bool depthChanged = false;
        if (admitted) {
            // With no depth given and none stored, the parcel gets twice its height, so a height
            // of 100 gives 200. A depth smaller than the height is dropped to 0 instead: 60
            // becomes 0, while exactly 100 is kept.
            if (std::fabs(depth) < kTolerance && std::fabs(stored) < kTolerance)
                depth = 2 * bounds.Height();
            if (depth < bounds.Height() - kTolerance)
                depth = 0;
            if (!Near(depth, stored)) {
                depthChanged = true;
                s = -1, n = 0;
                // Deep means reaching beyond the parcel's height, measured on the old bounds for
                // the stored depth. At height 100, going from 200 to 150 is a shrink and from 0 to
                // 150 a growth. From 0 to 100 neither call is made: the depth is stored, but no
                // text is damaged.
                const bool wasDeep = stored > old.Height() + kTolerance;
                if (engine && wasDeep && !(depth > stored + kTolerance))
                    engine->DepthShrunk(index, &s, &n);
                else if (engine && ((wasDeep && depth > stored + kTolerance) ||
                                    (!wasDeep && depth > bounds.Height() + kTolerance)))
                    engine->DepthGrown(index, &s, &n);
                damage.AddIfOpen(s, n);
            }
        }
        if (damage.Length() > 0) {
            if (throughModel) {
                InterfacePtr<ITextModel> story(engine ? engine->QueryStory() : nullptr);
                if (story)
                    story->Damage(damage.Start(), damage.Length());
            } else if (engine) {
                InterfacePtr<IFrameList> frames(engine->QueryDamageTarget());
                if (frames)
                    frames->Damage(damage.Start(), damage.Length(), 1);
            }
        }
        if (changed) {
            data->SetBounds(index, bounds);
            // The ink rectangle follows the top left corner and keeps its size: a left edge going
            // from 10 to 15 shifts it by 5, while a change of the right edge alone leaves it in
            // place.
            if (data->HasInkRect(index)) {
                const ZelRect ink = data->GetInkRect(index);
                const double dx = double(bounds.left) - double(old.left), dy = double(bounds.top) - double(old.top);
                const ZelRect movedInk{double(ink.left) + dx, double(ink.top) + dy, double(ink.right) + dx,
                                       double(ink.bottom) + dy};
                data->SetInkRect(index, &movedInk);
            }
        }
        data->SetAngleAdmitted(index, admitted ? kTrue : kFalse);
        if (depthChanged)
            data->SetCompositionDepth(index, depth);
        // Comes after SetBounds because the computation gets only the index and must find the new
        // bounds in the layout data.
        if (forced)
            data->ComputePasteboardBounds(index);
        (void)textStart;
        (void)textSpan;
        return changed;
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTextCellContent, kTextCellContentImpl)

} // namespace gridmere
