/*
 * Turns save data into readable JSON and back, and dumps a decoded graph as JSON for inspection.
 * Reading is strict: an object must have exactly the expected keys, with none unknown, repeated or
 * left out, and each value must have the right type and range. The expected keys come from the
 * class layouts used for the binary format, while the writer spells the same names out as
 * literals, so the two must be kept in step. Helpers throw JsonFailure with the path of the bad
 * value, and SaveDataFromJson turns that into an error message.
 */
#include "game/save/SaveJson.hpp"

#include "game/save/SaveFormat.hpp"

#include "engine/log/JsonValue.hpp"

#include <simdjson.h>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

namespace pk::savefile {

namespace {

// .NET's float.NaN; any other NaN keeps its bits in the text.
constexpr std::uint32_t kDotNetNaN = 0xFFC00000u;

// Together with Single, this brings a float back bit for bit. JSON has no literals for NaN or the
// infinities, so those are written as strings.
void Float(std::string& out, float v) {
    if (std::isnan(v)) {
        auto bits = std::bit_cast<std::uint32_t>(v);
        if (bits == kDotNetNaN) {
            out += "\"NaN\"";
        } else {
            // Eight hex digits and the terminator fit in 16 bytes. The bits 7fc00001 give
            // NaN:0x7fc00001, and Single depends on that fixed length of 14 characters.
            char buf[16];
            std::snprintf(buf, sizeof buf, "%08x", bits);
            out += "\"NaN:0x" + std::string(buf) + "\"";
        }
    } else if (std::isinf(v)) {
        out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else if (v == 0 && std::signbit(v)) {
        out += "-0.0";  // "-0" would read back as the integer 0
    } else {
        char buf[32];
        // to_chars gives the shortest text that parses back to the same float and ignores the
        // locale, so the decimal mark stays a point. The buffer is large enough for any such text,
        // so the error code need not be checked.
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    }
}

// Used by the graph dump, which is not read back here. It therefore drops the payload of a NaN,
// which Float keeps.
void Double(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "\"NaN\"";
    } else if (std::isinf(v)) {
        out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        char buf[40];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    }
}

// Writes the items on one line, with the separator before each item but the first; an empty vector
// gives [].
void StringArray(std::string& out, const std::vector<std::string>& v) {
    out += '[';
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) out += ", ";
        AppendJsonString(out, v[i]);
    }
    out += ']';
}

// Leaves the output just after the colon, so the caller must append a value next.
void Key(std::string& out, const char* indent, const char* name) {
    out += indent;
    AppendJsonString(out, name);
    out += ": ";
}

// Keeps a missing value apart from an empty one: null for no list, and whatever `write` produces,
// such as [], for an empty list.
template <class T, class F>
void Nullable(std::string& out, const std::optional<T>& v, F&& write) {
    if (v)
        write(*v);
    else
        out += "null";
}

// --- reading -----------------------------------------------------------------------------------

struct JsonFailure {
    std::string message;
};

using simdjson::dom::element;

// Ends the reading of the current document at the first problem; nothing inside the helpers
// catches it.
[[noreturn]] void Fail(std::string m) {
    throw JsonFailure{std::move(m)};
}

// Looks up the keys of an object, refusing any it does not expect.
class Fields {
  public:
    // The keys are the file's own member names, so the JSON form follows the save's layout.
    Fields(element e, const std::string& path, const std::vector<std::string>& keys) : path_(path) {
        // This also rejects null, so a value that may be null has to be tested before a Fields is
        // made from it.
        if (!e.is_object()) Fail(path + " must be an object");
        // These views borrow from `keys`, which is needed only during construction; the names kept
        // in values_ are copies.
        std::set<std::string_view> known(keys.begin(), keys.end());
        for (auto [k, v] : simdjson::dom::object(e)) {
            if (!known.count(k)) Fail(path + " has an unknown key \"" + std::string(k) + "\"");
            // emplace does not overwrite, so a false result reveals a repeated key. Without this
            // check the second value would vanish unnoticed.
            if (!values_.emplace(std::string(k), v).second)
                Fail(path + " has the key \"" + std::string(k) + "\" twice");
        }
        // With this last check the map holds exactly the expected keys, so looking up any listed
        // key succeeds.
        for (const std::string& k : keys)
            if (!values_.count(k)) Fail(path + " lacks the key \"" + k + "\"");
    }
    // A name that was not in the constructor's list makes at() throw std::out_of_range, which
    // SaveDataFromJson does not catch. Keys used in the code must therefore be in the layout.
    element operator[](const char* key) const { return values_.at(key); }
    std::string Path(const char* key) const { return path_ + "." + key; }

