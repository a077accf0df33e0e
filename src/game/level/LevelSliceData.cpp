/*
 * Turns a slice's JSON text into a LevelSliceData and writes one back out as JSON. Parsing is
 * strict: every listed key must come, other keys are refused, and the first fault ends the parse
 * with its field path in the message. ParseLevelSliceData hands the document to Reader::Fields,
 * whose callback picks a reader by key and calls Fields again for nested objects; a false result
 * travels straight up through the callers. The writer builds the same keys by hand, so a new field
 * has to be added on both sides.
 */
#include "game/level/LevelSliceData.hpp"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace pk {

namespace {

using simdjson::dom::element;
using simdjson::dom::object;

// The readers share one error string, owned by the caller. Each returns true, or stores a message
// and returns false; the caller must then stop, since a second failure would overwrite the first
// message.
struct Reader {
    std::string& error;

    // Returns false in every case, so a reader can report and leave in one statement.
    bool Fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }
    // simdjson's get returns an error code, so a true condition means failure. Whole numbers such
    // as 3 pass as well, because get_double converts them.
    bool Number(element e, const std::string& where, float& out) {
        double d;
        if (e.get_double().get(d)) return Fail(where, "expected a number");
        out = static_cast<float>(d);
        return true;
    }
    // A number written with a fraction or exponent, such as 3.0, is refused even when its value is
    // whole, because simdjson stores it as a double.
    bool Integer(element e, const std::string& where, std::int32_t& out) {
        std::int64_t i;
        // The error code is tested first, because i has a value only when get succeeds. The range
        // check keeps the cast below from changing the number.
        if (e.get_int64().get(i) || i < INT32_MIN || i > INT32_MAX)
            return Fail(where, "expected a whole number");
        out = static_cast<std::int32_t>(i);
        return true;
    }
    bool Vector(element e, const std::string& where, Vec3& out) {
        object o;
        if (e.get_object().get(o)) return Fail(where, "expected an object with x, y, z");
        float* f[3] = {&out.x, &out.y, &out.z};
        const char* keys[3] = {"x", "y", "z"};
        // One bit per axis: x is 1, y is 2, z is 4. An object with only x and z ends at 5, so the
        // loop below reports y as missing.
        int seen = 0;
        for (auto field : o) {
            const std::string_view k = field.key;
            int i = 0;
            while (i < 3 && k != keys[i]) ++i;
            if (i == 3) return Fail(where, "unknown key \"" + std::string(k) + "\"");
            if (!Number(field.value, where + "." + std::string(k), *f[i])) return false;
            seen |= 1 << i;
        }
        for (int i = 0; i < 3; ++i)
            if (!(seen & (1 << i))) return Fail(where, std::string("missing \"") + keys[i] + "\"");
        return true;
    }
    // Calls each(key, value) for every field, then checks that every required key came.
    template <class F>
    bool Fields(element e, const std::string& where, std::initializer_list<const char*> keys,
                F&& each) {
        object o;
        if (e.get_object().get(o)) return Fail(where, "expected an object");
        // Bit i stands for the i-th required key, so a key list can't be longer than an unsigned
        // has bits. For a zone, position, rotation, type and radius give 1 + 2 + 4 + 8 = 15 when
        // complete.
        unsigned seen = 0;
        for (auto field : o) {
            const std::string_view k = field.key;
            unsigned i = 0;
            for (const char* want : keys) {
                // k is a string_view, so this compares the text and not the pointers.
                if (k == want) break;
                ++i;
            }
            // i reaches the size of the list only when the loop ran out without a match. Refusing
            // the key here means that callbacks see only listed keys and can leave their last case
            // untested.
            if (i == keys.size()) return Fail(where, "unknown key \"" + std::string(k) + "\"");
            // The top level passes an empty path, which gives "zones" and not ".zones"; deeper
            // calls build paths such as "zones[0].radius".
            const std::string path = where.empty() ? std::string(k) : where + "." + std::string(k);
            // The callback has already stored its own message, so nothing is added on the way out.
            if (!each(k, field.value, path)) return false;
            seen |= 1u << i;
        }
        // Goes through the keys in list order, so with several missing the first one in the list
        // is named, whatever the order in the file.
        unsigned i = 0;
        for (const char* want : keys) {
            if (!(seen & (1u << i)))
                return Fail(where.empty() ? "document" : where,
                            std::string("missing \"") + want + "\"");
            ++i;
        }
        return true;
    }
    // The "rows" array is indexed by x and holds columns; each "cells" array is indexed by y. Two
    // entries with the cells 1,2,3 and 4,5,6 make a grid 2 wide and 3 high, with 6 at x = 1, y =
    // 2.
    bool Grid(element e, const std::string& where, IntGrid& out) {
        simdjson::dom::array rows;
        bool ok =
            Fields(e, where, {"rows"}, [&](std::string_view, element v, const std::string& p) {
                if (v.get_array().get(rows)) return Fail(p, "expected an array of columns");
                return true;
            });
        if (!ok) return false;
        const auto width = static_cast<std::int32_t>(rows.size());
        // -1 means that no column has been read. 0 can't serve for that, since an empty "cells"
        // array is a valid height.
        std::int32_t height = -1;
        std::int32_t x = 0;
        for (element col : rows) {
            const std::string cp = where + ".rows[" + std::to_string(x) + "]";
            simdjson::dom::array cells;
            ok = Fields(col, cp, {"cells"}, [&](std::string_view, element v, const std::string& p) {
                if (v.get_array().get(cells)) return Fail(p, "expected an array of whole numbers");
                return true;
            });
            if (!ok) return false;
            const auto h = static_cast<std::int32_t>(cells.size());
            if (height < 0) {
                height = h;
                // The grid is sized once, from column 0, before any column pointer is taken. Later
                // columns must have the same height.
                out = IntGrid(width, height);
            } else if (h != height) {
                return Fail(cp + ".cells", "has " + std::to_string(h) + " cells, column 0 has " +
                                               std::to_string(height));
            }
            // Writing through the bare pointer stays in bounds because this column's cell count
            // was just matched to the grid's height.
            std::int32_t* column = out.Column(x);
            std::int32_t y = 0;
            for (element c : cells) {
                std::int64_t v;
                if (c.get_int64().get(v) || v < INT32_MIN || v > INT32_MAX)
                    return Fail(cp + ".cells[" + std::to_string(y) + "]",
                                "expected a whole number");
                column[y++] = static_cast<std::int32_t>(v);
            }
            ++x;
        }
        // With an empty "rows" the loop never touches out, so the empty grid is set here.
        if (height < 0) out = IntGrid();
        return true;
    }
};

}  // namespace

