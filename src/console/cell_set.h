// A set of the 80 x 30 screen's cells, one bit each, row by row. The `Console` keeps several: the
// cells that changed since the frame last shown (what a back end redraws), the cells that may
// hold anything but a blank (what a clear or a scroll has to touch), and, in its `PixelCache`,
// those whose pixels are not simply their character's glyph or are yet to be painted. Rows and
// columns count from 1, as everywhere on the screen. A row is two 64-bit words and the rows of
// the changed cells are the bits of one 32-bit word; the static_asserts below hold the screen's
// size to what those words can take.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <limits>
#include <optional>

#include "console/cell.h"

namespace quillfern {

// The first and last column of a run of cells in one row, both included.
struct ColumnSpan {
    int first = 1;
    int last = 1;
};

// A rectangle of pixels of the 640 x 480 surface: its top left corner and its size.
struct PixelBand {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class CellSet {
  public:
    static constexpr int columns = screen::columns;
    static constexpr int rows = screen::rows;
    static constexpr int wordBits = std::numeric_limits<std::uint64_t>::digits;
    // The high word holds columns 65 on, and has at least one of them: addAll's mask of it, and
    // span's count from its top, take both.
    static_assert(columns > wordBits && columns <= 2 * wordBits,
                  "a row of cells is two 64-bit words, the second one partly used");

    // The 80 columns as two words: columns 1-64 in the first, 65-80 in the second, lowest bit
    // first. Rows are compared, merged and moved whole this way.
    struct Row {
        std::uint64_t low = 0;
        std::uint64_t high = 0;

        // Columns `first` to `last`, both included (first <= last).
        static Row columnsFrom(int first, int last) {
            assert(1 <= first && first <= last && last <= columns);
            return {bitsFrom(first - 1, last - 1), bitsFrom(first - 65, last - 65)};
        }

        bool any() const { return (low | high) != 0; }
        bool contains(int column) const {
            assert(1 <= column && column <= columns);
            const int bit = column - 1;
            return bit < 64 ? (low >> bit) & 1 : (high >> (bit - 64)) & 1;
        }
        void add(int column) {
            assert(1 <= column && column <= columns);
            const int bit = column - 1;
            if (bit < 64) {
                low |= std::uint64_t{1} << bit;
            } else {
                high |= std::uint64_t{1} << (bit - 64);
            }
        }
        void remove(int column) {
            assert(1 <= column && column <= columns);
            const int bit = column - 1;
            if (bit < 64) {
                low &= ~(std::uint64_t{1} << bit);
            } else {
                high &= ~(std::uint64_t{1} << (bit - 64));
            }
        }
        Row& operator|=(const Row& other) {
            low |= other.low;
            high |= other.high;
            return *this;
        }
        // The columns of this row that are not in `other`.
        Row without(const Row& other) const { return {low & ~other.low, high & ~other.high}; }
        Row operator&(const Row& other) const { return {low & other.low, high & other.high}; }
        // Bits `first` to `last` of a word, those outside 0-63 left out.
        static std::uint64_t bitsFrom(int first, int last) {
            first = std::max(first, 0);
            last = std::min(last, 63);
            if (first > last) return 0;
            return (~std::uint64_t{0} >> (63 - (last - first))) << first;
        }
        // Calls `act` with each column of the row, from the left.
        template <typename Act>
        void forEachColumn(Act act) const {
            for (std::uint64_t left = low; left != 0; left &= left - 1) {
                act(std::countr_zero(left) + 1);
            }
            for (std::uint64_t left = high; left != 0; left &= left - 1) {
                act(64 + std::countr_zero(left) + 1);
            }
        }
    };

    bool any() const {
        std::uint64_t all = 0;
        for (const Row& row : rows_) all |= row.low | row.high;
        return all != 0;
    }
    bool contains(int row, int column) const { return rows_[index(row)].contains(column); }
    bool rowHasAny(int row) const { return rows_[index(row)].any(); }
    const Row& row(int row) const { return rows_[index(row)]; }

