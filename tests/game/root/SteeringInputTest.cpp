#include <functional>

#include "RootFixture.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/root/PlayerControllerFollowMouse.hpp"
#include "game/root/PlayerControllerVirtualJoystick.hpp"
#include "game/root/SteeringInputBuilder.hpp"

namespace pk::test {
namespace {

// The screen camera has travelled away from the origin, as the camera rig does during a run.
class SteeringInput : public RootFixture {
  protected:
    void SetUp() override {
        RootFixture::SetUp();
        Input::Reset();
        GameObject* camObj = scene.CreateObject("Camera");
        camObj->transform().localPosition = {3.f, -2.f, -10.f};
        cam = camObj->AddComponent<Camera>();
    }
    void TearDown() override {
        Input::Reset();
        PlayerControllerFollowMouse::skillInventoryOpen = nullptr;
        RootFixture::TearDown();
    }
    Vec2 ScreenOf(Vec2 world) const { return cam->WorldToScreenPoint(Vec3{world.x, world.y, 0.f}); }
    // One frame with the pointer changed as given.
    void Pointer(PointerAction a, Vec2 world) {
        Input::BeginFrame();
        Input::PushPointer({a, ScreenOf(world), false});
        scene.Step(0.f);
    }
    Camera* cam = nullptr;
};

TEST_F(SteeringInput, FollowMouseSteersFromTheScreenCentreWhilePressed) {
    scene.CreateObject("Follow")->AddComponent<PlayerControllerFollowMouse>();
    Pointer(PointerAction::Move, {3.5f, -2.5f});  // below right of the screen's centre
    EXPECT_NEAR(controller->direction.x, 0.7071f, 1e-3f);
    EXPECT_NEAR(controller->direction.y, -0.7071f, 1e-3f);
    EXPECT_FALSE(controller->Holding);
    Pointer(PointerAction::Down, {2.f, -2.f});
    EXPECT_TRUE(controller->Holding);
    EXPECT_NEAR(controller->direction.x, -1.f, 1e-3f);
    Pointer(PointerAction::Up, {2.f, -2.f});
    EXPECT_FALSE(controller->Holding);
    EXPECT_NEAR(controller->direction.x, -1.f, 1e-3f);  // the direction stays with the pointer
}

TEST_F(SteeringInput, FollowMouseDoesNotHoldOverButtonsOrWithTheInventoryOpen) {
    auto* follow = scene.CreateObject("Follow")->AddComponent<PlayerControllerFollowMouse>();
    GameObject* button = scene.CreateObject("Button");
    button->transform().localPosition = {3.f, -3.f, 0.f};
    auto* shape = button->AddComponent<CircleCollider>();
    shape->radius = 0.2f;
    shape->layer = 5;

    follow->holdingMask = 1u << 5;
    Pointer(PointerAction::Down, {3.05f, -3.f});
    EXPECT_FALSE(controller->Holding);  // the press is the button's
    Pointer(PointerAction::Move, {3.5f, -3.f});
    EXPECT_TRUE(controller->Holding);  // off the button, still pressed
    follow->holdingMask = 1u << 4;     // a button on another layer does not block
    Pointer(PointerAction::Move, {3.05f, -3.f});
    EXPECT_TRUE(controller->Holding);

    PlayerControllerFollowMouse::skillInventoryOpen = [] { return true; };
    Pointer(PointerAction::Move, {3.5f, -3.f});
    EXPECT_FALSE(controller->Holding);

    // With the inventory open a hold grows nothing.
    RootController* root = PlantMain(MainTemplate());
    for (int i = 0; i < 10; ++i) Pointer(PointerAction::Move, {3.5f, -3.f});  // start speed spent
    const std::size_t points = root->Positions.size();
    for (int i = 0; i < 30; ++i) Pointer(PointerAction::Move, {3.5f, -3.f});
    EXPECT_EQ(root->Positions.size(), points);
}

TEST_F(SteeringInput, JoystickRecentresOnlyBeyondOneAndAHalfRadii) {
    GameObject* stickObj = scene.CreateObject("Stick");
    stickObj->transform().localPosition = {3.f, -3.f, 1.f};
    auto* stick = stickObj->AddComponent<PlayerControllerVirtualJoystick>();
    stick->joystickRadius = 0.2f;
    PointerEventData e;

    e.position = ScreenOf({3.25f, -3.f});  // 1.25 radii: stays
    stick->OnPointerDown(e);
    EXPECT_TRUE(stick->Holding);
    EXPECT_NEAR(stickObj->transform().position().x, 3.f, 1e-4f);
    stick->OnPointerUp(e);
    EXPECT_FALSE(stick->Holding);

    e.position = ScreenOf({3.f, -3.4f});  // 2 radii: the stick comes under the finger
    stick->OnPointerDown(e);
    EXPECT_NEAR(stickObj->transform().position().x, 3.f, 1e-3f);
    EXPECT_NEAR(stickObj->transform().position().y, -3.4f, 1e-3f);
    EXPECT_EQ(stickObj->transform().position().z, 1.f);
    // A second press while held does not move it again.
    e.position = ScreenOf({4.f, -3.4f});
    stick->OnPointerDown(e);
    EXPECT_NEAR(stickObj->transform().position().x, 3.f, 1e-3f);
}

TEST_F(SteeringInput, JoystickWritesDirectionAndPlacesTheKnob) {
    GameObject* stickObj = scene.CreateObject("Stick");
    stickObj->transform().localPosition = {3.f, -3.f, 0.f};
    auto* stick = stickObj->AddComponent<PlayerControllerVirtualJoystick>();
    stick->joystickRadius = 0.3f;
    stick->runThreshold = 0.1f;
    stick->knob = scene.CreateObject("Knob", stickObj)->AddComponent<SpriteRenderer>();

    PointerEventData e;
    e.position = ScreenOf({3.f, -3.f});
    stick->OnPointerDown(e);
    Pointer(PointerAction::Move, {3.2f, -2.8f});
    EXPECT_NEAR(controller->direction.x, 0.7071f, 1e-3f);
    EXPECT_NEAR(controller->direction.y, 0.7071f, 1e-3f);
    // Horizontal: x of the offset clamped to the run threshold.
    EXPECT_NEAR(stick->knob->transform().localPosition.x, 0.0707f, 1e-3f);
    EXPECT_EQ(stick->knob->transform().localPosition.y, 0.f);

    stick->Horizontal = false;
    Pointer(PointerAction::Move, {3.6f, -3.f});  // beyond the radius
    EXPECT_NEAR(stick->knob->transform().localPosition.x, 0.3f, 1e-3f);
    EXPECT_NEAR(controller->direction.x, 1.f, 1e-4f);

    stick->OnPointerUp(e);
    Pointer(PointerAction::Move, {3.6f, -3.f});
    EXPECT_EQ(controller->direction, Vec2{});
    EXPECT_EQ(stick->knob->transform().localPosition, Vec3{});
}

TEST_F(SteeringInput, ControlLineRunsFromTheTipWhileHolding) {
    RootController* root = PlantMain(MainTemplate());
    auto* line = scene.CreateObject("ControlLine")->AddComponent<LineRenderer>();
    controller->controlLine = line;
    Hold({1.f, 0.f});
    Frames(3);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(0), root->tipPosition);
    EXPECT_NEAR(line->GetPosition(1).x - root->tipPosition.x, 0.3f, 1e-4f);
    Release();
    Frames(1);
    EXPECT_EQ(line->GetPosition(0), Vec3{});
    EXPECT_EQ(line->GetPosition(1), Vec3{});
}

// The stick and the follow-pointer together, as on touch screens, with presses through the event
// dispatcher: the stick steers while it is held; a press elsewhere steers toward the pointer.
// A stick held when interface input goes off (a screen transition) or the input is hidden lets
// go, since no release will reach it.
TEST_F(SteeringInput, StickAndFollowPointerTogether) {
    EventDispatcher dispatcher(scene);
    GameObject* screen = scene.CreateObject("Screen", cam->gameObject());
    screen->transform().localPosition = {0.f, 0.f, 10.f};
    SteeringInputOptions options;
    options.stick = true;
    const pk::SteeringInput built = BuildSteeringInput(scene, screen, options);
    ASSERT_NE(built.stick, nullptr);
    player->controller = built.controller;
    built.controller->SetActive(true);
    PlayerController* c = built.controller;
    const Vec2 stickAt = built.stick->transform().position().xy();  // (3, -3.6)

    // A press above the stick's area: held, and steering toward the pointer.
    RootController* root = PlantMain(MainTemplate());
    Pointer(PointerAction::Down, {4.f, -1.f});
    EXPECT_FALSE(built.stick->Holding);
    EXPECT_TRUE(c->Holding);
    EXPECT_NEAR(c->direction.x, 0.7071f, 1e-3f);
    EXPECT_NEAR(c->direction.y, 0.7071f, 1e-3f);
    for (int i = 0; i < 90; ++i) Pointer(PointerAction::Move, {4.f, -1.f});
    EXPECT_GT(root->length, 0.5f);  // a second of holding grows the root
    Pointer(PointerAction::Up, {4.f, -1.f});
    EXPECT_FALSE(c->Holding);

    struct Case {
        const char* name;
        std::function<void()> interrupt;
    };
    const Case cases[] = {
        {"input switched off", [&] { dispatcher.SetEnabled(false); }},
        {"input hidden", [&] { c->SetActive(false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dispatcher.SetEnabled(true);
        c->SetActive(true);
        // A press on the stick, then the finger moves right: the stick steers.
        Pointer(PointerAction::Down, stickAt);
        ASSERT_TRUE(built.stick->Holding);
        Pointer(PointerAction::Move, stickAt + Vec2{0.1f, 0.f});
        EXPECT_NEAR(c->direction.x, 1.f, 1e-3f);
        k.interrupt();
        Pointer(PointerAction::Move, stickAt + Vec2{0.1f, 0.f});
        EXPECT_FALSE(built.stick->Holding);
        EXPECT_EQ(built.stick->knob->transform().localPosition, Vec3{});
        Pointer(PointerAction::Up, stickAt + Vec2{0.1f, 0.f});
    }
    // Input back on with no press: the stick is free, and the next press takes it again.
    dispatcher.SetEnabled(true);
    c->SetActive(true);
    Pointer(PointerAction::Down, stickAt);
    EXPECT_TRUE(built.stick->Holding);
}

}  // namespace
}  // namespace pk::test
