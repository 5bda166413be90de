/*
 * Runs a plug-in host's user interface without a screen: dialogs, alerts, file choosers,
 * clipboard, modifier keys and wait cursor take a scripted answer where a user would act.
 * RegisterVistrelPart ties the implementations to their IDs and groups them into widget and dialog
 * classes. A dialog starts as resource bytes, which ParseViewResource turns into a ViewLayout and
 * BuildView into a boss with widgets; CDialog::Open then fills, answers, validates, applies and
 * records it in one call. The shared state is the DialogScript on the application object, reached
 * through ScriptOf, which hands out answers and collects transcripts. Where there is no script or
 * no fitting answer, dialogs are cancelled and alerts take their default button.
 */
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Vistrel/SystemBeep.h"

#include "Platform/Host/Model/Guarded.h"
#include "Platform/Public/IDataExchange.h"
#include "Platform/Public/IPlace.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/IApplicationState.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/DragDrop.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Vistrel/PreviewManager.h"
#include "Platform/Vistrel/Sliders.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace vistrel {

namespace {

// RegisterVistrelPart uses these IDs twice, once to bind an ID to its C++ class and again in the
// interface lists of the bosses, so both uses must go through the same constant. kSubjectImpl is
// the exception: it appears in the class lists and as an argument, but gets no binding here.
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
constexpr ImplementationID kOpenFileDialogImpl{0x7f107};
constexpr ImplementationID kFolderChooserImpl{0x7f105};
constexpr ImplementationID kRevealFileImpl{0x7f104};
constexpr ImplementationID kKeyboardStateImpl{0x7f103};
constexpr ImplementationID kWaitCursorImpl{0x7f106};
constexpr ImplementationID kTriStateDataImpl{0xfeec};
constexpr ImplementationID kDropDownListImpl{0xfeed};
constexpr ImplementationID kPreferencesPanelProviderImpl{0x6a0};
constexpr ImplementationID kSubjectImpl{0x12d};
constexpr ImplementationID kPanelMenuDataImpl{0x609};
constexpr ImplementationID kPaletteUtilsImpl{0x7fc83};
constexpr ImplementationID kSelectableDialogImpl{0x7fcb0};
constexpr ImplementationID kPanelSwitchObserverImpl{0x7fcb1};

// Bit 0 of flags decides whether the text is a key to translate or literal text: flags 1 and 3
// translate, 0 and 2 leave it alone. Titles are passed with a fixed 1, widget texts with the flags
// of their own layout.
ZelString Localized(const std::string& text, uint32_t flags)
{
    ZelString s(text);
    if (flags & 1)
        s.Translate();
    return s;
}

std::string Hex(uint32_t v)
{
    // The longest result is "0xffffffff", 10 characters and the terminator, so 16 bytes cannot
    // truncate it.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%x", v);
    return buffer;
}

// The first text of a widget or of the widgets inside it.
std::string FirstText(IControlView* view)
{
    // The widget's own text wins if it isn't empty; an empty one falls through to the children, so
    // a row made of an icon and a label still yields the label. The panel test in the loop
    // condition covers widgets that hold no others, for which the result is an empty string.
    InterfacePtr<ITextControlData> data(view, ITextControlData::kDefaultIID);
    if (data && !data->GetString().IsEmpty())
        return data->GetString().GetPlatformString();
    InterfacePtr<IPanelControlData> panel(view, IPanelControlData::kDefaultIID);
    for (int32_t i = 0; panel && i < panel->Length(); ++i) {
        std::string text = FirstText(panel->GetWidget(i));
        if (!text.empty())
            return text;
    }
    return {};
}

// Gives a widget's state as one string for the transcripts. One boss can answer to several of
// these interfaces (a check box has a text as well as a state), so the tests run from the special
// kinds to plain text; moving the text test up would hide check marks and selections.
std::string Shown(IControlView* view)
{
    // A list box shows its rows by their first texts, the selected ones
    // marked.
    if (InterfacePtr<IListBoxController> list{view, IListBoxController::kDefaultIID}) {
        InterfacePtr<IPanelControlData> rows(view, IPanelControlData::kDefaultIID);
        std::string out;
        // Rows A, B and C with B selected give "A | *B | C". A list without panel data gives an
        // empty string.
        for (int32_t i = 0; rows && i < rows->Length(); ++i)
            out += (i ? " | " : "") + std::string(rows->GetWidget(i)->IsHilited() ? "*" : "") +
                   FirstText(rows->GetWidget(i));
        return out;
    }
    if (InterfacePtr<IClusterPanelData> cluster{view, IClusterPanelData::kDefaultIID})
        return Hex(cluster->GetSelectedWidget().Get()); // a cluster shows its choice
    // A combo box (a drop-down list with an edit field: a text of its own)
    // shows its field.
    if (InterfacePtr<IDropDownListController> list{view, IDropDownListController::kDefaultIID};
        list && !InterfacePtr<ITextControlData>(view, ITextControlData::kDefaultIID))
        return list->GetItem(list->GetSelected()).GetPlatformString();
    // The state is used directly as the index into the three marks, so it must stay in the range
    // that CTriStateData::SetState enforces. A box labelled Wrap in the last state reads "[x]
    // Wrap"; without a label the mark stands alone.
    if (InterfacePtr<ITriStateControlData> box{view, ITriStateControlData::kDefaultIID}) {
        static const char* const kStates[] = {"[ ]", "[-]", "[x]"};
        InterfacePtr<ITextControlData> label(view, ITextControlData::kDefaultIID);
        return std::string(kStates[box->GetState()]) + (label ? " " + label->GetString().GetPlatformString() : "");
    }
    if (InterfacePtr<IIconSuiteData> icon{view, IIconSuiteData::kDefaultIID})
        return "icon " + std::to_string(icon->GetIconID());
    InterfacePtr<ITextControlData> data(view, ITextControlData::kDefaultIID);
    // A slider without a text of its own shows its value.
    if (InterfacePtr<ISliderControlData> slider{view, ISliderControlData::kDefaultIID}; slider && !data) {
        // %g prints at most six significant digits and drops trailing zeros, so 12.0 shows as "12"
        // and 0.5 as "0.5"; 32 bytes is ample for that.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", slider->GetValue());
        return buffer;
    }
    std::string text = data ? data->GetString().GetPlatformString() : std::string();
    // A password field is shown as one star for each byte of its platform string, so "abc" reads
    // "***". CDialog takes its shown, typed and final entries from here, which keeps the
    // characters themselves out of them.
    if (view->GetWindowStyle() & kPasswordStyle)
        text.assign(text.size(), '*');
    return text;
}

// ---- widget parts ----------------------------------------------------------------

class CTextData : public CZelImplementation<ITextControlData> {
public:
    explicit CTextData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Storing a text tells no observer. Code that wants observers to react must announce the
    // change itself, as the kType step of CDialog::RunStep does.
    void SetString(const ZelString& text) override { m_text = text; }
    ZelString GetString() override { return m_text; }

private:
    ZelString m_text;
};

// The palettes shown, in the order they were shown.
class CPaletteUtils : public CZelImplementation<IPaletteUtils> {
public:
    explicit CPaletteUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Panels still shown at teardown have their observers detached here, while m_palettes still
    // holds its references; the members are destroyed after this body has run.
    ~CPaletteUtils()
    {
        for (auto& p : m_palettes)
            Attach(p, false);
    }
    void ShowPalette(IControlView* panel) override
    {
        // A null panel or one already listed is passed over, so repeated calls attach the
        // observers once and a single HidePalette undoes them.
        if (!panel || std::find_if(m_palettes.begin(), m_palettes.end(), [&](auto& p) { return p.get() == panel; }) != m_palettes.end())
            return;
        // This reference belongs to the list and is given back when the entry goes.
        panel->AddRef();
        m_palettes.emplace_back(panel);
        Attach(panel, true);
    }
    void HidePalette(IControlView* panel) override
    {
        auto at = std::find_if(m_palettes.begin(), m_palettes.end(), [&](auto& p) { return p.get() == panel; });
        if (at == m_palettes.end())
            return;
        // The reference moves out before the entry is erased, so the panel lives through the
        // detaching below. As the entry is gone by then, an observer that calls QueryPalette while
        // it detaches no longer finds the panel.
        InterfacePtr<IControlView> keep(std::move(*at));
        m_palettes.erase(at);
        Attach(keep, false);
    }
    // The caller gets a reference of its own and must release it, unlike CPanel::FindWidget, which
    // lends its pointer. The result is null when no shown palette has the ID.
    IControlView* QueryPalette(WidgetID id) override
    {
        for (auto& p : m_palettes)
            if (p->GetWidgetID() == id) {
                p->AddRef();
                return p.get();
            }
        return nullptr;
    }
    int32_t CountPalettes() override { return int32_t(m_palettes.size()); }

private:
    // The widget observers of the panel's tree, then the panel's own; in
    // the reverse order when it hides.
    static void Attach(IControlView* panel, bool attach)
    {
        InterfacePtr<IPalettePanelAttach> own(panel, IPalettePanelAttach::kDefaultIID);
        if (!attach && own)
            own->DoAutoDetach();
        AttachWidgetObservers(panel, attach);
        if (attach && own)
            own->DoAutoAttach();
    }

