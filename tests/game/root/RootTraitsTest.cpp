#include "../core/RootTraitsProbe.hpp"
#include "RootFixture.hpp"

namespace pk::test {
namespace {

using RootTraitsCopy = RootFixture;

// A root made from a template starts with every trait of it, and each root owns its copy: what
// one root's start changes stays with that root.
TEST_F(RootTraitsCopy, EachRootGetsTheWholeTemplateAndKeepsItsOwnCopy) {
    RootTemplateData probe;
    FillTraits(probe);
    probe.name = "probe";
    probe.points = {{0.f, 0.f, 0.f}, {0.f, -0.01f, 0.f}};
    RootController* a = InstantiateRoot(probe, player->gameObject());
    RootController* b = InstantiateRoot(probe, player->gameObject());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(DumpTraits(*a), DumpTraits(probe));
    EXPECT_EQ(DumpTraits(*b), DumpTraits(probe));

    // A sprout's start sets its health and speed from the player's skills, on its copy only.
    player->AddUpgrade("subRootsLifespan");
    player->AddUpgrade("subRootsLifespan");
    const RootTemplateData sub = SubTemplate();
    RootController* parent = PlantMain(MainTemplate());
    RootController* grown = Sprout(parent, sub, {0.f, -1.f});
    RootController* fresh = InstantiateRoot(sub, parent->gameObject());
    EXPECT_FLOAT_EQ(grown->maxHealth, 0.4f + 0.1f * 2.f);
    EXPECT_FLOAT_EQ(grown->baseSpeed, 3.f + 0.5f * 2.f);
    EXPECT_EQ(sub.maxHealth, SubTemplate().maxHealth);  // the template is untouched
    EXPECT_EQ(sub.baseSpeed, SubTemplate().baseSpeed);
    EXPECT_EQ(DumpTraits(*fresh), DumpTraits(sub));  // and so is the next root made from it
}

}  // namespace
}  // namespace pk::test