  private:
    std::string path_;
    // The elements are handles into the parser's document, so the parser must outlive this object.
    std::map<std::string, element, std::less<>> values_;
};

// get() returns an error code, so a true result means failure. Numbers with a fraction or
// exponent, such as 3.0, are refused. 2147483648 passes the first test and fails the range test.
std::int32_t Int(element e, const std::string& path) {
    std::int64_t v;
    if (e.get_int64().get(v)) Fail(path + " must be a whole number");
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        Fail(path + " is out of the Int32 range");
    return static_cast<std::int32_t>(v);
}

// Accepts a number or one of the strings that Float writes. Strings are tried first, and here `!`
// means that the value was one.
float Single(element e, const std::string& path) {
    std::string_view s;
    if (!e.get_string().get(s)) {
        if (s == "NaN") return std::bit_cast<float>(kDotNetNaN);
        // Six characters of prefix plus eight hex digits make 14.
        if (s.size() == 14 && s.substr(0, 6) == "NaN:0x") {
            std::uint32_t bits = 0;
            auto r = std::from_chars(s.data() + 6, s.data() + s.size(), bits, 16);
            float f = std::bit_cast<float>(bits);
            // All eight digits must be used up and the bits must really be a NaN. NaN:0x3f800000
            // is the pattern of 1.0, so it falls through to the failure below instead of slipping
            // in an ordinary number.
            if (r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isnan(f)) return f;
        }
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
        Fail(path + " must be a number");
    }
    double d;
    if (e.get_double().get(d)) Fail(path + " must be a number");
    // The nearest float, as a Single is parsed: everything short of halfway between the largest
    // float and 2^128 rounds to the largest float (its shortest decimal, 3.4028235e+38, lies a
    // little above it); from halfway on it would round to an infinity.
    constexpr float kMax = std::numeric_limits<float>::max();
    const double halfway = (double(kMax) + std::ldexp(1.0, 128)) / 2;
    // 3.5e38 is refused here, whereas 3.4028235e+38, the text Float writes for the largest float,
    // gets past.
    if (std::fabs(d) >= halfway)
        Fail(path + " is out of the Single range (write \"Infinity\" for an infinity)");
    // Values just above the largest float are clamped by hand, so the cast below only meets values
    // within the float range.
    if (std::fabs(d) > kMax) return d > 0 ? kMax : -kMax;
    return static_cast<float>(d);
}

// Only the JSON literals count; 0, 1 and "true" are refused.
bool Bool(element e, const std::string& path) {
    bool b;
    if (e.get_bool().get(b)) Fail(path + " must be true or false");
    return b;
}

// Null is refused here, unlike in the binary reader, where a null string becomes an empty one.
std::string String(element e, const std::string& path) {
    std::string_view s;
    if (e.get_string().get(s)) Fail(path + " must be a string");
    return std::string(s);
}

// Each item gets its own path, so a wrong third entry is reported as save.trees[2].
std::vector<std::string> Strings(element e, const std::string& path) {
    if (!e.is_array()) Fail(path + " must be a list of strings");
    std::vector<std::string> out;
    std::size_t i = 0;
    for (element x : simdjson::dom::array(e))
        out.push_back(String(x, path + "[" + std::to_string(i++) + "]"));
    return out;
}