    std::vector<InterfacePtr<IControlView>> m_palettes;
};

// The ordered children of a dialog or panel, with one reference held for each. GetWidget and
// FindWidget lend pointers without adding a reference, so a result is good only as long as the
// widget stays in a panel or is held elsewhere.
class CPanel : public CZelImplementation<IPanelControlData> {
public:
    explicit CPanel(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t Length() override { return int32_t(m_widgets.size()); }
    IControlView* GetWidget(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_widgets.size() ? m_widgets[size_t(n)].get() : nullptr;
    }
    // Looks at direct children only and takes the first match if IDs repeat. To reach widgets
    // inside nested panels, use CDialog::Find, which walks the whole tree.
    IControlView* FindWidget(WidgetID id) override
    {
        for (auto& w : m_widgets)
            if (w->GetWidgetID() == id)
                return w.get();
        return nullptr;
    }
    void RemoveAllWidgets() override { m_widgets.clear(); }
    void AddWidget(IControlView* widget) override { InsertWidget(widget, Length()); }
    void InsertWidget(IControlView* widget, int32_t at) override
    {
        if (!widget)
            return;
        // The parent is this boss's own view, so a widget can find its way up from the moment it
        // is listed.
        InterfacePtr<IControlView> own(this, IControlView::kDefaultIID);
        widget->SetParentWidget(own);
        widget->AddRef();
        // The position is clamped rather than refused: with four widgets, -3 inserts at the front
        // and 10 appends at 4. AddWidget passes the current length and so appends.
        const size_t where = at < 0 ? 0 : std::min(size_t(at), m_widgets.size());
        m_widgets.emplace(m_widgets.begin() + std::ptrdiff_t(where), widget);
    }
    void RemoveWidget(int32_t at) override
    {
        if (at >= 0 && size_t(at) < m_widgets.size())
            m_widgets.erase(m_widgets.begin() + at);
    }

private:
    std::vector<InterfacePtr<IControlView>> m_widgets;
};

// Keeps the chosen button as a bare ID. Setting it neither checks that such a button exists nor
// tells observers; CDialog::Open makes the check for scripted choices, and RunStep makes the
// announcement.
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
    // Gives one number per name for the life of this object: the first new name gets 0xC000, the
    // third 0xC002, and asking again returns the same number. The number is the index in
    // m_formats, so entries must not be removed or reordered. A null or empty name gives 0. Names
    // are compared exactly, including case.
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

// A pasteboard on which a format can be announced before its data exists: after AddFormat,
// HasFormat says yes while GetData still says no, until SetData supplies the bytes. Formats are
// numbered in the order they were first added.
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
        // On failure the caller's vector is left as it was, whether the format is unknown or
        // merely announced.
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
        // A format already listed is filled in place and keeps its position for GetNthFormat. Only
        // a new one is appended, and its pointer is taken after push_back because growth can move
        // the entries.
        Entry* e = Find(format);
        if (!e) {
            m_entries.push_back({format, false, {}});
            e = &m_entries.back();
        }
        // Recorded apart from the bytes so that an empty payload still counts as data.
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

// Holds the one DialogScript by value. RegisterVistrelPart adds it to the application boss, so
// every host::PlugInHost has its own script, and the pointer handed out lives as long as this
// object does.
class CDialogScriptHolder : public CZelImplementation<IDialogScript> {
public:
    explicit CDialogScriptHolder(IZelUnknown* boss) : CZelImplementation(boss) {}
    DialogScript* Script() override { return &m_script; }

private:
    DialogScript m_script;
};

// Gives null when there is no host or its application object carries no script; callers take that
// as nobody being there to answer. The pointer is borrowed and outlasts `holder` because the
// application object keeps the implementation, so don't keep it beyond the host.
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
    // A notice with nothing to choose: its text is recorded, no scripted answer is used up, and
    // the result is 1 even without a script.
    int32_t ShowAlert(Kind, const ZelString& text) override
    {
        if (DialogScript* script = ScriptOf(host::HostOf(this)))
            script->RecordAlert(text.GetPlatformString());
        return 1;
    }
    // Asks a question with up to three buttons, numbered from 1. Labels are read up to the first
    // empty one, so "Yes", "" and "No" make one button. A default outside the buttons becomes 1,
    // and the default is also the result when there is no script.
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
        // The text is recorded before `t` is moved into AnswerAlert; after the move it could no
        // longer be relied on.
        script->RecordAlert(t.text);
        const int32_t answer = script->AnswerAlert(std::move(t), defaultButton);
        // The script's number is checked against the buttons present: with two buttons an answer
        // of 3 falls back to the default. The max lets 1 through for an alert without labels.
        return answer >= 1 && answer <= std::max(buttons, 1) ? answer : defaultButton;
    }
    // A turned-off alert returns 1, just as ShowAlert does, so the caller sees no difference, but
    // nothing is recorded for it.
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
    // Identifiers of the alerts turned off, without duplicates and kept in memory for as long as
    // this object lives.
    std::vector<int32_t> m_off;
};

// Sends a change through the widget's subject with the number packed into a ClassID; widgets
// without a subject are passed over quietly. A negative number wraps, so a drop-down list with
// nothing selected (-1) announces 0xffffffff, and an observer must convert it back to a signed
// value.
void Announce(IZelUnknown* widget, ZelIID protocol, int32_t change)
{
    InterfacePtr<ISubject> subject(widget, ISubject::kDefaultIID);
    if (subject)
        subject->Change(ClassID(uint32_t(change)), protocol, nullptr);
}

class CTriStateData : public CZelImplementation<ITriStateControlData> {
public:
    explicit CTriStateData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetState(State state, bool16 notify) override
    {
        // A state outside the range becomes unselected. Shown depends on this, as it indexes an
        // array with the state.
        m_state = state >= kUnselected && state <= kSelected ? state : kUnselected;
        // The new state is stored first, so an observer that calls GetState sees it. The
        // announcement goes out even when the state is the same as before.
        if (notify)
            Announce(this, kDefaultIID, m_state);
    }
    State GetState() override { return m_state; }
    bool16 IsSelected() override { return m_state == kSelected ? kTrue : kFalse; }

private:
    State m_state = kUnselected;
};

class CDropDownList : public CZelImplementation<IDropDownListController> {
public:
    explicit CDropDownList(IZelUnknown* boss) : CZelImplementation(boss) {}
    void AddItem(const ZelString& key) override { m_items.push_back(key); }
    // Drops the selection along with the items, since an old index would point at nothing.
    // Observers are not told.
    void Clear() override
    {
        m_items.clear();
        m_selected = -1;
    }
    int32_t Count() override { return int32_t(m_items.size()); }
    ZelString GetItem(int32_t n) override
    {
        // Items are stored as keys and translated on each read. An index outside the list gives an
        // empty string, so GetItem(GetSelected()) also works with no selection, when the index is
        // -1.
        if (n < 0 || n >= Count())
            return ZelString();
        ZelString text = m_items[size_t(n)];
        text.Translate();
        return text;
    }
    void Select(int32_t n, bool16 notify) override
    {
        // An index outside the items means no selection: Select(5) on three items stores -1, and
        // -1 is then also the number announced.
        m_selected = n >= 0 && n < Count() ? n : -1;
        if (notify)
            Announce(this, kDefaultIID, m_selected);
    }
    int32_t GetSelected() override { return m_selected; }

private:
    std::vector<ZelString> m_items;
    int32_t m_selected = -1;
};

class CPanelMenuData : public CZelImplementation<IPanelMenuData> {
public:
    explicit CPanelMenuData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetMenuName(const ZelString& name) override { m_name = name; }
    ZelString GetMenuName() override { return m_name; }

private:
    ZelString m_name;
};

// Marks a boss as a provider of kPreferencesPanelService, the service that MakePanels goes through
// to find panels.
class CPreferencesPanelProvider : public CServiceProvider {
public:
    explicit CPreferencesPanelProvider(IZelUnknown* boss) : CServiceProvider(boss, kPreferencesPanelService) {}
};

// Every widget of a panel and of the panels inside it, depth first.
template <class F>
void ForEachWidget(IPanelControlData* panel, F&& f)
{
    // A widget is visited before its children, and a leaf ends the recursion because its panel
    // pointer is null. The length is read again on each turn, so a widget that the callback
    // appends to the panel is visited too. `inner` holds the nested panel while its children are
    // walked.
    for (int32_t i = 0; panel && i < panel->Length(); ++i) {
        IControlView* w = panel->GetWidget(i);
        f(w);
        InterfacePtr<IPanelControlData> inner(w, IPanelControlData::kDefaultIID);
        ForEachWidget(inner.get(), f);
    }
}

