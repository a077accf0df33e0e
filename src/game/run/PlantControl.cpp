/*
 * Starts a run from a click and builds the plain button that receives it. BuildPlantControl
 * assembles a child of the screen from a sprite, a collider of the same size and a text label,
 * then adds the PlantControl whose click handler hides that whole object and calls NewSeed.
 */
#include "game/run/PlantControl.hpp"

#include "engine/assets/Assets.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/GM.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {

void PlantControl::OnPointerClick(const PointerEventData& e) {
    // A disabled control drops the click entirely; the base class does not see it either.
    if (!interactable) return;
    // One planting per showing: the run hides the control as it starts.
    gameObject()->SetActive(false);
    if (PlayerManager* player = GM::Find<PlayerManager>()) player->NewSeed();
    QuorInteractable::OnPointerClick(e);
}

PlantControl* BuildPlantControl(GameObject& screen) {
    GameObject* o = screen.scene().CreateObject("PlantButton", &screen);
    // Above the avatar, inside both the portrait and the landscape view.
    o->transform().localPosition = {0.f, -0.6f, 0.f};
    const Vec2 size{0.9f, 0.3f};
    auto* look = o->AddComponent<SpriteRenderer>();
    look->sprite = Assets::Sprite("ui_button_normal");
    look->sliced = true;
    look->size = size;
    look->sortingOrder = 800;
    // Half of 0.9 by 0.3 puts the corners at 0.45 and 0.15 either side of the centre, so the
    // clickable area matches the drawn one.
    const Vec2 h = size * 0.5f;
    o->AddComponent<PolygonCollider>(
        std::vector<Vec2>{{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}});
    GameObject* label = screen.scene().CreateObject("Label", o);
    label->transform().localPosition = {0.f, 0.f, 0.f};
    auto* text = label->AddComponent<TextRenderer>();
    text->text = "PLANT";
    // One above the button's 800, so the word is drawn over it.
    text->sortingOrder = 801;
    if (const GM* gm = GM::I()) text->color = gm->textColor;
    return o->AddComponent<PlantControl>();
}

}  // namespace pk
