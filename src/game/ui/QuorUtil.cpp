/*
 * Animates an object's scale, rotation and position frame by frame, and builds the tagged text,
 * keys, colours and typing pauses that the interface uses. The motions share one pattern: remember
 * or receive a rest state, write a blended state each frame while the object lives, then write the
 * rest state exactly. A motion that is stopped midway skips that last write and leaves the object
 * as its last frame drew it.
 */
#include "game/ui/QuorUtil.hpp"

#include <cstdio>
#include <cstdlib>

#include "engine/math/Easing.hpp"
#include "engine/math/Mathf.hpp"
#include "game/ui/Progress.hpp"

namespace pk {

namespace {

// The wobble of a bop or a hide: ten degrees one way or the other.
float WobbleAngle() {
    return Random::value() > 0.5f ? 10.f : -10.f;
}

void SetUniformScale(GameObject& o, float s) {
    o.transform().localScale = Vec3(s, s, s);
}

}  // namespace

Routine QuorUtil::ScaleBopRoutine(GameObject* transform, float start, float stop, float duration,
                                  bool rotate) {
    Ref<GameObject> obj(transform);
    float angle = WobbleAngle();
    float half = duration / 2.f;
    for (float p = 0.f; p < 1.f; p = AdvanceProgress(p, half)) {
        if (!obj) co_return;
        SetUniformScale(*obj, Mathf::Lerp(start, stop, Easing::CubicOut(p)));
        if (rotate) obj->transform().localRotation = Mathf::Lerp(angle, 0.f, Easing::BounceIn(p));
        co_await NextFrame();
    }
    if (!obj) co_return;
    // The loop ends before p reaches 1, so a remainder of the tilt would stay. This runs without
    // rotate too, clearing any rotation the object had.
    obj->transform().localRotation = 0.f;
    // The shrink half starts in the very frame the grow half ended.
    for (float p = 0.f; p < 1.f; p = AdvanceProgress(p, half)) {
        if (!obj) co_return;
        SetUniformScale(*obj, Mathf::Lerp(stop, start, Easing::CubicIn(p)));
        co_await NextFrame();
    }
    if (obj) SetUniformScale(*obj, start);
}

Routine QuorUtil::ScaleHide(GameObject* transform, float duration, bool rotate) {
    Ref<GameObject> obj(transform);
    if (!obj) co_return;
    // The x scale stands for all three axes, both while shrinking and when the scale is put back.
    float s = obj->transform().localScale.x;
    float angle = WobbleAngle();
    for (float p = 0.f; p < 1.f; p = AdvanceProgress(p, duration / 2.f)) {
        if (!obj) co_return;
        SetUniformScale(*obj, Mathf::Lerp(s, 0.f, Easing::CubicOut(p)));
        if (rotate) obj->transform().localRotation = Mathf::Lerp(angle, 0.f, Easing::BounceIn(p));
        co_await NextFrame();
    }
    if (!obj) co_return;
    obj->transform().localRotation = 0.f;
    SetUniformScale(*obj, s);
}

Routine QuorUtil::ShakeRoutine(GameObject* transform, float v1, float duration) {
    Ref<GameObject> obj(transform);
    if (!obj) co_return;
    Vec3 s = obj->transform().localPosition;
    for (float p = 0.f; p < 1.f; p = AdvanceProgress(p, duration)) {
        if (!obj) co_return;
        Vec2 r = Random::insideUnitCircle();
        // The offset is taken from the rest position, not the current one, so the jitter cannot
        // drift. At p 0.5 with v1 at 0.2 it stays within 0.1.
        obj->transform().localPosition = s + Vec3(r.x, r.y, 0.f) * (p * v1);
        co_await NextFrame();
    }
    if (obj) obj->transform().localPosition = s;
}

Routine QuorUtil::Move(GameObject* transform, Vec3 start, Vec3 end, float duration,
                       EasingFunction easing) {
    return QuorTween::Move(transform, start, end, duration, std::move(easing));
}

std::string QuorUtil::ColorText(const std::string& v, Color c) {
    // Clamping keeps a channel to two hex digits, so four of them and the terminator exactly fill
    // the nine chars. A channel of 0.2 gives 51, printed as 33.
    auto byte = [](float ch) { return Mathf::RoundToInt(Mathf::Clamp01(ch) * 255.f); };
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return "<color=#" + std::string(hex) + ">" + v + "</color>";
}

std::string QuorUtil::SignedText(std::int32_t amount, bool unSigned, const std::string& add) {
    // Widened so that the magnitude of the most negative amount still fits.
    auto wide = static_cast<std::int64_t>(amount);
    if (unSigned) return std::to_string(wide < 0 ? -wide : wide) + add;
    // A negative number brings its own minus, so only the plus is added by hand.
    return (amount > 0 ? "+" : "") + std::to_string(wide) + add;
}

std::string QuorUtil::DescriptionKey(const std::string& v, std::int32_t i, std::int32_t j,
                                     std::int32_t k) {
    // For example, v "a" with i 2, j 0 and k 3 gives "%2a%3%".
    std::string out = "%";
    if (i > 0) out += std::to_string(i);
    out += v;
    if (j > 0) out += std::to_string(j);
    out += "%";
    if (k > 0) out += std::to_string(k) + "%";
    return out;
}

void QuorUtil::ColorGUI(const std::function<void()>& a, Color col) {
    // Saving the colour lets calls nest: an inner one gives back the outer one's colour.
    Color previous = guiColor_;
    guiColor_ = col;
    if (a) a();
    guiColor_ = previous;
}

std::uint32_t QuorUtil::TextHash(const std::string& text) {
    std::uint32_t h = 2166136261u;
    // Read as unsigned, since a negative char would sign-extend and disturb the upper bits of the
    // hash.
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 16777619u;
    }
    return h;
}

Color QuorUtil::ColorFromText(const std::string& text) {
    std::uint32_t h = TextHash(text);
    // Red comes from the lowest byte and the top byte is dropped: 0x00FF8033 gives red 0.2, green
    // about 0.5 and blue 1.
    return Color((h & 0xFF) / 255.f, ((h >> 8) & 0xFF) / 255.f, ((h >> 16) & 0xFF) / 255.f, 1.f);
}

float QuorUtil::CharacterPause(int i) {
    // Typing speeds up from 0.05 at the first character to 0.03 at position 4, and stays at 0.01
    // from position 8 on.
    return Mathf::Max(0.01f, 0.05f - 0.005f * static_cast<float>(i));
}

}  // namespace pk
