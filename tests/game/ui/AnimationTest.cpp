#include <cmath>
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/GM.hpp"
#include "game/ui/BopMovement.hpp"
#include "game/ui/OutlineFadeAnimation.hpp"
#include "game/ui/RadialSpriteSlicer.hpp"
#include "game/ui/SimpleAnimation.hpp"
#include "game/ui/SpriteAnimator.hpp"
#include "game/ui/TutorialHand.hpp"

namespace pk {
namespace {

// Records the frame sounds instead of playing them.
struct ListeningAnimator : SpriteAnimator {
    std::vector<std::string>* log = nullptr;
    void PlayFrameSound(const AudioClip*) override {
        if (log) log->push_back("sound");
    }
};

class AnimatorTest : public testing::UiTest {
  protected:
    // A tenth of a second is nine frames at 90 per second.
    AnimatorTest() : UiTest(GM::AnimSpeed / 9.f) {}
    void SetUp() override {
        UiTest::SetUp();
        for (const char* n : {"a0", "a1", "a2", "b0", "b1"}) {
            sprites.emplace_back();
            sprites.back().name = n;
        }
        a = {&sprites[0], &sprites[1], &sprites[2]};
        b = {&sprites[3], &sprites[4]};
        GameObject* o = scene.CreateObject("critter");
        rend = o->AddComponent<SpriteRenderer>();
        animator = o->AddComponent<ListeningAnimator>();
        animator->log = &log;
    }
    // The frame shown now, and the sounds played since the last call, one frame period later.
    void Record(int periods) {
        for (int i = 0; i < periods; ++i) {
            log.push_back(rend->sprite ? rend->sprite->name : "-");
            Frames(9);
        }
    }

