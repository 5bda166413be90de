// A dialog host on a terminal: the dialog's texts are printed, each visible
// button is offered by its accelerator letter (or its number), check boxes
// are toggled by theirs, edit fields are asked for in turn. Password fields
// are read without echo when the input is a terminal. End of input answers
// IDCANCEL.
#pragma once

#include "Platform/MFC/Dialog.h"

#include <cstdio>
#include <mutex>

namespace mfc {

class TerminalDialogHost final : public DialogHost {
public:
    TerminalDialogHost(std::FILE* in = stdin, std::FILE* out = stderr) : m_in(in), m_out(out) {}
    uint32_t RunModal(Dialog& dialog) override;
    void ShowModeless(const Dialog& dialog) override;

private:
    bool ReadLine(std::string& line, bool secret);

    std::mutex m_mutex;
    std::FILE* m_in;
    std::FILE* m_out;
};

} // namespace mfc
