// List boxes and the widgets of their rows: where widgets sit, how they are
// drawn (into a recording graphics port: there is no screen), the event
// handler that mouse clicks reach, the list box's controller with its hit
// test and its change notification, static texts that may be cut to fit,
// icon widgets, tips and the interface colours. Header-only: plug-ins
// subclass the bases; the host makes the widget classes (ListWidgets.cpp).
#pragma once

#include "Platform/Public/IEventHandler.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/GraphicsPort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vistrel {

constexpr ClassID kPanelWidgetBoss{0x627};
constexpr ClassID kListBoxWidgetBoss{0x6b6};
constexpr ClassID kInfoStaticTextWidgetBoss{0x60b};
constexpr ClassID kIconSuiteWidgetBoss{0x682};
constexpr ClassID kTextEditBoxWidgetBoss{0x6b9};
// A text edit box whose text names pages (IPageRange 0x647, IPageRange.h).
constexpr ClassID kPageRangeEditBoxWidgetBoss{0x62b};

// The protocol of a list box's own changes (on its ISubject), and the
// change of its selection.
constexpr ZelIID kListBoxProtocol{0x604};
constexpr ClassID kListSelectionChange{0x604};

constexpr int32_t kScrollBarWidth = 16;

// A mouse event at a point of the window (the list boxes' event handlers
// take the one widget event interface, IEventHandler 0x108).
inline ZelEvent WindowEvent(const WidgetPoint& at)
{
    ZelEvent event;
    event.where = ZelPoint{double(at.x), double(at.y)};
    return event;
}

// A list box's rows and its selection (0x630). The rows are the widgets of
// the list box's panel, each of the row height, the first visible one at the
// top. The hit parts:
enum ListBoxPart : int32_t {
    kListBoxOutside = 0,     // not in the list box
    kListBoxEmpty = 1,       // inside, below the last row
    kListBoxRow = 2,         // on a row that is not selected
    kListBoxScrollBar = 3,   // on the scroll bar (shown when the rows do not fit)
    kListBoxSelectedRow = 4, // on the selected row
};
class IListBoxController : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x630};
    virtual void SetRowHeight(int32_t height) = 0;                               // 3
    virtual int32_t GetRowHeight() = 0;                                          // 4
    virtual void Select(int32_t row) = 0;                                        // 5: -1 none
    virtual int32_t GetSelected() = 0;                                           // 6: -1 none
    // 7: the part at a point of the list box's own coordinates; row gets the
    // row it lies on (-1 when none).
    virtual int32_t HitTest(const WidgetPoint& where, int32_t* row) = 0;
    virtual void ScrollTo(int32_t firstRow) = 0;                                 // 8
    virtual int32_t GetFirstVisible() = 0;                                       // 9
    // 10: selects exactly these rows (several where the list allows it,
    // else the first); announces kListSelectionChange when asked.
    virtual void SelectRows(const std::vector<int32_t>& rows, bool16 notify) = 0;
    virtual void GetSelectedRows(std::vector<int32_t>& rows) = 0;                // 11: in row order
    virtual void SetMultipleSelection(bool16 multiple) = 0;                      // 12: on by default

protected:
    ~IListBoxController() = default;
};

// Whether a static text is cut to fit its width (0x676).
class ITextTruncation : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x676};
    virtual void SetTruncates(bool16 truncates) = 0; // 3: on by default
    virtual bool16 IsTruncated() = 0;                // 4: the text is cut now

protected:
    ~ITextTruncation() = default;
};

// The tip a widget shows under the mouse (0x6401): empty for none.
class ITip : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x6401};
    virtual ZelString GetTipText(const WidgetPoint& mouse, int32_t context) = 0; // 3

protected:
    ~ITip() = default;
};

// The icon of an icon widget (host-own 0xfee4): a resource number.
class IIconSuiteData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfee4};
    virtual void SetIconID(int32_t icon) = 0; // 3
    virtual int32_t GetIconID() = 0;          // 4

protected:
    ~IIconSuiteData() = default;
};

// The interface colours (0x2203, on the session), by index: 0 window, 1 text,
// 2 dialog, 3 list background, 4 grid, ... 16 selection highlight.
class IInterfaceColors : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2203};
    virtual int32_t CountColors() = 0;                                            // 3
    // 4: false (and black) for an index outside the table.
    virtual bool16 GetRealColor(int32_t index, WidgetColor* colour) = 0;

protected:
    ~IInterfaceColors() = default;
};

// The colour of an index of the session's interface colours; black for an
// index outside the table or a session without one.
inline WidgetColor InterfaceColor(IZelUnknown* session, int32_t index)
{
    InterfacePtr<IInterfaceColors> colours(session, IInterfaceColors::kDefaultIID);
    WidgetColor colour;
    if (colours)
        (void)colours->GetRealColor(index, &colour);
    return colour;
}

// The widget's own frame in its own coordinates: (0, 0, width, height).
inline WidgetRect OwnFrame(IControlView* widget)
{
    return widget ? WidgetRect{0, 0, widget->GetWidth(), widget->GetHeight()} : WidgetRect{};
}

