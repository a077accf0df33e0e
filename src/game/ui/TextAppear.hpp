#pragma once

#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

// A test piece for the typing effect: types a sample text into `label` each time it is shown.
class TextAppear : public Component {
  public:
    static constexpr const char* kSampleText = "MUCH LONGER \nTEST TEXT";

    Ref<TextRenderer> label;

  protected:
    void OnEnable() override;
};

}  // namespace pk
