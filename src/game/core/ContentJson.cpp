/*
 * Reads typed fields out of one JSON object and reports problems with the file and a dotted path.
 * The readers share a pattern: Has tells whether there is a value, an absent one is an error only
 * if required, and a value of the wrong type is reported while `out` keeps what it held. Has and
 * Get record the keys they meet in used_, which Finish compares with the object, so Finish belongs
 * after the last read. The elements are views into simdjson's document, so its parser must outlive
 * the reader.
 */
#include "game/core/ContentJson.hpp"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace pk::content {

using simdjson::dom::element;
using simdjson::dom::element_type;

ObjectReader::ObjectReader(element e, std::string file, std::string path, Errors& errors)
    : file_(std::move(file)), path_(std::move(path)), errors_(errors) {
    if (e.get_object().get(obj_)) {
        errors_.Add(file_, path_.empty() ? "(document)" : path_, "expected an object");
        return;
    }
    valid_ = true;
}

// Inside "collectibleField" the key "gridSize" becomes "collectibleField.gridSize"; at the top
// level the key stands alone.
std::string ObjectReader::Field(const char* key) const {
    return path_.empty() ? std::string(key) : path_ + "." + key;
}

void ObjectReader::Missing(const char* key) {
    errors_.Add(file_, Field(key), "required field missing");
}

void ObjectReader::Error(const char* key, const std::string& what) {
    errors_.Add(file_, Field(key), what);
}

// A null counts as absent, but its key is still recorded, so Finish does not call it unknown. An
// invalid reader answers false for every key, which would make each required read report a missing
// field; test valid() first.
bool ObjectReader::Has(const char* key) {
    if (!valid_) return false;
    element e;
    if (obj_.at_key(key).get(e)) return false;
    used_.insert(key);
    return !e.is_null();
}

// A failed lookup is not reported, so call this only after Has has returned true.
element ObjectReader::Get(const char* key) {
    used_.insert(key);
    element e;
    auto err = obj_.at_key(key).get(e);
    (void)err;
    return e;
}

void ObjectReader::Str(const char* key, std::string& out, bool required) {
    if (!Has(key)) {
        if (required) Missing(key);
        return;
    }
    // An empty string is an error only for a required field; an optional one takes it as its
    // value.
    std::string_view v;
    if (Get(key).get_string().get(v)) return Error(key, "expected a string");
    if (required && v.empty()) return Error(key, "must not be empty");
    out = std::string(v);
}

void ObjectReader::Int(const char* key, std::int32_t& out, bool required) {
    if (!Has(key)) {
        if (required) Missing(key);
        return;
    }
    element e = Get(key);
    std::int64_t v;
    // A number written with a fraction, even 3.0, is not an integer to simdjson and is refused.
    // The range test must precede the cast: 3000000000 fits 64 bits but not 32.
    if (e.get_int64().get(v)) return Error(key, "expected a whole number");
    if (v < INT32_MIN || v > INT32_MAX) return Error(key, "out of range");
    out = static_cast<std::int32_t>(v);
}

void ObjectReader::Float(const char* key, float& out, bool required) {
    if (!Has(key)) {
        if (required) Missing(key);
        return;
    }
    double v;
    // get_double also accepts integers, so 2 reads as 2.0.
    if (Get(key).get_double().get(v)) return Error(key, "expected a number");
    out = static_cast<float>(v);
}

void ObjectReader::Bool(const char* key, bool& out, bool required) {
    if (!Has(key)) {
        if (required) Missing(key);
        return;
    }
    bool v;
    if (Get(key).get_bool().get(v)) return Error(key, "expected true or false");
    out = v;
}