    // The columns from the row's first cell in the set to its last one (cells between them may
    // be outside it); nothing when the row has none.
    std::optional<ColumnSpan> span(int row) const {
        const Row& bits = rows_[index(row)];
        if (!bits.any()) return std::nullopt;
        const int first = bits.low ? std::countr_zero(bits.low) : 64 + std::countr_zero(bits.high);
        const int last = bits.high ? 63 + std::bit_width(bits.high) : std::bit_width(bits.low) - 1;
        return ColumnSpan{first + 1, last + 1};
    }
    // The pixels of the row's span, for a back end that redraws rectangles.
    std::optional<PixelBand> band(int row) const {
        const std::optional<ColumnSpan> columnsSpanned = span(row);
        if (!columnsSpanned) return std::nullopt;
        return PixelBand{(columnsSpanned->first - 1) * screen::cellWidth,
                         (row - 1) * screen::cellHeight,
                         (columnsSpanned->last - columnsSpanned->first + 1) * screen::cellWidth,
                         screen::cellHeight};
    }

    void add(int row, int column) { rows_[index(row)].add(column); }
    // Columns `first` to `last` of a row, both included.
    void addColumns(int row, int first, int last) { addRow(row, Row::columnsFrom(first, last)); }
    void addRow(int row, const Row& bits) { rows_[index(row)] |= bits; }
    void setRow(int row, const Row& bits) { rows_[index(row)] = bits; }
    void addAll() {
        for (Row& row : rows_)
            row = {~std::uint64_t{0}, (std::uint64_t{1} << (columns - wordBits)) - 1};
    }
    void add(const CellSet& other) {
        for (std::size_t row = 0; row < rows_.size(); ++row) rows_[row] |= other.rows_[row];
    }
    void remove(int row, int column) { rows_[index(row)].remove(column); }
    void clearRow(int row) { rows_[index(row)] = {}; }
    void clear() { rows_.fill({}); }

  private:
    static std::size_t index(int row) {
        assert(1 <= row && row <= rows);
        return static_cast<std::size_t>(row - 1);
    }

    std::array<Row, rows> rows_{};
};

// The cells changed since the frame last shown, with a bit for each row that has any kept beside
// them: the changes are asked for, walked and emptied at every key, and mostly lie on a row or
// two, so those rows alone are looked at. Only this set keeps the rows; the console's other sets
// change at every cell drawn, and are seldom asked which rows they have.
class ChangedCells {
  public:
    static ChangedCells all() {
        ChangedCells changes;
        changes.addAll();
        return changes;
    }

    const CellSet& cells() const { return cells_; }
    bool any() const { return rows_ != 0; }
    // Calls `act` with each row that has a changed cell, from the top.
    template <typename Act>
    void forEachRow(Act act) const {
        for (std::uint32_t left = rows_; left != 0; left &= left - 1) {
            act(std::countr_zero(left) + 1);
        }
    }

    void add(int row, int column) {
        cells_.add(row, column);
        rows_ |= rowBit(row);
    }
    void addRow(int row, const CellSet::Row& bits) {
        if (!bits.any()) return;
        cells_.addRow(row, bits);
        rows_ |= rowBit(row);
    }
    void addAll() {
        cells_.addAll();
        rows_ = (std::uint32_t{1} << CellSet::rows) - 1;
    }
    void clear() {
        forEachRow([this](int row) { cells_.clearRow(row); });
        rows_ = 0;
    }

  private:
    static_assert(CellSet::rows <= std::numeric_limits<std::uint32_t>::digits,
                  "the rows with changes are the bits of one 32-bit word");
    static std::uint32_t rowBit(int row) {
        assert(1 <= row && row <= CellSet::rows);
        return std::uint32_t{1} << (row - 1);
    }

    CellSet cells_;
    std::uint32_t rows_ = 0;  // bit r - 1 for row r
};

}  // namespace quillfern
