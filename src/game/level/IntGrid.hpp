#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pk {

// A dense grid of map values, column-major: cell (x, y) is column x, row y, with x counted from
// a slice's left bound and y from its bottom bound upward. In a slice data file it is written as
// {"rows": [{"cells": [...]}, ...]}, one "rows" element per column, each column bottom first.
//
// There are no bounds checks: callers ask ObstacleManager::InGrid first.
class IntGrid {
  public:
    IntGrid() = default;
    // x columns of y cells, all 0.
    IntGrid(std::int32_t x, std::int32_t y)
        : width_(x),
          height_(y),
          cells_(static_cast<std::size_t>(x) * static_cast<std::size_t>(y)) {}

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }

    std::int32_t operator()(std::int32_t x, std::int32_t y) const { return cells_[Index(x, y)]; }
    std::int32_t& operator()(std::int32_t x, std::int32_t y) { return cells_[Index(x, y)]; }
    void Set(std::int32_t x, std::int32_t y, std::int32_t v) { cells_[Index(x, y)] = v; }

    // Column x's cells, bottom first (Height() of them).
    const std::int32_t* Column(std::int32_t x) const { return cells_.data() + Index(x, 0); }
    std::int32_t* Column(std::int32_t x) { return cells_.data() + Index(x, 0); }

    bool operator==(const IntGrid&) const = default;

  private:
    std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(height_) +
               static_cast<std::size_t>(y);
    }
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::int32_t> cells_;
};

}  // namespace pk
