// The base of every dialog controller: fields of the dialog's widgets by
// widget ID, through the dialog boss's panel.
#pragma once

#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/PreviewManager.h"
#include "Platform/Vistrel/GraphicsPort.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

namespace vistrel {

class CDialogController : public CZelImplementation<IDialogController> {
public:
    explicit CDialogController(IZelUnknown* boss) : CZelImplementation(boss) {}

    void InitializeFields() override {}
    WidgetID ValidateFields() override { return WidgetID(0); }
    void ApplyFields(WidgetID) override {}
    void ResetFields() override {}
    void UserCancelled(WidgetID) override {}
    void ClosingDialog() override {}

    // Whether the dialog's Preview check box (0x604) has the preview on.
    bool16 GetPreviewModeOn()
    {
        InterfacePtr<IPreviewManager> preview(this, IPreviewManager::kDefaultIID);
        return preview && preview->IsPreviewOn() ? kTrue : kFalse;
    }

protected:
    void SetTextControlData(WidgetID widget, const ZelString& text)
    {
        InterfacePtr<ITextControlData> data(Widget(widget), ITextControlData::kDefaultIID);
        if (data)
            data->SetString(text);
    }
    ZelString GetTextControlData(WidgetID widget)
    {
        InterfacePtr<ITextControlData> data(Widget(widget), ITextControlData::kDefaultIID);
        return data ? data->GetString() : ZelString();
    }
    void SetSelectedClusterWidget(WidgetID cluster, WidgetID button)
    {
        InterfacePtr<IClusterPanelData> data(Widget(cluster), IClusterPanelData::kDefaultIID);
        if (data)
            data->SetSelectedWidget(button);
    }
    WidgetID GetSelectedClusterWidget(WidgetID cluster)
    {
        InterfacePtr<IClusterPanelData> data(Widget(cluster), IClusterPanelData::kDefaultIID);
        return data ? data->GetSelectedWidget() : WidgetID(0);
    }

    void SetTriStateControlData(WidgetID box, bool16 selected)
    {
        InterfacePtr<ITriStateControlData> data(Widget(box), ITriStateControlData::kDefaultIID);
        if (data)
            data->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, kTrue);
    }
    bool16 IsTriStateSelected(WidgetID box)
    {
        InterfacePtr<ITriStateControlData> data(Widget(box), ITriStateControlData::kDefaultIID);
        return data && data->IsSelected() ? kTrue : kFalse;
    }
    void SelectDropDownItem(WidgetID list, int32_t n)
    {
        InterfacePtr<IDropDownListController> data(Widget(list), IDropDownListController::kDefaultIID);
        if (data)
            data->Select(n, kFalse);
    }
    int32_t GetSelectedDropDownItem(WidgetID list)
    {
        InterfacePtr<IDropDownListController> data(Widget(list), IDropDownListController::kDefaultIID);
        return data ? data->GetSelected() : -1;
    }

    IControlView* Widget(WidgetID widget)
    {
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        return panel ? panel->FindWidget(widget) : nullptr;
    }
};

// The observer of a dialog (under kWidgetObserverIID on the dialog boss,
// attached when it opens): the base follows the Preview check box (0x604),
// switching the dialog's preview on and off (off undoes the preview).
// Subclasses attach to their own widgets after the base and call the base's
// Update first; PreviewFields applies the controller's fields as the one
// preview step that replaces the last.
class CDialogObserver : public CObserver {
public:
    CDialogObserver(IZelUnknown* boss, ZelIID attachedAs) : CObserver(boss, attachedAs) {}

    void AutoAttach() override { AttachToWidget(kPreviewCheckBoxWidgetID, ITriStateControlData::kDefaultIID); }
    void AutoDetach() override { DetachFromWidget(kPreviewCheckBoxWidgetID, ITriStateControlData::kDefaultIID); }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void*) override
    {
        if (protocol != ITriStateControlData::kDefaultIID || WidgetIDOf(subject) != kPreviewCheckBoxWidgetID)
            return;
        // A box the dialog disabled (no preview possible) switches nothing on.
        InterfacePtr<IControlView> box(subject, IControlView::kDefaultIID);
        if (box && !box->IsEnabled() && change.Get() == uint32_t(ITriStateControlData::kSelected))
            return;
        if (InterfacePtr<IPreviewManager> preview{this, IPreviewManager::kDefaultIID})
            preview->SetPreviewOn(change.Get() == uint32_t(ITriStateControlData::kSelected) ? kTrue : kFalse);
    }

protected:
    void AttachToWidget(WidgetID id, ZelIID protocol)
    {
        InterfacePtr<ISubject> subject(FindWidget(id), ISubject::kDefaultIID);
        if (subject && !subject->IsAttached(this, protocol, AttachedAs()))
            subject->AttachObserver(this, protocol, AttachedAs());
    }
    void DetachFromWidget(WidgetID id, ZelIID protocol)
    {
        InterfacePtr<ISubject> subject(FindWidget(id), ISubject::kDefaultIID);
        if (subject)
            subject->DetachObserver(this, protocol, AttachedAs());
    }
    IControlView* FindWidget(WidgetID id)
    {
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        return panel ? panel->FindWidget(id) : nullptr;
    }
    static WidgetID WidgetIDOf(ISubject* subject)
    {
        InterfacePtr<IControlView> view(subject, IControlView::kDefaultIID);
        return view ? view->GetWidgetID() : WidgetID(0);
    }
    bool16 GetPreviewModeOn()
    {
        InterfacePtr<IPreviewManager> preview(this, IPreviewManager::kDefaultIID);
        return preview && preview->IsPreviewOn() ? kTrue : kFalse;
    }
    // The controller's fields applied as the one preview step (replacing the
    // last one); nothing while the preview is off.
    void PreviewFields()
    {
        InterfacePtr<IPreviewManager> preview(this, IPreviewManager::kDefaultIID);
        InterfacePtr<IDialogController> controller(this, IDialogController::kDefaultIID);
        if (!preview || !controller || !preview->BeginStep())
            return;
        controller->ApplyFields(WidgetID(0));
        preview->EndStep();
    }
};

