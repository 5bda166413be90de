// CellIterator<Model>: walks the anchor cells of an area of a table in
// row-major order. A position covered by a merged cell is skipped; so is
// everything that a merged cell anchored in the area covers in its row.
// The end of an area is the position (bottom, right); an area without an
// anchor has its begin at its end, so begin != end says whether it holds a
// cell.
//
// Model answers IsAnchor(const GridAddress&) and GetCellSpan(const
// GridAddress&). The iterator holds the model without a reference: it lives
// no longer than the caller's hold on the table.
#pragma once

#include "Platform/Public/GridTypes.h"

template <class Model>
class CellIterator {
public:
    CellIterator() = default;
    // At `at` as it stands (no anchor is searched for).
    CellIterator(Model* model, const GridArea& area, const GridAddress& at) : m_model(model), m_area(area), m_at(at) {}

    // The area's first anchor, or its end.
    static CellIterator Begin(Model* model, const GridArea& area)
    {
        CellIterator it(model, area, area.TopLeft());
        if (area.IsEmpty())
            it.m_at = it.EndAddress();
        else if (!model->IsAnchor(it.m_at))
            it.Advance(false);
        return it;
    }
    static CellIterator End(Model* model, const GridArea& area)
    {
        CellIterator it(model, area, {});
        it.m_at = it.EndAddress();
        return it;
    }

    const GridAddress& operator*() const { return m_at; }
    const GridAddress* operator->() const { return &m_at; }

    CellIterator& operator++()
    {
        Advance(true);
        return *this;
    }
    CellIterator operator++(int)
    {
        CellIterator before = *this;
        Advance(true);
        return before;
    }
    // From the end to the last anchor; at the first anchor it stays.
    CellIterator& operator--()
    {
        Retreat();
        return *this;
    }
    CellIterator operator--(int)
    {
        CellIterator before = *this;
        Retreat();
        return before;
    }

    bool operator==(const CellIterator& o) const { return m_at == o.m_at && m_area == o.m_area; }
    bool operator!=(const CellIterator& o) const { return !(*this == o); }

    const GridArea& Area() const { return m_area; }
    Model* GetModel() const { return m_model; }

private:
    GridAddress EndAddress() const { return {m_area.bottomRow, m_area.rightCol}; }

    // To the next anchor after the current position (or from it, when the
    // current position is not one); the end when there is none.
    void Advance(bool fromAnchor)
    {
        if (m_at == EndAddress())
            return;
        GridAddress at = m_at;
        int32_t step = 1;
        if (fromAnchor && m_model->IsAnchor(at))
            step = std::max<int32_t>(1, m_model->GetCellSpan(at).cols);
        for (at.col += step;; ++at.col) {
            if (at.col >= m_area.rightCol) {
                at.col = m_area.leftCol;
                if (++at.row >= m_area.bottomRow) {
                    m_at = EndAddress();
                    return;
                }
            }
            if (m_model->IsAnchor(at)) {
                m_at = at;
                return;
            }
        }
    }

    void Retreat()
    {
        GridAddress at = m_at == EndAddress() ? GridAddress{m_area.bottomRow - 1, m_area.rightCol} : m_at;
        for (;;) {
            if (--at.col < m_area.leftCol) {
                at.col = m_area.rightCol - 1;
                if (--at.row < m_area.topRow)
                    return; // before the first anchor: stay
            }
            if (m_model->IsAnchor(at)) {
                m_at = at;
                return;
            }
        }
    }

    Model* m_model = nullptr;
    GridArea m_area;
    GridAddress m_at;
};
