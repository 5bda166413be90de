// What a book's panel decides about its size, its buttons, its rows and
// their page-range column, apart from the widgets that show it.
#pragma once

#include "Platform/Public/IDataBase.h"

#include <cstdint>
#include <vector>

namespace binderon {

// The panel's size: width within [207, 10000], height within [55, 10000]
// (a value is replaced only when it lies beyond a bound by more than 1e-8).
struct PanelSize {
    double width = 0;
    double height = 0;
};
PanelSize ConstrainPanelSize(PanelSize wanted);

// The buttons under the list: Save while the book has unsaved changes,
// Remove Documents while a row is selected, Synchronize unless the list
// has at most one row or exactly the style source is selected, Print while
// the list has a row.
struct ButtonStates {
    bool save = false;
    bool remove = false;
    bool synchronize = false;
    bool print = false;
    bool operator==(const ButtonStates&) const = default;
};
ButtonStates PanelButtons(bool bookModified, const std::vector<UID>& selected, UID styleSource, int32_t rowCount);

// The rows of the list after a fill: one per entry in book order, and the
// book's current entry (its last entry when none is set or the set one is
// gone), whose row is the selected one (-1 for an empty book).
struct FilledRows {
    std::vector<UID> rows;
    UID current = kInvalidUID;
    int32_t selectedRow = -1;
};
FilledRows FillRows(const std::vector<UID>& entries, UID current);

// Where a row's page-range column starts: its text right-aligned 5 units
// inside the row's right edge, but never closer than 40 units to the
// name's left edge; there it is shortened with an ellipsis.
struct PageRangeColumn {
    double left = 0;
    bool ellipsize = false;
};
PageRangeColumn LayOutPageRange(double nameLeft, double columnRight, double textWidth);

} // namespace binderon