// A file dialog, headless: it takes the script's answer for its title; the
// text typed into widget 0 is the answer (a path, or an open-file dialog's
// paths a line each). A dialog with file types shows them in widget 1
// ("name (extension)" each, one line a type) and the answer's pick of
// widget 1 chooses one (from 0); *type is the chosen one from 1, or stays as
// it was without a pick. Empty when the dialog was cancelled or nothing was
// typed.
std::string AskForText(const ZelString& title, const ZelString& shown,
                       const std::vector<std::pair<ZelString, ZelString>>* types = nullptr, int32_t* type = nullptr)
{
    DialogTranscript t;
    t.title = title.GetPlatformString();
    t.shown.emplace_back(WidgetID(0), shown.GetPlatformString());
    if (types && !types->empty()) {
        // A type named Text with the extension txt adds the line "Text (txt)". The line order is
        // the order of `types`, which is what a pick's index refers to.
        std::string lines;
        for (const auto& [name, extension] : *types)
            lines += name.GetPlatformString() + " (" + extension.GetPlatformString() + ")\n";
        t.shown.emplace_back(WidgetID(1), lines);
    }
    // A free function has no boss to start from, so the host is found through the utilities boss.
    InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(host::IHostLink::kDefaultIID));
    DialogScript* script = ScriptOf(host::HostOf(utils));
    DialogAnswer answer;
    // Without a fitting answer the dialog counts as cancelled, and the transcript is marked as not
    // expected so that a test can tell this from a scripted Cancel.
    if (!script || !script->Take(t.title, answer)) {
        t.expected = false;
        answer.press = kCancelButtonWidgetID;
    }
    std::string text;
    for (const auto& [id, typed] : answer.type)
        if (id == WidgetID(0)) {
            // If the answer types into widget 0 more than once, the last text is the result, while
            // the transcript keeps them all.
            text = typed;
            t.typed.emplace_back(id, typed);
        }
    // A pick outside the types is no choice: the dialog keeps its type.
    for (const auto& [id, index] : answer.pick)
        if (id == WidgetID(1) && types && type && index >= 0 && index < int32_t(types->size()))
            *type = index + 1;
    t.pressed = answer.press;
    if (script)
        script->Record(std::move(t));
    // Typed text counts only when OK was pressed. Cancelled and nothing typed therefore look the
    // same to callers, both being an empty string.
    return answer.press == kOKButtonWidgetID ? text : std::string();
}

bool16 AskForPath(const ZelString& title, const ZelString& shown, SysFile* chosen,
                  const std::vector<std::pair<ZelString, ZelString>>* types = nullptr, int32_t* type = nullptr)
{
    // An empty path means no choice, and *chosen then keeps its old value. Callers that want just
    // the yes or no may pass null for `chosen`.
    const std::string path = AskForText(title, shown, types, type);
    if (path.empty())
        return kFalse;
    if (chosen)
        *chosen = SysFile(path);
    return kTrue;
}

