// Table settings to table attributes.
#include "Plug-ins/Filters/Quennet/attributes/TableAttributes.h"
#include "Plug-ins/Filters/Quennet/attributes/ValueReaders.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/SpreadDriverSet.h"
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"

#include "Required/Gridmere/attributes/ITableAttr.h"

namespace quennet {

using namespace orvelle;

namespace {

// Turns frame options and diagonal lines into table attributes, and runs the mapper of an element
// a table refers to. Attributes go through AddTableValue, which creates the object, sets its value
// and applies it to the list, and throws on a null list or a failed creation. The two cell
// converters catch Exception and return false; attributes applied before the failure are not taken
// back. Element conversion lets its exceptions through, and wraps the caller's driver first, so
// that the mapper made under it does not take over the element.
template <class T, class V>
void AddTableValue(AttributeBossList* list, V value, ClassID cls, const char* message)
{
    if (!list)
        throw BadParameter("NULL io_pablCharAttributes");
    // The cast relies on CreateObject returning the interface asked for by T::kDefaultIID, so T
    // must be an interface that the class cls supports.
    InterfacePtr<T> attribute(static_cast<T*>(CreateObject(cls, T::kDefaultIID)));
    if (!attribute)
        throw FailedAllocation(message);
    attribute->SetValue(value);
    list->ApplyAttribute(attribute.get());
}

void AddTableBoolean(AttributeBossList* list, bool16 value, ClassID cls)
{
    AddTableValue<gridmere::ITableAttrBoolean>(list, value, cls, "Unable to acquire ITableAttrBoolean interface");
}

} // namespace

void AddTableRealAttribute(AttributeBossList* list, double value, ClassID cls)
{
    AddTableValue<gridmere::ITableAttrReal>(list, ZelReal(value), cls, "Unable to acquire ITextAttrRealNumber interface");
}

void AddTableIntegerAttribute(AttributeBossList* list, int32_t value, ClassID cls)
{
    AddTableValue<gridmere::ITableAttrInt32>(list, value, cls, "Unable to acquire ITableAttrInt32 interface");
}

bool ConvertCellTextSettings(const Element* element, AttributeBossList* list)
{
    // The cast gives null for a null element as well as for one of another kind, so one test
    // covers both.
    const auto* options = dynamic_cast<const ORVFrameOptions*>(element);
    if (!options || !list)
        return false;
    try {
        // All five getters run while the array is built, before any attribute is applied, and the
        // array owns the values they return.
        const struct {
            std::unique_ptr<Value> got;
            ClassID cls;
        } reals[] = {
            {options->GetLeftInset(), ClassID(0xb62b)},
            {options->GetTopInset(), ClassID(0xb62c)},
            {options->GetRightInset(), ClassID(0xb62d)},
            {options->GetBottomInset(), ClassID(0xb62e)},
            {options->GetVerticalAlignmentInterParagraphMaximum(), ClassID(0xb678)},
        };
        for (const auto& r : reals) {
            // No value means the element does not give this setting, so no attribute is made,
            // which differs from making one of 0.
            if (!r.got)
                continue;
            double value = 0;
            GetNumberValue(r.got.get(), value);
            AddTableRealAttribute(list, value, r.cls);
        }
        if (auto got = options->GetVerticalAlignment()) {
            // Starts outside the accepted range, so a value that yields no alignment sets nothing.
            // For example, 3 is passed on as 3, 4 becomes 1 and 5 is skipped.
            int32_t alignment = -1;
            GetEnumValue<ValueVerticalAlignmentEnum>(got.get(), alignment);
            if (alignment >= 0 && alignment <= 4)
                AddTableIntegerAttribute(list, alignment == 4 ? 1 : alignment, ClassID(0xb677));
        }
        // True also when the element gave none of the settings and the list is unchanged.
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool ConvertCellDiagonalLines(const DiagonalLineRecord& stroke, AttributeBossList* list, int16_t direction)
{
    if (!list)
        return false;
    const ClassID diagonal = direction ? ClassID(0xb6d5) : ClassID(0xb6d6);
    try {
        // For no line, just the diagonal's own class and 0xb6d3 are switched off; weight, tint,
        // colour and stroke type are not written.
        if (stroke.strokeType == 0) {
            AddTableBoolean(list, kFalse, diagonal);
            AddTableBoolean(list, kFalse, ClassID(0xb6d3));
            return true;
        }
        AddTableBoolean(list, kTrue, diagonal);
        // From here on the classes do not depend on the direction. Only the class chosen above
        // tells the two diagonals apart.
        AddTableBoolean(list, kTrue, ClassID(0xb6d7));
        AddTableBoolean(list, kTrue, ClassID(0xb6d3));
        AddTableRealAttribute(list, stroke.weight, ClassID(0xb6d8));
        AddTableRealAttribute(list, stroke.tint, ClassID(0xb6db));
        AddTableValue<gridmere::ITableAttrUID>(list, stroke.color, ClassID(0xb6da), "Unable to acquire ITableAttrUID interface");
        AddTableValue<gridmere::ITableAttrStrokeType>(list, stroke.strokeType, ClassID(0xb6d9),
                                                      "Unable to acquire ITableAttrStrokeType interface");
        return true;
    } catch (const Exception&) {
        return false;
    }
}

namespace {

// The caller's driver, but the elements stay their owners': a mapper made
// under it frees nothing.
class BorrowingDriver : public DriverSet {
public:
    // Keeps a reference and owns nothing, so the wrapped driver must outlive this object.
    explicit BorrowingDriver(DriverSet& inner) : m_inner(inner) {}
    virtual ~BorrowingDriver() = default;
    bool IsPlacing() const override { return m_inner.IsPlacing(); }
    int32_t GetReaderID() const override { return m_inner.GetReaderID(); }
    int32_t GetDefaultEncoding() const override { return m_inner.GetDefaultEncoding(); }
    // The one answer that is not forwarded. Passing on a false from the caller's driver would let
    // the mapper take an element that belongs to someone else.
    bool ElementsStayOwned() const noexcept override { return true; }
    int32_t GetUILevel() const override { return m_inner.GetUILevel(); }
    bool GetBrokenLinkAlert() const override { return m_inner.GetBrokenLinkAlert(); }
    // Setters are forwarded too, so whatever the mapper records reaches the caller's driver and is
    // not lost with this short-lived wrapper.
    void SetBrokenLinkAlert(bool alert) override { m_inner.SetBrokenLinkAlert(alert); }
    COVStreamRead* GetStream() const override { return m_inner.GetStream(); }
    void StorePoint(const ZelPoint& point) override { m_inner.StorePoint(point); }
    ConversionSetup& GetConversionSetup() override { return m_inner.GetConversionSetup(); }

private:
    DriverSet& m_inner;
};

// The same over a spread driver, which page-item mappers ask for.
class BorrowingSpreadDriver final : public BorrowingDriver, public SpreadDriverSet {
public:
    // Both references lead to the same caller's driver, seen through its two interfaces.
    BorrowingSpreadDriver(DriverSet& inner, SpreadDriverSet& spread) : BorrowingDriver(inner), m_spread(spread) {}
    ZelPoint GetSpreadOrigin() const override { return m_spread.GetSpreadOrigin(); }
    UID GetSpreadUID() const override { return m_spread.GetSpreadUID(); }
    void SetLastItemUID(UID uid) override { m_spread.SetLastItemUID(uid); }
    UID GetLastItemUID() const override { return m_spread.GetLastItemUID(); }
    void AddMask(UID mask, const std::vector<int32_t>& maskedIDs) override { m_spread.AddMask(mask, maskedIDs); }
    void AddNonPrintingItem(int32_t elementID) override { m_spread.AddNonPrintingItem(elementID); }

private:
    SpreadDriverSet& m_spread;
};

void RunPassTwo(Element* element, DriverSet& borrowing)
{
    // The mapper is destroyed when this function returns, before the borrowing driver it was made
    // under, which lives in ConvertElement.
    std::unique_ptr<ElementMapper> mapper = CreateMapper(element, -1, borrowing);
    if (!mapper)
        throw Exception("No mapper for the referenced element");
    // A local copy whose address is handed to Map, so it is valid only during that call.
    UIDRef target = GetTargetDocument();
    mapper->Map(target.GetDataBase(), &target, 2);
}

} // namespace

void ConvertElement(Element* element, DriverSet& context)
{
    if (!element)
        throw BadParameter("NULL inpsmElement");
    // The wrapper must offer the same interfaces as the driver it hides. With the plain one, a
    // page-item mapper would find no spread driver.
    if (SpreadDriverSet* spread = AsSpreadDriver(context)) {
        BorrowingSpreadDriver borrowing(context, *spread);
        RunPassTwo(element, borrowing);
    } else {
        BorrowingDriver borrowing(context);
        RunPassTwo(element, borrowing);
    }
}

void ConvertReferencedElement(int32_t engineID, DriverSet& context)
{
    Element* element = nullptr;
    // A negative ID such as -1 is refused before the cast and the lookup. A null element under a
    // known ID counts as not found.
    if (engineID < 0 || !GetElementByID(static_cast<ElementID>(engineID), element) || !element)
        throw Exception("Referenced element not found");
    ConvertElement(element, context);
}

} // namespace quennet
