/*
 * Builds a tree of JSON values and writes it out as text. Set and Push grow the tree, turning a
 * value of another kind into an empty object or array first. Dump starts Write at depth 0, and
 * Write calls itself for children, appending everything to one string.
 */
#include "engine/log/JsonValue.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace pk {

JsonValue& JsonValue::Set(const std::string& key, JsonValue value) {
    if (!isObject()) v_ = Members{};
    auto& members = std::get<Members>(v_);
    // A linear search keeps names unique, and replacing in place keeps the member's position in
    // the output.
    for (auto& [k, v] : members)
        if (k == key) return v = std::move(value);
    members.emplace_back(key, std::move(value));
    // The reference points into the vector, so a later Set that appends to this same object may
    // leave it dangling.
    return members.back().second;
}

JsonValue* JsonValue::Find(const std::string& key) {
    if (!isObject()) return nullptr;
    for (auto& [k, v] : std::get<Members>(v_))
        if (k == key) return &v;
    return nullptr;
}

const JsonValue* JsonValue::Find(const std::string& key) const {
    // The cast is sound because the other Find changes nothing, and the result is const again on
    // return.
    return const_cast<JsonValue*>(this)->Find(key);
}

JsonValue& JsonValue::Push(JsonValue value) {
    if (!isArray()) v_ = Array{};
    std::get<Array>(v_).push_back(std::move(value));
    return *this;
}

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and pass
    // for control characters; they are copied unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

namespace {

// Kept generic because the shortest text depends on the type: 0.1f is written as 0.1, but widened
// to double it would come out as 0.10000000149011612.
template <typename T>
void WriteNumber(std::string& out, T n) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(n)) {
        out += "null";
        return;
    }
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, res.ptr);
}

void Indent(std::string& out, bool pretty, int depth) {
    if (!pretty) return;
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

}  // namespace

void JsonValue::Write(std::string& out, bool pretty, int depth) const {
    if (std::holds_alternative<std::monostate>(v_)) {
        out += "null";
    } else if (auto* b = std::get_if<bool>(&v_)) {
        out += *b ? "true" : "false";
    } else if (auto* d = std::get_if<double>(&v_)) {
        WriteNumber(out, *d);
    } else if (auto* f = std::get_if<Float>(&v_)) {
        WriteNumber(out, f->f);
    } else if (auto* s = std::get_if<std::string>(&v_)) {
        AppendJsonString(out, *s);
    } else if (auto* a = std::get_if<Array>(&v_)) {
        // Returns early so that an empty array stays "[]" even when pretty, with no line break
        // between the brackets.
        if (a->empty()) {
            out += "[]";
            return;
        }
        out += '[';
        for (std::size_t i = 0; i < a->size(); ++i) {
            if (i) out += ',';
            Indent(out, pretty, depth + 1);
            (*a)[i].Write(out, pretty, depth + 1);
        }
        // The closing bracket goes back to the depth of the array itself, one level out from its
        // elements.
        Indent(out, pretty, depth);
        out += ']';
    } else if (auto* m = std::get_if<Members>(&v_)) {
        if (m->empty()) {
            out += "{}";
            return;
        }
        out += '{';
        for (std::size_t i = 0; i < m->size(); ++i) {
            if (i) out += ',';
            Indent(out, pretty, depth + 1);
            AppendJsonString(out, (*m)[i].first);
            out += pretty ? ": " : ":";
            (*m)[i].second.Write(out, pretty, depth + 1);
        }
        Indent(out, pretty, depth);
        out += '}';
    }
}

std::string JsonValue::Dump(bool pretty) const {
    std::string out;
    Write(out, pretty, 0);
    if (pretty) out += '\n';
    return out;
}

}  // namespace pk
