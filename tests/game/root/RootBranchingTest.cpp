#include <cmath>
#include <set>

#include "RootFixture.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/LineRenderer.hpp"

namespace pk::test {
namespace {

float Heading(Vec2 v) {
    return std::atan2(v.y, v.x) * Mathf::Rad2Deg;
}
// The difference of two headings folded into (-180, 180].
float Turn(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

// Sprouting from a main root whose sprout, alternative and radicelle templates live as long as
// the test. The cap is out of the way unless a test sets it.
class RootBranching : public RootFixture {
  protected:
    void SetUp() override {
        RootFixture::SetUp();
        player->aliveRootsThreshold = 1000000;
        sub = SubTemplate();
        sub.sproutAngle = 20.f;
        sub.points = {{0.f, 0.f, 0.f}};
        alt = MainTemplate();
        alt.name = "alternative";
        alt.isPivot = false;
        alt.maxHealth = 0.6f;
        alt.sproutAngle = 25.f;
        alt.points = {{0.f, 0.f, 0.f}};
        hair = SubTemplate();
        hair.name = "radicelle";
        hair.isRadicelle = true;
        hair.points = {{0.f, 0.f, 0.f}};
    }
    void Skill(const char* key, int level) {
        for (int i = 0; i < level; ++i) player->AddUpgrade(key);
    }
    // The main root, with the fixture's sprout templates and the given changes to its own.
    RootController* Main(RootTemplateData t = MainTemplate()) {
        t.subroot = &sub;
        t.alternativeRoot = &alt;
        t.radicelle = &hair;
        RootController* r = PlantMain(t);
        // The species has no sub-root template of its own here: keep the main template's.
        r->subrootTemplate = &sub;
        return r;
    }
    static std::size_t Count(const RootController* r, bool radicelles) {
        std::size_t n = 0;
        for (const auto& s : r->subRoots)
            if (s && s->isRadicelle == radicelles) ++n;
        return n;
    }

    RootTemplateData sub, alt, hair;
};

TEST_F(RootBranching, ForcedAttemptsAlwaysSproutUnforcedAboutHalf) {
    struct Case {
        bool force;
        float low, high;  // the share of attempts that sprout
    };
    for (Case c : {Case{true, 1.f, 1.f}, Case{false, 0.43f, 0.57f}}) {
        RootController* root = Main();
        constexpr int kAttempts = 400;
        for (int i = 0; i < kAttempts; ++i) root->Split(c.force, 0.f);
        const float share = static_cast<float>(root->subRoots.size()) / kAttempts;
        EXPECT_GE(share, c.low) << "forced " << c.force;
        EXPECT_LE(share, c.high) << "forced " << c.force;
        EXPECT_EQ(root->aliveRoots.size(), root->subRoots.size());
        Destroy(root->gameObject());
        Frames(1);
    }
}

TEST_F(RootBranching, AtTheCapAnAttemptStopsTheOldestAndMakesNothing) {
    player->aliveRootsThreshold = 2;
    RootController* root = Main();
    // The cap counts more entries than the threshold: three sprouts grow at once.
    for (int i = 0; i < 3; ++i) root->Split(true, 0.f);
    ASSERT_EQ(root->subRoots.size(), 3u);
    RootController* oldest = root->subRoots[0];
    ASSERT_EQ(root->aliveRoots.size(), 3u);

    root->Split(true, 0.f);
    EXPECT_EQ(root->subRoots.size(), 3u);  // nothing new
    EXPECT_TRUE(oldest->dead);
    ASSERT_EQ(root->aliveRoots.size(), 2u);
    EXPECT_EQ(root->aliveRoots[0].get(), root->subRoots[1].get());

    root->Split(true, 0.f);  // below the cap again: this one sprouts
    EXPECT_EQ(root->subRoots.size(), 4u);
    EXPECT_EQ(root->aliveRoots.size(), 3u);

    // A sprout whose object is gone holds no place under the cap.
    Destroy(root->subRoots[1]->gameObject());
    Frames(1);
    root->Split(true, 0.f);
    EXPECT_EQ(root->subRoots.size(), 5u);
}

TEST_F(RootBranching, ASproutStartsAtItsParentsTipAtItsOwnAngle) {
    RootController* root = Main();
    root->maxTurnAngle = 100000.f;
    Hold({1.f, -1.f});
    Frames(20);
    const Vec3 tip = root->Positions.back();
    const float parentHeading = Heading(root->velocity);
    root->Split(true, 0.f);
    root->Split(true, 12.f);
    ASSERT_EQ(root->subRoots.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        RootController* s = root->subRoots[static_cast<std::size_t>(i)];
        EXPECT_EQ(s->parent.get(), root);
        EXPECT_EQ(s->Positions.front(), tip);
        EXPECT_EQ(s->lineR->positions.front(), tip);
        // The heading it started with (its first step turns it by its own AI turn).
        const float turn = Turn(parentHeading, Heading(s->oldVelocity));
        if (i == 0)
            EXPECT_NEAR(std::fabs(turn), sub.sproutAngle, 0.01f);
        else
            EXPECT_NEAR(turn, 12.f, 0.01f);
        // An AI sprout takes its health and speed from its own rules, not the template's.
        EXPECT_FLOAT_EQ(s->maxHealth, 0.4f);
        EXPECT_FLOAT_EQ(s->oldVelocity.Length(), 3.f);
    }
}

TEST_F(RootBranching, CopyHealthTakesTheParentsHealthAndThinsTheSprout) {
    struct Case {
        bool ai;
        float maxHealth;  // the sprout's, after its Init
    };
    for (Case c : {Case{true, 0.4f}, Case{false, 5.f}}) {
        sub.copyHealth = true;
        sub.isAI = c.ai;
        sub.widthMultiplier = 0.04f;
        RootController* root = Main();
        root->health = 3.f;
        root->Split(true, 0.f);
        ASSERT_EQ(root->subRoots.size(), 1u);
        RootController* s = root->subRoots[0];
        EXPECT_FLOAT_EQ(s->health, 3.f) << "ai " << c.ai;
        EXPECT_FLOAT_EQ(s->maxHealth, c.maxHealth) << "ai " << c.ai;
        EXPECT_FLOAT_EQ(s->startWidthMultipler, 0.04f * 3.f / 5.f) << "ai " << c.ai;
        Destroy(root->gameObject());
        Frames(1);
    }
}

TEST_F(RootBranching, SeekingRootsAimAtTheNearestMineral) {
    struct Case {
        bool seek;
        Vec3 mineral;
        bool aims;  // whether the sprout heads for the mineral
    };
    for (Case c : {Case{true, {1.f, -0.5f, 0.f}, true}, Case{true, {}, false},
                   Case{false, {1.f, -0.5f, 0.f}, false}}) {
        RootTemplateData t = MainTemplate();
        t.seekMinerals = c.seek;
        GM::Find<CollectibleManager>()->closestMineral = c.mineral;
        RootController* root = Main(t);
        const Vec3 tipScene = root->tipPosition;
        root->Split(true, 0.f);
        ASSERT_EQ(root->subRoots.size(), 1u);
        const float heading = Heading(root->subRoots[0]->oldVelocity);
        const float toMineral = Heading((c.mineral - tipScene).xy());
        if (c.aims)
            EXPECT_NEAR(heading, toMineral, 0.01f);
        else
            EXPECT_NEAR(std::fabs(Turn(-90.f, heading)), sub.sproutAngle, 0.01f)
                << "seek " << c.seek;
        Destroy(root->gameObject());
        Frames(1);
    }
}

TEST_F(RootBranching, SubRootsSproutOnlyWithSubSubRoots) {
    sub.autoSplitFrequency = 0.02f;
    sub.subrootTemplate = "subRoot";
    sub.subroot = &sub;
    for (int level : {0, 1}) {
        if (level) Skill("subSubRoots", 1);
        RootController* root = Main();
        root->Split(true, 0.f);
        ASSERT_EQ(root->subRoots.size(), 1u);
        RootController* s = root->subRoots[0];
        Hold({0.f, -1.f});
        Frames(20);
        if (level == 0)
            EXPECT_TRUE(s->subRoots.empty());
        else
            EXPECT_FALSE(s->subRoots.empty());
        Release();
        Destroy(root->gameObject());
        Frames(1);
    }
}

TEST_F(RootBranching, DoubleSproutMakesASymmetricPair) {
    RootTemplateData t = MainTemplate();
    t.doubleSprout = true;
    t.sproutAngle = 30.f;
    t.autoSplitFrequency = 0.1f;
    t.maxTurnAngle = 100000.f;
    RootController* root = Main(t);
    root->maxTurnAngle = 100000.f;
    root->soundCounter = 1e9f;  // no sprouts from digging
    Hold({0.f, -1.f});
    // Frame by frame until the timer has sprouted: the pair starts in that frame.
    for (int i = 0; i < 30 && root->subRoots.size() < 2; ++i) Frames(1);
    ASSERT_EQ(root->subRoots.size(), 2u);
    const float parent = Heading(root->velocity);
    EXPECT_NEAR(Turn(parent, Heading(root->subRoots[0]->oldVelocity)), 30.f, 0.01f);
    EXPECT_NEAR(Turn(parent, Heading(root->subRoots[1]->oldVelocity)), -30.f, 0.01f);
}

TEST_F(RootBranching, AlternativesSteerOffThePlayersDirection) {
    Skill("subPivotChance", 20);  // 0.05 per level: every attempt
    std::set<int> drifts;
    RootController* root = Main();
    root->velocity = {0.f, -2.f};
    for (int i = 0; i < 200; ++i) root->Split(true, 0.f);
    ASSERT_EQ(root->subRoots.size(), 200u);
    bool left = false, right = false;
    for (const auto& s : root->subRoots) {
        EXPECT_FALSE(s->isAI);
        EXPECT_EQ(s->subrootTemplate, nullptr);  // no "subPivotSprout": it cannot sprout
        const float d = s->drift;
        EXPECT_EQ(d, std::round(d));
        EXPECT_GE(std::fabs(d), 16.f);
        EXPECT_LE(std::fabs(d), 35.f);
        (d > 0 ? right : left) = true;
        drifts.insert(static_cast<int>(std::fabs(d)));
        // Started at the parent's speed, turned by its own angle to either side.
        EXPECT_NEAR(s->oldVelocity.Length(), 2.f, 1e-4f);
        EXPECT_NEAR(std::fabs(Turn(-90.f, Heading(s->oldVelocity))), alt.sproutAngle, 0.01f);
    }
    EXPECT_TRUE(left && right);
    EXPECT_TRUE(drifts.count(16) && drifts.count(35));
    EXPECT_EQ(root->aliveRoots.size(), 200u);

    // With "subPivotSprout" an alternative takes its parent's sub-root template.
    Skill("subPivotSprout", 1);
    root->Split(true, 0.f);
    EXPECT_EQ(root->subRoots.back()->subrootTemplate, &sub);

    // Without an alternative template the attempt makes an ordinary sprout.
    RootController* plain = Main();
    plain->alternativeRootTemplate = nullptr;
    plain->Split(true, 0.f);
    ASSERT_EQ(plain->subRoots.size(), 1u);
    EXPECT_TRUE(plain->subRoots[0]->isAI);
}

TEST_F(RootBranching, RadicellesFringeTheMainRootOutsideTheCap) {
    struct Case {
        int level;
        float speed;  // 0: no radicelles at all
    };
    for (Case c : {Case{0, 0.f}, Case{1, 1.f}, Case{2, 1.3f}}) {
        player->upgrades.Clear();
        Skill("radicelle", c.level);
        player->aliveRootsThreshold = 0;
        RootController* root = Main();
        root->soundCounter = 1e9f;  // no sprouts from digging
        root->Split(true, 0.f);     // one living sprout: the cap is reached
        Hold({0.f, -1.f});
        Frames(45);
        const std::size_t hairs = Count(root, true);
        if (c.speed == 0.f) {
            EXPECT_EQ(hairs, 0u);
        } else {
            // One every 0.05 s of growth (dt is 1/90 s, so one every five frames).
            EXPECT_GE(hairs, 8u) << "level " << c.level;
            EXPECT_EQ(root->aliveRoots.size(), 1u);  // radicelles never count
            for (const auto& s : root->subRoots) {
                if (!s || !s->isRadicelle) continue;
                EXPECT_FLOAT_EQ(s->baseSpeed, c.speed);
                EXPECT_FLOAT_EQ(s->maxHealth, 0.1f);
                EXPECT_TRUE(s->subRoots.empty());  // radicelles never sprout
            }
        }
        Release();
        Destroy(root->gameObject());
        Frames(1);
    }
}

TEST_F(RootBranching, LengthTotalKeepsRadicellesThatAreGone) {
    Skill("radicelle", 1);
    RootController* root = Main();
    root->subrootTemplate = nullptr;  // radicelles only
    Hold({0.f, -1.f});
    Frames(40);
    // No new radicelles; the last ones live a tenth of a second of processed growth.
    root->radicelleSplitFrequency = 0.f;
    Frames(30);
    ASSERT_GT(Count(root, true), 4u);
    EXPECT_TRUE(root->AllSubRootsAreDead());
    const float sprouts = root->lengthTotal() - root->length;
    EXPECT_GT(sprouts, 0.f);
    // Dead radicelles wait half a second, shrink for a fifth of one, then are destroyed.
    Frames(120);
    EXPECT_EQ(Count(root, true), 0u);
    EXPECT_FALSE(root->subRoots.empty());
    EXPECT_NEAR(root->lengthTotal() - root->length, sprouts, 1e-4f);
    EXPECT_TRUE(root->AllSubRootsAreDead());
}

}  // namespace
}  // namespace pk::test
