/*
 * Implements the list box and the simpler widgets used in and around it, then registers them as
 * widget classes. The list box is split over one object: the controller keeps the row height and
 * the first visible row, the view draws, and the event handler turns presses into scrolling or
 * selection, each finding the others by interface. The rows are the widgets of the panel, and the
 * selection is nothing but their hilite state. Layout, drawing and hit testing share LayOutRows
 * and ListScrollBar, so they must keep using the same row height and first row to agree on where a
 * row lies.
 */
#include "Platform/Vistrel/ListWidgets.h"

#include "Platform/Vistrel/ScrollBars.h"

#include "Platform/Host/Model/Guarded.h"

#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Public/IPageRange.h"

#include <array>

namespace vistrel {

namespace {

// These numbers join the two registration functions at the end: an id is bound to a C++ class
// there and then named in the interface tables, so the constant is the one place to change it.
constexpr ImplementationID kListBoxViewImpl{0xfee3};
// The page-range edit box's range (IPageRange.h).
constexpr ImplementationID kPageRangeBoxImpl{0x7f521};
constexpr ImplementationID kIconSuiteDataImpl{0xfee4};
constexpr ImplementationID kListBoxControllerImpl{0xfee5};
constexpr ImplementationID kTextTruncationImpl{0xfee6};
constexpr ImplementationID kInterfaceColorsImpl{0xfee7};
constexpr ImplementationID kStaticTextViewImpl{0xfee8};
constexpr ImplementationID kIconSuiteViewImpl{0xfee9};
constexpr ImplementationID kEventHandlerImpl{0xfeea};
constexpr ImplementationID kListBoxEventHandlerImpl{0xfeeb};

constexpr int32_t kDefaultRowHeight = 18;

// The list's own scroll bar.
ScrollBarGeometry ListScrollBar(IControlView* list, IPanelControlData* rows, int32_t rowHeight, int32_t first)
{
    return RowsScrollBar(list->GetWidth(), list->GetHeight(), rows->Length(), rowHeight, first);
}

// Asks about the bar as it is at row 0, so the answer does not vary with how far the list is
// scrolled.
bool RowsOverflow(IControlView* list, IPanelControlData* rows, int32_t rowHeight)
{
    return ListScrollBar(list, rows, rowHeight, 0).Shown();
}

// Each row across the list's width (less the scroll bar's when the rows do
// not fit), one under the other from the first visible one.
void LayOutRows(IControlView* list, IPanelControlData* rows, int32_t rowHeight, int32_t first)
{
    // A list 100 wide whose rows do not fit gives each row 84, leaving the 16 of the bar free at
    // the right.
    const int32_t width = list->GetWidth() - (RowsOverflow(list, rows, rowHeight) ? kScrollBarWidth : 0);
    for (int32_t i = 0; i < rows->Length(); ++i) {
        IControlView* row = rows->GetWidget(i);
        // Rows above the first visible one get a negative y and stay in the panel. With height 18
        // and first 2, row 0 sits at -36, row 2 at 0 and row 3 at 18.
        row->MoveTo({0, (i - first) * rowHeight});
        row->Resize(width, rowHeight);
    }
}

// The list box: its rows laid out from the first visible one, the visible
// ones drawn.
class CListBoxController : public CZelImplementation<IListBoxController> {
public:
    explicit CListBoxController(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetRowHeight(int32_t height) override
    {
        // At least 1, because HitTest divides by the row height.
        m_rowHeight = std::max(height, 1);
        Layout();
    }
    int32_t GetRowHeight() override { return m_rowHeight; }
    // A negative row clears the selection. No change is announced from here; callers that want the
    // notification use SelectRows.
    void Select(int32_t row) override { SelectRows(row < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{row}, kFalse); }
    // With several rows selected this is the topmost one, as GetSelectedRows collects in row
    // order.
    int32_t GetSelected() override
    {
        std::vector<int32_t> rows;
        GetSelectedRows(rows);
        return rows.empty() ? -1 : rows.front();
    }
    // Walks the panel's rows rather than the requested list, so the order of the request,
    // duplicates and indexes outside the panel have no effect. An empty request clears the
    // selection.
    void SelectRows(const std::vector<int32_t>& rows, bool16 notify) override
    {
        const int32_t count = Rows();
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        bool first = true;
        for (int32_t i = 0; panel && i < count; ++i) {
            // In a single-selection list the lowest requested index wins, not the first one in the
            // vector: {3, 1} selects row 1.
            bool wanted = std::find(rows.begin(), rows.end(), i) != rows.end() && (m_multiple || first);
            if (wanted)
                first = false;
            // Rows that are neither wanted nor hilited are left alone, which spares them a
            // needless Hilite call.
            if (wanted || panel->GetWidget(i)->IsHilited())
                panel->GetWidget(i)->Hilite(wanted ? kTrue : kFalse);
        }
        // Sent after all rows have their new state, so an observer that reads the selection back
        // sees the final one. It is sent even when the selection turns out the same as before.
        if (notify)
            if (InterfacePtr<ISubject> subject{this, ISubject::kDefaultIID})
                subject->Change(kListSelectionChange, kListBoxProtocol, nullptr);
    }
    // Reads the hilite state of the row widgets, whoever set it. Because the state belongs to the
    // widget, a selected row keeps its selection when rows are added above it, though its index
    // changes.
    void GetSelectedRows(std::vector<int32_t>& rows) override
    {
        rows.clear();
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        for (int32_t i = 0; panel && i < Rows(); ++i)
            if (panel->GetWidget(i)->IsHilited())
                rows.push_back(i);
    }
    // Takes effect at the next SelectRows; rows already hilited are not touched here.
    void SetMultipleSelection(bool16 multiple) override { m_multiple = multiple != kFalse; }
    int32_t HitTest(const WidgetPoint& where, int32_t* row) override
    {
        if (row)
            *row = -1;
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        if (!view || !OwnFrame(view).Contains(where))
            return kListBoxOutside;
        // The row below is found by arithmetic, not from the widgets' positions. This brings those
        // positions up to date for whatever follows the hit, such as a double click passed on to
        // the row itself.
        Layout();
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        // Tested before the rows, since the row arithmetic looks at y alone and would claim a
        // point on the bar for the row beside it.
        if (Overflows() && ListScrollBar(view, rows, m_rowHeight, m_first).frame.Contains(where))
            return kListBoxScrollBar;
        // With height 18 and first 2, a point at y 40 gives 40 / 18 = 2 and so row 4.
        const int32_t n = m_first + where.y / m_rowHeight;
        if (n >= Rows())
            return kListBoxEmpty;
        if (row)
            *row = n;
        return n == GetSelected() ? kListBoxSelectedRow : kListBoxRow;
    }
    void ScrollTo(int32_t firstRow) override
    {
        // Any row may become the top one, even the last, with empty space below it. With 10 rows,
        // 50 becomes 9 and -3 becomes 0; the inner max keeps the upper bound at 0 for an empty
        // list, as clamp needs bounds in order.
        m_first = std::clamp(firstRow, 0, std::max(Rows() - 1, 0));
        Layout();
    }
    int32_t GetFirstVisible() override { return m_first; }

private:
    void Layout()
    {
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        if (panel && view)
            LayOutRows(view, panel, m_rowHeight, m_first);
    }
    int32_t Rows()
    {
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        return panel ? panel->Length() : 0;
    }
    bool Overflows()
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        return view && panel && RowsOverflow(view, panel, m_rowHeight);
    }