// The widget of that ID in the same window as `from`: searched from the
// window's top through every panel, depth first; null when there is none.
// No reference.
inline IControlView* FindWidgetBelow(IControlView* top, WidgetID id)
{
    if (!top)
        return nullptr;
    if (top->GetWidgetID() == id)
        return top;
    InterfacePtr<IPanelControlData> panel(top, IPanelControlData::kDefaultIID);
    for (int32_t i = 0; panel && i < panel->Length(); ++i)
        if (IControlView* found = FindWidgetBelow(panel->GetWidget(i), id))
            return found;
    return nullptr;
}
inline IControlView* FindRelatedWidget(IControlView* from, WidgetID id)
{
    IControlView* top = from;
    while (top && top->GetParentWidget())
        top = top->GetParentWidget();
    return FindWidgetBelow(top, id);
}

// Makes a widget of a class for code that fills panels itself (list rows):
// one reference, null when the class has no view.
inline IControlView* CreateWidget(ClassID cls, WidgetID id, int32_t width, int32_t height)
{
    IControlView* widget = CreateObjectTyped<IControlView>(cls);
    if (widget) {
        widget->SetWidgetID(id);
        widget->Resize(width, height);
    }
    return widget;
}

// A double click on a row of a list box, as its event handler gets it (the
// row is selected first). False without a handler or a row.
bool DoubleClickRow(IControlView* listBox, int32_t row);

// ---- bases for plug-in subclasses ------------------------------------------------

// The list box's handler: a click on a row selects it.
class WWidgetListBoxEH : public CEventHandler {
public:
    explicit WWidgetListBoxEH(IZelUnknown* boss) : CEventHandler(boss) {}
    bool16 LButtonDn(const ZelEvent& event) override
    {
        InterfacePtr<IListBoxController> list(this, IListBoxController::kDefaultIID);
        if (!list)
            return kFalse;
        int32_t row = -1;
        const int32_t part = list->HitTest(ListPoint(event), &row);
        if (part == kListBoxRow || part == kListBoxSelectedRow)
            list->Select(row);
        return part == kListBoxOutside ? kFalse : kTrue;
    }
    // The row under a double click is selected, then hears the click
    // itself: a row with a handler of its own acts on it.
    bool16 ButtonDblClk(const ZelEvent& event) override
    {
        const bool16 handled = LButtonDn(event);
        InterfacePtr<IListBoxController> list(this, IListBoxController::kDefaultIID);
        int32_t row = -1;
        const int32_t part = list ? list->HitTest(ListPoint(event), &row) : kListBoxOutside;
        if (part != kListBoxRow && part != kListBoxSelectedRow)
            return handled;
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IEventHandler> own(rows ? rows->GetWidget(row) : nullptr, IEventHandler::kDefaultIID);
        if (own)
            (void)own->ButtonDblClk(event);
        return handled;
    }

protected:
    // The event's location in the list box's own coordinates, through the
    // transform of the list box's port.
    WidgetPoint ListPoint(const ZelEvent& event)
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        const WidgetPoint inWindow{int32_t(std::lround(double(event.where.x))), int32_t(std::lround(double(event.where.y)))};
        return GraphicsPort::ForWidget(view).DeviceToUser(inWindow);
    }
};

// A static text's view: its text in the interface font (the hilited one
// while the widget is hilited), cut to its width when it truncates.
class WStaticTextView : public CControlView {
public:
    explicit WStaticTextView(IZelUnknown* boss) : CControlView(boss) {}
    void Draw(GraphicsPort& port) override
    {
        InterfacePtr<ITextControlData> data(this, ITextControlData::kDefaultIID);
        if (!data)
            return;
        std::string text = data->GetString().GetPlatformString();
        InterfacePtr<ITextTruncation> truncation(this, ITextTruncation::kDefaultIID);
        if (truncation && truncation->IsTruncated())
            text.resize(size_t(std::max(GetWidth(), 0) / kCharWidth));
        port.DrawText(GetInterfaceFont(IsHilited()), ZelString(text), WidgetPoint{0, 0});
    }
    // The font's name.
    virtual std::string GetInterfaceFont(bool16 hilited) { return hilited ? "interface-hilited" : "interface"; }
};

// An icon widget's view: its icon, drawn hilited while the widget is.
class WIconSuiteButtonView : public CControlView {
public:
    explicit WIconSuiteButtonView(IZelUnknown* boss) : CControlView(boss) {}
    void Draw(GraphicsPort& port) override
    {
        if (IsHilited())
            DrawHilited(port);
        else
            DrawUnselected(port);
    }
    virtual void DrawUnselected(GraphicsPort& port) { DrawIcon(port, false); }
    virtual void DrawHilited(GraphicsPort& port) { DrawIcon(port, true); }

private:
    void DrawIcon(GraphicsPort& port, bool hilited)
    {
        InterfacePtr<IIconSuiteData> icon(this, IIconSuiteData::kDefaultIID);
        port.DrawIcon(icon ? icon->GetIconID() : 0, hilited, OwnFrame(this));
    }
};

} // namespace vistrel
