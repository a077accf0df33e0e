// The controls as the player reaches them: through the event dispatcher, hit-testing colliders
// under a screen point.
#include <vector>

#include "UiFixture.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/ui/SliderFloat.hpp"
#include "game/ui/SliderKnob.hpp"
#include "game/ui/ToggleButton.hpp"

namespace pk {
namespace {

// Pointer samples are given in world coordinates and turned into screen points by the fixture's
// camera, so a test can aim at an object by its position. The camera is made in SetUp, so Send
// works only after that.
class DispatcherTest : public testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        cam = scene.CreateObject("camera")->AddComponent<Camera>();
    }
    // The four corners are relative to the object: a half of 0.1 on an object at (0.5, 0.5) covers
    // 0.4 to 0.6 both ways.
    static void AddBox(GameObject* o, float half) {
        o->AddComponent<PolygonCollider>(
            std::vector<Vec2>{{-half, -half}, {-half, half}, {half, half}, {half, -half}});
    }
    void Send(PointerAction a, Vec3 world) {
        dispatcher.Deliver(PointerSample{a, cam->WorldToScreenPoint(world), false});
    }
    Camera* cam = nullptr;
    EventDispatcher dispatcher{scene};
};

TEST_F(DispatcherTest, APressAndReleaseOnTheToggleFlipsItAndLightsItWhileHovered) {
    GameObject* o = scene.CreateObject("toggle");
    o->transform().localPosition = Vec3(0.5f, 0.5f, 0.f);
    AddBox(o, 0.1f);
    auto* toggle = o->AddComponent<ToggleButton>();
    auto* outline = scene.CreateObject("outline", o)->AddComponent<SpriteRenderer>();
    toggle->outline = outline;
    std::vector<bool> values;
    toggle->onValueChanged = [&values](bool v) { values.push_back(v); };
    Frames(1);

    Send(PointerAction::Move, Vec3(0.52f, 0.48f, 0.f));
    EXPECT_TRUE(toggle->hovered);
    Send(PointerAction::Down, Vec3(0.52f, 0.48f, 0.f));
    // No click is sent as such: the dispatcher makes it from a press and a release over the same
    // box, and it flips the toggle once.
    Send(PointerAction::Up, Vec3(0.52f, 0.48f, 0.f));
    EXPECT_EQ(values, (std::vector<bool>{true}));
    EXPECT_TRUE(outline->enabled());
    Send(PointerAction::Move, Vec3(-1.f, -1.f, 0.f));
    EXPECT_FALSE(toggle->hovered);
    Frames(1);
    EXPECT_TRUE(outline->enabled());  // on: lit even when not hovered
}

TEST_F(DispatcherTest, DraggingTheKnobPastTheEndHoldsTheValueAtOne) {
    auto sheet = std::make_shared<Image>(104, 8);
    Sprite track;
    track.sheet = sheet;
    track.width = 104;
    track.height = 8;
    GameObject* root = scene.CreateObject("slider");
    // Kept inactive until the fields are set, so the slider wakes with its outline, filler and
    // knob in place.
    root->SetActive(false);
    auto* slider = root->AddComponent<SliderFloat>();
    slider->outline = root->AddComponent<SpriteRenderer>();
    slider->outline->sprite = &track;
    slider->filler = scene.CreateObject("filler", root)->AddComponent<SpriteRenderer>();
    slider->filler->sprite = &track;
    GameObject* k = scene.CreateObject("knob", root);
    AddBox(k, 0.05f);
    auto* knob = k->AddComponent<SliderKnob>();
    slider->knob = knob;
    std::vector<float> values;
    slider->onValueChange = [&values](float v) { values.push_back(v); };
    root->SetActive(true);
    Frames(1);

    Send(PointerAction::Down, Vec3(0.f, 0.f, 0.f));
    // This point is already outside the knob's box, which reaches only 0.05 from its centre. The
    // knob pressed first must go on receiving the drag.
    Send(PointerAction::Move, Vec3(0.5f, 0.f, 0.f));
    Send(PointerAction::Move, Vec3(2.f, 0.f, 0.f));
    Send(PointerAction::Up, Vec3(2.f, 0.f, 0.f));
    // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.back(), 1.f);
    for (float v : values) {
        EXPECT_GE(v, 0.f);
        EXPECT_LE(v, 1.f);
    }
    // The 104 pixel track is 1.04 units wide and leaves 1.00 for the knob, so the pointer at x = 2
    // is held at 1.
    EXPECT_FLOAT_EQ(knob->transform().localPosition.x, 1.f);
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
}

}  // namespace
}  // namespace pk
