// The per-character text effects and the fades of QuorUtil.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/math/Mathf.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "game/core/QuorMath.hpp"
#include "game/ui/Progress.hpp"
#include "game/ui/QuorUtil.hpp"

namespace pk {

namespace {

constexpr float kRestPause = 0.05f;

// Where each character of a UTF-8 text starts, in bytes: the effects count characters, as the
// renderer lays them out, and never cut a letter in two.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t b = 0; b < text.size(); ++b)
        if ((static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) starts.push_back(b);
    return starts;
}

// Letters still to be typed are laid out with the others but drawn fully transparent, so the
// visible part never shifts as it grows.
std::string TypedSoFar(const std::string& text, std::size_t i) {
    return text.substr(0, i) + QuorUtil::ColorText(text.substr(i), Color::Clear());
}

std::string ErasedSoFar(const std::string& text, std::size_t i) {
    return QuorUtil::ColorText(text.substr(0, i), Color::Clear()) + text.substr(i);
}

// The lift settles over three more frames once the last character is out: at the character
// after the end, then one further, then far enough that every character is at rest.
Routine SettleLift(Ref<TextRenderer> label, int length, TextVertices& rest) {
    QuorUtil::MoveCharacter(label, length, rest);
    co_await Seconds(kRestPause);
    if (!label) co_return;
    QuorUtil::MoveCharacter(label, length + 1, rest);
    co_await Seconds(kRestPause);
    if (!label) co_return;
    QuorUtil::MoveCharacter(label, length + 3, rest);
}

// Types `text` in, or (when `retype` is false) shows it at once and only runs the lift over it.
Routine TypeIn(TextRenderer* renderer, std::string text, bool retype) {
    Ref<TextRenderer> label(renderer);
    if (!label) co_return;
    if (!retype) label->SetText(text);
    TextVertices rest;
    const std::vector<std::size_t> starts = CharacterStarts(text);
    const int length = static_cast<int>(starts.size());
    for (int i = 0; i < length; ++i) {
        std::size_t at = starts[static_cast<std::size_t>(i)];
        if (text[at] == ' ') continue;
        if (!label) co_return;
        if (retype) label->SetText(TypedSoFar(text, at));
        QuorUtil::MoveCharacter(label, i - 1, rest);
        co_await Seconds(QuorUtil::CharacterPause(i));
    }
    if (!label) co_return;
    label->SetText(text);
    co_await SettleLift(label, length, rest);
}

}  // namespace

void QuorUtil::MoveCharacter(TextRenderer* label, int bopIndex, TextVertices& originalVertices) {
    if (!label) return;
    label->ForceMeshUpdate();
    label->ForceMeshUpdate();
    auto& chars = label->textInfo().characters;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        TextCharacter& ch = chars[i];
        if (!ch.isVisible) continue;
        if (originalVertices.empty()) {
            originalVertices.reserve(chars.size() * 4);
            for (const TextCharacter& c : chars)
                originalVertices.insert(originalVertices.end(), std::begin(c.vertices),
                                        std::end(c.vertices));
        }
        // A text that grew since the rest positions were taken has no rest for its new tail.
        if (originalVertices.size() < (i + 1) * 4) continue;
        int distance = std::abs(static_cast<int>(i) - bopIndex);
        float height = Mathf::Max(0.f, 0.03f - 0.01f * static_cast<float>(distance));
        Vec3 lift = QuorMath::RoundVectorToPixel(Vec3(0.f, height, 0.f));
        for (int k = 0; k < 4; ++k) ch.vertices[k] = originalVertices[i * 4 + k] + lift;
    }
    label->UpdateVertexData();
}

Routine QuorUtil::AppearText(TextRenderer* label, std::string text) {
    return TypeIn(label, std::move(text), true);
}

Routine QuorUtil::BopText(TextRenderer* label, std::string text) {
    return TypeIn(label, std::move(text), false);
}

Routine QuorUtil::HideText(TextRenderer* renderer) {
    Ref<TextRenderer> label(renderer);
    if (!label) co_return;
    std::string text = label->text;
    TextVertices rest;
    const std::vector<std::size_t> starts = CharacterStarts(text);
    for (int i = 0; i < static_cast<int>(starts.size()); ++i) {
        std::size_t at = starts[static_cast<std::size_t>(i)];
        if (text[at] == ' ') continue;
        if (!label) co_return;
        label->SetText(ErasedSoFar(text, at));
        MoveCharacter(label, i - 1, rest);
        co_await Seconds(CharacterPause(i));
    }
    if (label) label->SetText("");
}

void QuorUtil::AlphaLerp(SpriteRenderer* rend, float t) {
    if (rend) rend->color.a = t;
}

void QuorUtil::AlphaLerp(TextRenderer* rend, float t) {
    if (rend) rend->color.a = t;
}

Routine QuorUtil::AlphaLerpRoutine(SpriteRenderer* renderer, float start, float stop,
                                   float duration) {
    Ref<SpriteRenderer> rend(renderer);
    for (float p = 0.f; p < 1.f; p = AdvanceProgress(p, duration)) {
        if (!rend) co_return;
        AlphaLerp(rend, Mathf::Lerp(start, stop, p));
        co_await NextFrame();
    }
    AlphaLerp(rend, stop);
}

}  // namespace pk
