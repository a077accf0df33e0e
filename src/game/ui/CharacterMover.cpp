/*
 * Rebuilds the label's mesh each frame, then shifts the corners of its visible characters by a
 * pixel-rounded sine offset and uploads the result.
 */
#include "game/ui/CharacterMover.hpp"

#include <cmath>

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/QuorMath.hpp"
#include "game/ui/QuorUtil.hpp"

namespace pk {

void CharacterMover::OnEnable() {
    label = gameObject()->GetComponent<TextRenderer>();
    StartRoutine(routine, Wave());
}

Routine CharacterMover::Wave() {
    TextVertices rest;
    for (;;) {
        // Each frame's wave goes on after every handler has had its say on the text.
        co_await NextFrame();
        TextRenderer* text = label.get();
        // Skipping a frame without a label cannot spin, as the loop waits at its top.
        if (!text) continue;
        text->ForceMeshUpdate();
        auto& chars = text->textInfo().characters;
        auto now = static_cast<float>(Time::time());
        for (std::size_t i = 0; i < chars.size(); ++i) {
            TextCharacter& ch = chars[i];
            if (!ch.isVisible) continue;
            // Filled before any corner moves, hidden characters included, so character i keeps its
            // corners from i * 4.
            if (rest.empty()) {
                for (const TextCharacter& c : chars)
                    rest.insert(rest.end(), std::begin(c.vertices), std::end(c.vertices));
            }
            // Rest corners of 5 characters make 20 entries; index 5 would need 24, so it stays
            // unshifted.
            if (rest.size() < (i + 1) * 4) continue;  // a character the text did not have then
            float wave = std::sin(static_cast<float>(i) * 0.5f + now * waveFrequency);
            Vec3 offset = QuorMath::RoundVectorToPixel(movementOffset * wave);
            for (int k = 0; k < 4; ++k) ch.vertices[k] = rest[i * 4 + k] + offset;
        }
        text->UpdateVertexData();
    }
}

}  // namespace pk
