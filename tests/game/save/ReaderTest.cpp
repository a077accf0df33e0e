// Reading saves: files made by .NET's BinaryFormatter, round trips through the writer, and
// streams laid out in any order the format allows.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "SaveTestUtil.hpp"
#include "game/save/NrbfWriter.hpp"
#include "game/save/SaveFormat.hpp"

namespace pk {
namespace {

using namespace nrbf;

SaveData Read(const std::vector<std::uint8_t>& bytes) {
    SaveData d;
    std::string error;
    EXPECT_TRUE(savefile::ReadSaveData(bytes, d, error)) << error;
    return d;
}

TEST(SaveReader, ReadsSavesMadeByBinaryFormatter) {
    EXPECT_EQ(Read(test::ReadBytes(test::FixturePath("mono_midgame.pelkira"))), test::MidGame());
    EXPECT_EQ(Read(test::ReadBytes(test::FixturePath("mono_newgame.pelkira"))), test::NewGame());
}

// Valid but unlike what the game writes: null lists and treeIds, lists with spare capacity and
// other change counts, equal strings as separate objects, one slot object listed twice.
TEST(SaveReader, ReadsAForeignButValidSave) {
    SaveData d = Read(test::ReadBytes(test::FixturePath("mono_odd.pelkira")));
    EXPECT_EQ(d.money, -5);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(d.allTimeMaxDepth), 0x80000000u);  // -0
    EXPECT_TRUE(std::isnan(d.allTimeScore));
    EXPECT_EQ(d.trees, (std::vector<std::string>{"oak", "oak", "\xC3\xA9lan"}));
    EXPECT_FALSE(d.museumItems.has_value());
    EXPECT_EQ(d.upgrade, (std::vector<std::string>{"drill"}));
    EXPECT_EQ(d.upgradeValues, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(d.buildingLevels, (std::vector<std::int32_t>{0, 1}));
    EXPECT_FALSE(d.purchases.has_value());
    ASSERT_TRUE(d.zoneData.has_value());
    const LevelData slot{false, 0, 0, {"a_top_0"}, ""};
    EXPECT_EQ(d.zoneData->levelSlotDatas,
              (std::vector<LevelData>{slot, LevelData{true, 6, 0, {}, "pine"}, slot}));
    // Whatever the file's history, writing it again keeps the state.
    EXPECT_EQ(Read(savefile::WriteSaveData(d)), d);
}

SaveData Everything() {
    SaveData d = test::MidGame();
    d.version = 0;
    d.money = std::numeric_limits<std::int32_t>::min();
    d.stars = std::numeric_limits<std::int32_t>::max();
    d.allTimeMaxDepth = -std::numeric_limits<float>::infinity();
    d.allTimeMaxScore = std::numeric_limits<float>::quiet_NaN();
    d.allTimeScore = std::numeric_limits<float>::denorm_min();
    d.museumItems =
        std::vector<std::string>{"", std::string(300, 'x'), "\xE6\xA0\xB9\xF0\x9F\x8C\xB1"};
    for (int i = 0; i < 300; ++i) d.purchases->push_back(i * 7);
    for (int i = 0; i < 300; ++i) d.trees->push_back("seed" + std::to_string(i % 7));
    return d;
}

TEST(SaveReader, RoundTripsEveryKindOfState) {
    SaveData nulls;
    nulls.trees.reset();
    nulls.museumItems.reset();
    nulls.upgrade.reset();
    nulls.upgradeValues.reset();
    nulls.buildings.reset();
    nulls.buildingLevels.reset();
    nulls.purchases.reset();
    SaveData emptyMap = test::NewGame();
    emptyMap.zoneData = ZoneData{};
    SaveData manySlots = test::MidGame();
    for (int i = 0; i < 300; ++i) manySlots.zoneData->levelSlotDatas.push_back(LevelData{});

    for (const SaveData& d :
         {test::MidGame(), test::NewGame(), Everything(), nulls, emptyMap, manySlots}) {
        auto bytes = savefile::WriteSaveData(d);
        SaveData back = Read(bytes);
        EXPECT_EQ(back, d);
        EXPECT_EQ(savefile::WriteSaveData(back), bytes) << "writing must be deterministic";
    }
}

TEST(SaveReader, AnUnplayedSlotIsWrittenWithCompletionZeroAndAnEmptyTreeId) {
    ZoneData z;
    z.levelSlotDatas.push_back(LevelData{});
    SaveData d = test::NewGame();
    d.zoneData = z;
    Graph g;
    std::string error;
    ASSERT_TRUE(Decode(savefile::WriteSaveData(d), g, error)) << error;
    for (auto& [id, o] : g.objects) {
        if (o.kind != Object::Kind::Class || o.layout->name != "LevelData") continue;
        EXPECT_EQ(o.Member("Completion")->asInt32(), 0);
        const Value* tree = o.Member("treeId");
        ASSERT_EQ(tree->kind, Value::Kind::Reference) << "an empty string, not null";
        EXPECT_EQ(g.Find(tree->ref)->text, "");
    }
}

// --- Streams in other layouts, built record by record --------------------------------------

MemberType Prim(PrimitiveType p) {
    return {BinaryType::Primitive, p, {}, 0};
}
MemberType Bare(BinaryType t) {
    return {t, PrimitiveType::Int32, {}, 0};
}
MemberType Sys(std::string_view name) {
    return {BinaryType::SystemClass, PrimitiveType::Int32, std::string(name), 0};
}

// A SaveData layout whose members come in the order given, with whatever extra members.
ClassLayout SaveLayout(std::vector<std::pair<std::string, MemberType>> members) {
    ClassLayout l;
    l.name = "SaveData";
    l.libraryId = 7;
    for (auto& [n, t] : members) {
        l.memberNames.push_back(n);
        l.memberTypes.push_back(t);
    }
    return l;
}

ClassLayout ListLayout(std::string_view name, MemberType items) {
    ClassLayout l;
    l.name = std::string(name);
    l.systemClass = true;
    l.memberNames = {"_version", "_size", "_items"};  // any order: matched by name
    l.memberTypes = {Prim(PrimitiveType::Int32), Prim(PrimitiveType::Int32), std::move(items)};
    return l;
}

struct Record {
    std::vector<std::uint8_t> bytes;
};

// A SaveData of one tree "oak", one building "tree" level 0, a zone of one slot, every other
// list empty, written as separate top-level records with ids of our choosing, so that a test
// can lay them out in any order.
struct OddLayoutSave {
    std::vector<Record> records;  // [0] library, [1] root, then the other objects
    SaveData expected;

