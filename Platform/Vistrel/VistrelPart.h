// Vistrel's part of the host: the dialog manager (0x11c, on the application
// boss), the dialog, panel, text and view implementations, the widget
// classes, the alert manager and the clipboard, and the dialog script that
// runs modal dialogs without windows.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <deque>
#include <set>
#include <functional>
#include <string>
#include <vector>

namespace vistrel {

// A view resource as read (the layout is in VistrelInterfaces.h).
struct WidgetLayout {
    ClassID cls;
    WidgetID id;
    uint32_t flags = 0; // bit 0: the text is a key
    std::string text;
};
struct ViewLayout {
    ClassID dialogClass;
    WidgetID dialogID;
    uint16_t width = 0, height = 0;
    std::string title;
    std::vector<WidgetLayout> widgets;
};
constexpr size_t kMaxWidgets = 1024;

// False for bytes that are cut, too many widgets, or bytes left over.
bool ParseViewResource(const std::vector<uint8_t>& bytes, ViewLayout& view);

// One scripted action inside an open dialog, run in order after the
// answer's other fields: press a button that does not close the dialog,
// select list rows, double-click a row, choose a drop-down item, type, set
// a check box.
struct DialogStep {
    // kCheck sets a check box to value (an ITriStateControlData state);
    // kNudge presses nudge buttons, up for a value above 0, else down;
    // kChoose turns on the radio button of ID value in the cluster;
    // kTrack drags a slider's thumb to x = value (its tracker);
    // kRun calls run: something done elsewhere while the dialog is up (a
    // document opened, say).
    enum Kind : int32_t { kClick, kSelectRows, kDoubleClick, kPick, kType, kCheck, kNudge, kChoose, kTrack, kRun };
    Kind kind = kClick;
    WidgetID widget;
    std::vector<int32_t> rows = {};
    int32_t value = 0;
    std::string text = {};
    std::function<void()> run = {};
};

// One scripted answer: the dialog it is for (its translated title; empty:
// any), the texts to type into widgets by ID, and the button to press.
struct DialogAnswer {
    std::string title;
    std::vector<std::pair<WidgetID, std::string>> type;
    WidgetID press = kOKButtonWidgetID;
    // Radio buttons to choose: (cluster, button).
    std::vector<std::pair<WidgetID, WidgetID>> choose = {};
    // Check boxes to set: (box, ITriStateControlData state).
    std::vector<std::pair<WidgetID, int32_t>> check = {};
    // Drop-down list items to choose: (list, index).
    std::vector<std::pair<WidgetID, int32_t>> pick = {};
    // Texts pasted into widgets through their clipboard suites.
    std::vector<std::pair<WidgetID, std::string>> paste = {};
    // A drag dropped onto the dialog: its formats by name, with their bytes.
    std::vector<std::pair<std::string, std::string>> drop = {};
    std::vector<DialogStep> steps = {};
    // Shift, Alt and Command are held down while the button is pressed.
    bool holdShift = false;
    bool holdAlt = false;
    bool holdCommand = false;
};

// A question alert as shown, and the button that answered it.
struct AlertTranscript {
    std::string text;
    std::vector<std::string> buttons; // translated, the empty ones left out
    int32_t answer = 0;
    bool expected = true;
};

// A menu as shown: its path and one line per item ("-" for a separator,
// else "name: enabled", "name: checked" or "name: disabled").
struct MenuTranscript {
    std::string path;
    std::vector<std::string> items;
};

// What one dialog showed and what was done in it. Texts of widgets with the
// password style are written as one "*" per character.
struct DialogTranscript {
    std::string title;
    std::vector<std::pair<WidgetID, std::string>> shown; // after InitializeFields
    std::vector<std::pair<WidgetID, std::string>> typed;
    // Every widget as it stood when the button was pressed.
    std::vector<std::pair<WidgetID, std::string>> final = {};
    int32_t dropResult = -2; // no drop; else DropOnWidget's answer
    WidgetID pressed;
    bool expected = true;
};

class DialogScript {
public:
    void Expect(DialogAnswer answer) { m_answers.push_back(std::move(answer)); }
    // The answer for a dialog of that title, taken from the queue; none:
    // the dialog is unexpected (counted, cancelled).
    bool Take(const std::string& title, DialogAnswer& answer);
    void Record(DialogTranscript transcript) { m_transcripts.push_back(std::move(transcript)); }
    void RecordAlert(std::string text) { m_alerts.push_back(std::move(text)); }

