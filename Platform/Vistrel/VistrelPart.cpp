#include "Platform/Vistrel/VistrelPart.h"

#include "Platform/Host/Model/Guarded.h"
#include "Platform/Public/IDataExchange.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/IApplicationState.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Vistrel/CDialogController.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vistrel {

namespace {

constexpr ImplementationID kDialogImpl{0x617};
constexpr ImplementationID kAlertMgrImpl{0xfe58};
constexpr ImplementationID kDialogScriptImpl{0xfe59};
constexpr ImplementationID kDialogMgrImpl{0xfe5a};
constexpr ImplementationID kPanelImpl{0xfe5b};
constexpr ImplementationID kTextDataImpl{0xfe5c};
constexpr ImplementationID kControlViewImpl{0xfe5d};
constexpr ImplementationID kEditboxScrapSuiteImpl{0xfe5e};
constexpr ImplementationID kHostClipboardImpl{0xfea1};
constexpr ImplementationID kPasteboardDataImpl{0xfea7};
constexpr ImplementationID kClusterPanelDataImpl{0xfee0};
constexpr ImplementationID kSaveFileDialogImpl{0xfee2};

ZelString Localized(const std::string& text, uint32_t flags)
{
    ZelString s(text);
    if (flags & 1)
        s.Translate();
    return s;
}

std::string Hex(uint32_t v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%x", v);
    return buffer;
}

std::string Shown(IControlView* view)
{
    if (InterfacePtr<IClusterPanelData> cluster{view, IClusterPanelData::kDefaultIID})
        return Hex(cluster->GetSelectedWidget().Get()); // a cluster shows its choice
    InterfacePtr<ITextControlData> data(view, ITextControlData::kDefaultIID);
    std::string text = data ? data->GetString().GetPlatformString() : std::string();
    if (view->GetWindowStyle() & kPasswordStyle)
        text.assign(text.size(), '*');
    return text;
}

// ---- widget parts ----------------------------------------------------------------

class CTextData : public CZelImplementation<ITextControlData> {
public:
    explicit CTextData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetString(const ZelString& text) override { m_text = text; }
    ZelString GetString() override { return m_text; }

private:
    ZelString m_text;
};

class CPanel : public CZelImplementation<IPanelControlData> {
public:
    explicit CPanel(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t Length() override { return int32_t(m_widgets.size()); }
    IControlView* GetWidget(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_widgets.size() ? m_widgets[size_t(n)].get() : nullptr;
    }
    IControlView* FindWidget(WidgetID id) override
    {
        for (auto& w : m_widgets)
            if (w->GetWidgetID() == id)
                return w.get();
        return nullptr;
    }
    void AddWidget(IControlView* widget) override
    {
        if (!widget)
            return;
        InterfacePtr<IControlView> own(this, IControlView::kDefaultIID);
        widget->SetParentWidget(own);
        widget->AddRef();
        m_widgets.emplace_back(widget);
    }

private:
    std::vector<InterfacePtr<IControlView>> m_widgets;
};

class CClusterPanelData : public CZelImplementation<IClusterPanelData> {
public:
    explicit CClusterPanelData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetSelectedWidget(WidgetID id) override { m_selected = id; }
    WidgetID GetSelectedWidget() override { return m_selected; }

private:
    WidgetID m_selected;
};

class CPlainView : public CControlView {
public:
    explicit CPlainView(IZelUnknown* boss) : CControlView(boss) {}
};

class CPlainScrapSuite : public EditboxScrapSuite {
public:
    explicit CPlainScrapSuite(IZelUnknown* boss) : EditboxScrapSuite(boss) {}
};

class CHostClipboard : public CZelImplementation<IHostClipboard> {
public:
    explicit CHostClipboard(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetText(const ZelString& text) override { m_text = text; }
    ZelString GetText() override { return m_text; }
    uint32_t RegisterFormat(const char* name) override
    {
        if (!name || !*name)
            return 0;
        for (size_t i = 0; i < m_formats.size(); ++i)
            if (m_formats[i] == name)
                return uint32_t(0xC000 + i);
        m_formats.emplace_back(name);
        return uint32_t(0xC000 + m_formats.size() - 1);
    }

private:
    ZelString m_text;
    std::vector<std::string> m_formats;
};

class CPasteboardData : public CZelImplementation<IPasteboardData> {
public:
    explicit CPasteboardData(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountFormats() override { return int32_t(m_entries.size()); }
    ExternalFormat GetNthFormat(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_entries.size() ? m_entries[size_t(n)].format : 0;
    }
    bool16 HasFormat(ExternalFormat format) override { return Find(format) != nullptr; }
    bool16 GetData(ExternalFormat format, std::vector<uint8_t>& bytes) override
    {
        const Entry* e = Find(format);
        if (!e || !e->hasData)
            return kFalse;
        bytes = e->bytes;
        return kTrue;
    }
    void AddFormat(ExternalFormat format) override
    {
        if (!Find(format))
            m_entries.push_back({format, false, {}});
    }
    void SetData(ExternalFormat format, const std::vector<uint8_t>& bytes) override
    {
        Entry* e = Find(format);
        if (!e) {
            m_entries.push_back({format, false, {}});
            e = &m_entries.back();
        }
        e->hasData = true;
        e->bytes = bytes;
    }

private:
    struct Entry {
        ExternalFormat format;
        bool hasData;
        std::vector<uint8_t> bytes;
    };
    Entry* Find(ExternalFormat f)
    {
        for (auto& e : m_entries)
            if (e.format == f)
                return &e;
        return nullptr;
    }
    std::vector<Entry> m_entries;
};

class CDialogScriptHolder : public CZelImplementation<IDialogScript> {
public:
    explicit CDialogScriptHolder(IZelUnknown* boss) : CZelImplementation(boss) {}
    DialogScript* Script() override { return &m_script; }

private:
    DialogScript m_script;
};

DialogScript* ScriptOf(host::PlugInHost* host)
{
    if (!host)
        return nullptr;
    InterfacePtr<IDialogScript> holder(host->ApplicationObject(), IDialogScript::kDefaultIID);
    return holder ? holder->Script() : nullptr;
}

class CAlertMgr : public CZelImplementation<IAlertMgr> {
public:
    explicit CAlertMgr(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t ShowAlert(Kind, const ZelString& text) override
    {
        if (DialogScript* script = ScriptOf(host::HostOf(this)))
            script->RecordAlert(text.GetPlatformString());
        return 1;
    }
    int32_t ModalAlert(const ZelString& text, const ZelString& b1, const ZelString& b2, const ZelString& b3,
                       int32_t defaultButton, int32_t) override
    {
        AlertTranscript t;
        t.text = text.GetPlatformString();
        int32_t buttons = 0;
        for (const ZelString* b : {&b1, &b2, &b3}) {
            if (b->IsEmpty())
                break;
            ZelString label = *b;
            label.Translate();
            t.buttons.push_back(label.GetPlatformString());
            ++buttons;
        }
        if (defaultButton < 1 || defaultButton > buttons)
            defaultButton = 1;
        DialogScript* script = ScriptOf(host::HostOf(this));
        if (!script)
            return defaultButton;
        script->RecordAlert(t.text);
        const int32_t answer = script->AnswerAlert(std::move(t), defaultButton);
        return answer >= 1 && answer <= std::max(buttons, 1) ? answer : defaultButton;
    }
    int32_t ShowAlertWithDontShowAgain(Kind kind, const ZelString& text, int32_t identifier) override
    {
        return IsTurnedOff(identifier) ? 1 : ShowAlert(kind, text);
    }
    bool16 IsTurnedOff(int32_t identifier) override
    {
        return std::find(m_off.begin(), m_off.end(), identifier) != m_off.end();
    }
    void TurnOff(int32_t identifier) override
    {
        if (!IsTurnedOff(identifier))
            m_off.push_back(identifier);
    }

private:
    std::vector<int32_t> m_off;
};

// The save-file dialog: headless, it takes the script's answer for its
// title; the text typed into widget 0 is the chosen path.
class CSaveFileDialog : public CZelImplementation<ISaveFileDialog> {
public:
    explicit CSaveFileDialog(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetTitle(const ZelString& title) override { m_title = title; }
    void SetFileTypeOption(int32_t option) override { m_option = option; }
    void SetDefaultName(const ZelString& name) override { m_name = name; }
    void SetFileType(int32_t fileType) override { m_fileType = fileType; }
    bool16 DoDialog(SysFile* chosen) override
    {
        DialogTranscript t;
        ZelString title = m_title.IsEmpty() ? ZelString("Save As") : m_title;
        title.Translate();
        t.title = title.GetPlatformString();
        t.shown.emplace_back(WidgetID(0), m_name.GetPlatformString());
        InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(host::IHostLink::kDefaultIID));
        DialogScript* script = ScriptOf(host::HostOf(utils));
        DialogAnswer answer;
        if (!script || !script->Take(t.title, answer)) {
            t.expected = false;
            answer.press = kCancelButtonWidgetID;
        }
        std::string path;
        for (const auto& [id, text] : answer.type)
            if (id == WidgetID(0)) {
                path = text;
                t.typed.emplace_back(id, text);
            }
        t.pressed = answer.press;
        if (script)
            script->Record(std::move(t));
        if (answer.press != kOKButtonWidgetID || path.empty())
            return kFalse;
        if (chosen)
            *chosen = SysFile(path);
        return kTrue;
    }

private:
    ZelString m_title, m_name;
    int32_t m_option = 0, m_fileType = 0;
};

// ---- the dialog ------------------------------------------------------------------

class CDialog : public CZelImplementation<IDialog> {
public:
    explicit CDialog(IZelUnknown* boss) : CZelImplementation(boss) {}

