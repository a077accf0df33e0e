#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace pk {

// A JSON value to write out: null, a boolean, a number, a string, an array or an object whose
// members keep the order they were set in. Numbers are written in the shortest form that reads
// back to the same float; a number that is not finite is written as null.
class JsonValue {
  public:
    using Array = std::vector<JsonValue>;
    using Members = std::vector<std::pair<std::string, JsonValue>>;

    JsonValue() = default;  // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : v_(b) {}
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    JsonValue(T n) : v_(static_cast<double>(n)) {}
    JsonValue(float f) : v_(Float{f}) {}
    JsonValue(double d) : v_(d) {}
    JsonValue(const char* s) : v_(std::string(s)) {}
    JsonValue(std::string s) : v_(std::move(s)) {}

    static JsonValue MakeArray() { return JsonValue(Array{}); }
    static JsonValue MakeObject() { return JsonValue(Members{}); }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isObject() const { return std::holds_alternative<Members>(v_); }
    bool isArray() const { return std::holds_alternative<Array>(v_); }

    // Object: sets member `key` (replacing one of that name, else appended) and gives the
    // member. A value that is not an object becomes an empty one first.
    JsonValue& Set(const std::string& key, JsonValue value);
    // Object: the member `key`, or none.
    JsonValue* Find(const std::string& key);
    const JsonValue* Find(const std::string& key) const;
    // Array: appends and gives the array, so pushes chain. A value that is not an array becomes
    // an empty one first.
    JsonValue& Push(JsonValue value);

    // Text with two-space indentation and a final newline when `pretty`; one line otherwise.
    std::string Dump(bool pretty = true) const;

  private:
    struct Float {
        float f;
    };
    explicit JsonValue(Array a) : v_(std::move(a)) {}
    explicit JsonValue(Members m) : v_(std::move(m)) {}
    void Write(std::string& out, bool pretty, int depth) const;

    std::variant<std::monostate, bool, double, Float, std::string, Array, Members> v_;
};

// Appends `s` to `out` as a quoted JSON string, escaping quotes, backslashes and control
// characters; the state dump and the save tool's JSON both write strings this way.
void AppendJsonString(std::string& out, std::string_view s);

}  // namespace pk
