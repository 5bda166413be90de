// A dialog host that answers from a script: each step names the dialog
// template it expects, the check boxes and edit fields to set, and the
// control to press. Every dialog shown is kept with what the user would have
// read, so tests check both the question and the answer.
#pragma once

#include "Platform/MFC/Dialog.h"

#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace mfc {

struct ScriptStep {
    uint32_t templateId = 0;  // 0 answers any dialog
    uint32_t press = IDCANCEL;
    std::vector<std::pair<uint32_t, bool>> checks;
    std::vector<std::pair<uint32_t, std::string>> edits;
};

struct ShownDialog {
    uint32_t templateId = 0;
    std::string transcript;  // as shown, before the answer
    std::vector<Control> controls;  // after the answer
    uint32_t pressed = 0;
};

class ScriptedDialogHost final : public DialogHost {
public:
    void Expect(ScriptStep step);
    void Press(uint32_t templateId, uint32_t control) { Expect({templateId, control, {}, {}}); }

    // A dialog with no step left, or one whose template differs from the
    // step's, is closed with IDCANCEL and counted as unexpected.
    uint32_t RunModal(Dialog& dialog) override;
    // Kept among the shown dialogs with pressed 0.
    void ShowModeless(const Dialog& dialog) override;

    std::vector<ShownDialog> Shown() const;
    size_t Unexpected() const;
    size_t StepsLeft() const;

private:
    mutable std::mutex m_mutex;
    std::deque<ScriptStep> m_steps;
    std::vector<ShownDialog> m_shown;
    size_t m_unexpected = 0;
};

} // namespace mfc
