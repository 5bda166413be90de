// What one drawing hands down to everything it draws: the graphics port,
// the view port's attributes, the draw options, the matrix from the
// drawing's coordinates to the device, and the view being drawn (nil for an
// offscreen or an output). A plain object that lives for one drawing.
#pragma once

#include "Platform/Public/IImages.h"
#include "Platform/Public/ZelMatrix.h"

#include <map>

// View-port attributes: integers by attribute ID, the device resolution
// and whether effect images drawn in it may be kept.
class ViewPortAttributes {
public:
    int32_t Get(int32_t id, int32_t otherwise = 0) const
    {
        auto it = m_values.find(id);
        return it == m_values.end() ? otherwise : it->second;
    }
    void Set(int32_t id, int32_t value) { m_values[id] = value; }
    bool Has(int32_t id) const { return m_values.count(id) != 0; }
    // Pixels per inch of the device at the drawing's scale 1.
    double GetResolution() const { return m_resolution; }
    void SetResolution(double ppi) { m_resolution = ppi; }
    bool AllowsCaching() const { return m_caching; }
    void SetAllowsCaching(bool caching) { m_caching = caching; }

private:
    std::map<int32_t, int32_t> m_values;
    double m_resolution = 72;
    bool m_caching = false;
};

// Display quality 0 (fast: effects off) to 3 (high); the two values that
// follow tell the draw's other choices apart (cache keys use them).
struct DrawOptions {
    int32_t displayQuality = 2;
    int32_t option1 = 0;
    int32_t option2 = 0;
};

class GraphicsData {
public:
    GraphicsData() = default;
    GraphicsData(IGraphicsPort* port, const ZelMatrix& toDevice) : m_port(port), m_matrix(toDevice) {}

    IGraphicsPort* GetGraphicsPort() const { return m_port; }
    void SetGraphicsPort(IGraphicsPort* port) { m_port = port; }
    ViewPortAttributes* GetViewPortAttributes() { return &m_attributes; }
    const ViewPortAttributes* GetViewPortAttributes() const { return &m_attributes; }
    const DrawOptions& GetDrawOptions() const { return m_options; }
    void SetDrawOptions(const DrawOptions& options) { m_options = options; }
    // The drawing's coordinates (pasteboard points) to device pixels.
    const ZelMatrix& GetTransform() const { return m_matrix; }
    void SetTransform(const ZelMatrix& m) { m_matrix = m; }
    // The view being drawn (the view boss), nil when none.
    IZelUnknown* GetView() const { return m_view; }
    void SetView(IZelUnknown* view) { m_view = view; }
    // Whether the drawing composites separations (overprint preview).
    bool IsOverprintPreview() const { return m_overprintPreview; }
    void SetOverprintPreview(bool on) { m_overprintPreview = on; }

private:
    IGraphicsPort* m_port = nullptr;
    ViewPortAttributes m_attributes;
    DrawOptions m_options;
    ZelMatrix m_matrix;
    IZelUnknown* m_view = nullptr;
    bool m_overprintPreview = false;
};