    WidgetID Open() override
    {
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IDialogController> controller(this, IDialogController::kDefaultIID);
        if (!panel)
            return kCancelButtonWidgetID;
        m_open = true;
        for (int32_t i = 0; i < panel->Length(); ++i)
            panel->GetWidget(i)->CreateControl();
        if (controller)
            host::GuardedVoid(nullptr, "InitializeFields", [&] { controller->InitializeFields(); });

        DialogTranscript t;
        t.title = GetTitle().GetPlatformString();
        for (int32_t i = 0; i < panel->Length(); ++i)
            t.shown.emplace_back(panel->GetWidget(i)->GetWidgetID(), Shown(panel->GetWidget(i)));

        host::PlugInHost* running = HostOfApplication();
        AcquireModalDialogState modal(running ? running->HostObject() : nullptr);
        DialogScript* script = ScriptOf(running);
        DialogAnswer answer;
        if (!script || !script->Take(t.title, answer)) {
            t.expected = false;
            answer.press = kCancelButtonWidgetID;
        }
        for (const auto& [id, text] : answer.type) {
            IControlView* w = panel->FindWidget(id);
            InterfacePtr<ITextControlData> data(w, ITextControlData::kDefaultIID);
            if (!data)
                continue;
            data->SetString(ZelString(text));
            t.typed.emplace_back(id, Shown(w));
        }
        for (const auto& [cluster, button] : answer.choose) {
            IControlView* w = panel->FindWidget(cluster);
            InterfacePtr<IClusterPanelData> data(w, IClusterPanelData::kDefaultIID);
            if (!data || !panel->FindWidget(button))
                continue;
            data->SetSelectedWidget(button);
            t.typed.emplace_back(cluster, Shown(w));
        }
        WidgetID pressed = answer.press;
        if (controller) {
            if (pressed == kOKButtonWidgetID) {
                const WidgetID wrong =
                    host::Guarded(nullptr, "ValidateFields", WidgetID(0), [&] { return controller->ValidateFields(); });
                if (wrong != WidgetID(0))
                    pressed = kCancelButtonWidgetID; // a wrong field: the script gets no second chance
            }
            if (pressed == kOKButtonWidgetID)
                host::GuardedVoid(nullptr, "ApplyFields", [&] { controller->ApplyFields(pressed); });
            else
                host::GuardedVoid(nullptr, "UserCancelled", [&] { controller->UserCancelled(pressed); });
            host::GuardedVoid(nullptr, "ClosingDialog", [&] { controller->ClosingDialog(); });
        }
        t.pressed = pressed;
        if (script)
            script->Record(std::move(t));
        m_open = false;
        return pressed;
    }
    void Close() override { m_open = false; }
    bool16 IsOpen() override { return m_open; }
    IPanelControlData* GetDialogPanel() override
    {
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        return panel; // the dialog boss holds it
    }
    ZelString GetTitle() override
    {
        InterfacePtr<ITextControlData> title(this, ITextControlData::kDefaultIID);
        return title ? title->GetString() : ZelString();
    }

private:
    // The running host, through the utilities boss's link.
    static host::PlugInHost* HostOfApplication()
    {
        InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(host::IHostLink::kDefaultIID));
        return host::HostOf(utils);
    }

