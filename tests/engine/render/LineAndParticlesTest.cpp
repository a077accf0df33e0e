/*
 * Checks how lines are thinned and drawn, which renderers a frame collects and in what order, and
 * how a particle burst lives and ends. Tests that need a scene build their own, so objects made in
 * one do not reach another. The drawing tests add a Camera, call RenderScene into a DrawList and
 * read back its commands, vertices, indices and textures. The ordering and matrix tests skip
 * drawing and compare what Collect or CollectDrawn returns with an expected list or matrix. Random
 * and Time are set through static calls, so tests that depend on them first fix a seed or a frame
 * time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/ParticleBurst.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"

namespace pk {
namespace {

TEST(Simplify, DropsPointsWithinTheToleranceAndKeepsCornersAndEnds) {
    std::vector<Vec3> pts;
    // Odd points sit 0.004 above the axis, under the 0.01 tolerance used first and over the 0.001
    // used later.
    for (int i = 0; i <= 10; ++i) pts.push_back({i * 0.1f, (i % 2) * 0.004f, 0.f});  // jitter
    for (int i = 1; i <= 10; ++i) pts.push_back({1.f, i * 0.1f, 0.f});               // a corner
    auto out = SimplifyPoints(pts, 0.01f);
    // Of the 21 points, the first, the corner at (1, 0) and the last remain.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out.front(), pts.front());
    EXPECT_EQ(out[1], (Vec3{1.f, 0.f, 0.f}));
    EXPECT_EQ(out.back(), pts.back());
    // A tolerance below the jitter keeps it.
    EXPECT_GT(SimplifyPoints(pts, 0.001f).size(), 10u);
    // Nothing to drop, or no tolerance: unchanged.
    std::vector<Vec3> two{{0, 0, 0}, {1, 1, 0}};
    EXPECT_EQ(SimplifyPoints(two, 1.f), two);
    EXPECT_EQ(SimplifyPoints(pts, 0.f), pts);
}

TEST(LineRendererModel, PositionsLengthAndOutOfRangeWrites) {
    Scene scene;
    auto* line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {3, 4, 0});
    line->SetPosition(2, {3, 5, 0});
    // Only indices 0 to 2 exist. A write past them must neither grow the line nor change its
    // length.
    line->SetPosition(7, {9, 9, 0});  // ignored
    EXPECT_EQ(line->positionCount(), 3);
    // The first segment is a 3-4-5 triangle's long side, the second is 1 long: 5 + 1 = 6.
    EXPECT_FLOAT_EQ(line->Length(), 6.f);
    EXPECT_FLOAT_EQ(line->widthCurve.Evaluate(0.5f), 1.f);
    // The middle point lies 3 / sqrt(34), about 0.514, from the straight line between the ends,
    // just over the tolerance, so it has to stay.
    line->Simplify(0.5f);
    EXPECT_EQ(line->positionCount(), 3);
}

// Covers no points, a single point, and several points in one place: none of them has a segment
// with any length.
TEST(LineRendererModel, DegenerateLinesDrawNothing) {
    Scene scene;
    scene.CreateObject("Camera")->AddComponent<Camera>();
    auto* line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
    // The width is above zero, so that a zero width is not what leaves the draw list empty.
    line->widthMultiplier = 0.1f;
    for (auto pts : {std::vector<Vec3>{}, std::vector<Vec3>{{1, 1, 0}},
                     std::vector<Vec3>{{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}}) {
        line->positions = pts;
        DrawList list;
        RenderScene(scene, list);
        EXPECT_TRUE(list.vertices.empty());
    }
}

// What a draw list shows of lines: each piece's place and size and its texels.
std::vector<std::vector<float>> PiecesShown(const DrawList& list) {
    std::vector<std::vector<float>> out;
    for (const DrawCommand& c : list.commands) {
        // The corner is reached through the command's first index, because firstIndex counts into
        // the index list and not into the vertices.
        const Vertex& tl = list.vertices[static_cast<std::size_t>(list.indices[c.firstIndex])];
        // The four leading slots are x, y, width and height. The size stays 0 for a command
        // without a texture.
        std::vector<float> piece{tl.position.x, tl.position.y, 0.f, 0.f};
        if (c.texture) {
            piece[2] = static_cast<float>(c.texture->width);
            piece[3] = static_cast<float>(c.texture->height);
            // Bytes from 0 to 255 are held exactly by a float, so comparing two results with ==
            // compares the texels exactly.
            for (std::uint8_t b : c.texture->pixels) piece.push_back(b);
        }
        out.push_back(std::move(piece));
    }
    return out;
}

// A line compares only the points written since its last draw: every way of writing them must be
// seen, so the next draw shows what a line drawn afresh with the same points shows.
TEST(LineRendererModel, EveryWayOfWritingPointsIsSeenByTheNextDraw) {
    Scene scene;
    scene.CreateObject("Camera")->AddComponent<Camera>();
    // Point 0 is at x = -1.2 and point 149 at about 1.18. Any index gives the same point each
    // time, so the writes below can extend or rebuild the same curve.
    auto pointAt = [](int i) {
        const float t = static_cast<float>(i);
        return Vec3{-1.2f + 0.016f * t, 0.6f * std::sin(t * 0.04f), 0.f};
    };
    std::vector<Vec3> start;
    for (int i = 0; i < 150; ++i) start.push_back(pointAt(i));
    // The shift is six times the line's width of 0.05, so a write that went unseen would leave
    // clearly different texels.
    const Vec3 off{0.f, 0.3f, 0.f};
    struct Write {
        const char* what;
        std::function<void(LineRenderer&)> run;
    };
    // The lambdas capture start, off and pointAt by reference, which holds because they run in the
    // loop below while those locals still exist.
    const std::vector<Write> writes{
        {"an element through []", [&](LineRenderer& l) { l.positions[40] += off; }},
        {"the first through front()", [&](LineRenderer& l) { l.positions.front() += off; }},
        {"the last through back()", [&](LineRenderer& l) { l.positions.back() += off; }},
        {"a point pushed", [&](LineRenderer& l) { l.positions.push_back(pointAt(150)); }},
        {"the last popped", [](LineRenderer& l) { l.positions.pop_back(); }},
        {"one erased", [](LineRenderer& l) { l.positions.erase(l.positions.begin() + 70); }},
        {"a run erased",
         [](LineRenderer& l) {
             // Points 20 to 59 go, leaving 110, and one long segment now bridges the gap.
             l.positions.erase(l.positions.begin() + 20, l.positions.begin() + 60);
         }},
        {"one inserted",
         [&](LineRenderer& l) { l.positions.insert(l.positions.begin() + 10, pointAt(3) + off); }},
        {"cut short", [](LineRenderer& l) { l.positions.resize(90); }},
        {"SetPosition", [&](LineRenderer& l) { l.SetPosition(100, pointAt(100) + off); }},
        {"SetPositionCount", [](LineRenderer& l) { l.SetPositionCount(120); }},
        {"SetPositions",
         [&](LineRenderer& l) {
             // Only point 120 differs from what the line already holds, so replacing the whole
             // list must still show a change in its middle.
             std::vector<Vec3> moved = start;
             moved[120] += off;
             l.SetPositions(moved);
         }},
        {"a list assigned",
         [&](LineRenderer& l) {
             l.positions = {pointAt(0), pointAt(50) + off, pointAt(149)};
         }},
        {"assigned from a range",
         [&](LineRenderer& l) { l.positions.assign(start.begin() + 5, start.end()); }},
        {"copied from another line",
         [&](LineRenderer& l) {
             // The edit is made on a separate list before the copy. The drawn line sees one
             // assignment and must still pick up the moved point 77.
             LinePoints other(start);
             other[77] += off;
             l.positions = other;
         }},
        {"cleared and refilled",
         [&](LineRenderer& l) {
             // The refill has 140 points where 150 were drawn, each of them raised, so neither the
             // old count nor any old position may linger.
             l.positions.clear();
             for (int i = 0; i < 140; ++i) l.positions.push_back(pointAt(i) + off);
         }},
        {"simplified", [](LineRenderer& l) { l.Simplify(0.02f); }},
    };
    for (const Write& w : writes) {
        auto* line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
        line->widthMultiplier = 0.05f;
        line->outline = 1.f;
        line->positions = start;
        DrawList list;
        // This first draw gives the line something to keep. Without it the draw after the write
        // would be a first draw and would prove nothing about reuse.
        RenderScene(scene, list);
        w.run(*line);
        RenderScene(scene, list);
        // The result is copied out because the same list is drawn into again below. The comparison
        // relies on RenderScene replacing the list's contents, not adding to them.
        const auto kept = PiecesShown(list);
        // The fresh line is made only after the kept result is taken, so it cannot appear in that
        // result.
        auto* fresh = scene.CreateObject("Fresh")->AddComponent<LineRenderer>();
        fresh->widthMultiplier = line->widthMultiplier;
        fresh->outline = line->outline;
        fresh->positions = line->positions.vector();
        // With the old line disabled, the last draw shows the fresh line alone.
        line->SetEnabled(false);
        RenderScene(scene, list);
        EXPECT_EQ(kept, PiecesShown(list)) << w.what;
        // Two empty results would compare equal, so the line must also have drawn something.
        EXPECT_FALSE(kept.empty()) << w.what;
        // Both lines are removed so that the next write's draws hold only its own line.
        scene.DestroyImmediate(line->gameObject());
        scene.DestroyImmediate(fresh->gameObject());
    }
}

// A line reaches the platform as whole-pixel rectangles, each showing one piece's image 1:1,
// with each row's span of texels that hold anything: nothing visible lies outside the spans, and
// the spans are tight.
TEST(LineRendererModel, PiecesAreWholePixelRectanglesWithTightRowSpans) {
    Scene scene;
    scene.CreateObject("Camera")->AddComponent<Camera>();
    auto* line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
    for (int i = 0; i < 200; ++i) {
        const float t = static_cast<float>(i);
        line->positions.push_back({-1.f + 0.01f * t, 0.5f * std::sin(t * 0.05f), 0.f});
    }
    line->widthMultiplier = 0.05f;
    line->outline = 1.f;
    DrawList list;
    RenderScene(scene, list);
    ASSERT_GE(list.commands.size(), 6u);  // 199 segments: 7 pieces
    for (const DrawCommand& cmd : list.commands) {
        // These two are ASSERTs because the code below dereferences the texture and reads six
        // indices.
        ASSERT_TRUE(cmd.texture);
        ASSERT_EQ(cmd.indexCount, 6u);
        const Image& img = *cmd.texture;
        const Vertex* q = &list.vertices[static_cast<std::size_t>(list.indices[cmd.firstIndex])];
        // The quad's corners (top left first), on whole pixels, the image's size.
        Vec2 lo = q[0].position, hi = q[0].position;
        // Six indices make two triangles, so two corners come up twice. That does no harm to a
        // minimum and maximum.
        for (std::uint32_t k = 0; k < 6; ++k) {
            const Vec2 p =
                list.vertices[static_cast<std::size_t>(list.indices[cmd.firstIndex + k])].position;
            EXPECT_EQ(p.x, std::round(p.x));
            EXPECT_EQ(p.y, std::round(p.y));
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        // A rectangle exactly as large as its image means one texel per pixel, with no scaling.
        EXPECT_EQ(hi.x - lo.x, static_cast<float>(img.width));
        EXPECT_EQ(hi.y - lo.y, static_cast<float>(img.height));
        ASSERT_EQ(img.rowSpans.size(), static_cast<std::size_t>(img.height) * 2);
        int shown = 0;
        for (int y = 0; y < img.height; ++y) {
            // Row y keeps its pair at 2y and 2y + 1, so row 3 uses entries 6 and 7. The span runs
            // from first up to but not including last.
            const int first = img.rowSpans[2 * static_cast<std::size_t>(y)];
            const int last = img.rowSpans[2 * static_cast<std::size_t>(y) + 1];
            for (int x = 0; x < img.width; ++x) {
                const bool inside = x >= first && x < last;
                if (!inside) {
                    EXPECT_EQ(img.At(x, y)[3], 0) << x << "," << y;
                }
                // Empty texels within a span are allowed, since a bending line can cross one row
                // twice. They are just not counted as shown.
                shown += inside && img.At(x, y)[3] > 0;
            }
            // A row with nothing in it has no end texels to look at, and last - 1 could fall
            // outside the image.
            if (first < last) {
                EXPECT_GT(img.At(first, y)[3], 0);
                EXPECT_GT(img.At(last - 1, y)[3], 0);
            }
        }
        // An image whose rows were all empty would pass every check above, so each piece must show
        // at least one texel.
        EXPECT_GT(shown, 0);
    }
}

TEST(Renderers, OnlyLiveRenderersAreCollectedInDrawingOrder) {
    Scene scene;
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B");
    GameObject* c = scene.CreateObject("C", b);
    auto* ra = a->AddComponent<SpriteRenderer>();
    auto* rb = b->AddComponent<SpriteRenderer>();
    auto* rc = c->AddComponent<SpriteRenderer>();
    // A is created first but must be drawn last, so creation order alone would not give the
    // expected list.
    ra->sortingOrder = 3;
    c->transform().localPosition = {0.f, 0.f, 2.f};  // farther than B: drawn first
    EXPECT_EQ(Renderer::Collect(scene), (std::vector<Renderer*>{rc, rb, ra}));
    // Disabling B's component leaves its child C drawn, whereas deactivating the object B below
    // takes C out with it.
    rb->SetEnabled(false);
    EXPECT_EQ(Renderer::Collect(scene), (std::vector<Renderer*>{rc, ra}));
    b->SetActive(false);
    EXPECT_EQ(Renderer::Collect(scene), (std::vector<Renderer*>{ra}));
}

// The frame works out each renderer's world matrix itself, taking parents that only move as
// the shift they are: it must give the transform's own numbers under any mix of parents.
TEST(Renderers, TheFramesWorldMatricesAreTheTransformsOwn) {
    Scene scene;
    struct Level {
        Vec3 at;
        float turn;
        Vec3 scale;
    };
    // The chains mix parents that only move with ones that turn, scale or mirror. The last one
    // adds small offsets to 1000, where neighbouring floats are about 0.00006 apart, so adding the
    // same shifts in another order could round differently.
    const std::vector<std::vector<Level>> chains{
        {{{0.37f, -1.9f, 0.f}, 0.f, {1, 1, 1}}, {{0.013f, 2.71f, 3.f}, 0.f, {1, 1, 1}}},
        {{{1.1f, 0.2f, 0.f}, 30.f, {1, 1, 1}}, {{-0.7f, 0.33f, 1.f}, 0.f, {1, 1, 1}}},
        {{{0.5f, 0.5f, 0.f}, 0.f, {2.f, -1.f, 1.f}},
         {{0.1f, 0.9f, 0.f}, 0.f, {1, 1, 1}},
         {{0.3f, -0.4f, 2.f}, -45.f, {0.5f, 0.5f, 1.f}}},
        {{{1e3f, -1e-3f, 0.f}, 0.f, {1, 1, 1}},
         {{0.1f, 0.2f, 0.3f}, 0.f, {1, 1, 1}},
         {{0.3f, 0.1f, 0.f}, 0.f, {1, 1, 1}}},
    };
    std::vector<Renderer*> drawn;
    for (const auto& chain : chains) {
        GameObject* parent = nullptr;
        for (const Level& l : chain) {
            GameObject* o = scene.CreateObject("level", parent);
            o->transform().localPosition = l.at;
            o->transform().localRotation = l.turn;
            o->transform().localScale = l.scale;
            parent = o;
        }
        // The levels carry no renderer, so each chain adds exactly one entry to the frame: its
        // leaf.
        GameObject* leaf = scene.CreateObject("leaf", parent);
        leaf->transform().localPosition = {0.21f, -0.17f, 0.5f};
        leaf->transform().localRotation = 10.f;
        drawn.push_back(leaf->AddComponent<SpriteRenderer>());
    }
    std::vector<Renderer::Drawn> frame;
    Renderer::CollectDrawn(scene, frame);
    ASSERT_EQ(frame.size(), drawn.size());
    for (const Renderer::Drawn& d : frame) {
        // Each entry is checked against its own renderer's transform, so the order of the frame
        // does not matter here.
        const Affine2D own = d.r->transform().WorldMatrix();
        const Affine2D& w = d.world;
        // The comparison is exact on purpose: a tolerance would hide a different order of
        // rounding.
        EXPECT_TRUE(w.a == own.a && w.b == own.b && w.c == own.c && w.d == own.d &&
                    w.tx == own.tx && w.ty == own.ty && w.sz == own.sz && w.tz == own.tz);
        EXPECT_EQ(d.z, own.tz);
    }
}

// Each frame starts from the order the last one drew in: after renderers change order, come,
// go, or come back to life elsewhere in the order, the list must still be the full order.
TEST(Renderers, TheDrawingOrderHoldsAsRenderersMoveComeAndGo) {
    Scene scene;
    Random::InitState(11);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 40; ++i) {
        GameObject* o = scene.CreateObject("R" + std::to_string(i));
        auto* r = o->AddComponent<SpriteRenderer>();
        // Four sorting orders and three depths give 12 combinations for 40 renderers, so some tie:
        // R0, R12, R24 and R36 share both values.
        r->sortingOrder = i % 4;
        o->transform().localPosition = {0.f, 0.f, static_cast<float>(i % 3)};
        objects.push_back(o);
    }
    // Sorts all live renderers from scratch. std::sort does not keep ties in place, so this relies
    // on DrawsBefore also settling ties.
    auto expected = [&] {
        std::vector<Renderer*> all;
        for (Renderer* r : scene.FindObjectsOfType<Renderer>())
            if (r->isActiveAndEnabled()) all.push_back(r);
        std::sort(all.begin(), all.end(),
                  [](Renderer* a, Renderer* b) { return Renderer::DrawsBefore(*a, *b); });
        return all;
    };
    // The component is looked up at each call because a change below replaces some of the objects.
    auto order = [&](int i) {
        return objects[static_cast<std::size_t>(i)]->GetComponent<SpriteRenderer>();
    };
    struct Change {
        const char* what;
        std::function<void()> run;
    };
    // The changes run in this order on the same scene and build on one another: the three shown
    // again are the ones hidden just before.
    const std::vector<Change> changes{
        {"nothing", [] {}},
        {"one to the front", [&] { order(30)->sortingOrder = -5; }},
        {"one farther away", [&] { objects[3]->transform().localPosition.z = 9.f; }},
        {"every one moved at once",
         [&] {
             for (GameObject* o : objects)
                 o->GetComponent<SpriteRenderer>()->sortingOrder = Random::Range(0, 6);
         }},
        {"three hidden and their order changed while hidden",
         [&] {
             for (int i : {5, 6, 7}) {
                 objects[static_cast<std::size_t>(i)]->SetActive(false);
                 // The three get orders 5, 4 and 3, the reverse of their creation, so on return
                 // they belong in new places.
                 order(i)->sortingOrder = 10 - i;
             }
         }},
        {"the three shown again",
         [&] {
             for (int i : {5, 6, 7}) objects[static_cast<std::size_t>(i)]->SetActive(true);
         }},
        {"some gone, some new",
         [&] {
             for (int i : {1, 12, 25}) scene.DestroyImmediate(objects[static_cast<std::size_t>(i)]);
             for (int i : {1, 12, 25}) {
                 GameObject* o = scene.CreateObject("new");
                 o->AddComponent<SpriteRenderer>()->sortingOrder = 2 - i % 3;
                 // The slot takes the new object, so order() does not reach a destroyed one.
                 objects[static_cast<std::size_t>(i)] = o;
             }
         }},
    };
    for (const Change& c : changes) {
        c.run();
        EXPECT_EQ(Renderer::Collect(scene), expected()) << c.what;
        // Collecting twice checks that starting from an already correct order leaves it correct.
        EXPECT_EQ(Renderer::Collect(scene), expected()) << c.what << ", the next frame";
    }
}

TEST(Particles, ABurstFliesFadesAndIsGone) {
    Random::InitState(7);
    // At 0.05 s a frame, a lifetime of 0.4 s is 8 frames, within the 10 steps allowed below.
    Time::SetFixedFrameTime(true, 0.05f);
    Scene scene;
    scene.CreateObject("Camera")->AddComponent<Camera>();
    GameObject* o = scene.CreateObject("Burst");
    o->transform().localPosition = {0.5f, 0.5f, 0.f};
    auto* burst = o->AddComponent<ParticleBurst>();
    burst->count = 10;
    burst->lifetime = 0.4f;
    // Without randomness, every particle has the same lifetime.
    burst->lifetimeRandomness = 0.f;
    burst->destroyWhenDone = true;
    scene.Step(0.f);  // Start throws the burst
    EXPECT_EQ(burst->particleCount(), 10);
    DrawList list;
    RenderScene(scene, list);
    // Ten particles with four vertices each.
    EXPECT_EQ(list.vertices.size(), 40u);
    // The loop tests this reference because the plain pointers o and burst dangle once the object
    // is destroyed.
    Ref<GameObject> ref(o);
    for (int i = 0; i < 10 && ref; ++i) scene.Step(0.f);
    EXPECT_FALSE(ref);  // destroyed once every particle is gone
    // The fixed frame time would otherwise carry over into tests that run later.
    Time::SetFixedFrameTime(false);
}

}  // namespace
}  // namespace pk
