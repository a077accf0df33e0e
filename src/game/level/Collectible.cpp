/*
 * Turns one grid record into what the player sees. Init picks the sprite, tint and draw order once
 * per dealt record, and UpdateFeedback, run from Update, then follows the record's animScale to
 * size the sprite and to write and move the label. The two meet in the data pointer: while it is
 * null UpdateFeedback returns at once, so the blank state that Init(nullptr) sets stays as it is.
 * The object does not own its record, so it must be given another one or null before the record's
 * grid is replaced.
 */
#include "game/level/Collectible.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/math/Curve.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/core/GM.hpp"
#include "game/core/PlayerRecord.hpp"
#include "game/root/RootServices.hpp"

namespace pk {

namespace {

// The fallback decides what a missing curve means: callers pass 1 for the sprite, which keeps it
// at full size, and 0 for the label, which keeps it invisible.
float Eval(const AnimationCurve* c, float t, float fallback) {
    return c ? c->Evaluate(t) : fallback;
}

float ComboMultiplier() {
    PlayerRecord* p = GM::Player();
    return p ? p->comboMultiplier : 1.f;
}

int Digits(std::int32_t n) {
    int d = 1;
    // Widened to 64 bits before abs, because the lowest 32-bit value has no positive counterpart
    // in 32 bits. Zero counts as one digit.
    for (std::int64_t v = std::abs(static_cast<std::int64_t>(n)); v >= 10; v /= 10) ++d;
    return d;
}

// A float as the game writes a plain number: the shortest form that reads back the same.
std::string NumberText(float v) {
    // The shortest form of a float is well under 32 characters, so the result needs no error
    // check. to_chars writes no terminator, hence the string is cut at res.ptr.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Floor rounds down rather than toward zero, so a negative value does not give a negative
// fraction: -0.25 gives 0.75.
float Frac(float v) {
    return v - std::floor(v);
}

}  // namespace

const std::vector<const Sprite*>* Collectible::DropletList(std::int32_t lvl) const {
    const Droplets* own = type == CollectibleType::Poison ? &poisonDroplets
                          : type == CollectibleType::Oil  ? &oilDroplets
                                                          : nullptr;
    // The `low` list alone decides for all four levels. Once it has an entry, an empty `mid` of
    // the same set is returned as it is, and Init then shows no sprite for level 2.
    const bool useOwn = own && !own->low.empty();
    switch (lvl) {
        case 1:
            return useOwn ? &own->low : &low;
        case 2:
            return useOwn ? &own->mid : &mid;
        case 3:
            return useOwn ? &own->high : &high;
        case 4:
            return useOwn ? &own->full : &full;
        default:
            return nullptr;
    }
}

// Reads `style`, so Init has to set that first. The index is held within the list, and a level
// outside 1 to 4 has no glint.
const Sprite* Collectible::SheenFor(std::int32_t lvl) const {
    const std::vector<const Sprite*>* list = lvl == 1   ? &oilSheen.low
                                             : lvl == 2 ? &oilSheen.mid
                                             : lvl == 3 ? &oilSheen.high
                                             : lvl == 4 ? &oilSheen.full
                                                        : nullptr;
    if (!list || list->empty()) return nullptr;
    return (*list)[std::min<std::size_t>(static_cast<std::size_t>(std::max(style, 0)),
                                         list->size() - 1)];
}

void Collectible::Init(CollectibleData* d) {
    data = d;
    if (labelRenderer) labelRenderer->text.clear();
    // A pooled object may have shown oil before, and the oil case below is the one place that sets
    // this sprite again.
    if (sheen) sheen->sprite = nullptr;
    if (!d) {
        level = 0;
        type = CollectibleType::Water;
        if (sprite) sprite->transform().localScale = Vec3::One();
        if (text) text->transform().localScale = Vec3{0.f, 0.f, 1.f};
        if (sprite) sprite->sprite = nullptr;
        return;
    }
    type = d->type;
    // The record may be halfway through its collect animation when the pool is dealt anew, so the
    // size starts from its current animScale instead of from full size.
    const float s = Eval(spriteSize, d->animScale, 1.f);
    if (sprite) sprite->transform().localScale = Vec3{s, s, s};
    GM* gm = GM::I();
    const Palette fallback{};
    const Palette& colors = gm ? static_cast<const Palette&>(*gm) : fallback;
    const Sprite* shown = nullptr;
    Color color = Color::White();
    int order = kOrderDroplet;
    switch (type) {
        case CollectibleType::Water:
        case CollectibleType::Poison:
        case CollectibleType::Oil: {
            color = type == CollectibleType::Water    ? colors.water
                    : type == CollectibleType::Poison ? colors.poison
                                                      : colors.black;
            // Droplets take their level from the noise value, not from collectibleLevel. A spent
            // record has value 0, which gives level 0, no list and so no sprite.
            level = NoiseToWaterLevel(d->value);
            // The style below comes from the digits of the value past the hundredths, so a record
            // looks the same whichever object shows it and nothing extra is stored. With five
            // styles, 0.735 gives 73.5, a fraction of 0.5, then 2.5 and style 2.
            const auto* list = DropletList(level);
            // Each level's list has the styles of `low`; a shorter one shows its last style.
            style = low.empty() ? 0
                                : static_cast<std::int32_t>(Frac(d->value * 100.f) *
                                                            static_cast<float>(low.size()));
            if (list && !list->empty())
                shown = (*list)[std::min<std::size_t>(static_cast<std::size_t>(std::max(style, 0)),
                                                      list->size() - 1)];
            if (sheen && type == CollectibleType::Oil && shown) {
                sheen->sprite = SheenFor(level);
                sheen->color = Color::White();  // the glint keeps its own colours
                sheen->sortingOrder = kOrderSheen;
            }
            break;
        }
        case CollectibleType::Mineral:
            order = kOrderSolid;
            level = d->collectibleLevel;
            // Level 1 is index 0. Testing for 1 or more first keeps a negative level from becoming
            // a huge unsigned number; a level past the list shows no sprite.
            if (level >= 1 && static_cast<std::size_t>(level) <= minerals.size())
                shown = minerals[static_cast<std::size_t>(level - 1)];
            break;
        case CollectibleType::Mycelium:
        case CollectibleType::Saphire:
            order = kOrderSolid;
            level = d->collectibleLevel;
            if (level != 0) shown = type == CollectibleType::Mycelium ? mycelium : saphire;
            break;
    }
    if (sprite) {
        sprite->sprite = shown;
        sprite->color = color;
        sprite->sortingOrder = order;
    }
}

// Keeps no timer of its own: everything is worked out from animScale, so the animation carries on
// unbroken when the record moves to another pooled object.
void Collectible::UpdateFeedback() {
    if (!data) return;
    const float a = data->animScale;
    float k = 0.8f;
    // Both ends are excluded, so a record at rest (1) or spent (0) writes no label. In between,
    // the text is rebuilt on each call and follows a combo that changes meanwhile.
    if (a > 0.1f && a < 1.f && labelRenderer) {
        GM* gm = GM::I();
        const Palette fallback{};
        const Palette& colors = gm ? static_cast<const Palette&>(*gm) : fallback;
        PlayerRecord* player = GM::Player();
        const float combo = ComboMultiplier();
        // The amount raises the draw order, so where labels overlap the larger payment lies on
        // top: +300 is drawn at 2300.
        auto label = [&](std::int32_t n, Color c) {
            labelRenderer->text = "+" + std::to_string(n);
            labelRenderer->sortingOrder = n + kOrderLabel;
            labelRenderer->color = c;
        };
        switch (data->type) {
            case CollectibleType::Water:
                if (player && player->Skill("waterScore"))
                    label(static_cast<std::int32_t>(combo), colors.water);
                break;
            case CollectibleType::Mineral: {
                // The fraction is dropped after multiplying: level 3 at a combo of 1.25 gives 375.
                const auto n = static_cast<std::int32_t>(
                    static_cast<float>(CollectibleData::MineralValue(data->collectibleLevel)) *
                    combo);
                Color c = Color::White();
                if (!colors.comboColors.empty()) {
                    // Amounts below 100 take the first colour, and each further digit moves one
                    // on, up to the sixth: 375 has three digits and takes index 1. The min below
                    // covers a shorter colour list.
                    const int i = std::clamp(Digits(n) - 2, 0, 5);
                    c = colors.comboColors[std::min<std::size_t>(static_cast<std::size_t>(i),
                                                                 colors.comboColors.size() - 1)];
                }
                label(n, c);
                // Richer minerals get larger labels: 0.9 for level 1, 1.4 for level 6.
                k = static_cast<float>(data->collectibleLevel) / 10.f + 0.8f;
                break;
            }
            case CollectibleType::Mycelium:
                labelRenderer->text = "/" + NumberText(combo);
                labelRenderer->color = colors.red;
                // The label grows only once the combo passes 10; at 100 it is doubled. The max
                // also absorbs the minus infinity that log10 gives for 0.
                k = std::max(1.f, std::log10(combo));
                break;
            case CollectibleType::Saphire:
                label(static_cast<std::int32_t>(combo * 250.f), colors.water);
                break;
            case CollectibleType::Poison:
            case CollectibleType::Oil:
                break;
        }
    }
    const float s = Eval(spriteSize, a, 1.f);
    if (sprite) sprite->transform().localScale = Vec3{s, s, s};
    if (text) {
        // k scales the size curve, so a curve value of 0 hides the label whatever the kind.
        const float t = k * Eval(textSize, a, 0.f);
        text->transform().localScale = Vec3{t, t, 1.f};
        text->transform().localPosition = Vec3{0.f, Eval(textJuice, a, 0.f) * posJuice, 0.f};
    }
}

}  // namespace pk