    explicit OddLayoutSave(bool fullRecordsOnly) {
        expected = test::NewGame();
        ZoneData z;
        z.levelSlotDatas.push_back(LevelData{true, 2, 1, {"a_top_0", "a_aquifer_0"}, "oak"});
        expected.zoneData = z;
        expected.money = 77;

        ByteWriter lib;
        lib.Library(7, savefile::kLibraryName);
        records.push_back({lib.bytes});

        // Members shuffled, plus one this reader does not know, which it must ignore.
        std::vector<std::pair<std::string, MemberType>> m = {
            {"zoneData", {BinaryType::Class, PrimitiveType::Int32, "ZoneData", 7}},
            {"purchases", Sys(savefile::kIntListType)},
            {"futureField", Prim(PrimitiveType::Double)},
        };
        for (const char* n :
             {"version", "money", "seed", "stars", "currentLevel", "fossilesCollected",
              "wormsCollected", "waterCollected", "fungusCollected", "mineralCollected"})
            m.push_back({n, Prim(PrimitiveType::Int32)});
        for (const char* n : {"allTimeMaxDepth", "allTimeMaxScore", "allTimeScore"})
            m.push_back({n, Prim(PrimitiveType::Single)});
        for (const char* n : {"trees", "museumItems", "upgrade", "buildings"})
            m.push_back({n, Sys(savefile::kStringListType)});
        for (const char* n : {"upgradeValues", "buildingLevels"})
            m.push_back({n, Sys(savefile::kIntListType)});
        ClassLayout root = SaveLayout(m);

        ByteWriter r;
        r.ClassWithMembersAndTypes(500, root);
        r.Reference(40);                      // zoneData
        r.Reference(31);                      // purchases
        r.bytes.insert(r.bytes.end(), 8, 0);  // futureField
        for (int v : {0, 77, 0, 0, 0, 0, 0, 0, 0, 0}) r.I32(v);
        for (int i = 0; i < 3; ++i) r.F32(0);
        r.Reference(20);  // trees
        r.Reference(21);  // museumItems (shares the empty array with upgrade)
        r.Reference(22);  // upgrade
        r.Reference(23);  // buildings
        r.Reference(30);  // upgradeValues
        r.Reference(32);  // buildingLevels
        records.push_back({r.bytes});

        ClassLayout strings = ListLayout(savefile::kStringListType, Bare(BinaryType::StringArray));
        ClassLayout ints = ListLayout(savefile::kIntListType,
                                      {BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, 0});
        bool firstStrings = true, firstInts = true;
        auto list = [&](std::int32_t id, bool isStrings, std::int32_t size, std::int32_t items) {
            ByteWriter w;
            bool& first = isStrings ? firstStrings : firstInts;
            if (first || fullRecordsOnly)
                w.ClassWithMembersAndTypes(id, isStrings ? strings : ints);
            else
                w.ClassWithId(id, isStrings ? 20 : 30);
            first = false;
            w.I32(size * 3);  // _version: any value
            w.I32(size);
            w.Reference(items);
            records.push_back({w.bytes});
        };
        list(20, true, 1, 60);
        list(21, true, 0, 61);
        list(22, true, 0, 61);
        list(23, true, 1, 62);
        list(30, false, 0, 70);
        list(31, false, 0, 70);
        list(32, false, 1, 71);
        list(43, true, 2, 63);

        ByteWriter a;
        a.ArraySingleString(60, 3);  // "oak" in place, then two nulls
        a.String(80, "oak");
        a.NullRun(2);
        records.push_back({a.bytes});
        a = {};
        a.ArraySingleString(61, 0);
        records.push_back({a.bytes});
        // Strings may also sit in an object array, and be referred to before or after.
        a = {};
        a.Record(RecordType::ArraySingleObject);
        a.I32(62);
        a.I32(1);
        a.String(81, "tree");
        records.push_back({a.bytes});
        a = {};
        a.ArraySinglePrimitive(70, 0, PrimitiveType::Int32);
        records.push_back({a.bytes});
        a = {};
        a.ArraySinglePrimitive(71, 2, PrimitiveType::Int32);
        a.I32(0);
        a.I32(555);  // beyond _size: ignored
        records.push_back({a.bytes});
        a = {};
        a.ArraySingleString(63, 2);
        a.String(82, "a_top_0");
        a.String(83, "a_aquifer_0");
        records.push_back({a.bytes});

        ClassLayout zone;
        zone.name = "ZoneData";
        zone.libraryId = 7;
        zone.memberNames = {"levelSlotDatas"};
        zone.memberTypes = {Sys(savefile::kLevelListType)};
        ByteWriter zw;
        zw.ClassWithMembersAndTypes(40, zone);
        zw.Reference(41);
        records.push_back({zw.bytes});
        ClassLayout levels = ListLayout(
            savefile::kLevelListType, {BinaryType::Class, PrimitiveType::Int32, "LevelData[]", 7});
        ByteWriter lw;
        lw.ClassWithMembersAndTypes(41, levels);
        lw.I32(9);
        lw.I32(1);
        lw.Reference(42);
        records.push_back({lw.bytes});
        ByteWriter aw;
        aw.BinaryArrayOfClass(42, 1, "LevelData", 7);
        aw.Reference(44);
        records.push_back({aw.bytes});

        ClassLayout level;
        level.name = "LevelData";
        level.libraryId = 7;
        level.memberNames = {"treeId", "slices", "difficulty", "Completion", "unlocked"};
        level.memberTypes = {Bare(BinaryType::String), Sys(savefile::kStringListType),
                             Prim(PrimitiveType::Int32), Prim(PrimitiveType::Int32),
                             Prim(PrimitiveType::Boolean)};
        ByteWriter vw;
        vw.ClassWithMembersAndTypes(44, level);
        vw.Reference(80);  // "oak", written in the trees array
        vw.Reference(43);
        vw.I32(1);
        vw.I32(2);
        vw.U8(1);
        records.push_back({vw.bytes});
    }

