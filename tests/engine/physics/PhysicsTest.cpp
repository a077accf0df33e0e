#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/math/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/Scene.hpp"

namespace pk {
namespace {

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// A "U": a 3x3 block with a notch x in (1, 2), y in (1, 3) cut from its top.
std::vector<Vec2> UShape() {
    return {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
}

class PhysicsTest : public ::testing::Test {
  protected:
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();

    PolygonCollider* AddPolygon(std::vector<Vec2> pts, Vec3 pos = {},
                                GameObject* parent = nullptr) {
        GameObject* o = scene->CreateObject("shape", parent);
        o->transform().localPosition = pos;
        return o->AddComponent<PolygonCollider>(std::move(pts));
    }
};

TEST_F(PhysicsTest, RaysAgainstAConcavePolygonGiveHitPointAndNormal) {
    PolygonCollider* u = AddPolygon(UShape());
    struct Case {
        Vec2 origin, dir;
        Vec2 point, normal;
        float distance;
    };
    const Case cases[] = {
        // Down through the notch's opening onto its floor.
        {{1.5f, 5}, {0, -1}, {1.5f, 1}, {0, 1}, 4},
        // From the left onto the outer wall; the direction need not be unit length.
        {{-1, 2}, {3, 0}, {0, 2}, {-1, 0}, 1},
        // From inside the notch (outside the shape) onto either inner wall.
        {{1.5f, 2}, {1, 0}, {2, 2}, {-1, 0}, 0.5f},
        {{1.5f, 2}, {-1, 0}, {1, 2}, {1, 0}, 0.5f},
        // Diagonally over the left prong, into the notch, onto its far wall.
        {{0, 4.5f}, {1, -1}, {2, 2.5f}, {-1, 0}, 2.82842712f},
        // From below the shape up onto its bottom edge.
        {{2.5f, -2}, {0, 1}, {2.5f, 0}, {0, -1}, 2},
    };
    for (const Case& c : cases) {
        auto hit = Physics::Raycast(*scene, c.origin, c.dir, 100.f, Physics::AllLayers);
        ASSERT_TRUE(hit) << c.origin.x << "," << c.origin.y;
        EXPECT_EQ(hit->collider, u);
        ExpectNear(hit->point, c.point);
        ExpectNear(hit->normal, c.normal);
        EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
    }
    // Straight down the notch's middle from above, past its floor's reach: a miss.
    EXPECT_FALSE(Physics::Raycast(*scene, {1.5f, 5}, {0, -1}, 3.9f, Physics::AllLayers));
    // Passing beside the shape, and pointing away from it.
    EXPECT_FALSE(Physics::Raycast(*scene, {-1, -1}, {0, 1}, 100.f, Physics::AllLayers));
    EXPECT_FALSE(Physics::Raycast(*scene, {-1, 2}, {-1, 0}, 100.f, Physics::AllLayers));
    // No direction, negative distance.
    EXPECT_FALSE(Physics::Raycast(*scene, {-1, 2}, {0, 0}, 100.f, Physics::AllLayers));
    EXPECT_FALSE(Physics::Raycast(*scene, {-1, 2}, {1, 0}, -1.f, Physics::AllLayers));
}

TEST_F(PhysicsTest, ARayStartingInsideHitsAtItsOriginFacingBack) {
    AddPolygon(UShape());
    auto hit = Physics::Raycast(*scene, {0.5f, 2.5f}, {0, 2}, 10.f, Physics::AllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->distance, 0.f);
    ExpectNear(hit->point, {0.5f, 2.5f});
    ExpectNear(hit->normal, {0, -1});
}

// Checks casts against the point-inside test on many random rays: a hit lies on the boundary with
// only outside points before it and inside points just after it; a ray starting inside hits at
// once; a miss crosses nothing within its length.
TEST_F(PhysicsTest, RandomRaysAgreeWithThePointInsideTest) {
    std::vector<Vec2> star;
    for (int i = 0; i < 14; ++i) {
        float a = 6.2831853f * i / 14;
        float r = i % 2 ? 0.8f : 2.f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    GameObject* parent = scene->CreateObject("parent");
    parent->transform().localRotation = 30.f;
    parent->transform().localScale = {1.5f, 0.7f, 1};
    PolygonCollider* shape = AddPolygon(star, {0.3f, -0.2f, 0}, parent);
    shape->transform().localRotation = -12.f;

    Rng rng(11);
    int hits = 0, insideStarts = 0, misses = 0;
    for (int i = 0; i < 3000; ++i) {
        Vec2 o{rng.Range(-4.f, 4.f), rng.Range(-4.f, 4.f)};
        Vec2 d = rng.onUnitCircle();
        const float maxDistance = rng.Range(0.5f, 6.f);
        auto hit = Physics::Raycast(*scene, o, d, maxDistance, Physics::AllLayers);
        if (shape->OverlapPoint(o)) {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->distance, 0.f);
            ++insideStarts;
            continue;
        }
        const float until = hit ? hit->distance : maxDistance;
        for (int k = 1; k < 50; ++k) {
            Vec2 p = o + d * (until * k / 50.f);
            // Stay clear of the boundary itself, where either answer is right.
            if (k > 47 && hit) break;
            ASSERT_FALSE(shape->OverlapPoint(p)) << "ray " << i << " passed through the shape";
        }
        if (hit) {
            ++hits;
            EXPECT_NEAR(Vec2::Distance(hit->point, o + d * hit->distance), 0.f, 1e-4f);
            EXPECT_NEAR(hit->normal.Length(), 1.f, 1e-4f);
            EXPECT_LE(Vec2::Dot(hit->normal, d), 0.f);
            // Just past the hit the ray is inside, unless it only grazed a corner.
            bool after = shape->OverlapPoint(hit->point + d * 1e-3f);
            bool behind = shape->OverlapPoint(hit->point - hit->normal * 1e-3f);
            EXPECT_TRUE(after || behind) << "ray " << i;
        } else {
            ++misses;
        }
    }
    // The sample exercises every outcome.
    EXPECT_GT(hits, 100);
    EXPECT_GT(insideStarts, 100);
    EXPECT_GT(misses, 100);
}

TEST_F(PhysicsTest, ConcavePointInsideTests) {
    PolygonCollider* u = AddPolygon(UShape(), {10, 0, 0});
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{10.5f, 2.5f}, true},  {{12.5f, 2.5f}, true}, {{11.5f, 0.5f}, true},
        {{11.5f, 2.f}, false},  // in the notch
        {{11.5f, 3.5f}, false}, {{9.9f, 1.f}, false},  {{13.1f, 1.f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(u->OverlapPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
        EXPECT_EQ(Physics::OverlapPoint(*scene, c.p) == u, c.inside) << c.p.x << "," << c.p.y;
    }
    Rect b = u->bounds();
    ExpectNear(b.min, {10, 0});
    ExpectNear(b.max, {13, 3});
}

TEST_F(PhysicsTest, ShapesFollowRotatedAndScaledParents) {
    GameObject* parent = scene->CreateObject("parent");
    parent->transform().localPosition = {5, 0, 0};
    parent->transform().localRotation = 90.f;
    parent->transform().localScale = {2, 1, 1};
    // A unit square: scaled to 2 x 1 by the parent, then turned upright: x in [4.5, 5.5],
    // y in [-1, 1].
    PolygonCollider* sq =
        AddPolygon({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, {}, parent);
    Rect b = sq->bounds();
    ExpectNear(b.min, {4.5f, -1});
    ExpectNear(b.max, {5.5f, 1});
    EXPECT_TRUE(sq->OverlapPoint({5, 0.9f}));
    EXPECT_FALSE(sq->OverlapPoint({5.9f, 0}));

    auto down = Physics::Raycast(*scene, {5, 5}, {0, -1}, 10.f, Physics::AllLayers);
    ASSERT_TRUE(down);
    ExpectNear(down->point, {5, 1});
    ExpectNear(down->normal, {0, 1});
    EXPECT_NEAR(down->distance, 4.f, 1e-5f);
    auto left = Physics::Raycast(*scene, {10, 0.5f}, {-1, 0}, 10.f, Physics::AllLayers);
    ASSERT_TRUE(left);
    ExpectNear(left->point, {5.5f, 0.5f});
    ExpectNear(left->normal, {1, 0});
    // A slanted edge: the normal comes from the edge as placed in the scene, not from the
    // untransformed edge. A right triangle scaled 2x along x has its hypotenuse's normal at
    // (1, 2) / sqrt(5).
    GameObject* tri = scene->CreateObject("tri");
    tri->transform().localPosition = {0, 20, 0};
    tri->transform().localScale = {2, 1, 1};
    tri->AddComponent<PolygonCollider>(std::vector<Vec2>{{0, 0}, {1, 0}, {0, 1}});
    auto slant = Physics::Raycast(*scene, {0.5f, 25}, {0, -1}, 10.f, Physics::AllLayers);
    ASSERT_TRUE(slant);
    ExpectNear(slant->point, {0.5f, 20.75f});
    ExpectNear(slant->normal, Vec2{1, 2}.Normalized());
}

TEST_F(PhysicsTest, CirclesUseTheirScaledRadiusAndOffset) {
    GameObject* o = scene->CreateObject("ball");
    o->transform().localPosition = {0, 0, 0};
    o->transform().localScale = {1, 3, 1};
    auto* c = o->AddComponent<CircleCollider>(0.5f, Vec2{2, 0});
    EXPECT_NEAR(c->worldRadius(), 1.5f, 1e-6f);
    ExpectNear(c->worldCenter(), {2, 0});
    EXPECT_TRUE(c->OverlapPoint({3.4f, 0}));
    EXPECT_FALSE(c->OverlapPoint({3.6f, 0}));
    ExpectNear(c->bounds().min, {0.5f, -1.5f});
    auto hit = Physics::Raycast(*scene, {2, 10}, {0, -1}, 20.f, Physics::AllLayers);
    ASSERT_TRUE(hit);
    ExpectNear(hit->point, {2, 1.5f});
    ExpectNear(hit->normal, {0, 1});
    EXPECT_NEAR(hit->distance, 8.5f, 1e-5f);
    auto inside = Physics::Raycast(*scene, {2, 0}, {1, 0}, 20.f, Physics::AllLayers);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->distance, 0.f);
    ExpectNear(inside->normal, {-1, 0});
    EXPECT_FALSE(Physics::Raycast(*scene, {2, 10}, {0, 1}, 20.f, Physics::AllLayers));
    EXPECT_FALSE(Physics::Raycast(*scene, {0, 10}, {0, -1}, 20.f, Physics::AllLayers));
}

TEST_F(PhysicsTest, NearestHitWinsAndLayerMasksFilter) {
    PolygonCollider* far = AddPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {10, 0, 0});
    PolygonCollider* near = AddPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {5, 0, 0});
    near->layer = 3;
    auto hit = Physics::Raycast(*scene, {0, 0.5f}, {1, 0}, 100.f, Physics::AllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near);
    hit = Physics::Raycast(*scene, {0, 0.5f}, {1, 0}, 100.f, ~(1u << 3));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, far);
    EXPECT_FALSE(Physics::Raycast(*scene, {0, 0.5f}, {1, 0}, 100.f, 1u << 7));
    auto all = Physics::RaycastAll(*scene, {0, 0.5f}, {1, 0}, 100.f, Physics::AllLayers);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, near);
    EXPECT_EQ(all[1].collider, far);
    // A layer outside 0..31 is in no mask.
    far->layer = 40;
    EXPECT_FALSE(Physics::Raycast(*scene, {8, 0.5f}, {1, 0}, 100.f, Physics::AllLayers));
}

