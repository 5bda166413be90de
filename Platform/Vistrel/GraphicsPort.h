// Where widgets sit and how they are drawn: there is no screen, so a port
// records what is drawn. A widget sits at a position in its parent's
// coordinates (the panel that holds it); a parent draws each child translated
// to that position, so a view draws in its own coordinates with (0, 0) at its
// top left. Texts measure kCharWidth points per character. A port can carry
// a host graphics port (an offscreen's) as its device: fills and lines are
// then painted there too, and views that draw more than the record holds
// (glyphs) paint through Device() in window coordinates (UserToDevice).
#pragma once

#include "Platform/Public/IImages.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vistrel {

constexpr int32_t kCharWidth = 7;

struct WidgetColor {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const WidgetColor&) const = default;
};

// Records what is drawn, in window coordinates, one line per operation:
// "fill l t r b #rrggbb", "icon <id> l t r b", "icon <id> hilited l t r b",
// "text <font> l t \"text\"", "line x1 y1 x2 y2 #rrggbb". GSave and GRestore keep and put back the
// colour and the translation.
class GraphicsPort {
public:
    GraphicsPort() = default;
    // A port whose origin is the widget's top left (its window position).
    static GraphicsPort ForWidget(IControlView* widget)
    {
        GraphicsPort port;
        for (IControlView* w = widget; w; w = w->GetParentWidget())
            port.Translate(w->GetPosition());
        return port;
    }

    void GSave() { m_saved.push_back({m_origin, m_colour}); }
    void GRestore()
    {
        if (m_saved.empty())
            return;
        m_origin = m_saved.back().origin;
        m_colour = m_saved.back().colour;
        m_saved.pop_back();
    }
    void Translate(const WidgetPoint& by)
    {
        m_origin.x += by.x;
        m_origin.y += by.y;
    }
    void SetColor(const WidgetColor& colour) { m_colour = colour; }
    const WidgetColor& GetColor() const { return m_colour; }
    // The host port painted along with the record (no reference: the caller
    // keeps it alive while drawing); null draws into the record alone.
    void SetDevice(IGraphicsPort* device) { m_device = device; }
    IGraphicsPort* Device() const { return m_device; }
    void FillRect(const WidgetRect& r)
    {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", m_colour.red, m_colour.green, m_colour.blue);
        m_operations.push_back("fill " + Text(Device(r)) + " " + colour);
        if (m_device) {
            const WidgetRect d = Device(r);
            m_device->FillRect(ZelRect{double(d.left), double(d.top), double(d.right), double(d.bottom)},
                               m_colour.red / 255.0, m_colour.green / 255.0, m_colour.blue / 255.0);
        }
    }
    // A line stroked in the current colour between two points.
    void StrokeLine(const WidgetPoint& from, const WidgetPoint& to)
    {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", m_colour.red, m_colour.green, m_colour.blue);
        m_operations.push_back("line " + std::to_string(from.x + m_origin.x) + " " + std::to_string(from.y + m_origin.y) +
                               " " + std::to_string(to.x + m_origin.x) + " " + std::to_string(to.y + m_origin.y) + " " +
                               colour);
        if (m_device)
            m_device->Line(ZelPoint{double(from.x + m_origin.x), double(from.y + m_origin.y)},
                           ZelPoint{double(to.x + m_origin.x), double(to.y + m_origin.y)}, 1.0, m_colour.red / 255.0,
                           m_colour.green / 255.0, m_colour.blue / 255.0);
    }
    void DrawIcon(int32_t icon, bool hilited, const WidgetRect& r)
    {
        m_operations.push_back("icon " + std::to_string(icon) + (hilited ? " hilited " : " ") + Text(Device(r)));
    }
    void DrawText(const std::string& font, const ZelString& text, const WidgetPoint& at)
    {
        m_operations.push_back("text " + font + " " + std::to_string(at.x + m_origin.x) + " " +
                               std::to_string(at.y + m_origin.y) + " \"" + text.GetPlatformString() + "\"");
    }
    // A window point in this port's coordinates.
    WidgetPoint DeviceToUser(const WidgetPoint& window) const
    {
        return {window.x - m_origin.x, window.y - m_origin.y};
    }
    WidgetPoint UserToDevice(const WidgetPoint& user) const { return {user.x + m_origin.x, user.y + m_origin.y}; }
    int32_t Depth() const { return int32_t(m_saved.size()); }
    const std::vector<std::string>& Operations() const { return m_operations; }

private:
    struct State {
        WidgetPoint origin;
        WidgetColor colour;
    };
    WidgetRect Device(const WidgetRect& r) const
    {
        return {r.left + m_origin.x, r.top + m_origin.y, r.right + m_origin.x, r.bottom + m_origin.y};
    }
    static std::string Text(const WidgetRect& r)
    {
        return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
               std::to_string(r.bottom);
    }

    WidgetPoint m_origin;
    WidgetColor m_colour;
    std::vector<State> m_saved;
    std::vector<std::string> m_operations;
    IGraphicsPort* m_device = nullptr;
};

} // namespace vistrel