std::vector<std::int32_t> Ints(element e, const std::string& path) {
    if (!e.is_array()) Fail(path + " must be a list of whole numbers");
    std::vector<std::int32_t> out;
    std::size_t i = 0;
    for (element x : simdjson::dom::array(e))
        out.push_back(Int(x, path + "[" + std::to_string(i++) + "]"));
    return out;
}

// Null gives no list and [] gives an empty one. Leaving the key out is a third case, which Fields
// has already refused.
SaveData::StringList NullableStrings(element e, const std::string& path) {
    if (e.is_null()) return std::nullopt;
    return Strings(e, path);
}
SaveData::IntList NullableInts(element e, const std::string& path) {
    if (e.is_null()) return std::nullopt;
    return Ints(e, path);
}

// `slices` goes through Strings, not NullableStrings, because a slot always has that list.
LevelData Level(element e, const std::string& path) {
    Fields f(e, path, LevelDataLayout().memberNames);
    LevelData l;
    l.unlocked = Bool(f["unlocked"], f.Path("unlocked"));
    l.Completion = Int(f["Completion"], f.Path("Completion"));
    l.difficulty = Int(f["difficulty"], f.Path("difficulty"));
    l.slices = Strings(f["slices"], f.Path("slices"));
    l.treeId = String(f["treeId"], f.Path("treeId"));
    return l;
}

}  // namespace

// The lambdas below end their line with a comma, so something must follow each of them. That is
// why zoneData comes last and is written without one; a member added after it would break the
// JSON.
std::string SaveDataToJson(const SaveData& d) {
    std::string o = "{\n";
    const char* in = "  ";
    auto ints = [&](const char* k, std::int32_t v) {
        Key(o, in, k);
        o += std::to_string(v) + ",\n";
    };
    auto floats = [&](const char* k, float v) {
        Key(o, in, k);
        Float(o, v);
        o += ",\n";
    };
    // Null and empty lists look different in the text, so reading it back restores the same state.
    auto strings = [&](const char* k, const SaveData::StringList& v) {
        Key(o, in, k);
        Nullable(o, v, [&](auto& x) { StringArray(o, x); });
        o += ",\n";
    };
    auto intList = [&](const char* k, const SaveData::IntList& v) {
        Key(o, in, k);
        Nullable(o, v, [&](auto& x) {
            o += '[';
            for (std::size_t i = 0; i < x.size(); ++i) o += (i ? ", " : "") + std::to_string(x[i]);
            o += ']';
        });
        o += ",\n";
    };
    // The names have to equal those in SaveDataLayout, since the reader rejects unknown and
    // missing keys. Their order matters only to people reading the text.
    ints("version", d.version);
    ints("money", d.money);
    ints("seed", d.seed);
    ints("stars", d.stars);
    ints("currentLevel", d.currentLevel);
    ints("fossilesCollected", d.fossilesCollected);
    ints("wormsCollected", d.wormsCollected);
    ints("waterCollected", d.waterCollected);
    ints("fungusCollected", d.fungusCollected);
    ints("mineralCollected", d.mineralCollected);
    floats("allTimeMaxDepth", d.allTimeMaxDepth);
    floats("allTimeMaxScore", d.allTimeMaxScore);
    floats("allTimeScore", d.allTimeScore);
    strings("trees", d.trees);
    strings("museumItems", d.museumItems);
    strings("upgrade", d.upgrade);
    intList("upgradeValues", d.upgradeValues);
    strings("buildings", d.buildings);
    intList("buildingLevels", d.buildingLevels);
    intList("purchases", d.purchases);
    Key(o, in, "zoneData");
    Nullable(o, d.zoneData, [&](const ZoneData& z) {
        o += "{\n    \"levelSlotDatas\": [";
        for (std::size_t i = 0; i < z.levelSlotDatas.size(); ++i) {
            const LevelData& l = z.levelSlotDatas[i];
            // The comma goes in front of each slot but the first, so no trailing comma is left
            // after the last one.
            o += i ? ",\n      {" : "\n      {";
            o += "\"unlocked\": ";
            o += l.unlocked ? "true" : "false";
            o += ", \"Completion\": " + std::to_string(l.Completion);
            o += ", \"difficulty\": " + std::to_string(l.difficulty);
            o += ", \"slices\": ";
            StringArray(o, l.slices);
            o += ", \"treeId\": ";
            AppendJsonString(o, l.treeId);
            o += '}';
        }
        // With no slots the bracket closes on the same line, giving []; otherwise it goes on a
        // line of its own below the slots.
        o += z.levelSlotDatas.empty() ? "]\n  }" : "\n    ]\n  }";
    });
    o += "\n}\n";
    return o;
}

