// A modal dialog as data: its template ID, title and controls. Hosts show it
// and report which control closed it; check boxes and edit fields they
// changed on the way are written back into the controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mfc {

constexpr uint32_t IDOK = 1;
constexpr uint32_t IDCANCEL = 2;

enum class ControlKind { Static, Icon, Button, CheckBox, Edit, Password };

struct Control {
    uint32_t id = 0;
    ControlKind kind = ControlKind::Static;
    std::string text;
    bool visible = true;
    bool enabled = true;  // a disabled control is shown but cannot be used
    bool checked = false;
};

class Dialog {
public:
    Dialog(uint32_t templateId, std::string title);

    Control& Add(uint32_t id, ControlKind kind, std::string text = {});
    // Null when the dialog has no such control.
    Control* Find(uint32_t id);
    const Control* Find(uint32_t id) const;

    // The button pressed by Enter; 0 for none.
    void SetDefaultButton(uint32_t id) { m_defaultButton = id; }
    uint32_t DefaultButton() const { return m_defaultButton; }

    uint32_t TemplateId() const { return m_templateId; }
    const std::string& Title() const { return m_title; }
    const std::vector<Control>& Controls() const { return m_controls; }
    std::vector<Control>& Controls() { return m_controls; }

    // What the user would read: title, then each visible static, edit and
    // check box text, then the visible buttons (disabled ones in
    // parentheses), one per line.
    std::string Transcript() const;

private:
    uint32_t m_templateId;
    std::string m_title;
    std::vector<Control> m_controls;
    uint32_t m_defaultButton = 0;
};

// The text of a control caption without its accelerator marks ("&Skip File"
// reads "Skip File", "&&" stays one "&").
std::string StripAccelerator(const std::string& caption);

class DialogHost {
public:
    virtual ~DialogHost() = default;
    // Shows the dialog until a visible button (or IDCANCEL: Escape, the close
    // box) closes it; answers that control's ID.
    virtual uint32_t RunModal(Dialog& dialog) = 0;
    // Shows a modeless window as it stands now; hosts without a screen
    // record or print it.
    virtual void ShowModeless(const Dialog& dialog) {}
};

// Runs the dialog on the current host, on the main thread: a call from any
// other thread is posted there (Md's main-thread queue) and waits until the
// main thread has pumped it and the dialog has closed.
//
// Every module of a program shows its dialogs on the program's host: a
// loaded library with its own copy of this layer and no host set in it hands
// the dialog to the program's RunModal, which programs linking this layer
// export by name. Where the program exports none, the library's dialogs are
// answered with their default buttons.
uint32_t RunModal(Dialog& dialog);
// Names the calling thread as the main thread (the first caller of
// RunModal otherwise). A program whose other threads show dialogs calls it
// before it starts them, or the first of them to ask becomes the main thread.
void SetMainThread();

// The host every dialog of the program runs on. Without one set, dialogs are
// answered with their default button (IDCANCEL when there is none).
DialogHost& CurrentDialogHost();
// The caller keeps ownership; null restores the default.
void SetDialogHost(DialogHost* host);

} // namespace mfc
