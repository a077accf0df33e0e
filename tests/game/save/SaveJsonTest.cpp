// The save as JSON, as pelkira-save dumps and writes it.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "SaveTestUtil.hpp"
#include "game/save/SaveFormat.hpp"
#include "game/save/SaveJson.hpp"

namespace pk {
namespace {

using test::ReadText;

// A save moved through JSON and back is the very file BinaryFormatter wrote.
TEST(SaveJson, AJsonFixtureWritesTheBinaryFormatterFile) {
    SaveData d;
    std::string error;
    // The fixture is parsed first and compared as a state, so a fault in reading JSON shows up
    // here and not as a puzzling byte difference in the next check.
    ASSERT_TRUE(savefile::SaveDataFromJson(ReadText(test::FixturePath("midgame.json")), d, error))
        << error;
    EXPECT_EQ(d, test::MidGame());
    EXPECT_EQ(savefile::WriteSaveData(d),
              test::ReadBytes(test::FixturePath("mono_midgame.pelkira")));
    // Dumping the state must give the fixture's text back character for character, so midgame.json
    // has to keep the exact spacing, key order and number format that SaveDataToJson prints.
    EXPECT_EQ(savefile::SaveDataToJson(d), ReadText(test::FixturePath("midgame.json")));
}

TEST(SaveJson, RoundTripsNullsOddFloatsAndAwkwardStrings) {
    SaveData d = test::MidGame();
    // The equality checks below can pass with a NaN in the state only because SaveData does not
    // compare its floats with plain ==, under which a NaN differs from itself.
    d.allTimeMaxDepth = std::numeric_limits<float>::quiet_NaN();
    d.allTimeMaxScore = -std::numeric_limits<float>::infinity();
    d.allTimeScore = -0.0f;
    // The smallest Int32, -2147483648, has no positive counterpart, so a reader that took the
    // digits first and the sign afterwards would overflow on it.
    d.money = std::numeric_limits<std::int32_t>::min();
    // A null list is a state of its own, distinct from an empty one, and must come back as null.
    d.museumItems.reset();
    d.purchases.reset();
    // Quotes, backslashes and control characters such as \x01 may not stand bare in a JSON string,
    // so they have to be escaped on the way out and restored on the way in. The last string is
    // UTF-8 beyond ASCII.
    d.trees =
        std::vector<std::string>{"quote\" back\\slash", "tab\tnew\nline\x01", "\xC3\xA9t\xC3\xA9"};
    d.zoneData->levelSlotDatas.push_back(LevelData{});
    SaveData back;
    std::string error;
    std::string json = savefile::SaveDataToJson(d);
    ASSERT_TRUE(savefile::SaveDataFromJson(json, back, error)) << error << "\n" << json;
    EXPECT_EQ(back, d);
    // .NET's float.NaN (negative, quiet) is plain "NaN"; NaNs are kept to the bit.
    d.allTimeMaxDepth = std::bit_cast<float>(0xFFC00000u);
    json = savefile::SaveDataToJson(d);
    EXPECT_NE(json.find("\"allTimeMaxDepth\": \"NaN\""), std::string::npos) << json;
    ASSERT_TRUE(savefile::SaveDataFromJson(json, back, error)) << error;
    EXPECT_EQ(back, d);
    SaveData none = test::NewGame();
    // back still holds the mid-game state here, so reading a new game into it also shows that
    // every old value is replaced, the zone data included.
    ASSERT_TRUE(savefile::SaveDataFromJson(savefile::SaveDataToJson(none), back, error)) << error;
    EXPECT_EQ(back, none);
}

// A Single reads as the float nearest its decimal, as .NET parses it: the largest finite floats,
// which are printed as ±3.4028235e+38, read back; only a number that would round to an infinity
// is refused.
TEST(SaveJson, SinglesReadAsTheNearestFloat) {
    constexpr float kMax = std::numeric_limits<float>::max();
    // text goes into the JSON as it stands, so each case tests the parsing of that very spelling;
    // value is the float it must become.
    struct Case {
        const char* text;
        float value;  // unused when refused
        bool refused;
    };
    // The largest float is 2^128 - 2^104, and halfway from there to 2^128 lies at about
    // 3.4028235678e38. So 3.40282356e+38 rounds down to it, while 3.4028236e+38 would round up to
    // infinity. At the other end, 1.4e-45 is nearest to the smallest denormal, about 1.4013e-45.
    const Case cases[] = {
        {"3.4028235e+38", kMax, false},
        {"-3.4028235e+38", -kMax, false},
        {"3.40282356e+38", kMax, false},  // just under halfway to the next power of two
        {"3.4028236e+38", 0, true},       // past halfway: an infinity
        {"-1e39", 0, true},
        {"1.4e-45", std::numeric_limits<float>::denorm_min(), false},
        {"0.1", 0.1f, false},
    };
    const std::string good = savefile::SaveDataToJson(test::MidGame());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string json = good;
        const std::string from = "\"allTimeScore\": 20000.75";
        // This relies on the mid-game score being printed as exactly 20000.75. If the fixture
        // state or the number format changes, find returns npos and replace throws.
        json.replace(json.find(from), from.size(), std::string("\"allTimeScore\": ") + c.text);
        SaveData d;
        std::string error;
        bool ok = savefile::SaveDataFromJson(json, d, error);
        EXPECT_EQ(ok, !c.refused) << error;
        if (ok) {
            // The comparison is exact on purpose of the rounding rule: a neighbouring float would
            // be a wrong result, not a tolerable one.
            EXPECT_EQ(d.allTimeScore, c.value);
            SaveData back;  // what dump prints, write reads
            ASSERT_TRUE(savefile::SaveDataFromJson(savefile::SaveDataToJson(d), back, error))
                << error;
            EXPECT_EQ(back.allTimeScore, c.value);
        } else {
            EXPECT_NE(error.find("save.allTimeScore is out of the Single range"), std::string::npos)
                << error;
        }
    }
}

TEST(SaveJson, BadJsonIsRefusedWithTheKeyNamed) {
    const std::string good = savefile::SaveDataToJson(test::MidGame());
    // Works on a copy, so each case holds the good JSON with one fault in it. The first match
    // alone is replaced, and a text that is not found fails the expectation and then makes replace
    // throw.
    auto edit = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    struct Case {
        std::string json;
        const char* error;
    };
    // Each edit searches for text just as SaveDataToJson spaces it. Indexes in the messages count
    // from 0: with "birch" replaced by 7, the faulty entry is save.trees[1]. The value 3000000000
    // is a whole number but exceeds the Int32 maximum of 2147483647.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "save must be an object"},
        {edit("\"seed\": 0,", ""), "save lacks the key \"seed\""},
        {edit("\"seed\": 0,", "\"seed\": 0, \"sede\": 1,"), "save has an unknown key \"sede\""},
        {edit("\"seed\": 0,", "\"seed\": 0, \"seed\": 1,"), "save has the key \"seed\" twice"},
        {edit("\"money\": 12345", "\"money\": 3000000000"), "save.money is out of the Int32 range"},
        {edit("\"money\": 12345", "\"money\": 1.5"), "save.money must be a whole number"},
        {edit("\"allTimeScore\": 20000.75", "\"allTimeScore\": \"lots\""),
         "save.allTimeScore must be a number"},
        {edit("\"allTimeScore\": 20000.75", "\"allTimeScore\": 1e39"),
         "save.allTimeScore is out of the Single range"},
        {edit("[\"oak\", \"birch\"", "[\"oak\", 7"), "save.trees[1] must be a string"},
        {edit("\"unlocked\": true", "\"unlocked\": 1"),
         "save.zoneData.levelSlotDatas[0].unlocked must be true or false"},
        {edit(", \"treeId\": \"oak\"", ""),
         "save.zoneData.levelSlotDatas[0] lacks the key \"treeId\""},
    };
    for (const Case& c : cases) {
        SaveData d;
        // A mark that differs from the 12345 in the JSON. In the cases where a later key is at
        // fault, money itself is valid, so the 5 survives only if nothing is handed over before
        // the whole text has passed.
        d.money = 5;
        std::string error;
        EXPECT_FALSE(savefile::SaveDataFromJson(c.json, d, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(d.money, 5);
    }
}

TEST(SaveJson, AnyStreamDumpsObjectByObject) {
    nrbf::Graph g;
    std::string error;
    ASSERT_TRUE(nrbf::Decode(
        test::ReadBytes(test::VectorPath("touki_registered_payload_cycle.bin")), g, error));
    std::string json = savefile::GraphToJson(g);
    EXPECT_NE(json.find("\"$type\": \"Touki.Resources.RegisteredPayload\", \"Name\": {\"$ref\": "),
              std::string::npos)
        << json;
    // References are dumped as ids and not expanded in place, so a chain that leads back to an
    // earlier object still gives a finite text.
    EXPECT_NE(json.find("\"Next\": {\"$ref\": 1}"), std::string::npos) << json;
}

}  // namespace
}  // namespace pk