bool SaveDataFromJson(std::string_view json, SaveData& out, std::string& error) {
    // Declared before the elements because it owns the parsed document that they and the Fields
    // objects point into.
    simdjson::dom::parser parser;
    element root;
    // simdjson reads past the end of its input, so the text is first copied into a padded buffer.
    // That copy can go once parsing is done, as the document keeps its own strings.
    if (auto err = parser.parse(simdjson::padded_string(json)).get(root)) {
        error = std::string("not valid JSON: ") + simdjson::error_message(err);
        return false;
    }
    try {
        const std::string p = "save";
        Fields f(root, p, SaveDataLayout().memberNames);
        // Everything is read into a local first, so `out` keeps its old value if a later field
        // fails.
        SaveData d;
        d.version = Int(f["version"], f.Path("version"));
        d.money = Int(f["money"], f.Path("money"));
        d.seed = Int(f["seed"], f.Path("seed"));
        d.stars = Int(f["stars"], f.Path("stars"));
        d.currentLevel = Int(f["currentLevel"], f.Path("currentLevel"));
        d.fossilesCollected = Int(f["fossilesCollected"], f.Path("fossilesCollected"));
        d.wormsCollected = Int(f["wormsCollected"], f.Path("wormsCollected"));
        d.waterCollected = Int(f["waterCollected"], f.Path("waterCollected"));
        d.fungusCollected = Int(f["fungusCollected"], f.Path("fungusCollected"));
        d.mineralCollected = Int(f["mineralCollected"], f.Path("mineralCollected"));
        d.allTimeMaxDepth = Single(f["allTimeMaxDepth"], f.Path("allTimeMaxDepth"));
        d.allTimeMaxScore = Single(f["allTimeMaxScore"], f.Path("allTimeMaxScore"));
        d.allTimeScore = Single(f["allTimeScore"], f.Path("allTimeScore"));
        d.trees = NullableStrings(f["trees"], f.Path("trees"));
        d.museumItems = NullableStrings(f["museumItems"], f.Path("museumItems"));
        d.upgrade = NullableStrings(f["upgrade"], f.Path("upgrade"));
        d.upgradeValues = NullableInts(f["upgradeValues"], f.Path("upgradeValues"));
        d.buildings = NullableStrings(f["buildings"], f.Path("buildings"));
        d.buildingLevels = NullableInts(f["buildingLevels"], f.Path("buildingLevels"));
        d.purchases = NullableInts(f["purchases"], f.Path("purchases"));
        element zone = f["zoneData"];
        if (!zone.is_null()) {
            // A zone has this single key, and its path becomes save.zoneData, so a slot's error
            // reads like save.zoneData.levelSlotDatas[0].treeId.
            Fields z(zone, f.Path("zoneData"), {"levelSlotDatas"});
            std::string slotsPath = z.Path("levelSlotDatas");
            if (!z["levelSlotDatas"].is_array()) Fail(slotsPath + " must be a list");
            ZoneData zd;
            std::size_t i = 0;
            for (element slot : simdjson::dom::array(z["levelSlotDatas"]))
                zd.levelSlotDatas.push_back(
                    Level(slot, slotsPath + "[" + std::to_string(i++) + "]"));
            d.zoneData = std::move(zd);
        }
        out = std::move(d);
        return true;
    } catch (const JsonFailure& e) {
        error = e.message;
        return false;
    }
}