    // The answer (button number) of the next question alert; a question
    // without one is unexpected (counted) and gets its default button.
    void ExpectAlert(int32_t button) { m_alertAnswers.push_back(button); }
    int32_t AnswerAlert(AlertTranscript transcript, int32_t defaultButton);

    void RecordMenu(MenuTranscript menu) { m_menus.push_back(std::move(menu)); }
    // Files and folders shown in the system's file browser, in order.
    void RecordRevealed(std::string path) { m_revealed.push_back(std::move(path)); }
    const std::vector<std::string>& Revealed() const { return m_revealed; }
    // The modifier keys IKeyboardState answers; a test outside a dialog
    // holds them itself.
    void HoldShift(bool held) { m_shift = held; }
    void HoldAlt(bool held) { m_alt = held; }
    void HoldCommand(bool held) { m_command = held; }
    // Other keys by virtual-key code (a tracker reads the arrows while it drags).
    void HoldKey(uint32_t key, bool held)
    {
        if (held)
            m_keys.insert(key);
        else
            m_keys.erase(key);
    }
    bool KeyHeld(uint32_t key) const { return m_keys.count(key) != 0; }
    // How often the wait cursor came up.
    void RecordWaitCursor() { ++m_waitCursors; }
    int WaitCursors() const { return m_waitCursors; }
    bool ShiftHeld() const { return m_shift; }
    bool AltHeld() const { return m_alt; }
    bool CommandHeld() const { return m_command; }
    const std::vector<MenuTranscript>& Menus() const { return m_menus; }

    const std::vector<DialogTranscript>& Transcripts() const { return m_transcripts; }
    // Every alert's text, messages and questions, in order.
    const std::vector<std::string>& Alerts() const { return m_alerts; }
    const std::vector<AlertTranscript>& Questions() const { return m_questions; }
    int Unexpected() const { return m_unexpected; }
    size_t Pending() const { return m_answers.size() + m_alertAnswers.size(); }
    void Clear() { *this = DialogScript(); }

private:
    std::deque<DialogAnswer> m_answers;
    std::vector<DialogTranscript> m_transcripts;
    std::vector<std::string> m_alerts;
    std::deque<int32_t> m_alertAnswers;
    std::vector<AlertTranscript> m_questions;
    std::vector<MenuTranscript> m_menus;
    std::vector<std::string> m_revealed;
    bool m_shift = false;
    bool m_alt = false;
    bool m_command = false;
    std::set<uint32_t> m_keys;
    int m_waitCursors = 0;
    int m_unexpected = 0;
};

// Host-private (0xfe59, on the application boss): the script of the run.
class IDialogScript : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe59};
    virtual DialogScript* Script() = 0;

protected:
    ~IDialogScript() = default;
};

// The script of a started host, or null.
DialogScript* TheDialogScript(host::PlugInHost& host);

// Empty text on success.
std::string RegisterVistrelPart(host::HostRegistrar& registrar);

// The list widgets' part (ListWidgets.cpp), registered with the rest; their
// classes share the base widget implementations.
struct BaseWidgetImplementations {
    ImplementationID view, panel, text, scrapSuite;
};
void RegisterListWidgetImplementations(host::HostRegistrar& registrar);
// The preview manager, the slider data and pop-up slider, and the classes of
// the combo box with a pop-up slider and of the slider (PreviewManager.cpp).
std::string RegisterPreviewAndSliders(host::HostRegistrar& registrar, ImplementationID view, ImplementationID text,
                                      ImplementationID scrap, ImplementationID subject);
std::string RegisterListWidgetClasses(host::HostRegistrar& registrar, const BaseWidgetImplementations& base);
// The tree view and tree node classes over the base view and panel, with the
// tree view manager and node data (TreeViews.cpp).
std::string RegisterTreeViews(host::HostRegistrar& registrar, ImplementationID view, ImplementationID panel);

} // namespace vistrel
