/*
 * Turns plain values handed in by the caller into what the panel shows, and returns each result by
 * value. Nothing is kept between calls and the four public functions don't call one another, so
 * they can be used in any order.
 */
#include "Plug-ins/Layout/Binderon/BinderonPanel.h"

#include <algorithm>

namespace binderon {

namespace {

double Clamp(double v, double low, double high)
{
    // The tolerance decides only whether a bound applies; a value inside it is passed through
    // unrounded, so 10000.000000001 comes back as it is.
    if (v > high + 1e-8)
        return high;
    if (v < low - 1e-8)
        return low;
    return v;
}

} // namespace

PanelSize ConstrainPanelSize(PanelSize wanted)
{
    return {Clamp(wanted.width, 207, 10000), Clamp(wanted.height, 55, 10000)};
}

ButtonStates PanelButtons(bool bookModified, const std::vector<UID>& selected, UID styleSource, int32_t rowCount)
{
    ButtonStates b;
    b.save = bookModified;
    b.remove = !selected.empty();
    b.synchronize = rowCount > 1 && !(selected.size() == 1 && selected[0] == styleSource);
    b.print = rowCount >= 1;
    return b;
}

FilledRows FillRows(const std::vector<UID>& entries, UID current)
{
    FilledRows out;
    out.rows = entries;
    if (entries.empty())
        return out;
    auto it = std::find(entries.begin(), entries.end(), current);
    // Stepping back from the end is valid here because an empty list has already returned.
    if (current == kInvalidUID || it == entries.end())
        it = entries.end() - 1;
    out.current = *it;
    out.selectedRow = int32_t(it - entries.begin());
    return out;
}

PageRangeColumn LayOutPageRange(double nameLeft, double columnRight, double textWidth)
{
    const double candidate = columnRight - textWidth - 5;
    const double limit = nameLeft + 40;
    if (candidate > limit + 1e-8)
        return {candidate, false};
    return {limit, true};
}

} // namespace binderon