    int32_t m_rowHeight = kDefaultRowHeight;
    // Index of the row placed at y 0.
    int32_t m_first = 0;
    bool m_multiple = true;
};

class CListBoxView : public CControlView {
public:
    explicit CListBoxView(IZelUnknown* boss) : CControlView(boss) {}
    void Draw(GraphicsPort& port) override
    {
        InterfacePtr<IListBoxController> list(this, IListBoxController::kDefaultIID);
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        if (!list || !panel)
            return;
        const int32_t first = list->GetFirstVisible(), height = list->GetRowHeight();
        // Laid out again at each draw, because the panel's rows or the list's size may have
        // changed without a call to the controller.
        LayOutRows(this, panel, height, first);
        // Stops at the first row whose top is at or below the bottom edge, so a partly visible
        // last row is still drawn. In a list 50 high with rows of 18, the tops 0, 18 and 36 are
        // drawn and 54 is not.
        for (int32_t i = first; i < panel->Length() && (i - first) * height < GetHeight(); ++i) {
            IControlView* row = panel->GetWidget(i);
            // The saved state keeps one row's translation and colour from carrying over into the
            // next.
            port.GSave();
            port.Translate(row->GetPosition());
            row->Draw(port);
            port.GRestore();
        }
    }
};

class CTextTruncation : public CZelImplementation<ITextTruncation> {
public:
    explicit CTextTruncation(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetTruncates(bool16 truncates) override { m_truncates = truncates; }
    // Worked out at each call from the current text and width. Text exactly as wide as the widget
    // is not truncated: 10 characters take 70, which fits a width of 70 but not 69. The product is
    // taken in 64 bits so that a very long text cannot overflow it.
    bool16 IsTruncated() override
    {
        InterfacePtr<ITextControlData> text(this, ITextControlData::kDefaultIID);
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        return m_truncates && text && view && int64_t(text->GetString().CharCount()) * kCharWidth > view->GetWidth()
                   ? kTrue
                   : kFalse;
    }

private:
    bool16 m_truncates = kTrue;
};

class CIconSuiteData : public CZelImplementation<IIconSuiteData> {
public:
    explicit CIconSuiteData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetIconID(int32_t icon) override { m_icon = icon; }
    int32_t GetIconID() override { return m_icon; }

private:
    int32_t m_icon = 0;
};

class CInterfaceColors : public CZelImplementation<IInterfaceColors> {
public:
    explicit CInterfaceColors(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountColors() override { return int32_t(kColors.size()); }
    // The colour pointer may be null when the caller only wants to know whether the index exists.
    // The negative check has to come before the cast to size_t.
    bool16 GetRealColor(int32_t index, WidgetColor* colour) override
    {
        const bool known = index >= 0 && size_t(index) < kColors.size();
        if (colour)
            *colour = known ? kColors[size_t(index)] : WidgetColor{};
        return known ? kTrue : kFalse;
    }

private:
    // Callers pass the position in this table, so entries must not be reordered. The size is
    // explicit: raising it without adding an entry would yield a black colour that counts as
    // known.
    static constexpr std::array<WidgetColor, 20> kColors{{
        {0xff, 0xff, 0xff}, // 0 window
        {0x00, 0x00, 0x00}, // 1 text
        {0xec, 0xec, 0xec}, // 2 dialog
        {0xfa, 0xfa, 0xfa}, // 3 list background
        {0xd0, 0xd0, 0xd0}, // 4 grid
        {0x8c, 0x8c, 0x8c}, // 5 disabled text
        {0xa0, 0xa0, 0xa0}, // 6 border
        {0x80, 0x80, 0x80}, // 7 shadow
        {0xf5, 0xf5, 0xf5}, // 8 light edge
        {0x3d, 0x7b, 0xe0}, // 9 focus
        {0xe4, 0xe4, 0xe4}, // 10 tool
        {0xdc, 0xdc, 0xdc}, // 11 palette
        {0x20, 0x20, 0x20}, // 12 palette text
        {0xe8, 0xe8, 0xe8}, // 13 tab
        {0x10, 0x10, 0x10}, // 14 tab text
        {0xc8, 0xc8, 0xc8}, // 15 inactive selection
        {0x38, 0x75, 0xd7}, // 16 selection highlight
        {0xff, 0xff, 0xff}, // 17 selected text
        {0x06, 0x45, 0xad}, // 18 link
        {0xc0, 0x40, 0x00}, // 19 warning
    }};
};

class CStaticTextView : public WStaticTextView {
public:
    explicit CStaticTextView(IZelUnknown* boss) : WStaticTextView(boss) {}
};

class CIconSuiteView : public WIconSuiteButtonView {
public:
    explicit CIconSuiteView(IZelUnknown* boss) : WIconSuiteButtonView(boss) {}
};

class CPlainEventHandler : public CEventHandler {
public:
    explicit CPlainEventHandler(IZelUnknown* boss) : CEventHandler(boss) {}
};

// A press on the list's own scroll bar scrolls it as the scroll-bar
// widget would: a row by an arrow, a box of rows by the track.
class CListBoxEventHandler : public WWidgetListBoxEH {
public:
    explicit CListBoxEventHandler(IZelUnknown* boss) : WWidgetListBoxEH(boss) {}
    // Handles the bar alone and leaves rows and empty space to the base, which would accept a
    // press on the bar without scrolling. The base's ButtonDblClk calls this override too, so a
    // double click on the bar also scrolls.
    bool16 LButtonDn(const ZelEvent& event) override
    {
        InterfacePtr<IListBoxController> list(this, IListBoxController::kDefaultIID);
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        InterfacePtr<IPanelControlData> rows(this, IPanelControlData::kDefaultIID);
        const WidgetPoint at = ListPoint(event);
        if (list && view && rows && list->HitTest(at, nullptr) == kListBoxScrollBar) {
            const ScrollBarGeometry bar = ListScrollBar(view, rows, list->GetRowHeight(), list->GetFirstVisible());
            // The bar proposes the new first row for the part that was hit; ScrollTo then limits
            // it to the existing rows.
            list->ScrollTo(bar.FirstAfter(bar.HitTest(at)));
            return kTrue;
        }
        return WWidgetListBoxEH::LButtonDn(event);
    }
};

} // namespace

bool DoubleClickRow(IControlView* listBox, int32_t row)
{
    InterfacePtr<IListBoxController> list(listBox, IListBoxController::kDefaultIID);
    InterfacePtr<IEventHandler> handler(listBox, IEventHandler::kDefaultIID);
    if (!list || !handler || row < 0)
        return false;
    // Announced here, since the handler's own selection of the row goes through Select, which
    // stays silent.
    list->SelectRows({row}, kTrue);
    // Must precede the point below, which depends on the first visible row. The list stays
    // scrolled afterwards.
    list->ScrollTo(row);
    // One unit in from the row's top left corner. For an existing row the scroll has made it the
    // first, so y is 1.
    const WidgetPoint inList{1, (row - list->GetFirstVisible()) * list->GetRowHeight() + 1};
    // Events carry window coordinates; the handler's ListPoint takes the same offset off again.
    const ZelEvent event = WindowEvent(GraphicsPort::ForWidget(listBox).UserToDevice(inList));
    return host::Guarded(nullptr, "ButtonDblClk", kFalse, [&] { return handler->ButtonDblClk(event); }) != kFalse;
}

namespace {

// The box's text read as a range of the document's pages, through the
// host's page-range utility (the one reader of the syntax).
class CPageRangeBox : public CZelImplementation<IPageRange> {
public:
    explicit CPageRangeBox(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 GetPageUIDList(IDocument* document, UIDList* pages) override
    {
        InterfacePtr<ITextControlData> text(this, ITextControlData::kDefaultIID);
        Utils<IPageRangeUtils> ranges;
        // Emptied before anything can fail, so an early return never leaves pages from a previous
        // call in the caller's list.
        if (pages)
            *pages = UIDList();
        if (!text || !ranges)
            return kFalse;
        return ranges->ParsePageRange(document, text->GetString(), pages);
    }
};

} // namespace

void RegisterListWidgetImplementations(host::HostRegistrar& r)
{
    r.Implementation<CPageRangeBox>(kPageRangeBoxImpl);
    r.Implementation<CListBoxView>(kListBoxViewImpl);
    r.Implementation<CIconSuiteData>(kIconSuiteDataImpl);
    r.Implementation<CListBoxController>(kListBoxControllerImpl);
    r.Implementation<CTextTruncation>(kTextTruncationImpl);
    r.Implementation<CInterfaceColors>(kInterfaceColorsImpl);
    r.Implementation<CStaticTextView>(kStaticTextViewImpl);
    r.Implementation<CIconSuiteView>(kIconSuiteViewImpl);
    r.Implementation<CPlainEventHandler>(kEventHandlerImpl);
    r.Implementation<CListBoxEventHandler>(kListBoxEventHandlerImpl);
    // The colours go on the session, not on a widget class, which is where InterfaceColor looks
    // them up.
    r.AddIn(host::kSessionBoss, {{IInterfaceColors::kDefaultIID.Get(), kInterfaceColorsImpl.Get()}});
}

// Joins whatever text the Class calls return and hands it to the caller; each class is attempted
// regardless of what earlier calls returned. The general view, panel, text and scrap suite
// implementations come in through base.
std::string RegisterListWidgetClasses(host::HostRegistrar& r, const BaseWidgetImplementations& base)
{
    const uint32_t view = IControlView::kDefaultIID.Get(), text = ITextControlData::kDefaultIID.Get(),
                   panel = IPanelControlData::kDefaultIID.Get(), events = IEventHandler::kDefaultIID.Get();
    std::string e;
    e += r.Class(kPanelWidgetBoss, kInvalidClass,
                 {{view, base.view.Get()}, {panel, base.panel.Get()}, {events, kEventHandlerImpl.Get()}});
    // The controller, view and handler depend on one another being in this table. Without the
    // subject, SelectRows would still select but could announce nothing.
    e += r.Class(kListBoxWidgetBoss, kInvalidClass,
                 {{view, kListBoxViewImpl.Get()},
                  {panel, base.panel.Get()},
                  {IListBoxController::kDefaultIID.Get(), kListBoxControllerImpl.Get()},
                  {ISubject::kDefaultIID.Get(), host::kSubjectImpl.Get()},
                  {events, kListBoxEventHandlerImpl.Get()}});
    // The truncation interface is what lets the view cut its text; a static text without it is
    // drawn in full.
    e += r.Class(kInfoStaticTextWidgetBoss, kInvalidClass,
                 {{view, kStaticTextViewImpl.Get()},
                  {text, base.text.Get()},
                  {ITextTruncation::kDefaultIID.Get(), kTextTruncationImpl.Get()},
                  {events, kEventHandlerImpl.Get()}});
    e += r.Class(kIconSuiteWidgetBoss, kInvalidClass,
                 {{view, kIconSuiteViewImpl.Get()},
                  {IIconSuiteData::kDefaultIID.Get(), kIconSuiteDataImpl.Get()},
                  {events, kEventHandlerImpl.Get()}});
    e += r.Class(kTextEditBoxWidgetBoss, kInvalidClass,
                 {{view, base.view.Get()}, {text, base.text.Get()}, {IScrapSuite::kDefaultIID.Get(), base.scrapSuite.Get()}});
    // The page range implementation reads the text interface of this same object, so the two
    // entries belong together.
    e += r.Class(kPageRangeEditBoxWidgetBoss, kInvalidClass,
                 {{view, base.view.Get()},
                  {text, base.text.Get()},
                  {IScrapSuite::kDefaultIID.Get(), base.scrapSuite.Get()},
                  {IPageRange::kDefaultIID.Get(), kPageRangeBoxImpl.Get()},
                  {ISubject::kDefaultIID.Get(), host::kSubjectImpl.Get()}});
    return e;
}

} // namespace vistrel
