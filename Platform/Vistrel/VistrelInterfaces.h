// Vistrel, the widget layer: widgets are bosses built from a plug-in's view
// resources (type 501); a dialog is a boss whose panel holds its widgets and
// whose controller (IDialogController 0x62a, a CDialogController) fills and
// reads them. Headless: there are no windows; the dialog manager runs each
// modal dialog against a script (answers by widget ID), keeps a transcript
// per dialog and counts the dialogs no answer was given for.
//
// View resource layout (little-endian, as the resource tool writes typed
// items): u32 dialog class, u32 dialog widget ID, u16 width, u16 height,
// str8 title key, u32 widget count, then per widget: u32 class, u32 widget
// ID, u32 flags (bit 0: the text is a key to translate), str8 text.
#pragma once

#include "Platform/Public/IAlertMgr.h"
#include "Platform/Public/IDataExchange.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr ClassID kDialogBoss{0x63e};
constexpr ClassID kStaticTextWidgetBoss{0x629};
constexpr ClassID kEditBoxWidgetBoss{0x668};
constexpr ClassID kButtonWidgetBoss{0xfea0};
constexpr ClassID kClusterPanelWidgetBoss{0xfee0};
constexpr ClassID kRadioButtonWidgetBoss{0xfee1};
constexpr ClassID kCheckBoxWidgetBoss{0xfeec};
constexpr ClassID kDropDownListWidgetBoss{0xfeed};
// Nudge buttons: the up and down arrows beside a number field. A press is
// announced on the widget's subject under kNudgeProtocol (the change: the
// widget's ID; the data: an int32_t, +1 up or -1 down); the dialog that
// holds the field does the stepping.
constexpr ClassID kNudgeButtonsWidgetBoss{0x653};
constexpr ZelIID kNudgeProtocol{0xfead};
// The observer of a widget (each widget's own): attached when its dialog
// opens, detached when it closes.
constexpr ZelIID kWidgetObserverIID{0xfeef};
// A button's press, announced on its subject (the change: the button's ID).
constexpr ZelIID kButtonPressProtocol{0xfeac};
constexpr WidgetID kOKButtonWidgetID{0x602};
constexpr WidgetID kCancelButtonWidgetID{0x603};
constexpr uint32_t kPasswordStyle = 0x20; // the window style that masks typed characters

struct WidgetPoint {
    int32_t x = 0, y = 0;
    bool operator==(const WidgetPoint&) const = default;
};
struct WidgetRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(const WidgetPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    bool operator==(const WidgetRect&) const = default;
};

namespace vistrel {
class GraphicsPort; // ListWidgets.h
}

class IControlView : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x601};
    virtual WidgetID GetWidgetID() = 0;                     // 3
    virtual void SetWidgetID(WidgetID id) = 0;              // 4
    virtual uint32_t GetWindowStyle() = 0;                  // 5
    // 6: the window is made (the dialog opens): a subclass adds its style
    // bits (PreCreateControl) before the base records them.
    virtual void CreateControl() = 0;
    virtual void Resize(int32_t width, int32_t height) = 0; // 7
    virtual int32_t GetWidth() = 0;                         // 8
    virtual int32_t GetHeight() = 0;                        // 9
    // 10: the top left in the parent's coordinates (the panel that holds it).
    virtual void MoveTo(const WidgetPoint& position) = 0;
    virtual WidgetPoint GetPosition() = 0;                  // 11
    // 12: the panel's view that holds this widget (set as it is added; no
    // reference: the parent holds its children).
    virtual void SetParentWidget(IControlView* parent) = 0;
    virtual IControlView* GetParentWidget() = 0;            // 13: null at the top
    virtual void Hilite(bool16 hilited) = 0;                // 14: a panel hilites its widgets too
    virtual bool16 IsHilited() = 0;                         // 15
    // 16: draws into a port whose origin is the widget's top left.
    virtual void Draw(vistrel::GraphicsPort& port) = 0;
    virtual void Enable(bool16 enabled) = 0;                // 17: a panel enables its widgets too
    virtual bool16 IsEnabled() = 0;                         // 18
    // 19: the size the widget allows of a wanted one (width, height in
    // points): what a palette asks before it resizes its panel. CControlView
    // allows any.
    virtual ZelPoint ConstrainDimensions(const ZelPoint& wanted) = 0;

