// Every reference stream of tests/data/nrbf/ decodes to exactly the graph its JSON describes, and
// the save reader takes from them what applies to the save's classes.

#include <gtest/gtest.h>

#include <simdjson.h>
#include <cmath>
#include <set>

#include "SaveTestUtil.hpp"
#include "game/save/Nrbf.hpp"
#include "game/save/SaveFormat.hpp"

namespace pk {
namespace {

using namespace nrbf;
using simdjson::dom::element;

// Spells a member or item type the way the JSON does, for the "$memberTypes" and "itemType" checks
// in GraphMatcher. The bare kind is not enough where the stream carries more: primitives and
// primitive arrays add the primitive's name after a colon, system and library classes add the
// class name.
std::string TypeText(const MemberType& t) {
    switch (t.type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            return std::string(Name(t.type)) + ":" + Name(t.primitive);
        case BinaryType::SystemClass:
        case BinaryType::Class:
            return std::string(Name(t.type)) + ":" + t.className;
        default:
            return Name(t.type);
    }
}

// Gives the "$type" text the JSON uses for an array. BinaryArray says nothing of rank, bounds or
// item type, so Object() compares those separately for that kind.
std::string ArrayTypeText(const Object& a) {
    switch (a.arrayKind) {
        case Object::ArrayKind::SingleString:
            return "string[]";
        case Object::ArrayKind::SingleObject:
            return "object[]";
        case Object::ArrayKind::SinglePrimitive:
            return std::string(Name(a.elementType.primitive)) + "[]";
        case Object::ArrayKind::Binary:
            return "BinaryArray";
    }
    return "?";
}

// Walks the decoded graph and the JSON side by side, depth first, as the JSON was made.
class GraphMatcher {
  public:
    explicit GraphMatcher(const Graph& g) : g_(g) {}

    // Checks one object and, through Val(), everything it leads to. It returns void because the
    // ASSERT macros return from the function they stand in: a fatal mismatch ends the check of
    // this object only, and the caller goes on with its next member or item.
    void Object(std::int32_t id, element e, const std::string& path) {
        const nrbf::Object* o = g_.Find(id);
        ASSERT_NE(o, nullptr) << path;
        // The JSON describes a class or array in full where the walk first meets it and writes
        // only a "$ref" afterwards. The id must then match and already be in seen_, which also
        // proves that both sides share the object instead of holding equal copies.
        if (e.is_object() && !e["$ref"].error()) {
            EXPECT_EQ(int64_t(e["$ref"]), id) << path;
            EXPECT_TRUE(seen_.count(id)) << path << ": $ref to an object not met before";
            return;
        }
        // Strings return before the insert into seen_, so the JSON has to spell out the text each
        // time a string is met; a "$ref" to one would fail the check above.
        if (o->kind == nrbf::Object::Kind::String) {
            ASSERT_TRUE(e.is_string()) << path;
            EXPECT_EQ(std::string_view(e), o->text) << path;
            return;
        }
        ASSERT_TRUE(e.is_object()) << path;
        EXPECT_EQ(int64_t(e["$id"]), id) << path;
        // Entered before the members are walked, so a member that leads back to this object finds
        // its id here and is accepted as a "$ref".
        seen_.insert(id);
        if (o->kind == nrbf::Object::Kind::Class) {
            EXPECT_EQ(std::string_view(e["$type"]), o->layout->name) << path;
            // The 3 stands for "$id", "$type" and "$memberTypes": a class with two members must
            // have five keys. The loop below looks up just the decoded members, so this count is
            // what catches a member that the JSON has and the graph lacks.
            EXPECT_EQ(simdjson::dom::object(e).size(), o->members.size() + 3) << path;
            for (std::size_t i = 0; i < o->members.size(); ++i) {
                const std::string& name = o->layout->memberNames[i];
                std::string mpath = path + "." + name;
                element m;
                // get() returns an error code that is zero on success, hence ASSERT_FALSE for a
                // member that is present.
                ASSERT_FALSE(e[name].get(m)) << mpath << " missing from the JSON";
                Val(o->members[i], m, mpath);
                EXPECT_EQ(std::string_view(e["$memberTypes"][name]),
                          TypeText(o->layout->memberTypes[i]))
                    << mpath;
            }
            return;
        }
        EXPECT_EQ(std::string_view(e["$type"]), ArrayTypeText(*o)) << path;
        if (o->arrayKind == nrbf::Object::ArrayKind::Binary) {
            EXPECT_EQ(std::string_view(e["arrayType"]), Name(o->binaryArrayType)) << path;
            EXPECT_EQ(int64_t(e["rank"]), int64_t(o->lengths.size())) << path;
            std::vector<std::int32_t> lengths, bounds;
            for (element x : simdjson::dom::array(e["lengths"]))
                lengths.push_back(int32_t(int64_t(x)));
            for (element x : simdjson::dom::array(e["lowerBounds"]))
                bounds.push_back(int32_t(int64_t(x)));
            EXPECT_EQ(lengths, o->lengths) << path;
            EXPECT_EQ(bounds, o->lowerBounds) << path;
            std::string item = TypeText(o->elementType);
            if (o->elementType.type == BinaryType::Class)
                item += " (library " + std::to_string(o->elementType.libraryId) + ")";
            EXPECT_EQ(std::string_view(e["itemType"]), item) << path;
        }
        simdjson::dom::array items = e["items"];
        ASSERT_EQ(std::int64_t(items.size()), o->length) << path;
        std::vector<Value> flat;  // null runs spread out, one value per slot
        // Arrays of raw primitives are read by index through PrimitiveAt(). Other arrays keep a
        // run of nulls as a single Value with a count, so a reference followed by a null of
        // nullCount 3 is two elements but fills four slots.
        if (o->hasRawPrimitives()) {
            for (std::int64_t k = 0; k < o->length; ++k) flat.push_back(o->PrimitiveAt(k));
        } else {
            for (const Value& v : o->elements)
                for (std::uint32_t k = 0; k < (v.isNull() ? v.nullCount : 1); ++k)
                    flat.push_back(v);
        }
        // Together with the size check on items, this makes flat and items equally long, which
        // keeps flat[i] in range below.
        ASSERT_EQ(std::int64_t(flat.size()), o->length) << path;
        std::size_t i = 0;
        for (element x : items) {
            Val(flat[i], x, path + "[" + std::to_string(i) + "]");
            ++i;
        }
    }

