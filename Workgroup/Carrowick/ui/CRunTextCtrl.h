// A static text that shortens a text too long for its width: in the middle,
// as for a path, or at the end. Widths are in characters on this layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Shortens text to at most width characters with "...": a path keeps its
// beginning and its last component when it can; otherwise the end goes.
std::string EllipsizeText(const std::string& text, size_t width, bool pathEllipsis);

class CRunTextCtrl {
public:
    CRunTextCtrl(uint32_t drawFlags, bool pathEllipsis) : m_drawFlags(drawFlags), m_pathEllipsis(pathEllipsis) {}

    void SetWindowText(std::string text) { m_text = std::move(text); }
    void SetPathEllipsis(bool path) { m_pathEllipsis = path; }
    const std::string& WindowText() const { return m_text; }
    uint32_t DrawFlags() const { return m_drawFlags; }
    // The text as painted into a control width characters wide.
    std::string Painted(size_t width) const { return EllipsizeText(m_text, width, m_pathEllipsis); }

private:
    uint32_t m_drawFlags;
    bool m_pathEllipsis;
    std::string m_text;
};
