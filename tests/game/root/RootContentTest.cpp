#include <gtest/gtest.h>

#include <string>

#include "game/core/ContentLoader.hpp"
#include "game/core/ContentRoot.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/DataLibrary.hpp"

namespace pk {
namespace {

// The authored roots of every species can branch, and their sprouts start where they should:
// faults here do not fail the content check, they show only in a run (a sprout drawn back to the
// roots' origin, an alternative that starts spent).
TEST(RootContent, EverySpeciesBranchesFromItsTip) {
    DataLibrary lib;
    std::string error;
    ASSERT_TRUE(LoadContent(PELKIRA_CONTENT_DIR, lib, error)) << error;
    ASSERT_FALSE(lib.trees.empty());
    bool loops = false, seeks = false, pairs = false;
    for (const TreeData& tree : lib.trees) {
        const RootTemplateData* main = tree.pivotRootTemplate;
        ASSERT_NE(main, nullptr) << tree.id;
        EXPECT_TRUE(main->isPivot) << tree.id;
        ASSERT_NE(tree.subRootTemplate, nullptr) << tree.id;
        const RootTemplateData* sprouts[] = {tree.subRootTemplate, main->subroot,
                                             main->alternativeRoot, main->radicelle};
        for (const RootTemplateData* s : sprouts) {
            ASSERT_NE(s, nullptr) << tree.id;
            // The first point is moved to the parent's tip; a second would stay at the origin.
            EXPECT_EQ(s->points.size(), 1u) << s->name;
            EXPECT_FALSE(s->isPivot) << s->name;
        }
        EXPECT_TRUE(tree.subRootTemplate->isAI) << tree.id;
        EXPECT_FALSE(main->alternativeRoot->isAI) << tree.id;
        // An alternative does not copy its parent's health: with copyHealth it would start at 0.
        EXPECT_FALSE(main->alternativeRoot->copyHealth) << tree.id;
        EXPECT_TRUE(main->radicelle->isRadicelle) << tree.id;
        EXPECT_GT(main->autoSplitFrequency, 0.f) << tree.id;  // it branches as it grows
        loops = loops || main->circleCollect;
        seeks = seeks || main->seekMinerals;
        pairs = pairs || main->doubleSprout;
    }
    EXPECT_TRUE(loops);
    EXPECT_TRUE(seeks);
    EXPECT_TRUE(pairs);
}

}  // namespace
}  // namespace pk