    // Compares one slot. A reference goes back to Object() with the id it holds, so the two
    // methods recurse into each other; a primitive is compared in the form that keeps its full
    // range, unsigned, signed, floating or text.
    void Val(const Value& v, element e, const std::string& path) {
        switch (v.kind) {
            case Value::Kind::Null:
                EXPECT_TRUE(e.is_null()) << path;
                return;
            case Value::Kind::Reference:
                Object(v.ref, e, path);
                return;
            case Value::Kind::Primitive:
                break;
        }
        switch (v.primitive) {
            case PrimitiveType::Boolean:
                EXPECT_EQ(bool(e), v.bits != 0) << path;
                break;
            case PrimitiveType::Byte:
            case PrimitiveType::UInt16:
            case PrimitiveType::UInt32:
            case PrimitiveType::UInt64:
                EXPECT_EQ(uint64_t(e), v.bits) << path;
                break;
            case PrimitiveType::SByte:
            case PrimitiveType::Int16:
            case PrimitiveType::Int32:
            case PrimitiveType::Int64:
            case PrimitiveType::TimeSpan:
                EXPECT_EQ(int64_t(e), v.asSigned()) << path;
                break;
            case PrimitiveType::Single:
                // JSON numbers parse as double, so the value is narrowed before comparing. A float
                // 0.1 widens to about 0.10000000149 and would not equal the double 0.1.
                EXPECT_EQ(static_cast<float>(double(e)), v.asSingle()) << path;
                break;
            case PrimitiveType::Double:
                EXPECT_EQ(double(e), v.asDouble()) << path;
                break;
            case PrimitiveType::Decimal:
            case PrimitiveType::Char:
                EXPECT_EQ(std::string_view(e), g_.Text(v)) << path;
                break;
            case PrimitiveType::DateTime: {
                // The top two bits of a .NET DateTime hold the kind and the low 62 the ticks:
                // 0x4000000000000005 is 5 ticks with kind 1, "Utc". Both 2 and 3 mean local time,
                // 3 marking the ambiguous hour of a clock change, so "Local" stands twice and the
                // index cannot leave the table.
                static const char* kinds[] = {"Unspecified", "Utc", "Local", "Local"};
                EXPECT_EQ(int64_t(e["ticks"]), std::int64_t(v.bits & 0x3FFFFFFFFFFFFFFFull))
                    << path;
                EXPECT_EQ(std::string_view(e["kind"]), kinds[v.bits >> 62]) << path;
                break;
            }
        }
    }

