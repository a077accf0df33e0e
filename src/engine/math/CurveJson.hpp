#pragma once

#include <string>

#include <simdjson.h>

#include "engine/math/Curve.hpp"

namespace pk {

// Reads an authored curve. Accepted forms:
//   3.5                                    a constant
//   [key, key, ...]                        the keys
//   {"keys": [key, ...]}                   the same
// where a key is {"time": t, "value": v, "inTangent": a, "outTangent": b} (tangents optional,
// default 0; "in"/"out" also accepted) or a short array [t, v] or [t, v, in, out].
// On failure returns false, leaves `out` unchanged and says why in `error`.
bool ParseCurve(simdjson::dom::element json, AnimationCurve& out, std::string& error);

}  // namespace pk
