#pragma once

#include "engine/math/Vec.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "game/ui/SpriteAnimator.hpp"

namespace pk {

// The tutorial's pointing hand (on the hand's own object): it taps at a spot, or slides back and
// forth between two spots to show the steering gesture, until hidden.
class TutorialHand : public Component {
  public:
    Ref<SpriteAnimator> rend;
    Ref<TextRenderer> tutorialText;
    SpriteFrames pointAnimation;
    SpriteFrames slideAnimation;  // at least 3 frames: lifted, touching, pressed
    RoutineHandle routine;

    // Shows the hand tapping at `pos` (local position); ends a running slide.
    void Point(Vec3 pos);
    // Shows the hand sliding from `start` to `end` and back, over and over.
    void Slide(Vec3 start, Vec3 end);
    void Hide();

  private:
    Routine SlideLoop(Vec3 start, Vec3 end);
    void Still(std::size_t frame);
};

}  // namespace pk
