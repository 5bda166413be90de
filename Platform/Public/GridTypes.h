// The host's coordinate values of tables: the address of one grid position,
// an area of positions and the extent of a cell (or of a whole table).
// Areas are half-open: bottom and right are exclusive, so {0, 0, rows,
// columns} is a whole table and an area with top >= bottom or left >= right
// is empty. Addresses order row-major.
#pragma once

#include "Platform/Public/IDType.h"

#include <algorithm>
#include <cstdint>
#include <limits>

constexpr int32_t kBadCoord = std::numeric_limits<int32_t>::min();

struct GridAddress {
    int32_t row = kBadCoord;
    int32_t col = kBadCoord;

    constexpr GridAddress() = default;
    constexpr GridAddress(int32_t r, int32_t c) : row(r), col(c) {}
    constexpr bool operator==(const GridAddress&) const = default;
    // Row-major: by row, then by column.
    constexpr bool operator<(const GridAddress& o) const { return row != o.row ? row < o.row : col < o.col; }
};

constexpr GridAddress kBadGridAddress{kBadCoord, kBadCoord};

// Rows and columns of a cell; also used as a range (first, count).
struct GridSpan {
    int32_t rows = 1;
    int32_t cols = 1;

    constexpr GridSpan() = default;
    constexpr GridSpan(int32_t r, int32_t c) : rows(r), cols(c) {}
    constexpr bool operator==(const GridSpan&) const = default;
    constexpr bool IsEmpty() const { return rows <= 0 || cols <= 0; }
};

struct GridArea {
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t bottomRow = 0;
    int32_t rightCol = 0;

    constexpr GridArea() = default;
    constexpr GridArea(int32_t top, int32_t left, int32_t bottom, int32_t right)
        : topRow(top), leftCol(left), bottomRow(bottom), rightCol(right)
    {
    }
    constexpr GridArea(const GridAddress& at, const GridSpan& span)
        : topRow(at.row), leftCol(at.col), bottomRow(at.row + span.rows), rightCol(at.col + span.cols)
    {
    }
    constexpr bool operator==(const GridArea&) const = default;

    constexpr bool IsEmpty() const { return topRow >= bottomRow || leftCol >= rightCol; }
    constexpr int32_t Rows() const { return bottomRow - topRow; }
    constexpr int32_t Cols() const { return rightCol - leftCol; }
    constexpr GridAddress TopLeft() const { return {topRow, leftCol}; }
    constexpr GridSpan Span() const { return {Rows(), Cols()}; }
    constexpr bool Contains(const GridAddress& a) const
    {
        return a.row >= topRow && a.row < bottomRow && a.col >= leftCol && a.col < rightCol;
    }
    // Every position of `inner` lies in this area (an empty inner one: true).
    constexpr bool Contains(const GridArea& inner) const
    {
        return inner.IsEmpty() || (inner.topRow >= topRow && inner.bottomRow <= bottomRow &&
                                   inner.leftCol >= leftCol && inner.rightCol <= rightCol);
    }
    // The positions in both; empty areas keep their corner.
    constexpr GridArea operator&(const GridArea& o) const
    {
        return {std::max(topRow, o.topRow), std::max(leftCol, o.leftCol), std::min(bottomRow, o.bottomRow),
                std::min(rightCol, o.rightCol)};
    }
};

constexpr GridArea kZeroGridArea{0, 0, 0, 0};

// The stable identity of a cell: a block number (0 to 0xfffffe) times 256
// plus a slot (0 to 255). Block 0xffffff never occurs, so every bit set
// names no cell.
using GridID = int32_t;
constexpr GridID kInvalidGridID = -1;
