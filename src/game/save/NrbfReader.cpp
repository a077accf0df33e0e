/*
 * Decodes a .NET binary stream into a Graph in one forward pass, and holds the lookups that read
 * the result. Decode runs a Decoder, whose loop takes a type byte and hands the record to a reader
 * that moves a shared cursor; nested records recurse through the same readers with a depth count.
 * Malformed input throws a DecodeFailure, which Decode turns into a message after emptying the
 * graph. Objects may be referred to before they are defined, so references are collected on the
 * way and checked at MessageEnd. Class layouts work the other way: one must be read before a
 * ClassWithId can reuse it.
 */
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "game/save/Nrbf.hpp"
#include "game/save/Utf8.hpp"

namespace pk::nrbf {

// Returns a string literal, so there is nothing to free. A value outside the enum, such as 4,
// falls past the switch to "?".
const char* Name(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
    }
    return "?";
}

const char* Name(BinaryType t) {
    switch (t) {
        case BinaryType::Primitive:
            return "Primitive";
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::SystemClass:
            return "SystemClass";
        case BinaryType::Class:
            return "Class";
        case BinaryType::ObjectArray:
            return "ObjectArray";
        case BinaryType::StringArray:
            return "StringArray";
        case BinaryType::PrimitiveArray:
            return "PrimitiveArray";
    }
    return "?";
}

const char* Name(BinaryArrayType t) {
    switch (t) {
        case BinaryArrayType::Single:
            return "Single";
        case BinaryArrayType::Jagged:
            return "Jagged";
        case BinaryArrayType::Rectangular:
            return "Rectangular";
        case BinaryArrayType::SingleOffset:
            return "SingleOffset";
        case BinaryArrayType::JaggedOffset:
            return "JaggedOffset";
        case BinaryArrayType::RectangularOffset:
            return "RectangularOffset";
    }
    return "?";
}

// A linear search, so if two members share a name the first one wins. The index serves memberTypes
// and an object's members too, since all three are filled in the same order.
int ClassLayout::Find(std::string_view member) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == member) return static_cast<int>(i);
    return -1;
}

// Reinterprets the low 32 bits without converting them: 0x3F800000 gives 1.0. The caller must know
// that the value is a Single, as its type is not checked.
float Value::asSingle() const {
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}
double Value::asDouble() const {
    return std::bit_cast<double>(bits);
}
// The bits are zero-extended, so a narrow negative has to be cut to its width before it is
// widened: an Int16 of -2 is stored as 0xFFFE and would read as 65534 without the cast. Other
// primitives, unsigned ones included, pass on their 64 bits as they are.
std::int64_t Value::asSigned() const {
    switch (primitive) {
        case PrimitiveType::SByte:
            return static_cast<std::int8_t>(bits);
        case PrimitiveType::Int16:
            return static_cast<std::int16_t>(bits);
        case PrimitiveType::Int32:
            return static_cast<std::int32_t>(bits);
        default:
            return static_cast<std::int64_t>(bits);
    }
}

// Null stands for three cases: not a class, no layout, or no such member. The pointer leads into
// this object's own members, so it must not outlive them.
const Value* Object::Member(std::string_view name) const {
    if (kind != Kind::Class || !layout) return nullptr;
    int i = layout->Find(name);
    return i < 0 ? nullptr : &members[static_cast<std::size_t>(i)];
}

// The element width is recovered from the byte count: 12 raw bytes for a length of 3 make 4 per
// element, so element 2 starts at byte 8. In a primitive array, empty raw means Char, Decimal or
// no elements at all; testing it first also keeps a zero length away from the division. An index
// past the end throws std::out_of_range from at().
Value Object::PrimitiveAt(std::int64_t i) const {
    if (raw.empty()) return elements.at(static_cast<std::size_t>(i));
    int size = static_cast<int>(raw.size() / static_cast<std::size_t>(length));
    Value v;
    v.kind = Value::Kind::Primitive;
    v.primitive = elementType.primitive;
    for (int b = 0; b < size; ++b)
        v.bits |= std::uint64_t{raw.at(static_cast<std::size_t>(i * size + b))} << (8 * b);
    // The raw bytes are kept as the stream had them, so a nonzero byte becomes 1 here, just as
    // ReadPrimitive does for single values.
    if (v.primitive == PrimitiveType::Boolean) v.bits = v.bits != 0;
    return v;
}

