// Palette panels: a panel (class 0x627 or a plug-in's class of that parent)
// that a palette shows, with the name of its fly-out menu. Headless there is
// no palette window; what a palette does to its panel is that it never gives
// it a size the panel does not allow: PalettePanelView's Resize is the
// palette's resize, through the view's own ConstrainDimensions (IControlView
// slot 19). Header-only: plug-ins subclass the view; the host implements the
// menu data (0x609).
#pragma once

#include "Platform/Public/ISubject.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Public/Utils.h"

#include <cmath>
#include <cstdint>
#include <utility>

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

// A palette panel's own observers (host-own 0x7fc94, on a palette panel's
// class, optional): IPaletteUtils attaches them after the widget observers
// when it shows the panel and detaches them when it hides it.
class IPalettePanelAttach : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fc94};
    virtual void DoAutoAttach() = 0; // 3
    virtual void DoAutoDetach() = 0; // 4

protected:
    ~IPalettePanelAttach() = default;
};

// The palettes shown (0x682, on the utilities boss). Headless a palette is
// shown when its panel is handed in: the widget observers (kWidgetObserverIID)
// of its whole tree are attached then, and the panel's IPalettePanelAttach
// after them; both are detached when it is hidden, as a dialog's are while
// it is open.
class IPaletteUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x682};
    virtual void ShowPalette(IControlView* panel) = 0;            // 3: one reference kept
    virtual void HidePalette(IControlView* panel) = 0;            // 4: lets it go
    virtual IControlView* QueryPalette(WidgetID id) = 0;          // 5: one reference, or null
    virtual int32_t CountPalettes() = 0;                          // 6

protected:
    ~IPaletteUtils() = default;
};

namespace vistrel {

// Shows or hides a palette panel through the palettes shown (IPaletteUtils);
// false when the panel is no widget or the host has no palettes.
inline bool ShowPalettePanel(IZelUnknown* panel, bool shown)
{
    InterfacePtr<IControlView> view(panel, IControlView::kDefaultIID);
    Utils<IPaletteUtils> palettes;
    if (!view || !palettes)
        return false;
    if (shown)
        palettes->ShowPalette(view);
    else
        palettes->HidePalette(view);
    return true;
}

// AutoAttach (or AutoDetach) of the widget observer of a widget and of
// every widget below it, depth first, the widget's own first: what a
// palette or dialog does as it shows (or hides) widgets, and what a panel
// that adds widgets to a shown palette does for them.
inline void AttachWidgetObservers(IControlView* widget, bool attach)
{
    if (!widget)
        return;
    if (InterfacePtr<IObserver> observer{widget, kWidgetObserverIID}) {
        if (attach)
            observer->AutoAttach();
        else
            observer->AutoDetach();
    }
    InterfacePtr<IPanelControlData> panel(widget, IPanelControlData::kDefaultIID);
    for (int32_t i = 0; panel && i < panel->Length(); ++i)
        AttachWidgetObservers(panel->GetWidget(i), attach);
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

// The widgets of a palette that shows a list over a bar of buttons: the
// panel (207 by 95) named by its fly-out menu, the list box at (-1, 0), 209
// by 81, with its row height, and a plain panel at (0, 81), 207 by 14, for
// the bar. Made, not shown: the caller fills the bar and shows the palette.
// Null palette when a widget cannot be made.
struct ListPaletteWidgets {
    InterfacePtr<IControlView> palette; // one reference
    IControlView* list = nullptr;       // held by the palette
    IControlView* bar = nullptr;        // held by the palette
};
inline ListPaletteWidgets CreateListPalette(ClassID paletteClass, WidgetID paletteID, const char* menuName,
                                            ClassID listClass, WidgetID listID, WidgetID barID, int32_t rowHeight)
{
    ListPaletteWidgets made;
    InterfacePtr<IControlView> palette(CreateWidget(paletteClass, paletteID, 207, 95));
    InterfacePtr<IPanelControlData> children(palette, IPanelControlData::kDefaultIID);
    InterfacePtr<IControlView> list(CreateWidget(listClass, listID, 209, 81));
    InterfacePtr<IControlView> bar(CreateWidget(kPanelWidgetBoss, barID, 207, 14));
    if (!palette || !children || !list || !bar)
        return made;
    if (InterfacePtr<IPanelMenuData> menu{palette, IPanelMenuData::kDefaultIID})
        menu->SetMenuName(ZelString(menuName));
    list->MoveTo({-1, 0});
    if (InterfacePtr<IListBoxController> rows{list, IListBoxController::kDefaultIID})
        rows->SetRowHeight(rowHeight);
    bar->MoveTo({0, 81});
    children->AddWidget(list);
    children->AddWidget(bar);
    made.list = list;
    made.bar = bar;
    made.palette = std::move(palette);
    return made;
}

// The observer of a button beside a palette's list box: the button is
// enabled while it can act (Wanted), asked as the palette shows it and
// again whenever the list box announces a change (its rows or selection).
class CListButtonObserver : public CObserver {
public:
    CListButtonObserver(IZelUnknown* boss, WidgetID list) : CObserver(boss, kWidgetObserverIID), m_listID(list) {}
    void AutoAttach() override
    {
        InterfacePtr<IControlView> button(this, IControlView::kDefaultIID);
        m_list = FindRelatedWidget(button, m_listID);
        if (InterfacePtr<ISubject> s{m_list, ISubject::kDefaultIID})
            s->AttachObserver(this, kListBoxProtocol, kWidgetObserverIID);
        Refresh();
    }
    void AutoDetach() override
    {
        if (InterfacePtr<ISubject> s{m_list, ISubject::kDefaultIID})
            s->DetachObserver(this, kListBoxProtocol, kWidgetObserverIID);
        m_list = nullptr;
    }
    void Update(ClassID, ISubject*, ZelIID protocol, void*) override
    {
        if (protocol == kListBoxProtocol)
            Refresh();
    }

protected:
    virtual bool16 Wanted() = 0;

private:
    void Refresh()
    {
        InterfacePtr<IControlView> button(this, IControlView::kDefaultIID);
        const bool16 wanted = Wanted() ? kTrue : kFalse;
        if (button && button->IsEnabled() != wanted)
            button->Enable(wanted);
    }
    WidgetID m_listID;
    IControlView* m_list = nullptr; // a sibling in the palette: no reference
};

// The size rule of a palette with a list over a bar of buttons: 207 to
// 10000 wide and 55 to 10000 high (a value beyond a bound by more than
// 1e-8), the bar keeping its height (and one point) and the list, when
// there is one, constraining the rest. A value that is not a number is
// answered as it came.
inline ZelPoint ConstrainPaletteSize(const ZelPoint& wanted, IControlView* bar, IControlView* list)
{
    constexpr double kTolerance = 1e-8;
    double w = double(wanted.x), h = double(wanted.y);
    if (!std::isfinite(w) || !std::isfinite(h))
        return wanted;
    w = w > 10000 + kTolerance ? 10000 : w < 207 - kTolerance ? 207 : w;
    h = h > 10000 + kTolerance ? 10000 : h < 55 - kTolerance ? 55 : h;
    const double barHeight = bar ? bar->GetHeight() + 1 : 0;
    ZelPoint rest{w, h - barHeight};
    if (list)
        rest = list->ConstrainDimensions(rest);
    return ZelPoint{double(rest.x), double(rest.y) + barHeight};
}

} // namespace vistrel