TEST_F(PhysicsTest, OnlyLiveCollidersAreQueried) {
    PolygonCollider* a = AddPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    PolygonCollider* b = AddPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const Vec2 p{0.5f, 0.5f};
    EXPECT_EQ(Physics::OverlapPointAll(*scene, p), (std::vector<Collider*>{a, b}));

    a->SetEnabled(false);
    EXPECT_EQ(Physics::OverlapPoint(*scene, p), b);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Physics::OverlapPoint(*scene, p), nullptr);
    EXPECT_FALSE(Physics::Raycast(*scene, {-1, 0.5f}, {1, 0}, 10.f, Physics::AllLayers));

    a->SetEnabled(true);
    b->gameObject()->SetActive(true);
    // Re-enabled shapes come back in the order they were enabled.
    EXPECT_EQ(Physics::OverlapPointAll(*scene, p), (std::vector<Collider*>{a, b}));

    // Deferred destruction: still found until the frame's end, then gone.
    Destroy(a->gameObject());
    EXPECT_EQ(Physics::OverlapPoint(*scene, p), a);
    scene->FlushDestroyed();
    EXPECT_EQ(Physics::OverlapPointAll(*scene, p), (std::vector<Collider*>{b}));
    Destroy(b);
    scene->FlushDestroyed();
    EXPECT_TRUE(Physics::Colliders(*scene).empty());
}