// Lists the objects flat, each with its id, and leaves references as ids. Shared objects thus
// appear once, and objects that refer to each other cannot cause endless recursion.
std::string GraphToJson(const nrbf::Graph& g) {
    using namespace nrbf;
    std::string o = "{\n  \"rootId\": " + std::to_string(g.rootId) + ",\n  \"libraries\": {";
    // Copied into an ordered map so that the output is sorted by id and does not depend on the
    // source container's order.
    std::map<std::int32_t, std::string> libs(g.libraries.begin(), g.libraries.end());
    bool first = true;
    for (auto& [id, name] : libs) {
        o += first ? "" : ", ";
        first = false;
        AppendJsonString(o, std::to_string(id));
        o += ": ";
        AppendJsonString(o, name);
    }
    o += "},\n  \"objects\": [";
    // Writes one slot or member. Nulls and references return at once; primitives leave the first
    // switch and are formatted by the second.
    auto value = [&](const Value& v) {
        switch (v.kind) {
            case Value::Kind::Null:
                // A run of nulls stays a single entry, such as {"$nulls": 3}, so an array can show
                // fewer items than its length says.
                o +=
                    v.nullCount == 1 ? "null" : "{\"$nulls\": " + std::to_string(v.nullCount) + "}";
                return;
            case Value::Kind::Reference:
                o += "{\"$ref\": " + std::to_string(v.ref) + "}";
                return;
            case Value::Kind::Primitive:
                break;
        }
        switch (v.primitive) {
            case PrimitiveType::Boolean:
                o += v.bits ? "true" : "false";
                break;
            case PrimitiveType::Single:
                Float(o, v.asSingle());
                break;
            case PrimitiveType::Double:
                Double(o, v.asDouble());
                break;
            case PrimitiveType::Char:
            case PrimitiveType::Decimal:
                AppendJsonString(o, g.Text(v));
                break;
            case PrimitiveType::Byte:
            case PrimitiveType::UInt16:
            case PrimitiveType::UInt32:
            case PrimitiveType::UInt64:
            // A DateTime is printed as its raw unsigned bits, not as a calendar date.
            case PrimitiveType::DateTime:
                o += std::to_string(v.bits);
                break;
            // The types not named above are printed as signed numbers, so a new type that is
            // neither signed nor an integer needs its own case.
            default:
                o += std::to_string(v.asSigned());
                break;
        }
    };
    // Holds pointers into the graph instead of copies, so the graph must not change while the text
    // is built.
    std::map<std::int32_t, const Object*> byId;
    for (auto& [id, obj] : g.objects) byId[id] = &obj;
    first = true;
    for (auto& [id, obj] : byId) {
        o += first ? "\n    {" : ",\n    {";
        first = false;
        o += "\"$id\": " + std::to_string(id) + ", ";
        switch (obj->kind) {
            case Object::Kind::String:
                o += "\"$type\": \"string\", \"value\": ";
                AppendJsonString(o, obj->text);
                break;
            case Object::Kind::Class:
                o += "\"$type\": ";
                AppendJsonString(o, obj->layout->name);
                for (std::size_t i = 0; i < obj->members.size(); ++i) {
                    o += ", ";
                    // Names come from the layout and values from the object, paired by index.
                    AppendJsonString(o, obj->layout->memberNames[i]);
                    o += ": ";
                    value(obj->members[i]);
                }
                break;
            case Object::Kind::Array:
                o += "\"$type\": \"array\", \"length\": " + std::to_string(obj->length) +
                     ", \"items\": [";
                // Packed primitive arrays are read by position up to the full length; other arrays
                // are read from their stored elements, where one element may stand for a whole
                // run.
                if (obj->hasRawPrimitives()) {
                    for (std::int64_t i = 0; i < obj->length; ++i) {
                        if (i) o += ", ";
                        value(obj->PrimitiveAt(i));
                    }
                } else {
                    for (std::size_t i = 0; i < obj->elements.size(); ++i) {
                        if (i) o += ", ";
                        value(obj->elements[i]);
                    }
                }
                o += ']';
                break;
        }
        o += '}';
    }
    o += "\n  ]\n}\n";
    return o;
}

}  // namespace pk::savefile
