#pragma once

// The .NET Remoting Binary Format (MS-NRBF), the stream .NET's BinaryFormatter writes. The save
// file is one such stream. This header holds the record vocabulary and a general decoder that
// turns any well-formed stream into a graph of objects keyed by id; SaveFormat.hpp maps that graph
// onto SaveData. The decoder trusts nothing in its input: every length is checked against the
// bytes left, nesting is bounded, and an error names the offset where reading stopped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace pk::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

enum class BinaryArrayType : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

const char* Name(PrimitiveType t);
const char* Name(BinaryType t);
const char* Name(BinaryArrayType t);

// A member's (or array element's) declared type: the BinaryType and its additional information.
struct MemberType {
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive, PrimitiveArray
    std::string className;                           // SystemClass, Class
    std::int32_t libraryId = 0;                      // Class

    bool operator==(const MemberType&) const = default;
};

// The metadata of a class record, shared by every ClassWithId that points at it.
struct ClassLayout {
    std::string name;
    std::int32_t libraryId = 0;  // 0 for a system class
    bool systemClass = false;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;

    // Index of the member with this name, or -1.
    int Find(std::string_view member) const;
};

// One member value or array slot.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::Int32;
    bool inlineRecord = false;    // Reference to a record nested right here (a value type)
    std::uint32_t nullCount = 1;  // Null: how many consecutive slots (arrays only)
    std::int32_t ref = 0;         // Reference: the id of the object
    // The raw little-endian value, zero-extended (Boolean is 0 or 1). Char and Decimal are text:
    // for them this is an index into Graph::texts. Kept small: a hostile file made of tiny values
    // must not cost much more memory than its size.
    std::uint64_t bits = 0;

    bool isNull() const { return kind == Kind::Null; }
    bool is(PrimitiveType t) const { return kind == Kind::Primitive && primitive == t; }
    std::int32_t asInt32() const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    }
    float asSingle() const;
    double asDouble() const;
    std::int64_t asSigned() const;  // sign-extended per the primitive's width
};

struct Object {
    enum class Kind : std::uint8_t { Class, String, Array };
    enum class ArrayKind : std::uint8_t { SingleString, SinglePrimitive, SingleObject, Binary };

    Kind kind = Kind::Class;
    std::int32_t id = 0;
    std::size_t offset = 0;  // where its record starts in the stream

    // Class
    std::shared_ptr<const ClassLayout> layout;
    std::vector<Value> members;
    // String
    std::string text;
    // Array
    ArrayKind arrayKind = ArrayKind::SingleObject;
    BinaryArrayType binaryArrayType = BinaryArrayType::Single;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lowerBounds;
    MemberType elementType;
    std::int64_t length = 0;  // total slots (the product of lengths)
    // Elements, a null run standing for nullCount slots; arrays of a fixed-size primitive type
    // keep their values as the stream's bytes in `raw` instead (see PrimitiveAt).
    std::vector<Value> elements;
    std::vector<std::uint8_t> raw;

    bool hasRawPrimitives() const { return kind == Kind::Array && !raw.empty(); }
    // Element i of a primitive array (either storage).
    Value PrimitiveAt(std::int64_t i) const;

    const Value* Member(std::string_view name) const;
};

struct Graph {
    std::int32_t rootId = 0;
    std::unordered_map<std::int32_t, Object> objects;
    std::unordered_map<std::int32_t, std::string> libraries;
    std::vector<std::string> texts;    // Char and Decimal values
    std::size_t messageEndOffset = 0;  // bytes after it are not part of the stream

    const Object* Find(std::int32_t id) const;
    const Object* root() const { return Find(rootId); }
    const std::string& Text(const Value& v) const { return texts.at(v.bits); }
};

struct Limits {
    int maxDepth = 32;  // nested records (value types); a save needs 0
};

// Decodes one stream. On failure `out` is left empty and `error` says what is wrong and where.
bool Decode(std::span<const std::uint8_t> bytes, Graph& out, std::string& error,
            const Limits& limits = {});

}  // namespace pk::nrbf
