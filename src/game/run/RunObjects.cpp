#include "game/run/RunObjects.hpp"

#include "engine/assets/Assets.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/run/PlayerAvatar.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/TransitionMask.hpp"
#include "game/run/Tree.hpp"
#include "game/ui/SpriteAnimator.hpp"
#include "game/ui/TutorialHand.hpp"

namespace pk {

namespace {

// Drawing orders: the tree just in front of the avatar who planted it; the overlays over the whole
// play field and under the interface; the hint and the transition over everything.
constexpr int kOrderTree = 121;
constexpr int kOrderDepthFog = 400, kOrderHealthFog = 401;
constexpr int kOrderHand = 900, kOrderTransition = 1000, kOrderLoading = 1001;
// Wide enough for any screen shape once stretched.
constexpr float kFogSize = 12.f;
// The shape's size at scale 1: at the transition's full scale its leaf covers the screen.
constexpr float kShapeSize = 4.f;
constexpr float kSeedThrowHeight = 0.9f;

SpriteRenderer* Picture(GameObject& parent, const char* name, const char* sprite, int order) {
    GameObject* o = parent.scene().CreateObject(name, &parent);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = Assets::Sprite(sprite);
    r->sortingOrder = order;
    return r;
}

SpriteRenderer* Fog(GameObject& screen, const char* name, const char* sprite, Color c, int order) {
    SpriteRenderer* r = Picture(screen, name, sprite, order);
    r->size = {kFogSize, kFogSize};
    r->color = c.WithAlpha(0.f);
    return r;
}

}  // namespace

const Template& TreeTemplate() {
    static const Template t{"tree", [](GameObject& o) {
                                auto* look = o.AddComponent<SpriteRenderer>();
                                look->sortingOrder = kOrderTree;
                                auto* anim = o.AddComponent<SpriteAnimator>();
                                anim->rend = look;
                                o.AddComponent<Tree>()->rend = anim;
                            }};
    return t;
}

void BuildRunObjects(PlayerManager& player, GameObject& avatarObj, GameObject& screen,
                     const DataLibrary& lib) {
    auto* avatar = avatarObj.GetComponent<PlayerAvatar>();
    if (!avatar) avatar = avatarObj.AddComponent<PlayerAvatar>();
    avatar->rend = avatarObj.GetComponent<SpriteAnimator>();
    if (auto* look = avatarObj.GetComponent<SpriteRenderer>())
        avatar->sortingOrder = look->sortingOrder;
    avatar->walkSound = Audio::Clip("step");
    player.avatar = avatar;

    player.treeTemplate = &TreeTemplate();
    player.seedThrowCurve = lib.Curve("seedThrow");
    player.rootUpCurve = lib.Curve("rootUp");
    player.transitionCurve = lib.Curve("transition");
    player.seedThrowHeight = kSeedThrowHeight;
    player.throwSFX = Audio::Clip("seedThrow");
    player.plantSFX = Audio::Clip("plant");
    player.riseSFX = Audio::Clip("cameraRise");

    // Darkness that deepens with depth, and a red tint as the main root's health runs out.
    const Palette& colors = lib.palette;
    player.depthFog = Fog(screen, "DepthFog", "ui_fog_dark", colors.black, kOrderDepthFog);
    player.healthFog = Fog(screen, "HealthFog", "ui_fog_vignette", colors.red, kOrderHealthFog);

    // The transition: the leaf (scaled) and the dark screen around or inside it.
    GameObject* transition = screen.scene().CreateObject("Transition", &screen);
    SpriteRenderer* dark = Picture(*transition, "DarkScreen", "ui_fog_dark", kOrderTransition);
    dark->color = colors.black;
    SpriteRenderer* shape = Picture(*transition, "Shape", "ui_transition_shape", kOrderTransition);
    shape->size = {kShapeSize, kShapeSize};
    shape->transform().localScale = {3.f, 3.f, 3.f};  // open
    player.transitionScreen = shape;
    player.transitionRenderer = dark;
    auto* mask = transition->AddComponent<TransitionMask>();
    mask->Init(shape, dark);

    SpriteRenderer* loading = Picture(screen, "Loading", "ui_loading", kOrderLoading);
    loading->transform().localPosition = {0.f, -0.2f, 0.f};
    if (const auto* frames = Assets::Animation("ui_loading")) {
        loading->sprite = frames->empty() ? nullptr : frames->front();
        auto* anim = loading->gameObject()->AddComponent<SpriteAnimator>();
        anim->rend = loading;
        // Looping from the moment it shows (the animator stops whenever it is hidden).
        struct Spin : Component {
            SpriteAnimator* anim = nullptr;
            SpriteFrames frames;
            void OnEnable() override {
                if (anim) anim->SetAnimation(frames);
            }
        };
        auto* spin = loading->gameObject()->AddComponent<Spin>();
        spin->anim = anim;
        spin->frames = *frames;
    }
    loading->gameObject()->SetActive(false);
    player.loadingAnim = loading->gameObject();

    // The tutorial hand and its hint, shown on the first run.
    GameObject* handObj = screen.scene().CreateObject("TutorialHand", &screen);
    auto* handLook = handObj->AddComponent<SpriteRenderer>();
    handLook->sortingOrder = kOrderHand;
    auto* handAnim = handObj->AddComponent<SpriteAnimator>();
    handAnim->rend = handLook;
    auto* hand = handObj->AddComponent<TutorialHand>();
    hand->rend = handAnim;
    if (const auto* f = Assets::Animation("hand_point")) hand->pointAnimation = *f;
    if (const auto* f = Assets::Animation("hand_slide")) hand->slideAnimation = *f;
    GameObject* hintObj = screen.scene().CreateObject("TutorialText", &screen);
    hintObj->transform().localPosition = {0.f, -0.9f, 0.f};
    auto* hint = hintObj->AddComponent<TextRenderer>();
    hint->sortingOrder = kOrderHand;
    hint->color = colors.white;
    // White words over the sky and the hills: the outlined font keeps them readable there.
    hint->font = Assets::Font("default_outlined");
    hint->alignment = TextAlignment::Center;
    hint->maxWidth = 2.4f;
    hand->tutorialText = hint;
    handObj->SetActive(false);
    player.tutorialHand = hand;
}

}  // namespace pk