// The open-file dialog, asked by its title ("Open" by default): the typed
// answer's lines are the chosen files (the first alone unless several are
// allowed; empty lines passed over).
class COpenFileDialog : public CZelImplementation<IOpenFileDialog> {
public:
    explicit COpenFileDialog(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetTitle(const ZelString& title) override { m_title = title; }
    void SetFileTypeOption(int32_t option) override { m_option = option; }
    void SetDefaultExtension(const ZelString& extension) override { m_extension = extension; }
    void AddExtension(const ZelString& name, const ZelString& extension) override
    {
        m_types.emplace_back(name, extension);
    }
    // The host's import formats, each under its extension.
    void AddStandardTypes() override
    {
        // The extension serves as both name and extension, so such a type shows as "txt (txt)".
        // Without a registry no types are added.
        InterfacePtr<IFileTypeRegistry> registry(CreateObjectTyped<IFileTypeRegistry>(kFileTypeRegistryBoss));
        std::vector<ZelString> extensions;
        if (registry)
            registry->GetImportExtensions(extensions);
        for (const ZelString& extension : extensions)
            m_types.emplace_back(extension, extension);
    }
    // The chosen type counted from 1, or 0 when there are no types. An unset or out-of-range
    // choice counts as the first type. A scripted pick of index 1 out of three is stored as 2 and
    // returned as 2.
    int32_t GetFilterIndex() override
    {
        if (m_types.empty())
            return 0;
        return m_fileType >= 1 && m_fileType <= int32_t(m_types.size()) ? m_fileType : 1;
    }
    bool16 DoDialog(const SysFile* startFile, SysFileList* chosen, bool16 allowMultiple, const ZelString* title) override
    {
        ZelString shown = m_title.IsEmpty() ? ZelString("Open") : m_title;
        // A title passed to this call goes before the one from SetTitle, and "Open" is the last
        // resort. The script is matched against the translated result, not the key.
        if (title && !title->IsEmpty())
            shown = *title;
        shown.Translate();
        // Starts from the current type; AskForText changes it only for a valid pick. The result is
        // kept in m_fileType, so GetFilterIndex reports it after the dialog and the next call
        // starts from it.
        int32_t type = GetFilterIndex();
        const std::string text = AskForText(shown, ZelString(startFile ? startFile->GetPath() : std::string()), &m_types, &type);
        m_fileType = type;
        SysFileList files;
        size_t from = 0;
        // Walks the lines. "a\n\nb" appends "a", skips the empty line at 2, appends "b" and stops
        // as `from` becomes 5, past the size of 4. With allowMultiple off, the loop ends once one
        // file is in the list. An empty text adds nothing, which makes the dialog return kFalse
        // below.
        while (from <= text.size() && (allowMultiple || files.Length() == 0)) {
            const size_t end = std::min(text.find('\n', from), text.size());
            if (end > from)
                files.Append(SysFile(text.substr(from, end - from)));
            from = end + 1;
        }
        if (files.Length() == 0)
            return kFalse;
        if (chosen)
            *chosen = files;
        return kTrue;
    }

private:
    ZelString m_title, m_extension;
    int32_t m_option = 0, m_fileType = 0;
    std::vector<std::pair<ZelString, ZelString>> m_types;
};

// The save-file dialog, asked by its title ("Save As" by default).
class CSaveFileDialog : public CZelImplementation<ISaveFileDialog> {
public:
    explicit CSaveFileDialog(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetTitle(const ZelString& title) override { m_title = title; }
    void SetFileTypeOption(int32_t option) override { m_option = option; }
    void SetDefaultName(const ZelString& name) override { m_name = name; }
    void SetFileType(int32_t fileType) override { m_fileType = fileType; }
    // The simple form, showing the default name as it was set. DoDialogFrom starts from a file
    // instead and can also report whether the picked file exists already.
    bool16 DoDialog(SysFile* chosen) override
    {
        ZelString title = m_title.IsEmpty() ? ZelString("Save As") : m_title;
        title.Translate();
        return Ask(title, m_name, chosen);
    }
    void AddExtension(const ZelString& name, const ZelString& extension) override
    {
        m_types.emplace_back(name, extension);
    }
    int32_t GetFilterIndex() override
    {
        if (m_types.empty())
            return 0;
        return m_fileType >= 1 && m_fileType <= int32_t(m_types.size()) ? m_fileType : 1;
    }
    bool16 DoDialogFrom(const SysFile& defaultFile, SysFile* chosen, bool16* replaced, bool16 nameOnly, bool16,
                        const ZelString* title) override
    {
        ZelString shown = m_title.IsEmpty() ? ZelString("Save As") : m_title;
        if (title && !title->IsEmpty())
            shown = *title;
        shown.Translate();
        std::string start = defaultFile.GetPath();
        if (nameOnly) {
            // Keeps what follows the last slash: "/a/b/c.txt" shows as "c.txt". A path without a
            // slash is shown whole.
            const size_t slash = start.find_last_of('/');
            if (slash != std::string::npos)
                start = start.substr(slash + 1);
        }
        // A local takes the pick so that the existence test below works even when the caller
        // passes no `chosen`, and so that *chosen changes only after OK.
        SysFile picked;
        const bool16 ok = Ask(shown, ZelString(start), &picked);
        if (ok && chosen)
            *chosen = picked;
        if (replaced) {
            // With an error code the test reports a file system failure as a file that doesn't
            // exist instead of throwing.
            std::error_code ec;
            *replaced = ok && std::filesystem::exists(picked.GetPath(), ec) ? kTrue : kFalse;
        }
        return ok;
    }

private:
    // Both save dialogs pass through here, so the file type is carried from one to the next in
    // m_fileType in the same way as in COpenFileDialog.
    bool16 Ask(const ZelString& title, const ZelString& shown, SysFile* chosen)
    {
        int32_t type = GetFilterIndex();
        const bool16 ok = AskForPath(title, shown, chosen, &m_types, &type);
        m_fileType = type;
        return ok;
    }

    ZelString m_title, m_name;
    int32_t m_option = 0, m_fileType = 0;
    std::vector<std::pair<ZelString, ZelString>> m_types;
};

// The folder chooser, asked by its prompt.
class CFolderChooser : public CZelImplementation<IFolderChooser> {
public:
    explicit CFolderChooser(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetPrompt(const ZelString& prompt) override { m_prompt = prompt; }
    // The prompt is passed on as it was set, without translation, so a scripted answer is matched
    // against that exact text.
    bool16 DoDialog(SysFile* chosen) override { return AskForPath(m_prompt, ZelString(), chosen); }

private:
    ZelString m_prompt;
};

// Revealing a file in the system's file browser: recorded in the script.
class CRevealFile : public CZelImplementation<IRevealFile> {
public:
    explicit CRevealFile(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Reveal(const SysFile& file) override
    {
        if (DialogScript* script = ScriptOf(host::HostOf(this)))
            script->RecordRevealed(file.GetPath());
    }
};

// The wait cursor: the script counts each time it comes up.
class CWaitCursor : public CZelImplementation<IWaitCursor> {
public:
    explicit CWaitCursor(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Hold() override
    {
        // Holds nest, and just the step from none to one shows the cursor. Hold, Hold, LetGo,
        // LetGo, Hold is counted by the script as two showings.
        if (m_holders++ == 0)
            if (DialogScript* script = ScriptOf(host::HostOf(this)))
                script->RecordWaitCursor();
    }
    void LetGo() override
    {
        // A LetGo without a matching Hold is ignored. A count below zero would make the next Hold
        // miss its showing.
        if (m_holders > 0)
            --m_holders;
    }
    bool16 IsShown() override { return m_holders > 0 ? kTrue : kFalse; }

private:
    int32_t m_holders = 0;
};

// The modifier keys: each is down while a scripted answer holding it is
// pressed, or while a test holds it through the script.
class CKeyboardState : public CZelImplementation<IKeyboardState> {
public:
    explicit CKeyboardState(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsShiftPressed() override
    {
        // Keys are read from the script at the moment of the call, so the result follows what
        // CDialog::Open holds around validation and closing. Without a script no key is down.
        DialogScript* script = ScriptOf(host::HostOf(this));
        return script && script->ShiftHeld() ? kTrue : kFalse;
    }
    bool16 IsOptionAltPressed() override
    {
        DialogScript* script = ScriptOf(host::HostOf(this));
        return script && script->AltHeld() ? kTrue : kFalse;
    }
    bool16 IsCommandPressed() override
    {
        DialogScript* script = ScriptOf(host::HostOf(this));
        return script && script->CommandHeld() ? kTrue : kFalse;
    }
    bool16 IsVirtualKeyPressed(uint32_t key) override
    {
        DialogScript* script = ScriptOf(host::HostOf(this));
        return script && script->KeyHeld(key) ? kTrue : kFalse;
    }
};

// ---- the dialog ------------------------------------------------------------------

// The running host, through the utilities boss's link (for bosses that are
// no session objects).
host::PlugInHost* RunningHost()
{
    InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(host::IHostLink::kDefaultIID));
    return host::HostOf(utils);
}

class CDialog : public CZelImplementation<IDialog> {
public:
    explicit CDialog(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Runs a whole modal session and returns the button that ended it. The order is fixed: make
    // controls, initialise fields, attach observers, take the first snapshot, apply the answer,
    // take the last snapshot, validate, apply or cancel, detach, record. Controllers and observers
    // are called inside host guards because they can be plug-in code.
    WidgetID Open() override
    {
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IDialogController> controller(this, IDialogController::kDefaultIID);
        // A boss without panel data cannot be shown: it counts as cancelled, with no answer used
        // up and nothing recorded.
        if (!panel)
            return kCancelButtonWidgetID;
        m_open = true;
        // Controls are made before the controllers run, so InitializeFields can work on them. This
        // covers the panel's direct children.
        for (int32_t i = 0; i < panel->Length(); ++i)
            panel->GetWidget(i)->CreateControl();
        // The dialog's controller, then those of the panels it holds.
        std::vector<InterfacePtr<IDialogController>> controllers;
        // Asks for the interface again so that the list holds a reference of its own next to the
        // one in `controller`.
        if (controller)
            controllers.emplace_back(controller.get(), IDialogController::kDefaultIID);
        ForEachWidget(panel, [&](IControlView* w) {
            if (InterfacePtr<IDialogController> c{w, IDialogController::kDefaultIID})
                controllers.push_back(std::move(c));
        });
        for (auto& c : controllers)
            host::GuardedVoid(nullptr, "InitializeFields", [&] { c->InitializeFields(); });
        // Observers of the widgets as initialised (a controller may add some),
        // the dialog's own last.
        std::vector<InterfacePtr<IObserver>> observers;
        ForEachWidget(panel, [&](IControlView* w) {
            if (InterfacePtr<IObserver> o{w, kWidgetObserverIID})
                observers.push_back(std::move(o));
        });
        if (InterfacePtr<IObserver> own{this, kWidgetObserverIID})
            observers.push_back(std::move(own));
        // Present on selectable dialogs. It has to attach after InitializeFields, because
        // CPanelSwitchObserver finds its list box by comparing the row count with the panel count,
        // and both are settled while the fields are set up.
        if (InterfacePtr<IObserver> switcher{this, kPanelSwitchObserverIID})
            observers.push_back(std::move(switcher));
        for (auto& o : observers)
            host::GuardedVoid(nullptr, "AutoAttach", [&] { o->AutoAttach(); });

        DialogTranscript t;
        t.title = GetTitle().GetPlatformString();
        // The first snapshot comes after initialising and attaching but before any input, so it
        // holds what a user would see on opening.
        ForEachWidget(panel, [&](IControlView* w) { t.shown.emplace_back(w->GetWidgetID(), Shown(w)); });

        host::PlugInHost* running = HostOfApplication();
        // A named local, so it lives until Open returns and spans the input, the validation and
        // the closing calls.
        AcquireModalDialogState modal(running ? running->HostObject() : nullptr);
        DialogScript* script = ScriptOf(running);
        DialogAnswer answer;
        // Take leaves `answer` untouched when it fails, so the loops below find nothing to enter
        // and the dialog goes straight to Cancel.
        if (!script || !script->Take(t.title, answer)) {
            t.expected = false;
            answer.press = kCancelButtonWidgetID;
        }
        // These entries set the text without an announcement; a script that needs observers to
        // react to typing uses a kType step instead. An ID that isn't found or has no text is
        // skipped without a trace, while RunStep notes an unknown widget in the transcript.
        for (const auto& [id, text] : answer.type) {
            IControlView* w = Find(panel, id);
            InterfacePtr<ITextControlData> data(w, ITextControlData::kDefaultIID);
            if (!data)
                continue;
            data->SetString(ZelString(text));
            t.typed.emplace_back(id, Shown(w));
        }
        for (const auto& [cluster, button] : answer.choose) {
            IControlView* w = Find(panel, cluster);
            InterfacePtr<IClusterPanelData> data(w, IClusterPanelData::kDefaultIID);
            // The button must be a direct child of the dialog's panel, next to the cluster and not
            // inside it. The transcript then shows the choice in hex, so button 31 reads "0x1f".
            if (!data || !panel->FindWidget(button))
                continue;
            data->SetSelectedWidget(button);
            t.typed.emplace_back(cluster, Shown(w));
        }
        // Checks and picks are set with notification, so observers can change other widgets in
        // between. Their effect shows up in the last snapshot rather than as typed entries.
        for (const auto& [id, state] : answer.check) {
            InterfacePtr<ITriStateControlData> box(Find(panel, id), ITriStateControlData::kDefaultIID);
            if (box)
                box->SetState(ITriStateControlData::State(state), kTrue);
        }
        for (const auto& [id, item] : answer.pick) {
            InterfacePtr<IDropDownListController> list(Find(panel, id), IDropDownListController::kDefaultIID);
            if (list)
                list->Select(item, kTrue);
        }
        for (const auto& [id, text] : answer.paste) {
            InterfacePtr<IScrapSuite> suite(Find(panel, id), IScrapSuite::kDefaultIID);
            Utils<IHostClipboard> clipboard;
            if (!suite || !clipboard)
                continue;
            // The clipboard is filled before CanPaste is asked, since the answer may depend on
            // what is there. A later entry replaces the text, and the last one stays on the
            // clipboard after the dialog.
            clipboard->SetText(ZelString(text));
            if (suite->CanPaste())
                host::GuardedVoid(nullptr, "Paste", [&] { (void)suite->Paste(); });
        }
        if (!answer.drop.empty()) {
            InterfacePtr<IPasteboardData> drag(CreateObjectTyped<IPasteboardData>(kPasteboardDataBoss));
            Utils<IHostClipboard> clipboard;
            // Format names become numbers through the same clipboard table that plug-ins use, so a
            // target that registered the same name recognises the data. The drop goes to the
            // dialog boss itself, not to one of its widgets.
            if (drag && clipboard) {
                for (const auto& [format, bytes] : answer.drop)
                    drag->SetData(clipboard->RegisterFormat(format.c_str()), std::vector<uint8_t>(bytes.begin(), bytes.end()));
                t.dropResult = DropOnWidget(this, drag);
            }
        }
        // Steps come after all the bulk entries and run in the order given, so each one sees what
        // the earlier ones and their observers did.
        for (const DialogStep& step : answer.steps)
            RunStep(panel, step, t);
        // Taken before validation and closing, so it shows the fields as they stood when the
        // button was pressed.
        ForEachWidget(panel, [&](IControlView* w) { t.final.emplace_back(w->GetWidgetID(), Shown(w)); });
        WidgetID pressed = answer.press;
        // Modifier keys go down only now, for the validating, applying and closing calls, and are
        // released after them. Observers running during the input above don't see the keys this
        // answer holds.
        if (script) {
            script->HoldShift(answer.holdShift);
            script->HoldAlt(answer.holdAlt);
            script->HoldCommand(answer.holdCommand);
        }
        // Validation happens only on OK and stops at the first controller that names a widget. If
        // the second of three returns 0x20, the press becomes Cancel, the third isn't asked, and
        // the loop below gives all three UserCancelled.
        for (auto& c : controllers) {
            if (pressed != kOKButtonWidgetID)
                break;
            const WidgetID wrong =
                host::Guarded(nullptr, "ValidateFields", WidgetID(0), [&] { return c->ValidateFields(); });
            if (wrong != WidgetID(0))
                pressed = kCancelButtonWidgetID; // a wrong field: the script gets no second chance
        }
        // A preview standing at OK is put back and the fields applied once,
        // as the dialog's one step; Cancel only puts it back.
        if (InterfacePtr<IPreviewManager> preview{this, IPreviewManager::kDefaultIID}) {
            preview->UndoPreview();
            preview->SetPreviewOn(kFalse);
        }
        // A controller gets its result and then ClosingDialog before the next one has its turn. A
        // button other than OK counts as cancelling, but its own ID is passed on and returned.
        for (auto& c : controllers) {
            if (pressed == kOKButtonWidgetID)
                host::GuardedVoid(nullptr, "ApplyFields", [&] { c->ApplyFields(pressed); });
            else
                host::GuardedVoid(nullptr, "UserCancelled", [&] { c->UserCancelled(pressed); });
            host::GuardedVoid(nullptr, "ClosingDialog", [&] { c->ClosingDialog(); });
        }
        if (script) {
            script->HoldShift(false);
            script->HoldAlt(false);
            script->HoldCommand(false);
        }
        // Detaches the very observers that were attached, from the held list, because the widget
        // tree may have changed since. It comes after ApplyFields and ClosingDialog, so changes
        // made there still reach them.
        for (auto& o : observers)
            host::GuardedVoid(nullptr, "AutoDetach", [&] { o->AutoDetach(); });
        // The button after validation, which can be Cancel although the script pressed OK.
        t.pressed = pressed;
        if (script)
            script->Record(std::move(t));
        m_open = false;
        return pressed;
    }
    // Open runs to its end inside one call, so there is nothing to take down here; this just
    // lowers what IsOpen reports.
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
    // Plays one scripted action and adds one entry to the transcript's typed list: the widget's
    // state afterwards, or a note saying why nothing was done.
    static void RunStep(IPanelControlData* panel, const DialogStep& step, DialogTranscript& t)
    {
        // The callback runs before the widget is looked up, so the entry recorded for the step
        // reflects what the callback did to that widget.
        if (step.kind == DialogStep::kRun && step.run)
            step.run();
        IControlView* w = Find(panel, step.widget);
        if (!w) {
            t.typed.emplace_back(step.widget, "(no such widget)");
            return;
        }
        // A user cannot type into or choose in a disabled widget. (A press
        // goes to the button's observers, which decide.)
        const bool entry = step.kind == DialogStep::kType || step.kind == DialogStep::kPick ||
                           step.kind == DialogStep::kCheck || step.kind == DialogStep::kChoose ||
                           step.kind == DialogStep::kTrack;
        if (entry && !w->IsEnabled()) {
            t.typed.emplace_back(step.widget, "(disabled)");
            return;
        }
        switch (step.kind) {
        case DialogStep::kClick:
            // A press is announced with the button's own ID as the change, so one observer can
            // tell several buttons apart.
            if (InterfacePtr<ISubject> subject{w, ISubject::kDefaultIID})
                subject->Change(ClassID(step.widget.Get()), kButtonPressProtocol, nullptr);
            break;
        case DialogStep::kSelectRows:
            if (InterfacePtr<IListBoxController> list{w, IListBoxController::kDefaultIID})
                list->SelectRows(step.rows, kTrue);
            break;
        // Only the first of the step's rows counts; an empty list passes -1 as the row.
        case DialogStep::kDoubleClick:
            (void)DoubleClickRow(w, step.rows.empty() ? -1 : step.rows.front());
            break;
        case DialogStep::kPick:
            if (InterfacePtr<IDropDownListController> list{w, IDropDownListController::kDefaultIID})
                list->Select(step.value, kTrue);
            break;
        case DialogStep::kCheck:
            if (InterfacePtr<ITriStateControlData> box{w, ITriStateControlData::kDefaultIID})
                box->SetState(ITriStateControlData::State(step.value), kTrue);
            break;
        case DialogStep::kNudge:
            if (InterfacePtr<ISubject> subject{w, ISubject::kDefaultIID}) {
                // Any positive value nudges up, zero and negative values nudge down. Observers get
                // a pointer to this local, which is good only during the call.
                int32_t direction = step.value > 0 ? 1 : -1;
                subject->Change(ClassID(step.widget.Get()), kNudgeProtocol, &direction);
            }
            break;
        case DialogStep::kChoose:
            // A radio button turned on: its cluster announces the button
            // (under 0xfee0) for the dialog's observers.
            if (InterfacePtr<IClusterPanelData> cluster{w, IClusterPanelData::kDefaultIID}) {
                cluster->SetSelectedWidget(WidgetID(uint32_t(step.value)));
                Announce(w, IClusterPanelData::kDefaultIID, step.value);
            }
            break;
        case DialogStep::kTrack:
            // A drag of the thumb to that x, as the slider's tracker takes it.
            if (InterfacePtr<ISliderTracker> tracker{w, ISliderTracker::kDefaultIID})
                tracker->TrackTo({step.value, w->GetHeight() / 2});
            break;
        case DialogStep::kType:
            // Typed as a user types: a field with a subject announces its new
            // text there (under 0x603) for the dialog's observers.
            if (InterfacePtr<ITextControlData> text{w, ITextControlData::kDefaultIID}) {
                // The text is stored before the announcement, so an observer that reads the field
                // gets the new text.
                text->SetString(ZelString(step.text));
                Announce(w, ITextControlData::kDefaultIID, 0);
            }
            break;
        case DialogStep::kRun:
            break;
        }
        // Read after the observers have run, so a field that one of them corrected is recorded as
        // corrected.
        t.typed.emplace_back(step.widget, Shown(w));
    }
    // Searches nested panels too. The first match in depth-first order wins when IDs repeat, and a
    // null panel or an unknown ID gives null. The pointer is borrowed from the panel that holds
    // the widget.
    static IControlView* Find(IPanelControlData* panel, WidgetID id)
    {
        IControlView* found = nullptr;
        ForEachWidget(panel, [&](IControlView* w) {
            if (!found && w->GetWidgetID() == id)
                found = w;
        });
        return found;
    }
    // The running host, through the utilities boss's link.
    static host::PlugInHost* HostOfApplication() { return RunningHost(); }

    bool m_open = false;
};

// A widget's text from its view: a drop-down list takes it as its items, an
// icon widget as its icon number (decimal; any other text leaves it 0).
void SetWidgetText(IControlView* widget, const WidgetLayout& w)
{
    if (InterfacePtr<IIconSuiteData> icon{widget, IIconSuiteData::kDefaultIID}) {
        int32_t number = 0;
        const char* end = w.text.data() + w.text.size();
        // The whole text must be a number: "12" gives 12, while "12a" stops before the end and
        // gives 0. A number too large for int32_t is read to the end without being stored, so it
        // leaves 0 as well, and so does an empty text.
        if (std::from_chars(w.text.data(), end, number).ptr != end)
            number = 0;
        icon->SetIconID(number);
        return;
    }
    // A combo box's text is its field's; its items are its controller's.
    if (InterfacePtr<IDropDownListController> list{widget, IDropDownListController::kDefaultIID};
        list && !InterfacePtr<ITextControlData>(widget, ITextControlData::kDefaultIID)) {
        // Items are separated by bars: "A|B" makes two items and "A|B|" three, the last one empty.
        // An empty text makes none. The widget's flags aren't consulted, because CDropDownList
        // translates its items when they are read.
        size_t from = 0;
        while (from <= w.text.size() && !w.text.empty()) {
            const size_t bar = w.text.find('|', from);
            list->AddItem(ZelString(w.text.substr(from, bar == std::string::npos ? std::string::npos : bar - from)));
            if (bar == std::string::npos)
                break;
            from = bar + 1;
        }
        // The first item starts as the choice, or none if the list is empty. It is set without
        // notification since the widget is still being built.
        list->Select(list->Count() > 0 ? 0 : -1, kFalse);
        return;
    }
    if (InterfacePtr<ITextControlData> text{widget, ITextControlData::kDefaultIID})
        text->SetString(Localized(w.text, w.flags));
}

// The layout of a view resource; false when it cannot be found or read.
bool ReadView(host::PlugInHost* host, PluginID plugin, uint32_t type, uint32_t id, ViewLayout& layout)
{
    const host::PlugInResource* r = host ? host->FindLocalized(plugin, type, id) : nullptr;
    // A view must be stored as raw bytes; a resource held in another form counts as not found.
    const auto* raw = r ? std::get_if<zelres::RawResource>(&r->content) : nullptr;
    return raw && ParseViewResource(raw->bytes, layout);
}

// The boss of a view (a dialog or a panel) with its widgets, one reference;
// null when a class cannot be made.
IControlView* BuildView(const ViewLayout& rsrc)
{
    // Builds all or nothing. If the view lacks a panel or one widget cannot be made, null is
    // returned and the smart pointers release what was built so far.
    InterfacePtr<IControlView> view(CreateObjectTyped<IControlView>(rsrc.dialogClass));
    InterfacePtr<IPanelControlData> panel(view, IPanelControlData::kDefaultIID);
    if (!view || !panel)
        return nullptr;
    if (InterfacePtr<ITextControlData> title{view, ITextControlData::kDefaultIID})
        title->SetString(Localized(rsrc.title, 1));
    view->SetWidgetID(rsrc.dialogID);
    view->Resize(rsrc.width, rsrc.height);
    for (const WidgetLayout& w : rsrc.widgets) {
        InterfacePtr<IControlView> widget(CreateObjectTyped<IControlView>(w.cls));
        if (!widget)
            return nullptr;
        // ID and text are in place before the widget joins the panel. AddWidget takes its own
        // reference, so the local one can go at the end of the turn.
        widget->SetWidgetID(w.id);
        SetWidgetText(widget, w);
        panel->AddWidget(widget);
    }
    return view.forget();
}

// A panel of a selectable dialog as made: its view, its title (a key) and
// the class of its panel provider.
struct MadePanel {
    InterfacePtr<IControlView> view;
    std::string title;
    // CSelectableDialog::AddPanels looks this class up in its order list to sort the panels.
    ClassID providerClass;
};

// The panels that belong to the dialog called `name`: for every provider of
// the panel service whose panel creator's list (505) holds the name, the
// view its panel view table (511) gives under it. In the registry's order.
std::vector<MadePanel> MakePanels(host::PlugInHost* host, uint32_t name)
{
    std::vector<MadePanel> made;
    InterfacePtr<IK2ServiceRegistry> registry(host ? host->HostObject() : nullptr, IK2ServiceRegistry::kDefaultIID);
    if (!registry)
        return made;
    for (int32_t i = 0; i < registry->GetServiceProviderCount(kPreferencesPanelService); ++i) {
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kPreferencesPanelService, i));
        InterfacePtr<IPanelCreator> creator(provider, IPanelCreator::kDefaultIID);
        InterfacePtr<IBossIdentity> identity(provider, IBossIdentity::kDefaultIID);
        // The provider's class leads to the plug-in that owns it, and the resources are read from
        // that plug-in. A provider without a panel creator or a known plug-in is skipped and the
        // rest carry on.
        InterfacePtr<IClassInfo> info(identity ? host->Model().QueryClassInfo(identity->GetClass()) : nullptr);
        const host::LoadedPlugIn* plugin = info ? host->Find(info->GetPlugIn()) : nullptr;
        if (!creator || !plugin)
            continue;
        // The list and the view table share this one ID and are told apart by their content. If a
        // kind occurs more than once, the last one counts.
        const uint32_t id = uint32_t(creator->GetPanelRsrcID());
        const zelres::OrderedPanelList* list = nullptr;
        const zelres::PanelViewTable* views = nullptr;
        for (const host::PlugInResource& r : plugin->resources) {
            if (r.name != id)
                continue;
            if (const auto* l = std::get_if<zelres::OrderedPanelList>(&r.content))
                list = l;
            if (const auto* v = std::get_if<zelres::PanelViewTable>(&r.content))
                views = v;
        }
        if (!list || !views || std::find(list->panels.begin(), list->panels.end(), name) == list->panels.end())
            continue;
        // A provider can add several panels, one for each table row under the name. With rows 7 to
        // view 40 and 9 to view 41, the name 7 builds view 40. A view that cannot be read or built
        // is left out without affecting the others.
        for (const zelres::PanelView& v : views->entries) {
            ViewLayout layout;
            if (v.widget != name || !ReadView(host, plugin->id, 501, v.viewIndex, layout))
                continue;
            if (InterfacePtr<IControlView> view{BuildView(layout)})
                made.push_back(MadePanel{std::move(view), layout.title, identity->GetClass()});
        }
    }
    return made;
}

// The panels of a selectable dialog and the one shown. The dialog holds
// every panel (in its container), this keeps them in list order.
class CSelectableDialog : public CZelImplementation<ISelectableDialogSwitcher> {
public:
    explicit CSelectableDialog(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Makes the panels registered under `name`, sorts them, puts them into the dialog and returns
    // how many this call added. Further calls append to the panels already there. `container`
    // names the widget to hold them; if it isn't found or holds no widgets, the dialog itself
    // does.
    int32_t AddPanels(uint32_t name, const RsrcSpec& order, WidgetID container) override
    {
        host::PlugInHost* host = RunningHost();
        std::vector<MadePanel> made = MakePanels(host, name);
        const zelres::OrderedPanelList* list = nullptr;
        if (const host::LoadedPlugIn* plugin = host && order.id != 0 ? host->Find(order.plugin) : nullptr)
            for (const host::PlugInResource& r : plugin->resources)
                if (r.name == order.id && !list)
                    list = std::get_if<zelres::OrderedPanelList>(&r.content);
        if (list) {
            // The rank is the position of the provider's class in the list; a class that isn't
            // listed ranks after all that are. With the list A, B and the panels X, B, A the ranks
            // are 2, 1, 0, giving A, B, X. The stable sort keeps unlisted panels in registry
            // order.
            auto rank = [&](const MadePanel& p) {
                const auto at = std::find(list->panels.begin(), list->panels.end(), p.providerClass.Get());
                return at - list->panels.begin();
            };
            std::stable_sort(made.begin(), made.end(),
                             [&](const MadePanel& a, const MadePanel& b) { return rank(a) < rank(b); });
        }
        InterfacePtr<IPanelControlData> own(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IPanelControlData> inner(own ? own->FindWidget(container) : nullptr, IPanelControlData::kDefaultIID);
        IPanelControlData* into = inner ? inner.get() : own.get();
        if (!into)
            return 0;
        for (MadePanel& p : made) {
            // The panel takes the lasting reference to the view; m_panels remembers just the ID
            // and the title key, and GetNthPanel finds the view again by that ID.
            into->AddWidget(p.view);
            m_panels.push_back(Shown{p.view->GetWidgetID(), p.title});
        }
        // The first panel is shown until another is chosen; a later AddPanels call doesn't disturb
        // that choice.
        if (m_shown.Get() == 0 && !m_panels.empty())
            m_shown = m_panels.front().id;
        ShowRows();
        return int32_t(made.size());
    }
    // May come before or after AddPanels: both end in ShowRows, which does as much as it can with
    // what is known so far.
    void SetPanelList(WidgetID list, WidgetID title) override
    {
        m_list = list;
        m_title = title;
        ShowRows();
    }
    int32_t CountPanels() override { return int32_t(m_panels.size()); }
    IControlView* GetNthPanel(int32_t n) override
    {
        if (n < 0 || size_t(n) >= m_panels.size())
            return nullptr;
        IControlView* found = nullptr;
        InterfacePtr<IPanelControlData> own(this, IPanelControlData::kDefaultIID);
        // The panels can lie inside the container, so the whole tree is searched and not just the
        // dialog's direct children.
        ForEachWidget(own, [&](IControlView* w) {
            if (!found && w->GetWidgetID() == m_panels[size_t(n)].id)
                found = w;
        });
        return found;
    }
    bool16 SwitchToPanel(WidgetID panel) override
    {
        // An ID that isn't among the panels changes nothing and gives kFalse, so m_shown stays on
        // a panel that exists.
        const auto at = std::find_if(m_panels.begin(), m_panels.end(), [&](const Shown& p) { return p.id == panel; });
        if (at == m_panels.end())
            return kFalse;
        m_shown = panel;
        ShowRows();
        return kTrue;
    }
    WidgetID GetShownPanel() override { return m_shown; }

private:
    // Inside this class the name hides the free function Shown, so that function isn't reachable
    // here without qualification.
    struct Shown {
        WidgetID id;
        std::string title;
    };
    IControlView* OwnWidget(WidgetID id)
    {
        InterfacePtr<IPanelControlData> own(this, IPanelControlData::kDefaultIID);
        // ID 0 means that no list or title widget was named, so nothing is looked up for it.
        return own && id.Get() != 0 ? own->FindWidget(id) : nullptr;
    }
    // The list's rows (made again when the panels change), its selection and
    // the shown panel's title.
    void ShowRows()
    {
        int32_t shownRow = -1;
        for (size_t i = 0; i < m_panels.size(); ++i)
            if (m_panels[i].id == m_shown)
                shownRow = int32_t(i);
        if (InterfacePtr<ITextControlData> title{OwnWidget(m_title), ITextControlData::kDefaultIID})
            title->SetString(shownRow >= 0 ? Localized(m_panels[size_t(shownRow)].title, 1) : ZelString());
        InterfacePtr<IPanelControlData> rows(OwnWidget(m_list), IPanelControlData::kDefaultIID);
        InterfacePtr<IListBoxController> list(rows, IListBoxController::kDefaultIID);
        if (!rows || !list)
            return;
        // Panels are only ever appended to m_panels, so an equal row count means the rows are up
        // to date. The row order equals the panel order, which lets CPanelSwitchObserver use a row
        // number as a panel number.
        if (rows->Length() != int32_t(m_panels.size())) {
            rows->RemoveAllWidgets();
            for (const Shown& p : m_panels) {
                InterfacePtr<IControlView> row(CreateObjectTyped<IControlView>(kInfoStaticTextWidgetBoss));
                InterfacePtr<ITextControlData> text(row, ITextControlData::kDefaultIID);
                if (!row || !text)
                    return;
                text->SetString(Localized(p.title, 1));
                rows->AddWidget(row);
            }
        }
        list->SetMultipleSelection(kFalse);
        // The comparison ends a round trip: a change of selection can reach CPanelSwitchObserver,
        // which calls SwitchToPanel and so arrives here again, this time with the row already
        // matching. Selecting without the test could go on calling itself.
        if (list->GetSelected() != shownRow)
            list->Select(shownRow);
    }

    std::vector<Shown> m_panels;
    WidgetID m_shown;
    WidgetID m_list;
    WidgetID m_title;
};

// Shows the panel whose row the user chose in the panel-name list.
class CPanelSwitchObserver : public CObserver {
public:
    explicit CPanelSwitchObserver(IZelUnknown* boss) : CObserver(boss, kPanelSwitchObserverIID) {}
    void AutoAttach() override
    {
        // The IsAttached test keeps a second AutoAttach from attaching twice, which would deliver
        // each selection twice. If no list box fits yet, nothing is attached.
        if (InterfacePtr<ISubject> subject{List(), ISubject::kDefaultIID})
            if (!subject->IsAttached(this, kListBoxProtocol, AttachedAs()))
                subject->AttachObserver(this, kListBoxProtocol, AttachedAs());
    }
    void AutoDetach() override
    {
        if (InterfacePtr<ISubject> subject{List(), ISubject::kDefaultIID})
            subject->DetachObserver(this, kListBoxProtocol, AttachedAs());
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void*) override
    {
        InterfacePtr<IListBoxController> list(subject, IListBoxController::kDefaultIID);
        InterfacePtr<ISelectableDialogSwitcher> switcher(this, ISelectableDialogSwitcher::kDefaultIID);
        if (change != kListSelectionChange || protocol != kListBoxProtocol || !list || !switcher)
            return;
        // With no row selected the number is -1, GetNthPanel gives null and the shown panel stays.
        IControlView* panel = switcher->GetNthPanel(list->GetSelected());
        if (panel)
            switcher->SwitchToPanel(panel->GetWidgetID());
    }

private:
    // The list box the switcher shows its rows in: the dialog's only list
    // box whose row count is the panel count.
    IControlView* List()
    {
        InterfacePtr<IPanelControlData> own(this, IPanelControlData::kDefaultIID);
        InterfacePtr<ISelectableDialogSwitcher> switcher(this, ISelectableDialogSwitcher::kDefaultIID);
        // Goes through the dialog's direct children and takes the first list box that fits. Before
        // any panels are added, an empty list box fits too, with 0 rows for 0 panels.
        for (int32_t i = 0; own && switcher && i < own->Length(); ++i) {
            IControlView* w = own->GetWidget(i);
            InterfacePtr<IListBoxController> list(w, IListBoxController::kDefaultIID);
            InterfacePtr<IPanelControlData> rows(w, IPanelControlData::kDefaultIID);
            if (list && rows && rows->Length() == switcher->CountPanels())
                return w;
        }
        return nullptr;
    }
};

class CDialogMgr : public CZelImplementation<IDialogMgr> {
public:
    explicit CDialogMgr(IZelUnknown* boss) : CZelImplementation(boss) {}

    IDialog* CreateNewDialog(const RsrcSpec& rsrc, Modality) override
    {
        // A failed build gives a null view, and the query on it a null dialog, so failure comes
        // out as null without a further test. The dialog pointer holds its own reference, which
        // forget hands to the caller while `view` lets go of its own. The modality is not used.
        InterfacePtr<IControlView> view(Build(rsrc.plugin, rsrc.type, rsrc.id));
        InterfacePtr<IDialog> dialog(view, IDialog::kDefaultIID);
        return dialog.forget();
    }

    IDialog* CreatePreferencesDialog(WidgetID selected) override
    {
        // This dialog has no view resource: it is made from the plain dialog class and takes every
        // panel registered under kPreferencesDialogName as a direct child.
        InterfacePtr<IDialog> dialog(CreateObjectTyped<IDialog>(kDialogBoss));
        InterfacePtr<IPanelControlData> panel(dialog, IPanelControlData::kDefaultIID);
        if (!dialog || !panel)
            return nullptr;
        if (InterfacePtr<ITextControlData> title{dialog, ITextControlData::kDefaultIID})
            title->SetString(ZelString("Preferences"));
        std::vector<MadePanel> panels = MakePanels(host::HostOf(this), kPreferencesDialogName);
        // Brings the wanted panel to the front and keeps the others in order: A, B, C with C
        // selected becomes C, A, B. If no panel has the ID, the order stays as it was.
        std::stable_partition(panels.begin(), panels.end(),
                              [&](const MadePanel& p) { return p.view->GetWidgetID() == selected; });
        for (auto& p : panels)
            panel->AddWidget(p.view);
        return dialog.forget();
    }

    IControlView* CreateWidgetFromView(const RsrcSpec& rsrc) override { return Build(rsrc.plugin, rsrc.type, rsrc.id); }

    // Reads the resource once and builds `count` separate widgets from it, appended to `made`. The
    // caller owns one reference to each. The result can be smaller than `count` when a build
    // fails, and the widgets made up to then are kept.
    int32_t CreateWidgetsFromView(const RsrcSpec& rsrc, int32_t count, std::vector<IControlView*>& made) override
    {
        ViewLayout layout;
        if (count <= 0 || !Read(rsrc.plugin, rsrc.type, rsrc.id, layout))
            return 0;
        // With the room reserved first, push_back doesn't have to allocate while `view` is a bare
        // reference that nothing else would release.
        made.reserve(made.size() + size_t(count));
        int32_t n = 0;
        for (; n < count; ++n) {
            IControlView* view = Build(layout);
            if (!view)
                break;
            made.push_back(view);
        }
        return n;
    }

private:
    bool Read(PluginID plugin, uint32_t type, uint32_t id, ViewLayout& layout)
    {
        return ReadView(host::HostOf(this), plugin, type, id, layout);
    }
    IControlView* Build(PluginID plugin, uint32_t type, uint32_t id)
    {
        ViewLayout layout;
        return Read(plugin, type, id, layout) ? BuildView(layout) : nullptr;
    }
    static IControlView* Build(const ViewLayout& layout) { return BuildView(layout); }
};

} // namespace

// Reads a little-endian layout: class, ID, 16-bit width and height, title, widget count, then
// class, ID, flags and text for each widget. Fields are stored as they are read and widgets are
// appended, so pass a fresh ViewLayout and discard it when the result is false.
bool ParseViewResource(const std::vector<uint8_t>& b, ViewLayout& v)
{
    size_t at = 0;
    auto u32 = [&](uint32_t& x) {
        // `at` never passes the size, so the subtraction cannot wrap; every reader checks what is
        // left before it moves on.
        if (b.size() - at < 4)
            return false;
        // The low byte comes first: 34 12 00 00 reads as 0x1234. The casts come before the shifts
        // so that a high top byte doesn't land in a sign bit.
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
        // A string is one length byte and then that many characters, 255 at most: 03 a b c reads
        // as "abc" and moves on by 4. The first test must come first, because the second already
        // reads the length byte.
        if (b.size() - at < 1 || b.size() - at - 1 < b[at])
            return false;
        s.assign(reinterpret_cast<const char*>(&b[at + 1]), b[at]);
        at += 1 + b[at];
        return true;
    };
    uint32_t cls = 0, id = 0, count = 0;
    // The || chain reads the fields in stored order and stops at the first that fails, so the
    // order of the calls is the format. The count is held to kMaxWidgets before the loop trusts
    // it.
    if (!u32(cls) || !u32(id) || !u16(v.width) || !u16(v.height) || !str8(v.title) || !u32(count) || count > kMaxWidgets)
        return false;
    v.dialogClass = ClassID(cls);
    v.dialogID = WidgetID(id);
    for (uint32_t i = 0; i < count; ++i) {
        WidgetLayout w;
        uint32_t c = 0, wid = 0;
        if (!u32(c) || !u32(wid) || !u32(w.flags) || !str8(w.text))
            return false;
        w.cls = ClassID(c);
        w.id = WidgetID(wid);
        v.widgets.push_back(std::move(w));
    }
    // Bytes left over after the last widget also make the resource invalid.
    return at == b.size();
}

// Takes the first answer, in the order queued, that has this title or no title at all, and uses it
// up. With answers for "Save" and then an untitled one, a dialog called "Open" gets the second and
// "Save" stays queued. An untitled answer at the front goes to whichever dialog asks first.
bool DialogScript::Take(const std::string& title, DialogAnswer& answer)
{
    for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
        if (it->title.empty() || it->title == title) {
            // The answer is moved out before its entry is erased, and the function returns at once
            // because erasing invalidates the iterator.
            answer = std::move(*it);
            m_answers.erase(it);
            return true;
        }
    }
    // Dialogs and alerts that found no answer share this count; AnswerAlert adds to it too.
    ++m_unexpected;
    return false;
}

int32_t DialogScript::AnswerAlert(AlertTranscript transcript, int32_t defaultButton)
{
    // Alert answers go strictly by order, whatever the alert says. With none left, the default
    // button is given and the transcript is marked as not expected. The number isn't checked here,
    // as ModalAlert knows the buttons and does that.
    if (m_alertAnswers.empty()) {
        ++m_unexpected;
        transcript.expected = false;
        transcript.answer = defaultButton;
    } else {
        transcript.answer = m_alertAnswers.front();
        m_alertAnswers.pop_front();
    }
    // Copied out first, because the transcript is moved away on the next line.
    const int32_t answer = transcript.answer;
    m_questions.push_back(std::move(transcript));
    return answer;
}

DialogScript* TheDialogScript(host::PlugInHost& host) { return ScriptOf(&host); }

// Plays a drop in the order of a real drag: ask for acceptance, enter, then process with the
// format the target picked. -1 comes back when the target takes no drops, there is no drag, or the
// target declines; otherwise the result is that of the processing step.
int32_t DropOnWidget(IZelUnknown* target, IPasteboardData* drag)
{
    InterfacePtr<IDragDropTarget> dropTarget(target, IDragDropTarget::kDefaultIID);
    if (!dropTarget || !drag)
        return -1;
    const DragDropResponse response = host::Guarded(nullptr, "CouldAcceptTypes", DragDropResponse{},
                                                    [&] { return dropTarget->CouldAcceptTypes(drag); });
    if (!response.accept)
        return -1;
    host::GuardedVoid(nullptr, "DragEnter", [&] { dropTarget->DragEnter(); });
    return host::Guarded(nullptr, "ProcessDragDrop", int32_t(1),
                         [&] { return dropTarget->ProcessDragDrop(drag, response.format); });
}

// The scroll-bar widget's data, view, pointer and class (ScrollBars.cpp).
std::string RegisterScrollBars(host::HostRegistrar& registrar, ImplementationID subject);

// Binds the implementations first, then adds interfaces to the host's own bosses, then declares
// the widget and dialog classes. The texts returned by the class and part registrations are joined
// in order and returned; one of them doesn't stop the next.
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
    r.Implementation<COpenFileDialog>(kOpenFileDialogImpl);
    r.Implementation<CFolderChooser>(kFolderChooserImpl);
    r.Implementation<CRevealFile>(kRevealFileImpl);
    r.Implementation<CKeyboardState>(kKeyboardStateImpl);
    r.Implementation<CWaitCursor>(kWaitCursorImpl);
    r.Implementation<CTriStateData>(kTriStateDataImpl);
    r.Implementation<CDropDownList>(kDropDownListImpl);
    r.Implementation<CPreferencesPanelProvider>(kPreferencesPanelProviderImpl);
    r.Implementation<CPanelMenuData>(kPanelMenuDataImpl);
    r.Implementation<CPaletteUtils>(kPaletteUtilsImpl);
    r.Implementation<CSelectableDialog>(kSelectableDialogImpl);
    r.Implementation<CPanelSwitchObserver>(kPanelSwitchObserverImpl);
    // Both IDs stand for the IObserver interface, so one dialog boss can carry its own observer
    // and the panel switcher side by side, and CDialog::Open can ask for each.
    r.InterfaceType(kWidgetObserverIID, IObserver::kDefaultIID);
    r.InterfaceType(kPanelSwitchObserverIID, IObserver::kDefaultIID);
    RegisterListWidgetImplementations(r);
    RegisterSystemBeep(r);
    // ScriptOf looks for IDialogScript on the application object, so every scripted answer depends
    // on this entry.
    r.AddIn(host::kApplicationBoss, {{IDialogMgr::kDefaultIID.Get(), kDialogMgrImpl.Get()},
                                     {IDialogScript::kDefaultIID.Get(), kDialogScriptImpl.Get()}});
    // These are reached through the utilities boss, for example with Utils<IHostClipboard>, so
    // there is one clipboard, one wait-cursor count and one palette list for all users of that
    // boss.
    r.AddIn(host::kUtilsBoss, {{IAlertMgr::kDefaultIID.Get(), kAlertMgrImpl.Get()},
                               {IHostClipboard::kDefaultIID.Get(), kHostClipboardImpl.Get()},
                               {IRevealFile::kDefaultIID.Get(), kRevealFileImpl.Get()},
                               {IKeyboardState::kDefaultIID.Get(), kKeyboardStateImpl.Get()},
                               {IWaitCursor::kDefaultIID.Get(), kWaitCursorImpl.Get()},
                               {IPaletteUtils::kDefaultIID.Get(), kPaletteUtilsImpl.Get()}});
    const uint32_t view = IControlView::kDefaultIID.Get(), text = ITextControlData::kDefaultIID.Get();
    std::string e;
    // No controller or observer is listed here. CDialog::Open treats both as optional, and a
    // dialog class that needs them supplies its own.
    e += r.Class(kDialogBoss, kInvalidClass,
                 {{IDialog::kDefaultIID.Get(), kDialogImpl.Get()}, {IPanelControlData::kDefaultIID.Get(), kPanelImpl.Get()},
                  {text, kTextDataImpl.Get()}, {view, kControlViewImpl.Get()},
                  {IPreviewManager::kDefaultIID.Get(), kPreviewManagerImpl.Get()}});
    // Built on kDialogBoss, from which it gets the panel data that CSelectableDialog and
    // CPanelSwitchObserver query on their own boss.
    e += r.Class(kSelectableDialogBoss, kDialogBoss,
                 {{ISelectableDialogSwitcher::kDefaultIID.Get(), kSelectableDialogImpl.Get()},
                  {kPanelSwitchObserverIID.Get(), kPanelSwitchObserverImpl.Get()}});
    // Static texts have a subject: observers of the widgets made from them
    // (multi-line texts and their plug-in kinds) attach there.
    e += r.Class(kStaticTextWidgetBoss, kInvalidClass,
                 {{view, kControlViewImpl.Get()}, {text, kTextDataImpl.Get()}, {ISubject::kDefaultIID.Get(), kSubjectImpl.Get()}});
    e += r.Class(kButtonWidgetBoss, kInvalidClass,
                 {{view, kControlViewImpl.Get()}, {text, kTextDataImpl.Get()}, {ISubject::kDefaultIID.Get(), kSubjectImpl.Get()}});
    e += r.Class(kEditBoxWidgetBoss, kInvalidClass,
                 {{view, kControlViewImpl.Get()}, {text, kTextDataImpl.Get()},
                  {IScrapSuite::kDefaultIID.Get(), kEditboxScrapSuiteImpl.Get()},
                  {ISubject::kDefaultIID.Get(), kSubjectImpl.Get()}});
    e += r.Class(kPasteboardDataBoss, kInvalidClass, {{IPasteboardData::kDefaultIID.Get(), kPasteboardDataImpl.Get()}});
    // The cluster holds no widgets: its radio buttons sit beside it in the dialog's panel, which
    // is where CDialog::Open looks for a chosen button. They have no subject of their own either,
    // so the cluster announces the choice.
    e += r.Class(kClusterPanelWidgetBoss, kInvalidClass,
                 {{view, kControlViewImpl.Get()}, {IClusterPanelData::kDefaultIID.Get(), kClusterPanelDataImpl.Get()},
                  {ISubject::kDefaultIID.Get(), kSubjectImpl.Get()}});
    e += r.Class(kRadioButtonWidgetBoss, kInvalidClass, {{view, kControlViewImpl.Get()}, {text, kTextDataImpl.Get()}});
    e += r.Class(kCheckBoxWidgetBoss, kInvalidClass,
                 {{view, kControlViewImpl.Get()}, {text, kTextDataImpl.Get()},
                  {ITriStateControlData::kDefaultIID.Get(), kTriStateDataImpl.Get()},
                  {ISubject::kDefaultIID.Get(), kSubjectImpl.Get()}});
    // Has no text interface, and that matters: Shown and SetWidgetText tell a plain drop-down list
    // from a combo box by its absence.
    e += r.Class(kDropDownListWidgetBoss, kInvalidClass,
                 {{view, kControlViewImpl.Get()}, {IDropDownListController::kDefaultIID.Get(), kDropDownListImpl.Get()},
                  {ISubject::kDefaultIID.Get(), kSubjectImpl.Get()}});
    e += r.Class(kNudgeButtonsWidgetBoss, kInvalidClass,
                 {{view, kControlViewImpl.Get()}, {ISubject::kDefaultIID.Get(), kSubjectImpl.Get()}});
    e += r.Class(kSaveFileDialogBoss, kInvalidClass, {{ISaveFileDialog::kDefaultIID.Get(), kSaveFileDialogImpl.Get()}});
    e += r.Class(kOpenFileDialogBoss, kInvalidClass, {{IOpenFileDialog::kDefaultIID.Get(), kOpenFileDialogImpl.Get()}});
    e += r.Class(kFolderChooserBoss, kInvalidClass, {{IFolderChooser::kDefaultIID.Get(), kFolderChooserImpl.Get()}});
    // The services button: a widget that plug-ins give an event handler.
    e += r.Class(kServicesButtonWidgetBoss, kInvalidClass, {{view, kControlViewImpl.Get()}, {text, kTextDataImpl.Get()}});
    // The parts below get the implementation IDs passed in, so their widgets share the view, panel
    // and text implementations bound above.
    e += RegisterListWidgetClasses(r, {kControlViewImpl, kPanelImpl, kTextDataImpl, kEditboxScrapSuiteImpl});
    e += RegisterTreeViews(r, kControlViewImpl, kPanelImpl);
    e += RegisterPreviewAndSliders(r, kControlViewImpl, kTextDataImpl, kEditboxScrapSuiteImpl, kSubjectImpl);
    e += RegisterScrollBars(r, kSubjectImpl);
    e += RegisterActionsPart(r);
    e += RegisterApplicationStatePart(r);
    e += RegisterClipboardPart(r);
    return e;
}

} // namespace vistrel