const Object* Graph::Find(std::int32_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

namespace {

// Thrown by Decoder::Fail and caught in Decode. It does not derive from std::exception, so a
// handler for that type would miss it.
struct DecodeFailure {
    std::string message;
    std::size_t offset;
};

// What a member or array slot may hold, from its declared type.
enum class Slot { String, Object, Class };

// The three array types go with the classes, since each calls for an object that is not a string.
// Primitive must be taken out by the caller first, because such values stand in the stream without
// a record type byte.
Slot SlotFor(BinaryType t) {
    switch (t) {
        case BinaryType::String:
            return Slot::String;
        case BinaryType::Object:
            return Slot::Object;
        default:
            return Slot::Class;
    }
}

// Zero means that the width depends on the value, so such elements have to be decoded one by one
// to find where the next begins.
int FixedSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        case PrimitiveType::Char:
        case PrimitiveType::Decimal:
            return 0;  // variable
    }
    return 0;
}

// Digits come out lowest first and each goes in front of the last: 300 gives C, then 2, then 1,
// hence 0x12C. The do-while makes zero come out as 0x0 instead of a bare prefix.
std::string Hex(std::size_t v) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), digits[v & 15]);
        v >>= 4;
    } while (v);
    return "0x" + s;
}

// Holds the cursor and the tables for one pass over the input. The cursor never passes the end,
// because each read checks the bytes left before moving it; left() relies on this, as its unsigned
// subtraction would wrap otherwise. The input is only viewed, so it must outlive the decoder.
class Decoder {
  public:
    Decoder(std::span<const std::uint8_t> in, const Limits& limits, Graph& g)
        : in_(in), limits_(limits), g_(g) {}

    // Loops until MessageEnd, the only way out besides a throw. Record types that fill a slot,
    // such as a null or a reference, mean nothing on their own and are refused at this level.
    void Run() {
        // A record takes at least five bytes; the table never rehashes for a real save.
        g_.objects.reserve(in_.size() / 16);
        ReadHeader();
        for (;;) {
            std::size_t at = pos_;
            if (left() == 0) Fail("the stream ends before its MessageEnd record", at);
            std::uint8_t rt = U8();
            switch (static_cast<RecordType>(rt)) {
                case RecordType::BinaryLibrary:
                    ReadLibrary();
                    break;
                case RecordType::MessageEnd:
                    // This is the offset of the record's own type byte, so the stream's size is
                    // one more.
                    g_.messageEndOffset = at;
                    Finish();
                    return;
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::BinaryObjectString:
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                    ReadObjectRecord(rt, at, 0);
                    break;
                default:
                    Fail("record type " + std::to_string(rt) + " cannot stand at the top level",
                         at);
            }
        }
    }

  private:
    // Callers pass the start of the faulty item, since the cursor may already have moved past it.
    [[noreturn]] void Fail(std::string message, std::size_t at) {
        throw DecodeFailure{std::move(message), at};
    }

    std::size_t left() const { return in_.size() - pos_; }

    // The count is 64 bits wide so that a length times an element size does not wrap before the
    // comparison. Comparing with left() also avoids adding an unchecked count to the cursor.
    void Need(std::uint64_t n, const char* what) {
        if (n > left())
            Fail(std::string(what) + " needs " + std::to_string(n) + " bytes but only " +
                     std::to_string(left()) + " are left",
                 pos_);
    }

