// Table settings to the table plug-in's attribute classes (reached by class
// only). Table attributes are always made: there is no relative rule.
#pragma once

#include "Plug-ins/Filters/Quennet/DriverSet.h"

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IDType.h"

#include <cstdint>

namespace quennet {

// A cell's diagonal line as the cell mapper gathers it; stroke type 0 is
// no line.
struct DiagonalLineRecord {
    double weight = 0;
    UID color = kInvalidUID;
    double tint = 0;
    int32_t strokeType = 0;
};

// Through ITableAttrReal 0xb614 / ITableAttrInt32 0xb602. Throw
// FailedAllocation when the class cannot be made under the interface.
void AddTableRealAttribute(AttributeBossList* list, double value, ClassID cls);
void AddTableIntegerAttribute(AttributeBossList* list, int32_t value, ClassID cls);

// An ORVFrameOptions element's insets, vertical justification and its
// paragraph spacing limit, those the element gives. A vertical alignment
// outside 0-4 sets nothing (the table plug-in knows 0-3; 4 is 1). False
// for a null element or list, or one of another kind.
bool ConvertCellTextSettings(const orvelle::Element* frameOptions, AttributeBossList* list);
// Direction set: the top-left diagonal, clear: the top-right one.
bool ConvertCellDiagonalLines(const DiagonalLineRecord& stroke, AttributeBossList* list, int16_t direction);

// An element a table refers to, converted on the table's behalf: the
// factory's mapper for it, made under the table mapper's driver (context:
// what the mapper asks goes there), runs pass 2 on the target document and
// is destroyed. The element stays with its owner (the tree, the ID maps or
// the caller): the mapper only refers to it. Exception when the factory
// gives no mapper for the element's kind.
void ConvertElement(orvelle::Element* element, DriverSet& context);
// The element the ID maps hold under the engine ID, converted as
// ConvertElement does; Exception when they hold none.
void ConvertReferencedElement(int32_t engineID, DriverSet& context);

} // namespace quennet
