// Sliders: the slider data of a widget (its range and value), the pop-up
// slider of a combo box (a drag that begins, changes the value and ends,
// each announced on the widget's subject under IPopupSlider's IID), and the
// slider view and tracker bases that plug-ins subclass for their own
// drawing and value mapping. Header-only for plug-ins; the host implements
// the data (0x7fc91), the pop-up slider (0x7fc92) and the widget classes;
// the tracker (0x7fc95) sits on the slider's boss.
#pragma once

#include "Platform/Vistrel/CDialogController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The slider data of a widget: its range and current value.
class ISliderControlData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fc91};
    virtual void SetRange(double minimum, double maximum) = 0; // 3
    virtual double GetMinimum() = 0;                          // 4
    virtual double GetMaximum() = 0;                          // 5
    // 6: the value clamped to the range; notify announces it on the
    // widget's subject under this IID.
    virtual void SetValue(double value, bool16 notify) = 0;
    virtual double GetValue() = 0; // 7

protected:
    ~ISliderControlData() = default;
};

// The pop-up slider of a combo box: a user's drag of its thumb. Each step is
// announced on the box's subject under this IID, the change being the
// message below; the value a drag reaches is written into the box's text at
// once, so its observers read it there as they read a typed value.
class IPopupSlider : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fc92};
    enum Message : uint32_t { kBeginDrag = 0x6fb, kEndDrag = 0x6fc, kValueChanged = 0x6fd };
    virtual void BeginDrag() = 0;           // 3
    virtual void DragTo(double value) = 0;  // 4: clamped to the slider data's range
    virtual void EndDrag() = 0;             // 5
    virtual bool16 IsDragging() = 0;        // 6

protected:
    ~IPopupSlider() = default;
};

// The tracking of a slider's thumb: a point of a drag sets the value.
class ISliderTracker : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fc95};
    virtual void TrackTo(const WidgetPoint& point) = 0; // 3

protected:
    ~ISliderTracker() = default;
};

// The combo box with a pop-up slider: an edit box (text 0x603 with a
// subject) whose slider data holds the range (class 0x7fc93).
constexpr ClassID kPopupSliderComboBoxWidgetBoss{0x7fc93};
// The host's slider widget: a view over slider data, with a subject.
constexpr ClassID kSliderWidgetBoss{0x65f};

namespace vistrel {

// The interface colours by the host's system index (2 shadow, 6 highlight,
// 9 face; others black).
inline WidgetColor SystemColour(int32_t index)
{
    switch (index) {
    case 2: return {0x80, 0x80, 0x80};
    case 6: return {0xff, 0xff, 0xff};
    case 9: return {0xd4, 0xd0, 0xc8};
    default: return {0, 0, 0};
    }
}

// A horizontal slider's view: the background (the groove), then the thumb
// at the value's position. Subclasses give the drawing and the mapping.
class CSliderView : public CControlView {
public:
    explicit CSliderView(IZelUnknown* boss) : CControlView(boss) {}

    void Draw(GraphicsPort& port) override
    {
        const WidgetRect frame{0, 0, GetWidth(), GetHeight()};
        DrawEmpty(port, frame);
        DrawBackground(port, frame);
        const int32_t x = ValueToPosition(frame);
        const int32_t top = ThumbTop(frame);
        port.GSave();
        port.SetColor(SystemColour(9));
        port.FillRect({x - 4, top - 8, x + 4, top});
        port.GRestore();
    }

    // The frame of the view in its own coordinates.
    WidgetRect Frame() { return {0, 0, GetWidth(), GetHeight()}; }
    virtual void DrawEmpty(GraphicsPort& port, const WidgetRect& frame) { (void)port, (void)frame; }
    virtual void DrawBackground(GraphicsPort& port, const WidgetRect& frame) { (void)port, (void)frame; }
    // The thumb's centre for the slider data's value.
    virtual int32_t ValueToPosition(const WidgetRect& frame)
    {
        InterfacePtr<ISliderControlData> data(this, ISliderControlData::kDefaultIID);
        if (!data || data->GetMaximum() <= data->GetMinimum())
            return frame.left;
        const double t = (data->GetValue() - data->GetMinimum()) / (data->GetMaximum() - data->GetMinimum());
        return frame.left + int32_t(std::lround(t * double(frame.right - frame.left)));
    }
    // The thumb's top.
    virtual int32_t ThumbTop(const WidgetRect& frame) { return frame.top; }
};

// The tracker of a slider, on the slider's boss: each point of a drag (the
// control's coordinates) is turned into a value through PositionToValue and
// set into the slider data (announced). The track runs between the thumb's
// centre at either end: the frame inset by the thumb's half width.
constexpr int32_t kSliderThumbHalfWidth = 4;

class CSliderTracker : public CZelImplementation<ISliderTracker> {
public:
    explicit CSliderTracker(IZelUnknown* boss) : CZelImplementation(boss) {}

    void TrackTo(const WidgetPoint& point) override
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        InterfacePtr<ISliderControlData> data(this, ISliderControlData::kDefaultIID);
        if (!view || !data)
            return;
        m_trackLeft = kSliderThumbHalfWidth;
        m_trackRight = view->GetWidth() - kSliderThumbHalfWidth;
        data->SetValue(PositionToValue(ComputeAdjustedPoint(point).x), kTrue);
    }

protected:
    virtual WidgetPoint ComputeAdjustedPoint(const WidgetPoint& point) { return point; }
    virtual double PositionToValue(int32_t x)
    {
        InterfacePtr<ISliderControlData> data(this, ISliderControlData::kDefaultIID);
        if (!data || m_trackRight <= m_trackLeft)
            return data ? data->GetMinimum() : 0;
        const double t = double(std::clamp(x, m_trackLeft, m_trackRight) - m_trackLeft) / double(m_trackRight - m_trackLeft);
        return data->GetMinimum() + t * (data->GetMaximum() - data->GetMinimum());
    }

    int32_t m_trackLeft = 0;
    int32_t m_trackRight = 0;
};

} // namespace vistrel
