#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "game/core/ContentRoot.hpp"

namespace pk::test {

// Gives every trait of a root a value of its own, none of them the field's default, so a trait
// that is lost on the way (not read, not copied) shows.
inline void FillTraits(RootTraits& t) {
    int i = 0;
    struct Fill {
        int& i;
        void operator()(const char*, bool& v, bool) {
            v = !v;  // the opposite of the default
            ++i;
        }
        void operator()(const char*, float& v, bool) { v = 1.5f + static_cast<float>(i++); }
        void operator()(const char*, std::int32_t& v, bool) { v = 7 + i++; }
        void operator()(const char*, Vec2& v, bool) {
            v = {static_cast<float>(i), -0.5f - static_cast<float>(i)};
            ++i;
        }
        void operator()(const char*, Color& v, bool) {
            v = Color(static_cast<float>(i) / 255.f, 0.f, 1.f, 51.f / 255.f);
            ++i;
        }
        void operator()(const char*, std::uint32_t& v, bool) {
            v = 0x100u + static_cast<unsigned>(i++);
        }
    };
    t.VisitFields(Fill{i});
}

// Every trait as "name=value" lines, to compare two roots' traits whole.
inline std::string DumpTraits(const RootTraits& traits) {
    RootTraits t = traits;
    std::ostringstream out;
    struct Dump {
        std::ostringstream& out;
        void operator()(const char* k, bool v, bool) { out << k << '=' << v << '\n'; }
        void operator()(const char* k, float v, bool) { out << k << '=' << v << '\n'; }
        void operator()(const char* k, std::int32_t v, bool) { out << k << '=' << v << '\n'; }
        void operator()(const char* k, Vec2 v, bool) {
            out << k << '=' << v.x << ',' << v.y << '\n';
        }
        void operator()(const char* k, Color v, bool) {
            out << k << '=' << v.r << ',' << v.g << ',' << v.b << ',' << v.a << '\n';
        }
        void operator()(const char* k, std::uint32_t v, bool) { out << k << '=' << v << '\n'; }
    };
    t.VisitFields(Dump{out});
    return out.str();
}

// The traits as the members of an authored root record ("isAI": true, ...).
inline std::string TraitsJson(const RootTraits& traits) {
    RootTraits t = traits;
    std::ostringstream out;
    struct Json {
        std::ostringstream& out;
        void Key(const char* k) { out << '"' << k << "\": "; }
        void operator()(const char* k, bool v, bool) {
            Key(k), out << (v ? "true" : "false") << ",\n";
        }
        void operator()(const char* k, float v, bool) { Key(k), out << v << ",\n"; }
        void operator()(const char* k, std::int32_t v, bool) { Key(k), out << v << ",\n"; }
        void operator()(const char* k, Vec2 v, bool) {
            Key(k), out << '[' << v.x << ", " << v.y << "],\n";
        }
        void operator()(const char* k, Color v, bool) {
            Key(k);
            out << '[' << v.r << ", " << v.g << ", " << v.b << ", " << v.a << "],\n";
        }
        void operator()(const char* k, std::uint32_t v, bool) {
            Key(k), out << static_cast<std::int32_t>(v) << ",\n";
        }
    };
    out.precision(9);
    t.VisitFields(Json{out});
    return out.str();
}

}  // namespace pk::test
