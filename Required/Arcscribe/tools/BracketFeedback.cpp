// The brackets the trackers show while the mouse is down: a shape per range
// shown, painted by the host's tracker feedback in the port's highlight
// state, so that painting the same shape again takes it away.
#include "Required/Arcscribe/tools/ArcscribeTools.h"

#include "Platform/Public/IImages.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Arcscribe/handles/BracketDrawing.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace arcscribe {

namespace {

// Carries one painted bracket's range, alignment and centre flag from BracketFeedback::Show to the
// shape's Draw, which finds it through the interface query on its own object.
class CBracketFeedbackData final : public CZelImplementation<IArcscribeBracketFeedback> {
public:
    explicit CBracketFeedbackData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const ArcscribePathGeometry& range, int32_t align, bool16 centre) override
    {
        m_range = range;
        m_align = align;
        m_centre = centre != kFalse;
    }

    ArcscribePathGeometry m_range;
    int32_t m_align = kAlignBaseline;
    bool m_centre = false;
};

class CBracketFeedbackShape final : public CAdornmentShape {
public:
    explicit CBracketFeedbackShape(IZelUnknown* boss) : CAdornmentShape(boss) {}
    void Draw(IZelUnknown* item, int32_t, GraphicsData* gd, int32_t) override
    {
        InterfacePtr<IArcscribeBracketFeedback> data(this, IArcscribeBracketFeedback::kDefaultIID);
        // The cast is unchecked and Draw reads the fields directly, so this class must stay the
        // one that answers for the interface on the shape's object.
        const auto* d = static_cast<const CBracketFeedbackData*>(data.get());
        if (!d || !item || !gd || !gd->GetGraphicsPort())
            return;
        // Whole device pixels, each once: the highlight state's second
        // paint then gives every byte back, which a smoothed line's edge
        // pixels would not.
        const std::vector<ZelPoint> pieces = BracketOutlines(ContextOf(item, *gd, d->m_align), d->m_range, d->m_centre);
        const ZelMatrix& toDevice = gd->GetTransform();
        std::set<std::pair<int64_t, int64_t>> pixels;
        // The points come in pairs, each the two ends of a separate segment; a last point without
        // a partner is left out.
        for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
            const ZelPoint a = toDevice.Transform(pieces[i]), b = toDevice.Transform(pieces[i + 1]);
            const double dx = double(b.x) - double(a.x), dy = double(b.y) - double(a.y);
            // About two samples per pixel along the longer axis, so no pixel is stepped over
            // there: dx 3 and dy 1 give ceil(6) + 1 = 7 steps. A segment of no length still gets 1
            // step, which keeps the division by steps valid.
            const int steps = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) * 2)) + 1;
            for (int k = 0; k <= steps; ++k) {
                const double t = double(k) / steps;
                // Floor, not a plain cast: -0.5 belongs to pixel -1, while a cast would put it in
                // pixel 0 with 0.5.
                pixels.insert({int64_t(std::floor(double(a.x) + dx * t)), int64_t(std::floor(double(a.y) + dy * t))});
            }
        }
        IGraphicsPort* port = gd->GetGraphicsPort();
        InterfacePtr<IPortTransform> transform(port, IPortTransform::kDefaultIID);
        port->GSave();
        // The pixels are already in device coordinates; a port matrix left in force would
        // transform them a second time.
        if (transform)
            transform->SetPortMatrix(ZelMatrix());
        port->NewPath();
        for (const auto& [x, y] : pixels)
            port->Rectangle(ZelRect{double(x), double(y), double(x + 1), double(y + 1)});
        port->Fill();
        port->GRestore();
    }
};

} // namespace

void BracketFeedback::Show(IZelUnknown* tracker, const UIDRef& path, const ArcscribePathGeometry& range, int32_t align,
                           bool centre)
{
    // The old shape goes first, while m_shape and m_item still hold the pair it was painted with.
    Erase(tracker);
    InterfacePtr<ITrackerFeedback> feedback(tracker, ITrackerFeedback::kDefaultIID);
    InterfacePtr<IAdornmentShape> shape(
        static_cast<IAdornmentShape*>(CreateObject(kArcscribeBracketFeedbackBoss, IAdornmentShape::kDefaultIID)));
    InterfacePtr<IArcscribeBracketFeedback> data(shape, IArcscribeBracketFeedback::kDefaultIID);
    InterfacePtr<IZelUnknown> item(path.GetDataBase(), path.GetUID(), IID_IZELUNKNOWN);
    if (!feedback || !data || !item)
        return;
    // Set before Paint, because Draw takes its range from this data.
    data->Set(range, align, centre ? kTrue : kFalse);
    feedback->Paint(shape, item, kTrue);
    // Kept only once painted, so after an early return above m_shape is empty and Erase does
    // nothing.
    m_shape = std::move(shape);
    m_item = std::move(item);
}

void BracketFeedback::Erase(IZelUnknown* tracker)
{
    if (!m_shape)
        return;
    if (InterfacePtr<ITrackerFeedback> feedback{tracker, ITrackerFeedback::kDefaultIID})
        feedback->Paint(m_shape, m_item, kFalse);
    // Dropped even when no feedback was found. A second Erase then returns early instead of
    // painting the bracket back in.
    m_shape = InterfacePtr<IAdornmentShape>();
    m_item = InterfacePtr<IZelUnknown>();
}

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CBracketFeedbackData, arcscribe::kArcscribeBracketFeedbackDataImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CBracketFeedbackShape, arcscribe::kArcscribeBracketFeedbackShapeImpl)
