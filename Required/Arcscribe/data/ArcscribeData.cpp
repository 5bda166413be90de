// The type-on-path data of a path item, the type-on-path item's link back to
// its path and the ghost spline's link: three objects that point at each
// other, kept in step by SetItemUID and by reading.
//
// Trap: a read names the item before the item itself may have been read;
// the link is set again from here after reading, so a document read back
// keeps both directions whatever order the objects come in.
#include "Required/Arcscribe/data/IArcscribeData.h"

#include "Required/Arcscribe/data/PathOffsetting.h"

#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Arcscribe/ArcscribeIDs.h"

#include <cmath>

namespace arcscribe {

namespace {

// The observer of a path item (attached only while the link is valid).
constexpr ZelIID kPathItemObserverIID{0xb30a};
// The item's own observer.
constexpr ZelIID kItemObserverIID{0x11a};
constexpr int32_t kDefaultPointSize = 12;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
// The path item has no stroke of its own here: the offset's corners are
// those of a path without graphic attributes.
constexpr int32_t kMiterJoin = 0;
constexpr double kMiterLimit = 4.0;

ZelPoint Centre(const ZelRect& r)
{
    return {(double(r.left) + double(r.right)) / 2, (double(r.top) + double(r.bottom)) / 2};
}

class CArcscribeData final : public CZelImplementation<IArcscribeData> {
public:
    explicit CArcscribeData(IZelUnknown* boss) : CZelImplementation(boss) {}

    void ReadWrite(IZelStream* s, ImplementationID) override
    {
        s->XferUID(m_itemUID);
        s->XferReference(m_itemUID);
        m_options.ReadWrite(s);
        m_range.ReadWrite(s);
        m_offset.ReadWrite(s);
        if (!s->IsReading())
            return;
        if (s->GetStreamState() != kStreamStateGood) {
            // A damaged record: the path keeps its shape and loses its type.
            m_itemUID = kInvalidUID;
            m_options = ArcscribeOptions();
            m_range = ArcscribeRange();
            m_offset = ArcscribePathGeometry();
            return;
        }
        m_options = m_options.MakeValid();
        if (m_itemUID != kInvalidUID) {
            if (InterfacePtr<IArcscribeItemLink> link = Link(m_itemUID))
                link->SetPathItemUID(::GetUID(this));
            Attach(true);
        }
    }

    IGeometry* QueryPathItemGeometry() override
    {
        if (m_itemUID == kInvalidUID)
            return nullptr;
        return static_cast<IGeometry*>(QueryInterface(IGeometry::kDefaultIID));
    }

    IArcscribeSplineData* QueryGhostSplineData() override
    {
        const UID spline = GetGhostSplineUID();
        IDataBase* db = ::GetDataBase(this);
        if (spline == kInvalidUID || !db)
            return nullptr;
        InterfacePtr<IArcscribeSplineData> data(db, spline, IArcscribeSplineData::kDefaultIID);
        return data.forget();
    }

    IArcscribeItemLink* QueryItemLink() override { return m_itemUID == kInvalidUID ? nullptr : Link(m_itemUID).forget(); }

    UID GetItemUID() override { return m_itemUID; }

    void SetItemUID(UID item) override
    {
        Attach(false);
        if (item != kInvalidUID) {
            m_itemUID = item;
            if (InterfacePtr<IArcscribeItemLink> link = Link(item))
                link->SetPathItemUID(::GetUID(this));
            Attach(true);
        } else {
            if (m_itemUID != kInvalidUID)
                if (InterfacePtr<IArcscribeItemLink> link = Link(m_itemUID))
                    link->SetPathItemUID(kInvalidUID);
            m_itemUID = kInvalidUID;
        }
        MarkDirty();
    }

    // The linked item's ghost spline (its text frame content).
    UID GetGhostSplineUID() override
    {
        InterfacePtr<IArcscribeItemLink> link = m_itemUID == kInvalidUID ? InterfacePtr<IArcscribeItemLink>() : Link(m_itemUID);
        return link ? link->GetGhostSplineUID() : kInvalidUID;
    }

    void SetOptions(const ArcscribeOptions& wanted, bool16 relayout) override
    {
        const ArcscribeOptions options = wanted.MakeValid();
        if (options == m_options)
            return;
        if (!relayout) {
            m_options = options;
            MarkDirty();
            return;
        }
        // A toPath change moves the range by the difference of the two
        // lines' shifts, half the stroke's weight each; the path item here
        // has no stroke weight, so every shift is 0 and the range stays.
        // Only a spacing change rebuilds the offset geometry.
        const bool rebuild = options.GetSpacing() != m_options.GetSpacing();
        m_options = options;
        if (rebuild)
            RebuildOffset();
        RequestRecomposition();
        MarkDirty();
    }

    const ArcscribeOptions* GetOptionsPtr() override { return &m_options; }

    bool16 GetOptions(ArcscribeOptions& out) override
    {
        if (out == m_options)
            return kFalse;
        out = m_options;
        return kTrue;
    }

