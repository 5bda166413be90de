#include "MFC/TerminalDialogHost.h"

#include <cctype>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace mfc {
namespace {

// The letter after a single "&", lower-cased; 0 for none.
char AcceleratorOf(const std::string& caption)
{
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

} // namespace

bool TerminalDialogHost::ReadLine(std::string& line, bool secret)
{
    line.clear();
    int fd = fileno(m_in);
    termios saved{};
    bool hide = secret && isatty(fd) && tcgetattr(fd, &saved) == 0;
    if (hide) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    int ch;
    bool any = false;
    while ((ch = std::fgetc(m_in)) != EOF) {
        any = true;
        if (ch == '\n')
            break;
        if (ch != '\r')
            line += static_cast<char>(ch);
    }
    if (hide) {
        tcsetattr(fd, TCSAFLUSH, &saved);
        std::fputc('\n', m_out);
    }
    return any;
}

void TerminalDialogHost::ShowModeless(const Dialog& dialog)
{
    std::lock_guard lock(m_mutex);
    std::fputs(dialog.Transcript().c_str(), m_out);
    std::fflush(m_out);
}

uint32_t TerminalDialogHost::RunModal(Dialog& dialog)
{
    std::lock_guard lock(m_mutex);
    std::string line;
    for (Control& c : dialog.Controls()) {
        if (!c.visible || (c.kind != ControlKind::Edit && c.kind != ControlKind::Password))
            continue;
        std::fprintf(m_out, "%s%s: ", StripAccelerator(c.text).c_str(),
                     c.kind == ControlKind::Password ? " (hidden)" : "");
        std::fflush(m_out);
        if (!ReadLine(line, c.kind == ControlKind::Password))
            return IDCANCEL;
        c.text = line;
    }
    for (;;) {
        std::fputs(dialog.Transcript().c_str(), m_out);
        std::vector<const Control*> choices;
        std::string prompt;
        for (const Control& c : dialog.Controls()) {
            if (!c.visible || (c.kind != ControlKind::Button && c.kind != ControlKind::CheckBox))
                continue;
            choices.push_back(&c);
            char key = AcceleratorOf(c.text);
            prompt += (prompt.empty() ? "" : ", ") + (key ? std::string(1, key) : std::to_string(choices.size())) +
                      "=" + StripAccelerator(c.text);
            if (c.id == dialog.DefaultButton())
                prompt += " (Enter)";
        }
        std::fprintf(m_out, "%s> ", prompt.c_str());
        std::fflush(m_out);
        if (!ReadLine(line, false))
            return IDCANCEL;
        if (line.empty() && dialog.DefaultButton())
            return dialog.DefaultButton();
        Control* chosen = nullptr;
        for (size_t i = 0; i < choices.size() && !chosen; ++i) {
            char key = AcceleratorOf(choices[i]->text);
            bool byKey = line.size() == 1 && key && std::tolower(static_cast<unsigned char>(line[0])) == key;
            if (byKey || line == std::to_string(i + 1))
                chosen = dialog.Find(choices[i]->id);
        }
        if (!chosen)
            continue;
        if (chosen->kind == ControlKind::CheckBox) {
            chosen->checked = !chosen->checked;
            continue;
        }
        return chosen->id;
    }
}

} // namespace mfc