protected:
    ~IControlView() = default;
};

// The text of a widget (0x603).
class ITextControlData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x603};
    virtual void SetString(const ZelString& text) = 0;      // 3
    virtual ZelString GetString() = 0;                      // 4

protected:
    ~ITextControlData() = default;
};

// The widgets of a panel or dialog (0x607), by widget ID.
class IPanelControlData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x607};
    virtual int32_t Length() = 0;                           // 3
    virtual IControlView* GetWidget(int32_t n) = 0;         // 4: no added reference
    virtual IControlView* FindWidget(WidgetID id) = 0;      // 5: the first with the ID, no added reference
    virtual void AddWidget(IControlView* widget) = 0;       // 6: the panel holds one reference
    virtual void RemoveAllWidgets() = 0;                    // 7: releases them
    // 8: puts a widget before the one at `at` (at the end when `at` is past
    // it); the panel holds one reference.
    virtual void InsertWidget(IControlView* widget, int32_t at) = 0;
    virtual void RemoveWidget(int32_t at) = 0;              // 9: releases it; nothing outside

protected:
    ~IPanelControlData() = default;
};

// A radio-button cluster (host-own 0xfee0, on the cluster widget): which of
// its buttons is selected, by widget ID (0: none).
class IClusterPanelData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfee0};
    virtual void SetSelectedWidget(WidgetID id) = 0;        // 3
    virtual WidgetID GetSelectedWidget() = 0;               // 4

protected:
    ~IClusterPanelData() = default;
};

// A check box's state (host-own 0xfeec): unselected, mixed or selected. A
// change is announced on the box's subject under this IID (the change: the
// new state) when asked.
class ITriStateControlData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfeec};
    enum State : int32_t { kUnselected = 0, kUnknown = 1, kSelected = 2 };
    virtual void SetState(State state, bool16 notify) = 0;  // 3
    virtual State GetState() = 0;                           // 4
    virtual bool16 IsSelected() = 0;                        // 5

protected:
    ~ITriStateControlData() = default;
};

// A drop-down list's items (keys, translated when shown) and its choice
// (host-own 0xfeed); a choice is announced on the list's subject under this
// IID (the change: the index) when asked.
class IDropDownListController : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfeed};
    virtual void AddItem(const ZelString& key) = 0;         // 3
    virtual void Clear() = 0;                               // 4
    virtual int32_t Count() = 0;                            // 5
    virtual ZelString GetItem(int32_t n) = 0;               // 6: translated
    virtual void Select(int32_t n, bool16 notify) = 0;      // 7: -1 none
    virtual int32_t GetSelected() = 0;                      // 8

protected:
    ~IDropDownListController() = default;
};