    std::vector<std::uint8_t> Stream(const std::vector<std::size_t>& order) const {
        ByteWriter w;
        w.Header(500);
        for (std::size_t i : order)
            w.bytes.insert(w.bytes.end(), records[i].bytes.begin(), records[i].bytes.end());
        w.MessageEnd();
        return w.bytes;
    }
};

TEST(SaveReader, AcceptsAnyRecordOrderAndNumbering) {
    OddLayoutSave ordered(false);
    std::vector<std::size_t> forward(ordered.records.size());
    for (std::size_t i = 0; i < forward.size(); ++i) forward[i] = i;
    EXPECT_EQ(Read(ordered.Stream(forward)), ordered.expected);

    // Everything before the root, in reverse, with the library in the middle of the stream
    // (it only has to come before the first record that names it).
    OddLayoutSave full(true);
    std::vector<std::size_t> reversed;
    for (std::size_t i = 16; i-- > 2;) reversed.push_back(i);  // lists and arrays
    reversed.push_back(0);                                     // just before the first user class
    for (std::size_t i = full.records.size(); i-- > 16;) reversed.push_back(i);
    reversed.push_back(1);
    EXPECT_EQ(Read(full.Stream(reversed)), full.expected);

    // The world map first: the slot's treeId then refers forward to a string that a later
    // array holds.
    std::vector<std::size_t> zoneFirst = {0, 1, 19, 18, 17, 16};
    for (std::size_t i = 2; i < 16; ++i) zoneFirst.push_back(i);
    EXPECT_EQ(Read(ordered.Stream(zoneFirst)), ordered.expected);
}

// A library may also stand in the middle of an object, right before a nested record that
// names it.
TEST(SaveReader, ALibraryMayStandBeforeANestedRecord) {
    ClassLayout point;
    point.name = "Point";
    point.libraryId = 3;
    point.memberNames = {"x"};
    point.memberTypes = {Prim(PrimitiveType::Int32)};
    ByteWriter w;
    w.Header(1);
    w.Record(RecordType::ArraySingleObject);
    w.I32(1);
    w.I32(2);
    w.Library(3, "Geometry, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    w.ClassWithMembersAndTypes(-5, point);
    w.I32(7);
    w.ClassWithId(-6, -5);
    w.I32(8);
    w.MessageEnd();
    Graph g;
    std::string error;
    ASSERT_TRUE(Decode(w.bytes, g, error)) << error;
    EXPECT_EQ(g.libraries.at(3).rfind("Geometry", 0), 0u);
    const Object& array = *g.root();
    ASSERT_EQ(array.elements.size(), 2u);
    EXPECT_TRUE(array.elements[0].inlineRecord);
    EXPECT_EQ(g.Find(array.elements[1].ref)->Member("x")->asInt32(), 8);
}

TEST(SaveReader, IgnoresBytesAfterMessageEnd) {
    auto bytes = savefile::WriteSaveData(test::MidGame());
    bytes.insert(bytes.end(), {0x05, 0xFF, 0x00, 0x0B, 0x42});
    EXPECT_EQ(Read(bytes), test::MidGame());
}

}  // namespace
}  // namespace pk