    bool m_open = false;
};

class CDialogMgr : public CZelImplementation<IDialogMgr> {
public:
    explicit CDialogMgr(IZelUnknown* boss) : CZelImplementation(boss) {}

    IDialog* CreateNewDialog(const RsrcSpec& spec, Modality) override
    {
        host::PlugInHost* host = host::HostOf(this);
        if (!host)
            return nullptr;
        const host::PlugInResource* r = host->FindLocalized(spec.plugin, spec.type, spec.id);
        const auto* raw = r ? std::get_if<zelres::RawResource>(&r->content) : nullptr;
        ViewSpec view;
        if (!raw || !ParseViewResource(raw->bytes, view))
            return nullptr;
        InterfacePtr<IDialog> dialog(CreateObjectTyped<IDialog>(view.dialogClass));
        InterfacePtr<IPanelControlData> panel(dialog, IPanelControlData::kDefaultIID);
        if (!dialog || !panel)
            return nullptr;
        InterfacePtr<ITextControlData> title(dialog, ITextControlData::kDefaultIID);
        if (title)
            title->SetString(Localized(view.title, 1));
        if (InterfacePtr<IControlView> v{dialog, IControlView::kDefaultIID}) {
            v->SetWidgetID(view.dialogID);
            v->Resize(view.width, view.height);
        }
        for (const WidgetSpec& w : view.widgets) {
            InterfacePtr<IControlView> widget(CreateObjectTyped<IControlView>(w.cls));
            if (!widget)
                return nullptr;
            widget->SetWidgetID(w.id);
            if (InterfacePtr<ITextControlData> text{widget, ITextControlData::kDefaultIID})
                text->SetString(Localized(w.text, w.flags));
            panel->AddWidget(widget);
        }
        return dialog.forget();
    }
};

} // namespace

bool ParseViewResource(const std::vector<uint8_t>& b, ViewSpec& v)
{
    size_t at = 0;
    auto u32 = [&](uint32_t& x) {
        if (b.size() - at < 4)
            return false;
        x = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
        at += 4;
        return true;
    };
    auto u16 = [&](uint16_t& x) {
        if (b.size() - at < 2)
            return false;
        x = uint16_t(b[at] | b[at + 1] << 8);
        at += 2;
        return true;
    };
    auto str8 = [&](std::string& s) {
        if (b.size() - at < 1 || b.size() - at - 1 < b[at])
            return false;
        s.assign(reinterpret_cast<const char*>(&b[at + 1]), b[at]);
        at += 1 + b[at];
        return true;
    };
    uint32_t cls = 0, id = 0, count = 0;
    if (!u32(cls) || !u32(id) || !u16(v.width) || !u16(v.height) || !str8(v.title) || !u32(count) || count > kMaxWidgets)
        return false;
    v.dialogClass = ClassID(cls);
    v.dialogID = WidgetID(id);
    for (uint32_t i = 0; i < count; ++i) {
        WidgetSpec w;
        uint32_t c = 0, wid = 0;
        if (!u32(c) || !u32(wid) || !u32(w.flags) || !str8(w.text))
            return false;
        w.cls = ClassID(c);
        w.id = WidgetID(wid);
        v.widgets.push_back(std::move(w));
    }
    return at == b.size();
}

bool DialogScript::Take(const std::string& title, DialogAnswer& answer)
{
    for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
        if (it->title.empty() || it->title == title) {
            answer = std::move(*it);
            m_answers.erase(it);
            return true;
        }
    }
    ++m_unexpected;
    return false;
}

int32_t DialogScript::AnswerAlert(AlertTranscript transcript, int32_t defaultButton)
{
    if (m_alertAnswers.empty()) {
        ++m_unexpected;
        transcript.expected = false;
        transcript.answer = defaultButton;
    } else {
        transcript.answer = m_alertAnswers.front();
        m_alertAnswers.pop_front();
    }
    const int32_t answer = transcript.answer;
    m_questions.push_back(std::move(transcript));
    return answer;
}

DialogScript* TheDialogScript(host::PlugInHost& host) { return ScriptOf(&host); }

std::string RegisterVistrelPart(host::HostRegistrar& r)
{
    r.Implementation<CDialog>(kDialogImpl);
    r.Implementation<CAlertMgr>(kAlertMgrImpl);
    r.Implementation<CDialogScriptHolder>(kDialogScriptImpl);
    r.Implementation<CDialogMgr>(kDialogMgrImpl);
    r.Implementation<CPanel>(kPanelImpl);
    r.Implementation<CTextData>(kTextDataImpl);
    r.Implementation<CPlainView>(kControlViewImpl);
    r.Implementation<CPlainScrapSuite>(kEditboxScrapSuiteImpl);
    r.Implementation<CHostClipboard>(kHostClipboardImpl);
    r.Implementation<CPasteboardData>(kPasteboardDataImpl);
    r.Implementation<CClusterPanelData>(kClusterPanelDataImpl);
    r.Implementation<CSaveFileDialog>(kSaveFileDialogImpl);
    RegisterListWidgetImplementations(r);
    r.AddIn(host::kApplicationBoss, {{IDialogMgr::kDefaultIID.Get(), kDialogMgrImpl.Get()},
                                     {IDialogScript::kDefaultIID.Get(), kDialogScriptImpl.Get()}});
    r.AddIn(host::kUtilsBoss, {{IAlertMgr::kDefaultIID.Get(), kAlertMgrImpl.Get()},
                               {IHostClipboard::kDefaultIID.Get(), kHostClipboardImpl.Get()}});
    const uint32_t view = IControlView::kDefaultIID.Get(), text = ITextControlData::kDefaultIID.Get();
    std::string e;
    e += r.Class(kDialogBoss, kInvalidClass,
                 {{IDialog::kDefaultIID.Get(), kDialogImpl.Get()}, {IPanelControlData::kDefaultIID.Get(), kPanelImpl.Get()},
                  {text, kTextDataImpl.Get()}, {view, kControlViewImpl.Get()}});
    e += r.Class(kStaticTextWidgetBoss, kInvalidClass, {{view, kControlViewImpl.Get()}, {text, kTextDataImpl.Get()}});
    e += r.Class(kButtonWidgetBoss, kInvalidClass, {{view, kControlViewImpl.Get()}, {text, kTextDataImpl.Get()}});
    e += r.Class(kEditBoxWidgetBoss, kInvalidClass,
                 {{view, kControlViewImpl.Get()}, {text, kTextDataImpl.Get()},
                  {IScrapSuite::kDefaultIID.Get(), kEditboxScrapSuiteImpl.Get()}});
    e += r.Class(kPasteboardDataBoss, kInvalidClass, {{IPasteboardData::kDefaultIID.Get(), kPasteboardDataImpl.Get()}});
    e += r.Class(kClusterPanelWidgetBoss, kInvalidClass,
                 {{view, kControlViewImpl.Get()}, {IClusterPanelData::kDefaultIID.Get(), kClusterPanelDataImpl.Get()}});
    e += r.Class(kRadioButtonWidgetBoss, kInvalidClass, {{view, kControlViewImpl.Get()}, {text, kTextDataImpl.Get()}});
    e += r.Class(kSaveFileDialogBoss, kInvalidClass, {{ISaveFileDialog::kDefaultIID.Get(), kSaveFileDialogImpl.Get()}});
    // The services button: a widget that plug-ins give an event handler.
    e += r.Class(kServicesButtonWidgetBoss, kInvalidClass, {{view, kControlViewImpl.Get()}, {text, kTextDataImpl.Get()}});
    e += RegisterListWidgetClasses(r, {kControlViewImpl, kPanelImpl, kTextDataImpl, kEditboxScrapSuiteImpl});
    e += RegisterActionsPart(r);
    e += RegisterApplicationStatePart(r);
    return e;
}

} // namespace vistrel