bool ParseLevelSliceData(std::string_view json, LevelSliceData& out, std::string& error) {
    // Kept per thread so that its buffers are reused. Elements and string views point into the
    // parser's memory and die with the next parse on this thread, so whatever goes into out must
    // be a copy.
    thread_local simdjson::dom::parser parser;
    element doc;
    // This form of parse copies the text into a padded buffer where needed, so json needs neither
    // padding nor a terminating null.
    if (auto err = parser.parse(json.data(), json.size()).get(doc)) {
        error = std::string("not valid JSON (") + simdjson::error_message(err) + ")";
        return false;
    }
    // Clears what a reused object still holds, since the lists below are only appended to. Text
    // that isn't JSON returns before this and leaves out as it was.
    out = LevelSliceData{};
    Reader r{error};
    return r.Fields(
        doc, "", {"zones", "prefabs", "collisionMap", "soilType"},
        [&](std::string_view key, element v, const std::string& path) {
            if (key == "soilType") return r.Integer(v, path, out.soilType);
            if (key == "collisionMap") return r.Grid(v, path, out.collisionMap);
            // Only "zones" and "prefabs" get this far: the other two keys returned above, and
            // Fields refuses unknown ones. Both are arrays of objects and share the loop.
            simdjson::dom::array arr;
            if (v.get_array().get(arr)) return r.Fail(path, "expected an array of objects");
            std::size_t i = 0;
            for (element item : arr) {
                const std::string ip = path + "[" + std::to_string(i++) + "]";
                if (key == "zones") {
                    LevelZone z;
                    bool ok = r.Fields(item, ip, {"position", "rotation", "type", "radius"},
                                       [&](std::string_view k, element f, const std::string& p) {
                                           if (k == "position") return r.Vector(f, p, z.position);
                                           if (k == "rotation") return r.Vector(f, p, z.rotation);
                                           if (k == "type") return r.Integer(f, p, z.type);
                                           // Only "radius" is left here, as Fields passes on no
                                           // key outside the list.
                                           return r.Number(f, p, z.radius);
                                       });
                    if (!ok) return false;
                    out.zones.push_back(z);
                } else {
                    LevelPlacement pl;
                    bool ok = r.Fields(item, ip, {"position", "rotation", "id", "value"},
                                       [&](std::string_view k, element f, const std::string& p) {
                                           if (k == "position") return r.Vector(f, p, pl.position);
                                           if (k == "rotation") return r.Vector(f, p, pl.rotation);
                                           if (k == "value") return r.Integer(f, p, pl.value);
                                           std::string_view s;
                                           if (f.get_string().get(s))
                                               return r.Fail(p, "expected a template name");
                                           // s points into the parser's buffer, so the name is
                                           // copied to outlive the next parse.
                                           pl.id = std::string(s);
                                           return true;
                                       });
                    if (!ok) return false;
                    out.prefabs.push_back(std::move(pl));
                }
            }
            return true;
        });
}