  private:
    const Graph& g_;
    // Ids of the classes and arrays met so far. Ids are unique within one stream only, so each
    // graph needs a matcher of its own.
    std::set<std::int32_t> seen_;
};

std::vector<std::string> VectorNames() {
    simdjson::dom::parser parser;
    simdjson::dom::element index = parser.parse(test::ReadText(test::VectorPath("index.json")));
    std::vector<std::string> names;
    // Copied into std::string because the string_view points into memory owned by parser, which is
    // gone when the function returns.
    for (element v : simdjson::dom::array(index["vectors"]))
        names.emplace_back(std::string_view(v["name"]));
    return names;
}

TEST(NrbfVectors, EveryVectorDecodesToItsDescribedGraph) {
    auto names = VectorNames();
    // Pins the count, so that an index that lost entries fails here instead of letting the loop
    // check fewer streams.
    ASSERT_EQ(names.size(), 17u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        simdjson::dom::parser parser;
        element desc = parser.parse(test::ReadText(test::VectorPath(name + ".json")));
        auto bytes = test::ReadBytes(test::VectorPath(name + ".bin"));
        Graph g;
        std::string error;
        // A stream that does not decode ends the whole test. A mismatch inside GraphMatcher
        // returns only from there, so the remaining vectors are still compared.
        ASSERT_TRUE(Decode(bytes, g, error)) << error;
        EXPECT_EQ(std::int64_t(g.messageEndOffset), int64_t(desc["message_end_offset"]));
        EXPECT_EQ(g.rootId, int64_t(desc["root_id"]));
        for (auto [id, libName] : simdjson::dom::object(desc["libraries"]))
            EXPECT_EQ(g.libraries.at(std::stoi(std::string(id))), std::string_view(libName));
        GraphMatcher(g).Object(g.rootId, desc["expected_root"], "root");
    }
}

TEST(NrbfVectors, LevelAndZoneVectorsReadAsTheGamesClasses) {
    std::string error;
    LevelData l;
    ASSERT_TRUE(savefile::ReadLevelData(
        test::ReadBytes(test::VectorPath("gen_leveldata_minimal.bin")), l, error))
        << error;
    // The same state that WriterTest writes and compares with this very file, so reader and writer
    // are held to the same bytes from both sides.
    EXPECT_EQ(l, (LevelData{true, 3, 1, {"a_b_0", "a_c_1"}, "oak"}));

    // The zone vector's class names its list "levels", not the game's "levelSlotDatas": a
    // ZoneData of another layout is not read (the BinaryFormatter-made saves of
    // tests/data/save/ cover the game's own ZoneData).
    ZoneData z;
    EXPECT_FALSE(savefile::ReadZoneData(
        test::ReadBytes(test::VectorPath("gen_zone_two_levels.bin")), z, error));
    EXPECT_EQ(error, "ZoneData has no member levelSlotDatas");
}

// None of the vectors is rooted at SaveData: the save reader turns each down with a reason
// rather than reading whatever it finds.
TEST(NrbfVectors, SaveReaderRejectsGraphsThatAreNotSaves) {
    for (const std::string& name : VectorNames()) {
        SCOPED_TRACE(name);
        SaveData d;
        // A value set beforehand, so that a reader which clears or partly fills its target before
        // failing shows up in the check below.
        d.money = 99;
        std::string error;
        EXPECT_FALSE(
            savefile::ReadSaveData(test::ReadBytes(test::VectorPath(name + ".bin")), d, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(d.money, 99) << "a failed read must leave the target alone";
    }
    std::string error;
    SaveData d;
    // The loop asks only for some reason; this pins the wording for a root class whose name merely
    // resembles SaveData.
    savefile::ReadSaveData(test::ReadBytes(test::VectorPath("gen_savedata_like.bin")), d, error);
    EXPECT_EQ(error, "SaveData is a SaveDataLike, not a SaveData");
}

}  // namespace
}  // namespace pk
