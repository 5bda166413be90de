// The engine's values: what an element getter answers. Every kind copies
// from another value of the same kind (Assign, which marks the target set)
// and refuses any other kind, leaving the target as it was. A getter hands
// out its own copy, which the caller owns.
#pragma once

#include "Platform/Orvelle/OVTypes.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace orvelle {

class Value {
public:
    Value() = default;
    Value(const Value&) = default;
    Value& operator=(const Value&) = default;
    virtual ~Value() = default;

    bool16 IsInitialized() const { return m_initialized; }
    void SetInitialized(bool16 initialized) { m_initialized = initialized; }

    // Copies the other value when it is of this kind; false otherwise.
    virtual bool Assign(const Value& other) = 0;
    virtual std::unique_ptr<Value> Clone() const = 0;
    // The kind's class name ("ValueLength").
    virtual std::string_view KindName() const = 0;

private:
    bool16 m_initialized = 0;
};

// The shared frame of the kinds: Assign and Clone over the kind's fields.
template <class Derived>
class ValueOf : public Value {
public:
    bool Assign(const Value& other) override
    {
        const auto* same = dynamic_cast<const Derived*>(&other);
        if (!same)
            return false;
        static_cast<Derived&>(*this) = *same;
        SetInitialized(1);
        return true;
    }
    std::unique_ptr<Value> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// One field of type T read with Get and written with Set.
template <class Derived, class T>
class ValueScalar : public ValueOf<Derived> {
public:
    ValueScalar() = default;
    explicit ValueScalar(T value) : m_value(value) { this->SetInitialized(1); }
    T Get() const { return m_value; }
    void Set(T value)
    {
        m_value = value;
        this->SetInitialized(1);
    }

private:
    T m_value{};
};

#define ORV_SCALAR_KIND(Name, Type)                                                                                   \
    class Name : public ValueScalar<Name, Type> {                                                                     \
    public:                                                                                                           \
        using ValueScalar::ValueScalar;                                                                               \
        std::string_view KindName() const override { return #Name; }                                                  \
    };
#include "Platform/Orvelle/ValueKinds.def"
#undef ORV_SCALAR_KIND

// An angle in degrees with its unit field.
class ValueAngle : public ValueOf<ValueAngle> {
public:
    ValueAngle() = default;
    ValueAngle(double degrees, int32_t unit = 0) : m_unit(unit), m_angle(degrees) { SetInitialized(1); }
    double GetAngle() const { return m_angle; }
    int32_t GetUnit() const { return m_unit; }
    std::string_view KindName() const override { return "ValueAngle"; }

private:
    int32_t m_unit = 0;
    double m_angle = 0;
};

// A length in points, with the unit it was given in and whether it is
// relative (to a font size, a leading) rather than absolute.
class ValueLength : public ValueOf<ValueLength> {
public:
    ValueLength() = default;
    ValueLength(double points, int32_t unit = 0, int32_t base = 0, bool16 relative = 0)
        : m_unit(unit), m_points(points), m_base(base), m_relative(relative)
    {
        SetInitialized(1);
    }
    double GetLength() const { return m_points; }
    int32_t GetUnit() const { return m_unit; }
    int32_t GetBase() const { return m_base; }
    bool16 IsRelative() const { return m_relative; }
    std::string_view KindName() const override { return "ValueLength"; }

private:
    int32_t m_unit = 0;
    double m_points = 0;
    int32_t m_base = 0;
    bool16 m_relative = 0;
};

// A percentage (100 is whole) with its range and whether it is set at all.
class ValuePercent : public ValueOf<ValuePercent> {
public:
    ValuePercent() = default;
    explicit ValuePercent(double percent, int32_t minimum = 0, int32_t maximum = 0, bool16 none = 0)
        : m_percent(percent), m_minimum(minimum), m_maximum(maximum), m_none(none)
    {
        SetInitialized(1);
    }
    double GetPercent() const { return m_percent; }
    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }
    bool16 IsNone() const { return m_none; }
    std::string_view KindName() const override { return "ValuePercent"; }

private:
    double m_percent = 0;
    int32_t m_minimum = 0;
    int32_t m_maximum = 0;
    bool16 m_none = 0;
};

class ValuePoint : public ValueOf<ValuePoint> {
public:
    ValuePoint() = default;
    ValuePoint(double x, double y, int32_t unit = 0) : m_unit(unit), m_x(x), m_y(y) { SetInitialized(1); }
    OVPoint GetPoint() const { return {m_x, m_y}; }
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    int32_t GetUnit() const { return m_unit; }
    std::string_view KindName() const override { return "ValuePoint"; }

private:
    int32_t m_unit = 0;
    double m_x = 0;
    double m_y = 0;
};

class ValueRectangle : public ValueOf<ValueRectangle> {
public:
    ValueRectangle() = default;
    explicit ValueRectangle(const OVRect& rect, int32_t unit = 0) : m_unit(unit), m_rect(rect) { SetInitialized(1); }
    const OVRect& GetRect() const { return m_rect; }
    int32_t GetUnit() const { return m_unit; }
    std::string_view KindName() const override { return "ValueRectangle"; }

private:
    int32_t m_unit = 0;
    OVRect m_rect;
};

class ValueMatrix : public ValueOf<ValueMatrix> {
public:
    ValueMatrix() = default;
    explicit ValueMatrix(const OVMatrix& matrix) : m_matrix(matrix) { SetInitialized(1); }
    const OVMatrix& GetMatrix() const { return m_matrix; }
    std::string_view KindName() const override { return "ValueMatrix"; }

private:
    OVMatrix m_matrix;
};

class ValueString : public ValueOf<ValueString> {
public:
    ValueString() = default;
    explicit ValueString(OVString text) : m_text(std::move(text)) { SetInitialized(1); }
    const OVString& GetString() const { return m_text; }
    std::string_view KindName() const override { return "ValueString"; }

private:
    OVString m_text;
};

class ValueSysFile : public ValueOf<ValueSysFile> {
public:
    ValueSysFile() = default;
    explicit ValueSysFile(OVString path) : m_file(std::move(path)) { SetInitialized(1); }
    const OVSysFile& GetSysFile() const { return m_file; }
    std::string_view KindName() const override { return "ValueSysFile"; }

private:
    OVSysFile m_file;
};

// A file by path, with the directory and volume of the platform that wrote
// it (0 when the source had none).
class ValueFileSpec : public ValueOf<ValueFileSpec> {
public:
    ValueFileSpec() = default;
    explicit ValueFileSpec(OVString path, int32_t dirID = 0, int16_t volRefID = 0)
        : m_path(std::move(path)), m_dirID(dirID), m_volRefID(volRefID)
    {
        SetInitialized(1);
    }
    const OVString& GetPath() const { return m_path; }
    int32_t GetDirID() const { return m_dirID; }
    int16_t GetVolRefID() const { return m_volRefID; }
    std::string_view KindName() const override { return "ValueFileSpec"; }

private:
    OVString m_path;
    int32_t m_dirID = 0;
    int16_t m_volRefID = 0;
};

class ValueDateTime : public ValueOf<ValueDateTime> {
public:
    ValueDateTime() = default;
    ValueDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t min, int32_t sec)
        : m_year(year), m_month(month), m_day(day), m_hour(hour), m_min(min), m_sec(sec)
    {
        SetInitialized(1);
    }
    int32_t GetYear() const { return m_year; }
    int32_t GetMonth() const { return m_month; }
    int32_t GetDay() const { return m_day; }
    int32_t GetHour() const { return m_hour; }
    int32_t GetMin() const { return m_min; }
    int32_t GetSec() const { return m_sec; }
    std::string_view KindName() const override { return "ValueDateTime"; }

private:
    int32_t m_year = 0, m_month = 0, m_day = 0, m_hour = 0, m_min = 0, m_sec = 0;
};

