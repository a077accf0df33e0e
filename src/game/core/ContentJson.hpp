#pragma once

#include <set>
#include <string>
#include <vector>

#include <simdjson.h>

#include "engine/math/Color.hpp"
#include "engine/math/Vec.hpp"
#include "game/core/ContentRefs.hpp"

namespace pk::content {

// Where a value sits, for messages: the file and the path of fields inside it.
struct Errors {
    std::vector<std::string> list;
    void Add(const std::string& file, const std::string& field, const std::string& what) {
        list.push_back(file + ": " + field + ": " + what);
    }
};

// Reads the fields of one JSON object. Every key it reads is marked, so Finish can report keys
// that are not fields of the record (a mistyped field name would otherwise be silently ignored).
class ObjectReader {
  public:
    ObjectReader(simdjson::dom::element e, std::string file, std::string path, Errors& errors);

    bool valid() const { return valid_; }
    bool Has(const char* key);
    simdjson::dom::element Get(const char* key);  // marks the key; check Has first

    void Str(const char* key, std::string& out, bool required = false);
    void Int(const char* key, std::int32_t& out, bool required = false);
    void Float(const char* key, float& out, bool required = false);
    void Bool(const char* key, bool& out, bool required = false);
    void Colour(const char* key, Color& out, bool required = false);
    void Vector2(const char* key, Vec2& out, bool required = false);
    void Vector3(const char* key, Vec3& out, bool required = false);
    void Sprite(const char* key, SpriteRef& out, bool required = false);
    void Sprites(const char* key, SpriteList& out, bool required = false);
    void Clip(const char* key, ClipRef& out, bool required = false);
    void StrList(const char* key, std::vector<std::string>& out, bool required = false);
    // An enumeration authored by name (or by its integer value); `names` in value order.
    void Enum(const char* key, std::int32_t& out, const std::vector<std::string>& names,
              bool required = false);
    // Array of objects; calls `each(reader)` for each element.
    template <class F>
    void Objects(const char* key, F&& each, bool required = false);

    void Missing(const char* key);
    void Error(const char* key, const std::string& what);
    std::string Field(const char* key) const;
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    Errors& errors() { return errors_; }
    void Finish();

  private:
    simdjson::dom::object obj_;
    std::string file_;
    std::string path_;
    Errors& errors_;
    std::set<std::string> used_;
    bool valid_ = false;
};

bool ParseColor(simdjson::dom::element e, Color& out);
bool ParseVec(simdjson::dom::element e, float* out, int n);

template <class F>
void ObjectReader::Objects(const char* key, F&& each, bool required) {
    if (!Has(key)) {
        if (required) Missing(key);
        return;
    }
    simdjson::dom::array arr;
    if (Get(key).get_array().get(arr)) {
        Error(key, "expected an array of objects");
        return;
    }
    std::size_t i = 0;
    for (simdjson::dom::element el : arr) {
        ObjectReader r(el, file_, Field(key) + "[" + std::to_string(i) + "]", errors_);
        if (r.valid()) {
            each(r, i);
            r.Finish();
        }
        ++i;
    }
}

}  // namespace pk::content
