#include "game/root/SteeringInputBuilder.hpp"

#include "engine/assets/Assets.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/PlayerControllerFollowMouse.hpp"
#include "game/root/PlayerControllerVirtualJoystick.hpp"

namespace pk {

SteeringInput BuildSteeringInput(Scene& scene, GameObject* screenParent,
                                 const SteeringInputOptions& options) {
    SteeringInput out;
    GameObject* inputObj = scene.CreateObject("PlayerController");
    out.controller = inputObj->AddComponent<PlayerController>();

    auto* line = scene.CreateObject("ControlLine", inputObj)->AddComponent<LineRenderer>();
    // One art pixel wide: drawn as a one-pixel line on the art's grid.
    line->widthMultiplier = 0.01f;
    line->colorGradient.SetKeys(
        {{options.controlLineColor.WithAlpha(1.f), 1.f}},
        {{options.controlLineColor.a, 0.f}, {options.controlLineColor.a, 1.f}});
    line->sortingOrder = 110;
    out.controller->controlLine = line;

    GameObject* controls = scene.CreateObject("Controls", screenParent);
    out.followMouse = controls->AddComponent<PlayerControllerFollowMouse>();
    out.followMouse->holdingMask = options.holdingMask;
    out.controller->currentController = controls;

    // The stick is made after the follow-pointer component, so in a frame where both write the
    // direction the stick, held, has the last word.
    if (options.stick) {
        // The stick's press area is the lower part of the screen, so a press anywhere there
        // brings the stick under the finger.
        GameObject* stickObj = scene.CreateObject("Joystick", controls);
        stickObj->transform().localPosition = {0.f, options.stickHeight, 0.f};
        auto* area = stickObj->AddComponent<PolygonCollider>();
        area->points = {{-1.5f, -0.9f}, {1.5f, -0.9f}, {1.5f, 1.2f}, {-1.5f, 1.2f}};
        area->layer = options.stickLayer;
        auto* border = stickObj->AddComponent<SpriteRenderer>();
        border->sprite = Assets::Sprite("ui_stick_ring");
        border->sortingOrder = 120;
        auto* knob = scene.CreateObject("Knob", stickObj)->AddComponent<SpriteRenderer>();
        knob->sprite = Assets::Sprite("ui_stick_knob");
        knob->sortingOrder = 121;
        out.stick = stickObj->AddComponent<PlayerControllerVirtualJoystick>();
        out.stick->border = border;
        out.stick->knob = knob;
        // The ring's inner edge less the knob's radius.
        out.stick->joystickRadius = 0.13f;
        out.stick->runThreshold = 0.13f;
    }
    out.controller->SetActive(false);
    return out;
}

}  // namespace pk