    std::uint8_t U8() {
        Need(1, "a byte");
        return in_[pos_++];
    }
    // Builds the value from little-endian bytes, at most 8, whatever the host's byte order: 2C 01
    // gives 0x2C + (0x01 << 8) = 300.
    std::uint64_t Raw(int n) {
        Need(static_cast<std::uint64_t>(n), "a value");
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint64_t{in_[pos_ + i]} << (8 * i);
        pos_ += static_cast<std::size_t>(n);
        return v;
    }
    // FF FF FF FF comes out as -1, so callers that read a length or a count must test the sign.
    std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Raw(4))); }

    // A count or length that must be >= 0 and whose every unit needs at least `unitBytes`.
    std::int32_t Count(const char* what, std::uint64_t unitBytes) {
        std::size_t at = pos_;
        std::int32_t n = I32();
        if (n < 0) Fail(std::string(what) + " is negative (" + std::to_string(n) + ")", at);
        // This comes before the caller reserves memory, so a huge count fails here and not as an
        // allocation. With 10 bytes left, 6 members at 2 bytes each are refused.
        if (static_cast<std::uint64_t>(n) * unitBytes > left())
            Fail(std::string(what) + " of " + std::to_string(n) +
                     " is more than the stream can hold",
                 at);
        return n;
    }

    // The length comes in groups of 7 bits, lowest first, and the top bit of each byte says
    // whether another follows: AC 02 gives 0x2C + (2 << 7) = 300.
    std::string Lps(const char* what) {
        std::size_t at = pos_;
        std::uint32_t len = 0;
        for (int i = 0;; ++i) {
            if (i == 5) Fail(std::string("the length of ") + what + " runs over 5 bytes", at);
            std::uint8_t b = U8();
            // Four bytes have already given 28 bits, so the fifth may add only 3 to stay within
            // 31. The test also refuses a fifth byte with its continuation bit set.
            if (i == 4 && b > 0x07)
                Fail(std::string("the length of ") + what + " is over 2^31-1", at);
            len |= std::uint32_t{b & 0x7Fu} << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Checked before the string is built, so the copy stays inside the input and a false
        // length allocates nothing.
        if (len > left())
            Fail(std::string(what) + " of " + std::to_string(len) + " bytes runs past the end", at);
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), len);
        pos_ += len;
        if (!IsValidUtf8(s)) Fail(std::string(what) + " is not valid UTF-8", at);
        return s;
    }

    // Refusing 0, 4 and anything over 16 leaves exactly the enum's own values, so FixedSize gets
    // only types it knows.
    PrimitiveType ReadPrimitiveType(const char* what) {
        std::size_t at = pos_;
        std::uint8_t p = U8();
        if (p == 0 || p == 4 || p > 16)
            Fail(std::string(what) + " has primitive type " + std::to_string(p) +
                     ", which a value cannot have",
                 at);
        return static_cast<PrimitiveType>(p);
    }

    Value ReadPrimitive(PrimitiveType t) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.primitive = t;
        if (t == PrimitiveType::Decimal) {
            // The index is the table's size before the push, which is where the new text lands.
            v.bits = g_.texts.size();
            g_.texts.push_back(Lps("a Decimal"));
        } else if (t == PrimitiveType::Char) {
            std::size_t at = pos_;
            // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
            // anything else four. For E2 82 AC, 0xE2 >> 4 is 14, so three bytes are taken. A stray
            // continuation byte also counts as four and then fails in Need or in the UTF-8 check.
            // At the end of the input the lead is taken as 0, so that Need reports the missing
            // byte.
            std::uint8_t lead = in_.size() > pos_ ? in_[pos_] : 0;
            int n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
            Need(static_cast<std::uint64_t>(n), "a Char");
            std::string text(reinterpret_cast<const char*>(in_.data() + pos_),
                             static_cast<std::size_t>(n));
            pos_ += static_cast<std::size_t>(n);
            if (!IsValidUtf8(text)) Fail("a Char is not valid UTF-8", at);
            v.bits = g_.texts.size();
            g_.texts.push_back(std::move(text));
        } else if (t == PrimitiveType::Boolean) {
            v.bits = U8() != 0 ? 1 : 0;
        } else {
            v.bits = Raw(FixedSize(t));
        }
        return v;
    }

    // The header is 17 bytes: the type byte, then the root id at offset 1, the header id at 5, the
    // major version at 9 and the minor at 13. The fixed offsets in the version error and in
    // Finish's root error point at these fields.
    void ReadHeader() {
        if (in_.empty() || in_[0] != 0)
            Fail("not a .NET binary stream: it does not start with a header record", 0);
        pos_ = 1;
        g_.rootId = I32();
        I32();  // HeaderId
        std::int32_t major = I32();
        std::int32_t minor = I32();
        if (major != 1 || minor != 0)
            Fail(
                "unsupported stream version " + std::to_string(major) + "." + std::to_string(minor),
                9);
    }

    void ReadLibrary() {
        // The caller has already consumed the type byte, so the record began one byte back.
        std::size_t at = pos_ - 1;
        std::int32_t id = I32();
        std::string name = Lps("a library name");
        if (!g_.libraries.emplace(id, std::move(name)).second)
            Fail("library id " + std::to_string(id) + " is declared twice", at);
    }

    // Only some binary types are followed by more information. The default case must read nothing,
    // or everything after it in the stream would be shifted.
    MemberType ReadAdditionalInfo(BinaryType t, const char* what) {
        MemberType m;
        m.type = t;
        switch (t) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                m.primitive = ReadPrimitiveType(what);
                break;
            case BinaryType::SystemClass:
                m.className = Lps("a class name");
                break;
            case BinaryType::Class:
                m.className = Lps("a class name");
                m.libraryId = I32();
                // The library may be declared further on, so its id is kept with the offset it was
                // read from, and Finish looks it up.
                libraryUses_.push_back({m.libraryId, pos_ - 4});
                break;
            default:
                break;
        }
        return m;
    }

    BinaryType ReadBinaryType(const char* what) {
        std::size_t at = pos_;
        std::uint8_t b = U8();
        if (b > 7) Fail(std::string(what) + " has unknown binary type " + std::to_string(b), at);
        return static_cast<BinaryType>(b);
    }

    void Insert(Object&& obj) {
        // emplace may move from the object even when the id is already taken, so what the message
        // needs is copied first.
        std::int32_t id = obj.id;
        std::size_t at = obj.offset;
        if (!g_.objects.emplace(id, std::move(obj)).second)
            Fail("object id " + std::to_string(id) + " is used twice", at);
    }

    // Reads a class, array or string record whose type byte is already consumed; returns its id.
    std::int32_t ReadObjectRecord(std::uint8_t rt, std::size_t at, int depth) {
        // The object enters the graph only once its whole body is read, so nested records go in
        // before the one that holds them.
        Object obj;
        obj.offset = at;
        switch (static_cast<RecordType>(rt)) {
            case RecordType::BinaryObjectString:
                obj.kind = Object::Kind::String;
                obj.id = I32();
                obj.text = Lps("a string");
                break;
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: {
                obj.kind = Object::Kind::Class;
                obj.id = I32();
                auto layout = std::make_shared<ClassLayout>();
                layout->systemClass =
                    rt == static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes);
                layout->name = Lps("a class name");
                // Each member needs at least a name byte and a type byte.
                std::int32_t count = Count("the member count", 2);
                layout->memberNames.reserve(static_cast<std::size_t>(count));
                for (std::int32_t i = 0; i < count; ++i)
                    layout->memberNames.push_back(Lps("a member name"));
                // Names, types and additional information stand in three separate runs, not member
                // by member, so the types are held here until the third run can be matched to
                // them.
                std::vector<BinaryType> types;
                types.reserve(static_cast<std::size_t>(count));
                for (std::int32_t i = 0; i < count; ++i)
                    types.push_back(ReadBinaryType("a member"));
                layout->memberTypes.reserve(static_cast<std::size_t>(count));
                for (BinaryType t : types)
                    layout->memberTypes.push_back(ReadAdditionalInfo(t, "a member"));
                if (!layout->systemClass) {
                    // Unlike the libraries named by member types, the class's own library must
                    // already be declared. A system class has no such field, and reading one would
                    // misplace the members.
                    std::size_t libAt = pos_;
                    layout->libraryId = I32();
                    if (!g_.libraries.count(layout->libraryId))
                        Fail("class " + layout->name + " names library " +
                                 std::to_string(layout->libraryId) +
                                 ", which is not declared before it",
                             libAt);
                }
                // The layout is registered before the members are read, so that a record nested in
                // them can already reuse it. The test has to come first, as the assignment would
                // silently replace an earlier layout.
                if (layouts_.count(obj.id))
                    Fail("object id " + std::to_string(obj.id) + " is used twice", at);
                layouts_[obj.id] = layout;
                obj.layout = std::move(layout);
                ReadMembers(obj, depth);
                break;
            }
            case RecordType::ClassWithId: {
                obj.kind = Object::Kind::Class;
                obj.id = I32();
                std::size_t metaAt = pos_;
                std::int32_t meta = I32();
                // Only full class records enter this table, so the metadata id must be that of one
                // of them; the id of an object that was itself a ClassWithId is not found.
                auto it = layouts_.find(meta);
                if (it == layouts_.end())
                    Fail("ClassWithId refers to metadata id " + std::to_string(meta) +
                             ", which no earlier class record has",
                         metaAt);
                obj.layout = it->second;
                ReadMembers(obj, depth);
                break;
            }
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
                // Without the member types the width of each value is unknown, so there is no
                // telling where the record ends.
                Fail("a class record without member types cannot be read", at);
            case RecordType::ArraySinglePrimitive: {
                obj.kind = Object::Kind::Array;
                obj.arrayKind = Object::ArrayKind::SinglePrimitive;
                obj.id = I32();
                // One byte is the least an element can take, which bounds the length before the
                // type is known. ReadPrimitiveElements checks again with the real width.
                std::int32_t n = Count("the array length", 1);
                obj.elementType.type = BinaryType::Primitive;
                obj.elementType.primitive = ReadPrimitiveType("an array");
                obj.length = n;
                obj.lengths = {n};
                ReadPrimitiveElements(obj);
                break;
            }
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                bool strings = rt == static_cast<std::uint8_t>(RecordType::ArraySingleString);
                obj.kind = Object::Kind::Array;
                obj.arrayKind =
                    strings ? Object::ArrayKind::SingleString : Object::ArrayKind::SingleObject;
                obj.elementType.type = strings ? BinaryType::String : BinaryType::Object;
                obj.id = I32();
                std::size_t lenAt = pos_;
                // Count does not fit here: a run of nulls fills many slots from a few bytes, so a
                // length above the number of bytes left can be valid.
                std::int32_t n = I32();
                if (n < 0) Fail("the array length is negative", lenAt);
                obj.length = n;
                obj.lengths = {n};
                ReadElements(obj, strings ? Slot::String : Slot::Object, depth);
                break;
            }
            case RecordType::BinaryArray:
                ReadBinaryArray(obj, depth);
                break;
            default:
                Fail("record type " + std::to_string(rt) + " is not an object", at);
        }
        std::int32_t id = obj.id;
        Insert(std::move(obj));
        return id;
    }

    void ReadBinaryArray(Object& obj, int depth) {
        obj.kind = Object::Kind::Array;
        obj.arrayKind = Object::ArrayKind::Binary;
        obj.id = I32();
        std::size_t at = pos_;
        std::uint8_t kind = U8();
        if (kind > 5) Fail("unknown BinaryArray kind " + std::to_string(kind), at);
        obj.binaryArrayType = static_cast<BinaryArrayType>(kind);
        at = pos_;
        std::int32_t rank = I32();
        if (rank < 1 || rank > 32) Fail("BinaryArray rank " + std::to_string(rank), at);
        bool rectangular = obj.binaryArrayType == BinaryArrayType::Rectangular ||
                           obj.binaryArrayType == BinaryArrayType::RectangularOffset;
        if (!rectangular && rank != 1) Fail("a single or jagged BinaryArray must have rank 1", at);
        Need(static_cast<std::uint64_t>(rank) * 4, "the array lengths");
        std::int64_t total = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            at = pos_;
            std::int32_t len = I32();
            if (len < 0) Fail("a BinaryArray length is negative", at);
            obj.lengths.push_back(len);
            // The product cannot overflow 64 bits, since both factors are at most 2^31-1 at this
            // point. Lengths 2, 3 and 4 give 24 slots, and a length of 0 makes the total 0 from
            // there on.
            total *= len;
            if (total > std::numeric_limits<std::int32_t>::max())
                Fail("the BinaryArray has more than 2^31-1 elements", at);
        }
        obj.length = total;
        if (obj.binaryArrayType == BinaryArrayType::SingleOffset ||
            obj.binaryArrayType == BinaryArrayType::JaggedOffset ||
            obj.binaryArrayType == BinaryArrayType::RectangularOffset) {
            Need(static_cast<std::uint64_t>(rank) * 4, "the array lower bounds");
            for (std::int32_t i = 0; i < rank; ++i) obj.lowerBounds.push_back(I32());
        }
        obj.elementType = ReadAdditionalInfo(ReadBinaryType("an array"), "an array");
        // Primitive elements are bare values, while every other kind starts with a record type
        // byte, so the two need different readers.
        if (obj.elementType.type == BinaryType::Primitive)
            ReadPrimitiveElements(obj);
        else
            ReadElements(obj, SlotFor(obj.elementType.type), depth);
    }

    void ReadPrimitiveElements(Object& obj) {
        PrimitiveType t = obj.elementType.primitive;
        int size = FixedSize(t);
        // Char and Decimal count as one byte each, their least size, so the element loop below
        // cannot run longer than the input justifies.
        Need(static_cast<std::uint64_t>(obj.length) * static_cast<std::uint64_t>(size ? size : 1),
             "the array's values");
        // Fixed-width values are copied as one block, which costs their stream size instead of a
        // whole Value apiece. An empty array skips this and leaves both stores empty.
        if (size > 0 && obj.length > 0) {
            std::size_t n = static_cast<std::size_t>(obj.length) * static_cast<std::size_t>(size);
            obj.raw.assign(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                           in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
            pos_ += n;
            return;
        }
        for (std::int64_t i = 0; i < obj.length; ++i) obj.elements.push_back(ReadPrimitive(t));
    }

    // The layout must be set beforehand. Member names are not repeated and primitives come without
    // a type byte, so the layout's order alone says what is read next, and members ends up
    // matching memberNames index for index.
    void ReadMembers(Object& obj, int depth) {
        const ClassLayout& layout = *obj.layout;
        obj.members.reserve(layout.memberTypes.size());
        for (const MemberType& m : layout.memberTypes) {
            if (m.type == BinaryType::Primitive)
                obj.members.push_back(ReadPrimitive(m.primitive));
            else
                obj.members.push_back(ReadValueRecord(SlotFor(m.type), false, depth));
        }
    }

    // Progress is counted in slots, not records: for a length of 5, a reference, a run of 3 nulls
    // and a reference take filled to 1, 4 and 5 but leave three entries. An index into elements is
    // therefore not a slot number once a run comes before it. Nothing is reserved from the length,
    // which the bytes left do not bound.
    void ReadElements(Object& obj, Slot slot, int depth) {
        std::int64_t filled = 0;
        while (filled < obj.length) {
            std::size_t at = pos_;
            Value v = ReadValueRecord(slot, true, depth);
            std::int64_t n = v.isNull() ? v.nullCount : 1;
            // Tested before adding, so filled never passes the length; a merged nullCount
            // therefore stays below 2^31 as well.
            if (n > obj.length - filled)
                Fail("a run of " + std::to_string(n) + " nulls overflows the array of " +
                         std::to_string(obj.length),
                     at);
            filled += n;
            // Consecutive null records merge into one run, so a file of single nulls costs no
            // more than a file of runs.
            if (v.isNull() && !obj.elements.empty() && obj.elements.back().isNull())
                obj.elements.back().nullCount += v.nullCount;
            else
                obj.elements.push_back(v);
        }
    }

    // One record standing for a member value or array slot.
    Value ReadValueRecord(Slot slot, bool inArray, int depth) {
        std::size_t at = pos_;
        std::uint8_t rt = U8();
        // Library declarations may stand in front of a value. They are taken in here, and the
        // offset moves on so that later errors point at the value's own type byte.
        while (rt == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
            ReadLibrary();
            at = pos_;
            rt = U8();
        }
        Value v;
        switch (static_cast<RecordType>(rt)) {
            case RecordType::ObjectNull:
                // A default Value is already a null of one slot.
                return v;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (!inArray) Fail("a run of nulls stands where one member value belongs", at);
                std::int64_t n = rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)
                                     ? std::int64_t{I32()}
                                     : std::int64_t{U8()};
                // A count of zero would fill no slot, and a negative one would turn huge in the
                // unsigned nullCount.
                if (n <= 0) Fail("a run of nulls has count " + std::to_string(n), at);
                v.nullCount = static_cast<std::uint32_t>(n);
                return v;
            }
            case RecordType::MemberReference: {
                v.kind = Value::Kind::Reference;
                v.ref = I32();
                if (v.ref <= 0)
                    Fail("a reference to id " + std::to_string(v.ref) +
                             " (ids referred to are positive)",
                         at);
                // The target may come later in the stream, so the check waits for Finish. Only a
                // string slot asks for a certain kind; for the others it is enough that the target
                // exists.
                fixups_.push_back({v.ref, slot == Slot::String, at});
                return v;
            }
            case RecordType::MemberPrimitiveTyped:
                // Only an Object slot leaves the type open, so only there does a value bring its
                // own primitive type byte.
                if (slot != Slot::Object)
                    Fail("a boxed primitive stands where a typed member belongs", at);
                return ReadPrimitive(ReadPrimitiveType("a boxed value"));
            case RecordType::BinaryObjectString:
                if (slot == Slot::Class) Fail("a string stands where an object belongs", at);
                // A string holds no further records, so it adds nothing to the depth, and it is
                // not marked as an inline record.
                v.kind = Value::Kind::Reference;
                v.ref = ReadObjectRecord(rt, at, depth);
                return v;
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                if (slot == Slot::String) Fail("an object stands where a string belongs", at);
                // Each level adds another round of calls on the stack, so the limit keeps a deeply
                // nested stream from exhausting it. Top-level records are at 0; with the default
                // of 32, a record at level 32 is read and one at 33 is refused.
                if (depth + 1 > limits_.maxDepth)
                    Fail("records nest deeper than " + std::to_string(limits_.maxDepth), at);
                v.kind = Value::Kind::Reference;
                v.inlineRecord = true;
                v.ref = ReadObjectRecord(rt, at, depth + 1);
                return v;
            default:
                Fail("record type " + std::to_string(rt) + " cannot stand for a value", at);
        }
    }

    // Must run after the last record, when the object and library tables are complete; earlier, a
    // valid forward reference would look broken. The offsets saved with each entry let the error
    // point at the reference itself.
    void Finish() {
        if (!g_.objects.count(g_.rootId))
            Fail("the header names root id " + std::to_string(g_.rootId) + ", which no record has",
                 1);
        for (const Fixup& f : fixups_) {
            const Object* target = g_.Find(f.ref);
            if (!target)
                Fail("a reference to id " + std::to_string(f.ref) + ", which no record has",
                     f.offset);
            if (f.mustBeString && target->kind != Object::Kind::String)
                Fail("a string member refers to id " + std::to_string(f.ref) +
                         ", which is not a string",
                     f.offset);
        }
        for (auto [lib, at] : libraryUses_)
            if (!g_.libraries.count(lib))
                Fail("a member type names library " + std::to_string(lib) +
                         ", which is not declared",
                     at);
    }

    struct Fixup {
        std::int32_t ref;
        bool mustBeString;
        std::size_t offset;
    };

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    Limits limits_;
    // The caller's graph, written to as records are read, so a throw leaves it half filled until
    // Decode clears it.
    Graph& g_;
    // Keyed by the object id of the class record that brought the layout.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> layouts_;
    std::vector<Fixup> fixups_;
    std::vector<std::pair<std::int32_t, std::size_t>> libraryUses_;
};

}  // namespace

// Text and raw values are copied into the graph, so the input may be released once this returns.
// On success the error string is left as it was.
bool Decode(std::span<const std::uint8_t> bytes, Graph& out, std::string& error,
            const Limits& limits) {
    out = Graph{};
    try {
        Decoder(bytes, limits, out).Run();
        return true;
    } catch (const DecodeFailure& f) {
        out = Graph{};
        error = "at byte " + Hex(f.offset) + ": " + f.message;
        return false;
    } catch (const std::bad_alloc&) {
        // Dropping the partial graph first gives its memory back before the message is stored.
        out = Graph{};
        error = "out of memory while reading the stream";
        return false;
    }
}

}  // namespace pk::nrbf
