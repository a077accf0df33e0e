#include <cmath>
#include <vector>

#include "RootFixture.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/LineRenderer.hpp"
#include "game/level/CollectibleData.hpp"
#include "game/level/EnclosedCollectibles.hpp"
#include "game/root/EnclosurePolygon.hpp"

namespace pk::test {
namespace {

// A point tested against a polygon, and the answer of the even-odd test.
struct PolygonCase {
    const char* what;
    std::vector<Vec3> polygon;
    Vec2 point;
    bool inside;
};

const std::vector<Vec3> kSquare = {
    {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {1.f, 1.f, 0.f}, {0.f, 1.f, 0.f}};
const std::vector<Vec3> kDiamond = {
    {0.f, -1.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {-1.f, 0.f, 0.f}};
// A U open at the top: the notch between its arms is outside.
const std::vector<Vec3> kU = {{0.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, {3.f, 3.f, 0.f}, {2.f, 3.f, 0.f},
                              {2.f, 1.f, 0.f}, {1.f, 1.f, 0.f}, {1.f, 3.f, 0.f}, {0.f, 3.f, 0.f}};

TEST(EnclosurePolygon, EvenOddTestWithStrictComparisons) {
    const PolygonCase cases[] = {
        {"square centre", kSquare, {0.5f, 0.5f}, true},
        {"beside the square", kSquare, {1.5f, 0.5f}, false},
        // On a vertex's height: the edge whose lower end lies there counts, the one whose
        // upper end lies there does not. So the bottom side is in and the top side out.
        {"square, on the bottom vertices' height", kSquare, {0.5f, 0.f}, true},
        {"square, on the top vertices' height", kSquare, {0.5f, 1.f}, false},
        {"diamond, left of the right vertex on its height", kDiamond, {0.5f, 0.f}, true},
        {"diamond, on the right vertex", kDiamond, {1.f, 0.f}, false},
        {"diamond, on the left vertex", kDiamond, {-1.f, 0.f}, true},
        {"diamond, right of the right vertex", kDiamond, {1.5f, 0.f}, false},
        {"U arm", kU, {0.5f, 2.f}, true},
        {"U notch", kU, {1.5f, 2.f}, false},
        {"U base", kU, {1.5f, 0.5f}, true},
        {"no polygon", {}, {0.f, 0.f}, false},
    };
    for (const PolygonCase& c : cases) {
        const std::vector<Vec3> one = {{c.point.x, c.point.y, 7.f}};  // z is not read
        const bool found = !PointsInsidePolygon(c.polygon, one).empty();
        EXPECT_EQ(found, c.inside) << c.what;
    }
}

TEST(EnclosurePolygon, KeepsTheOrderOfTheFieldAndSkipsWhatLiesOutside) {
    const std::vector<Vec3> points = {{1.5f, 2.f, 0.f},  {0.5f, 2.f, 0.f},  {9.f, 9.f, 0.f},
                                      {-1.f, 1.f, 0.f},  {2.5f, 0.5f, 0.f}, {1.5f, 0.5f, 0.f},
                                      {1.5f, -0.1f, 0.f}};
    EXPECT_EQ(PointsInsidePolygon(kU, points), (std::vector<std::size_t>{1, 4, 5}));
}

// A main root that collects what it encloses, its body laid out by hand along a line, 0.2 apart,
// except that point `back` places before the tip lies 0.1 beside it.
class RootEnclosure : public RootFixture {
  protected:
    RootController* Looped(int n, int back) {
        RootTemplateData t = MainTemplate();
        t.circleCollect = true;
        RootController* root = PlantMain(t);
        std::vector<Vec3> body;
        for (int i = 0; i < n; ++i) body.push_back({0.2f * static_cast<float>(i), -1.f, 0.f});
        if (back > 0 && back < n)
            body[static_cast<std::size_t>(n - back)] = body.back() + Vec3{0.1f, 0.f, 0.f};
        root->Positions = body;
        root->lineR->positions = body;
        root->tipPosition = root->transform().TransformPoint(body.back());
        return root;
    }
    // Steers `root` straight down for 60 frames, well below the ground line, then round to the
    // left at 180 degrees a second for `frames` frames, calling `each(centre)` after every frame.
    // At a steady 1.333 units a second the circle's radius is 1.333 / pi; its centre lies that
    // far to the right of where the turning starts.
    template <class Each>
    void SteerRound(RootController* root, int frames, Each each) {
        root->maxTurnAngle = 100000.f;
        Hold({0.f, -1.f});
        Frames(60);
        const Vec3 centre = root->tipPosition + Vec3{1.333f / Mathf::PI, 0.f, 0.f};
        for (int i = 0; i < frames; ++i) {
            const float a = -90.f + 180.f * static_cast<float>(i) / 90.f;
            Hold({std::cos(a * Mathf::Deg2Rad), std::sin(a * Mathf::Deg2Rad)});
            Frames(1);
            each(centre);
        }
    }
};

TEST_F(RootEnclosure, ALoopClosesWithAPointThirtyToFourHundredNinetyNineBack) {
    struct Case {
        int points, back;
        bool closes;
    };
    for (Case c : {Case{600, 29, false}, Case{600, 30, true}, Case{600, 499, true},
                   Case{600, 500, false}, Case{30, 29, false}, Case{31, 30, true}}) {
        RootController* root = Looped(c.points, c.back);
        root->CheckIfCircleHasBeenCompleted();
        EXPECT_EQ(root->collectedCircle == 1.f, c.closes)
            << c.points << " points, " << c.back << " back";
        EXPECT_EQ(root->positions, root->Positions);  // the test refreshed its copy
        Destroy(root->gameObject());
        Frames(1);
    }
}

TEST_F(RootEnclosure, TheLoopsPolygonIsEveryFifthPointBackToItsStart) {
    RootController* root = Looped(100, 40);
    root->CheckIfCircleHasBeenCompleted();
    // The loop starts at point 60: points 99, 94, ... 64 (the last above 60).
    const std::vector<Vec3> polygon = root->CirclePolygon(60);
    ASSERT_EQ(polygon.size(), 8u);
    for (std::size_t k = 0; k < polygon.size(); ++k)
        EXPECT_EQ(polygon[k], root->Positions[99 - 5 * k]);
}

// Steered round in a circle at a steady speed, the tip comes back onto the body it grew a turn
// earlier: the loop closes and the body pulses wider, then settles back.
TEST_F(RootEnclosure, ACircleSteeredByThePlayerClosesAndPulsesTheBody) {
    RootTemplateData t = MainTemplate();
    t.circleCollect = true;
    t.maxHealth = 1000.f;  // a steady vigor: the circle closes on itself
    RootController* root = PlantMain(t);
    const float width = root->startWidthMultipler;
    float widest = 0.f;
    bool closed = false;
    // One turn every two seconds.
    SteerRound(root, 300, [&](Vec3) {
        closed = closed || root->collectedCircle > 0.f;
        widest = std::max(widest, root->lineR->widthMultiplier);
    });
    EXPECT_TRUE(closed);
    EXPECT_GT(widest, width + 0.05f);
    EXPECT_LE(widest, width + 0.1f + 1e-6f);

    // A root without the ability never closes a loop.
    t.circleCollect = false;
    RootController* plain = PlantMain(t);
    SteerRound(plain, 300, [&](Vec3) { EXPECT_EQ(plain->collectedCircle, 0.f); });
}

// The loop hands its polygon to the collectible field: what lies inside is collected at once,
// what lies outside stays, and fungus is never gathered by a loop.
TEST_F(RootEnclosure, ALoopCollectsWhatItEncloses) {
    CollectibleManager* field = GM::Find<CollectibleManager>();
    field->spawning = true;  // the lists below stay as laid out
    struct Item {
        const char* what;
        CollectibleType type;
        float value;
        Vec3 at;
        bool collected;
    };
    // Laid out round the centre of the circle the root is steered round (radius about 0.42).
    const Item items[] = {
        {"mineral at the centre", CollectibleType::Mineral, 0.9f, {0.f, 0.f, 0.f}, true},
        {"water inside", CollectibleType::Water, 0.7f, {-0.12f, -0.15f, 0.f}, true},
        {"fungus inside", CollectibleType::Mycelium, 0.9f, {0.13f, 0.1f, 0.f}, false},
        {"mineral outside, right", CollectibleType::Mineral, 0.9f, {1.f, 0.f, 0.f}, false},
        {"mineral outside, below", CollectibleType::Mineral, 0.9f, {0.f, -0.9f, 0.f}, false},
    };
    std::vector<CollectibleData> records;
    for (const Item& it : items) {
        CollectibleData d;
        d.type = it.type;
        d.value = it.value;
        d.collectibleLevel = 1;
        records.push_back(d);
    }

    RootTemplateData t = MainTemplate();
    t.circleCollect = true;
    t.maxHealth = 1000.f;
    RootController* root = PlantMain(t);
    bool closed = false;
    bool laidOut = false;
    SteerRound(root, 200, [&](Vec3 centre) {
        // Laid out once the turning has begun, before the loop can close.
        if (!laidOut) {
            laidOut = true;
            for (std::size_t i = 0; i < records.size(); ++i) {
                field->allCurrentCollectibles.push_back(&records[i]);
                field->allCurrentCollectiblesPositions.push_back(centre + items[i].at);
            }
        }
        closed = closed || root->collectedCircle > 0.f;
    });
    ASSERT_TRUE(closed);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const bool taken = records[i].collecting || records[i].animScale < 1.f;
        EXPECT_EQ(taken, items[i].collected) << items[i].what;
    }
    EXPECT_GT(player->coins, 0);
}

}  // namespace
}  // namespace pk::test
