/*
 * Turns a parsed JSON value into a curve. ParseCurve tries the value as a plain number, then
 * unwraps "keys" if it is an object, and hands each list entry to ReadKey, which reads its numbers
 * through ReadNumber. The curve is built in a local and moved out only once the whole list has
 * been read, which is what keeps the caller's curve intact on failure.
 */
#include "engine/math/CurveJson.hpp"

#include <cmath>

namespace pk {

namespace {

// The parser keeps integers and doubles as separate types, so 3 and 3.5 take different branches.
// The type test has to come first, because value_unsafe skips the error check.
bool ReadNumber(simdjson::dom::element e, float& out) {
    double d = 0;
    if (e.is_double())
        d = e.get_double().value_unsafe();
    else if (e.is_int64())
        d = static_cast<double>(e.get_int64().value_unsafe());
    else if (e.is_uint64())
        d = static_cast<double>(e.get_uint64().value_unsafe());
    else
        return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadKey(simdjson::dom::element e, Keyframe& k, std::string& error, std::size_t index) {
    const std::string where = "key " + std::to_string(index) + ": ";
    if (e.is_array()) {
        simdjson::dom::array a = e.get_array().value_unsafe();
        std::size_t n = a.size();
        if (n != 2 && n != 4) {
            error = where + "an array key needs [time, value] or [time, value, in, out]";
            return false;
        }
        // The count test above keeps i inside these four slots. The zeros serve the short form:
        // [1, 5] becomes time 1, value 5 and flat tangents.
        float f[4] = {0, 0, 0, 0};
        std::size_t i = 0;
        for (simdjson::dom::element v : a) {
            if (!ReadNumber(v, f[i])) {
                error = where + "not a number";
                return false;
            }
            ++i;
        }
        k = {f[0], f[1], f[2], f[3]};
    } else if (e.is_object()) {
        simdjson::dom::object o = e.get_object().value_unsafe();
        // The alternative name is tried only when the first is absent. A missing optional field
        // succeeds and leaves dst at its reset value, but one that is present and not a number
        // fails.
        auto field = [&](const char* name, const char* alt, float& dst, bool required) {
            simdjson::dom::element v;
            if (o[name].get(v) != simdjson::SUCCESS &&
                (!alt || o[alt].get(v) != simdjson::SUCCESS)) {
                if (required) error = where + "missing \"" + name + "\"";
                return !required;
            }
            if (!ReadNumber(v, dst)) {
                error = where + "\"" + name + "\" is not a number";
                return false;
            }
            return true;
        };
        k = {};
        if (!field("time", nullptr, k.time, true) || !field("value", nullptr, k.value, true) ||
            !field("inTangent", "in", k.inTangent, false) ||
            !field("outTangent", "out", k.outTangent, false))
            return false;
    } else {
        error = where + "expected an object or an array";
        return false;
    }
    // Tangents are left out of this test because Evaluate reads an infinite one as a step.
    if (!std::isfinite(k.time) || !std::isfinite(k.value)) {
        error = where + "time and value must be finite";
        return false;
    }
    return true;
}

}  // namespace

bool ParseCurve(simdjson::dom::element json, AnimationCurve& out, std::string& error) {
    float constant = 0;
    if (ReadNumber(json, constant)) {
        out = AnimationCurve::Constant(constant);
        return true;
    }
    simdjson::dom::element list = json;
    if (json.is_object()) {
        if (json["keys"].get(list) != simdjson::SUCCESS) {
            error = "curve: missing \"keys\"";
            return false;
        }
    }
    if (!list.is_array()) {
        error = "curve: expected a number, a key list or {\"keys\": [...]}";
        return false;
    }
    AnimationCurve c;
    std::size_t i = 0;
    simdjson::dom::array keys =
        list.get_array().value_unsafe();  // a copy: the result is a temporary
    for (simdjson::dom::element e : keys) {
        Keyframe k;
        if (!ReadKey(e, k, error, i)) {
            error = "curve: " + error;
            return false;
        }
        c.keys.push_back(k);
        ++i;
    }
    // Keys may be listed in any order; those of equal time keep their listed order. An empty list
    // is accepted and gives a curve without keys.
    c.SortKeys();
    out = std::move(c);
    return true;
}

}  // namespace pk
