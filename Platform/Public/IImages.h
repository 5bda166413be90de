// Image services: the offscreen bitmap (class 0x1621, IOffscreen 0x160d),
// drawing through a graphics port, page items drawing themselves
// (IPageItemDrawer 0x502), and the host's own JPEG export format (class
// 0x1707, IImageWriteFormat of IImageFormats.h; libjpeg behind it), which
// IImageExportUtils writes files with. Pixels are 8 bits per channel, rows
// top to bottom, channels R, G, B (grey: one), packed.
//
// A graphics port draws through a port of the graphics manager (Blitwell,
// cairo behind it): the Blitwell port it holds can be swapped (0x1628), so
// that drawing goes into the composite of separations or a flattened page
// instead of the bitmap.
#pragma once

#include "Platform/Blitwell/Blitwell.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelMatrix.h"

class GraphicsData;

constexpr ClassID kOffscreenBoss{0x1621};
constexpr ClassID kImageWriterBoss{0x1707};

class IGraphicsPort : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfea3};
    // 3: points are mapped by x' = x * scale + dx, y' = y * scale + dy.
    virtual void SetTransform(double scale, double dx, double dy) = 0;
    virtual void FillRect(const ZelRect& r, double red, double green, double blue) = 0;          // 4
    virtual void StrokeRect(const ZelRect& r, double width, double red, double green, double blue) = 0; // 5
    virtual void Line(const ZelPoint& a, const ZelPoint& b, double width, double red, double green, double blue) = 0; // 6
    virtual void GSave() = 0;                                                   // 7
    virtual void GRestore() = 0;                                                // 8
    virtual void Concat(const ZelMatrix& m) = 0;                                // 9: m before the current matrix
    // 10: the constant opacity (0 to 1) of later paints and groups; the
    // second argument is reserved (0).
    virtual void SetOpacity(double alpha, int32_t reserved) = 0;
    virtual void SetBlendMode(int32_t mode) = 0;                                // 11: Blitwell's 0 to 15
    // 12: a Blitwell paint server (the port keeps a reference); m maps the
    // server's space to user space.
    virtual void SetPaintServer(BlitwellObject server, int32_t reserved, const ZelMatrix& m) = 0;
    virtual void SetSoftMask(BlitwellObject server, const ZelMatrix& m) = 0;    // 13: nil removes it
    virtual void FillRectangle(double left, double top, double right, double bottom) = 0; // 14: with the current paint
    // 15: what follows, to the matching end, is one transparency group over
    // the bounds (user space); space is the blending space (carried).
    virtual void BeginTransparencyGroup(const ZelRect& bounds, BlitwellObject space, int32_t isolated,
                                        int32_t knockout) = 0;
    virtual void EndTransparencyGroup() = 0;                                    // 16
    virtual void SetRGBColor(double red, double green, double blue) = 0;        // 17
    // 18: a colour of a Blitwell space (one value per component, 0 to 1).
    virtual void SetColor(BlitwellObject space, const float* components) = 0;
    virtual void SetOverprint(bool16 fill, bool16 stroke) = 0;                  // 19
    virtual void NewPath() = 0;                                                 // 20
    virtual void MoveTo(double x, double y) = 0;                                // 21
    virtual void LineTo(double x, double y) = 0;                                // 22
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) = 0; // 23
    virtual void ClosePath() = 0;                                               // 24
    virtual void Rectangle(const ZelRect& r) = 0;                               // 25
    virtual void Fill() = 0;                                                    // 26
    // 27: the flatness of curves, in device pixels (0: the default).
    virtual void SetFlatness(double flatness) = 0;
    virtual void Stroke() = 0;                                                  // 28
    virtual void Clip() = 0;                                                    // 29
    virtual void SetLineWidth(double width) = 0;                                // 30
    // 31: the port takes up a change of its Blitwell port (0x1628).
    virtual void PortChanged() = 0;
    virtual ZelMatrix GetMatrix() = 0;                                          // 32: user space to device
    // 33: the line cap of later strokes: 0 butt (the default), 1 round, 2
    // square. Rules whose ends are placed by their caller (table strokes)
    // set 0 before each stroke.
    virtual void SetLineCap(int32_t cap) = 0;
    // 34: stroke adjustment (off by default): later strokes are snapped to
    // whole device pixels and are at least one pixel wide, so that equal
    // thin rules look equal at screen resolutions.
    virtual void SetStrokeAdjust(bool16 on) = 0;
    // GSave and GRestore save and restore the path with the graphics state,
    // as in PostScript: a path stroked between them is current again after
    // the restore.

protected:
    ~IGraphicsPort() = default;
};

