#include "Platform/MFC/Dialog.h"

#include "Platform/Md/MessageQueue.h"

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace mfc {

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

uint32_t RunModal(Dialog& dialog)
{
    if (OnMainThread())
        return CurrentDialogHost().RunModal(dialog);
    auto done = std::make_shared<std::promise<uint32_t>>();
    std::future<uint32_t> answer = done->get_future();
    md::MainThreadQueue().Post([&dialog, done] { done->set_value(CurrentDialogHost().RunModal(dialog)); });
    return answer.get();
}

} // namespace mfc
