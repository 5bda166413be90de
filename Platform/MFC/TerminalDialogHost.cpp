#include "Platform/MFC/TerminalDialogHost.h"

#include <algorithm>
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

bool IsField(const Control& c) { return c.kind == ControlKind::Edit || c.kind == ControlKind::Password; }

// A static text that ends in a colon names the field after it.
bool IsLabel(const Control& c)
{
    if (c.kind != ControlKind::Static)
        return false;
    size_t end = c.text.find_last_not_of(' ');
    return end != std::string::npos && c.text[end] == ':';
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
    std::vector<Control>& controls = dialog.Controls();
    bool fields = false;
    for (const Control& c : controls)
        fields = fields || (c.visible && IsField(c));
    if (fields) {
        // The texts around the fields first, so each question has its context.
        std::fprintf(m_out, "[%s]\n", dialog.Title().c_str());
        for (size_t i = 0; i < controls.size(); ++i) {
            Control& c = controls[i];
            if (!c.visible)
                continue;
            bool labelsNext = i + 1 < controls.size() && IsLabel(c) && controls[i + 1].visible && IsField(controls[i + 1]);
            if (c.kind == ControlKind::Static && !labelsNext && !c.text.empty())
                std::fprintf(m_out, "%s\n", c.text.c_str());
            if (!IsField(c))
                continue;
            bool hidden = c.kind == ControlKind::Password;
            const Control* label = i > 0 && IsLabel(controls[i - 1]) && controls[i - 1].visible ? &controls[i - 1] : nullptr;
            // A field with a label of its own holds a value (kept on Enter);
            // without one its text names it.
            std::string name = StripAccelerator(label ? label->text : c.text);
            if (label)
                name.erase(name.find_last_not_of(" :") + 1);
            std::fprintf(m_out, "%s%s%s: ", name.c_str(), hidden ? " (hidden)" : "",
                         label && !hidden && !c.text.empty() ? (" [" + c.text + "]").c_str() : "");
            std::fflush(m_out);
            if (!ReadLine(line, hidden))
                return IDCANCEL;
            if (!label || !line.empty() || hidden)
                c.text = line;
        }
    }
    for (;;) {
        std::fputs(dialog.Transcript().c_str(), m_out);
        std::vector<const Control*> choices;
        std::vector<char> keys;  // 0: chosen by its number
        std::string prompt;
        for (const Control& c : dialog.Controls()) {
            if (!c.visible || !c.enabled || (c.kind != ControlKind::Button && c.kind != ControlKind::CheckBox))
                continue;
            choices.push_back(&c);
            // A letter another choice already has would never reach this one.
            char key = AcceleratorOf(c.text);
            if (std::find(keys.begin(), keys.end(), key) != keys.end())
                key = 0;
            keys.push_back(key);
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
            char key = keys[i];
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
