// The host's graphics port over a Blitwell port: what plug-ins and page
// items draw through (IGraphicsPort), the Blitwell port under it (0x1628,
// swappable), its clip bounds (0x1616), its transform (0x1606), its
// drawing settings (0x1603) and, while the Blitwell port takes structure
// marks, the table structure marks (0x251d). A plain object owned by the
// offscreen or view that made it; counting is for the callers' books.
#pragma once

#include "Platform/Blitwell/Blitwell.h"
#include "Platform/Public/IImages.h"

namespace host {

class GraphicsPort final : public IGraphicsPort,
                           public IBlitwellPortAccess,
                           public IPortClipBounds,
                           public IPortTransform,
                           public IPortDrawingSettings,
                           public ITableStructureMarks {
public:
    // Takes a reference to the port; the clip bounds are the device's extent.
    GraphicsPort(BlitwellObject port, int32_t width, int32_t height);
    ~GraphicsPort();
    GraphicsPort(const GraphicsPort&) = delete;
    GraphicsPort& operator=(const GraphicsPort&) = delete;

    IZelUnknown* QueryInterface(ZelIID iid) override;
    void AddRef() override {}
    void Release() override {}

    // IGraphicsPort
    void SetTransform(double scale, double dx, double dy) override;
    void FillRect(const ZelRect& r, double red, double green, double blue) override;
    void StrokeRect(const ZelRect& r, double width, double red, double green, double blue) override;
    void Line(const ZelPoint& a, const ZelPoint& b, double width, double red, double green, double blue) override;
    void GSave() override;
    void GRestore() override;
    void Concat(const ZelMatrix& m) override;
    void SetOpacity(double alpha, int32_t reserved) override;
    void SetBlendMode(int32_t mode) override;
    void SetPaintServer(BlitwellObject server, int32_t reserved, const ZelMatrix& m) override;
    void SetSoftMask(BlitwellObject server, const ZelMatrix& m) override;
    void FillRectangle(double left, double top, double right, double bottom) override;
    void BeginTransparencyGroup(const ZelRect& bounds, BlitwellObject space, int32_t isolated, int32_t knockout) override;
    void EndTransparencyGroup() override;
    void SetRGBColor(double red, double green, double blue) override;
    void SetColor(BlitwellObject space, const float* components) override;
    void SetOverprint(bool16 fill, bool16 stroke) override;
    void NewPath() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void ClosePath() override;
    void Rectangle(const ZelRect& r) override;
    void Fill() override;
    void SetFlatness(double flatness) override { m_flatness = flatness; }
    void Stroke() override;
    void Clip() override;
    void SetLineWidth(double width) override;
    void PortChanged() override {}
    ZelMatrix GetMatrix() override;
    void SetLineCap(int32_t cap) override;
    void SetStrokeAdjust(bool16 on) override;

    // IBlitwellPortAccess
    BlitwellObject GetBlitwellPort() override;
    void SetBlitwellPort(BlitwellObject port) override;

    // IPortClipBounds
    ZelRect GetClipBounds() override;

    // IPortTransform
    void SetPortMatrix(const ZelMatrix& m) override;
    void GetPortMatrix(ZelMatrix& m) override { m = GetMatrix(); }
    void SetHighlight(int32_t state) override;

    // IPortDrawingSettings
    double GetResolution() override { return m_resolution; }
    void SetResolution(double ppi) { m_resolution = ppi > 0 ? ppi : 72; }

    // ITableStructureMarks
    void BeginTablePiece(const ZelRect& bounds, bool16 beginsTable, bool16 endsTable) override;
    void BeginTableRow() override;
    void SetCellSpan(int32_t columns, int32_t rows) override;
    void EndTablePiece(bool16 endsTable, IDataBase* db, UID item) override;

    void Flush();

private:
    BlitwellObject m_port;
    BlitwellObject m_rgb;
    int32_t m_width, m_height;
    double m_flatness = 0;
    double m_resolution = 72;
};

} // namespace host
