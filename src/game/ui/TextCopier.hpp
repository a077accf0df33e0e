#pragma once

#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

// Keeps one text equal to another (a shadow or outline copy of a label), every frame.
class TextCopier : public Component {
  public:
    Ref<TextRenderer> self;
    Ref<TextRenderer> source;

  protected:
    void Update() override;
};

}  // namespace pk