// Hex pairs are divided by 255, so "#FF8000" gives 1, about 0.502 and 0, with alpha 1. Array
// components are taken as they stand, with alpha 1 if only three are given. `out` is written only
// on success.
bool ParseColor(element e, Color& out) {
    std::string_view s;
    if (!e.get_string().get(s)) {
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // strtol does not report bad digits by itself, so they are refused here. The cast matters
        // because isxdigit is undefined for negative char values.
        for (std::size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        auto byte = [&](std::size_t i) {
            return static_cast<float>(
                       std::strtol(std::string(s.substr(i, 2)).c_str(), nullptr, 16)) /
                   255.f;
        };
        out = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f);
        return true;
    }
    simdjson::dom::array arr;
    if (e.get_array().get(arr)) return false;
    float c[4] = {1.f, 1.f, 1.f, 1.f};
    std::size_t n = arr.size();
    if (n != 3 && n != 4) return false;
    std::size_t i = 0;
    for (element v : arr) {
        double d;
        if (v.get_double().get(d)) return false;
        c[i++] = static_cast<float>(d);
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

// An array must hold exactly n numbers, while an object may leave out components, which become 0:
// {"y": 2} with n = 2 gives 0, 2. A failure can leave `out` partly written, so callers pass a
// local buffer and copy it on success.
bool ParseVec(element e, float* out, int n) {
    simdjson::dom::array arr;
    if (!e.get_array().get(arr)) {
        if (static_cast<int>(arr.size()) != n) return false;
        int i = 0;
        for (element v : arr) {
            double d;
            if (v.get_double().get(d)) return false;
            out[i++] = static_cast<float>(d);
        }
        return true;
    }
    simdjson::dom::object obj;
    if (e.get_object().get(obj)) return false;
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < n; ++i) {
        element v;
        double d;
        if (obj.at_key(names[i]).get(v)) {
            out[i] = 0.f;
            continue;
        }
        if (v.get_double().get(d)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

void ObjectReader::Colour(const char* key, Color& out, bool required) {
    if (!Has(key)) {
        if (required) Missing(key);
        return;
    }
    if (!ParseColor(Get(key), out))
        Error(key, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

void ObjectReader::Vector2(const char* key, Vec2& out, bool required) {
    if (!Has(key)) {
        if (required) Missing(key);
        return;
    }
    float v[2];
    if (!ParseVec(Get(key), v, 2)) return Error(key, "expected [x, y]");
    out = {v[0], v[1]};
}

void ObjectReader::Vector3(const char* key, Vec3& out, bool required) {
    if (!Has(key)) {
        if (required) Missing(key);
        return;
    }
    float v[3];
    if (!ParseVec(Get(key), v, 3)) return Error(key, "expected [x, y, z]");
    out = {v[0], v[1], v[2]};
}

void ObjectReader::Sprite(const char* key, SpriteRef& out, bool required) {
    Str(key, out.name, required);
}

// The JSON type decides the meaning: a string names a frame list, an array lists single sprites.
void ObjectReader::Sprites(const char* key, SpriteList& out, bool required) {
    if (!Has(key)) {
        if (required) Missing(key);
        return;
    }
    element e = Get(key);
    std::string_view s;
    if (!e.get_string().get(s)) {
        if (s.empty()) return Error(key, "animation name must not be empty");
        out.animation = std::string(s);
        return;
    }
    StrList(key, out.names, required);
}

void ObjectReader::Clip(const char* key, ClipRef& out, bool required) {
    Str(key, out.name, required);
}

// A bad element is reported by its index in the file and left out, so the names after it move up
// in `out`. An empty array passes even when required; callers that need an entry must test for it.
void ObjectReader::StrList(const char* key, std::vector<std::string>& out, bool required) {
    if (!Has(key)) {
        if (required) Missing(key);
        return;
    }
    simdjson::dom::array arr;
    if (Get(key).get_array().get(arr)) return Error(key, "expected an array of strings");
    out.clear();
    std::size_t i = 0;
    for (element v : arr) {
        std::string_view s;
        if (v.get_string().get(s) || s.empty()) {
            errors_.Add(file_, Field(key) + "[" + std::to_string(i) + "]",
                        "expected a non-empty string");
        } else {
            out.emplace_back(s);
        }
        ++i;
    }
}

// Accepts a name or its index: with names "a" and "b", both "b" and 1 give 1. The order of `names`
// must therefore match the enum's values.
void ObjectReader::Enum(const char* key, std::int32_t& out, const std::vector<std::string>& names,
                        bool required) {
    if (!Has(key)) {
        if (required) Missing(key);
        return;
    }
    element e = Get(key);
    std::string_view s;
    if (!e.get_string().get(s)) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) {
                out = static_cast<std::int32_t>(i);
                return;
            }
        return Error(key, "unknown value \"" + std::string(s) + "\"");
    }
    std::int64_t v;
    if (e.get_int64().get(v) || v < 0 || v >= static_cast<std::int64_t>(names.size()))
        return Error(key, "expected one of the value names");
    out = static_cast<std::int32_t>(v);
}

void ObjectReader::Finish() {
    if (!valid_) return;
    for (auto field : obj_) {
        std::string k(field.key);
        if (!used_.contains(k)) errors_.Add(file_, Field(k.c_str()), "unknown field");
    }
}

}  // namespace pk::content
