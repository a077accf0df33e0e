/*
 * Finds the label on the object if none was assigned, then starts typing; without one nothing
 * runs.
 */
#include "game/ui/TextAppear.hpp"

#include "engine/scene/GameObject.hpp"
#include "game/ui/QuorUtil.hpp"

namespace pk {

void TextAppear::OnEnable() {
    if (!label) label = gameObject()->GetComponent<TextRenderer>();
    if (label) StartRoutine(QuorUtil::AppearText(label, kSampleText));
}

}  // namespace pk
