// ITableGeometry (IID 0xb61e): row heights and column widths (row and
// column attributes, through the cell store) as distances in points from
// the table's top-left corner, y downwards. Counts of 0 or less add
// nothing. TableSizeCache keeps the heights and widths of a run of rows and
// columns for the layout that adds them up many times.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelGeometry.h"

#include <algorithm>
#include <vector>

namespace gridmere {

class IGridmere;

// Running sums of a sequence of sizes from its first one: Prefix(n) is
// sizes 0 .. n - 1 added one by one in that order, the same double as a
// plain loop over them gives. The sums are brought up to date lazily from
// the first size changed (Changed), reading only the sizes after it.
class RunningSums {
public:
    void Clear()
    {
        m_sums.clear();
        m_valid = 0;
    }
    void Changed(size_t index) { m_valid = std::min(m_valid, index); }
    // read(i) gives size i; it is asked in increasing i, from the first
    // size changed up to n - 1, and only for sizes not summed since then.
    template <class Read>
    double Prefix(size_t n, Read&& read)
    {
        if (m_sums.size() < n + 1)
            m_sums.resize(n + 1);
        m_sums[0] = 0;
        for (; m_valid < n; ++m_valid)
            m_sums[m_valid + 1] = m_sums[m_valid] + read(m_valid);
        return m_sums[n];
    }

private:
    std::vector<double> m_sums; // m_sums[i]: sizes 0 .. i - 1
    size_t m_valid = 0;         // m_sums[0 .. m_valid] are up to date
};

class ITableGeometry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb61e};
    virtual ZelReal GetRowsHeight(int32_t first, int32_t count) = 0;                                   // 3
    virtual ZelReal GetRowsMaxSize(int32_t first, int32_t count) = 0;                                  // 4
    virtual ZelReal GetColumnsWidth(int32_t first, int32_t count) = 0;                                 // 5
    virtual ZelRect GetCellBounds(const GridAddress& cell) = 0;                                        // 6
    virtual ZelRect GetCellBoundsFrom(const GridAddress& cell, const GridAddress& origin) = 0;         // 7
    virtual ZelRect GetGridCellBounds(const GridAddress& cell) = 0;                                    // 8
    virtual ZelRect GetGridCellBoundsFrom(const GridAddress& cell, const GridAddress& origin) = 0;     // 9

protected:
    ~ITableGeometry() = default;
};

// The cache grows to cover what is asked and keeps one contiguous run of
// rows (and of columns); it shrinks only through Clear. Callers ask only for
// rows and columns that exist.
class TableSizeCache {
public:
    void SetTable(const UIDRef& table) { m_table = table; }
    const UIDRef& GetTable() const { return m_table; }
    // The cached table's model with one reference; null when it cannot be had.
    IGridmere* QueryGridmere() const;
    void Clear();
    void RefreshRowHeight(int32_t row);
    ZelReal GetRowsHeight(int32_t first, int32_t count);
    ZelReal GetColumnsWidth(int32_t first, int32_t count);
    const GridArea& CachedArea() const { return m_area; }

private:
    // One run of cached sizes and its running sums, so that the sum over
    // any stretch costs two look-ups: a frame of n rows asks its cells'
    // rectangles from its first row, and summing them one by one would make
    // drawing it cost n squared.
    struct SizeRun {
        std::vector<double> sizes;
        RunningSums sums;
        void Clear();
        void Changed(size_t index) { sums.Changed(index); }
        double Sum(size_t from, size_t to); // sizes[from .. to - 1]
    };
    UIDRef m_table;
    SizeRun m_rowHeights;
    SizeRun m_columnWidths;
    GridArea m_area = kZeroGridArea;
};

} // namespace gridmere
