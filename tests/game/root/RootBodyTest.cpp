#include "RootFixture.hpp"
#include "engine/render/LineRenderer.hpp"

namespace pk::test {
namespace {

using RootBody = RootFixture;

// A steered root with `n` stored points laid along x, 0.1 apart, the drawn line equal to them.
RootController* Straight(RootController* r, int n) {
    r->Positions.clear();
    r->lineR->positions.clear();
    for (int i = 0; i < n; ++i) r->AddPoint({0.1f * static_cast<float>(i), 0.f, 0.f});
    return r;
}

TEST_F(RootBody, DoublingBackRemovesTheMiddlePointOnlyPastFivePoints) {
    RootController* root = PlantMain(MainTemplate());
    struct Case {
        int before;  // points before the step that doubles back
        std::size_t after;
    };
    // The step lands on the point two before; with 5 or more points already stored the point
    // it doubled back from goes, below that it stays.
    for (Case c : {Case{4, 5u}, Case{5, 5u}, Case{8, 8u}}) {
        Straight(root, c.before);
        const Vec3 twoBefore = root->Positions[root->Positions.size() - 2];
        root->AddPoint(twoBefore + Vec3{0.f, 0.005f, 0.f});  // within 0.01 of it
        EXPECT_EQ(root->Positions.size(), c.after) << "with " << c.before << " points";
        EXPECT_EQ(root->lineR->positionCount(), static_cast<int>(c.after));
        EXPECT_EQ(root->lineR->positions, root->Positions);
    }
    // A step that does not come back that close keeps every point.
    Straight(root, 8);
    root->AddPoint(root->Positions[6] + Vec3{0.f, 0.011f, 0.f});
    EXPECT_EQ(root->Positions.size(), 9u);
}

TEST_F(RootBody, CreatureBodyKeepsItsLengthAndShrinksAwayWhenDying) {
    RootController* main = PlantMain(MainTemplate());
    (void)main;
    RootController* worm = InstantiateRoot(WormTemplate(), scene.CreateObject("holder"));
    Frames(1);
    ASSERT_EQ(worm->maxLength, 50);
    worm->Positions.assign(50, Vec3{});
    for (int i = 0; i < 50; ++i) worm->Positions[i] = {0.02f * i, 0.f, 0.f};
    worm->AddPoint({1.1f, 0.f, 0.f});  // 51 = maxLength + 1: the tail loses five
    EXPECT_EQ(worm->Positions.size(), 46u);
    EXPECT_FLOAT_EQ(worm->Positions.front().x, 0.1f);
    EXPECT_EQ(worm->lineR->positions, worm->Positions);  // creatures redraw every point
    EXPECT_EQ(worm->maxLength, 50);

    worm->DieWorm();
    worm->maxLength = 13;
    worm->Positions.resize(13);
    // Each step past the limit takes five from the limit; at 3 or less the worm is gone.
    worm->AddPoint({2.f, 0.f, 0.f});
    EXPECT_EQ(worm->maxLength, 8);
    EXPECT_FALSE(worm->gameObject()->destroyRequested());
    worm->AddPoint({2.1f, 0.f, 0.f});
    EXPECT_EQ(worm->maxLength, 3);
    EXPECT_TRUE(worm->gameObject()->destroyRequested());
}

TEST_F(RootBody, ShortCreatureBodyNeverLosesItsHead) {
    PlantMain(MainTemplate());
    RootController* worm = InstantiateRoot(WormTemplate(), scene.CreateObject("holder"));
    Frames(1);
    worm->maxLength = 2;
    worm->Positions = {{0.f, 0.f, 0.f}, {0.01f, 0.f, 0.f}};
    worm->AddPoint({0.02f, 0.f, 0.f});
    ASSERT_EQ(worm->Positions.size(), 1u);
    EXPECT_FLOAT_EQ(worm->Positions.back().x, 0.02f);
}

TEST_F(RootBody, GaugeAtFullHealthHasNoDeadBand) {
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    Frames(60);
    root->health = root->maxHealth;
    root->speedBoost = 1.f;  // boosted, so the frame drains nothing and health stays full
    Frames(1);
    EXPECT_FLOAT_EQ(root->healthFactor, root->healthFactorMax);
    const Gradient& g = root->lineR->colorGradient;
    for (int i = 0; i <= 1000; ++i)
        ASSERT_FALSE(g.Evaluate(i / 1000.f) == root->deadColor) << "at " << i / 1000.f;

    // At half health the gauge's spent half shows in the dead colour, the rest as water.
    root->health = 0.5f * root->maxHealth;
    root->speedBoost = 0.f;
    const float lengthAtKeys = root->length;  // the key times are taken before the step
    Frames(1);
    const float mid = 0.5f * (root->healthFactor + root->healthFactorMax);
    ASSERT_GT(root->healthFactorMax, 0.f);
    EXPECT_EQ(g.Evaluate(mid), root->deadColor);
    EXPECT_EQ(g.Evaluate(0.f), root->liveColor);
    EXPECT_EQ(g.Evaluate(1.f), gm->water);
    // The gauge is the last maxHealth / 16 units, its last health / 16 units filled.
    EXPECT_NEAR((1.f - root->healthFactorMax) * lengthAtKeys, root->maxHealth / 16.f, 1e-4f);
    EXPECT_NEAR((1.f - root->healthFactor) * lengthAtKeys, root->health / 16.f, 1e-4f);
}

// Health above maxHealth (a fungal drink can over-fill it) puts the dead key before the live
// one: the body still reads as a full gauge, live up to the gauge and water on it, never dead.
TEST_F(RootBody, OverHealedRootLooksFull) {
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    Frames(60);
    root->health = 1.5f * root->maxHealth;
    root->speedBoost = 1.f;  // boosted, so the frame drains nothing
    Frames(1);
    ASSERT_LT(root->healthFactor, root->healthFactorMax);
    ASSERT_GT(root->healthFactor, 0.f);
    const Gradient& g = root->lineR->colorGradient;
    for (int i = 0; i <= 1000; ++i)
        ASSERT_FALSE(g.Evaluate(i / 1000.f) == root->deadColor) << "at " << i / 1000.f;
    EXPECT_EQ(g.Evaluate(0.f), root->liveColor);
    EXPECT_EQ(g.Evaluate(0.5f * (root->healthFactor + root->healthFactorMax)), root->liveColor);
    EXPECT_EQ(g.Evaluate(1.f), gm->mycelium);
}

TEST_F(RootBody, ShortBodyClampsItsKeyTimes) {
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    Frames(2);  // the gauge is far longer than the body
    ASSERT_LT(root->healthFactorMax, 0.f);
    for (const GradientColorKey& k : root->lineR->colorGradient.colorKeys) {
        EXPECT_GE(k.time, 0.f);
        EXPECT_LE(k.time, 1.f);
    }
}

TEST_F(RootBody, BoostAndHurtColourTheTip) {
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    Frames(3);
    root->speedBoost = 1.f;
    Frames(1);
    EXPECT_EQ(root->lineR->colorGradient.Evaluate(1.f), gm->mycelium);
    EXPECT_FLOAT_EQ(root->lineR->widthMultiplier, root->startWidthMultipler + 0.05f);
    root->speedBoost = 0.f;
    root->Hurt(1.f, 0.f, 0.f, Color(1.f, 0.f, 0.f));
    Frames(1);
    EXPECT_EQ(root->lineR->colorGradient.Evaluate(1.f), Color(1.f, 0.f, 0.f));
    EXPECT_FLOAT_EQ(root->lineR->widthMultiplier, root->startWidthMultipler);
}

TEST_F(RootBody, SubRootShowsItsLiveTipAndFlashesWaterAfterADrink) {
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    RootController* sub = Sprout(root, SubTemplate(), {1.f, -1.f});
    Frames(40);  // thirst from initialisation has long decayed
    const Gradient& g = sub->lineR->colorGradient;
    EXPECT_EQ(g.Evaluate(1.f), sub->liveColor);
    EXPECT_EQ(g.Evaluate(0.f), sub->deadColor);
    sub->thirst = 1.f;
    Frames(2);
    EXPECT_EQ(g.Evaluate(1.f), gm->water);
}

TEST_F(RootBody, GradientCallsOnACreatureChangeNothing) {
    PlantMain(MainTemplate());
    RootController* worm = InstantiateRoot(WormTemplate(), scene.CreateObject("holder"));
    Frames(1);
    const auto keys = worm->lineR->colorGradient.colorKeys;
    worm->SetGradient(Color(1, 0, 0), Color(0, 1, 0), 0.5f);
    worm->SetGradient(Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), 0.2f, 0.5f);
    ASSERT_EQ(worm->lineR->colorGradient.colorKeys.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(worm->lineR->colorGradient.colorKeys[i].color, keys[i].color);
}

TEST_F(RootBody, LengthTotalCountsDirectSproutsOnly) {
    RootController* root = PlantMain(MainTemplate());
    RootController* sub = Sprout(root, SubTemplate(), {1.f, 0.f});
    RootController* subSub = Sprout(sub, SubTemplate(), {-1.f, 0.f});
    RootTemplateData hair = SubTemplate();
    hair.isRadicelle = true;
    RootController* radicelle = Sprout(root, hair, {0.f, -1.f});
    root->length = 2.f;
    sub->length = 0.5f;
    subSub->length = 0.25f;
    radicelle->length = 0.125f;
    EXPECT_FLOAT_EQ(root->lengthTotal(), 2.625f);
    EXPECT_FLOAT_EQ(sub->lengthTotal(), 0.75f);
}

TEST_F(RootBody, DeathsColourSimplifyAndFade) {
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    Frames(30);
    Release();  // the sprouts keep their health until they are stopped
    RootController* sub = Sprout(root, SubTemplate(), {1.f, -1.f});
    RootTemplateData hair = SubTemplate();
    hair.isRadicelle = true;
    RootController* radicelle = Sprout(root, hair, {-1.f, -1.f});
    Frames(20);

    // A straight body loses its inner points to the simplification; the list keeps them.
    const std::size_t stored = root->Positions.size();
    root->StopGrowth();
    EXPECT_EQ(root->lineR->sortingOrder, RootController::kOrderDead);
    EXPECT_LT(root->lineR->positionCount(), static_cast<int>(stored));
    EXPECT_EQ(root->Positions.size(), stored);
    Frames(1);
    EXPECT_EQ(root->lineR->colorGradient.Evaluate(0.f), gm->liveRoot);
    Frames(20);  // the dead colour has swept the whole body
    EXPECT_EQ(root->lineR->colorGradient.Evaluate(0.f), gm->deadRoot);
    EXPECT_EQ(root->lineR->colorGradient.Evaluate(1.f), gm->deadRoot);

    sub->StopGrowth();
    EXPECT_FALSE(sub->enabled());
    EXPECT_EQ(sub->lineR->colorGradient.Evaluate(0.f), sub->deadColor);
    EXPECT_EQ(sub->lineR->colorGradient.Evaluate(1.f), sub->deadColor);

    Ref<GameObject> hairObj = radicelle->gameObject();
    radicelle->StopGrowth();
    Frames(40);  // half a second, then it shrinks into its base
    EXPECT_TRUE(hairObj);
    Frames(30);
    EXPECT_FALSE(hairObj);
}

}  // namespace
}  // namespace pk::test
