// The text of a path drawn as an adornment of the path (class 0xb316, after
// the path's own paint): the text frame of the path's ghost spline draws
// itself, and the path's painted area grows by the text band and the
// frame's area so that a repaint of the path covers its text.
#include "Required/Arcscribe/data/IArcscribeData.h"

#include "Platform/Public/IImages.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Arcscribe/ArcscribeIDs.h"

#include <algorithm>
#include <cmath>

namespace arcscribe {

namespace {

// The band of a first line of the default 12 points.
constexpr double kDefaultAscent = 12 * 0.8;
constexpr double kDefaultDescent = 12 * 0.2;

class CArcscribeAdornment final : public CAdornmentShape {
public:
    explicit CArcscribeAdornment(IZelUnknown* boss) : CAdornmentShape(boss) {}

    int32_t GetDrawOrder() override { return kAfterShape; }

    void Draw(IZelUnknown* item, int32_t, GraphicsData* gd, int32_t flags) override
    {
        InterfacePtr<IZelUnknown> frame = TextFrameOf(item);
        if (InterfacePtr<IPageItemDrawer> drawer{frame.get(), IPageItemDrawer::kDefaultIID}; drawer && gd)
            drawer->DrawItem(gd, flags);
    }

    void GetPaintedBBox(IZelUnknown* item, ZelRect* out, const ZelRect& in, const ZelMatrix& m) override
    {
        if (!out)
            return;
        ZelRect area = m.TransformRect(in);
        InterfacePtr<IArcscribeData> data(item, IArcscribeData::kDefaultIID);
        IDataBase* db = ::GetDataBase(item);
        const UID spline = data ? data->GetGhostSplineUID() : kInvalidUID;
        if (!db || spline == kInvalidUID) {
            *out = area;
            return;
        }
        double first = 0, second = 0;
        AlignOffsets(data->GetOptionsPtr()->GetAlign(), -kDefaultAscent, kDefaultDescent, &first, &second);
        const double sx = m.XScale(), sy = m.YScale();
        const double grow = std::fabs(first - second) * (sx > sy + kEpsilon ? sx : sy);
        area = ZelRect{double(area.left) - grow, double(area.top) - grow, double(area.right) + grow, double(area.bottom) + grow};

        ZelRect text{};
        if (InterfacePtr<IGeometry> frame{db, spline, IGeometry::kDefaultIID})
            text = m.TransformRect(frame->GetBounds());
        if (RectIsEmpty(text))
            if (InterfacePtr<IGeometry> linked{db, data->GetItemUID(), IGeometry::kDefaultIID})
                text = m.TransformRect(linked->GetBounds());
        *out = RectUnion(area, text);
    }

private:
    // The ghost spline's parent: the text frame of the linked item.
    static InterfacePtr<IZelUnknown> TextFrameOf(IZelUnknown* item)
    {
        InterfacePtr<IArcscribeData> data(item, IArcscribeData::kDefaultIID);
        IDataBase* db = ::GetDataBase(item);
        const UID spline = data ? data->GetGhostSplineUID() : kInvalidUID;
        if (!db || spline == kInvalidUID)
            return {};
        InterfacePtr<IHierarchy> node(db, spline, IHierarchy::kDefaultIID);
        const UID parent = node ? node->GetParentUID() : kInvalidUID;
        return parent == kInvalidUID ? InterfacePtr<IZelUnknown>() : InterfacePtr<IZelUnknown>(db, parent, IID_IZELUNKNOWN);
    }
};

} // namespace

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeAdornment, kArcscribeAdornmentImpl)
