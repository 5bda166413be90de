// The engine's small value types: reals, points, rectangles with their
// point rings, matrices, strings of 8-bit characters with a script byte, and
// file paths. Coordinates compare with an absolute tolerance of 1e-8: two
// rectangles a rounding apart are the same rectangle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvelle {

using bool16 = int16_t;

inline constexpr double kOVTolerance = 1e-8;

class OVReal {
public:
    OVReal() = default;
    OVReal(double value) : m_value(value) {} // NOLINT: the engine converts freely
    operator double() const { return m_value; }
    OVReal& operator+=(const OVReal& other) { m_value += other.m_value; return *this; }
    OVReal& operator-=(const OVReal& other) { m_value -= other.m_value; return *this; }
    OVReal& operator*=(const OVReal& other) { m_value *= other.m_value; return *this; }
    OVReal& operator/=(const OVReal& other) { m_value /= other.m_value; return *this; }

private:
    double m_value = 0;
};

class OVPoint {
public:
    OVPoint() = default;
    OVPoint(OVReal x, OVReal y) : m_x(x), m_y(y) {}
    OVReal X() const { return m_x; }
    OVReal Y() const { return m_y; }
    OVReal& X() { return m_x; }
    OVReal& Y() { return m_y; }
    OVPoint& operator+=(const OVPoint& other) { m_x += other.m_x; m_y += other.m_y; return *this; }
    OVPoint& operator-=(const OVPoint& other) { m_x -= other.m_x; m_y -= other.m_y; return *this; }
    // Within the tolerance on both axes.
    bool operator==(const OVPoint& other) const;

private:
    OVReal m_x;
    OVReal m_y;
};

// The eight points of a rectangle as two rings of four: the side midpoints
// (0-3: left, top, right, bottom) and the corners (4-7: left top, right top,
// right bottom, left bottom). The opposite point stays in its ring.
enum _PointIndex : int32_t {
    kLeftSide = 0,
    kTopSide = 1,
    kRightSide = 2,
    kBottomSide = 3,
    kLeftTop = 4,
    kRightTop = 5,
    kRightBottom = 6,
    kLeftBottom = 7,
};
inline constexpr bool IsCorner(_PointIndex index) { return index > 3; }
inline constexpr _PointIndex OppositeIndex(_PointIndex index)
{
    return static_cast<_PointIndex>((index & 4) + ((index & 3) + 2) % 4);
}

class OVRect {
public:
    OVRect() = default;
    OVRect(double left, double top, double right, double bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}

    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Right() const { return m_right; }
    double Bottom() const { return m_bottom; }
    double& Left() { return m_left; }
    double& Top() { return m_top; }
    double& Right() { return m_right; }
    double& Bottom() { return m_bottom; }

    OVPoint LeftTop() const { return {m_left, m_top}; }
    OVPoint RightBottom() const { return {m_right, m_bottom}; }
    OVPoint RightTop() const { return {m_right, m_top}; }
    OVPoint LeftBottom() const { return {m_left, m_bottom}; }
    double Width() const { return m_right - m_left; }
    double Height() const { return m_bottom - m_top; }
    OVPoint Dimensions() const { return {Width(), Height()}; }

    bool IsEmpty() const;
    bool PointIn(const OVPoint& point) const;
    bool RectIn(const OVRect& inner) const;
    bool operator==(const OVRect& other) const;
    bool operator!=(const OVRect& other) const { return !(*this == other); }

    void SetEmpty() { m_right = m_left; m_bottom = m_top; }
    void MoveRel(double dx, double dy);
    void MoveRel(const OVPoint& delta) { MoveRel(delta.X(), delta.Y()); }
    void MoveTo(double x, double y) { MoveRel(x - m_left, y - m_top); }
    void MoveTo(const OVPoint& point) { MoveTo(point.X(), point.Y()); }
    void Inset(double dx, double dy);
    // Keeps the size and puts the centre on the point.
    void CenterOn(const OVPoint& centre);
    OVPoint GetPoint(_PointIndex index) const;

private:
    double m_left = 0;
    double m_top = 0;
    double m_right = 0;
    double m_bottom = 0;
};

class OVRectangle {
public:
    OVRectangle() = default;
    OVRectangle(int32_t kind, const OVRect& rect) : m_kind(kind), m_rect(rect) {}
    int32_t GetKind() const { return m_kind; }
    const OVRect& GetRect() const { return m_rect; }
    OVRect& GetRect() { return m_rect; }

private:
    int32_t m_kind = 7;
    OVRect m_rect;
};

// An affine matrix (a b c d tx ty): a point maps to
// (a x + c y + tx, b x + d y + ty).
class OVMatrix {
public:
    OVMatrix() = default;
    OVMatrix(double a, double b, double c, double d, double tx, double ty)
        : m_a(a), m_b(b), m_c(c), m_d(d), m_tx(tx), m_ty(ty) {}
    double A() const { return m_a; }
    double B() const { return m_b; }
    double C() const { return m_c; }
    double D() const { return m_d; }
    double Tx() const { return m_tx; }
    double Ty() const { return m_ty; }
    // This matrix followed by the other.
    void Concat(const OVMatrix& then);
    // Followed by a rotation by the angle in degrees, counter-clockwise.
    void Rotate(double degrees);
    OVPoint Transform(const OVPoint& point) const;
    bool operator==(const OVMatrix& other) const;

private:
    double m_a = 1, m_b = 0, m_c = 0, m_d = 1, m_tx = 0, m_ty = 0;
};

// 8-bit text in the source's encoding, with the script of that encoding.
// Characters read past the end answer 0, never an error.
class OVString {
public:
    OVString() = default;
    OVString(std::string_view text, int8_t script = 0) : m_text(text), m_script(script) {} // NOLINT
    OVString(const char* text) : m_text(text ? text : "") {}                            // NOLINT

    int32_t Length() const { return static_cast<int32_t>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    int8_t GetScript() const { return m_script; }
    void SetScript(int8_t script) { m_script = script; }
    char GetChar(int32_t position) const;
    char operator[](int32_t position) const { return GetChar(position); }
    // The first position at or after start where the text occurs, -1 when none.
    int32_t IndexOfString(const OVString& text, int32_t start = 0) const;
    bool Contains(const OVString& text, int32_t start = 0) const { return IndexOfString(text, start) >= 0; }

    bool operator==(const OVString& other) const { return m_text == other.m_text; }
    bool operator<(const OVString& other) const { return m_text < other.m_text; }
    bool operator>(const OVString& other) const { return other < *this; }
    bool operator!=(const OVString& other) const { return !(*this == other); }
    bool operator<=(const OVString& other) const { return !(*this > other); }
    bool operator>=(const OVString& other) const { return !(*this < other); }
    OVString& operator+=(const OVString& other) { m_text += other.m_text; return *this; }

    // The text as a C string; valid while the string lives unchanged.
    const char* GrabCString() const { return m_text.c_str(); }
    const char* GrabTString() const { return GrabCString(); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    int8_t m_script = 0;
};

class OVSysFile {
public:
    OVSysFile() = default;
    explicit OVSysFile(OVString path) : m_path(std::move(path)) {}
    const OVString& GetPath() const { return m_path; }
    void SetPath(const OVString& path) { m_path = path; }
    bool operator==(const OVSysFile& other) const { return m_path == other.m_path; }

private:
    OVString m_path;
};

} // namespace orvelle
