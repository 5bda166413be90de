#include "Platform/MFC/ScriptedDialogHost.h"

namespace mfc {

void ScriptedDialogHost::Expect(ScriptStep step)
{
    std::lock_guard lock(m_mutex);
    m_steps.push_back(std::move(step));
}

uint32_t ScriptedDialogHost::RunModal(Dialog& dialog)
{
    std::lock_guard lock(m_mutex);
    ShownDialog shown;
    shown.templateId = dialog.TemplateId();
    shown.transcript = dialog.Transcript();
    uint32_t pressed = IDCANCEL;
    if (m_steps.empty() || (m_steps.front().templateId && m_steps.front().templateId != dialog.TemplateId())) {
        ++m_unexpected;
    } else {
        ScriptStep step = std::move(m_steps.front());
        m_steps.pop_front();
        for (auto& [id, checked] : step.checks)
            if (Control* c = dialog.Find(id))
                c->checked = checked;
        for (auto& [id, text] : step.edits)
            if (Control* c = dialog.Find(id))
                c->text = text;
        const Control* target = dialog.Find(step.press);
        // A hidden or disabled button cannot be pressed.
        if (step.press == IDCANCEL ||
            (target && target->visible && target->enabled && target->kind == ControlKind::Button))
            pressed = step.press;
        else
            ++m_unexpected;
    }
    shown.controls = dialog.Controls();
    shown.pressed = pressed;
    m_shown.push_back(std::move(shown));
    return pressed;
}

void ScriptedDialogHost::ShowModeless(const Dialog& dialog)
{
    std::lock_guard lock(m_mutex);
    m_shown.push_back({dialog.TemplateId(), dialog.Transcript(), dialog.Controls(), 0});
}

std::vector<ShownDialog> ScriptedDialogHost::Shown() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

size_t ScriptedDialogHost::Unexpected() const
{
    std::lock_guard lock(m_mutex);
    return m_unexpected;
}

size_t ScriptedDialogHost::StepsLeft() const
{
    std::lock_guard lock(m_mutex);
    return m_steps.size();
}

} // namespace mfc