    std::vector<Sprite> sprites;
    SpriteFrames a, b;
    SpriteRenderer* rend = nullptr;
    ListeningAnimator* animator = nullptr;
    std::vector<std::string> log;
    // Any clip will do: the listening animator only notes that one would play.
    alignas(16) static inline const unsigned char clipStandIn[16] = {};
    const AudioClip* sound = reinterpret_cast<const AudioClip*>(clipStandIn);
};

TEST_F(AnimatorTest, PlaysTheFirstListOnceThenLoopsTheNextWithSoundsAtTheStartOfEachPass) {
    animator->SetAnimation(a, b, sound, 4, 0);
    Record(7);
    // The last sound is the next pass starting as the recording ends.
    EXPECT_EQ(log, (std::vector<std::string>{"sound", "a0", "a1", "a2", "sound", "b0", "b1",
                                             "sound", "b0", "b1", "sound"}));
}

TEST_F(AnimatorTest, OneListLoopsAndFrequencyTwoSoundsOnEveryOtherFrame) {
    animator->SetAnimation(a, sound, 2, 0);
    Record(6);
    // t restarts each pass: 0 1 2 | 0 1 2.
    EXPECT_EQ(log, (std::vector<std::string>{"sound", "a0", "a1", "sound", "a2", "sound", "a0",
                                             "a1", "sound", "a2", "sound"}));
}

TEST_F(AnimatorTest, TheCallersSilentSettingNeverSounds) {
    animator->SetAnimation(a, b, sound, 100, 100);  // (t + 100) % 100 == 0 only at t = 0
    Record(2);
    animator->SetAnimation(a, b, nullptr, 4, 0);
    Record(2);
    animator->SetAnimation(a, b, sound, 0, 0);  // no frequency: silence, not a crash
    Record(2);
    EXPECT_EQ(log, (std::vector<std::string>{"sound", "a0", "a1", "a0", "a1", "a0", "a1"}));
}

TEST_F(AnimatorTest, ANewAnimationReplacesTheRunningOneAndHidingStopsIt) {
    animator->SetAnimation(a);
    Frames(9);
    animator->SetAnimation(b);
    EXPECT_EQ(rend->sprite, b[0]);
    Frames(9);
    EXPECT_EQ(rend->sprite, b[1]);
    animator->gameObject()->SetActive(false);
    animator->gameObject()->SetActive(true);
    Frames(30);
    EXPECT_EQ(rend->sprite, b[1]);  // stopped, not restarted
}

TEST_F(AnimatorTest, SimpleAnimationLoopsItsListWhenShown) {
    GameObject* o = scene.CreateObject("flower");
    o->SetActive(false);
    auto* r = o->AddComponent<SpriteRenderer>();
    auto* anim = o->AddComponent<SimpleAnimation>();
    anim->animation = b;
    o->SetActive(true);
    EXPECT_EQ(r->sprite, b[0]);
    Frames(9);
    EXPECT_EQ(r->sprite, b[1]);
    Frames(9);
    EXPECT_EQ(r->sprite, b[0]);
}

TEST_F(AnimatorTest, TheTutorialHandPointsSlidesAndHides) {
    GameObject* o = scene.CreateObject("hand");
    auto* handAnimator = o->AddComponent<SpriteAnimator>();
    auto* handRend = o->AddComponent<SpriteRenderer>();
    auto* hand = o->AddComponent<TutorialHand>();
    hand->rend = handAnimator;
    hand->pointAnimation = a;
    hand->slideAnimation = {&sprites[0], &sprites[1], &sprites[2]};
    hand->Hide();
    EXPECT_FALSE(o->activeSelf());

    hand->Slide(Vec3(0, 0, 0), Vec3(1, 0, 0));
    EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(handRend->sprite, &sprites[2]);  // pressed while it sweeps out
    Frames(45);                                // half a second: sin(pi / 4) of the way
    EXPECT_NEAR(o->transform().localPosition.x, std::sin(45 * dt_ * 3.14159265f / 2.f), 0.02f);
    Frames(50);  // the sweep ends after a second; a frame period touching follows
    EXPECT_EQ(handRend->sprite, &sprites[1]);
    Frames(9);
    EXPECT_EQ(handRend->sprite, &sprites[0]);  // lifted on the way back

    hand->Point(Vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(o->transform().localPosition, Vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(handRend->sprite, a[0]);
    Frames(200);
    EXPECT_EQ(o->transform().localPosition, Vec3(0.5f, 0.5f, 0));  // the slide is over
    hand->Hide();
    EXPECT_FALSE(o->activeSelf());
}

// ---- Slices

class SlicerTest : public testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        sheet->width = 32;
        sheet->height = 16;
        rock.sheet = sheet;
        rock.x = 16;
        rock.y = 0;
        rock.width = 16;
        rock.height = 16;
        obstacle = scene.CreateObject("rock");
        obstacle->transform().localPosition = Vec3(1.f, -2.f, 0.f);
        obstacle->transform().localRotation = 30.f;
        auto* r = obstacle->AddComponent<SpriteRenderer>();
        r->sprite = &rock;
        r->sortingOrder = 7;
        slicer = obstacle->AddComponent<RadialSpriteSlicer>();
        slicer->numberOfSlices = 8;
        slicer->meshMaterial.SetFloat("_HoloStrength", 0.5f);
    }
    // How far the direction of v is from `degrees`, the long way round not counted.
    static float AngleOff(Vec3 v, float degrees) {
        float deg = std::atan2(v.y, v.x) * 180.f / 3.14159265f;
        return std::remainder(deg - degrees, 360.f);
    }
    std::shared_ptr<Image> sheet = std::make_shared<Image>(32, 16);
    Sprite rock;
    GameObject* obstacle = nullptr;
    RadialSpriteSlicer* slicer = nullptr;
};

TEST_F(SlicerTest, EightSlicesCoverTheCircleInOrder) {
    std::vector<GameObject*> slices = slicer->SliceSprite();
    ASSERT_EQ(slices.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(slices[i]->name(), "Slice_" + std::to_string(i));
        EXPECT_EQ(slices[i]->parent(), obstacle);
        EXPECT_EQ(slices[i]->transform().localRotation, 0.f);
        EXPECT_NEAR(slices[i]->transform().position().x, 1.f, 1e-5f);
        EXPECT_NEAR(slices[i]->transform().position().y, -2.f, 1e-5f);
    }
    const Mesh& first = slices[0]->GetComponent<MeshRenderer>()->mesh;
    const Mesh& last = slices[7]->GetComponent<MeshRenderer>()->mesh;
    ASSERT_EQ(first.vertices.size(), 3u);
    EXPECT_EQ(first.triangles, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(first.vertices[0], Vec3(0, 0, 0));
    EXPECT_NEAR(AngleOff(first.vertices[1], 0.f), 0.f, 1e-3f);
    EXPECT_NEAR(AngleOff(first.vertices[2], 45.f), 0.f, 1e-3f);
    EXPECT_NEAR(AngleOff(last.vertices[1], 315.f), 0.f, 1e-3f);
    EXPECT_NEAR(AngleOff(last.vertices[2], 360.f), 0.f, 1e-3f);
    // Consecutive slices share their edge, and the last closes the circle on the first.
    for (int i = 0; i < 8; ++i) {
        const Mesh& m = slices[i]->GetComponent<MeshRenderer>()->mesh;
        const Mesh& n = slices[(i + 1) % 8]->GetComponent<MeshRenderer>()->mesh;
        EXPECT_NEAR(m.vertices[2].x, n.vertices[1].x, 1e-6f) << i;
        EXPECT_NEAR(m.vertices[2].y, n.vertices[1].y, 1e-6f) << i;
    }
    // The radius is half the sprite: 8 pixels.
    EXPECT_NEAR(first.vertices[1].x, 0.08f, 1e-6f);
}

TEST_F(SlicerTest, SlicesSampleTheirOwnSpriteInTheSheet) {
    std::vector<GameObject*> slices = slicer->SliceSprite();
    ASSERT_EQ(slices.size(), 8u);
    const auto* mr = slices[1]->GetComponent<MeshRenderer>();
    // The centre samples the middle of the sprite's region (the right half of the sheet).
    EXPECT_NEAR(mr->mesh.uvs[0].x, 24.f / 32.f, 1e-6f);
    EXPECT_NEAR(mr->mesh.uvs[0].y, 8.f / 16.f, 1e-6f);
    // 45 degrees: up and to the right, and the texture's rows run downwards.
    float d = 8.f * std::cos(3.14159265f / 4.f);
    EXPECT_NEAR(mr->mesh.uvs[1].x, (24.f + d) / 32.f, 1e-5f);
    EXPECT_NEAR(mr->mesh.uvs[1].y, (8.f - d) / 16.f, 1e-5f);
    for (auto* s : slices)
        for (Vec2 uv : s->GetComponent<MeshRenderer>()->mesh.uvs) {
            EXPECT_GE(uv.x, 0.5f - 1e-6f);
            EXPECT_LE(uv.x, 1.f + 1e-6f);
        }
    // Each slice has its own material with the sprite's texture, and draws where the sprite did.
    EXPECT_EQ(mr->material.mainTexture, sheet);
    EXPECT_EQ(mr->material.GetFloat("_HoloStrength"), 0.5f);
    EXPECT_EQ(mr->sortingOrder, 7);
}

TEST_F(SlicerTest, NoSpriteNoSlices) {
    obstacle->GetComponent<SpriteRenderer>()->sprite = nullptr;
    EXPECT_TRUE(slicer->SliceSprite().empty());
    EXPECT_EQ(obstacle->childCount(), 0u);
}

// ---- Small effects

TEST_F(SlicerTest, OutlinePulseRestartsAtMinPlusAThirdWhenShownAgain) {
    GameObject* o = scene.CreateObject("outline");
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = &rock;
    r->color = Color(0.2f, 0.4f, 0.6f, 1.f);
    o->SetActive(false);
    auto* fade = o->AddComponent<OutlineFadeAnimation>();
    fade->spriteRenderer = r;
    o->SetActive(true);
    EXPECT_FLOAT_EQ(r->color.a, 0.2f + 1.f / 3.f);
    float lo = 1.f, hi = 0.f;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        lo = std::min(lo, r->color.a);
        hi = std::max(hi, r->color.a);
    }
    EXPECT_NEAR(lo, 0.2f, 1e-3f);
    EXPECT_NEAR(hi, 0.2f + 2.f / 3.f, 1e-3f);
    EXPECT_EQ(r->color.r, 0.2f);
    EXPECT_EQ(r->color.g, 0.4f);
    EXPECT_EQ(r->color.b, 0.6f);

    // Hidden by switching the renderer off: the pulse waits at its start.
    r->SetEnabled(false);
    Frames(5);
    EXPECT_FLOAT_EQ(r->color.a, 0.2f + 1.f / 3.f);
    EXPECT_EQ(fade->timer, 0.f);
    r->SetEnabled(true);
    Frames(3);
    EXPECT_NEAR(r->color.a, 0.2f + (std::sin(5.f * 3.f * dt_) + 1.f) / 3.f, 1e-5f);

    // Hidden with its whole object: the same fresh start when it comes back.
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_FLOAT_EQ(r->color.a, 0.2f + 1.f / 3.f);
}

TEST_F(SlicerTest, BopMovementSwingsAboutItsStartOnThePixelGrid) {
    GameObject* o = scene.CreateObject("bee");
    o->SetActive(false);
    auto* bop = o->AddComponent<BopMovement>();
    bop->startPoint = Vec3(1.f, 1.f, 0.f);
    bop->movementOffset = Vec3(0.f, 0.1f, 0.f);
    bop->speed = 4.f;
    o->SetActive(true);
    float lo = 9.f, hi = -9.f;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        float y = o->transform().localPosition.y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        EXPECT_NEAR(y * 100.f, std::round(y * 100.f), 1e-3f);
        float want = 1.f + 0.1f * std::sin(static_cast<float>(Time::time()) * 2.f);
        EXPECT_NEAR(y, want, 0.0051f);
    }
    EXPECT_NEAR(lo, 0.9f, 1e-5f);
    EXPECT_NEAR(hi, 1.1f, 1e-5f);
}

}  // namespace
}  // namespace pk