// A selection's clipboard suite (0x116): the edit box's, a table
// selection's. Results 0 success, 1 refused. The controller is the host's
// clipboard controller (IDataExchange.h); the edit box needs none (it goes
// through IHostClipboard), so the arguments may be left out for it.
class IScrapSuite : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x116};
    virtual bool16 CanClear() = 0;                                                         // 3
    virtual bool16 CanCopy(IClipboardController* controller = nullptr) = 0;                // 4
    virtual bool16 CanCut(IClipboardController* controller = nullptr) = 0;                 // 5
    virtual bool16 CanPaste(IClipboardController* controller = nullptr) = 0;               // 6
    virtual bool16 CanPasteInside(IClipboardController* /*controller*/ = nullptr) { return kFalse; } // 7
    virtual bool16 CanDuplicate() { return kFalse; }                                       // 8
    virtual int32_t Clear() = 0;                                                           // 9
    virtual int32_t Copy(IClipboardController* controller = nullptr) = 0;                  // 10
    virtual int32_t Cut(IClipboardController* controller = nullptr) = 0;                   // 11
    virtual int32_t Paste(IClipboardController* controller = nullptr, IZelUnknown* view = nullptr) = 0; // 12
    virtual int32_t Duplicate(const ZelPoint& /*offset*/, IZelUnknown* /*view*/, int32_t /*flag*/) { return 1; } // 13
    virtual int32_t PasteInside(IClipboardController* /*controller*/, IZelUnknown* /*view*/) { return 1; } // 14
    virtual int32_t CopyToScrap(IDataExchangeController* /*controller*/) { return 1; }     // 15
    virtual int32_t PasteFromScrap(IDataExchangeController* /*controller*/, IZelUnknown* /*view*/) { return 1; } // 16
    virtual int32_t PasteInsideFromScrap(IDataExchangeController* /*controller*/, IZelUnknown* /*view*/) { return 1; } // 17
    // 18: the service of the paste helpers an extensible suite asks; 0 none.
    virtual ServiceID GetHelperServiceID() { return ServiceID(0); }

protected:
    ~IScrapSuite() = default;
};

class IDialogController : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x62a};
    virtual void InitializeFields() = 0;                    // 3
    // 4: the widget whose value is wrong, or 0 when all are right.
    virtual WidgetID ValidateFields() = 0;
    virtual void ApplyFields(WidgetID pressed) = 0;         // 5
    virtual void ResetFields() = 0;                         // 6
    virtual void UserCancelled(WidgetID pressed) = 0;       // 7
    virtual void ClosingDialog() = 0;                       // 8

protected:
    ~IDialogController() = default;
};

// A dialog (0x11a).
class IDialog : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x11a};
    // 3: shows the dialog; a modal one runs until it closes. The result: the
    // widget ID that closed it (0x602 OK, 0x603 cancel).
    virtual WidgetID Open() = 0;
    virtual void Close() = 0;                               // 4
    virtual bool16 IsOpen() = 0;                            // 5
    virtual IPanelControlData* GetDialogPanel() = 0;        // 6: the dialog boss's panel, no added reference
    virtual ZelString GetTitle() = 0;                       // 7: translated

protected:
    ~IDialog() = default;
};

// Where a dialog's view resource is: a plug-in, the resource type (501) and
// the name of the plug-in's locale index for that type (its language decides).
struct RsrcSpec {
    int16_t locale = 0;
    PluginID plugin;
    uint32_t type = 501;
    uint32_t id = 0;
};

class IDialogMgr : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x11c};
    enum Modality : int32_t { kModal = 0, kModeless = 1 };
    // 3: the dialog with one reference; null when the resource cannot be
    // found or read, or its classes cannot be made.
    virtual IDialog* CreateNewDialog(const RsrcSpec& rsrc, Modality modality) = 0;
    // 4: the Preferences dialog (one reference) with the panels that
    // belong to it (kPreferencesDialogName, below), the panel of that widget
    // ID first.
    virtual IDialog* CreatePreferencesDialog(WidgetID selected) = 0;
    // 5: a widget (a panel and its widgets) from a view resource, one
    // reference; null as for a dialog.
    virtual IControlView* CreateWidgetFromView(const RsrcSpec& rsrc) = 0;
    // 6: count such widgets, the resource found and read once: each is
    // put at the end of made with one reference the caller owns. The number
    // made; fewer than count (0 for a resource as above) when a class
    // cannot be made.
    virtual int32_t CreateWidgetsFromView(const RsrcSpec& rsrc, int32_t count, std::vector<IControlView*>& made) = 0;

protected:
    ~IDialogMgr() = default;
};

// The service of preferences panels (host-own 0xfeee): each provider's
// panel creator names the panel-list resource (505, with its panel view
// table 511 of the same ID) whose panels the Preferences dialog shows.
constexpr ServiceID kPreferencesPanelService{0xfeee};
class IPanelCreator : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfeee};
    virtual int32_t GetPanelRsrcID() = 0;                   // 3

protected:
    ~IPanelCreator() = default;
};

