/*
 * Each record method writes its type byte through Record and then its fields through U8, I32 and
 * Lps, so everything ends up in the one public buffer in call order. Nothing is checked, counted
 * or patched afterwards. The caller therefore writes Header first and MessageEnd last, and follows
 * each class or array record with exactly the values it announced.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/save/Nrbf.hpp"

namespace pk::nrbf {

// Appends MS-NRBF records to a byte buffer. It knows the layouts, not the object graph: which
// record comes when, and which id it carries, is the caller's business.
class ByteWriter {
  public:
    std::vector<std::uint8_t> bytes;

    void U8(std::uint8_t v) { bytes.push_back(v); }
    void Record(RecordType t) { U8(static_cast<std::uint8_t>(t)); }
    // Shifting puts the low byte first whatever the host's byte order: 258 becomes 02 01 00 00,
    // and -1 becomes four FF bytes.
    void I32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // The bit pattern passes through unchanged, so 1.0f (0x3F800000) is stored as 00 00 80 3F.
    void F32(float v) { I32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    // The length prefix counts bytes, not characters, in groups of seven bits, lowest first, with
    // the top bit set while more follow. A length of 300 gives AC 02.
    void Lps(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        // The test comes last so that an empty string still gets its one zero length byte.
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            U8(n ? static_cast<std::uint8_t>(b | 0x80) : b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }

    void Header(std::int32_t rootId) {
        Record(RecordType::SerializedStreamHeader);
        I32(rootId);
        I32(-1);
        I32(1);
        I32(0);
    }
    void Library(std::int32_t id, std::string_view name) {
        Record(RecordType::BinaryLibrary);
        I32(id);
        Lps(name);
    }
    void MessageEnd() { Record(RecordType::MessageEnd); }
    void Reference(std::int32_t id) {
        Record(RecordType::MemberReference);
        I32(id);
    }
    void Null() { Record(RecordType::ObjectNull); }
    // A run of null array slots, in the shortest form BinaryFormatter uses for its length.
    void NullRun(std::int32_t count) {
        // An empty run must write nothing, since any null record would fill at least one slot.
        if (count <= 0) return;
        if (count == 1) {
            Null();
        } else if (count < 256) {
            // The count has to fit one byte here: 255 still does, 256 takes the four-byte form.
            Record(RecordType::ObjectNullMultiple256);
            U8(static_cast<std::uint8_t>(count));
        } else {
            Record(RecordType::ObjectNullMultiple);
            I32(count);
        }
    }
    void String(std::int32_t id, std::string_view text) {
        Record(RecordType::BinaryObjectString);
        I32(id);
        Lps(text);
    }
    // Names and types are not repeated; metadataId must be the id of an object already written
    // with its full layout.
    void ClassWithId(std::int32_t id, std::int32_t metadataId) {
        Record(RecordType::ClassWithId);
        I32(id);
        I32(metadataId);
    }
    // A class record with member types; libraryId is written only for a non-system class.
    void ClassWithMembersAndTypes(std::int32_t id, const ClassLayout& layout) {
        Record(layout.systemClass ? RecordType::SystemClassWithMembersAndTypes
                                  : RecordType::ClassWithMembersAndTypes);
        I32(id);
        Lps(layout.name);
        I32(static_cast<std::int32_t>(layout.memberNames.size()));
        for (auto& n : layout.memberNames) Lps(n);
        // All type bytes come before any additional info, so these two loops can't be merged.
        for (auto& t : layout.memberTypes) U8(static_cast<std::uint8_t>(t.type));
        for (auto& t : layout.memberTypes) AdditionalInfo(t);
        if (!layout.systemClass) I32(layout.libraryId);
    }
    void AdditionalInfo(const MemberType& t) {
        switch (t.type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                U8(static_cast<std::uint8_t>(t.primitive));
                break;
            case BinaryType::SystemClass:
                Lps(t.className);
                break;
            case BinaryType::Class:
                Lps(t.className);
                I32(t.libraryId);
                break;
            // The remaining types are complete with their type byte; an extra byte here would
            // shift everything after it.
            default:
                break;
        }
    }
    void ArraySingleString(std::int32_t id, std::int32_t length) {
        Record(RecordType::ArraySingleString);
        I32(id);
        I32(length);
    }
    void ArraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType t) {
        Record(RecordType::ArraySinglePrimitive);
        I32(id);
        I32(length);
        U8(static_cast<std::uint8_t>(t));
    }
    // A one-dimensional, zero-based BinaryArray of a class.
    void BinaryArrayOfClass(std::int32_t id, std::int32_t length, std::string_view className,
                            std::int32_t libraryId) {
        Record(RecordType::BinaryArray);
        I32(id);
        U8(static_cast<std::uint8_t>(BinaryArrayType::Single));
        // The rank, followed by one length per dimension.
        I32(1);
        I32(length);
        U8(static_cast<std::uint8_t>(BinaryType::Class));
        Lps(className);
        I32(libraryId);
    }
};

}  // namespace pk::nrbf