// The transform of a graphics port (0x1606, on the same object): user space
// to device space, the matrix GetMatrix answers; and the highlight state.
class IPortTransform : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1606};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void SetPortMatrix(const ZelMatrix& m) = 0; // 6: replaces the current matrix
    virtual void GetPortMatrix(ZelMatrix& m) = 0;       // 7: the current matrix into m
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    virtual void Reserved25() {}
    virtual void Reserved26() {}
    virtual void Reserved27() {}
    virtual void Reserved28() {}
    virtual void Reserved29() {}
    virtual void Reserved30() {}
    virtual void Reserved31() {}
    virtual void Reserved32() {}
    virtual void Reserved33() {}
    virtual void Reserved34() {}
    virtual void Reserved35() {}
    virtual void Reserved36() {}
    // 37: the highlight state of later paints: 1 paints in white through
    // the difference operator, so that painting a rectangle a second time
    // gives the pixels under it back (exactly where the rectangle covers
    // whole device pixels); 0 paints normally again. Set it inside a save
    // and restore: the restore puts the blend mode and colour back.
    virtual void SetHighlight(int32_t state) = 0;

protected:
    ~IPortTransform() = default;
};

// The drawing settings of a graphics port (0x1603, on the same object).
class IPortDrawingSettings : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1603};
    virtual void Reserved3() {}
    // 4: the device resolution in pixels per inch (72 unless the port's
    // maker set it: an offscreen's drawing settings).
    virtual double GetResolution() = 0;

protected:
    ~IPortDrawingSettings() = default;
};

// Table structure marks of a graphics port (0x251d), answered only by a port
// whose output keeps structure (its Blitwell port takes structure marks):
// one table piece per frame of a table, its rows in order and the span of
// each drawn cell.
class ITableStructureMarks : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x251d};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    // 22: a table piece over the bounds (pasteboard coordinates), whether it
    // begins the table and whether it ends it.
    virtual void BeginTablePiece(const ZelRect& bounds, bool16 beginsTable, bool16 endsTable) = 0;
    virtual void BeginTableRow() = 0;                                   // 23
    virtual void SetCellSpan(int32_t columns, int32_t rows) = 0;        // 24: the next drawn cell's
    // 25: the end of the piece, whether it ends the table, the piece's item.
    virtual void EndTablePiece(bool16 endsTable, IDataBase* db, UID item) = 0;

protected:
    ~ITableStructureMarks() = default;
};

// The Blitwell port under a graphics port (0x1628, on the same object).
class IBlitwellPortAccess : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1628};
    virtual BlitwellObject GetBlitwellPort() = 0;             // 3: a new reference
    // 4: the port to draw through from now on (a reference is taken); the
    // graphics state of the new port is the port's own.
    virtual void SetBlitwellPort(BlitwellObject port) = 0;

protected:
    ~IBlitwellPortAccess() = default;
};

// The clip of a graphics port (0x1616): its bounds in device space.
class IPortClipBounds : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1616};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual ZelRect GetClipBounds() = 0; // 5

protected:
    ~IPortClipBounds() = default;
};

class IOffscreen : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x160d};
    // 3: a bitmap over the caller's pixels (their content is the background);
    // kFalse for sizes of 0, over 32767, or a row too short.
    virtual bool16 Create(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t channels) = 0;
    virtual IGraphicsPort* GetPort() = 0;   // 4: no added reference; null before Create
    // 5: what was drawn, written back into the caller's pixels.
    virtual void Finish() = 0;
    // 6: a bitmap over a Blitwell image in memory (8-bit gray, gray and
    // alpha, or 32-bit); kFalse for any other.
    virtual bool16 CreateOverImage(BlitwellObject image) = 0;
    // 7: the drawing settings of what the offscreen draws: the database of
    // the items, the resolution (pixels per inch) and the draw options and
    // view-port attributes of the drawing it serves (copied; null: defaults).
    virtual void SetDrawingSettings(IDataBase* db, double resolution, const GraphicsData* like) = 0;
    // 8: the graphics data of the offscreen's drawing (no reference; null
    // before Create); its view-port attributes may be changed.
    virtual GraphicsData* GetGraphicsData() = 0;
    // 9: draws the item (and what it holds) under the matrix (inner to
    // device pixels) into the bitmap, clipped to the rectangle (device).
    virtual void DrawItem(const UIDRef& item, const ZelMatrix& matrix, const ZelRect& clip, int32_t flags) = 0;

protected:
    ~IOffscreen() = default;
};

// Drawing a page item: the draw events around each spread and item, the
// adornments before (pass 1) and after (pass 256) the item, its own paint,
// its children. Draw flags: bit 0 (0x1) a hit test, bit 7 (0x80) a drag's
// feedback, bit 9 (0x200) printing, 0x1000 a mask being rendered, 0x200 a
// document that is the front one.
class IPageItemDrawer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x502};
    // 3: draws the item and its children in the port's coordinates (points),
    // at display quality 2 on a view port of 72 pixels per inch.
    virtual void Draw(IGraphicsPort* port, int32_t flags) = 0;
    // 4: draws the item into the graphics data's port, which holds the
    // matrix from the item's coordinates to the device.
    virtual void DrawItem(GraphicsData* gd, int32_t flags) = 0;

protected:
    ~IPageItemDrawer() = default;
};

// The host's readings of the machine (0xfea2, on the utilities boss).
class ISystemInfo : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfea2};
    virtual uint64_t GetAvailPhysicalMem() = 0;

protected:
    ~ISystemInfo() = default;
};
