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

#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <string>

constexpr ClassID kDialogBoss{0x63e};
constexpr ClassID kStaticTextWidgetBoss{0x629};
constexpr ClassID kEditBoxWidgetBoss{0x668};
constexpr ClassID kButtonWidgetBoss{0xfea0};
constexpr WidgetID kOKButtonWidgetID{0x602};
constexpr WidgetID kCancelButtonWidgetID{0x603};
constexpr uint32_t kPasswordStyle = 0x20; // the window style that masks typed characters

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

protected:
    ~IPanelControlData() = default;
};

// The edit box's clipboard suite (0x116). Results 0 success, 1 refused.
class IScrapSuite : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x116};
    virtual bool16 CanClear() = 0;
    virtual bool16 CanCopy() = 0;
    virtual bool16 CanCut() = 0;
    virtual bool16 CanPaste() = 0;
    virtual int32_t Clear() = 0;
    virtual int32_t Copy() = 0;
    virtual int32_t Cut() = 0;
    virtual int32_t Paste() = 0;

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
    virtual IDialog* CreateNewDialog(const RsrcSpec& spec, Modality modality) = 0;

protected:
    ~IDialogMgr() = default;
};

// The host's alerts (host-private 0xfe58, on the utilities boss).
class IAlertMgr : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe58};
    enum Kind : int32_t { kError = 0, kWarning = 1, kInformation = 2 };
    // 3: shows the (translated) text; the answer is the button pressed, 1
    // for the default one.
    virtual int32_t ShowAlert(Kind kind, const ZelString& text) = 0;
    // 4: an alert with a box that turns it off for good; once the box is
    // ticked (the script's answer), later alerts of the identifier are not
    // shown and answer the default button.
    virtual int32_t ShowAlertWithDontShowAgain(Kind kind, const ZelString& text, int32_t identifier) = 0;
    virtual bool16 IsTurnedOff(int32_t identifier) = 0; // 5
    virtual void TurnOff(int32_t identifier) = 0;       // 6: what ticking the box does

protected:
    ~IAlertMgr() = default;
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
