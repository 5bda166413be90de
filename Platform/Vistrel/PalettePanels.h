// Palette panels: a panel (class 0x627 or a plug-in's class of that parent)
// that a palette shows, with the name of its fly-out menu. Headless there is
// no palette window; what a palette does to its panel is that it never gives
// it a size the panel does not allow: PalettePanelView's Resize is the
// palette's resize, through the view's own ConstrainDimensions (IControlView
// slot 19). Header-only: plug-ins subclass the view; the host implements the
// menu data (0x609).
#pragma once

#include "Platform/Vistrel/CDialogController.h"

#include <cmath>
#include <cstdint>

// The name of a panel's fly-out menu (0x617; host implementation 0x609, not
// saved): the menu rows of that name are the palette menu's items.
class IPanelMenuData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x617};
    virtual void SetMenuName(const ZelString& name) = 0; // 3
    virtual ZelString GetMenuName() = 0;                 // 4: empty until set

protected:
    ~IPanelMenuData() = default;
};

// A palette showing and hiding its panel (host-own 0x7fc94, on a palette
// panel's class): the panel attaches its observers when shown and detaches
// them when hidden. Headless there is no palette: ShowPalettePanel is what a
// palette does when it opens or closes.
class IPalettePanelAttach : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fc94};
    virtual void DoAutoAttach() = 0; // 3
    virtual void DoAutoDetach() = 0; // 4

protected:
    ~IPalettePanelAttach() = default;
};

namespace vistrel {

// Shows (attaches) or hides (detaches) a palette panel; false when the
// panel has no IPalettePanelAttach.
inline bool ShowPalettePanel(IZelUnknown* panel, bool shown)
{
    InterfacePtr<IPalettePanelAttach> attach(panel, IPalettePanelAttach::kDefaultIID);
    if (!attach)
        return false;
    if (shown)
        attach->DoAutoAttach();
    else
        attach->DoAutoDetach();
    return true;
}

// The view of a panel shown in a palette: a size asked for is first
// constrained by ConstrainDimensions (a subclass's rule), then rounded to
// whole points. A value that is not a number keeps the current size.
class PalettePanelView : public CControlView {
public:
    explicit PalettePanelView(IZelUnknown* boss) : CControlView(boss) {}
    void Resize(int32_t width, int32_t height) override
    {
        const ZelPoint allowed = ConstrainDimensions(ZelPoint{double(width), double(height)});
        CControlView::Resize(Whole(allowed.x, GetWidth()), Whole(allowed.y, GetHeight()));
    }

private:
    static int32_t Whole(double v, int32_t current)
    {
        if (!std::isfinite(v))
            return current;
        return int32_t(std::lround(std::fmin(std::fmax(v, double(INT32_MIN)), double(INT32_MAX))));
    }
};

} // namespace vistrel