    void SetRange(const ArcscribeRange& range) override
    {
        if (range == m_range)
            return;
        if (range.geometry.GetFlip() != m_range.geometry.GetFlip()) {
            m_options.SetFlip(range.geometry.GetFlip() ? 1 : 0);
            if (m_options.GetToPath() == kToPathTop)
                m_options.SetToPath(kToPathBottom);
            else if (m_options.GetToPath() == kToPathBottom)
                m_options.SetToPath(kToPathTop);
        }
        m_range = range;
        RebuildOffset();
        RequestRecomposition();
        MarkDirty();
    }

    const ArcscribeRange* GetRangePtr() override { return &m_range; }

    bool16 GetRange(ArcscribeRange& out) override
    {
        if (out == m_range)
            return kFalse;
        out = m_range;
        return kTrue;
    }

    const ArcscribePathGeometry* GetOffsetGeometryPtr() override { return &m_offset; }

    double GetTextLength() override { return Placement().TextLength(); }

    double GetAlignShift(IWaxLineMetrics* line) override
    {
        double ascent = kDefaultPointSize * 0.8, descent = kDefaultPointSize * 0.2;
        if (line && (line->GetAscent() > 0 || line->GetDescent() > 0)) {
            ascent = line->GetAscent();
            descent = line->GetDescent();
        }
        // The line knows its Roman baseline only: the em and ICF boxes are
        // taken as its ascent and descent.
        const double offsets[6] = {0, (ascent - descent) / 2, -descent, ascent, -descent, ascent};
        return AlignShift(m_options.GetAlign(), -ascent, descent, offsets, false);
    }

    void ComputeGlyphPlacements(const ZelMatrix& glyph, std::span<const double> widths, double r, double shift,
                                GlyphPlacements& out) override
    {
        Placement().ComputeGlyphPlacements(glyph, widths, r, shift, out);
    }

    // The two ends of a bracket line across the text band at an offset from
    // the start (from the end when mirrored), for the align option and a
    // first line of the default size.
    bool16 GetBracketLine(double offset, bool16 mirrored, ZelPoint out[2]) override
    {
        if (!out)
            return kFalse;
        out[0] = out[1] = ZelPoint{0, 0};
        const ArcscribePathGeometry& g = m_range.geometry;
        if (mirrored)
            offset = g.GetTotalLength() - offset;
        if (offset < -kEpsilon)
            return kFalse;
        double angle = 0;
        const ZelPoint at = g.PointAtOffset(offset, &angle);
        double first = 0, second = 0;
        AlignOffsets(m_options.GetAlign(), -kDefaultPointSize * 0.8, kDefaultPointSize * 0.2, &first, &second);
        const double c = std::cos(angle * kDegreesToRadians), sn = std::sin(angle * kDegreesToRadians);
        out[0] = ZelPoint{double(at.x) - sn * first, double(at.y) + c * first};
        out[1] = ZelPoint{double(at.x) - sn * second, double(at.y) + c * second};
        return kTrue;
    }

    ZelMatrix ComputeGlyphMatrix(double x) override { return Placement().GlyphMatrixAt(x); }

    double GetNearestPosition(const ZelPoint& p) override { return Placement().NearestOffset(p); }

    bool16 HitTestText(const ZelPoint& p, double tolerance, double* distance) override
    {
        if (GetGhostSplineUID() == kInvalidUID)
            return kFalse;
        return Placement().HitTestText(p, tolerance, -kDefaultPointSize * 0.8, kDefaultPointSize * 0.2, distance) ? kTrue
                                                                                                                  : kFalse;
    }

private:
    InterfacePtr<IArcscribeItemLink> Link(UID item) const
    {
        IDataBase* db = ::GetDataBase(this);
        return db ? InterfacePtr<IArcscribeItemLink>(db, item, IArcscribeItemLink::kDefaultIID)
                  : InterfacePtr<IArcscribeItemLink>();
    }

    void Attach(bool attach)
    {
        InterfacePtr<IObserver> observer(static_cast<IObserver*>(QueryInterface(kPathItemObserverIID)));
        if (!observer)
            return;
        if (attach)
            observer->AutoAttach();
        else
            observer->AutoDetach();
    }

    PathPlacement Placement()
    {
        ZelPoint centre{};
        if (InterfacePtr<IGeometry> bounds{static_cast<IGeometry*>(QueryInterface(IGeometry::kDefaultIID))})
            centre = Centre(bounds->GetBounds());
        return PathPlacement(m_options, m_range.geometry, &m_offset, centre);
    }

    // The offset geometry is the range's geometry moved across by the
    // spacing, its range carried over; when the offset fails it is the
    // range's geometry itself, as for a spacing of 0.
    void RebuildOffset()
    {
        m_offset = m_range.geometry;
        const double spacing = m_options.GetSpacing();
        if (spacing == 0 || !OffsetGeometry(m_offset, spacing, kMiterJoin, kMiterLimit)) {
            m_offset = m_range.geometry;
            return;
        }
        m_offset.TransferRange(m_range.geometry, -spacing);
    }

