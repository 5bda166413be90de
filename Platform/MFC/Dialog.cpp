#include "Platform/MFC/Dialog.h"

#include "Platform/Md/MessageQueue.h"
#include "Platform/Win32/Modules.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace mfc {

namespace {
constexpr const char* kProgramRunModal = "VeltraneRunModalDialog";
} // namespace

Dialog::Dialog(uint32_t templateId, std::string title) : m_templateId(templateId), m_title(std::move(title)) {}

Control& Dialog::Add(uint32_t id, ControlKind kind, std::string text)
{
    Control control;
    control.id = id;
    control.kind = kind;
    control.text = std::move(text);
    m_controls.push_back(std::move(control));
    return m_controls.back();
}

Control* Dialog::Find(uint32_t id)
{
    for (Control& c : m_controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

const Control* Dialog::Find(uint32_t id) const { return const_cast<Dialog*>(this)->Find(id); }

std::string StripAccelerator(const std::string& caption)
{
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        else if (caption[i] == '&')
            continue;
        out += caption[i];
    }
    return out;
}

std::string Dialog::Transcript() const
{
    std::string out = "[" + m_title + "]\n";
    std::string buttons;
    for (const Control& c : m_controls) {
        if (!c.visible)
            continue;
        switch (c.kind) {
        case ControlKind::Static:
            if (!c.text.empty())
                out += c.text + "\n";
            break;
        case ControlKind::CheckBox:
            out += std::string(c.checked ? "[x] " : "[ ] ") + StripAccelerator(c.text) + "\n";
            break;
        case ControlKind::Edit:
            out += StripAccelerator(c.text) + "\n";
            break;
        case ControlKind::Password:
            out += "********\n";
            break;
        case ControlKind::Button:
            buttons += (buttons.empty() ? "" : " ") + std::string(c.enabled ? "[" : "(") + StripAccelerator(c.text) +
                       (c.enabled ? "]" : ")");
            break;
        case ControlKind::Icon:
            break;
        }
    }
    if (!buttons.empty())
        out += buttons + "\n";
    return out;
}

namespace {

class DefaultHost final : public DialogHost {
public:
    uint32_t RunModal(Dialog& dialog) override
    {
        return dialog.DefaultButton() ? dialog.DefaultButton() : IDCANCEL;
    }
};

DefaultHost gDefaultHost;
std::atomic<DialogHost*> gHost{nullptr};

} // namespace

DialogHost& CurrentDialogHost()
{
    DialogHost* host = gHost.load();
    return host ? *host : gDefaultHost;
}

void SetDialogHost(DialogHost* host) { gHost = host; }

namespace {

std::mutex gMainMutex;
std::thread::id gMainThread;

bool OnMainThread()
{
    std::lock_guard lock(gMainMutex);
    if (gMainThread == std::thread::id())
        gMainThread = std::this_thread::get_id();
    return gMainThread == std::this_thread::get_id();
}

} // namespace

void SetMainThread()
{
    std::lock_guard lock(gMainMutex);
    gMainThread = std::this_thread::get_id();
}

namespace {

uint32_t RunOnThisHost(Dialog& dialog)
{
    if (OnMainThread())
        return CurrentDialogHost().RunModal(dialog);
    // No std::promise and no make_shared (the promise's state is made with
    // it): make_shared's type tag is a unique symbol, and one such symbol
    // keeps a library holding this layer from ever being unloaded.
    struct Answer {
        std::mutex mutex;
        std::condition_variable given;
        bool ready = false;
        uint32_t pressed = IDCANCEL;
    };
    std::shared_ptr<Answer> answer(new Answer);
    md::MainThreadQueue().Post([&dialog, answer] {
        uint32_t pressed = CurrentDialogHost().RunModal(dialog);
        std::lock_guard lock(answer->mutex);
        answer->pressed = pressed;
        answer->ready = true;
        answer->given.notify_all();
    });
    std::unique_lock lock(answer->mutex);
    answer->given.wait(lock, [&] { return answer->ready; });
    return answer->pressed;
}

using ProgramRunModal = uint32_t (*)(Dialog*);

// The program's entry; its own when this copy of the layer is the program's.
ProgramRunModal ProgramEntry()
{
    static const ProgramRunModal entry =
        reinterpret_cast<ProgramRunModal>(win32::GetProcAddress(win32::GetModuleHandleA(nullptr), kProgramRunModal));
    return entry;
}

} // namespace

uint32_t RunModal(Dialog& dialog)
{
    if (!gHost.load())
        if (ProgramRunModal program = ProgramEntry())
            return program(&dialog);
    return RunOnThisHost(dialog);
}

} // namespace mfc

// Exported by the programs that link this layer (CMakeLists.txt names it to
// the linker), found by kProgramRunModal.
extern "C" __attribute__((visibility("default"))) uint32_t VeltraneRunModalDialog(mfc::Dialog* dialog)
{
    return dialog ? mfc::RunOnThisHost(*dialog) : mfc::IDCANCEL;
}