// Selectable dialogs: a dialog whose panels are chosen from a list. A
// panel belongs to a dialog by name: its class is a provider of the panel
// service 0xfeee whose panel creator names a panel list (505) holding the
// dialog's name, and the panel view table (511) of the same ID gives, under
// that name, the view resource the panel is built from. The Preferences
// dialog's name is 0x699.
constexpr ClassID kSelectableDialogBoss{0x65b};
constexpr uint32_t kPreferencesDialogName = 0x699;
// The observer that switches panels as the panel-name list's selection
// changes (on 0x65b; attached and detached with the dialog).
constexpr ZelIID kPanelSwitchObserverIID{0x7fcb1};

// The panels of a selectable dialog and which one is shown (host-private
// 0x7fcb0 on 0x65b). Every panel stays in the dialog, so each controller is
// initialised, validated and applied; the shown one is chosen in the list.
class ISelectableDialogSwitcher : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fcb0};
    // 3: makes the panels that belong to the dialog called `name` into the
    // panel widget `container` of the dialog (the dialog itself when it has
    // none of that ID), in the order of the panel classes of the panel list
    // `order` (505; its plug-in and ID, 0 for none), the panels it does not
    // name after in the service registry's order; shows the first. Answers
    // how many were made.
    virtual int32_t AddPanels(uint32_t name, const RsrcSpec& order, WidgetID container) = 0;
    // 4: the list box whose rows name the panels (one row a panel, its title
    // translated) and the static text that shows the shown panel's title; a
    // row chosen in the list shows its panel.
    virtual void SetPanelList(WidgetID list, WidgetID title) = 0;
    virtual int32_t CountPanels() = 0;                      // 5
    virtual IControlView* GetNthPanel(int32_t n) = 0;       // 6: no added reference; null outside
    // 7: shows the panel of that root widget ID; false (nothing changed)
    // when the dialog has no such panel.
    virtual bool16 SwitchToPanel(WidgetID panel) = 0;
    virtual WidgetID GetShownPanel() = 0;                   // 8: 0 without panels

protected:
    ~ISelectableDialogSwitcher() = default;
};

// The wait cursor (host-private 0x7f106, on the utilities boss): up while
// anyone holds it (WaitCursor below, for the length of a block).
class IWaitCursor : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f106};
    virtual void Hold() = 0;        // 3
    virtual void LetGo() = 0;       // 4: after a Hold
    virtual bool16 IsShown() = 0;   // 5

protected:
    ~IWaitCursor() = default;
};

class WaitCursor {
public:
    WaitCursor() : m_cursor(static_cast<IWaitCursor*>(UtilsBoss::QueryUtils(IWaitCursor::kDefaultIID)))
    {
        if (m_cursor)
            m_cursor->Hold();
    }
    ~WaitCursor()
    {
        if (m_cursor)
            m_cursor->LetGo();
        UtilsBoss::ReleaseUtils(m_cursor);
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    IWaitCursor* m_cursor;
};

// The modifier keys as they are now (host-private 0x7f103, on the
// utilities boss).
class IKeyboardState : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f103};
    virtual bool16 IsShiftPressed() = 0;     // 3
    virtual bool16 IsOptionAltPressed() = 0; // 4: the Alt (option) key
    virtual bool16 IsCommandPressed() = 0;   // 5: the Command (control) key
    // 6: a key by its virtual-key code (the arrows 0x25 to 0x28 among them).
    virtual bool16 IsVirtualKeyPressed(uint32_t key) = 0;

protected:
    ~IKeyboardState() = default;
};

// The host's clipboard text (host-private 0xfea1, on the utilities boss).
class IHostClipboard : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfea1};
    virtual void SetText(const ZelString& text) = 0;
    virtual ZelString GetText() = 0;
    // The format number of a clipboard format name, the same for every
    // caller (from 0xC000); 0 for an empty name.
    virtual uint32_t RegisterFormat(const char* name) = 0;

protected:
    ~IHostClipboard() = default;
};
