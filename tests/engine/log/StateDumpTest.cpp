/*
 * Checks the JSON that describes the engine's state by parsing it back with simdjson, mostly
 * without comparing text. JsonValue builds and prints the tree, while StateSection objects
 * register a named producer for as long as they live, and StateDump::Snapshot gathers their values
 * beside the frame, the top screen and the log counts. Sections, shown screens and log counts
 * outlive a single call, so the tests keep sections as locals, hide the screens they show and
 * reset the counts in the fixture.
 */
#include "engine/log/StateDump.hpp"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>

#include "engine/log/Log.hpp"

namespace pk {
namespace {

// Reads a dump back with a real JSON parser: what a scripted test will do with it.
simdjson::dom::element Parse(simdjson::dom::parser& parser, const std::string& text) {
    // The returned element points into the parser's own buffers: the parser must outlive it, and
    // another parse with the same parser invalidates it. The text may be a temporary. Invalid JSON
    // throws in the conversion to element.
    return parser.parse(text);
}

TEST(JsonValue, WritesValuesAParserReadsBack) {
    JsonValue o = JsonValue::MakeObject();
    // Covers the characters JSON forbids raw inside a string. The space after \x01 matters,
    // because the c of "control" is a hex digit and would join the escape.
    o.Set("text", "a \"quoted\"\\ line\n\twith\x01 control");
    o.Set("float", 0.1f);
    o.Set("whole", 1234567);
    o.Set("negative", -2.5);
    // This is infinity, which JSON cannot spell, so null is expected back.
    o.Set("notFinite", 1.f / 0.f);
    o.Set("flag", false);
    o.Set("none", nullptr);
    o.Set("empty", JsonValue::MakeArray());
    // Set returns the stored value itself, so the pushes land in the array inside o and not in a
    // copy.
    o.Set("list", JsonValue::MakeArray()).Push(1).Push(JsonValue::MakeObject());
    o.Set("flag", true);  // the same key again replaces, in place
    for (bool pretty : {true, false}) {
        simdjson::dom::parser parser;
        auto doc = Parse(parser, o.Dump(pretty));
        EXPECT_EQ(std::string(doc["text"].get_string().value()),
                  "a \"quoted\"\\ line\n\twith\x01 control");
        // A float is written in its own shortest form, not widened to a double's digits.
        EXPECT_EQ(double(doc["float"]), 0.1);
        EXPECT_EQ(int64_t(doc["whole"]), 1234567);
        EXPECT_EQ(double(doc["negative"]), -2.5);
        EXPECT_TRUE(doc["notFinite"].is_null());
        EXPECT_TRUE(bool(doc["flag"]));
        EXPECT_TRUE(doc["none"].is_null());
        EXPECT_EQ(doc["empty"].get_array().size(), 0u);
        EXPECT_EQ(doc["list"].get_array().size(), 2u);
    }
    // Alphabetical order would put flag first, so this tells insertion order from sorted keys.
    EXPECT_LT(o.Dump().find("\"text\""), o.Dump().find("\"flag\""));  // the order set
}

struct StateDumpTest : ::testing::Test {
    // The counts carry over between tests in one process; without the reset the exact numbers
    // expected below would depend on earlier logging.
    void SetUp() override { ResetLogCounts(); }
};

TEST_F(StateDumpTest, SectionsAndDottedExtensionsMakeOneObject) {
    StateSection run{"zrun", [] {
                         JsonValue v;
                         v.Set("score", 10);
                         return v;
                     }};
    // Registered before the section it extends: still placed inside it.
    StateSection extra{"zrun.collected.water", [] { return JsonValue(3); }};
    // No section named zfresh exists, so the snapshot has to create the objects along the path.
    StateSection fresh{"zfresh.deep.key", [] { return JsonValue("x"); }};
    simdjson::dom::parser parser;
    auto doc = Parse(parser, StateDump::Snapshot(42).Dump());
    EXPECT_EQ(int64_t(doc["frame"]), 42);
    EXPECT_EQ(int64_t(doc["zrun"]["score"]), 10);
    EXPECT_EQ(int64_t(doc["zrun"]["collected"]["water"]), 3);
    EXPECT_EQ(std::string(doc["zfresh"]["deep"]["key"].get_string().value()), "x");
}

TEST_F(StateDumpTest, AFallbackStandsAsideForTheRealSectionAndSectionsLeaveWithTheirOwner) {
    StateSection fallback{"zlevel", [] { return JsonValue("fallback"); }, true};
    {
        // Takes the name over from the fallback, whose last argument is true, until the closing
        // brace destroys it.
        StateSection real{"zlevel", [] { return JsonValue("real"); }};
        simdjson::dom::parser parser;
        auto doc = Parse(parser, StateDump::Snapshot(1).Dump());
        EXPECT_EQ(std::string(doc["zlevel"].get_string().value()), "real");
    }
    simdjson::dom::parser parser;
    auto doc = Parse(parser, StateDump::Snapshot(1).Dump());
    EXPECT_EQ(std::string(doc["zlevel"].get_string().value()), "fallback");
}

TEST_F(StateDumpTest, TheScreenOnTopIsTheLastShownStillShown) {
    // The ints stay uninitialised because their addresses alone serve as the screens' identities.
    int a, b, c;
    EXPECT_EQ(StateDump::TopScreen(), "None");
    StateDump::ScreenShown(&a, "ZoneUI");
    StateDump::ScreenShown(&b, "LevelStart");
    EXPECT_EQ(StateDump::TopScreen(), "LevelStart");
    StateDump::ScreenShown(&c, "Run");
    StateDump::ScreenHidden(&b);  // hiding one below leaves the top alone
    EXPECT_EQ(StateDump::TopScreen(), "Run");
    StateDump::ScreenShown(&a, "ZoneUI");  // shown again: back on top, listed once
    EXPECT_EQ(StateDump::TopScreen(), "ZoneUI");
    StateDump::ScreenHidden(&a);
    EXPECT_EQ(StateDump::TopScreen(), "Run");
    StateDump::ScreenHidden(&c);
    // Every screen is hidden again by now; the log test below also expects "None".
    EXPECT_EQ(StateDump::TopScreen(), "None");
}

TEST_F(StateDumpTest, TheLogCountsErrorsAndWarnings) {
    SetLogSink([](LogLevel, std::string_view) {});  // counted even when a sink takes them
    LogError("one");
    LogWarning("two");
    LogWarning("three");
    LogInfo("not counted");
    // Takes the lambda out again so that it does not swallow the messages of later tests.
    SetLogSink({});
    simdjson::dom::parser parser;
    auto doc = Parse(parser, StateDump::Snapshot(3).Dump());
    EXPECT_EQ(std::string(doc["screen"].get_string().value()), "None");
    EXPECT_EQ(int64_t(doc["log"]["errors"]), 1);
    EXPECT_EQ(int64_t(doc["log"]["warnings"]), 2);
}

}  // namespace
}  // namespace pk
