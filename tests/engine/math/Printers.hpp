#pragma once

#include <ostream>

#include "engine/math/Color.hpp"
#include "engine/math/Vec.hpp"

namespace pk {

// Readable failure messages for the math types.
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}

}  // namespace pk