// The view base of widgets: a plug-in view adds its window style here.
class CControlView : public CZelImplementation<IControlView> {
public:
    explicit CControlView(IZelUnknown* boss) : CZelImplementation(boss) {}
    WidgetID GetWidgetID() override { return m_id; }
    void SetWidgetID(WidgetID id) override { m_id = id; }
    uint32_t GetWindowStyle() override { return m_style; }
    void CreateControl() override
    {
        uint32_t style = 0;
        PreCreateControl(style);
        m_style |= style;
    }
    void Resize(int32_t width, int32_t height) override
    {
        m_width = width;
        m_height = height;
    }
    int32_t GetWidth() override { return m_width; }
    int32_t GetHeight() override { return m_height; }
    void MoveTo(const WidgetPoint& position) override { m_position = position; }
    WidgetPoint GetPosition() override { return m_position; }
    void SetParentWidget(IControlView* parent) override { m_parent = parent; }
    IControlView* GetParentWidget() override { return m_parent; }
    void Hilite(bool16 hilited) override
    {
        m_hilited = hilited;
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        for (int32_t i = 0; panel && i < panel->Length(); ++i)
            panel->GetWidget(i)->Hilite(hilited);
    }
    bool16 IsHilited() override { return m_hilited; }
    void Enable(bool16 enabled) override
    {
        m_enabled = enabled ? kTrue : kFalse;
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        for (int32_t i = 0; panel && i < panel->Length(); ++i)
            panel->GetWidget(i)->Enable(enabled);
    }
    bool16 IsEnabled() override { return m_enabled; }
    ZelPoint ConstrainDimensions(const ZelPoint& wanted) override { return wanted; }
    // A panel draws its widgets, each at its position; other widgets draw
    // nothing of their own.
    void Draw(vistrel::GraphicsPort& port) override
    {
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        for (int32_t i = 0; panel && i < panel->Length(); ++i) {
            IControlView* child = panel->GetWidget(i);
            port.GSave();
            port.Translate(child->GetPosition());
            child->Draw(port);
            port.GRestore();
        }
    }

protected:
    // Adds window style bits before the control is made.
    virtual void PreCreateControl(uint32_t& style) { (void)style; }

private:
    WidgetID m_id;
    uint32_t m_style = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    WidgetPoint m_position;
    IControlView* m_parent = nullptr;
    bool16 m_hilited = kFalse;
    bool16 m_enabled = kTrue;
};

// The panel creator of a preferences panel's class: names its panel list.
class CPanelCreator : public CZelImplementation<IPanelCreator> {
public:
    explicit CPanelCreator(IZelUnknown* boss) : CZelImplementation(boss) {}
};

// The edit box's clipboard suite: the box's text through the host's
// clipboard (IHostClipboard on the utilities boss).
class EditboxScrapSuite : public CZelImplementation<IScrapSuite> {
public:
    explicit EditboxScrapSuite(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 CanClear() override { return !Text().IsEmpty(); }
    bool16 CanCopy(IClipboardController* = nullptr) override { return !Text().IsEmpty(); }
    bool16 CanCut(IClipboardController* = nullptr) override { return !Text().IsEmpty(); }
    bool16 CanPaste(IClipboardController* = nullptr) override { return !Clipboard().IsEmpty(); }
    int32_t Clear() override
    {
        SetText(ZelString());
        return 0;
    }
    int32_t Copy(IClipboardController* = nullptr) override { return SetClipboard(Text()); }
    int32_t Cut(IClipboardController* = nullptr) override
    {
        if (SetClipboard(Text()) != 0)
            return 1;
        SetText(ZelString());
        return 0;
    }
    int32_t Paste(IClipboardController* = nullptr, IZelUnknown* = nullptr) override
    {
        SetText(CreateStringForPaste(Clipboard()));
        return 0;
    }

protected:
    // The text a paste puts into the box, made from the clipboard's.
    virtual ZelString CreateStringForPaste(const ZelString& clipboard) { return clipboard; }

private:
    static ZelString Clipboard()
    {
        Utils<IHostClipboard> clipboard;
        return clipboard ? clipboard->GetText() : ZelString();
    }
    static int32_t SetClipboard(const ZelString& text)
    {
        Utils<IHostClipboard> clipboard;
        if (!clipboard)
            return 1;
        clipboard->SetText(text);
        return 0;
    }
    ZelString Text()
    {
        InterfacePtr<ITextControlData> data(this, ITextControlData::kDefaultIID);
        return data ? data->GetString() : ZelString();
    }
    void SetText(const ZelString& t)
    {
        InterfacePtr<ITextControlData> data(this, ITextControlData::kDefaultIID);
        if (data)
            data->SetString(t);
    }
};

} // namespace vistrel