namespace {

// to_chars ignores the locale, so the decimal sign stays a point as JSON needs. It writes no
// terminating null, hence the append up to res.ptr. 0.1f comes out as 0.1.
void Num(std::string& s, float v) {
    char buf[32];
    // The shortest text that reads back as the same float.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, res.ptr);
}
void Vec(std::string& s, Vec3 v) {
    s += "{\"x\": ";
    Num(s, v.x);
    s += ", \"y\": ";
    Num(s, v.y);
    s += ", \"z\": ";
    Num(s, v.z);
    s += "}";
}
void Quoted(std::string& s, const std::string& text) {
    s += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') s += '\\';
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would count
        // as control characters and be escaped wrongly.
        if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            s += buf;
            continue;
        }
        s += c;
    }
    s += '"';
}

}  // namespace

// Puts each zone, placement and grid column on a line of its own, so a change to one of them
// touches few lines of the file.
std::string WriteLevelSliceData(const LevelSliceData& data) {
    std::string s;
    // Room for one digit and a comma per cell, plus 4096 for the rest. It only saves
    // reallocations; longer values still fit, as the string grows.
    s.reserve(static_cast<std::size_t>(data.collisionMap.Width()) *
                  static_cast<std::size_t>(data.collisionMap.Height()) * 2 +
              4096);
    s += "{\n  \"zones\": [";
    for (std::size_t i = 0; i < data.zones.size(); ++i) {
        const LevelZone& z = data.zones[i];
        // The comma goes in front of every item but the first, because JSON allows none after the
        // last.
        s += i ? ",\n    {" : "\n    {";
        s += "\"position\": ";
        Vec(s, z.position);
        s += ", \"rotation\": ";
        Vec(s, z.rotation);
        s += ", \"type\": " + std::to_string(z.type) + ", \"radius\": ";
        Num(s, z.radius);
        s += "}";
    }
    s += data.zones.empty() ? "],\n" : "\n  ],\n";
    s += "  \"prefabs\": [";
    for (std::size_t i = 0; i < data.prefabs.size(); ++i) {
        const LevelPlacement& p = data.prefabs[i];
        s += i ? ",\n    {" : "\n    {";
        s += "\"position\": ";
        Vec(s, p.position);
        s += ", \"rotation\": ";
        Vec(s, p.rotation);
        s += ", \"id\": ";
        Quoted(s, p.id);
        s += ", \"value\": " + std::to_string(p.value) + "}";
    }
    s += data.prefabs.empty() ? "],\n" : "\n  ],\n";
    s += "  \"collisionMap\": {\"rows\": [";
    const IntGrid& g = data.collisionMap;
    // Goes column by column, the layout that Reader::Grid expects.
    for (std::int32_t x = 0; x < g.Width(); ++x) {
        s += x ? ",\n    {\"cells\": [" : "\n    {\"cells\": [";
        const std::int32_t* col = g.Column(x);
        for (std::int32_t y = 0; y < g.Height(); ++y) {
            if (y) s += ',';
            s += std::to_string(col[y]);
        }
        s += "]}";
    }
    s += g.Width() ? "\n  ]},\n" : "]},\n";
    s += "  \"soilType\": " + std::to_string(data.soilType) + "\n}\n";
    return s;
}

}  // namespace pk