    // The ghost spline's story composes its text again from the frame's
    // first character.
    void RequestRecomposition()
    {
        IDataBase* db = ::GetDataBase(this);
        const UID spline = GetGhostSplineUID();
        if (!db || spline == kInvalidUID)
            return;
        InterfacePtr<ITextFrame> frame(db, spline, ITextFrame::kDefaultIID);
        const UID story = frame ? frame->GetStoryUID() : kInvalidUID;
        if (story == kInvalidUID)
            return;
        InterfacePtr<IFrameList> frames(db, story, IFrameList::kDefaultIID);
        InterfacePtr<ITextModel> text(db, story, ITextModel::kDefaultIID);
        if (!frames || !text)
            return;
        const int32_t n = frames->FindFrameIndex(spline);
        const int32_t start = n >= 0 ? frames->GetFrameTextStart(n) : -1;
        const int32_t span = n >= 0 ? frames->GetFrameTextSpan(n) : 0;
        if (start >= 0 && span >= 1)
            text->Damage(start, span);
    }

    UID m_itemUID = kInvalidUID;
    ArcscribeOptions m_options;
    ArcscribeRange m_range;
    ArcscribePathGeometry m_offset;
};

class CArcscribeItemLink final : public CZelImplementation<IArcscribeItemLink> {
public:
    explicit CArcscribeItemLink(IZelUnknown* boss) : CZelImplementation(boss) {}

    void SetPathItemUID(UID path) override
    {
        if (path == m_pathItemUID)
            return;
        InterfacePtr<IObserver> observer(static_cast<IObserver*>(QueryInterface(kItemObserverIID)));
        if (observer && m_pathItemUID != kInvalidUID)
            observer->AutoDetach();
        m_pathItemUID = path;
        if (observer && path != kInvalidUID)
            observer->AutoAttach();
        MarkDirty();
    }

    UID GetPathItemUID() override { return m_pathItemUID; }

    UID GetGhostSplineUID() override
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IGraphicFrameData> content(static_cast<IGraphicFrameData*>(QueryInterface(IGraphicFrameData::kDefaultIID)));
        if (!db || !content)
            return kInvalidUID;
        InterfacePtr<ITextFrame> frame(db, content->GetContentUID(), ITextFrame::kDefaultIID);
        if (!frame)
            return kInvalidUID;
        const UID frameUID = content->GetContentUID();
        return InterfacePtr<IArcscribeSplineData>(db, frameUID, IArcscribeSplineData::kDefaultIID) ? frameUID : kInvalidUID;
    }

    void ReadWrite(IZelStream* s, ImplementationID) override { s->XferUID(m_pathItemUID); }

private:
    UID m_pathItemUID = kInvalidUID;
};

// The ghost spline answers from the hierarchy: its parent's parent is the
// type-on-path item, whose link names the path item.
class CArcscribeSplineData final : public CZelImplementation<IArcscribeSplineData> {
public:
    explicit CArcscribeSplineData(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Through the item that holds it: the one it keeps, else the tree's
    // (a column below a frame below the item).
    UID GetPathItemUID() override
    {
        IDataBase* db = ::GetDataBase(this);
        if (!db)
            return kInvalidUID;
        if (m_itemUID != kInvalidUID) {
            InterfacePtr<IArcscribeItemLink> link(db, m_itemUID, IArcscribeItemLink::kDefaultIID);
            return link ? link->GetPathItemUID() : kInvalidUID;
        }
        InterfacePtr<IHierarchy> node(static_cast<IHierarchy*>(QueryInterface(IHierarchy::kDefaultIID)));
        if (!node || node->GetParentUID() == kInvalidUID)
            return kInvalidUID;
        InterfacePtr<IHierarchy> parent(db, node->GetParentUID(), IHierarchy::kDefaultIID);
        if (!parent || parent->GetParentUID() == kInvalidUID)
            return kInvalidUID;
        InterfacePtr<IArcscribeItemLink> link(db, parent->GetParentUID(), IArcscribeItemLink::kDefaultIID);
        return link ? link->GetPathItemUID() : kInvalidUID;
    }
    void SetItemUID(UID item) override
    {
        if (item == m_itemUID)
            return;
        m_itemUID = item;
        MarkDirty();
    }
    UID GetItemUID() override { return m_itemUID; }
    void ReadWrite(IZelStream* s, ImplementationID) override
    {
        s->XferUID(m_itemUID);
        s->XferReference(m_itemUID);
        if (s->IsReading() && s->GetStreamState() != kStreamStateGood)
            m_itemUID = kInvalidUID;
    }

private:
    UID m_itemUID = kInvalidUID;
};

} // namespace

} // namespace arcscribe

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(arcscribe::CArcscribeData, kArcscribeDataImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(arcscribe::CArcscribeItemLink, kArcscribeItemLinkImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(arcscribe::CArcscribeSplineData, kArcscribeSplineDataImpl)
