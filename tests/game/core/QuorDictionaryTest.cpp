#include "game/core/QuorDictionary.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pk {
namespace {

using Dict = QuorDictionary<std::string, int>;

TEST(QuorDictionary, DuplicateStoredKeyAnswersWithFirstAndCountsBoth) {
    Dict d({"a", "b", "a"}, {1, 2, 3});
    EXPECT_FALSE(d.Cached());
    EXPECT_EQ(d["a"], 1);
    EXPECT_TRUE(d.Cached());
    EXPECT_EQ(d.Count(), 3u);
    EXPECT_EQ(d.Dictionary().size(), 2u);
}

TEST(QuorDictionary, WritingMissingKeyAppendsToBothLists) {
    Dict d({"a"}, {1});
    (void)d.ContainsKey("a");  // build the cache first: the write must reach it too
    d.Set("z", 9);
    ASSERT_EQ(d.Keys().size(), 2u);
    EXPECT_EQ(d.Keys().back(), "z");
    EXPECT_EQ(d.Values().back(), 9);
    EXPECT_EQ(d["z"], 9);
}

TEST(QuorDictionary, WritingPresentKeyReplacesFirstIndexAndCache) {
    Dict d({"a", "b", "a"}, {1, 2, 3});
    EXPECT_EQ(d["a"], 1);
    d.Set("a", 7);
    EXPECT_EQ(d.Values()[0], 7);
    EXPECT_EQ(d.Values()[2], 3);
    EXPECT_EQ(d["a"], 7);
    EXPECT_EQ(d.Count(), 3u);
}

TEST(QuorDictionary, EmptyKeysAreSkippedByTheCache) {
    Dict d({"", "a"}, {5, 1});
    EXPECT_FALSE(d.ContainsKey(""));
    EXPECT_TRUE(d.ContainsKey("a"));
    EXPECT_EQ(d.Count(), 2u);
}

TEST(QuorDictionary, MissingKeyReadIsAnError) {
    Dict d;
    EXPECT_THROW((void)d["nope"], std::out_of_range);
    int v = 0;
    EXPECT_FALSE(d.TryGetValue("nope", v));
}

TEST(QuorDictionary, RemoveTakesFirstIndexAndLaterDuplicateTakesOver) {
    Dict d({"a", "b", "a"}, {1, 2, 3});
    EXPECT_EQ(d["a"], 1);
    EXPECT_TRUE(d.Remove("a"));
    EXPECT_EQ(d.Count(), 2u);
    // What a rebuilt cache would say: the remaining "a" holds 3.
    EXPECT_EQ(d["a"], 3);
    EXPECT_FALSE(d.Remove("x"));
    d.Clear();
    EXPECT_EQ(d.Count(), 0u);
    EXPECT_FALSE(d.ContainsKey("b"));
}

TEST(QuorDictionary, AddBeforeAndAfterCacheAgree) {
    Dict before;
    before.Add("k", 1);
    Dict after;
    (void)after.Count();
    (void)after.ContainsKey("x");
    after.Add({"k", 1});
    EXPECT_EQ(before["k"], after["k"]);
    EXPECT_TRUE(after.Contains({"k", 42}));  // looks at the key only
}

// Stored lists of unequal length (a damaged save): writes never reach past either list, and the
// lists stay paired, so a dictionary rebuilt from them answers as the live one does.
TEST(QuorDictionary, WritesIntoListsOfUnequalLengthKeepThemPaired) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::vector<int> values;
        bool cacheFirst;
    };
    const Case cases[] = {
        {"more keys", {"a", "b", "c"}, {1}, false},
        {"more keys, cache built", {"a", "b", "c"}, {1}, true},
        {"more values", {"a"}, {1, 2, 3}, false},
        {"more values, cache built", {"a"}, {1, 2, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dict d(c.keys, c.values);
        if (c.cacheFirst) {
            EXPECT_FALSE(d.ContainsKey("b"));  // a key without a value is not there
        }
        d.Set("b", 5);  // stored without a value (or not at all)
        d.Set("c", 6);
        d.Set("a", 7);
        EXPECT_EQ(d.Keys().size(), d.Values().size());
        EXPECT_EQ(d["a"], 7);
        EXPECT_EQ(d["b"], 5);
        EXPECT_EQ(d["c"], 6);
        Dict rebuilt(d.Keys(), d.Values());
        EXPECT_EQ(rebuilt["a"], 7);
        EXPECT_EQ(rebuilt["b"], 5);
        EXPECT_EQ(rebuilt["c"], 6);
        EXPECT_EQ(rebuilt.Count(), 3u);
    }
}

}  // namespace
}  // namespace pk