TEST_F(PhysicsTest, ParentDeactivationAndTornDownScenesLeaveNoStaleShapes) {
    GameObject* root = scene->CreateObject("slice");
    for (int i = 0; i < 50; ++i) AddPolygon({{0, 0}, {1, 0}, {0, 1}}, {float(i), 0, 0}, root);
    EXPECT_EQ(Physics::Colliders(*scene).size(), 50u);
    root->SetActive(false);
    EXPECT_TRUE(Physics::Colliders(*scene).empty());
    root->SetActive(true);
    EXPECT_EQ(Physics::Colliders(*scene).size(), 50u);

    // Tear the scene down with its shapes live, then build another: it starts with none, even
    // if it lands at the same address.
    scene.reset();
    scene = std::make_unique<Scene>();
    EXPECT_TRUE(Physics::Colliders(*scene).empty());
    EXPECT_EQ(Physics::OverlapPoint(*scene, {0.2f, 0.2f}), nullptr);
}

TEST_F(PhysicsTest, ShapesWithoutAreaOrWithACollapsedFrame) {
    PolygonCollider* line = AddPolygon({{0, 0}, {1, 1}});
    EXPECT_FALSE(line->OverlapPoint({0.5f, 0.5f}));
    EXPECT_FALSE(line->Raycast({-1, 0.5f}, {1, 0}, 10.f));
    PolygonCollider* flat = AddPolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {5, 0, 0});
    flat->transform().localScale = {0, 1, 1};
    EXPECT_FALSE(flat->OverlapPoint({5, 0.5f}));
    EXPECT_FALSE(Physics::Raycast(*scene, {4, 0.5f}, {1, 0}, 10.f, Physics::AllLayers));
    PolygonCollider* none = AddPolygon({}, {7, 8, 0});
    EXPECT_TRUE(none->bounds().Contains({7, 8}));
}

}  // namespace
}  // namespace pk
