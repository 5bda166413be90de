// The tick-mark slider: a bevelled groove with a tick at every whole value
// between its ends, and a thumb that snaps to whole values.
#include "Plug-ins/Graphics/Opaquel/OpaquelIDs.h"
#include "Plug-ins/Graphics/Opaquel/OpaquelCore.h"

#include "Platform/Vistrel/GraphicsPort.h"
#include "Platform/Vistrel/Sliders.h"
#include "PluginFrame/ImplementationRecord.h"

namespace opaquel {

namespace {

using vistrel::GraphicsPort;
using vistrel::SystemColour;

// Draws a slider's groove and ticks and converts between slider values and horizontal positions.
// The view goes from value to position for drawing, the tracker from position to value for the
// mouse. Both take their range from RangeOf, which reads the slider data of their own boss afresh
// on each call and puts the ends in order, so ticks, thumb and tracking agree even if minimum and
// maximum are stored reversed. Without slider data the range is a default SliderRange.
SliderRange RangeOf(IZelUnknown* boss)
{
    InterfacePtr<ISliderControlData> data(boss, ISliderControlData::kDefaultIID);
    return data ? Ordered({data->GetMinimum(), data->GetMaximum()}) : SliderRange{};
}

void Line(GraphicsPort& port, int32_t colour, WidgetPoint a, WidgetPoint b)
{
    port.SetColor(SystemColour(colour));
    port.StrokeLine(a, b);
}

class CTickMarkSliderView : public vistrel::CSliderView {
public:
    explicit CTickMarkSliderView(IZelUnknown* boss) : CSliderView(boss) {}

    void DrawEmpty(GraphicsPort&, const WidgetRect&) override {}
    void DrawBackground(GraphicsPort& port, const WidgetRect& f) override
    {
        // Line changes the port's colour with each call, so the drawing is bracketed by GSave and
        // GRestore to give the caller its state back.
        port.GSave();
        // The groove: shadow, face and highlight, each line on its own.
        Line(port, 2, {f.left, f.top}, {f.left, f.bottom});
        Line(port, 2, {f.left + 2, f.bottom - 2}, {f.right - 2, f.bottom - 2});
        Line(port, 2, {f.right - 2, f.bottom - 2}, {f.right - 2, f.top});
        Line(port, 9, {f.left + 1, f.top}, {f.left + 1, f.bottom - 1});
        Line(port, 9, {f.left + 1, f.bottom - 1}, {f.right - 1, f.bottom - 1});
        Line(port, 9, {f.right - 1, f.bottom - 1}, {f.right - 1, f.top});
        Line(port, 6, {f.left + 2, f.top}, {f.left + 2, f.bottom - 2});
        Line(port, 6, {f.left, f.bottom}, {f.right, f.bottom});
        Line(port, 6, {f.right, f.bottom}, {f.right, f.top});
        // Drawn after the groove so that the ticks lie over its lines. A tick at x = 50 takes
        // columns 49, 50 and 51, the last ending one unit higher than the others.
        for (int32_t x : TickPositions(RangeOf(this), f.left, f.right)) {
            Line(port, 2, {x - 1, f.top}, {x - 1, f.bottom - 1});
            Line(port, 9, {x, f.top}, {x, f.bottom - 1});
            Line(port, 6, {x + 1, f.top}, {x + 1, f.bottom - 2});
        }
        port.GRestore();
    }
    int32_t ValueToPosition(const WidgetRect& f) override
    {
        InterfacePtr<ISliderControlData> data(this, ISliderControlData::kDefaultIID);
        // The qualifier is needed: inside the class the plain name finds this member, not the free
        // function. Without data the thumb sits at the left end.
        return data ? opaquel::ValueToPosition(data->GetValue(), RangeOf(this), f.left, f.right) : f.left;
    }
    // One unit below the frame: a bottom of 20 puts the thumb's top at 21.
    int32_t ThumbTop(const WidgetRect& f) override { return f.bottom + 1; }
};

class CTickMarkSliderTracker : public vistrel::CSliderTracker {
public:
    explicit CTickMarkSliderTracker(IZelUnknown* boss) : CSliderTracker(boss) {}

protected:
    // Uses the track ends held by the tracker, since no frame is passed in here.
    double PositionToValue(int32_t x) override { return opaquel::PositionToValue(x, RangeOf(this), m_trackLeft, m_trackRight); }
};

} // namespace

} // namespace opaquel

ZEL_REGISTER_IMPLEMENTATION(opaquel::CTickMarkSliderView, opaquel::kTickMarkSliderViewImpl)
ZEL_REGISTER_IMPLEMENTATION(opaquel::CTickMarkSliderTracker, opaquel::kTickMarkSliderTrackerImpl)
