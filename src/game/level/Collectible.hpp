#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/scene/Component.hpp"
#include "game/level/CollectibleData.hpp"

namespace pk {

class AnimationCurve;
class SpriteRenderer;
class TextRenderer;
struct Sprite;

// One shown collectible of the pool: the droplet, mineral, fungus or sapphire of one record, and
// the floating label that tells what collecting it paid. The manager re-deals the pool as the
// camera moves; the object follows its record's animScale while it is collected.
class Collectible : public Component {
  public:
    SpriteRenderer* sprite = nullptr;
    GameObject* text = nullptr;
    TextRenderer* labelRenderer = nullptr;
    // Droplet styles for water-like levels 1 .. 4 (each list as long as `low`); poison and oil
    // have their own, or show the water's when theirs are empty. All are drawn light grey and
    // tinted: water blue, poison in its colour, oil black.
    std::vector<const Sprite*> low, mid, high, full;
    struct Droplets {
        std::vector<const Sprite*> low, mid, high, full;
    };
    Droplets poisonDroplets, oilDroplets;
    // Oil's glint and sheen, drawn untinted over the black droplet (a child of the sprite, so it
    // scales with it); the lists match oilDroplets style for style. Hidden for other kinds.
    SpriteRenderer* sheen = nullptr;
    Droplets oilSheen;
    std::vector<const Sprite*> minerals;  // one per mineral level from 1
    const Sprite* mycelium = nullptr;
    const Sprite* saphire = nullptr;
    CollectibleType type = CollectibleType::Water;
    std::int32_t level = 1;
    std::int32_t style = 0;
    CollectibleData* data = nullptr;
    const AnimationCurve* spriteSize = nullptr;
    const AnimationCurve* textSize = nullptr;
    const AnimationCurve* textJuice = nullptr;
    float posJuice = 0.f;

    // Droplets lie in the soil: above the slices' background (-100), walls and obstacles (-90),
    // below minerals, fungus and sapphires, and below every root.
    static constexpr int kOrderDroplet = -80;
    static constexpr int kOrderSheen = kOrderDroplet + 1;
    static constexpr int kOrderSolid = 20;
    static constexpr int kOrderLabel = 2000;

    // Shows a record, or hides the object for none.
    void Init(CollectibleData* d);
    // The label and the sizes for the record's current animScale (each frame while shown).
    void UpdateFeedback();

  protected:
    void Update() override { UpdateFeedback(); }

  private:
    const std::vector<const Sprite*>* DropletList(std::int32_t lvl) const;
    const Sprite* SheenFor(std::int32_t lvl) const;
};

}  // namespace pk