// Items of the list kinds.
struct OVGradientStop {
    double position = 0; // percent along the gradient
    uint32_t colorId = 0;
    double midpoint = 50; // percent towards the next stop
};
// A path point: its anchor and the direction points into and out of it.
struct OVPathPoint {
    OVPoint anchor;
    OVPoint in;
    OVPoint out;
    OVPoint GetAnchorPoint() const { return anchor; }
    OVPoint GetLeftDirectionPoint() const { return in; }
    OVPoint GetRightDirectionPoint() const { return out; }
};
// A range of character positions, end exclusive.
struct OVRange {
    int32_t start = 0;
    int32_t end = 0;
};

// A counted list; Nth answers null past the end.
template <class Derived, class Item>
class ValueList : public ValueOf<Derived> {
public:
    ValueList() = default;
    explicit ValueList(std::vector<Item> items) : m_items(std::move(items)) { this->SetInitialized(1); }
    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    const Item* Nth(int32_t index) const
    {
        return index >= 0 && index < Count() ? &m_items[static_cast<size_t>(index)] : nullptr;
    }
    void Add(Item item)
    {
        m_items.push_back(std::move(item));
        this->SetInitialized(1);
    }
    const std::vector<Item>& Items() const { return m_items; }

private:
    std::vector<Item> m_items;
};

#define ORV_LIST_KIND(Name, Item)                                                                                     \
    class Name : public ValueList<Name, Item> {                                                                       \
    public:                                                                                                           \
        using ValueList::ValueList;                                                                                   \
        std::string_view KindName() const override { return #Name; }                                                  \
    };
ORV_LIST_KIND(ValueVertexList, OVPoint)
ORV_LIST_KIND(ValuePathPointList, OVPathPoint)
ORV_LIST_KIND(ValueIdRefList, uint32_t)
ORV_LIST_KIND(ValueStringList, OVString)
ORV_LIST_KIND(ValueRangeList, OVRange)
#undef ORV_LIST_KIND

class ValueGradientStopList : public ValueList<ValueGradientStopList, OVGradientStop> {
public:
    using ValueList::ValueList;
    int32_t NumGradientStops() const { return Count(); }
    std::string_view KindName() const override { return "ValueGradientStopList"; }
};

// Three 32-bit values and a set flag, copied whole.
struct Attribute {
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;
    bool16 initialized = 0;
};

// The value of the kind named ("ValueLength"), default-made; null for a
// name that is no kind.
std::unique_ptr<Value> MakeValueOfKind(std::string_view kindName);

} // namespace orvelle
