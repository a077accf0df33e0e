// Broken and hostile files: every one is turned down with a reason, quickly, without a crash,
// without unbounded memory or recursion, and never with a half-filled SaveData.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "SaveTestUtil.hpp"
#include "game/save/NrbfWriter.hpp"
#include "game/save/SaveFormat.hpp"

namespace pk {
namespace {

using namespace nrbf;

// Wraps the records written by body in a header and a closing MessageEnd. The body has to write an
// object whose id is rootId, or the stream fails for its missing root instead of the fault under
// test. Passing end as false leaves the stream open.
std::vector<std::uint8_t> Stream(const std::function<void(ByteWriter&)>& body,
                                 std::int32_t rootId = 1, bool end = true) {
    ByteWriter w;
    w.Header(rootId);
    body(w);
    if (end) w.MessageEnd();
    return w.bytes;
}

MemberType Bare(BinaryType t) {
    return {t, PrimitiveType::Int32, {}, 0};
}

// A class "N" with one member `next` of type Object, for nesting.
ClassLayout NodeLayout() {
    ClassLayout l;
    l.name = "N";
    l.libraryId = 2;
    l.memberNames = {"next"};
    l.memberTypes = {Bare(BinaryType::Object)};
    return l;
}

// Each ClassWithId record is the next value of the one before and borrows its layout from object
// 1, and the Null closes the innermost. Nested(2) gives ids 1, -2 and -3, so the graph has depth +
// 1 objects.
std::vector<std::uint8_t> Nested(int depth) {
    return Stream([&](ByteWriter& w) {
        w.Library(2, "L");
        w.ClassWithMembersAndTypes(1, NodeLayout());
        for (int i = 0; i < depth; ++i) w.ClassWithId(-(i + 2), 1);
        w.Null();
    });
}

// Patches the first match only, so a pattern has to be long enough to hit the intended place
// first. The two sequences may differ in length. ASSERT_NE needs a void function and returns from
// this helper alone, not from the calling test.
void Replace(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& from,
             const std::vector<std::uint8_t>& to) {
    auto it = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(it, bytes.end());
    // erase invalidates the old iterator, so the insert has to use the one it returns.
    it = bytes.erase(it, it + static_cast<std::ptrdiff_t>(from.size()));
    bytes.insert(it, to.begin(), to.end());
}

// A string literal ends at its first zero byte here, so patterns holding zeros are given as number
// lists.
std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(HostileInput, MalformedStreamsAreRejectedWithAReason) {
    ClassLayout node = NodeLayout();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty file", {}, "does not start with a header"},
        {"text file", Bytes("{\"money\": 5}"), "does not start with a header"},
        {"other version",
         [] {
             ByteWriter w;
             w.Record(RecordType::SerializedStreamHeader);
             // Root id 1, header id -1, then major version 2 and minor version 0; the last two
             // make the 2.0 in the message.
             for (int v : {1, -1, 2, 0}) w.I32(v);
             return w.bytes;
         }(),
         "unsupported stream version 2.0"},
        {"no MessageEnd", Stream([](ByteWriter& w) { w.String(1, "a"); }, 1, false),
         "ends before its MessageEnd"},
        {"unknown record", Stream([](ByteWriter& w) { w.U8(19); }), "record type 19 cannot stand"},
        {"remoting record", Stream([](ByteWriter& w) { w.U8(21); }), "record type 21 cannot stand"},
        {"null at top level", Stream([](ByteWriter& w) { w.Null(); }),
         "record type 10 cannot stand"},
        {"root missing", Stream([](ByteWriter& w) { w.String(1, "a"); }, 5),
         "root id 5, which no record has"},
        {"id used twice", Stream([](ByteWriter& w) {
             w.String(1, "a");
             w.String(1, "b");
         }),
         "object id 1 is used twice"},
        {"library declared twice", Stream([](ByteWriter& w) {
             w.Library(2, "L");
             w.Library(2, "M");
             w.String(1, "a");
         }),
         "library id 2 is declared twice"},
        {"dangling reference", Stream([](ByteWriter& w) {
             w.ArraySingleString(1, 1);
             w.Reference(9);
         }),
         "reference to id 9, which no record has"},
        {"reference to a library", Stream([](ByteWriter& w) {
             w.Library(2, "L");
             w.ArraySingleString(1, 1);
             w.Reference(2);
         }),
         "reference to id 2, which no record has"},
        {"non-positive reference", Stream([](ByteWriter& w) {
             w.ArraySingleString(1, 1);
             w.Reference(0);
         }),
         "ids referred to are positive"},
        {"string slot holding an array", Stream([](ByteWriter& w) {
             // The reference comes before its target, so the mismatch can only be found once
             // record 2 has been read.
             w.ArraySingleString(1, 1);
             w.Reference(2);
             w.ArraySinglePrimitive(2, 0, PrimitiveType::Int32);
         }),
         "refers to id 2, which is not a string"},
        {"null run past the array's end", Stream([](ByteWriter& w) {
             w.ArraySingleString(1, 2);
             w.NullRun(3);
         }),
         "run of 3 nulls overflows the array of 2"},
        {"null run of zero", Stream([](ByteWriter& w) {
             // This record's count is a single byte, written by hand here to hold 0.
             w.ArraySingleString(1, 2);
             w.Record(RecordType::ObjectNullMultiple256);
             w.U8(0);
         }),
         "has count 0"},
        {"null run as a member", Stream([&](ByteWriter& w) {
             w.Library(2, "L");
             w.ClassWithMembersAndTypes(1, node);
             w.NullRun(2);
         }),
         "run of nulls stands where one member value belongs"},
        {"metadata not seen before", Stream([](ByteWriter& w) { w.ClassWithId(1, 9); }),
         "metadata id 9, which no earlier class record has"},
        {"members without types", Stream([](ByteWriter& w) { w.U8(3); }), "without member types"},
        {"library not declared",
         Stream([&](ByteWriter& w) { w.ClassWithMembersAndTypes(1, node); }),
         "names library 2, which is not declared before it"},
        {"length over 2^31-1", Stream([](ByteWriter& w) {
             w.Record(RecordType::BinaryObjectString);
             w.I32(1);
             // The length has seven bits per byte, lowest first: four 0xFF bytes give 28 ones and
             // 0x0F adds four more, making 2^32-1.
             for (int b : {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) w.U8(std::uint8_t(b));
         }),
         "is over 2^31-1"},
        {"string longer than the file", Stream([](ByteWriter& w) {
             w.Record(RecordType::BinaryObjectString);
             w.I32(1);
             // With 0x07 as the last byte there are only 31 ones, so the length is 2^31-1: allowed
             // as a number, but far more than the bytes that follow.
             for (int b : {0xFF, 0xFF, 0xFF, 0xFF, 0x07}) w.U8(std::uint8_t(b));
         }),
         "of 2147483647 bytes runs past the end"},
        {"invalid UTF-8", Stream([](ByteWriter& w) { w.String(1, "\xC0\xAF"); }),
         "not valid UTF-8"},
        {"lone surrogate", Stream([](ByteWriter& w) { w.String(1, "\xED\xA0\x80"); }),
         "not valid UTF-8"},
        {"huge primitive array",
         Stream([](ByteWriter& w) { w.ArraySinglePrimitive(1, 0x7FFFFFFF, PrimitiveType::Int32); }),
         "array length of 2147483647 is more than the stream can hold"},
        {"huge member count", Stream([](ByteWriter& w) {
             w.Record(RecordType::SystemClassWithMembersAndTypes);
             w.I32(1);
             w.Lps("X");
             w.I32(0x7FFFFFFF);
         }),
         "member count of 2147483647 is more than the stream can hold"},
        {"negative array length", Stream([](ByteWriter& w) { w.ArraySingleString(1, -1); }),
         "array length is negative"},
        {"rank 0", Stream([](ByteWriter& w) {
             w.Record(RecordType::BinaryArray);
             w.I32(1);
             w.U8(2);
             w.I32(0);
         }),
         "BinaryArray rank 0"},
        {"single array of rank 2", Stream([](ByteWriter& w) {
             w.Record(RecordType::BinaryArray);
             w.I32(1);
             w.U8(0);
             w.I32(2);
         }),
         "must have rank 1"},
        {"element count overflow", Stream([](ByteWriter& w) {
             w.Record(RecordType::BinaryArray);
             w.I32(1);
             w.U8(2);
             w.I32(2);
             // The product of the two lengths is 2^62 - 2^32 + 1, which would wrap to 1 in 32 bits
             // and pass for a tiny array.
             w.I32(0x7FFFFFFF);
             w.I32(0x7FFFFFFF);
         }),
         "more than 2^31-1 elements"},
        {"primitive type 4",
         Stream([](ByteWriter& w) { w.ArraySinglePrimitive(1, 0, PrimitiveType(4)); }),
         "primitive type 4"},
        {"primitive type String in an array",
         Stream([](ByteWriter& w) { w.ArraySinglePrimitive(1, 0, PrimitiveType(18)); }),
         "primitive type 18"},
        {"binary type 8", Stream([](ByteWriter& w) {
             w.Record(RecordType::SystemClassWithMembersAndTypes);
             w.I32(1);
             w.Lps("X");
             w.I32(1);
             w.Lps("m");
             w.U8(8);
         }),
         "unknown binary type 8"},
        {"boxed primitive in a string array", Stream([](ByteWriter& w) {
             w.ArraySingleString(1, 1);
             w.Record(RecordType::MemberPrimitiveTyped);
             w.U8(8);
             w.I32(5);
         }),
         "boxed primitive stands where a typed member belongs"},
        {"deep nesting", Nested(10000), "records nest deeper than 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graph g;
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, g, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.rfind("at byte 0x", 0), 0u) << "errors say where: " << error;
        // A stream that fails late, such as one with a dangling reference, must not leave the
        // objects read before the error in the graph.
        EXPECT_TRUE(g.objects.empty());
    }
}

TEST(HostileInput, NestingWithinTheLimitIsRead) {
    Graph g;
    std::string error;
    // Object 1 and the 31 inside it make 32 objects nested in one another, which the limit of 32
    // named by the deep nesting case still admits.
    EXPECT_TRUE(Decode(Nested(31), g, error)) << error;
    EXPECT_EQ(g.objects.size(), 32u);
}

// dotnet's own attack test: an array claiming 2^31 slots, filled by one null run. The stream is
// valid and decodes in a few bytes of memory; as the backing array of a save's list whose size
// claims every slot, it must not turn into two billion strings.
TEST(HostileInput, AHugeNullFilledListIsRefusedWithoutAllocating) {
    auto bytes = savefile::WriteSaveData(test::NewGame());
    // trees: _items id 10 (capacity 4: "oak" then 3 nulls), _size 1.
    Replace(bytes, {0x11, 0x0A, 0, 0, 0, 0x04, 0, 0, 0},
            {0x11, 0x0A, 0, 0, 0, 0xC7, 0xFF, 0xFF, 0x7F});
    // The 0x0D run has a one-byte count and cannot hold the new number, so it becomes a 0x0E run
    // with four bytes. Its count is 0x7FFFFFC6, one less than the array length 0x7FFFFFC7, because
    // "oak" already fills a slot; any other count would overflow or underfill the array.
    Replace(bytes, {0x0D, 0x03}, {0x0E, 0xC6, 0xFF, 0xFF, 0x7F});
    // The list's _size follows its reference to array 10. It goes from 1 to the full length, so
    // that the list claims the null slots as entries too. The last four bytes stay as they are and
    // only make the pattern more specific.
    Replace(bytes, {0x09, 0x0A, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
            {0x09, 0x0A, 0, 0, 0, 0xC7, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0});
    Graph g;
    std::string error;
    // Decoding alone has to succeed, which shows that the refusal below comes from expanding the
    // list and not from a malformed stream.
    ASSERT_TRUE(Decode(bytes, g, error)) << error;
    EXPECT_EQ(g.Find(10)->length, 0x7FFFFFC7);
    SaveData d;
    EXPECT_FALSE(savefile::ReadSaveData(bytes, d, error));
    EXPECT_NE(error.find("expands far beyond the file's size"), std::string::npos) << error;
    EXPECT_EQ(d, SaveData{});
}

// One level slot with a thousand slices, listed 20000 times: 20 million strings from 100 KB.
TEST(HostileInput, SharedObjectsCannotExpandWithoutBound) {
    auto bytes = Stream([](ByteWriter& w) {
        w.Library(2, savefile::kLibraryName);
        w.ClassWithMembersAndTypes(1, savefile::SaveDataLayout());
        // Values follow the members in the order of SaveDataLayout, with no names between them, so
        // these 13 numbers, 7 nulls and one reference have to match that layout one for one.
        for (int i = 0; i < 13; ++i) w.I32(0);
        for (int i = 0; i < 7; ++i) w.Null();
        w.Reference(3);
        w.ClassWithMembersAndTypes(3, savefile::ZoneDataLayout());
        w.Reference(4);
        w.ClassWithMembersAndTypes(4, savefile::LevelListLayout());
        w.Reference(5);
        w.I32(20000);
        w.I32(0);
        w.BinaryArrayOfClass(5, 20000, "LevelData", 2);
        // A reference takes five bytes, a type byte and a four-byte id, so these make up 100000
        // bytes. Object 6 is written once, after them.
        for (int i = 0; i < 20000; ++i) w.Reference(6);
        w.ClassWithMembersAndTypes(6, savefile::LevelDataLayout());
        w.U8(0);
        w.I32(0);
        w.I32(0);
        w.Reference(7);
        w.Null();
        w.ClassWithMembersAndTypes(7, savefile::StringListLayout());
        w.Reference(8);
        w.I32(1000);
        w.I32(0);
        w.ArraySingleString(8, 1000);
        w.String(9, "forest_mid_0");
        // One string fills the first slot and 999 references to it fill the rest; a reader that
        // copies per slot would make 20000 * 1000 strings.
        for (int i = 1; i < 1000; ++i) w.Reference(9);
    });
    SaveData d;
    std::string error;
    EXPECT_FALSE(savefile::ReadSaveData(bytes, d, error));
    EXPECT_NE(error.find("expands far beyond the file's size"), std::string::npos) << error;
}

TEST(HostileInput, EveryTruncationIsRejected) {
    auto bytes = savefile::WriteSaveData(test::MidGame());
    // Runs from the empty file to the file without its last byte; the full length is left out
    // because it is valid.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        SaveData d;
        std::string error;
        ASSERT_FALSE(savefile::ReadSaveData(std::span(bytes).first(n), d, error)) << n;
        ASSERT_FALSE(error.empty());
        ASSERT_EQ(d, SaveData{}) << n;
    }
}

// A flipped byte may still leave a valid save (a changed number); otherwise it is an error. It
// is never a crash, and whatever is read writes and reads back the same.
TEST(HostileInput, FlippedBytesNeverCrashOrReadInconsistently) {
    const auto bytes = savefile::WriteSaveData(test::MidGame());
    int rejected = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // 0x01 gives the neighbouring value and 0xFF flips each bit: a byte of 8 becomes 9 and
        // then 0xF7.
        for (std::uint8_t mask : {std::uint8_t(0x01), std::uint8_t(0xFF)}) {
            auto bad = bytes;
            bad[i] ^= mask;
            SaveData d;
            std::string error;
            if (!savefile::ReadSaveData(bad, d, error)) {
                ASSERT_FALSE(error.empty());
                ++rejected;
                continue;
            }
            SaveData again;
            // Compares the values rather than the bytes, since the writer need not lay out the
            // file as the damaged one was.
            ASSERT_TRUE(savefile::ReadSaveData(savefile::WriteSaveData(d), again, error)) << error;
            ASSERT_EQ(again, d) << "byte " << i;
        }
    }
    // Guards against a reader that accepts anything, which would pass the loop without an error
    // being tested.
    EXPECT_GT(rejected, 0);
}

TEST(HostileInput, WrongMemberTypesAndShapesAreNamed) {
    const auto good = savefile::WriteSaveData(test::NewGame());
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> patch;
        const char* error;
    };
    // Each patch keeps the file's length and its record structure, so decoding gets through and
    // the error comes from matching the graph to SaveData.
    const Case cases[] = {
        {"money declared as a Single",
         [](auto& b) {
             // Ten Int32 type codes in a row mark the member types; the second belongs to money,
             // and 0x0B turns it into a Single. Both types take four bytes, so the values after it
             // still line up.
             Replace(b, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8}, {8, 0x0B, 8, 8, 8, 8, 8, 8, 8, 8});
         },
         "SaveData.money is a Single, not an Int32"},
        {"a member missing", [](auto& b) { Replace(b, Bytes("\x04seed"), Bytes("\x04sead")); },
         "SaveData has no member seed"},
        {"trees pointing at an Int32 list",
         [](auto& b) {
             Replace(b, {0x09, 3, 0, 0, 0, 0x09, 4}, {0x09, 6, 0, 0, 0, 0x09, 4});
         },
         "SaveData.trees holds primitive values where objects belong"},
        {"a list pointing at itself",
         [](auto& b) {
             Replace(b, {0x09, 0x0A, 0, 0, 0, 1, 0, 0, 0}, {0x09, 3, 0, 0, 0, 1, 0, 0, 0});
         },
         "SaveData.trees._items is not a one-dimensional array"},
        {"_size beyond the array",
         [](auto& b) {
             Replace(b, {0x09, 0x0A, 0, 0, 0, 1, 0, 0, 0}, {0x09, 0x0A, 0, 0, 0, 9, 0, 0, 0});
         },
         "SaveData.trees._size is 9 but its array holds only 4"},
        {"a root of another class",
         [](auto& b) { Replace(b, Bytes("\x08SaveData"), Bytes("\x08SaveDatb")); },
         "SaveData is a SaveDatb, not a SaveData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = good;
        c.patch(bytes);
        SaveData d;
        std::string error;
        EXPECT_FALSE(savefile::ReadSaveData(bytes, d, error));
        // The whole message has to match, with no byte position in front as the decoder's errors
        // have.
        EXPECT_EQ(error, c.error);
    }
}

TEST(HostileInput, ABooleanByteOtherThanOneReadsAsTrue) {
    auto bytes = test::ReadBytes(test::VectorPath("gen_leveldata_minimal.bin"));
    // Stops the test if the sample's layout has shifted, since the patch would then hit some other
    // byte.
    ASSERT_EQ(bytes[0x129], 1);  // unlocked
    bytes[0x129] = 0x02;
    LevelData l;
    std::string error;
    ASSERT_TRUE(savefile::ReadLevelData(bytes, l, error)) << error;
    EXPECT_TRUE(l.unlocked);
}

}  // namespace
}  // namespace pk
