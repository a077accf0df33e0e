#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Random.hpp"
#include "engine/math/Vec.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Routine.hpp"
#include "game/ui/QuorTween.hpp"

namespace pk {

class SpriteRenderer;
class TextRenderer;

// The rest positions of a text's characters, four vertices per laid-out character, as the
// travelling lift keeps them between frames.
using TextVertices = std::vector<Vec3>;

// What a random pick gives: a pointer (none is null) or an optional value.
template <class T>
using Pick = std::conditional_t<std::is_pointer_v<T>, T, std::optional<T>>;

// Fades, bops, shakes, moves, coloured text, per-character text effects and small helpers shared
// by every screen. Each motion is a routine: start it on a component, or co_await it. None keeps
// state outside its own routine and none stops another, so two on one object both write to it.
// A routine whose object or renderer goes away ends quietly.
class QuorUtil {
  public:
    // ---- Motions
    static Routine AlphaLerpRoutine(SpriteRenderer* rend, float start, float stop, float duration);
    // Uniform scale out to `stop` and back to `start` in two halves, with an optional wobble
    // that settles during the grow half. Ends at scale `start`, rotation 0.
    static Routine ScaleBopRoutine(GameObject* transform, float start, float stop, float duration,
                                   bool rotate = false);
    // Shrinks towards nothing over half the duration, then puts the scale back; the caller hides
    // the object if it is to stay hidden.
    static Routine ScaleHide(GameObject* transform, float duration, bool rotate = false);
    // Random jitter growing up to `v1`, ending exactly where it started.
    static Routine ShakeRoutine(GameObject* transform, float v1, float duration);
    // Local position from `start` to `end`; no easing moves linearly.
    static Routine Move(GameObject* transform, Vec3 start, Vec3 end, float duration,
                        EasingFunction easing = nullptr);

    // ---- Text effects
    // Types `text` in character by character with a travelling lift.
    static Routine AppearText(TextRenderer* label, std::string text);
    // Shows `text` at once and runs the lift over it.
    static Routine BopText(TextRenderer* label, std::string text);
    // Erases the current text character by character, with the lift, and leaves it empty.
    static Routine HideText(TextRenderer* label);
    // One frame of the travelling lift: the character at `bopIndex` up 3 pixels, its neighbours
    // 2, the next ones 1. The rest positions are copied into `originalVertices` at the first call
    // (while it is empty) and serve from then on.
    static void MoveCharacter(TextRenderer* label, int bopIndex, TextVertices& originalVertices);
    // The pause after typing the character at position i.
    static float CharacterPause(int i);

    // ---- Text and colour
    // "<color=#RRGGBBAA>" + v + "</color>".
    static std::string ColorText(const std::string& v, Color c);
    // The amount with its sign ("+5", "-5", "0"), or its magnitude when unSigned, then `add`.
    static std::string SignedText(std::int32_t amount, bool unSigned, const std::string& add);
    // A description key: "%" + (i if > 0) + v + (j if > 0) + "%", then k + "%" if k > 0.
    static std::string DescriptionKey(const std::string& v, std::int32_t i = 0, std::int32_t j = 0,
                                      std::int32_t k = 0);
    static void AlphaLerp(SpriteRenderer* rend, float t);
    static void AlphaLerp(TextRenderer* rend, float t);
    // Runs `a` with the immediate-mode drawing colour set to `col`, then restores it.
    static void ColorGUI(const std::function<void()>& a, Color col);
    static Color guiColor() { return guiColor_; }
    // A stable colour for a string: the bytes of its 32-bit FNV-1a hash as red, green, blue.
    static Color ColorFromText(const std::string& text);
    static std::uint32_t TextHash(const std::string& text);

    // ---- Random picks and object lists
    // None for a missing or empty list, else a uniformly drawn element.
    template <class T>
    static Pick<T> PickRandom(const std::vector<T>* pool) {
        if (!pool || pool->empty()) return Pick<T>{};
        return Pick<T>(
            (*pool)[static_cast<std::size_t>(Random::Range(0, static_cast<int>(pool->size())))]);
    }
    template <class T>
    static Pick<T> PickRandom(const std::vector<T>& pool) {
        return PickRandom(&pool);
    }
    // `count` picks from a copy of the pool. With `unique` each pick (its first occurrence) leaves
    // the copy, so picks from an exhausted copy are none.
    template <class T>
    static std::vector<Pick<T>> PickRandomRange(const std::vector<T>& pool, int count,
                                                bool unique) {
        std::vector<T> copy = pool;
        std::vector<Pick<T>> out;
        for (int n = 0; n < count; ++n) {
            if (copy.empty()) {
                out.push_back(Pick<T>{});
                continue;
            }
            auto idx = static_cast<std::size_t>(Random::Range(0, static_cast<int>(copy.size())));
            out.push_back(Pick<T>(copy[idx]));
            if (!unique) continue;
            if constexpr (std::equality_comparable<T>) {
                copy.erase(std::find(copy.begin(), copy.end(), copy[idx]));
            } else {
                copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(idx));
            }
        }
        return out;
    }
    // A copy of the template under `parent`, as its component of kind T (none if it has none).
    template <class T>
    static T* Spawn(const Template& obj, GameObject* parent) {
        GameObject* o = Instantiate(obj, parent);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Destroys the object of every entry, then empties the list.
    template <class T>
    static void DeleteAndClear(std::vector<T*>& objects) {
        for (T* c : objects)
            if (c && c->gameObject()) Destroy(c->gameObject());
        objects.clear();
    }

  private:
    static inline Color guiColor_ = Color::White();
};

}  // namespace pk
